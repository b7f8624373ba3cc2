#include "pc/display/screen_capture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include <initializer_list>

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  pc::Rgb at(int x, int y) const {
    auto i = static_cast<std::size_t>((y * width + x) * 3);
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// Reads a PNG back with libpng, whatever its colour type, as RGB.
Picture read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  image.format = PNG_FORMAT_RGB;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  return picture;
}

bool same(pc::Rgb a, pc::Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

class ScreenShot : public ::testing::Test {
 protected:
  std::string path() const {
    return (std::filesystem::path(::testing::TempDir()) /
            (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png"))
        .string();
  }
  void TearDown() override { std::remove(path().c_str()); }
  pc::Video video;
};

TEST_F(ScreenShot, GraphicsModeIsTheFramebufferThroughThePalette) {
  video.set_mode(pc::VideoMode::graphics);
  struct Dot {
    int x, y;
    std::uint8_t colour;
  };
  const Dot dots[] = {{0, 0, 1}, {639, 0, 14}, {0, 479, 4}, {639, 479, 15}, {320, 240, 8}, {321, 240, 10}};
  for (const Dot& d : dots) video.graphics.set(d.x, d.y, d.colour);
  const pc::Status written = pc::write_screen_png(video, path());
  ASSERT_TRUE(written) << written.error();
  Picture png = read_png(path());
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 480);
  for (const Dot& d : dots) EXPECT_TRUE(same(png.at(d.x, d.y), pc::kPalette[d.colour])) << d.x << "," << d.y;
  EXPECT_TRUE(same(png.at(322, 240), pc::kPalette[0]));
}

TEST_F(ScreenShot, TextModeDrawsGlyphsInTheirAttributes) {
  pc::TextScreen& text = video.text;
  text.at(0, 0) = {0xDB, 0x1E};    // full block, yellow on blue
  text.at(1, 0) = {' ', 0x1E};     // blank, blue
  text.at(79, 24) = {'A', 0x4F};   // white on red, in the last cell
  text.at(40, 12) = {0xC4, 0x9A};  // horizontal line, light green; bit 7 (blink) leaves a blue background
  text.cursor_x = 5;
  text.cursor_y = 3;
  const pc::Status written = pc::write_screen_png(video, path());
  ASSERT_TRUE(written) << written.error();
  Picture png = read_png(path());
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 400);
  struct Expect {
    int x, y;
    std::uint8_t colour;
  };
  // clang-format off
  const Expect expected[] = {
      {0, 0, 14},    {7, 15, 14},                  // the block fills its cell
      {8, 0, 1},     {15, 15, 1},                  // the blank is all background
      {632, 384, 4}, {632 + 3, 384 + 2, 15},       // "A": its apex is lit, the corner is not
      {632 + 7, 384 + 15, 4},
      {320, 192 + 7, 10}, {320, 192, 1},           // the line's row, and the background above it
      {40, 48 + 14, 0}, {40, 48 + 15, 0},          // no cursor is drawn
  };
  // clang-format on
  for (const Expect& e : expected) EXPECT_TRUE(same(png.at(e.x, e.y), pc::kPalette[e.colour])) << e.x << "," << e.y;
}

TEST_F(ScreenShot, AFileThatCannotBeWrittenIsReported) {
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"/nonexistent-directory/shot.png", "No such file or directory"},
      {"/dev/full", "No space left on device"},
  };
  for (const Case& c : cases) {
    const pc::Status written = pc::write_screen_png(video, c.path);
    EXPECT_FALSE(written) << c.path;
    const std::string& error = written.error();
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// A shot written on the writer's thread shows the screen as it was when it was taken, however the
// screen changes while the picture is encoded; shots come out in the order they were taken.
TEST_F(ScreenShot, AShotWrittenAfterTheCallShowsTheScreenOfTheCall) {
  video.set_mode(pc::VideoMode::graphics);
  const std::string second = path() + ".second.png";
  pc::ShotWriter shots;
  video.graphics.set(10, 20, 14);
  const pc::Status first_taken = shots.write_png(video, path());
  ASSERT_TRUE(first_taken) << first_taken.error();
  video.graphics.set(10, 20, 4);
  const pc::Status second_taken = shots.write_png(video, second);
  ASSERT_TRUE(second_taken) << second_taken.error();
  video.graphics.set(10, 20, 2);
  EXPECT_EQ(shots.finish(), "");
  Picture first_png = read_png(path());
  Picture second_png = read_png(second);
  ASSERT_EQ(first_png.width, 640);
  ASSERT_EQ(second_png.width, 640);
  EXPECT_TRUE(same(first_png.at(10, 20), pc::kPalette[14]));
  EXPECT_TRUE(same(second_png.at(10, 20), pc::kPalette[4]));
  std::remove(second.c_str());
}

// A path that cannot be opened fails at the call; a write that fails later (a full disk) is
// told by finish(), once.
TEST_F(ScreenShot, TheWriterTellsEachFailureOnce) {
  pc::ShotWriter shots;
  const pc::Status missing = shots.write_png(video, "/nonexistent-directory/shot.png");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error().find("No such file or directory"), std::string::npos) << missing.error();
  const pc::Status full = shots.write_png(video, "/dev/full");
  ASSERT_TRUE(full) << full.error();
  EXPECT_EQ(shots.finish(), "cannot write /dev/full: No space left on device\n");
  EXPECT_EQ(shots.finish(), "");
}

std::string spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Puts code page 437 codes straight into the cells, from column x of row y (0-based).
void put(pc::TextScreen& screen, int x, int y, std::initializer_list<std::uint8_t> codes) {
  for (std::uint8_t code : codes) screen.at(x++, y).ch = code;
}

TEST(TextDump, LinesOfTheScreenAsUtf8) {
  pc::TextScreen screen;
  put(screen, 4, 2, {0xC9, 0xCD, 0xCD, 0xBB});
  put(screen, 4, 3, {0xBA, 0x01, 0x00, 0xBA});  // a picture and code 0 inside the frame
  put(screen, 4, 4, {0xC8, 0xCD, 0xCD, 0xBC});
  put(screen, 75, 24, {'H', 'E', 'L', 'L', 'O'});  // up to the last cell
  std::string dump = pc::text_screen_utf8(screen);

  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = dump.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(dump.substr(start, end - start));
  ASSERT_EQ(lines.size(), 25u);
  ASSERT_EQ(dump.back(), '\n');
  EXPECT_EQ(lines[0], spaces(80));
  EXPECT_EQ(lines[2], spaces(4) + "╔══╗" + spaces(72));
  EXPECT_EQ(lines[3], spaces(4) + "║☺ ║" + spaces(72));
  EXPECT_EQ(lines[4], spaces(4) + "╚══╝" + spaces(72));
  EXPECT_EQ(lines[24], spaces(75) + "HELLO");
}

}  // namespace
