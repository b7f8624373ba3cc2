// VIEWPAR: the parameter display and its gauges.
#include "LIBRARY/VIEWPAR.h"

#include <cmath>
#include <cstdio>

#include "COMUNI/HEADERS/COMUNI.h"
#include "COMUNI/HEADERS/PROTOCOLLO.h"
#include "COMUNI/HEADERS/TASTI.h"
#include "LIBRARY/SERIALE.h"
#include "LIBRARY/SHARE.h"
#include "LIBRARY/TESTI.h"
#include "LIBRARY/ZEDRA.h"
#include "pc/bgi/graphics.h"
#include "pc/dos/dos.h"

namespace zedra {

// Shows the unit's live values as numbers and gauges until Esc or the timeout limit ends the view.
// VisualizzazioneParametri draws the fixed screen, reads the settings and the thresholds, then
// loops: LeggiDatiVivi fills buffer_dati, ScriviParametro sends changed bytes to their number and
// gauge, and the block is copied to buffer_dati_old. The gauges draw over what is already there,
// so they need the old values to erase the last state, and a flag_dati of 0 on the first pass,
// when nothing has been drawn yet.
std::uint8_t buffer_dati[25] = {};
std::uint8_t buffer_dati_old[25] = {};
std::uint32_t buffer_giri[2] = {};
// Becomes 1 once the unit reports its default flag and stays so until the view is opened again.
// The red default marks are drawn only while it is 1.
std::uint8_t pseudo_default = 0;

namespace {

constexpr int byte_dati_vivi = 9;

// Positions of buffer_dati.
enum : int {
  // Positions 0 to 8 follow the byte order of a live block. The same numbers index campi and
  // choose the case in ScriviParametro, so none can be moved alone.
  pos_lambda = 0,
  pos_colore_lambda = 1,
  pos_tps = 2,
  pos_minimo_tps = 3,
  pos_zona = 4,
  pos_giri = 5,
  pos_riferimento = 6,
  pos_attuatore = 7,
  pos_default = 8,
  // From here on the entries are not part of the live block. They hold settings read once and
  // values worked out here, and the copy at the end of each cycle does not reach them.
  pos_lampada = 9,
  pos_barra = 10,
  pos_tipo_sonda = 11,
  pos_offset_tps = 12,
  // This entry and the next three must stay together in this order, because LeggiSoglie stores its
  // four answers at pos_offset_tps + i.
  pos_soglia_grigia = 13,
  pos_soglia_verde = 14,
  pos_soglia_gialla = 15,
  pos_accensione = 16,
  pos_apertura_massima = 17,
  pos_apertura_minima = 18,
  pos_tipo_tps = 19,
  pos_offset_mono = 20,
};

// TPS types (option indexes of the configuration item).
constexpr std::uint8_t tps_inverso = 1, tps_switch = 2, tps_switch_inverso = 3, tps_mono = 4, tps_adapter = 5;

bool TpsInverso(std::uint8_t tipo) { return tipo == tps_inverso || tipo == tps_switch_inverso; }
bool TpsSwitch(std::uint8_t tipo) { return tipo == tps_switch || tipo == tps_switch_inverso; }

// A voltage in TPS bar units, 0-24 over 0-5 V.
std::uint8_t UnitaBarra(std::uint8_t digitale) {
  // Each unit is 0.2 V: 2.5 V gives 12.5 and so bar 12.
  return static_cast<std::uint8_t>(std::floor(ConversioneDigitaleAnalogica(digitale) * 5.0));
}

// The numeric fields: row, label, unit.
struct Campo {
  int y;
  const char* etichetta;
  const char* unita;
};
const Campo campi[byte_dati_vivi] = {
    {70, txt_campo_lambda, "V"},
    {0, nullptr, nullptr},
    {100, txt_campo_tps, "V"},
    {130, txt_campo_minimo_tps, "V"},
    {0, nullptr, nullptr},
    {160, txt_campo_giri, "RPM"},
    {190, txt_campo_riferimento_giri, "RPM"},
    {220, txt_campo_posizione_attuatore, ""},
    {250, txt_campo_posizione_default, ""},
};

// Dial: centre, face radius, the tick lines every 500 rpm from 0 to 6000 and the labels.
constexpr int dial_x = 150, dial_y = 377, dial_raggio = 45;
struct Linea {
  int x1, y1, x2, y2;
};
// Clockwise from 0 at the lower left, outer end first. Ticks at full thousands reach in to about
// 35 pixels from the centre, those at the halves to 40, so the needle of 30 pixels never wipes
// them.
constexpr Linea tacche[13] = {{118, 408, 125, 401}, {108, 394, 113, 392}, {105, 377, 115, 377}, {108, 359, 113, 361},
                              {118, 345, 125, 352}, {132, 335, 134, 340}, {150, 332, 150, 342}, {167, 335, 165, 340},
                              {181, 345, 174, 352}, {191, 359, 186, 361}, {195, 377, 185, 377}, {191, 394, 186, 392},
                              {181, 408, 174, 401}};
struct Etichetta {
  int x, y;
  const char* testo;
};
constexpr Etichetta etichette_dial[7] = {{111, 415, "0"}, {95, 377, "1"},  {111, 338, "2"}, {150, 322, "3"},
                                         {188, 338, "4"}, {205, 377, "5"}, {188, 415, "6"}};

// Lambda lamps: lamp k (0 at the bottom) centred at (560, 276 - 20k).
constexpr int lampade = 10;
int LampadaY(int k) { return 276 - 20 * k; }

// Actuator column: frame, and the row of position v.
int RigaAttuatore(int v) { return 283 - 2 * v / 3; }

// TPS bar i: (345 + 10i, 437 - 3i)-(350 + 10i, 440).
constexpr int barre = 25;
void Barra(int i) { bgi::bar(345 + 10 * i, 437 - 3 * i, 350 + 10 * i, 440); }
void ContornoBarra(int i) { bgi::rectangle(345 + 10 * i, 437 - 3 * i, 350 + 10 * i, 440); }

int ColoreZona(std::uint8_t zona, int altrimenti) {
  switch (zona) {
    case 0: return bgi::LIGHTGRAY;
    case 1: return bgi::GREEN;
    case 2: return bgi::YELLOW;
    case 3: return bgi::RED;
    default: return altrimenti;
  }
}

int ColoreLambda(std::uint8_t codice) {
  switch (codice) {
    case 0: return bgi::GREEN;
    case 1: return bgi::YELLOW;
    case 2: return bgi::RED;
    default: return bgi::BLUE;
  }
}

void ScriviCampo(int indice, const char* testo) {
  const int y = campi[indice].y;
  // outtextxy paints just the strokes of the letters, so the old digits have to be cleared first.
  // The cleared box stops at 246 because the unit is written from 247.
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::BLUE);
  bgi::bar(208, y, 246, y + 8);
  bgi::setcolor(bgi::YELLOW);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
  bgi::outtextxy(208, y, testo);
}

// Volts with at most two significant digits: 2.5, 0.98, 4.
void ScriviVolt(int indice, std::uint8_t digitale) {
  char testo[25];
  std::snprintf(testo, sizeof testo, "%.2g", static_cast<double>(ConversioneDigitaleAnalogica(digitale)));
  ScriviCampo(indice, testo);
}

void ScriviNumero(int indice, unsigned long n) {
  char testo[25];
  std::snprintf(testo, sizeof testo, "%lu", n);
  ScriviCampo(indice, testo);
}

void Tacca(int v) {
  const int y = RigaAttuatore(v);
  bgi::line(394, y, 400, y);
  bgi::line(424, y, 430, y);
}

void AggiornaLambda(std::int16_t flag_dati) {
  const float volt = ConversioneDigitaleAnalogica(buffer_dati[pos_lambda]);
  int k;
  if (buffer_dati[pos_tipo_sonda] == 0) {
    // One lamp stands for 0.1 V on the 0-1 V sensor, for 0.1 V counted from 0.7 V on type 5, and
    // for 0.5 V on the others. So 0.45 V lights lamp 4 on type 0, 1.25 V lights lamp 5 on type 5,
    // and 5 V on the rest gives 10, which the cap below brings to 9.
    k = static_cast<int>(std::floor(volt * 10.0));
  } else if (buffer_dati[pos_tipo_sonda] == 5) {
    const float t = static_cast<float>((volt - 0.7) * 10.0);
    k = t < 0 ? 0 : static_cast<int>(t);
  } else {
    k = static_cast<int>(std::floor(volt * 2.0));
  }
  if (k > lampade - 1) k = lampade - 1;
  buffer_dati[pos_lampada] = static_cast<std::uint8_t>(k);
  if (k != buffer_dati_old[pos_lampada] || flag_dati == 0) {
    bgi::setfillstyle(bgi::SOLID_FILL, bgi::BLUE);
    // The old lamp goes out before the new one is lit. On the first pass both may be the same
    // lamp, and the other order would leave it dark.
    bgi::floodfill(560, LampadaY(buffer_dati_old[pos_lampada]), bgi::WHITE);
    bgi::setfillstyle(bgi::SOLID_FILL, ColoreLambda(buffer_dati[pos_colore_lambda]));
    bgi::floodfill(560, LampadaY(k), bgi::WHITE);
    bgi::setfillstyle(bgi::SOLID_FILL, bgi::BLUE);
  }
  buffer_dati_old[pos_lampada] = static_cast<std::uint8_t>(k);
}

void AggiornaTPS(std::int16_t flag_dati) {
  const std::uint8_t tipo = buffer_dati[pos_tipo_tps];
  const std::uint8_t zona = buffer_dati[pos_zona];
  std::uint8_t t = buffer_dati[pos_tps];
  if (TpsInverso(tipo)) t = static_cast<std::uint8_t>(255 - t);
  const std::uint8_t cima = UnitaBarra(t);
  buffer_dati[pos_barra] = cima;
  // The grey threshold follows the lowest idle reading; the yellow one the highest bar in the
  // cruise zone.
  if (zona == 0 && tipo != tps_mono) {
    const std::uint8_t m =
        UnitaBarra(static_cast<std::uint8_t>(buffer_dati[pos_minimo_tps] + buffer_dati[pos_offset_tps]));
    if (m < buffer_dati[pos_soglia_grigia]) buffer_dati[pos_soglia_grigia] = m;
  }
  if (zona == 2 && cima > buffer_dati[pos_soglia_gialla]) buffer_dati[pos_soglia_gialla] = cima;

  const std::uint8_t vecchia = buffer_dati_old[pos_barra];
  const bool zona_cambiata = zona != buffer_dati_old[pos_zona];
  if (tipo == tps_adapter) {
    if (flag_dati == 0 || zona_cambiata) BarreTPSAdapter();
  } else if (flag_dati == 0 || cima > vecchia) {
    DisegnaBarreTPS(0, cima, 1);
  } else if (cima < vecchia) {
    DisegnaBarreTPS(cima, vecchia, 0);
  } else if (zona_cambiata) {
    DisegnaBarreTPS(cima, cima, 1);
  }
  buffer_dati_old[pos_barra] = cima;
  buffer_dati_old[pos_zona] = zona;
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::BLUE);
}

