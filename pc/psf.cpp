#include "pc/psf.h"

#include <zlib.h>

#include <optional>

namespace pc {

namespace {

std::optional<std::vector<std::uint8_t>> read_all(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");  // reads plain files as they are
  if (!f) return std::nullopt;
  std::vector<std::uint8_t> data;
  std::uint8_t chunk[8192];
  int n;
  while ((n = gzread(f, chunk, sizeof chunk)) > 0) data.insert(data.end(), chunk, chunk + n);
  // gzread gives 0 at the end of the data and a negative value on an error; an error discards what
  // was gathered so far.
  bool ok = n == 0;
  gzclose(f);
  if (!ok) return std::nullopt;
  return data;
}

std::uint32_t le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  // The top byte is widened before its shift because, as an int, 0x80 or more shifted by 24 would
  // not fit.
  return static_cast<std::uint32_t>(d[at] | (d[at + 1] << 8) | (d[at + 2] << 16)) |
         (static_cast<std::uint32_t>(d[at + 3]) << 24);
}

}  // namespace

Result<PsfFont> load_psf(const std::string& path) {
  auto data = read_all(path);
  if (!data) return Failure{"cannot read font file " + path};
  const auto& d = *data;
  PsfFont font;
  std::size_t offset = 0;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {  // version 1: 8 pixels wide
    font.width = 8;
    font.height = d[3];
    font.bytes_per_row = 1;
    font.glyphs = (d[2] & 0x01) ? 512 : 256;
    offset = 4;
  } else if (d.size() >= 32 && le32(d, 0) == 0x864AB572u) {  // version 2
    offset = le32(d, 8);
    font.glyphs = static_cast<int>(le32(d, 16));
    font.height = static_cast<int>(le32(d, 24));
    font.width = static_cast<int>(le32(d, 28));
    font.bytes_per_row = (font.width + 7) / 8;
    if (le32(d, 20) != static_cast<std::uint32_t>(font.bytes_per_row * font.height))
      return Failure{"unexpected glyph size in " + path};
  } else {
    return Failure{path + " is not a PSF font"};
  }
  std::size_t size = static_cast<std::size_t>(font.glyphs * font.height * font.bytes_per_row);
  if (font.height <= 0 || font.glyphs <= 0 || offset + size > d.size()) return Failure{path + " is truncated"};
  font.bitmap.assign(d.begin() + static_cast<std::ptrdiff_t>(offset),
                     d.begin() + static_cast<std::ptrdiff_t>(offset + size));
  return font;
}

}  // namespace pc
