// The decoder on the transcripts of real runs: headless runs of the configurator through every
// screen, runs where the simulated unit misbehaves, the datalog of a live visit against the
// unit's engine, and zedra-trace's outputs made from them.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "tests/e2e/headless_run.h"
#include "trace/decoder.h"
#include "trace/text.h"
#include "trace/transcript_reader.h"
#include "unit/engine.h"
#include "unit/memory.h"
#include "unit/protocol.h"
#include "unit/unit.h"

extern char** environ;

namespace {

using e2e::HeadlessRun;
using trace::Exchange;
using Kind = Exchange::Kind;
using Outcome = Exchange::Outcome;

std::string Script(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

std::string Down(int n) {
  std::string s = "key";
  for (int i = 0; i < n; ++i) s += " Down";
  return s;
}

std::vector<std::string> Options(const HeadlessRun& run, std::vector<std::string> more = {}) {
  std::vector<std::string> o{"--com1=sim", "--com2=none", "--drive=C=" + run.drive_c()};
  o.insert(o.end(), more.begin(), more.end());
  return o;
}

// A transcript decoded, with the bytes it held.
struct Decoded {
  std::vector<Exchange> exchanges;
  std::size_t bytes = 0, skipped = 0;
  std::size_t count(Outcome o) const {
    return static_cast<std::size_t>(
        std::count_if(exchanges.begin(), exchanges.end(), [&](const Exchange& e) { return e.outcome == o; }));
  }
  std::size_t bytes_in_exchanges() const {
    std::size_t n = 0;
    for (const Exchange& e : exchanges) n += e.request.size() + e.answer.size();
    return n;
  }
};

Decoded Decode(const std::string& transcript) {
  Decoded d;
  std::istringstream lines(transcript);
  std::string line;
  while (std::getline(lines, line))
    if (const pc::Result<trace::Run> run = trace::parse_transcript_line(line)) d.bytes += run->bytes.size();
  trace::Decoder decoder([&](const Exchange& e) { d.exchanges.push_back(e); });
  std::istringstream in(transcript);
  d.skipped = trace::decode_transcript(in, decoder, [](std::size_t, const std::string&) {});
  return d;
}

std::vector<std::vector<std::string>> CsvRows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream f(line);
    while (std::getline(f, field, ',')) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.push_back("");
    rows.push_back(fields);
  }
  return rows;
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Main menu, the parameter display, a change in the car configuration, a diagnosis watch
// switched, a file saved and loaded back, the orderly stop.
TEST(TraceOfRuns, EveryScreenEveryExchangeAnsweredAndEveryByteAccountedFor) {
  HeadlessRun run;
  run.run(CONFIGURATOR_EN, Options(run), Script({"idle",      "key 1",
                                                 "wait 2000", "key Esc",
                                                 "idle",      "key 2",
                                                 "idle",      Down(6) + " Enter",
                                                 "idle",      Down(4) + " Enter",
                                                 "idle",      "key Esc",
                                                 "idle",      "key 3",
                                                 "idle",      "key Enter",
                                                 "idle",      "key Esc",
                                                 "idle",      "key 4",
                                                 "idle",      "key 1",
                                                 "idle",      "type TRACE1",
                                                 "key Enter", "idle",
                                                 "key 2",     "idle",
                                                 "key Enter", "idle",
                                                 "key Esc",   "idle",
                                                 "key q"}));
  const Decoded d = Decode(run.file("transcript.txt"));
  ASSERT_GT(d.exchanges.size(), 200u);
  EXPECT_EQ(d.skipped, 0u);
  EXPECT_EQ(d.bytes_in_exchanges(), d.bytes);
  std::set<Kind> kinds;
  for (const Exchange& e : d.exchanges) {
    kinds.insert(e.kind);
    EXPECT_TRUE(e.outcome == Outcome::answered || e.outcome == Outcome::acknowledged) << trace::describe(e);
  }
  for (Kind k : {Kind::probe, Kind::connect, Kind::hardware_version, Kind::cell_select, Kind::cell_read,
                 Kind::cell_write, Kind::address_read, Kind::address_write, Kind::disconnect, Kind::live_data,
                 Kind::write_bracket, Kind::end_of_load})
    EXPECT_TRUE(kinds.count(k)) << static_cast<int>(k);
  std::string text;
  for (const Exchange& e : d.exchanges) text += trace::describe(e) + "\n";
  EXPECT_NE(text.find("cell 0x85 write 0x04 -> ack (TPS type: mono Bosch)"), std::string::npos);
  EXPECT_NE(text.find("cell 0x80 read -> 0x00 (ignition: 4 cylinders)"), std::string::npos);
  EXPECT_NE(text.find("select cell 0x41 (sensor-not-working watch) -> ack"), std::string::npos);
}

// The unit misbehaving on purpose during the parameter display: each fault shows as what it is,
// as many times as it was asked for, and nothing is lost or counted twice.
TEST(TraceOfRuns, FaultsOfTheUnitAreTold) {
  const struct {
    const char* setting;
    Outcome outcome;
    std::size_t times;  // 0: at least the tool's 20 time-outs
  } cases[] = {
      {"refuse=3", Outcome::refused, 3},
      {"badsum=3", Outcome::bad_checksum, 3},
      {"drop=3", Outcome::cut_short, 3},
      {"silent=1", Outcome::no_answer, 0},
  };
  for (const auto& c : cases) {
    HeadlessRun run;
    run.run(CONFIGURATOR_EN, Options(run),
            Script({"idle", "key 1", "wait 1000", std::string("unit ") + c.setting, "wait 4000", "key Esc", "wait 1000",
                    "key Esc", "wait 1000", "key q", "wait 5000"}));
    const Decoded d = Decode(run.file("transcript.txt"));
    EXPECT_EQ(d.bytes_in_exchanges(), d.bytes) << c.setting;
    if (c.times)
      EXPECT_EQ(d.count(c.outcome), c.times) << c.setting;
    else
      EXPECT_GE(d.count(c.outcome), 20u) << c.setting;
    for (const Exchange& e : d.exchanges) {
      if (e.outcome == c.outcome) continue;
      EXPECT_TRUE(e.outcome == Outcome::answered || e.outcome == Outcome::acknowledged)
          << c.setting << ": " << trace::describe(e);
    }
  }
}

// A transcript cut anywhere, even inside a line, is decoded up to the cut.
TEST(TraceOfRuns, CutTranscriptsAreDecodedUpToTheCut) {
  HeadlessRun run;
  run.run(CONFIGURATOR_EN, Options(run), Script({"idle", "key 1", "wait 500", "key Esc", "idle", "key q"}));
  const std::string whole = run.file("transcript.txt");
  ASSERT_GT(whole.size(), 1000u);
  for (std::size_t cut = 1; cut < whole.size(); cut += 97) {
    const std::string part = whole.substr(0, cut);
    const Decoded d = Decode(part);
    EXPECT_LE(d.skipped, 1u) << cut;
    EXPECT_EQ(d.bytes_in_exchanges(), d.bytes) << cut;
  }
}

std::uint64_t Micros(const std::string& seconds) {
  return static_cast<std::uint64_t>(std::llround(std::stod(seconds) * 1e6));
}

// 60 s of live display in simulated time: each row of the datalog holds what the unit's engine
// showed when the request reached it, and zedra-trace makes the same CSV of the transcript.
TEST(TraceOfRuns, SixtySecondsOfLiveDataMatchTheEngine) {
  HeadlessRun run;
  const std::string datalog = run.path("live.csv");
  run.run(CONFIGURATOR_EN, Options(run, {"--datalog=" + datalog}),
          Script({"idle", "key 1", "wait 60000", "key Esc", "idle", "key q"}));
  const auto rows = CsvRows(run.file("live.csv"));
  ASSERT_GT(rows.size(), 1900u);  // a block every 30 ms or so
  EXPECT_GE(std::stod(rows.back()[0]), 60.0);

  const unit::Memory factory;
  const unit::EngineConfig config = unit::EngineConfig::from(factory);
  unit::Engine engine(unit::Unit::kDefaultSeed, config);
  // The rows' time is the block's last byte; the request's time comes from the transcript.
  std::vector<Exchange> blocks;
  for (const Exchange& e : Decode(run.file("transcript.txt")).exchanges)
    if (e.live) blocks.push_back(e);
  ASSERT_EQ(blocks.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    ASSERT_EQ(row.size(), 11u);
    EXPECT_EQ(Micros(row[0]), static_cast<std::uint64_t>(blocks[i].last.count())) << i;
    // The unit reads its engine when the request's second byte is in.
    engine.advance_to(blocks[i].at + unit::kByteTime, config);
    const unit::LiveBlock b = engine.block(config);
    const std::string at = " at " + row[0];
    EXPECT_NEAR(std::stod(row[2]), b[0] * 5.0 / 256, 0.0006) << at;  // a 0-1 V sensor
    EXPECT_EQ(std::stoi(row[3]), b[1]) << at;
    EXPECT_NEAR(std::stod(row[4]), b[2] * 5.0 / 256, 0.0006) << at;
    EXPECT_NEAR(std::stod(row[5]), b[3] * 5.0 / 256, 0.0006) << at;  // a rising TPS
    EXPECT_EQ(std::stoi(row[6]), b[4]) << at;
    EXPECT_NEAR(std::stod(row[7]), 117000.0 / b[5], 0.5) << at;  // four cylinders
    EXPECT_NEAR(std::stod(row[8]), 117000.0 / b[6], 0.5) << at;
    EXPECT_EQ(std::stoi(row[9]), b[7]) << at;
    EXPECT_EQ(std::stoi(row[10]), b[8]) << at;
  }
  EXPECT_EQ(Shell("'" ZEDRA_TRACE "' --csv '" + run.path("transcript.txt") + "' >'" + run.path("trace.csv") + "'"), 0);
  // The same rows, but for the wall-clock time, which the transcript does not hold.
  const auto traced = CsvRows(run.file("trace.csv"));
  ASSERT_EQ(traced.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(traced[i][1], "");
    auto a = rows[i], b = traced[i];
    a.erase(a.begin() + 1);
    b.erase(b.begin() + 1);
    EXPECT_EQ(a, b) << i;
  }
}

// The datalog and zedra-trace's CSV read by a CSV reader nobody here wrote (Python's): every
// row has as many fields as the header, and each value sits under its name.
TEST(TraceOfRuns, AnyCsvReaderFindsEveryValueUnderItsName) {
  HeadlessRun run;
  run.run(CONFIGURATOR_EN, Options(run, {"--datalog=" + run.path("live.csv")}),
          Script({"idle", "key 1", "wait 3000", "key Esc", "idle", "key q"}));
  ASSERT_EQ(Shell("'" ZEDRA_TRACE "' --csv '" + run.path("transcript.txt") + "' >'" + run.path("trace.csv") + "'"), 0);
  const std::string check = run.path("check.py");
  std::ofstream(check) << R"(import csv, sys
for name in sys.argv[1:]:
    rows = list(csv.DictReader(open(name, newline=''), strict=True))
    assert len(rows) > 50, (name, len(rows))
    for r in rows:
        assert None not in r and None not in r.values(), (name, r)
        speed = float(r['engine speed [rpm] (unrounded)'])
        assert 0 < speed < 10000, (name, r)
        assert 0 <= int(r['actuator position']) <= 255, (name, r)
        assert 0 <= float(r['TPS [V]']) < 5, (name, r)
        assert float(r['time [s]']) > 0, (name, r)
    print(name, rows[0]['utc'] != '', len(rows))
)";
  EXPECT_EQ(Shell("python3 '" + check + "' '" + run.path("live.csv") + "' '" + run.path("trace.csv") + "' >'" +
                  run.path("out.txt") + "' 2>&1"),
            0)
      << run.file("out.txt");
  // The datalog has the wall-clock time; the transcript does not hold it.
  EXPECT_NE(run.file("out.txt").find("live.csv True"), std::string::npos) << run.file("out.txt");
  EXPECT_NE(run.file("out.txt").find("trace.csv False"), std::string::npos) << run.file("out.txt");
}

