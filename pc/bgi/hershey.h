// Stroked fonts in the Hershey ".jhf" format, as Debian's hershey-fonts-data installs them: one
// record a glyph, in character order from the space on. A record is a 5-column glyph number,
// a 3-column count of coordinate pairs, then the pairs, each two characters whose codes less
// that of "R" give x and y (y downwards); the first pair holds the left and right margins and
// " R" lifts the pen. Long records may continue on the following lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pc/result.h"

namespace pc {

struct StrokePoint {
  int x, y;
};

struct StrokeGlyph {
  int left = 0, right = 0;                        // margins, x of the pen before and after
  std::vector<std::vector<StrokePoint>> strokes;  // each a polyline
  [[nodiscard]] int advance() const { return right - left; }
};

struct StrokeFont {
  static constexpr int kFirstCode = 32;
  std::vector<StrokeGlyph> glyphs;  // code kFirstCode + i
  int cap_top = 0;                  // y of the top of the capitals ("H")
  int baseline = 0;                 // y of the line the capitals stand on

  // The glyph of a character code, nullptr when the font has none.
  [[nodiscard]] const StrokeGlyph* glyph(unsigned char code) const {
    std::size_t i = static_cast<std::size_t>(code) - kFirstCode;
    return code >= kFirstCode && i < glyphs.size() ? &glyphs[i] : nullptr;
  }
};

// Fails when the text is not a font of this format or has no "H".
Result<StrokeFont> parse_hershey(std::string_view text);
// Fails also when the file cannot be read; the failure names the file.
Result<StrokeFont> load_hershey(const std::string& path);

}  // namespace pc
