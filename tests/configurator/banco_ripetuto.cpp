#include "banco_ripetuto.h"

#include <algorithm>

#include "COMUNI/HEADERS/COMUNI.h"
#include "LIBRARY/HSERIALE.h"
#include "LIBRARY/SERIALE.h"
#include "linea.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"

namespace prova {

namespace {

constexpr pc::Micros kSecondo{1000000};
// The line status of a UART with nothing received and nothing to send.
constexpr std::uint8_t kLineaQuieta = zedra::lsr_thre | zedra::lsr_temt;

}  // namespace

Byte Transazione::richiesta() const {
  Byte r{codice};
  if (comando) {
    if (flag_b) r.push_back(primo);    // due_byte: the high byte
    if (flag_a) r.push_back(secondo);  // si_dato: the value
  } else if (flag_a) {
    r.push_back(primo);  // si_address: the address
  }
  std::uint8_t somma = 0;
  for (std::uint8_t b : r) somma = static_cast<std::uint8_t>(somma + b);
  r.push_back(somma);
  return r;
}

Byte Transazione::buona() const {
  if (comando) return {0x82, 0x82};
  return flag_b ? Byte{0x82, 0, 0, 0x82} : Byte{0x82, 0, 0x82};
}

bool Transazione::accettabile(const Byte& risposta) const {
  const std::size_t lunghezza = buona().size();
  if (risposta.size() < lunghezza || risposta[0] != 0x82) return false;
  std::uint8_t somma = 0;
  for (std::size_t i = 0; i + 1 < lunghezza; ++i) somma = static_cast<std::uint8_t>(somma + risposta[i]);
  return risposta[lunghezza - 1] == somma;
}

std::int16_t Transazione::esegui() const {
  return comando ? zedra::MandaComandoGenerale(codice, flag_a, secondo, flag_b, primo)
                 : zedra::RiceviDatoGenerale(codice, flag_a, primo, flag_b);
}

bool EsitoGiro::operator==(const EsitoGiro& o) const {
  const auto uguali = [](const Registro::Evento& a, const Registro::Evento& b) {
    return a.com == b.com && a.verso == b.verso && a.byte == b.byte && a.at == b.at;
  };
  return esiti == o.esiti && inizi == o.inizi && fini == o.fini && durata == o.durata && stato == o.stato &&
         std::equal(linea.begin(), linea.end(), o.linea.begin(), o.linea.end(), uguali);
}

BancoRipetuto::BancoRipetuto(const Dischi* dischi) : banco_(0, Peer::scritta, dischi) {
  banco_.centralina().avvio_sano(42, 3);
  banco_.esegui([] {
    ApriLinea();
    return 0;
  });
  riposa();
}

void BancoRipetuto::premi_esc_da(pc::Micros quando) {
  banco_.macchina().events().schedule(quando, [this, quando, giro = giro_] {
    if (giro != giro_) return;
    banco_.macchina().keyboard().press(0x1B);
    premi_esc_da(quando + kSecondo);
  });
}

EsitoGiro BancoRipetuto::esegui(const Giro& giro) {
  CentralinaScritta& centralina = banco_.centralina();
  for (const Transazione& t : giro.transazioni) centralina.sempre(t.richiesta(), t.buona());
  for (const auto& [i, risposta] : giro.risposte)
    centralina.prossime(giro.transazioni[i % giro.transazioni.size()].richiesta(), risposta);
  pc::Machine& m = banco_.macchina();
  const pc::Micros inizio = m.now();
  premi_esc_da(inizio + kPrimoEsc);
  EsitoGiro esito;
  esito.stato = banco_.esegui([&] {
    for (const Transazione& t : giro.transazioni) {
      esito.inizi.push_back(m.now() - inizio);
      esito.esiti.push_back(t.esegui());
      esito.fini.push_back(m.now() - inizio);
    }
    dos::delay(50);  // a transaction may end while its request's last byte is still going out
    return 0;
  });
  esito.durata = m.now() - inizio;
  for (Registro::Evento e : banco_.registro().eventi) {
    e.at -= inizio;
    esito.linea.push_back(e);
  }
  riposa();
  return esito;
}

void BancoRipetuto::riposa() {
  pc::Machine& m = banco_.macchina();
  ++giro_;
  banco_.esegui([&m] {
    // What is still on its way (an answer's extra bytes, a request's last byte) arrives and
    // goes; the key pressed last comes due and does nothing.
    while (!m.events().empty()) m.run_for(std::max(pc::Micros{1}, m.events().next_time() - m.now()));
    while (dos::kbhit()) dos::getch();
    zedra::ResBufR();
    zedra::ResBufT();
    zedra::StatoInizialeComuni();
    return 0;
  });
  // What the run allocated goes with it (a fuzzer takes memory kept from one input to the next
  // for a leak, and runs the input again to see).
  banco_.centralina().dimentica();
  banco_.dimentica_linea();
  const pc::Micros oltre = m.now() % kSecondo;
  if (oltre != pc::Micros{0}) m.run_for(kSecondo - oltre);
}

bool BancoRipetuto::a_riposo() {
  pc::Machine& m = banco_.macchina();
  const pc::Uart8250& com1 = m.com(0);
  return m.events().empty() && m.keyboard().empty() && !banco_.centralina().in_ascolto() &&
         com1.peek_lsr() == kLineaQuieta && !com1.interrupt_output() && !m.pic().pending() &&
         m.pic().in_service() == 0 && m.cpu().interrupts_enabled() && !m.cpu().in_handler() &&
         zedra::trasm_count == 0 && zedra::trasm_last == 0 && zedra::ric_count == 0 && zedra::ric_last == 0 &&
         zedra::errore_ricezione == 0 && m.now() % kSecondo == pc::Micros{0};
}

}  // namespace prova