// A live visit of 10 s to a car unlike the factory's, replayed: the replay serves the same live
// blocks row for row, and the configuration menu shows the same values.
TEST(TraceOfRuns, AReplayedVisitServesTheSameRowsAndConfiguration) {
  HeadlessRun run;
  const std::string visit = Script({"idle", "key 1", "wait 10000", "key Esc", "idle", "key 2", "idle",
                                    "shot " + run.path("conf.png"), "key Esc", "idle", "key q"});
  const std::vector<std::string> car{"--unit=cell:80=02", "--unit=addr:A6=50", "--unit=addr:A7=40", "--unit=hw=5",
                                     "--unit=seed=9"};
  std::vector<std::string> recorded = car;
  recorded.push_back("--datalog=" + run.path("a.csv"));
  ASSERT_EQ(run.run(CONFIGURATOR_EN, Options(run, recorded), visit), 0);
  std::rename(run.path("transcript.txt").c_str(), run.path("a.txt").c_str());
  std::rename(run.path("conf.png").c_str(), run.path("a.png").c_str());
  ASSERT_EQ(run.run(CONFIGURATOR_EN,
                    Options(run, {"--unit=replay=" + run.path("a.txt"), "--datalog=" + run.path("b.csv")}), visit),
            0);
  auto a = CsvRows(run.file("a.csv")), b = CsvRows(run.file("b.csv"));
  ASSERT_GT(a.size(), 300u);
  ASSERT_EQ(b.size(), a.size());
  for (auto* rows : {&a, &b})
    for (auto& row : *rows) row.erase(row.begin(), row.begin() + 2);  // the time columns
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(b[i], a[i]) << "row " << i;
  EXPECT_EQ(run.file("conf.png"), run.file("a.png"));
  // The same visit to the simulated unit's own car shows another configuration.
  ASSERT_EQ(run.run(CONFIGURATOR_EN, Options(run), visit), 0);
  EXPECT_NE(run.file("conf.png"), run.file("a.png"));
}

