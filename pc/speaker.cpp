#include "pc/speaker.h"

#include <cstdio>

namespace pc {

void Speaker::sound(unsigned hz, Micros now) {
  // The old tone must be logged before its start and pitch are overwritten; the listener hears 0
  // in between.
  if (playing_) nosound(now);
  playing_ = true;
  hz_ = hz;
  start_ = now;
  if (listener_) listener_(hz);
}

void Speaker::nosound(Micros now) {
  if (!playing_) return;
  playing_ = false;
  log_.push_back(Tone{start_, hz_, now - start_});
  if (recorder_) recorder_(log_.back());
  if (listener_) listener_(0);
}

std::string tone_line(const Tone& tone) {
  char line[64];
  std::snprintf(line, sizeof line, "%.3f %u %.3f\n", to_ms(tone.start), tone.hz, to_ms(tone.duration));
  return line;
}

}  // namespace pc
