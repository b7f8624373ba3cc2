// DIAGNOSI: the diagnosis menu.
//
// A state on the screen is always one the unit reported or acknowledged: the bytes of a failed
// exchange belong to some earlier answer and are never taken for a watch, a write never goes
// to a cell whose selection failed (it would land in the cell selected before), and the fault
// shown for the sensor watch goes away only when the unit acknowledged the clearing.
#include "LIBRARY/DIAGNOSI.h"

#include <cstring>

#include "COMUNI/HEADERS/COMUNI.h"
#include "COMUNI/HEADERS/PROTOCOLLO.h"
#include "COMUNI/HEADERS/TASTI.h"
#include "LIBRARY/SHARE.h"
#include "LIBRARY/TESTI.h"
#include "LIBRARY/ZEDRA.h"
#include "pc/bgi/graphics.h"
#include "pc/dos/dos.h"

namespace zedra {

const char* menu_diagnosi[voci_diagnosi] = {txt_diagnosi_sonda, txt_diagnosi_ricco, txt_diagnosi_magro,
                                            txt_diagnosi_cancellazione};
const char* menu_attuale[voci_diagnosi] = {};
std::int8_t stato[voci_diagnosi] = {};

namespace {

constexpr int voce_sonda = 0;
constexpr int voce_cancellazione = 3;

const char txt_ok[] = "OK";
const char txt_vuoto[] = "";

// Row r: text centred on y, highlight and state field 7 pixels above and 6 below.
int RigaY(int r) { return 100 + 25 * r; }

std::uint8_t CellaGuardia(int i) { return static_cast<std::uint8_t>(cella_guardie + i); }

// Selects the watch cell of item i and reads its two bytes: 0 when the unit answered both.
std::int16_t LeggiGuardia(int i) {
  if (MandaComandoGenerale(cmd_seleziona_cella, 1, CellaGuardia(i), 0, 0)) return 1;
  return RiceviDatoGenerale(cmd_leggi_cella, 0, 0, 1);
}

// The state of a watch that is on, from the read just made: the sensor watch shows the
// fault when the unit recorded one.
const char* StatoAcceso(int i) { return i == voce_sonda && recived_byte_l != 0 ? txt_diagnosi_errore : txt_ok; }

void ScriviStato(int i) {
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::BLUE);
  bgi::bar(406, RigaY(i) - 8, 610, RigaY(i) + 6);
  bgi::setcolor(bgi::CYAN);
  bgi::outtextxy(410, RigaY(i), menu_attuale[i]);
}

void DisegnaSchermo(int posizione) {
  bgi::cleardevice();
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
  bgi::setcolor(bgi::YELLOW);
  bgi::rectangle(0, 0, bgi::getmaxx(), bgi::getmaxy());
  bgi::rectangle(15, 84, bgi::getmaxx() - 15, 441);
  bgi::setcolor(bgi::LIGHTRED);
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::CENTER_TEXT);
  bgi::outtextxy(bgi::getmaxx() / 2, 25, txt_menu_diagnosi);
  bgi::rectangle(238, 11, 400, 38);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::CENTER_TEXT);
  bgi::outtextxy(30, 470, txt_premere_esc);
  bgi::outtextxy(70, 75, txt_diagnosi_colonna_voci);
  bgi::outtextxy(430, 75, txt_diagnosi_colonna_stati);
  const auto riga = static_cast<std::uint8_t>(posizione);
  DisegnaItemDiagnosi(riga, posizione == 0 ? 1 : riga);
}

// Switches the watch of item i (0-2) and tells the unit. Switching the sensor watch on reads
// its fault record again first. When an exchange fails the watch keeps the state it had, and
// the screen is drawn again, since the time-out screen may have covered it.
void CambiaGuardia(int i) {
  const std::int8_t nuovo = stato[i] ? 0 : 1;
  const char* testo = nuovo ? txt_ok : txt_diagnosi_disabilitato;
  bool riuscito = true;
  if (nuovo && i == voce_sonda) {
    riuscito = LeggiGuardia(i) == 0;
    testo = StatoAcceso(i);
  }
  riuscito = riuscito && MandaComandoGenerale(cmd_seleziona_cella, 1, CellaGuardia(i), 0, 0) == 0 &&
             MandaComandoGenerale(cmd_scrivi_cella, 1, static_cast<std::uint8_t>(nuovo), 0, 0) == 0;
  if (!riuscito) {
    DisegnaSchermo(i);
    return;
  }
  stato[i] = nuovo;
  menu_attuale[i] = testo;
  ScriviStato(i);
}

