#include "app/options.h"

#include <cctype>
#include <filesystem>

#include "pc/host/host_file.h"
#include "pc/host/serial_line.h"

namespace app {

namespace {

bool take(const std::string& arg, const std::string& name, std::string* value) {
  if (arg.rfind(name + "=", 0) != 0) return false;
  *value = arg.substr(name.size() + 1);
  return true;
}

PortChoice port_choice(const std::string& what) {
  if (what == "sim") return PortChoice{PortChoice::Kind::sim, {}};
  if (what == "none") return PortChoice{PortChoice::Kind::none, {}};
  if (what == "auto") return PortChoice{PortChoice::Kind::usb_auto, {}};
  return PortChoice{PortChoice::Kind::host, what};
}

bool positive_int(const std::string& s, int* out) {
  if (s.empty() || s.size() > 3) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  *out = std::stoi(s);
  return *out > 0;
}

}  // namespace

std::optional<MachineOptions> parse_options(const std::vector<std::string>& args, std::string* error) {
  MachineOptions o;
  // The host's first and second serial ports, the default of --com1 and --com2.
  for (int i = 0; i < 2; ++i) o.com[i].path = pc::kHostOwnPorts[i];
  auto fail = [&](const std::string& message) -> std::optional<MachineOptions> {
    *error = message;
    return std::nullopt;
  };
  for (const std::string& arg : args) {
    std::string v;
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--realtime") {
      o.realtime = true;
    } else if (arg == "--record") {
      o.record = "";
    } else if (take(arg, "--record", &v)) {
      if (v.empty()) return fail(arg + ": say a folder, or --record alone for the usual one");
      o.record = v;
    } else if (arg == "--list-ports") {
      o.list_ports = true;
    } else if (take(arg, "--com1", &v) || take(arg, "--com2", &v)) {
      if (v.empty()) return fail(arg + ": say a device path, auto, sim or none");
      o.com[arg[5] - '1'] = port_choice(v);
    } else if (take(arg, "--unit", &v)) {
      if (v.find('=') == std::string::npos) return fail(arg + ": a unit setting is K=V");
      o.unit_settings.push_back(v);
    } else if (take(arg, "--drive", &v)) {
      if (v.size() < 3 || v[1] != '=' || !std::isalpha(static_cast<unsigned char>(v[0])))
        return fail(arg + ": say --drive=L=DIR");
      std::string dir = v.substr(2);
      std::error_code ec;
      if (!std::filesystem::is_directory(pc::host_path(dir), ec)) return fail(arg + ": " + dir + " is not a directory");
      o.drives.emplace_back(static_cast<char>(std::toupper(static_cast<unsigned char>(v[0]))),
                            std::filesystem::absolute(pc::host_path(dir)).string());
    } else if (take(arg, "--script", &v) || take(arg, "--transcript", &v) || take(arg, "--tones", &v) ||
               take(arg, "--unit-dump", &v) || take(arg, "--datalog", &v)) {
      if (v.empty()) return fail(arg + ": say a file");
      std::string name = arg.substr(2, arg.find('=') - 2);
      (name == "script"       ? o.script
       : name == "transcript" ? o.transcript
       : name == "tones"      ? o.tones
       : name == "datalog"    ? o.datalog
                              : o.unit_dump) = v;
    } else if (take(arg, "--scale", &v)) {
      if (!positive_int(v, &o.scale)) return fail(arg + ": the scale is a whole number from 1");
    } else {
      return fail("unknown option " + arg + " (see --help)");
    }
  }
  if (o.realtime && !o.headless) return fail("--realtime goes with --headless (a window always runs in real time)");
  return o;
}

std::string unit_settings_help() {
  return "Settings of the simulated unit, for --unit=K=V and the script's unit K=V (numbers\n"
         "decimal or 0x hexadecimal; cells, addresses and bytes of cell:, addr:, diag:\n"
         "hexadecimal without 0x):\n"
         "  customer=N                the customer code it identifies with (default: the\n"
         "                            program's own)\n"
         "  ident=A,B                 the two identification bytes, overriding customer\n"
         "  hw=N                      hardware version (0 to 255)\n"
         "  refuse-hw=N               refuse the next N version requests\n"
         "  probe=0                   do not answer the presence probe\n"
         "  silent=1, silent=0        stop / start answering anything\n"
         "  mute-after=N              answer N more requests (the probe counts), then fall\n"
         "                            silent, as when the cable is pulled\n"
         "  babble-after=N            answer N more requests, then hear nothing and send 82\n"
         "                            every four byte times without end (silent= ends it)\n"
         "  refuse=N, refuse=all      answer \"|\" to the next N requests / to all\n"
         "  badsum=N                  the next N answers carry a wrong checksum\n"
         "  drop=N                    the next N answers lose their last byte\n"
         "  delay=MS                  answer MS ms late\n"
         "  mem=FILE                  load a 62-byte configuration file into addresses A2\n"
         "                            to DF\n"
         "  cell:HH=VV, addr:HH=VV    set one parameter cell / memory address\n"
         "  diag:HH=A,B               the two bytes of diagnosis cell HH (41 to 43)\n"
         "  live=engine               a moving engine behind the live data (the default)\n"
         "  live=B0,...,B8            a fixed live-data block\n"
         "  seed=N                    seed of the engine's movement\n"
         "  replay=FILE[@COMn]        answer as the unit recorded in the transcript FILE (by\n"
         "                            --transcript) did, the one on COMn (default COM1): its\n"
         "                            identification and hardware version, every cell, address\n"
         "                            and diagnosis cell the visit read, its live blocks in turn,\n"
         "                            one a request; writes change its memory as ever\n";
}