// A visit that changes the change-over speed from 2000 to 1000 rpm and clears the diagnosis
// record, summed up with its plot in one call.
TEST(ZedraTrace, SumsUpAVisitAsAServiceReport) {
  HeadlessRun run;
  ASSERT_EQ(run.run(CONFIGURATOR_EN, Options(run, {"--unit=diag:42=00,01"}),
                    Script({"idle",
                            "key 1",
                            "wait 2000",
                            "unit refuse=3",
                            "wait 2000",
                            "key Esc",
                            "idle",
                            "key 2",
                            "idle",
                            Down(3) + " Enter",
                            "idle",
                            "type 1000",
                            "key Enter",
                            "idle",
                            "key Esc",
                            "idle",
                            "key 3",
                            "idle",
                            Down(3) + " Enter",
                            "idle",
                            "key Enter",
                            "idle",
                            "key Esc",
                            "idle",
                            "key q"})),
            0);
  const std::string png = run.path("visit.png");
  ASSERT_EQ(Shell("'" ZEDRA_TRACE "' '" + run.path("transcript.txt") + "' --summary --plot='" + png + "' >'" +
                  run.path("summary.txt") + "'"),
            0);
  const std::string summary = run.file("summary.txt");
  EXPECT_FALSE(run.file("visit.png").empty());
  for (const std::string& line : std::vector<std::string>{
           "service report\nvisit: the date was not recorded",
           "\nCOM1\nunit: customer code " + std::to_string(ZEDRA_CLIENTE) + ", hardware version 3\n",
           "what changed, item by item (before -> after):\n  change-over speed: 2000 rpm -> 1000 rpm (0x3A -> 0x75), "
           "written at ",
           "configuration as first read:\n  ignition: 4 cylinders (0x00)\n",
           "\n  change-over speed: 2000 rpm (0x3A)\n",
           "\n  overlap time: 0.5 s (0x7D)\n",
           "\n  full-throttle TPS: 4 V (0xCD)\n",
           "\n  disconnected-sensor time: 6.12 s (0x32 0x02)\n",
           "\n  too-long-rich watch: watch on, second byte 0x01\n",
           "\n  diagnosis record cleared at ",
           "\n  EEPROM not erased\n",
           "(too short for rates a minute):\n",
           "\n  time-outs: 0\n",
           "\n  refusals: 3\n",
           "\n  bad checksums: 0\n",
           "\n  cut answers: 0\n",
           "\n  minimum TPS: 0.45 to 0.45 V\n",
           // Rounded as the parameter display shows it, as the configuration's 2000 is.
           "\n  speed reference: 2000 to 2000 rpm\n",
           "log of writes:\n",
           " change-over speed: 2000 rpm -> 1000 rpm (0x3A -> 0x75)\n",
           " diagnosis record cleared (0x05)\n",
       })
    EXPECT_NE(summary.find(line), std::string::npos) << line << "\nin\n" << summary;
  EXPECT_EQ(summary.find("configuration byte:"), std::string::npos);
  const Decoded d = Decode(run.file("transcript.txt"));
  EXPECT_NE(summary.find("\n  exchanges: " + std::to_string(d.exchanges.size()) + "\n"), std::string::npos) << summary;
}

