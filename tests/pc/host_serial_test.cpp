// The host serial line on a pseudo-terminal whose other end the test holds: what waited in the
// device before it was opened, the pace of bytes that waited while the port was not yet
// programmed, and a waiting machine woken by the device.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/host/serial_line.h"
#include "pc/line/host_serial.h"
#include "pc/line/host_tty.h"
#include "pc/machine.h"
#include "tests/support/recorded_requests.h"
#include "tests/support/tty_opened.h"

namespace {

using pc::Micros;
using pc::Millis;

constexpr std::uint16_t kCom1 = 0x3F8;
constexpr std::uint8_t kDataReady = 0x01;
constexpr Micros kByteTime{2083};  // 4800 baud, 8N1

// The bytes that reached the first port's receiver, with the machine time of each and the
// host's time then.
class Received : public pc::LineMonitor {
 public:
  struct Byte {
    std::uint8_t value;
    Micros at, host_at;
  };
  void on_byte(int, Direction dir, std::uint8_t byte, Micros at, Micros) override {
    if (dir == Direction::rx) bytes.push_back(Byte{byte, at, pc::Machine::current().clock().host_now()});
  }
  std::vector<Byte> bytes;
};

// 4800 baud, 8 data bits, no parity, 1 stop bit, as the tool's driver programs it.
void Program4800() {
  dos::outportb(kCom1 + 3, 0x80);
  dos::outportb(kCom1, 24);
  dos::outportb(kCom1 + 1, 0);
  dos::outportb(kCom1 + 3, 0x03);
}

// Reads the receiver until `count` bytes have come or `limit` has passed.
void TakeBytes(std::size_t count, Millis limit, std::vector<std::uint8_t>* taken) {
  pc::Machine& m = pc::Machine::current();
  Micros end = m.now() + limit;
  while (taken->size() < count && m.now() < end) {
    if (dos::inportb(kCom1 + 5) & kDataReady)
      taken->push_back(dos::inportb(kCom1));
    else
      dos::delay(1);
  }
}

class HostSerialOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    pty_ = test_support::new_pty();
    ASSERT_GE(pty_.master, 0);
    // Held open as unit-sim holds it, so that what the far end sends waits in the device.
    held_ = ::open(pty_.slave_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(held_, 0);
  }
  void TearDown() override {
    if (held_ >= 0) ::close(held_);
    pc::tty::close_pty_master(pty_.master);
  }

  // The far end sends these bytes.
  void Send(const std::vector<std::uint8_t>& bytes) {
    ASSERT_EQ(pc::tty::write_some(pty_.master, bytes.data(), bytes.size()).bytes, bytes.size());
  }
  // Until the device holds what the far end sent.
  void WaitUntilTheDeviceHoldsIt() {
    pollfd p{held_, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 2000), 1);
  }

  // A real-time machine with the line on its first port.
  void Attach(pc::Machine& m) {
    auto line = pc::open_host_serial(pty_.slave_path);
    ASSERT_TRUE(line) << line.error();
    m.attach_line(0, std::move(*line));
    m.com(0).set_monitor(&received_);
  }

  pc::tty::Pty pty_;
  int held_ = -1;
  Received received_;
};

// The modem lines follow the driver's modem control register, DTR as DTR and RTS as RTS, and
// low latency is asked for when the line is attached: each seen through a stand-in for the
// host's requests, which a pseudo-terminal cannot show.
TEST_F(HostSerialOnPty, ModemLinesFollowTheDriverAndLowLatencyIsAskedFor) {
  constexpr std::uint8_t kDtr = 0x01, kRts = 0x02, kOut2 = 0x08;
  test_support::RecordedRequests requests("/nonexistent");
  pc::tty::Device device = test_support::held_device(pty_.slave_path);
  ASSERT_TRUE(device.is_open());
  pc::Machine m(pc::TimeBase::real);
  m.attach_line(0, pc::tty_serial_line(pty_.slave_path, std::move(device), requests));
  EXPECT_NE(requests.asked.find("low-latency "), std::string::npos) << requests.asked;
  const std::string power_on = "DTR- RTS- ";
  EXPECT_EQ(requests.asked.substr(requests.asked.size() - power_on.size()), power_on) << "both lines down at power-on";
  const struct {
    std::uint8_t mcr;
    const char* asked;
  } cases[] = {
      {kDtr | kRts | kOut2, "DTR+ RTS+ "}, {kDtr | kOut2, "DTR+ RTS- "}, {kRts, "DTR- RTS+ "}, {0, "DTR- RTS- "}};
  for (const auto& c : cases) {
    requests.asked.clear();
    m.run([&] {
      dos::outportb(kCom1 + 4, c.mcr);
      return 0;
    });
    EXPECT_EQ(requests.asked, c.asked) << "MCR " << int{c.mcr};
  }
}

