// The connection handshake and the disconnection.
#include <gtest/gtest.h>

#include "COMUNI/HEADERS/COMUNI.h"
#include "banco.h"
#include "linea.h"
#include "pc/dos/dos.h"
#include "tests/support/case_name.h"

namespace prova {
namespace {

// Runs the handshake and the disconnection against a scripted unit on the test bench. Each test
// first scripts the unit's answers and any key presses, then hands `esegui` a small program that
// opens the line and calls the routine under test. Once that program has ended, the test checks
// its exit status, the requests the unit received, the key waits and the screen text. The script
// must be complete before `esegui`, because the exchange runs inside that call.
const Byte kConnessione{0x01, 0x01};
const Byte kDisconnessione{0x09, 0x09};

struct CasoIdentificazione {
  const char* nome;
  Byte risposta;
  bool accettata;
};

class Identificazione : public testing::TestWithParam<CasoIdentificazione> {};

TEST_P(Identificazione, AcceptsTheConfiguredAndTheUniversalCodeOnly) {
  const CasoIdentificazione& c = GetParam();
  Banco banco;
  banco.centralina().avvio_sano(ZEDRA_CLIENTE, 3);
  banco.centralina().sempre(kConnessione, c.risposta);
  banco.alla_prossima_attesa([&] { banco.tastiera().press(' '); });
  bool tornata = false;
  const int stato = banco.esegui([&] {
    ApriLinea();
    zedra::Connessione(zedra::cliente);
    tornata = true;
    return 0;
  });
  auto richieste = RichiesteDopoSonda(banco.centralina());
  ASSERT_FALSE(richieste.empty());
  EXPECT_EQ(richieste[0].byte, kConnessione);
  if (c.accettata) {
    EXPECT_TRUE(tornata);
    EXPECT_EQ(stato, 0);
    EXPECT_EQ(richieste.size(), 1u);
    EXPECT_EQ(banco.attese(), 0);
  } else {
    EXPECT_FALSE(tornata);
    EXPECT_EQ(stato, 1);
    EXPECT_EQ(banco.testo(5, 12, 18), "CONNECTION ERROR !");
    EXPECT_EQ(banco.testo(5, 14, 25), "Press any key to continue");
    EXPECT_EQ(banco.attese(), 1);
    // The disconnection was tried after the message.
    ASSERT_EQ(richieste.size(), 2u);
    EXPECT_EQ(richieste[1].byte, kDisconnessione);
  }
}

// In "bytes_differ" each byte is a valid code by itself, yet the answer is refused: both bytes
// must carry the same code.
INSTANTIATE_TEST_SUITE_P(
    Codici, Identificazione,
    testing::Values(CasoIdentificazione{"configured", {ZEDRA_CLIENTE, ZEDRA_CLIENTE}, true},
                    CasoIdentificazione{"universal", {ZEDRA_CLIENTE_UNIVERSALE, ZEDRA_CLIENTE_UNIVERSALE}, true},
                    CasoIdentificazione{"bytes_differ", {ZEDRA_CLIENTE, ZEDRA_CLIENTE_UNIVERSALE}, false},
                    CasoIdentificazione{"other_customer", {7, 7}, false},
                    CasoIdentificazione{"acknowledgement_instead", {0x82, 0x82}, false}),
    test_support::CaseName());

TEST(Connessione, RefusalsAreRepeatedThenTheCodeIsTaken) {
  Banco banco;
  banco.centralina().avvio_sano(ZEDRA_CLIENTE, 3);
  // Five refusals come first, then the healthy unit's code is taken, which makes the 6 requests
  // counted below.
  banco.centralina().prossime(kConnessione, {0x7C, 0x7C}, 5);
  bool tornata = false;
  banco.esegui([&] {
    ApriLinea();
    zedra::Connessione(zedra::cliente);
    tornata = true;
    return 0;
  });
  EXPECT_TRUE(tornata);
  EXPECT_EQ(banco.centralina().quante(kConnessione), 6);
  // Refusals must not remain counted as time-outs once the handshake has succeeded.
  EXPECT_EQ(zedra::num_timeout, 0);
}

// A unit that never identifies itself, silent or refusing for ever, cannot hold the start-up:
// the handshake gives up at its limit, shows "CONNECTION ERROR !" and ends the program with exit
// code 1, without a disconnection.
//
// A case of the handshake or of the disconnection: the unit's answer to every such request, and
// how many requests the tool sends.
struct CasoRisposta {
  const char* nome;
  // An empty answer means that the unit stays silent.
  Byte risposta;
  int richieste;
};

class SenzaIdentificazione : public testing::TestWithParam<CasoRisposta> {};

TEST_P(SenzaIdentificazione, EndsTheProgramAtItsLimitWithoutDisconnecting) {
  const CasoRisposta& c = GetParam();
  Banco banco;
  banco.centralina().sempre({0x0A, 0x0A}, {0x82});
  banco.centralina().sempre(kConnessione, c.risposta);
  banco.alla_prossima_attesa([&] { banco.tastiera().press(' '); });
  const int stato = banco.esegui([&] {
    ApriLinea();
    zedra::Connessione(zedra::cliente);
    return 0;
  });
  EXPECT_EQ(stato, 1);
  EXPECT_EQ(banco.testo(5, 12, 18), "CONNECTION ERROR !");
  EXPECT_EQ(banco.centralina().quante(kConnessione), c.richieste);
  EXPECT_EQ(banco.centralina().quante(kDisconnessione), 0);
}

INSTANTIATE_TEST_SUITE_P(Risposte, SenzaIdentificazione,
                         testing::Values(CasoRisposta{"silent_unit_21_waits", {}, 21},
                                         CasoRisposta{
                                             "refused_for_ever", {0x7C, 0x7C}, zedra::max_tentativi_non_contati}),
                         test_support::CaseName());

// A key waiting during the handshake neither ends nor disturbs it, and stays for the menu.
TEST(Connessione, WaitingKeyStaysUnread) {
  Banco banco;
  banco.centralina().avvio_sano(ZEDRA_CLIENTE, 3);
  int tasto = -1;
  banco.esegui([&] {
    ApriLinea();
    banco.tastiera().press('1');
    zedra::Connessione(zedra::cliente);
    tasto = dos::getch();
    return 0;
  });
  EXPECT_EQ(tasto, '1');
  EXPECT_EQ(banco.centralina().quante(kConnessione), 1);
}

class Disconnessione : public testing::TestWithParam<CasoRisposta> {};

// Giving up is no error here: the routine returns in every case, so the program ends with 0 and no
// message waits for a key.
TEST_P(Disconnessione, StopsAtTheAcknowledgementOrAtItsLimits) {
  const CasoRisposta& c = GetParam();
  Banco banco;
  banco.centralina().sempre({0x0A, 0x0A}, {0x82});
  banco.centralina().sempre(kDisconnessione, c.risposta);
  const int stato = banco.esegui([&] {
    ApriLinea();
    zedra::Disconnessione();
    return 0;
  });
  EXPECT_EQ(stato, 0);
  EXPECT_EQ(banco.centralina().quante(kDisconnessione), c.richieste);
  EXPECT_EQ(banco.attese(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Risposte, Disconnessione,
    testing::Values(CasoRisposta{"acknowledged", {0x82, 0x82}, 1}, CasoRisposta{"silent_unit_20_waits", {}, 20},
                    CasoRisposta{"refused_for_ever", {0x7C, 0x7C}, zedra::max_tentativi_non_contati},
                    CasoRisposta{"wrong_pair_for_ever", {0x82, 0x83}, zedra::max_tentativi_non_contati}),
    test_support::CaseName());

}  // namespace
}  // namespace prova
