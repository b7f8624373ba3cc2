// Text-mode boxes, the framed screen, centred text, and the frame around a graphics text.
#include <gtest/gtest.h>

#include <string>

#include "COMUNI/HEADERS/COMUNI.h"
#include "banco.h"
#include "pc/bgi/graphics.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"
#include "tests/support/case_name.h"

namespace prova {
namespace {

// Columns and rows are 1-based text cells, both ends included. The order is x1, x2, y1, y2, the
// order CreaRettangolo takes them in, so "single" covers columns 3-12 and rows 4-8.
struct CasoRettangolo {
  const char* nome;
  int x1, x2, y1, y2, colore;
  std::int8_t doppia;
  std::string angoli;  // top left, top right, bottom left, bottom right
  char orizzontale, verticale;
};

class Rettangolo : public testing::TestWithParam<CasoRettangolo> {};

TEST_P(Rettangolo, DrawsEdgesAndCornersInItsColour) {
  const CasoRettangolo& c = GetParam();
  Banco banco;
  int colore_dopo = -1;
  banco.esegui([&] {
    dos::clrscr();
    zedra::CreaRettangolo(static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.x2),
                          static_cast<std::int16_t>(c.y1), static_cast<std::int16_t>(c.y2),
                          static_cast<std::int16_t>(c.colore), c.doppia);
    colore_dopo = banco.console().attribute() & 0x0F;
    return 0;
  });
  EXPECT_EQ(colore_dopo, c.colore);
  const int larghezza = c.x2 - c.x1 + 1;
  const std::string bordo = c.angoli.substr(0, 1) + std::string(larghezza - 2, c.orizzontale) + c.angoli.substr(1, 1);
  const std::string fondo = c.angoli.substr(2, 1) + std::string(larghezza - 2, c.orizzontale) + c.angoli.substr(3, 1);
  const std::string mezzo = std::string(1, c.verticale) + std::string(larghezza - 2, ' ') + std::string(1, c.verticale);
  EXPECT_EQ(banco.testo(c.x1, c.y1, larghezza), bordo);
  EXPECT_EQ(banco.testo(c.x1, c.y2, larghezza), fondo);
  for (int y = c.y1 + 1; y < c.y2; ++y) EXPECT_EQ(banco.testo(c.x1, y, larghezza), mezzo) << "row " << y;
  // Nothing outside the box.
  if (c.x1 > 1) {
    EXPECT_EQ(banco.testo(c.x1 - 1, c.y1, 1), " ");
  }
  if (c.x2 < 80) {
    EXPECT_EQ(banco.testo(c.x2 + 1, c.y2, 1), " ");
  }
  for (int x = c.x1; x <= c.x2; ++x) EXPECT_EQ(banco.attributo(x, c.y1) & 0x0F, c.colore);
}

INSTANTIATE_TEST_SUITE_P(
    Linee, Rettangolo,
    testing::Values(CasoRettangolo{"single", 3, 12, 4, 8, 14, 0, "\xDA\xBF\xC0\xD9", '\xC4', '\xB3'},
                    CasoRettangolo{"double", 20, 60, 2, 20, 12, 1, "\xC9\xBB\xC8\xBC", '\xCD', '\xBA'},
                    CasoRettangolo{"smallest", 1, 2, 24, 25, 10, 1, "\xC9\xBB\xC8\xBC", '\xCD', '\xBA'}),
    test_support::CaseName());

// Screen: the yellow frame round the whole text screen, then white in force whatever colour
// the frame took.
TEST(Screen, FramesTheTextScreenAndLeavesWhite) {
  Banco banco;
  int colore = -1;
  banco.esegui([&] {
    dos::textcolor(4);
    dos::gotoxy(40, 12);
    dos::cputs("stale");
    zedra::Screen();
    colore = banco.console().attribute() & 0x0F;
    return 0;
  });
  EXPECT_EQ(colore, 15);
  EXPECT_EQ(banco.testo(1, 1, 79), "\xDA" + std::string(77, '\xC4') + "\xBF");
  EXPECT_EQ(banco.testo(1, 25, 79), "\xC0" + std::string(77, '\xC4') + "\xD9");
  EXPECT_EQ(banco.testo(1, 12, 80), "\xB3" + std::string(77, ' ') + "\xB3 ");
  EXPECT_EQ(banco.attributo(1, 1) & 0x0F, 14);
  EXPECT_EQ(banco.attributo(79, 25) & 0x0F, 14);
}

// colonna is the expected first column, centro minus half the length in whole numbers: 11
// characters around 40 start at 40 - 5 = 35, and a single character starts on centro itself.
struct CasoCentrato {
  const char* testo;
  int riga, centro, colonna;
  bool pulisci;
};

class Centrata : public testing::TestWithParam<CasoCentrato> {};

TEST_P(Centrata, StartsHalfTheLengthLeftOfTheMiddle) {
  const CasoCentrato& c = GetParam();
  Banco banco;
  int colore = -1;
  banco.esegui([&] {
    dos::clrscr();
    zedra::CentraStringa(c.testo, static_cast<std::uint16_t>(c.riga), static_cast<std::int16_t>(c.centro), 12,
                         c.pulisci);
    colore = banco.console().attribute() & 0x0F;
    return 0;
  });
  const int n = static_cast<int>(std::string(c.testo).size());
  EXPECT_EQ(banco.testo(c.colonna, c.riga, n), c.testo);
  EXPECT_EQ(banco.testo(c.colonna - 1, c.riga, 1), " ");
  EXPECT_EQ(banco.attributo(c.colonna, c.riga) & 0x0F, 12);
  EXPECT_EQ(colore, 15);
  EXPECT_EQ(banco.testo(1, 1, 1), c.pulisci ? "\xDA" : " ");
}

INSTANTIATE_TEST_SUITE_P(Testi, Centrata,
                         testing::Values(CasoCentrato{"HELLO WORLD", 10, 40, 35, false},
                                         CasoCentrato{"EVEN", 3, 40, 38, true}, CasoCentrato{"X", 24, 5, 5, true}));

// ContornaTesto: the frame 8 pixels around the 8x8 text cell, for each justification.
struct CasoContorno {
  const char* testo;
  int h, v, x, y;
  int x1, y1, x2, y2;  // expected frame; x1 > x2 when nothing is drawn
};

class Contorno : public testing::TestWithParam<CasoContorno> {};

TEST_P(Contorno, FramesTheTextCell) {
  const CasoContorno& c = GetParam();
  Banco banco;
  int colore = -1;
  banco.esegui([&] {
    AvviaGrafica();
    bgi::setbkcolor(bgi::BLUE);
    bgi::cleardevice();
    bgi::setcolor(bgi::WHITE);
    zedra::ContornaTesto(c.testo, bgi::LIGHTRED, static_cast<std::int16_t>(c.h), static_cast<std::int16_t>(c.v),
                         static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y));
    colore = pc::Machine::current().bgi().state().colour;
    return 0;
  });
  EXPECT_EQ(colore, bgi::LIGHTRED);  // left in force even when nothing is drawn
  Punti atteso;
  for (int y = c.y1; y <= c.y2; ++y)
    for (int x = c.x1; x <= c.x2; ++x)
      if (y == c.y1 || y == c.y2 || x == c.x1 || x == c.x2) atteso.emplace_back(x, y);
  const auto& schermo = banco.video().graphics;
  EXPECT_EQ(PuntiDiColore(schermo, bgi::LIGHTRED), atteso);
  EXPECT_EQ(PuntiDiColore(schermo, bgi::BLUE).size(), 640u * 480u - atteso.size());
}

INSTANTIATE_TEST_SUITE_P(Giustificazioni, Contorno,
                         testing::Values(CasoContorno{"0123456789", 1, 1, 320, 100, 272, 88, 368, 112},
                                         CasoContorno{"0123456789", 0, 0, 320, 100, 312, 84, 408, 108},
                                         CasoContorno{"0123456789", 2, 2, 320, 100, 232, 92, 328, 116},
                                         CasoContorno{"ODD", 1, 0, 100, 50, 84, 34, 116, 58},
                                         CasoContorno{"ABCDE", 1, 2, 200, 300, 176, 292, 224, 316},
                                         CasoContorno{"ABCDE", 0, 1, 10, 20, 2, 8, 58, 32},
                                         CasoContorno{"ABCDE", 1, 3, 200, 300, 1, 1, 0, 0}));

}  // namespace
}  // namespace prova
