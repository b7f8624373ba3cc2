// Files on the host's disk, behind which each host sits (posix/host_file.cpp, win32/host_file.cpp):
// names are UTF-8 on every host, every file is opened in binary mode, and whole files are
// written under a temporary name of their own beside their target and only renamed into place
// once they are whole and on the disk, so that neither a crash nor a second process writing the
// same file ever leaves a half-written target. Descriptors are the C library's on both hosts.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "pc/result.h"

namespace pc {

// The path a UTF-8 name is: std::filesystem takes a narrow name in the user's code page on
// Windows, which cannot spell most names.
[[nodiscard]] std::filesystem::path host_path(const std::string& utf8);

// Whether the name `path` is itself a link to elsewhere: a symbolic link, and on Windows any
// reparse point (a junction as well), which std::filesystem does not always call a link there.
[[nodiscard]] bool is_host_link(const std::string& path);

// Every call below that can fail says why in its Failure, with the host's errno as its
// system_error (ENOSPC, EEXIST ...), which the virtual disk maps onto DOS's codes; errno itself
// is no channel.

// A new temporary file, open for reading and writing.
struct TemporaryFile {
  int fd;
  std::string path;
};

// Makes and opens for reading and writing a new, empty temporary file beside `target`, named
// "." + its name + a part unique to this process and call (a dot name: no DOS search shows
// it). It is made exclusively and, where the host has links, without following one, so an
// existing file or a symbolic link planted at a name is never opened or written through: the
// next name is tried. `mode` is given to open (the umask applies; Windows keeps only whether
// the owner may write). Fails when none could be made.
Result<TemporaryFile> open_temporary_beside(const std::string& target, mode_t mode);

// Opens the existing file `path` to read it, or to read and write it, its descriptor; for
// writing, a link found at the name (put there since it was looked at) is not written through.
Result<int> open_existing(const std::string& path, bool writing);

// An output file as open_output() opened it.
struct OutputFile {
  int fd;
  bool created;  // it was missing, and the open made it
};

// Opens `path` to write it without changing it yet, made when missing (0666 less the umask); a
// device or a pipe is written as it is. It never waits: a FIFO that nobody reads is refused at
// once (ENXIO).
Result<OutputFile> open_output(const std::string& path);

// Whether the open file `fd` is the file or the device `path` names (two names of one file, or
// two device nodes of one device); false when either cannot be looked at.
[[nodiscard]] bool same_host_file(int fd, const std::string& path);

// Moves `from` to the name `to` only when `to` is free, in one step where the host can; fails
// with EEXIST when `to` exists, and `from` stays.
Status rename_into_free_name(const std::string& from, const std::string& to);

// Moves `from` to the name `to` in one step, replacing what is there.
Status rename_over(const std::string& from, const std::string& to);

// Removes the file `path`.
Status remove_host_file(const std::string& path);

// Reads at most `size` bytes at the file's position, going on after a signal: the number read
// (0 at the end of the file).
Result<std::size_t> read_some(int fd, void* into, std::size_t size);

// Writes all `size` bytes to `fd`, going on after a signal; fails on the first write that
// fails (ENOSPC where the disk took nothing). *written, when given, says how many bytes went
// in, also when it failed.
Status write_all(int fd, const void* data, std::size_t size, std::size_t* written = nullptr);

// The file's position.
Result<std::uint64_t> position_of(int fd);

// The file's length in bytes.
Result<std::uint64_t> length_of(int fd);

// Puts what was written to `fd` on the disk.
Status flush_to_disk(int fd);

// Closes `fd`; fails when the close reported a failure of the writes before it. The descriptor
// is closed either way.
Status close_host_file(int fd);

// Gives the new file `fd`, about to replace `replaced`, the permissions of the file it replaces;
// a program (`program`) also gets the run bit of each class that may read it, where the umask
// allows one, so that reinstalling over a program that had lost its run bits mends it. Where the
// host has no run bits, only whether the file may be written is kept.
void keep_permissions(const std::string& replaced, int fd, bool program);

// Whether the user running the machine may not write the file `path`: by the owner's write
// permission and the user's effective rights on a POSIX host, by the read-only attribute and
// the user's rights on Windows.
[[nodiscard]] bool read_only_on_host(const std::string& path);

// Replaces `file` by `bytes`, whole or not at all: written under a temporary name beside it,
// put on the disk, then renamed into place, so that a write that fails leaves the old file as it
// was and no temporary file behind. Fails with "cannot write FILE: why".
Status replace_file(const std::string& file, std::string_view bytes);

// Standard input and output as bytes: on Windows the C library's streams leave text mode, which
// would write each line feed as CR LF and end a read at the first ^Z; nothing to do on a POSIX
// host.
void binary_standard_streams();

// The name `path` (UTF-8) as a library we link opens it with the C library's narrow calls: the
// name itself on POSIX; on Windows, where such a call reads the name in the user's code page,
// its short (8.3) name when that is ASCII, else the name in that code page when it can spell
// it, else the name as given (which then cannot be opened). PLplot finds its fonts so.
std::string narrow_name(const std::string& path);

// A scratch file, open for reading and writing in binary mode, that is gone once closed: in the
// host's temporary folder (Windows' C library would make one in the root of the current drive,
// which a user may not write). Null with errno set when none can be made.
std::FILE* scratch_file();

// Makes the directory entries of `dir` durable (a rename into it), where the host allows.
void sync_directory(const std::string& dir);

}  // namespace pc
