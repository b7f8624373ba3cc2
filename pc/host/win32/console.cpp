#include "pc/host/console.h"

#include <windows.h>

namespace pc::host {

bool standard_error_seen() {
  // The count of the processes on the console, which may be more than the list holds. None
  // when there is no console at all (a program started detached, or by Wine from a Linux shell,
  // with its standard error where that shell put it): not a console of its own, which is what
  // vanishes unread.
  DWORD processes[2];
  return ::GetConsoleProcessList(processes, 2) != 1;
}

}  // namespace pc::host
