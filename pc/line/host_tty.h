// Low-level access to a host terminal device (a serial port, a USB-serial adapter or a
// pseudo-terminal), shared by the host serial line of the virtual PC and by the simulated
// unit's own program.
//
// The functions below work on a plain file descriptor, of a device held by open_device() or of
// a pseudo-terminal from open_pty(); none of them blocks. A call that can fail gives a pc::Result
// (result.h) whose failure says why in an errno-style message.
#pragma once

#include <sys/types.h>
#include <cstddef>

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "pc/host/serial_device.h"
#include "pc/line.h"
#include "pc/line/device_requests.h"
#include "pc/line/uucp_lock.h"
#include "pc/result.h"

namespace pc::tty {

// A terminal device held by open_device(), with all that the open took on it: the descriptor,
// its lock (flock), the lock files it made and the exclusive-use flag it set. Closing it (or
// its end) gives back exactly those, from what was recorded when they were taken, whatever has
// become of the device's path since: a device node that the host removed when the adapter was
// pulled still has its lock files removed, and a lock file that this open did not make (another
// opener's, or another open's of this very program) is never touched.
class Device {
 public:
  Device() = default;
  ~Device() { close(); }
  Device(Device&& other) noexcept;
  Device& operator=(Device&& other) noexcept;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // The descriptor; -1 when nothing is held.
  int fd() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  // Clears the exclusive-use flag, removes the lock files this open made and closes the
  // descriptor (which gives back its lock).
  void close();

 private:
  friend Result<Device> open_device(const std::string& path);
  int fd_ = -1;
  bool exclusive_ = false;
  std::vector<MadeLock> locks_;
};

// Opens a terminal device for this program alone: only a character device is opened, and only
// a terminal is kept (else "not a serial device"), before anything is done to it. It is then
// held by an exclusive lock (flock), its lock files (see uucp_lock.h; two where the device is
// given by a link: the one of the name given and the device's own) and the exclusive-use flag
// (TIOCEXCL). The flag refuses other openers except root; the lock refuses root as well, so a
// second program (another configurator, a unit-sim) never shares the line; the lock files tell
// the terminal programs that use them. The lock comes first: an opener it refuses has taken
// nothing and touches no lock file. What the device had received before it was opened is
// discarded. Gives the device held, or a failure with a message naming the device and the
// cause: a permission failure names the `dialout` group that serial devices belong to; a device
// in use names the program that holds it, "unit-sim (process 1234)", where the host's lock
// table or a lock file tells (a holder that took no lock is "another program"). The failure's
// system error is the errno of the look at or the open of the device file that failed (EBUSY
// for a device in use), 0 for a refusal after it; is_absent_error() of it says whether the host
// has no such device (no device file, or no hardware behind it) rather than one that cannot be
// had.
[[nodiscard]] Result<Device> open_device(const std::string& path);

// Whether a failure of open_device() with this system error means that the host has no such
// device.
[[nodiscard]] bool is_absent_error(int err);

// The program holding the device at path by the lock that open_device() takes on it, from the
// kernel's lock table, or else by its lock file: "unit-sim (process 1234)"; empty when nobody
// holds it or the host does not say.
[[nodiscard]] std::string holder_of(const std::string& path);

// The process holding a write lock on the file `inode` of the file system `device` in the
// kernel's lock table (the text of /proc/locks); 0 when none does.
[[nodiscard]] long lock_table_holder(std::istream& table, dev_t device, ino_t inode);

// A running program by its process id, as messages name it: "minicom (process 1234)" ("a
// program" when the host does not give its name).
[[nodiscard]] std::string process_named(long pid);

// Closes the master side of a pseudo-terminal from open_pty(); -1 is ignored.
void close_pty_master(int fd);

// The host's standard line speed in baud nearest to 115200 / divisor, when one lies within 2%
// (divisor 24 gives 4800, 1047 gives 110); 0 when none does (0 stands for 65536, as on the
// UART).
[[nodiscard]] int baud_for_divisor(std::uint32_t divisor);

// Raw mode with the line format: the speed from the divisor, 5 to 8 data bits, parity (mark and
// space as stick parity), 1 or 2 stop bits, receiver on, modem-status lines ignored, no flow
// control, reads return what is there. A failure when the device refuses or when no host speed
// matches the divisor (the device is then left as it was).
[[nodiscard]] Status apply_format(int fd, const LineFormat& format);

// What a request that a device may not support came to when the device did not refuse it: the
// caller tells a device that took it from one that has no such thing (a pseudo-terminal), which
// is no failure; a refusal is the Result's failure.
enum class Outcome { done, not_supported };

// Raises or drops DTR and RTS. A pseudo-terminal has no modem lines: not_supported.
[[nodiscard]] Result<Outcome> set_modem_lines(int fd, bool dtr, bool rts,
                                              DeviceRequests& requests = host_device_requests());

// Asks the device to hand received bytes on at once instead of holding them: the serial
// driver's low-latency flag and, for a USB adapter that has one, its latency timer set to 1 ms
// (path is the device path, symbolic links allowed; the timer is found in the requests' device
// facts). done when at least one of the two took effect; not_supported when the device has
// neither (a pseudo-terminal); a failure when one exists but could not be set.
[[nodiscard]] Result<Outcome> request_low_latency(int fd, const std::string& path,
                                                  DeviceRequests& requests = host_device_requests());

// The outcome of one non-blocking read or write (serial_device.h).
using Transfer = pc::Transfer;

// Reads what has arrived, up to size bytes; gone as well when nothing was there because the
// device has hung up. On the master side of a pseudo-terminal, gone means that no program has
// the slave side open (yet).
[[nodiscard]] Transfer read_available(int fd, std::uint8_t* buffer, std::size_t size);
// Writes as much as the device takes now.
[[nodiscard]] Transfer write_some(int fd, const std::uint8_t* bytes, std::size_t size);
// Whether the device reports a hang-up or an error condition without reading from it.
[[nodiscard]] bool hung_up(int fd);
// Whether an errno value means that the device itself is gone.
[[nodiscard]] bool is_gone_error(int err);

// A new pseudo-terminal pair: the master side stays with the caller, non-blocking and in raw
// mode (which is the slave's line discipline too); slave_path names the side another program
// or a host serial line opens.
struct Pty {
  int master = -1;
  std::string slave_path;
};
[[nodiscard]] Result<Pty> open_pty();

}  // namespace pc::tty
