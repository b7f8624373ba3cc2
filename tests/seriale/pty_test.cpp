// The driver on a real-time machine whose first port is a host serial line on a pseudo-terminal:
// the bytes really cross a tty. On the other side a small unit, on a thread of the test, answers
// the presence probe and the hardware-version request.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

#include "pc/host/serial_line.h"
#include "pc/line/host_serial.h"
#include "pc/line/host_tty.h"
#include "seriale_fixture.h"
#include "tests/support/temp_folder.h"

namespace seriale_test {
namespace {

namespace fs = std::filesystem;

const Bytes kVersionRequest{0x12, 0x12};
const Bytes kVersionAnswer{0x82, 0x05, 0x87};
// A read whose answer holds the byte FF, which the host marks as FF FF on a line that reports
// its errors.
const Bytes kReadRequest{0x07, 0xA6, 0xAD};
const Bytes kReadAnswer{0x82, 0xFF, 0x81};

bool EndsWith(const Bytes& b, const Bytes& tail) {
  return b.size() >= tail.size() && std::equal(tail.rbegin(), tail.rend(), b.rbegin());
}

// The unit's end of a pseudo-terminal, served by a thread until it is closed.
class CentralinaPty {
 public:
  CentralinaPty() {
    pc::Result<pc::tty::Pty> opened = pc::tty::open_pty();
    if (!opened) throw std::runtime_error(opened.error());
    pty_ = *opened;
    thread_ = std::thread([this] { serve(); });
  }
  ~CentralinaPty() { close(); }

  const std::string& slave_path() const { return pty_.slave_path; }

  // Hangs up: the thread stops and the master side closes, as when the cable is pulled.
  void close() {
    if (pty_.master < 0) return;
    stop_ = true;
    thread_.join();
    pc::tty::close_pty_master(pty_.master);
    pty_.master = -1;
  }

  Bytes received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }

  // The line settings of the slave side, as the PC's serial line left them.
  termios slave_settings() const {
    termios t{};
    ::tcgetattr(pty_.master, &t);
    return t;
  }

 private:
  void serve() {
    Bytes frame;
    while (!stop_) {
      pollfd p{pty_.master, POLLIN, 0};
      ::poll(&p, 1, 5);
      std::uint8_t buffer[64];
      pc::tty::Transfer t = pc::tty::read_available(pty_.master, buffer, sizeof buffer);
      if (t.gone) {  // nobody has the slave side open (yet)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      for (std::size_t i = 0; i < t.bytes; ++i) {
        frame.push_back(buffer[i]);
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back(buffer[i]);
      }
      if (EndsWith(frame, {kProbe, kProbe})) {
        answer({kOk});
        frame.clear();
      } else if (EndsWith(frame, kVersionRequest)) {
        answer(kVersionAnswer);
        frame.clear();
      } else if (EndsWith(frame, kReadRequest)) {
        answer(kReadAnswer);
        frame.clear();
      }
    }
  }
  // A pseudo-terminal takes an answer of a few bytes whole.
  void answer(const Bytes& bytes) {
    EXPECT_EQ(pc::tty::write_some(pty_.master, bytes.data(), bytes.size()).bytes, bytes.size());
  }

  pc::tty::Pty pty_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  Bytes received_;
};

// A request through the driver; the answer bytes, or fewer when the unit did not answer within
// a second.
Bytes Chiedi(const Bytes& request) {
  zedra::ResBufR();
  for (std::uint8_t b : request) EXPECT_EQ(zedra::TrasmCar(b), 0);
  AspettaRicevuti(3);
  Bytes got;
  std::uint8_t ch = 0;
  while (zedra::NumCarR() > 0) {
    zedra::ReciveCar(&ch);
    got.push_back(ch);
  }
  return got;
}

class PtyTest : public ::testing::Test {
 protected:
  PtyTest() { zedra::StatoInizialeSeriale(); }

