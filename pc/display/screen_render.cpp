#include "pc/display/screen_render.h"

namespace pc {

namespace {

void put_pixel(RgbImage& image, int x, int y, Rgb colour) {
  // Three bytes a pixel, row after row: in an image 640 wide, x = 2, y = 1 starts at byte (640 +
  // 2) * 3 = 1926.
  auto at = static_cast<std::size_t>((y * image.width + x) * 3);
  image.rgb[at] = colour.r;
  image.rgb[at + 1] = colour.g;
  image.rgb[at + 2] = colour.b;
}

void resize(RgbImage& image, int width, int height) {
  image.width = width;
  image.height = height;
  image.rgb.resize(static_cast<std::size_t>(width * height * 3));
}

void render_graphics(const Framebuffer& framebuffer, RgbImage& out) {
  resize(out, kScreenWidth, kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) put_pixel(out, x, y, kPalette[framebuffer.get(x, y) & 0x0F]);
}

}  // namespace

Result<const PsfFont*> text_mode_font() {
  static const Result<PsfFont> font = []() -> Result<PsfFont> {
    Result<PsfFont> loaded = load_psf(kConsoleFontDir + "/default8x16.psf.gz");
    if (loaded && (loaded->width != kGlyphWidth || loaded->height != kGlyphHeight || loaded->glyphs < 256))
      return Failure{"the text mode font is not an 8x16 font of 256 glyphs"};
    return loaded;
  }();
  if (!font) return font.failure();
  return &*font;
}

void render_text_screen(const TextScreen& screen, const PsfFont& font, RgbImage& out) {
  resize(out, kTextWidth, kTextHeight);
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const TextCell& cell = screen.at(column, row);
      Rgb foreground = kPalette[cell.attr & 0x0F];
      // Attribute 0x1F gives background 1 and foreground 15; 0x9F gives the same pair, as the mask
      // drops bit 7.
      Rgb background = kPalette[(cell.attr >> 4) & 0x07];
      for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x)
          put_pixel(out, column * kGlyphWidth + x, row * kGlyphHeight + y,
                    font.pixel(cell.ch, x, y) ? foreground : background);
    }
  }
}

Status render_screen(const Video& video, RgbImage& out) {
  if (video.mode == VideoMode::graphics) {
    render_graphics(video.graphics, out);
    return {};
  }
  const Result<const PsfFont*> font = text_mode_font();
  if (!font) return font.failure();
  render_text_screen(video.text, **font, out);
  return {};
}

}  // namespace pc
