// A simulated machine whose drive Z holds a driver directory "ZEDRA" with the adapter's files,
// and helpers to look at the framebuffer.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "pc/bgi/graphics.h"
#include "pc/dos/dosfs.h"
#include "pc/machine_time.h"
#include "pc/video.h"

namespace pc {
class Machine;
}

namespace bgitest {

namespace fs = std::filesystem;

using Point = std::pair<int, int>;
using Points = std::set<Point>;

struct Box {
  int left, top, right, bottom;
  bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

// "CenterTop" and the like, for the names of parameterised cases.
inline std::string justification_name(int horizontal, int vertical) {
  static const char* const h[] = {"Left", "Center", "Right"};
  static const char* const v[] = {"Bottom", "Center", "Top"};
  return std::string(h[horizontal]) + v[vertical];
}

// The letters and digits of a text, for the names of parameterised cases.
inline std::string name_of(std::string_view text) {
  std::string name;
  for (char c : text)
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name;
}

class BgiTest : public ::testing::Test {
 protected:
  BgiTest();
  ~BgiTest() override;
  // The machine's video memory, its drive map (used as the program uses it, Machine::fs) and
  // its time.
  pc::Video& video();
  pc::DosFs& drives();
  pc::Micros now() const;
  // The width of `text` and the height of a capital in the current font, size and
  // justification, as the adapter sets them.
  int text_width(const char* text);
  int text_height();

  // Opens graphics from "z:\zedra" on a blue screen.
  void open() {
    int driver = bgi::VGA, mode = bgi::VGAHI;
    bgi::initgraph(&driver, &mode, "z:\\zedra");
    ASSERT_EQ(bgi::graphresult(), bgi::grOk);
    bgi::setbkcolor(bgi::BLUE);
    bgi::cleardevice();
  }

  const pc::Framebuffer& fb() { return video().graphics; }

  // The pixels of the screen that are not `background`.
  Points lit(std::uint8_t background = bgi::BLUE) {
    Points p;
    for (int y = 0; y < pc::kScreenHeight; ++y)
      for (int x = 0; x < pc::kScreenWidth; ++x)
        if (fb().get(x, y) != background) p.insert({x, y});
    return p;
  }

  // The pixels of colour `colour`.
  Points of_colour(std::uint8_t colour) {
    Points p;
    for (int y = 0; y < pc::kScreenHeight; ++y)
      for (int x = 0; x < pc::kScreenWidth; ++x)
        if (fb().get(x, y) == colour) p.insert({x, y});
    return p;
  }

  static Box bounds(const Points& p) {
    Box b{pc::kScreenWidth, pc::kScreenHeight, -1, -1};
    for (auto [x, y] : p) {
      b.left = std::min(b.left, x), b.top = std::min(b.top, y);
      b.right = std::max(b.right, x), b.bottom = std::max(b.bottom, y);
    }
    return b;
  }

  std::unique_ptr<pc::Machine> machine;
  fs::path root;
};

}  // namespace bgitest