void AggiornaLancetta(std::int16_t flag_dati) {
  if (buffer_giri[0] != buffer_giri[1] || flag_dati == 0) {
    DisegnaLancettaGiri(1, bgi::LIGHTGRAY);  // grey on the grey face: the old needle goes
    DisegnaLancettaGiri(0, bgi::RED);
    // Both needles end in the centre, so wiping the old one cuts through the hub, which is drawn
    // again on top.
    bgi::setcolor(bgi::RED);
    for (int r = 1; r <= 3; ++r) bgi::circle(dial_x, dial_y, r);
  }
  buffer_giri[1] = buffer_giri[0];
}

void AggiornaAttuatore(std::int16_t flag_dati) {
  const int nuova = buffer_dati[pos_attuatore], vecchia = buffer_dati_old[pos_attuatore];
  const int y = RigaAttuatore(nuova);
  bgi::setcolor(bgi::WHITE);
  bgi::line(402, y, 422, y);
  // Rows are compared, not values, because two values can share a row: 102 and 103 both give 283 -
  // 68 = 215. Erasing on a difference in value would then remove the line just drawn.
  if (flag_dati != 0 && RigaAttuatore(vecchia) != y) {
    bgi::setcolor(bgi::BLUE);
    bgi::line(403, RigaAttuatore(vecchia), 421, RigaAttuatore(vecchia));
  }
  bgi::setfillstyle(bgi::INTERLEAVE_FILL, bgi::LIGHTRED);
  // Both fills run until they meet white, that is the column walls and the new level line. An old
  // line still standing would stop them halfway, so it is erased first, from 403 to 421 to spare
  // the walls.
  bgi::floodfill(412, y - 1, bgi::WHITE);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::LIGHTBLUE);
  bgi::floodfill(412, y + 1, bgi::WHITE);
}

