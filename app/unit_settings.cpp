#include "app/unit_settings.h"

#include "trace/recording.h"

namespace app {

namespace {

constexpr std::string_view kReplay = "replay=";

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

}  // namespace

std::optional<std::string> apply_unit_setting(unit::Unit& unit, std::string_view setting, std::string* said) {
  if (setting.substr(0, kReplay.size()) != kReplay) return unit.apply(setting);
  std::string file(setting.substr(kReplay.size()));
  const std::optional<int> com = named_port(&file);
  if (file.empty()) return std::string(setting) + ": say the transcript to replay";
  std::string error;
  auto recording = trace::read_recording(file, com, &error);
  if (!recording) return std::string(setting) + ": " + error;
  unit.replay(*recording);
  *said = "replay of " + file + "@COM" + std::to_string(com.value_or(1)) + ": " + trace::replay_contents(*recording);
  return std::nullopt;
}

}  // namespace app
