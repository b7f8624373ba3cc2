// A line that garbles what it carries, between a virtual PC's serial port and what is plugged
// into it (the simulated unit): while its rate is set, each byte, in either direction, is with
// a chance of one in `one_in` doubled, dropped or corrupted (one of its bits flipped), from one
// seed. The line passes bytes on as they come, one byte time apart at the least, so a doubled
// byte delays the bytes behind it by a byte time, as a relay that repeats a byte does. For the
// soak and the fault runs.
#pragma once

#include <cstdint>
#include <memory>

#include "pc/line.h"
#include "unit/rng.h"

namespace unit {

class FaultyLine : public pc::LineBackend, private pc::LinePort {
 public:
  FaultyLine(std::unique_ptr<pc::LineBackend> inner, std::uint64_t seed) : inner_(std::move(inner)), rng_(seed) {}

  // One byte in `one_in` goes wrong; 0 carries every byte as it is.
  void set_rate(int one_in) { one_in_ = one_in; }

  void attach(pc::LinePort& port, pc::Clock& clock, pc::EventQueue& events) override;
  void format_changed(const pc::LineFormat& format) override { inner_->format_changed(format); }
  void modem_changed(bool dtr, bool rts) override { inner_->modem_changed(dtr, rts); }
  void transmit(std::uint8_t byte) override;
  void poll() override { inner_->poll(); }
  bool polled() const override { return inner_->polled(); }

  // The bytes spoilt so far, both directions together.
  long doubled = 0, dropped = 0, corrupted = 0;

 private:
  enum class Fate { carried, doubled, dropped, corrupted };

  // From the unit.
  void receive(std::uint8_t byte, bool framing_error) override;
  void set_modem_inputs(const pc::ModemInputs& inputs) override { port_->set_modem_inputs(inputs); }
  const pc::LineFormat& format() const override { return port_->format(); }

  // One direction of the line: when its last byte came out.
  struct Way {
    pc::Micros last_out{-1000000};
  };

  // What becomes of the next byte; a corrupted one is changed in place.
  Fate fate(std::uint8_t* byte);
  // Passes the byte on, now or as soon as the bytes before it are out.
  void pass(std::uint8_t byte, bool framing_error, Way* way);

  std::unique_ptr<pc::LineBackend> inner_;
  Rng rng_;
  int one_in_ = 0;
  pc::LinePort* port_ = nullptr;
  pc::Clock* clock_ = nullptr;
  pc::EventQueue* events_ = nullptr;
  Way to_unit_, to_pc_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // expires with the line
};

}  // namespace unit
