// Requests go out whole or not at all, whatever the line brings back: a relay that doubles
// every byte of the unit, a peer that babbles refusals between and during requests, and a
// transmit buffer too small for a request.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "COMUNI/HEADERS/COMUNI.h"
#include "LIBRARY/HSERIALE.h"
#include "LIBRARY/VIEWPAR.h"
#include "LIBRARY/ZEDRA.h"
#include "banco.h"
#include "linea.h"
#include "pc/bgi/graphics.h"
#include "pc/dos/dos.h"
#include "tests/support/case_name.h"
#include "unit/protocol.h"
#include "unit/simulated_line.h"

namespace prova {
namespace {

using namespace std::chrono_literals;

// The simulated unit behind something that sits on the cable with it: the PC's bytes reach the
// unit unchanged, the unit's bytes pass through dalla_centralina on their way to the PC.
class UnitaDietro : public pc::LineBackend, private pc::LinePort {
 public:
  explicit UnitaDietro(unit::Unit& unita) : linea_(unita) {}

  void attach(pc::LinePort& port, pc::Clock& clock, pc::EventQueue& events) override {
    port_ = &port;
    events_ = &events;
    linea_.attach(*this, clock, events);
  }
  void format_changed(const pc::LineFormat& format) override { linea_.format_changed(format); }
  void transmit(std::uint8_t byte) override { linea_.transmit(byte); }

 protected:
  virtual void dalla_centralina(std::uint8_t byte, bool framing_error) { verso_pc(byte, framing_error); }
  void verso_pc(std::uint8_t byte, bool framing_error = false) { port_->receive(byte, framing_error); }
  pc::EventQueue& eventi() { return *events_; }

 private:
  void receive(std::uint8_t byte, bool framing_error) override { dalla_centralina(byte, framing_error); }
  void set_modem_inputs(const pc::ModemInputs& inputs) override { port_->set_modem_inputs(inputs); }
  const pc::LineFormat& format() const override { return port_->format(); }

  unit::SimulatedLine linea_;
  pc::LinePort* port_ = nullptr;
  pc::EventQueue* events_ = nullptr;
};

// A relay (an adapter, a line) that repeats every byte of the unit `copie` times.
class Ripetitore : public UnitaDietro {
 public:
  Ripetitore(unit::Unit& unita, int copie) : UnitaDietro(unita), copie_(copie) {}

 private:
  void dalla_centralina(std::uint8_t byte, bool framing_error) override {
    for (int i = 0; i < copie_; ++i) verso_pc(byte, framing_error);
  }
  int copie_;
};

// A peer that babbles refusals on the unit's wire, between and during requests: in every cycle
// of `ciclo` byte times, the first `acceso` carry a refusal byte whenever the unit leaves the
// wire free, so the line never carries more than one byte a byte time.
class Chiacchierone : public UnitaDietro {
 public:
  Chiacchierone(unit::Unit& unita, int acceso, int ciclo) : UnitaDietro(unita), acceso_(acceso), ciclo_(ciclo) {}

  void attach(pc::LinePort& port, pc::Clock& clock, pc::EventQueue& events) override {
    UnitaDietro::attach(port, clock, events);
    clock_ = &clock;
    battito(clock.now() + unit::kByteTime);
  }

