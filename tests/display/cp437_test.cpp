#include "pc/display/cp437.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <set>
#include <vector>

#include "pc/psf.h"

namespace {

std::string utf8(char32_t ch) {
  std::string s;
  pc::append_utf8(s, ch);
  return s;
}

// The Unicode characters the console font's own table gives each of its 256 glyphs: an
// independent account of what each code page 437 code shows.
std::vector<std::set<char32_t>> font_unicode_table() {
  gzFile f = gzopen((pc::kConsoleFontDir + "/default8x16.psf.gz").c_str(), "rb");
  if (!f) return {};
  std::vector<unsigned char> data;
  unsigned char chunk[4096];
  int n;
  while ((n = gzread(f, chunk, sizeof chunk)) > 0) data.insert(data.end(), chunk, chunk + n);
  gzclose(f);
  // Version 1 header: magic 36 04, mode (bit 1: a table follows), glyph height.
  if (data.size() < 4 || data[0] != 0x36 || data[1] != 0x04 || !(data[2] & 0x02)) return {};
  std::size_t at = 4 + static_cast<std::size_t>((data[2] & 0x01) ? 512 : 256) * data[3];
  std::vector<std::set<char32_t>> table(1);
  bool in_sequence = false;
  for (; at + 1 < data.size() && table.size() <= 256; at += 2) {
    unsigned value = data[at] | (data[at + 1] << 8);
    if (value == 0xFFFF) {
      table.emplace_back();
      in_sequence = false;
    } else if (value == 0xFFFE) {
      in_sequence = true;  // combining sequences follow; single characters are enough here
    } else if (!in_sequence) {
      table.back().insert(value);
    }
  }
  table.resize(256);
  return table;
}

TEST(Cp437, EveryCodeShowsTheCharacterOfItsGlyphInTheConsoleFont) {
  auto table = font_unicode_table();
  ASSERT_EQ(table.size(), 256u) << "default8x16.psf.gz with its Unicode table is needed";
  for (int code = 1; code < 256; ++code)
    EXPECT_TRUE(table[code].count(pc::cp437_to_unicode(static_cast<std::uint8_t>(code))))
        << "code 0x" << std::hex << code << " shows U+"
        << static_cast<unsigned>(pc::cp437_to_unicode(static_cast<std::uint8_t>(code)));
}

TEST(Cp437, KnownCodesAsUtf8) {
  struct Case {
    std::uint8_t code;
    const char* text;
  };
  const Case cases[] = {
      {0x00, " "}, {0x01, "☺"}, {0x1A, "→"}, {0x20, " "}, {0x41, "A"}, {0x7E, "~"},      {0x7F, "⌂"},
      {0x85, "à"}, {0xB3, "│"}, {0xBA, "║"}, {0xBB, "╗"}, {0xBC, "╝"}, {0xC4, "─"},      {0xC8, "╚"},
      {0xC9, "╔"}, {0xCD, "═"}, {0xDB, "█"}, {0xE1, "ß"}, {0xF8, "°"}, {0xFF, "\u00A0"},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8(pc::cp437_to_unicode(c.code)), c.text) << int(c.code);
}

TEST(Cp437, TypableCharactersComeBackAsTheirCodes) {
  for (int code = 0x20; code < 0x100; ++code) {
    if (code == 0x7F) continue;  // the house is a picture, not a typed character
    auto back = pc::unicode_to_cp437(pc::cp437_to_unicode(static_cast<std::uint8_t>(code)));
    ASSERT_TRUE(back) << code;
    EXPECT_EQ(*back, code);
  }
}

TEST(Cp437, Utf8TextToCodes) {
  struct Case {
    const char* text;
    std::vector<std::uint8_t> codes;
  };
  const Case cases[] = {
      {"Ab 1;", {'A', 'b', ' ', '1', ';'}},
      {"è ù É ñ", {0x8A, ' ', 0x97, ' ', 0x90, ' ', 0xA4}},
      {"\u20AC", {}},  // not in the code page
      {"☺", {}},       // a picture of the control range is not a typed character
      {"\x7F\t", {}},  // control characters are keys of their own, not text
      {"\xFF"
       "a",
       {'a'}},  // an invalid byte
      {"\xC3"
       "a",
       {'a'}},                       // a lead byte without its continuation
      {"a\xE2\x82", {'a'}},          // a sequence cut off at the end
      {"\xF0\x9F\x98\x80z", {'z'}},  // a four-byte character the code page lacks
  };
  for (const Case& c : cases) EXPECT_EQ(pc::utf8_to_cp437(c.text), c.codes) << c.text;
}

}  // namespace
