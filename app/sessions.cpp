#include "app/sessions.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/user_drive.h"
#include "pc/host/host_file.h"
#include "pc/host/user_folders.h"
#include "trace/format.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// Runs started in one second beyond this many are refused a folder rather than searched for one.
constexpr int kMostInOneSecond = 1000;

// "2027-01-05T09-14-03Z": four digits, then "-", two, "-", two, "T", two, "-", two, "-", two, "Z".
bool is_base_name(const std::string& s) {
  static const char kForm[] = "dddd-dd-ddTdd-dd-ddZ";
  if (s.size() != sizeof kForm - 1) return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (kForm[i] == 'd' ? (s[i] < '0' || s[i] > '9') : s[i] != kForm[i]) return false;
  return true;
}

bool is_session_folder(const fs::directory_entry& entry, std::pair<std::string, int>* order) {
  std::error_code ec;
  if (!is_session_name(entry.path().filename().string(), order)) return false;
  if (!fs::is_directory(entry.symlink_status(ec))) return false;
  return fs::is_regular_file(fs::symlink_status(entry.path() / kSessionMarker, ec));
}

// The number after the highest that a session folder of `base`'s second in DIR already has (1
// when it has none): a name freed by a pruning is never given again, since it would sort as the
// oldest and go with the next pruning.
int next_in_second(const std::string& dir, const std::string& base) {
  int highest = 0;
  std::error_code ec;
  for (fs::directory_iterator it(pc::host_path(dir), ec), end; !ec && it != end; it.increment(ec)) {
    std::pair<std::string, int> order;
    if (is_session_name(it->path().filename().string(), &order) && order.first == base)
      highest = std::max(highest, order.second);
  }
  return highest + 1;
}

// "2027-01-05T09:14:03.250Z" (the datalog's utc) or "2027-01-05T09-14-03Z" (a session's name)
// as a time; empty when it is neither.
std::optional<std::chrono::system_clock::time_point> parse_utc(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0, used = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ%n", &y, &mo, &d, &h, &mi, &sec, &ms, &used) != 7 ||
      static_cast<std::size_t>(used) != text.size()) {
    ms = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d-%2d-%2dZ%n", &y, &mo, &d, &h, &mi, &sec, &used) != 6 ||
        static_cast<std::size_t>(used) != text.size())
      return std::nullopt;
  }
  using namespace std::chrono;
  const year_month_day day{year{y}, month{static_cast<unsigned>(mo)}, std::chrono::day{static_cast<unsigned>(d)}};
  if (!day.ok() || h > 23 || mi > 59 || sec > 60) return std::nullopt;
  return sys_days{day} + hours(h) + minutes(mi) + seconds(sec) + milliseconds(ms);
}

// The start by the datalog's first row: its utc less its time in seconds.
std::optional<std::chrono::system_clock::time_point> datalog_start(const fs::path& datalog) {
  std::ifstream in(datalog);
  std::string header, row;
  if (!std::getline(in, header) || !std::getline(in, row)) return std::nullopt;
  const std::size_t comma = row.find(','), next = row.find(',', comma + 1);
  if (comma == std::string::npos || next == std::string::npos) return std::nullopt;
  const auto utc = parse_utc(row.substr(comma + 1, next - comma - 1));
  char* end = nullptr;
  const double seconds = std::strtod(row.c_str(), &end);
  if (!utc || end != row.c_str() + comma) return std::nullopt;
  return *utc - std::chrono::duration_cast<std::chrono::system_clock::duration>(
                    std::chrono::microseconds(std::llround(seconds * 1e6)));
}

}  // namespace

std::optional<std::chrono::system_clock::time_point> session_start(const std::string& folder) {
  const fs::path path = fs::path(folder).lexically_normal();
  std::pair<std::string, int> order;
  const std::string name = (path.has_filename() ? path : path.parent_path()).filename().string();
  if (!is_session_name(name, &order)) return std::nullopt;
  if (auto start = datalog_start(pc::host_path(folder) / kSessionDatalog)) return start;
  return parse_utc(order.first);
}

