// The decoder of the line: turns the bytes of both directions of a serial port into exchanges
// by the unit's command catalogue, one request of the PC with the answer that came before the
// next request, and gives each its meaning from what the same session showed before (the cell
// selected, the ignition, TPS and lambda-sensor types).
//
// A request is cut from the PC's bytes by the length its command has; a command it does not
// know takes every byte up to the answer or to a pause of the line. An exchange ends when its
// answer is as long as the request asks for (so a live-data block is out as soon as its last
// byte is in), when the PC sends again, when another port's line goes on kStale after its last
// byte (a probe of a port with no unit), or at finish(). Bytes from the unit that no request
// asked for become an exchange of their own. Every byte fed ends up in exactly one exchange.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pc/machine_time.h"
#include "trace/live.h"
#include "trace/quantities.h"

namespace trace {

enum class Direction { tx, rx };  // tx from the PC, rx from the unit

struct Exchange {
  enum class Kind {
    probe,
    connect,
    hardware_version,
    cell_select,
    cell_read,
    cell_write,
    address_read,
    address_write,
    disconnect,
    live_data,
    write_bracket,
    end_of_load,
    unknown_request,  // a command the catalogue does not have, or a request of the wrong length
    bad_request,      // the PC's checksum is wrong
    unasked,          // bytes from the unit with no request before them
  };
  enum class Outcome {
    answered,  // data, the identification, the probe's answer
    acknowledged,
    refused,    // "|"
    no_answer,  // nothing came before the next request (a time-out)
    bad_checksum,
    cut_short,   // the answer began as it should and stopped
    unexpected,  // an answer of another shape
  };

  pc::Micros at{0};    // the request's first byte (the first byte for unasked bytes)
  pc::Micros last{0};  // the exchange's last byte
  int com = 0;
  Kind kind = Kind::unknown_request;
  Outcome outcome = Outcome::unexpected;
  std::vector<std::uint8_t> request, answer;
  // The cell a cell read or write goes to: the last one selected, and whether the unit
  // acknowledged that selection (a selection whose answer went wrong may or may not have
  // been taken).
  std::optional<std::uint8_t> cell;
  bool cell_confirmed = false;
  std::optional<std::uint8_t> address, value;  // of a request that carries them
  std::vector<std::uint8_t> data;              // the data bytes of an answered read
  std::string meaning;                         // of the value read or written; may be empty
  std::optional<LiveSample> live;              // an answered live-data request
  Knowledge known;                             // what the session had shown before it
};

class Decoder {
 public:
  using Sink = std::function<void(const Exchange&)>;
  // An exchange with nothing more for this long, while another port's line goes on, is over:
  // far beyond the longest wait the tool gives an answer.
  static constexpr pc::Micros kStale{1000000};
  explicit Decoder(Sink sink) : sink_(std::move(sink)) {}

  // Bytes in one direction on one port, the first completing at `at` and the others one byte
  // time apart; new_run when the line was idle before them (or the direction or port changed),
  // as each line of a transcript begins.
  void feed(int com, Direction dir, pc::Micros at, std::span<const std::uint8_t> bytes, bool new_run);
  // Ends the exchanges still open: a request with no answer yet is one that had none.
  void finish();
  // The request time of the earliest exchange still open; empty when none is. Exchanges that
  // begin later start at or after the bytes fed last.
  std::optional<pc::Micros> earliest_open() const;

 private:
  struct Port {
    std::vector<std::uint8_t> request, answer;
    pc::Micros at{0}, last{0};
    bool answering = false;  // the unit's bytes have begun
    bool unasked = false;    // the open exchange is unasked bytes
    std::optional<std::uint8_t> selected;
    bool selected_confirmed = false;
    Knowledge known;
  };

  void tx(int com, Port& p, std::uint8_t byte, pc::Micros at, bool new_run);
  void rx(int com, Port& p, std::uint8_t byte, pc::Micros at, bool new_run);
  void close(int com, Port& p);
  // The meaning of a closed exchange, and what it teaches the port.
  void interpret(int com, Port& p, Exchange& e);
  static void select(Port& p, Exchange& e);
  static void cell_write(Port& p, Exchange& e);
  bool open(const Port& p) const { return !p.request.empty() || !p.answer.empty(); }

  Sink sink_;
  std::map<int, Port> ports_;
};

}  // namespace trace
