#include "pc/dos/dosfs.h"

#include "pc/host/host_file.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace pc {

namespace fs = std::filesystem;

namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper(c);
  return out;
}

bool same_name(std::string_view a, std::string_view b) { return a.size() == b.size() && upper(a) == upper(b); }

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
  if (path->size() >= 2 && (*path)[1] == ':') {
    char d = upper((*path)[0]);
    path->remove_prefix(2);
    return d;
  }
  return current;
}

// Of two host names that fold to the same DOS name, whether `a` is the one the DOS name means
// rather than `b`. DOS has room for one file under a name, so one host file is meant and the
// others are never seen: the exact upper-case host name when there is one, else the first in
// byte order. (In ASCII an upper-case letter sorts before its lower-case one, so the upper-case
// name is also the first in byte order; the byte order alone decides.) Listings and every call
// that names a file choose with this, so that what is listed is what is opened and deleted.
bool meant_rather_than(const std::string& a, const std::string& b) { return a < b; }

// The host entry of `dir` that the name `name` means, in any case (see meant_rather_than).
std::optional<std::string> find_entry(const std::string& dir, const std::string& name) {
  std::error_code ec;
  const std::string wanted = upper(name);
  if (fs::exists(fs::symlink_status(host_path(dir) / wanted, ec))) return wanted;  // nothing is meant before it
  std::optional<std::string> meant;
  for (const auto& e : fs::directory_iterator(host_path(dir), ec)) {
    std::string host = e.path().filename().string();
    if (same_name(host, name) && (!meant || meant_rather_than(host, *meant))) meant = std::move(host);
  }
  return meant;
}

bool is_link(const std::string& host) { return is_host_link(host); }

// Whether host path `host`, symbolic links followed, lies in `root` (or is it). A link that
// leads nowhere counts as outside: creating a file through it would land who knows where.
bool inside(const std::string& host, const std::string& root) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(host_path(host), ec)) && !fs::exists(host_path(host), ec)) return false;
  fs::path r = fs::weakly_canonical(host_path(root), ec);
  if (ec) return false;
  fs::path h = fs::weakly_canonical(host_path(host), ec);
  if (ec) return false;
  fs::path rel = h.lexically_relative(r);
  return !rel.empty() && *rel.begin() != "..";
}

bool same_place(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(host_path(a), host_path(b), ec);
}

// A DOS name: 1 to 8 characters, optionally a dot and 1 to 3 more, none of them a space or a
// character DOS keeps for itself.
bool dos_name(std::string_view name) {
  constexpr std::string_view kForbidden = "\"*+,/:;<=>?[\\]| .";
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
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

// A file DOS shows as read-only is one the user running the machine may not write
// (read_only_on_host). Replacing it is a rename in its directory, which the host would allow
// wherever the directory may be written; it is refused instead, so that a file this user may
// not write is neither replaced nor deleted.

std::optional<DirEntry> host_entry(const fs::directory_entry& e) {
  std::string name = e.path().filename().string();
  if (!dos_name(name)) return std::nullopt;
  std::error_code ec;
  DirEntry d;
  d.name = upper(name);
  if (e.is_directory(ec)) {
    d.attrib = attr::directory;
  } else if (e.is_regular_file(ec)) {
    d.attrib = attr::archive;
    d.size = static_cast<std::uint32_t>(e.file_size(ec));
    if (read_only_on_host(e.path().string())) d.attrib |= attr::read_only;
  } else {
    return std::nullopt;
  }
  return d;
}

// A file the host should be able to run: a DOS program, by its extension .EXE or .COM.
bool program_file(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  std::string ext = upper(name.substr(dot + 1));
  return ext == "EXE" || ext == "COM";
}

}  // namespace

DosFs::~DosFs() {
  // A program that ended, or was stopped, without closing a file it was writing with
  // truncation has not finished it: its target stays as it was.
  for (auto& [handle, file] : files_) drop(&file);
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
  return "\\" + (it == cwd_.end() ? std::string() : it->second);
}

bool DosFs::set_current_dir(std::string_view dos_path) {
  auto host = resolve(dos_path);
  std::error_code ec;
  if (!host || !fs::is_directory(host_path(*host), ec)) return false;
  std::string_view rest = dos_path;
  char drive = take_drive(&rest, current_drive_);
  std::vector<std::string> parts;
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
  auto at = locate(dos_path);
  if (!at) return std::nullopt;
  return at->path;
}

