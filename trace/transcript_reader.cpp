#include "trace/transcript_reader.h"

#include <cctype>
#include <ios>

namespace trace {

namespace {

// The fields of a line, split at blanks.
std::vector<std::string_view> fields(std::string_view line) {
  // The pieces are views into `line`, so its text must outlive them. A carriage return counts as a
  // blank, so CR LF line ends do no harm.
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

bool digits(std::string_view s) {
  // Twelve digits at most keep stoll and the multiplication by 1000 in time_of() far inside 64
  // bits.
  if (s.empty() || s.size() > 12) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Milliseconds with up to three decimals, exactly: "12.345" is 12345 us.
std::optional<pc::Micros> time_of(std::string_view s) {
  const std::size_t dot = s.find('.');
  // Without a dot, substr up to npos takes the whole field. "12." and ".5" are both refused.
  std::string_view whole = s.substr(0, dot);
  std::string_view part = dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
  if (!digits(whole) || (dot != std::string_view::npos && (part.empty() || part.size() > 3 || !digits(part))))
    return std::nullopt;
  std::int64_t us = std::stoll(std::string(whole)) * 1000;
  // The first decimal is worth 100 us: "12.3" gives 12000 + 300 = 12300 us.
  std::int64_t scale = 100;
  for (char c : part) {
    us += (c - '0') * scale;
    scale /= 10;
  }
  return pc::Micros(us);
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

pc::Result<Run> parse_transcript_line(std::string_view line) {
  const auto f = fields(line);
  if (f.size() < 4)
    return pc::Failure{f.empty() ? "an empty line" : "too short for a transcript line (time, port, TX or RX, bytes)"};
  Run run;
  auto at = time_of(f[0]);
  if (!at) return pc::Failure{"\"" + std::string(f[0]) + "\" is not a time in ms"};
  run.at = *at;
  if (f[1].size() != 4 || f[1].substr(0, 3) != "COM" || f[1][3] < '1' || f[1][3] > '9')
    return pc::Failure{"\"" + std::string(f[1]) + "\" is not a port (COM1, COM2)"};
  run.com = f[1][3] - '0';
  if (f[2] == "TX") {
    run.dir = Direction::tx;
  } else if (f[2] == "RX") {
    run.dir = Direction::rx;
  } else {
    return pc::Failure{"\"" + std::string(f[2]) + "\" is neither TX nor RX"};
  }
  for (std::size_t i = 3; i < f.size(); ++i) {
    const int hi = f[i].size() == 2 ? hex_digit(f[i][0]) : -1, lo = f[i].size() == 2 ? hex_digit(f[i][1]) : -1;
    if (hi < 0 || lo < 0) return pc::Failure{"\"" + std::string(f[i]) + "\" is not a byte in hexadecimal"};
    run.bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  return run;
}

namespace {

// The next byte of the buffer; end of input as well when the read fails, which a file's
// buffer reports by throwing (a device, a folder, /proc/self/mem): the stream is then bad.
int next_byte(std::istream& in, std::streambuf& buffer) {
  try {
    return buffer.sbumpc();
  } catch (const std::ios_base::failure&) {
    in.setstate(std::ios::badbit);
    return std::char_traits<char>::eof();
  }
}

// The next line of `in` without its line end, into *line; a line longer than the bound is read
// to its end but not kept (*too_long). False at the end of the input, or when a read fails
// (the stream is bad then).
bool next_line(std::istream& in, std::string* line, bool* too_long) {
  line->clear();
  *too_long = false;
  std::streambuf& buffer = *in.rdbuf();
  bool any = false;
  for (;;) {
    const int c = next_byte(in, buffer);
    if (c == std::char_traits<char>::eof()) {
      if (in.bad()) return false;
      in.setstate(std::ios::eofbit);
      return any;
    }
    any = true;
    if (c == '\n') return true;
    if (line->size() < kMaxTranscriptLine)
      line->push_back(static_cast<char>(c));
    else
      *too_long = true;
  }
}

}  // namespace

std::size_t decode_transcript(std::istream& in, Decoder& decoder, const ProblemSink& problem) {
  std::string line, error;
  std::size_t number = 0, skipped = 0;
  bool too_long = false;
  while (next_line(in, &line, &too_long)) {
    ++number;
    if (too_long) {
      ++skipped;
      problem(number, "a line longer than " + std::to_string(kMaxTranscriptLine) + " bytes");
      continue;
    }
    if (fields(line).empty()) continue;
    const pc::Result<Run> run = parse_transcript_line(line);
    if (!run) {
      ++skipped;
      problem(number, run.error());
      continue;
    }
    decoder.feed(run->com, run->dir, run->at, run->bytes, true);
  }
  decoder.finish();
  return skipped;
}

}  // namespace trace
