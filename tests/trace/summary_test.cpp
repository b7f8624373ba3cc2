// The service report of visits written by hand: what changed, net, item by item; the log of
// writes with the value before each (read, written earlier, unknown) and its bound; the items
// named as the configuration menu shows them; the diagnosis as left; rates only over a minute;
// when the visit was, in local time or as machine times.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>

#include "tests/trace/hand_transcript.h"
#include "trace/summary.h"

namespace {

using trace_test::Framed;
using trace_test::Transcript;

std::string Summed(const Transcript& t, trace::Visit visit = {}) {
  trace::Summary summary(std::move(visit));
  trace_test::Feed(t, [&](const trace::Exchange& e) { summary.add(e); });
  return summary.text();
}

// The lines of one section of the report, up to the next heading.
std::string Section(const std::string& report, const std::string& heading) {
  const std::size_t at = report.find("\n" + heading);
  if (at == std::string::npos) return "(no section " + heading + ")";
  const std::size_t body = report.find('\n', at + 1) + 1;
  std::size_t end = body;
  while (end < report.size() && report.compare(end, 2, "  ") == 0) end = report.find('\n', end) + 1;
  return report.substr(body, end - body);
}

constexpr const char* kChanged = "what changed";
constexpr const char* kLog = "log of writes";

void ExpectLines(const std::string& s, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) EXPECT_NE(s.find(line), std::string::npos) << line << "\nin\n" << s;
}

TEST(Summary, EveryWriteLoggedWithItsValueBeforeAndAfter) {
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
  ExpectLines(s, {
                     "\nCOM1\nunit: customer code 42, hardware version not read\n",
                     "configuration as first read:\n  ignition: 6 cylinders (0x02)\n  change-over speed: 1000 rpm "
                     "(0x50)\n  maximum opening: 200 (0xC8)\n",
                     "\n  EEPROM erased at 0.",
                     "\nCOM2\nunit: customer code 17, hardware version not read\n",
                     "configuration as first read:\n  nothing read\n",
                     "  no live data\n",
                 });
  EXPECT_EQ(Section(s, kLog),
            "  0.090 s change-over speed: not read -> 0x75, in rpm once the ignition type is read (? -> 0x75)\n"
            "  0.330 s change-over speed: 1000 rpm -> 700 rpm (0x50 -> 0x75)\n"
            "  0.390 s overlap time: not read -> 0.064 s (? -> 0x10), refused\n"
            "  0.570 s maximum opening: 200 -> 250 (0xC8 -> 0xFA)\n"
            // The erase puts the factory values back: the ignition type is not known any more.
            "  0.690 s EEPROM erased (0x05)\n"
            "  0.750 s change-over speed: not read -> 0x3A, in rpm once the ignition type is read (? -> 0x3A)\n");
}

// Net, item by item: three writes to one item are one row; an item written back to what it was
// is none; a refused write changes nothing; a write the unit did not confirm leaves it unknown.
TEST(Summary, WhatChangedIsNetItemByItem) {
  Transcript t;
  t.acked(1, {0x06, 0x80}).read(1, {0x04}, {0x00});  // four cylinders
  t.read(1, {0x07, 0xA6}, {0x3A});                   // 2000 rpm
  t.read(1, {0x07, 0xA7}, {0x7D});                   // 0.5 s
  t.read(1, {0x07, 0xCC}, {0x20});
  t.read(1, {0x07, 0xD2}, {0x3A});
  for (std::uint8_t v : {0x50, 0x60, 0x75}) t.acked(1, {0x08, 0xA6, v});  // three writes, 1000 rpm at last
  t.acked(1, {0x08, 0xA7, 0x10}).acked(1, {0x08, 0xA7, 0x7D});            // and back
  t.ask(1, Framed({0x08, 0xD2, 0x75}), {0x7C, 0x7C});                     // refused
  t.acked(1, {0x06, 0x94}).ask(1, Framed({0x05, 0x30, 0x00}), {});        // the minimum opening, no answer
  t.acked(1, {0x08, 0xD3, 0x40});                                         // never read
  const std::string s = Summed(t);
  EXPECT_EQ(Section(s, kChanged),
            "  change-over speed: 2000 rpm -> 1000 rpm (0x3A -> 0x75), 3 writes, the last at 0.510 s\n"
            "  minimum opening: 32 -> unknown (the unit did not confirm it) (0x20 -> ?), written at 0.810 s\n"
            "  cut-off position: not read -> 64 (? -> 0x40), written at 0.840 s\n");
  EXPECT_NE(Section(s, kLog).find("cut-off speed: 2000 rpm -> 1000 rpm (0x3A -> 0x75), refused"), std::string::npos);
}

