// Files on the host's disk, behind which each host sits (posix/host_file.cpp, win32/host_file.cpp):
// names are UTF-8 on every host, every file is opened in binary mode, and whole files are
// written under a temporary name of their own beside their target and only renamed into place
// once they are whole and on the disk, so that neither a crash nor a second process writing the
// same file ever leaves a half-written target. Descriptors are the C library's on both hosts.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace pc {

// The path a UTF-8 name is: std::filesystem takes a narrow name in the user's code page on
// Windows, which cannot spell most names.
std::filesystem::path host_path(const std::string& utf8);

// Whether the name `path` is itself a link to elsewhere: a symbolic link, and on Windows any
// reparse point (a junction as well), which std::filesystem does not always call a link there.
bool is_host_link(const std::string& path);

// Makes and opens for reading and writing a new, empty temporary file beside `target`, named
// "." + its name + a part unique to this process and call (a dot name: no DOS search shows
// it). It is made exclusively and, where the host has links, without following one, so an
// existing file or a symbolic link planted at a name is never opened or written through: the
// next name is tried. `mode` is given to open (the umask applies; Windows keeps only whether
// the owner may write). The descriptor, with *temp its path; -1 with errno set (and *temp
// empty) when none could be made.
[[nodiscard]] int open_temporary_beside(const std::string& target, mode_t mode, std::string* temp);

// Opens the existing file `path` to read it, or to read and write it; for writing, a link
// found at the name (put there since it was looked at) is not written through. -1 with errno.
[[nodiscard]] int open_existing(const std::string& path, bool writing);

// Opens `path` to write it without changing it yet, made when missing (0666 less the umask;
// *created then says so); a device or a pipe is written as it is. It never waits: a FIFO that
// nobody reads is refused at once (ENXIO). -1 with errno set.
[[nodiscard]] int open_output(const std::string& path, bool* created);

// Whether the open file `fd` is the file or the device `path` names (two names of one file, or
// two device nodes of one device); false when either cannot be looked at.
[[nodiscard]] bool same_host_file(int fd, const std::string& path);

// Moves `from` to the name `to` only when `to` is free, in one step where the host can; false
// with errno EEXIST when `to` exists, and `from` stays.
[[nodiscard]] bool rename_into_free_name(const std::string& from, const std::string& to);

// Moves `from` to the name `to` in one step, replacing what is there; false with errno set.
[[nodiscard]] bool rename_over(const std::string& from, const std::string& to);

// Removes the file `path`; false with errno set.
bool remove_host_file(const std::string& path);

// Reads at most `size` bytes at the file's position, going on after a signal: the number read
// (0 at the end of the file), -1 with errno set.
[[nodiscard]] std::int64_t read_some(int fd, void* into, std::size_t size);

// Writes all `size` bytes to `fd`, going on after a signal; false with errno set on the first
// write that fails (ENOSPC where the disk took nothing). *written, when given, says how many
// bytes went in.
[[nodiscard]] bool write_all(int fd, const void* data, std::size_t size, std::size_t* written = nullptr);

// The file's position; -1 with errno set.
[[nodiscard]] std::int64_t position_of(int fd);

// The file's length in bytes; -1 with errno set.
[[nodiscard]] std::int64_t length_of(int fd);

// Puts what was written to `fd` on the disk; false with errno set.
[[nodiscard]] bool flush_to_disk(int fd);

// Closes `fd`; false with errno set when the close reported a failure of the writes before it.
bool close_host_file(int fd);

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
// was and no temporary file behind. False with *error ("cannot write FILE: why").
[[nodiscard]] bool replace_file(const std::string& file, std::string_view bytes, std::string* error);

// Standard input and output as bytes: on Windows the C library's streams leave text mode, which
// would write each line feed as CR LF and end a read at the first ^Z; nothing to do on a POSIX
// host.
void binary_standard_streams();

// Makes the directory entries of `dir` durable (a rename into it), where the host allows.
void sync_directory(const std::string& dir);

}  // namespace pc
