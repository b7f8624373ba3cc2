// A scripted far end of a serial line, for tests of what the PC puts on the line and of how it
// takes what comes back. It lives on the machine's clock and event queue.
//
// It records every byte the PC sent with the machine time the byte completed on the line, and
// answers by rules ("after these bytes, send those") or through a callback. What it sends goes
// out on the line's timing: the first byte completes one byte time (of the format the PC has
// programmed) after it starts, the rest follow back to back, and one reply never overlaps the
// one before.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "pc/clock.h"
#include "pc/line.h"

namespace pc {

class TestPeer : public LineBackend {
 public:
  using Bytes = std::vector<std::uint8_t>;
  struct Received {
    std::uint8_t byte;
    Micros at;  // when the byte completed on the line
  };
  static constexpr int kAlways = -1;

  // When the bytes the PC sent since the last rule fired end with `request`, sends `reply`,
  // starting `delay` after the request's last byte. The first rule that matches fires; a rule
  // fires `times` times (kAlways: every time).
  void on_request(Bytes request, Bytes reply, Micros delay = Micros(0), int times = kAlways);
  // Called with every byte the PC sent, after the rules; it may send().
  void on_byte(std::function<void(std::uint8_t byte, Micros at)> callback) { callback_ = std::move(callback); }

  // Puts bytes on the line, starting `delay` from now (or when the line is free again).
  void send(const Bytes& bytes, Micros delay = Micros(0));
  // One byte that reaches the PC with a framing error.
  void send_framing_error(std::uint8_t byte, Micros delay = Micros(0));

  const std::vector<Received>& received() const { return received_; }
  Bytes received_bytes() const;
  void clear_received() { received_.clear(); }
  // What the PC has programmed.
  const LineFormat& format() const { return format_; }
  bool dtr() const { return dtr_; }
  bool rts() const { return rts_; }

  // LineBackend
  void attach(LinePort& port, Clock& clock, EventQueue& events) override;
  void format_changed(const LineFormat& format) override { format_ = format; }
  void modem_changed(bool dtr, bool rts) override { dtr_ = dtr, rts_ = rts; }
  void transmit(std::uint8_t byte) override;

 private:
  struct Rule {
    Bytes request;
    Bytes reply;
    Micros delay;
    int times;
  };
  void put(std::uint8_t byte, bool framing_error, Micros delay);

  LinePort* port_ = nullptr;
  Clock* clock_ = nullptr;
  EventQueue* events_ = nullptr;
  LineFormat format_{};
  bool dtr_ = false, rts_ = false;
  std::vector<Rule> rules_;
  std::function<void(std::uint8_t, Micros)> callback_;
  std::vector<Received> received_;
  Bytes since_rule_;      // bytes the PC sent since a rule last fired
  Micros busy_until_{0};  // when the last byte this peer sent completes
};

}  // namespace pc
