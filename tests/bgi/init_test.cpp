#include <functional>

#include "bgi_fixture.h"
#include "pc/dos/dos.h"
#include "tests/support/case_name.h"

namespace bgitest {
namespace {

struct InitCase {
  const char* name;
  int driver, mode;
  const char* path;
  std::function<void(pc::DosFs& drives, const fs::path& root)> prepare;
  int result;
  int driver_after, mode_after;
};

class Init : public BgiTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(Init, OpensOrReportsWhy) {
  const InitCase& c = GetParam();
  if (c.prepare) c.prepare(drives(), root);
  int driver = c.driver, mode = c.mode;
  bgi::initgraph(&driver, &mode, c.path);
  EXPECT_EQ(bgi::graphresult(), c.result);
  EXPECT_EQ(bgi::graphresult(), bgi::grOk);  // reading the result resets it
  EXPECT_EQ(driver, c.driver_after);
  EXPECT_EQ(mode, c.mode_after);
  EXPECT_EQ(video().mode, c.result == bgi::grOk ? pc::VideoMode::graphics : pc::VideoMode::text);
}

void rename_driver(pc::DosFs&, const fs::path& root) {
  fs::rename(root / "ZEDRA/EGAVGA.BGI", root / "ZEDRA/egavga.bgi");
}
void remove_driver(pc::DosFs&, const fs::path& root) { fs::remove(root / "ZEDRA/EGAVGA.BGI"); }
void driver_is_a_folder(pc::DosFs&, const fs::path& root) {
  fs::remove(root / "ZEDRA/EGAVGA.BGI");
  fs::create_directory(root / "ZEDRA/EGAVGA.BGI");
}
void into_zedra(pc::DosFs& drives, const fs::path&) {
  drives.set_current_drive('Z');
  drives.set_current_dir("\\ZEDRA");
}
void onto_drive_z(pc::DosFs& drives, const fs::path&) { drives.set_current_drive('Z'); }

constexpr int VGA = bgi::VGA, HI = bgi::VGAHI;

const InitCase kInitCases[] = {
    {"VgaHiFromTheDriverDirectory", VGA, HI, "z:\\zedra", nullptr, bgi::grOk, VGA, HI},
    {"DetectFindsTheVgaInItsHighMode", bgi::DETECT, 0, "z:\\zedra", nullptr, bgi::grOk, VGA, HI},
    {"DirectoryInAnyCaseWithTrailingSeparator", VGA, HI, "Z:\\ZeDrA\\", nullptr, bgi::grOk, VGA, HI},
    {"DriverFileNameInAnyCase", VGA, HI, "z:\\zedra", rename_driver, bgi::grOk, VGA, HI},
    {"RelativeToTheCurrentDirectory", VGA, HI, "zedra", onto_drive_z, bgi::grOk, VGA, HI},
    {"EmptyPathIsTheCurrentDirectory", VGA, HI, "", into_zedra, bgi::grOk, VGA, HI},
    {"MissingDirectory", VGA, HI, "z:\\nothere", nullptr, bgi::grFileNotFound, bgi::grFileNotFound, HI},
    {"DirectoryWithoutTheDriver", VGA, HI, "z:\\zedra", remove_driver, bgi::grFileNotFound, bgi::grFileNotFound, HI},
    {"DriverNameIsAFolder", VGA, HI, "z:\\zedra", driver_is_a_folder, bgi::grFileNotFound, bgi::grFileNotFound, HI},
    {"UnmappedDrive", VGA, HI, "q:\\zedra", nullptr, bgi::grFileNotFound, bgi::grFileNotFound, HI},
    {"OtherDriver", 3, HI, "z:\\zedra", nullptr, bgi::grInvalidDriver, bgi::grInvalidDriver, HI},
    {"LowResolutionMode", VGA, bgi::VGALO, "z:\\zedra", nullptr, bgi::grInvalidMode, bgi::grInvalidMode, bgi::VGALO},
    {"ModeOutOfRange", VGA, 7, "z:\\zedra", nullptr, bgi::grInvalidMode, bgi::grInvalidMode, 7},
};

INSTANTIATE_TEST_SUITE_P(Cases, Init, ::testing::ValuesIn(kInitCases), test_support::CaseName());

TEST_F(BgiTest, DrawingOutsideASessionTouchesNothing) {
  const auto before = fb().pixels;
  bgi::line(0, 0, 100, 100);
  EXPECT_EQ(bgi::graphresult(), bgi::grNoInitGraph);
  open();
  bgi::line(1, 1, 1, 1);
  bgi::closegraph();
  const auto after_close = fb().pixels;
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::RED);
  bgi::bar(0, 0, 639, 479);
  bgi::outtextxy(10, 10, "X");
  EXPECT_EQ(bgi::graphresult(), bgi::grNoInitGraph);
  EXPECT_EQ(fb().pixels, after_close);
  EXPECT_NE(before, after_close);
}

TEST_F(BgiTest, ClosegraphReturnsToABlankTextScreen) {
  dos::cputs("CONNECTING");
  open();
  bgi::closegraph();
  EXPECT_EQ(video().mode, pc::VideoMode::text);
  for (const pc::TextCell& c : video().text.cells) {
    ASSERT_EQ(c.ch, ' ');
    ASSERT_EQ(c.attr, 0x07);
  }
}

TEST_F(BgiTest, AnewSessionStartsFromTheDefaults) {
  open();
  bgi::setcolor(bgi::RED);
  bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 0);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::CENTER_TEXT);
  bgi::setviewport(10, 10, 20, 20, 1);
  open();
  EXPECT_EQ(text_height(), 8);
  bgi::outtextxy(0, 0, "\xDB");
  EXPECT_EQ(bounds(lit()), (Box{0, 0, 7, 7}));
  EXPECT_EQ(of_colour(bgi::WHITE).size(), 64u);
}

TEST_F(BgiTest, StrokedFontFilesAreLookedUpInTheDriverDirectory) {
  fs::remove(root / "ZEDRA/TRIP.CHR");
  fs::rename(root / "ZEDRA/LCOM.CHR", root / "ZEDRA/lcom.chr");
  open();
  bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 0);
  EXPECT_EQ(bgi::graphresult(), bgi::grFontNotFound);
  EXPECT_EQ(text_height(), 8);  // the default font instead
  bgi::settextstyle(bgi::COMPLEX_FONT, bgi::HORIZ_DIR, 0);
  EXPECT_EQ(bgi::graphresult(), bgi::grOk);
  EXPECT_EQ(text_height(), 19);
  bgi::settextstyle(bgi::GOTHIC_FONT, bgi::HORIZ_DIR, 0);  // not carried by this adapter
  EXPECT_EQ(bgi::graphresult(), bgi::grFontNotFound);
  EXPECT_EQ(text_height(), 8);
}

TEST_F(BgiTest, AFontFoundStaysLoadedForTheSession) {
  open();
  bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 0);
  ASSERT_EQ(bgi::graphresult(), bgi::grOk);
  fs::remove(root / "ZEDRA/TRIP.CHR");
  // Selecting another font first makes the next call choose the triplex afresh, with its file
  // already gone.
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 0);
  EXPECT_EQ(bgi::graphresult(), bgi::grOk);
  // Closing drops the loaded font, so the new session has to look for the missing file.
  bgi::closegraph();
  open();
  bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 0);
  EXPECT_EQ(bgi::graphresult(), bgi::grFontNotFound);
}

}  // namespace
}  // namespace bgitest
