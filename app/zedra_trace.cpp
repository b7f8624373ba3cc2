// zedra-trace: the line transcript of a run (--transcript) as readable exchanges, as the CSV of
// its live values, as a plot of them, or summed up as a service report, as text or as a page.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/host_files.h"
#include "app/option_table.h"
#include "app/script.h"
#include "app/sessions.h"
#include "app/visit_report.h"
#include "pc/exit_status.h"
#include "pc/host/arguments.h"
#include "pc/host/host_file.h"
#include "pc/host/signals.h"
#include "pc/result.h"
#include "trace/csv.h"
#include "trace/decoder.h"
#include "trace/in_order.h"
#include "trace/plot.h"
#include "trace/report_page.h"
#include "trace/summary.h"
#include "trace/text.h"
#include "trace/transcript_reader.h"

namespace {

// A write to standard output failed, with its errno: nothing more is decoded.
struct OutputFailed {
  int error;
};

struct Options {
  std::string file, plot, report, vehicle;
  bool csv = false, summary = false, help = false;
};

// The options, in the order --help shows them. More go in here and in zedra-trace(1), whose
// options a test holds to --help.
const std::vector<app::Option<Options>>& table() {
  using app::OptionValue;
  static const std::vector<app::Option<Options>> options = {
      {"--csv", OptionValue::none, "",
       "print the live values of every live-data block as CSV instead (RFC 4180):\n"
       "the machine time in seconds of the block's last byte, utc (left empty:\n"
       "a transcript does not hold the wall-clock time; a run's --datalog gives\n"
       "the same instant there), then one column per value with its unit in\n"
       "the header (a value not known yet is an empty field)",
       app::set_flag<Options, &Options::csv>},
      {"--summary", OptionValue::none, "",
       "print the visit as a service report instead: when (the date and local\n"
       "time of a session folder; machine times for a bare transcript) and the\n"
       "vehicle; the unit; what changed, item by item, before -> after as the\n"
       "screens show it, with the time of the last write; the diagnosis watches\n"
       "as left; the configuration as first read; the link's health (rates a\n"
       "minute over a minute or more); the live values' ranges as the parameter\n"
       "display rounds them; the log of writes (the first 10000)",
       app::set_flag<Options, &Options::summary>},
      {"--report", OptionValue::required, "PAGE",
       "write that report as one self-contained HTML page, with the plot of the\n"
       "visit inline (SVG) and a print style for A4",
       app::set_file<Options, &Options::report>},
      {"--vehicle", OptionValue::required, "TEXT",
       "the line for the car in the report (a plate, a name); blank otherwise,\n"
       "to be filled in by hand",
       [](const std::string& v, Options& o) -> pc::Status {
         o.vehicle = v;
         return {};
       }},
      {"--plot", OptionValue::required, "PICTURE",
       "draw the live values over time into PICTURE (.png or .svg), a panel per\n"
       "quantity, with time-outs, refusals and spoilt answers marked on the time\n"
       "axis; a long visit is thinned (each stretch of time by its lowest and\n"
       "highest value) and the picture says so",
       app::set_file<Options, &Options::plot>},
      {"--help", OptionValue::none, "", "this text", app::set_flag<Options, &Options::help>},
  };
  return options;
}

std::string usage() {
  return "usage: zedra-trace FILE|DIR [--csv] [--summary] [--plot=PICTURE.png|PICTURE.svg]\n"
         "                   [--report=PAGE.html] [--vehicle=TEXT]\n"
         "\n"
         "Decodes the line transcript FILE that a run wrote with --transcript (- for standard input),\n"
         "or the session folder DIR that a run wrote with --record: its transcript.txt, dated by the\n"
         "folder (its datalog's utc column, or its name).\n"
         "Without options it prints every exchange of the PC and the unit on a line, in the order of\n"
         "their requests: the time of the request in ms, the port, the request, the answer and what\n"
         "its value means, as far as the types read earlier in the same run tell (lambda and TPS by\n"
         "the sensor types, engine speeds by the ignition type; a value whose type was not read yet\n"
         "says so).\n"
         "\n" +
         app::options_list(table(), 19) +
         "\n"
         "Nothing is printed with --plot or --report alone; --csv or --summary prints too.\n"
         "FILE is a regular file or a pipe, read a line at a time; a line longer than 65536 bytes\n"
         "is no transcript line, and a skipped line's bytes are shown escaped (\\x1B). A picture or\n"
         "page is written beside its place and put there once whole: one that cannot be written\n"
         "leaves the old one as it was.\n"
         "\n"
         "Exit status: 0; 1 when lines that are not transcript lines were skipped (each is named on\n"
         "standard error) or there was nothing to plot; 2 for bad options, a file (or standard input)\n"
         "that cannot be read to its end (a device is refused), a picture or page that cannot be\n"
         "written, or a standard output that fails (a full disk, a reader that has gone).\n";
}

static_assert(trace::kMaxTranscriptLine == 65536, "the usage names the longest line");

// The options, or the line that says what is wrong with them.
pc::Result<Options> parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg.empty() || arg[0] != '-' || arg == "-") && o.file.empty()) {
      o.file = arg;
    } else if (arg.empty() || arg[0] != '-' || arg == "-" ||
               app::parse_option(table(), arg, o).result != app::OptionParse::Result::taken) {
      return pc::Failure{(arg[0] == '-' && arg != "-" ? "unknown option " : "one transcript at a time: ") + arg +
                         " (see --help)"};
    }
  }
  if (!o.help && o.file.empty()) return pc::Failure{"name the transcript to decode (see --help)"};
  return o;
}

