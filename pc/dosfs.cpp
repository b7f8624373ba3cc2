#include "pc/dosfs.h"

#include <cctype>
#include <filesystem>
#include <vector>

namespace pc {

namespace fs = std::filesystem;

namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

std::vector<std::string> split(std::string_view path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// The entry of `dir` named `name` in any case; the exact name wins.
std::optional<std::string> find_entry(const std::string& dir, const std::string& name) {
  std::error_code ec;
  if (fs::exists(fs::path(dir) / name, ec)) return name;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (same_name(e.path().filename().string(), name)) return e.path().filename().string();
  return std::nullopt;
}

}  // namespace

void DosFs::map(char drive, std::string dir) { drives_[upper(drive)] = std::move(dir); }

bool DosFs::mapped(char drive) const { return drives_.count(upper(drive)) != 0; }

bool DosFs::set_current_drive(char drive) {
  if (!mapped(drive)) return false;
  current_drive_ = upper(drive);
  return true;
}

std::string DosFs::current_dir(char drive) const {
  auto it = cwd_.find(upper(drive));
  return "\\" + (it == cwd_.end() ? std::string() : it->second);
}

bool DosFs::set_current_dir(std::string_view dos_path) {
  auto host = resolve(dos_path);
  std::error_code ec;
  if (!host || !fs::is_directory(*host, ec)) return false;
  char drive = current_drive_;
  std::string_view rest = dos_path;
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = upper(rest[0]);
    rest.remove_prefix(2);
  }
  std::vector<std::string> parts;
  if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) parts = split(cwd_[drive]);
  for (const std::string& p : split(rest)) {
    if (p == ".") continue;
    if (p == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(p);
  }
  std::string joined;
  for (const std::string& p : parts) joined += (joined.empty() ? "" : "\\") + p;
  cwd_[drive] = joined;
  return true;
}

std::optional<std::string> DosFs::resolve(std::string_view dos_path) const {
  char drive = current_drive_;
  if (dos_path.size() >= 2 && dos_path[1] == ':') {
    drive = upper(dos_path[0]);
    dos_path.remove_prefix(2);
  }
  auto root = drives_.find(drive);
  if (root == drives_.end()) return std::nullopt;
  std::vector<std::string> parts;
  if (dos_path.empty() || (dos_path[0] != '\\' && dos_path[0] != '/')) {
    auto it = cwd_.find(drive);
    if (it != cwd_.end()) parts = split(it->second);
  }
  for (const std::string& p : split(dos_path)) {
    if (p == ".") continue;
    if (p == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    parts.push_back(p);
  }
  std::string host = root->second;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    auto found = find_entry(host, parts[i]);
    if (!found && i + 1 < parts.size()) return std::nullopt;
    host = (fs::path(host) / (found ? *found : parts[i])).string();
  }
  return host;
}

}  // namespace pc