std::string options_help(const std::string& program) {
  return "usage: " + program +
         " [machine options]\n"
         "\n"
         "The program runs on a virtual PC; these options set up that machine.\n"
         "\n"
         "  --com1=WHAT, --com2=WHAT  what the first / second serial port is connected to:\n"
         "                            a host device path (/dev/ttyUSB0), auto (the first USB-serial\n"
         "                            adapter not given to the other port, by its stable name,\n"
         "                            which is said), sim (the built-in simulated unit) or none.\n"
         "                            Default: /dev/ttyS0, /dev/ttyS1\n"
         "                            when the machine runs in real time (one that is there but\n"
         "                            cannot be opened is said once and left unconnected); none\n"
         "                            in simulated time. A host device is held for this program\n"
         "                            alone: one that another program holds is refused, naming it\n"
         "  --unit=K=V                a setting of the built-in simulated unit (repeatable;\n"
         "                            listed below); mem=FILE takes a regular file of 62 bytes\n"
         "  --drive=L=DIR             drive letter L is host directory DIR (repeatable);\n"
         "                            C is the user's drive, made on first use, the folder\n"
         "                            zedra/C of $XDG_DATA_HOME (by default\n"
         "                            ~/.local/share/zedra/C) unless given\n"
         "  --headless                no window and no sound; simulated time\n"
         "  --realtime                with --headless: follow the host clock\n"
         "  --script=FILE             keyboard and capture script (a file or a pipe), read\n"
         "                            whole before the program starts: a pipe is read to its\n"
         "                            end first, so a script cannot be written into it live\n"
         "  --transcript=FILE         every byte on both serial lines\n"
         "  --tones=FILE              every speaker tone\n"
         "  --unit-dump=FILE          at the end, the simulated unit's whole memory (with a\n"
         "                            port on sim)\n"
         "  --datalog=FILE.csv        the live values of every live-data block as CSV while the\n"
         "                            program runs (time in seconds, utc wall-clock time, a\n"
         "                            column per value; speeds unrounded), each row written\n"
         "                            whole and flushed as its block comes in\n"
         "  --record[=DIR]            keep the run in a session folder of its own,\n"
         "                            DIR/<UTC start, 2027-01-05T09-14-03Z>/ (-2, -3 for more\n"
         "                            runs in that second), holding transcript.txt and\n"
         "                            datalog.csv; DIR is by default zedra/sessions of\n"
         "                            $XDG_STATE_HOME (~/.local/state/zedra/sessions). The\n"
         "                            newest 100 session folders stay; older ones the program\n"
         "                            made are removed, nothing else in DIR. A session folder\n"
         "                            that cannot be made or written never stops the run: it\n"
         "                            is said, and the run ends with 3 where it would with 0\n"
         "  --list-ports              list the host's serial devices (stable names from\n"
         "                            /dev/serial/by-id, driver, whether this user may open\n"
         "                            them and why not) and stop. ZEDRA_SERIAL_BY_ID and\n"
         "                            ZEDRA_SYSFS name other folders for this search and for\n"
         "                            --comN=auto\n"
         "  --scale=N                 window scale (default: fit the desktop)\n"
         "  --help                    this text\n"
         "\n"
         "Files are checked before the program starts: a script that cannot be read, or an\n"
         "output (--transcript, --tones, --unit-dump, --datalog) that cannot be written (a\n"
         "directory, a missing folder, no permission) stops the run. An output may be a device\n"
         "(/dev/null). An output whose write fails later (a full disk) stops at once, said on\n"
         "standard error and in the window's title; the run goes on without it.\n"
         "\n" +
         unit_settings_help() +
         "\n"
         "Script commands, one a line (# starts a comment):\n"
         "  key NAME ...   keys: a character, or Enter Esc Backspace Tab Space Up Down Left\n"
         "                 Right PgUp PgDn Home End Ins Del F1..F10\n"
         "  type TEXT      the characters of TEXT\n"
         "  idle [MS]      run until the program waits for a key (fail after MS, 60000)\n"
         "  wait MS        run for MS ms of machine time\n"
         "  shot FILE      the screen now: .png as pixels, .txt as 25 lines of text\n"
         "  unit K=V       change a setting of the simulated unit from now on\n"
         "\n"
         "Exit status: the program's own; 124 when the script has run out and the program\n"
         "waits for a key (or, on a screen that only polls the keyboard, 60 s of machine time\n"
         "after the script ran out); 125 when an idle ran out or the script is malformed (a\n"
         "unit command that fails, such as a mem= file that will not do, counts as its line's\n"
         "error); 2 for bad options, a file that cannot be read or written, or a device asked\n"
         "for that cannot be opened; 3 where it would be 0 but an output stopped on a write\n"
         "that failed; 130 when the window was closed or its display lost.\n";
}

}  // namespace app
