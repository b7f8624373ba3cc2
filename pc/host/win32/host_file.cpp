#include "pc/host/host_file.h"

#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "pc/host/win32/wide.h"

namespace pc {

namespace {

// The failure errno says of the C library's call just made.
Failure failed(const std::string& what) { return system_failure(what, errno); }

Status done_or_failed(bool done, const std::string& what) {
  if (done) return {};
  return failed(what);
}

// A descriptor of the C library for `handle`, in binary mode: text mode would turn every line
// feed written into CR LF and end a read at the first ^Z.
Result<int> descriptor_of(HANDLE handle, int flags, const std::string& what) {
  if (handle == INVALID_HANDLE_VALUE) return system_failure(what, host::errno_of_last_error());
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
  if (fd < 0) {
    ::CloseHandle(handle);
    return system_failure(what, EMFILE);
  }
  ::_setmode(fd, _O_BINARY);
  return fd;
}

// Opens the name itself, not what a reparse point (a symbolic link, a junction) at it leads
// to, and refuses such a point: nothing planted at a name is ever written through.
HANDLE open_not_following(const std::string& path, DWORD access, DWORD disposition) {
  HANDLE h = ::CreateFileW(host::wide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return h;
  BY_HANDLE_FILE_INFORMATION info{};
  if (::GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    ::CloseHandle(h);
    ::SetLastError(ERROR_CANT_ACCESS_FILE);
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

// A call of Windows' own that failed or not, its failure in errno's terms.
Status done_or_last_error(BOOL ok, const std::string& what) {
  if (ok) return {};
  return system_failure(what, host::errno_of_last_error());
}

}  // namespace

Result<TemporaryFile> open_temporary_beside(const std::string& target, mode_t mode) {
  // The process id keeps two processes apart, the sequence two calls of one process; a name
  // taken all the same (a file left by a process of the same id, something planted) is passed.
  static std::atomic<unsigned> sequence{0};
  const std::filesystem::path t(host::wide(target));
  const std::string what = "cannot make a temporary file beside " + target;
  Result<int> fd = Failure{what, 0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp =
        host::utf8((t.parent_path() / (L"." + t.filename().wstring() + L"." + std::to_wstring(::_getpid()) + L"-" +
                                       std::to_wstring(++sequence) + L".tmp"))
                       .wstring());
    fd = descriptor_of(open_not_following(temp, GENERIC_READ | GENERIC_WRITE, CREATE_NEW), 0, what);
    if (fd) {
      if (!(mode & 0200)) ::SetFileAttributesW(host::wide(temp).c_str(), FILE_ATTRIBUTE_READONLY);
      return TemporaryFile{*fd, temp};
    }
    if (fd.system_error() != EEXIST) break;
  }
  return fd.failure();
}

std::filesystem::path host_path(const std::string& utf8) { return host::wide(utf8); }

Result<OutputFile> open_output(const std::string& path) {
  const std::wstring name = host::wide(path);
  constexpr int kFlags = _O_WRONLY | _O_BINARY | _O_NOINHERIT;
  int fd = ::_wopen(name.c_str(), kFlags);
  bool created = false;
  if (fd < 0 && errno == ENOENT) {
    fd = ::_wopen(name.c_str(), kFlags | _O_CREAT | _O_EXCL, _S_IREAD | _S_IWRITE);
    created = fd >= 0;
  }
  if (fd < 0) return failed("cannot write " + path);
  return OutputFile{fd, created};
}

// Two handles name one file when its volume and its index on that volume are the same.
bool same_host_file(int fd, const std::string& path) {
  HANDLE other = ::CreateFileW(host::wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (other == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION a{}, b{};
  const HANDLE own = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  const bool known =
      own != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(own, &a) && ::GetFileInformationByHandle(other, &b);
  ::CloseHandle(other);
  return known && a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

Result<int> open_existing(const std::string& path, bool writing) {
  const std::string what = "cannot open " + path;
  if (!writing) {
    HANDLE h =
        ::CreateFileW(host::wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return descriptor_of(h, _O_RDONLY, what);
  }
  return descriptor_of(open_not_following(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING), 0, what);
}

// MoveFileEx without MOVEFILE_REPLACE_EXISTING fails when the name is taken, in one step.
Status rename_into_free_name(const std::string& from, const std::string& to) {
  return done_or_last_error(::MoveFileExW(host::wide(from).c_str(), host::wide(to).c_str(), MOVEFILE_WRITE_THROUGH),
                            "cannot rename " + from + " to " + to);
}

Status rename_over(const std::string& from, const std::string& to) {
  return done_or_last_error(::MoveFileExW(host::wide(from).c_str(), host::wide(to).c_str(),
                                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH),
                            "cannot rename " + from + " to " + to);
}

Status remove_host_file(const std::string& path) {
  return done_or_last_error(::DeleteFileW(host::wide(path).c_str()), "cannot remove " + path);
}

Result<std::size_t> read_some(int fd, void* into, std::size_t size) {
  const unsigned chunk = size > 0x40000000 ? 0x40000000u : static_cast<unsigned>(size);
  const int n = ::_read(fd, into, chunk);
  if (n < 0) return failed("cannot read");
  return static_cast<std::size_t>(n);
}

Status write_all(int fd, const void* data, std::size_t size, std::size_t* written) {
  const char* at = static_cast<const char*>(data);
  std::size_t done = 0;
  Status status;
  while (done < size) {
    const std::size_t left = size - done;
    const int n = ::_write(fd, at + done, left > 0x40000000 ? 0x40000000u : static_cast<unsigned>(left));
    if (n <= 0) {
      status = system_failure("cannot write", n == 0 ? ENOSPC : errno);
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (written) *written = done;
  return status;
}

Result<std::uint64_t> position_of(int fd) {
  const __int64 at = ::_lseeki64(fd, 0, SEEK_CUR);
  if (at < 0) return failed("cannot tell the position");
  return static_cast<std::uint64_t>(at);
}

Result<std::uint64_t> length_of(int fd) {
  const __int64 length = ::_filelengthi64(fd);
  if (length < 0) return failed("cannot tell the length");
  return static_cast<std::uint64_t>(length);
}

Status flush_to_disk(int fd) { return done_or_failed(::_commit(fd) == 0, "cannot put the file on the disk"); }

Status close_host_file(int fd) { return done_or_failed(::_close(fd) == 0, "cannot close the file"); }

// Windows has no run bits, and a file DOS may replace is one the user may write: the new file
// keeps the host's defaults.
void keep_permissions(const std::string&, int, bool) {}

bool read_only_on_host(const std::string& path) {
  const std::wstring name = host::wide(path);
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return true;
  // The user's rights (the file's ACL): an open for writing that is refused as such.
  HANDLE h = ::CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_ACCESS_DENIED;
  ::CloseHandle(h);
  return false;
}

// NTFS journals its directory entries, and the renames above are written through.
void sync_directory(const std::string&) {}

void binary_standard_streams() {
  std::fflush(stdout);
  ::_setmode(::_fileno(stdin), _O_BINARY);
  ::_setmode(::_fileno(stdout), _O_BINARY);
}

namespace {

bool ascii(std::wstring_view name) {
  return std::all_of(name.begin(), name.end(), [](wchar_t c) { return c < 0x80; });
}

}  // namespace

std::string narrow_name(const std::string& path) {
  const std::wstring name = host::wide(path);
  if (ascii(name)) return path;
  const DWORD length = ::GetShortPathNameW(name.c_str(), nullptr, 0);
  if (length > 0) {
    std::wstring short_name(length, L'\0');
    short_name.resize(::GetShortPathNameW(name.c_str(), short_name.data(), length));
    if (!short_name.empty() && ascii(short_name)) return host::utf8(short_name);
  }
  BOOL lossy = FALSE;
  const int size = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), -1, nullptr, 0, nullptr, &lossy);
  if (size <= 1 || lossy) return path;
  std::string in_code_page(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), -1, in_code_page.data(), size, nullptr, &lossy);
  in_code_page.resize(static_cast<std::size_t>(size - 1));
  return in_code_page;
}

std::FILE* scratch_file() {
  wchar_t folder[MAX_PATH + 1];
  wchar_t name[MAX_PATH + 1];
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH || ::GetTempFileNameW(folder, L"zed", 0, name) == 0) {
    errno = ENOENT;
    return nullptr;
  }
  // Removed by the system once the last handle to it is closed, whatever ends the program.
  const HANDLE handle = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    ::DeleteFileW(name);
    errno = EACCES;
    return nullptr;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = ::_fdopen(fd, "w+b");
  if (!file) ::_close(fd);
  return file;
}

bool is_host_link(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(host::wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace pc
