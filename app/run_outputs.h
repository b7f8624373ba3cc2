// The outputs a run records as it goes (a transcript, a data log, the tones, a unit dump). Each
// is opened before the program starts, so that a path that does not work stops the run there
// (status 2); an existing file is emptied only when the run starts, so a run refused before
// then leaves every output as it was (and removes those that opening made). A write that fails later, a full disk,
// stops that output alone: it is said at once on standard error, and in the window's title where there is one, and the
// run goes on, since a record must never cut a write to the unit short. The run then ends with status 3 where it would
// have ended with 0; any other status stands.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "pc/exit_status.h"
#include "pc/result.h"

namespace app {

class RunOutputs {
 public:
  // `program` names the messages: "PROGRAM: --datalog: cannot write ...".
  explicit RunOutputs(std::string program);
  ~RunOutputs();
  RunOutputs(const RunOutputs&) = delete;
  RunOutputs& operator=(const RunOutputs&) = delete;

  // Opens `path` for `option` ("--datalog"), unchanged until start(). The stream writes straight through
  // at each flush, so a failure shows at the write that met it; once its output has stopped, the
  // stream takes and drops whatever comes. Fails ("cannot write PATH: ...") when the file
  // cannot be opened. The stream lives as long as this object.
  pc::Result<std::ostream*> open(const std::string& option, const std::string& path);

  // A file or device that a run's output must not be: a port's device, or a file the run reads.
  struct Apart {
    std::string path;
    std::string what;  // as the refusal says it: "the serial device of --com1", "the file --script reads"
  };
  // Whether the outputs opened so far are none of `others`: a device is matched by its device
  // number (another path to the same port is the same port), a file by its file system and
  // inode. Fails ("--transcript: cannot write PATH: it is the serial device of --com1") for the
  // first that is.
  pc::Status keep_apart(const std::vector<Apart>& others) const;

  // The run starts: every output that was there before is emptied now, to be written anew.
  void start();

  // Where a stop is shown besides standard error (the window's title, once it is open): called
  // with the message of each stop ("--datalog stopped: cannot write PATH: No space left on
  // device"), and at once with the last one when an output has stopped before.
  void show_stops_with(std::function<void(const std::string& message)> show);

  // An output that could not even begin (a session folder that cannot be made): said and
  // counted as stopped, as if its first write had failed. `why` is the reason ("cannot make
  // DIR: Permission denied").
  void stop(const std::string& option, const std::string& why);

  // Writes out and closes every output; a write or a close that fails here stops its output like
  // any other.
  void close();

  [[nodiscard]] bool any_stopped() const;
  // The status the run ends with: pc::kStatusIncomplete for a pc::kStatusOk when an output
  // stopped.
  [[nodiscard]] int final_status(int status) const {
    return status == pc::kStatusOk && any_stopped() ? pc::kStatusIncomplete : status;
  }

 private:
  class File;
  void stopped(const File& file, int error);
  void say(const std::string& stop);

  std::string program_;
  std::function<void(const std::string&)> show_;
  std::string last_stop_;
  bool stopped_before_start_ = false;
  bool started_ = false;
  std::vector<std::unique_ptr<File>> files_;
};

}  // namespace app
