// CONFINST: the car configuration menu, its item windows and the option cursor.
#include <cstring>

#include "COMUNI/HEADERS/COMUNI.h"
#include "COMUNI/HEADERS/PROTOCOLLO.h"
#include "COMUNI/HEADERS/TASTI.h"
#include "LIBRARY/CONFINST.h"
#include "LIBRARY/SHARE.h"
#include "LIBRARY/TESTI.h"
#include "LIBRARY/VIEWPAR.h"
#include "pc/bgi/graphics.h"
#include "pc/dos/dos.h"

namespace zedra {

namespace {

constexpr std::uint8_t riga_ultima = righe_lista - 1;

int RigaY(int r) { return 100 + 25 * r; }

// The title highlight of list row r, and the value cell beside it.
void EvidenzaTitolo(int r) { bgi::bar(26, 92 + 25 * r, 394, 106 + 25 * r); }
void CellaValore(int r) { bgi::bar(406, 92 + 25 * r, 614, 106 + 25 * r); }

// Option row k of an item window: its highlight box and its text.
void BoxOpzione(int k) { bgi::bar(173, 207 + 25 * k, 441, 221 + 25 * k); }
void TestoRigaOpzione(int k, const char* s) { bgi::outtextxy(177, 215 + 25 * k, s); }

// The options offered by the items chosen from a list (the change-over types are counted by
// elemti_cambio), and the prompt of the items typed in.
constexpr std::uint8_t opzioni_lista[voci_conf] = {6, 2, 0, 0, 0, 0, 6, 3, 6, 0, 3};
const char* const prompt_valore[voci_conf] = {
    nullptr,          nullptr,           nullptr,          txt_valore,          txt_valore_0_1_s, txt_valore_0_5_1_s,
    nullptr,          nullptr,           nullptr,          txt_valore_5_1275_s, nullptr,          nullptr,
    txt_valore_0_5_v, txt_valore_20_240, txt_valore_0_5_v, txt_valore_0_240,    nullptr,          nullptr,
    nullptr,          txt_valore,        txt_valore_0_240,
};

// The cell that holds the option of each item chosen from a list.
constexpr std::uint8_t cella_opzione[voci_conf] = {
    cella_accensione, cella_segnale_giri, cella_cambio, 0, 0, 0, cella_tps, cella_indicatore, cella_sonda, 0,
    cella_emulazione};

// A numeric prompt in the window and the cyan entry field under it, then the entry.
void Immissione(std::uint8_t voce, const char* prompt) {
  bgi::outtextxy(177, 215, prompt);
  bgi::bar(173, 232, 441, 246);
  ImmissioneValore(voce, 177, 240, 264);
}

// The list area between the frames, cleared to the background.
void PulisciLista() {
  bgi::setviewport(17, 86, bgi::getmaxx() - 17, 439, 1);
  bgi::clearviewport();
  bgi::setviewport(0, 0, bgi::getmaxx(), bgi::getmaxy(), 1);
}

// Moves the title highlight from row `da` (item `voce_da`) to row `a` (item `voce_a`).
void SpostaEvidenza(int da, std::uint8_t voce_da, int a, std::uint8_t voce_a) {
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::BLUE);
  EvidenzaTitolo(da);
  bgi::setcolor(bgi::YELLOW);
  bgi::outtextxy(30, RigaY(da), menu_conf[voce_da]);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::CYAN);
  EvidenzaTitolo(a);
  bgi::setcolor(bgi::LIGHTGREEN);
  bgi::outtextxy(30, RigaY(a), menu_conf[voce_a]);
}

// Items 3 and 4 apply unless the unit starts on gas; item 5 only then.
bool Modificabile(std::uint8_t voce) {
  const bool partenza_gas = attive[voce_cambio] == cambio_partenza_gas;
  if (voce == voce_giri_cambio || voce == voce_sovrapposizione) return !partenza_gas;
  if (voce == voce_cicchetto) return partenza_gas;
  return true;
}

