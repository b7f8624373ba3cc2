// The host's serial line: a host serial device (a PC serial port, a USB-serial adapter, a
// pseudo-terminal, a COM port) as the cable of a virtual PC's serial port, opened by the name the
// host gives it: a device file on the POSIX host (/dev/ttyUSB0, pc/line/host_serial.cpp), a COM
// port on Windows (COM5, win32/serial_device.cpp). The line is the same on every host; only the
// device calls behind it (serial_device.h) are each host's own.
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
// unread for longer than a byte time, as on a real PC. A byte that came with a line error
// reaches the 8250 with a framing error, as on the PC's own port.
//
// Sending: each byte is handed to the device when it completes on the virtual line; what the
// device cannot take at once goes first at the next pump point.
//
// Device gone (an adapter pulled, a pseudo-terminal whose other end closed): the line drops the
// device, and from then on tries every kReopenInterval of machine time (an event of the machine,
// so a machine that waits for a key tries as well) to open the same name again; when it opens,
// the last format and modem lines are applied and low latency requested again, so the next
// exchange goes through. Bytes sent while it is gone are lost, as on a pulled cable.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "pc/host/serial_device.h"
#include "pc/line.h"
#include "pc/result.h"

namespace pc {

// The host's own ports that COM1 and COM2 stand for when the options name none.
#if defined(_WIN32)
inline constexpr const char* kHostOwnPorts[2] = {"COM1", "COM2"};
#else
inline constexpr const char* kHostOwnPorts[2] = {"/dev/ttyS0", "/dev/ttyS1"};
#endif

// In real time the line is one of the clock's host inputs: a machine that waits wakes when the
// device has something (or goes).
class HostSerialLine : public LineBackend, public HostInput {
 public:
  static constexpr Micros kReopenInterval{250000};

  // Takes over the device opened at path; `reopen` opens it again once it has gone.
  HostSerialLine(std::string path, std::unique_ptr<SerialDevice> device, SerialOpener reopen);
  ~HostSerialLine() override;
  HostSerialLine(const HostSerialLine&) = delete;
  HostSerialLine& operator=(const HostSerialLine&) = delete;

  void attach(LinePort& port, Clock& clock, EventQueue& events) override;
  void format_changed(const LineFormat& format) override;
  void modem_changed(bool dtr, bool rts) override;
  void transmit(std::uint8_t byte) override;
  void poll() override;
  bool polled() const override { return true; }
  host::Waitable input_fd() const override { return device_ ? device_->waitable() : host::kNoWaitable; }

  const std::string& path() const { return path_; }
  bool connected() const { return device_ != nullptr; }
  // How many times the device was opened again after it had gone.
  int reopened() const { return reopened_; }
  // The last thing that went wrong with the device (a setting refused, the device gone, a
  // failed reopening); empty while nothing has.
  const std::string& last_error() const { return last_error_; }

 private:
  void note(const Status& status);
  void configure();
  void flush();
  void receive_available();
  void schedule_delivery();
  void deliver();
  void lose_device();
  void schedule_reopen();
  void try_reopen();

  std::string path_;
  std::unique_ptr<SerialDevice> device_;
  SerialOpener reopen_;
  LinePort* port_ = nullptr;
  Clock* clock_ = nullptr;
  EventQueue* events_ = nullptr;
  std::deque<LineByte> waiting_;  // read from the device, not yet handed to the port
  EventId delivery_ = 0;          // the next handing on, when one is scheduled
  Micros delivery_at_{0};
  Micros last_delivered_{-1000000000};
  EventId reopening_ = 0;
  LineFormat format_{};
  bool dtr_ = false, rts_ = false;
  std::vector<std::uint8_t> unsent_;
  int reopened_ = 0;
  std::string last_error_;
};

// Opens the host device at path as a serial line; the failure names the device and the cause.
[[nodiscard]] Result<std::unique_ptr<LineBackend>> open_host_serial(const std::string& path);

// Opens one of the host's own ports, attached when no device was named for it. Gives no line
// (a null one) when the host has no such port, which is nothing to report; a failure says what
// stops a port that is there (permission, another program holding it), as open_host_serial()
// does.
[[nodiscard]] Result<std::unique_ptr<LineBackend>> open_default_host_serial(const std::string& path);

}  // namespace pc
