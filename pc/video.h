// The video memory the display presents: the 640x480 16-colour graphics framebuffer and the
// 80x25 text screen, and which of the two the adapter shows.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

struct Rgb {
  std::uint8_t r, g, b;
};

// The standard 16-colour palette, by palette number.
// clang-format off
constexpr std::array<Rgb, 16> kPalette{{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};
// clang-format on

struct Framebuffer {
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels{};
  std::uint64_t version = 0;  // increases with every change

  std::uint8_t get(int x, int y) const { return pixels[static_cast<std::size_t>(y * kScreenWidth + x)]; }
  void set(int x, int y, std::uint8_t colour) {
    pixels[static_cast<std::size_t>(y * kScreenWidth + x)] = colour & 0x0F;
    ++version;
  }
};

struct TextCell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;  // low nibble foreground, high nibble background
};

struct TextScreen {
  std::array<TextCell, kTextColumns * kTextRows> cells{};
  int cursor_x = 0, cursor_y = 0;  // 0-based
  std::uint64_t version = 0;

  TextCell& at(int x, int y) { return cells[static_cast<std::size_t>(y * kTextColumns + x)]; }
  const TextCell& at(int x, int y) const { return cells[static_cast<std::size_t>(y * kTextColumns + x)]; }
};

enum class VideoMode { text, graphics };

struct Video {
  VideoMode mode = VideoMode::text;
  Framebuffer graphics;
  TextScreen text;
  std::uint64_t mode_version = 0;

  // Changes whenever anything the display shows changes.
  std::uint64_t version() const { return graphics.version + text.version + mode_version; }
  void set_mode(VideoMode m) {
    mode = m;
    ++mode_version;
  }
};

}  // namespace pc