// The default decode lists every exchange at its request's time: a probe of COM2, where no
// unit is, before the visit on COM1 that follows it, not after the visit's last line.
TEST(ZedraTrace, PrintsEachExchangeAtItsRequestsTime) {
  HeadlessRun run;
  std::ofstream t(run.path("t.txt"));
  t << "22.242 COM2 TX 0A 0A\n";
  for (int ms = 40; ms < 3112; ms += 30) t << ms << ".000 COM1 TX 0A 0A\n" << ms + 5 << ".000 COM1 RX 82\n";
  t.close();
  ASSERT_EQ(Shell("'" ZEDRA_TRACE "' '" + run.path("t.txt") + "' >'" + run.path("out.txt") + "'"), 0);
  std::istringstream lines(run.file("out.txt"));
  std::string line;
  double before = -1;
  std::getline(lines, line);
  EXPECT_EQ(line, "22.242 COM2 probe -> no answer (time-out)");
  do {
    EXPECT_GT(std::stod(line), before) << line;
    before = std::stod(line);
  } while (std::getline(lines, line));
}

// A session folder that --record kept reads as its transcript, for the summary and the plot.
TEST(ZedraTrace, ReadsASessionFolder) {
  HeadlessRun run;
  const std::string sessions = run.path("sessions");
  ASSERT_EQ(run.run(CONFIGURATOR_EN, Options(run, {"--record=" + sessions}),
                    Script({"idle", "key 1", "wait 2000", "key Esc", "idle", "key q"})),
            0);
  std::string folder;
  for (const auto& entry : std::filesystem::directory_iterator(sessions)) folder = entry.path().string();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(Shell("'" ZEDRA_TRACE "' '" + folder + "' --summary --plot='" + run.path("s.png") + "' >'" +
                  run.path("dir.txt") + "'"),
            0);
  EXPECT_EQ(Shell("'" ZEDRA_TRACE "' '" + folder + "/transcript.txt' --summary >'" + run.path("file.txt") + "'"), 0);
  EXPECT_NE(run.file("dir.txt").find("unit: customer code"), std::string::npos) << run.file("dir.txt");
  // The folder dates the visit; the bare transcript does not.
  EXPECT_NE(run.file("file.txt").find("visit: the date was not recorded"), std::string::npos) << run.file("file.txt");
  EXPECT_EQ(run.file("dir.txt").find("visit: the date was not recorded"), std::string::npos) << run.file("dir.txt");
  auto undated = [](std::string s) { return s.substr(s.find("\nCOM1\n")); };
  EXPECT_EQ(undated(run.file("dir.txt")), undated(run.file("file.txt")));
  EXPECT_FALSE(run.file("s.png").empty());
  // The folder's transcript is what the run's own --transcript holds.
  std::ifstream in(folder + "/transcript.txt");
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), run.file("transcript.txt"));
  EXPECT_EQ(Shell("'" ZEDRA_TRACE "' '" + run.empty_drive() + "' --summary 2>'" + run.path("err.txt") + "'"), 2);
  EXPECT_NE(run.file("err.txt").find("cannot read " + run.empty_drive() + "/transcript.txt"), std::string::npos);
}

