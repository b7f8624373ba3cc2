// Pictures as RGB pixels and their PNG files, written with libpng: the screen shots and the
// plot of the line decoder both write theirs through this one writer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pc/result.h"

namespace pc {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes a pixel, rows top to bottom
};

// Writes the picture as an 8-bit RGB PNG into the open file, which stays open. Fails with
// libpng's reason when encoding fails; a failed write of the file itself is left to the caller,
// in the file's error state and errno.
Status write_png(std::FILE* file, const RgbImage& image);

// The PNG file of the picture, as its bytes; fails when encoding does.
Result<std::string> png_bytes(const RgbImage& image);

}  // namespace pc
