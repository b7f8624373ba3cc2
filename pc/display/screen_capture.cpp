#include "pc/display/screen_capture.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "pc/display/cp437.h"
#include "pc/display/screen_render.h"

namespace pc {

namespace {

constexpr std::size_t kMessageSize = 128;

// libpng reports a failure through this, which keeps its message and jumps back into
// encode_png.
void on_png_error(png_structp png, png_const_charp message) {
  auto* failure = static_cast<char*>(png_get_error_ptr(png));
  std::snprintf(failure, kMessageSize, "%s", message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// Nothing with a destructor lives in this function, so libpng's jump back skips no clean-up.
bool encode_png(std::FILE* file, const RgbImage& image, char* failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, failure, on_png_error, on_png_warning);
  if (!png) {
    std::snprintf(failure, kMessageSize, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, image.rgb.data() + static_cast<std::size_t>(y * image.width * 3));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_screen_png(const Video& video, const std::string& path, std::string* error) {
  RgbImage image;
  if (!render_screen(video, image, error)) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  char failure[kMessageSize] = {};
  errno = 0;
  bool encoded = encode_png(file, image, failure);
  bool written = encoded && std::fflush(file) == 0;
  int write_errno = errno;
  bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  if (write_errno == 0) write_errno = errno;
  // A failed write (a full disk) leaves its reason in errno; libpng's own message says less.
  if (error) *error = "cannot write " + path + ": " + (write_errno != 0 ? std::strerror(write_errno) : failure);
  return false;
}

std::string text_screen_utf8(const TextScreen& screen) {
  std::string text;
  text.reserve(static_cast<std::size_t>(kTextRows * (kTextColumns + 1)));
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) append_utf8(text, cp437_to_unicode(screen.at(column, row).ch));
    text.push_back('\n');
  }
  return text;
}

}  // namespace pc
