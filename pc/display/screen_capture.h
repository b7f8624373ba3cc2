// Shots of the screen: a PNG of what the adapter shows, and the text screen as text.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "pc/result.h"
#include "pc/video.h"

namespace pc {

// Writes what the adapter shows as an RGB PNG: 640x480 in graphics mode, the 80x25 text screen
// as 640x400 in text mode (no cursor). Fails when the file cannot be written or the text mode's
// font is missing.
Status write_screen_png(const Video& video, const std::string& path);

// PNG shots written on a thread of their own, for a real-time machine: encoding a picture takes
// milliseconds that the machine's line cannot spare. write_png() takes a copy of the screen as
// it is and opens the file at once, so that a path that cannot be written fails there; the
// picture is encoded and written after, in the order the shots were taken.
class ShotWriter {
 public:
  ShotWriter() = default;
  // Waits for the shots still being written.
  ~ShotWriter();
  ShotWriter(const ShotWriter&) = delete;
  ShotWriter& operator=(const ShotWriter&) = delete;

  // Fails when the file cannot be opened for writing, or the screen is in text mode and its
  // font is missing.
  Status write_png(const Video& video, const std::string& path);
  // Waits until every shot taken is written; what went wrong since the last call, a line each
  // ("cannot write FILE: why"), empty when nothing did.
  [[nodiscard]] std::string finish();

 private:
  struct Shot {
    Video video;
    std::string path;
    std::FILE* file;
  };
  void write_queued();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::unique_ptr<Shot>> queue_;
  std::string failures_;
  bool stopping_ = false;
  std::thread writer_;
};

// The text screen as 25 lines of UTF-8, each of 80 characters (trailing spaces kept, so a column
// is the same in every line) and ending in "\n". Codes are shown as the screen shows them: box
// characters, the pictures of the control range, code 0 as a space.
[[nodiscard]] std::string text_screen_utf8(const TextScreen& screen);

}  // namespace pc
