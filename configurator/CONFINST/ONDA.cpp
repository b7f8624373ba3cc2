// CONFINST: the square-wave emulation editor and the picture of the wave.
//
// The wave is buffer 13 (high time H), 14 (low time L), both in 20 ms units; 15 and 16 the
// disconnected-sensor time (remainder in 20 ms units, 0 standing for 256, and started units
// of 5.12 s, 0 meaning no disconnected phase); 17 the waves before each disconnected phase.
#include <cstdio>

#include "COMUNI/HEADERS/COMUNI.h"
#include "COMUNI/HEADERS/PROTOCOLLO.h"
#include "COMUNI/HEADERS/TASTI.h"
#include "LIBRARY/CONFINST.h"
#include "LIBRARY/SHARE.h"
#include "LIBRARY/TESTI.h"
#include "pc/bgi/graphics.h"
#include "pc/dos/dos.h"

namespace zedra {

namespace {

const char txt_standard[] = "STANDARD";
const char txt_tri_state[] = "TRI-STATE";

// The picture: one pixel is 20 ms; the levels at y 70 (high) and 120 (low), between x 30 and
// 620; a disconnected phase is a gap of 100 pixels.
constexpr int y_alto = 70, y_basso = 120;
constexpr int x_inizio = 30, x_fine = 620;
constexpr int gap = 100;
constexpr int gap_sinistro = 270, gap_destro = 370;  // the first disconnected phase
constexpr int y_etichetta = 95;

void Alto(int x1, int x2) { bgi::line(x1, y_alto, x2, y_alto); }
void Basso(int x1, int x2) { bgi::line(x1, y_basso, x2, y_basso); }
void Fronte(int x) { bgi::line(x, y_alto, x, y_basso); }

void Etichetta(int x) {
  bgi::setcolor(bgi::LIGHTRED);
  bgi::outtextxy(x, y_etichetta, txt_tri_state);
  bgi::setcolor(bgi::WHITE);
}

// A label followed by a value in general form with at most `cifre` significant digits.
void Valore(int y, const char* etichetta, int cifre, double valore) {
  char s[80];
  std::snprintf(s, sizeof s, "%s%.*g", etichetta, cifre, valore);
  bgi::outtextxy(50, y, s);
}

// The wave without disconnected phases, period after period from x 30, cut at x 620.
void OndaContinua(int h, int l) {
  // Both times 0 (only a unit can hold that: the entry never stores 0) would never reach the
  // end of the line: no period is drawn.
  if (h + l == 0) return;
  for (int s = x_inizio;; s += h + l) {
    const int e = s + h;
    if (e > x_fine) {
      if (s != x_fine) Alto(s, x_fine);
      return;
    }
    Alto(s, e);
    Fronte(e);
    if (e >= x_fine) return;
    const int f = e + l;
    if (f > x_fine) {
      Basso(e, x_fine);
      return;
    }
    Basso(e, f);
    Fronte(f);
  }
}

// One block of up to n periods drawn leftwards from r, each high level first; the x where it
// ended (30 when it ran into the left end).
int BloccoSinistro(int r, int h, int l, int n) {
  for (int p = 0, contati = 0;; ++p) {
    const int a = r - p * (h + l);
    const int b = a - h;
    if (b < x_inizio) {
      if (a != x_inizio) Alto(a, x_inizio);
      return x_inizio;
    }
    Alto(a, b);
    Fronte(b);
    const int c = r - (p + 1) * (h + l);
    if (c < x_inizio) {
      if (b != x_inizio) Basso(b, x_inizio);
      return x_inizio;
    }
    Basso(b, c);
    if (++contati == n) return c;
    Fronte(c);
  }
}

// The same rightwards from r, each low level first; 620 when it ran into the right end.
int BloccoDestro(int r, int h, int l, int n) {
  for (int p = 0, contati = 0;; ++p) {
    const int a = r + p * (h + l);
    const int b = a + l;
    if (b > x_fine) {
      if (a != x_fine) Basso(a, x_fine);
      return x_fine;
    }
    Basso(a, b);
    Fronte(b);
    const int c = r + (p + 1) * (h + l);
    if (c > x_fine) {
      if (b != x_fine) Alto(b, x_fine);
      return x_fine;
    }
    Alto(b, c);
    if (++contati == n) return c;
    Fronte(c);
  }
}

// Blocks of n periods on both sides of the first disconnected phase, each further phase a
// labelled gap, as long as room is left.
void OndaInterrotta(int h, int l, int n) {
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::CENTER_TEXT);
  Etichetta((gap_sinistro + gap_destro) / 2);
  for (int r = gap_sinistro;;) {
    const int c = BloccoSinistro(r, h, l, n);
    if (c <= x_inizio + gap) break;
    Etichetta(c - gap / 2);
    r = c - gap;
  }
  for (int r = gap_destro;;) {
    const int c = BloccoDestro(r, h, l, n);
    if (c >= x_fine - gap) break;
    Etichetta(c + gap / 2);
    r = c + gap;
  }
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::CENTER_TEXT);
}

