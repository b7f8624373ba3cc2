// The picture itself: the PNG drawn by the plotting library's memory driver into our own pixels
// and written with the tree's PNG writer, the SVG of its svg driver, the library's data files
// found where the host keeps them, and the pictures that cannot be drawn.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/host/host_file.h"
#include "pc/host/user_folders.h"
#include "tests/support/temp_folder.h"
#include "trace/plot.h"
#include "trace/plot_data.h"

namespace {

using trace::Mark;
using trace::PlotData;

// Five seconds of blocks 0.1 s apart, every value moving (the codes in steps), and one mark of
// each kind.
PlotData Visit() {
  PlotData data;
  for (int i = 0; i < 50; ++i) {
    trace::LiveSample s;
    s.at = s.last = pc::Micros(100000 * (i + 1));
    s.lambda = 0.1 + 0.1 * (i % 8);
    s.lambda_code = i % 3;
    s.tps = 0.5 + 0.05 * i;
    s.minimum_tps = 0.6;
    s.zone = (i / 10) % 4;
    s.speed = 800.0 + 40.0 * i;
    s.speed_reference = 2000.0;
    s.actuator = 60 + i;
    s.default_position = 70;
    data.add(s);
  }
  data.add(Mark{pc::Micros(2000000), Mark::Kind::time_out});
  data.add(Mark{pc::Micros(3000000), Mark::Kind::refusal});
  data.add(Mark{pc::Micros(4000000), Mark::Kind::spoilt});
  return data;
}

struct Picture {
  unsigned width = 0, height = 0;
  std::vector<png_byte> rgb;
  const png_byte* at(unsigned x, unsigned y) const { return &rgb[(y * width + x) * 3]; }
};

// The PNG file's pixels, read back with libpng; empty when they cannot be read.
Picture Read(const std::string& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture p;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return p;
  image.format = PNG_FORMAT_RGB;
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) return {};
  p.width = image.width;
  p.height = image.height;
  return p;
}

