#include <gtest/gtest.h>

#include "trace/csv.h"
#include "trace/format.h"
#include "trace/quantities.h"

namespace {

TEST(Quantities, EngineSpeedByTheIgnitionType) {
  const struct {
    std::uint8_t speed, ignition;
    double rpm;
  } cases[] = {
      {100, 0, 1170}, {100, 1, 936},  {100, 2, 780}, {100, 3, 585},
      {100, 4, 1170}, {100, 5, 1170}, {0xFF, 0, 0},  // no speed
      {0, 0, 29250},                                 // below the fastest byte: read as 4
      {2, 3, 14625},
  };
  for (const auto& c : cases) {
    auto r = trace::rpm(c.speed, c.ignition);
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(*r, c.rpm) << int(c.speed) << " " << int(c.ignition);
  }
  EXPECT_FALSE(trace::rpm(100, std::nullopt));
}

// As the screens round: the whole quotient of a constant 3.9 times smaller, times 3.9, to the
// nearest hundred, halves upwards.
TEST(Quantities, EngineSpeedAsTheScreensShowIt) {
  const struct {
    std::uint8_t speed, ignition;
    int rpm;
  } cases[] = {
      {100, 0, 1200},  {100, 3, 600},   {0, 0, 29300},
      {4, 0, 29300},   {255, 1, 0},     {254, 0, 500},  // a quotient of 118: 510.2
      {0x3A, 0, 2000}, {0x75, 0, 1000}, {60, 0, 2000},  // 500 * 3.9 = 1950, a half: upwards
      {100, 1, 900},   {100, 2, 800},
  };
  for (const auto& c : cases)
    EXPECT_EQ(trace::screen_rpm(c.speed, c.ignition), c.rpm) << int(c.speed) << " " << int(c.ignition);
  EXPECT_FALSE(trace::screen_rpm(100, std::nullopt));
}

TEST(Quantities, SensorVoltsByTheSensorTypes) {
  EXPECT_DOUBLE_EQ(trace::volts(128), 2.5);
  EXPECT_DOUBLE_EQ(trace::volts(255), 255 * 5.0 / 256);
  for (std::uint8_t type : {0, 1, 2, 5}) EXPECT_DOUBLE_EQ(*trace::lambda_volts(40, type), 40 * 5.0 / 256);
  // These types run backwards, so the byte is mirrored before scaling: 255 - 40 = 215.
  for (std::uint8_t type : {3, 4}) EXPECT_DOUBLE_EQ(*trace::lambda_volts(40, type), 215 * 5.0 / 256);
  for (std::uint8_t type : {0, 2, 4, 5}) EXPECT_DOUBLE_EQ(*trace::minimum_tps_volts(40, type), 40 * 5.0 / 256);
  for (std::uint8_t type : {1, 3}) EXPECT_DOUBLE_EQ(*trace::minimum_tps_volts(40, type), 215 * 5.0 / 256);
  EXPECT_FALSE(trace::lambda_volts(40, std::nullopt));
  EXPECT_FALSE(trace::minimum_tps_volts(40, std::nullopt));
}

TEST(Csv, AColumnPerValueWithItsUnitAndEmptyFieldsForTheUnknown) {
  EXPECT_EQ(trace::csv_header(),
            "time [s],utc,lambda [V],lambda code,TPS [V],minimum TPS [V],zone,engine speed [rpm] (unrounded),"
            "speed reference [rpm] (unrounded),actuator position,default position");
  const trace::LiveSample s =
      trace::decode_live(pc::Micros(60005205), pc::Micros(60029205), 1, {0x04, 0, 0x17, 0x17, 1, 0x4F, 0x3A, 40, 104},
                         trace::Knowledge{0, {}, {}});
  // The speed reference is 2000 rpm on the screens, which round to the hundred.
  // Both times are the block's last byte: the machine time, and the start plus it.
  EXPECT_EQ(trace::csv_row(s, std::nullopt), "60.029205,,,0,0.449,,1,1481,2017,40,104");
  const auto start = std::chrono::sys_days{std::chrono::year{2027} / 1 / 5} + std::chrono::hours(9) +
                     std::chrono::minutes(13) + std::chrono::milliseconds(3221);
  EXPECT_EQ(trace::csv_row(s, start), "60.029205,2027-01-05T09:14:03.250Z,,0,0.449,,1,1481,2017,40,104");
}

TEST(Csv, FieldsQuotedAsRfc4180Says) {
  const struct {
    const char* text;
    const char* field;
  } cases[] = {
      {"lambda [V]", "lambda [V]"},     {"a,b", "\"a,b\""},           {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""}, {"cr\rhere", "\"cr\rhere\""}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(trace::csv_field(c.text), c.field) << c.text;
}

TEST(Csv, UtcTimesCarryMillisecondsAcrossDayAndYearEnds) {
  using namespace std::chrono;
  const struct {
    system_clock::time_point at;
    const char* text;
  } cases[] = {
      {sys_days{year{1970} / 1 / 1}, "1970-01-01T00:00:00.000Z"},
      {sys_days{year{2026} / 12 / 31} + hours(23) + minutes(59) + milliseconds(59999), "2026-12-31T23:59:59.999Z"},
      {sys_days{year{2028} / 2 / 29} + microseconds(1999), "2028-02-29T00:00:00.001Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(trace::utc_text(c.at), c.text);
}

}  // namespace
