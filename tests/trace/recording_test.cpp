// A recorded visit as a unit to replay: what the transcript's exchanges read, port by port, and
// the refusals of a transcript that holds no unit where the replay looks for one.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/trace/hand_transcript.h"
#include "trace/recording.h"
#include "trace/transcript_reader.h"

namespace {

using trace_test::Bytes;
using trace_test::Framed;
using trace_test::Transcript;

// A folder of the test's own, removed at the end.
class Folder {
 public:
  Folder() {
    std::string name = test_support::new_temp_folder("zedra-recording");
    path_ = name;
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  std::string write(const std::string& name, const std::string& text) const {
    const std::string file = path_ + "/" + name;
    std::ofstream(file) << text;
    return file;
  }

 private:
  std::string path_;
};

// A visit on COM1: identified, read, changed, read again, erased; live blocks between.
Transcript Visit() {
  Transcript t;
  t.ask(1, {0x01, 0x01}, {0x2A, 0x2A});
  t.read(1, {0x12}, {0x05});
  t.acked(1, {0x06, 0x80});
  t.read(1, {0x04}, {0x02});        // ignition: 6 cylinders
  t.read(1, {0x07, 0xA6}, {0x3A});  // change-over speed
  t.read(1, {0x0B}, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  t.acked(1, {0x06, 0x42});
  t.read(1, {0x04}, {0x00, 0x01});               // the rich watch on, a fault recorded
  t.acked(1, {0x08, 0xA6, 0x75});                // change-over speed written ...
  t.read(1, {0x07, 0xA6}, {0x75});               // ... and read back: not the car's own
  t.ask(1, Framed({0x07, 0xA7}), {0x7C, 0x7C});  // refused: nothing read
  t.read(1, {0x0B}, {9, 8, 7, 6, 5, 4, 3, 2, 1});
  t.ask(1, Framed({0x0B}), {0x82, 1, 2});  // cut short: not a block
  t.acked(1, {0x06, 0x9A});
  t.ask(1, Framed({0x05, 0x05, 0x00}), {0x82, 0x82});  // the EEPROM erased
  t.acked(1, {0x06, 0x87});
  t.read(1, {0x04}, {0x03});  // after the erase: the factory's
  return t;
}

TEST(Recording, TheUnitAsTheVisitFoundIt) {
  trace::RecordingCollector collector;
  trace_test::Feed(Visit(), [&](const trace::Exchange& e) { collector.add(e); });
  const auto units = collector.units();
  ASSERT_EQ(units.size(), 1u);
  const unit::Recording& r = units.at(1);
  ASSERT_TRUE(r.ident);
  EXPECT_EQ((*r.ident)[0], 0x2A);
  EXPECT_EQ(r.hardware_version, 5);
  const std::map<std::uint8_t, Bytes> cells{{0x80, {0x02}}, {0x42, {0x00, 0x01}}};
  EXPECT_EQ(r.cells, cells);
  const std::map<std::uint8_t, std::uint8_t> addresses{{0xA6, 0x3A}};
  EXPECT_EQ(r.addresses, addresses);
  const std::vector<unit::LiveBlock> live{{1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1}};
  EXPECT_EQ(r.live, live);
}

// What a replay holds, said as it starts: the cells apart from the diagnosis cells, and what
// fills the rest (the factory values, the moving engine when no live block was recorded).
TEST(Recording, AReplaySaysWhatItHoldsAndWhatFillsTheRest) {
  trace::RecordingCollector collector;
  trace_test::Feed(Visit(), [&](const trace::Exchange& e) { collector.add(e); });
  EXPECT_EQ(trace::replay_contents(collector.units().at(1)),
            "1 cell, 1 address, 1 diagnosis cell, 2 live blocks; the identification as recorded, the hardware version "
            "as recorded; every cell and address not recorded from the simulated unit's factory values; the "
            "recording's refusals and time-outs are not replayed");
  EXPECT_EQ(trace::replay_contents(unit::Recording{}),
            "0 cells, 0 addresses, 0 diagnosis cells, 0 live blocks; the identification not recorded (the simulated "
            "unit's), the hardware version not recorded (the simulated unit's); every cell and address not recorded "
            "from the simulated unit's factory values; the live data from the simulated moving engine; the "
            "recording's refusals and time-outs are not replayed");
}

// An identification of two bytes that differ is kept as it came, for the replay to be refused
// as the car's unit was; a cut one is not an identification.
TEST(Recording, AnIdentificationWhoseBytesDifferIsKeptAsItCame) {
  const struct {
    Bytes answer;
    std::optional<std::array<std::uint8_t, 2>> ident;
  } cases[] = {
      {{0x2A, 0x2B}, std::array<std::uint8_t, 2>{0x2A, 0x2B}},
      {{0x2A, 0x2A}, std::array<std::uint8_t, 2>{0x2A, 0x2A}},
      {{0x2A}, std::nullopt},
  };
  for (const auto& c : cases) {
    Transcript t;
    t.ask(1, {0x01, 0x01}, c.answer).ask(1, {0x0A, 0x0A}, {0x82});
    trace::RecordingCollector collector;
    trace_test::Feed(t, [&](const trace::Exchange& e) { collector.add(e); });
    EXPECT_EQ(collector.units().at(1).ident, c.ident) << c.answer.size();
  }
}

TEST(Recording, TheReplayTakesThePortNamedOrComOne) {
  Folder folder;
  Transcript two;
  two.ask(1, {0x01, 0x01}, {0x11, 0x11}).ask(2, {0x01, 0x01}, {0x22, 0x22});
  Transcript only_second;
  only_second.ask(1, {0x0A, 0x0A}, {}).ask(2, {0x01, 0x01}, {0x22, 0x22});
  Transcript silent;
  silent.ask(1, {0x0A, 0x0A}, {}).ask(2, {0x0A, 0x0A}, {});
  const std::string both = folder.write("both.txt", two.text()),
                    second = folder.write("second.txt", only_second.text()),
                    none = folder.write("none.txt", silent.text()), empty = folder.write("empty.txt", "");
  const struct {
    std::string file;
    std::optional<int> com;
    int ident;         // 0: refused
    const char* says;  // the refusal
  } cases[] = {
      {both, std::nullopt, 0x11, ""},
      {both, 1, 0x11, ""},
      {both, 2, 0x22, ""},
      {second, 2, 0x22, ""},
      {second, std::nullopt, 0, "holds no unit on COM1 (it holds one on COM2: say replay="},
      {both, 3, 0, "holds no unit on COM3"},
      {none, std::nullopt, 0, "holds no unit: nothing in it came from a control unit"},
      {empty, 2, 0, "holds no unit: nothing in it came from a control unit"},
      {folder.write("x", "") + ".missing", std::nullopt, 0, "cannot read"},
  };
  for (const auto& c : cases) {
    const pc::Result<unit::Recording> r = trace::read_recording(c.file, c.com);
    if (c.ident == 0) {
      EXPECT_FALSE(r) << c.file;
      EXPECT_NE(r.error().find(c.says), std::string::npos) << r.error();
      continue;
    }
    ASSERT_TRUE(r) << c.file << ": " << r.error();
    EXPECT_EQ((*r->ident)[0], c.ident) << c.file;
  }
}

}  // namespace
