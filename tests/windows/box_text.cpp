// Prints what a box on the desktop says, for the Windows stage's scripts: the texts of the
// controls of the top-level window titled TITLE (its message, its buttons), each followed by an
// empty line, in UTF-8. Status 1 when no window has that title.
//
//   box_text TITLE
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

BOOL CALLBACK print_text(HWND control, LPARAM) {
  wchar_t text[4096];
  const int length = ::GetWindowTextW(control, text, sizeof text / sizeof text[0]);
  if (length <= 0) return TRUE;
  std::string utf8(static_cast<std::size_t>(length) * 4, '\0');
  const int size =
      ::WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
  utf8.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fputs("\n\n", stdout);
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: box_text TITLE\n", stderr);
    return 2;
  }
  const HWND box = ::FindWindowW(nullptr, argv[1]);
  if (box == nullptr) return 1;
  ::EnumChildWindows(box, print_text, 0);
  return 0;
}
