// unit-sim: the simulated control unit serving a host serial device or a pseudo-terminal in
// real time, with the same settings as the virtual PC's built-in unit.
//
// One flow of control: poll() on the device with a time-out to the next answer byte that is
// due; the unit's answers are written one byte time apart, as its UART would send them. The
// transcript's lines are written as the runs of bytes end, not when the program stops.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/option_table.h"
#include "app/run_outputs.h"
#include "app/transcript.h"
#include "app/unit_settings.h"
#include "pc/clock.h"
#include "pc/exit_status.h"
#include "pc/line.h"
#include "pc/line/host_tty.h"
#include "unit/protocol.h"
#include "unit/simulated_line.h"
#include "unit/unit.h"

namespace {

volatile sig_atomic_t g_stop = 0;
void on_stop_signal(int) { g_stop = 1; }

// The name the program was started by (zedra-unit-sim once installed), for its messages.
std::string g_name = "unit-sim";

struct Options {
  std::vector<std::string> settings;
  std::string device;
  bool pty = false;
  std::string transcript;
  std::string unit_dump;
  bool help = false;
};

// The options, in the order --help shows them.
const std::vector<app::Option<Options>>& table() {
  using app::OptionValue;
  static const std::vector<app::Option<Options>> options = {
      {"--device", OptionValue::required, "PATH",
       "serve a host serial device (opened for this program alone: while\n"
       "another program holds it, it is refused and that program named)",
       [](const std::string& v, Options& o) { return app::take_name(v, "device path", &o.device); }},
      {"--pty", OptionValue::none, "",
       "open a pseudo-terminal, print the path of the side to connect to on\n"
       "the first line of standard output, and serve it until stopped",
       app::set_flag<Options, &Options::pty>},
      {"--transcript", OptionValue::required, "FILE",
       "every byte on the line, a line per run: \"12.345 COM1 TX 07 A6 AD\"\n"
       "(ms since the start, TX from the PC, RX from the unit)",
       app::set_file<Options, &Options::transcript>},
      {"--unit-dump", OptionValue::required, "FILE",
       "at the end (SIGINT, SIGTERM, SIGHUP), every cell and address of the\nunit",
       app::set_file<Options, &Options::unit_dump>},
      {"--help", OptionValue::none, "", "this text", app::set_flag<Options, &Options::help>},
  };
  return options;
}

// After "usage: " and the program's name.
std::string help() {
  return " [SETTING...] (--device=PATH | --pty) [--transcript=FILE] [--unit-dump=FILE]\n"
         "\n"
         "The simulated control unit on the other end of a serial line, at 4800 baud 8N1, in real time.\n"
         "\n" +
         app::options_list(table(), 21) +
         "\n"
         "Settings (numbers decimal or 0x hexadecimal; cells, addresses and bytes of cell:, addr:,\n"
         "diag: hexadecimal without 0x):\n" +
         app::unit_settings_list() +
         "\n"
         "Files and the device named are checked before anything is served: mem= takes a regular\n"
         "file of 62 bytes, the outputs are opened at the start (emptied once the line is open) and\n"
         "may be neither the device served nor a file a setting reads.\n"
         "\n"
         "Exit status: 0 when stopped by a signal, 1 when the device fails while served, 2 on a bad\n"
         "command line: an unknown option or setting, a file that cannot be read or written, a\n"
         "device that cannot be opened; 3 where it would be 0 but an output stopped on a write\n"
         "that failed (a full disk): that is said at once, and the line is served on.\n";
}

pc::Result<Options> parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.substr(0, 1) != "-") {
      o.settings.push_back(arg);
      continue;
    }
    const app::OptionParse parsed = app::parse_option(table(), arg, o);
    if (parsed.result == app::OptionParse::Result::unknown) return pc::Failure{"unknown option " + arg};
    if (parsed.result == app::OptionParse::Result::refused) return pc::Failure{arg + ": " + parsed.why};
  }
  if (!o.help && o.pty == !o.device.empty()) return pc::Failure{"give one of --device=PATH and --pty"};
  return o;
}

// The device as the unit's UART sees it: what the unit sends is written to it, and shows in
// the transcript as it goes.
class DevicePort : public pc::LinePort {
 public:
  DevicePort(int fd, pc::Clock& clock, pc::LineMonitor* monitor) : fd_(fd), clock_(clock), monitor_(monitor) {}

