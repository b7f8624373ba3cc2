// CONFINST: the configuration items, the record read from the unit, and the value column.
#include <cstdio>

#include "COMUNI/HEADERS/COMUNI.h"
#include "COMUNI/HEADERS/PROTOCOLLO.h"
#include "LIBRARY/CONFINST.h"
#include "LIBRARY/SHARE.h"
#include "LIBRARY/ZEDRA.h"
#include "pc/bgi/graphics.h"

namespace zedra {

std::uint8_t buffer[25] = {};
std::uint8_t attive[voci_conf] = {};
const char* menu_att[voci_conf] = {};
std::uint8_t si_eeprom = 0;
std::uint8_t elemti_cambio = 3;

namespace {

constexpr std::uint8_t cambi_senza_versione = 2;

// How many of its slots each item uses. The unit may report any byte for an option index or
// an on/off state; a byte beyond an item's options shows the empty text instead of the text of
// another slot or of another item.
constexpr std::uint8_t numero_opzioni[voci_conf] = {6, 2, 3, 1, 1, 1, 6, 3, 6, 1, 3, 2, 2, 1, 2, 1, 2, 2, 2, 2, 2};

const char trattini[] = " ------ ";

int RigaY(std::uint8_t posizione) { return 100 + 25 * posizione; }

// One step of the loading: a cell read or an address read, and where its byte goes (up to
// three places, the first unused one null).
struct Passo {
  bool cella;
  std::uint8_t dove;
  std::uint8_t* in[3];
};

// The loading in its order. Address 0xD1 (the fixed default position) is read only while cell
// 0x98 reported it on; otherwise buffer[10] keeps what it held.
const Passo passi_lettura[] = {
    {true, cella_accensione, {&buffer[0], &attive[voce_accensione]}},
    {true, cella_segnale_giri, {&attive[voce_segnale_giri]}},
    {true, cella_cambio, {&attive[voce_cambio]}},
    {false, ind_giri_cambio, {&buffer[1]}},
    {false, ind_sovrapposizione, {&buffer[2]}},
    {false, ind_cicchetto, {&buffer[3]}},
    {true, cella_tps, {&attive[voce_tps]}},
    {true, cella_indicatore, {&attive[voce_indicatore]}},
    {true, cella_sonda, {&attive[voce_sonda]}},
    {false, ind_ritardo_sonda, {&buffer[4]}},
    {true, cella_emulazione, {&attive[voce_emulazione]}},
    {true, cella_massima_affondata, {&attive[voce_posizione_affondata], &attive[voce_tps_affondata]}},
    {false, ind_posizione_affondata, {&buffer[5]}},
    {true, cella_tps_affondata, {&buffer[6]}},
    {false, ind_massima_apertura, {&buffer[7]}},
    {true, cella_tps_sgancio, {&buffer[8]}},
    {false, ind_minima_apertura, {&buffer[9]}},
    {true, cella_default_fissa, {&attive[voce_default_fissa]}},
    {false, ind_default_fissa, {&buffer[10]}},
    {true, cella_cut_off, {&attive[voce_cut_off], &attive[voce_giri_cut_off], &attive[voce_posizione_cut_off]}},
    {false, ind_giri_cut_off, {&buffer[11]}},
    {false, ind_posizione_cut_off, {&buffer[12]}},
    {false, ind_onda_alto, {&buffer[13]}},
    {false, ind_onda_basso, {&buffer[14]}},
    {false, ind_sconnessa_resto, {&buffer[15]}},
    {false, ind_sconnessa_unita, {&buffer[16]}},
    {false, ind_numero_onde, {&buffer[17]}},
    {false, ind_soglia_tps, {&buffer[18]}},
};

void Testo(std::uint8_t posizione, const char* s) { bgi::outtextxy(410, RigaY(posizione), s); }

}  // namespace

const char* TestoOpzione(std::uint8_t i, std::uint8_t k) {
  if (i >= voci_conf || k >= numero_opzioni[i]) return "";
  return opzioni[slot_opzioni * i + k];
}

std::int16_t LeggiTutteLeConfigurazioni() {
  if (hw_ver == 0) elemti_cambio = cambi_senza_versione;
  for (std::uint8_t& a : attive) a = 0;
  for (const Passo& p : passi_lettura) {
    if (!p.cella && p.dove == ind_default_fissa && attive[voce_default_fissa] == 0) continue;
    if (p.cella ? LeggiCella(p.dove) : LeggiIndirizzo(p.dove)) return 1;
    for (std::uint8_t* in : p.in)
      if (in != nullptr) *in = recived_byte;
    // The release TPS is always in force.
    if (!p.cella && p.dove == ind_massima_apertura) attive[voce_tps_sgancio] = 1;
  }
  for (std::uint8_t i = 0; i < voci_conf; ++i) menu_att[i] = TestoOpzione(i, attive[i]);
  return 0;
}

void StampaRifGiri(std::uint8_t posizione, std::uint8_t cella) {
  char s[16];
  std::snprintf(s, sizeof s, "%u RPM", static_cast<unsigned>(ConversioneGiri(buffer[cella], buffer[0])));
  Testo(posizione, s);
}

void StampaTempoSovr(std::uint8_t posizione, std::int8_t fattore, std::int8_t indice) {
  // The unit codes no time as 1, not 0.
  const int t = buffer[indice] == 1 ? 0 : buffer[indice];
  const float secondi = static_cast<float>(fattore * t) / 1000.0f;
  char s[24];
  std::snprintf(s, sizeof s, "%.2g S", static_cast<double>(secondi));
  Testo(posizione, s);
}

void StampaRitardoLetturaSonda(std::uint8_t posizione) {
  char s[16];
  std::snprintf(s, sizeof s, "%d S", buffer[4] * 5);
  Testo(posizione, s);
}

void StampaTPSValue(std::uint8_t posizione, std::uint8_t cella) {
  const float volt = static_cast<float>(buffer[cella]) * 5.0f / 256.0f;
  char s[24];
  std::snprintf(s, sizeof s, "%.2g V", static_cast<double>(volt));
  Testo(posizione, s);
}

void StampaMotorValue(std::uint8_t posizione, std::uint8_t cella) {
  char s[8];
  std::snprintf(s, sizeof s, "%d", buffer[cella]);
  Testo(posizione, s);
}

void ScriviRiga(std::uint8_t indice, std::uint8_t posizione) {
  // A switchable number that is on shows the number alone.
  const bool numero_acceso = (indice == voce_posizione_affondata && attive[voce_posizione_affondata] != 0) ||
                             (indice == voce_default_fissa && attive[voce_default_fissa] != 0);
  if (!numero_acceso) Testo(posizione, menu_att[indice]);

  const bool partenza_gas = attive[voce_cambio] == cambio_partenza_gas;
  const bool cut_off = attive[voce_cut_off] != 0;
  switch (indice) {
    case voce_giri_cambio:
      if (partenza_gas)
        Testo(posizione, trattini);
      else
        StampaRifGiri(posizione, 1);
      break;
    case voce_sovrapposizione:
      if (partenza_gas)
        Testo(posizione, trattini);
      else
        StampaTempoSovr(posizione, 4, 2);
      break;
    case voce_cicchetto:
      if (partenza_gas)
        StampaTempoSovr(posizione, 20, 3);
      else
        Testo(posizione, trattini);
      break;
    case voce_ritardo_sonda: StampaRitardoLetturaSonda(posizione); break;
    case voce_posizione_affondata:
      if (attive[voce_posizione_affondata] != 0) StampaMotorValue(posizione, 5);
      break;
    case voce_tps_affondata:
      if (attive[voce_tps_affondata] != 0) StampaTPSValue(posizione, 6);
      break;
    case voce_massima_apertura: StampaMotorValue(posizione, 7); break;
    case voce_tps_sgancio: StampaTPSValue(posizione, 8); break;
    case voce_minima_apertura: StampaMotorValue(posizione, 9); break;
    case voce_default_fissa:
      if (attive[voce_default_fissa] != 0) StampaMotorValue(posizione, 10);
      break;
    case voce_giri_cut_off:
      if (cut_off) StampaRifGiri(posizione, 11);
      break;
    case voce_posizione_cut_off:
      if (cut_off) StampaMotorValue(posizione, 12);
      break;
    default: break;
  }
}

void DisegnaItem(std::uint8_t indice, std::uint8_t pos_inz, std::uint8_t top) {
  bgi::setcolor(bgi::CYAN);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::CYAN);
  bgi::bar(26, 92 + 25 * pos_inz, 394, 106 + 25 * pos_inz);
  ScriviRiga(indice, pos_inz);
  bgi::setcolor(bgi::LIGHTGREEN);
  bgi::outtextxy(30, RigaY(pos_inz), menu_conf[indice]);

  // The other rows, cyclically: after item 20 comes item 0.
  auto disegna = [](int voce, std::uint8_t riga) {
    const auto i = static_cast<std::uint8_t>((voce + voci_conf) % voci_conf);
    bgi::setcolor(bgi::YELLOW);
    bgi::outtextxy(30, RigaY(riga), menu_conf[i]);
    bgi::setcolor(bgi::CYAN);
    ScriviRiga(i, riga);
  };
  if (top == 0) {
    for (std::uint8_t r = 1; r < righe_lista; ++r) disegna(indice + r, r);
  } else {
    for (int r = righe_lista - 2; r >= 0; --r) disegna(indice - (righe_lista - 1 - r), static_cast<std::uint8_t>(r));
  }
}

void StatoInizialeConfinst() {
  for (std::uint8_t& b : buffer) b = 0;
  for (std::uint8_t& a : attive) a = 0;
  for (const char*& m : menu_att) m = nullptr;
  si_eeprom = 0;
  elemti_cambio = 3;
}

}  // namespace zedra
