// The codes DOS answers with: the reasons a call failed and the attribute bits of a directory
// entry. The file services give them, and the tool's modules see them by their DOS names
// through pc/dos/dos.h.
#pragma once

#include <cstdint>

namespace pc {

// The reasons DOS gives for a failed call.
enum class DosError : int {
  none = 0,
  no_file = 2,
  no_path = 3,
  too_many_open = 4,
  access_denied = 5,
  bad_handle = 6,
  no_more_files = 18,
  file_exists = 80,
};

// Attribute bits of a directory entry.
namespace attr {
constexpr std::uint8_t read_only = 0x01, hidden = 0x02, system = 0x04, label = 0x08, directory = 0x10, archive = 0x20;
}  // namespace attr

}  // namespace pc
