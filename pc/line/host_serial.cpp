#include "pc/line/host_serial.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "pc/host/serial_line.h"
#include "pc/line/host_tty.h"

namespace pc {

HostSerialLine::HostSerialLine(std::string path, tty::Device device, tty::DeviceRequests& requests)
    : path_(std::move(path)), device_(std::move(device)), requests_(requests) {}

HostSerialLine::~HostSerialLine() {
  if (clock_) clock_->unwatch(*this);
  if (events_) {
    if (delivery_) events_->cancel(delivery_);
    if (reopening_) events_->cancel(reopening_);
  }
}

void HostSerialLine::attach(LinePort& port, Clock& clock, EventQueue& events) {
  port_ = &port;
  clock_ = &clock;
  events_ = &events;
  format_ = port.format();
  clock.watch(*this);
  configure();
}

void HostSerialLine::apply_format() {
  Status set = tty::apply_format(device_.fd(), format_);
  if (set) set = tty::mark_line_errors(device_.fd());
  if (!set) last_error_ = path_ + ": " + set.error();
}

void HostSerialLine::set_modem_lines() {
  if (const Result<tty::Outcome> set = tty::set_modem_lines(device_.fd(), dtr_, rts_, requests_); !set)
    last_error_ = path_ + ": " + set.error();
}

void HostSerialLine::configure() {
  apply_format();
  set_modem_lines();
  if (const Result<tty::Outcome> asked = tty::request_low_latency(device_.fd(), path_, requests_); !asked)
    last_error_ = asked.error();
}

void HostSerialLine::format_changed(const LineFormat& format) {
  format_ = format;
  if (connected()) apply_format();
  schedule_delivery();  // a byte that waits goes on at the new pace
}

void HostSerialLine::modem_changed(bool dtr, bool rts) {
  dtr_ = dtr;
  rts_ = rts;
  if (connected()) set_modem_lines();
}

void HostSerialLine::transmit(std::uint8_t byte) {
  if (!connected()) return;
  unsent_.push_back(byte);
  flush();
}

void HostSerialLine::flush() {
  if (unsent_.empty()) return;
  tty::Transfer t = tty::write_some(device_.fd(), unsent_.data(), unsent_.size());
  unsent_.erase(unsent_.begin(), unsent_.begin() + static_cast<std::ptrdiff_t>(t.bytes));
  if (t.gone)
    lose_device("the device has gone");
  else if (t.error)
    last_error_ = path_ + ": cannot write: " + std::strerror(t.error);
}

void HostSerialLine::receive_available() {
  std::array<std::uint8_t, 256> buffer;
  tty::Transfer t;
  do {
    t = tty::read_available(device_.fd(), buffer.data(), buffer.size());
    for (std::size_t i = 0; i < t.bytes; ++i)
      if (auto b = marks_.feed(buffer[i])) waiting_.push_back(Incoming{b->value, b->error});
    if (t.gone) {
      lose_device("the device has gone");
      break;
    }
    if (t.error) last_error_ = path_ + ": cannot read: " + std::strerror(t.error);
  } while (t.bytes == buffer.size());
  schedule_delivery();
}

// The next waiting byte goes on one byte time, at the port's format now, after the one before,
// and never before the machine time the host has reached: a real-time machine reads the device
// wherever it stands, which may be behind the host (a delay that ends where it began to be
// late, before the next service call catches up), and a byte stamped there would reach the
// program earlier than it came.
void HostSerialLine::schedule_delivery() {
  if (waiting_.empty() || !events_) return;
  Micros at = std::max({clock_->now(), clock_->host_now(), last_delivered_ + port_->format().byte_time()});
  if (delivery_) {
    if (at == delivery_at_) return;
    events_->cancel(delivery_);
  }
  delivery_at_ = at;
  delivery_ = events_->schedule(at, [this] { deliver(); });
}

void HostSerialLine::deliver() {
  delivery_ = 0;
  Incoming in = waiting_.front();
  waiting_.pop_front();
  last_delivered_ = clock_->now();
  port_->receive(in.byte, in.error);
  schedule_delivery();
}

void HostSerialLine::lose_device(const std::string& why) {
  last_error_ = path_ + ": " + why;
  device_.close();
  unsent_.clear();
  marks_.reset();
  schedule_reopen();
}

void HostSerialLine::schedule_reopen() {
  if (!events_ || reopening_) return;
  reopening_ = events_->schedule(clock_->now() + kReopenInterval, [this] {
    reopening_ = 0;
    try_reopen();
    if (!connected()) schedule_reopen();
  });
}

void HostSerialLine::try_reopen() {
  Result<tty::Device> device = tty::open_device(path_);
  if (!device) {
    last_error_ = device.error();
    return;
  }
  device_ = std::move(*device);
  ++reopened_;
  configure();
}

void HostSerialLine::poll() {
  if (!port_ || !connected()) return;
  flush();
  if (connected()) receive_available();
}

Result<std::unique_ptr<LineBackend>> open_host_serial(const std::string& path) {
  Result<tty::Device> device = tty::open_device(path);
  if (!device) return device.failure();
  return std::unique_ptr<LineBackend>(std::make_unique<HostSerialLine>(path, std::move(*device)));
}

Result<std::unique_ptr<LineBackend>> open_default_host_serial(const std::string& path) {
  Result<tty::Device> device = tty::open_device(path);
  if (device) return std::unique_ptr<LineBackend>(std::make_unique<HostSerialLine>(path, std::move(*device)));
  if (tty::is_absent_error(device.system_error())) return std::unique_ptr<LineBackend>();
  return device.failure();
}

}  // namespace pc
