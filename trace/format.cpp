/*
 * Formats bytes and numbers as text through small stack buffers.
 */
#include "trace/format.h"

#include <cstdio>

namespace trace {

std::string hex(std::uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

std::string hex_bytes(const std::vector<std::uint8_t>& v) {
  std::string text;
  for (std::uint8_t b : v) {
    // Room for a space, two hex digits and the terminating zero; the first byte goes without the
    // space.
    char two[4];
    std::snprintf(two, sizeof two, "%s%02X", text.empty() ? "" : " ", b);
    text += two;
  }
  return text;
}

std::string fixed(double v, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

}  // namespace trace