// The unit falls silent during the visit: the datalog ends on the last block that came whole.
TEST(TraceOfRuns, ADatalogEndsOnACompleteRowWhenTheUnitFallsSilent) {
  HeadlessRun run;
  const std::string datalog = run.path("live.csv");
  run.run(CONFIGURATOR_EN, Options(run, {"--datalog=" + datalog}),
          Script({"idle", "key 1", "wait 5000", "unit silent=1", "wait 6000", "key Esc", "wait 1000", "key Esc",
                  "wait 1000", "key q", "wait 5000"}));
  const std::string csv = run.file("live.csv");
  ASSERT_FALSE(csv.empty());
  EXPECT_EQ(csv.back(), '\n');
  const auto rows = CsvRows(csv);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back().size(), 11u);
  const Decoded d = Decode(run.file("transcript.txt"));
  const Exchange* last_block = nullptr;
  for (const Exchange& e : d.exchanges)
    if (e.live) last_block = &e;
  ASSERT_TRUE(last_block);
  EXPECT_EQ(Micros(rows.back()[0]), static_cast<std::uint64_t>(last_block->last.count()));
  EXPECT_GE(d.count(Outcome::no_answer), 20u);
  EXPECT_GT(last_block->at, pc::Micros(5000000));

  // Its plot: five panels of live values, the time-outs marked in red at the end.
  const std::string png = run.path("silent.png");
  ASSERT_EQ(Shell("'" ZEDRA_TRACE "' '" + run.path("transcript.txt") + "' --plot='" + png + "'"), 0);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, png.c_str()));
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  EXPECT_EQ(image.width, 1400u);
  EXPECT_EQ(image.height, 1600u);
  // Pixels near the first series' blue and the time-out red, by fifth of the picture's height.
  std::array<int, 5> blue{}, red{};
  for (std::size_t y = 0; y < image.height; ++y)
    for (std::size_t x = 0; x < image.width; ++x) {
      const png_byte* p = &rgb[(y * image.width + x) * 3];
      const std::size_t band = std::min<std::size_t>(4, y * 5 / image.height);
      if (p[0] < 80 && p[1] > 60 && p[1] < 130 && p[2] > 160) ++blue[band];
      if (p[0] > 170 && p[1] < 90 && p[2] < 90) ++red[band];
    }
  for (std::size_t band = 0; band < 5; ++band) {
    EXPECT_GT(blue[band], 500) << band;
    EXPECT_GT(red[band], 20) << band;
  }
}