// Whether the item's window opens, and whether its editor runs at all: item 12 exists only
// while item 11 is on, items 19 and 20 only while cut-off is on; switching 11 and 16 off and
// switching cut-off need no window.
bool Esiste(std::uint8_t voce) {
  if (voce == voce_tps_affondata) return attive[voce_posizione_affondata] != 0;
  if (voce == voce_giri_cut_off || voce == voce_posizione_cut_off) return attive[voce_cut_off] != 0;
  return true;
}
bool ApreFinestra(std::uint8_t voce) {
  if (voce == voce_posizione_affondata) return attive[voce_posizione_affondata] == 0;
  if (voce == voce_default_fissa) return attive[voce_default_fissa] == 0;
  if (voce == voce_cut_off) return false;
  return Esiste(voce);
}

// The rows below an item whose value column depends on it.
int RigheDipendenti(std::uint8_t voce) {
  switch (voce) {
    case voce_cambio: return 3;
    case voce_posizione_affondata:
    case voce_massima_apertura:
    case voce_default_fissa: return 1;
    case voce_cut_off: return 2;
    default: return 0;
  }
}

// Enter on the selected item: its window over the saved screen, then its row and the rows
// that depend on it redrawn.
void ModificaVoce(std::uint8_t voce, std::uint8_t riga) {
  if (Modificabile(voce)) {
    void* ptr[bande_schermo];
    save_screen(ptr);
    if (ApreFinestra(voce)) FinestraSettaggi(menu_conf[voce], bgi::BLUE);
    if (Esiste(voce)) GestioneSettaggio(voce);
    restore_screen(ptr);
  }
  const int ultima = riga + RigheDipendenti(voce);
  for (int r = riga; r <= ultima && r <= riga_ultima; ++r) {
    bgi::setfillstyle(bgi::SOLID_FILL, bgi::BLUE);
    CellaValore(r);
    bgi::setcolor(bgi::CYAN);
    ScriviRiga(static_cast<std::uint8_t>(voce + r - riga), static_cast<std::uint8_t>(r));
  }
}

void DisegnaMenu() {
  const int maxx = bgi::getmaxx();
  bgi::cleardevice();
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::setcolor(bgi::YELLOW);
  bgi::rectangle(0, 0, maxx, bgi::getmaxy());
  bgi::rectangle(15, 84, maxx - 15, 441);

  bgi::setcolor(bgi::LIGHTRED);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::CENTER_TEXT);
  bgi::outtextxy(maxx / 2, 25, txt_menu_configurazione_vettura);
  const int mezza = (static_cast<int>(std::strlen(txt_menu_configurazione_vettura)) / 2 + 2) * 8;
  bgi::rectangle(maxx / 2 - mezza, 11, maxx / 2 + mezza, 38);

  bgi::settextjustify(bgi::LEFT_TEXT, bgi::CENTER_TEXT);
  bgi::outtextxy(30, 470, txt_premere_esc);
  bgi::outtextxy(70, 75, txt_conf_colonna_voci);
  bgi::outtextxy(430, 75, txt_conf_colonna_valori);
}

// The two switchable numbers switched off, no window: the cell first, and only once the unit
// took it the tool's copy, so that a write that failed leaves the item shown on.
void SpegniNumero(std::uint8_t voce, std::uint8_t cella) {
  if (ScriviCella(cella, 0)) return;
  attive[voce] = 0;
  menu_att[voce] = TestoOpzione(voce, 0);
  if (voce == voce_posizione_affondata) {
    attive[voce_tps_affondata] = 0;
    menu_att[voce_tps_affondata] = TestoOpzione(voce_tps_affondata, 0);
  }
}

// Cut-off on or off, no window. The state changes only once the unit took the new one: a
// failed selection or a failed write leaves it as the unit holds it.
void CambiaCutOff() {
  const std::uint8_t stato = attive[voce_cut_off] != 0 ? 0 : 1;
  if (ScriviCella(cella_cut_off, stato)) return;
  attive[voce_cut_off] = stato;
  if (stato == 0) attive[voce_giri_cut_off] = attive[voce_posizione_cut_off] = 0;
  menu_att[voce_cut_off] = TestoOpzione(voce_cut_off, stato);
  menu_att[voce_giri_cut_off] = TestoOpzione(voce_giri_cut_off, stato);
  menu_att[voce_posizione_cut_off] = TestoOpzione(voce_posizione_cut_off, stato);
}

