// COMUNI: the exchange shapes of the configuration screens over the general transactions.
#include "COMUNI/HEADERS/COMUNI.h"
#include "COMUNI/HEADERS/PROTOCOLLO.h"

namespace zedra {

std::int16_t SelezionaCella(std::uint8_t cella) { return MandaComandoGenerale(cmd_seleziona_cella, 1, cella, 0, 0); }

std::int16_t LeggiCellaSelezionata() { return RiceviDatoGenerale(cmd_leggi_cella, 0, 0, 0); }

// The two-byte form: the value goes where the second byte of a command goes, then 0.
std::int16_t ScriviCellaSelezionata(std::uint8_t valore) {
  return MandaComandoGenerale(cmd_scrivi_cella, 1, 0, 1, valore);
}

std::int16_t LeggiCella(std::uint8_t cella) {
  if (SelezionaCella(cella)) return 1;
  return LeggiCellaSelezionata();
}

std::int16_t ScriviCella(std::uint8_t cella, std::uint8_t valore) {
  if (SelezionaCella(cella)) return 1;
  return ScriviCellaSelezionata(valore);
}

std::int16_t LeggiIndirizzo(std::uint8_t indirizzo) { return RiceviDatoGenerale(cmd_leggi_indirizzo, 1, indirizzo, 0); }

std::int16_t ScriviIndirizzo(std::uint8_t indirizzo, std::uint8_t valore) {
  return MandaComandoGenerale(cmd_scrivi_indirizzo, 1, valore, 1, indirizzo);
}

std::int16_t ParentesiScrittura(std::uint8_t apri) {
  return MandaComandoGenerale(cmd_parentesi_scrittura, 1, apri ? 1 : 0, 0, 0);
}

}  // namespace zedra
