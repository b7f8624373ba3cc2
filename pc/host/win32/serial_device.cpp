// The serial device on Windows under the host serial line (serial_line.h): a COM port opened
// for this program alone (share mode 0), read and written overlapped. A read waits for its first byte with no time-out
// and then ends when the line stays quiet for a millisecond (an interval time-out), and its event is what the machine's
// clock waits on; the total time-outs that would end a read at once ((MAXDWORD, MAXDWORD, T)) never end on Wine's
// ports, and WaitCommEvent on them signals with no data.
#include <windows.h>

#include <array>
#include <cerrno>
#include <deque>
#include <iostream>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "pc/host/serial_device.h"
#include "pc/host/serial_line.h"
#include "pc/host/win32/com_ports.h"
#include "pc/host/win32/wide.h"

namespace pc {

namespace {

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

// The overlapped request about to be made with `event`, which it sets when it ends.
OVERLAPPED* prepared(OVERLAPPED& request, HANDLE event) {
  ::ResetEvent(event);
  request = OVERLAPPED{};
  request.hEvent = event;
  return &request;
}

// Whether an overlapped request was made: ended at once, or pending.
bool made(BOOL ended) { return ended || ::GetLastError() == ERROR_IO_PENDING; }

// A COM port held open: its overlapped read, which is kept pending from the first setting of
// the format on, and its overlapped write. The port and its two events go with it.
class ComPortDevice : public SerialDevice {
 public:
  ComPortDevice(std::string port, HANDLE handle)
      : port_(std::move(port)),
        handle_(handle),
        read_done_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        write_done_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = 1;
    ::SetCommTimeouts(handle_, &timeouts);
  }

  ~ComPortDevice() override {
    // Pending reads and writes end before the buffers they fill go.
    ::CancelIo(handle_);
    DWORD n = 0;
    if (reading_) ::GetOverlappedResult(handle_, &read_, &n, TRUE);
    if (writing_) ::GetOverlappedResult(handle_, &write_, &n, TRUE);
    ::CloseHandle(handle_);
    ::CloseHandle(read_done_);
    ::CloseHandle(write_done_);
  }
  ComPortDevice(const ComPortDevice&) = delete;
  ComPortDevice& operator=(const ComPortDevice&) = delete;

  // The port as the driver programmed it, with no flow control and no character replaced, and
  // errors that never stop the port (fAbortOnError would fail every read until they are
  // cleared). The first read starts once the port has its format.
  Status set_format(const LineFormat& format) override {
    const Status set = set_state(format);
    if (!reading_ && !gone_) start_read();
    return set;
  }

  Status set_modem_lines(bool dtr, bool rts) override {
    dtr_ = dtr;
    rts_ = rts;
    if (!::EscapeCommFunction(handle_, dtr_ ? SETDTR : CLRDTR) ||
        !::EscapeCommFunction(handle_, rts_ ? SETRTS : CLRRTS))
      return refusal("cannot set DTR and RTS");
    return {};
  }

  // Only an administrator may set an adapter's latency timer on Windows: the user was told how
  // when the port was opened (tell_of_latency_timer).
  Status request_low_latency() override { return {}; }

  // Takes all of `bytes` when no write is pending, none while one is.
  Transfer send(std::span<const std::uint8_t> bytes) override {
    finish_write();
    if (gone_) return Transfer{0, true, 0};
    if (writing_ || bytes.empty()) return {};
    sending_.assign(bytes.begin(), bytes.end());
    writing_ = made(::WriteFile(handle_, sending_.data(), static_cast<DWORD>(sending_.size()), nullptr,
                                prepared(write_, write_done_)));
    if (!writing_) gone_ = true;  // a pulled adapter
    return Transfer{gone_ ? 0 : bytes.size(), gone_, 0};
  }

  // Takes what the reads that ended brought, and starts the next. ClearCommError says that an
  // error came with what was read since it was last asked, not with which byte: the mark goes
  // on the last byte of the read it came with, which is the byte a framing error or a break
  // most often is (a line that stops, then idles), and near it otherwise.
  Transfer receive(std::deque<LineByte>& into) override {
    Transfer t;
    while (reading_) {
      DWORD n = 0;
      if (!::GetOverlappedResult(handle_, &read_, &n, FALSE)) {
        if (::GetLastError() == ERROR_IO_INCOMPLETE) break;
        reading_ = false;
        gone_ = true;  // a pulled adapter: error 21 or 22, then the port missing
        break;
      }
      reading_ = false;
      DWORD errors = 0;
      ::ClearCommError(handle_, &errors, nullptr);
      for (DWORD i = 0; i < n; ++i)
        into.push_back(LineByte{incoming_[i], i + 1 == n && (errors & kReceiveErrors) != 0});
      t.bytes += n;
      start_read();
    }
    t.gone = gone_;
    return t;
  }

