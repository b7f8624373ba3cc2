// The graphics adapter's state under the BGI calls: the framebuffer it draws into and the
// drawing state (colours, styles, fonts, justification, viewport, last error).
#pragma once

#include "pc/dosfs.h"
#include "pc/video.h"

namespace pc {

class Bgi {
 public:
  Bgi(Video& video, DosFs& fs) : video_(video), fs_(fs) {}
  Video& video() { return video_; }
  DosFs& fs() { return fs_; }

 private:
  Video& video_;
  DosFs& fs_;
};

}  // namespace pc
