#include <cmath>
#include <functional>
#include <map>

#include "bgi_fixture.h"
#include "pc/machine.h"
#include "tests/support/case_name.h"

namespace bgitest {
namespace {

using Colours = std::map<Point, int>;  // every pixel that is not the blue background

// Mirrors the points of one octant, given as offsets from the centre, into all eight. The offset
// {1, 2} becomes (±1, ±2) and (±2, ±1), eight pixels. Offsets on an axis or diagonal fold onto
// each other as equal map keys, so {0, 1} gives just four.
Colours ring(int cx, int cy, std::initializer_list<Point> octant, int colour) {
  Colours c;
  for (auto [a, b] : octant)
    for (auto [x, y] : {Point{a, b}, Point{b, a}})
      for (int sx : {-1, 1})
        for (int sy : {-1, 1}) c[{cx + sx * x, cy + sy * y}] = colour;
  return c;
}

// Both ends are included, so row(10, 14, ...) is five pixels; x0 greater than x1 gives an empty
// map.
Colours row(int x0, int x1, int y, int colour) {
  Colours c;
  for (int x = x0; x <= x1; ++x) c[{x, y}] = colour;
  return c;
}

// Where parts overlap, the earlier part in the list wins, because map::insert keeps a key that is
// already there.
Colours join(std::initializer_list<Colours> parts) {
  Colours all;
  for (const Colours& p : parts) all.insert(p.begin(), p.end());
  return all;
}

// The lambda runs after open(), on a fresh machine for each case, so a case depends only on the
// settings it makes itself. Since expected lists the pixels that are not blue, a case cannot show
// that something was drawn in blue.
struct PixelCase {
  const char* name;
  std::function<void()> draw;
  Colours expected;
};

class Pixels : public BgiTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(Pixels, DrawExactlyTheExpectedPixels) {
  open();
  GetParam().draw();
  Colours got;
  // Comparing whole maps catches stray pixels as well as missing ones and wrong colours.
  for (auto p : lit()) got[p] = fb().get(p.first, p.second);
  EXPECT_EQ(got, GetParam().expected);
}

const PixelCase kPixelCases[] = {
    {"RectangleEdgesInclusive", [] { bgi::rectangle(10, 20, 14, 22); },
     join({row(10, 14, 20, 15), row(10, 14, 22, 15), {{{10, 21}, 15}, {{14, 21}, 15}}})},
    {"RectangleCornersInAnyOrder", [] { bgi::rectangle(14, 22, 10, 20); },
     join({row(10, 14, 20, 15), row(10, 14, 22, 15), {{{10, 21}, 15}, {{14, 21}, 15}}})},
    {"BarInclusiveWithoutBorder",
     [] {
       bgi::setcolor(bgi::YELLOW);
       bgi::setfillstyle(bgi::SOLID_FILL, bgi::RED);
       bgi::bar(12, 21, 10, 20);
     },
     join({row(10, 12, 20, 4), row(10, 12, 21, 4)})},
    {"InterleaveBarAlignedToTheScreen",
     [] {
       bgi::setfillstyle(bgi::INTERLEAVE_FILL, bgi::LIGHTRED);
       bgi::bar(3, 1, 6, 2);
     },
     {{{3, 1}, 12}, {{6, 1}, 12}, {{4, 2}, 12}, {{5, 2}, 12}}},
    {"CircleRadius0", [] { bgi::circle(50, 50, 0); }, {{{50, 50}, 15}}},
    {"CircleRadius1", [] { bgi::circle(50, 50, 1); }, ring(50, 50, {{0, 1}}, 15)},
    {"CircleRadius2", [] { bgi::circle(50, 50, 2); }, ring(50, 50, {{0, 2}, {1, 2}}, 15)},
    {"CircleRadius3", [] { bgi::circle(50, 50, 3); }, ring(50, 50, {{0, 3}, {1, 3}, {2, 2}}, 15)},
    {"NegativeRadiusDrawsNothing", [] { bgi::circle(50, 50, -2); }, {}},
    {"ColourMaskedToPalette",
     [] {
       bgi::setcolor(0x1C);
       bgi::line(5, 5, 5, 5);
       bgi::setfillstyle(bgi::SOLID_FILL, 0x2E);
       bgi::bar(6, 5, 6, 5);
     },
     {{{5, 5}, 12}, {{6, 5}, 14}}},
    {"ViewportRelativeAndClipped",
     [] {
       bgi::setviewport(100, 100, 109, 109, 1);
       bgi::line(-5, 5, 20, 5);
       bgi::line(10, 0, 10, 0);
     },
     row(100, 109, 105, 15)},
    {"ViewportWithoutClipping",
     [] {
       bgi::setviewport(100, 100, 109, 109, 0);
       bgi::line(0, 0, 14, 0);
     },
     row(100, 114, 100, 15)},
    {"ThickLineIsThreeRows",
     [] {
       bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::THICK_WIDTH);
       bgi::line(10, 10, 12, 10);
     },
     join({row(10, 12, 9, 15), row(10, 12, 10, 15), row(10, 12, 11, 15)})},
    {"DottedLine",
     [] {
       bgi::setlinestyle(bgi::DOTTED_LINE, 0, bgi::NORM_WIDTH);
       bgi::line(0, 0, 7, 0);
     },
     {{{0, 0}, 15}, {{1, 0}, 15}, {{4, 0}, 15}, {{5, 0}, 15}}},
    {"UserBitLine",
     [] {
       bgi::setlinestyle(bgi::USERBIT_LINE, 0xA000, bgi::NORM_WIDTH);
       bgi::line(0, 0, 17, 0);
     },
     {{{0, 0}, 15}, {{2, 0}, 15}, {{16, 0}, 15}}},
    {"BadStyleChangesNothing",
     [] {
       bgi::setlinestyle(7, 0, bgi::NORM_WIDTH);
       bgi::setlinestyle(bgi::DOTTED_LINE, 0, 2);
       bgi::setfillstyle(bgi::USER_FILL, bgi::RED);
       bgi::line(0, 0, 2, 0);
       bgi::bar(0, 1, 0, 1);
     },
     {{{0, 0}, 15}, {{1, 0}, 15}, {{2, 0}, 15}, {{0, 1}, 15}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Pixels, ::testing::ValuesIn(kPixelCases), test_support::CaseName());

// Lines in every direction: both ends drawn, one pixel per step along the longer axis, each
// pixel within half a pixel of the ideal line.
class Lines : public BgiTest, public ::testing::WithParamInterface<std::array<int, 4>> {};

TEST_P(Lines, AreTheNearestPixelsToTheIdealLine) {
  open();
  auto [x1, y1, x2, y2] = GetParam();
  bgi::line(x1, y1, x2, y2);
  Points p = lit();
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  // From (132, 335) to (134, 340) the longer axis spans 5, so 6 pixels are expected. At y = 337
  // the ideal x is 132 + 2 * 2 / 5 = 132.8, so only x = 133 is within half a pixel.
  EXPECT_EQ(p.size(), static_cast<std::size_t>(std::max(dx, dy) + 1));
  EXPECT_TRUE(p.count({x1, y1}));
  EXPECT_TRUE(p.count({x2, y2}));
  for (auto [x, y] : p) {
    if (dx >= dy) {
      // In this branch dx is 0 only when dy is 0 too, a single point, where the slope would divide
      // by zero.
      double ideal = dx == 0 ? y1 : y1 + double(y2 - y1) * (x - x1) / (x2 - x1);
      EXPECT_LE(std::abs(y - ideal), 0.5) << x << "," << y;
    } else {
      double ideal = x1 + double(x2 - x1) * (y - y1) / (y2 - y1);
      EXPECT_LE(std::abs(x - ideal), 0.5) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Directions, Lines,
                         ::testing::Values(std::array{10, 10, 10, 10}, std::array{10, 10, 30, 10},
                                           std::array{10, 30, 10, 10}, std::array{118, 408, 125, 401},
                                           std::array{108, 394, 113, 392}, std::array{132, 335, 134, 340},
                                           std::array{191, 359, 186, 361}, std::array{150, 377, 129, 399},
                                           std::array{0, 0, 639, 479}, std::array{639, 0, 0, 479}),
                         [](const auto& info) {
                           const auto& c = info.param;
                           // Test names may hold only letters, digits and underscores, so a case
                           // with a negative coordinate would need another naming.
                           return "From" + std::to_string(c[0]) + "_" + std::to_string(c[1]) + "To" +
                                  std::to_string(c[2]) + "_" + std::to_string(c[3]);
                         });

TEST_F(BgiTest, CircleOfRadius45IsRoundClosedAndOneToOne) {
  open();
  bgi::setcolor(bgi::YELLOW);
  bgi::circle(150, 377, 45);
  Points p = of_colour(bgi::YELLOW);
  EXPECT_EQ(bounds(p), (Box{105, 332, 195, 422}));
  for (auto [x, y] : p) {
    EXPECT_LT(std::abs(std::hypot(x - 150, y - 377) - 45), 0.75) << x << "," << y;
    // The three mirrors are left to right about x = 150, top to bottom about y = 377, and an
    // exchange of the two offsets from the centre. Together they imply all eight octants.
    EXPECT_TRUE(p.count({300 - x, y}) && p.count({x, 754 - y}) && p.count({150 + (y - 377), 377 + (x - 150)}))
        << "not symmetric at " << x << "," << y;
  }
  // Closed: the face floods from the centre without leaking.
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::LIGHTGRAY);
  bgi::floodfill(150, 377, bgi::YELLOW);
  Points grey = of_colour(bgi::LIGHTGRAY);
  // The fill reaches exactly one pixel inside the outline's bounds on each side; a gap in the
  // outline would let the grey spread over the screen. The expected area is that of a disc of
  // radius 44.5, about 6221 pixels.
  EXPECT_EQ(bounds(grey), (Box{106, 333, 194, 421}));
  EXPECT_NEAR(double(grey.size()), 3.14159 * 44.5 * 44.5, 150);
}

TEST_F(BgiTest, FloodFillGoesAroundObstaclesAndOverOtherColours) {
  open();
  bgi::setcolor(bgi::WHITE);
  bgi::rectangle(10, 10, 40, 30);  // the border
  bgi::rectangle(30, 15, 35, 20);  // an island in the border colour, its inside closed off
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::RED);
  bgi::bar(15, 15, 20, 25);  // an obstacle of another colour
  bgi::setcolor(bgi::GREEN);
  bgi::line(11, 28, 39, 28);  // a line in the fill colour itself, cutting off the bottom row
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::GREEN);
  bgi::floodfill(12, 12, bgi::WHITE);

  for (int y = 11; y <= 29; ++y)
    for (int x = 11; x <= 39; ++x) {
      bool island = x >= 30 && x <= 35 && y >= 15 && y <= 20;
      bool island_inside = x >= 31 && x <= 34 && y >= 16 && y <= 19;
      int want = island_inside ? bgi::BLUE : island && !island_inside ? bgi::WHITE : bgi::GREEN;
      ASSERT_EQ(fb().get(x, y), want) << x << "," << y;
    }
  EXPECT_EQ(fb().get(9, 12), bgi::BLUE);
  EXPECT_EQ(fb().get(41, 12), bgi::BLUE);
}

TEST_F(BgiTest, FloodFillPaintsTheInterleavePatternAlignedToTheScreen) {
  open();
  bgi::setcolor(bgi::WHITE);
  bgi::rectangle(101, 51, 131, 71);
  // Afterwards each pixel already has the colour the pattern will use, so the second fill cannot
  // tell its finished pixels by colour, and it must also turn the pattern's gaps back to blue.
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::LIGHTRED);  // the region starts in the fill colour
  bgi::floodfill(110, 60, bgi::WHITE);
  bgi::setfillstyle(bgi::INTERLEAVE_FILL, bgi::LIGHTRED);
  bgi::floodfill(110, 60, bgi::WHITE);
  for (int y = 52; y <= 70; ++y)
    for (int x = 102; x <= 130; ++x) {
      // Pairs of lit pixels, shifted by two on every other row.
      bool on = ((x + (y % 2) * 2) / 2) % 2 == 0;
      ASSERT_EQ(fb().get(x, y), on ? bgi::LIGHTRED : bgi::BLUE) << x << "," << y;
    }
}

TEST_F(BgiTest, RepeatedFloodsOfAMovingSplitLineKeepBothPartsWhole) {
  // A column split by a line, the part above flooded with a pattern and the part below solid;
  // the line moves and both parts are flooded again, over the colours of the last time.
  open();
  bgi::setcolor(bgi::WHITE);
  bgi::rectangle(402, 86, 422, 284);
  int old_y = -1;
  for (int y : {200, 150, 240, 113, 283}) {
    bgi::setcolor(bgi::WHITE);
    bgi::line(402, y, 422, y);
    if (old_y >= 0 && old_y != y) {
      bgi::setcolor(bgi::BLUE);
      bgi::line(403, old_y, 421, old_y);
    }
    bgi::setfillstyle(bgi::INTERLEAVE_FILL, bgi::LIGHTRED);
    bgi::floodfill(412, y - 1, bgi::WHITE);
    bgi::setfillstyle(bgi::SOLID_FILL, bgi::LIGHTBLUE);
    bgi::floodfill(412, y + 1, bgi::WHITE);
    old_y = y;
    for (int py = 87; py <= 283; ++py)
      for (int px = 403; px <= 421; ++px) {
        int want = py == y  ? bgi::WHITE
                   : py < y ? (((px + (py % 2) * 2) / 2) % 2 == 0 ? bgi::LIGHTRED : bgi::BLUE)
                            : bgi::LIGHTBLUE;
        ASSERT_EQ(fb().get(px, py), want) << "line at " << y << ": " << px << "," << py;
      }
  }
}

TEST_F(BgiTest, FloodFillFromTheBorderColourOrOutsideDoesNothing) {
  open();
  bgi::setcolor(bgi::WHITE);
  bgi::rectangle(10, 10, 20, 20);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::GREEN);
  // The seeds are a pixel of the border itself, a point left of the screen, and row 480, one below
  // the last.
  bgi::floodfill(10, 15, bgi::WHITE);
  bgi::floodfill(-1, 15, bgi::WHITE);
  bgi::floodfill(15, 480, bgi::WHITE);
  EXPECT_TRUE(of_colour(bgi::GREEN).empty());
}

