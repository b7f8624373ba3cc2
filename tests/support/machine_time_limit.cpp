#include "tests/support/machine_time_limit.h"

#include <gtest/gtest.h>

#include <cctype>

#include "pc/display/screen_capture.h"
#include "pc/exit_status.h"
#include "pc/machine.h"

namespace test_support {

namespace {

// Looks at the machine's time at every pump point, as the machine serves its pollers, and
// stops the run once the limit has passed. A poller rather than an event: an event far ahead
// would be what a machine waiting for a key with nothing else to come runs to, and a bench
// that runs its queue empty between runs would run into it.
class Limite : public pc::Poller {
 public:
  Limite(pc::Machine& machine, const std::string& shots_dir, pc::Micros limit)
      : machine_(machine), shots_dir_(shots_dir), limit_(limit), fine_(machine.now() + limit) {
    machine_.add_poller(*this);
  }
  ~Limite() override { machine_.remove_poller(*this); }
  Limite(const Limite&) = delete;
  Limite& operator=(const Limite&) = delete;

  // Runs at every pump point: the look at the clock alone, the stop out of line, so that the
  // common case needs no frame for the stop's strings (a sanitized build poisons one at every
  // call).
  void poll() override {
    if (machine_.now() >= fine_) Stop();
  }

 private:
  pc::Machine& machine_;
  const std::string& shots_dir_;
  const pc::Micros limit_;
  const pc::Micros fine_;

  [[gnu::noinline]] void Stop() {
    const std::string shot = MachineTimeShot(shots_dir_);
    const pc::Status saved = pc::write_screen_png(machine_.video(), shot);
    ADD_FAILURE() << "the run did not end within " << limit_.count() / 1000000 << " s of machine time; the screen "
                  << (saved ? "is saved in " + shot : "could not be saved: " + saved.error()) << "; the text screen:\n"
                  << pc::text_screen_utf8(machine_.video().text);
    machine_.stop(pc::MachineStop::Why::script_error, pc::kStatusScriptError, "machine time limit");
  }
};

}  // namespace

std::string MachineTimeShot(const std::string& shots_dir) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "bench";
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') c = '_';
  return shots_dir + "/" + name + ".machine-time.png";
}

int RunWithinMachineTime(pc::Machine& machine, const std::function<int()>& program, const std::string& shots_dir,
                         pc::Micros limit) {
  Limite limite(machine, shots_dir, limit);
  return machine.run(program);
}

}  // namespace test_support
