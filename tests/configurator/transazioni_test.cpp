// The two general transactions: request bytes, answers, retries, keys, the silent unit.
#include <gtest/gtest.h>

#include <functional>

#include "COMUNI/HEADERS/COMUNI.h"
#include "banco.h"
#include "linea.h"
#include "pc/dos/dos.h"
#include "tests/support/case_name.h"

namespace prova {
namespace {

using zedra::MandaComandoGenerale;
using zedra::RiceviDatoGenerale;
using namespace std::chrono_literals;

// A retry that follows the answer at once, or after the 100 ms pause.
constexpr pc::Micros kSubito = 50ms;
constexpr pc::Micros kPausa = 100ms;

// The answer wait on its own: what ends it, and how long it lasts when nothing comes.
struct CasoAttesa {
  const char* nome;
  bool cieca;  // the wait of the exchanges that do not read the keyboard
  std::int16_t n;
  Byte arrivati;  // already in the receive buffer
  bool tasto;     // a key is waiting
  std::int16_t esito, num_timeout, pressed;
  int durata_ms;  // 0: returns at once
};

class Attesa : public testing::TestWithParam<CasoAttesa> {};

TEST_P(Attesa, EndsOnBytesKeyOrItsCount) {
  const CasoAttesa& c = GetParam();
  Banco banco;
  banco.centralina().avvio_sano(42, 3);
  std::int16_t esito = -1;
  pc::Micros durata{0};
  banco.esegui([&] {
    ApriLinea();
    for (std::uint8_t b : c.arrivati) banco.uart(0).receive(b, false);
    dos::delay(20);
    if (c.tasto) banco.tastiera().press('k');
    const pc::Micros inizio = banco.adesso();
    esito = c.cieca ? zedra::AspettaCaratteriSenzaTastiera(c.n) : zedra::AspettaCaratteri(c.n);
    durata = banco.adesso() - inizio;
    return 0;
  });
  EXPECT_EQ(esito, c.esito);
  EXPECT_EQ(zedra::num_timeout, c.num_timeout);
  EXPECT_EQ(zedra::pressed, c.pressed);
  EXPECT_GE(durata, pc::Millis(c.durata_ms));
  EXPECT_LT(durata, pc::Millis(c.durata_ms + 1));
}

INSTANTIATE_TEST_SUITE_P(Casi, Attesa,
                         testing::Values(CasoAttesa{"one_byte_runs_out", false, 1, {}, false, 1, 1, 0, 26},
                                         CasoAttesa{"two_bytes_run_out", false, 2, {}, false, 1, 1, 0, 28},
                                         CasoAttesa{"fewer_bytes_than_asked", false, 2, {0x82}, false, 1, 1, 0, 28},
                                         CasoAttesa{"bytes_there", false, 2, {0x82, 0x82}, false, 0, 0, 0, 0},
                                         CasoAttesa{"key_waiting", false, 2, {}, true, 1, 0, 1, 0},
                                         CasoAttesa{"key_beats_the_bytes", false, 2, {0x82, 0x82}, true, 1, 0, 1, 0},
                                         CasoAttesa{"blind_bytes_despite_key", true, 2, {0x82, 0x82}, true, 0, 0, 0, 0},
                                         CasoAttesa{"blind_runs_out_despite_key", true, 2, {}, true, 1, 1, 0, 28}),
                         test_support::CaseName());

struct CasoLettura {
  const char* nome;
  std::uint8_t comando;
  std::int8_t si_address;
  std::uint8_t address;
  std::int8_t due_byte;
  Byte richiesta;
  Byte risposta;
  std::uint8_t dato, dato_l;
};

class Lettura : public testing::TestWithParam<CasoLettura> {};

TEST_P(Lettura, SendsTheRequestAndKeepsTheData) {
  const CasoLettura& c = GetParam();
  Banco banco;
  banco.centralina().avvio_sano(42, 3);
  banco.centralina().sempre(c.richiesta, c.risposta);
  int esito = -1;
  banco.esegui([&] {
    ApriLinea();
    esito = RiceviDatoGenerale(c.comando, c.si_address, c.address, c.due_byte);
    return 0;
  });
  EXPECT_EQ(esito, 0);
  auto richieste = RichiesteDopoSonda(banco.centralina());
  ASSERT_EQ(richieste.size(), 1u);
  EXPECT_EQ(richieste[0].byte, c.richiesta);
  EXPECT_EQ(zedra::recived_byte, c.dato);
  if (c.due_byte) {
    EXPECT_EQ(zedra::recived_byte_l, c.dato_l);
  }
  EXPECT_EQ(zedra::num_timeout, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Richieste, Lettura,
    testing::Values(CasoLettura{"address", 0x07, 1, 0x80, 0, {0x07, 0x80, 0x87}, {0x82, 0x05, 0x87}, 5, 0},
                    CasoLettura{"address_A6", 0x07, 1, 0xA6, 0, {0x07, 0xA6, 0xAD}, {0x82, 0xF0, 0x72}, 0xF0, 0},
                    CasoLettura{"cell", 0x04, 0, 0, 0, {0x04, 0x04}, {0x82, 0x03, 0x85}, 3, 0},
                    CasoLettura{"cell_two_bytes", 0x04, 0, 0, 1, {0x04, 0x04}, {0x82, 0x00, 0x01, 0x83}, 0, 1}),
    test_support::CaseName());

struct CasoComando {
  const char* nome;
  std::uint8_t comando;
  std::int8_t si_dato;
  std::uint8_t value;
  std::int8_t due_byte;
  std::uint8_t byte_alto;
  Byte richiesta;
};

class Comando : public testing::TestWithParam<CasoComando> {};

TEST_P(Comando, SendsTheRequestAndTakesTheAcknowledgement) {
  const CasoComando& c = GetParam();
  Banco banco;
  banco.centralina().avvio_sano(42, 3);
  banco.centralina().sempre(c.richiesta, {0x82, 0x82});
  int esito = -1;
  banco.esegui([&] {
    ApriLinea();
    esito = MandaComandoGenerale(c.comando, c.si_dato, c.value, c.due_byte, c.byte_alto);
    return 0;
  });
  EXPECT_EQ(esito, 0);
  auto richieste = RichiesteDopoSonda(banco.centralina());
  ASSERT_EQ(richieste.size(), 1u);
  EXPECT_EQ(richieste[0].byte, c.richiesta);
}

INSTANTIATE_TEST_SUITE_P(Richieste, Comando,
                         testing::Values(CasoComando{"select_cell", 6, 1, 0x80, 0, 0, {0x06, 0x80, 0x86}},
                                         CasoComando{
                                             "write_cell_two_byte_form", 5, 1, 0, 1, 3, {0x05, 0x03, 0x00, 0x08}},
                                         CasoComando{"write_cell_one_byte_form", 5, 1, 5, 0, 0, {0x05, 0x05, 0x0A}},
                                         CasoComando{"erase_eeprom", 5, 1, 0, 1, 5, {0x05, 0x05, 0x00, 0x0A}},
                                         CasoComando{"write_address", 8, 1, 0x20, 1, 0xA6, {0x08, 0xA6, 0x20, 0xCE}},
                                         CasoComando{"bracket_open", 12, 1, 1, 0, 0, {0x0C, 0x01, 0x0D}},
                                         CasoComando{"bracket_close", 12, 1, 0, 0, 0, {0x0C, 0x00, 0x0C}},
                                         CasoComando{"after_load", 13, 0, 0, 0, 0, {0x0D, 0x0D}}),
                         test_support::CaseName());

// One transaction of either kind, its request and the answer that satisfies it.
struct Transazione {
  const char* nome;
  std::function<std::int16_t()> esegui;
  Byte richiesta;
  Byte buona;
};

const Transazione kLettura{
    "read", [] { return RiceviDatoGenerale(0x07, 1, 0x80, 0); }, {0x07, 0x80, 0x87}, {0x82, 0x05, 0x87}};
const Transazione kComando{
    "command", [] { return MandaComandoGenerale(0x06, 1, 0x80, 0, 0); }, {0x06, 0x80, 0x86}, {0x82, 0x82}};

// A first answer that is not right, and what the transaction makes of it before the next try.
struct CasoRitento {
  const char* nome;
  const Transazione* transazione;
  Byte prima;
  // The retry comes after the 100 ms pause: after a byte that is no answer, and after every
  // wait that ran out (the quiet line that lets a late answer come and go first).
  bool pausa;
  std::int16_t attese;  // answer waits counted as run out
};

class Ritento : public testing::TestWithParam<CasoRitento> {};

TEST_P(Ritento, RetriesAsTheAnswerDeserves) {
  const CasoRitento& c = GetParam();
  Banco banco;
  banco.centralina().avvio_sano(42, 3);
  banco.centralina().prossime(c.transazione->richiesta, c.prima);
  banco.centralina().sempre(c.transazione->richiesta, c.transazione->buona);
  int esito = -1;
  banco.esegui([&] {
    ApriLinea();
    esito = c.transazione->esegui();
    return 0;
  });
  EXPECT_EQ(esito, 0);
  EXPECT_EQ(zedra::num_timeout, c.attese);
  auto richieste = RichiesteDopoSonda(banco.centralina());
  ASSERT_EQ(richieste.size(), 2u);
  EXPECT_EQ(richieste[1].byte, c.transazione->richiesta);
  const pc::Micros intervallo = richieste[1].inizio - richieste[0].fine;
  if (c.pausa)
    EXPECT_GE(intervallo, kPausa);
  else
    EXPECT_LT(intervallo, kSubito);
}

INSTANTIATE_TEST_SUITE_P(Risposte, Ritento,
                         testing::Values(CasoRitento{"read_refused", &kLettura, {0x7C, 0x7C}, false, 0},
                                         CasoRitento{"read_bad_checksum", &kLettura, {0x82, 0x05, 0x88}, false, 0},
                                         CasoRitento{"read_not_an_answer", &kLettura, {0x55, 0x55}, true, 0},
                                         CasoRitento{"read_last_byte_missing", &kLettura, {0x82, 0x05}, true, 1},
                                         CasoRitento{"read_silence", &kLettura, {}, true, 1},
                                         CasoRitento{"command_refused", &kComando, {0x7C, 0x7C}, false, 0},
                                         CasoRitento{"command_bad_acknowledgement", &kComando, {0x82, 0x83}, false, 0},
                                         CasoRitento{"command_not_an_answer", &kComando, {0x55, 0x55}, true, 0},
                                         CasoRitento{"command_half_acknowledgement", &kComando, {0x82}, true, 1},
                                         CasoRitento{"command_silence", &kComando, {}, true, 1}),
                         test_support::CaseName());

// A key pressed while the unit refuses, or while it is silent, ends the transaction without the
// time-out screen, and the key is still there for the caller.
struct CasoTasto {
  const char* nome;
  const Transazione* transazione;
  Byte risposta;
  pc::Micros quando;
};

class TastoPremuto : public testing::TestWithParam<CasoTasto> {};

TEST_P(TastoPremuto, EndsTheTransactionAndStaysReadable) {
  const CasoTasto& c = GetParam();
  Banco banco;
  banco.centralina().avvio_sano(42, 3);
  banco.centralina().sempre(c.transazione->richiesta, c.risposta);
  int esito = -1, tasto = -1;
  pc::Micros inizio{0};
  banco.esegui([&] {
    ApriLinea();
    inizio = banco.adesso();
    banco.premi_fra(c.quando, 'x');
    esito = c.transazione->esegui();
    if (dos::kbhit()) tasto = dos::getch();
    return 0;
  });
  EXPECT_EQ(esito, 1);
  EXPECT_EQ(zedra::pressed, 1);
  EXPECT_EQ(tasto, 'x');
  EXPECT_EQ(banco.attese(), 0);  // no screen waited for a key
  auto richieste = RichiesteDopoSonda(banco.centralina());
  ASSERT_FALSE(richieste.empty());
  // Requests stop with the key: at most the attempt that was starting went out after it.
  EXPECT_LT(richieste.back().inizio, inizio + c.quando + kSubito);
  if (c.risposta.empty()) {
    EXPECT_LE(zedra::num_timeout, 20);
  } else {
    EXPECT_EQ(zedra::num_timeout, 0);
    EXPECT_GT(richieste.size(), 20u);  // refusals repeat well beyond the time-out limit
  }
}

INSTANTIATE_TEST_SUITE_P(Tasti, TastoPremuto,
                         testing::Values(CasoTasto{"read_refused_for_ever", &kLettura, {0x7C, 0x7C}, 2000ms},
                                         CasoTasto{"command_refused_for_ever", &kComando, {0x7C, 0x7C}, 2000ms},
                                         CasoTasto{"read_silent", &kLettura, {}, 250ms},
                                         CasoTasto{"command_silent", &kComando, {}, 250ms}),
                         test_support::CaseName());

// A byte that arrives while the request is still on its way to the unit (the tail of an
// earlier answer, say) cannot be its answer: the unit answers only once it has the whole
// request. Taken for the answer's first byte, this stray 0x82 would shift the answer by one,
// and with these bytes the shifted answer would pass its checksum with the wrong values. The
// request's three bytes end on the line about 6.5 ms after it is queued; its second and third
// byte are handed to the UART by the first two transmit-empty interrupts.
class RichiestaInCorso : public testing::TestWithParam<int> {};

TEST_P(RichiestaInCorso, ByteArrivedBeforeTheRequestEndedIsNotItsAnswer) {
  Banco banco;
  banco.centralina().avvio_sano(42, 3);
  banco.centralina().sempre({0x07, 0x80, 0x87}, {0x82, 0x10, 0x14, 0xA6});
  int esito = -1;
  banco.esegui([&] {
    ApriLinea();
    dos::delay(10);
    banco.eventi().schedule(banco.adesso() + pc::Micros(GetParam()), [&banco] { banco.uart(0).receive(0x82, false); });
    esito = RiceviDatoGenerale(0x07, 1, 0x80, 1);
    return 0;
  });
  EXPECT_EQ(esito, 0);
  EXPECT_EQ(zedra::recived_byte, 0x10);
  EXPECT_EQ(zedra::recived_byte_l, 0x14);
  EXPECT_EQ(banco.centralina().quante({0x07, 0x80, 0x87}), 1);
}

// Microseconds after the request is queued: while its bytes are still being handed to the
// UART; with the last one in the UART, its first two on the line; with the last one on the line.
INSTANTIATE_TEST_SUITE_P(Arrivi, RichiestaInCorso, testing::Values(1000, 3000, 5500),
                         [](const auto& info) { return "at_" + std::to_string(info.param) + "_us"; });

// A silent unit: 21 requests, each followed by the pause, then the time-out screen, result 1.
struct CasoSilenzio {
  const char* nome;
  const Transazione* transazione;
};

class UnitaMuta : public testing::TestWithParam<CasoSilenzio> {};

TEST_P(UnitaMuta, GivesUpAtThe21stWaitWithTheTimeOutScreen) {
  Banco banco;
  banco.centralina().avvio_sano(42, 3);
  zedra::cliente = 7;  // text-mode form; its screen is checked with the time-out screen's tests
  pc::Micros schermata{0};
  banco.alla_prossima_attesa([&] {
    schermata = banco.adesso();
    banco.tastiera().press(' ');
  });
  int esito = -1;
  banco.esegui([&] {
    ApriLinea();
    esito = GetParam().transazione->esegui();
    return 0;
  });
  EXPECT_EQ(esito, 1);
  EXPECT_EQ(banco.attese(), 1);
  EXPECT_EQ(banco.testo(5, 12, 15), "TIMEOUT ERROR !");
  auto richieste = RichiesteDopoSonda(banco.centralina());
  ASSERT_EQ(richieste.size(), 21u);
  for (std::size_t i = 1; i < richieste.size(); ++i) EXPECT_GE(richieste[i].inizio - richieste[i - 1].fine, kPausa);
  EXPECT_GE(schermata - richieste.back().fine, kPausa);
}

INSTANTIATE_TEST_SUITE_P(Transazioni, UnitaMuta,
                         testing::Values(CasoSilenzio{"read", &kLettura}, CasoSilenzio{"command", &kComando}),
                         test_support::CaseName());

}  // namespace
}  // namespace prova
