// Opens the window on a real-time machine, says "ready", writes "keyecho" on the text screen and
// prints, a line each, the key codes the program reads: as many as the first argument says. Then
// it waits for keys until the machine stops, prints "stop STATUS MESSAGE" (what stopped it) and
// exits with that status.
// The window test types into it and closes it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc/display/window.h"
#include "pc/dos/dos.h"
#include "pc/host/signals.h"
#include "pc/machine.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: keyecho COUNT\n");
    return 2;
  }
  // As the programs' runner sets itself up: a write to the X server's socket after the server
  // went away fails, and Xlib says the display was lost, instead of SIGPIPE ending the process.
  pc::host::ignore_broken_pipes();
  int count = std::atoi(argv[1]);
  pc::Machine machine(pc::TimeBase::real);
  const pc::Result<std::unique_ptr<pc::WindowDisplay>> window = pc::WindowDisplay::open(machine, 1, "keyecho");
  if (!window) {
    std::fprintf(stderr, "keyecho: %s\n", window.error().c_str());
    return 2;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  int status = machine.run([count] {
    dos::cputs("keyecho");
    for (int i = 0; i < count; ++i) {
      std::printf("%d\n", dos::getch());
      std::fflush(stdout);
    }
    for (;;) dos::getch();
    return 0;
  });
  std::printf("stop %d %s\n", status, machine.last_stop().message.c_str());
  return status;
}
