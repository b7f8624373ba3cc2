// SHARE: the saved graphics screen and the engine-speed conversion.
#include "LIBRARY/SHARE.h"

#include "LIBRARY/TESTI.h"
#include "pc/bgi/graphics.h"
#include "pc/dos/dos.h"

namespace zedra {

namespace {

// Saves the graphics screen to memory in bande_schermo horizontal strips and puts it back, turns
// an engine-speed byte into rpm, and draws framed windows and underlined titles. Saving and
// restoring go in pairs over one array held by the caller, because restoring frees the strips it
// has just drawn.
int AltezzaBanda() { return (bgi::getmaxy() + 1) / bande_schermo; }

}  // namespace

void save_screen(void* buf[bande_schermo]) {
  const int h = AltezzaBanda();
  const unsigned dimensione = bgi::imagesize(0, 0, bgi::getmaxx(), h - 1);
  for (int i = 0; i < bande_schermo; ++i) {
    buf[i] = dos::farmalloc(dimensione);
    if (buf[i] == nullptr) {
      bgi::closegraph();
      dos::gotoxy(5, 12);
      dos::cputs(txt_memoria_insufficiente);
      dos::exit(1);
    }
    bgi::getimage(0, i * h, bgi::getmaxx(), (i + 1) * h - 1, buf[i]);
  }
}

void restore_screen(void* buf[bande_schermo]) {
  const int h = AltezzaBanda();
  for (int i = 0; i < bande_schermo; ++i) {
    bgi::putimage(0, i * h, buf[i], bgi::COPY_PUT);
    dos::farfree(buf[i]);
    buf[i] = nullptr;
  }
}

unsigned CostanteGiri(std::uint8_t n_cil) {
  switch (n_cil) {
    case 1: return 24000;
    case 2: return 20000;
    case 3: return 15000;
    default: return 30000;
  }
}

std::uint16_t ConversioneGiri(std::uint8_t digitale, std::uint8_t n_cil) {
  if (digitale == 0xFF) return 0;
  // The floor of 4 rules out a division by zero. Adding 50 below rounds to the nearest hundred: 40
  // with 24000 gives 600, then 2390, then 2300.
  if (digitale < 4) digitale = 4;
  const unsigned q = CostanteGiri(n_cil) / digitale;
  const auto v = static_cast<unsigned>(q * 3.9 + 50);
  return static_cast<std::uint16_t>(100 * (v / 100));
}

void FinestraIncorniciata(int x1, int y1, int x2, int y2, int fondo, int cornice) {
  bgi::setfillstyle(bgi::SOLID_FILL, fondo);
  bgi::bar(x1, y1, x2, y2);
  bgi::setcolor(cornice);
  bgi::rectangle(x1, y1, x2, y2);
  bgi::rectangle(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
}

void TitoloSottolineato(const char* titolo, int x, int y, int x1, int x2, int y_linea) {
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::CENTER_TEXT);
  bgi::outtextxy(x, y, titolo);
  bgi::line(x1, y_linea, x2, y_linea);
}

}  // namespace zedra
