/*
 * Converts between the framebuffer's one byte a pixel and images stored as four bit planes a row.
 * save_image() writes a header and the planes; draw_image() takes its size from that header and
 * merges each pixel with the screen. Neither knows the buffer's length, so the caller must provide
 * image_bytes() of the size.
 */
#include "pc/bgi/image.h"

#include <algorithm>

namespace pc {

namespace {

constexpr int kPlanes = 4;

int row_bytes(int width) { return (width + 7) / 8; }

// Works on 4-bit palette numbers. Invert ignores the screen and flips the saved pixel, so 5
// becomes 10; the mask keeps the upper bits clear.
std::uint8_t combine(std::uint8_t screen, std::uint8_t saved, ImageOp op) {
  switch (op) {
    case ImageOp::exclusive_or: return screen ^ saved;
    case ImageOp::inclusive_or: return screen | saved;
    case ImageOp::and_: return screen & saved;
    case ImageOp::invert: return static_cast<std::uint8_t>(~saved & 0x0F);
    case ImageOp::copy: break;
  }
  return saved;
}

}  // namespace

// Each plane's row is rounded up to whole bytes: 9x10 pixels take 4 + 4 * 2 * 10 = 84. The height
// is multiplied as size_t, since the largest 16-bit sizes would overflow int.
std::size_t image_bytes(int width, int height) {
  return kImageHeaderBytes + static_cast<std::size_t>(kPlanes * row_bytes(width)) * static_cast<std::size_t>(height);
}

int image_width(const std::uint8_t* image) { return (image[0] | (image[1] << 8)) + 1; }
int image_height(const std::uint8_t* image) { return (image[2] | (image[3] << 8)) + 1; }

void save_image(const Framebuffer& fb, const PixelRect& area, std::uint8_t* out) {
  const int width = area.right - area.left + 1, height = area.bottom - area.top + 1;
  out[0] = static_cast<std::uint8_t>((width - 1) & 0xFF);
  out[1] = static_cast<std::uint8_t>((width - 1) >> 8);
  out[2] = static_cast<std::uint8_t>((height - 1) & 0xFF);
  out[3] = static_cast<std::uint8_t>((height - 1) >> 8);
  const int bytes = row_bytes(width);
  std::uint8_t* planes = out + kImageHeaderBytes;
  for (int row = 0; row < height; ++row, planes += kPlanes * bytes) {
    // The loop below only sets bits, so the row is cleared first; this is also what makes pixels
    // off the screen read as 0.
    std::fill(planes, planes + kPlanes * bytes, 0);
    const int y = area.top + row;
    if (y < 0 || y >= kScreenHeight) continue;
    // Keeps the source index on the screen: left = -3 starts at column 3, and left = 630 on a 640
    // pixel wide screen stops before column 10.
    const int first = std::max(0, -area.left), last = std::min(width, kScreenWidth - area.left);
    const std::uint8_t* src = &fb.pixels[static_cast<std::size_t>(y * kScreenWidth)];
    for (int col = first; col < last; ++col) {
      const std::uint8_t v = src[area.left + col], bit = static_cast<std::uint8_t>(0x80 >> (col % 8));
      for (int plane = 0; plane < kPlanes; ++plane)
        if ((v >> plane) & 1) planes[plane * bytes + col / 8] |= bit;
    }
  }
}

void draw_image(const Surface& s, int x, int y, const std::uint8_t* image, ImageOp op) {
  const int width = image_width(image), height = image_height(image);
  const int bytes = row_bytes(width);
  const std::uint8_t* rows = image + kImageHeaderBytes;
  x = to_16bit(x), y = to_16bit(y);
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* planes = rows + static_cast<std::size_t>(row) * kPlanes * bytes;
    const int sy = s.origin_y + y + row;
    if (sy < s.clip.top || sy > s.clip.bottom) continue;
    // The clip is turned into a range of image columns, so the inner loop needs no test. With the
    // clip and origin both at 100 and x = -4, drawing starts at column 4; an image wholly outside
    // gives an empty range.
    const int first = std::max(0, s.clip.left - s.origin_x - x);
    const int last = std::min(width - 1, s.clip.right - s.origin_x - x);
    std::uint8_t* dst = &s.fb.pixels[static_cast<std::size_t>(sy * kScreenWidth)];
    const int left = s.origin_x + x;
    for (int col = first; col <= last; ++col) {
      const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (col % 8));
      std::uint8_t saved = 0;
      for (int plane = 0; plane < kPlanes; ++plane)
        if (planes[plane * bytes + col / 8] & bit) saved |= static_cast<std::uint8_t>(1 << plane);
      dst[left + col] = combine(dst[left + col], saved, op);
    }
  }
  // The pixels were written directly, not through plot(), so the version is raised here, once for
  // the whole image.
  ++s.fb.version;
}

}  // namespace pc
