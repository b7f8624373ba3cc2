/*
 * Gives a DOS program files, directories and searches on mapped host directories. Calls that take
 * a path go through resolve(), which walks it from the drive's root one component at a time and
 * refuses to leave that root, whether by ".." or by a symbolic link; the operations then work on
 * the host path it returns. The current directory is kept as DOS text and resolved anew on each
 * use. find_first() and open() put their state in searches_ and files_ under a number, which
 * find_next(), read(), write() and close() take to reach it again.
 */
#include "pc/dosfs.h"

#include <cctype>
#include <filesystem>

namespace pc {

namespace fs = std::filesystem;

namespace {

// toupper() is undefined for negative values, so the char is made unsigned first.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper(c);
  return out;
}

bool same_name(std::string_view a, std::string_view b) { return a.size() == b.size() && upper(a) == upper(b); }

// Empty parts are dropped, so leading, doubled and trailing separators do not count: "\A\\B\"
// gives A and B.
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

// Takes a leading "X:" off `path`; the drive it names, or `current`.
char take_drive(std::string_view* path, char current) {
  // The letter comes back in upper case, the form in which drives_ and cwd_ are keyed.
  if (path->size() >= 2 && (*path)[1] == ':') {
    char d = upper((*path)[0]);
    path->remove_prefix(2);
    return d;
  }
  return current;
}

// The entry of `dir` named `name` in any case; the exact name wins.
std::optional<std::string> find_entry(const std::string& dir, const std::string& name) {
  std::error_code ec;
  // symlink_status() looks at the link itself, so a link that leads nowhere still counts as an
  // entry and is left for inside() to refuse.
  if (fs::exists(fs::symlink_status(fs::path(dir) / name, ec))) return name;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (same_name(e.path().filename().string(), name)) return e.path().filename().string();
  return std::nullopt;
}

// Whether host path `host`, symbolic links followed, lies in `root` (or is it). A link that
// leads nowhere counts as outside: creating a file through it would land who knows where.
bool inside(const std::string& host, const std::string& root) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(host, ec)) && !fs::exists(host, ec)) return false;
  fs::path r = fs::weakly_canonical(root, ec);
  if (ec) return false;
  fs::path h = fs::weakly_canonical(host, ec);
  if (ec) return false;
  // Compared by whole components, not as text: /srv/c2/x seen from /srv/c is ../c2/x and so
  // outside, though the strings begin alike. The root itself gives "." and is inside.
  fs::path rel = h.lexically_relative(r);
  return !rel.empty() && *rel.begin() != "..";
}

bool same_place(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

// A DOS name: 1 to 8 characters, optionally a dot and 1 to 3 more, none of them a space or a
// character DOS keeps for itself.
bool dos_name(std::string_view name) {
  // The dot is in the list because the name is cut at its first one: "A.B.C" leaves "B.C" as
  // extension, short enough, and only the second dot refuses it.
  constexpr std::string_view kForbidden = "\"*+,/:;<=>?[\\]| .";
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  // A dot needs an extension after it, so "README." is refused.
  if (dot != std::string_view::npos && ext.empty()) return false;
  for (std::string_view part : {base, ext})
    for (char c : part)
      if (static_cast<unsigned char>(c) < 0x20 || kForbidden.find(c) != std::string_view::npos) return false;
  return true;
}

// A name or pattern as the 11 characters of a directory slot: 8 of name, 3 of extension,
// padded with spaces; "*" fills the rest of its part with "?".
std::string slot(std::string_view s) {
  std::string_view base = s, ext;
  // Cut at the dot, these two would have an empty name part; they stay whole in the first 8
  // characters.
  if (s != "." && s != "..") {
    std::size_t dot = s.find('.');
    if (dot != std::string_view::npos) {
      base = s.substr(0, dot);
      ext = s.substr(dot + 1);
    }
  }
  std::string out;
  auto fill = [&out](std::string_view part, std::size_t width) {
    std::string f;
    for (char c : part) {
      if (f.size() == width) break;
      if (c == '*') {
        f.append(width - f.size(), '?');
        break;
      }
      f += upper(c);
    }
    f.append(width - f.size(), ' ');
    out += f;
  };
  fill(base, 8);
  fill(ext, 3);
  return out;
}

std::optional<DirEntry> host_entry(const fs::directory_entry& e) {
  std::string name = e.path().filename().string();
  // Host files whose names DOS could not spell are left out of listings, as is anything that is
  // neither a directory nor a regular file.
  if (!dos_name(name)) return std::nullopt;
  std::error_code ec;
  DirEntry d;
  d.name = upper(name);
  if (e.is_directory(ec)) {
    d.attrib = attr::directory;
  } else if (e.is_regular_file(ec)) {
    d.attrib = attr::archive;
    d.size = static_cast<std::uint32_t>(e.file_size(ec));
    if ((e.status(ec).permissions() & fs::perms::owner_write) == fs::perms::none) d.attrib |= attr::read_only;
  } else {
    return std::nullopt;
  }
  return d;
}

bool read_only_file(const std::string& host) {
  std::error_code ec;
  // The owner's write bit alone decides, whoever runs the program; host_entry() sets the read-only
  // attribute by the same rule.
  return (fs::status(host, ec).permissions() & fs::perms::owner_write) == fs::perms::none;
}

}  // namespace

