// The font data the adapter draws text with, taken from Debian's packages at run time and
// loaded once per process: the 8x8 bitmap font of the default font, and the Hershey data that
// stands in for the stroked fonts.
#pragma once

#include <string>

#include "pc/bgi/hershey.h"
#include "pc/host/user_folders.h"
#include "pc/psf.h"

namespace pc {

// Code page 865 shares with 437 every glyph the tool can show (ASCII and all box characters);
// it differs only in three Nordic letters.
inline const std::string kBitmapFontPath = host::shared_data_file("consolefonts/cp865-8x8.psf.gz");
inline const std::string kTriplexFontPath = host::shared_data_file("hershey-fonts/rowmant.jhf");
// The complex font is a lighter serif face than the triplex: the Hershey Times Roman.
inline const std::string kComplexFontPath = host::shared_data_file("hershey-fonts/timesr.jhf");

// Nullptr when the host file is missing or unreadable.
const PsfFont* bitmap_font();

// The file in the driver directory that a stroked font number needs ("TRIP.CHR" for the triplex,
// "LCOM.CHR" for the complex font); nullptr for a font this adapter does not carry.
const char* stroke_font_file(int font);

// The host data of a carried stroked font; nullptr when the font is not carried or its data
// cannot be read.
const StrokeFont* stroke_font(int font);

}  // namespace pc
