// CONFINST: the numeric entry of the configuration values and of the square-wave fields.
#include <cstdlib>

#include "COMUNI/HEADERS/COMUNI.h"
#include "COMUNI/HEADERS/PROTOCOLLO.h"
#include "COMUNI/HEADERS/TASTI.h"
#include "LIBRARY/CONFINST.h"
#include "LIBRARY/SHARE.h"
#include "LIBRARY/VIEWPAR.h"
#include "pc/bgi/graphics.h"
#include "pc/dos/dos.h"

namespace zedra {

namespace {

constexpr int max_caratteri = 6;
constexpr float massima_posizione = 240;
// The longest disconnected-sensor time: 117 started units of 5.12 s and no remainder.
constexpr float massime_unita_sconnessa = 117;

// The values typed as fractions: the times in seconds and the TPS voltages. The others are
// whole numbers, and a decimal point there is refused like a second one.
bool PrendeVirgola(std::uint8_t codice) {
  switch (codice) {
    case voce_sovrapposizione:
    case voce_cicchetto:
    case voce_tps_affondata:
    case voce_tps_sgancio:
    case campo_onda_alto:
    case campo_onda_basso:
    case campo_onda_sconnessa: return true;
    default: return false;
  }
}

// The converted value held in single precision, as the unit's byte is formed from it.
float Singola(double t) { return static_cast<float>(t); }

// t truncated toward zero; t lies between 0 and 255 wherever this is called.
std::uint8_t ByteDi(float t) { return static_cast<std::uint8_t>(static_cast<int>(t)); }

std::uint8_t AlPiu255(float t) { return t > 255 ? 255 : ByteDi(t); }

// The overlap time and the reading delay: 0 is coded 1. Only an exact 0 is: a value that
// truncates to 0 is stored as 0.
std::uint8_t NullaComeUno(float t) {
  if (t == 0) return 1;
  return AlPiu255(t);
}

// The engine-speed byte for v rpm on the ignition type in buffer[0]; 0 rpm is no speed (255).
std::uint8_t ByteGiri(double v) {
  if (v == 0) return 255;
  return AlPiu255(Singola(CostanteGiri(buffer[0]) / v * 3.9));
}

// An actuator position between the limits, each compared before truncation.
std::uint8_t Posizione(float t, float massimo, float minimo) {
  if (t > massimo) return static_cast<std::uint8_t>(massimo);
  if (t < minimo) return static_cast<std::uint8_t>(minimo);
  return ByteDi(t);
}

// A switchable number switched on with its value, as one group of writes: the value at its
// address, then the switch. Each step only after the one before went through; the bracket is
// closed after the switch whatever the switch's write did.
void AccendiConValore(std::uint8_t indirizzo, std::uint8_t valore, std::uint8_t cella) {
  if (ParentesiScrittura(1) || ScriviIndirizzo(indirizzo, valore) || SelezionaCella(cella)) return;
  ScriviCellaSelezionata(1);
  ParentesiScrittura(0);
}

// The disconnected-sensor time: started units of 5.12 s and the remainder in 20 ms steps.
void TempoSconnessa(double v) {
  const float n = Singola(v / 5.12);
  if (n > massime_unita_sconnessa) {
    buffer[16] = static_cast<std::uint8_t>(massime_unita_sconnessa);
    buffer[15] = 0;
  } else {
    buffer[16] = ByteDi(n);
    const float resto = Singola((v - buffer[16] * 5.12) * 50);
    buffer[15] = resto > 0 ? AlPiu255(resto) : 0;
    if (buffer[15] != 0) ++buffer[16];
  }
  if (ParentesiScrittura(1) || ScriviIndirizzo(ind_sconnessa_resto, buffer[15]) ||
      ScriviIndirizzo(ind_sconnessa_unita, buffer[16]))
    return;
  ParentesiScrittura(0);
}

// Converts, stores and sends the confirmed value v for codice.
void Conferma(std::uint8_t codice, double v) {
  switch (codice) {
    case voce_giri_cambio:
      buffer[1] = ByteGiri(v);
      ScriviIndirizzo(ind_giri_cambio, buffer[1]);
      break;
    case voce_sovrapposizione:
      buffer[2] = NullaComeUno(Singola(v * 1000 / 4));
      ScriviIndirizzo(ind_sovrapposizione, buffer[2]);
      break;
    case voce_cicchetto:
      buffer[3] = AlPiu255(Singola(v * 1000 / 20));
      ScriviIndirizzo(ind_cicchetto, buffer[3]);
      break;
    case voce_ritardo_sonda:
      buffer[4] = NullaComeUno(Singola(v / 5));
      ScriviIndirizzo(ind_ritardo_sonda, buffer[4]);
      break;
    case voce_posizione_affondata:
      buffer[5] = Posizione(Singola(v), massima_posizione, buffer[9]);
      attive[voce_posizione_affondata] = attive[voce_tps_affondata] = 1;
      menu_att[voce_posizione_affondata] = TestoOpzione(voce_posizione_affondata, 1);
      menu_att[voce_tps_affondata] = TestoOpzione(voce_tps_affondata, 1);
      AccendiConValore(ind_posizione_affondata, buffer[5], cella_massima_affondata);
      break;
    case voce_tps_affondata:
      // The TPS voltage belongs to the full-throttle position and exists only while it is on.
      if (attive[voce_posizione_affondata] == 0) break;
      buffer[6] = AlPiu255(Singola(v * 256 / 5));
      ScriviCella(cella_tps_affondata, buffer[6]);
      break;
    case voce_massima_apertura:
      buffer[7] = Posizione(Singola(v), massima_posizione, buffer[9]);
      ScriviCella(cella_massima_apertura, buffer[7]);
      break;
    case voce_tps_sgancio:
      buffer[8] = AlPiu255(Singola(v * 256 / 5));
      ScriviCella(cella_tps_sgancio, buffer[8]);
      break;
    case voce_minima_apertura:
      buffer[9] = Posizione(Singola(v), buffer[7], 0);
      ScriviCella(cella_minima_apertura, buffer[9]);
      break;
    case voce_default_fissa:
      buffer[10] = Posizione(Singola(v), buffer[7], buffer[9]);
      attive[voce_default_fissa] = 1;
      pseudo_default = 1;
      menu_att[voce_default_fissa] = TestoOpzione(voce_default_fissa, 1);
      AccendiConValore(ind_default_fissa, buffer[10], cella_default_fissa);
      break;
    case voce_giri_cut_off:
      buffer[11] = ByteGiri(v);
      ScriviIndirizzo(ind_giri_cut_off, buffer[11]);
      break;
    case voce_posizione_cut_off:
      buffer[12] = Posizione(Singola(v), buffer[7], 0);
      ScriviIndirizzo(ind_posizione_cut_off, buffer[12]);
      break;
    case campo_onda_alto:
    case campo_onda_basso: {
      const float t = Singola(v * 1000 / 20);
      const std::uint8_t b = t > 255 ? 255 : t < 1 ? 1 : ByteDi(t);
      const bool alto = codice == campo_onda_alto;
      buffer[alto ? 13 : 14] = b;
      ScriviIndirizzo(alto ? ind_onda_alto : ind_onda_basso, b);
      break;
    }
    case campo_onda_sconnessa: TempoSconnessa(v); break;
    case campo_onda_numero: {
      const std::uint8_t b = AlPiu255(Singola(v));
      buffer[17] = b == 0 ? 1 : b;
      ScriviIndirizzo(ind_numero_onde, buffer[17]);
      break;
    }
    default: break;
  }
}

}  // namespace

std::int16_t ImmissioneValore(std::uint8_t indice_item, std::uint16_t x, std::uint16_t y, std::uint16_t l) {
  char dato[max_caratteri + 1] = {};
  int i = 0;
  bool virgola = false;
  bool si_dato = false;
  int tasto;
  while ((tasto = dos::getch()) != tasto_esc && tasto != tasto_invio) {
    const bool cifra = tasto >= '0' && tasto <= '9';
    if (cifra || tasto == '.') {
      const bool rifiutato = i == max_caratteri || (tasto == '.' && (!PrendeVirgola(indice_item) || i == 0 || virgola));
      if (rifiutato) {
        TonoRifiuto(tono_rifiuto_hz);
        continue;
      }
      if (tasto == '.') virgola = true;
      dato[i] = static_cast<char>(tasto);
      const char c[2] = {dato[i], '\0'};
      bgi::outtextxy(x + 8 * i, y, c);
      ++i;
      si_dato = true;
    } else if (tasto == tasto_backspace && i > 0) {
      --i;
      // The deliberate rule: taking the decimal point away, wherever it stood, lets it be typed
      // again. Were it freed only once the field is back to one character, a point erased
      // after the second character could not be typed again, and the next digit would quietly
      // make another number ("00." erased to "00" and then ".5" would give 5, not 0.5).
      if (dato[i] == '.') virgola = false;
      dato[i] = '\0';
      bgi::bar(x + 8 * i, y - 8, x + l, y + 6);
      if (i == 0) si_dato = false;
    } else {
      BeepTastoSenzaSegno(tasto, 2);
    }
  }
  if (tasto == tasto_esc || !si_dato) return 0;
  Conferma(indice_item, std::strtod(dato, nullptr));
  return 0;
}

}  // namespace zedra
