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

// Each byte of the record changes only once the unit acknowledged the write that carries it,
// so that a write that did not complete (a key that ended a refusal, the time-out screen,
// answers that were no acknowledgement) leaves the record, and the row drawn from it, as the
// unit holds it; nothing is read back. In a group of writes a byte the unit took keeps its new
// value even when a later write of the group failed.

// b written to the address, and then kept in buffer[byte]; 0 when the unit took it.
std::int16_t IndirizzoScritto(int byte, std::uint8_t indirizzo, std::uint8_t b) {
  if (ScriviIndirizzo(indirizzo, b)) return 1;
  buffer[byte] = b;
  return 0;
}

// The same through a parameter cell.
void CellaScritta(int byte, std::uint8_t cella, std::uint8_t b) {
  if (ScriviCella(cella, b) == 0) buffer[byte] = b;
}

// A switchable number switched on with its value, as one group of writes: the value at its
// address (kept in buffer[byte]), then the switch. Each step only after the one before went
// through; the bracket is closed after the switch whatever the switch's write did. 0 when the
// unit took the switch: the item is on.
std::int16_t AccendiConValore(int byte, std::uint8_t indirizzo, std::uint8_t valore, std::uint8_t cella) {
  if (ParentesiScrittura(1) || IndirizzoScritto(byte, indirizzo, valore) || SelezionaCella(cella)) return 1;
  const std::int16_t acceso = ScriviCellaSelezionata(1);
  ParentesiScrittura(0);
  return acceso;
}

// The disconnected-sensor time: started units of 5.12 s and the remainder in 20 ms steps.
void TempoSconnessa(double v) {
  std::uint8_t unita, resto;
  const float n = Singola(v / 5.12);
  if (n > massime_unita_sconnessa) {
    unita = static_cast<std::uint8_t>(massime_unita_sconnessa);
    resto = 0;
  } else {
    unita = ByteDi(n);
    const float r = Singola((v - unita * 5.12) * 50);
    resto = r > 0 ? AlPiu255(r) : 0;
    if (resto != 0) ++unita;
  }
  if (ParentesiScrittura(1) || IndirizzoScritto(15, ind_sconnessa_resto, resto) ||
      IndirizzoScritto(16, ind_sconnessa_unita, unita))
    return;
  ParentesiScrittura(0);
}

// Converts, sends and, once the unit took it, stores the confirmed value v for codice.
void Conferma(std::uint8_t codice, double v) {
  switch (codice) {
    case voce_giri_cambio: IndirizzoScritto(1, ind_giri_cambio, ByteGiri(v)); break;
    case voce_sovrapposizione: IndirizzoScritto(2, ind_sovrapposizione, NullaComeUno(Singola(v * 1000 / 4))); break;
    case voce_cicchetto: IndirizzoScritto(3, ind_cicchetto, AlPiu255(Singola(v * 1000 / 20))); break;
    case voce_ritardo_sonda: IndirizzoScritto(4, ind_ritardo_sonda, NullaComeUno(Singola(v / 5))); break;
    case voce_posizione_affondata:
      if (AccendiConValore(5, ind_posizione_affondata, Posizione(Singola(v), massima_posizione, buffer[9]),
                           cella_massima_affondata))
        break;
      attive[voce_posizione_affondata] = attive[voce_tps_affondata] = 1;
      menu_att[voce_posizione_affondata] = TestoOpzione(voce_posizione_affondata, 1);
      menu_att[voce_tps_affondata] = TestoOpzione(voce_tps_affondata, 1);
      break;
    case voce_tps_affondata:
      // The TPS voltage belongs to the full-throttle position and exists only while it is on.
      if (attive[voce_posizione_affondata] == 0) break;
      CellaScritta(6, cella_tps_affondata, AlPiu255(Singola(v * 256 / 5)));
      break;
    case voce_massima_apertura:
      CellaScritta(7, cella_massima_apertura, Posizione(Singola(v), massima_posizione, buffer[9]));
      break;
    case voce_tps_sgancio: CellaScritta(8, cella_tps_sgancio, AlPiu255(Singola(v * 256 / 5))); break;
    case voce_minima_apertura: CellaScritta(9, cella_minima_apertura, Posizione(Singola(v), buffer[7], 0)); break;
    case voce_default_fissa:
      if (AccendiConValore(10, ind_default_fissa, Posizione(Singola(v), buffer[7], buffer[9]), cella_default_fissa))
        break;
      attive[voce_default_fissa] = 1;
      pseudo_default = 1;
      menu_att[voce_default_fissa] = TestoOpzione(voce_default_fissa, 1);
      break;
    case voce_giri_cut_off: IndirizzoScritto(11, ind_giri_cut_off, ByteGiri(v)); break;
    case voce_posizione_cut_off:
      IndirizzoScritto(12, ind_posizione_cut_off, Posizione(Singola(v), buffer[7], 0));
      break;
    case campo_onda_alto:
    case campo_onda_basso: {
      const float t = Singola(v * 1000 / 20);
      const std::uint8_t b = t > 255 ? 255 : t < 1 ? 1 : ByteDi(t);
      const bool alto = codice == campo_onda_alto;
      IndirizzoScritto(alto ? 13 : 14, alto ? ind_onda_alto : ind_onda_basso, b);
      break;
    }
    case campo_onda_sconnessa: TempoSconnessa(v); break;
    case campo_onda_numero: {
      const std::uint8_t b = AlPiu255(Singola(v));
      IndirizzoScritto(17, ind_numero_onde, b == 0 ? 1 : b);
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
      // Every value takes a decimal point, whole numbers too: the fraction is dropped where the
      // byte is formed, so "7.5" is never taken as 75. Refusing the point on some values would
      // let the digits typed after it make a number ten times larger.
      const bool rifiutato = i == max_caratteri || (tasto == '.' && (i == 0 || virgola));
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