  void run(pc::Machine& m, const std::function<void()>& body) {
    m.run([&] {
      body();
      return 0;
    });
    ASSERT_EQ(m.last_stop().why, pc::MachineStop::Why::exit) << m.last_stop().message;
  }

  // A real-time machine whose first port is the host line on the unit's pseudo-terminal: the
  // tool's start-up, then one request; the answer bytes.
  Bytes StartAndAsk(CentralinaPty& unit, const Bytes& request) {
    auto line = pc::open_host_serial(unit.slave_path());
    EXPECT_TRUE(line) << line.error();
    if (!line) return {};
    pc::Machine m(pc::TimeBase::real);
    m.attach_line(0, std::move(*line));
    Bytes answer;
    run(m, [&] {
      ASSERT_EQ(AvvioDelTool(), 0);
      answer = Chiedi(request);
    });
    return answer;
  }
};

TEST_F(PtyTest, ProbeAndExchangeCrossARealTty) {
  CentralinaPty unit;
  Bytes answer = StartAndAsk(unit, kVersionRequest);
  EXPECT_EQ(zedra::porta, 0);
  EXPECT_EQ(answer, kVersionAnswer);
  EXPECT_EQ(unit.received(), (Bytes{kProbe, kProbe, 0x12, 0x12}));
  termios t = unit.slave_settings();
  EXPECT_EQ(::cfgetospeed(&t), B4800);
  EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8));
}

// The line reports errors (a framing error reaches the 8250 as one); a real FF byte still
// arrives once.
TEST_F(PtyTest, AnFFByteInAnAnswerArrivesOnce) {
  CentralinaPty unit;
  EXPECT_EQ(StartAndAsk(unit, kReadRequest), kReadAnswer);
  EXPECT_EQ(zedra::errore_ricezione, 0);
  EXPECT_TRUE(unit.slave_settings().c_iflag & PARMRK);
}

// A symbolic link stands for the device path of an adapter: the first pseudo-terminal hangs up
// (the adapter pulled), the link then points at a second one (plugged in again), and the line
// opens the same path again with the settings the driver made.
TEST_F(PtyTest, LineOpensTheSamePathAgainAfterTheDeviceWentAway) {
  std::string dir = test_support::new_temp_folder("seriale-pty");
  const fs::path link = fs::path(dir) / "ttyUSB0";
  auto first = std::make_unique<CentralinaPty>();
  fs::create_symlink(first->slave_path(), link);

  auto backend = pc::open_host_serial(link.string());
  ASSERT_TRUE(backend) << backend.error();
  auto& line = dynamic_cast<pc::HostSerialLine&>(**backend);
  pc::Machine m(pc::TimeBase::real);
  m.attach_line(0, std::move(*backend));
  std::unique_ptr<CentralinaPty> second;
  Bytes before, after;
  bool lost = false;
  run(m, [&] {
    ASSERT_EQ(AvvioDelTool(), 0);
    before = Chiedi(kVersionRequest);

    first->close();
    for (int i = 0; i < 100 && line.connected(); ++i) dos::delay(10);
    lost = !line.connected();

    second = std::make_unique<CentralinaPty>();
    const fs::path fresh = fs::path(dir) / "new";
    fs::create_symlink(second->slave_path(), fresh);
    fs::rename(fresh, link);
    for (int i = 0; i < 200 && !line.connected(); ++i) dos::delay(10);
    after = Chiedi(kVersionRequest);
  });

  EXPECT_EQ(before, kVersionAnswer);
  EXPECT_TRUE(lost) << "the hang-up was not noticed";
  EXPECT_EQ(line.reopened(), 1);
  EXPECT_EQ(after, kVersionAnswer);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->received(), kVersionRequest);
  termios t = second->slave_settings();
  EXPECT_EQ(::cfgetospeed(&t), B4800) << "the format was applied again";
  EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8));
  second->close();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace seriale_test
