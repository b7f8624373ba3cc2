// The simulated unit's settings ("K=V", as given by --unit=, the script's unit command and
// unit-sim), one a line, then a short conversation. A setting refused leaves the memory as it
// was. Settings that name a host file (mem=) are left out: what a path opens depends on the
// host, not on the text, and their checks have tests of their own.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "unit/protocol.h"
#include "unit/unit.h"

namespace {

std::string memory_of(const unit::Unit& u) {
  std::ostringstream out;
  u.dump(out);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  unit::Unit u(42);
  for (const std::string& setting : fuzz::pieces(data, size, '\n')) {
    if (setting.rfind("mem=", 0) == 0) continue;
    const std::string before = memory_of(u);
    if (!u.apply(setting)) fuzz::check(memory_of(u) == before, "a setting refused changes nothing");
  }
  // Probe, identification, version, a cell selected and read, an address read, live data.
  const std::vector<std::uint8_t> conversation[] = {{0x0A, 0x0A}, {0x01, 0x01},       {0x12, 0x12}, {0x06, 0x80, 0x86},
                                                    {0x04, 0x04}, {0x07, 0xA6, 0xAD}, {0x0B, 0x0B}};
  pc::Micros at{0};
  for (const auto& request : conversation) {
    for (std::uint8_t b : request) u.receive(b, at += unit::kByteTime);
    at += pc::Millis(100);
  }
  return 0;
}
