// The diagnosis menu end to end: key 3 from the main menu, a watch switched, ESC back to the
// menu, Q; checked on the transcript, the unit's memory at the end and the screen shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "headless_run.h"
#include "tests/support/case_name.h"

namespace e2e {
namespace {

constexpr int kCiano = 3, kGiallo = 14, kRossoChiaro = 12;

// The rightmost column holding a pixel of `colore` in (x1, y1)-(x2, y2); -1 when none does.
int Destra(const Shot& s, int colore, int x1, int y1, int x2, int y2) {
  int destra = -1;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (s.at(x, y) == colore) destra = std::max(destra, x);
  return destra;
}

struct CasoLingua {
  const char* nome;
  const char* programma;
  int errore, disabilitato;  // characters of the sensor watch's state before and after
};

class Diagnosi : public testing::TestWithParam<CasoLingua> {};

TEST_P(Diagnosi, SwitchesTheSensorWatchOff) {
  const CasoLingua& c = GetParam();
  HeadlessRun e;
  const std::string script = "idle\nkey 3\nidle\nshot " + e.path("prima.png") + "\nkey Enter\nidle\nshot " +
                             e.path("dopo.png") + "\nkey Esc\nidle\nshot " + e.path("menu.png") + "\nkey q\n";
  const int stato = e.run(
      c.programma,
      {"--com1=sim", "--unit=diag:41=00,01", "--unit-dump=" + e.path("dump.txt"), "--drive=C=" + e.drive_c()}, script);
  ASSERT_EQ(stato, 0) << e.file("stderr.txt");

  const std::vector<std::string> t = e.transcript();
  const std::vector<std::string> diagnosi{
      "COM1 TX 06 41 47", "COM1 RX 82 82", "COM1 TX 04 04",    "COM1 RX 82 00 01 83",  // sensor: on, fault recorded
      "COM1 TX 06 42 48", "COM1 RX 82 82", "COM1 TX 04 04",    "COM1 RX 82 00 00 82",
      "COM1 TX 06 43 49", "COM1 RX 82 82", "COM1 TX 04 04",    "COM1 RX 82 00 00 82",
      "COM1 TX 06 41 47", "COM1 RX 82 82", "COM1 TX 05 00 05", "COM1 RX 82 82",  // switched off
      "COM1 TX 09 09",    "COM1 RX 82 82"};
  ASSERT_GE(t.size(), diagnosi.size());
  EXPECT_EQ(std::vector<std::string>(t.end() - static_cast<long>(diagnosi.size()), t.end()), diagnosi);
  EXPECT_NE(e.file("dump.txt").find("cell 41 01 01\n"), std::string::npos) << e.file("dump.txt");

  const Shot prima = read_png(e.path("prima.png"));
  const Shot dopo = read_png(e.path("dopo.png"));
  for (const Shot* s : {&prima, &dopo}) {
    EXPECT_EQ(bounding_box(*s, kGiallo), (std::array<int, 4>{0, 0, 639, 479}));
    EXPECT_EQ(s->at(238, 11), kRossoChiaro);
    EXPECT_EQ(s->at(400, 38), kRossoChiaro);
    EXPECT_EQ(s->at(26, 92), kCiano);  // the highlight stays on the first row
    EXPECT_EQ(s->at(314, 106), kCiano);
  }
  // The state text of the first row, from x 410, 8 pixels a character.
  EXPECT_EQ(Destra(prima, kCiano, 406, 92, 610, 106) / 8, (410 + 8 * c.errore - 1) / 8);
  EXPECT_EQ(Destra(dopo, kCiano, 406, 92, 610, 106) / 8, (410 + 8 * c.disabilitato - 1) / 8);
  EXPECT_EQ(Destra(dopo, kCiano, 406, 117, 610, 131) / 8, (410 + 8 * 2 - 1) / 8);  // "OK"
  // ESC: the main menu again.
  EXPECT_EQ(bounding_box(read_png(e.path("menu.png")), kRossoChiaro), (std::array<int, 4>{24, 40, 615, 427}));
}

INSTANTIATE_TEST_SUITE_P(Lingue, Diagnosi,
                         testing::Values(CasoLingua{"en", CONFIGURATOR_EN, 5, 8},
                                         CasoLingua{"it", CONFIGURATOR_IT, 6, 12}),
                         test_support::CaseName());

}  // namespace
}  // namespace e2e
