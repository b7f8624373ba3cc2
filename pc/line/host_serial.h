// A host serial device (a PC serial port, a USB-serial adapter, a pseudo-terminal) as the cable of
// a virtual PC's serial port.
//
// Settings: the line format and the DTR and RTS lines that the driver programs into the UART are
// applied to the device as they change; low latency is requested when the device is opened, so
// that a USB adapter hands received bytes on at once. A format the host has no speed for leaves
// the device as it was and is reported in last_error().
//
// Receiving: the device's input is discarded when it is opened (bytes a previous session left
// there are no answer to anything this one asks). From then on, at every pump point and
// whenever the machine is woken by the device, poll() reads whatever the device holds. The
// bytes wait in the line and reach the port one byte time apart, each byte time taken from the
// line format in force when the byte is handed on (a byte that waited while the port was at its
// power-on format goes on at the pace the driver programmed since). The host side never drops a
// byte: when the tool stops reading, bytes wait in the device and in the line and still arrive
// one byte time apart, so the 8250 overruns exactly when its driver leaves a received byte
// unread for longer than a byte time, as on a real PC.
//
// Line errors: the device marks bytes that arrived with a framing or parity error, and breaks
// (error_marks.h); they reach the 8250 as bytes with a framing error, as on the PC's own port.
//
// Sending: each byte is written when it completes on the virtual line; what the device cannot
// take at once goes first at the next pump point.
//
// Device gone (an adapter pulled, a pseudo-terminal whose other end closed): the line closes the
// device, and from then on tries every kReopenInterval of machine time (an event of the machine,
// so a machine that waits for a key tries as well) to open the same path again; when it opens, the last format and
// modem lines are applied and low latency requested again, so the next exchange goes through. Bytes sent while it is
// gone are lost, as on a pulled cable.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "pc/line.h"
#include "pc/line/error_marks.h"
#include "pc/line/host_tty.h"

namespace pc {

// In real time the line is one of the clock's host inputs: a machine that waits wakes when the
// device has something (or hangs up).
class HostSerialLine : public LineBackend, public HostInput {
 public:
  static constexpr Micros kReopenInterval{250000};

  // Takes over the device at path that tty::open_device() holds; its modem lines and low
  // latency are asked of it through `requests`.
  HostSerialLine(std::string path, tty::Device device, tty::DeviceRequests& requests = tty::host_device_requests());
  ~HostSerialLine() override;
  HostSerialLine(const HostSerialLine&) = delete;
  HostSerialLine& operator=(const HostSerialLine&) = delete;

  void attach(LinePort& port, Clock& clock, EventQueue& events) override;
  void format_changed(const LineFormat& format) override;
  void modem_changed(bool dtr, bool rts) override;
  void transmit(std::uint8_t byte) override;
  void poll() override;
  bool polled() const override { return true; }
  int input_fd() const override { return device_.fd(); }

  const std::string& path() const { return path_; }
  bool connected() const { return device_.is_open(); }
  // How many times the device was opened again after it had gone.
  int reopened() const { return reopened_; }
  // The last thing that went wrong with the device (a setting refused, the device gone, a
  // failed reopening); empty while nothing has.
  const std::string& last_error() const { return last_error_; }

 private:
  void apply_format();
  void set_modem_lines();
  void configure();
  void flush();
  void receive_available();
  void schedule_delivery();
  void deliver();
  void lose_device(const std::string& why);
  void schedule_reopen();
  void try_reopen();

  struct Incoming {
    std::uint8_t byte;
    bool error;
  };

  std::string path_;
  tty::Device device_;
  tty::DeviceRequests& requests_;
  LinePort* port_ = nullptr;
  Clock* clock_ = nullptr;
  EventQueue* events_ = nullptr;
  std::deque<Incoming> waiting_;  // read from the device, not yet handed to the port
  EventId delivery_ = 0;          // the next handing on, when one is scheduled
  Micros delivery_at_{0};
  Micros last_delivered_{-1000000000};
  EventId reopening_ = 0;
  LineFormat format_{};
  bool dtr_ = false, rts_ = false;
  std::vector<std::uint8_t> unsent_;
  tty::ErrorMarkDecoder marks_;
  int reopened_ = 0;
  std::string last_error_;
};

}  // namespace pc
