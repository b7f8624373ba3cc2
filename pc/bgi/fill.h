// Area fills: the adapter's 8x8 fill patterns, filled bars and the flood fill to a border colour.
#pragma once

#include <array>
#include <cstdint>

#include "pc/bgi/surface.h"

namespace pc {

using FillPattern = std::array<std::uint8_t, 8>;  // a byte a row, most significant bit leftmost

// The pattern of a fill style, EMPTY_FILL (0) to CLOSE_DOT_FILL (11); `style` must be in range.
const FillPattern& fill_pattern(int style);
constexpr int kLastPatternStyle = 11;

// Set pattern bits take the fill colour, clear bits the background colour. The pattern is
// aligned to the screen, so fills that meet continue each other's pattern.
struct Brush {
  FillPattern pattern;
  std::uint8_t colour;
  std::uint8_t background;

  std::uint8_t at(int screen_x, int screen_y) const {
    return (pattern[static_cast<std::size_t>(screen_y & 7)] & (0x80 >> (screen_x & 7))) ? colour : background;
  }
};

// The rectangle with both corners inclusive, any corner order, without an outline.
void fill_bar(const Surface& s, int left, int top, int right, int bottom, const Brush& brush);

// Fills the region around (x, y) that pixels of the `border` colour enclose (4-connected), within
// the clip rectangle. Pixels of any other colour are filled over; a seed on the border colour or
// outside the clip rectangle fills nothing.
void flood_fill(const Surface& s, int x, int y, std::uint8_t border, const Brush& brush);

}  // namespace pc