TEST(TraceOfRuns, ADatalogThatCannotBeWrittenStopsTheRunAtOnce) {
  HeadlessRun run;
  EXPECT_EQ(run.run(CONFIGURATOR_EN, Options(run, {"--datalog=" + run.empty_drive()}), "idle\nkey q\n"), 2);
  EXPECT_NE(run.file("stderr.txt").find("--datalog: cannot write"), std::string::npos) << run.file("stderr.txt");
  EXPECT_EQ(run.file("transcript.txt"), "");
}

// A crash loses at most the block on the line: the datalog of a run killed in the middle of
// the parameter display holds whole rows only.
TEST(TraceOfRuns, AKilledRunLeavesWholeRows) {
  HeadlessRun run;
  const std::string datalog = run.path("live.csv");
  std::ofstream(run.path("script.txt")) << "idle\nkey 1\nwait 600000\n";
  std::vector<std::string> args{CONFIGURATOR_EN,        "--headless",
                                "--realtime",           "--com1=sim",
                                "--com2=none",          "--drive=C=" + run.drive_c(),
                                "--datalog=" + datalog, "--script=" + run.path("script.txt")};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (CsvRows(run.file("live.csv")).size() < 40 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  const std::string csv = run.file("live.csv");
  ASSERT_FALSE(csv.empty());
  EXPECT_EQ(csv.back(), '\n');
  const auto rows = CsvRows(csv);
  EXPECT_GE(rows.size(), 40u);
  for (const auto& row : rows) EXPECT_EQ(row.size(), 11u);
}

TEST(ZedraTrace, RefusesWhatItCannotDoWithAReason) {
  HeadlessRun run;
  std::ofstream(run.path("bad.txt")) << "2.402 COM1 TX 0A 0A\nnot a line\n7.568 COM1 RX 82\n";
  std::ofstream(run.path("nolive.txt")) << "2.402 COM1 TX 0A 0A\n7.568 COM1 RX 82\n";
  std::ofstream(run.path("escapes.txt")) << "\x1b[31m\x07 COM1 TX 0A\n";
  const struct {
    std::string args;
    int status;
    const char* says;
  } cases[] = {
      {"'" + run.path("missing.txt") + "'", 2, "cannot read"},
      {"/dev/zero", 2, "cannot read /dev/zero: it is a device, not a file"},
      {"/proc/self/mem", 2, "cannot read /proc/self/mem to its end"},
      {"- </proc/self/mem", 2, "cannot read - to its end"},
      {"- </", 2, "cannot read - to its end"},
      {"'" + run.path("escapes.txt") + "'", 1, "escapes.txt:1: skipped, \"\\x1B[31m\\x07\" is not a time in ms"},
      {"--colour '" + run.path("bad.txt") + "'", 2, "unknown option --colour"},
      {"", 2, "name the transcript"},
      {"'" + run.path("bad.txt") + "'", 1, "bad.txt:2: skipped"},
      {"'" + run.path("nolive.txt") + "' --plot='" + run.path("p.gif") + "'", 1, "nothing to plot"},
      {"'" + run.path("bad.txt") + "' --plot='" + run.path("p.gif") + "'", 1, "nothing to plot"},
  };
  for (const auto& c : cases) {
    const int status =
        Shell("'" ZEDRA_TRACE "' " + c.args + " >'" + run.path("out.txt") + "' 2>'" + run.path("err.txt") + "'");
    EXPECT_EQ(status, c.status) << c.args;
    EXPECT_NE(run.file("err.txt").find(c.says), std::string::npos) << c.args << ": " << run.file("err.txt");
    EXPECT_EQ(run.file("err.txt").find_first_of("\x1b\x07"), std::string::npos) << "no control character said";
  }
  // What it could read of the bad file is decoded all the same, from standard input too.
  EXPECT_EQ(Shell("'" ZEDRA_TRACE "' - <'" + run.path("bad.txt") + "' >'" + run.path("out.txt") + "' 2>/dev/null"), 1);
  EXPECT_EQ(run.file("out.txt"), "2.402 COM1 probe -> present\n");
}

TEST(ZedraTrace, PlotsIntoSvgAndRefusesOtherPictures) {
  HeadlessRun run;
  run.run(CONFIGURATOR_EN, Options(run), Script({"idle", "key 1", "wait 2000", "key Esc", "idle", "key q"}));
  const std::string transcript = "'" + run.path("transcript.txt") + "'";
  EXPECT_EQ(Shell("'" ZEDRA_TRACE "' " + transcript + " --plot='" + run.path("p.svg") + "'"), 0);
  const std::string svg = run.file("p.svg");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_EQ(
      Shell("'" ZEDRA_TRACE "' " + transcript + " --plot='" + run.path("p.gif") + "' 2>'" + run.path("err.txt") + "'"),
      2);
  EXPECT_NE(run.file("err.txt").find(".png or an .svg"), std::string::npos);
  EXPECT_EQ(Shell("'" ZEDRA_TRACE "' " + transcript + " --plot='" + run.empty_drive() + "/no/p.png' 2>'" +
                  run.path("err.txt") + "'"),
            2);
  EXPECT_NE(run.file("err.txt").find("cannot write"), std::string::npos);
}

// zedra-trace with its standard input and output on pipes of the test's own, standard error into
// `errors`; what it wrote on standard output, its status and its largest resident size.
struct Traced {
  std::string out;
  int status = -1;
  long max_rss_kb = 0;
};
// `feed` writes the input into the descriptor given, which it must not close. With
// `close_output` the reader of the standard output is gone before the program starts.
Traced Trace(const std::vector<std::string>& options, const std::string& errors, const std::function<void(int)>& feed,
             bool close_output = false) {
  int in[2], out[2];
  Traced t;
  if (pipe(in) != 0) return t;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return t;
  }
  if (close_output) {
    close(out[0]);
    out[0] = -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  for (int fd : {in[0], in[1], out[0], out[1]})
    if (fd >= 0) posix_spawn_file_actions_addclose(&actions, fd);
  std::vector<std::string> args{ZEDRA_TRACE};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  // The output is read on a thread of its own, so that neither side waits for the other.
  std::thread reader([&t, fd = out[0]] {
    char buffer[4096];
    ssize_t n;
    while (fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0) t.out.append(buffer, static_cast<std::size_t>(n));
  });
  // Our own writes into a pipe the program left early must fail, not stop the test.
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &before);
  if (started) feed(in[1]);
  close(in[1]);
  sigaction(SIGPIPE, &before, nullptr);
  reader.join();
  if (out[0] >= 0) close(out[0]);
  if (!started) return t;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) == pid) {
    t.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    t.max_rss_kb = usage.ru_maxrss;
  }
  return t;
}