void Cancellazione() {
  void* ptr[bande_schermo];
  save_screen(ptr);
  const bool cancellata = FinestraCancellazione() == 0;
  restore_screen(ptr);
  if (cancellata && std::strncmp(menu_attuale[voce_sonda], txt_diagnosi_errore, 6) == 0)
    menu_attuale[voce_sonda] = txt_ok;
  ScriviStato(voce_sonda);
}

}  // namespace

void DisegnaItemDiagnosi(std::uint8_t pos_bar, std::uint8_t pos_bar_old) {
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::BLUE);
  bgi::bar(26, 92 + 25 * pos_bar_old, 314, 106 + 25 * pos_bar_old);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::CYAN);
  bgi::bar(26, 92 + 25 * pos_bar, 314, 106 + 25 * pos_bar);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::CENTER_TEXT);
  for (int r = 0; r < voci_diagnosi; ++r) {
    bgi::setcolor(bgi::YELLOW);
    bgi::outtextxy(30, RigaY(r), menu_diagnosi[r]);
    bgi::setcolor(bgi::CYAN);
    bgi::outtextxy(410, RigaY(r), menu_attuale[r]);
  }
}

std::int16_t FinestraCancellazione() {
  FinestraIncorniciata(150, 200, 475, 300, bgi::LIGHTGRAY, bgi::WHITE);
  bgi::setcolor(bgi::RED);
  TitoloSottolineato(txt_diagnosi_cancellazione, 312, 210, 170, 455, 216);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::CYAN);
  bgi::bar(180, 245, 445, 259);
  bgi::setcolor(bgi::BLUE);
  bgi::outtextxy(312, 253, txt_diagnosi_esegui);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::CENTER_TEXT);
  for (;;) {
    const int tasto = dos::getch();
    if (tasto == tasto_esc) return 1;
    if (tasto == tasto_invio) {
      if (MandaComandoGenerale(cmd_seleziona_cella, 1, cella_registro_diagnosi, 0, 0)) return 1;
      return MandaComandoGenerale(cmd_scrivi_cella, 1, valore_cancellazione, 0, 0);
    }
    TonoRifiuto(tono_rifiuto_hz);
  }
}

void MenuDiDiagnosi() {
  for (int i = 0; i < voce_cancellazione; ++i) {
    menu_attuale[i] = txt_diagnosi_disabilitato;
    stato[i] = 0;
  }
  menu_attuale[voce_cancellazione] = txt_vuoto;
  stato[voce_cancellazione] = 0;
  for (int i = 0; i < voce_cancellazione; ++i) {
    // recived_byte 0: the watch is on.
    if (LeggiGuardia(i) == 0 && recived_byte == 0) {
      stato[i] = 1;
      menu_attuale[i] = StatoAcceso(i);
    }
  }

  int posizione = 0;
  DisegnaSchermo(posizione);
  for (;;) {
    const int tasto = dos::getch();
    if (tasto == tasto_esc) break;
    if (tasto == tasto_su && posizione > 0) {
      --posizione;
      DisegnaItemDiagnosi(static_cast<std::uint8_t>(posizione), static_cast<std::uint8_t>(posizione + 1));
    } else if (tasto == tasto_giu && posizione < voce_cancellazione) {
      ++posizione;
      DisegnaItemDiagnosi(static_cast<std::uint8_t>(posizione), static_cast<std::uint8_t>(posizione - 1));
    } else if (tasto == tasto_invio) {
      if (posizione == voce_cancellazione)
        Cancellazione();
      else
        CambiaGuardia(posizione);
    }
  }
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::BLUE);
}

}  // namespace zedra
