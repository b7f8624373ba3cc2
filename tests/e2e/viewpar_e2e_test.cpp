// The parameter display end to end: key 1 from the main menu with a fixed live block, a shot
// of the display, ESC back to the menu, Q.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "headless_run.h"

namespace e2e {
namespace {

constexpr int kGiallo = 14, kRosso = 4, kRossoChiaro = 12, kVerde = 2, kBlu = 1;

TEST(Parametri, ShowsTheLiveBlockAndReturnsToTheMenu) {
  HeadlessRun e;
  const std::string script = "idle\nkey 1\nwait 2000\nshot " + e.path("vista.png") + "\nkey Esc\nidle\nshot " +
                             e.path("menu.png") + "\nkey q\n";
  // 0.64 V with colour code 0 lights lamp 6 green; TPS 2.5 V, zone 1; 1200 rpm.
  const int stato = e.run(CONFIGURATOR_EN,
                          {"--com1=sim", "--unit=live=33,0,128,0,1,100,58,120,72", "--drive=C=" + e.drive_c()}, script);
  ASSERT_EQ(stato, 0) << e.file("stderr.txt");

  const std::vector<std::string> t = e.transcript();
  const auto primo = std::find(t.begin(), t.end(), "COM1 TX 0B 0B");
  ASSERT_NE(primo, t.end());
  EXPECT_EQ(*(primo - 2), "COM1 TX 07 C1 C8");  // the last threshold read before the loop
  EXPECT_EQ(*(primo + 1), "COM1 RX 82 21 00 80 00 01 64 3A 78 48 82");
  EXPECT_GT(std::count(t.begin(), t.end(), "COM1 TX 0B 0B"), 10);
  EXPECT_EQ(t[t.size() - 2], "COM1 TX 09 09");

  const Shot s = read_png(e.path("vista.png"));
  EXPECT_EQ(bounding_box(s, kGiallo), (std::array<int, 4>{0, 0, 639, 479}));
  for (int x = 16; x <= 301; ++x) EXPECT_EQ(s.at(x, 54), kGiallo) << x;  // the values panel
  EXPECT_EQ(s.at(210, 15), kRossoChiaro);                                // the title box
  EXPECT_EQ(s.at(438, 43), kRossoChiaro);
  EXPECT_EQ(s.at(150, 377), kRosso);  // the needle's hub
  EXPECT_EQ(s.at(560, 276 - 20 * 6), kVerde);
  EXPECT_EQ(s.at(560, 276 - 20 * 5), kBlu);
  EXPECT_EQ(s.at(347 + 10 * 12, 439), kVerde);  // the top TPS bar in the zone colour
  EXPECT_EQ(s.at(347 + 10 * 13, 439), kBlu);
  EXPECT_EQ(bounding_box(read_png(e.path("menu.png")), kRossoChiaro), (std::array<int, 4>{24, 40, 615, 427}));
}

}  // namespace
}  // namespace e2e