void AggiornaTacche(std::int16_t flag_dati) {
  bgi::setcolor(bgi::YELLOW);
  Tacca(buffer_dati[pos_apertura_massima]);
  Tacca(buffer_dati[pos_apertura_minima]);
  if (pseudo_default == 1) {
    bgi::setcolor(bgi::LIGHTRED);
    Tacca(buffer_dati[pos_default]);
    if (flag_dati != 0 && RigaAttuatore(buffer_dati_old[pos_default]) != RigaAttuatore(buffer_dati[pos_default])) {
      bgi::setcolor(bgi::BLUE);
      Tacca(buffer_dati_old[pos_default]);
    }
  }
}

void DisegnaQuadranti() {
  bgi::setcolor(bgi::LIGHTRED);
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
  bgi::outtextxy(412, 70, txt_posizione_motore);
  bgi::outtextxy(560, 70, "LAMBDA");
  bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 0);
  bgi::outtextxy(390, 360, "TPS");
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);

  bgi::setcolor(bgi::YELLOW);
  bgi::circle(dial_x, dial_y, dial_raggio);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::LIGHTGRAY);
  // The fill stops at yellow only and would paint over the blue ticks, so they come after it. They
  // touch the rim, hence the second circle.
  bgi::floodfill(dial_x, dial_y, bgi::YELLOW);
  bgi::setcolor(bgi::BLUE);
  for (const Linea& l : tacche) bgi::line(l.x1, l.y1, l.x2, l.y2);
  bgi::setcolor(bgi::YELLOW);
  bgi::circle(dial_x, dial_y, dial_raggio);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::CENTER_TEXT);
  for (const Etichetta& e : etichette_dial) bgi::outtextxy(e.x, e.y, e.testo);
  bgi::setcolor(bgi::LIGHTRED);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
  bgi::outtextxy(dial_x, 432, "RPMx1000");
}

