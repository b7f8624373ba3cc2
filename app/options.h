// The machine options: the settings of the virtual PC, read before the tool starts, the same for
// every program that runs on it (the tool itself takes no options).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/option_table.h"
#include "pc/result.h"

namespace app {

struct PortChoice {
  enum class Kind { host_default, host, sim, none, usb_auto };  // usb_auto: the first free USB adapter
  Kind kind = Kind::host_default;
  std::string path;  // for host_default and host
};

struct MachineOptions {
  PortChoice com[2];
  std::vector<std::string> unit_settings;            // K=V, in order
  std::vector<std::pair<char, std::string>> drives;  // letter (upper case), host directory
  bool headless = false;
  bool realtime = false;
  std::string script;
  std::string transcript;
  std::string tones;
  std::string unit_dump;
  std::string datalog;  // CSV of the live values
  // --record[=DIR]: the folder of the session folders; empty for the default one.
  std::optional<std::string> record;
  int scale = 0;  // 0: fit the desktop
  bool help = false;
  bool list_ports = false;

  // Simulated time runs headless without --realtime.
  [[nodiscard]] bool simulated_time() const { return headless && !realtime; }
};

// One machine option, as the parser reads it and --help shows it.
using MachineOption = Option<MachineOptions>;

// Every machine option, in the order --help shows them: the one table the parser reads, the
// help is printed from and the manual page is checked against.
[[nodiscard]] const std::vector<MachineOption>& machine_options();

// Fails saying why on an unknown option or a bad value.
pc::Result<MachineOptions> parse_options(const std::vector<std::string>& args);

// The options' part of --help, from machine_options().
[[nodiscard]] std::string machine_options_help();
// The --help text; it includes machine_options_help() and unit_settings_help().
[[nodiscard]] std::string options_help(const std::string& program);
// The settings of the simulated unit (--unit=K=V, the script's unit K=V), a line or two each.
[[nodiscard]] std::string unit_settings_help();

}  // namespace app
