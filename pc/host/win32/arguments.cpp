#include "pc/host/arguments.h"

#include <windows.h>

#include <shellapi.h>

#include "pc/host/win32/wide.h"

namespace pc::host {

Utf8Arguments::Utf8Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide_arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide_arguments != nullptr && count == argc) {
    for (int i = 0; i < count; ++i) texts_.push_back(utf8(wide_arguments[i]));
  } else {
    texts_.assign(argv, argv + argc);  // a command line that does not split as main's did
  }
  ::LocalFree(wide_arguments);
  for (std::string& text : texts_) pointers_.push_back(text.data());
  pointers_.push_back(nullptr);
}

}  // namespace pc::host
