// Lines and circles: the outline primitives, drawn pixel by pixel into a surface.
#pragma once

#include <cstdint>

#include "pc/bgi/surface.h"

namespace pc {

// How lines are drawn: a 16-pixel on/off pattern (most significant bit first, repeating along
// the line), a thickness of 1 or 3 pixels, a colour.
struct Pen {
  std::uint16_t pattern = 0xFFFF;
  int thickness = 1;
  std::uint8_t colour = 15;
};

// Both end points are drawn; the pixels are those of Bresenham's walk from (x1, y1).
void draw_line(const Surface& s, int x1, int y1, int x2, int y2, const Pen& pen);

// The midpoint circle of `radius` (0 gives the centre pixel, negative nothing), symmetric in its
// eight octants, aspect 1:1. A thick pen draws the rings radius - 1 to radius + 1; circles take
// no line pattern.
void draw_circle(const Surface& s, int cx, int cy, int radius, const Pen& pen);

}  // namespace pc
