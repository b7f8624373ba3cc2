// SHARE: the saved graphics screen and the engine-speed conversion.
#include "LIBRARY/SHARE.h"

#include "LIBRARY/TESTI.h"
#include "pc/bgi/graphics.h"
#include "pc/dos.h"

namespace zedra {

namespace {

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

std::uint16_t ConversioneGiri(std::uint8_t digitale, std::uint8_t n_cil) {
  if (digitale == 0xFF) return 0;
  if (digitale < 4) digitale = 4;
  // K times the number of cylinders is the same for every engine.
  unsigned k;
  switch (n_cil) {
    case 1:
      k = 24000;
      break;
    case 2:
      k = 20000;
      break;
    case 3:
      k = 15000;
      break;
    default:
      k = 30000;
  }
  const unsigned q = k / digitale;
  const auto v = static_cast<unsigned>(q * 3.9 + 50);
  return static_cast<std::uint16_t>(100 * (v / 100));
}

}  // namespace zedra
