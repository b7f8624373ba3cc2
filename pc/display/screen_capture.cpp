#include "pc/display/screen_capture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "pc/display/cp437.h"
#include "pc/display/screen_render.h"
#include "pc/png.h"

namespace pc {

namespace {

// Writes the picture into the open file and closes it; false with `error` set when that fails.
bool finish_png(std::FILE* file, const RgbImage& image, const std::string& path, std::string* error) {
  std::string failure;
  errno = 0;
  bool encoded = write_png(file, image, &failure);
  bool written = encoded && std::fflush(file) == 0;
  int write_errno = errno;
  bool closed = std::fclose(file) == 0;
  if (written && closed) return true;
  if (write_errno == 0) write_errno = errno;
  // A failed write (a full disk) leaves its reason in errno; libpng's own message says less.
  if (error) *error = "cannot write " + path + ": " + (write_errno != 0 ? std::strerror(write_errno) : failure);
  return false;
}

std::FILE* open_png(const std::string& path, std::string* error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file && error) *error = "cannot write " + path + ": " + std::strerror(errno);
  return file;
}

}  // namespace

bool write_screen_png(const Video& video, const std::string& path, std::string* error) {
  RgbImage image;
  if (!render_screen(video, image, error)) return false;
  std::FILE* file = open_png(path, error);
  return file && finish_png(file, image, path, error);
}

ShotWriter::~ShotWriter() { finish(); }

bool ShotWriter::write_png(const Video& video, const std::string& path, std::string* error) {
  if (video.mode == VideoMode::text && !text_mode_font(error)) return false;
  std::FILE* file = open_png(path, error);
  if (!file) return false;
  std::unique_ptr<Shot> shot(new Shot{video, path, file});
  std::lock_guard<std::mutex> lock(mutex_);
  if (!writer_.joinable()) writer_ = std::thread([this] { write_queued(); });
  queue_.push_back(std::move(shot));
  wake_.notify_one();
  return true;
}

void ShotWriter::write_queued() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return !queue_.empty() || stopping_; });
    if (queue_.empty()) return;
    std::unique_ptr<Shot> shot = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    RgbImage image;
    std::string error;
    if (render_screen(shot->video, image, &error))
      finish_png(shot->file, image, shot->path, &error);
    else
      std::fclose(shot->file);
    lock.lock();
    if (!error.empty()) failures_ += error + "\n";
  }
}

std::string ShotWriter::finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (writer_.joinable()) {
    stopping_ = true;
    wake_.notify_one();
    lock.unlock();
    writer_.join();
    lock.lock();
    stopping_ = false;
  }
  return std::exchange(failures_, {});
}

std::string text_screen_utf8(const TextScreen& screen) {
  std::string text;
  text.reserve(static_cast<std::size_t>(kTextRows * (kTextColumns + 1)));
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column)
      append_utf8(text, cp437_to_unicode(screen.at(column, row).ch));
    text.push_back('\n');
  }
  return text;
}

}  // namespace pc
