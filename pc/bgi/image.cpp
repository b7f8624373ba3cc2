#include "pc/bgi/image.h"

namespace pc {

namespace {

constexpr int kPlanes = 4;

int row_bytes(int width) { return (width + 7) / 8; }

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
  std::uint8_t* at = out + kImageHeaderBytes;
  const int bytes = row_bytes(width);
  for (int row = 0; row < height; ++row) {
    const int y = area.top + row;
    for (int plane = 0; plane < kPlanes; ++plane) {
      for (int b = 0; b < bytes; ++b) {
        std::uint8_t packed = 0;
        for (int bit = 0; bit < 8; ++bit) {
          const int col = b * 8 + bit, x = area.left + col;
          if (col < width && kWholeScreen.contains(x, y) && ((fb.get(x, y) >> plane) & 1)) packed |= 0x80 >> bit;
        }
        *at++ = packed;
      }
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
    for (int col = 0; col < width; ++col) {
      const int sx = s.origin_x + x + col;
      if (!s.clip.contains(sx, sy)) continue;
      std::uint8_t saved = 0;
      for (int plane = 0; plane < kPlanes; ++plane)
        if (planes[plane * bytes + col / 8] & (0x80 >> (col % 8))) saved |= static_cast<std::uint8_t>(1 << plane);
      s.fb.set(sx, sy, combine(s.fb.get(sx, sy), saved, op));
    }
  }
}

}  // namespace pc
