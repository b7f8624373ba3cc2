// COMUNI: link transactions, their text-mode screens and the shared screen helpers.
#include "COMUNI/HEADERS/COMUNI.h"

#include <cstring>

#include "LIBRARY/SERIALE.h"
#include "pc/bgi/graphics.h"
#include "pc/dos/dos.h"

namespace zedra {

std::uint8_t recived_byte = 0;
std::uint8_t recived_byte_l = 0;
std::int16_t num_timeout = 0;
std::int16_t pressed = 0;

static_assert(ZEDRA_CLIENTE == ZEDRA_GRUPPO_GRAFICO_A || ZEDRA_CLIENTE == ZEDRA_GRUPPO_GRAFICO_B,
              "the configured customer code belongs to the graphic customer group");

namespace {

// Pause after a wait that ran out or an answer that is not understood.
constexpr unsigned pausa_ms = 100;
// The longest quiet line waits for a line that never falls quiet (a unit that keeps sending).
constexpr unsigned quiete_massima_ms = 10 * pausa_ms;
// The quiet line after part of an answer came (AccorciaQuiete): seven byte times at 4800 baud
// (a byte is 10 bits, about 2.1 ms), longer than the unit's own limit of five byte times of
// idle line, after which it has dropped whatever it was receiving.
constexpr unsigned quiete_breve_ms = 15;

// Not 0 when an answer wait ran out or was ended by a key: the answer, or the rest of it, may
// still be on its way, late (a slow unit, an adapter that holds bytes), and must not be taken
// for the answer to the next request, which waits first for this many ms of quiet line.
unsigned quiete_dovuta_ms = 0;

const char testo_connection_error[] = "CONNECTION ERROR !";
const char testo_timeout[] = "TIMEOUT ERROR !";
const char testo_premere[] = "Press any key to continue";

// Code page 437 frame characters: horizontal, vertical, top left, top right, bottom left,
// bottom right.
constexpr std::uint8_t linea_singola[6] = {0xC4, 0xB3, 0xDA, 0xBF, 0xC0, 0xD9};
constexpr std::uint8_t linea_doppia[6] = {0xCD, 0xBA, 0xC9, 0xBB, 0xC8, 0xBC};

// Drops the stale bytes of an earlier answer.
void ScartaRicevuti() {
  std::uint8_t ch;
  while (NumCarR() != 0) ReciveCar(&ch);
}

// The answer wait: until the request has left the transmit buffer, then up to 2n + 24 pauses
// of 1 ms for n answer bytes, ended early by a waiting key when guarda_tastiera is set. A
// request that was never queued (inviata false) gets no answer: its wait runs its whole time
// and takes no waiting byte for one. While the UART is still sending the request's last bytes,
// what arrives is dropped: the unit answers only a whole request, so those bytes are the tail of
// something earlier (an extra byte of the last answer, an echo). The pauses count from the
// start all the same. A byte that arrives in the pause in which the request's end is seen cannot
// be the answer either: its first byte comes a turnaround and a byte time after the request.
std::int16_t Attesa(std::int16_t n_caratteri, bool guarda_tastiera, bool inviata) {
  pressed = 0;
  while (inviata && NumCarT() != 0) {
  }
  bool richiesta_in_linea = inviata && !TrasmissioneFinita();
  std::int16_t cont_timeout = static_cast<std::int16_t>(2 * n_caratteri + 25);
  for (;;) {
    if (richiesta_in_linea) {
      richiesta_in_linea = !TrasmissioneFinita();
      ScartaRicevuti();
      AzzeraCheckSum();  // the answer's checksum starts with its first byte
    } else if (inviata && NumCarR() >= n_caratteri) {
      break;
    }
    if (--cont_timeout == 0) break;
    if (guarda_tastiera && dos::kbhit()) break;
    dos::delay(1);
  }
  if (guarda_tastiera && dos::kbhit()) {
    pressed = 1;
    quiete_dovuta_ms = pausa_ms;
    return 1;
  }
  if (cont_timeout != 0) return 0;
  ++num_timeout;
  quiete_dovuta_ms = pausa_ms;
  return 1;
}

// Waits until no byte has arrived for quiete_ms in a row, or quiete_massima_ms at most,
// dropping what comes; a waiting key ends it when guarda_tastiera is not 0.
void Quiete(unsigned quiete_ms, std::int8_t guarda_tastiera) {
  unsigned quieti = 0;
  for (unsigned ms = 0; quieti < quiete_ms && ms < quiete_massima_ms; ++ms) {
    // The request that follows ends on the key as soon as it is sent, taking nothing.
    if (guarda_tastiera && dos::kbhit()) return;
    dos::delay(1);
    if (NumCarR() != 0) {
      ScartaRicevuti();
      quieti = 0;
    } else {
      ++quieti;
    }
  }
  quiete_dovuta_ms = 0;
}

// Queues the request and its checksum, all of it or nothing: a request cut short would reach
// the unit as the start of another one, and the tool would take a stale answer for its own.
// SpazioT() only grows until the main flow queues, so no TrasmCar below is refused; one that
// were would mean the room was not what it said, and nothing more is queued after it.
bool RichiestaAccodata(const std::uint8_t* richiesta, std::int16_t lunghezza) {
  if (SpazioT() < lunghezza + 1) return false;
  for (std::int16_t i = 0; i < lunghezza; ++i)
    if (TrasmCar(richiesta[i]) != 0) return false;
  return TrasmCar(CheckSum()) == 0;
}

// Starts an attempt of a general transaction, waits for the first two answer bytes and takes
// the first, with the checksum cleared before it. True when it is risposta_ok and the attempt goes on;
// false after a refusal (the request is repeated at once), after the 100 ms pause for a byte
// that is no answer, or when the wait failed after the pause, which lasts until the line has
// been quiet for 100 ms.
bool RispostaAccolta(const std::uint8_t* richiesta, std::int16_t lunghezza) {
  if (RichiestaEAttesa(richiesta, lunghezza, 2, 1)) {
    LineaQuieta(0);
    return false;
  }
  return PrimoByteRisposta();
}

// End of a general transaction: 1 without a screen after a key, 0 after an answer, else the
// time-out screen and 1.
std::int16_t EsitoGenerale() {
  if (pressed == 1) return 1;
  if (num_timeout <= max_timeout) return 0;
  TimeOutScreen();
  return 1;
}

void MessaggioTesto(const char* s) {
  dos::gotoxy(5, 12);
  dos::cputs(s);
  dos::gotoxy(5, 14);
  dos::cputs(testo_premere);
}

}  // namespace

bool GruppoGrafico(std::int8_t codice) { return codice == gruppo_grafico_a || codice == gruppo_grafico_b; }

void TonoRifiuto(unsigned hz) {
  dos::sound(hz);
  dos::delay(50);
  dos::nosound();
}

void BeepTastoSenzaSegno(int tasto, unsigned fattore) { TonoRifiuto(fattore * static_cast<std::uint8_t>(tasto) + 10u); }

void BeepTasto(int tasto, int fattore) {
  const int hz = fattore * static_cast<std::int8_t>(tasto) + 10;
  if (hz > 0) dos::sound(static_cast<unsigned>(hz));
  dos::delay(50);
  dos::nosound();
}

bool PrimoByteRisposta() {
  std::uint8_t ch;
  ReciveCar(&ch);
  if (ch == risposta_rifiuto) return false;
  if (ch != risposta_ok) {
    dos::delay(pausa_ms);
    return false;
  }
  return true;
}

std::int16_t AspettaCaratteri(std::int16_t n_caratteri) { return Attesa(n_caratteri, true, true); }

std::int16_t AspettaCaratteriSenzaTastiera(std::int16_t n_caratteri) { return Attesa(n_caratteri, false, true); }

void LineaQuieta(std::int8_t guarda_tastiera) { Quiete(pausa_ms, guarda_tastiera); }

void AccorciaQuiete() {
  if (quiete_dovuta_ms != 0 && pressed == 0 && NumCarR() != 0) quiete_dovuta_ms = quiete_breve_ms;
}

std::int16_t RichiestaEAttesa(const std::uint8_t* richiesta, std::int16_t lunghezza, std::int16_t n_risposta,
                              std::int8_t guarda_tastiera) {
  if (quiete_dovuta_ms != 0) Quiete(quiete_dovuta_ms, guarda_tastiera);
  ScartaRicevuti();
  AzzeraCheckSum();
  const bool accodata = RichiestaAccodata(richiesta, lunghezza);
  AzzeraCheckSum();
  return Attesa(n_risposta, guarda_tastiera != 0, accodata);
}

std::int16_t RiceviDatoGenerale(std::uint8_t comando, std::int8_t si_address, std::uint8_t address,
                                std::int8_t due_byte) {
  const std::uint8_t richiesta[2] = {comando, address};
  num_timeout = 0;
  bool letto = false;
  do {
    if (!RispostaAccolta(richiesta, si_address ? 2 : 1)) continue;
    ReciveCar(&recived_byte);
    if (due_byte) {
      if (AspettaCaratteri(2)) continue;
      ReciveCar(&recived_byte_l);
    } else if (AspettaCaratteri(1)) {
      continue;
    }
    const std::uint8_t somma = CheckSum();
    std::uint8_t ch;
    ReciveCar(&ch);
    letto = ch == somma;
  } while (!letto && num_timeout <= max_timeout && pressed != 1);
  return EsitoGenerale();
}

std::int16_t MandaComandoGenerale(std::uint8_t comando, std::int8_t si_dato, std::uint8_t value, std::int8_t due_byte,
                                  std::uint8_t byte_alto) {
  std::uint8_t richiesta[3] = {comando};
  std::int16_t lunghezza = 1;
  if (due_byte) richiesta[lunghezza++] = byte_alto;
  if (si_dato) richiesta[lunghezza++] = value;
  num_timeout = 0;
  bool fatto = false;
  do {
    if (!RispostaAccolta(richiesta, lunghezza)) continue;
    const std::uint8_t somma = CheckSum();  // risposta_ok, the first byte
    std::uint8_t ch;
    ReciveCar(&ch);
    fatto = ch == somma;
  } while (!fatto && num_timeout <= max_timeout && pressed != 1);
  return EsitoGenerale();
}

void Connessione(std::int8_t cliente) {
  num_timeout = 0;
  std::int16_t non_contati = 0;
  bool identificata = false;
  while (!identificata && num_timeout <= max_timeout && non_contati < max_tentativi_non_contati) {
    if (RichiestaEAttesa(&cmd_connessione, 1, 2, 0)) continue;
    std::uint8_t primo, secondo;
    ReciveCar(&primo);
    if (primo == risposta_rifiuto) {
      ++non_contati;
      continue;
    }
    ReciveCar(&secondo);
    bool nota = primo == static_cast<std::uint8_t>(cliente) || primo == static_cast<std::uint8_t>(cliente_universale);
    if (secondo != primo || !nota) {
      MessaggioError(testo_connection_error);
      Disconnessione();
      dos::exit(1);
    }
    identificata = true;
  }
  if (!identificata) {
    MessaggioError(testo_connection_error);
    dos::exit(1);
  }
}

void Disconnessione() {
  num_timeout = 0;
  std::int16_t non_contati = 0;
  bool confermata = false;
  while (!confermata && num_timeout < max_timeout && non_contati < max_tentativi_non_contati) {
    if (RichiestaEAttesa(&cmd_disconnessione, 1, 2, 0)) continue;
    std::uint8_t primo, secondo;
    ReciveCar(&primo);
    if (primo != risposta_rifiuto) {
      ReciveCar(&secondo);
      confermata = primo == risposta_ok && secondo == risposta_ok;
    }
    if (!confermata) ++non_contati;
  }
}

void MessaggioError(const char* s) {
  dos::clrscr();
  MessaggioTesto(s);
  dos::getch();
}

void DisegnaErroreGrafico(const char* testo) {
  bgi::cleardevice();
  bgi::setcolor(bgi::YELLOW);
  bgi::rectangle(0, 0, bgi::getmaxx(), bgi::getmaxy());
  bgi::setcolor(bgi::RED);
  bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 0);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
  bgi::outtextxy(bgi::getmaxx() / 2, bgi::getmaxy() / 2, testo);
  bgi::rectangle(138, 215, 502, 294);
}

