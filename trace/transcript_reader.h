// Reads the machine's line transcript back: "12.345 COM1 TX 07 A6 AD" a line, the machine time
// in ms of the run's first byte, the port, the direction and the bytes in hexadecimal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine_time.h"
#include "pc/result.h"
#include "trace/decoder.h"

namespace trace {

struct Run {
  pc::Micros at{0};
  int com = 0;
  Direction dir = Direction::tx;
  std::vector<std::uint8_t> bytes;
};

// One line of a transcript; fails saying what is wrong with it.
pc::Result<Run> parse_transcript_line(std::string_view line);

// The longest line read: far more than any run of bytes the machine writes on one line, and a
// bound on what a reader keeps of an input that never ends a line (a device, a pipe).
constexpr std::size_t kMaxTranscriptLine = std::size_t{64} * 1024;

// Feeds a whole transcript to the decoder, each line a run of its own, and finishes it. A line
// that is not a transcript line, or one longer than kMaxTranscriptLine, is skipped and told to
// `problem` with its number (from 1); blank lines are passed over. Returns the number of lines
// skipped. Holds no more than kMaxTranscriptLine bytes of the input at a time. A read that
// fails ends the input there with the stream bad: the caller says so.
using ProblemSink = std::function<void(std::size_t line, const std::string& what)>;
std::size_t decode_transcript(std::istream& in, Decoder& decoder, const ProblemSink& problem);

}  // namespace trace
