#include "app/run_outputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "app/host_files.h"
#include "pc/host/host_file.h"

namespace app {

// One output: a stream buffer on the file's descriptor that hands each flushed piece to the
// file whole, and tells its owner of the first write that fails.
class RunOutputs::File : private std::streambuf {
 public:
  File(RunOutputs& owner, std::string option, std::string path, int fd, bool created)
      : option_(std::move(option)), path_(std::move(path)), owner_(owner), fd_(fd), created_(created), stream_(this) {
    setp(buffer_, buffer_ + sizeof buffer_);
  }
  ~File() override { close(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  std::ostream& stream() { return stream_; }
  const std::string& option() const { return option_; }
  const std::string& path() const { return path_; }
  bool stopped() const { return stopped_; }
  int fd() const { return fd_; }
  bool created() const { return created_; }
  // Empties a regular file that was there before; a device or a pipe is written as it is.
  void start() {
    struct stat st {};
    if (fd_ >= 0 && !created_ && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd_, 0) != 0) stop(errno);
  }
  void close() {
    if (fd_ < 0) return;
    write_out();
    if (::close(fd_) != 0 && !stopped_) stop(errno);
    fd_ = -1;
  }

 private:
  int overflow(int c) override {
    write_out();
    if (c != traits_type::eof()) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    write_out();
    return 0;
  }

  // Writes what the buffer holds; after a stop it is dropped.
  void write_out() {
    const char* at = pbase();
    while (!stopped_ && fd_ >= 0 && at < pptr()) {
      ssize_t n = ::write(fd_, at, static_cast<std::size_t>(pptr() - at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        stop(n < 0 ? errno : ENOSPC);
        break;
      }
      at += n;
    }
    setp(buffer_, buffer_ + sizeof buffer_);
  }
  void stop(int error) {
    stopped_ = true;
    owner_.stopped(*this, error);
  }

  const std::string option_, path_;
  RunOutputs& owner_;
  int fd_;
  const bool created_;
  bool stopped_ = false;
  char buffer_[4096];
  std::ostream stream_;
};

RunOutputs::RunOutputs(std::string program) : program_(std::move(program)) {}

RunOutputs::~RunOutputs() {
  for (auto& file : files_) {
    file->close();
    // A file this run made and never started is taken back; one that will not go stays empty.
    if (!started_ && file->created()) (void)pc::remove_host_file(file->path());
  }
}

pc::Result<std::ostream*> RunOutputs::open(const std::string& option, const std::string& path) {
  const pc::Result<pc::OutputFile> opened = open_output_file(path);
  if (!opened) return opened.failure();
  files_.push_back(std::make_unique<File>(*this, option, path, opened->fd, opened->created));
  return &files_.back()->stream();
}

pc::Status RunOutputs::keep_apart(const std::vector<Apart>& others) const {
  for (const auto& file : files_)
    for (const Apart& other : others)
      if (!other.path.empty() && pc::same_host_file(file->fd(), other.path))
        return pc::Failure{file->option() + ": cannot write " + file->path() + ": it is " + other.what};
  return {};
}

void RunOutputs::start() {
  started_ = true;
  for (auto& file : files_) file->start();
}

void RunOutputs::show_stops_with(std::function<void(const std::string& message)> show) {
  show_ = std::move(show);
  if (show_ && !last_stop_.empty()) show_(last_stop_);
}

void RunOutputs::close() {
  for (auto& file : files_) file->close();
}

void RunOutputs::stop(const std::string& option, const std::string& why) {
  stopped_before_start_ = true;
  say(option + " stopped: " + why);
}

bool RunOutputs::any_stopped() const {
  if (stopped_before_start_) return true;
  for (const auto& file : files_)
    if (file->stopped()) return true;
  return false;
}

void RunOutputs::stopped(const File& file, int error) {
  say(file.option() + " stopped: cannot write " + file.path() + ": " + std::strerror(error));
}

void RunOutputs::say(const std::string& stop) {
  last_stop_ = stop;
  std::cerr << program_ << ": " << last_stop_ << "; the run goes on without it, and ends with status "
            << pc::kStatusIncomplete << " where it would end with 0\n";
  if (show_) show_(last_stop_);
}

}  // namespace app