void TimeOutScreen() {
  if (GruppoGrafico(cliente)) {
    DisegnaErroreGrafico(testo_timeout);
    bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::CENTER_TEXT);
  } else {
    Screen();
    MessaggioTesto(testo_timeout);
  }
  dos::getch();
}

void Screen() {
  dos::clrscr();
  CreaRettangolo(1, 79, 1, 25, 14, 0);
  dos::textcolor(15);
}

void CreaRettangolo(std::int16_t x1, std::int16_t x2, std::int16_t y1, std::int16_t y2, std::int16_t color,
                    std::int8_t two_line) {
  const std::uint8_t* c = two_line ? linea_doppia : linea_singola;
  dos::textcolor(color);
  for (int x = x1 + 1; x <= x2 - 1; ++x) {
    dos::gotoxy(x, y1);
    dos::putch(c[0]);
    dos::gotoxy(x, y2);
    dos::putch(c[0]);
  }
  const int angoli[4][2] = {{x1, y1}, {x2, y1}, {x1, y2}, {x2, y2}};
  for (int i = 0; i < 4; ++i) {
    dos::gotoxy(angoli[i][0], angoli[i][1]);
    dos::putch(c[2 + i]);
  }
  for (int y = y1 + 1; y <= y2 - 1; ++y) {
    dos::gotoxy(x1, y);
    dos::putch(c[1]);
    dos::gotoxy(x2, y);
    dos::putch(c[1]);
  }
}

