// The BGI graphics interface the tool draws with, on the machine's 640x480 16-colour screen.
//
// Coordinates are pixels relative to the current viewport; colours are palette numbers 0-15.
#pragma once

#include <cstdint>

namespace bgi {

// Drivers and modes.
enum { DETECT = 0, VGA = 9 };
enum { VGALO = 0, VGAMED = 1, VGAHI = 2 };

// Error codes of graphresult().
enum {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grFontNotFound = -8,
  grInvalidMode = -10,
  grError = -11,
  grInvalidFont = -13,
  grInvalidFontNum = -14,
};

// Colours.
// clang-format off
enum {
  BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY,
  DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE
};
// clang-format on

// Line styles and widths.
enum { SOLID_LINE = 0, DOTTED_LINE = 1, CENTER_LINE = 2, DASHED_LINE = 3, USERBIT_LINE = 4 };
enum { NORM_WIDTH = 1, THICK_WIDTH = 3 };

// Fill patterns.
// clang-format off
enum {
  EMPTY_FILL = 0, SOLID_FILL, LINE_FILL, LTSLASH_FILL, SLASH_FILL, BKSLASH_FILL, LTBKSLASH_FILL,
  HATCH_FILL, XHATCH_FILL, INTERLEAVE_FILL, WIDE_DOT_FILL, CLOSE_DOT_FILL, USER_FILL
};
// clang-format on

// Fonts and directions.
enum { DEFAULT_FONT = 0, TRIPLEX_FONT = 1, SMALL_FONT = 2, SANS_SERIF_FONT = 3, GOTHIC_FONT = 4, COMPLEX_FONT = 8 };
enum { HORIZ_DIR = 0, VERT_DIR = 1 };

// Text justification.
enum { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2 };
enum { BOTTOM_TEXT = 0, TOP_TEXT = 2 };

enum { COPY_PUT = 0, XOR_PUT = 1, OR_PUT = 2, AND_PUT = 3, NOT_PUT = 4 };

// Start and end. The driver directory is a DOS path through the machine's drive map; it must
// hold "EGAVGA.BGI", and "TRIP.CHR" / "LCOM.CHR" for the triplex and complex fonts. The adapter
// offers the VGA in its 640x480 16-colour mode (DETECT finds it).
void initgraph(int* driver, int* mode, const char* driver_path);
int graphresult();
void closegraph();

// Screen and state. The background colour is what clearing and the clear bits of a fill
// pattern paint; pixels already on the screen keep their colour until painted again.
void cleardevice();
void setbkcolor(int colour);
void setcolor(int colour);
int getmaxx();
int getmaxy();
void setlinestyle(int style, unsigned pattern, int thickness);
void setfillstyle(int pattern, int colour);
void setviewport(int left, int top, int right, int bottom, int clip);
void clearviewport();

// Drawing.
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
void circle(int x, int y, int radius);
void bar(int left, int top, int right, int bottom);
void floodfill(int x, int y, int border);

// Text, horizontal only: the default 8x8 font at sizes 1-10, the triplex and complex stroked
// fonts at size 0 (the user character size, 9/10 of the fonts' own size) or 1-10 (4 is the
// fonts' own size).
void settextstyle(int font, int direction, int size);
void settextjustify(int horizontal, int vertical);
void outtextxy(int x, int y, const char* text);

// Images: a saved area is a 4-byte header (width - 1, height - 1) followed by its pixels in four
// bit planes a row, as the VGA holds them. An area above 64 KB (a far block) is refused:
// imagesize() gives 0xFFFF for it, getimage() and putimage() leave grError.
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* buffer);
void putimage(int left, int top, const void* buffer, int op);

}  // namespace bgi
