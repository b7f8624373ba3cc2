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

// Writes the picture into the open file and closes it.
Status finish_png(std::FILE* file, const RgbImage& image, const std::string& path) {
  errno = 0;
  const Status encoded = write_png(file, image);
  bool written = encoded && std::fflush(file) == 0;
  int write_errno = errno;
  bool closed = std::fclose(file) == 0;
  if (written && closed) return {};
  if (write_errno == 0) write_errno = errno;
  // A failed write (a full disk) leaves its reason in errno; libpng's own message says less.
  if (write_errno != 0) return system_failure("cannot write " + path, write_errno);
  return Failure{"cannot write " + path + ": " + encoded.error()};
}

Result<std::FILE*> open_png(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return system_failure("cannot write " + path, errno);
  return file;
}

}  // namespace

Status write_screen_png(const Video& video, const std::string& path) {
  RgbImage image;
  if (Status rendered = render_screen(video, image); !rendered) return rendered;
  const Result<std::FILE*> file = open_png(path);
  if (!file) return file.failure();
  return finish_png(*file, image, path);
}

// Whoever took the shots has asked finish() for their failures by now; the shots still being
// written when it did not are waited for all the same, so that no thread outlives the writer.
ShotWriter::~ShotWriter() { (void)finish(); }

Status ShotWriter::write_png(const Video& video, const std::string& path) {
  if (video.mode == VideoMode::text)
    if (const Result<const PsfFont*> font = text_mode_font(); !font) return font.failure();
  const Result<std::FILE*> file = open_png(path);
  if (!file) return file.failure();
  std::unique_ptr<Shot> shot(new Shot{video, path, *file});
  std::lock_guard<std::mutex> lock(mutex_);
  if (!writer_.joinable()) writer_ = std::thread([this] { write_queued(); });
  queue_.push_back(std::move(shot));
  wake_.notify_one();
  return {};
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
    Status written = render_screen(shot->video, image);
    if (written)
      written = finish_png(shot->file, image, shot->path);
    else
      std::fclose(shot->file);
    lock.lock();
    if (!written) failures_ += written.error() + "\n";
  }
}

std::string ShotWriter::finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (writer_.joinable()) {
    stopping_ = true;
    wake_.notify_one();
    // The writer needs the mutex to drain the queue and exit, so holding it across the join would
    // deadlock.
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
