#include "bgi_fixture.h"

namespace bgitest {
namespace {

constexpr const char* kFullBlock = "\xDB";  // the code page's solid block fills the whole cell

struct CellCase {
  int size, horizontal, vertical;
  Box cell;  // of two full blocks written at (320, 240)
};

class BitmapJustification : public BgiTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(BitmapJustification, PlacesTheCell) {
  open();
  const CellCase& c = GetParam();
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, c.size);
  bgi::settextjustify(c.horizontal, c.vertical);
  const std::string text = std::string(kFullBlock) + kFullBlock;
  bgi::outtextxy(320, 240, text.c_str());
  EXPECT_EQ(bounds(lit()), c.cell);
  EXPECT_EQ(lit().size(), std::size_t(16 * 8 * c.size * c.size));
  EXPECT_EQ(text_width(text.c_str()), 16 * c.size);
  EXPECT_EQ(text_height(), 8 * c.size);
}

INSTANTIATE_TEST_SUITE_P(AllNine, BitmapJustification,
                         ::testing::Values(CellCase{1, bgi::LEFT_TEXT, bgi::TOP_TEXT, {320, 240, 335, 247}},
                                           CellCase{1, bgi::CENTER_TEXT, bgi::TOP_TEXT, {312, 240, 327, 247}},
                                           CellCase{1, bgi::RIGHT_TEXT, bgi::TOP_TEXT, {304, 240, 319, 247}},
                                           CellCase{1, bgi::LEFT_TEXT, bgi::CENTER_TEXT, {320, 236, 335, 243}},
                                           CellCase{1, bgi::CENTER_TEXT, bgi::CENTER_TEXT, {312, 236, 327, 243}},
                                           CellCase{1, bgi::RIGHT_TEXT, bgi::CENTER_TEXT, {304, 236, 319, 243}},
                                           CellCase{1, bgi::LEFT_TEXT, bgi::BOTTOM_TEXT, {320, 232, 335, 239}},
                                           CellCase{1, bgi::CENTER_TEXT, bgi::BOTTOM_TEXT, {312, 232, 327, 239}},
                                           CellCase{1, bgi::RIGHT_TEXT, bgi::BOTTOM_TEXT, {304, 232, 319, 239}},
                                           CellCase{2, bgi::CENTER_TEXT, bgi::CENTER_TEXT, {304, 232, 335, 247}},
                                           CellCase{3, bgi::RIGHT_TEXT, bgi::BOTTOM_TEXT, {272, 216, 319, 239}}),
                         [](const auto& info) {
                           const CellCase& c = info.param;
                           return "Size" + std::to_string(c.size) + justification_name(c.horizontal, c.vertical);
                         });

TEST_F(BgiTest, BitmapGlyphsComeFromTheCodePage) {
  open();
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
  bgi::outtextxy(0, 0, "\xC4");  // horizontal box line: one full row of the cell
  Points p = lit();
  ASSERT_EQ(p.size(), 8u);
  EXPECT_EQ(bounds(p).left, 0);
  EXPECT_EQ(bounds(p).right, 7);
  EXPECT_EQ(bounds(p).top, bounds(p).bottom);
  bgi::cleardevice();
  bgi::outtextxy(0, 0, "\xB3");  // vertical box line: the same pixels in every row of the cell
  p = lit();
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(bounds(p).top, 0);
  EXPECT_EQ(bounds(p).bottom, 7);
  EXPECT_EQ(p.size() % 8, 0u);
  for (auto [x, y] : p) EXPECT_TRUE(p.count({x, 0})) << x << "," << y;
}

struct StrokeCase {
  int horizontal, vertical;
};

class StrokedJustification : public BgiTest, public ::testing::WithParamInterface<StrokeCase> {};

// Capitals of the triplex font stand between the top line (TOP_TEXT at y) and the baseline
// (BOTTOM_TEXT at y); the centre lies halfway. Horizontally the text moves by half or all of its
// width, and keeps its shape.
TEST_P(StrokedJustification, PlacesCapitalsByTopCentreAndBaseline) {
  open();
  bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 0);
  ASSERT_EQ(bgi::graphresult(), bgi::grOk);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
  bgi::outtextxy(320, 240, "HIH");
  const Points reference = lit();
  const Box ref = bounds(reference);
  bgi::cleardevice();

