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

// Opens the line.
pc::Status open_line(const Options& o, ServedLine* line) {
  if (o.pty) {
    const pc::Result<pc::tty::Pty> opened = pc::tty::open_pty();
    if (!opened) return opened.failure();
    const pc::tty::Pty& pty = *opened;
    line->pty_master = pty.master;
    line->held_slave = ::open(pty.slave_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (line->held_slave < 0) {
      const pc::Failure failure = pc::system_failure(pty.slave_path, errno);
      line->close();
      return failure;
    }
    std::printf("%s\n", pty.slave_path.c_str());
    std::fflush(stdout);
    return {};
  }
  pc::Result<pc::tty::Device> device = pc::tty::open_device(o.device);
  if (!device) return device.failure();
  line->device = std::move(*device);
  const int fd = line->device.fd();
  if (const pc::Status set = pc::tty::apply_format(fd, unit::kLineFormat); !set) {
    line->close();
    return set.failure();
  }
  // The low-latency request is not made once the modem lines are refused: only the first
  // refusal is told.
  pc::Result<pc::tty::Outcome> asked = pc::tty::set_modem_lines(fd, true, true);
  if (asked) asked = pc::tty::request_low_latency(fd, o.device);
  if (!asked) std::fprintf(stderr, "%s: %s\n", g_name.c_str(), asked.error().c_str());
  return {};
}

// Serves the line until a stop signal; fails when the device failed. The clock asks for the
// host's finest timer precision, so each answer byte goes out when it is due.
pc::Status serve(int fd, unit::Unit& unit, app::TranscriptWriter* transcript, const sigset_t& wait_mask) {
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
    if (port.gone()) return pc::Failure{"the device has gone away"};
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
    if (n < 0 && errno != EINTR) return pc::system_failure("poll", errno);
    if (n <= 0) continue;
    pc::tty::Transfer t = pc::tty::read_available(fd, buffer, sizeof buffer);
    if (t.gone) return pc::Failure{"the device has gone away"};
    if (t.error) return pc::system_failure("read", t.error);
    clock.set(clock.host_now());
    for (std::size_t i = 0; i < t.bytes; ++i) {
      if (transcript) transcript->on_byte(1, pc::LineMonitor::Direction::tx, buffer[i], clock.now(), unit::kByteTime);
      line.transmit(buffer[i]);
    }
  }
  return {};
}

// A line on standard error under the program's name.
void say(const std::string& text) { std::fprintf(stderr, "%s: %s\n", g_name.c_str(), text.c_str()); }

// The settings given on the command line, each said at once when it has something to tell (a
// replay, what it holds).
pc::Status apply_settings(const std::vector<std::string>& settings, unit::Unit& unit) {
  for (const std::string& s : settings) {
    const pc::Result<std::string> said = app::apply_unit_setting(unit, s);
    if (!said) return said.failure();
    if (!said->empty()) say(*said);
  }
  return {};
}

// The records the program writes, opened in `outputs`.
struct Records {
  std::ostream* transcript = nullptr;
  std::ostream* dump = nullptr;
};

// Opens the outputs the options name, none of them the device served or a file a setting reads.
// They are opened before the line, so that a path that cannot be written stops the program
// before a client has connected, not when it is stopped.
pc::Result<Records> open_records(const Options& o, app::RunOutputs& outputs) {
  Records records;
  for (auto [option, path, out] : {std::tuple{"--transcript", &o.transcript, &records.transcript},
                                   std::tuple{"--unit-dump", &o.unit_dump, &records.dump}}) {
    if (path->empty()) continue;
    const pc::Result<std::ostream*> opened = outputs.open(option, *path);
    if (!opened) return pc::Failure{std::string(option) + ": " + opened.error()};
    *out = *opened;
  }
  std::vector<app::RunOutputs::Apart> apart{{o.device, "the device served"}};
  for (const std::string& s : o.settings) apart.push_back({app::unit_setting_input(s), "the file " + s + " reads"});
  if (pc::Status kept = outputs.keep_apart(apart); !kept) return kept.failure();
  return records;
}

// Takes SIGINT, SIGTERM and SIGHUP as the request to stop, and keeps them blocked except while
// waiting, so that none is missed between a look at the flag and the wait: the mask to wait
// with. An output on a pipe whose reader has gone fails its write and stops, the line served on.
sigset_t take_stop_signals() {
  struct sigaction stop {};
  stop.sa_handler = on_stop_signal;
  sigemptyset(&stop.sa_mask);
  sigset_t blocked, wait_mask;
  sigemptyset(&blocked);
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    sigaction(number, &stop, nullptr);
    sigaddset(&blocked, number);
  }
  signal(SIGPIPE, SIG_IGN);
  sigprocmask(SIG_BLOCK, &blocked, &wait_mask);
  for (int number : {SIGINT, SIGTERM, SIGHUP}) sigdelset(&wait_mask, number);
  return wait_mask;
}

// Serves the open line until a stop signal or a failure of the device, then writes the records
// out: the status the program ends with.
int serve_and_record(ServedLine& line, unit::Unit& unit, const Records& records, app::RunOutputs& outputs,
                     const sigset_t& wait_mask) {
  std::unique_ptr<app::TranscriptWriter> transcript;
  if (records.transcript) transcript = std::make_unique<app::TranscriptWriter>(*records.transcript);
  outputs.start();
  const pc::Status served = serve(line.fd(), unit, transcript.get(), wait_mask);
  line.close();
  if (transcript) transcript->flush();
  if (!served) say(served.error());
  if (records.dump) unit.dump(*records.dump);
  outputs.close();
  return outputs.final_status(served ? pc::kStatusOk : pc::kStatusFailed);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 0 && argv[0][0] != '\0') g_name = std::filesystem::path(argv[0]).filename().string();
  const pc::Result<Options> options = parse(argc, argv);
  if (!options) {
    say(options.error() + " (see --help)");
    return pc::kStatusRefused;
  }
  if (options->help) {
    std::printf("usage: %s%s", g_name.c_str(), help().c_str());
    return pc::kStatusOk;
  }
  unit::Unit unit(static_cast<std::uint8_t>(ZEDRA_CLIENTE));
  if (const pc::Status applied = apply_settings(options->settings, unit); !applied) {
    say(applied.error());
    return pc::kStatusRefused;
  }
  app::RunOutputs outputs(g_name);
  const pc::Result<Records> records = open_records(*options, outputs);
  if (!records) {
    say(records.error());
    return pc::kStatusRefused;
  }
  const sigset_t wait_mask = take_stop_signals();
  ServedLine line;
  if (const pc::Status opened = open_line(*options, &line); !opened) {
    say(opened.error());
    // A named device that will not do is a bad command line.
    return options->pty ? pc::kStatusFailed : pc::kStatusRefused;
  }
  return serve_and_record(line, unit, *records, outputs, wait_mask);
}
