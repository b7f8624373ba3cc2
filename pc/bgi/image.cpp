#include "pc/bgi/image.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace pc {

namespace {

constexpr int kPlanes = 4;

int row_bytes(int width) { return (width + 7) / 8; }

// Pixel value v (0-15) as the planes hold it: bit p of v at bit 8p, one byte a plane; shifted
// by 7 - column % 8, it lands on that column's bit of each plane's byte.
constexpr std::array<std::uint32_t, 16> kPlaneBits = [] {
  std::array<std::uint32_t, 16> t{};
  for (unsigned v = 0; v < 16; ++v)
    for (int plane = 0; plane < kPlanes; ++plane)
      if ((v >> plane) & 1) t[v] |= 1u << (8 * plane);
  return t;
}();

// The lowest bit of each byte of `eight` (byte i the pixel of column i), gathered into one plane
// byte with column 0 in its most significant bit: the product puts the bit of byte i at bit
// 63 - i, and no two of the partial products that reach the top byte meet.
inline std::uint8_t plane_byte(std::uint64_t eight) {
  return static_cast<std::uint8_t>(((eight & 0x0101010101010101u) * 0x8040201008040201u) >> 56);
}

// A plane byte spread over eight pixels: byte i (bits 8i to 8i + 7) is 1 when the byte's bit
// for column i (the most significant bit for column 0) is set.
constexpr std::array<std::uint64_t, 256> kPixelBits = [] {
  std::array<std::uint64_t, 256> t{};
  for (unsigned b = 0; b < 256; ++b)
    for (int col = 0; col < 8; ++col)
      if (b & (0x80u >> col)) t[b] |= std::uint64_t{1} << (8 * col);
  return t;
}();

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
    std::fill(planes, planes + kPlanes * bytes, 0);
    const int y = area.top + row;
    if (y < 0 || y >= kScreenHeight) continue;
    const int first = std::max(0, -area.left), last = std::min(width, kScreenWidth - area.left) - 1;
    const std::uint8_t* src = &fb.pixels[static_cast<std::size_t>(y * kScreenWidth)];
    // A byte of each plane at a time: the eight pixels of one column byte, those on the screen.
    for (int group = first / 8; group <= last / 8 && first <= last; ++group) {
      const int from = std::max(first, group * 8), to = std::min(last, group * 8 + 7);
      if (to - from == 7 && std::endian::native == std::endian::little) {
        std::uint64_t eight = 0;  // byte i is pixel i
        std::memcpy(&eight, src + area.left + from, sizeof eight);
        for (int plane = 0; plane < kPlanes; ++plane) planes[plane * bytes + group] = plane_byte(eight >> plane);
        continue;
      }
      std::uint32_t spread = 0;
      for (int col = from; col <= to; ++col) spread |= kPlaneBits[src[area.left + col] & 0x0F] << (7 - col % 8);
      for (int plane = 0; plane < kPlanes; ++plane)
        planes[plane * bytes + group] = static_cast<std::uint8_t>(spread >> (8 * plane));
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
    const int first = std::max(0, s.clip.left - s.origin_x - x);
    const int last = std::min(width - 1, s.clip.right - s.origin_x - x);
    std::uint8_t* dst = &s.fb.pixels[static_cast<std::size_t>(sy * kScreenWidth)];
    const int left = s.origin_x + x;
    // The four plane bytes of a column byte make its eight pixels at once.
    for (int group = first / 8; group <= last / 8 && first <= last; ++group) {
      std::uint64_t saved = 0;
      for (int plane = 0; plane < kPlanes; ++plane) saved |= kPixelBits[planes[plane * bytes + group]] << plane;
      const int from = std::max(first, group * 8), to = std::min(last, group * 8 + 7);
      if (op == ImageOp::copy && to - from == 7 && std::endian::native == std::endian::little) {
        std::memcpy(dst + left + from, &saved, sizeof saved);  // byte i of `saved` is pixel i
        continue;
      }
      for (int col = from; col <= to; ++col)
        dst[left + col] = combine(dst[left + col], static_cast<std::uint8_t>(saved >> (8 * (col % 8))), op);
    }
  }
  ++s.fb.version;
}

}  // namespace pc