// An option list: the unit's option highlighted, the texts, the cursor. The highlight stands
// on the unit's index even where that row offers no option, so that the installer sees the
// unit holds none of the options; an index beyond the item's slots has no row to highlight.
void ListaOpzioni(std::uint8_t voce, std::uint8_t n) {
  if (attive[voce] < slot_opzioni) BoxOpzione(attive[voce]);
  for (std::uint8_t r = 0; r < n; ++r) TestoRigaOpzione(r, TestoOpzione(voce, r));
  GestioneCursore(attive[voce], voce, n);
}

// Option k taken as the item's state, once the unit acknowledged it.
void PrendiOpzione(std::uint8_t voce, std::uint8_t k) {
  attive[voce] = k;
  menu_att[voce] = TestoOpzione(voce, k);
}

// The option chosen with Enter, written to the unit. The tool's copies change only once the
// unit acknowledged the write, so that a write that did not complete (a key that ended a
// refusal, the time-out screen, answers that were no acknowledgement) leaves the list showing
// what the unit holds; nothing is read back.
void ScriviOpzione(std::uint8_t voce, std::uint8_t k) {
  switch (voce) {
    case voce_accensione:
      if (ScriviCella(cella_opzione[voce], k)) return;
      // The speed bytes follow the new type, rescaled from the old one still in buffer[0].
      CambiaRiferimentiGiri(k);
      buffer[0] = k;
      PrendiOpzione(voce, k);
      break;
    case voce_emulazione:
      // The wave editor follows a selection that went through, whatever the write did.
      if (SelezionaCella(cella_opzione[voce]) == 0) {
        if (ScriviCellaSelezionata(k) == 0) PrendiOpzione(voce, k);
        if (k == emulazione_onda_quadra) CostruzioneOnda();
      }
      break;
    case voce_eeprom:
      // The erase goes out whatever row the cursor is on; once the cell was selected the menu
      // closes, whatever the write did, and the next opening reads the unit again.
      if (SelezionaCella(cella_eeprom) == 0) {
        if (ScriviCellaSelezionata(valore_cancellazione) == 0) PrendiOpzione(voce, k);
        si_eeprom = 1;
        pseudo_default = 0;
      }
      break;
    default:
      if (cella_opzione[voce] != 0 && ScriviCella(cella_opzione[voce], k) == 0) PrendiOpzione(voce, k);
      break;
  }
}

}  // namespace

void FinestraSettaggi(const char* str, int title_color) {
  FinestraIncorniciata(120, 185, 520, 410, bgi::LIGHTGRAY, bgi::YELLOW);
  bgi::setcolor(title_color);
  TitoloSottolineato(str, 320, 195, 140, 500, 201);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::CENTER_TEXT);
}

void SpostaSelezione(const char* st_cyan, const char* st_gray, std::uint8_t pos_cyan, std::uint8_t pos_gray) {
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::LIGHTGRAY);
  BoxOpzione(pos_gray);
  TestoRigaOpzione(pos_gray, st_gray);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::CYAN);
  BoxOpzione(pos_cyan);
  TestoRigaOpzione(pos_cyan, st_cyan);
}

std::int16_t GestioneCursore(std::uint8_t indice, std::uint8_t indice_item, std::uint8_t max_settaggi) {
  // The cursor starts on the unit's index, on one of the item's slots even where it offers no
  // option; an index beyond the slots stands on no row, and the first Up or Down highlights
  // the first option. Enter writes only an option offered: on any other row it changes and
  // sends nothing, so the unit keeps the value it holds (it may well refuse to take that value
  // again, and a refused write is repeated until a key is pressed). The rows of the options not
  // offered stay empty as the cursor passes them.
  auto testo = [&](int k) { return k < max_settaggi ? TestoOpzione(indice_item, static_cast<std::uint8_t>(k)) : ""; };
  std::uint8_t k = indice;
  for (;;) {
    int tasto = dos::getch();
    if (tasto == tasto_esteso) tasto = dos::getch();
    if (tasto == tasto_esc) return 0;
    if (k >= slot_opzioni && (tasto == tasto_su || tasto == tasto_giu)) {
      bgi::setfillstyle(bgi::SOLID_FILL, bgi::CYAN);
      BoxOpzione(0);
      TestoRigaOpzione(0, testo(0));
      k = 0;
    } else if (tasto == tasto_su && k > 0) {
      SpostaSelezione(testo(k - 1), testo(k), k - 1, k);
      --k;
    } else if (tasto == tasto_giu && k + 1 < max_settaggi) {
      SpostaSelezione(testo(k + 1), testo(k), k + 1, k);
      ++k;
    } else if (tasto == tasto_invio) {
      if (k >= max_settaggi) return 0;
      ScriviOpzione(indice_item, k);
      return 0;
    }
  }
}

