// The main module: start-up, main menu, hardware-version query, volts conversion.
#include "LIBRARY/ZEDRA.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "COMUNI/HEADERS/COMUNI.h"
#include "COMUNI/HEADERS/PROTOCOLLO.h"
#include "COMUNI/HEADERS/TASTI.h"
#include "LIBRARY/CONFINST.h"
#include "LIBRARY/DIAGNOSI.h"
#include "LIBRARY/SERIALE.h"
#include "LIBRARY/SHARE.h"
#include "LIBRARY/TESTI.h"
#include "LIBRARY/VIEWPAR.h"
#include "pc/bgi/graphics.h"
#include "pc/dos/dos.h"

namespace zedra {

std::int8_t cliente = ZEDRA_CLIENTE;
const char* video[1] = {"c:\\zedra"};
const char* menu_gen[5] = {txt_menu_parametri, txt_menu_configurazione_vettura, txt_menu_configurazione_software,
                           txt_menu_diagnosi, txt_menu_gestione_file};
// Zero stands for "no version read": ChiediHWV stores it when every attempt fails, and the menu
// then prints it as 0.00.
std::uint32_t hw_ver = 0;

namespace {

constexpr unsigned pausa_ms = 100;
// Refusals in a row after which the unit is taken to have no version to give.
constexpr int max_rifiuti_versione = 4;
// The menu entries shown, as indexes of menu_gen.
constexpr int voci_menu[4] = {0, 1, 3, 4};

}  // namespace

void MessaggioErrore(const char* s) {
  dos::clrscr();
  dos::gotoxy(5, 12);
  dos::cputs(s);
  dos::gotoxy(5, 14);
  dos::cputs(txt_premere_un_tasto);
  dos::getch();
}

// The 256 codes span 5 volts in steps of 5/256: 128 gives 2.5 V, and the top code 255 gives about
// 4.98 V, so 5 V itself is never returned.
float ConversioneDigitaleAnalogica(std::uint8_t digitale) {
  return static_cast<float>(static_cast<float>(digitale) * 5.0 / 256.0);
}

// Repeats the version request until an answer passes its checksum or one of three limits is
// reached: time-outs, refusals in a row, or answers that were received but could not be used.
// num_timeout is shared with the serial code; it is reset here but not advanced here.
void ChiediHWV() {
  num_timeout = 0;
  int n_tentativi = max_rifiuti_versione;
  int non_contati = 0;
  bool letto = false;
  do {
    std::uint8_t ch;
    if (RichiestaEAttesa(&cmd_versione_hw, 1, 2, 0)) {
      LineaQuieta(0);  // the pause, lasting until a late answer has come and gone
      // In a do-while, continue jumps to the condition, so every retry still passes through the
      // limits.
      continue;
    }
    ReciveCar(&ch);
    if (ch == risposta_rifiuto) {
      // A refusal counts twice: in the run of consecutive refusals and in the total of unusable
      // answers. Three refusals followed by another kind of answer put n_tentativi back to 4,
      // while non_contati keeps its count.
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
    // The version byte must be stored before the checksum arrives, because ch is reused for the
    // checksum and compared with the sum computed here.
    ReciveCar(&recived_byte);
    if (AspettaCaratteriSenzaTastiera(1)) continue;
    std::uint8_t somma = CheckSum();
    ReciveCar(&ch);
    letto = ch == somma;
    if (!letto) ++non_contati;
  } while (!letto && num_timeout <= max_timeout && n_tentativi != 0 && non_contati < max_tentativi_non_contati);
  // recived_byte may hold a byte from a failed attempt, so it is used only when the checksum
  // matched.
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
  // The rows start at y = 180 and are 30 pixels apart, the last at 270. A number such as "1. "
  // takes three 8-pixel cells, so the entry's text starts at 40 + 24 = 64.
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
  // Places the text by its length, at 8 pixels a character plus five spare cells. With a one-digit
  // version the string has 25 characters, so on a 640-pixel screen x = 639 - 8 * 30 = 399.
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
      case '1': VisualizzazioneParametri(); break;
      case '2':
        if (MenuDiConfigurazioneIstallatore()) TimeOutScreen();
        break;
      case '3': MenuDiDiagnosi(); break;
      case '4': GestioneFile(); break;
      default: BeepTastoSenzaSegno(tasto, 4); continue;
    }
    DisegnaMenuIniziale();
  }

