#include "headless_run.h"

#include <png.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "pc/video.h"
#include "tests/support/temp_folder.h"

namespace e2e {

namespace fs = std::filesystem;

HeadlessRun::HeadlessRun() {
  folder_ = test_support::new_temp_folder("zedra-e2e");
  drive_c_ = folder_ + "/c";
  empty_drive_ = folder_ + "/empty";
  fs::create_directories(empty_drive_);
  fs::create_directories(drive_c_);
  fs::copy(BGI_FILES_DIR, drive_c_ + "/ZEDRA", fs::copy_options::recursive);
}

HeadlessRun::~HeadlessRun() {
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

std::string HeadlessRun::path(const std::string& name) const { return folder_ + "/" + name; }

int HeadlessRun::run(const std::string& program, const std::vector<std::string>& options, const std::string& script) {
  std::ofstream(path("script.txt")) << script;
  std::string command = environment_ + " XDG_DATA_HOME='" + data_home() + "' " +
                        (wrapper_.empty() ? "" : "'" + wrapper_ + "' ") + "'" + program + "' --headless --script='" +
                        path("script.txt") + "' --transcript='" + path("transcript.txt") + "' --tones='" +
                        path("tones.txt") + "'";
  for (const std::string& o : options) command += " '" + o + "'";
  command += " >'" + path("stdout.txt") + "' 2>'" + path("stderr.txt") + "'";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string HeadlessRun::file(const std::string& name) const {
  std::ifstream in(path(name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<HeadlessRun::Line> HeadlessRun::lines(const std::string& name) const {
  std::vector<Line> result;
  std::istringstream in(file(name));
  std::string text_line;
  while (std::getline(in, text_line)) {
    const auto space = text_line.find(' ');
    if (space == std::string::npos) continue;
    Line r{std::stod(text_line.substr(0, space)), text_line.substr(space + 1), 0};
    std::istringstream words(r.text);
    std::string word;
    for (int n = 0; words >> word; ++n)
      if (n >= 2) ++r.bytes;  // after the port and the direction
    result.push_back(r);
  }
  return result;
}

std::vector<std::string> HeadlessRun::transcript() const {
  std::vector<std::string> texts;
  for (const Line& r : lines()) texts.push_back(r.text);
  return texts;
}

Shot read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) throw std::runtime_error("cannot read " + path);
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
    throw std::runtime_error("cannot decode " + path);
  Shot s;
  s.width = static_cast<int>(image.width);
  s.height = static_cast<int>(image.height);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    int best = 0, distance = 1 << 30;
    for (int c = 0; c < 16; ++c) {
      const pc::Rgb& p = pc::kPalette[static_cast<std::size_t>(c)];
      const int d = (p.r - rgb[i]) * (p.r - rgb[i]) + (p.g - rgb[i + 1]) * (p.g - rgb[i + 1]) +
                    (p.b - rgb[i + 2]) * (p.b - rgb[i + 2]);
      if (d < distance) distance = d, best = c;
    }
    s.colours.push_back(best);
  }
  return s;
}

std::array<int, 4> bounding_box(const Shot& s, int colour) {
  std::array<int, 4> r{-1, -1, -1, -1};
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      if (s.at(x, y) != colour) continue;
      if (r[0] < 0) r = {x, y, x, y};
      r = {std::min(r[0], x), std::min(r[1], y), std::max(r[2], x), std::max(r[3], y)};
    }
  return r;
}

}  // namespace e2e
