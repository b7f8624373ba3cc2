// The installer as a host program: the virtual PC from the machine options, the installer on it.
#include <iostream>
#include <string>
#include <vector>

#include "SETUP/SETUP.h"
#include "app/options.h"
#include "app/runner.h"

namespace {

// The machine options' help with the installer's own default for drive A, said under --drive
// where the default of drive C is, and the installer's own exit statuses.
std::string help(const std::string& name) {
  std::string text = app::options_help(name);
  const std::string drive_c = "~/.local/share/zedra/C) unless given\n";
  const std::string drive_a = std::string(28, ' ') + "A is the folder that holds " + name + " unless given\n";
  const std::size_t at = text.find(drive_c);
  text.insert(at == std::string::npos ? text.size() : at + drive_c.size(), drive_a);
  return text +
         "The installer's own statuses: 0 when the installation is complete, 1 when it\n"
         "failed (the failure screen), 3 when it completed without a program: the diskette\n"
         "holds none for the chosen language.\n";
}

}  // namespace

int main(int argc, char** argv) {
  // A command line that will not do is said by the run below.
  const pc::Result<app::MachineOptions> options = app::parse_options(std::vector<std::string>(argv + 1, argv + argc));
  if (options && options->help) {
    std::cout << help(app::invoked_name(argv[0]));
    return 0;
  }
  app::Program program;
  program.name = app::invoked_name(argv[0]);
  program.title = "ZEDRA setup";
  program.main = [] { return setup::main(); };
  program.unit_customer = 0;
  program.drive_a_is_program_folder = true;
  return app::run(program, argc, argv);
}