// FNV-1a of the pixels, which pins the whole picture.
std::uint64_t Hash(const std::vector<png_byte>& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (png_byte b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// A text as the svg driver writes it, a character reference each.
std::string Characters(const std::string& text) {
  std::string out;
  char ref[16];
  for (unsigned char c : text) {
    std::snprintf(ref, sizeof ref, "&#x%x;", c);
    out += ref;
  }
  return out;
}

std::string Draw(const PlotData& data, const std::string& file) {
  const pc::Result<std::string> picture = trace::draw_live(data, file);
  EXPECT_TRUE(picture) << picture.error();
  return picture ? *picture : "";
}

// The plotting library's data as the programs find it on this host.
class PlotPicture : public testing::Test {
 protected:
  void SetUp() override { UseHostData(); }
  void TearDown() override { UseHostData(); }
  static void UseHostData() {
    trace::set_plot_library_data(pc::host::shared_data_file(trace::plot_library_data_name()));
    trace::set_plot_scratch_file(&pc::scratch_file);
  }
};

TEST_F(PlotPicture, APngShowsEveryPanelsSeriesAndMarksInTheirColours) {
  const Picture p = Read(Draw(Visit(), "visit.png"));
  ASSERT_EQ(p.width, 1400u);
  ASSERT_EQ(p.height, 1600u);
  const std::array<png_byte, 3> white{255, 255, 255};
  EXPECT_TRUE(std::equal(white.begin(), white.end(), p.at(0, 0)));
  EXPECT_TRUE(std::equal(white.begin(), white.end(), p.at(1399, 1599)));
  // By fifth of the height, which holds one panel each: the first series' blue, the second's
  // orange (the lambda panel has none), and a stroke of each mark's colour on its time axis.
  struct Colour {
    const char* what;
    std::array<png_byte, 3> rgb;
    std::array<bool, 5> in_band;
  };
  const std::array<Colour, 5> colours{{
      {"first series", {20, 90, 200}, {true, true, true, true, true}},
      {"second series", {230, 120, 20}, {false, true, true, true, true}},
      {"time-out", {210, 20, 20}, {true, true, true, true, true}},
      {"refusal", {150, 60, 200}, {true, true, true, true, true}},
      {"spoilt answer", {20, 150, 60}, {true, true, true, true, true}},
  }};
  for (const Colour& c : colours) {
    std::array<int, 5> count{};
    // The key under the last panel is left out: it shows every mark's colour.
    for (unsigned y = 0; y < 1440; ++y)
      for (unsigned x = 0; x < p.width; ++x)
        if (std::equal(c.rgb.begin(), c.rgb.end(), p.at(x, y))) ++count[y * 5 / 1600];
    for (std::size_t band = 0; band < 5; ++band)
      EXPECT_EQ(count[band] > 10, c.in_band[band]) << c.what << " in panel " << band << ": " << count[band];
  }
}

// The same data, the same picture, pixel for pixel, on Linux and on Windows alike: the
// library's drivers and fonts are the same there. A change of the layout pins it again.
TEST_F(PlotPicture, ThePictureOfAVisitIsPinned) {
  const Picture p = Read(Draw(Visit(), "visit.png"));
  ASSERT_FALSE(p.rgb.empty());
  EXPECT_EQ(Hash(p.rgb), 9834488336084625249u);
}

// A long visit is thinned, and the line that says so is drawn whole under the key, clear of
// the page's edge.
TEST_F(PlotPicture, AThinnedPictureSaysSoWithinThePage) {
  PlotData thinned;
  for (int i = 0; i < 3 * static_cast<int>(PlotData::kMaxPoints); ++i) {
    trace::LiveSample s;
    s.at = s.last = pc::Micros(30000LL * (i + 1));
    s.speed = 800.0 + (i % 700);
    s.zone = (i / 50) % 4;
    thinned.add(s);
  }
  ASSERT_TRUE(thinned.thinned());
  // Ink (the text's colour) in the rows under the marks' key, and none in the last rows.
  const auto ink_below = [](const Picture& p, unsigned from, unsigned to) {
    int n = 0;
    for (unsigned y = from; y < to; ++y)
      for (unsigned x = 0; x < p.width; ++x)
        if (p.at(x, y)[0] == 30 && p.at(x, y)[1] == 30 && p.at(x, y)[2] == 30) ++n;
    return n;
  };
  const Picture plain = Read(Draw(Visit(), "visit.png"));
  const Picture note = Read(Draw(thinned, "long.png"));
  ASSERT_FALSE(note.rgb.empty());
  EXPECT_EQ(ink_below(plain, 1560, 1600), 0);
  EXPECT_GT(ink_below(note, 1560, 1600), 200) << "the thinned line";
  EXPECT_EQ(ink_below(note, 1590, 1600), 0) << "cut off at the page's edge";
}

TEST_F(PlotPicture, AnSvgIsWholeWithItsKey) {
  const std::string svg = Draw(Visit(), "visit.SVG");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u) << svg.substr(0, 80);
  ASSERT_GE(svg.size(), 8u);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n") << "the picture ends where the driver closed it";
  EXPECT_NE(svg.find(Characters("| time-outs (1)")), std::string::npos);
}

// The library finds its fonts in the folder it is given, and a folder without them is a
// picture refused, not the program ended by the library.
TEST_F(PlotPicture, TheLibrarysDataComesFromTheFolderGiven) {
  const std::string drawn = Draw(Visit(), "visit.png");
  const std::string copy = test_support::new_temp_folder("plot-data");
  const std::string host = pc::host::shared_data_file(trace::plot_library_data_name());
  for (const char* name : {"plstnd5.fnt", "plxtnd5.fnt", "cmap0_default.pal", "cmap1_default.pal"})
    std::filesystem::copy_file(std::filesystem::path(host) / name, std::filesystem::path(copy) / name);
  trace::set_plot_library_data(copy);
  EXPECT_EQ(Draw(Visit(), "visit.png"), drawn);

  const std::string empty = test_support::new_temp_folder("plot-data");
  trace::set_plot_library_data(empty);
  for (const char* file : {"visit.png", "visit.svg"}) {
    const pc::Result<std::string> picture = trace::draw_live(Visit(), file);
    EXPECT_FALSE(picture) << file;
    EXPECT_NE(picture.error().find("font " + empty + "/plxtnd5.fnt is missing"), std::string::npos) << picture.error();
  }
  std::filesystem::remove_all(copy);
  std::filesystem::remove_all(empty);
}

// The svg driver draws into a scratch file: the one the host gives (on Windows in its temporary
// folder, not the C library's root of the drive), opened once a picture; none to be had is a
// picture refused with the reason.
int scratch_files_opened = 0;
std::FILE* CountedScratchFile() {
  ++scratch_files_opened;
  return pc::scratch_file();
}
std::FILE* NoScratchFile() {
  errno = EACCES;
  return nullptr;
}

TEST_F(PlotPicture, AnSvgIsDrawnThroughTheHostsScratchFile) {
  trace::set_plot_scratch_file(&CountedScratchFile);
  const std::string svg = Draw(Visit(), "visit.svg");
  EXPECT_EQ(scratch_files_opened, 1);
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  trace::set_plot_scratch_file(&NoScratchFile);
  const pc::Result<std::string> none = trace::draw_live(Visit(), "visit.svg");
  EXPECT_FALSE(none);
  EXPECT_EQ(none.error(), std::string("cannot plot: ") + std::strerror(EACCES));
}

TEST_F(PlotPicture, WhatCannotBeDrawnSaysWhy) {
  struct Case {
    bool empty;
    const char* file;
    const char* error;
  };
  for (const Case& c : {Case{true, "p.png", "nothing to plot"}, Case{true, "p.svg", "nothing to plot"},
                        Case{false, "p.gif", "the picture is a .png or an .svg file"},
                        Case{false, "png", "the picture is a .png or an .svg file"}}) {
    const pc::Result<std::string> picture = trace::draw_live(c.empty ? PlotData{} : Visit(), c.file);
    EXPECT_FALSE(picture) << c.file;
    EXPECT_NE(picture.error().find(c.error), std::string::npos) << c.file << ": " << picture.error();
  }
}

}  // namespace
