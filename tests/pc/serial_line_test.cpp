// The host serial line over a stand-in for the host's device: the pacing of received bytes, the
// bytes a busy device takes later, and the reopening of a device that went, which are the same
// on every host, each seen without a device of the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "pc/clock.h"
#include "pc/host/serial_device.h"
#include "pc/host/serial_line.h"
#include "pc/host/wake_up.h"
#include "pc/line.h"

namespace {

using pc::Micros;

// What the devices were asked and what they hold, kept by the test across the devices the line
// opens.
struct DeviceSide {
  std::string asked;                  // "format 9600 DTR+ RTS- low-latency "
  std::vector<std::uint8_t> sent;     // what the devices took, in order
  std::deque<pc::LineByte> incoming;  // what the next receive brings
  std::size_t takes = 1000;           // the most a send takes
  bool gone = false;                  // the next receive finds the device gone
};

class StandInDevice : public pc::SerialDevice {
 public:
  explicit StandInDevice(DeviceSide& side) : side_(side) {}
  pc::Status set_format(const pc::LineFormat& format) override {
    side_.asked += "format " + std::to_string(format.baud()) + " ";
    return {};
  }
  pc::Status set_modem_lines(bool dtr, bool rts) override {
    side_.asked += std::string(dtr ? "DTR+ " : "DTR- ") + (rts ? "RTS+ " : "RTS- ");
    return {};
  }
  pc::Status request_low_latency() override {
    side_.asked += "low-latency ";
    return {};
  }
  pc::Transfer send(std::span<const std::uint8_t> bytes) override {
    const std::size_t n = std::min(bytes.size(), side_.takes);
    side_.sent.insert(side_.sent.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    return pc::Transfer{n, false, 0};
  }
  pc::Transfer receive(std::deque<pc::LineByte>& into) override {
    if (side_.gone) return pc::Transfer{0, true, 0};
    const std::size_t n = side_.incoming.size();
    into.insert(into.end(), side_.incoming.begin(), side_.incoming.end());
    side_.incoming.clear();
    return pc::Transfer{n, false, 0};
  }
  // A handle of its own, so that each device opened is told from the one before.
  pc::host::Waitable waitable() const override { return handle_.waitable(); }

 private:
  DeviceSide& side_;
  pc::host::WakeUp handle_;
};

// The UART's side: the bytes handed on, each with the machine time it came at.
class RecordingPort : public pc::LinePort {
 public:
  struct Got {
    Micros at;
    std::uint8_t byte;
    bool error;
  };
  explicit RecordingPort(const pc::Clock& clock) : clock_(clock) {}
  void receive(std::uint8_t byte, bool framing_error) override { got.push_back({clock_.now(), byte, framing_error}); }
  void set_modem_inputs(const pc::ModemInputs&) override {}
  const pc::LineFormat& format() const override { return format_now; }

  pc::LineFormat format_now{12, 8, 1, pc::Parity::none};  // 9600 baud
  std::vector<Got> got;

 private:
  const pc::Clock& clock_;
};

class SerialLineOverAStandIn : public testing::Test {
 protected:
  SerialLineOverAStandIn() {
    auto device = std::make_unique<StandInDevice>(side_);
    latest_ = device.get();
    line_ = std::make_unique<pc::HostSerialLine>(
        "COM7", std::move(device), [this](const std::string& path) -> pc::Result<std::unique_ptr<pc::SerialDevice>> {
          opened_as_ += path + " ";
          if (refusals_ > 0) {
            --refusals_;
            return pc::Failure{"cannot open " + path + ": there is no such port"};
          }
          auto again = std::make_unique<StandInDevice>(side_);
          latest_ = again.get();
          return std::unique_ptr<pc::SerialDevice>(std::move(again));
        });
    line_->attach(port_, clock_, events_);
  }
  // Runs every event due by machine time t, then stands at t.
  void RunUntil(Micros t) {
    while (!events_.empty() && events_.next_time() <= t) events_.run_next(clock_);
    clock_.set(t);
  }

