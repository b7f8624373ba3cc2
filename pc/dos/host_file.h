// Whole files on the host's disk: a file is written under a temporary name of its own beside
// its target and only renamed into place once it is whole and on the disk, so that neither a
// crash nor a second process writing the same file ever leaves a half-written target.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace pc {

// Makes and opens for reading and writing a new, empty temporary file beside `target`, named
// "." + its name + a part unique to this process and call (a dot name: no DOS search shows
// it). It is made with O_CREAT|O_EXCL|O_NOFOLLOW, so an existing file or a symbolic link
// planted at a name is never opened or written through: the next name is tried. `mode` is
// given to open (the umask applies). The descriptor, with *temp its path; -1 with errno set
// (and *temp empty) when none could be made.
[[nodiscard]] int open_temporary_beside(const std::string& target, mode_t mode, std::string* temp);

// Moves `from` to the name `to` only when `to` is free, in one step where the host can; false
// with errno EEXIST when `to` exists, and `from` stays.
[[nodiscard]] bool rename_into_free_name(const std::string& from, const std::string& to);

// Writes all `size` bytes to `fd`, going on after a signal; false with errno set on the first
// write that fails (ENOSPC where the disk took nothing).
[[nodiscard]] bool write_all(int fd, const void* data, std::size_t size);

// Replaces `file` by `bytes`, whole or not at all: written under a temporary name beside it,
// put on the disk, then renamed into place, so that a write that fails leaves the old file as it
// was and no temporary file behind. False with *error ("cannot write FILE: why").
[[nodiscard]] bool replace_file(const std::string& file, std::string_view bytes, std::string* error);

// Makes the directory entries of `dir` durable (a rename into it), where the host allows.
void sync_directory(const std::string& dir);

}  // namespace pc
