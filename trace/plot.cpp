#include "trace/plot.h"

#include <plstream.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "pc/png.h"

namespace trace {

namespace {

// Colours of the plotting library's first map, by index; 0 is the background.
enum Colour : PLINT { kBackground = 0, kInk, kFirstSeries, kSecondSeries, kTimeOut, kRefusal, kSpoilt, kGrid };
constexpr std::array<std::array<PLINT, 3>, 8> kColours{{
    {255, 255, 255},  // background
    {30, 30, 30},     // axes and text
    {20, 90, 200},    // first series of a panel
    {230, 120, 20},   // second series
    {210, 20, 20},    // time-out
    {150, 60, 200},   // refusal
    {20, 150, 60},    // spoilt answer
    {200, 200, 200},  // grid
}};

constexpr PLINT kWidth = 1400, kHeight = 1600;
// The panels' left and right edges on the page, room for the values' axis on the left and the
// series' names on the right.
constexpr double kLeft = 0.11, kRight = 0.72;
// The library's own data files: its stroked fonts (plxtnd5.fnt is loaded by every stream) and
// colour maps. Kept where set_plot_library_data() said; PLplot looks in $PLPLOT_LIB first.
constexpr const char* kFontFile = "plxtnd5.fnt";
std::string plot_library_folder;
// Where the svg driver's picture is written before it is read back.
ScratchFile open_scratch = [] { return std::tmpfile(); };

// Marks after the last live block stretch the time axis while each follows the one before
// within this (the unit falling silent at the end of the visit), not when they come from
// another screen much later.
constexpr pc::Micros kTrailingMarks{5000000};

struct Range {
  double lo, hi;
};

double seconds(pc::Micros t) { return static_cast<double>(t.count()) / 1e6; }

std::string lower_extension(const std::string& file) {
  const auto dot = file.rfind('.');
  if (dot == std::string::npos) return {};
  std::string ext = file.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Of all the library's drivers: its own svg driver is not listed among the file devices.
bool has_device(const char* name) {
  constexpr int kMaxDevices = 128;
  std::array<const char*, kMaxDevices> menu{}, names{};
  const char** m = menu.data();
  const char** n = names.data();
  int count = kMaxDevices;
  plgDevs(&m, &n, &count);
  for (int i = 0; i < count; ++i)
    if (n[i] && std::strcmp(n[i], name) == 0) return true;
  return false;
}

// The values of the panel's columns, and their range with a margin.
Range value_range(Panel panel, const PlotData& data) {
  switch (panel) {
    case Panel::tps: return {0, 5};
    case Panel::actuator: return {0, 255};
    case Panel::state: return {-0.5, 3.5};
    default: break;
  }
  const double least = panel == Panel::lambda ? 1.0 : 1000.0;
  return {0, std::max(least, data.highest(panel).value_or(least)) * 1.08};
}

// One series, as PlotData lays it out: a line of one point is drawn as a point. The line is
// drawn twice, the second time `lift` higher (a pixel), so that it stands out from the grid:
// the memory driver draws every line a pixel wide, whatever the pen's width.
void draw_series(plstream& pls, std::size_t column, const PlotData& data, double lift) {
  for (const std::vector<PlotPoint>& line : data.lines(column)) {
    std::vector<PLFLT> x, y, above;
    for (const PlotPoint& p : line) {
      x.push_back(p.seconds);
      y.push_back(p.value);
      above.push_back(p.value + lift);
    }
    if (x.size() > 1) {
      pls.line(static_cast<PLINT>(x.size()), x.data(), y.data());
      pls.line(static_cast<PLINT>(x.size()), x.data(), above.data());
    } else {
      pls.poin(1, x.data(), y.data(), 1);
    }
  }
}

Colour colour_of(Mark::Kind k) {
  switch (k) {
    case Mark::Kind::time_out: return kTimeOut;
    case Mark::Kind::refusal: return kRefusal;
    case Mark::Kind::spoilt: return kSpoilt;
  }
  return kTimeOut;
}

bool within(const Mark& m, Range x) { return seconds(m.at) >= x.lo && seconds(m.at) <= x.hi; }

// Short strokes up from the time axis, one a mark, in the mark's colour.
void draw_marks(plstream& pls, const std::vector<Mark>& marks, Range x, Range y) {
  const double height = (y.hi - y.lo) * 0.1;
  for (const Mark& m : marks) {
    if (!within(m, x)) continue;
    const double t = seconds(m.at);
    PLFLT mx[2] = {t, t}, my[2] = {y.lo, y.lo + height};
    pls.col0(colour_of(m.kind));
    pls.line(2, mx, my);
  }
}

void draw_panel(plstream& pls, const PanelInfo& panel, int index, const PlotData& data, const std::vector<Mark>& marks,
                Range x) {
  // Panels from the top, with room at the bottom for the time axis's label and the key.
  const double top = 0.96, bottom = 0.13, gap = 0.035;
  const double h = (top - bottom - gap * (kPanels.size() - 1)) / kPanels.size();
  const double y1 = top - index * (h + gap);
  pls.vpor(kLeft, kRight, y1 - h, y1);
  const double lift = (value_range(panel.panel, data).hi - value_range(panel.panel, data).lo) / (h * kHeight);
  const Range y = value_range(panel.panel, data);
  pls.wind(x.lo, x.hi, y.lo, y.hi);
  pls.col0(kGrid);
  pls.box("g", 0, 0, "g", 0, 0);
  pls.col0(kInk);
  const bool last = index + 1 == static_cast<int>(kPanels.size());
  pls.box(last ? "bcnst" : "bcst", 0, 0, "bcnstv", 0, 0);
  pls.mtex("l", 5.6, 0.5, 0.5, *panel.unit ? panel.unit : "code");
  pls.mtex("t", 0.6, 0.0, 0.0, panel.title);
  // The series, each named in its colour right of the panel, clear of the title's row.
  int series = 0;
  double key = 0.9;
  for (std::size_t i = 0; i < kLiveColumns.size(); ++i) {
    const LiveColumn& c = kLiveColumns[i];
    if (c.panel != panel.panel) continue;
    const PLINT colour = series++ == 0 ? kFirstSeries : kSecondSeries;
    pls.col0(colour);
    pls.width(2);
    draw_series(pls, i, data, lift);
    pls.width(1);
    pls.mtex("rv", 1.5, key, 0.0, (std::string("--- ") + c.name).c_str());
    key -= 0.15;
  }
  draw_marks(pls, marks, x, y);
  if (last) {
    pls.col0(kInk);
    pls.mtex("b", 3.2, 0.5, 0.5, "time [s]");
  }
}

// The key of the marks, under the last panel, each with the count shown; and, for thinned data,
// a line that says so.
void draw_key(plstream& pls, const PlotData& data, const std::vector<Mark>& marks, Range x) {
  const std::array<std::pair<Mark::Kind, const char*>, 3> kinds{
      {{Mark::Kind::time_out, "time-outs"}, {Mark::Kind::refusal, "refusals"}, {Mark::Kind::spoilt, "spoilt answers"}}};
  // The entries on a row of their own under the heading, each with room for its longest count.
  pls.col0(kInk);
  pls.mtex("b", 5.0, 0.0, 0.0, "marks on the time axis:");
  double pos = 0.0;
  for (const auto& kind : kinds) {
    // Thinned marks are counted whole; otherwise those on the axis.
    const auto n = data.thinned() ? static_cast<std::ptrdiff_t>(data.count(kind.first))
                                  : std::count_if(marks.begin(), marks.end(),
                                                  [&](const Mark& m) { return m.kind == kind.first && within(m, x); });
    pls.col0(colour_of(kind.first));
    const std::string text = std::string("| ") + kind.second + " (" + std::to_string(n) + ")";
    pls.mtex("b", 6.6, pos, 0.0, text.c_str());
    pos += 0.34;
  }
  if (data.thinned()) {
    pls.col0(kInk);
    const std::string note =
        "thinned: " + std::to_string(data.blocks()) + " blocks, a stretch of time by its lowest and highest";
    pls.mtex("b", 8.2, 0.0, 0.0, note.c_str());
  }
}

}  // namespace

std::string plot_library_data_name() { return std::string("plplot") + PLPLOT_VERSION; }

void set_plot_library_data(const std::string& folder) {
  plot_library_folder = folder;
  // putenv keeps the string given (POSIX) or copies it (Windows): one that lives as long as
  // the program serves both.
  static std::string variable;
  variable = "PLPLOT_LIB=" + folder;
  ::putenv(variable.data());
}

void set_plot_scratch_file(ScratchFile open) { open_scratch = open; }

namespace {

// The pixels of the memory driver's picture. The driver draws a point of the page's right or
// bottom edge one pixel past its rows and columns: the guard rows below the picture take those.
struct Canvas {
  static constexpr std::size_t kGuardRows = 2;
  std::vector<std::uint8_t> rgb = std::vector<std::uint8_t>(3 * kWidth * (kHeight + kGuardRows));
  Canvas() {
    for (std::size_t i = 0; i < rgb.size(); i += 3)
      std::copy(kColours[kBackground].begin(), kColours[kBackground].end(), rgb.begin() + static_cast<long>(i));
  }
  pc::RgbImage image() const {
    return {kWidth, kHeight, std::vector<std::uint8_t>(rgb.begin(), rgb.begin() + 3 * kWidth * kHeight)};
  }
};

// A closed stream closes its file when it ends; the file's bytes are read back before.
std::string contents(std::FILE* file) {
  std::string bytes;
  std::rewind(file);
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
  return bytes;
}

void draw(plstream& pls, const PlotData& data) {
  const std::vector<Mark> marks = data.marks();
  pc::Micros end = data.last();
  for (const Mark& m : marks)
    if (m.at > end && m.at - end <= kTrailingMarks) end = m.at;
  Range x{seconds(data.first()), seconds(end)};
  if (x.hi <= x.lo) x.hi = x.lo + 1;
  for (std::size_t i = 0; i < kColours.size(); ++i)
    pls.scol0(static_cast<PLINT>(i), kColours[i][0], kColours[i][1], kColours[i][2]);
  pls.init();
  pls.adv(0);
  pls.schr(0, 0.65);
  for (std::size_t i = 0; i < kPanels.size(); ++i) draw_panel(pls, kPanels[i], static_cast<int>(i), data, marks, x);
  draw_key(pls, data, marks, x);
}

// Why the picture cannot be drawn into `file` with the driver `device`, if it cannot.
pc::Status drawable(const PlotData& data, const std::string& file, const char* device) {
  if (data.empty()) return pc::Failure{"nothing to plot: the transcript holds no live-data block"};
  if (!device) return pc::Failure{"cannot plot into " + file + ": the picture is a .png or an .svg file"};
  if (!has_device(device)) return pc::Failure{std::string("cannot plot: PLplot has no ") + device + " driver"};
  // Without its font the library would end the program.
  if (!plot_library_folder.empty()) {
    const std::string font = plot_library_folder + "/" + kFontFile;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> found(std::fopen(font.c_str(), "rb"), std::fclose);
    if (!found) return pc::Failure{"cannot plot: PLplot's font " + font + " is missing"};
  }
  return {};
}

// Drawn by the memory driver into our own pixels, written with the tree's PNG writer.
pc::Result<std::string> draw_png(const PlotData& data) {
  Canvas canvas;
  {
    plstream pls;
    pls.sdev("mem");
    pls.smem(kWidth, kHeight, canvas.rgb.data());
    draw(pls, data);
  }
  return pc::png_bytes(canvas.image());
}

// The svg driver writes into a file of its own: a scratch file, where no write fails half-way
// into the picture's own file, read back before the library closes it.
pc::Result<std::string> draw_svg(const PlotData& data) {
  std::FILE* out = open_scratch();
  if (!out) return pc::Failure{"cannot plot: " + std::string(std::strerror(errno)), errno};
  plstream pls;
  pls.sdev("svg");
  pls.sfile(out);
  pls.spage(0, 0, kWidth, kHeight, 0, 0);
  draw(pls, data);
  pls.eop();
  std::fflush(out);
  return contents(out);
}

}  // namespace

pc::Result<std::string> draw_live(const PlotData& data, const std::string& file) {
  const std::string ext = lower_extension(file);
  const char* device = ext == "png" ? "mem" : ext == "svg" ? "svg" : nullptr;
  if (pc::Status can = drawable(data, file, device); !can) return can.failure();
  return ext == "png" ? draw_png(data) : draw_svg(data);
}

}  // namespace trace
