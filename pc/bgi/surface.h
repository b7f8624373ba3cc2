// The framebuffer as the drawing calls see it: coordinates relative to the viewport's corner,
// pixels kept inside a clip rectangle (the viewport when clipping is on, else the screen).
#pragma once

#include <algorithm>
#include <cstdint>

#include "pc/video.h"

namespace pc {

// A rectangle of screen pixels, both corners inclusive.
struct PixelRect {
  int left, top, right, bottom;

  bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

constexpr PixelRect kWholeScreen{0, 0, kScreenWidth - 1, kScreenHeight - 1};

struct Surface {
  Framebuffer& fb;
  int origin_x = 0, origin_y = 0;  // the viewport's top-left corner on the screen
  PixelRect clip = kWholeScreen;   // always within the screen

  void plot(int x, int y, std::uint8_t colour) const {
    int sx = origin_x + x, sy = origin_y + y;
    if (clip.contains(sx, sy)) fb.set(sx, sy, colour);
  }
};

// Coordinates the adapter takes are 16-bit, as on the PC; larger values are held at the limits,
// which also bounds the work of one call.
inline int to_16bit(int v) { return std::clamp(v, -32768, 32767); }

}  // namespace pc
