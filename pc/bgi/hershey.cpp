#include "pc/bgi/hershey.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>

namespace pc {

namespace {

constexpr int kHeaderColumns = 8;  // glyph number and pair count
constexpr int kMargin = 2;         // of a glyph whose own margins are unusable

// "R" is zero: "M" gives -5 and "W" gives 5. The step through unsigned char keeps bytes above 127
// from turning negative.
int coordinate(char c) { return static_cast<int>(static_cast<unsigned char>(c)) - 'R'; }

std::optional<int> pair_count(std::string_view header) {
  int n = 0;
  bool any = false;
  for (char c : header.substr(5, 3)) {
    // Blanks may only lead: "  9" is 9, but "1 2" is refused. The caller has already made sure of
    // the eight header columns.
    if (c == ' ' && !any) continue;
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    n = n * 10 + (c - '0');
    any = true;
  }
  // A count of 0 is refused because parse_glyph() reads the margin pair without checking for it.
  if (!any || n < 1) return std::nullopt;
  return n;
}

StrokeGlyph parse_glyph(std::string_view pairs) {
  StrokeGlyph g;
  g.left = coordinate(pairs[0]);
  g.right = coordinate(pairs[1]);
  std::vector<StrokePoint> stroke;
  for (std::size_t i = 2; i + 1 < pairs.size(); i += 2) {
    if (pairs[i] == ' ' && pairs[i + 1] == 'R') {
      if (!stroke.empty()) g.strokes.push_back(std::move(stroke));
      // A moved-from vector has no specified content, so it is emptied before the next stroke.
      stroke.clear();
      continue;
    }
    stroke.push_back({coordinate(pairs[i]), coordinate(pairs[i + 1])});
  }
  if (!stroke.empty()) g.strokes.push_back(std::move(stroke));
  // With strokes from x = -3 to 4, the margins become -5 and 6 and the advance 11. A glyph without
  // strokes, such as a space, keeps the margins it has. Empty strokes are never stored, so front()
  // is valid here.
  if (g.right <= g.left && !g.strokes.empty()) {
    // A glyph whose margins do not enclose its strokes (the triplex "J" has both at the same
    // column) would overprint its neighbour: set them from its strokes, two units clear, as
    // the capitals around it are.
    int low = g.strokes.front().front().x, high = low;
    for (const auto& st : g.strokes)
      for (const StrokePoint& p : st) {
        low = std::min(low, p.x);
        high = std::max(high, p.x);
      }
    g.left = low - kMargin;
    g.right = high + kMargin;
  }
  return g;
}

}  // namespace

Result<StrokeFont> parse_hershey(std::string_view text) {
  auto fail = [](const std::string& why) { return Failure{why}; };
  StrokeFont font;
  std::string record;
  std::size_t need = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (record.empty()) {
      if (line.empty()) continue;
      if (line.size() < kHeaderColumns) return fail("short glyph record");
      auto n = pair_count(line);
      if (!n) return fail("bad pair count in glyph record");
      need = kHeaderColumns + 2 * static_cast<std::size_t>(*n);
    }
    record += line;
    if (record.size() < need) continue;  // the record goes on in the next line
    font.glyphs.push_back(parse_glyph(std::string_view(record).substr(kHeaderColumns, need - kHeaderColumns)));
    record.clear();
  }
  if (!record.empty()) return fail("the last glyph record is cut short");
  const StrokeGlyph* h = font.glyph('H');
  if (!h || h->strokes.empty()) return fail("the font has no capital H to measure");
  font.cap_top = font.baseline = h->strokes.front().front().y;
  for (const auto& stroke : h->strokes)
    for (const StrokePoint& p : stroke) {
      font.cap_top = std::min(font.cap_top, p.y);
      font.baseline = std::max(font.baseline, p.y);
    }
  return font;
}

Result<StrokeFont> load_hershey(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failure{"cannot read font file " + path};
  std::ostringstream text;
  text << in.rdbuf();
  Result<StrokeFont> font = parse_hershey(text.str());
  if (!font) return Failure{path + ": " + font.error()};
  return font;
}

}  // namespace pc
