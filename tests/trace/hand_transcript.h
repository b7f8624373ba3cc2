// Transcripts written by hand for the decoder's outputs: requests with their checksums and the
// unit's answers, as the lines a run's --transcript holds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "trace/decoder.h"
#include "trace/transcript_reader.h"
#include "unit/protocol.h"

namespace trace_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Framed(Bytes b) {
  b.push_back(unit::checksum(b.begin(), b.end()));
  return b;
}

// Requests and their answers, 30 ms apart.
class Transcript {
 public:
  Transcript& ask(int com, const Bytes& request, const Bytes& answer) {
    line(com, "TX", request);
    if (!answer.empty()) line(com, "RX", answer);
    return *this;
  }
  // A request with its checksum, answered with data (0x82, the data, the checksum).
  Transcript& read(int com, Bytes request, const Bytes& data) {
    Bytes answer{unit::kAnswer};
    answer.insert(answer.end(), data.begin(), data.end());
    return ask(com, Framed(std::move(request)), Framed(answer));
  }
  Transcript& acked(int com, Bytes request) { return ask(com, Framed(std::move(request)), {0x82, 0x82}); }
  // The line quiet for `ms` more before the next request.
  Transcript& idle(long ms) {
    at_ += ms * 1000;
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  void line(int com, const char* dir, const Bytes& bytes) {
    char head[48];
    std::snprintf(head, sizeof head, "%.3f COM%d %s", (at_ += 30000) / 1000.0, com, dir);
    text_ += head;
    for (std::uint8_t b : bytes) {
      char two[4];
      std::snprintf(two, sizeof two, " %02X", b);
      text_ += two;
    }
    text_ += "\n";
  }
  std::string text_;
  long at_ = 0;
};

// Every exchange of a transcript, fed to `sink`.
template <typename Sink>
void Feed(const Transcript& t, Sink&& sink) {
  trace::Decoder decoder(sink);
  std::istringstream in(t.text());
  trace::decode_transcript(in, decoder, [](std::size_t, const std::string&) {});
}

}  // namespace trace_test
