#include "pc/bgi/fill.h"

#include <algorithm>
#include <cstring>
#include <iterator>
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

namespace {

// Paints row[left..right] of screen row y with the brush: a pattern row of one colour (solid,
// empty, or a fill colour that is also the background) as one run, any other eight pixels (one
// pattern byte) at a time where the run covers them whole.
void paint_run(std::uint8_t* row, int left, int right, int y, const Brush& brush) {
  if (left > right) return;
  const std::uint8_t bits = brush.pattern[static_cast<std::size_t>(y & 7)];
  if (bits == 0x00 || bits == 0xFF || brush.colour == brush.background) {
    std::memset(row + left, bits ? brush.colour : brush.background, static_cast<std::size_t>(right - left + 1));
    return;
  }
  std::uint8_t cycle[8];
  for (int i = 0; i < 8; ++i) cycle[i] = brush.at(i, y);
  int x = left;
  for (; x <= right && (x & 7) != 0; ++x) row[x] = cycle[x & 7];
  for (; x + 7 <= right; x += 8) std::memcpy(row + x, cycle, sizeof cycle);
  for (; x <= right; ++x) row[x] = cycle[x & 7];
}

}  // namespace

void fill_bar(const Surface& s, int left, int top, int right, int bottom, const Brush& brush) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const int x0 = std::max(s.clip.left, s.origin_x + to_16bit(left));
  const int x1 = std::min(s.clip.right, s.origin_x + to_16bit(right));
  const int y0 = std::max(s.clip.top, s.origin_y + to_16bit(top));
  const int y1 = std::min(s.clip.bottom, s.origin_y + to_16bit(bottom));
  for (int y = y0; y <= y1; ++y) paint_run(&s.fb.pixels[static_cast<std::size_t>(y * kScreenWidth)], x0, x1, y, brush);
  ++s.fb.version;
}

namespace {

// The runs a flood fill has painted, by row: a run is a whole stretch of pixels between border
// pixels (or the clip edges), so a pixel has been filled exactly when a run of its row holds it.
// Each row of the clip rectangle has the head of a list; only the rows the fill reaches have runs.
class FilledRuns {
 public:
  FilledRuns(int top, int rows) : top_(top), first_(static_cast<std::size_t>(rows), kNone) {}

  void add(int y, int left, int right) {
    int& head = first_[row(y)];
    runs_.push_back({left, right, head});
    head = static_cast<int>(runs_.size() - 1);
  }
  // The right end of the filled run of row y that holds x, or -1.
  int right_end(int y, int x) const {
    for (int i = first_[row(y)]; i != kNone; i = runs_[static_cast<std::size_t>(i)].next) {
      const Run& r = runs_[static_cast<std::size_t>(i)];
      if (x >= r.left && x <= r.right) return r.right;
    }
    return -1;
  }

 private:
  static constexpr int kNone = -1;
  struct Run {
    int left, right, next;
  };
  std::size_t row(int y) const { return static_cast<std::size_t>(y - top_); }

  int top_;
  std::vector<int> first_;  // the last run added to each row, kNone for none
  std::vector<Run> runs_;
};

// The first pixel of `colour` in row[from..to], to + 1 when there is none.
int first_of(const std::uint8_t* row, int from, int to, std::uint8_t colour) {
  if (from > to) return to + 1;
  const void* hit = std::memchr(row + from, colour, static_cast<std::size_t>(to - from + 1));
  return hit ? static_cast<int>(static_cast<const std::uint8_t*>(hit) - row) : to + 1;
}

// The last pixel of `colour` in row[from..to], from - 1 when there is none.
int last_of(const std::uint8_t* row, int from, int to, std::uint8_t colour) {
  if (from > to) return from - 1;
  // Standard C++ rather than glibc's memrchr, which not every host's C library has.
  const std::reverse_iterator<const std::uint8_t*> first(row + to + 1), last(row + from);
  const auto hit = std::find(first, last, colour);
  return hit == last ? from - 1 : static_cast<int>(hit.base() - row) - 1;
}

}  // namespace

void flood_fill(const Surface& s, int x, int y, std::uint8_t border, const Brush& brush) {
  const PixelRect& r = s.clip;
  const int sx = s.origin_x + to_16bit(x), sy = s.origin_y + to_16bit(y);
  if (!r.contains(sx, sy) || s.fb.get(sx, sy) == border) return;
  // The region is found by the border colour alone: a pattern may paint any colour, the border's
  // among them, so what has been filled is remembered apart from the pixels, as the runs filled.
  // A pixel outside those runs still has its colour from before the fill.
  FilledRuns filled(r.top, r.bottom - r.top + 1);
  std::vector<std::pair<int, int>> seeds{{sx, sy}};
  while (!seeds.empty()) {
    const auto [px, py] = seeds.back();
    seeds.pop_back();
    if (filled.right_end(py, px) >= 0) continue;
    std::uint8_t* row = &s.fb.pixels[static_cast<std::size_t>(py * kScreenWidth)];
    const int lx = last_of(row, r.left, px - 1, border) + 1;
    const int rx = first_of(row, px + 1, r.right, border) - 1;
    filled.add(py, lx, rx);
    paint_run(row, lx, rx, py, brush);
    ++s.fb.version;
    // A seed for each run of the rows above and below that touches this one and is not filled.
    for (int ny : {py - 1, py + 1}) {
      if (ny < r.top || ny > r.bottom) continue;
      const std::uint8_t* next = &s.fb.pixels[static_cast<std::size_t>(ny * kScreenWidth)];
      for (int i = lx; i <= rx; ++i) {
        if (next[i] == border) continue;
        if (const int end = filled.right_end(ny, i); end >= 0) {
          i = end;
          continue;
        }
        seeds.emplace_back(i, ny);
        i = first_of(next, i + 1, rx, border);  // the run's end; the border pixel after it is passed
      }
    }
  }
}

}  // namespace pc
