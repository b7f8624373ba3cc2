// zedra-trace: the line transcript of a run (--transcript) as readable exchanges, as the CSV of
// its live values, as a plot of them, or summed up as a service report.
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/host_files.h"
#include "pc/exit_status.h"
#include "pc/host/host_file.h"
#include "trace/csv.h"
#include "trace/decoder.h"
#include "trace/plot.h"
#include "trace/summary.h"
#include "trace/text.h"
#include "trace/transcript_reader.h"

namespace {

// A write to standard output failed, with its errno: nothing more is decoded.
struct OutputFailed {
  int error;
};

const char* const kUsage =
    "usage: zedra-trace FILE|DIR [--csv] [--summary] [--plot=PICTURE.png|PICTURE.svg]\n"
    "\n"
    "Decodes the line transcript FILE that a run wrote with --transcript (- for standard input),\n"
    "or the transcript.txt of the session folder DIR that a run wrote with --record.\n"
    "Without options it prints every exchange of the PC and the unit on a line: the time of the\n"
    "request in ms, the port, the request, the answer and what its value means, as far as the\n"
    "types read earlier in the same run tell (lambda and TPS by the sensor types, engine speeds\n"
    "by the ignition type; a value whose type was not read yet says so).\n"
    "\n"
    "  --csv            print the live values of every live-data block as CSV instead: the time\n"
    "                   in seconds, then one column per value with its unit in the header (a\n"
    "                   value not known yet is an empty field)\n"
    "  --summary        print the visit summed up instead: the unit (customer code, hardware\n"
    "                   version), the configuration as read, every write with its value before\n"
    "                   and after as the screens show them and the bytes beside, the diagnosis\n"
    "                   states seen and whether the EEPROM was erased, the link's health (each\n"
    "                   fault a count and a rate a minute), the range of every live value\n"
    "  --plot=PICTURE   draw the live values over time into PICTURE (.png or .svg), a panel per\n"
    "                   quantity, with time-outs, refusals and spoilt answers marked on the time\n"
    "                   axis; prints nothing else unless --csv or --summary is given too\n"
    "  --help           this text\n"
    "\n"
    "FILE is a regular file or a pipe, read a line at a time; a line longer than 65536 bytes\n"
    "is no transcript line. The picture is written beside its place and put there once whole:\n"
    "a picture that cannot be written leaves the old one as it was.\n"
    "\n"
    "Exit status: 0; 1 when lines that are not transcript lines were skipped (each is named on\n"
    "standard error) or there was nothing to plot; 2 for bad options, a file that cannot be read\n"
    "(a device is refused), a picture that cannot be written, or a standard output that fails\n"
    "(a full disk, a reader that has gone).\n";

static_assert(trace::kMaxTranscriptLine == 65536, "the usage names the longest line");

struct Options {
  std::string file, plot;
  bool csv = false, summary = false;
};

// The transcript a session folder holds.
constexpr const char* kSessionTranscript = "transcript.txt";

bool parse(int argc, char** argv, Options* o, bool* help) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      *help = true;
    } else if (arg == "--csv") {
      o->csv = true;
    } else if (arg == "--summary") {
      o->summary = true;
    } else if (arg.rfind("--plot=", 0) == 0 && arg.size() > 7) {
      o->plot = arg.substr(7);
    } else if ((arg.empty() || arg[0] != '-' || arg == "-") && o->file.empty()) {
      o->file = arg;
    } else {
      std::cerr << "zedra-trace: " << (arg[0] == '-' && arg != "-" ? "unknown option " : "one transcript at a time: ")
                << arg << " (see --help)\n";
      return false;
    }
  }
  if (!*help && o->file.empty()) {
    std::cerr << "zedra-trace: name the transcript to decode (see --help)\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  bool help = false;
  if (!parse(argc, argv, &o, &help)) return pc::kStatusRefused;
  if (help) {
    std::cout << kUsage;
    return 0;
  }
  // Writes that fail (standard output into a pipe whose reader has gone) are said, not a
  // silent end by the signal.
  std::signal(SIGPIPE, SIG_IGN);
  std::error_code ec;
  if (std::filesystem::is_directory(o.file, ec)) o.file = (std::filesystem::path(o.file) / kSessionTranscript).string();
  std::ifstream file;
  if (o.file != "-") {
    std::string error;
    if (!app::is_input_file(o.file, &error)) {
      std::cerr << "zedra-trace: " << error << "\n";
      return pc::kStatusRefused;
    }
    file.open(o.file);
    if (!file) {
      std::cerr << "zedra-trace: cannot read " << o.file << "\n";
      return pc::kStatusRefused;
    }
  }
  std::istream& in = o.file == "-" ? std::cin : file;

  const bool text = !o.csv && !o.summary && o.plot.empty();
  trace::Summary summary;
  std::vector<trace::LiveSample> samples;
  std::vector<trace::Mark> marks;
  if (o.csv) std::cout << trace::csv_header() << '\n';
  trace::Decoder decoder([&](const trace::Exchange& e) {
    if (text) std::cout << trace::describe(e) << '\n';
    if (o.summary) summary.add(e);
    if (e.live) {
      if (o.csv) std::cout << trace::csv_row(*e.live, std::nullopt) << '\n';
      if (!o.plot.empty()) samples.push_back(*e.live);
    } else if (auto m = trace::mark_of(e)) {
      marks.push_back(*m);
    }
    if (!std::cout) throw OutputFailed{errno ? errno : EIO};
  });
  std::size_t skipped = 0;
  try {
    skipped = trace::decode_transcript(in, decoder, [&](std::size_t line, const std::string& what) {
      std::cerr << "zedra-trace: " << o.file << ":" << line << ": skipped, " << what << "\n";
    });
    if (o.summary) std::cout << summary.text();
    std::cout.flush();
    if (!std::cout) throw OutputFailed{errno ? errno : EIO};
  } catch (const OutputFailed& failed) {
    std::cerr << "zedra-trace: cannot write the standard output: " << std::strerror(failed.error) << "\n";
    return pc::kStatusRefused;
  }
  if (in.bad()) {
    std::cerr << "zedra-trace: cannot read " << o.file << " to its end\n";
    return pc::kStatusRefused;
  }
  int status = skipped ? pc::kStatusFailed : pc::kStatusOk;
  if (!o.plot.empty()) {
    std::string error;
    // Put in place whole, so that a write that fails keeps the old picture.
    const std::optional<std::string> picture = trace::draw_live(samples, marks, o.plot, &error);
    if (!picture || !pc::replace_file(o.plot, *picture, &error)) {
      std::cerr << "zedra-trace: " << error << "\n";
      return samples.empty() ? pc::kStatusFailed : pc::kStatusRefused;
    }
  }
  return status;
}
