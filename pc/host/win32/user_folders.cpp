#include "pc/host/user_folders.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <cerrno>
#include <filesystem>

#include "pc/host/win32/wide.h"

namespace pc::host {

namespace {

std::string known_folder(const KNOWNFOLDERID& id) {
  PWSTR path = nullptr;
  std::string folder;
  if (::SHGetKnownFolderPath(id, 0, nullptr, &path) == S_OK) folder = utf8(path);
  ::CoTaskMemFree(path);
  return folder;
}

}  // namespace

std::string home_of_user() { return known_folder(FOLDERID_Profile); }

std::string local_app_data() { return known_folder(FOLDERID_LocalAppData); }

std::string program_file(const char* argv0) {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return argv0;
    if (n < name.size()) {
      name.resize(n);
      return utf8(name);
    }
    name.resize(name.size() * 2);
  }
}

// A program that the installer put on drive C (C:\ZEDRA\ZEDRA.EXE) has no data folder beside
// it: the one of the distribution installed for this user (%LOCALAPPDATA%\zedra, where the
// Windows installer puts bin\ and share\) serves it.
std::string shared_data_file(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path programs = fs::path(wide(program_file(""))).parent_path();
  const fs::path beside = (programs.parent_path() / L"share" / L"zedra" / wide(name)).make_preferred();
  std::error_code ec;
  const std::string local = local_app_data();
  if (!fs::exists(beside, ec) && !local.empty()) {
    const fs::path installed = (fs::path(wide(local)) / L"zedra" / L"share" / L"zedra" / wide(name)).make_preferred();
    if (fs::exists(installed, ec)) return utf8(installed.wstring());
  }
  return utf8(beside.wstring());
}

Status make_new_folder(const std::string& path) {
  if (::CreateDirectoryW(wide(path).c_str(), nullptr)) return {};
  return system_failure("cannot make " + path, errno_of_last_error());
}

}  // namespace pc::host
