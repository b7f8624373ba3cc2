// PLACEHOLDER screen for the main-menu entries whose screens have not landed yet.
#include "LIBRARY/PROVVISORIO.h"

#include "pc/bgi/graphics.h"
#include "pc/dos.h"

namespace zedra {

void SchermataProvvisoria(const char* titolo) {
  bgi::cleardevice();
  bgi::setcolor(bgi::YELLOW);
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::CENTER_TEXT);
  bgi::outtextxy(bgi::getmaxx() / 2, bgi::getmaxy() / 2, titolo);
  bgi::outtextxy(bgi::getmaxx() / 2, bgi::getmaxy() / 2 + 20, "ESC");
  for (;;) {
    const int tasto = dos::getch();
    if (tasto == 27) return;
    if (tasto == 0) dos::getch();  // the scan code of an extended key
  }
}

}  // namespace zedra
