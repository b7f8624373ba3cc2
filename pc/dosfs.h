// DOS paths on the host disk: each drive letter is a host directory. Names are matched without
// regard to case, as DOS does.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

class DosFs {
 public:
  // Drive letter `drive` (any case) is host directory `dir`.
  void map(char drive, std::string dir);
  bool mapped(char drive) const;

  char current_drive() const { return current_drive_; }
  bool set_current_drive(char drive);
  // The current directory of a drive, DOS style without the drive: "\" or "\ZEDRA".
  std::string current_dir(char drive) const;
  bool set_current_dir(std::string_view dos_path);

  // The host path of a DOS path (absolute or relative, "/" or "\" separators), each existing
  // component found case-insensitively; a missing last component keeps its given name.
  // Empty when the drive is not mapped, a component before the last is missing, or a ".."
  // would leave the drive's root.
  std::optional<std::string> resolve(std::string_view dos_path) const;

 private:
  std::map<char, std::string> drives_;
  std::map<char, std::string> cwd_;  // components joined with "\", no leading separator
  char current_drive_ = 'C';
};

}  // namespace pc
