// Saved screen areas, laid out as the VGA's planar memory holds them: a 4-byte header (width - 1
// and height - 1, 16 bits each, low byte first), then for each row the four bit planes, each
// ceil(width / 8) bytes with the leftmost pixel in the most significant bit. A 640x120 band
// takes 38404 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/bgi/surface.h"

namespace pc {

constexpr std::size_t kImageHeaderBytes = 4;

std::size_t image_bytes(int width, int height);
// The size a saved image's header gives.
int image_width(const std::uint8_t* image);
int image_height(const std::uint8_t* image);

// Copies the screen pixels of `area` (any part off the screen reads as 0) into `out`, which
// holds image_bytes(...) of the area's size.
void save_image(const Framebuffer& fb, const PixelRect& area, std::uint8_t* out);

// How a saved pixel meets the one on the screen.
enum class ImageOp { copy, exclusive_or, inclusive_or, and_, invert };

// Draws a saved image with its top-left corner at (x, y) of the surface.
void draw_image(const Surface& s, int x, int y, const std::uint8_t* image, ImageOp op);

}  // namespace pc