TEST_F(BgiTest, FloodFillStaysInTheClippingViewport) {
  open();
  bgi::setviewport(100, 100, 199, 149, 1);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::GREEN);
  // The seed is relative to the viewport, so the fill starts at screen pixel (105, 105).
  bgi::floodfill(5, 5, bgi::WHITE);  // nothing white anywhere: the viewport bounds it
  EXPECT_EQ(bounds(of_colour(bgi::GREEN)), (Box{100, 100, 199, 149}));
  EXPECT_EQ(of_colour(bgi::GREEN).size(), 100u * 50u);
}

TEST_F(BgiTest, NothingWritesOutsideAClippingViewport) {
  open();
  bgi::setviewport(200, 200, 299, 299, 1);
  bgi::setcolor(bgi::WHITE);
  bgi::line(-100000, -5, 100000, 50);
  // The ends are 4000000000 apart, more than a 32-bit int holds, so clipping cannot rely on a
  // plain int difference.
  bgi::line(50, -2000000000, 50, 2000000000);
  bgi::circle(50, 50, 1000);
  bgi::circle(50, 50, 70);
  bgi::rectangle(-10, -10, 120, 120);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::RED);
  bgi::bar(-50, -50, 30, 500);
  bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 10);
  bgi::outtextxy(-30, 50, "HELLO");
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 10);
  bgi::outtextxy(90, 90, "W");
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::GREEN);
  bgi::floodfill(99, 99, bgi::WHITE);
  Points p = lit();
  ASSERT_FALSE(p.empty());
  // Equality checks two things: nothing falls outside the viewport, and the drawing does reach all
  // four of its edges.
  EXPECT_EQ(bounds(p), (Box{200, 200, 299, 299}));
}