  bgi::closegraph();
  Disconnessione();
  dos::clrscr();
  return 0;
}

namespace {

constexpr int lunghezza_nome = 8;

// A message in the box at (120, 240) over the saved screen, until a key.
void MessaggioFile(const char* testo) {
  void* schermo[bande_schermo];
  // Each save_screen is paired with one restore_screen on the same array. Saves may nest, as when
  // Salva calls ScriviFile with its question still displayed, and are then undone innermost first.
  save_screen(schermo);
  win_file();
  bgi::outtextxy(120, 240, testo);
  dos::getch();
  restore_screen(schermo);
}

// The access message when the disk refused to write the file.
void MostraEsito(std::int16_t esito) {
  if (esito == 2) MessaggioFile(txt_file_accesso_negato);
}

// Writes the unit's configuration into the file `nome`, as a new file or replacing the one of
// that name; whatever the exchanges show over the screen (the time-out screen) is taken away
// again. RiempiFile's result.
std::int16_t ScriviFile(bool nuovo) {
  void* schermo[bande_schermo];
  save_screen(schermo);
  const std::int16_t esito = RiempiFile(ind_memoria_prima, ind_memoria_ultima - ind_memoria_prima, nuovo);
  restore_screen(schermo);
  return esito;
}

std::int16_t SostituisciFile() { return ScriviFile(false); }

// Keys until one of the two letters, either case; the lower-case letter read.
int Risposta(int si, int no) {
  for (;;) {
    // The key is lowered before the comparison, so callers must pass lower-case letters. Any other
    // key, Esc included, is ignored and the wait goes on.
    const int t = std::tolower(dos::getch());
    if (t == si || t == no) return t;
  }
}

// The overwrite question in the message box; on "s" `scrivi` writes the file. Whether the
// answer was "s". It starts 8 pixels left of the box's other messages: at 120 the English
// question's 52 characters ran one past the box's inside (528), its "]" blue on the blue screen;
// from 112 it ends at 527, in both builds alike.
bool Sovrascrivi(std::int16_t (*scrivi)()) {
  constexpr int x_domanda = 112;
  void* schermo[bande_schermo];
  save_screen(schermo);
  win_file();
  bgi::outtextxy(x_domanda, 240, txt_file_esiste);
  const bool si = Risposta('s', 'n') == 's';
  if (si) MostraEsito(scrivi());
  restore_screen(schermo);
  return si;
}

void Salva() {
  for (;;) {
    if (!InserisciNome(txt_file_inserisci_nome)) return;
    // Nothing is created before the unit has given every byte: the name is only looked up.
    const StatoNome stato = CercaNome(nome);
    if (stato == StatoNome::negato) {
      MessaggioFile(txt_file_accesso_negato);
      return;
    }
    if (stato == StatoNome::libero) {
      const std::int16_t esito = ScriviFile(true);
      if (esito != 3) {
        MostraEsito(esito);
        return;
      }
      // Another program gave the name a file while the save ran: it is asked about like any
      // existing file, and "s" writes the bytes already read.
      if (Sovrascrivi(RiscriviLetti)) return;
      continue;
    }
    // A read-only file is asked about like any other; the save then refuses it before reading.
    if (Sovrascrivi(SostituisciFile)) return;
  }
}

void CaricaOCancella() {
  void* schermo[bande_schermo];
  save_screen(schermo);
  const std::int16_t scelta = CercaFileZanto(0);
  if (scelta == 0) {
    if (dos::access(file_name) != 0 ||
        LeggiFile(ind_memoria_prima, ind_default_fissa, ind_memoria_ultima - ind_memoria_prima) == 2) {
      win_file();
      bgi::outtextxy(120, 240, txt_file_accesso_negato);
      dos::getch();
    }
  } else if (scelta == 2) {
    bgi::cleardevice();
    bgi::setcolor(bgi::YELLOW);
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
    bgi::outtextxy(100, 240, txt_file_conferma_cancella);
    // The disk deletes the host file the listed name stands for, and refuses a symbolic link
    // (the deletion then fails), so what a link points to is never touched.
    if (Risposta('y', 'n') == 'y' && dos::unlink(file_name) != 0) {
      bgi::cleardevice();
      bgi::outtextxy(100, 240, txt_file_cancellazione_fallita);
      dos::getch();
    }
  }
  restore_screen(schermo);
}

void DisegnaGestioneFile() {
  const int maxx = bgi::getmaxx();
  const int maxy = bgi::getmaxy();
  bgi::cleardevice();
  bgi::setcolor(bgi::YELLOW);
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
  bgi::rectangle(0, 0, maxx, maxy);
  bgi::rectangle(30, 60, maxx - 30, maxy - 30);
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
  bgi::outtextxy(50, 100, txt_file_salva);
  bgi::outtextxy(50, 130, txt_file_carica);

  bgi::setcolor(bgi::LIGHTRED);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
  bgi::outtextxy(maxx / 2, 25, txt_menu_gestione_file);
  bgi::rectangle(210, 15, 438, 43);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::CENTER_TEXT);
  bgi::outtextxy(30, 470, txt_premere_esc);
}

}  // namespace