 private:
  void dalla_centralina(std::uint8_t byte, bool framing_error) override {
    ultimo_ = clock_->now();
    verso_pc(byte, framing_error);
  }
  void battito(pc::Micros quando) {
    eventi().schedule(quando, [this, quando] {
      if (battiti_++ % ciclo_ < acceso_ && quando - ultimo_ >= unit::kByteTime) {
        ultimo_ = quando;
        verso_pc(unit::kRefusal);
      }
      battito(quando + unit::kByteTime);
    });
  }
  int acceso_, ciclo_;
  pc::Clock* clock_ = nullptr;
  pc::Micros ultimo_{-1000000};
  int battiti_ = 0;
};

// The whole length of a request the tool sends, by its command; 0 for a byte that starts none.
std::size_t Lunghezza(std::uint8_t comando) {
  switch (comando) {
    case unit::kConnect:
    case unit::kCellRead:
    case unit::kDisconnect:
    case unit::kProbe:
    case unit::kLiveData:
    case unit::kStoreLoad:
    case unit::kHardwareVersion: return 2;
    case unit::kCellSelect:
    case unit::kAddressRead:
    case unit::kWriteBracket: return 3;
    case unit::kAddressWrite: return 4;
    default: return 0;
  }
}

// The bytes the PC sent, cut into requests by their commands: one line for every stretch that
// is not a whole request with its right checksum (empty when all of them are whole), and the
// number of whole requests.
struct Taglio {
  std::vector<std::string> difetti;
  int intere = 0;
};

Taglio TagliaInRichieste(const Byte& inviati) {
  Taglio t;
  std::size_t i = 0;
  while (i < inviati.size()) {
    const std::size_t n = Lunghezza(inviati[i]);
    std::ostringstream difetto;
    difetto << "at byte " << i << ": ";
    if (n == 0) {
      difetto << "no request starts with " << int{inviati[i]};
      t.difetti.push_back(difetto.str());
      ++i;
      continue;
    }
    if (i + n > inviati.size()) {
      difetto << "request cut short at the end";
      t.difetti.push_back(difetto.str());
      break;
    }
    const auto inizio = inviati.begin() + static_cast<long>(i);
    if (unit::checksum(inizio, inizio + static_cast<long>(n - 1)) != inviati[i + n - 1]) {
      difetto << "request of command " << int{inviati[i]} << " with a wrong checksum";
      t.difetti.push_back(difetto.str());
      ++i;  // look for the next request start in what follows
      continue;
    }
    ++t.intere;
    i += n;
  }
  return t;
}

// A configuration that differs from the factory memory at every address.
Byte Configurazione(const unit::Memory& memoria) {
  Byte dati;
  for (int i = 0; i < 62; ++i) {
    const auto a = static_cast<std::uint8_t>(0xA2 + i);
    dati.push_back(static_cast<std::uint8_t>(memoria.read_address(a) ^ 0x5A));
  }
  return dati;
}

constexpr int kOffsetDefault = 0xD1 - 0xA2;  // the default position, which a load leaves alone

// A file load through a relay that repeats every byte of the unit: every address of the file
// reaches the unit, or the load reports a failure; never a silent gap.
struct CasoRipetitore {
  const char* nome;
  int copie;
  friend void PrintTo(const CasoRipetitore& c, std::ostream* os) { *os << c.nome; }
};

class CaricamentoRipetuto : public testing::TestWithParam<CasoRipetitore> {};

TEST_P(CaricamentoRipetuto, WritesEveryAddressOrReportsAFailure) {
  Banco banco(0, Peer::simulata);
  banco.collega(0, std::make_unique<Ripetitore>(banco.unita(), GetParam().copie));
  const Byte dati = Configurazione(banco.unita().memory());
  const std::uint8_t d1 = banco.unita().memory().read_address(0xD1);
  Cartella disco(false);
  std::ofstream(disco.percorso() + "/CONF.ZDR", std::ios::binary)
      .write(reinterpret_cast<const char*>(dati.data()), static_cast<std::streamsize>(dati.size()));
  banco.dischi_dos().map('D', disco.percorso());
  zedra::cliente = 7;  // a time-out screen in text mode, left with a key
  banco.alla_prossima_attesa([&] { banco.tastiera().press(' '); });
  int esito = -1;
  banco.esegui([&] {
    ApriLinea();
    dos::setdisk(3);
    std::snprintf(zedra::nome, sizeof zedra::nome, "CONF.ZDR");
    esito = zedra::LeggiFile(162, 209, 61);
    dos::delay(500);  // what is still on the line reaches the unit
    return 0;
  });
  ASSERT_NE(esito, 2) << "the file was not read";
  int scritti = 0;
  for (int i = 0; i < 62; ++i) {
    if (i == kOffsetDefault) continue;
    if (banco.unita().memory().read_address(static_cast<std::uint8_t>(0xA2 + i)) == dati[static_cast<std::size_t>(i)])
      ++scritti;
  }
  if (esito == 0) {
    EXPECT_EQ(scritti, 61) << "a load reported done left addresses unwritten";
  } else {
    EXPECT_EQ(banco.attese(), 1) << "a failed load shows the time-out screen";
  }
  EXPECT_EQ(banco.unita().memory().read_address(0xD1), d1);
  EXPECT_TRUE(TagliaInRichieste(banco.registro().inviati(1)).difetti.empty());
}

INSTANTIATE_TEST_SUITE_P(Ripetitori, CaricamentoRipetuto,
                         testing::Values(CasoRipetitore{"every_byte_twice", 2},
                                         CasoRipetitore{"every_byte_three_times", 3}),
                         test_support::CaseName());

// Exchanges with a peer that babbles refusals between and during requests, alone (the unit
// silent) or over the unit's answers: every request on the line is whole, with its checksum.
// The general transactions, refused for ever by a flood, end on a key after three seconds.
struct CasoChiacchiere {
  const char* nome;
  bool unita_muta;
  int acceso, ciclo;  // byte times of babble in each cycle
  std::function<void()> scambi;
  friend void PrintTo(const CasoChiacchiere& c, std::ostream* os) { *os << c.nome; }
};

void LettureIndirizzi() {
  for (int i = 0; i < 40; ++i) zedra::RiceviDatoGenerale(unit::kAddressRead, 1, static_cast<std::uint8_t>(0xA2 + i), 0);
}

void ScrittureIndirizzi() {
  for (int i = 0; i < 40; ++i)
    zedra::MandaComandoGenerale(unit::kAddressWrite, 1, static_cast<std::uint8_t>(i), 1,
                                static_cast<std::uint8_t>(0xA2 + i));
}

void VersioneEFine() {
  zedra::ChiediHWV();
  zedra::Disconnessione();
}

// Its opening reads, its threshold reads and its live-data loop, until ESC.
void Parametri() {
  AvviaGrafica();
  bgi::setbkcolor(bgi::BLUE);
  zedra::VisualizzazioneParametri();
}

class Chiacchiere : public testing::TestWithParam<CasoChiacchiere> {};

TEST_P(Chiacchiere, EveryRequestOnTheLineIsWhole) {
  const CasoChiacchiere& c = GetParam();
  Banco banco(0, Peer::simulata);
  banco.alla_prossima_attesa([&] { banco.tastiera().press(' '); });  // a time-out screen
  zedra::cliente = 7;
  banco.esegui([&] {
    ApriLinea();  // the probe answered, then the babble starts
    if (c.unita_muta) {
      EXPECT_EQ(banco.unita().apply("silent=1").error(), "");
    }
    banco.collega(0, std::make_unique<Chiacchierone>(banco.unita(), c.acceso, c.ciclo));
    banco.premi_fra(pc::Micros(3s), 27);
    c.scambi();
    dos::delay(100);
    return 0;
  });
  const Taglio t = TagliaInRichieste(banco.registro().inviati(1));
  EXPECT_GT(t.intere, 20);
  for (const std::string& d : t.difetti) ADD_FAILURE() << d;
}

INSTANTIATE_TEST_SUITE_P(
    Scambi, Chiacchiere,
    testing::Values(CasoChiacchiere{"address_reads_in_a_flood", true, 1, 1, LettureIndirizzi},
                    CasoChiacchiere{"address_writes_in_a_flood", true, 1, 1, ScrittureIndirizzi},
                    CasoChiacchiere{"address_reads_in_bursts", true, 30, 40, LettureIndirizzi},
                    CasoChiacchiere{"version_and_disconnection_in_a_flood", true, 1, 1, VersioneEFine},
                    CasoChiacchiere{"address_reads_over_the_unit", false, 10, 23, LettureIndirizzi},
                    CasoChiacchiere{"parameter_display_over_the_unit", false, 10, 23, Parametri}),
    test_support::CaseName());

// A transmit buffer that cannot take a request whole (a stuck line gives the same): nothing of
// it goes out, each attempt counts as an answer wait that ran out after its whole time, and the
// exchange ends at its limit of waits as with a silent unit; a key still ends a general
// transaction.
struct CasoSenzaPosto {
  const char* nome;
  std::int16_t posto;            // bytes the transmit buffer takes
  std::function<int()> scambio;  // its result, or what it left in hw_ver
  int tasto_ms;                  // a key pressed then (0: none)
  int esito, stato;              // the exchange's result, the program's exit status
  std::int16_t attese;           // answer waits counted as run out
  const char* schermo;           // the message at column 5, row 12, or none
  int durata_ms;                 // at least this long before giving up
  friend void PrintTo(const CasoSenzaPosto& c, std::ostream* os) { *os << c.nome; }
};

class SenzaPosto : public testing::TestWithParam<CasoSenzaPosto> {};

TEST_P(SenzaPosto, NothingGoesOutAndEachAttemptIsAWaitThatRanOut) {
  const CasoSenzaPosto& c = GetParam();
  Banco banco;
  banco.centralina().avvio_sano(ZEDRA_CLIENTE, 3);
  zedra::cliente = 7;  // the text-mode screens
  pc::Micros inizio{0}, fine{0};
  banco.alla_prossima_attesa([&] {
    fine = banco.adesso();
    banco.tastiera().press(' ');
  });
  int esito = -1, tasto = -1;
  const int stato = banco.esegui([&] {
    ApriLinea();
    zedra::dim_bt = c.posto;
    inizio = banco.adesso();
    if (c.tasto_ms) banco.premi_fra(pc::Millis(c.tasto_ms), 'x');
    esito = c.scambio();
    if (fine == pc::Micros{0}) fine = banco.adesso();
    if (dos::kbhit()) tasto = dos::getch();
    return 0;
  });
  EXPECT_EQ(banco.registro().inviati(1), (Byte{0x0A, 0x0A})) << "only the probe went out";
  EXPECT_EQ(stato, c.stato);
  if (c.stato == 0) {
    EXPECT_EQ(esito, c.esito);
  }
  EXPECT_EQ(zedra::num_timeout, c.attese);
  if (c.schermo) {
    EXPECT_EQ(banco.testo(5, 12, static_cast<int>(std::strlen(c.schermo))), c.schermo);
  }
  EXPECT_EQ(banco.attese(), c.schermo ? 1 : 0);
  EXPECT_GE(fine - inizio, pc::Millis(c.durata_ms));
  EXPECT_EQ(tasto, c.tasto_ms ? 'x' : -1) << "the key stays for the caller";
}

int Lettura() { return zedra::RiceviDatoGenerale(unit::kAddressRead, 1, 0x80, 0); }
int Scrittura() { return zedra::MandaComandoGenerale(unit::kAddressWrite, 1, 0x20, 1, 0xA6); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Scambi, SenzaPosto,
    testing::Values(
        CasoSenzaPosto{"read", 2, Lettura, 0, 1, 0, 21, "TIMEOUT ERROR !", 21 * 128},
        CasoSenzaPosto{"command", 3, Scrittura, 0, 1, 0, 21, "TIMEOUT ERROR !", 21 * 128},
        CasoSenzaPosto{"read_ended_by_a_key", 2, Lettura, 300, 1, 0, 3, nullptr, 300},
        CasoSenzaPosto{"handshake", 1, [] { zedra::Connessione(zedra::cliente); return 0; }, 0, 0, 1, 21,
                       "CONNECTION ERROR !", 21 * 28},
        CasoSenzaPosto{"disconnection", 1, [] { zedra::Disconnessione(); return 0; }, 0, 0, 0, 20, nullptr, 20 * 28},
        CasoSenzaPosto{"hardware_version", 1, [] { zedra::ChiediHWV(); return static_cast<int>(zedra::hw_ver); }, 0, 0,
                       0, 21, nullptr, 21 * 128}),
    test_support::CaseName());
// clang-format on

}  // namespace
}  // namespace prova
