// Horizontal text in the default 8x8 bitmap font (magnified 1 to 10 times) or a stroked font
// (scaled by a ratio), placed by its justification.
//
// Placement: the text of width w starts at x (left), x - w/2 (centre) or x - w (right). The
// bitmap font's cell of height h starts at row y (top), y - h/2 (centre) or y - h (bottom). A
// stroked text puts the top of its capitals on y (top), its baseline on y (bottom), or y halfway
// between the two (centre).
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/bgi/hershey.h"
#include "pc/bgi/surface.h"
#include "pc/psf.h"

namespace pc {

// A magnification of mult / div, horizontally and vertically.
struct CharScale {
  int mult_x = 1, div_x = 1, mult_y = 1, div_y = 1;
};

// The magnification of character size 0, the user character size: nine tenths of the font's
// own size. At one font unit a pixel the triplex sets the installer's 35-character
// title 682 pixels wide, more than the screen; at 9/10 it takes 614 and stays inside the
// screen's frame, while the narrower texts placed at size 0 (the main menu's title in its
// frame, the time-out message in its box, the parameter display's caption over its bars) keep
// their places with room to spare. Capitals are 19 pixels high.
constexpr CharScale kUserCharSize{9, 10, 9, 10};

// The magnification of a stroked font at a character size: 0 is kUserCharSize, 1 to 10 a fixed
// table in which size 4 is the font's own size (one font unit a pixel).
CharScale stroke_scale(int size);

struct TextLayout {
  const PsfFont* bitmap = nullptr;  // used when `stroked` is null
  const StrokeFont* stroked = nullptr;
  int size = 1;        // bitmap magnification, 1 to 10
  CharScale scale;     // stroked magnification
  int horizontal = 0;  // 0 left, 1 centre, 2 right
  int vertical = 2;    // 0 bottom, 1 centre, 2 top
};

int text_width(const TextLayout& layout, std::string_view text);
int text_height(const TextLayout& layout);
void draw_text(const Surface& s, int x, int y, const TextLayout& layout, std::string_view text, std::uint8_t colour);

}  // namespace pc
