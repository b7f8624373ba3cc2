// Bitmap console fonts in the PSF format (version 1 or 2, plain or gzip-compressed), as Debian's
// console-data package installs them: the text mode's 8x16 glyphs and the graphics 8x8 font.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/host/user_folders.h"
#include "pc/result.h"

namespace pc {

struct PsfFont {
  int width = 8;
  int height = 16;
  int bytes_per_row = 1;
  // glyph g, row r: bytes_per_row bytes starting at (g * height + r) * bytes_per_row, most
  // significant bit leftmost. Glyphs are in the font's own order (code page 437 for these).
  std::vector<std::uint8_t> bitmap;
  int glyphs = 0;

  [[nodiscard]] bool pixel(int glyph, int x, int y) const {
    std::size_t at = static_cast<std::size_t>((glyph * height + y) * bytes_per_row + x / 8);
    return (bitmap[at] >> (7 - x % 8)) & 1;
  }
};

// Loads a font file; fails when it cannot be read or is not a PSF font.
Result<PsfFont> load_psf(const std::string& path);

// Where Debian's console-data package puts its fonts (on Windows, the copy beside the programs).
inline const std::string kConsoleFontDir = host::shared_data_file("consolefonts");

}  // namespace pc
