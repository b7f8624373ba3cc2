// The drawing calls whose cost a screen feels: clearing the screen, flooding a large area with
// a pattern, saving and restoring the whole screen around a window (four 120-row bands).
#include <benchmark/benchmark.h>

#include <array>
#include <stdexcept>
#include <vector>

#include "pc/bgi/graphics.h"
#include "pc/machine.h"

namespace {

// A simulated machine in graphics mode, its driver directory the adapter's own files.
struct Screen {
  pc::Machine machine{pc::TimeBase::simulated};
  Screen() {
    machine.fs().map('Z', BGI_FILES_DIR);
    int driver = bgi::VGA, mode = bgi::VGAHI;
    bgi::initgraph(&driver, &mode, "z:\\");
    if (bgi::graphresult() != bgi::grOk) throw std::runtime_error("graphics did not start");
    bgi::setbkcolor(bgi::BLUE);
    bgi::cleardevice();
  }
};

void BM_ClearDevice(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) bgi::cleardevice();
  state.SetItemsProcessed(state.iterations() * pc::kScreenWidth * pc::kScreenHeight);
}
BENCHMARK(BM_ClearDevice);

void BM_FloodFillWholeScreen(benchmark::State& state) {
  Screen screen;
  bgi::setcolor(bgi::WHITE);
  bgi::rectangle(0, 0, bgi::getmaxx(), bgi::getmaxy());
  bgi::circle(320, 240, 100);  // an island to go around
  int n = 0;
  for (auto _ : state) {
    bgi::setfillstyle(n++ % 2 ? bgi::SOLID_FILL : bgi::INTERLEAVE_FILL, bgi::LIGHTRED);
    bgi::floodfill(5, 5, bgi::WHITE);
  }
  state.SetItemsProcessed(state.iterations() * (pc::kScreenWidth - 2) * (pc::kScreenHeight - 2));
}
BENCHMARK(BM_FloodFillWholeScreen);

void BM_SaveRestoreScreen(benchmark::State& state) {
  Screen screen;
  const int h = (bgi::getmaxy() + 1) / 4;
  std::array<std::vector<std::uint8_t>, 4> bands;
  for (auto& b : bands) b.resize(bgi::imagesize(0, 0, bgi::getmaxx(), h - 1));
  for (auto _ : state) {
    for (int i = 0; i < 4; ++i)
      bgi::getimage(0, i * h, bgi::getmaxx(), (i + 1) * h - 1, bands[static_cast<std::size_t>(i)].data());
    for (int i = 0; i < 4; ++i) bgi::putimage(0, i * h, bands[static_cast<std::size_t>(i)].data(), bgi::COPY_PUT);
  }
  state.SetBytesProcessed(state.iterations() * 2 * 4 * static_cast<std::int64_t>(bands[0].size()));
}
BENCHMARK(BM_SaveRestoreScreen);

void BM_TriplexTitle(benchmark::State& state) {
  Screen screen;
  bgi::settextstyle(bgi::TRIPLEX_FONT, bgi::HORIZ_DIR, 0);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
  for (auto _ : state) bgi::outtextxy(319, 50, "SONDA LAMBDA AUTOREGISTRANTE");
}
BENCHMARK(BM_TriplexTitle);

}  // namespace

BENCHMARK_MAIN();