// Answers left in the device by a session that ended with requests in flight are no answer to
// anything this one asks: they are gone when the line opens.
TEST_F(HostSerialOnPty, WhatWaitedInTheDeviceBeforeItOpenedIsDiscarded) {
  Send({0x82, 0x82});
  WaitUntilTheDeviceHoldsIt();
  pc::Machine m(pc::TimeBase::real);
  Attach(m);
  std::vector<std::uint8_t> taken;
  m.run([&] {
    Program4800();
    TakeBytes(1, Millis(50), &taken);
    return 0;
  });
  EXPECT_TRUE(taken.empty());
  EXPECT_TRUE(received_.bytes.empty());
}

// Bytes that came while the port still had its power-on format (a byte time of about 4 s) do
// not keep that pace once the driver has programmed 4800 baud: each goes on one byte time, at
// the format in force then, after the one before. Machine time: the last is in within a few
// byte times (a busy host may make the machine look a little later), not seconds.
TEST_F(HostSerialOnPty, BytesThatWaitedGoOnAtTheFormatInForceWhenHandedOn) {
  pc::Machine m(pc::TimeBase::real);
  Attach(m);
  std::vector<std::uint8_t> taken;
  Micros programmed{0};
  m.run([&] {
    dos::delay(5);
    Send({0x11, 0x22, 0x33});
    WaitUntilTheDeviceHoldsIt();
    TakeBytes(1, Millis(50), &taken);  // the first goes on at once, the next waits a byte time
    Program4800();
    programmed = m.now();
    TakeBytes(3, Millis(500), &taken);
    return 0;
  });
  EXPECT_EQ(taken, (std::vector<std::uint8_t>{0x11, 0x22, 0x33}));
  ASSERT_EQ(received_.bytes.size(), 3u);
  EXPECT_LT(received_.bytes[2].at - programmed, 10 * kByteTime);
  EXPECT_GE(received_.bytes[2].at - received_.bytes[1].at, kByteTime);
}

// A machine asleep in a delay wakes when the device has a byte: the byte reaches the 8250 as
// soon as it came, not when the machine would next have looked.
TEST_F(HostSerialOnPty, AWaitingMachineWakesWhenTheDeviceHasAByte) {
  pc::Machine m(pc::TimeBase::real);
  Attach(m);
  constexpr int kBytes = 9;
  std::vector<Micros> sent;
  std::thread far_end;
  m.run([&] {
    Program4800();
    dos::delay(5);
    far_end = std::thread([&] {
      for (int i = 0; i < kBytes; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        sent.push_back(m.clock().host_now());
        Send({static_cast<std::uint8_t>(0x40 + i)});
      }
    });
    dos::delay(200);
    return 0;
  });
  far_end.join();
  ASSERT_EQ(received_.bytes.size(), static_cast<std::size_t>(kBytes));
  std::vector<Micros> latency;
  for (std::size_t i = 0; i < sent.size(); ++i) latency.push_back(received_.bytes[i].host_at - sent[i]);
  std::sort(latency.begin(), latency.end());
  // The median: a loaded host may be late to wake the machine now and then. A machine that
  // slept on in its delay would take the bytes tens of milliseconds late.
  EXPECT_LT(latency[latency.size() / 2], Millis(5)) << "from the far end's write to the 8250";
}

// A byte reaches the 8250 at the machine time the host had reached when it came, wherever the
// machine stood when it read the device: here the program has kept the host busy for 20 ms
// without a service call (the machine is that far behind), and its next call is a delay, which
// reads the device before the machine has caught up.
TEST_F(HostSerialOnPty, AByteIsNeverStampedBeforeItCame) {
  pc::Machine m(pc::TimeBase::real);
  Attach(m);
  std::vector<std::uint8_t> taken;
  Micros sent{0};
  m.run([&] {
    Program4800();
    dos::delay(5);
    sent = m.clock().host_now();
    Send({0x5A});
    WaitUntilTheDeviceHoldsIt();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    dos::delay(1);
    TakeBytes(1, Millis(50), &taken);
    return 0;
  });
  EXPECT_EQ(taken, (std::vector<std::uint8_t>{0x5A}));
  ASSERT_EQ(received_.bytes.size(), 1u);
  EXPECT_GE(received_.bytes[0].at, sent + Millis(20)) << "sent at " << sent.count() << " us";
}

}  // namespace
