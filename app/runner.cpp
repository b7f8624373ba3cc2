#include "app/runner.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "app/datalog.h"
#include "app/host_files.h"
#include "app/line_fan_out.h"
#include "app/options.h"
#include "app/run_outputs.h"
#include "app/script.h"
#include "app/script_runner.h"
#include "app/sessions.h"
#include "app/startup_report.h"
#include "app/stop_signals.h"
#include "app/transcript.h"
#include "app/unit_settings.h"
#include "app/user_drive.h"
#include "app/visit_report.h"
#include "pc/display/screen_capture.h"
#include "pc/display/window.h"
#include "pc/exit_status.h"
#include "pc/host/arguments.h"
#include "pc/host/host_file.h"
#include "pc/host/serial_line.h"
#include "pc/host/signals.h"
#include "pc/host/user_folders.h"
#include "pc/line/serial_ports.h"
#include "pc/machine.h"
#include "unit/simulated_line.h"
#include "unit/unit.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// A real-time machine hands its PNG shots to the writer's thread, so that its line is not held
// up while one is encoded.
pc::Status write_shot(pc::Machine& m, pc::ShotWriter& shots, const std::string& file) {
  if (file.size() >= 4 && file.compare(file.size() - 4, 4, ".txt") == 0) {
    std::ofstream out(file, std::ios::binary);
    out << pc::text_screen_utf8(m.video().text);
    if (!out) return pc::Failure{"cannot write " + file};
    return {};
  }
  if (!m.clock().simulated()) return shots.write_png(m.video(), file);
  return pc::write_screen_png(m.video(), file);
}

// The DOS current directory follows the host's working directory when that lies on a drive;
// false when it lies on none.
[[nodiscard]] bool follow_working_directory(pc::DosFs& dos, const std::vector<std::pair<char, std::string>>& drives) {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  if (ec) return false;
  for (const auto& [letter, dir] : drives) {
    fs::path rel = cwd.lexically_relative(pc::host_path(dir));
    if (rel.empty() || *rel.begin() == "..") continue;
    std::string dos_path = std::string(1, letter) + ":\\";
    for (const auto& part : rel)
      if (part != ".") dos_path += part.string() + "\\";
    dos.set_current_drive(letter);
    dos.set_current_dir(dos_path);
    return true;
  }
  return false;
}

// The host folder of the running program.
std::string program_folder(const char* argv0) {
  return pc::host_path(pc::host::program_file(argv0)).parent_path().string();
}

// The files a run reads and writes, all opened before the program starts: a path that does not
// work stops the run there, not half-way through or silently at the end.
struct RunFiles {
  explicit RunFiles(const std::string& program) : outputs(program) {}
  std::optional<std::vector<ScriptCommand>> script;
  RunOutputs outputs;
  std::ostream *transcript = nullptr, *tones = nullptr, *unit_dump = nullptr, *datalog = nullptr;
  std::ostream *session_transcript = nullptr, *session_datalog = nullptr;  // --record
  std::optional<std::string> session_folder;
};

// --record: a session folder of the run's own with its transcript and datalog, and the oldest
// session folders beyond those kept removed. Whatever fails here stops the recording alone, as
// a write that fails would: the desktop entry records every run, and a full disk or a folder
// that cannot be made must not keep the installer from the car.
void open_session(const std::string& asked, std::chrono::system_clock::time_point start, RunFiles* files) {
  const pc::Result<std::string> dir = asked.empty() ? default_sessions_dir() : pc::Result<std::string>(asked);
  const pc::Result<std::string> folder =
      dir ? make_session_folder(*dir, start) : pc::Result<std::string>(dir.failure());
  if (!folder) {
    files->outputs.stop("--record", folder.error());
    return;
  }
  prune_sessions(*dir, kKeptSessions, *folder);
  files->session_folder = *folder;
  const fs::path path = pc::host_path(*folder);
  for (auto [name, out] :
       {std::pair{kSessionTranscript, &files->session_transcript}, std::pair{kSessionDatalog, &files->session_datalog}})
    if (const pc::Result<std::ostream*> opened = files->outputs.open("--record", (path / name).string()))
      *out = *opened;
    else
      files->outputs.stop("--record", opened.error());
}

// --record: the visit's service report as a page to print, report.html, made from the session's
// transcript once the run has ended, dated by the run's start, its vehicle line left blank to be
// filled in by hand. A page that cannot be made or written is said as a recording that stops.
void write_session_report(const std::string& folder, std::chrono::system_clock::time_point start, RunOutputs* outputs) {
  const fs::path path(folder);
  const pc::Result<std::string> page = visit_report_page((path / kSessionTranscript).string(), trace::Visit{start, ""});
  const pc::Status written =
      page ? pc::replace_file((path / kSessionReport).string(), *page) : pc::Status(page.failure());
  if (!written) outputs->stop("--record", written.error());
}

