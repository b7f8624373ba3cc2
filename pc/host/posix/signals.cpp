#include "pc/host/signals.h"

#include <csignal>

namespace pc::host {

void ignore_broken_pipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace pc::host
