// A limit of machine time for a run on a test bench. A program that loops without end (a wait
// that never ends, a retry that never gives up) would otherwise hold its test until the test
// runner's own time-out, minutes later and with nothing to show; with the limit the run stops
// at a known machine time and the test fails at once, showing where the program was.
#pragma once

#include <functional>
#include <string>

#include "pc/machine_time.h"

namespace pc {
class Machine;
}

namespace test_support {

// Machine time a bench run may take. The longest runs of the suite take about 44 s (a port
// search of 32 s, a flood of requests); a tight polling loop reaches this in seconds of host
// time.
inline constexpr pc::Micros kMachineTimeLimit{120'000'000};

// Runs `program` on `machine` as Machine::run does, and stops it once `limit` of machine time
// has passed since the start: the current test then fails, naming the limit, with the text
// screen printed and the screen (in the mode it is in) saved as a PNG in `shots_dir`, named
// after the test, whose path the failure gives. The run's result is then the status of a
// broken script (pc::kStatusScriptError).
int RunWithinMachineTime(pc::Machine& machine, const std::function<int()>& program, const std::string& shots_dir,
                         pc::Micros limit = kMachineTimeLimit);

// The PNG a run of the current test that ran out of machine time leaves in `shots_dir`.
std::string MachineTimeShot(const std::string& shots_dir);

}  // namespace test_support
