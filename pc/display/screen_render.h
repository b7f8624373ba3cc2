// The screen the adapter shows, as RGB pixels: the graphics framebuffer through the palette, or
// the text screen drawn with the 8x16 code page 437 glyphs. The window and the PNG shots both
// show this picture.
#pragma once

#include <string>

#include "pc/png.h"
#include "pc/psf.h"
#include "pc/result.h"
#include "pc/video.h"

namespace pc {

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;
// The text screen in pixels: 80x25 cells of 8x16.
constexpr int kTextWidth = kTextColumns * kGlyphWidth;
constexpr int kTextHeight = kTextRows * kGlyphHeight;

// The text mode's font (default8x16 of the console fonts), loaded on first use; fails when it
// is missing or not an 8x16 font of at least 256 glyphs.
Result<const PsfFont*> text_mode_font();

// The text screen with a font of 8x16 glyphs: each cell's glyph in its foreground colour (low
// nibble of the attribute) on its background colour (bits 4 to 6; bit 7, blinking, shows
// steady). The cursor is not drawn.
void render_text_screen(const TextScreen& screen, const PsfFont& font, RgbImage& out);

// Whatever the adapter shows now: 640x480 in graphics mode, 640x400 in text mode. Fails when
// the text mode's font cannot be loaded.
Status render_screen(const Video& video, RgbImage& out);

}  // namespace pc
