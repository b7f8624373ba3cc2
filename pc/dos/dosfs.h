// DOS paths on the host disk: each drive letter is a host directory. Names are matched without
// regard to case, as DOS does, and nothing is reached outside a drive's host directory: a ".."
// above the root and a symbolic link that leads out of the drive are refused.
//
// The file services of DOS work here on host files: directories made and entered, files
// created, opened, read, written, closed and deleted through handles, and directory searches by
// pattern and attribute mask. Searches show only the entries that have a DOS 8.3 name, in upper
// case as DOS shows them.
//
// What a caller may rely on, beyond what DOS itself promises:
// - One DOS name, one host file. Host names that differ only in case (KEEP.ZDR and keep.zdr on
//   a case-sensitive disk) fold to one DOS name. That name is listed once, and every call that
//   names it acts on one host file: the exact upper-case host name when there is one, else the
//   first of them in byte order. The others are not seen at all.
// - A file opened with truncation (create, create_new) is written to a temporary file beside
//   it, whose host name is no 8.3 name and so is never listed, and takes the target's name only
//   when it is closed: flushed to the disk, then renamed over the target (create) or into the
//   free name (create_new), never over a file given that name since the open (the close then
//   fails with file_exists). Until then the target, or the absence of one, is exactly as it was;
//   other handles and searches see the old file. A write that fails (disk full, file-size
//   limit) fails the call and makes the close fail too: the temporary file is removed and the
//   target left alone. Handles still open when the DosFs is destroyed (a program that ended or
//   was stopped without closing) are dropped the same way.
// - A program file (extension .EXE or .COM, any case) that a truncating open makes can be run
//   on the host: a new one gets 0777 less the umask, where other new files get 0666 less the
//   umask. A replacement keeps the permissions of the file it replaces, a program with the run
//   bit of each class that may read it added, as far as the umask allows. A file opened in
//   place keeps its permissions.
// - A file is read-only (its attribute in searches; refused for writing, replacing and
//   deleting) when its owner may not write it, or when the user running the machine may not,
//   by that user's effective rights with ACLs: such a file stays as it is, even in a directory
//   that user may write.
// - No symbolic link below a drive's root is followed for writing, creating or deleting: a path
//   with one among its components (the last or a directory on the way) is refused with
//   access_denied by open for anything but reading, by remove_file and by make_dir, and the
//   link and its target stay as they are. (create_new on a name that is a link answers
//   file_exists first, as for any name that is taken.) A link whose target lies inside the
//   drive is listed and read like what it points to. The drive's own host directory may be
//   reached through links: only the components below it count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos/dos_codes.h"

namespace pc {

struct DirEntry {
  std::string name;  // 8.3, upper case
  std::uint8_t attrib = 0;
  std::uint32_t size = 0;
};

// How a file is opened: an existing file for reading, writing (from its start, keeping what
// lies beyond) or both; or created for reading and writing, emptied when it exists (create) or
// refused when it exists (create_new).
enum class OpenMode { read, write, read_write, create, create_new };

class DosFs {
 public:
  // At most this many files are open at a time, as with FILES=20.
  static constexpr std::size_t kMaxOpen = 20;

  DosFs() = default;
  ~DosFs();
  DosFs(const DosFs&) = delete;
  DosFs& operator=(const DosFs&) = delete;

  // Drive letter `drive` (any case) is host directory `dir`.
  void map(char drive, std::string dir);
  bool mapped(char drive) const;

  char current_drive() const { return current_drive_; }
  bool set_current_drive(char drive);
  // The current directory of a drive, DOS style without the drive: "\" or "\ZEDRA".
  std::string current_dir(char drive) const;
  // Makes a directory the current one of its drive (the current drive stays as it is).
  bool set_current_dir(std::string_view dos_path);

  // The host path of a DOS path (absolute or relative, "/" or "\" separators), each existing
  // component found case-insensitively (the host name it means, as above); a missing last
  // component keeps its given name. Empty when the drive is not mapped, a component before the
  // last is missing, or the path would leave the drive (a ".." above its root, a symbolic link
  // leading outside).
  std::optional<std::string> resolve(std::string_view dos_path) const;

  // Does a DOS name match a DOS pattern ("*.*", "*.ZDR", "A?C.*"), ignoring case. A "*" fills
  // the rest of the name or the extension with "?"; "." and ".." are names without extension.
  static bool matches(std::string_view pattern, std::string_view name);

