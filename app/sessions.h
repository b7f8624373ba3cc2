// --record: every run kept in a session folder of its own, DIR/<UTC start>/ ("2027-01-05T09-14-03Z",
// then "-2", "-3" for more runs started in the same second, each after the highest there),
// holding transcript.txt and datalog.csv and a marker file that says the program made it. Only the newest kKeptSessions
// session folders stay: older ones are removed, known by their name's form and by the marker
// together; nothing else in DIR is ever touched.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "pc/result.h"

namespace app {

inline constexpr std::size_t kKeptSessions = 100;
inline constexpr const char* kSessionTranscript = "transcript.txt";
inline constexpr const char* kSessionDatalog = "datalog.csv";
inline constexpr const char* kSessionMarker = ".zedra-session";

// $XDG_STATE_HOME/zedra/sessions (by the XDG rules, ~/.local/state/zedra/sessions); fails when
// there is no home folder to keep it in.
pc::Result<std::string> default_sessions_dir();

// "2027-01-05T09-14-03Z": the name of a session started at `start`, before any "-2".
[[nodiscard]] std::string session_name(std::chrono::system_clock::time_point start);

// Whether a folder's name has the form of a session folder's; *order, when given, sorts the
// names from the oldest.
[[nodiscard]] bool is_session_name(const std::string& name, std::pair<std::string, int>* order = nullptr);

// When the run kept in the session folder `folder` began (machine time 0 on the wall clock):
// from its datalog's first row, its utc less its time, when it has one; else from the folder's
// name, to the second. Empty for a folder whose name is not a session folder's.
[[nodiscard]] std::optional<std::chrono::system_clock::time_point> session_start(const std::string& folder);

// Makes DIR (with its parents) and in it a new session folder with its marker, by mkdir alone,
// so that runs started at once never share one. The folder's path.
pc::Result<std::string> make_session_folder(const std::string& dir, std::chrono::system_clock::time_point start);

// Removes the oldest session folders of DIR beyond the newest `keep`, never `spared` (the folder
// this run just made, which counts as the newest whatever its name: a clock set back leaves
// folders named later than now). Returns how many went.
std::size_t prune_sessions(const std::string& dir, std::size_t keep, const std::string& spared = {});

}  // namespace app
