// What the fuzz targets share: a broken rule stops the run with a message, which libFuzzer
// reports as a crash and keeps the input that caused it; a reader that takes the input apart.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

// Stops the run when `ok` is false, naming the rule broken.
inline void check(bool ok, const char* rule) {
  if (ok) return;
  std::fprintf(stderr, "broken: %s\n", rule);
  std::abort();
}

// The input, taken from the front; past its end every byte reads as 0.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ >= size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Up to n bytes, fewer at the end.
  std::string bytes(std::size_t n) {
    std::size_t k = std::min(n, size_ - at_);
    std::string s(reinterpret_cast<const char*>(data_) + at_, k);
    at_ += k;
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The input cut at `separator` into pieces (the last one may be empty).
inline std::vector<std::string> pieces(const std::uint8_t* data, std::size_t size, char separator) {
  std::vector<std::string> out(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (static_cast<char>(data[i]) == separator)
      out.emplace_back();
    else
      out.back() += static_cast<char>(data[i]);
  }
  return out;
}

}  // namespace fuzz
