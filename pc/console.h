// The 80x25 text console: characters in code page 437 with colour attributes, the cursor, the
// text colour, writing with wrap and scroll.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/video.h"

namespace pc {

class Console {
 public:
  explicit Console(TextScreen& screen) : screen_(screen) {}

  // Blank in the current attribute; cursor to column 1, row 1.
  void clrscr();
  // 1-based; positions off the screen are ignored, as the console does.
  void gotoxy(int x, int y);
  void textcolor(int colour) { attr_ = static_cast<std::uint8_t>((attr_ & 0xF0) | (colour & 0x0F)); }
  std::uint8_t attribute() const { return attr_; }

  // One character: "\n" moves down a line, "\r" to column 1, "\b" back one column, "\a" is
  // ignored here (the bell); anything else is written in the current attribute.
  void put(std::uint8_t ch);
  void write(std::string_view text);

  // Text mode is set again (after graphics): the screen is blank, the attribute light grey.
  void reset();

  const TextScreen& screen() const { return screen_; }

 private:
  void newline();
  TextScreen& screen_;
  std::uint8_t attr_ = 0x07;
};

}  // namespace pc