  void receive(std::uint8_t byte, bool) override {
    pc::tty::Transfer t = pc::tty::write_some(fd_, &byte, 1);
    if (t.gone) gone_ = true;
    if (monitor_) monitor_->on_byte(1, pc::LineMonitor::Direction::rx, byte, clock_.now(), unit::kByteTime);
  }
  void set_modem_inputs(const pc::ModemInputs&) override {}
  const pc::LineFormat& format() const override { return format_; }
  bool gone() const { return gone_; }

 private:
  int fd_;
  pc::Clock& clock_;
  pc::LineMonitor* monitor_;
  pc::LineFormat format_ = unit::kLineFormat;
  bool gone_ = false;
};

// The line served: a host device held for this program, or a pseudo-terminal's master side
// with its other side kept open too, so that the line stays up while no client is connected;
// that side is not locked, since the client opens it for itself alone.
struct ServedLine {
  pc::tty::Device device;
  int pty_master = -1, held_slave = -1;

  ServedLine() = default;
  ServedLine(const ServedLine&) = delete;
  ServedLine& operator=(const ServedLine&) = delete;
  ~ServedLine() { close(); }
  int fd() const { return device.is_open() ? device.fd() : pty_master; }
  void close() {
    device.close();
    pc::tty::close_pty_master(pty_master);
    if (held_slave >= 0) ::close(held_slave);
    pty_master = held_slave = -1;
  }
};