// What no output may be: the ports' devices, and every file the run reads (the script, the
// unit's files, those the script's unit lines name). An output that is one of them would be
// sent to the car as requests, or empty a file before it is read.
std::vector<RunOutputs::Apart> run_inputs(const MachineOptions& o,
                                          const std::optional<std::vector<ScriptCommand>>& script) {
  std::vector<RunOutputs::Apart> apart;
  for (int i = 0; i < 2; ++i)
    if (o.com[i].kind == PortChoice::Kind::host || o.com[i].kind == PortChoice::Kind::host_default)
      apart.push_back({o.com[i].path, "the serial device of --com" + std::to_string(i + 1)});
  if (!o.script.empty()) apart.push_back({o.script, "the file --script reads"});
  for (const std::string& s : o.unit_settings)
    apart.push_back({unit_setting_input(s), "the file --unit=" + s + " reads"});
  if (script)
    for (const ScriptCommand& c : *script)
      if (c.kind == ScriptCommand::Kind::unit)
        apart.push_back(
            {unit_setting_input(c.text), "the file line " + std::to_string(c.line) + " of the script reads"});
  return apart;
}

// The status that stops the run, with its message on standard error; nothing when all opened.
[[nodiscard]] std::optional<int> open_run_files(const Program& program, const MachineOptions& o, RunFiles* files) {
  if (!o.script.empty()) {
    const pc::Result<std::string> text = read_input_file(o.script);
    if (!text) {
      std::cerr << program.name << ": --script: " << text.error() << "\n";
      return pc::kStatusRefused;
    }
    pc::Result<std::vector<ScriptCommand>> script = parse_script(*text);
    if (!script) {
      std::cerr << program.name << ": " << o.script << ": " << script.error() << "\n";
      return pc::kStatusScriptError;
    }
    files->script = std::move(*script);
  }
  const std::array<std::tuple<const char*, const std::string&, std::ostream**>, 4> outputs = {{
      {"--transcript", o.transcript, &files->transcript},
      {"--tones", o.tones, &files->tones},
      {"--unit-dump", o.unit_dump, &files->unit_dump},
      {"--datalog", o.datalog, &files->datalog},
  }};
  for (const auto& [option, path, out] : outputs) {
    if (path.empty()) continue;
    const pc::Result<std::ostream*> opened = files->outputs.open(option, path);
    if (!opened) {
      std::cerr << program.name << ": " << option << ": " << opened.error() << "\n";
      return pc::kStatusRefused;
    }
    *out = *opened;
  }
  if (const pc::Status apart = files->outputs.keep_apart(run_inputs(o, files->script)); !apart) {
    std::cerr << program.name << ": " << apart.error() << "\n";
    return pc::kStatusRefused;
  }
  return std::nullopt;
}

// Gives each port that asks for --comN=auto the first USB-serial adapter that the other port
// was not given, by its stable name, and says which it took; the status that stops the run when
// there is none.
[[nodiscard]] std::optional<int> take_usb_adapters(const Program& program, MachineOptions* o) {
  if (o->com[0].kind != PortChoice::Kind::usb_auto && o->com[1].kind != PortChoice::Kind::usb_auto) return std::nullopt;
  const pc::PortSearch search = pc::PortSearch::from_environment();
  const std::vector<pc::SerialPort> ports = pc::find_serial_ports(search);
  for (int i = 0; i < 2; ++i) {
    if (o->com[i].kind != PortChoice::Kind::usb_auto) continue;
    const PortChoice& other = o->com[1 - i];
    std::vector<std::string> taken;
    if (other.kind == PortChoice::Kind::host) taken.push_back(other.path);
    auto adapter = pc::first_free_adapter(ports, taken, search);
    const std::string port = "--com" + std::to_string(i + 1);
    if (!adapter) {
      std::cerr << program.name << ": " << port << "=auto: " << adapter.error() << "\n";
      return pc::kStatusRefused;
    }
    const std::string& name = adapter->stable_name.empty() ? adapter->device : adapter->stable_name;
    std::cerr << program.name << ": " << port << "=auto: COM" << i + 1 << " is " << name << " (" << adapter->device
              << (adapter->driver.empty() ? "" : ", " + adapter->driver) << ")\n";
    o->com[i] = PortChoice{PortChoice::Kind::host, name};
  }
  return std::nullopt;
}

