// What a program says on standard error when it refuses to start, shown on the desktop too when
// nobody reads its standard error: a program started from the desktop menu that cannot start
// (no USB-serial adapter plugged in, a device that another program holds, a bad option in the
// menu entry) says why in a box, not only in a log the desktop keeps to itself.
#pragma once

#include <cstddef>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

namespace app {

// The box's lines are not wrapped by the desktop: `text` broken at spaces into lines of at most
// `width` characters (a longer word stands on a line of its own), its own line ends kept.
[[nodiscard]] std::string wrapped(const std::string& text, std::size_t width);

// Characters a line of the box: about 560 pixels in the desktop's usual font, well inside a
// 1024x768 screen.
inline constexpr std::size_t kBoxLine = 80;

class StartupReport {
 public:
  // From now on keeps what is written to std::cerr, still writing it there, when the run is to
  // have a window (`args`, the command line, hold no --headless) and nobody may see standard
  // error (pc/host/console.h: not a terminal; on Windows, a console of the program's own, as
  // the Start menu gives it); otherwise keeps nothing.
  explicit StartupReport(const std::vector<std::string>& args);
  ~StartupReport();  // std::cerr writes only to standard error again
  StartupReport(const StartupReport&) = delete;
  StartupReport& operator=(const StartupReport&) = delete;

  // Shows what was kept, when anything was, in a box titled `title`, and waits until the user
  // dismisses it.
  void show(const std::string& title);

 private:
  class Tee;
  std::unique_ptr<Tee> tee_;
};

}  // namespace app
