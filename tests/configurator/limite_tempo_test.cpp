// The machine-time limit of the test benches: a run that never ends fails its test at the
// limit, with the text screen in the failure and the screen saved as a PNG; a run that ends in
// time is left alone, and so is the next run of the same machine.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pc/dos/dos.h"
#include "pc/exit_status.h"
#include "pc/machine.h"
#include "tests/support/machine_time_limit.h"

namespace prova {
namespace {

constexpr pc::Micros kLimite{5'000'000};

TEST(LimiteTempoMacchina, ARunThatNeverEndsFailsAtTheLimitWithItsScreen) {
  pc::Machine m(pc::TimeBase::simulated);
  const std::string cartella = testing::TempDir();
  testing::TestPartResultArray risultati;
  int stato = -1;
  {
    testing::ScopedFakeTestPartResultReporter intercetta(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &risultati);
    stato = test_support::RunWithinMachineTime(
        m,
        [] {
          dos::clrscr();
          dos::cputs("STILL POLLING THE KEYBOARD");
          for (;;) dos::kbhit();
          return 0;
        },
        cartella, kLimite);
  }
  EXPECT_EQ(stato, pc::kStatusScriptError);
  EXPECT_GE(m.now(), kLimite);
  EXPECT_LT(m.now(), kLimite + pc::Micros{1000});
  ASSERT_EQ(risultati.size(), 1);
  const testing::TestPartResult& r = risultati.GetTestPartResult(0);
  EXPECT_TRUE(r.nonfatally_failed());
  const std::string messaggio = r.message();
  const std::string png = test_support::MachineTimeShot(cartella);
  EXPECT_NE(messaggio.find("within 5 s of machine time"), std::string::npos) << messaggio;
  EXPECT_NE(messaggio.find("STILL POLLING THE KEYBOARD"), std::string::npos) << messaggio;
  EXPECT_NE(messaggio.find(png), std::string::npos) << messaggio;
  EXPECT_GT(std::filesystem::file_size(png), 0u);
  std::filesystem::remove(png);
}

TEST(LimiteTempoMacchina, RunsThatEndInTimeAreLeftAlone) {
  pc::Machine m(pc::TimeBase::simulated);
  const std::string cartella = testing::TempDir();
  for (int giro = 0; giro < 3; ++giro) {
    EXPECT_EQ(test_support::RunWithinMachineTime(
                  m,
                  [] {
                    dos::delay(4000);
                    return 7;
                  },
                  cartella, kLimite),
              7);
  }
  EXPECT_GE(m.now(), pc::Micros{12'000'000});
  EXPECT_FALSE(std::filesystem::exists(test_support::MachineTimeShot(cartella)));
}

}  // namespace
}  // namespace prova