// Attaches what the options put on the two serial ports; the status that stops the run when a
// port that was asked for cannot be had. A host port nobody named is attached when the host
// has it: when it is there but cannot be opened the reason is said once, and the port stays
// unconnected as on a PC whose port is taken.
[[nodiscard]] std::optional<int> attach_ports(const Program& program, const MachineOptions& o, pc::Machine& machine,
                                              std::vector<std::unique_ptr<unit::Unit>>* units) {
  for (int i = 0; i < 2; ++i) {
    const PortChoice& p = o.com[i];
    std::string port = "--com" + std::to_string(i + 1);
    switch (p.kind) {
      case PortChoice::Kind::none:
      case PortChoice::Kind::usb_auto:  // given its adapter before
        break;
      case PortChoice::Kind::sim: {
        auto u = std::make_unique<unit::Unit>(program.unit_customer);
        for (const std::string& s : o.unit_settings) {
          const pc::Result<std::string> said = apply_unit_setting(*u, s);
          if (!said) {
            std::cerr << program.name << ": --unit=" << s << ": " << said.error() << "\n";
            return pc::kStatusRefused;
          }
          if (!said->empty()) std::cerr << program.name << ": " << port << ": " << *said << "\n";
        }
        machine.attach_line(i, std::make_unique<unit::SimulatedLine>(*u));
        units->push_back(std::move(u));
        break;
      }
      case PortChoice::Kind::host: {
        if (o.simulated_time()) {
          std::cerr << program.name << ": " << port << "=" << p.path
                    << ": a host serial device needs real time (add --realtime, or run in a window)\n";
          return pc::kStatusRefused;
        }
        auto line = pc::open_host_serial(p.path);
        if (!line) {
          std::cerr << program.name << ": " << port << ": " << line.error() << "\n";
          return pc::kStatusRefused;
        }
        machine.attach_line(i, std::move(*line));
        break;
      }
      case PortChoice::Kind::host_default:
        if (o.simulated_time()) break;  // in simulated time the host's own ports are not attached
        if (auto line = pc::open_default_host_serial(p.path); !line)
          std::cerr << program.name << ": COM" << i + 1 << " (by default the host's " << p.path
                    << ") stays unconnected: " << line.error() << " (" << port
                    << "=none says so without this message)\n";
        else if (*line)
          machine.attach_line(i, std::move(*line));
        break;
    }
  }
  return std::nullopt;
}

// Drive C when the options name none: the user's drive, with the configurator's driver
// directory set up on it. Fails when it cannot be had.
pc::Result<std::string> user_drive(const Program& program, const char* argv0) {
  pc::Result<std::string> drive = user_drive_c();
  if (!drive || !program.uses_driver_directory) return drive;
  if (pc::Status set_up = set_up_driver_directory(driver_files_folder(program_folder(argv0)), *drive); !set_up)
    return set_up.failure();
  return drive;
}

// The machine options read and checked; the status that ends the run here otherwise (0 for
// --help and --list-ports, which print what they ask for).
[[nodiscard]] std::optional<int> read_options(const Program& program, int argc, char** argv, MachineOptions* o) {
  pc::Result<MachineOptions> options = parse_options(std::vector<std::string>(argv + 1, argv + argc));
  if (!options) {
    std::cerr << program.name << ": " << options.error() << "\n";
    return pc::kStatusRefused;
  }
  if (options->help) {
    std::cout << options_help(program.name);
    return pc::kStatusOk;
  }
  if (options->list_ports) {
    const pc::PortSearch search = pc::PortSearch::from_environment();
    std::cout << pc::describe_serial_ports(pc::find_serial_ports(search), search);
    return pc::kStatusOk;
  }
  if (auto status = take_usb_adapters(program, &*options)) return *status;
  bool has_unit = options->com[0].kind == PortChoice::Kind::sim || options->com[1].kind == PortChoice::Kind::sim;
  const char* needs_unit = !options->unit_settings.empty() ? "--unit"
                           : !options->unit_dump.empty()   ? "--unit-dump"
                                                           : nullptr;
  if (needs_unit && !has_unit) {
    std::cerr << program.name << ": " << needs_unit
              << " needs a port with the simulated unit (--com1=sim or --com2=sim)\n";
    return pc::kStatusRefused;
  }
  *o = std::move(*options);
  return std::nullopt;
}