void DisegnaSchermo() {
  const int maxx = bgi::getmaxx(), maxy = bgi::getmaxy();
  bgi::cleardevice();
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
  bgi::setcolor(bgi::YELLOW);
  bgi::rectangle(0, 0, maxx, maxy);
  bgi::rectangle(16, 54, 301, 274);
  bgi::rectangle(317, 54, maxx - 16, 300);
  bgi::rectangle(317, 316, maxx - 16, maxy - 16);
  bgi::rectangle(16, 290, 301, maxy - 16);
  bgi::setcolor(bgi::LIGHTRED);
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
  bgi::outtextxy(maxx / 2, 25, txt_menu_parametri);
  bgi::rectangle(210, 15, 438, 43);

  DisegnaQuadranti();

  bgi::setcolor(bgi::WHITE);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
  for (const Campo& c : campi) {
    if (c.etichetta == nullptr) continue;
    bgi::outtextxy(32, c.y, c.etichetta);
    bgi::outtextxy(247, c.y, c.unita);
  }
  // Lamps and column must be closed white outlines: the later flood fills stop at white and would
  // spill over the screen through a gap.
  for (int k = 0; k < lampade; ++k) bgi::circle(560, LampadaY(k), 8);
  bgi::rectangle(402, 86, 422, 284);
  bgi::setcolor(bgi::LIGHTBLUE);
  for (int i = 1; i < barre; ++i) ContornoBarra(i);
}

