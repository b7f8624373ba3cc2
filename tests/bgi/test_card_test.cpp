// The test card: a sample of every drawing call and both stroked fonts on one screen, written
// as bgi_test_card.png in the build directory to be looked at.
#include <cmath>
#include <string>

#include "bgi_fixture.h"
#include "pc/display/screen_capture.h"

namespace bgitest {
namespace {

// Must come first on the card: the heading relies on the default font the session starts with,
// before the triplex is selected here.
void title() {
  bgi::setcolor(bgi::WHITE);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
  bgi::outtextxy(319, 14, "BGI TEST CARD");
  bgi::setcolor(bgi::LIGHTRED);
  bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 0);
  bgi::outtextxy(bgi::getmaxx() / 2, 50, "SONDA LAMBDA AUTOREGISTRANTE");
  bgi::rectangle(24, 40, bgi::getmaxx() - 24, 100);
}

void fonts() {
  bgi::setcolor(bgi::YELLOW);
  bgi::settextstyle(bgi::COMPLEX_FONT, bgi::HORIZ_DIR, 2);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::CENTER_TEXT);
  bgi::outtextxy(40, 120, "1. ITALIANO");
  bgi::outtextxy(40, 145, "2. ENGLISH");
  bgi::settextstyle(bgi::COMPLEX_FONT, bgi::HORIZ_DIR, 3);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
  bgi::outtextxy(175, 115, "Complex 3");
  bgi::setcolor(bgi::LIGHTGREEN);
  bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 1);
  bgi::outtextxy(40, 165, "Triplex 1: Abc xyz 0123");
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::setcolor(bgi::WHITE);
  bgi::outtextxy(40, 190, "DEFAULT SIZE 1 abc");
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 2);
  bgi::outtextxy(40, 202, "SIZE 2");
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 3);
  bgi::outtextxy(40, 222, "SIZE 3");
  // Back to size 1, which justification() uses for its labels without choosing a font itself.
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::setcolor(bgi::LIGHTCYAN);
  bgi::outtextxy(200, 202, "\xC9\xCD\xCD\xCD\xCB\xCD\xBB");
  bgi::outtextxy(200, 210, "\xBA   \xBA \xBA");
  bgi::outtextxy(200, 218, "\xC8\xCD\xCD\xCD\xCA\xCD\xBC");
  bgi::outtextxy(200, 230, "\xDA\xC4\xC2\xC4\xBF \xB0\xB1\xB2\xDB");
  bgi::outtextxy(200, 238, "\xC0\xC4\xC1\xC4\xD9");
}

void justification() {
  const int x = 220, y = 270;
  bgi::setcolor(bgi::DARKGRAY);
  bgi::line(x - 70, y, x + 70, y);
  bgi::line(x, y - 14, x, y + 14);
  bgi::setcolor(bgi::YELLOW);
  // The pairs sit against the cross at (220, 270): RB fills 204..219 by 262..269, LT starts at the
  // crossing itself, and CC is centred 45 pixels to the left.
  bgi::settextjustify(bgi::RIGHT_TEXT, bgi::BOTTOM_TEXT);
  bgi::outtextxy(x, y, "RB");
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
  bgi::outtextxy(x, y, "LT");
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::CENTER_TEXT);
  bgi::outtextxy(x - 45, y, "CC");
  bgi::setcolor(bgi::LIGHTRED);
  bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 0);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::BOTTOM_TEXT);
  bgi::outtextxy(x + 20, y, "Hg");
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  // A framed text: 8 pixels of margin around its cell.
  bgi::setcolor(bgi::LIGHTRED);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::CENTER_TEXT);
  bgi::outtextxy(80, 300, "0123456789");
  // Ten 8-pixel cells have a half width of 40 and a half height of 4; the margin of 8 makes these
  // 48 and 12.
  bgi::rectangle(80 - 48, 300 - 12, 80 + 48, 300 + 12);
}

void line_styles() {
  const int styles[] = {bgi::SOLID_LINE, bgi::DOTTED_LINE, bgi::CENTER_LINE, bgi::DASHED_LINE, bgi::USERBIT_LINE};
  bgi::setcolor(bgi::WHITE);
  for (int i = 0; i < 5; ++i) {
    bgi::setlinestyle(styles[i], 0xF0F0, bgi::NORM_WIDTH);
    bgi::line(330, 115 + 8 * i, 460, 115 + 8 * i);
    bgi::setlinestyle(styles[i], 0xF0F0, bgi::THICK_WIDTH);
    bgi::line(480, 115 + 8 * i, 610, 115 + 8 * i + 4 * (i % 2));
  }
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
  for (int i = 1, y = 170; i <= 14; ++i) {  // a zigzag, each stroke from where the last ended
    const int next = i % 2 ? 160 : 172;
    bgi::line(330 + 20 * (i - 1), y, 330 + 20 * i, next);
    y = next;
  }
}

void fill_patterns() {
  for (int p = bgi::EMPTY_FILL; p <= bgi::CLOSE_DOT_FILL; ++p) {
    const int x = 330 + 47 * (p % 6), y = 182 + 30 * (p / 6);
    // Gives colours 2 to 13 for the twelve patterns, so none is drawn in background black.
    bgi::setfillstyle(p, 1 + (p + 1) % 15);
    bgi::bar(x, y, x + 40, y + 24);
    bgi::setcolor(bgi::WHITE);
    bgi::rectangle(x, y, x + 40, y + 24);
  }
}

