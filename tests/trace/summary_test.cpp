// The summary of visits written by hand: writes with what was there before (read, written
// earlier, unknown), refusals, the openings read at their addresses and written to cells, an
// EEPROM erase, and two ports apart.
#include <gtest/gtest.h>

#include "tests/trace/hand_transcript.h"
#include "trace/summary.h"

namespace {

using trace_test::Framed;
using trace_test::Transcript;

std::string Summed(const Transcript& t) {
  trace::Summary summary;
  trace_test::Feed(t, [&](const trace::Exchange& e) { summary.add(e); });
  return summary.text();
}

TEST(Summary, EveryWriteWithItsValueBeforeAndAfter) {
  Transcript t;
  t.ask(1, {0x01, 0x01}, {0x2A, 0x2A});
  t.acked(1, {0x08, 0xA6, 0x75});                    // before the ignition type is known
  t.acked(1, {0x06, 0x80}).read(1, {0x04}, {0x02});  // six cylinders
  t.read(1, {0x07, 0xA6}, {0x50});
  t.acked(1, {0x08, 0xA6, 0x75});
  t.ask(1, Framed({0x08, 0xA7, 0x10}), {0x7C, 0x7C});  // refused
  t.read(1, {0x07, 0xCD}, {0xC8});
  t.acked(1, {0x06, 0x92}).acked(1, {0x05, 0xFA, 0x00});  // the maximum opening, by its cell
  t.acked(1, {0x06, 0x9A}).acked(1, {0x05, 0x05, 0x00});  // the EEPROM erased
  t.acked(1, {0x08, 0xA6, 0x3A});
  t.ask(2, {0x01, 0x01}, {0x11, 0x11});
  const std::string s = Summed(t);
  const char* lines[] = {
      "COM1\nunit: customer code 42, hardware version not read\n",
      "configuration as read:\n  ignition: 6 cylinders (0x02)\n  change-over speed: 1000 rpm (0x50)\n"
      "  maximum opening: 200 (0xC8)\nwrites:\n",
      "writes:\n  change-over speed: not read -> 0x75, in rpm once the ignition type is read (? -> 0x75)\n"
      "  change-over speed: 1000 rpm -> 700 rpm (0x50 -> 0x75)\n"
      "  overlap time: not read -> 0.064 s (? -> 0x10), refused\n"
      "  maximum opening: 200 -> 250 (0xC8 -> 0xFA)\n"
      "  EEPROM erased (0x05)\n"
      // The erase puts the factory values back: the ignition type is not known any more.
      "  change-over speed: not read -> 0x3A, in rpm once the ignition type is read (? -> 0x3A)\n",
      "  EEPROM erased at 0.",
      "\nCOM2\nunit: customer code 17, hardware version not read\nconfiguration as read:\n  nothing read\n",
      "  no live data\n",
  };
  for (const char* line : lines) EXPECT_NE(s.find(line), std::string::npos) << line << "\nin\n" << s;
}

TEST(Summary, NothingOnTheLine) { EXPECT_EQ(Summed(Transcript()), "no exchange on the line\n"); }

}  // namespace
