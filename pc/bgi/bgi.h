// The graphics adapter's state under the BGI calls: the framebuffer it draws into, the drawing
// state (colours, styles, fonts, justification, viewport), the driver directory of the open
// session and the last error.
#pragma once

#include <cstdint>
#include <string>

#include "pc/bgi/surface.h"
#include "pc/bgi/text.h"
#include "pc/dos/dosfs.h"
#include "pc/video.h"

namespace pc {

struct GraphState {
  std::uint8_t colour = 15;
  std::uint8_t background = 0;  // the colour clears and empty pattern bits paint
  std::uint16_t line_pattern = 0xFFFF;
  int thickness = 1;
  int fill_style = 1;
  std::uint8_t fill_colour = 15;
  const StrokeFont* stroked = nullptr;  // the stroked font in use; nullptr: the default font
  int char_size = 1;
  int horizontal = 0, vertical = 2;  // left, top
  PixelRect viewport = kWholeScreen;
  bool clip = true;
};

class Bgi {
 public:
  Bgi(Video& video, DosFs& fs) : video_(video), fs_(fs) {}
  Video& video() { return video_; }
  DosFs& fs() { return fs_; }

  // Opens a session: the requested driver and mode (DETECT finds the VGA in its 640x480 mode;
  // both are written back), the driver file "EGAVGA.BGI" in the DOS directory `path` (the
  // current directory when empty). On success the screen is in graphics mode, cleared, and the
  // state is the default one. The result is the error code, also left for take_result().
  int open(int* driver, int* mode, const char* path);
  // Ends the session; the screen goes back to text mode.
  void close();
  bool active() const { return active_; }

  GraphState& state() { return state_; }
  const GraphState& state() const { return state_; }
  // The framebuffer through the current viewport.
  Surface surface();
  // How text is set in the current font, size and justification.
  TextLayout text_layout() const;

  // The data of stroked font `font`, or nullptr with the error set to grFontNotFound when its
  // file is not in the driver directory or the adapter does not carry it. A font found once
  // stays loaded for the session.
  const StrokeFont* load_stroke_font(int font);

  // Why the last open failed, said for the person who runs the program, when the host is the
  // cause: the host folder that lacks the driver file (as "<the drive's folder> has no
  // ZEDRA/EGAVGA.BGI"), a drive with no host folder, or the missing 8x8 font. Empty after an
  // open that succeeded, and for a driver or mode the virtual VGA does not have.
  const std::string& open_failure() const { return open_failure_; }

  void fail(int code) { result_ = code; }
  // The last error; reading it resets it to grOk.
  int take_result();

 private:
  bool driver_dir_has(const char* name) const;
  std::string missing_driver() const;

  Video& video_;
  DosFs& fs_;
  GraphState state_;
  bool active_ = false;
  std::string driver_dir_;
  std::string open_failure_;
  unsigned loaded_fonts_ = 0;  // bit n: stroked font n found in the driver directory
  int result_ = 0;
};

}  // namespace pc
