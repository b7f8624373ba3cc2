/*
 * Hands out pointers to font data kept in function-local statics, so each pointer stays usable for
 * the life of the process and callers never free it.
 */
#include "pc/bgi/fonts.h"

#include "pc/bgi/graphics.h"

namespace pc {

const PsfFont* bitmap_font() {
  static const std::optional<PsfFont> font = [] {
    auto f = load_psf(kBitmapFontPath, nullptr);
    // Callers get 8x8 cells with all 256 character codes or nothing at all.
    if (f && (f->width != 8 || f->height != 8 || f->glyphs < 256)) f.reset();
    return f;
  }();
  return font ? &*font : nullptr;
}

const char* stroke_font_file(int font) {
  switch (font) {
    case bgi::TRIPLEX_FONT: return "TRIP.CHR";
    case bgi::COMPLEX_FONT: return "LCOM.CHR";
    default: return nullptr;
  }
}

const StrokeFont* stroke_font(int font) {
  // The first call loads both files, whichever font it asks for. A failed load is kept as well, so
  // a file that appears later is not picked up.
  static const std::optional<StrokeFont> triplex = load_hershey(kTriplexFontPath, nullptr);
  static const std::optional<StrokeFont> complex = load_hershey(kComplexFontPath, nullptr);
  switch (font) {
    case bgi::TRIPLEX_FONT: return triplex ? &*triplex : nullptr;
    case bgi::COMPLEX_FONT: return complex ? &*complex : nullptr;
    default: return nullptr;
  }
}

}  // namespace pc
