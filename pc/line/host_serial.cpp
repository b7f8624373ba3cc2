#include "pc/line/host_serial.h"

#include <array>
#include <utility>

namespace pc {

TtySerialDevice::TtySerialDevice(std::string path, tty::Device device, tty::DeviceRequests& requests)
    : path_(std::move(path)), device_(std::move(device)), requests_(requests) {}

Status TtySerialDevice::set_format(const LineFormat& format) {
  Status set = tty::apply_format(device_.fd(), format);
  if (set) set = tty::mark_line_errors(device_.fd());
  if (!set) return Failure{path_ + ": " + set.error(), set.system_error()};
  return set;
}

Status TtySerialDevice::set_modem_lines(bool dtr, bool rts) {
  const Result<tty::Outcome> set = tty::set_modem_lines(device_.fd(), dtr, rts, requests_);
  if (!set) return Failure{path_ + ": " + set.error(), set.system_error()};
  return {};
}

// The message names the device already.
Status TtySerialDevice::request_low_latency() {
  const Result<tty::Outcome> asked = tty::request_low_latency(device_.fd(), path_, requests_);
  if (!asked) return asked.failure();
  return {};
}

Transfer TtySerialDevice::send(std::span<const std::uint8_t> bytes) {
  return tty::write_some(device_.fd(), bytes.data(), bytes.size());
}

Transfer TtySerialDevice::receive(std::deque<LineByte>& into) {
  std::array<std::uint8_t, 256> buffer;
  Transfer all;
  Transfer t;
  do {
    t = tty::read_available(device_.fd(), buffer.data(), buffer.size());
    all.bytes += t.bytes;
    for (std::size_t i = 0; i < t.bytes; ++i)
      if (auto b = marks_.feed(buffer[i])) into.push_back(*b);
    all.gone = t.gone;
    if (t.error) all.error = t.error;
  } while (t.bytes == buffer.size() && !t.gone);
  return all;
}

std::unique_ptr<HostSerialLine> tty_serial_line(const std::string& path, tty::Device device,
                                                tty::DeviceRequests& requests) {
  SerialOpener reopen = [&requests](const std::string& at) -> Result<std::unique_ptr<SerialDevice>> {
    Result<tty::Device> opened = tty::open_device(at);
    if (!opened) return opened.failure();
    return std::unique_ptr<SerialDevice>(std::make_unique<TtySerialDevice>(at, std::move(*opened), requests));
  };
  return std::make_unique<HostSerialLine>(path, std::make_unique<TtySerialDevice>(path, std::move(device), requests),
                                          std::move(reopen));
}

Result<std::unique_ptr<LineBackend>> open_host_serial(const std::string& path) {
  Result<tty::Device> device = tty::open_device(path);
  if (!device) return device.failure();
  return std::unique_ptr<LineBackend>(tty_serial_line(path, std::move(*device)));
}

Result<std::unique_ptr<LineBackend>> open_default_host_serial(const std::string& path) {
  Result<tty::Device> device = tty::open_device(path);
  if (device) return std::unique_ptr<LineBackend>(tty_serial_line(path, std::move(*device)));
  if (tty::is_absent_error(device.system_error())) return std::unique_ptr<LineBackend>();
  return device.failure();
}

}  // namespace pc