// The transcript being read: FILE, standard input, or a session folder's transcript, which the
// folder dates.
struct Input {
  std::string name;
  trace::Visit visit;
  std::ifstream file;
  std::istream& stream() { return name == "-" ? std::cin : file; }
};

// Opens the transcript the options name, a regular file or a pipe (a device is refused).
pc::Status open_transcript(const Options& o, Input* input) {
  input->name = o.file;
  input->visit = trace::Visit{std::nullopt, o.vehicle};
  std::error_code ec;
  if (std::filesystem::is_directory(pc::host_path(o.file), ec)) {
    input->visit.start = app::session_start(o.file);
    input->name = (std::filesystem::path(o.file) / app::kSessionTranscript).string();
  }
  if (input->name == "-") return {};
  if (pc::Status readable = app::is_input_file(input->name); !readable) return readable;
  input->file.open(pc::host_path(input->name), std::ios::binary);
  if (!input->file) return pc::Failure{"cannot read " + input->name};
  return {};
}

// A write to standard output failed, with its errno: nothing more is decoded.
void check_output() {
  if (!std::cout) throw OutputFailed{errno ? errno : EIO};
}

// Decodes the whole transcript: what standard output shows (the readable trace in the order of
// the requests across the ports, the CSV, the summary), and the visit's digest for the report
// and the plot. The number of lines skipped, each said on standard error; a failure when
// standard output cannot be written or the transcript cannot be read to its end.
pc::Result<std::size_t> decode(const Options& o, Input* input, trace::VisitDigest* digest) {
  const bool text = !o.csv && !o.summary && o.plot.empty() && o.report.empty();
  const bool digested = o.summary || !o.plot.empty() || !o.report.empty();
  trace::InOrder in_order([&](const trace::Exchange& e) {
    std::cout << trace::describe(e) << '\n';
    check_output();
  });
  std::function<std::optional<pc::Micros>()> earliest_open;
  trace::Decoder decoder([&](const trace::Exchange& e) {
    if (text) in_order.add(e, earliest_open());
    if (digested) digest->add(e);
    if (o.csv && e.live) std::cout << trace::csv_row(*e.live, std::nullopt) << '\n';
    check_output();
  });
  earliest_open = [&] { return decoder.earliest_open(); };
  std::istream& in = input->stream();
  std::size_t skipped = 0;
  try {
    if (o.csv) std::cout << trace::csv_header() << '\n';
    skipped = trace::decode_transcript(in, decoder, [&](std::size_t line, const std::string& what) {
      // The line's own bytes are shown escaped: a terminal gets no control character from it.
      std::cerr << "zedra-trace: " << app::shown_bytes(input->name) << ":" << line << ": skipped, "
                << app::shown_bytes(what) << "\n";
    });
    in_order.finish();
    if (o.summary) std::cout << digest->summary.text();
    std::cout.flush();
    check_output();
  } catch (const OutputFailed& failed) {
    return pc::Failure{std::string("cannot write the standard output: ") + std::strerror(failed.error), failed.error};
  }
  // Standard input reports a read that failed (a folder, /proc/self/mem) as its end, with the
  // error kept in the C stream it reads through.
  if (in.bad() || (input->name == "-" && std::ferror(stdin)))
    return pc::Failure{"cannot read " + input->name + " to its end"};
  return skipped;
}

// A picture or page put in place whole, so that a write that fails keeps the old one.
pc::Status write_whole(const std::string& file, const pc::Result<std::string>& bytes) {
  if (!bytes) return bytes.failure();
  return pc::replace_file(file, *bytes);
}

// The report's page, when asked for.
pc::Status write_report(const Options& o, const trace::VisitDigest& digest) {
  if (o.report.empty()) return {};
  return write_whole(o.report, trace::report_page(digest));
}

// The plot, when asked for.
pc::Status write_plot(const Options& o, const trace::VisitDigest& digest) {
  if (o.plot.empty()) return {};
  return write_whole(o.plot, trace::draw_live(digest.plot, o.plot));
}

// Says why the run stops, and ends it with `status`.
int stop(const std::string& why, int status) {
  std::cerr << "zedra-trace: " << why << "\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  pc::host::Utf8Arguments arguments(argc, argv);
  const pc::Result<Options> options = parse(arguments.argc(), arguments.argv());
  if (!options) return stop(options.error(), pc::kStatusRefused);
  const Options& o = *options;
  if (o.help) {
    std::cout << usage();
    return 0;
  }
  // Writes that fail (standard output into a pipe whose reader has gone) are said, not a
  // silent end by the signal; every byte is written and read as it is.
  pc::host::ignore_broken_pipes();
  pc::binary_standard_streams();
  app::find_plot_library_data();
  Input input;
  if (const pc::Status opened = open_transcript(o, &input); !opened) return stop(opened.error(), pc::kStatusRefused);
  trace::VisitDigest digest(input.visit);
  const pc::Result<std::size_t> skipped = decode(o, &input, &digest);
  if (!skipped) return stop(skipped.error(), pc::kStatusRefused);
  if (const pc::Status written = write_report(o, digest); !written) return stop(written.error(), pc::kStatusRefused);
  // Nothing to plot is the visit's fault, not the run's.
  if (const pc::Status drawn = write_plot(o, digest); !drawn)
    return stop(drawn.error(), digest.plot.empty() ? pc::kStatusFailed : pc::kStatusRefused);
  return *skipped ? pc::kStatusFailed : pc::kStatusOk;
}
