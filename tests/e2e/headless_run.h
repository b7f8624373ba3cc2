// One headless run of a program through its machine options, in a directory of its own.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace e2e {

class HeadlessRun {
 public:
  // A fresh directory holding drive C (with the graphics driver directory ZEDRA) and an
  // empty directory for a drive without it.
  HeadlessRun();
  ~HeadlessRun();
  HeadlessRun(const HeadlessRun&) = delete;
  HeadlessRun& operator=(const HeadlessRun&) = delete;

  // Runs `program` headless with `options`, the script `script` (lines), the transcript
  // and the tone log; returns the exit status.
  int run(const std::string& program, const std::vector<std::string>& options, const std::string& script);
  // The runs that follow start the program through `wrapper` (a program that takes the
  // command to run as its arguments), with `environment` ("NAME=value ...") set for both.
  void wrap_with(const std::string& wrapper, const std::string& environment = {}) {
    wrapper_ = wrapper;
    environment_ = environment;
  }

  std::string file(const std::string& name) const;  // a file the run wrote, "" when missing
  std::string path(const std::string& name) const;
  const std::string& drive_c() const { return drive_c_; }
  const std::string& empty_drive() const { return empty_drive_; }
  // The runs' XDG_DATA_HOME, where a run that names no drive C keeps the user's drive: inside
  // this directory, never in the user's own home.
  std::string data_home() const { return path("data"); }
  // A line of a transcript: the machine time in ms of its first byte, the rest of it
  // ("COM1 TX 0A 0A"), and how many bytes it holds.
  struct Line {
    double ms;
    std::string text;
    int bytes;
  };
  // The lines of the transcript `name` that the run (or a unit-sim it served) wrote.
  std::vector<Line> lines(const std::string& name = "transcript.txt") const;
  // The transcript's lines without their times: "COM1 TX 0A 0A".
  std::vector<std::string> transcript() const;

 private:
  std::string folder_, drive_c_, empty_drive_;
  std::string wrapper_, environment_;
};

// A screen shot as palette numbers (each pixel matched to the nearest of the 16 colours).
struct Shot {
  int width = 0, height = 0;
  std::vector<int> colours;
  int at(int x, int y) const { return colours[static_cast<std::size_t>(y * width + x)]; }
};
Shot read_png(const std::string& path);

// The smallest rectangle holding every pixel of a colour: left, top, right, bottom; all -1
// when the colour is absent.
std::array<int, 4> bounding_box(const Shot& s, int colour);

}  // namespace e2e
