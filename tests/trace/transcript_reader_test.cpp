#include <gtest/gtest.h>

#include <sstream>

#include "trace/transcript_reader.h"

namespace {

TEST(TranscriptReader, ReadsTheLinesTheMachineWrites) {
  pc::Result<trace::Run> run = trace::parse_transcript_line("12.345 COM2 RX 82 0a FF");
  ASSERT_TRUE(run) << run.error();
  EXPECT_EQ(run->at, pc::Micros(12345));
  EXPECT_EQ(run->com, 2);
  EXPECT_EQ(run->dir, trace::Direction::rx);
  EXPECT_EQ(run->bytes, (std::vector<std::uint8_t>{0x82, 0x0A, 0xFF}));
  run = trace::parse_transcript_line("60005.2 COM1 TX 0B 0B");
  ASSERT_TRUE(run) << run.error();
  EXPECT_EQ(run->at, pc::Micros(60005200));
}

TEST(TranscriptReader, RefusesWhatIsNotATranscriptLine) {
  const struct {
    const char* line;
    const char* says;
  } cases[] = {
      {"12.345 COM1 TX", "too short"},       {"1.2.3 COM1 TX 0A", "not a time"},
      {"-5 COM1 TX 0A", "not a time"},       {"12.3456 COM1 TX 0A", "not a time"},
      {"12.345 LPT1 TX 0A", "not a port"},   {"12.345 COM1 XX 0A", "neither TX nor RX"},
      {"12.345 COM1 TX 0A 8", "not a byte"}, {"12.345 COM1 TX 0G", "not a byte"},
  };
  for (const auto& c : cases) {
    const pc::Result<trace::Run> run = trace::parse_transcript_line(c.line);
    EXPECT_FALSE(run) << c.line;
    EXPECT_NE(run.error().find(c.says), std::string::npos) << c.line << ": " << run.error();
  }
}

// A transcript cut in the middle of a line, or with junk in it, is decoded for the rest; each
// line skipped is named.
TEST(TranscriptReader, SkipsBadLinesAndNamesThem) {
  std::istringstream in("2.402 COM1 TX 0A 0A\n\ngarbage here\n7.568 COM1 RX 82\n9.972 COM1 TX 01 0");
  std::vector<trace::Exchange> seen;
  trace::Decoder d([&](const trace::Exchange& e) { seen.push_back(e); });
  std::vector<std::size_t> lines;
  const std::size_t skipped =
      trace::decode_transcript(in, d, [&](std::size_t line, const std::string&) { lines.push_back(line); });
  // The blank second line is not counted as skipped but still takes a number, so the bad ones are
  // 3 and 5, the last cut inside a byte.
  EXPECT_EQ(skipped, 2u);
  EXPECT_EQ(lines, (std::vector<std::size_t>{3, 5}));
  // The garbage between request and answer does not part them: 0A 0A is still paired with its 82.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].outcome, trace::Exchange::Outcome::answered);
}

// A line is read up to a bound: one longer is skipped and named, and the reader keeps no more
// of it than the bound. A line of the bound exactly is read.
TEST(TranscriptReader, ALineLongerThanTheBoundIsSkippedAndNamed) {
  std::string at_bound = "2.402 COM1 TX";
  while (at_bound.size() < trace::kMaxTranscriptLine) at_bound += " 0A";
  ASSERT_EQ(at_bound.size(), trace::kMaxTranscriptLine);
  std::istringstream in(at_bound + "\n" + std::string(trace::kMaxTranscriptLine + 1, '7') + "\n" +
                        "7.568 COM1 RX 82\n" + std::string(3 * trace::kMaxTranscriptLine, '\0'));
  std::vector<trace::Exchange> seen;
  trace::Decoder d([&](const trace::Exchange& e) { seen.push_back(e); });
  std::vector<std::pair<std::size_t, std::string>> problems;
  const std::size_t skipped = trace::decode_transcript(
      in, d, [&](std::size_t line, const std::string& what) { problems.emplace_back(line, what); });
  EXPECT_EQ(skipped, 2u);
  const std::string says = "longer than " + std::to_string(trace::kMaxTranscriptLine) + " bytes";
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].first, 2u);
  EXPECT_NE(problems[0].second.find(says), std::string::npos) << problems[0].second;
  EXPECT_EQ(problems[1].first, 4u) << "a last line without its line end";
  EXPECT_NE(problems[1].second.find(says), std::string::npos) << problems[1].second;
  std::size_t sent = 0;
  for (const trace::Exchange& e : seen) sent += e.request.size();
  EXPECT_EQ(sent, (trace::kMaxTranscriptLine - 13) / 3) << "the line of the bound was read whole";
}

}  // namespace
