// The serial line on Windows: a COM port opened for this program alone (share mode 0), read
// and written overlapped. A read waits for its first byte with no time-out and then ends when
// the line stays quiet for a millisecond (an interval time-out), and its event is what the
// machine's clock waits on; the total time-outs that would end a read at once ((MAXDWORD,
// MAXDWORD, T)) never end on Wine's ports, and WaitCommEvent on them signals with no data.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>
#include <iostream>
#include <utility>
#include <vector>

#include "pc/host/serial_line.h"
#include "pc/host/win32/com_ports.h"
#include "pc/host/win32/wide.h"

namespace pc {

namespace {

constexpr Micros kReopenInterval{250000};
// The line errors ClearCommError reports for what was received.
constexpr DWORD kReceiveErrors = CE_FRAME | CE_RXPARITY | CE_BREAK | CE_OVERRUN | CE_RXOVER;

// \\.\COM5 for COM5 (the prefix is needed from COM10 on, and works for every port).
std::wstring device_name(const std::string& port) {
  const std::string prefix = "\\\\.\\";
  return host::wide(port.rfind(prefix, 0) == 0 ? port : prefix + port);
}

// Why the port `port` cannot be opened, from the error CreateFile gave: ENOENT when there is no
// such port at all, EBUSY when another program has it.
Failure open_failure(const std::string& port, DWORD error) {
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
    return Failure{"cannot open " + port + ": there is no such port (is the adapter plugged in?)", ENOENT};
  if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)
    return Failure{"cannot open " + port + ": another program has it open", EBUSY};
  return Failure{"cannot open " + port + ": error " + std::to_string(error), EIO};
}

// The port held open for this program alone.
Result<HANDLE> open_port(const std::string& port) {
  HANDLE h = ::CreateFileW(device_name(port).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) return open_failure(port, ::GetLastError());
  return h;
}

// An FTDI adapter holds what it received for its latency timer (16 ms unless set), longer than
// the link's answer waits allow, and only an administrator may set it: the user is told how,
// once a run.
void tell_of_latency_timer(const std::string& port) {
  static bool told = false;
  const unsigned ms = host::ftdi_latency_timer_ms(port);
  if (told || ms <= 1) return;
  told = true;
  std::cerr << port << ": the FTDI adapter holds received bytes for " << ms
            << " ms (its latency timer), too long for the unit's answers: in the Device Manager, open the port's "
               "Properties, Port Settings, Advanced, and set Latency Timer to 1 ms (this needs administrator "
               "rights)\n";
}

class Win32SerialLine : public LineBackend, public HostInput {
 public:
  Win32SerialLine(std::string port, HANDLE handle)
      : port_name_(std::move(port)),
        handle_(handle),
        read_done_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        write_done_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

  ~Win32SerialLine() override {
    if (clock_) clock_->unwatch(*this);
    if (events_) {
      if (delivery_) events_->cancel(delivery_);
      if (reopening_) events_->cancel(reopening_);
    }
    close_port();
    ::CloseHandle(read_done_);
    ::CloseHandle(write_done_);
  }

  void attach(LinePort& port, Clock& clock, EventQueue& events) override {
    port_ = &port;
    clock_ = &clock;
    events_ = &events;
    format_ = port.format();
    clock.watch(*this);
    configure();
  }

  void format_changed(const LineFormat& format) override {
    format_ = format;
    if (connected()) apply_state();
    schedule_delivery();  // a byte that waits goes on at the new pace
  }

  void modem_changed(bool dtr, bool rts) override {
    dtr_ = dtr;
    rts_ = rts;
    if (!connected()) return;
    ::EscapeCommFunction(handle_, dtr_ ? SETDTR : CLRDTR);
    ::EscapeCommFunction(handle_, rts_ ? SETRTS : CLRRTS);
  }

  void transmit(std::uint8_t byte) override {
    if (!connected()) return;
    unsent_.push_back(byte);
    flush();
  }

  void poll() override {
    if (!port_ || !connected()) return;
    finish_write();
    flush();
    if (connected()) receive_available();
  }

  bool polled() const override { return true; }
  // The pending read's event: set when bytes came (or the read failed).
  host::Waitable input_fd() const override { return connected() ? read_done_ : host::kNoWaitable; }

 private:
  bool connected() const { return handle_ != INVALID_HANDLE_VALUE; }

  // The port as the driver programmed it, with no flow control and no character replaced, and
  // errors that never stop the port (fAbortOnError would fail every read until they are
  // cleared).
  void apply_state() {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(handle_, &dcb)) return;
    dcb.BaudRate = static_cast<DWORD>(format_.baud());
    dcb.ByteSize = static_cast<BYTE>(format_.data_bits);
    constexpr BYTE kParity[] = {NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY, SPACEPARITY};
    dcb.Parity = kParity[static_cast<int>(format_.parity)];
    dcb.StopBits = format_.stop_bits == 1 ? ONESTOPBIT : format_.data_bits == 5 ? ONE5STOPBITS : TWOSTOPBITS;
    dcb.fBinary = TRUE;
    dcb.fParity = format_.parity != Parity::none;
    dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = dcb.fInX = dcb.fErrorChar = dcb.fNull = dcb.fAbortOnError = FALSE;
    dcb.fDtrControl = dtr_ ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
    dcb.fRtsControl = rts_ ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
    ::SetCommState(handle_, &dcb);
  }

  void configure() {
    apply_state();
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = 1;
    ::SetCommTimeouts(handle_, &timeouts);
    modem_changed(dtr_, rts_);
    start_read();
  }

