// The start-up box's text, wrapped for a desktop that does not wrap it: a refusal of about 170
// characters on one line was 1,195 pixels wide, cut off at both ends on a 1024x768 screen.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/startup_report.h"

namespace {

TEST(StartupBox, LongLinesAreWrappedAtSpacesAndLineEndsKept) {
  const struct {
    const char* text;
    std::size_t width;
    const char* lines;
  } cases[] = {
      {"one two three four", 9, "one two\nthree\nfour"},          {"short", 9, "short"}, {"a\nb c", 9, "a\nb c"},
      {"averyveryverylongword x", 9, "averyveryverylongword\nx"}, {"", 9, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(app::wrapped(c.text, c.width), c.lines) << c.text;
}

TEST(StartupBox, ARefusalFitsTheBoxLines) {
  const std::string refusal =
      "zedra-configurator-en: --com1=auto: no USB-serial adapter is plugged in (looked for /dev/ttyUSB* and "
      "/dev/ttyACM*): plug the adapter in, or name the port with --com1=/dev/ttyS0, then start the program again";
  std::istringstream lines(app::wrapped(refusal, app::kBoxLine));
  std::string line, joined;
  int count = 0;
  while (std::getline(lines, line)) {
    EXPECT_LE(line.size(), app::kBoxLine) << line;
    joined += (joined.empty() ? "" : " ") + line;
    ++count;
  }
  EXPECT_GE(count, 3);
  EXPECT_EQ(joined, refusal) << "nothing lost or added but the breaks";
}

}  // namespace
