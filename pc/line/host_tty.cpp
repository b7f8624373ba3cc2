#include "pc/line/host_tty.h"

#include "pc/line/uucp_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

namespace pc::tty {

namespace {

struct Speed {
  int baud;
  speed_t code;
};

// clang-format off
constexpr std::array<Speed, 17> kSpeeds{{
    {50, B50},     {75, B75},       {110, B110},     {134, B134},     {150, B150},   {200, B200},
    {300, B300},   {600, B600},     {1200, B1200},   {1800, B1800},   {2400, B2400}, {4800, B4800},
    {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
}};
// clang-format on

std::string describe(const std::string& what, const std::string& path, int err) {
  return what + " " + path + ": " + std::strerror(err);
}

// The request is one the device does not know (a pseudo-terminal has no modem lines and no
// serial driver settings).
bool is_unsupported_error(int err) { return err == ENOTTY || err == EINVAL || err == ENOSYS; }

std::string open_hint(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return " (serial devices belong to the 'dialout' group: add your user to it, e.g. "
             "'sudo usermod -aG dialout $USER', and log in again)";
    case ENOENT: return " (no such device: is the adapter plugged in?)";
    default: return {};
  }
}

std::string in_use(const std::string& path, const std::string& holder) {
  return "cannot open " + path + ": " + (holder.empty() ? "another program" : holder) + " is using it";
}

std::string not_serial(const std::string& path) { return "cannot use " + path + ": not a serial device"; }

tcflag_t size_flag(int data_bits) {
  switch (data_bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

speed_t speed_code(int baud) {
  for (const Speed& s : kSpeeds)
    if (s.baud == baud) return s.code;
  return B0;
}

// The latency-timer attribute of the USB adapter behind a device path, if the adapter has one.
std::filesystem::path latency_timer_file(const std::string& path, const std::string& sysfs) {
  std::error_code ec;
  std::filesystem::path device = std::filesystem::canonical(path, ec);
  if (ec) return {};
  return std::filesystem::path(sysfs) / "class" / "tty" / device.filename() / "device" / "latency_timer";
}

// Sets the adapter's latency timer to 1 ms. not_supported when it has none or it is not ours
// to change.
Result<Outcome> set_latency_timer(const std::string& path, const std::string& sysfs) {
  std::filesystem::path file = latency_timer_file(path, sysfs);
  if (file.empty() || ::access(file.c_str(), W_OK) != 0) return Outcome::not_supported;
  std::FILE* f = std::fopen(file.c_str(), "w");
  const bool written = f && std::fputs("1", f) >= 0;
  if (f && std::fclose(f) != 0) f = nullptr;
  if (!f || !written) {
    const int err = errno;
    return Failure{describe("cannot set the latency timer of", path, err), err};
  }
  return Outcome::done;
}

// A refusal of the device's serial driver: not_supported when the driver has no such setting.
Result<Outcome> refused(int err, const std::string& what, const std::string& path) {
  if (is_unsupported_error(err)) return Outcome::not_supported;
  return Failure{describe(what, path, err), err};
}

Result<Outcome> set_low_latency_flag(int fd, const std::string& path, DeviceRequests& requests) {
  const Result<bool> on = requests.low_latency(fd);
  if (!on) return refused(on.system_error(), "cannot read the settings of", path);
  if (*on) return Outcome::done;
  if (const Status set = requests.set_low_latency(fd); !set)
    return refused(set.system_error(), "cannot request low latency on", path);
  return Outcome::done;
}

// A failure of open_device() after the device file was opened: no errno that would tell an
// absent device.
Failure refusal(std::string message) { return Failure{std::move(message), 0}; }

}  // namespace

// The kernel's lock table, /proc/locks, has a line per lock: "1: FLOCK  ADVISORY  WRITE 1234
// 00:1a:3 0 EOF", the device of the file system in hexadecimal and the inode.
long lock_table_holder(std::istream& table, dev_t device, ino_t inode) {
  std::string line;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string id, kind, mode, access, file;
    long pid = 0;
    fields >> id >> kind;
    if (kind == "->") continue;  // a program waiting for the lock, not holding it
    if (!(fields >> mode >> access >> pid >> file) || access != "WRITE" || pid <= 0) continue;
    unsigned major_dev = 0, minor_dev = 0;
    unsigned long file_inode = 0;
    if (std::sscanf(file.c_str(), "%x:%x:%lu", &major_dev, &minor_dev, &file_inode) != 3) continue;
    if (major_dev == major(device) && minor_dev == minor(device) && file_inode == inode) return pid;
  }
  return 0;
}

std::string process_named(long pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return (name.empty() ? "a program" : name) + " (process " + std::to_string(pid) + ")";
}

std::string holder_of(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  std::ifstream locks("/proc/locks");
  if (const long pid = lock_table_holder(locks, st.st_dev, st.st_ino); pid > 0) return process_named(pid);
  for (const std::string& lock_file : lock_files_of(path, lock_folder()))
    if (std::string holder = lock_file_holder(lock_file); !holder.empty()) return holder;
  return {};
}

Device::Device(Device&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      exclusive_(std::exchange(other.exclusive_, false)),
      locks_(std::move(other.locks_)) {
  other.locks_.clear();
}

Device& Device::operator=(Device&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    exclusive_ = std::exchange(other.exclusive_, false);
    locks_ = std::move(other.locks_);
    other.locks_.clear();
  }
  return *this;
}

void Device::close() {
  // The exclusive-use flag is the terminal's, not the descriptor's: where the device stays
  // open at its other end (a pseudo-terminal), it would outlive this program and refuse every
  // later opener but root. The lock goes with the descriptor by itself.
  if (exclusive_) ::ioctl(fd_, TIOCNXCL);
  exclusive_ = false;
  for (const MadeLock& lock : locks_) release_lock_file(lock);
  locks_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool is_absent_error(int err) { return err == ENOENT || err == ENOTDIR || err == ENXIO || err == ENODEV || err == EIO; }

Result<Device> open_device(const std::string& path) {
  Device device;
  // Only a character device is opened at all: opening a file, a folder or a pipe by mistake
  // could block or change it.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int err = errno;
    return Failure{describe("cannot open", path, err) + open_hint(err), err};
  }
  if (!S_ISCHR(st.st_mode)) return refusal(not_serial(path));
  device.fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (device.fd_ < 0) {
    const int err = errno;
    return Failure{err == EBUSY ? in_use(path, holder_of(path)) : describe("cannot open", path, err) + open_hint(err),
                   err};
  }
  // A terminal before anything is done to it: nothing else is locked, flushed or set.
  termios t{};
  if (::tcgetattr(device.fd_, &t) != 0) return refusal(not_serial(path));
  // The lock first: of this program's openers only the one that has it goes on to the lock
  // files, so none of them meets another's half-made or half-removed lock file. A device
  // whose lock cannot be taken for another reason than its holder is still ours by the rest.
  if (::flock(device.fd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    return Failure{in_use(path, holder_of(path)), EBUSY};
  for (const std::string& lock_file : lock_files_of(path, lock_folder())) {
    Result<MadeLock> made = take_lock_file(lock_file);
    if (!made) return Failure{in_use(path, made.error()), EBUSY};
    if (!made->path.empty()) device.locks_.push_back(*made);
  }
  // The flag last: a refused opener leaves the holder's flag as it was.
  if (::ioctl(device.fd_, TIOCEXCL) != 0)
    return refusal(describe("cannot have", path, errno) + " for this program alone");
  device.exclusive_ = true;
  // What waits in the device came before this program: the answers to another session's
  // requests, or noise from an adapter plugged in.
  ::tcflush(device.fd_, TCIFLUSH);
  return Result<Device>(std::move(device));
}

void close_pty_master(int fd) {
  if (fd >= 0) ::close(fd);
}

int baud_for_divisor(std::uint32_t divisor) {
  const std::int64_t d = effective_divisor(divisor);
  for (const Speed& s : kSpeeds) {
    std::int64_t off = s.baud * d - kDivisorClockHz;
    if (off < 0) off = -off;
    if (off * 50 <= kDivisorClockHz) return s.baud;  // within 2% of kDivisorClockHz / divisor
  }
  return 0;
}

Status apply_format(int fd, const LineFormat& format) {
  int baud = baud_for_divisor(format.divisor);
  if (baud == 0) return Failure{"no host line speed for divisor " + std::to_string(format.divisor)};
  termios t{};
  if (::tcgetattr(fd, &t) != 0)
    return Failure{std::string("cannot read the line settings: ") + std::strerror(errno), errno};
  ::cfmakeraw(&t);
  t.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF | IXANY | INPCK));
  t.c_cflag &= static_cast<tcflag_t>(~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS));
  t.c_cflag |= CREAD | CLOCAL | size_flag(format.data_bits);
  if (format.stop_bits == 2) t.c_cflag |= CSTOPB;
  switch (format.parity) {
    case Parity::none: break;
    case Parity::odd: t.c_cflag |= PARENB | PARODD; break;
    case Parity::even: t.c_cflag |= PARENB; break;
    case Parity::mark: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case Parity::space: t.c_cflag |= PARENB | CMSPAR; break;
  }
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  speed_t speed = speed_code(baud);
  ::cfsetispeed(&t, speed);
  ::cfsetospeed(&t, speed);
  if (::tcsetattr(fd, TCSANOW, &t) != 0)
    return Failure{std::string("cannot set the line settings: ") + std::strerror(errno), errno};
  return {};
}

Result<Outcome> set_modem_lines(int fd, bool dtr, bool rts, DeviceRequests& requests) {
  Status set = requests.set_dtr(fd, dtr);
  if (set) set = requests.set_rts(fd, rts);
  if (set) return Outcome::done;
  const int err = set.system_error();
  if (is_unsupported_error(err)) return Outcome::not_supported;
  return Failure{std::string("cannot set DTR and RTS: ") + std::strerror(err), err};
}

// Done when either took effect; where both were refused, the timer's refusal is the one told.
Result<Outcome> request_low_latency(int fd, const std::string& path, DeviceRequests& requests) {
  const Result<Outcome> flag = set_low_latency_flag(fd, path, requests);
  const Result<Outcome> timer = set_latency_timer(path, requests.sysfs());
  if ((flag && *flag == Outcome::done) || (timer && *timer == Outcome::done)) return Outcome::done;
  if (!timer) return timer;
  if (!flag) return flag;
  return Outcome::not_supported;
}

bool is_gone_error(int err) { return err == EIO || err == ENXIO || err == ENODEV; }

namespace {

// The outcome of a read or write that returned n.
Transfer outcome(ssize_t n) {
  Transfer t;
  if (n >= 0)
    t.bytes = static_cast<std::size_t>(n);
  else if (is_gone_error(errno))
    t.gone = true;
  else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
    t.error = errno;
  return t;
}

// A pseudo-terminal that could not be set up, given back.
Failure set_up_failure(int fd) {
  const int err = errno;
  ::close(fd);
  return Failure{std::string("cannot set up a pseudo-terminal: ") + std::strerror(err), err};
}

}  // namespace

// In raw mode with no minimum count, a read with nothing there gives 0 rather than EAGAIN, and
// so does one after a hang-up. One look at the descriptor tells the two apart before the read,
// and spares the read when nothing is there, as at most of the looks a real-time machine takes.
Transfer read_available(int fd, std::uint8_t* buffer, std::size_t size) {
  if (size == 0) return Transfer{};
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 0) < 0) return outcome(::read(fd, buffer, size));
  if (p.revents & POLLNVAL) return Transfer{0, true, 0};
  if (!(p.revents & POLLIN)) return Transfer{0, (p.revents & (POLLHUP | POLLERR)) != 0, 0};
  Transfer t = outcome(::read(fd, buffer, size));
  if (t.bytes == 0 && !t.gone && !t.error) t.gone = (p.revents & (POLLHUP | POLLERR)) != 0;
  return t;
}

Transfer write_some(int fd, const std::uint8_t* bytes, std::size_t size) {
  return size ? outcome(::write(fd, bytes, size)) : Transfer{};
}

bool hung_up(int fd) {
  pollfd p{fd, 0, 0};
  if (::poll(&p, 1, 0) < 0) return false;
  return p.revents & (POLLHUP | POLLERR | POLLNVAL);
}

Result<Pty> open_pty() {
  int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Failure{std::string("cannot open a pseudo-terminal: ") + std::strerror(errno), errno};
  std::array<char, 128> name{};
  termios t{};
  if (::grantpt(fd) != 0 || ::unlockpt(fd) != 0 || ::ptsname_r(fd, name.data(), name.size()) != 0 ||
      ::tcgetattr(fd, &t) != 0)
    return set_up_failure(fd);
  ::cfmakeraw(&t);
  if (::tcsetattr(fd, TCSANOW, &t) != 0 || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0)
    return set_up_failure(fd);
  return Pty{fd, name.data()};
}

}  // namespace pc::tty