// Cell read: the selection, then the one-byte read, whatever the selection returned.
std::uint8_t ValoreCella(std::uint8_t cella) {
  SelezionaCella(cella);
  // The answer arrives in the shared recived_byte, which the next read overwrites, so it is
  // returned at once.
  LeggiCellaSelezionata();
  return recived_byte;
}

std::uint8_t ValoreIndirizzo(std::uint8_t indirizzo) {
  LeggiIndirizzo(indirizzo);
  return recived_byte;
}

// 1 when the unit answered a read of the status address with the default flag set.
bool FlagDefault() {
  // The bit is tested only after a read that returned 0; otherwise recived_byte could still hold
  // the answer to an earlier request.
  return RiceviDatoGenerale(cmd_leggi_indirizzo, 1, ind_stato, 0) == 0 && (recived_byte & bit_stato_default) != 0;
}

// The TPS offset and the three thresholds (addresses ind_offset_tps to 0xC1), each asked again
// until the unit answers it; the thresholds are kept in bar units. Any first byte but the refusal is
// taken as the answer's start. Ends on 20 waits that ran out or on a key. A read repeated
// after a wait that ran out goes out on a quiet line (RichiestaEAttesa), no longer at once: the
// late answer to one address is dropped, never kept as the value of the next.
void LeggiSoglie() {
  int i = 0;
  do {
    const std::uint8_t richiesta[2] = {cmd_leggi_indirizzo, static_cast<std::uint8_t>(ind_offset_tps + i)};
    // In a do-while, continue jumps to the test at the bottom, so a failed read repeats the same i
    // while the timeout limit and the key are still checked.
    if (RichiestaEAttesa(richiesta, 2, 2, 1)) continue;
    std::uint8_t primo, somma;
    ReciveCar(&primo);
    if (primo == risposta_rifiuto) continue;
    std::uint8_t& valore = buffer_dati[pos_offset_tps + i];
    ReciveCar(&valore);
    if (AspettaCaratteri(1)) continue;
    ReciveCar(&somma);
    // The sum covers the byte as sent, modulo 256, so it has to be checked before the value is
    // turned into bar units.
    if (somma != static_cast<std::uint8_t>(primo + valore)) continue;
    if (buffer_dati[pos_tipo_tps] == tps_mono) {
      // With the single-point TPS the thresholds are counted from its offset (ind_offset_mono), which
      // is also the grey threshold.
      if (i > 1) valore = UnitaBarra(static_cast<std::uint8_t>(valore + buffer_dati[pos_offset_mono]));
      // Set on each pass, so the byte just received for the grey threshold at i = 1 is replaced
      // straight away.
      buffer_dati[pos_soglia_grigia] = UnitaBarra(buffer_dati[pos_offset_mono]);
    } else if (i != 0) {
      valore = UnitaBarra(valore);
    }
    ++i;
  } while (i < 4 && num_timeout < max_timeout && pressed == 0);
}

void MessaggioTimeOut() {
  DisegnaErroreGrafico(txt_errore_time_out);
  dos::getch();
}

// One live-data block into buffer_dati[0..8]: true when it came whole with its checksum. After
// a wait that ran out, the next cycle's request waits for a quiet line (RichiestaEAttesa), so
// that the loop never falls one answer behind the unit; a short one when part of the answer
// came (AccorciaQuiete), since a lost byte is the common fault and the loop repeats at once.
bool LeggiDatiVivi() {
  if (RichiestaEAttesa(&cmd_dati_vivi, 1, 2, 1)) {
    AccorciaQuiete();
    return false;
  }
  if (!PrimoByteRisposta()) return false;
  if (AspettaCaratteri(byte_dati_vivi + 1)) {
    AccorciaQuiete();
    return false;
  }
  std::uint8_t checksum = risposta_ok;
  for (int i = 0; i < byte_dati_vivi; ++i) {
    ReciveCar(&buffer_dati[i]);
    checksum = static_cast<std::uint8_t>(checksum + buffer_dati[i]);
  }
  std::uint8_t ch;
  ReciveCar(&ch);
  return ch == checksum;
}

}  // namespace

