// The time-out screen in its two forms, chosen by the configured customer code.
#include <gtest/gtest.h>

#include <algorithm>

#include "COMUNI/HEADERS/COMUNI.h"
#include "banco.h"
#include "pc/bgi/graphics.h"
#include "pc/dos/dos.h"

namespace prova {
namespace {

// The outline of the rectangle (x1, y1)-(x2, y2), in screen order.
Punti Contorno(int x1, int y1, int x2, int y2) {
  Punti punti;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (y == y1 || y == y2 || x == x1 || x == x2) punti.emplace_back(x, y);
  return punti;
}

struct CasoForma {
  std::int8_t cliente;
  bool grafica;
};

class FormaTimeOut : public testing::TestWithParam<CasoForma> {};

TEST_P(FormaTimeOut, FollowsTheCustomerGroupAndEatsOneKey) {
  const CasoForma& c = GetParam();
  Banco banco;
  zedra::cliente = c.cliente;
  pc::Framebuffer schermo;
  banco.alla_prossima_attesa([&] {
    schermo = banco.video().graphics;
    banco.tastiera().press('k');
  });
  int rimasti = -1;
  banco.esegui([&] {
    AvviaGrafica();
    bgi::setbkcolor(bgi::BLUE);
    bgi::cleardevice();
    bgi::setfillstyle(bgi::SOLID_FILL, bgi::GREEN);
    bgi::bar(200, 100, 400, 300);  // something for the graphic form to clear
    zedra::TimeOutScreen();
    rimasti = dos::kbhit();
    return 0;
  });
  EXPECT_EQ(banco.attese(), 1);
  EXPECT_EQ(rimasti, 0);  // the key was read

  if (c.grafica) {
    EXPECT_TRUE(PuntiDiColore(schermo, bgi::GREEN).empty());
    EXPECT_EQ(PuntiDiColore(schermo, bgi::YELLOW), Contorno(0, 0, 639, 479));
    // Red: the box, and the title exactly as the triplex font sets it, centred on 319, top at
    // 239.
    Punti rossi = PuntiDiColore(schermo, bgi::RED);
    Punti box = Contorno(138, 215, 502, 294);
    Punti testo;
    std::set_difference(rossi.begin(), rossi.end(), box.begin(), box.end(), std::back_inserter(testo));
    EXPECT_EQ(rossi.size() - testo.size(), box.size());
    const pc::Framebuffer atteso =
        TestoDisegnato("TIMEOUT ERROR !", 319, 239, bgi::TRIPLEX_FONT, 0, bgi::CENTER_TEXT, bgi::TOP_TEXT);
    Punti bianchi = PuntiDiColore(atteso, bgi::WHITE), atteso_fuori;
    std::set_difference(bianchi.begin(), bianchi.end(), box.begin(), box.end(), std::back_inserter(atteso_fuori));
    EXPECT_FALSE(testo.empty());
    EXPECT_EQ(testo, atteso_fuori);
  } else {
    EXPECT_EQ(banco.testo(5, 12, 15), "TIMEOUT ERROR !");
    EXPECT_EQ(banco.testo(5, 14, 25), "Press any key to continue");
    EXPECT_EQ(banco.testo(1, 1, 1), "\xDA");
    EXPECT_EQ(banco.testo(79, 25, 1), "\xD9");
    EXPECT_EQ(banco.attributo(5, 12) & 0x0F, 15);
    EXPECT_FALSE(PuntiDiColore(schermo, bgi::GREEN).empty());  // graphics left alone
  }
}

INSTANTIATE_TEST_SUITE_P(Clienti, FormaTimeOut,
                         testing::Values(CasoForma{ZEDRA_GRUPPO_GRAFICO_A, true},
                                         CasoForma{ZEDRA_GRUPPO_GRAFICO_B, true},
                                         CasoForma{ZEDRA_CLIENTE_UNIVERSALE, false}, CasoForma{7, false}),
                         [](const auto& info) { return "code_" + std::to_string(info.param.cliente); });

}  // namespace
}  // namespace prova
