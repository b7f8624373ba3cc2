/*
 * Logs each tone when it ends, not when it starts, and tells the listener of both moments.
 */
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
  if (listener_) listener_(0);
}

void write_tone_log(const std::vector<Tone>& tones, std::ostream& out) {
  for (const Tone& t : tones) {
    char line[64];
    std::snprintf(line, sizeof line, "%.3f %u %.3f\n", to_ms(t.start), t.hz, to_ms(t.duration));
    out << line;
  }
}

}  // namespace pc
