#include "pc/host/arguments.h"

#include <windows.h>

#include <shellapi.h>

#include "pc/host/win32/wide.h"

namespace pc::host {

namespace {

// The wide argument as main() got it, in the user's code page.
std::string in_code_page(const wchar_t* wide) {
  const int size = ::WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, wide, -1, text.data(), size, nullptr, nullptr);
  return text;
}

}  // namespace

// The process's wide command line is taken only when `argv` is what main() made of it, argument
// by argument: arguments given otherwise (a test calling the runner) are taken as they are.
Utf8Arguments::Utf8Arguments(int argc, char** argv) : texts_(argv, argv + argc) {
  int count = 0;
  wchar_t** wide_arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  bool same = wide_arguments != nullptr && count == argc;
  for (int i = 0; same && i < count; ++i) same = in_code_page(wide_arguments[i]) == argv[i];
  for (int i = 0; same && i < count; ++i) texts_[static_cast<std::size_t>(i)] = utf8(wide_arguments[i]);
  ::LocalFree(wide_arguments);
  for (std::string& text : texts_) pointers_.push_back(text.data());
  pointers_.push_back(nullptr);
}

}  // namespace pc::host
