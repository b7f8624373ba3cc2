// Host files named on a command line: an input the run reads whole before it starts (the
// script), and the outputs it writes (transcript, tones, unit dump). Both are checked before
// the program starts, so that a path that does not work stops the run at once with a message
// naming the path and the cause, never half-way through or silently at the end.
#pragma once

#include <cstddef>
#include <string>

#include "pc/host/host_file.h"
#include "pc/result.h"

namespace app {

// The most an input may hold: far more than any script, and a bound on a file that never ends.
constexpr std::size_t kMaxInputFile = std::size_t{1} << 20;

// Whether `path` is a file to read: a regular file or a pipe, looked at before it is opened,
// since opening a device may already act on it (a terminal, a tape). Fails ("cannot read PATH:
// it is a device, not a file") when it is missing, a directory or a device.
pc::Status is_input_file(const std::string& path);

// The whole of a file to read: a regular file, or a pipe (a shell's process substitution).
// Fails ("cannot read PATH: it is a directory") when it is missing, a directory, a device,
// unreadable, or longer than kMaxInputFile.
pc::Result<std::string> read_input_file(const std::string& path);

// Opens an output file for writing without changing it yet, creating it when it is missing
// (its `created` then says so). The caller empties it when the run starts, so that a run
// refused before then leaves the file as it was. Fails ("cannot write PATH: ...") when it
// cannot be written: a directory, a folder that does not exist, no permission, a FIFO that
// nobody reads (which would otherwise keep the open waiting). A device or a pipe (/dev/null,
// /dev/stdout) is written as it is; none becomes the program's terminal.
pc::Result<pc::OutputFile> open_output_file(const std::string& path);

}  // namespace app