// Drives: C is the user's drive unless given; A, for a program that wants it, the folder that
// holds the program; then those the options name. The DOS current directory follows the host's
// working directory, else it is the configurator's C:\ZEDRA on the user's drive. The status
// that stops the run when the user's drive cannot be had.
[[nodiscard]] std::optional<int> map_drives(const Program& program, const MachineOptions& o, const char* argv0,
                                            pc::DosFs& dos) {
  std::vector<std::pair<char, std::string>> drives;
  const bool drive_c_given =
      std::any_of(o.drives.begin(), o.drives.end(), [](const auto& d) { return d.first == 'C'; });
  if (!drive_c_given) {
    const pc::Result<std::string> drive = user_drive(program, argv0);
    if (!drive) {
      std::cerr << program.name << ": drive C: " << drive.error() << " (--drive=C=DIR gives another folder)\n";
      return pc::kStatusRefused;
    }
    drives.emplace_back('C', *drive);
  }
  if (program.drive_a_is_program_folder) drives.emplace_back('A', program_folder(argv0));
  for (const auto& d : o.drives) {
    std::erase_if(drives, [&](const auto& e) { return e.first == d.first; });
    drives.push_back(d);
  }
  for (const auto& [letter, dir] : drives) dos.map(letter, dir);
  if (!follow_working_directory(dos, drives) && !drive_c_given && program.uses_driver_directory)
    dos.set_current_dir("C:\\ZEDRA");
  return std::nullopt;
}

// What watches both lines for the run's records: a writer for each transcript and a monitor
// for each datalog, the session's among them, all fed by one fan-out. At the machine's pump
// points each transcript writes out a run of bytes that has ended, and a real-time machine
// that waits wakes for that, so the unit's last answer is in the file while the program waits
// for a key, not only once the next run begins.
struct LineRecorders : pc::Poller {
  std::vector<std::unique_ptr<TranscriptWriter>> transcripts;
  std::vector<std::unique_ptr<DatalogMonitor>> datalogs;
  LineFanOut fan_out;
  pc::Machine* machine = nullptr;

  LineRecorders() = default;
  LineRecorders(const LineRecorders&) = delete;
  LineRecorders& operator=(const LineRecorders&) = delete;
  ~LineRecorders() override {
    if (machine) machine->remove_poller(*this);
  }
  void poll() override {
    for (auto& t : transcripts) t->flush_ended(machine->now());
  }
  pc::Micros due() const override {
    pc::Micros due = pc::Clock::kNever;
    for (const auto& t : transcripts) due = std::min(due, t->run_end());
    return due;
  }
};

// The records a run keeps as it goes: the session folder of --record, the transcripts and
// datalogs on both lines, the speaker's tones. The datalogs' times count from `wall_start`.
void attach_recorders(const MachineOptions& o, std::chrono::system_clock::time_point wall_start, pc::Machine& machine,
                      RunFiles* files, LineRecorders* recorders) {
  if (o.record) open_session(*o.record, wall_start, files);
  LineFanOut& fan_out = recorders->fan_out;
  for (std::ostream* out : {files->transcript, files->session_transcript})
    if (out) fan_out.add(recorders->transcripts.emplace_back(std::make_unique<TranscriptWriter>(*out)).get());
  for (std::ostream* out : {files->datalog, files->session_datalog})
    if (out) fan_out.add(recorders->datalogs.emplace_back(std::make_unique<DatalogMonitor>(*out, wall_start)).get());
  if (std::ostream* tones = files->tones)
    machine.speaker().set_recorder([tones](const pc::Tone& tone) { *tones << pc::tone_line(tone) << std::flush; });
  if (!fan_out.empty())
    for (int i = 0; i < 2; ++i) machine.com(i).set_monitor(&fan_out);
  if (!recorders->transcripts.empty()) {
    recorders->machine = &machine;
    machine.add_poller(*recorders);
  }
}

// The window, unless the run is headless, with an output that stops said in its title too;
// the status that stops the run when it cannot be opened.
[[nodiscard]] std::optional<int> open_window(const Program& program, const MachineOptions& o, pc::Machine& machine,
                                             RunOutputs* outputs, std::unique_ptr<pc::WindowDisplay>* window) {
  if (o.headless) return std::nullopt;
  pc::Result<std::unique_ptr<pc::WindowDisplay>> opened = pc::WindowDisplay::open(machine, o.scale, program.title);
  if (!opened) {
    std::cerr << program.name << ": " << opened.error() << " (use --headless to run without a window)\n";
    return pc::kStatusRefused;
  }
  *window = *std::move(opened);
  outputs->show_stops_with([shown = window->get(), &program](const std::string& message) {
    shown->set_title(program.title + " - " + message);
  });
  return std::nullopt;
}

