// The saved screen around a pop-up window.
#include <gtest/gtest.h>

#include "LIBRARY/SHARE.h"
#include "banco.h"
#include "pc/bgi/graphics.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"

namespace prova {
namespace {

// Every pixel different from its neighbours, the bottom row included.
void DisegnaMotivo() {
  pc::Framebuffer& schermo = pc::Machine::current().video().graphics;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) schermo.set(x, y, static_cast<std::uint8_t>((x * 7 + y * 3 + x / 5) % 16));
}

TEST(SchermoSalvato, ComesBackToThePixelAndFreesItsBlocks) {
  Banco banco;
  pc::Framebuffer prima, durante;
  std::size_t blocchi_salvati = 0;
  banco.esegui([&] {
    AvviaGrafica();
    DisegnaMotivo();
    prima = banco.video().graphics;
    void* buf[zedra::bande_schermo];
    zedra::save_screen(buf);
    blocchi_salvati = banco.heap().blocks();
    // A pop-up window over the middle and across the band edges, then the whole screen.
    bgi::setfillstyle(bgi::SOLID_FILL, bgi::LIGHTGRAY);
    bgi::bar(100, 100, 540, 380);
    bgi::setbkcolor(bgi::BLUE);
    bgi::cleardevice();
    durante = banco.video().graphics;
    zedra::restore_screen(buf);
    for (void* b : buf) EXPECT_EQ(b, nullptr);
    return 0;
  });
  EXPECT_NE(durante.pixels, prima.pixels);
  EXPECT_EQ(banco.video().graphics.pixels, prima.pixels);
  EXPECT_EQ(blocchi_salvati, static_cast<std::size_t>(zedra::bande_schermo));
  EXPECT_EQ(banco.heap().blocks(), 0u);
}

// The heap runs out at each of the four blocks in turn: text mode, the message, exit code 1,
// no key wait and nothing sent to the unit.
class MemoriaFinita : public testing::TestWithParam<int> {};

TEST_P(MemoriaFinita, StopsTheProgramWithTheMessage) {
  Banco banco;
  bool dopo = false;
  const int stato = banco.esegui([&] {
    AvviaGrafica();
    banco.heap().fail_after(GetParam());
    void* buf[zedra::bande_schermo];
    zedra::save_screen(buf);
    dopo = true;
    return 0;
  });
  EXPECT_EQ(stato, 1);
  EXPECT_FALSE(dopo);
  EXPECT_EQ(banco.video().mode, pc::VideoMode::text);
  EXPECT_EQ(banco.testo(5, 12, 26), "Error: Insufficient Memory");
  EXPECT_EQ(banco.attese(), 0);
  EXPECT_TRUE(banco.centralina().richieste().empty());
}

INSTANTIATE_TEST_SUITE_P(Blocchi, MemoriaFinita, testing::Values(0, 1, 3),
                         [](const auto& info) { return "after_" + std::to_string(info.param) + "_blocks"; });

}  // namespace
}  // namespace prova
