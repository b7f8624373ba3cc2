#include "pc/png.h"

#include <png.h>

#include <csetjmp>
#include <new>

namespace pc {

namespace {

constexpr std::size_t kMessageSize = 128;

// libpng reports a failure through this, which keeps its message and jumps back into encode().
void on_png_error(png_structp png, png_const_charp message) {
  auto* failure = static_cast<char*>(png_get_error_ptr(png));
  std::snprintf(failure, kMessageSize, "%s", message);
  png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// Appends what libpng writes to the string given as its output; an allocation that fails is
// libpng's failure, not an exception thrown through its C frames.
void append_bytes(png_structp png, png_bytep data, png_size_t size) {
  auto* bytes = static_cast<std::string*>(png_get_io_ptr(png));
  try {
    bytes->append(reinterpret_cast<const char*>(data), size);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
}

void flush_nothing(png_structp) {}

// Into `file` when given, else onto `bytes`. Nothing with a destructor lives in this function,
// so libpng's jump back skips no clean-up.
bool encode(const RgbImage& image, std::FILE* file, std::string* bytes, char* failure) {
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
  if (file)
    png_init_io(png, file);
  else
    png_set_write_fn(png, bytes, append_bytes, flush_nothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, image.rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

Status write_png(std::FILE* file, const RgbImage& image) {
  char message[kMessageSize] = {};
  if (encode(image, file, nullptr, message)) return {};
  return Failure{message};
}

Result<std::string> png_bytes(const RgbImage& image) {
  std::string bytes;
  char message[kMessageSize] = {};
  if (encode(image, nullptr, &bytes, message)) return bytes;
  return Failure{std::string("cannot encode the picture as PNG: ") + message};
}

}  // namespace pc
