/*
 * Walks lines and circles in integer steps and leaves clipping to Surface::plot(). Both entry
 * points clamp to 16 bits first, which bounds the walk and keeps the error terms within int.
 */
#include "pc/bgi/stroke.h"

#include <cstdlib>

namespace pc {

namespace {

void plot_thin_ring(const Surface& s, int cx, int cy, int radius, std::uint8_t colour) {
  if (radius < 0) return;
  // Only one octant is walked and the rest mirrored; d tells when y must step in. Radius 2 visits
  // (0, 2) and (1, 2), then stops as x passes y.
  int x = 0, y = radius, d = 1 - radius;
  while (x <= y) {
    const int px[8] = {x, -x, x, -x, y, -y, y, -y};
    const int py[8] = {y, y, -y, -y, x, x, -x, -x};
    for (int i = 0; i < 8; ++i) s.plot(cx + px[i], cy + py[i], colour);
    if (d < 0) {
      d += 2 * x + 3;
    } else {
      d += 2 * (x - y) + 5;
      --y;
    }
    ++x;
  }
}

}  // namespace

void draw_line(const Surface& s, int x1, int y1, int x2, int y2, const Pen& pen) {
  x1 = to_16bit(x1), y1 = to_16bit(y1), x2 = to_16bit(x2), y2 = to_16bit(y2);
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  // A thick line is three lines side by side, across its major direction.
  const bool mostly_horizontal = dx >= dy;
  const int half = pen.thickness > 1 ? 1 : 0;
  int err = dx - dy, x = x1, y = y1;
  for (int step = 0;; ++step) {
    // The step counts clipped pixels too, so clipping does not shift the pattern.
    if (pen.pattern & (0x8000u >> (step % 16))) {
      for (int k = -half; k <= half; ++k) {
        if (mostly_horizontal)
          s.plot(x, y + k, pen.colour);
        else
          s.plot(x + k, y, pen.colour);
      }
    }
    if (x == x2 && y == y2) break;
    const int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
}

void draw_circle(const Surface& s, int cx, int cy, int radius, const Pen& pen) {
  cx = to_16bit(cx), cy = to_16bit(cy), radius = to_16bit(radius);
  if (radius < 0) return;
  const int half = pen.thickness > 1 ? 1 : 0;
  // For radius 0 a thick pen asks for ring -1, which plot_thin_ring() skips.
  for (int r = radius - half; r <= radius + half; ++r) plot_thin_ring(s, cx, cy, r, pen.colour);
}

}  // namespace pc
