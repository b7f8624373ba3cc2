// The tool's handling of answers: one to three general transactions (RiceviDatoGenerale,
// MandaComandoGenerale) on the test bench, the scripted unit answering each request with
// whatever bytes the input gives: refusals, wrong checksums, short answers, babble, silence.
// Whatever comes back, the PC only ever puts whole requests on the line, each transaction's
// own, in order; a transaction ends with 0 or 1, and with 0 only when the last answer to its
// request began with a whole answer whose checksum holds. Simulated time keeps each run short
// and the same every time; the bench's drive folders are made once for the whole run.
//
// Input: the number of transactions; for each a kind byte (bit 0 command, bits 1 and 2 its
// flags) and three parameter bytes; then up to 24 answers, each a byte (the low four bits its
// length, the high ones the transaction whose request it answers) and its bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "COMUNI/HEADERS/COMUNI.h"
#include "banco.h"
#include "fuzz_check.h"
#include "linea.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"

namespace {

using prova::Byte;

struct Transazione {
  bool comando;  // MandaComandoGenerale, else RiceviDatoGenerale
  std::uint8_t codice, primo, secondo;
  bool flag_a, flag_b;

  // The request with its checksum, as the transaction puts it on the line.
  Byte richiesta() const {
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
  // The answer that ends the transaction at once.
  Byte buona() const {
    if (comando) return {0x82, 0x82};
    return flag_b ? Byte{0x82, 0, 0, 0x82} : Byte{0x82, 0, 0x82};
  }
  // Whether `risposta` begins with an answer the transaction may take: the acknowledgement, the
  // value's bytes for a read, and their checksum.
  bool accettabile(const Byte& risposta) const {
    const std::size_t lunghezza = buona().size();
    if (risposta.size() < lunghezza || risposta[0] != 0x82) return false;
    std::uint8_t somma = 0;
    for (std::size_t i = 0; i + 1 < lunghezza; ++i) somma = static_cast<std::uint8_t>(somma + risposta[i]);
    return risposta[lunghezza - 1] == somma;
  }
  std::int16_t esegui() const {
    return comando ? zedra::MandaComandoGenerale(codice, flag_a, secondo, flag_b, primo)
                   : zedra::RiceviDatoGenerale(codice, flag_a, primo, flag_b);
  }
};

std::string Esadecimale(const Byte& b) {
  std::string s;
  char h[4];
  for (std::uint8_t x : b) {
    std::snprintf(h, sizeof h, "%02X ", x);
    s += h;
  }
  return s;
}

// Whether `linea` from `da` is the requests of transactions `i` onwards, each sent once or
// more, whole and in order.
bool SoloRichiesteIntere(const Byte& linea, std::size_t da, const std::vector<Byte>& richieste, std::size_t i) {
  if (i == richieste.size()) return da == linea.size();
  const Byte& r = richieste[i];
  std::size_t p = da;
  while (p + r.size() <= linea.size() && std::equal(r.begin(), r.end(), linea.begin() + static_cast<long>(p))) {
    p += r.size();
    if (SoloRichiesteIntere(linea, p, richieste, i + 1)) return true;
  }
  return false;
}

// The bytes of COM1 in direction `verso` within (da, a].
Byte Linea(const prova::Registro& registro, prova::Registro::Direction verso, pc::Micros da, pc::Micros a) {
  Byte b;
  for (const auto& e : registro.eventi)
    if (e.com == 1 && e.verso == verso && e.at > da && e.at <= a) b.push_back(e.byte);
  return b;
}

// The time the last byte the PC sent on COM1 within (da, a] went out; `da` when none did.
pc::Micros UltimoInvio(const prova::Registro& registro, pc::Micros da, pc::Micros a) {
  pc::Micros ultimo = da;
  for (const auto& e : registro.eventi)
    if (e.com == 1 && e.verso == prova::Registro::Direction::tx && e.at > da && e.at <= a) ultimo = e.at;
  return ultimo;
}

// Presses Esc at `quando`, and again every second after while the program runs.
void PremiEscDa(pc::Machine& m, pc::Micros quando) {
  m.events().schedule(quando, [&m, quando] {
    m.keyboard().press(0x1B);
    PremiEscDa(m, quando + pc::Micros(1000000));
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  std::vector<Transazione> transazioni(1 + in.byte() % 3);
  for (Transazione& t : transazioni) {
    const std::uint8_t tipo = in.byte();
    t = {(tipo & 1) != 0, in.byte(), in.byte(), in.byte(), (tipo & 2) != 0, (tipo & 4) != 0};
  }

  static const prova::Dischi dischi;
  prova::Banco banco(0, prova::Peer::scritta, &dischi);
  banco.centralina().avvio_sano(42, 3);
  // Once the input's answers are used up the unit answers properly, so a run lasts as long
  // as its input asks: silence is an empty answer, and 24 of them reach the time-out screen.
  for (const Transazione& t : transazioni) banco.centralina().sempre(t.richiesta(), t.buona());
  for (int risposte = 0; !in.empty() && risposte < 24; ++risposte) {
    const std::uint8_t testa = in.byte();
    const Byte risposta = [&] {
      std::string b = in.bytes(testa & 0x0F);
      return Byte(b.begin(), b.end());
    }();
    banco.centralina().prossime(transazioni[(testa >> 4) % transazioni.size()].richiesta(), risposta);
  }

  std::size_t iniziate = 0;
  bool trovata = false;
  pc::Micros dopo_sonda{0};
  std::vector<pc::Micros> inizi, fini;
  std::vector<std::int16_t> esiti;
  banco.esegui([&] {
    // A transaction whose request is the presence probe gives the probe its answers too; when
    // they spoil it, no unit is found and there is nothing more to look at.
    try {
      prova::ApriLinea();
    } catch (const std::runtime_error&) {
      return 0;
    }
    trovata = true;
    dopo_sonda = banco.adesso();
    // A transaction repeats a refused or wrongly summed request for as long as the unit answers
    // so, until a key ends it: the installer's way out. Nearly every run of these answers
    // without such a loop ends within four seconds; one that lasts longer is ended by the key
    // as an installer would end it, which must end it with 0 or 1 just the same. From then on a
    // key waits every second.
    PremiEscDa(banco.macchina(), dopo_sonda + pc::Micros(4000000));
    for (const Transazione& t : transazioni) {
      ++iniziate;
      inizi.push_back(banco.adesso());
      const std::int16_t esito = t.esegui();
      fini.push_back(banco.adesso());
      esiti.push_back(esito);
      fuzz::check(esito == 0 || esito == 1, "a transaction ends with 0 or 1");
    }
    dos::delay(50);  // a transaction may end while its request's last byte is still going out
    return 0;
  });

  // A transaction that ended with 0 took the answer to its last request.
  const auto& registro = banco.registro();
  for (std::size_t i = 0; i < esiti.size(); ++i) {
    if (esiti[i] != 0) continue;
    const Byte risposta =
        Linea(registro, prova::Registro::Direction::rx, UltimoInvio(registro, inizi[i], fini[i]), fini[i]);
    if (!transazioni[i].accettabile(risposta)) {
      std::fprintf(stderr, "transaction %zu [%s] ended with 0 on the answer: %s\n", i,
                   Esadecimale(transazioni[i].richiesta()).c_str(), Esadecimale(risposta).c_str());
      fuzz::check(false, "a transaction ends with 0 only on a whole answer whose checksum holds");
    }
  }

  if (!trovata) return 0;
  const Byte linea = Linea(registro, prova::Registro::Direction::tx, dopo_sonda, banco.adesso());
  std::vector<Byte> richieste;
  for (std::size_t i = 0; i < iniziate; ++i) richieste.push_back(transazioni[i].richiesta());
  if (!SoloRichiesteIntere(linea, 0, richieste, 0)) {
    std::fprintf(stderr, "requests of the transactions:");
    for (const Byte& r : richieste) std::fprintf(stderr, " [%s]", Esadecimale(r).c_str());
    std::fprintf(stderr, "\nsent on the line: %s\n", Esadecimale(linea).c_str());
    fuzz::check(false, "the PC sends only whole requests of the transactions, in order");
  }
  return 0;
}