  pc::Clock clock_{pc::TimeBase::simulated};
  pc::EventQueue events_;
  RecordingPort port_{clock_};
  DeviceSide side_;
  std::string opened_as_;
  int refusals_ = 0;
  const StandInDevice* latest_ = nullptr;  // the device opened last
  std::unique_ptr<pc::HostSerialLine> line_;
};

// Bytes read together still reach the port one byte time apart, each at the format in force
// when it is handed on, with its line error.
TEST_F(SerialLineOverAStandIn, ReceivedBytesGoOnOneByteTimeApartWithTheirErrors) {
  side_.incoming = {{0x82, false}, {0x05, true}, {0x87, false}};
  line_->poll();
  const Micros fast = port_.format_now.byte_time();
  RunUntil(fast);
  ASSERT_EQ(port_.got.size(), 2u);
  port_.format_now = pc::LineFormat{24, 8, 1, pc::Parity::none};  // 4800 baud from here on
  line_->format_changed(port_.format_now);
  const Micros slow = port_.format_now.byte_time();
  ASSERT_GT(slow, fast);
  RunUntil(Micros{100000});
  ASSERT_EQ(port_.got.size(), 3u);
  const struct {
    Micros at;
    std::uint8_t byte;
    bool error;
  } expected[] = {{Micros{0}, 0x82, false}, {fast, 0x05, true}, {fast + slow, 0x87, false}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(port_.got[i].at, expected[i].at) << "byte " << i;
    EXPECT_EQ(port_.got[i].byte, expected[i].byte) << "byte " << i;
    EXPECT_EQ(port_.got[i].error, expected[i].error) << "byte " << i;
  }
}

// A device that takes nothing now keeps what was sent in the line, which goes first, in order,
// as the device takes it at the following pump points.
TEST_F(SerialLineOverAStandIn, WhatABusyDeviceDoesNotTakeGoesLaterInOrder) {
  side_.takes = 0;
  for (std::uint8_t b : {0x07, 0xA6, 0xAD}) line_->transmit(b);
  EXPECT_TRUE(side_.sent.empty());
  side_.takes = 2;
  line_->poll();
  EXPECT_EQ(side_.sent, (std::vector<std::uint8_t>{0x07, 0xA6}));
  line_->transmit(0x0A);
  line_->poll();
  EXPECT_EQ(side_.sent, (std::vector<std::uint8_t>{0x07, 0xA6, 0xAD, 0x0A}));
}

// A device that went is dropped, with what waited to be sent and what is sent while it is away
// (as on a pulled cable); its name is tried every reopening interval of machine time until it
// opens, and the device opened again gets the last format and modem lines and the low-latency
// request before the next exchange.
TEST_F(SerialLineOverAStandIn, ADeviceThatWentIsOpenedAgainWithTheLastSettings) {
  EXPECT_EQ(side_.asked, "format 9600 DTR- RTS- low-latency ") << "when attached";
  EXPECT_EQ(line_->input_fd(), latest_->waitable());
  line_->modem_changed(true, true);
  port_.format_now = pc::LineFormat{0x30, 8, 1, pc::Parity::none};  // 2400 baud
  line_->format_changed(port_.format_now);
  side_.takes = 0;
  line_->transmit(0x01);  // waits in the line

  side_.gone = true;
  line_->poll();
  EXPECT_FALSE(line_->connected());
  EXPECT_EQ(line_->input_fd(), pc::host::kNoWaitable) << "nothing to wait on while it is away";
  EXPECT_EQ(line_->last_error(), "COM7: the device has gone");
  line_->transmit(0x02);  // lost

  refusals_ = 1;
  const Micros interval = pc::HostSerialLine::kReopenInterval;
  RunUntil(interval - Micros{1});
  EXPECT_EQ(opened_as_, "") << "not before the interval";
  RunUntil(interval);
  EXPECT_EQ(opened_as_, "COM7 ");
  EXPECT_FALSE(line_->connected());
  EXPECT_EQ(line_->last_error(), "cannot open COM7: there is no such port");

  side_ = DeviceSide{};
  RunUntil(2 * interval);
  EXPECT_EQ(opened_as_, "COM7 COM7 ");
  ASSERT_TRUE(line_->connected());
  EXPECT_EQ(line_->reopened(), 1);
  EXPECT_EQ(line_->input_fd(), latest_->waitable()) << "the device opened again is waited on";
  EXPECT_EQ(side_.asked, "format 2400 DTR+ RTS+ low-latency ");
  line_->transmit(0x0A);
  line_->poll();
  EXPECT_EQ(side_.sent, std::vector<std::uint8_t>{0x0A}) << "nothing sent while it was away is sent now";
  RunUntil(10 * interval);
  EXPECT_EQ(opened_as_, "COM7 COM7 ") << "no reopening once it is back";
}

}  // namespace
