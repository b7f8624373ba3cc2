#include "pc/bgi/fonts.h"

#include <optional>

#include "pc/bgi/graphics.h"

namespace pc {

const PsfFont* bitmap_font() {
  // A font that is missing or of another size leaves graphics without their text.
  static const std::optional<PsfFont> font = []() -> std::optional<PsfFont> {
    Result<PsfFont> f = load_psf(kBitmapFontPath);
    if (!f || f->width != 8 || f->height != 8 || f->glyphs < 256) return std::nullopt;
    return *std::move(f);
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
  static const Result<StrokeFont> triplex = load_hershey(kTriplexFontPath);
  static const Result<StrokeFont> complex = load_hershey(kComplexFontPath);
  switch (font) {
    case bgi::TRIPLEX_FONT: return triplex ? &*triplex : nullptr;
    case bgi::COMPLEX_FONT: return complex ? &*complex : nullptr;
    default: return nullptr;
  }
}

}  // namespace pc
