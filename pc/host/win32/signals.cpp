#include "pc/host/signals.h"

namespace pc::host {

void ignore_broken_pipes() {}

}  // namespace pc::host
