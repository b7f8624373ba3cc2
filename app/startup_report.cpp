#include "app/startup_report.h"

#include <algorithm>
#include <iostream>

#include "pc/display/message_box.h"
#include "pc/host/console.h"

namespace app {

// Passes every character on to the stream's own buffer and keeps a copy.
class StartupReport::Tee : public std::streambuf {
 public:
  explicit Tee(std::streambuf* out) : out_(out) {}
  std::streambuf* out() const { return out_; }
  const std::string& kept() const { return kept_; }

 protected:
  // No put area is set, so single characters come here at once. An eof carries no character to
  // keep, and not_eof reports success.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    kept_ += traits_type::to_char_type(c);
    return out_->sputc(traits_type::to_char_type(c));
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    kept_.append(s, static_cast<std::size_t>(n));
    return out_->sputn(s, n);
  }
  int sync() override { return out_->pubsync(); }

 private:
  std::streambuf* out_;
  std::string kept_;
};

std::string wrapped(const std::string& text, std::size_t width) {
  std::string out, line, word;
  auto end_word = [&] {
    if (word.empty()) return;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + '\n';
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : text) {
    if (c == ' ') {
      end_word();
    } else if (c == '\n') {
      end_word();
      out += line + '\n';
      line.clear();
    } else {
      word += c;
    }
  }
  end_word();
  return out + line;
}

StartupReport::StartupReport(const std::vector<std::string>& args) {
  const bool headless = std::find(args.begin(), args.end(), "--headless") != args.end();
  if (headless || pc::host::standard_error_seen()) return;
  tee_ = std::make_unique<Tee>(std::cerr.rdbuf());
  std::cerr.rdbuf(tee_.get());
}

StartupReport::~StartupReport() {
  // Must happen before tee_ is destroyed, or std::cerr would be left pointing at a dead buffer.
  if (tee_) std::cerr.rdbuf(tee_->out());
}

void StartupReport::show(const std::string& title) {
  if (!tee_ || tee_->kept().empty()) return;
  std::string message = tee_->kept();
  while (!message.empty() && message.back() == '\n') message.pop_back();
  pc::show_error_box(title, wrapped(message, kBoxLine));
}

}  // namespace app
