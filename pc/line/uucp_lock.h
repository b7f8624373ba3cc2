// The lock files by which terminal programs (dial-out programs, serial consoles) share serial
// devices: LCK..ttyUSB0 in the lock folder (/run/lock), holding the holder's process id as ten
// ASCII digits and a newline (some older programs write it as a binary int instead; it is read
// either way). A device is taken by making its lock file and given back by removing it; one
// whose process is gone is stale and removed by the next opener.
//
// Only programs that use these files see each other by them: a holder that makes none is not
// seen here (the device's own lock and exclusive-use flag still refuse it where it set them).
//
// The lock folder is writable by every user, so nothing in it is trusted: a lock file is read
// only when it is a regular file (never through a link, never waiting on a FIFO), and at most
// kMaxLockFile bytes of it; anything else at a lock file's name is a foreign lock that refuses
// the device. A lock file is removed only when it is the very file this open made, or, when
// stale, the very file that was judged stale: a lock another opener made meanwhile stays.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <string>
#include <vector>

#include "pc/result.h"

namespace pc::tty {

// The lock folder: ZEDRA_LOCK_DIR when set (a test's own folder), else /run/lock.
[[nodiscard]] std::string lock_folder();

// The most of a lock file that is read: a process id as text or binary and its line end.
constexpr std::size_t kMaxLockFile = 64;

// The lock file of the device at `device` (links followed: a stable name locks the device it
// leads to) in `folder`: LCK.. and the device's path below /dev with "/" as "_". Empty for a
// pseudo-terminal, whose name the kernel gives the next pair as soon as it closes, and which
// the programs sharing serial devices do not lock.
[[nodiscard]] std::string lock_file_of(const std::string& device, const std::string& folder);

// Every lock file that stands for the device as it is given: its own (lock_file_of), and, when
// it is given by a link (a stable name in /dev/serial/by-id), LCK.. and the last component of
// the path as given, which is the one terminal programs given that path make. Empty for a
// pseudo-terminal.
[[nodiscard]] std::vector<std::string> lock_files_of(const std::string& device, const std::string& folder);

// The holder a lock file names, "minicom (process 1234)"; for something at its name that is no
// regular file, "another program (its lock file PATH is no regular file)"; empty when there is
// no lock file, it names no process or the process is gone.
[[nodiscard]] std::string lock_file_holder(const std::string& lock_file);

// A lock file this open made: its path and the file it was made as (the inode, and the time its
// status last changed, since a file made anew at the name may get the same inode). Empty path:
// none was made.
struct MadeLock {
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
};

// Takes the lock file for this process, where the folder lets this user make one (where it does
// not, nothing is made, the lock given back has an empty path, and the device is not refused for
// it). A stale lock file is removed first. When it is held, the failure's message is the holder,
// as lock_file_holder() names it.
[[nodiscard]] Result<MadeLock> take_lock_file(const std::string& lock_file);

// Removes the lock file that `made` records, when the name still leads to the file it made:
// never one that another opener made since.
void release_lock_file(const MadeLock& made);

}  // namespace pc::tty
