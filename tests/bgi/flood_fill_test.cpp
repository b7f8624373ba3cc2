// The flood fill against a plain pixel-by-pixel search over the same screen: random screens of
// border and other colours, random clip rectangles and seeds, patterns that paint the border
// colour too. The fill must paint exactly the 4-connected region of non-border pixels around the
// seed inside the clip rectangle, each with the brush's colour there, and leave the rest alone.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "pc/bgi/fill.h"
#include "tests/support/case_name.h"

namespace {

struct Screen {
  const char* name;
  int border_percent;  // share of pixels in the border colour
  int pattern_style;
  std::uint8_t colour, background;  // of the brush; colour 15 is the border's own
};

constexpr std::uint8_t kBorder = 15;

// What the fill must leave: the region by a breadth-first search from the seed.
pc::Framebuffer Expected(const pc::Framebuffer& before, const pc::PixelRect& clip, int sx, int sy,
                         const pc::Brush& brush) {
  pc::Framebuffer after = before;
  if (!clip.contains(sx, sy) || before.get(sx, sy) == kBorder) return after;
  std::vector<bool> seen(pc::kScreenWidth * pc::kScreenHeight, false);
  std::vector<std::pair<int, int>> todo{{sx, sy}};
  seen[static_cast<std::size_t>(sy * pc::kScreenWidth + sx)] = true;
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    after.set(x, y, brush.at(x, y));
    for (const auto& [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
      const std::size_t i = static_cast<std::size_t>(ny * pc::kScreenWidth + nx);
      if (!clip.contains(nx, ny) || seen[i] || before.get(nx, ny) == kBorder) continue;
      seen[i] = true;
      todo.emplace_back(nx, ny);
    }
  }
  return after;
}

class FloodFill : public testing::TestWithParam<Screen> {};

TEST_P(FloodFill, PaintsExactlyTheRegionAPixelSearchFinds) {
  const Screen& c = GetParam();
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 rng(seed);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    pc::Framebuffer fb;
    for (int y = 0; y < pc::kScreenHeight; ++y)
      for (int x = 0; x < pc::kScreenWidth; ++x)
        fb.set(x, y, between(0, 99) < c.border_percent ? kBorder : static_cast<std::uint8_t>(between(0, 14)));
    // Every fourth round the whole screen; else a clip rectangle somewhere on it.
    pc::PixelRect clip = pc::kWholeScreen;
    if (seed % 4 != 0) {
      clip.left = between(0, pc::kScreenWidth - 1);
      clip.right = between(clip.left, pc::kScreenWidth - 1);
      clip.top = between(0, pc::kScreenHeight - 1);
      clip.bottom = between(clip.top, pc::kScreenHeight - 1);
    }
    const int ox = between(0, clip.left), oy = between(0, clip.top);
    const int x = between(clip.left - 2, clip.right + 2), y = between(clip.top - 2, clip.bottom + 2);
    const pc::Brush brush{pc::fill_pattern(c.pattern_style), c.colour, c.background};
    const pc::Framebuffer want = Expected(fb, clip, x, y, brush);

    pc::flood_fill(pc::Surface{fb, ox, oy, clip}, x - ox, y - oy, kBorder, brush);
    ASSERT_TRUE(fb.pixels == want.pixels) << "seed " << seed << ": fill from " << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, FloodFill,
                         testing::Values(Screen{"open_solid", 10, 1, 4, 1}, Screen{"maze_solid", 40, 1, 2, 0},
                                         Screen{"sparse_border_coloured_solid", 20, 1, kBorder, 0},
                                         Screen{"maze_interleave_in_border_colour", 35, 9, kBorder, 3},
                                         Screen{"open_hatch_background_in_border_colour", 5, 7, 6, kBorder},
                                         Screen{"walled_close_dots", 55, 11, 12, 1},
                                         // A pattern whose rows repeat only every 8 pixels.
                                         Screen{"open_thick_slashes", 10, 4, 9, 1}),
                         test_support::CaseName());

}  // namespace
