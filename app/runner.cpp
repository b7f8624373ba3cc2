#include "app/runner.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "pc/display/screen_capture.h"
#include "pc/display/window.h"
#include "pc/line/host_serial.h"
#include "pc/machine.h"
#include "pc/options.h"
#include "pc/script.h"
#include "pc/transcript.h"
#include "unit/simulated_line.h"
#include "unit/unit.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr int kStatusBadOptions = 2;

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool write_shot(pc::Machine& m, const std::string& file, std::string* error) {
  if (file.size() >= 4 && file.compare(file.size() - 4, 4, ".txt") == 0) {
    std::ofstream out(file, std::ios::binary);
    out << pc::text_screen_utf8(m.video().text);
    if (!out) *error = "cannot write " + file;
    return static_cast<bool>(out);
  }
  return pc::write_screen_png(m.video(), file, error);
}

// The DOS current directory follows the host's working directory when that lies on a drive.
void follow_working_directory(pc::DosFs& dos, const std::vector<std::pair<char, std::string>>& drives) {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  if (ec) return;
  for (const auto& [letter, dir] : drives) {
    fs::path rel = cwd.lexically_relative(fs::path(dir));
    if (rel.empty() || *rel.begin() == "..") continue;
    std::string dos_path = std::string(1, letter) + ":\\";
    for (const auto& part : rel)
      if (part != ".") dos_path += part.string() + "\\";
    dos.set_current_drive(letter);
    dos.set_current_dir(dos_path);
    return;
  }
}

// The host folder of the running program.
std::string program_folder(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = fs::absolute(argv0, ec);
  return self.parent_path().string();
}

}  // namespace

int run(const Program& program, int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = pc::parse_options(args, &error);
  if (!options) {
    std::cerr << program.name << ": " << error << "\n";
    return kStatusBadOptions;
  }
  if (options->help) {
    std::cout << pc::options_help(program.name);
    return 0;
  }
  const pc::MachineOptions& o = *options;
  pc::Machine machine(o.simulated_time() ? pc::TimeBase::simulated : pc::TimeBase::real);

  // Drives: C is the host's root unless given; A, for a program that wants it, the folder
  // that holds the program.
  std::vector<std::pair<char, std::string>> drives{{'C', "/"}};
  if (program.drive_a_is_program_folder) drives.emplace_back('A', program_folder(argv[0]));
  for (const auto& d : o.drives) {
    std::erase_if(drives, [&](const auto& e) { return e.first == d.first; });
    drives.push_back(d);
  }
  for (const auto& [letter, dir] : drives) machine.fs().map(letter, dir);
  follow_working_directory(machine.fs(), drives);

  // Serial lines.
  std::vector<std::unique_ptr<unit::Unit>> units;
  for (int i = 0; i < 2; ++i) {
    const pc::PortChoice& p = o.com[i];
    std::string port = "--com" + std::to_string(i + 1);
    switch (p.kind) {
      case pc::PortChoice::Kind::none:
        break;
      case pc::PortChoice::Kind::sim: {
        auto u = std::make_unique<unit::Unit>(program.unit_customer);
        for (const std::string& s : o.unit_settings)
          if (auto e = u->apply(s)) {
            std::cerr << program.name << ": --unit=" << s << ": " << *e << "\n";
            return kStatusBadOptions;
          }
        machine.attach_line(i, std::make_unique<unit::SimulatedLine>(*u));
        units.push_back(std::move(u));
        break;
      }
      case pc::PortChoice::Kind::host:
      case pc::PortChoice::Kind::host_default: {
        bool asked = p.kind == pc::PortChoice::Kind::host;
        if (o.simulated_time()) {
          if (asked) {
            std::cerr << program.name << ": " << port << "=" << p.path
                      << ": a host serial device needs real time (add --realtime, or run in a window)\n";
            return kStatusBadOptions;
          }
          break;  // in simulated time the host's own ports are not attached
        }
        auto line = pc::open_host_serial(p.path, &error);
        if (!line) {
          if (asked) {
            std::cerr << program.name << ": " << port << ": " << error << "\n";
            return kStatusBadOptions;
          }
          break;  // the host has no such port: nothing is attached
        }
        machine.attach_line(i, std::move(line));
        break;
      }
    }
  }
  if (!o.unit_settings.empty() && units.empty()) {
    std::cerr << program.name << ": --unit needs a port with the simulated unit (--com1=sim or --com2=sim)\n";
    return kStatusBadOptions;
  }

  // Outputs.
  std::ofstream transcript_file;
  std::unique_ptr<pc::TranscriptWriter> transcript;
  if (!o.transcript.empty()) {
    transcript_file.open(o.transcript, std::ios::binary);
    if (!transcript_file) {
      std::cerr << program.name << ": cannot write " << o.transcript << "\n";
      return kStatusBadOptions;
    }
    transcript = std::make_unique<pc::TranscriptWriter>(transcript_file);
    for (int i = 0; i < 2; ++i) machine.com(i).set_monitor(transcript.get());
  }

  // Screen.
  std::unique_ptr<pc::WindowDisplay> window;
  if (!o.headless) {
    window = pc::WindowDisplay::open(machine, o.scale, program.title, &error);
    if (!window) {
      std::cerr << program.name << ": " << error << " (use --headless to run without a window)\n";
      return kStatusBadOptions;
    }
  }

  // Script.
  std::unique_ptr<pc::ScriptRunner> script;
  if (!o.script.empty()) {
    auto text = read_file(o.script);
    if (!text) {
      std::cerr << program.name << ": cannot read " << o.script << "\n";
      return pc::kStatusScriptError;
    }
    auto commands = pc::parse_script(*text, &error);
    if (!commands) {
      std::cerr << program.name << ": " << o.script << ": " << error << "\n";
      return pc::kStatusScriptError;
    }
    pc::ScriptRunner::Hooks hooks;
    hooks.shot = [&machine](const std::string& f, std::string* e) { return write_shot(machine, f, e); };
    if (!units.empty())
      hooks.unit = [&units](const std::string& s, std::string* e) {
        for (auto& u : units)
          if (auto err = u->apply(s)) {
            *e = *err;
            return false;
          }
        return true;
      };
    script = std::make_unique<pc::ScriptRunner>(machine, std::move(*commands), hooks);
  }

  int status = machine.run([&] {
    if (script) script->start();
    return program.main();
  });

  const pc::MachineStop& stop = machine.last_stop();
  if (stop.why != pc::MachineStop::Why::exit && !stop.message.empty())
    std::cerr << program.name << ": " << stop.message << "\n";
  if (transcript) transcript->flush();
  if (!o.tones.empty()) {
    std::ofstream out(o.tones, std::ios::binary);
    pc::write_tone_log(machine.speaker().log(), out);
  }
  if (!o.unit_dump.empty() && !units.empty()) {
    std::ofstream out(o.unit_dump, std::ios::binary);
    units.front()->dump(out);
  }
  return status;
}

}  // namespace app