void Write(int fd, const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    ssize_t n = write(fd, text.data() + at, text.size() - at);
    if (n <= 0) return;
    at += static_cast<std::size_t>(n);
  }
}

// A line that never ends, through a pipe: it is skipped and named, and the program's memory
// stays far below what the line holds.
TEST(ZedraTrace, AHugeLineThroughAPipeIsSkippedInBoundedMemory) {
  HeadlessRun run;
  constexpr std::size_t kHuge = std::size_t{256} << 20;
  const Traced t = Trace({"-"}, run.path("err.txt"), [&](int fd) {
    const std::string chunk(std::size_t{1} << 20, 'x');
    for (std::size_t sent = 0; sent < kHuge; sent += chunk.size()) Write(fd, chunk);
    Write(fd, "\n2.402 COM1 TX 0A 0A\n7.568 COM1 RX 82\n");
  });
  EXPECT_EQ(t.status, 1);
  EXPECT_NE(run.file("err.txt").find("-:1: skipped, a line longer than 65536 bytes"), std::string::npos)
      << run.file("err.txt");
  EXPECT_EQ(t.out, "2.402 COM1 probe -> present\n") << "the lines after it are decoded";
#ifndef ZEDRA_SANITIZED  // a sanitizer's own bookkeeping is no measure of the program's
  EXPECT_LT(t.max_rss_kb, 64 * 1024) << "kB, for a line of " << (kHuge >> 20) << " MiB";
#endif
}

