#include "pc/bgi/text.h"

#include <array>

#include "pc/bgi/stroke.h"

namespace pc {

namespace {

constexpr int kCell = 8;  // the bitmap font's cell, in pixels at size 1

// Character sizes 1 to 10 of the stroked fonts, as ratios of the font's own size.
// clang-format off
constexpr std::array<CharScale, 10> kStrokeSizes{{
    {3, 5, 3, 5}, {2, 3, 2, 3}, {3, 4, 3, 4}, {1, 1, 1, 1}, {4, 3, 4, 3},
    {5, 3, 5, 3}, {2, 1, 2, 1}, {5, 2, 5, 2}, {3, 1, 3, 1}, {4, 1, 4, 1},
}};
// clang-format on

// v * mult / div rounded to the nearest integer, halves away from zero, so that a glyph scales
// alike above and below its baseline.
int scaled(long long v, int mult, int div) {
  const long long n = v * mult;
  // Adds half the divisor before dividing: 7 at 1/2 gives (14 + 2) / 4 = 4, and -7 gives -4. The
  // divisor must be positive.
  const long long q = (2 * (n < 0 ? -n : n) + div) / (2LL * div);
  return static_cast<int>(n < 0 ? -q : q);
}

// Codes without a glyph add nothing here and are skipped in draw_stroked(), so the measured and
// drawn widths agree.
int stroke_units(const StrokeFont& font, std::string_view text) {
  int units = 0;
  for (char c : text)
    if (const StrokeGlyph* g = font.glyph(static_cast<unsigned char>(c))) units += g->advance();
  return units;
}

int justified_x(int x, int width, int horizontal) {
  return horizontal == 1 ? x - width / 2 : horizontal == 2 ? x - width : x;
}

void draw_bitmap(const Surface& s, int x, int top, const TextLayout& l, std::string_view text, std::uint8_t colour) {
  // Without the bitmap font nothing is drawn, though text_width() and text_height() still give the
  // size the text would take.
  if (!l.bitmap) return;
  const int n = l.size;
  for (char c : text) {
    const int glyph = static_cast<unsigned char>(c);
    for (int gy = 0; gy < kCell; ++gy)
      for (int gx = 0; gx < kCell; ++gx) {
        if (!l.bitmap->pixel(glyph, gx, gy)) continue;
        for (int dy = 0; dy < n; ++dy)
          for (int dx = 0; dx < n; ++dx) s.plot(x + gx * n + dx, top + gy * n + dy, colour);
      }
    x += kCell * n;
  }
}

void draw_stroked(const Surface& s, int x, int baseline, const TextLayout& l, std::string_view text,
                  std::uint8_t colour) {
  const StrokeFont& font = *l.stroked;
  const CharScale& k = l.scale;
  const Pen pen{0xFFFF, 1, colour};
  int pen_units = 0;
  for (char c : text) {
    const StrokeGlyph* g = font.glyph(static_cast<unsigned char>(c));
    if (!g) continue;
    auto to_x = [&](const StrokePoint& p) { return x + scaled(pen_units + p.x - g->left, k.mult_x, k.div_x); };
    auto to_y = [&](const StrokePoint& p) { return baseline + scaled(p.y - font.baseline, k.mult_y, k.div_y); };
    for (const auto& stroke : g->strokes) {
      if (stroke.size() == 1) s.plot(to_x(stroke[0]), to_y(stroke[0]), colour);
      for (std::size_t i = 1; i < stroke.size(); ++i)
        draw_line(s, to_x(stroke[i - 1]), to_y(stroke[i - 1]), to_x(stroke[i]), to_y(stroke[i]), pen);
    }
    pen_units += g->advance();
  }
}

}  // namespace

CharScale stroke_scale(int size) {
  if (size < 1 || size > static_cast<int>(kStrokeSizes.size())) return kUserCharSize;
  return kStrokeSizes[static_cast<std::size_t>(size - 1)];
}

int text_width(const TextLayout& l, std::string_view text) {
  if (l.stroked) return scaled(stroke_units(*l.stroked, text), l.scale.mult_x, l.scale.div_x);
  return kCell * l.size * static_cast<int>(text.size());
}

int text_height(const TextLayout& l) {
  if (l.stroked) return scaled(l.stroked->baseline - l.stroked->cap_top, l.scale.mult_y, l.scale.div_y);
  return kCell * l.size;
}

void draw_text(const Surface& s, int x, int y, const TextLayout& l, std::string_view text, std::uint8_t colour) {
  x = to_16bit(x), y = to_16bit(y);
  const int left = justified_x(x, text_width(l, text), l.horizontal);
  const int h = text_height(l);
  if (l.stroked) {
    // Stroked text hangs on its baseline, so descenders reach below y when vertical is 0. With h =
    // 21 and y = 100, the baseline is 121 for top, 110 for centre and 100 for bottom.
    const int baseline = l.vertical == 2 ? y + h : l.vertical == 1 ? y + h / 2 : y;
    draw_stroked(s, left, baseline, l, text, colour);
  } else {
    // The bitmap font is placed by its top row. At size 1 and y = 100, bottom justification fills
    // rows 92 to 99, just above y.
    const int top = l.vertical == 2 ? y : l.vertical == 1 ? y - h / 2 : y - h;
    draw_bitmap(s, left, top, l, text, colour);
  }
}

}  // namespace pc