  bool exists(std::string_view dos_path) const;
  // access_denied when the name exists already (file or directory) or the path goes through a
  // symbolic link, no_path when the parent is missing.
  DosError make_dir(std::string_view dos_path);
  // no_file when missing; access_denied for what is no plain file (a directory, a named pipe),
  // a read-only file or a path through a symbolic link.
  DosError remove_file(std::string_view dos_path);

  // A directory search: the entries of the directory of `pattern` whose names match its last
  // component and whose hidden, system and directory bits all lie in `mask` (plain files always
  // do). In a subdirectory "." and ".." come first, as DOS shows them. find_first gives the
  // first entry and a search number for find_next; no_file when nothing matches,
  // no_more_files when a search has given all.
  DosError find_first(std::string_view pattern, std::uint8_t mask, int* search, DirEntry* entry);
  DosError find_next(int search, DirEntry* entry);

  // Files by handle, each with one position that reads and writes share.
  // open: no_path (drive, parent, or a link leading out), no_file (missing, for read, write and
  // read_write), file_exists (create_new on a taken name), access_denied (no plain file: a
  // directory, a named pipe; a read-only file opened for writing; a path through a link opened
  // for writing; the host refusing), too_many_open. Refusals come at the open, also for create
  // and create_new.
  // read: the bytes up to the end of the file; access_denied when the host cannot read them
  // (a read error).
  // write: access_denied when not all bytes could be written (a handle opened for reading, a
  // full disk); `done` tells how many were.
  // close: access_denied when what a create or create_new handle wrote could not be put in
  // place; file_exists when the name of a create_new handle was taken since its open (by
  // another program, in any case); the handle is released either way.
  DosError open(std::string_view dos_path, OpenMode mode, int* handle);
  DosError read(int handle, void* buffer, std::size_t size, std::size_t* done);
  DosError write(int handle, const void* buffer, std::size_t size, std::size_t* done);
  DosError close(int handle);
  // The length of an open file as the disk has it now; bad_handle for no open file.
  DosError length(int handle, std::uint64_t* bytes);

  // A fault of the disk, for tests, as a host read error (EIO) would give: every handle that
  // opens the file at `dos_path` from now on reads it up to `after` bytes from its start, and a
  // read reaching beyond gives the bytes up to there and fails with access_denied.
  void fail_reads_after(std::string_view dos_path, std::uint64_t after);
  // A short read, as a host may give one: every handle that opens the file at `dos_path` from
  // now on gets at most `at_most` (1 or more) bytes a read, however many it asked for, without
  // an error; the file reads on to its end.
  void short_reads(std::string_view dos_path, std::size_t at_most);
  // A file that another program shrinks while it is read: every handle that opens the file at
  // `dos_path` from now on finds it cut to `to` bytes at its first read, after the open.
  void shrink_after_open(std::string_view dos_path, std::uint64_t to);

  // The reason of the last failed DOS call, which DOS keeps until the next failure.
  DosError last_error() const { return last_error_; }
  void set_last_error(DosError e) { last_error_ = e; }

 private:
  // A host path and whether a symbolic link lies among its components below the drive's root.
  struct HostPath {
    std::string path;
    bool through_link = false;
  };
  std::optional<HostPath> locate(std::string_view dos_path) const;

  // An open file. One opened with truncation lives in `temp` until its close puts it at
  // `target`; `temp` is empty for a file opened in place.
  struct OpenFile {
    int fd = -1;
    std::string temp;
    std::string target;
    bool replace = false;                   // create: the target may be replaced; create_new: it must not exist
    bool failed = false;                    // a write failed: the temporary file is not to be trusted
    std::optional<std::uint64_t> readable;  // a read fault: the bytes that can be read
    std::size_t per_read = 0;               // a short-read fault: at most this many a read (0 none)
    std::string shrink;                     // a file to be cut at the first read (empty none)
    std::uint64_t shrink_to = 0;
  };
  static bool start_temporary(const std::string& target, bool target_exists, OpenFile* file);
  static DosError put_in_place(OpenFile* file);
  static void drop(OpenFile* file);

  std::map<char, std::string> drives_;
  std::map<char, std::string> cwd_;  // components joined with "\", no leading separator
  char current_drive_ = 'C';
  std::map<int, OpenFile> files_;
  int next_handle_ = 5;                               // 0 to 4 are the standard devices
  std::map<std::string, std::uint64_t> read_faults_;  // host path, bytes readable
  std::map<std::string, std::size_t> short_reads_;    // host path, bytes a read at most
  std::map<std::string, std::uint64_t> shrinks_;      // host path, length after the open
  std::map<int, std::vector<DirEntry>> searches_;     // what each search still has to give
  int next_search_ = 1;
  DosError last_error_ = DosError::none;
};

}  // namespace pc
