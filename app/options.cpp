#include "app/options.h"

#include <cctype>
#include <filesystem>

#include "app/option_table.h"
#include "app/script.h"
#include "app/unit_settings.h"
#include "pc/host/host_file.h"
#include "pc/host/serial_line.h"

namespace app {

namespace {

// The three words must match exactly, in lower case. Any other text becomes a device path
// unchecked, so a device file named "sim" in the working directory has to be given as "./sim".
PortChoice port_choice(const std::string& what) {
  if (what == "sim") return PortChoice{PortChoice::Kind::sim, {}};
  if (what == "none") return PortChoice{PortChoice::Kind::none, {}};
  if (what == "auto") return PortChoice{PortChoice::Kind::usb_auto, {}};
  return PortChoice{PortChoice::Kind::host, what};
}

// Accepts 1 to 999. The limit of three characters keeps std::stoi within range, and the digit test
// rules out the signs and spaces it would accept. "000" passes both and is refused by the last
// test.
bool positive_int(const std::string& s, int* out) {
  if (s.empty() || s.size() > 3) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  *out = std::stoi(s);
  return *out > 0;
}

using Error = pc::Status;

Error a_port(const std::string& v, PortChoice* port) {
  if (v.empty()) return pc::Failure{"say a device path, auto, sim or none"};
  *port = port_choice(v);
  return {};
}

// The machine options, in the order --help shows them.
const std::vector<MachineOption>& table() {
  using Value = OptionValue;
  static const std::vector<MachineOption> options = {
      {"--com1", Value::required, "WHAT",
       "what the first / second serial port is connected to:\n"
       "a host device path (/dev/ttyUSB0), auto (the first USB-serial\n"
       "adapter not given to the other port, by its stable name,\n"
       "which is said), sim (the built-in simulated unit) or none.\n"
       "Default: /dev/ttyS0, /dev/ttyS1\n"
       "when the machine runs in real time (one that is there but\n"
       "cannot be opened is said once and left unconnected); none\n"
       "in simulated time. A host device is held for this program\n"
       "alone: one that another program holds is refused, naming it",
       [](const std::string& v, MachineOptions& o) { return a_port(v, &o.com[0]); }},
      {"--com2", Value::required, "WHAT", "",
       [](const std::string& v, MachineOptions& o) { return a_port(v, &o.com[1]); }},
      {"--unit", Value::required, "K=V",
       "a setting of the built-in simulated unit (repeatable;\n"
       "listed below); mem=FILE takes a regular file of 62 bytes",
       [](const std::string& v, MachineOptions& o) -> Error {
         if (v.find('=') == std::string::npos) return pc::Failure{"a unit setting is K=V"};
         o.unit_settings.push_back(v);
         return {};
       }},
      {"--drive", Value::required, "L=DIR",
       "drive letter L is host directory DIR (repeatable);\n"
       "C is the user's drive, made on first use, the folder\n"
       "zedra/C of $XDG_DATA_HOME (by default\n"
       "~/.local/share/zedra/C) unless given",
       [](const std::string& v, MachineOptions& o) -> Error {
         if (v.size() < 3 || v[1] != '=' || !std::isalpha(static_cast<unsigned char>(v[0])))
           return pc::Failure{"say --drive=L=DIR"};
         std::string dir = v.substr(2);
         std::error_code ec;
         if (!std::filesystem::is_directory(pc::host_path(dir), ec)) return pc::Failure{dir + " is not a directory"};
         o.drives.emplace_back(static_cast<char>(std::toupper(static_cast<unsigned char>(v[0]))),
                               std::filesystem::absolute(pc::host_path(dir)).string());
         return {};
       }},
      {"--headless", Value::none, "", "no window and no sound; simulated time",
       set_flag<MachineOptions, &MachineOptions::headless>},
      {"--realtime", Value::none, "", "with --headless: follow the host clock",
       set_flag<MachineOptions, &MachineOptions::realtime>},
      {"--script", Value::required, "FILE",
       "keyboard and capture script (a file or a pipe), read\n"
       "whole before the program starts: a pipe is read to its\n"
       "end first, so a script cannot be written into it live",
       set_file<MachineOptions, &MachineOptions::script>},
      {"--transcript", Value::required, "FILE", "every byte on both serial lines",
       set_file<MachineOptions, &MachineOptions::transcript>},
      {"--tones", Value::required, "FILE", "every speaker tone", set_file<MachineOptions, &MachineOptions::tones>},
      {"--unit-dump", Value::required, "FILE",
       "at the end, the simulated unit's whole memory (with a\n"
       "port on sim)",
       set_file<MachineOptions, &MachineOptions::unit_dump>},
      {"--datalog", Value::required, "FILE.csv",
       "the live values of every live-data block as CSV while the\n"
       "program runs (the time in seconds and the utc\n"
       "wall-clock time, both of the block's last byte; a\n"
       "column per value; speeds unrounded), RFC 4180 quoting,\n"
       "each row written whole and flushed as its block comes in",
       set_file<MachineOptions, &MachineOptions::datalog>},
      {"--record", Value::optional, "DIR",
       "keep the run in a session folder of its own,\n"
       "DIR/<UTC start, 2027-01-05T09-14-03Z>/ (-2, -3 for more\n"
       "runs in that second), holding transcript.txt,\n"
       "datalog.csv and, once the run ends, report.html (the\n"
       "visit's service report to print, as zedra-trace\n"
       "--report writes it); DIR is by default zedra/sessions of\n"
       "$XDG_STATE_HOME (~/.local/state/zedra/sessions). The\n"
       "newest 100 session folders stay; older ones the program\n"
       "made are removed, nothing else in DIR. A session folder\n"
       "that cannot be made or written never stops the run: it\n"
       "is said, and the run ends with 3 where it would with 0",
       [](const std::string& v, MachineOptions& o) -> Error {
         o.record = v;
         return {};
       }},
      {"--list-ports", Value::none, "",
       "list the host's serial devices (stable names from\n"
       "/dev/serial/by-id, driver, whether this user may open\n"
       "them and why not) and stop. ZEDRA_SERIAL_BY_ID and\n"
       "ZEDRA_SYSFS name other folders for this search and for\n"
       "--comN=auto",
       set_flag<MachineOptions, &MachineOptions::list_ports>},
      {"--scale", Value::required, "N", "window scale (default: fit the desktop)",
       [](const std::string& v, MachineOptions& o) -> Error {
         if (!positive_int(v, &o.scale)) return pc::Failure{"the scale is a whole number from 1"};
         return {};
       }},
      {"--help", Value::none, "", "this text", set_flag<MachineOptions, &MachineOptions::help>},
  };
  return options;
}

}  // namespace

const std::vector<MachineOption>& machine_options() { return table(); }

pc::Result<MachineOptions> parse_options(const std::vector<std::string>& args) {
  MachineOptions o;
  // The host's first and second serial ports, the default of --com1 and --com2.
  for (int i = 0; i < 2; ++i) o.com[i].path = pc::kHostOwnPorts[i];
  for (const std::string& arg : args) {
    if (arg == "--record=") return pc::Failure{arg + ": say a folder, or --record alone for the usual one"};
    const OptionParse parsed = parse_option(table(), arg, o);
    if (parsed.result == OptionParse::Result::unknown) return pc::Failure{"unknown option " + arg + " (see --help)"};
    if (parsed.result == OptionParse::Result::refused) return pc::Failure{arg + ": " + parsed.why};
  }
  if (o.realtime && !o.headless)
    return pc::Failure{"--realtime goes with --headless (a window always runs in real time)"};
  return o;
}

std::string machine_options_help() { return options_list(table(), 28); }

std::string unit_settings_help() {
  return "Settings of the simulated unit, for --unit=K=V and the script's unit K=V (numbers\n"
         "decimal or 0x hexadecimal; cells, addresses and bytes of cell:, addr:, diag:\n"
         "hexadecimal without 0x):\n" +
         unit_settings_list();
}

std::string options_help(const std::string& program) {
  return "usage: " + program +
         " [machine options]\n"
         "\n"
         "The program runs on a virtual PC; these options set up that machine.\n"
         "\n" +
         machine_options_help() +
         "\n"
         "Files are checked before the program starts: a script that cannot be read, or an\n"
         "output (--transcript, --tones, --unit-dump, --datalog) that cannot be written (a\n"
         "directory, a missing folder, no permission, a FIFO nobody reads) stops the run, and\n"
         "leaves every output as it was: an output is emptied when the run starts. An output\n"
         "may be a device (/dev/null), but not a port's device nor a file the run reads. An\n"
         "output whose write fails later (a full disk) stops at once, said on standard error\n"
         "and in the window's title; the run goes on without it.\n"
         "\n" +
         unit_settings_help() +
         "\n"
         "Script commands, one a line (# starts a comment):\n" +
         script_commands_help() +
         "\n"
         "Exit status: the program's own; 124 when the script has run out and the program\n"
         "waits for a key (or, on a screen that only polls the keyboard, 60 s of machine time\n"
         "after the script ran out); 125 when an idle ran out or the script is malformed (a\n"
         "unit command that fails, such as a mem= file that will not do, counts as its line's\n"
         "error); 2 for bad options, a file that cannot be read or written, or a device asked\n"
         "for that cannot be opened; 3 where it would be 0 but an output stopped on a write\n"
         "that failed; 130 when the window was closed or its display lost. SIGTERM, SIGINT and\n"
         "SIGHUP end the run cleanly (outputs whole, ports closed and unlocked): 130 in a\n"
         "window, 128 + the signal's number when headless (143, 130, 129).\n";
}

}  // namespace app
