// The tool's handling of answers: one to three general transactions (RiceviDatoGenerale,
// MandaComandoGenerale) on the test bench, the scripted unit answering each request with
// whatever bytes the input gives: refusals, wrong checksums, short answers, babble, silence.
// Whatever comes back, the PC only ever puts whole requests on the line, each transaction's
// own, in order; a transaction ends with 0 or 1, and with 0 only when the last answer to its
// request began with a whole answer whose checksum holds. Simulated time keeps each run short
// and the same every time. The bench is built and the unit found once for the whole run; each
// input starts on it at rest, as after the probe.
//
// Input: the number of transactions; for each a kind byte (bit 0 command, bits 1 and 2 its
// flags) and three parameter bytes; then up to 24 answers, each a byte (the low four bits its
// length, the high ones the transaction whose request it answers) and its bytes. The longest
// input that has a use is kLunghezzaMassima bytes; tests/fuzz/risposte.options gives it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "banco_ripetuto.h"
#include "fuzz_check.h"
#include "pc/line.h"

namespace {

using prova::Byte;
using prova::Registro;

constexpr std::size_t kRisposteMassime = 24;
constexpr std::size_t kLunghezzaMassima = 1 + 3 * 4 + kRisposteMassime * (1 + 15);
static_assert(kLunghezzaMassima == 397, "tests/fuzz/risposte.options gives this length");

prova::Giro Leggi(fuzz::Input& in) {
  prova::Giro giro;
  giro.transazioni.resize(1 + in.byte() % 3);
  for (prova::Transazione& t : giro.transazioni) {
    const std::uint8_t tipo = in.byte();
    t = {(tipo & 1) != 0, in.byte(), in.byte(), in.byte(), (tipo & 2) != 0, (tipo & 4) != 0};
  }
  // Once the input's answers are used up the unit answers properly, so a run lasts as long
  // as its input asks: silence is an empty answer, and 24 of them reach the time-out screen.
  while (!in.empty() && giro.risposte.size() < kRisposteMassime) {
    const std::uint8_t testa = in.byte();
    const std::string b = in.bytes(testa & 0x0F);
    giro.risposte.emplace_back(testa >> 4, Byte(b.begin(), b.end()));
  }
  return giro;
}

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
Byte Linea(const std::vector<Registro::Evento>& eventi, Registro::Direction verso, pc::Micros da, pc::Micros a) {
  Byte b;
  for (const auto& e : eventi)
    if (e.com == 1 && e.verso == verso && e.at > da && e.at <= a) b.push_back(e.byte);
  return b;
}

// The time the last byte the PC sent on COM1 within (da, a] went out; `da` when none did.
pc::Micros UltimoInvio(const std::vector<Registro::Evento>& eventi, pc::Micros da, pc::Micros a) {
  pc::Micros ultimo = da;
  for (const auto& e : eventi)
    if (e.com == 1 && e.verso == Registro::Direction::tx && e.at > da && e.at <= a) ultimo = e.at;
  return ultimo;
}

// Whether transaction `t`, which ran within (inizio, fine], took a whole answer whose checksum
// holds: the bytes that came after its request's last byte begin with one. A first byte that
// came within a byte time of the request's end is not the unit's answer, which comes a
// turnaround after the whole request, but the tail of something earlier (babble that goes
// on): the tool drops such a byte, so the answer may begin after it.
bool RispostaIntera(const prova::Transazione& t, const std::vector<Registro::Evento>& eventi, pc::Micros inizio,
                    pc::Micros fine) {
  constexpr pc::Micros kTempoByte = pc::line_time(pc::kDivisorClockHz / 4800, 10);
  const pc::Micros invio = UltimoInvio(eventi, inizio, fine);
  const Byte risposta = Linea(eventi, Registro::Direction::rx, invio, fine);
  if (t.accettabile(risposta)) return true;
  const Byte prima = Linea(eventi, Registro::Direction::rx, invio, invio + kTempoByte);
  return prima.size() == 1 && t.accettabile(Byte(risposta.begin() + 1, risposta.end()));
}

// The run's line, for the report of a broken rule: each byte with its direction and time.
void StampaLinea(const std::vector<Registro::Evento>& eventi) {
  for (const auto& e : eventi)
    std::fprintf(stderr, "  %9.3f ms COM%d %s %02X\n", pc::to_ms(e.at), e.com,
                 e.verso == Registro::Direction::tx ? "PC ->" : "PC <-", e.byte);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const prova::Dischi dischi;
  static prova::BancoRipetuto banco(&dischi);
  fuzz::check(banco.a_riposo(), "each input starts on a bench at rest, as after the probe");

  fuzz::Input in(data, size);
  const prova::Giro giro = Leggi(in);
  const prova::EsitoGiro esito = banco.esegui(giro);

  for (std::int16_t e : esito.esiti) fuzz::check(e == 0 || e == 1, "a transaction ends with 0 or 1");
  // A transaction that ended with 0 took the answer to its last request.
  for (std::size_t i = 0; i < esito.esiti.size(); ++i) {
    if (esito.esiti[i] != 0) continue;
    const pc::Micros inizio = esito.inizi[i], fine = esito.fini[i];
    if (!RispostaIntera(giro.transazioni[i], esito.linea, inizio, fine)) {
      const Byte risposta = Linea(esito.linea, Registro::Direction::rx, UltimoInvio(esito.linea, inizio, fine), fine);
      std::fprintf(stderr, "transaction %zu [%s], %.3f to %.3f ms, ended with 0 on the answer: %s\n", i,
                   Esadecimale(giro.transazioni[i].richiesta()).c_str(), pc::to_ms(inizio), pc::to_ms(fine),
                   Esadecimale(risposta).c_str());
      StampaLinea(esito.linea);
      fuzz::check(false, "a transaction ends with 0 only on a whole answer whose checksum holds");
    }
  }

  const Byte linea = Linea(esito.linea, Registro::Direction::tx, pc::Micros{-1}, esito.durata);
  std::vector<Byte> richieste;
  for (std::size_t i = 0; i < esito.inizi.size(); ++i) richieste.push_back(giro.transazioni[i].richiesta());
  if (!SoloRichiesteIntere(linea, 0, richieste, 0)) {
    std::fprintf(stderr, "requests of the transactions:");
    for (const Byte& r : richieste) std::fprintf(stderr, " [%s]", Esadecimale(r).c_str());
    std::fprintf(stderr, "\nsent on the line: %s\n", Esadecimale(linea).c_str());
    StampaLinea(esito.linea);
    fuzz::check(false, "the PC sends only whole requests of the transactions, in order");
  }
  return 0;
}