// Returns 1 with the extension already appended to nome, or 0 on Esc or an empty name. The shared
// nome is cleared on entry, so a cancelled entry also loses the previous name.
std::int16_t InserisciNome(const char* s) {
  const int maxx = bgi::getmaxx();
  const int lp = static_cast<int>(std::strlen(s));
  void* schermo[bande_schermo];
  save_screen(schermo);
  win_file();
  bgi::outtextxy(120, 240, s);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::CYAN);
  bgi::bar(120 + 8 * lp, 232, maxx - 120, 246);

  // Zero filling keeps nome terminated while characters are added one at a time.
  std::memset(nome, 0, sizeof nome);
  int n = 0;
  int tasto;
  while ((tasto = dos::getch()) != tasto_invio && tasto != tasto_esc) {
    const bool lettera = (tasto >= 'a' && tasto <= 'z') || (tasto >= 'A' && tasto <= 'Z') || tasto == '_';
    // A digit is refused as the first character, so a name starts with a letter or an underscore.
    const bool cifra = tasto >= '0' && tasto <= '9' && n > 0;
    if (lettera || cifra) {
      if (n == lunghezza_nome) {
        BeepTasto(tasto, 2);
        continue;
      }
      nome[n] = static_cast<char>(tasto);
      const char c[2] = {static_cast<char>(tasto), '\0'};
      bgi::setcolor(bgi::BLUE);
      // One blank cell separates the prompt from the name: with a 10-character prompt, the first
      // letter goes to x = 120 + 8 * 11 = 208.
      bgi::outtextxy(120 + 8 * (lp + n + 1), 240, c);
      ++n;
    } else if (tasto == tasto_backspace && n > 0) {
      // n is decreased first, so the bar below starts at the cell of the character just removed.
      nome[--n] = '\0';
      bgi::setfillstyle(bgi::SOLID_FILL, bgi::CYAN);
      bgi::bar(120 + 8 * (lp + n + 1), 232, maxx - 120, 246);
    } else {
      BeepTasto(tasto, 2);
    }
  }
  restore_screen(schermo);
  if (tasto != tasto_invio || n == 0) return 0;
  std::strcat(nome, estensione);
  return 1;
}

void GestioneFile() {
  DisegnaGestioneFile();
  for (;;) {
    const int tasto = dos::getch();
    // The colour is set again for each key because drawing the screen leaves light red and typing
    // a name leaves blue.
    bgi::setcolor(bgi::YELLOW);
    if (tasto == tasto_esc) return;
    if (tasto == '1') {
      Salva();
    } else if (tasto == '2') {
      CaricaOCancella();
    } else if (tasto != tasto_f1) {
      BeepTasto(tasto, 4);
    }
  }
}

void StatoInizialeZedra() {
  cliente = ZEDRA_CLIENTE;
  hw_ver = 0;
}

}  // namespace zedra
