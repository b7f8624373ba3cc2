// A visit summed up as a service report, port by port: when it was and the vehicle; the unit
// (customer code, hardware version); what the visit changed, item by item, before and after as
// the screens show it with the time of the last write; the diagnosis watches as first read and
// as left, the clearing of the record and the EEPROM erase; the configuration as first read;
// the link's health (counts, and rates a minute over a minute or more of link time); the range
// of every live value as the parameter display rounds it; and the log of every write.
//
// Memory stays bounded whatever the length of the visit: one entry an item or address, and the
// log of writes keeps its first kLoggedWrites lines and counts the rest.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "trace/csv.h"
#include "trace/decoder.h"
#include "trace/live.h"
#include "trace/report.h"

namespace trace {

// What the transcript does not hold: when the machine was switched on (empty for a bare
// transcript: the report then gives machine times), and the vehicle as the user names it.
struct Visit {
  WallStart start;
  std::string vehicle;
};

class Summary {
 public:
  static constexpr std::size_t kLoggedWrites = 10000;

  explicit Summary(Visit visit = {}) : visit_(std::move(visit)) {}
  void add(const Exchange& e);
  Report report() const;
  std::string text() const { return report_text(report()); }

 private:
  // A cell (by the address that holds its byte, for the cells written to one) or an address.
  struct Place {
    bool cell;
    std::uint8_t where;
    auto operator<=>(const Place&) const = default;
  };
  // An item's value as the screens show it, and its bytes.
  struct Shown {
    std::string text, bytes;
  };
  struct Change {
    std::string before, before_bytes;  // "not read", "?" when the visit had not read it
    bool before_known = false;
    std::size_t writes = 0;
    pc::Micros last{0};
  };
  struct Watch {
    std::string first, last;
  };
  struct Range {
    double lo, hi;
    std::string lo_text, hi_text;
  };
  struct Reading {
    Place item;
    std::string text;
  };
  struct Port {
    std::optional<int> customer, hardware_version;
    std::map<Place, std::uint8_t> values;  // as last read or written
    std::set<Place> read;                  // first reading taken
    std::vector<Reading> configuration;    // the first readings, in their order
    std::map<Place, Change> changes;
    std::vector<Place> change_order;
    std::vector<std::string> log;
    std::size_t unlogged = 0;
    std::map<std::uint8_t, Watch> watches;
    std::optional<pc::Micros> erased, cleared;
    std::size_t exchanges = 0, time_outs = 0, refusals = 0, bad_checksums = 0, cut_short = 0;
    std::optional<pc::Micros> first;  // of the first exchange, and the last byte of all
    pc::Micros last{0};
    Knowledge known;  // as the last exchange found it
    std::vector<std::optional<Range>> live;
  };

  void count(Port& p, const Exchange& e);
  void cell_read(Port& p, const Exchange& e);
  void cell_write(Port& p, const Exchange& e);
  void command_write(Port& p, const Exchange& e);
  void read_value(Port& p, const Exchange& e, Place place, std::uint8_t byte);
  void write_value(Port& p, const Exchange& e, Place place);
  void live_values(Port& p, const LiveSample& s);
  void log(Port& p, pc::Micros at, const std::string& line);

  static std::optional<Shown> shown(const Port& p, Place item, const Knowledge& known,
                                    std::optional<std::pair<Place, std::uint8_t>> instead = std::nullopt);
  std::string when(pc::Micros at) const;
  PortReport port_report(int com, const Port& p) const;
  ReportSection changed(const Port& p) const;
  ReportSection diagnosis(const Port& p) const;
  ReportSection link(const Port& p) const;
  static ReportSection live_ranges(const Port& p);

  Visit visit_;
  std::map<int, Port> ports_;
};

}  // namespace trace
