#include "trace/format.h"

#include <cstdio>
#include <ctime>

namespace trace {

std::string hex(std::uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

std::string hex_bytes(const std::vector<std::uint8_t>& v) {
  std::string text;
  for (std::uint8_t b : v) {
    char two[4];
    std::snprintf(two, sizeof two, "%s%02X", text.empty() ? "" : " ", b);
    text += two;
  }
  return text;
}

std::string fixed(double v, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

std::string significant(float v, int digits) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
  return text;
}

namespace {

std::string local_text(std::chrono::system_clock::time_point t, const char* form) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[96];
  if (std::strftime(text, sizeof text, form, &local) == 0) return "?";
  return text;
}

}  // namespace

std::string local_date_time(std::chrono::system_clock::time_point t) { return local_text(t, "%Y-%m-%d %H:%M:%S %Z"); }

std::string local_time_of_day(std::chrono::system_clock::time_point t) { return local_text(t, "%H:%M:%S"); }

std::string utc_text(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  const auto ms = floor<milliseconds>(t).time_since_epoch().count();
  const std::time_t seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms - seconds * 1000LL));
  return text;
}

}  // namespace trace