void DisegnaLancettaGiri(std::int16_t cella_buffer, std::int16_t colore) {
  std::uint32_t s = buffer_giri[cella_buffer];
  if (s > 6000) s = 6000;
  // 0 to 6000 rpm sweep about 270 degrees from the lower left over the top. At 0 the angle is
  // -0.785, and the needle starts at (129, 399); at 3000 it is 2.356 - 0.785 = 1.571, straight up
  // to (150, 348). Speeds above 6000 rest on the last tick.
  const double radianti = s * 9.4245 / 12.0 / 1000.0 - 0.785375;
  const int x = static_cast<int>(std::floor(30 * std::cos(radianti)));
  const int y = static_cast<int>(std::floor(30 * std::sin(radianti)));
  bgi::setcolor(colore);
  bgi::line(dial_x - x, dial_y - y, dial_x, dial_y);
}

void DisegnaBarreTPS(std::uint8_t indice_in, std::uint8_t indice_fin, std::int16_t aggiungi) {
  const std::uint8_t tipo = buffer_dati[pos_tipo_tps];
  std::uint8_t temp = buffer_dati[pos_tps];
  if (TpsInverso(tipo)) temp = static_cast<std::uint8_t>(255 - temp);
  const int colore_switch = temp < 128 ? bgi::LIGHTGRAY : bgi::YELLOW;
  int colore = bgi::BLUE;  // the fill in force
  for (int i = indice_in + 1; i < indice_fin; ++i) {
    if (aggiungi == 0) {
      colore = bgi::BLUE;
    } else if (TpsSwitch(tipo)) {
      colore = colore_switch;
    } else if (buffer_dati[pos_soglia_grigia] >= i) {
      colore = bgi::LIGHTGRAY;
    } else if (buffer_dati[pos_soglia_verde] >= i) {
      colore = bgi::GREEN;
    } else if (i < buffer_dati[pos_soglia_gialla]) {
      colore = bgi::YELLOW;
    } else {
      colore = bgi::RED;
    }
    bgi::setfillstyle(bgi::SOLID_FILL, colore);
    Barra(i);
    // A bar covers its own outline, so clearing it takes the outline away as well and it must be
    // drawn again.
    if (aggiungi == 0) {
      bgi::setcolor(bgi::LIGHTBLUE);
      ContornoBarra(i);
    }
  }
  if (aggiungi == 0) {
    bgi::setfillstyle(bgi::SOLID_FILL, bgi::BLUE);
    Barra(indice_fin);
    bgi::setcolor(bgi::LIGHTBLUE);
    ContornoBarra(indice_fin);
    return;
  }
  // The top bar shows the zone, not the thresholds. An unknown zone keeps the colour of the bar
  // below it, and zone 3 turns it red even for a switch TPS.
  colore = TpsSwitch(tipo) ? colore_switch : ColoreZona(buffer_dati[pos_zona], colore);
  if (buffer_dati[pos_zona] == 3) colore = bgi::RED;
  bgi::setfillstyle(bgi::SOLID_FILL, colore);
  Barra(indice_fin);
}

void BarreTPSAdapter() {
  const std::uint8_t zona = buffer_dati[pos_zona];
  bgi::setfillstyle(bgi::SOLID_FILL, zona > 2 ? bgi::RED : ColoreZona(zona, bgi::RED));
  for (int i = 0; i < barre; ++i) Barra(i);
}