// A configuration saved and loaded back unchanged: 62 reads, 61 writes of the same bytes.
TEST(Summary, AFileLoadOfUnchangedBytesChangesNothing) {
  Transcript t;
  for (int a = 0xA2; a <= 0xDF; ++a) t.read(1, {0x07, static_cast<std::uint8_t>(a)}, {static_cast<std::uint8_t>(a)});
  t.acked(1, {0x0C, 0x01});
  for (int a = 0xA2; a <= 0xDF; ++a)
    if (a != 0xD1) t.acked(1, {0x08, static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(a)});
  t.acked(1, {0x0D}).acked(1, {0x0C, 0x00});
  const std::string s = Summed(t);
  EXPECT_EQ(Section(s, kChanged), "  nothing changed\n");
  const std::string log = Section(s, kLog);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 61);  // all but the fixed default position
  EXPECT_EQ(log.find("configuration byte:"), std::string::npos) << log;
  EXPECT_NE(log.find("configuration byte 0xB0: 0xB0 -> 0xB0 (0xB0 -> 0xB0)"), std::string::npos) << log;
}

// Each cell and address by its own name; the disconnected-sensor time as one value in seconds,
// as the square wave's picture writes it; a configuration byte by its address.
TEST(Summary, ItemsNamedAndShownAsTheScreensShowThem) {
  Transcript t;
  t.acked(1, {0x06, 0x8F}).read(1, {0x04}, {0x01});
  t.read(1, {0x07, 0xD0}, {0x78});
  t.acked(1, {0x06, 0x98}).read(1, {0x04}, {0x00});
  t.read(1, {0x07, 0xD1}, {0x50});
  t.read(1, {0x07, 0xAB}, {0x32});  // 50 x 0.02 s
  t.read(1, {0x07, 0xAD}, {0x02});  // one started 5.12 s unit before
  t.read(1, {0x07, 0xB0}, {0x00});
  t.acked(1, {0x08, 0xAB, 0x00});  // 256 x 0.02 s
  const std::string s = Summed(t);
  EXPECT_EQ(Section(s, "configuration as first read"),
            "  full-throttle position switch: on (0x01)\n"
            "  full-throttle position: 120 (0x78)\n"
            "  fixed default position switch: off (0x00)\n"
            "  fixed default position: 80 (0x50)\n"
            "  disconnected-sensor time: 6.12 s (0x32 0x02)\n"
            "  configuration byte 0xB0: 0x00 (0x00)\n");
  EXPECT_EQ(Section(s, kChanged),
            "  disconnected-sensor time: 6.12 s -> 10.24 s (0x32 0x02 -> 0x00 0x02), written at 0.570 s\n");
}

// The diagnosis as the visit left it: each watch's last reading, with its first when it differs;
// the second byte of the rich and lean watches shown raw.
TEST(Summary, TheDiagnosisAsLeft) {
  Transcript t;
  t.acked(1, {0x06, 0x41}).read(1, {0x04}, {0x00, 0x01});
  t.acked(1, {0x06, 0x42}).read(1, {0x04}, {0x00, 0x01});
  t.acked(1, {0x06, 0x41}).acked(1, {0x05, 0x00});  // the sensor watch switched off
  t.acked(1, {0x06, 0x40}).acked(1, {0x05, 0x05});  // the record cleared
  t.acked(1, {0x06, 0x41}).read(1, {0x04}, {0x01, 0x00});
  const std::string s = Summed(t);
  EXPECT_EQ(Section(s, "diagnosis"),
            "  sensor-not-working watch: watch off, no fault (first read: sensor-not-working watch: watch on, fault "
            "recorded)\n"
            "  too-long-rich watch: watch on, second byte 0x01\n"
            "  diagnosis record cleared at 0.450 s\n"
            "  EEPROM not erased\n");
}