// The script on the machine: its shots written by `shots`, its unit commands given to every
// simulated unit.
std::unique_ptr<ScriptRunner> make_script_runner(std::vector<ScriptCommand> commands, pc::Machine& machine,
                                                 pc::ShotWriter& shots,
                                                 std::vector<std::unique_ptr<unit::Unit>>& units) {
  ScriptRunner::Hooks hooks;
  hooks.shot = [&machine, &shots](const std::string& f) { return write_shot(machine, shots, f); };
  if (!units.empty())
    hooks.unit = [&units](const std::string& s) -> pc::Status {
      std::string said;
      for (auto& u : units) {
        pc::Result<std::string> applied = apply_unit_setting(*u, s);
        if (!applied) return applied.failure();
        said = *std::move(applied);
      }
      if (!said.empty()) std::cerr << "script: unit " << said << "\n";
      return {};
    };
  return std::make_unique<ScriptRunner>(machine, std::move(commands), hooks);
}

// After the program: why the machine stopped it, why graphics could not start, a shot that
// could not be written; the status of the run so far.
[[nodiscard]] int report_end(const Program& program, pc::Machine& machine, pc::ShotWriter& shots, int status) {
  const pc::MachineStop& stop = machine.last_stop();
  if (stop.why != pc::MachineStop::Why::exit && !stop.message.empty())
    std::cerr << program.name << ": " << stop.message << "\n";
  // The program's own message about graphics is on a screen nobody sees when headless, and
  // does not name the host folder anyway.
  if (const std::string& why = machine.bgi().open_failure(); !why.empty())
    std::cerr << program.name << ": graphics cannot start: " << why << "\n";
  // A shot that could not be written after all breaks the script, as it does in simulated time.
  if (std::string failed = shots.finish(); !failed.empty()) {
    std::cerr << program.name << ": script shot: " << failed;
    status = pc::kStatusScriptError;
  }
  return status;
}

// The run itself; run() below shows a refusal to start on the desktop too.
[[nodiscard]] int run_machine(const Program& program, int argc, char** argv) {
  MachineOptions o;
  if (auto status = read_options(program, argc, argv, &o)) return *status;
  RunFiles files(program.name);
  if (auto status = open_run_files(program, o, &files)) return *status;

  // Machine time 0 is now on the wall clock; the datalog's utc column and the session folder's
  // name count from it.
  const auto wall_start = std::chrono::system_clock::now();
  pc::Machine machine(o.simulated_time() ? pc::TimeBase::simulated : pc::TimeBase::real);
  if (auto status = map_drives(program, o, argv[0], machine.fs())) return *status;
  std::vector<std::unique_ptr<unit::Unit>> units;
  if (auto status = attach_ports(program, o, machine, &units)) return *status;
  // Before the window: its library leaves alone the handlers it finds in place.
  StopSignals stop_signals(machine, o.headless);
  std::unique_ptr<pc::WindowDisplay> window;
  if (auto status = open_window(program, o, machine, &files.outputs, &window)) return *status;
  // Nothing refuses the run from here: the outputs are written anew.
  files.outputs.start();
  LineRecorders recorders;
  attach_recorders(o, wall_start, machine, &files, &recorders);
  std::unique_ptr<ScriptRunner> script;
  pc::ShotWriter shots;
  if (files.script) script = make_script_runner(std::move(*files.script), machine, shots, units);

  int status = machine.run([&] {
    if (script) script->start();
    return program.main();
  });

  status = report_end(program, machine, shots, status);
  for (auto& transcript : recorders.transcripts) transcript->flush();
  if (files.unit_dump) units.front()->dump(*files.unit_dump);
  files.outputs.close();
  if (files.session_folder) write_session_report(*files.session_folder, wall_start, &files.outputs);
  return files.outputs.final_status(status);
}

}  // namespace

std::string invoked_name(const char* argv0) { return fs::path(argv0).filename().string(); }

int run(const Program& program, int argc, char** argv) {
  pc::host::Utf8Arguments arguments(argc, argv);
  argc = arguments.argc();
  argv = arguments.argv();
  // An output on a pipe whose reader has gone fails its write (and stops that output) instead
  // of ending the run with the session half-way through.
  pc::host::ignore_broken_pipes();
  StartupReport report(std::vector<std::string>(argv + 1, argv + argc));
  const int status = run_machine(program, argc, argv);
  if (status == pc::kStatusRefused) report.show(program.title);
  return status;
}

}  // namespace app
