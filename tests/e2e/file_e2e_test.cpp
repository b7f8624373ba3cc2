// The file-management screen end to end: key 4 from the main menu, the unit's configuration
// saved under a typed name in drive C's current directory, the file loaded back from the
// browser, an overwrite that the unit breaks off, ESC, Q; checked on the file, the transcript
// and the screen shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "headless_run.h"

namespace e2e {
namespace {

constexpr int kBlu = 1, kCiano = 3, kRosso = 4, kGiallo = 14, kRossoChiaro = 12;

std::string Esa(const std::vector<int>& byte) {
  std::string s;
  char b[4];
  for (int x : byte) {
    std::snprintf(b, sizeof b, " %02X", x);
    s += b;
  }
  return s;
}

TEST(GestioneFileE2e, SavesAndLoadsBack) {
  HeadlessRun e;
  const std::string script =
      "idle\nkey 4\nidle\nshot " + e.path("schermo.png") + "\nkey 1\nidle\ntype Prova_1\nidle\nshot " +
      e.path("nome.png") + "\nkey Enter\nidle\nshot " + e.path("salvato.png") + "\nkey 2\nidle\nshot " +
      e.path("browser.png") + "\nkey Enter\nidle\nshot " + e.path("caricato.png") + "\nkey Esc\nidle\nkey q\n";
  const int stato = e.run(CONFIGURATOR_EN,
                          {"--com1=sim", "--unit=addr:A2=5A", "--unit=addr:DF=3C", "--drive=C=" + e.drive_c()}, script);
  ASSERT_EQ(stato, 0) << e.file("stderr.txt");

  std::ifstream in(e.drive_c() + "/Prova_1.zdr", std::ios::binary);
  ASSERT_TRUE(in.good());
  const std::vector<char> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_EQ(file.size(), 62u);
  EXPECT_EQ(static_cast<unsigned char>(file[0]), 0x5A);
  EXPECT_EQ(static_cast<unsigned char>(file[61]), 0x3C);

  // Each address read in turn, answered with the byte the file holds; then the load of the
  // same bytes inside the bracket, address D1 left out.
  std::vector<std::string> attese;
  for (int i = 0; i < 62; ++i) {
    const int a = 0xA2 + i, v = static_cast<unsigned char>(file[static_cast<std::size_t>(i)]);
    attese.push_back("COM1 TX" + Esa({7, a, (7 + a) & 0xFF}));
    attese.push_back("COM1 RX" + Esa({0x82, v, (0x82 + v) & 0xFF}));
  }
  attese.push_back("COM1 TX 0C 01 0D");
  attese.push_back("COM1 RX 82 82");
  for (int i = 0; i < 62; ++i) {
    if (i == 47) continue;
    const int a = 0xA2 + i, v = static_cast<unsigned char>(file[static_cast<std::size_t>(i)]);
    attese.push_back("COM1 TX" + Esa({8, a, v, (8 + a + v) & 0xFF}));
    attese.push_back("COM1 RX 82 82");
  }
  for (const char* r :
       {"COM1 TX 0D 0D", "COM1 RX 82 82", "COM1 TX 0C 00 0C", "COM1 RX 82 82", "COM1 TX 09 09", "COM1 RX 82 82"})
    attese.push_back(r);
  const std::vector<std::string> t = e.transcript();
  ASSERT_GE(t.size(), attese.size());
  EXPECT_EQ(std::vector<std::string>(t.end() - static_cast<long>(attese.size()), t.end()), attese);

  const Shot schermo = read_png(e.path("schermo.png"));
  EXPECT_EQ(bounding_box(schermo, kGiallo), (std::array<int, 4>{0, 0, 639, 479}));
  EXPECT_EQ(bounding_box(schermo, kRossoChiaro)[1], 15);
  EXPECT_EQ(schermo.at(210, 15), kRossoChiaro);
  EXPECT_EQ(schermo.at(438, 43), kRossoChiaro);
  // The name in the field of the message box.
  const Shot nome = read_png(e.path("nome.png"));
  EXPECT_EQ(nome.at(110, 220), kGiallo);
  EXPECT_EQ(nome.at(120 + 8 * 17, 232), kCiano);
  EXPECT_EQ(bounding_box(nome, kBlu)[2] > 120 + 8 * 18, true);
  // After the save and after the load: the file-management screen as it was.
  EXPECT_EQ(read_png(e.path("salvato.png")).colours, schermo.colours);
  EXPECT_EQ(read_png(e.path("caricato.png")).colours, schermo.colours);
  // The browser: the one file highlighted in cell (0, 0).
  const Shot browser = read_png(e.path("browser.png"));
  EXPECT_EQ(browser.at(36, 36), kCiano);
  EXPECT_EQ(browser.at(154, 50), kCiano);
  EXPECT_EQ(bounding_box(browser, kCiano)[2], 154);
}

std::vector<unsigned char> Contenuto(const std::string& percorso) {
  std::ifstream in(percorso, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A save, then an overwrite of the same name answered "s" while the unit falls silent after
// ten answers: the time-out screen, and the first save's file stays byte for byte although the
// unit's memory changed in between.
TEST(GestioneFileE2e, AnOverwriteTheUnitBreaksOffKeepsTheOldFile) {
  HeadlessRun e;
  const std::string script = "idle\nkey 4\nidle\nshot " + e.path("schermo.png") +
                             "\nkey 1\nidle\ntype TENUTO\nkey Enter\nidle\n"
                             "unit addr:A2=11\nunit mute-after=10\n"
                             "key 1\nidle\ntype TENUTO\nkey Enter\nidle\nshot " +
                             e.path("domanda.png") + "\nkey s\nidle\nshot " + e.path("timeout.png") +
                             "\nkey Space\nidle\nshot " + e.path("dopo.png") + "\nkey Esc\nidle\nkey q\n";
  const int stato = e.run(CONFIGURATOR_EN,
                          {"--com1=sim", "--unit=addr:A2=5A", "--unit=addr:DF=3C", "--drive=C=" + e.drive_c()}, script);
  ASSERT_EQ(stato, 0) << e.file("stderr.txt");

  const std::vector<unsigned char> file = Contenuto(e.drive_c() + "/TENUTO.zdr");
  ASSERT_EQ(file.size(), 62u);
  EXPECT_EQ(file[0], 0x5A);
  EXPECT_EQ(file[61], 0x3C);

  // The first save's 62 reads, each answered with the byte the file holds; then the second's:
  // ten answered (A2 now 11), and the eleventh sent again and again without an answer.
  const std::vector<std::string> t = e.transcript();
  std::vector<std::string> attese;
  for (int i = 0; i < 62; ++i) {
    const int a = 0xA2 + i, v = file[static_cast<std::size_t>(i)];
    attese.push_back("COM1 TX" + Esa({7, a, (7 + a) & 0xFF}));
    attese.push_back("COM1 RX" + Esa({0x82, v, (0x82 + v) & 0xFF}));
  }
  for (int i = 0; i < 10; ++i) {
    const int a = 0xA2 + i, v = i == 0 ? 0x11 : file[static_cast<std::size_t>(i)];
    attese.push_back("COM1 TX" + Esa({7, a, (7 + a) & 0xFF}));
    attese.push_back("COM1 RX" + Esa({0x82, v, (0x82 + v) & 0xFF}));
  }
  const auto inizio = std::find(t.begin(), t.end(), attese.front());
  ASSERT_GE(t.end() - inizio, static_cast<long>(attese.size() + 1));
  EXPECT_EQ(std::vector<std::string>(inizio, inizio + static_cast<long>(attese.size())), attese);
  const std::string undicesima = "COM1 TX" + Esa({7, 0xAC, (7 + 0xAC) & 0xFF});
  for (auto r = inizio + static_cast<long>(attese.size()); r != t.end() && *r != "COM1 TX 09 09"; ++r)
    EXPECT_EQ(*r, undicesima);

  // The question over the file-management screen, the time-out screen, then the file-management
  // screen as it was.
  const Shot domanda = read_png(e.path("domanda.png"));
  EXPECT_EQ(domanda.at(110, 220), kGiallo);
  const Shot timeout = read_png(e.path("timeout.png"));
  EXPECT_EQ(bounding_box(timeout, kGiallo), (std::array<int, 4>{0, 0, 639, 479}));
  EXPECT_EQ(bounding_box(timeout, kRosso), (std::array<int, 4>{138, 215, 502, 294}));
  EXPECT_EQ(read_png(e.path("dopo.png")).colours, read_png(e.path("schermo.png")).colours);
}

}  // namespace
}  // namespace e2e
