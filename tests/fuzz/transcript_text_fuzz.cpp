// The transcript text reader on any text: each line read on its own, and the whole text fed to
// the decoder as zedra-trace feeds a file. A line gives a run or says why it gives none; a run
// written back as a transcript line reads as the same run; the whole text skips exactly the
// lines that give no run (blank lines passed over), each told once with its number, in order;
// and every byte of the runs ends up in exactly one exchange, on its port and in its direction,
// in the order it came.
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "trace/decoder.h"
#include "trace/transcript_reader.h"

namespace {

// A run as the machine's transcript writes it.
std::string Line(const trace::Run& run) {
  char head[64];
  std::snprintf(head, sizeof head, "%" PRId64 ".%03" PRId64 " COM%d %s", run.at.count() / 1000, run.at.count() % 1000,
                run.com, run.dir == trace::Direction::tx ? "TX" : "RX");
  std::string line = head;
  for (std::uint8_t b : run.bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", b);
    line += hex;
  }
  return line;
}

bool Blank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::map<std::pair<int, int>, std::vector<std::uint8_t>> fed, decoded;
  std::vector<std::size_t> bad;
  std::istringstream lines(text);
  std::string line;
  for (std::size_t number = 1; std::getline(lines, line); ++number) {
    const pc::Result<trace::Run> run = trace::parse_transcript_line(line);
    if (!run) {
      fuzz::check(!run.error().empty(), "a line that gives no run says why");
      if (!Blank(line)) bad.push_back(number);
      continue;
    }
    fuzz::check(run->com >= 1 && run->com <= 9 && !run->bytes.empty() && run->at.count() >= 0,
                "a run has a port, a time and bytes");
    const pc::Result<trace::Run> back = trace::parse_transcript_line(Line(*run));
    fuzz::check(
        back && back->at == run->at && back->com == run->com && back->dir == run->dir && back->bytes == run->bytes,
        "a run written back reads as the same run");
    auto& bytes = fed[{run->com, run->dir == trace::Direction::rx}];
    bytes.insert(bytes.end(), run->bytes.begin(), run->bytes.end());
  }

  trace::Decoder decoder([&](const trace::Exchange& e) {
    decoded[{e.com, 0}].insert(decoded[{e.com, 0}].end(), e.request.begin(), e.request.end());
    decoded[{e.com, 1}].insert(decoded[{e.com, 1}].end(), e.answer.begin(), e.answer.end());
  });
  std::vector<std::size_t> told;
  std::istringstream in(text);
  const std::size_t skipped = trace::decode_transcript(in, decoder, [&](std::size_t number, const std::string& what) {
    fuzz::check(!what.empty(), "a skipped line is told with its cause");
    told.push_back(number);
  });
  fuzz::check(skipped == told.size() && told == bad,
              "exactly the lines that give no run are skipped, each once, in order");
  for (const auto& [where, bytes] : decoded)
    if (!bytes.empty()) fuzz::check(fed.count(where) != 0, "an exchange holds only bytes that came");
  for (const auto& [where, bytes] : fed)
    fuzz::check(decoded[where] == bytes, "every byte is in one exchange, in order, on its port and direction");
  return 0;
}