std::optional<DosFs::HostPath> DosFs::locate(std::string_view dos_path) const {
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
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    parts.push_back(p);
  }
  // The drive's own host directory may be reached through links; only the components below
  // it are looked at.
  HostPath host{root->second};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    auto found = find_entry(host.path, parts[i]);
    if (!found && i + 1 < parts.size()) return std::nullopt;
    host.path = (host_path(host.path) / (found ? *found : parts[i])).string();
    // What is no link lies where its folder does, which is inside; only a link can lead out,
    // and only a link is followed to see where (every component followed to its end is a
    // system call, and this runs for each component of every file call).
    if (!is_link(host.path)) continue;
    if (!inside(host.path, root->second)) return std::nullopt;
    host.through_link = true;
  }
  return host;
}

bool DosFs::matches(std::string_view pattern, std::string_view name) {
  std::string p = slot(pattern), n = slot(name);
  for (std::size_t i = 0; i < p.size(); ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

bool DosFs::exists(std::string_view dos_path) const {
  auto host = resolve(dos_path);
  std::error_code ec;
  return host && fs::exists(host_path(*host), ec);
}

DosError DosFs::make_dir(std::string_view dos_path) {
  auto at = locate(dos_path);
  if (!at) return DosError::no_path;
  // Nothing is made through a link: it would appear wherever the link points.
  if (at->through_link) return DosError::access_denied;
  std::error_code ec;
  if (fs::exists(host_path(at->path), ec)) return DosError::access_denied;
  if (!fs::create_directory(host_path(at->path), ec)) return DosError::access_denied;
  return DosError::none;
}

DosError DosFs::remove_file(std::string_view dos_path) {
  auto at = locate(dos_path);
  if (!at) return DosError::no_path;
  // A link is not deleted, nor anything through one: the name stood for another file.
  if (at->through_link) return DosError::access_denied;
  std::error_code ec;
  if (!fs::exists(host_path(at->path), ec)) return DosError::no_file;
  if (!fs::is_regular_file(host_path(at->path), ec) || read_only_on_host(at->path)) return DosError::access_denied;
  if (!fs::remove(host_path(at->path), ec)) return DosError::access_denied;
  return DosError::none;
}

DosError DosFs::find_first(std::string_view pattern, std::uint8_t mask, int* search, DirEntry* entry) {
  std::string_view rest = pattern;
  char drive = take_drive(&rest, current_drive_);
  std::size_t cut = rest.find_last_of("\\/");
  std::string dir = std::string(1, drive) + ":" +
                    std::string(cut == std::string_view::npos ? std::string_view() : rest.substr(0, cut + 1));
  std::string_view name_pattern = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
  auto host = resolve(dir);
  std::error_code ec;
  if (!host || !fs::is_directory(host_path(*host), ec)) return DosError::no_path;

  const std::uint8_t shown_only_by_mask = attr::hidden | attr::system | attr::directory;
  std::vector<DirEntry> found;
  auto take = [&](const DirEntry& d) {
    if ((d.attrib & shown_only_by_mask & ~mask) == 0 && matches(name_pattern, d.name)) found.push_back(d);
  };
  if (!same_place(*host, drives_.at(drive))) {
    take({".", attr::directory, 0});
    take({"..", attr::directory, 0});
  }
  // One entry per DOS name: of host names folding to the same one, the one it means.
  std::vector<fs::directory_entry> shown;
  std::map<std::string, std::size_t> by_name;
  for (const auto& e : fs::directory_iterator(host_path(*host), ec)) {
    std::string name = e.path().filename().string();
    auto [it, fresh] = by_name.emplace(upper(name), shown.size());
    if (fresh)
      shown.push_back(e);
    else if (meant_rather_than(name, shown[it->second].path().filename().string()))
      shown[it->second] = e;
  }
  for (const auto& e : shown) {
    // A link is listed only when what it points to lies inside the drive; anything else lies
    // in the folder searched, which is inside.
    if (is_link(e.path().string()) && !inside(e.path().string(), drives_.at(drive))) continue;
    if (auto d = host_entry(e)) take(*d);
  }
  if (found.empty()) return DosError::no_file;
  *entry = found.front();
  found.erase(found.begin());
  *search = next_search_++;
  searches_[*search] = std::move(found);
  return DosError::none;
}

DosError DosFs::find_next(int search, DirEntry* entry) {
  auto it = searches_.find(search);
  if (it == searches_.end() || it->second.empty()) {
    if (it != searches_.end()) searches_.erase(it);
    return DosError::no_more_files;
  }
  *entry = it->second.front();
  it->second.erase(it->second.begin());
  return DosError::none;
}

DosError DosFs::open(std::string_view dos_path, OpenMode mode, int* handle) {
  auto at = locate(dos_path);
  if (!at) return DosError::no_path;
  if (files_.size() >= kMaxOpen) return DosError::too_many_open;
  const std::string& host = at->path;
  const bool writing = mode != OpenMode::read;
  const bool creating = mode == OpenMode::create || mode == OpenMode::create_new;
  std::error_code ec;
  bool there = fs::exists(host_path(host), ec);
  // Only a plain file is opened: a directory is no file, and a named pipe or a device would
  // hold the machine in the open or the read.
  if (there && !fs::is_regular_file(host_path(host), ec)) return DosError::access_denied;
  // A name that is taken is taken, also by a link: the program is told so and may ask whether
  // to replace it, which the next check then refuses.
  if (mode == OpenMode::create_new && there) return DosError::file_exists;
  // A link is followed for reading only: writing through TRIP.ZDR linked to a font file would
  // overwrite the font, and a new file through a linked directory would land where it points.
  if (writing && at->through_link) return DosError::access_denied;
  if (!there && !creating) return DosError::no_file;
  if (there && writing && read_only_on_host(host)) return DosError::access_denied;

  OpenFile file;
  if (creating) {
    file.replace = mode == OpenMode::create;
    if (!start_temporary(host, there, &file)) return DosError::access_denied;
  } else {
    // A link put in place of the file since it was looked at is not written through.
    const Result<int> opened = open_existing(host, writing);
    if (!opened) return DosError::access_denied;
    file.fd = *opened;
  }
  if (auto fault = read_faults_.find(host); fault != read_faults_.end()) file.readable = fault->second;
  if (auto fault = short_reads_.find(host); fault != short_reads_.end()) file.per_read = fault->second;
  if (auto fault = shrinks_.find(host); fault != shrinks_.end()) {
    file.shrink = host;
    file.shrink_to = fault->second;
  }
  int h = next_handle_;
  while (files_.count(h)) ++h;
  files_[h] = std::move(file);
  *handle = h;
  return DosError::none;
}

DosError DosFs::read(int handle, void* buffer, std::size_t size, std::size_t* done) {
  *done = 0;
  auto it = files_.find(handle);
  if (it == files_.end()) return DosError::bad_handle;
  char* into = static_cast<char*>(buffer);
  if (!it->second.shrink.empty()) {
    // Another program cuts the file between the open and the reads.
    std::error_code ec;
    fs::resize_file(host_path(it->second.shrink), it->second.shrink_to, ec);
    if (ec) return DosError::access_denied;
    it->second.shrink.clear();
  }
  if (it->second.per_read != 0 && size > it->second.per_read) size = it->second.per_read;
  bool fault = false;
  if (it->second.readable) {
    const Result<std::uint64_t> at = position_of(it->second.fd);
    const std::uint64_t left = !at || *at >= *it->second.readable ? 0 : *it->second.readable - *at;
    if (left < size) {
      size = static_cast<std::size_t>(left);
      fault = true;
    }
  }
  while (*done < size) {
    const Result<std::size_t> n = read_some(it->second.fd, into + *done, size - *done);
    if (!n) return DosError::access_denied;
    if (*n == 0) return DosError::none;  // the end of the file, before any fault
    *done += *n;
  }
  return fault ? DosError::access_denied : DosError::none;
}

void DosFs::fail_reads_after(std::string_view dos_path, std::uint64_t after) {
  if (auto host = resolve(dos_path)) read_faults_[*host] = after;
}

void DosFs::short_reads(std::string_view dos_path, std::size_t at_most) {
  if (auto host = resolve(dos_path)) short_reads_[*host] = at_most;
}

void DosFs::shrink_after_open(std::string_view dos_path, std::uint64_t to) {
  if (auto host = resolve(dos_path)) shrinks_[*host] = to;
}

DosError DosFs::length(int handle, std::uint64_t* bytes) {
  auto it = files_.find(handle);
  if (it == files_.end()) return DosError::bad_handle;
  const Result<std::uint64_t> length = length_of(it->second.fd);
  if (!length) return DosError::access_denied;
  *bytes = *length;
  return DosError::none;
}

DosError DosFs::write(int handle, const void* buffer, std::size_t size, std::size_t* done) {
  *done = 0;
  auto it = files_.find(handle);
  if (it == files_.end()) return DosError::bad_handle;
  OpenFile& file = it->second;
  // Once a write has failed the temporary file holds a gap or a cut: nothing more goes in,
  // and the close will refuse to put it in place.
  if (file.failed) return DosError::access_denied;
  // A write fails with ENOSPC, EFBIG (SIGXFSZ ignored), EIO, or on a handle opened for reading.
  if (write_all(file.fd, buffer, size, done)) return DosError::none;
  file.failed = !file.temp.empty();
  return DosError::access_denied;
}

DosError DosFs::close(int handle) {
  auto it = files_.find(handle);
  if (it == files_.end()) return DosError::bad_handle;
  OpenFile file = std::move(it->second);
  files_.erase(it);
  if (file.temp.empty()) return close_host_file(file.fd) ? DosError::none : DosError::access_denied;
  return put_in_place(&file);
}

// The temporary file of a truncating open, in the target's directory so that the rename at
// close stays on one file system. Its name starts with "." and so is no DOS name: no search
// shows it, whatever the program lists meanwhile.
//
// Its permissions are those the file ends with. A new file gets the host's usual ones, as a
// plain creation would: 0666 less the umask, and 0777 less the umask for a program, so that
// the host can run the program it holds (an installed ZEDRA.EXE is started from the host). A
// replacement keeps the permissions of the file it replaces; a program also gets the run bit of
// each class that may read it, where the umask allows one, so that reinstalling over a program
// that had lost its run bits mends it.
bool DosFs::start_temporary(const std::string& target, bool target_exists, OpenFile* file) {
  const fs::path t = host_path(target);
  const bool program = program_file(t.filename().string());
  Result<TemporaryFile> temporary = open_temporary_beside(target, program ? 0777 : 0666);
  if (!temporary) return false;
  file->fd = temporary->fd;
  file->temp = std::move(temporary->path);
  file->target = target;
  if (target_exists) keep_permissions(target, file->fd, program);
  return true;
}

// Puts what a truncating open wrote at its target: flushed to the disk first, so that a crash
// of the host after the rename finds the whole new file, never a renamed empty one; then
// renamed, which replaces the target in one step (or takes the free name, for create_new).
// Anything failing on the way drops the temporary file and leaves the target as it was. A
// create_new whose name another program took since the open answers file_exists: the name
// counts as taken when any host name folding to it is there, not only the exact one.
DosError DosFs::put_in_place(OpenFile* file) {
  bool ok = !file->failed && flush_to_disk(file->fd);
  ok = close_host_file(file->fd) && ok;
  file->fd = -1;
  DosError result = ok ? DosError::none : DosError::access_denied;
  if (ok && file->replace) {
    if (!rename_over(file->temp, file->target)) result = DosError::access_denied;
  } else if (ok) {
    const fs::path t = host_path(file->target);
    if (find_entry(t.parent_path().string(), t.filename().string()))
      result = DosError::file_exists;
    else if (const Status placed = rename_into_free_name(file->temp, file->target); !placed)
      result = placed.system_error() == EEXIST ? DosError::file_exists : DosError::access_denied;
  }
  if (result != DosError::none) {
    drop(file);
    return result;
  }
  sync_directory(host_path(file->target).parent_path().string());
  return DosError::none;
}

void DosFs::drop(OpenFile* file) {
  // What is dropped has failed already: a close or a removal that fails as well says nothing
  // more, and a temporary file left behind is a dot name no search shows.
  if (file->fd >= 0) (void)close_host_file(file->fd);
  file->fd = -1;
  if (!file->temp.empty()) (void)remove_host_file(file->temp);
  file->temp.clear();
}

}  // namespace pc