void dial() {
  const int ticks[13][4] = {{118, 408, 125, 401}, {108, 394, 113, 392}, {105, 377, 115, 377}, {108, 359, 113, 361},
                            {118, 345, 125, 352}, {132, 335, 134, 340}, {150, 332, 150, 342}, {167, 335, 165, 340},
                            {181, 345, 174, 352}, {191, 359, 186, 361}, {195, 377, 185, 377}, {191, 394, 186, 392},
                            {181, 408, 174, 401}};
  bgi::setcolor(bgi::YELLOW);
  bgi::circle(150, 377, 45);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::LIGHTGRAY);
  bgi::floodfill(150, 377, bgi::YELLOW);
  bgi::setcolor(bgi::BLUE);
  for (const auto& t : ticks) bgi::line(t[0], t[1], t[2], t[3]);
  bgi::setcolor(bgi::YELLOW);
  bgi::circle(150, 377, 45);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::CENTER_TEXT);
  const int labels[7][2] = {{111, 415}, {95, 377}, {111, 338}, {150, 322}, {188, 338}, {205, 377}, {188, 415}};
  for (int i = 0; i < 7; ++i) bgi::outtextxy(labels[i][0], labels[i][1], std::to_string(i).c_str());
  bgi::setcolor(bgi::LIGHTRED);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
  bgi::outtextxy(150, 432, "RPMx1000");
  const double angle = 2500 * 9.4245 / 12.0 / 1000.0 - 0.785375;
  const int x = static_cast<int>(std::floor(30 * std::cos(angle))),
            y = static_cast<int>(std::floor(30 * std::sin(angle)));
  bgi::setcolor(bgi::RED);
  bgi::line(150 - x, 377 - y, 150, 377);
  for (int r = 1; r <= 3; ++r) bgi::circle(150, 377, r);
}

void lamps_and_column() {
  const int lit_lamp = 4;
  for (int k = 0; k < 9; ++k) {
    bgi::setcolor(bgi::WHITE);
    bgi::circle(612, 460 - 18 * k, 8);
    if (k <= lit_lamp) {
      // Lamps 0 to 4 are lit, two green, two yellow and one red; the rest keep only their outline.
      bgi::setfillstyle(bgi::SOLID_FILL, k < 2 ? bgi::GREEN : k < 4 ? bgi::YELLOW : bgi::RED);
      bgi::floodfill(612, 460 - 18 * k, bgi::WHITE);
    }
  }
  bgi::setcolor(bgi::WHITE);
  bgi::rectangle(402, 300, 422, 460);
  bgi::line(402, 380, 422, 380);
  bgi::setfillstyle(bgi::INTERLEAVE_FILL, bgi::LIGHTRED);
  // The seeds at 379 and 381 lie on either side of the white divider at 380, which keeps the two
  // fills apart.
  bgi::floodfill(412, 379, bgi::WHITE);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::LIGHTBLUE);
  bgi::floodfill(412, 381, bgi::WHITE);
  bgi::setcolor(bgi::YELLOW);
  for (int y : {330, 440}) {
    bgi::line(394, y, 400, y);
    bgi::line(424, y, 430, y);
  }
}

void tps_bars() {
  for (int i = 0; i < 25; ++i) {
    const int x = 445 + 6 * i, top = 457 - 3 * i;
    if (i > 0) {
      bgi::setcolor(bgi::LIGHTBLUE);
      bgi::rectangle(x, top, x + 3, 460);
    }
    if (i <= 15) {
      bgi::setfillstyle(bgi::SOLID_FILL, i < 5 ? bgi::LIGHTGRAY : i < 12 ? bgi::GREEN : bgi::YELLOW);
      // Covers the same rectangle as the outline, so outlines remain visible only on bars 16 to
      // 24.
      bgi::bar(x, top, x + 3, 460);
    }
  }
  bgi::setcolor(bgi::LIGHTRED);
  bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 0);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
  bgi::outtextxy(520, 330, "TPS");
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
}

void viewport_and_image() {
  bgi::setcolor(bgi::DARKGRAY);
  bgi::rectangle(249, 299, 341, 351);
  // Coordinates now count from (250, 300) and clipping is on; the circle of radius 40 round y 25
  // is cut above and below by the 51 rows.
  bgi::setviewport(250, 300, 340, 350, 1);
  bgi::setcolor(bgi::LIGHTMAGENTA);
  bgi::circle(45, 25, 40);
  bgi::line(-20, -20, 120, 80);
  bgi::setviewport(0, 0, bgi::getmaxx(), bgi::getmaxy(), 1);
  // A 4-byte header, then four planes of 12 bytes for each of 91 rows, as 91 pixels take 12 bytes
  // at a bit each.
  static std::uint8_t image[4 + 4 * 12 * 91];
  // Copies the dial's square, 45 pixels either side of (150, 377), so dial() must have run.
  bgi::getimage(105, 332, 195, 422, image);
  bgi::putimage(250, 365, image, bgi::COPY_PUT);
  // Overlaps the first copy in columns 300 to 340, where the colours combine; beyond it, XOR with
  // black leaves the image as it is.
  bgi::putimage(300, 365, image, bgi::XOR_PUT);
  bgi::setcolor(bgi::WHITE);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
  bgi::outtextxy(250, 462, "GET/PUTIMAGE");
}

TEST_F(BgiTest, TestCardIsWrittenAsPng) {
  open();
  bgi::setcolor(bgi::YELLOW);
  bgi::rectangle(0, 0, bgi::getmaxx(), bgi::getmaxy());
  title();
  fonts();
  justification();
  line_styles();
  fill_patterns();
  dial();
  lamps_and_column();
  tps_bars();
  viewport_and_image();
  EXPECT_EQ(bgi::graphresult(), bgi::grOk);
  const pc::Status written = pc::write_screen_png(video(), TEST_CARD_PNG);
  ASSERT_TRUE(written) << written.error();
  EXPECT_TRUE(fs::file_size(TEST_CARD_PNG) > 1000);
}

}  // namespace
}  // namespace bgitest