TEST(Summary, RatesOnlyOverAMinuteOfLinkTime) {
  Transcript shortly, long_visit;
  shortly.ask(1, {0x0A, 0x0A}, {0x82}).ask(1, {0x0A, 0x0A}, {});
  long_visit.ask(1, {0x0A, 0x0A}, {0x82}).idle(120000).ask(1, {0x0A, 0x0A}, {});
  const std::string a = Summed(shortly), b = Summed(long_visit);
  EXPECT_NE(a.find("\nlink, over 0.1 s (too short for rates a minute):\n  exchanges: 2\n  time-outs: 1\n"),
            std::string::npos)
      << a;
  EXPECT_NE(b.find("\nlink, over 120.1 s:\n  exchanges: 2 (1.0 a minute)\n  time-outs: 1 (0.5 a minute)\n"),
            std::string::npos)
      << b;
}

// The log keeps its first writes and counts the rest, whatever the length of the visit; the
// net changes stay one row an item.
TEST(Summary, TheLogOfWritesIsBounded) {
  Transcript t;
  const std::size_t more = 7;
  for (std::size_t i = 0; i < trace::Summary::kLoggedWrites + more; ++i)
    t.acked(1, {0x08, 0xD3, static_cast<std::uint8_t>(i)});
  const std::string s = Summed(t);
  const std::string log = Section(s, kLog);
  EXPECT_EQ(static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n')), trace::Summary::kLoggedWrites + 1);
  EXPECT_NE(log.find("\n  ... and 7 more writes, not listed (the log keeps the first 10000)\n"), std::string::npos);
  EXPECT_EQ(Section(s, kChanged),
            "  cut-off position: not read -> 22 (? -> 0x16), 10007 writes, the last at 600.390 s\n");
}

TEST(Summary, NothingOnTheLine) {
  const std::string s = Summed(Transcript());
  EXPECT_NE(s.find("\nno exchange on the line\n"), std::string::npos) << s;
}

// A bare transcript holds no wall-clock start: the report says so and gives machine times. A
// start given (a session folder's) dates the visit and its writes in local time.
TEST(SummaryTime, TheVisitInLocalTimeOrMachineTimes) {
  Transcript t;
  t.ask(1, {0x01, 0x01}, {0x2A, 0x2A}).idle(1970).acked(1, {0x08, 0xD3, 0x40});
  const std::string bare = Summed(t);
  EXPECT_EQ(bare.rfind("service report\nvisit: the date was not recorded (a bare transcript): times are the "
                       "machine's, from its start\nvehicle: ________________________________\n",
                       0),
            0u)
      << bare;
  EXPECT_NE(Section(bare, kLog).find("  2.060 s cut-off position"), std::string::npos) << bare;

#ifndef _WIN32  // Windows takes the local zone from the system's settings, not from TZ by name
  const char* zone = getenv("TZ");
  const std::string saved = zone ? zone : "";
  setenv("TZ", "Europe/Rome", 1);
  tzset();
  const auto start = std::chrono::sys_days{std::chrono::year{2027} / 1 / 5} + std::chrono::hours(9) +
                     std::chrono::minutes(14) + std::chrono::milliseconds(3250);
  const std::string dated = Summed(t, {start, "plate AB123CD"});
  const auto summer = std::chrono::sys_days{std::chrono::year{2027} / 7 / 5} + std::chrono::hours(9);
  const std::string in_summer = Summed(t, {summer, ""});
  if (zone)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
  EXPECT_EQ(dated.rfind("service report\nvisit: 2027-01-05 10:14:03 CET\nvehicle: plate AB123CD\n", 0), 0u) << dated;
  EXPECT_NE(Section(dated, kLog).find("  10:14:05 cut-off position: not read -> 64"), std::string::npos) << dated;
  EXPECT_NE(Section(dated, kChanged).find("written at 10:14:05\n"), std::string::npos) << dated;
  EXPECT_EQ(in_summer.rfind("service report\nvisit: 2027-07-05 11:00:00 CEST\n", 0), 0u) << in_summer;
#endif
}

}  // namespace
