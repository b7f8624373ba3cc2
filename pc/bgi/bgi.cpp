#include "pc/bgi/bgi.h"

#include <cctype>
#include <filesystem>

#include "pc/bgi/fonts.h"
#include "pc/bgi/graphics.h"
#include "pc/host/host_file.h"

namespace pc {

namespace {
constexpr const char* kDriverFile = "EGAVGA.BGI";
}

int Bgi::open(int* driver, int* mode, const char* path) {
  int code = bgi::grOk;
  if (!driver) {
    code = bgi::grInvalidDriver;
  } else if (*driver == bgi::DETECT) {
    *driver = bgi::VGA;
    if (mode) *mode = bgi::VGAHI;
  } else if (*driver != bgi::VGA) {
    code = bgi::grInvalidDriver;
  } else if (!mode || *mode != bgi::VGAHI) {
    code = bgi::grInvalidMode;  // the adapter offers only the 640x480 16-colour mode
  }
  open_failure_.clear();
  if (code == bgi::grOk) {
    driver_dir_ = path ? path : "";
    if (!driver_dir_has(kDriverFile)) {
      code = bgi::grFileNotFound;
      open_failure_ = missing_driver();
    } else if (!bitmap_font()) {
      code = bgi::grFileNotFound;  // the default font belongs to the driver
      open_failure_ = "the 8x8 font " + kBitmapFontPath + " cannot be read (package console-data)";
    }
  }
  if (code != bgi::grOk) {
    if (driver) *driver = code;
    result_ = code;
    return code;
  }
  active_ = true;
  loaded_fonts_ = 0;
  state_ = GraphState{};
  video_.graphics.pixels.fill(0);
  ++video_.graphics.version;
  video_.set_mode(VideoMode::graphics);
  result_ = bgi::grOk;
  return code;
}

void Bgi::close() {
  active_ = false;
  video_.set_mode(VideoMode::text);
}

Surface Bgi::surface() {
  const PixelRect& v = state_.viewport;
  // Turning clipping off widens the limits to the whole screen, but the origin stays at the
  // viewport's corner.
  return Surface{video_.graphics, v.left, v.top, state_.clip ? v : kWholeScreen};
}

TextLayout Bgi::text_layout() const {
  TextLayout l;
  l.bitmap = bitmap_font();
  l.stroked = state_.stroked;
  l.size = state_.char_size < 1 ? 1 : state_.char_size;
  l.scale = stroke_scale(state_.char_size);
  l.horizontal = state_.horizontal;
  l.vertical = state_.vertical;
  return l;
}

const StrokeFont* Bgi::load_stroke_font(int font) {
  const char* file = stroke_font_file(font);
  const StrokeFont* data = stroke_font(font);
  if (file && data) {
    const unsigned bit = 1u << font;
    // A font already marked as found skips the directory check, so removing its file during a
    // session has no effect.
    if ((loaded_fonts_ & bit) || driver_dir_has(file)) {
      loaded_fonts_ |= bit;
      return data;
    }
  }
  result_ = bgi::grFontNotFound;
  return nullptr;
}

int Bgi::take_result() {
  int code = result_;
  result_ = bgi::grOk;
  return code;
}

// The driver directory as a drive and a path from the drive's root, and that drive's host
// folder: "/home/u/C has no ZEDRA/EGAVGA.BGI".
std::string Bgi::missing_driver() const {
  std::string dos = driver_dir_;
  char drive = fs_.current_drive();
  if (dos.size() >= 2 && dos[1] == ':') {
    drive = static_cast<char>(std::toupper(static_cast<unsigned char>(dos[0])));
    dos.erase(0, 2);
  }
  // A relative path is completed with the drive's current directory. "c:\zedra" is already rooted,
  // so it becomes drive C and "ZEDRA/" before the file name is added.
  if (dos.empty() || (dos[0] != '\\' && dos[0] != '/')) dos = fs_.current_dir(drive) + "\\" + dos;
  std::string rest;
  std::size_t from = 0;
  while (from <= dos.size()) {
    std::size_t to = dos.find_first_of("\\/", from);
    if (to == std::string::npos) to = dos.size();
    std::string part = dos.substr(from, to - from);
    if (!part.empty() && part != ".") {
      for (char& c : part) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      rest += part + "/";
    }
    from = to + 1;
  }
  rest += kDriverFile;
  const std::string letter(1, drive);
  const std::string option = "--drive=" + letter + "=DIR";
  auto root = fs_.resolve(letter + ":\\");
  if (!root) return "drive " + letter + ": has no host folder, so there is no " + rest + " (give " + option + ")";
  return *root + " has no " + rest + " (drive " + letter + ": of the virtual PC; put the driver files there, or give " +
         option + " for a folder that has them)";
}

bool Bgi::driver_dir_has(const char* name) const {
  std::string dos = driver_dir_;
  if (!dos.empty() && dos.back() != '\\' && dos.back() != '/' && dos.back() != ':') dos += '\\';
  auto host = fs_.resolve(dos + name);
  std::error_code ec;
  return host && std::filesystem::is_regular_file(host_path(*host), ec);
}

}  // namespace pc
