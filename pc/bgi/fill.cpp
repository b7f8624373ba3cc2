/*
 * Paints bars and enclosed regions with an 8x8 pattern brush. Both fills shift viewport
 * coordinates to screen coordinates, stay within the clip rectangle and take each pixel's colour
 * from the brush at its screen position. The flood fill works through a list of seeds, filling one
 * horizontal run at a time and queuing the open runs above and below it.
 */
#include "pc/bgi/fill.h"

#include <utility>
#include <vector>

namespace pc {

namespace {

constexpr std::array<FillPattern, kLastPatternStyle + 1> kPatterns{{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // empty: background only
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // horizontal lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // thin slashes
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // thick slashes
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // thick backslashes
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // thin backslashes
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // cross hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // close dots
}};

}  // namespace

// at() throws std::out_of_range for a bad style; a negative one turns into a huge index and is
// caught too.
const FillPattern& fill_pattern(int style) { return kPatterns.at(static_cast<std::size_t>(style)); }

void fill_bar(const Surface& s, int left, int top, int right, int bottom, const Brush& brush) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // Limits are cut to the clip rectangle before any pixel is touched. A bar wholly outside it
  // leaves a start beyond its end, so the loops do nothing.
  const int x0 = std::max(s.clip.left, s.origin_x + to_16bit(left));
  const int x1 = std::min(s.clip.right, s.origin_x + to_16bit(right));
  const int y0 = std::max(s.clip.top, s.origin_y + to_16bit(top));
  const int y1 = std::min(s.clip.bottom, s.origin_y + to_16bit(bottom));
  for (int y = y0; y <= y1; ++y) {
    std::uint8_t* row = &s.fb.pixels[static_cast<std::size_t>(y * kScreenWidth)];
    for (int x = x0; x <= x1; ++x) row[x] = brush.at(x, y);
  }
  ++s.fb.version;
}

void flood_fill(const Surface& s, int x, int y, std::uint8_t border, const Brush& brush) {
  const PixelRect& r = s.clip;
  const int sx = s.origin_x + to_16bit(x), sy = s.origin_y + to_16bit(y);
  if (!r.contains(sx, sy)) return;
  const int width = r.right - r.left + 1;
  // The region is found by the border colour alone: a pattern may paint any colour, the border's
  // among them, so what has been filled is remembered apart from the pixels.
  std::vector<std::uint8_t> done(static_cast<std::size_t>(width * (r.bottom - r.top + 1)), 0);
  // done covers just the clip rectangle, so its index is relative to the corner: with left 10, top
  // 5 and width 10, pixel (12, 6) is entry 12. Callers must keep px and py inside the clip.
  auto open = [&](int px, int py) {
    return s.fb.get(px, py) != border && !done[static_cast<std::size_t>((py - r.top) * width + px - r.left)];
  };
  std::vector<std::pair<int, int>> seeds{{sx, sy}};
  while (!seeds.empty()) {
    auto [px, py] = seeds.back();
    seeds.pop_back();
    // A run reached from two sides can be queued twice; the later seed is dropped here.
    if (!open(px, py)) continue;
    int lx = px, rx = px;
    while (lx > r.left && open(lx - 1, py)) --lx;
    while (rx < r.right && open(rx + 1, py)) ++rx;
    for (int i = lx; i <= rx; ++i) {
      done[static_cast<std::size_t>((py - r.top) * width + i - r.left)] = 1;
      s.fb.set(i, py, brush.at(i, py));
    }
    // Queues one seed for each open stretch, at its leftmost pixel within the run. If the run is 3
    // to 8 and pixels 3, 4, 6 and 7 are open in the next row, the seeds are 3 and 6.
    for (int ny : {py - 1, py + 1}) {
      if (ny < r.top || ny > r.bottom) continue;
      for (int i = lx; i <= rx; ++i)
        if (open(i, ny) && (i == lx || !open(i - 1, ny))) seeds.emplace_back(i, ny);
    }
  }
}

}  // namespace pc
