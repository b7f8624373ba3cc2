#include "conf_banco.h"

#include <gtest/gtest.h>

#include "LIBRARY/CONFINST.h"
#include "LIBRARY/ZEDRA.h"
#include "linea.h"
#include "pc/bgi/graphics.h"

namespace prova {

Byte Frame(std::initializer_list<std::uint8_t> byte) {
  Byte b(byte);
  std::uint8_t somma = 0;
  // The sum keeps its low eight bits: 08 A6 75 adds up to 0x123, so the checksum is 23.
  for (std::uint8_t x : b) somma = static_cast<std::uint8_t>(somma + x);
  b.push_back(somma);
  return b;
}

Byte SelezioneCella(std::uint8_t cella) { return Frame({0x06, cella}); }
Byte LetturaCella() { return Frame({0x04}); }
Byte ScritturaCella(std::uint8_t valore) { return Frame({0x05, valore, 0x00}); }
Byte LetturaIndirizzo(std::uint8_t indirizzo) { return Frame({0x07, indirizzo}); }
Byte ScritturaIndirizzo(std::uint8_t indirizzo, std::uint8_t valore) { return Frame({0x08, indirizzo, valore}); }
Byte Parentesi(bool apri) { return Frame({0x0C, static_cast<std::uint8_t>(apri ? 1 : 0)}); }
Byte CellaLetta(std::uint8_t cella) { return Unisci({SelezioneCella(cella), LetturaCella()}); }
Byte CellaScritta(std::uint8_t cella, std::uint8_t valore) {
  return Unisci({SelezioneCella(cella), ScritturaCella(valore)});
}

Byte LetturaConfigurazione(bool default_fissa_acceso) {
  Byte b = Unisci({CellaLetta(0x80), CellaLetta(0x81), CellaLetta(0x82), LetturaIndirizzo(0xA6), LetturaIndirizzo(0xA7),
                   LetturaIndirizzo(0xA8), CellaLetta(0x85), CellaLetta(0x86), CellaLetta(0x87), LetturaIndirizzo(0xDD),
                   CellaLetta(0x89), CellaLetta(0x8F), LetturaIndirizzo(0xD0), CellaLetta(0x91), LetturaIndirizzo(0xCD),
                   CellaLetta(0x93), LetturaIndirizzo(0xCC), CellaLetta(0x98)});
  if (default_fissa_acceso) b = Unisci({b, LetturaIndirizzo(0xD1)});
  return Unisci({b, CellaLetta(0x95), LetturaIndirizzo(0xD2), LetturaIndirizzo(0xD3), LetturaIndirizzo(0xA9),
                 LetturaIndirizzo(0xAA), LetturaIndirizzo(0xAB), LetturaIndirizzo(0xAD), LetturaIndirizzo(0xAC),
                 LetturaIndirizzo(0xBF)});
}

VisitaConf::VisitaConf(const std::vector<const char*>& impostazioni, Peer peer) : banco_(0, peer) {
  zedra::StatoInizialeConfinst();
  for (const char* i : impostazioni) {
    EXPECT_EQ(banco_.unita().apply(i).error(), "") << i;
  }
}

void VisitaConf::passo(const Byte& tasti, const char* unita) {
  banco_.alla_prossima_attesa([this, tasti, unita] {
    schermi.push_back(banco_.video().graphics);
    if (unita != nullptr) {
      EXPECT_EQ(banco_.unita().apply(unita).error(), "") << unita;
    }
    for (std::uint8_t t : tasti) banco_.tastiera().press(t);
  });
}

void VisitaConf::passo(std::function<void()> azione) {
  banco_.alla_prossima_attesa([this, azione] {
    schermi.push_back(banco_.video().graphics);
    azione();
  });
}

int VisitaConf::esegui(std::function<int()> programma, std::uint32_t hw) {
  std::size_t dopo_avvio = 0;
  // Stays -1 if the run stops before the program returns, for example at a key wait with no step
  // left.
  int esito = -1;
  banco_.esegui([&] {
    ApriLinea();
    AvviaGrafica();
    bgi::setbkcolor(bgi::BLUE);
    bgi::cleardevice();
    bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
    bgi::settextjustify(bgi::LEFT_TEXT, bgi::CENTER_TEXT);
    zedra::hw_ver = hw;
    // Marks where the start-up traffic ends, so that inviati leaves out what ApriLinea sent.
    dopo_avvio = banco_.registro().inviati(1).size();
    esito = programma ? programma() : zedra::MenuDiConfigurazioneIstallatore();
    return 0;
  });
  const Byte tutti = banco_.registro().inviati(1);
  inviati.assign(tutti.begin() + static_cast<long>(dopo_avvio), tutti.end());
  return esito;
}

std::vector<unsigned> VisitaConf::toni() {
  std::vector<unsigned> t;
  for (const pc::Tone& tono : banco_.altoparlante().log())
    if (tono.hz != 0) t.push_back(tono.hz);
  return t;
}

}  // namespace prova