void CentraStringa(const char* s, std::uint16_t y, std::int16_t middle_x, std::uint8_t color, std::int8_t pulisci) {
  if (pulisci) Screen();
  dos::textcolor(color);
  dos::gotoxy(middle_x - static_cast<int>(std::strlen(s) / 2), y);
  dos::cputs(s);
  dos::textcolor(15);
}

void ContornaTesto(const char* s, std::int16_t color, std::int16_t x_justify, std::int16_t y_justify, std::int16_t x,
                   std::int16_t y) {
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
  bgi::setcolor(color);
  int top, bottom;
  switch (y_justify) {
    case 0: top = y - 16, bottom = y + 8; break;
    case 1: top = y - 12, bottom = y + 12; break;
    case 2: top = y - 8, bottom = y + 16; break;
    default: return;
  }
  const int lunghezza = static_cast<int>(std::strlen(s));
  int left, right;
  switch (x_justify) {
    case 0: left = x - 8, right = x + 8 * (lunghezza + 1); break;
    case 1: left = x - 8 * (lunghezza / 2 + 1), right = x + 8 * (lunghezza / 2 + 1); break;
    default: left = x - 8 * (lunghezza + 1), right = x + 8;
  }
  bgi::rectangle(left, top, right, bottom);
}

void StatoInizialeComuni() {
  quiete_dovuta_ms = 0;
  recived_byte = 0;
  recived_byte_l = 0;
  num_timeout = 0;
  pressed = 0;
}

}  // namespace zedra
