// The unit's framer on any byte stream with any timing. Each input byte pair is a byte and the
// time since the byte before it; the first byte decides which commands start a frame and how
// long their frames are. Every frame taken must have the length its command gives, end with
// the sum of the bytes before it, and be bytes that arrived back to back in order, after the
// frame taken before and with no idle line inside.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "unit/framer.h"
#include "unit/protocol.h"

namespace {

struct Arrived {
  std::uint8_t byte;
  int stretch;  // bytes separated by an idle line longer than a frame allows are in different stretches
};

// The first place from `from` where `frame` arrived whole inside one stretch, or -1.
long find_frame(const std::vector<Arrived>& arrived, std::size_t from, const std::vector<std::uint8_t>& frame) {
  for (std::size_t p = from; p + frame.size() <= arrived.size(); ++p) {
    bool same = true;
    for (std::size_t i = 0; i < frame.size() && same; ++i)
      same = arrived[p + i].byte == frame[i] && arrived[p + i].stretch == arrived[p].stretch;
    if (same) return static_cast<long>(p);
  }
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::uint8_t key = in.byte();
  // Lengths 0 (no command) to 7, the checksum included.
  auto length_of = [key](std::uint8_t command) -> std::size_t { return (command ^ key) & 7; };

  unit::Framer framer(unit::kByteTime, unit::kMaxIdleInFrame);
  std::vector<Arrived> arrived;
  std::size_t taken_up_to = 0;  // where the bytes after the last frame taken start
  pc::Micros at{0};
  int stretch = 0;
  while (!in.empty()) {
    const std::uint8_t byte = in.byte();
    const std::uint8_t gap = in.byte();
    if (gap == 0xFF) {  // the line was unreadable
      framer.reset();
      ++stretch;
      continue;
    }
    // Back to back, or later by up to about 64 byte times in quarter steps.
    const pc::Micros idle = gap * unit::kByteTime / 4;
    if (idle > unit::kMaxIdleInFrame) ++stretch;
    at += unit::kByteTime + idle;
    framer.push(byte, at);
    arrived.push_back({byte, stretch});
    while (auto frame = framer.take(length_of)) {
      fuzz::check(!frame->empty() && frame->size() == length_of(frame->front()), "a frame has its command's length");
      fuzz::check(unit::checksum(frame->begin(), frame->end() - 1) == frame->back(), "a frame ends with its sum");
      long p = find_frame(arrived, taken_up_to, *frame);
      fuzz::check(p >= 0, "a frame is bytes that arrived in order in one stretch, after the frame before");
      taken_up_to = static_cast<std::size_t>(p) + frame->size();
    }
  }
  return 0;
}
