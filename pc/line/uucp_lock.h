// The lock files by which terminal programs (dial-out programs, serial consoles) share serial
// devices: LCK..ttyUSB0 in the lock folder (/run/lock), holding the holder's process id as ten
// ASCII digits and a newline. A device is taken by making its lock file and given back by
// removing it; one whose process is gone is stale and removed by the next opener.
//
// Only programs that use these files see each other by them: a holder that makes none is not
// seen here (the device's own lock and exclusive-use flag still refuse it where it set them).
#pragma once

#include <string>

namespace pc::tty {

// The lock folder: ZEDRA_LOCK_DIR when set (a test's own folder), else /run/lock.
std::string lock_folder();

// The lock file of the device at `device` (links followed: a stable name locks the device it
// leads to) in `folder`: LCK.. and the device's path below /dev with "/" as "_". Empty for a
// pseudo-terminal, whose name the kernel gives the next pair as soon as it closes, and which
// the programs sharing serial devices do not lock.
std::string lock_file_of(const std::string& device, const std::string& folder);

// The live process a lock file names, "minicom (process 1234)"; empty when there is no lock
// file, it names no process or the process is gone.
std::string lock_file_holder(const std::string& lock_file);

// Takes the lock file for this process, where the folder lets this user make one (where it does
// not, nothing is made and the device is not refused for it). A stale lock file is removed
// first. False with *holder naming the live process that holds it.
bool take_lock_file(const std::string& lock_file, std::string* holder);

// Removes the lock file when it is this process's.
void release_lock_file(const std::string& lock_file);

}  // namespace pc::tty
