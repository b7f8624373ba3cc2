// A visit summed up as a service report, port by port: the unit (customer code, hardware
// version); the configuration as first read, item by item, as the screens show it with the byte
// beside; every write with the value before and after; the diagnosis states seen and whether the
// EEPROM was erased; the link's health (exchanges, time-outs, refusals, bad checksums, answers
// cut short, each a count and a rate a minute); the range of every live value.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "trace/decoder.h"
#include "trace/live.h"

namespace trace {

class Summary {
 public:
  void add(const Exchange& e);
  // The report, a line end after every line; "no exchange on the line" when there was none.
  std::string text() const;

 private:
  // A cell (by the address that holds its byte, for the cells written to one) or an address.
  struct Place {
    bool cell;
    std::uint8_t where;
    auto operator<=>(const Place&) const = default;
  };
  struct Range {
    double lo, hi;
  };
  struct Port {
    std::optional<int> customer, hardware_version;
    std::vector<std::string> configuration, writes, diagnosis;
    std::map<Place, std::uint8_t> values;  // as last read or written
    std::set<Place> read;                  // first reading taken
    std::map<std::uint8_t, std::string> watch_state;
    std::optional<pc::Micros> erased;
    std::size_t exchanges = 0, time_outs = 0, refusals = 0, bad_checksums = 0, cut_short = 0;
    std::optional<pc::Micros> first;  // of the first exchange, and the last byte of all
    pc::Micros last{0};
    std::vector<std::optional<Range>> live;
  };

  void read_value(Port& p, const Exchange& e, Place place, std::uint8_t byte);
  void write_value(Port& p, const Exchange& e, Place place);
  static std::string port_text(int com, const Port& p);

  std::map<int, Port> ports_;
};

}  // namespace trace
