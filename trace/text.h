// The readable trace: an exchange a line, with the time of its request in ms of the machine
// (as the transcript has it) and the port: "1234.567 COM1 cell 0x80 read -> 0x02 (ignition: 6
// cylinders)".
#pragma once

#include <string>

#include "trace/decoder.h"
#include "trace/live.h"

namespace trace {

// The line of an exchange, without a line end.
std::string describe(const Exchange& e);

// The values of a live block: "lambda 0.450 V, lambda code 1, ..., engine speed unknown until
// the ignition type is read, ...".
std::string describe_live(const LiveSample& s);

}  // namespace trace