pc::Result<std::string> default_sessions_dir() {
  const std::string state = user_state_folder();
  if (state.empty()) return pc::Failure{"no home folder to keep the sessions in (HOME is not set)"};
  return (pc::host_path(state) / "zedra" / "sessions").string();
}

std::string session_name(std::chrono::system_clock::time_point start) {
  std::string iso = trace::utc_text(start);  // 2027-01-05T09:14:03.250Z
  iso.resize(iso.find('.'));
  std::replace(iso.begin(), iso.end(), ':', '-');
  return iso + "Z";
}

bool is_session_name(const std::string& name, std::pair<std::string, int>* order) {
  const std::string base = name.substr(0, std::min<std::size_t>(name.size(), 20));
  if (!is_base_name(base)) return false;
  int n = 1;
  if (name.size() > base.size()) {
    const std::string suffix = name.substr(base.size());
    if (suffix.size() < 2 || suffix.size() > 5 || suffix[0] != '-' || suffix[1] == '0') return false;
    for (std::size_t i = 1; i < suffix.size(); ++i)
      if (suffix[i] < '0' || suffix[i] > '9') return false;
    n = std::stoi(suffix.substr(1));
    if (n < 2) return false;
  }
  if (order) *order = {base, n};
  return true;
}

pc::Result<std::string> make_session_folder(const std::string& dir, std::chrono::system_clock::time_point start) {
  std::error_code ec;
  fs::create_directories(pc::host_path(dir), ec);
  if (ec || !fs::is_directory(pc::host_path(dir), ec))
    return pc::Failure{"cannot make the sessions folder " + dir + (ec ? ": " + ec.message() : ": it is not a folder"),
                       ec.value()};
  const std::string name = session_name(start);
  const std::string base = (pc::host_path(dir) / name).string();
  for (int n = next_in_second(dir, name); n <= kMostInOneSecond; ++n) {
    const std::string folder = n == 1 ? base : base + "-" + std::to_string(n);
    // mkdir fails for a name that exists, whoever made it: the folder made is this run's alone.
    if (const pc::Status made = pc::host::make_new_folder(folder); !made) {
      if (made.system_error() == EEXIST) continue;
      return made.failure();
    }
    std::ofstream marker(pc::host_path(folder) / kSessionMarker);
    marker << "a session folder that --record made, started " << trace::utc_text(start) << "\n";
    marker.close();
    if (!marker) {
      fs::remove_all(pc::host_path(folder), ec);
      return pc::Failure{"cannot write into " + folder};
    }
    return folder;
  }
  return pc::Failure{"more than " + std::to_string(kMostInOneSecond) + " sessions started in the second of " + base};
}

std::size_t prune_sessions(const std::string& dir, std::size_t keep, const std::string& spared) {
  std::vector<std::pair<std::pair<std::string, int>, fs::path>> sessions;
  std::error_code ec;
  const fs::path own = spared.empty() ? fs::path() : pc::host_path(spared).lexically_normal();
  bool own_found = false;
  for (fs::directory_iterator it(pc::host_path(dir), ec), end; !ec && it != end; it.increment(ec)) {
    std::pair<std::string, int> order;
    if (!is_session_folder(*it, &order)) continue;
    if (!own.empty() && it->path().lexically_normal() == own)
      own_found = true;  // the newest, whatever its name says
    else
      sessions.emplace_back(order, it->path());
  }
  if (own_found && keep > 0) --keep;
  if (sessions.size() <= keep) return 0;
  std::sort(sessions.begin(), sessions.end());
  std::size_t removed = 0;
  for (std::size_t i = 0; i + keep < sessions.size(); ++i)
    if (fs::remove_all(sessions[i].second, ec) > 0 && !ec) ++removed;
  return removed;
}

}  // namespace app
