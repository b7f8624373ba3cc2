#include "pc/host/wake_up.h"

#include <windows.h>

namespace pc::host {

WakeUp::WakeUp() : waitable_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

WakeUp::~WakeUp() {
  if (ready()) ::CloseHandle(waitable_);
}

void WakeUp::raise() {
  if (ready()) ::SetEvent(waitable_);
}

void WakeUp::lower() {
  if (ready()) ::ResetEvent(waitable_);
}

}  // namespace pc::host
