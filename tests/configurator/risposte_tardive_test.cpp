// Answers later than the answer wait (an adapter that holds bytes, a slow unit): no exchange
// takes the late answer to one request for the answer to the next. The simulated unit turns
// late at the first request of the exchanges under test, for a few answers, then answers in
// time again; the line must stay in step (no request goes out while an earlier answer is still
// to come) and every value read must be the unit's value for its own request.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "COMUNI/HEADERS/COMUNI.h"
#include "LIBRARY/VIEWPAR.h"
#include "banco.h"
#include "linea.h"
#include "pc/bgi/graphics.h"
#include "pc/dos/dos.h"
#include "unit/protocol.h"

namespace prova {
namespace {

constexpr std::uint8_t kEsc = 27;
// Late answers before the unit is in time again.
constexpr int kRisposteTardive = 3;

// Lengths of the requests the tool sends from the parameter display on, and of their answers.
int LunghezzaRichiesta(std::uint8_t comando) { return comando == 0x06 || comando == 0x07 ? 3 : 2; }
int LunghezzaRisposta(std::uint8_t comando) {
  switch (comando) {
    case 0x06: return 2;
    case 0x0B: return 11;
    default: return 3;  // the one-byte reads, 04 and 07
  }
}

// Watches the first port: cuts the PC's bytes into requests, and from the first request that
// begins with `inizio` makes the unit answer `ritardo_ms` late, for kRisposteTardive requests.
// Every byte is kept, to check afterwards that the line stayed in step.
class LineaTardiva : public pc::LineMonitor {
 public:
  LineaTardiva(unit::Unit& unita, Byte inizio, int ritardo_ms)
      : unita_(unita), inizio_(std::move(inizio)), ritardo_ms_(ritardo_ms) {}

  void on_byte(int com, Direction dir, std::uint8_t byte, pc::Micros at, pc::Micros) override {
    if (com != 1) return;
    eventi_.push_back({dir, byte, at});
    if (dir != Direction::tx) return;
    if (richiesta_.empty()) inizio_richiesta_ = at;
    richiesta_.push_back(byte);
    if (richiesta_.size() < static_cast<std::size_t>(LunghezzaRichiesta(richiesta_[0]))) return;
    // The last byte of a request: the unit hears it just after this, and answers it with the
    // delay in force now.
    if (!armata_ && std::equal(inizio_.begin(), inizio_.end(), richiesta_.begin())) {
      armata_ = true;
      da_quando_ = inizio_richiesta_;
    }
    if (armata_) {
      const int ritardo = tardive_ < kRisposteTardive ? ritardo_ms_ : 0;
      ++tardive_;
      EXPECT_EQ(unita_.apply("delay=" + std::to_string(ritardo)).error(), "");
    }
    richiesta_.clear();
  }

  // From the first late request on: every request went out when all answers to the requests
  // before it had arrived (a byte arrived since the request was written is counted as still to
  // come). Returns a description of the first request that did not.
  std::string fuori_passo() const {
    int dovuti = 0;
    std::size_t in_richiesta = 0;
    Byte richiesta;
    for (std::size_t i = 0; i < eventi_.size(); ++i) {
      const Evento& e = eventi_[i];
      if (e.at < da_quando_) continue;  // before the first late request
      if (e.verso == Direction::rx) {
        --dovuti;
        continue;
      }
      if (in_richiesta == 0) {
        int arrivati_dopo = 0;  // received after the request's first byte was written
        for (std::size_t j = i; j > 0 && eventi_[j - 1].at > e.at - unit::kByteTime; --j)
          if (eventi_[j - 1].verso == Direction::rx) ++arrivati_dopo;
        if (dovuti + arrivati_dopo > 0)
          return "request at " + std::to_string(e.at.count()) + " us went out with " +
                 std::to_string(dovuti + arrivati_dopo) + " answer bytes still to come";
        in_richiesta = static_cast<std::size_t>(LunghezzaRichiesta(e.byte));
        dovuti = LunghezzaRisposta(e.byte);
      }
      --in_richiesta;
    }
    return {};
  }
  int tardive() const { return tardive_; }

