// The main module: start-up, main menu, hardware-version query, volts conversion.
#include "LIBRARY/ZEDRA.h"

#include <cstdio>
#include <cstring>

#include "COMUNI/HEADERS/COMUNI.h"
#include "LIBRARY/CONFINST.h"
#include "LIBRARY/DIAGNOSI.h"
#include "LIBRARY/PROVVISORIO.h"
#include "LIBRARY/SERIALE.h"
#include "LIBRARY/TESTI.h"
#include "LIBRARY/VIEWPAR.h"
#include "pc/bgi/graphics.h"
#include "pc/dos.h"

namespace zedra {

std::int8_t cliente = ZEDRA_CLIENTE;
const char* video[1] = {"c:\\zedra"};
const char* menu_gen[5] = {txt_menu_parametri, txt_menu_configurazione_vettura, txt_menu_configurazione_software,
                           txt_menu_diagnosi, txt_menu_gestione_file};
std::uint32_t hw_ver = 0;

namespace {

constexpr std::uint8_t cmd_versione_hw = 0x12;
constexpr unsigned pausa_ms = 100;
// Refusals in a row after which the unit is taken to have no version to give.
constexpr int max_rifiuti_versione = 4;
// The menu entries shown, as indexes of menu_gen.
constexpr int voci_menu[4] = {0, 1, 3, 4};

void Beep(int tasto) {
  dos::sound(4u * static_cast<std::uint8_t>(tasto) + 10u);
  dos::delay(50);
  dos::nosound();
}

}  // namespace

void MessaggioErrore(const char* s) {
  dos::clrscr();
  dos::gotoxy(5, 12);
  dos::cputs(s);
  dos::gotoxy(5, 14);
  dos::cputs(txt_premere_un_tasto);
  dos::getch();
}

float ConversioneDigitaleAnalogica(std::uint8_t digitale) {
  return static_cast<float>(static_cast<float>(digitale) * 5.0 / 256.0);
}

void ChiediHWV() {
  num_timeout = 0;
  int n_tentativi = max_rifiuti_versione;
  int non_contati = 0;
  bool letto = false;
  do {
    std::uint8_t ch;
    while (NumCarR() != 0) ReciveCar(&ch);
    AzzeraCheckSum();
    TrasmCar(cmd_versione_hw);
    TrasmCar(cmd_versione_hw);
    AzzeraCheckSum();
    if (AspettaCaratteriSenzaTastiera(2)) {
      dos::delay(pausa_ms);
      continue;
    }
    ReciveCar(&ch);
    if (ch == risposta_rifiuto) {
      --n_tentativi;
      ++non_contati;
      continue;
    }
    n_tentativi = max_rifiuti_versione;
    if (ch != risposta_ok) {
      ++non_contati;
      dos::delay(pausa_ms);
      continue;
    }
    ReciveCar(&recived_byte);
    if (AspettaCaratteriSenzaTastiera(1)) continue;
    std::uint8_t somma = CheckSum();
    ReciveCar(&ch);
    letto = ch == somma;
    if (!letto) ++non_contati;
  } while (!letto && num_timeout <= max_timeout && n_tentativi != 0 && non_contati < max_tentativi_non_contati);
  hw_ver = letto ? recived_byte : 0;
}

void DisegnaMenuIniziale() {
  const int maxx = bgi::getmaxx();
  const int maxy = bgi::getmaxy();
  bgi::setbkcolor(bgi::BLUE);
  bgi::cleardevice();

  bgi::setcolor(bgi::LIGHTRED);
  bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 0);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
  bgi::outtextxy(maxx / 2, 50, txt_titolo_menu);
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
  bgi::rectangle(24, 40, maxx - 24, 100);

  bgi::setcolor(bgi::YELLOW);
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
  bgi::rectangle(30, 160, maxx - 30, maxy - 30);
  bgi::rectangle(0, 0, maxx, maxy);
  for (int i = 0; i < 4; ++i) {
    char numero[8];
    std::snprintf(numero, sizeof numero, "%d. ", i + 1);
    bgi::outtextxy(40, 180 + 30 * i, numero);
    bgi::outtextxy(64, 180 + 30 * i, menu_gen[voci_menu[i]]);
  }

  bgi::setcolor(bgi::LIGHTRED);
  bgi::outtextxy(40, 420, txt_uscita);

  bgi::setcolor(bgi::WHITE);
  char versione[48];
  std::snprintf(versione, sizeof versione, "HW V. %lu.00     SW V. 1.01", static_cast<unsigned long>(hw_ver));
  bgi::outtextxy(maxx - 8 * (static_cast<int>(std::strlen(versione)) + 5), maxy - 16, versione);
}

int main() {
  int gdriver = bgi::VGA;
  int gmode = bgi::VGAHI;

  dos::clrscr();
  dos::gotoxy(20, 12);
  dos::cputs(txt_connessione_in_corso);

  // Without its two buffers the driver cannot work at all.
  if (InitBuf(25, 25)) {
    MessaggioErrore(txt_memoria_insufficiente);
    dos::exit(1);
  }
  SetRcIntEnable();
  SetTxIntEnable();
  LunghezzaDati(8);
  SetBaudRate(4800);
  if (InitPorta()) {
    MessaggioErrore(txt_impossibile_connettersi);
    dos::exit(1);
  }
  Connessione(cliente);

  bgi::initgraph(&gdriver, &gmode, video[0]);
  if (bgi::graphresult() != bgi::grOk) {
    MessaggioErrore(txt_modo_grafico_fallito);
    dos::exit(1);
  }
  ChiediHWV();
  DisegnaMenuIniziale();

  for (;;) {
    const int tasto = dos::getch();
    if (tasto == 'q' || tasto == 'Q') break;
    switch (tasto) {
      case '1':
        VisualizzazioneParametri();
        break;
      case '2':
        if (MenuDiConfigurazioneIstallatore()) TimeOutScreen();
        break;
      case '3':
        MenuDiDiagnosi();
        break;
      case '4':
        GestioneFile();
        break;
      default:
        Beep(tasto);
        continue;
    }
    DisegnaMenuIniziale();
  }

  bgi::closegraph();
  Disconnessione();
  dos::clrscr();
  return 0;
}

// PLACEHOLDER: stands in for the file-management screen until its own code lands.
void GestioneFile() { SchermataProvvisoria(menu_gen[4]); }

void StatoInizialeZedra() {
  cliente = ZEDRA_CLIENTE;
  hw_ver = 0;
}

}  // namespace zedra