// Opens the line; false with a message on failure.
bool open_line(const Options& o, ServedLine* line, std::string* error) {
  if (o.pty) {
    pc::tty::Pty pty;
    if (!pc::tty::open_pty(&pty, error)) return false;
    line->pty_master = pty.master;
    line->held_slave = ::open(pty.slave_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (line->held_slave < 0) {
      *error = pty.slave_path + ": " + std::strerror(errno);
      line->close();
      return false;
    }
    std::printf("%s\n", pty.slave_path.c_str());
    std::fflush(stdout);
    return true;
  }
  line->device = pc::tty::open_device(o.device, error);
  const int fd = line->device.fd();
  if (fd < 0) return false;
  if (!pc::tty::apply_format(fd, unit::kLineFormat, error)) {
    line->close();
    return false;
  }
  std::string warning;
  if (pc::tty::set_modem_lines(fd, true, true, &warning) == pc::tty::Outcome::failed ||
      pc::tty::request_low_latency(fd, o.device, &warning) == pc::tty::Outcome::failed)
    std::fprintf(stderr, "%s: %s\n", g_name.c_str(), warning.c_str());
  return true;
}

// Serves the line until a stop signal; false when the device failed.
// Serves the line until a stop signal; false when the device failed. The clock asks for the
// host's finest timer precision, so each answer byte goes out when it is due.
bool serve(int fd, unit::Unit& unit, app::TranscriptWriter* transcript, const sigset_t& wait_mask, std::string* error) {
  pc::Clock clock(pc::TimeBase::real);
  pc::EventQueue events;
  DevicePort port(fd, clock, transcript);
  unit::SimulatedLine line(unit);
  line.attach(port, clock, events);
  std::uint8_t buffer[256];
  while (!g_stop) {
    while (!events.empty() && events.next_time() <= clock.host_now()) events.run_next(clock);
    clock.set(clock.host_now());
    if (transcript) transcript->flush_ended(clock.now());
    if (port.gone()) {
      *error = "the device has gone away";
      return false;
    }
    // The next thing due, an answer byte or the end of a transcript run, as an absolute machine
    // time; the time left to it is taken from the host clock just before the wait.
    pc::Micros due = events.next_time_or_never();
    if (transcript) due = std::min(due, transcript->run_end());
    timespec timeout{};
    timespec* wait = nullptr;
    if (due != pc::Clock::kNever) {
      pc::Micros left = std::max(due - clock.host_now(), pc::Micros(0));
      timeout.tv_sec = static_cast<time_t>(left.count() / 1000000);
      timeout.tv_nsec = static_cast<long>(left.count() % 1000000 * 1000);
      wait = &timeout;
    }
    pollfd p{fd, POLLIN, 0};
    int n = ::ppoll(&p, 1, wait, &wait_mask);
    if (n < 0 && errno != EINTR) {
      *error = std::string("poll: ") + std::strerror(errno);
      return false;
    }
    if (n <= 0) continue;
    pc::tty::Transfer t = pc::tty::read_available(fd, buffer, sizeof buffer);
    if (t.gone || t.error) {
      *error = t.gone ? "the device has gone away" : std::string("read: ") + std::strerror(t.error);
      return false;
    }
    clock.set(clock.host_now());
    for (std::size_t i = 0; i < t.bytes; ++i) {
      if (transcript) transcript->on_byte(1, pc::LineMonitor::Direction::tx, buffer[i], clock.now(), unit::kByteTime);
      line.transmit(buffer[i]);
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 0 && argv[0][0] != '\0') g_name = std::filesystem::path(argv[0]).filename().string();
  pc::Result<Options> options = parse(argc, argv);
  if (!options) {
    std::fprintf(stderr, "%s: %s (see --help)\n", g_name.c_str(), options.error().c_str());
    return pc::kStatusRefused;
  }
  std::string error;
  if (options->help) {
    std::printf("usage: %s%s", g_name.c_str(), help().c_str());
    return pc::kStatusOk;
  }
  unit::Unit unit(static_cast<std::uint8_t>(ZEDRA_CLIENTE));
  for (const std::string& s : options->settings) {
    std::string said;
    if (auto why = app::apply_unit_setting(unit, s, &said)) {
      std::fprintf(stderr, "%s: %s\n", g_name.c_str(), why->c_str());
      return pc::kStatusRefused;
    }
    if (!said.empty()) std::fprintf(stderr, "%s: %s\n", g_name.c_str(), said.c_str());
  }
  // The outputs are opened before the line, so that a path that cannot be written stops the
  // program before a client has connected, not when it is stopped.
  app::RunOutputs outputs(g_name);
  std::ostream *transcript_file = nullptr, *dump_file = nullptr;
  for (auto [option, path, out] : {std::tuple{"--transcript", &options->transcript, &transcript_file},
                                   std::tuple{"--unit-dump", &options->unit_dump, &dump_file}}) {
    if (path->empty()) continue;
    const pc::Result<std::ostream*> opened = outputs.open(option, *path);
    if (!opened) {
      std::fprintf(stderr, "%s: %s: %s\n", g_name.c_str(), option, opened.error().c_str());
      return pc::kStatusRefused;
    }
    *out = *opened;
  }
  std::vector<app::RunOutputs::Apart> apart{{options->device, "the device served"}};
  for (const std::string& s : options->settings)
    apart.push_back({app::unit_setting_input(s), "the file " + s + " reads"});
  if (const pc::Status kept = outputs.keep_apart(apart); !kept) {
    std::fprintf(stderr, "%s: %s\n", g_name.c_str(), kept.error().c_str());
    return pc::kStatusRefused;
  }
  std::unique_ptr<app::TranscriptWriter> transcript;
  if (transcript_file) {
    transcript = std::make_unique<app::TranscriptWriter>(*transcript_file);
  }

  // The stop signals are blocked except while waiting, so that none is missed between a look
  // at the flag and the wait.
  struct sigaction stop {};
  stop.sa_handler = on_stop_signal;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGINT, &stop, nullptr);
  sigaction(SIGTERM, &stop, nullptr);
  sigaction(SIGHUP, &stop, nullptr);
  // An output on a pipe whose reader has gone fails its write and stops, the line served on.
  signal(SIGPIPE, SIG_IGN);
  sigset_t blocked, wait_mask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGINT);
  sigaddset(&blocked, SIGTERM);
  sigaddset(&blocked, SIGHUP);
  sigprocmask(SIG_BLOCK, &blocked, &wait_mask);
  sigdelset(&wait_mask, SIGINT);
  sigdelset(&wait_mask, SIGTERM);
  sigdelset(&wait_mask, SIGHUP);

  ServedLine line;
  if (!open_line(*options, &line, &error)) {
    std::fprintf(stderr, "%s: %s\n", g_name.c_str(), error.c_str());
    // A named device that will not do is a bad command line.
    return options->pty ? pc::kStatusFailed : pc::kStatusRefused;
  }
  outputs.start();
  bool ok = serve(line.fd(), unit, transcript.get(), wait_mask, &error);
  line.close();
  if (transcript) transcript->flush();
  if (!ok) std::fprintf(stderr, "%s: %s\n", g_name.c_str(), error.c_str());
  if (dump_file) unit.dump(*dump_file);
  outputs.close();
  return outputs.final_status(ok ? pc::kStatusOk : pc::kStatusFailed);
}
