#include "pc/console.h"

namespace pc {

void Console::clrscr() {
  for (TextCell& c : screen_.cells) c = TextCell{' ', attr_};
  screen_.cursor_x = screen_.cursor_y = 0;
  ++screen_.version;
}

void Console::gotoxy(int x, int y) {
  if (x < 1 || x > kTextColumns || y < 1 || y > kTextRows) return;
  screen_.cursor_x = x - 1;
  screen_.cursor_y = y - 1;
  ++screen_.version;
}

void Console::newline() {
  if (screen_.cursor_y + 1 < kTextRows) {
    ++screen_.cursor_y;
    return;
  }
  for (int y = 1; y < kTextRows; ++y)
    for (int x = 0; x < kTextColumns; ++x) screen_.at(x, y - 1) = screen_.at(x, y);
  for (int x = 0; x < kTextColumns; ++x) screen_.at(x, kTextRows - 1) = TextCell{' ', attr_};
}

void Console::put(std::uint8_t ch) {
  switch (ch) {
    case '\n': newline(); break;
    case '\r': screen_.cursor_x = 0; break;
    case '\b':
      if (screen_.cursor_x > 0) --screen_.cursor_x;
      break;
    case '\a': break;
    default:
      screen_.at(screen_.cursor_x, screen_.cursor_y) = TextCell{ch, attr_};
      if (++screen_.cursor_x == kTextColumns) {
        screen_.cursor_x = 0;
        newline();
      }
  }
  ++screen_.version;
}

void Console::write(std::string_view text) {
  for (char c : text) put(static_cast<std::uint8_t>(c));
}

void Console::reset() {
  attr_ = 0x07;
  clrscr();
}

}  // namespace pc
