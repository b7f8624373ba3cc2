// The PC speaker: one square-wave tone at a time, and the log of every tone played.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pc/machine_time.h"

namespace pc {

struct Tone {
  Micros start;
  unsigned hz;
  Micros duration;
};

class Speaker {
 public:
  // Starts a tone (ending the one that plays, if any); 0 Hz is silence.
  void sound(unsigned hz, Micros now);
  void nosound(Micros now);
  // Ends a tone still playing when the machine stops, so the log is complete.
  void finish(Micros now) { nosound(now); }

  const std::vector<Tone>& log() const { return log_; }
  unsigned playing() const { return playing_ ? hz_ : 0; }
  // An audio output follows the speaker through this (hz 0: silent).
  void set_listener(std::function<void(unsigned hz)> listener) { listener_ = std::move(listener); }
  // A tone log written as the run goes is handed each tone as it ends.
  void set_recorder(std::function<void(const Tone&)> recorder) { recorder_ = std::move(recorder); }

 private:
  bool playing_ = false;
  unsigned hz_ = 0;
  Micros start_{0};
  std::vector<Tone> log_;
  std::function<void(unsigned)> listener_;
  std::function<void(const Tone&)> recorder_;
};

// A line of the tone log: "<start ms> <Hz> <duration ms>\n".
std::string tone_line(const Tone& tone);

}  // namespace pc
