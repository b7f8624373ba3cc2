// Shots of the screen: a PNG of what the adapter shows, and the text screen as text.
#pragma once

#include <string>

#include "pc/video.h"

namespace pc {

// Writes what the adapter shows as an RGB PNG: 640x480 in graphics mode, the 80x25 text screen
// as 640x400 in text mode (no cursor). False with `error` set when the file cannot be written
// or the text mode's font is missing.
bool write_screen_png(const Video& video, const std::string& path, std::string* error);

// The text screen as 25 lines of UTF-8, each of 80 characters (trailing spaces kept, so a column
// is the same in every line) and ending in "\n". Codes are shown as the screen shows them: box
// characters, the pictures of the control range, code 0 as a space.
std::string text_screen_utf8(const TextScreen& screen);

}  // namespace pc
