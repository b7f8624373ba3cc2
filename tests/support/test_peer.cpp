/*
 * Matches bytes the PC transmits against scripted rules and schedules replies as receive events on
 * the machine's queue. attach() must run first, since it stores the pointers used here. Every
 * outgoing byte passes through put().
 */
#include "tests/support/test_peer.h"

#include <algorithm>

namespace pc {

void TestPeer::attach(LinePort& port, Clock& clock, EventQueue& events) {
  port_ = &port;
  clock_ = &clock;
  events_ = &events;
  format_ = port.format();
}

void TestPeer::on_request(Bytes request, Bytes reply, Micros delay, int times) {
  rules_.push_back(Rule{std::move(request), std::move(reply), delay, times});
}

void TestPeer::transmit(std::uint8_t byte) {
  Micros now = clock_->now();
  received_.push_back(Received{byte, now});
  since_rule_.push_back(byte);
  for (Rule& r : rules_) {
    if (r.times == 0 || r.request.size() > since_rule_.size()) continue;
    // Compared backwards from the newest byte, so unmatched bytes before the request do not
    // matter.
    if (!std::equal(r.request.rbegin(), r.request.rend(), since_rule_.rbegin())) continue;
    // kAlways is negative, so it never counts down to the spent value 0.
    if (r.times > 0) --r.times;
    since_rule_.clear();
    send(r.reply, r.delay);
    break;
  }
  if (callback_) callback_(byte, now);
}

void TestPeer::send(const Bytes& bytes, Micros delay) {
  for (std::size_t i = 0; i < bytes.size(); ++i) put(bytes[i], false, i == 0 ? delay : Micros(0));
}

void TestPeer::send_framing_error(std::uint8_t byte, Micros delay) { put(byte, true, delay); }

void TestPeer::put(std::uint8_t byte, bool framing_error, Micros delay) {
  // With a byte time of 1000, two bytes sent at 0 with delay 5000 complete at 6000 and 7000.
  Micros done = std::max(clock_->now() + delay, busy_until_) + port_->format().byte_time();
  busy_until_ = done;
  events_->schedule(done, [this, byte, framing_error] { port_->receive(byte, framing_error); });
}

TestPeer::Bytes TestPeer::received_bytes() const {
  Bytes b;
  for (const Received& r : received_) b.push_back(r.byte);
  return b;
}

}  // namespace pc
