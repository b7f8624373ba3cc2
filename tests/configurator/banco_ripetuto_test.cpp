// A bench used for one run after another does for each run what a bench of its own does: runs
// that leave the line busy (babble that goes on after the transaction, a time-out, a loop that
// a key ends) change nothing for the run after them.
#include "banco_ripetuto.h"

#include <gtest/gtest.h>

#include "pc/exit_status.h"

namespace prova {
namespace {

const Transazione kLettura{false, 0x21, 0x40, 0, true, false};     // address 0x40, one byte
const Transazione kLetturaDoppia{false, 0x22, 0, 0, false, true};  // two bytes
const Transazione kComando{true, 0x30, 0x01, 0x7F, true, true};    // high byte and value

struct Caso {
  const char* nome;
  Giro giro;
};

// The same answer `volte` times to the first transaction.
std::vector<std::pair<std::size_t, Byte>> Volte(const Byte& risposta, int volte) {
  return std::vector<std::pair<std::size_t, Byte>>(static_cast<std::size_t>(volte), {0, risposta});
}

// Runs that each leave something behind them: bytes still arriving, a wait for a quiet line
// due, a key pressed and one on its way, the clock anywhere in the second.
const std::vector<Caso>& Casi() {
  static const std::vector<Caso> casi = {
      {"answered", {{kLettura}, {}}},
      {"extra_bytes_after_the_answer",
       {{kComando, kLettura}, {{1, Byte{0x82, 0, 0x82, 0x7C, 0x7C, 0x7C, 0x7C, 0x7C}}}}},
      {"babble", {{kLettura, kComando}, {{0, Byte(15, 0x7C)}, {0, Byte(15, 0x7C)}, {1, Byte(15, 0x7C)}, {1, {0x82}}}}},
      {"refused_then_bad_checksum", {{kLetturaDoppia}, {{0, Byte{0x83}}, {0, Byte{0x82, 1, 2, 0}}}}},
      {"silence_to_the_time_out", {{kComando}, Volte({}, 24)}},
      {"answers_cut_short_to_the_time_out", {{kLettura}, Volte({0x82, 0x00}, 24)}},
      {"wrong_acknowledgement_until_a_key", {{kComando}, Volte({0x80, 0x80}, 24 * 100)}},
  };
  return casi;
}

class BancoRipetutoTest : public testing::Test {
 protected:
  Dischi dischi;
};

TEST_F(BancoRipetutoTest, EachRunDoesWhatItDoesOnABenchOfItsOwn) {
  const std::vector<Caso>& c = Casi();
  std::vector<EsitoGiro> soli;
  for (const Caso& caso : c) {
    BancoRipetuto proprio(&dischi);
    soli.push_back(proprio.esegui(caso.giro));
  }
  BancoRipetuto condiviso(&dischi);
  for (const Caso& prima : c)
    for (std::size_t j = 0; j < c.size(); ++j) {
      condiviso.esegui(prima.giro);
      ASSERT_TRUE(condiviso.a_riposo()) << "after " << prima.nome;
      EXPECT_TRUE(condiviso.esegui(c[j].giro) == soli[j]) << c[j].nome << " after " << prima.nome;
    }
}

TEST_F(BancoRipetutoTest, TheCasesLeaveTheLineBusyOrEndAsTheySay) {
  // The table above is only worth its names if the runs do what they say.
  BancoRipetuto banco(&dischi);
  const std::vector<Caso>& c = Casi();
  const EsitoGiro risposta = banco.esegui(c[0].giro);
  EXPECT_EQ(risposta.esiti, std::vector<std::int16_t>{0});
  const EsitoGiro babble = banco.esegui(c[1].giro);
  ASSERT_EQ(babble.esiti, (std::vector<std::int16_t>{0, 0}));
  EXPECT_TRUE(banco.a_riposo());
  // The time-out screen waits for a key before the first Esc: the run stops there.
  const EsitoGiro silenzio = banco.esegui(c[4].giro);
  EXPECT_TRUE(silenzio.esiti.empty());
  EXPECT_EQ(silenzio.stato, pc::kStatusScriptDone);
  const EsitoGiro corte = banco.esegui(c[5].giro);
  EXPECT_EQ(corte.stato, pc::kStatusScriptDone);
  const EsitoGiro tasto = banco.esegui(c[6].giro);
  EXPECT_EQ(tasto.esiti, std::vector<std::int16_t>{1});
  EXPECT_GE(tasto.durata, BancoRipetuto::kPrimoEsc);
}

}  // namespace
}  // namespace prova