std::int16_t GestioneSettaggio(std::uint8_t indice_item) {
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::CYAN);
  switch (indice_item) {
    case voce_cambio: ListaOpzioni(indice_item, elemti_cambio); break;
    case voce_posizione_affondata:
      if (attive[voce_posizione_affondata] != 0) {
        SpegniNumero(voce_posizione_affondata, cella_massima_affondata);
        break;
      }
      // Switching on asks for the position, then, once it is on, for its TPS voltage.
      Immissione(voce_posizione_affondata, txt_valore_20_240);
      if (attive[voce_posizione_affondata] != 0) {
        FinestraSettaggi(menu_conf[voce_tps_affondata], bgi::BLUE);
        bgi::setfillstyle(bgi::SOLID_FILL, bgi::CYAN);
        Immissione(voce_tps_affondata, txt_valore_0_5_v);
      }
      break;
    case voce_default_fissa:
      if (attive[voce_default_fissa] != 0)
        SpegniNumero(voce_default_fissa, cella_default_fissa);
      else
        Immissione(voce_default_fissa, txt_valore_20_240);
      break;
    case voce_eeprom:
      BoxOpzione(0);
      TestoRigaOpzione(0, TestoOpzione(voce_eeprom, 1));
      si_eeprom = 0;
      GestioneCursore(attive[voce_eeprom], voce_eeprom, 2);
      break;
    case voce_cut_off: CambiaCutOff(); break;
    default:
      if (opzioni_lista[indice_item] != 0)
        ListaOpzioni(indice_item, opzioni_lista[indice_item]);
      else if (prompt_valore[indice_item] != nullptr)
        Immissione(indice_item, prompt_valore[indice_item]);
      break;
  }
  return 0;
}

void CambiaRiferimentiGiri(std::uint8_t indice) {
  // The speed byte goes with K / rpm: the same speed on the new type is b * K(new) / K(old).
  const unsigned k_nuova = CostanteGiri(indice) / 1000, k_vecchia = CostanteGiri(buffer[0]) / 1000;
  for (std::uint8_t* b : {&buffer[1], &buffer[11]}) {
    const unsigned v = *b * k_nuova / k_vecchia;
    *b = static_cast<std::uint8_t>(v > 255 ? 255 : v);
  }
}

std::int16_t MenuDiConfigurazioneIstallatore() {
  DisegnaMenu();
  if (LeggiTutteLeConfigurazioni()) return 1;
  DisegnaItem(0, 0, 0);

  std::uint8_t indice_item = 0;
  std::uint8_t indice_pos = 0;
  for (;;) {
    // One byte at a time: the 0 before an extended key is ignored, its scan code acts, so H
    // and P move the highlight too.
    const int tasto = dos::getch();
    if (tasto == tasto_esc) return 0;
    if (tasto == tasto_invio) {
      ModificaVoce(indice_item, indice_pos);
      if (indice_item == voce_eeprom && si_eeprom != 0) return 0;
    } else if (tasto == tasto_spazio) {
      void* ptr[bande_schermo];
      save_screen(ptr);
      VisualizzazioneParametri();
      restore_screen(ptr);
      bgi::settextjustify(bgi::LEFT_TEXT, bgi::CENTER_TEXT);
    } else if (tasto == tasto_su) {
      if (indice_pos > 0) {
        SpostaEvidenza(indice_pos, indice_item, indice_pos - 1, static_cast<std::uint8_t>(indice_item - 1));
        --indice_pos;
        --indice_item;
      } else if (indice_item > 0) {
        --indice_item;
        PulisciLista();
        DisegnaItem(indice_item, 0, 0);
      }
    } else if (tasto == tasto_giu) {
      if (indice_pos < riga_ultima) {
        SpostaEvidenza(indice_pos, indice_item, indice_pos + 1, static_cast<std::uint8_t>(indice_item + 1));
        ++indice_pos;
        ++indice_item;
      } else if (indice_item < voci_conf - 1) {
        ++indice_item;
        PulisciLista();
        DisegnaItem(indice_item, riga_ultima, 1);
      }
    }
  }
}

}  // namespace zedra