  const auto [h, v] = GetParam();
  bgi::settextjustify(h, v);
  bgi::outtextxy(320, 240, "HIH");
  const int w = text_width("HIH"), ht = text_height();
  ASSERT_EQ(ht, 19);
  const int dx = h == bgi::LEFT_TEXT ? 0 : h == bgi::CENTER_TEXT ? -w / 2 : -w;
  const int dy = v == bgi::TOP_TEXT ? 0 : v == bgi::CENTER_TEXT ? -(ht - ht / 2) : -ht;
  Points moved;
  for (auto [x, y] : reference) moved.insert({x + dx, y + dy});
  EXPECT_EQ(lit(), moved);
  const Box got = bounds(lit());
  if (v == bgi::TOP_TEXT) {
    EXPECT_EQ(got.top, 240);
  }
  if (v == bgi::BOTTOM_TEXT) {
    EXPECT_EQ(got.bottom, 240);
  }
  if (v == bgi::CENTER_TEXT) {
    EXPECT_LE(std::abs((got.top + got.bottom) / 2 - 240), 1);
  }
  if (h == bgi::CENTER_TEXT) {
    EXPECT_LE(std::abs((got.left + got.right) / 2 - 320), 1);
  }
  if (h == bgi::RIGHT_TEXT) {
    EXPECT_LE(got.right, 320);
  }
  EXPECT_EQ(ref.bottom - ref.top, 19);
}

INSTANTIATE_TEST_SUITE_P(AllNine, StrokedJustification,
                         ::testing::Values(StrokeCase{0, 0}, StrokeCase{0, 1}, StrokeCase{0, 2}, StrokeCase{1, 0},
                                           StrokeCase{1, 1}, StrokeCase{1, 2}, StrokeCase{2, 0}, StrokeCase{2, 1},
                                           StrokeCase{2, 2}),
                         [](const auto& info) {
                           return justification_name(info.param.horizontal, info.param.vertical);
                         });

// Each character size draws capitals exactly as high as the adapter measures them; size 0 is
// nine tenths of the font's own size (size 4).
TEST_F(BgiTest, StrokedSizesScaleTheCapitals) {
  open();
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
  int last_height = 0;
  for (int font : {bgi::TRIPLEX_FONT, bgi::COMPLEX_FONT}) {
    for (int size = 0; size <= 10; ++size) {
      bgi::cleardevice();
      bgi::settextstyle(font, bgi::HORIZ_DIR, size);
      bgi::outtextxy(20, 20, "H");
      const Box b = bounds(lit());
      EXPECT_EQ(b.top, 20) << "font " << font << " size " << size;
      EXPECT_EQ(b.bottom, 20 + text_height()) << "font " << font << " size " << size;
      if (size >= 2) {
        EXPECT_GT(text_height(), last_height) << "size " << size;
      }
      last_height = text_height();
    }
    bgi::settextstyle(font, bgi::HORIZ_DIR, 4);
    const int w4 = text_width("SONDA"), h4 = text_height();
    bgi::settextstyle(font, bgi::HORIZ_DIR, 0);
    EXPECT_EQ(text_width("SONDA"), (w4 * 9 + 5) / 10);
    EXPECT_EQ(text_height(), (h4 * 9 + 5) / 10);
  }
  EXPECT_EQ(bgi::graphresult(), bgi::grOk);
}

struct FitCase {
  const char* text;
  int font, size, horizontal, vertical, x, y;
  Box frame;  // the ink must lie strictly inside
};

