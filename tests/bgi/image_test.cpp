#include <vector>

#include "bgi_fixture.h"

namespace bgitest {
namespace {

struct SizeCase {
  int left, top, right, bottom;
  unsigned bytes;
};

class ImageSize : public BgiTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ImageSize, IsTheHeaderAndFourPlanes) {
  open();
  const SizeCase& c = GetParam();
  EXPECT_EQ(bgi::imagesize(c.left, c.top, c.right, c.bottom), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Areas, ImageSize,
                         ::testing::Values(SizeCase{0, 0, 639, 119, 38404}, SizeCase{0, 360, 639, 479, 38404},
                                           SizeCase{5, 5, 5, 5, 8}, SizeCase{0, 0, 8, 0, 12},
                                           SizeCase{10, 10, 2, 5, 52}, SizeCase{0, 0, 639, 479, 0xFFFF}),
                         [](const auto& info) {
                           const SizeCase& c = info.param;
                           return std::to_string(c.left) + "_" + std::to_string(c.top) + "To" +
                                  std::to_string(c.right) + "_" + std::to_string(c.bottom);
                         });

// A screen with every colour in an irregular pattern.
void paint_busy_screen(pc::Framebuffer& fb) {
  for (int y = 0; y < pc::kScreenHeight; ++y)
    for (int x = 0; x < pc::kScreenWidth; ++x)
      fb.set(x, y, static_cast<std::uint8_t>((x * 7 + y * 13 + x * y / 5) % 16));
}

TEST_F(BgiTest, FourBandsSavedAndRestoredGiveBackTheExactScreen) {
  open();
  paint_busy_screen(video().graphics);
  const auto before = fb().pixels;
  const int h = (bgi::getmaxy() + 1) / 4;
  std::vector<std::vector<std::uint8_t>> bands;
  for (int i = 0; i < 4; ++i) {
    bands.emplace_back(bgi::imagesize(0, 0, bgi::getmaxx(), h - 1), 0);
    bgi::getimage(0, i * h, bgi::getmaxx(), (i + 1) * h - 1, bands.back().data());
  }
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::RED);
  bgi::bar(100, 100, 500, 400);
  bgi::cleardevice();
  for (int i = 0; i < 4; ++i) bgi::putimage(0, i * h, bands[static_cast<std::size_t>(i)].data(), bgi::COPY_PUT);
  EXPECT_EQ(fb().pixels, before);
  EXPECT_EQ(bgi::graphresult(), bgi::grOk);
}

struct OpCase {
  int op;
  int result;  // of the saved 0110 over the screen's 1010
};

// Indexed by the op value itself, so the order must follow the constants.
constexpr const char* kOpNames[] = {"Copy", "Xor", "Or", "And", "Not"};

class PutOps : public BgiTest, public ::testing::WithParamInterface<OpCase> {};

TEST_P(PutOps, CombineSavedAndScreenPixels) {
  open();
  video().graphics.set(0, 0, 6);
  std::vector<std::uint8_t> image(bgi::imagesize(0, 0, 0, 0));
  bgi::getimage(0, 0, 0, 0, image.data());
  video().graphics.set(5, 5, 10);
  bgi::putimage(5, 5, image.data(), GetParam().op);
  EXPECT_EQ(fb().get(5, 5), GetParam().result);
}

// Saved 6 over screen 10: XOR gives 1100, OR 1110 and AND 0010. NOT stores the inverse of the
// saved pixel, 1001, whatever the screen held.
INSTANTIATE_TEST_SUITE_P(Ops, PutOps,
                         ::testing::Values(OpCase{bgi::COPY_PUT, 6}, OpCase{bgi::XOR_PUT, 12}, OpCase{bgi::OR_PUT, 14},
                                           OpCase{bgi::AND_PUT, 2}, OpCase{bgi::NOT_PUT, 9}),
                         [](const auto& info) { return std::string(kOpNames[info.param.op]); });

TEST_F(BgiTest, ImagesAreViewportRelativeAndClipped) {
  open();
  paint_busy_screen(video().graphics);
  const auto screen = fb().pixels;
  std::vector<std::uint8_t> image(bgi::imagesize(0, 0, 9, 9));
  bgi::setviewport(100, 100, 199, 199, 1);
  bgi::getimage(0, 0, 9, 9, image.data());
  bgi::setviewport(0, 0, 639, 479, 1);
  bgi::setbkcolor(bgi::BLUE);
  bgi::cleardevice();
  bgi::putimage(635, 475, image.data(), bgi::COPY_PUT);  // only its top-left 5x5 is on the screen
  Points p = lit();
  EXPECT_EQ(bounds(p).left >= 635 && bounds(p).top >= 475, true) << bounds(p);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(fb().get(635 + x, 475 + y), screen[static_cast<std::size_t>((100 + y) * 640 + 100 + x)]);
}

TEST_F(BgiTest, AreasAboveAFarBlockAndBadOpsAreRefused) {
  open();
  std::vector<std::uint8_t> big(640 * 480, 0xAB);
  bgi::getimage(0, 0, 639, 479, big.data());
  EXPECT_EQ(bgi::graphresult(), bgi::grError);
  // The refused call must leave the buffer untouched.
  EXPECT_EQ(big[0], 0xAB);
  std::vector<std::uint8_t> image(bgi::imagesize(0, 0, 3, 3));
  bgi::getimage(0, 0, 3, 3, image.data());
  bgi::putimage(0, 0, image.data(), 5);
  EXPECT_EQ(bgi::graphresult(), bgi::grError);
}

}  // namespace
}  // namespace bgitest