DosFs::~DosFs() {
  // Closes what the program left open.
  for (auto& [handle, file] : files_) std::fclose(file);
}

void DosFs::map(char drive, std::string dir) { drives_[upper(drive)] = std::move(dir); }

bool DosFs::mapped(char drive) const { return drives_.count(upper(drive)) != 0; }

bool DosFs::set_current_drive(char drive) {
  if (!mapped(drive)) return false;
  current_drive_ = upper(drive);
  return true;
}

std::string DosFs::current_dir(char drive) const {
  auto it = cwd_.find(upper(drive));
  // A drive without an entry in cwd_ is at its root.
  return "\\" + (it == cwd_.end() ? std::string() : it->second);
}

bool DosFs::set_current_dir(std::string_view dos_path) {
  // resolve() checks the path before anything is changed, so a failed call leaves the current
  // directory as it was. It also refuses a ".." above the root, so the walk below stays within the
  // drive.
  auto host = resolve(dos_path);
  std::error_code ec;
  if (!host || !fs::is_directory(*host, ec)) return false;
  std::string_view rest = dos_path;
  char drive = take_drive(&rest, current_drive_);
  std::vector<std::string> parts;
  // From \ZEDRA, "..\data" starts with ZEDRA, drops it and adds DATA, so cwd_ holds "DATA". The
  // upper case need not match the host's, since resolve() looks names up in any case.
  if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) parts = split(cwd_[drive]);
  for (const std::string& p : split(rest)) {
    if (p == ".") continue;
    if (p == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(upper(p));
  }
  std::string joined;
  for (const std::string& p : parts) joined += (joined.empty() ? "" : "\\") + p;
  cwd_[drive] = joined;
  return true;
}

std::optional<std::string> DosFs::resolve(std::string_view dos_path) const {
  char drive = take_drive(&dos_path, current_drive_);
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
      // ".." is worked out on the DOS components before the host disk is looked at, so it undoes
      // the name before it and does not follow a link's real parent.
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    parts.push_back(p);
  }
  std::string host = root->second;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    auto found = find_entry(host, parts[i]);
    // Only the last component may be missing, which lets open() and make_dir() name something new.
    if (!found && i + 1 < parts.size()) return std::nullopt;
    host = (fs::path(host) / (found ? *found : parts[i])).string();
    // Checked at each step, so that the next component is not looked up in a directory outside the
    // root.
    if (!inside(host, root->second)) return std::nullopt;
  }
  return host;
}

