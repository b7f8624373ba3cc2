// The machine options parser on any command line: the input is the arguments, separated by
// NUL bytes. A refusal always says why; options taken keep the promises of MachineOptions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> args = fuzz::pieces(data, size, '\0');
  const pc::Result<app::MachineOptions> options = app::parse_options(args);
  if (!options) {
    fuzz::check(!options.error().empty(), "a refused command line says why");
    return 0;
  }
  for (const auto& [letter, dir] : options->drives) {
    fuzz::check(letter >= 'A' && letter <= 'Z', "a drive letter is a capital letter");
    fuzz::check(!dir.empty() && dir[0] == '/', "a drive's folder is an absolute path");
  }
  for (const std::string& setting : options->unit_settings)
    fuzz::check(setting.find('=') != std::string::npos, "a unit setting is K=V");
  for (const app::PortChoice& port : options->com)
    if (port.kind == app::PortChoice::Kind::host) fuzz::check(!port.path.empty(), "a host port has a path");
  fuzz::check(options->scale >= 0, "the scale is 0 (fit) or a size");
  fuzz::check(!options->realtime || options->headless, "real time alone goes with a headless run");
  return 0;
}
