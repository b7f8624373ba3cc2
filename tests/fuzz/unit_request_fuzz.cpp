// The simulated unit's request handling on any byte stream with any timing: each input byte
// pair is a byte from the PC and the idle time before it. Whatever it heard, the unit answers
// a live-data request on a line that has been quiet for a second with a whole data answer.
#include <cstddef>
#include <cstdint>
#include <sstream>

#include "fuzz_check.h"
#include "unit/protocol.h"
#include "unit/unit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  unit::Unit u(42, in.byte());
  pc::Micros at{0};
  while (!in.empty()) {
    const std::uint8_t byte = in.byte();
    // Back to back, or later by up to about 64 byte times in quarter steps.
    at += unit::kByteTime + in.byte() * unit::kByteTime / 4;
    if (auto answer = u.receive(byte, at)) fuzz::check(!answer->bytes.empty(), "an answer has bytes");
  }
  at += pc::Millis(1000);
  u.receive(unit::kLiveData, at);
  auto live = u.receive(unit::kLiveData, at + unit::kByteTime);
  fuzz::check(live && live->bytes.size() == 11 && live->bytes[0] == unit::kAnswer,
              "a live-data request after a quiet line is answered with the block");
  fuzz::check(unit::checksum(live->bytes.begin(), live->bytes.end() - 1) == live->bytes.back(),
              "the live-data answer ends with its sum");
  std::ostringstream dump;
  u.dump(dump);
  return 0;
}