 private:
  struct Evento {
    Direction verso;
    std::uint8_t byte;
    pc::Micros at;
  };
  unit::Unit& unita_;
  Byte inizio_;
  int ritardo_ms_;
  Byte richiesta_;
  bool armata_ = false;
  int tardive_ = 0;
  pc::Micros inizio_richiesta_{0};  // when the first byte of the request being cut completed
  pc::Micros da_quando_{0};         // the same for the first late request
  std::vector<Evento> eventi_;
};

// The exchanges under test: the first request they send, what they do on the bench, and the
// check of the values they took.
struct Scambi {
  const char* nome;
  Byte inizio;
  std::function<void(Banco&)> esegui;
  std::function<void()> verifica;
};

// Factory offset and thresholds at 0xBE-0xC1, written out: 10 raw, then 36, 100 and 180, which
// the parameter display keeps as 3, 9 and 17 bars.
const std::vector<std::string> kSoglie = {"addr:BE=0A", "addr:BF=24", "addr:C0=64", "addr:C1=B4"};

void Visita(Banco& banco) {
  banco.eventi().schedule(pc::Micros(4'000'000), [&banco] { banco.tastiera().press(kEsc); });
  AvviaGrafica();
  bgi::setbkcolor(bgi::BLUE);
  zedra::VisualizzazioneParametri();
}

std::vector<std::pair<std::int16_t, std::uint8_t>> g_letti;

const Scambi kGenerali{
    "general_reads",
    {0x07, 0xBE},
    [](Banco&) {
      g_letti.clear();
      for (std::uint8_t a = 0xBE; a <= 0xC1; ++a)
        g_letti.emplace_back(zedra::RiceviDatoGenerale(0x07, 1, a, 0), zedra::recived_byte);
    },
    [] {
      const std::vector<std::pair<std::int16_t, std::uint8_t>> attesi = {{0, 0x0A}, {0, 0x24}, {0, 0x64}, {0, 0xB4}};
      EXPECT_EQ(g_letti, attesi);
    }};
const Scambi kSoglieLette{"threshold_reads", {0x07, 0xBE}, Visita, [] {
                            constexpr std::uint8_t attese[4] = {10, 3, 9, 17};
                            for (int i = 0; i < 4; ++i)
                              EXPECT_EQ(zedra::buffer_dati[12 + i], attese[i]) << "threshold " << i;
                          }};
const Scambi kDatiVivi{"live_data", {0x0B}, Visita, [] {
                         constexpr std::uint8_t blocco[9] = {33, 2, 128, 0, 1, 255, 0, 0, 72};
                         for (int i = 0; i < 9; ++i) EXPECT_EQ(zedra::buffer_dati[i], blocco[i]) << i;
                       }};

class RisposteTardive : public testing::TestWithParam<std::tuple<const Scambi*, int>> {};

TEST_P(RisposteTardive, AreNeverTakenForTheNextRequest) {
  const Scambi* scambi = std::get<0>(GetParam());
  const int ritardo_ms = std::get<1>(GetParam());
  Banco banco(0, Peer::simulata);
  for (const std::string& s : kSoglie) ASSERT_EQ(banco.unita().apply(s).error(), "") << s;
  ASSERT_EQ(banco.unita().apply("live=33,2,128,0,1,255,0,0,72").error(), "");
  LineaTardiva linea(banco.unita(), scambi->inizio, ritardo_ms);
  banco.uart(0).set_monitor(&linea);
  EXPECT_EQ(banco.esegui([&] {
    ApriLinea();
    scambi->esegui(banco);
    return 0;
  }),
            0);
  EXPECT_EQ(banco.attese(), 0) << "no time-out screen";
  ASSERT_GT(linea.tardive(), kRisposteTardive) << "the unit was in time again before the end";
  EXPECT_EQ(linea.fuori_passo(), "");
  scambi->verifica();
}

INSTANTIATE_TEST_SUITE_P(Ritardi, RisposteTardive,
                         testing::Combine(testing::Values(&kGenerali, &kSoglieLette, &kDatiVivi),
                                          testing::Values(30, 45, 60)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)->nome) + "_" +
                                  std::to_string(std::get<1>(info.param)) + "ms";
                         });

}  // namespace
}  // namespace prova
