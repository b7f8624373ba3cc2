// The configurator as a host program: the virtual PC from the machine options, the tool on it.
#include "app/runner.h"
#include "configurator/LIBRARY/ZEDRA.h"

int main(int argc, char** argv) {
  app::Program program;
  program.name = app::invoked_name(argv[0]);
  program.title = "ZEDRA configurator";
  program.main = [] { return zedra::main(); };
  program.unit_customer = ZEDRA_CLIENTE;
  program.uses_driver_directory = true;
  return app::run(program, argc, argv);
}
