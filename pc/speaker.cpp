#include "pc/speaker.h"

namespace pc {

void Speaker::sound(unsigned hz, Micros now) {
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

}  // namespace pc
