#include "trace/format.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace trace {

std::string hex(std::uint8_t b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

std::string hex_bytes(const std::vector<std::uint8_t>& v) {
  std::string text;
  for (std::uint8_t b : v) {
    // Room for a space, two hex digits and the terminating zero; the first byte goes without the
    // space.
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
  // std::localtime answers in one object the whole program shares; this is the program's only
  // caller, and the lock keeps two threads' answers apart (the hosts' own thread-safe forms,
  // localtime_r and localtime_s, differ).
  static std::mutex mutex;
  std::tm local{};
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (const std::tm* shared = std::localtime(&seconds)) local = *shared;
  }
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
  const std::int64_t seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
  // The civil calendar of <chrono> rather than gmtime_r, which not every host's C library has.
  const sys_seconds at{std::chrono::seconds(seconds)};
  const sys_days day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss<std::chrono::seconds> time{at - day};
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<int>(ms - seconds * 1000LL));
  return text;
}

}  // namespace trace
