#include <gtest/gtest.h>

#include <vector>

#include "pc/line/error_marks.h"

namespace {

struct Out {
  std::uint8_t value;
  bool error;
  bool operator==(const Out&) const = default;
};

std::vector<Out> decode(const std::vector<std::uint8_t>& read) {
  pc::tty::ErrorMarkDecoder d;
  std::vector<Out> out;
  // feed gives nothing while a mark is incomplete: 82 FF 00 05 87 is five calls but three results.
  for (std::uint8_t b : read)
    if (auto x = d.feed(b)) out.push_back({x->value, x->error});
  return out;
}

TEST(ErrorMarks, MarkedBytesComeBackWithTheirErrorFlag) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> read;
    std::vector<Out> line;
  } cases[] = {
      {"plain", {0x82, 0x05, 0x87}, {{0x82, false}, {0x05, false}, {0x87, false}}},
      {"real_ff", {0x82, 0xFF, 0xFF, 0x81}, {{0x82, false}, {0xFF, false}, {0x81, false}}},
      {"framing_error", {0x82, 0xFF, 0x00, 0x05, 0x87}, {{0x82, false}, {0x05, true}, {0x87, false}}},
      {"break", {0xFF, 0x00, 0x00}, {{0x00, true}}},
      {"error_on_an_ff", {0xFF, 0x00, 0xFF}, {{0xFF, true}}},
      {"mark_cut_at_the_end", {0x82, 0xFF}, {{0x82, false}}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.read), c.line) << c.name;
}

TEST(ErrorMarks, AMarkSpansTwoReads) {
  pc::tty::ErrorMarkDecoder d;
  EXPECT_FALSE(d.feed(0xFF));
  EXPECT_FALSE(d.feed(0x00));
  auto b = d.feed(0x42);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->value, 0x42);
  EXPECT_TRUE(b->error);
  EXPECT_FALSE(d.feed(0xFF)) << "a mark begun";
  d.reset();
  b = d.feed(0x00);
  ASSERT_TRUE(b) << "after a reset a 00 is a plain byte";
  EXPECT_FALSE(b->error);
}

}  // namespace
