#include "unit/number.h"

#include <charconv>

namespace unit {

namespace {

// from_chars skips no spaces and takes no sign for an unsigned type; it reports overflow through
// ec. Comparing ptr with the end rejects trailing characters, as in "12a".
bool parse_digits(std::string_view text, int base, std::uint64_t* out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out, base);
  return ec == std::errc() && ptr == end;
}

}  // namespace

pc::Result<std::uint64_t> parse_number(std::string_view text, std::uint64_t lo, std::uint64_t hi) {
  bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  std::uint64_t value = 0;
  if (!parse_digits(hex ? text.substr(2) : text, hex ? 16 : 10, &value))
    return pc::Failure{quoted(text) + " is not a number"};
  if (value < lo || value > hi)
    return pc::Failure{std::string(text) + " is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) +
                       ")"};
  return value;
}

pc::Result<std::uint8_t> parse_hex_byte(std::string_view text) {
  std::uint64_t value = 0;
  if (text.size() > 2 || !parse_digits(text, 16, &value))
    return pc::Failure{quoted(text) + " is not a hexadecimal byte"};
  return static_cast<std::uint8_t>(value);
}

std::string quoted(std::string_view text) {
  std::string s;
  s.reserve(text.size() + 2);
  s += '"';
  s += text;
  s += '"';
  return s;
}

// The items are views into the caller's text, which must outlive them. "a,,b" gives three items,
// and an empty text gives one empty item.
std::vector<std::string_view> split_list(std::string_view text) {
  std::vector<std::string_view> items;
  for (;;) {
    std::size_t comma = text.find(',');
    items.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return items;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace unit