void ScriviParametro(std::int16_t indice, std::int16_t flag_dati) {
  switch (indice) {
    case pos_lambda: {
      std::uint8_t v = buffer_dati[pos_lambda];
      if (buffer_dati[pos_tipo_sonda] == 3 || buffer_dati[pos_tipo_sonda] == 4) v = static_cast<std::uint8_t>(255 - v);
      ScriviVolt(indice, v);
      break;
    }
    case pos_colore_lambda: AggiornaLambda(flag_dati); break;
    case pos_tps: ScriviVolt(indice, buffer_dati[pos_tps]); break;
    case pos_minimo_tps:
      if (TpsInverso(buffer_dati[pos_tipo_tps]))
        buffer_dati[pos_minimo_tps] = static_cast<std::uint8_t>(255 - buffer_dati[pos_minimo_tps]);
      ScriviVolt(indice, buffer_dati[pos_minimo_tps]);
      break;
    case pos_zona: AggiornaTPS(flag_dati); break;
    case pos_giri:
      buffer_giri[0] = ConversioneGiri(buffer_dati[pos_giri], buffer_dati[pos_accensione]);
      ScriviNumero(indice, buffer_giri[0]);
      AggiornaLancetta(flag_dati);
      break;
    case pos_riferimento:
      ScriviNumero(indice, ConversioneGiri(buffer_dati[pos_riferimento], buffer_dati[pos_accensione]));
      break;
    case pos_attuatore:
      ScriviNumero(indice, buffer_dati[pos_attuatore]);
      AggiornaAttuatore(flag_dati);
      break;
    case pos_default:
      ScriviNumero(indice, buffer_dati[pos_default]);
      AggiornaTacche(flag_dati);
      break;
    default: break;
  }
  bgi::setcolor(bgi::YELLOW);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::BLUE);
}

void VisualizzazioneParametri() {
  DisegnaSchermo();
  num_timeout = 0;
  buffer_dati[pos_accensione] = ValoreCella(cella_accensione);
  buffer_dati[pos_tipo_sonda] = ValoreCella(cella_sonda);
  buffer_dati[pos_tipo_tps] = ValoreCella(cella_tps);
  buffer_dati[pos_apertura_massima] = ValoreIndirizzo(ind_massima_apertura);
  buffer_dati[pos_apertura_minima] = ValoreIndirizzo(ind_minima_apertura);
  buffer_dati[pos_offset_mono] = ValoreIndirizzo(ind_offset_mono);
  pseudo_default = 0;
  if (FlagDefault()) pseudo_default = 1;

  // This has to come after the reads above: the thresholds are converted with the TPS type and,
  // for tps_mono, with its offset.
  LeggiSoglie();
  if (pressed) return;
  if (num_timeout >= max_timeout) {
    MessaggioTimeOut();
    return;
  }

  // Waits used up during the setup do not count against the live loop, which starts with the full
  // allowance.
  num_timeout = 0;
  // buffer_dati_old still holds the last view's values, so comparing alone could leave fields
  // blank on the new screen; 0 forces all of them to be drawn once.
  std::int16_t flag_dati = 0;
  bool uscita = false;
  do {
    if (LeggiDatiVivi()) {
      for (std::int16_t indice = 0; indice < byte_dati_vivi; ++indice) {
        // The lamp colour and the zone go through with each good block, even unchanged, because
        // their gauges also follow other bytes: the lamp the lambda voltage, the bars the TPS
        // reading.
        if (buffer_dati[indice] == buffer_dati_old[indice] && flag_dati != 0 && indice != pos_colore_lambda &&
            indice != pos_zona)
          continue;
        // Reached when the default position has changed. The tests before FlagDefault spare a
        // serial request on the first pass, just after the flag was read, and once it is known to
        // be set.
        if (indice == pos_default && flag_dati == 1 && pseudo_default == 0 && FlagDefault()) pseudo_default = 1;
        ScriviParametro(indice, flag_dati);
      }
      // Copied after all fields are done, since the gauges still need the previous values to erase
      // their old marks.
      for (int i = 0; i < byte_dati_vivi; ++i) buffer_dati_old[i] = buffer_dati[i];
      flag_dati = 1;
    }
    // Checked even when a block failed, so Esc works while the unit is silent. Other keys are read
    // and dropped.
    if (dos::kbhit()) uscita = dos::getch() == tasto_esc;
  } while (!uscita && num_timeout < max_timeout);
  if (num_timeout >= max_timeout) TimeOutScreen();
}

}  // namespace zedra
