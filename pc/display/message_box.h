// A message in a box of its own on the desktop: for a program started from the desktop menu,
// whose standard error nobody reads.
#pragma once

#include <string>

namespace pc {

// Shows `message` as an error under `title` and waits until the user dismisses the box (its
// button, Enter or Esc). False when there is no desktop to show it on; what it shows has been
// said on standard error too, so a caller that has nowhere else to show it may pass over that.
bool show_error_box(const std::string& title, const std::string& message);

}  // namespace pc
