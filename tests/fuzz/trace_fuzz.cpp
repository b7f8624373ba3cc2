// The line decoder on any bytes in any order on two ports. Each input byte pair is a byte and
// how it came (its direction, its port, whether the line paused before it, the time since the
// byte before). Every byte fed must end up in exactly one exchange, in the order it came, on its
// port and in its direction; every exchange must read as a line, and every live block as a CSV
// row with its ten fields.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "fuzz_check.h"
#include "trace/csv.h"
#include "trace/decoder.h"
#include "trace/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  // Bytes by port and direction, as fed and as the exchanges hold them.
  std::map<std::pair<int, int>, std::vector<std::uint8_t>> fed, decoded;
  trace::Decoder decoder([&](const trace::Exchange& e) {
    decoded[{e.com, 0}].insert(decoded[{e.com, 0}].end(), e.request.begin(), e.request.end());
    decoded[{e.com, 1}].insert(decoded[{e.com, 1}].end(), e.answer.begin(), e.answer.end());
    fuzz::check(!trace::describe(e).empty(), "every exchange reads as a line");
    if (e.live) {
      const std::string row = trace::csv_row(*e.live, std::nullopt);
      fuzz::check(std::count(row.begin(), row.end(), ',') == 10, "a live block is a row of eleven fields");
    }
  });
  std::int64_t at = 0;
  while (!in.empty()) {
    const std::uint8_t how = in.byte();
    const std::uint8_t byte = in.byte();
    const int dir = how & 1, com = 1 + ((how >> 1) & 1);
    at += (how >> 3) * 1000;
    fed[{com, dir}].push_back(byte);
    decoder.feed(com, dir ? trace::Direction::rx : trace::Direction::tx, pc::Micros(at), {&byte, 1}, (how & 4) != 0);
  }
  decoder.finish();
  for (const auto& [where, bytes] : decoded)
    fuzz::check(bytes == fed[where], "every byte fed is in exactly one exchange, in order");
  for (const auto& [where, bytes] : fed)
    fuzz::check(bytes == decoded[where], "every byte fed is in exactly one exchange, in order");
  return 0;
}