  // The pending read's event: set when bytes came (or the read failed).
  host::Waitable waitable() const override { return read_done_; }

 private:
  Status set_state(const LineFormat& format) {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(handle_, &dcb)) return refusal("cannot read the line settings");
    dcb.BaudRate = static_cast<DWORD>(format.baud());
    dcb.ByteSize = static_cast<BYTE>(format.data_bits);
    constexpr BYTE kParity[] = {NOPARITY, ODDPARITY, EVENPARITY, MARKPARITY, SPACEPARITY};
    dcb.Parity = kParity[static_cast<int>(format.parity)];
    dcb.StopBits = format.stop_bits == 1 ? ONESTOPBIT : format.data_bits == 5 ? ONE5STOPBITS : TWOSTOPBITS;
    dcb.fBinary = TRUE;
    dcb.fParity = format.parity != Parity::none;
    dcb.fOutxCtsFlow = dcb.fOutxDsrFlow = dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = dcb.fInX = dcb.fErrorChar = dcb.fNull = dcb.fAbortOnError = FALSE;
    dcb.fDtrControl = dtr_ ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
    dcb.fRtsControl = rts_ ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
    if (!::SetCommState(handle_, &dcb)) return refusal("cannot set the line settings");
    return {};
  }

  // A setting the port refused, with Windows' error.
  Failure refusal(const std::string& what) const {
    const DWORD error = ::GetLastError();
    return Failure{port_ + ": " + what + ": error " + std::to_string(error), host::errno_of_last_error()};
  }

  void start_read() {
    reading_ = made(::ReadFile(handle_, incoming_.data(), static_cast<DWORD>(incoming_.size()), nullptr,
                               prepared(read_, read_done_)));
    if (!reading_) gone_ = true;
  }

  void finish_write() {
    if (!writing_) return;
    DWORD n = 0;
    if (::GetOverlappedResult(handle_, &write_, &n, FALSE)) {
      writing_ = false;
      sending_.clear();
    } else if (::GetLastError() != ERROR_IO_INCOMPLETE) {
      writing_ = false;
      gone_ = true;
    }
  }

  std::string port_;
  HANDLE handle_;
  HANDLE read_done_, write_done_;
  OVERLAPPED read_{}, write_{};
  bool reading_ = false, writing_ = false, gone_ = false;
  bool dtr_ = false, rts_ = false;
  std::array<std::uint8_t, 256> incoming_{};
  std::vector<std::uint8_t> sending_;
};

// Opens the port as a device of the line; the failure says why, its system error tells a port
// that is missing (ENOENT) from one that cannot be had.
Result<std::unique_ptr<SerialDevice>> open_com_port(const std::string& port) {
  HANDLE h = ::CreateFileW(device_name(port).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) return open_failure(port, ::GetLastError());
  return std::unique_ptr<SerialDevice>(std::make_unique<ComPortDevice>(port, h));
}

Result<std::unique_ptr<LineBackend>> com_port_line(const std::string& port, std::unique_ptr<SerialDevice> device) {
  tell_of_latency_timer(port);
  return std::unique_ptr<LineBackend>(std::make_unique<HostSerialLine>(port, std::move(device), open_com_port));
}

}  // namespace

Result<std::unique_ptr<LineBackend>> open_host_serial(const std::string& path) {
  Result<std::unique_ptr<SerialDevice>> device = open_com_port(path);
  if (!device) return device.failure();
  return com_port_line(path, std::move(*device));
}

Result<std::unique_ptr<LineBackend>> open_default_host_serial(const std::string& path) {
  Result<std::unique_ptr<SerialDevice>> device = open_com_port(path);
  if (device) return com_port_line(path, std::move(*device));
  if (device.system_error() == ENOENT) return std::unique_ptr<LineBackend>();
  return device.failure();
}

}  // namespace pc