bool DosFs::matches(std::string_view pattern, std::string_view name) {
  std::string p = slot(pattern), n = slot(name);
  // A "?" also fits the padding, so "A?.C" matches "A.C" as well as "AB.C".
  for (std::size_t i = 0; i < p.size(); ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

bool DosFs::exists(std::string_view dos_path) const {
  auto host = resolve(dos_path);
  std::error_code ec;
  return host && fs::exists(*host, ec);
}

DosError DosFs::make_dir(std::string_view dos_path) {
  auto host = resolve(dos_path);
  if (!host) return DosError::no_path;
  std::error_code ec;
  if (fs::exists(*host, ec)) return DosError::access_denied;
  // Makes one level only; a missing parent has already failed in resolve() with no_path.
  if (!fs::create_directory(*host, ec)) return DosError::access_denied;
  return DosError::none;
}

DosError DosFs::remove_file(std::string_view dos_path) {
  auto host = resolve(dos_path);
  if (!host) return DosError::no_path;
  std::error_code ec;
  if (!fs::exists(*host, ec)) return DosError::no_file;
  // Both must be checked here: the host's remove() would also delete an empty directory, and on
  // POSIX systems a file's own write bit does not stop its deletion.
  if (fs::is_directory(*host, ec) || read_only_file(*host)) return DosError::access_denied;
  if (!fs::remove(*host, ec)) return DosError::access_denied;
  return DosError::none;
}

DosError DosFs::find_first(std::string_view pattern, std::uint8_t mask, int* search, DirEntry* entry) {
  std::string_view rest = pattern;
  char drive = take_drive(&rest, current_drive_);
  // The separator stays with the directory part: "\*.*" must search "C:\", the root, while "C:*.*"
  // searches "C:", the current directory of that drive.
  std::size_t cut = rest.find_last_of("\\/");
  std::string dir = std::string(1, drive) + ":" +
                    std::string(cut == std::string_view::npos ? std::string_view() : rest.substr(0, cut + 1));
  std::string_view name_pattern = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
  auto host = resolve(dir);
  std::error_code ec;
  if (!host || !fs::is_directory(*host, ec)) return DosError::no_path;

  // An entry with one of these attributes is listed only if the mask has it too; read-only and
  // archive never hide an entry. With mask 0 a search finds plain files but no directories.
  const std::uint8_t shown_only_by_mask = attr::hidden | attr::system | attr::directory;
  std::vector<DirEntry> found;
  auto take = [&](const DirEntry& d) {
    if ((d.attrib & shown_only_by_mask & ~mask) == 0 && matches(name_pattern, d.name)) found.push_back(d);
  };
  // The root of a DOS drive has no "." and ".." entries. The test compares the places themselves,
  // as the path may be spelled differently.
  if (!same_place(*host, drives_.at(drive))) {
    take({".", attr::directory, 0});
    take({"..", attr::directory, 0});
  }
  for (const auto& e : fs::directory_iterator(*host, ec)) {
    // Leaves out links that resolve() would refuse to follow, so a listing shows no name for them.
    if (!inside(e.path().string(), drives_.at(drive))) continue;
    if (auto d = host_entry(e)) take(*d);
  }
  if (found.empty()) return DosError::no_file;
  *entry = found.front();
  // The whole listing is taken now and the rest of it stored, so files made or deleted between
  // calls do not disturb find_next().
  found.erase(found.begin());
  *search = next_search_++;
  searches_[*search] = std::move(found);
  return DosError::none;
}

DosError DosFs::find_next(int search, DirEntry* entry) {
  auto it = searches_.find(search);
  // A search that has run out is dropped here; asking again with its number gives the same answer,
  // as an unknown number does.
  if (it == searches_.end() || it->second.empty()) {
    if (it != searches_.end()) searches_.erase(it);
    return DosError::no_more_files;
  }
  *entry = it->second.front();
  it->second.erase(it->second.begin());
  return DosError::none;
}

DosError DosFs::open(std::string_view dos_path, OpenMode mode, int* handle) {
  auto host = resolve(dos_path);
  if (!host) return DosError::no_path;
  // Tested before the host file is touched, so a refused create does not truncate anything.
  if (files_.size() >= kMaxOpen) return DosError::too_many_open;
  std::error_code ec;
  bool there = fs::exists(*host, ec);
  if (there && fs::is_directory(*host, ec)) return DosError::access_denied;
  const char* how = nullptr;
  switch (mode) {
    case OpenMode::read:
      how = "rb";
      break;
    case OpenMode::write:
    case OpenMode::read_write:
      // Plain write uses this mode too, because "wb" would empty the file and would create a
      // missing one.
      how = "r+b";
      break;
    case OpenMode::create:
      how = "w+b";
      break;
    case OpenMode::create_new:
      if (there) return DosError::file_exists;
      // The x makes fopen() itself fail if the file has appeared since the test above.
      how = "w+bx";
      break;
  }
  bool creating = mode == OpenMode::create || mode == OpenMode::create_new;
  if (!there && !creating) return DosError::no_file;
  if (there && mode != OpenMode::read && read_only_file(*host)) return DosError::access_denied;
  std::FILE* f = std::fopen(host->c_str(), how);
  if (!f) return DosError::access_denied;
  // The search starts at the same number each time, so the lowest free handle is given: with three
  // open and the middle one closed, the next open gets the middle number again.
  int h = next_handle_;
  while (files_.count(h)) ++h;
  files_[h] = f;
  *handle = h;
  return DosError::none;
}

DosError DosFs::read(int handle, void* buffer, std::size_t size, std::size_t* done) {
  auto it = files_.find(handle);
  if (it == files_.end()) return DosError::bad_handle;
  std::fflush(it->second);
  *done = std::fread(buffer, 1, size, it->second);
  // The end of the file is no error: the call succeeds with *done short, or 0. Clearing the error
  // lets a later read start afresh.
  if (std::ferror(it->second)) {
    std::clearerr(it->second);
    return DosError::access_denied;
  }
  return DosError::none;
}

DosError DosFs::write(int handle, const void* buffer, std::size_t size, std::size_t* done) {
  auto it = files_.find(handle);
  if (it == files_.end()) return DosError::bad_handle;
  std::fseek(it->second, 0, SEEK_CUR);  // a switch from reading to writing needs a positioning
  *done = std::fwrite(buffer, 1, size, it->second);
  // Flushing on each call puts the bytes in the host file at once and reports a full disk here
  // instead of at close().
  if (*done < size || std::fflush(it->second) != 0) {
    std::clearerr(it->second);
    return DosError::access_denied;
  }
  return DosError::none;
}

DosError DosFs::close(int handle) {
  auto it = files_.find(handle);
  if (it == files_.end()) return DosError::bad_handle;
  int r = std::fclose(it->second);
  // The handle goes even when fclose() fails, since the stream cannot be used after it either way.
  files_.erase(it);
  return r == 0 ? DosError::none : DosError::access_denied;
}

}  // namespace pc