// The standard wave, 0.36 s high and low without disconnected phases, as one group of writes;
// the first write that fails ends it (the bracket then stays open). Each byte of the record
// changes once the unit took its write, so the picture shows what the unit holds.
void OndaStandard() {
  struct Scrittura {
    int byte;  // of buffer
    std::uint8_t indirizzo, valore;
  };
  constexpr Scrittura standard[] = {{13, ind_onda_alto, 18},
                                    {14, ind_onda_basso, 18},
                                    {15, ind_sconnessa_resto, 0},
                                    {16, ind_sconnessa_unita, 0},
                                    {17, ind_numero_onde, 0}};
  if (ParentesiScrittura(1)) return;
  for (const Scrittura& s : standard) {
    if (ScriviIndirizzo(s.indirizzo, s.valore)) return;
    buffer[s.byte] = s.valore;
  }
  ParentesiScrittura(0);
}

// One field of the wave over the picture of the wave as it stands.
struct Campo {
  const char* titolo;
  const char* prompt;
  int colore;
  std::uint8_t codice;
};

void ChiediCampo(const Campo& c) {
  FinestraOndaQuadra();
  ScriviOnda(c.titolo, c.prompt, c.colore, bgi::WHITE);
  ImmissioneValore(c.codice, 313, 320, 54);
}

// The wave built field by field. The number of waves is asked only when a disconnected phase
// exists; then the final picture stays until a key.
void OndaCostruita() {
  const Campo campi[] = {{txt_onda_campo_alto, txt_valore_0_5_1_s, bgi::LIGHTRED, campo_onda_alto},
                         {txt_onda_campo_basso, txt_valore_0_5_1_s, bgi::GREEN, campo_onda_basso},
                         {txt_onda_campo_sconnessa, txt_valore_0_600_s, bgi::BLUE, campo_onda_sconnessa},
                         {txt_onda_campo_numero, txt_valore_1_255, bgi::CYAN, campo_onda_numero}};
  for (int i = 0; i < 3; ++i) ChiediCampo(campi[i]);
  if (buffer[16] == 0 && buffer[15] == 0) return;
  ChiediCampo(campi[3]);
  FinestraOndaQuadra();
  dos::getch();
}

}  // namespace

std::int16_t CostruzioneOnda() {
  FinestraSettaggi(txt_onda_emulazione, bgi::BLUE);
  SpostaSelezione(txt_standard, txt_onda_costruzione, 0, 1);
  std::uint8_t riga = 0;
  for (;;) {
    // One byte at a time: the 0 before an extended key is ignored, its scan code acts.
    const int tasto_set = dos::getch();
    if (tasto_set == tasto_esc) return 0;
    if (tasto_set == tasto_su && riga == 1) {
      SpostaSelezione(txt_standard, txt_onda_costruzione, 0, 1);
      riga = 0;
    } else if (tasto_set == tasto_giu && riga == 0) {
      SpostaSelezione(txt_onda_costruzione, txt_standard, 1, 0);
      riga = 1;
    } else if (tasto_set == tasto_invio) {
      if (riga == 0)
        OndaStandard();
      else
        OndaCostruita();
      return 0;
    }
  }
}

void ScriviOnda(const char* str1, const char* str2, int title_color, int color) {
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::DARKGRAY);
  bgi::bar(200, 270, 475, 320);
  bgi::setcolor(title_color);
  TitoloSottolineato(str1, 337, 280, 220, 455, 286);
  bgi::setcolor(color);
  bgi::outtextxy(337, 300, str2);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::CENTER_TEXT);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::LIGHTGRAY);
  bgi::bar(307, 312, 367, 326);
}

void FinestraOndaQuadra() {
  const int h = buffer[13], l = buffer[14];
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::DARKGRAY);
  bgi::bar(0, 0, 640, 480);
  bgi::setcolor(bgi::LIGHTGRAY);
  bgi::rectangle(4, 4, 636, 476);
  bgi::rectangle(2, 2, 638, 478);
  bgi::setcolor(bgi::GREEN);
  TitoloSottolineato(txt_onda_generata, 320, 30, 240, 400, 38);
  bgi::setcolor(bgi::WHITE);
  const bool continua = buffer[16] == 0;
  if (continua) {
    // A low lead-in and the first rising edge.
    Basso(20, x_inizio);
    Fronte(x_inizio);
  }

  bgi::settextjustify(bgi::LEFT_TEXT, bgi::CENTER_TEXT);
  Valore(160, txt_onda_tempo_alto, 2, static_cast<float>(h * 20) / 1000.0f);
  Valore(180, txt_onda_tempo_basso, 2, static_cast<float>(l * 20) / 1000.0f);
  if (continua) {
    OndaContinua(h, l);
    return;
  }
  const int resto = buffer[15] == 0 ? 256 : buffer[15];
  const float sconnessa = static_cast<float>(buffer[16] - 1) * 5.12f + static_cast<float>(resto) * 0.02f;
  Valore(200, txt_onda_tempo_sconnessa, 4, sconnessa);
  Valore(220, txt_onda_numero_impulsi, 4, buffer[17]);
  OndaInterrotta(h, l, buffer[17] == 0 ? 255 : buffer[17]);
}

}  // namespace zedra