class TextFits : public BgiTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(TextFits, InsideItsFrame) {
  open();
  const FitCase& c = GetParam();
  bgi::settextstyle(c.font, bgi::HORIZ_DIR, c.size);
  bgi::settextjustify(c.horizontal, c.vertical);
  bgi::outtextxy(c.x, c.y, c.text);
  const Box b = bounds(lit());
  EXPECT_GT(b.left, c.frame.left) << b;
  EXPECT_LT(b.right, c.frame.right) << b;
  EXPECT_GT(b.top, c.frame.top) << b;
  EXPECT_LT(b.bottom, c.frame.bottom) << b;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TextFits,
    ::testing::Values(
        FitCase{"SONDA LAMBDA AUTOREGISTRANTE", bgi::TRIPLEX_FONT, 0, 1, 2, 319, 50, {24, 40, 615, 100}},
        FitCase{"SELF-ADJUSTING LAMBDA SENSOR", bgi::TRIPLEX_FONT, 0, 1, 2, 319, 50, {24, 40, 615, 100}},
        FitCase{"TIMEOUT ERROR !", bgi::TRIPLEX_FONT, 0, 1, 2, 319, 239, {138, 215, 502, 294}},
        FitCase{"ERRORE DI TIME_OUT", bgi::TRIPLEX_FONT, 0, 1, 2, 319, 239, {138, 215, 502, 294}},
        // The installer's title inside the screen's frame, clear of its first menu line.
        FitCase{"INSTALLAZIONE INTERFACCIA PER ZEDRA", bgi::TRIPLEX_FONT, 0, 1, 1, 319, 50, {1, 0, 638, 105}},
        // The parameter display's caption inside the TPS box and above bars 0 to 7, the ones
        // under it (bar 7 is the highest of them, its top at y 416).
        FitCase{"TPS", bgi::TRIPLEX_FONT, 0, 1, 2, 390, 360, {317, 316, 623, 416}},
        FitCase{"INSTALLATION IN PROGRESS, WAIT...", bgi::TRIPLEX_FONT, 0, 1, 1, 319, 239, {0, 0, 639, 479}},
        FitCase{"PER ESEGUIRE IL PROGRAMMA", bgi::TRIPLEX_FONT, 0, 1, 1, 319, 219, {0, 0, 639, 479}},
        FitCase{"1. ITALIANO", bgi::COMPLEX_FONT, 2, 0, 1, 250, 120, {249, 105, 639, 135}},
        FitCase{"5. DEUTCH", bgi::COMPLEX_FONT, 2, 0, 1, 250, 240, {249, 225, 639, 255}}),
    [](const auto& info) { return name_of(info.param.text); });

// One font unit a pixel gives the measures of the Hershey data; size 0 takes nine tenths of
// them, so that the installer's title (682 pixels at one unit a pixel) fits the screen.
TEST_F(BgiTest, TriplexMeasuresAsItsDataAtOneUnitAPixelAndNineTenthsAtSizeZero) {
  open();
  bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 0);
  EXPECT_EQ(text_width("INSTALLAZIONE INTERFACCIA PER ZEDRA"), 614);
  EXPECT_EQ(text_width("SONDA LAMBDA AUTOREGISTRANTE"), 521);
  EXPECT_EQ(text_width("TIMEOUT ERROR !"), 267);
  EXPECT_EQ(text_width("INSTALLATION IN PROGRESS, WAIT..."), 545);
  EXPECT_EQ(text_height(), 19);
  bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 4);  // the font's own size
  EXPECT_EQ(text_width("INSTALLAZIONE INTERFACCIA PER ZEDRA"), 682);
  EXPECT_EQ(text_width("SONDA LAMBDA AUTOREGISTRANTE"), 579);
  EXPECT_EQ(text_width("TIMEOUT ERROR !"), 297);
  EXPECT_EQ(text_width("INSTALLATION IN PROGRESS, WAIT..."), 606);
  EXPECT_EQ(text_height(), 21);
}

TEST_F(BgiTest, BadTextSettingsAreRefusedAndChangeNothing) {
  open();
  bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 0);
  bgi::settextjustify(3, 0);
  EXPECT_EQ(bgi::graphresult(), bgi::grError);
  bgi::settextstyle(11, bgi::HORIZ_DIR, 1);
  EXPECT_EQ(bgi::graphresult(), bgi::grInvalidFontNum);
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::VERT_DIR, 1);
  EXPECT_EQ(bgi::graphresult(), bgi::grError);
  EXPECT_EQ(text_height(), 19);  // still the triplex at size 0
  bgi::outtextxy(0, 0, "H");
  EXPECT_EQ(bounds(lit()).top, 0);  // still left/top
}

}  // namespace
}  // namespace bgitest
