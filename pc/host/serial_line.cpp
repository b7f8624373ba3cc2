#include "pc/host/serial_line.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pc {

HostSerialLine::HostSerialLine(std::string path, std::unique_ptr<SerialDevice> device, SerialOpener reopen)
    : path_(std::move(path)), device_(std::move(device)), reopen_(std::move(reopen)) {}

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

void HostSerialLine::note(const Status& status) {
  if (!status) last_error_ = status.error();
}

void HostSerialLine::configure() {
  note(device_->set_format(format_));
  note(device_->set_modem_lines(dtr_, rts_));
  note(device_->request_low_latency());
}

void HostSerialLine::format_changed(const LineFormat& format) {
  format_ = format;
  if (connected()) note(device_->set_format(format_));
  schedule_delivery();  // a byte that waits goes on at the new pace
}

void HostSerialLine::modem_changed(bool dtr, bool rts) {
  dtr_ = dtr;
  rts_ = rts;
  if (connected()) note(device_->set_modem_lines(dtr_, rts_));
}

void HostSerialLine::transmit(std::uint8_t byte) {
  if (!connected()) return;
  unsent_.push_back(byte);
  flush();
}

// Also with nothing to send: a device whose writes end later learns here how the last one
// ended.
void HostSerialLine::flush() {
  const Transfer t = device_->send(unsent_);
  unsent_.erase(unsent_.begin(), unsent_.begin() + static_cast<std::ptrdiff_t>(t.bytes));
  if (t.gone)
    lose_device();
  else if (t.error)
    last_error_ = path_ + ": cannot write: " + std::strerror(t.error);
}

void HostSerialLine::receive_available() {
  const Transfer t = device_->receive(waiting_);
  if (t.gone)
    lose_device();
  else if (t.error)
    last_error_ = path_ + ": cannot read: " + std::strerror(t.error);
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
  LineByte in = waiting_.front();
  waiting_.pop_front();
  last_delivered_ = clock_->now();
  port_->receive(in.value, in.error);
  schedule_delivery();
}

void HostSerialLine::lose_device() {
  last_error_ = path_ + ": the device has gone";
  device_.reset();
  unsent_.clear();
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
  Result<std::unique_ptr<SerialDevice>> device = reopen_(path_);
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

}  // namespace pc
