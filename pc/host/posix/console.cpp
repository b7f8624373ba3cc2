#include "pc/host/console.h"

#include <unistd.h>

namespace pc::host {

bool standard_error_seen() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace pc::host