  void start_read() {
    ::ResetEvent(read_done_);
    read_ = OVERLAPPED{};
    read_.hEvent = read_done_;
    if (::ReadFile(handle_, incoming_.data(), static_cast<DWORD>(incoming_.size()), nullptr, &read_) ||
        ::GetLastError() == ERROR_IO_PENDING)
      reading_ = true;
    else
      lose_device();
  }

  // Takes what the reads that ended brought, and starts the next. ClearCommError says that an
  // error came with what was read since it was last asked, not with which byte: the mark goes
  // on the last byte of the read it came with, which is the byte a framing error or a break
  // most often is (a line that stops, then idles), and near it otherwise.
  void receive_available() {
    while (reading_) {
      DWORD n = 0;
      if (!::GetOverlappedResult(handle_, &read_, &n, FALSE)) {
        if (::GetLastError() == ERROR_IO_INCOMPLETE) break;
        reading_ = false;
        lose_device();  // a pulled adapter: error 21 or 22, then the port missing
        break;
      }
      reading_ = false;
      DWORD errors = 0;
      ::ClearCommError(handle_, &errors, nullptr);
      for (DWORD i = 0; i < n; ++i)
        waiting_.push_back(Incoming{incoming_[i], i + 1 == n && (errors & kReceiveErrors) != 0});
      start_read();
    }
    schedule_delivery();
  }

  void flush() {
    if (writing_ || unsent_.empty() || !connected()) return;
    sending_.swap(unsent_);
    unsent_.clear();
    ::ResetEvent(write_done_);
    write_ = OVERLAPPED{};
    write_.hEvent = write_done_;
    if (::WriteFile(handle_, sending_.data(), static_cast<DWORD>(sending_.size()), nullptr, &write_) ||
        ::GetLastError() == ERROR_IO_PENDING)
      writing_ = true;
    else
      lose_device();
  }

  void finish_write() {
    if (!writing_) return;
    DWORD n = 0;
    if (::GetOverlappedResult(handle_, &write_, &n, FALSE)) {
      writing_ = false;
      sending_.clear();
    } else if (::GetLastError() != ERROR_IO_INCOMPLETE) {
      writing_ = false;
      lose_device();
    }
  }

  // The next waiting byte goes on one byte time, at the port's format now, after the one
  // before, and never before the machine time the host has reached (as on the POSIX host).
  void schedule_delivery() {
    if (waiting_.empty() || !events_) return;
    Micros at = std::max({clock_->now(), clock_->host_now(), last_delivered_ + port_->format().byte_time()});
    if (delivery_) {
      if (at == delivery_at_) return;
      events_->cancel(delivery_);
    }
    delivery_at_ = at;
    delivery_ = events_->schedule(at, [this] { deliver(); });
  }

  void deliver() {
    delivery_ = 0;
    Incoming in = waiting_.front();
    waiting_.pop_front();
    last_delivered_ = clock_->now();
    port_->receive(in.byte, in.error);
    schedule_delivery();
  }

  void close_port() {
    if (!connected()) return;
    // Pending reads and writes end before the buffers they fill go.
    ::CancelIo(handle_);
    DWORD n = 0;
    if (reading_) ::GetOverlappedResult(handle_, &read_, &n, TRUE);
    if (writing_) ::GetOverlappedResult(handle_, &write_, &n, TRUE);
    reading_ = writing_ = false;
    ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

  void lose_device() {
    close_port();
    unsent_.clear();
    sending_.clear();
    schedule_reopen();
  }

  void schedule_reopen() {
    if (!events_ || reopening_) return;
    reopening_ = events_->schedule(clock_->now() + kReopenInterval, [this] {
      reopening_ = 0;
      if (const Result<HANDLE> opened = open_port(port_name_)) {
        handle_ = *opened;
        configure();
      } else {
        schedule_reopen();
      }
    });
  }

  struct Incoming {
    std::uint8_t byte;
    bool error;
  };

  std::string port_name_;
  HANDLE handle_;
  HANDLE read_done_, write_done_;
  OVERLAPPED read_{}, write_{};
  bool reading_ = false, writing_ = false;
  std::array<std::uint8_t, 256> incoming_{};
  std::vector<std::uint8_t> unsent_, sending_;
  LinePort* port_ = nullptr;
  Clock* clock_ = nullptr;
  EventQueue* events_ = nullptr;
  std::deque<Incoming> waiting_;  // read from the port, not yet handed to the UART
  EventId delivery_ = 0;
  Micros delivery_at_{0};
  Micros last_delivered_{-1000000000};
  EventId reopening_ = 0;
  LineFormat format_{};
  bool dtr_ = false, rts_ = false;
};

}  // namespace

Result<std::unique_ptr<LineBackend>> open_host_serial(const std::string& path) {
  const Result<HANDLE> h = open_port(path);
  if (!h) return h.failure();
  tell_of_latency_timer(path);
  return std::unique_ptr<LineBackend>(std::make_unique<Win32SerialLine>(path, *h));
}

Result<std::unique_ptr<LineBackend>> open_default_host_serial(const std::string& path) {
  const Result<HANDLE> h = open_port(path);
  if (!h) {
    if (h.system_error() == ENOENT) return std::unique_ptr<LineBackend>();
    return h.failure();
  }
  tell_of_latency_timer(path);
  return std::unique_ptr<LineBackend>(std::make_unique<Win32SerialLine>(path, *h));
}

}  // namespace pc