// A standard output that fails (a full disk, a reader that has gone) is said, with status 2.
TEST(ZedraTrace, AStandardOutputThatFailsIsSaid) {
  HeadlessRun run;
  run.run(CONFIGURATOR_EN, Options(run), Script({"idle", "key 1", "wait 2000", "key Esc", "idle", "key q"}));
  const std::string transcript = run.file("transcript.txt");
  ASSERT_FALSE(transcript.empty());
  for (const bool csv : {false, true}) {
    const std::vector<std::string> options =
        csv ? std::vector<std::string>{"-", "--csv"} : std::vector<std::string>{"-"};
    const std::string what = csv ? "--csv" : "the text";
    EXPECT_EQ(Shell("'" ZEDRA_TRACE "' " + std::string(csv ? "--csv " : "") + "'" + run.path("transcript.txt") +
                    "' >/dev/full 2>'" + run.path("err.txt") + "'"),
              2)
        << what << " into /dev/full";
    EXPECT_NE(run.file("err.txt").find("cannot write the standard output: No space left on device"), std::string::npos)
        << run.file("err.txt");
    const Traced t = Trace(
        options, run.path("err.txt"), [&](int fd) { Write(fd, transcript); }, true);
    EXPECT_EQ(t.status, 2) << what << " into a pipe nobody reads";
    EXPECT_NE(run.file("err.txt").find("cannot write the standard output: Broken pipe"), std::string::npos)
        << run.file("err.txt");
  }
}

// A picture that cannot be written whole (here the file size limit stands for a full disk)
// leaves the old one as it was, and nothing else beside it.
TEST(ZedraTrace, APictureThatCannotBeWrittenWholeKeepsTheOldOne) {
  HeadlessRun run;
  run.run(CONFIGURATOR_EN, Options(run), Script({"idle", "key 1", "wait 2000", "key Esc", "idle", "key q"}));
  const std::string folder = run.path("pictures");
  std::filesystem::create_directory(folder);
  std::ofstream(folder + "/p.png") << "the old picture";
  const std::string plot = "'" ZEDRA_TRACE "' '" + run.path("transcript.txt") + "' --plot='" + folder + "/p.png' 2>'" +
                           run.path("err.txt") + "'";
  EXPECT_EQ(Shell("trap '' XFSZ; ulimit -f 8; " + plot), 2);
  EXPECT_NE(run.file("err.txt").find("cannot write " + folder + "/p.png: "), std::string::npos) << run.file("err.txt");
  EXPECT_TRUE(run.file("pictures/p.png") == "the old picture") << "the old picture was overwritten";
  auto names = [&folder] {
    std::set<std::string> n;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) n.insert(entry.path().filename().string());
    return n;
  };
  EXPECT_EQ(names(), std::set<std::string>{"p.png"});
  EXPECT_EQ(Shell(plot), 0) << run.file("err.txt");
  EXPECT_EQ(run.file("pictures/p.png").rfind("\x89PNG", 0), 0u);
  EXPECT_EQ(names(), std::set<std::string>{"p.png"});
}

}  // namespace