TEST_F(BgiTest, ClearingPaintsTheBackgroundColour) {
  open();
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::RED);
  bgi::bar(0, 0, 639, 479);
  bgi::setviewport(10, 10, 19, 19, 1);
  bgi::setbkcolor(bgi::GREEN);
  bgi::clearviewport();
  EXPECT_EQ(of_colour(bgi::GREEN).size(), 100u);
  EXPECT_EQ(bounds(of_colour(bgi::GREEN)), (Box{10, 10, 19, 19}));
  bgi::setbkcolor(bgi::BLUE);
  // The 10x10 viewport is still set here, yet the whole screen must turn blue: cleardevice ignores
  // the viewport.
  bgi::cleardevice();
  EXPECT_EQ(of_colour(bgi::BLUE).size(), std::size_t{640 * 480});
}

TEST_F(BgiTest, EveryCallIsOnePumpPoint) {
  open();
  const pc::Micros before = now();
  bgi::setcolor(bgi::WHITE);
  bgi::line(0, 0, 639, 479);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::RED);
  bgi::bar(0, 0, 639, 479);
  bgi::outtextxy(10, 10, "A long text costs one call");
  EXPECT_EQ(now() - before, 5 * pc::Machine::kCallCost);
}

}  // namespace
}  // namespace bgitest
