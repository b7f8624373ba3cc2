#include "app/unit_settings.h"

#include <filesystem>
#include <optional>

#include "app/option_table.h"
#include "app/sessions.h"
#include "pc/host/host_file.h"
#include "trace/recording.h"

namespace app {

namespace {

struct SettingHelp {
  const char* form;
  const char* help;  // its lines, apart by "\n"
};

// clang-format off
constexpr SettingHelp kSettings[] = {
    {"customer=N", "the customer code it identifies with (default: the\nprogram's own)"},
    {"ident=A,B", "the two identification bytes, overriding customer"},
    {"hw=N", "hardware version (0 to 255)"},
    {"refuse-hw=N", "refuse the next N version requests"},
    {"probe=0", "do not answer the presence probe"},
    {"silent=1, silent=0", "stop / start answering anything"},
    {"mute-after=N", "answer N more requests (the probe counts), then fall\nsilent, as when the cable is pulled"},
    {"babble-after=N", "answer N more requests, then hear nothing and send 82\nevery four byte times without end (silent= ends it)"},
    {"refuse=N, refuse=all", "answer \"|\" to the next N requests / to all"},
    {"badsum=N", "the next N answers carry a wrong checksum"},
    {"drop=N", "the next N answers lose their last byte"},
    {"delay=MS", "answer MS ms late"},
    {"mem=FILE", "load a 62-byte configuration file into addresses A2\nto DF"},
    {"cell:HH=VV, addr:HH=VV", "set one parameter cell / memory address"},
    {"diag:HH=A,B", "the two bytes of diagnosis cell HH (41 to 43)"},
    {"live=engine", "a moving engine behind the live data (the default)"},
    {"live=B0,...,B8", "a fixed live-data block"},
    {"seed=N", "seed of the engine's movement"},
    {"replay=FILE[@COMn]",
     "answer as the unit recorded in the transcript FILE (by\n--transcript) did, the one on COMn (default COM1): its\n"
     "identification and hardware version, every cell, address\nand diagnosis cell the visit read, its live blocks in turn,\n"
     "one a request; writes change its memory as ever. FILE is\na regular file or a session folder (its transcript.txt)"},
};
// clang-format on

}  // namespace

std::string unit_settings_list() {
  std::string text;
  for (const SettingHelp& setting : kSettings) text += help_entry(setting.form, setting.help, 28);
  return text;
}

namespace {

constexpr std::string_view kReplay = "replay=";
constexpr std::string_view kMem = "mem=";

// The port a replay names at the end of its file ("a.txt@COM2"), taken off the file's name.
std::optional<int> named_port(std::string* file) {
  constexpr std::string_view kAt = "@COM";
  if (file->size() < kAt.size() + 2) return std::nullopt;
  const std::size_t at = file->size() - kAt.size() - 1;
  const char digit = file->back();
  if (file->compare(at, kAt.size(), kAt) != 0 || digit < '1' || digit > '9') return std::nullopt;
  file->resize(at);
  return digit - '0';
}

// The transcript a replay reads: a session folder stands for its transcript.
std::string replay_transcript(const std::string& file) {
  std::error_code ec;
  if (std::filesystem::is_directory(pc::host_path(file), ec))
    return (std::filesystem::path(file) / kSessionTranscript).string();
  return file;
}

// Whether a replay can read `file`: a regular file, looked at before it is opened.
pc::Status a_transcript(const std::string& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(pc::host_path(file), ec);
  if (ec) return pc::Failure{"cannot read " + file + ": " + ec.message(), ec.value()};
  if (fs::is_regular_file(st)) return {};
  return pc::Failure{"cannot read " + file + ": " +
                     (fs::is_directory(st) ? "it is a directory"
                      : fs::is_fifo(st)    ? "it is a FIFO, not a file"
                                           : "it is a device, not a file")};
}

}  // namespace

std::string unit_setting_input(std::string_view setting) {
  if (setting.substr(0, kMem.size()) == kMem) return std::string(setting.substr(kMem.size()));
  if (setting.substr(0, kReplay.size()) != kReplay) return {};
  std::string file(setting.substr(kReplay.size()));
  named_port(&file);
  return file.empty() ? file : replay_transcript(file);
}

pc::Result<std::string> apply_unit_setting(unit::Unit& unit, std::string_view setting) {
  if (setting.substr(0, kReplay.size()) != kReplay) {
    if (pc::Status applied = unit.apply(setting); !applied) return applied.failure();
    return std::string();
  }
  std::string file(setting.substr(kReplay.size()));
  const std::optional<int> com = named_port(&file);
  if (file.empty()) return pc::Failure{std::string(setting) + ": say the transcript to replay"};
  file = replay_transcript(file);
  if (const pc::Status readable = a_transcript(file); !readable)
    return pc::Failure{std::string(setting) + ": " + readable.error(), readable.system_error()};
  const pc::Result<unit::Recording> recording = trace::read_recording(file, com);
  if (!recording) return pc::Failure{std::string(setting) + ": " + recording.error()};
  unit.replay(*recording);
  return "replay of " + file + "@COM" + std::to_string(com.value_or(1)) + ": " + trace::replay_contents(*recording);
}

}  // namespace app
