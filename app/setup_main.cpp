// The installer as a host program: the virtual PC from the machine options, the installer on it.
#include "SETUP/SETUP.h"
#include "app/runner.h"

int main(int argc, char** argv) {
  app::Program program;
  program.name = "setup";
  program.title = "ZEDRA setup";
  program.main = [] { return setup::main(); };
  program.unit_customer = 0;
  program.drive_a_is_program_folder = true;
  return app::run(program, argc, argv);
}
