#include "app/script_runner.h"

#include "pc/exit_status.h"

namespace app {

ScriptRunner::ScriptRunner(pc::Machine& machine, std::vector<ScriptCommand> commands, Hooks hooks)
    : machine_(machine), commands_(std::move(commands)), hooks_(std::move(hooks)) {}

void ScriptRunner::start() {
  machine_.set_key_wait_handler([this] { return on_key_wait(); });
  advance();
}

void ScriptRunner::fail(const ScriptCommand& c, const std::string& message) {
  machine_.stop(pc::MachineStop::Why::script_error, pc::kStatusScriptError,
                "script line " + std::to_string(c.line) + ": " + shown_bytes(message));
}

void ScriptRunner::advance() {
  while (blocked_ == Block::none && next_ < commands_.size()) {
    const ScriptCommand& c = commands_[next_++];
    switch (c.kind) {
      case ScriptCommand::Kind::keys:
        for (std::uint8_t code : c.codes) machine_.keyboard().press(code);
        break;
      case ScriptCommand::Kind::shot:
        if (hooks_.shot)
          if (const pc::Status shot = hooks_.shot(c.text); !shot) fail(c, shot.error());
        break;
      case ScriptCommand::Kind::unit:
        if (!hooks_.unit) fail(c, "no simulated unit is attached");
        if (const pc::Status set = hooks_.unit(c.text); !set) fail(c, set.error());
        break;
      case ScriptCommand::Kind::wait:
        blocked_ = Block::wait;
        timer_ = machine_.events().schedule(machine_.now() + c.time, [this] {
          blocked_ = Block::none;
          advance();
        });
        break;
      case ScriptCommand::Kind::idle: {
        blocked_ = Block::idle;
        std::size_t index = next_ - 1;
        timer_ = machine_.events().schedule(machine_.now() + c.time, [this, index] {
          fail(commands_[index], "the program did not wait for a key in time");
        });
        break;
      }
    }
  }
  if (finished() && !run_out_) {
    run_out_ = true;
    machine_.events().schedule(machine_.now() + kRunOutLimit, [this] {
      machine_.stop(pc::MachineStop::Why::script_done, pc::kStatusScriptDone,
                    "the script has run out and the program has not waited for a key since");
    });
  }
}

bool ScriptRunner::on_key_wait() {
  // The program waits for a key: the idle is over, and so is each idle that follows it while no
  // key has been given since, since the program still waits.
  while (blocked_ == Block::idle && machine_.keyboard().empty()) {
    machine_.events().cancel(timer_);
    blocked_ = Block::none;
    advance();
  }
  return blocked_ != Block::none || !machine_.keyboard().empty();
}

}  // namespace app
