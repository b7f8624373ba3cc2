// The unit's framer on any byte stream with any timing. Each input byte pair is a byte and the
// time since the byte before it; the first byte decides which commands start a frame and how
// long their frames are. The bytes between two quiet lines (idle longer than a frame allows) or
// unreadable stretches of line are one stretch. Every frame taken must have the length its
// command gives and end with the sum of the bytes before it, and it must be the bytes of its
// stretch that come first or straight after the frame taken before it: nothing is taken from
// behind garbage (a byte that starts no frame, a wrong checksum) up to the next quiet line. And
// a stretch that starts with a whole frame has that frame taken.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "unit/framer.h"
#include "unit/protocol.h"

namespace {

// The bytes of the stretch in progress, and how far frames were taken from its start.
struct Stretch {
  std::vector<std::uint8_t> bytes;
  std::size_t taken = 0;

  // Whether it starts with a whole frame.
  template <typename LengthOf>
  bool starts_with_frame(const LengthOf& length_of) const {
    if (bytes.empty()) return false;
    const std::size_t length = length_of(bytes.front());
    return length != 0 && bytes.size() >= length &&
           unit::checksum(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length - 1)) == bytes[length - 1];
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::uint8_t key = in.byte();
  // Lengths 0 (no command) to 7, the checksum included.
  auto length_of = [key](std::uint8_t command) -> std::size_t { return (command ^ key) & 7; };

  unit::Framer framer(unit::kByteTime, unit::kMaxIdleInFrame);
  Stretch stretch;
  pc::Micros at{0};
  auto end_stretch = [&] {
    fuzz::check(stretch.taken != 0 || !stretch.starts_with_frame(length_of),
                "a stretch that starts with a whole frame has it taken");
    stretch = Stretch{};
  };
  while (!in.empty()) {
    const std::uint8_t byte = in.byte();
    const std::uint8_t gap = in.byte();
    if (gap == 0xFF) {  // the line was unreadable
      framer.reset();
      end_stretch();
      continue;
    }
    // Back to back, or later by up to about 64 byte times in quarter steps.
    const pc::Micros idle = gap * unit::kByteTime / 4;
    if (idle > unit::kMaxIdleInFrame) end_stretch();
    at += unit::kByteTime + idle;
    framer.push(byte, at);
    stretch.bytes.push_back(byte);
    while (auto frame = framer.take(length_of)) {
      fuzz::check(!frame->empty() && frame->size() == length_of(frame->front()), "a frame has its command's length");
      fuzz::check(unit::checksum(frame->begin(), frame->end() - 1) == frame->back(), "a frame ends with its sum");
      const auto from = stretch.bytes.begin() + static_cast<std::ptrdiff_t>(stretch.taken);
      fuzz::check(
          stretch.bytes.size() - stretch.taken >= frame->size() && std::equal(frame->begin(), frame->end(), from),
          "a frame starts its stretch or follows the frame taken before it");
      stretch.taken += frame->size();
    }
  }
  end_stretch();
  return 0;
}
