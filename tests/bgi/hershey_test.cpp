#include <gtest/gtest.h>

#include "pc/bgi/fonts.h"
#include "pc/bgi/hershey.h"

namespace {

// A space, then "!" to "G" empty, then an "H" whose record continues on a second line.
std::string small_font() {
  // The count before the letters includes the margin pair, so 1 means an empty glyph. The H has 9:
  // its margins, six points and two " R" pairs that lift the pen.
  std::string text = "  100  1JZ\n";
  for (int c = '!'; c < 'H'; ++c) text += "  101  1NV\n";
  text += "  102  9G]KFK[ RYFY[\n RKPYP\n";
  return text;
}

TEST(Hershey, ParsesMarginsStrokesAndContinuedRecords) {
  const pc::Result<pc::StrokeFont> font = pc::parse_hershey(small_font());
  ASSERT_TRUE(font) << font.error();
  ASSERT_EQ(font->glyphs.size(), 41u);
  const pc::StrokeGlyph* h = font->glyph('H');
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->left, -11);
  EXPECT_EQ(h->right, 11);
  EXPECT_EQ(h->advance(), 22);
  ASSERT_EQ(h->strokes.size(), 3u);
  EXPECT_EQ(h->strokes[0].size(), 2u);
  EXPECT_EQ(h->strokes[2][0].x, -7);
  EXPECT_EQ(h->strokes[2][1].x, 7);
  EXPECT_EQ(font->cap_top, -12);
  EXPECT_EQ(font->baseline, 9);
  EXPECT_EQ(font->glyph(' ')->advance(), 16);
  EXPECT_TRUE(font->glyph(' ')->strokes.empty());
  EXPECT_EQ(font->glyph('I'), nullptr);
  EXPECT_EQ(font->glyph('\x10'), nullptr);
}

TEST(Hershey, EveryInstalledGlyphWithStrokesAdvancesPastThem) {
  // Otherwise a letter overprints the next one (the triplex "J" comes with zero width).
  for (const std::string& path : {pc::kTriplexFontPath, pc::kComplexFontPath}) {
    const pc::Result<pc::StrokeFont> font = pc::load_hershey(path);
    ASSERT_TRUE(font) << font.error();
    for (int c = '!'; c < 127; ++c) {
      const pc::StrokeGlyph* g = font->glyph(static_cast<unsigned char>(c));
      ASSERT_NE(g, nullptr);
      for (const auto& stroke : g->strokes)
        for (const pc::StrokePoint& p : stroke) {
          EXPECT_GE(p.x, g->left - 2) << path << " " << static_cast<char>(c);
          EXPECT_LE(p.x, g->right + 2) << path << " " << static_cast<char>(c);
        }
    }
  }
}

TEST(Hershey, RefusesBrokenData) {
  const std::pair<std::string, std::string> cases[] = {
      {"  100  xJZ\n", "bad pair count"},
      {"  100  3JZ\n", "cut short"},
      {"  100\n", "short glyph record"},
      {"  100  1JZ\n", "no capital H"},
  };
  for (const auto& [text, why] : cases) {
    const pc::Result<pc::StrokeFont> font = pc::parse_hershey(text);
    EXPECT_FALSE(font) << text;
    EXPECT_NE(font.error().find(why), std::string::npos) << font.error();
  }
}

TEST(Hershey, LoadsTheInstalledFonts) {
  for (const std::string& path : {pc::kTriplexFontPath, pc::kComplexFontPath}) {
    const pc::Result<pc::StrokeFont> font = pc::load_hershey(path);
    ASSERT_TRUE(font) << font.error();
    EXPECT_EQ(font->glyphs.size(), 96u);  // codes 32 to 127
    EXPECT_EQ(font->baseline - font->cap_top, 21);
  }
  const pc::Result<pc::StrokeFont> missing = pc::load_hershey("/nonexistent/font.jhf");
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.error(), "cannot read font file /nonexistent/font.jhf");
}

}  // namespace
