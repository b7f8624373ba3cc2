#include "banco.h"

#include <filesystem>
#include <fstream>

#include "COMUNI/HEADERS/COMUNI.h"
#include "LIBRARY/HSERIALE.h"
#include "LIBRARY/ZEDRA.h"
#include "pc/bgi/graphics.h"
#include "pc/machine.h"
#include "tests/support/machine_time_limit.h"
#include "tests/support/temp_folder.h"
#include "unit/simulated_line.h"

namespace prova {

namespace fs = std::filesystem;

Cartella::Cartella(bool con_driver) : percorso_(test_support::new_temp_folder("zedra-conf")) {
  if (!con_driver) return;
  fs::create_directories(fs::path(percorso_) / "ZEDRA");
  for (const char* nome : {"EGAVGA.BGI", "TRIP.CHR", "LCOM.CHR"})
    std::ofstream(fs::path(percorso_) / "ZEDRA" / nome) << "test bench stand-in\n";
}

Cartella::~Cartella() {
  std::error_code ec;
  // The error_code overload reports a failed removal without throwing a filesystem error, which
  // would end the program if it left a destructor.
  fs::remove_all(percorso_, ec);
}

Byte Registro::inviati(int com) const {
  Byte b;
  for (const Evento& e : eventi)
    if (e.com == com && e.verso == Direction::tx) b.push_back(e.byte);
  return b;
}

Banco::Banco(int porta, Peer peer, const Dischi* dischi)
    : macchina_(std::make_unique<pc::Machine>(pc::TimeBase::simulated)),
      propri_(dischi ? nullptr : std::make_unique<Dischi>()),
      dischi_(dischi ? dischi : propri_.get()) {
  zedra::StatoInizialeSeriale();
  zedra::StatoInizialeComuni();
  zedra::StatoInizialeZedra();
  if (peer == Peer::scritta) {
    auto centralina = std::make_unique<CentralinaScritta>();
    centralina_ = centralina.get();
    macchina_->attach_line(porta, std::move(centralina));
  } else {
    macchina_->attach_line(porta, std::make_unique<unit::SimulatedLine>(unita_));
  }
  for (int i = 0; i < 2; ++i) macchina_->com(i).set_monitor(&registro_);
  macchina_->fs().map('C', dischi_->c.percorso());
  macchina_->set_key_wait_handler([this] {
    ++attese_;
    if (azioni_.empty()) return false;
    auto azione = std::move(azioni_.front());
    azioni_.pop_front();
    azione();
    return true;
  });
}

Banco::~Banco() = default;

pc::Keyboard& Banco::tastiera() { return macchina_->keyboard(); }
pc::Video& Banco::video() { return macchina_->video(); }
pc::Console& Banco::console() { return macchina_->console(); }
pc::Speaker& Banco::altoparlante() { return macchina_->speaker(); }
pc::EventQueue& Banco::eventi() { return macchina_->events(); }
pc::Micros Banco::adesso() { return macchina_->now(); }
pc::DosFs& Banco::dischi_dos() { return macchina_->fs(); }
pc::Heap& Banco::heap() { return macchina_->heap(); }

pc::Uart8250& Banco::uart(int porta) { return macchina_->com(porta); }
void Banco::collega(int porta, std::unique_ptr<pc::LineBackend> linea) {
  macchina_->attach_line(porta, std::move(linea));
}

void Banco::premi_fra(pc::Micros dopo, std::uint8_t tasto) {
  macchina_->events().schedule(macchina_->now() + dopo, [this, tasto] { macchina_->keyboard().press(tasto); });
}

int Banco::esegui(const std::function<int()>& programma) {
  return test_support::RunWithinMachineTime(*macchina_, programma, ZEDRA_BENCH_SHOTS_DIR);
}

void Banco::senza_driver_grafico() { macchina_->fs().map('C', dischi_->vuoto.percorso()); }

std::string Banco::testo(int colonna, int riga, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(macchina_->video().text.at(colonna - 1 + i, riga - 1).ch);
  return s;
}

std::uint8_t Banco::attributo(int colonna, int riga) { return macchina_->video().text.at(colonna - 1, riga - 1).attr; }

Byte Unisci(std::initializer_list<Byte> parti) {
  Byte b;
  for (const Byte& p : parti) b.insert(b.end(), p.begin(), p.end());
  return b;
}

Byte Ripeti(const Byte& parte, int volte) {
  Byte b;
  for (int i = 0; i < volte; ++i) b.insert(b.end(), parte.begin(), parte.end());
  return b;
}

Byte Tasti(std::string_view testo) { return Byte(testo.begin(), testo.end()); }

void AvviaGrafica() {
  int driver = bgi::VGA, modo = bgi::VGAHI;
  bgi::initgraph(&driver, &modo, "c:\\zedra");
  if (bgi::graphresult() != bgi::grOk) throw std::runtime_error("graphics did not start on the test bench");
}

Punti PuntiDiColore(const pc::Framebuffer& schermo, int colore) {
  return PuntiDiColore(schermo, colore, 0, 0, pc::kScreenWidth - 1, pc::kScreenHeight - 1);
}

Punti PuntiDiColore(const pc::Framebuffer& schermo, int colore, int x1, int y1, int x2, int y2) {
  Punti punti;
  // Both ends are included, and points come row by row. Tests compare these lists with ==, so the
  // order matters as much as the points.
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (schermo.get(x, y) == colore) punti.emplace_back(x, y);
  return punti;
}

Punti CorniciDelMenu() {
  Punti cornici;
  // One pass over the screen gives each corner once and keeps the order of PuntiDiColore.
  for (int y = 0; y < pc::kScreenHeight; ++y)
    for (int x = 0; x < pc::kScreenWidth; ++x) {
      const bool bordo = x == 0 || x == 639 || y == 0 || y == 479;
      const bool pannello =
          ((x == 15 || x == 624) && y >= 84 && y <= 441) || ((y == 84 || y == 441) && x >= 15 && x <= 624);
      if (bordo || pannello) cornici.emplace_back(x, y);
    }
  return cornici;
}

Punti GialloFuoriDalPannello(const pc::Framebuffer& schermo) {
  Punti fuori;
  // The comparisons are strict, so the panel's own frame counts as outside.
  for (const auto& p : PuntiDiColore(schermo, bgi::YELLOW))
    if (!(p.first > 15 && p.first < 624 && p.second > 84 && p.second < 441)) fuori.push_back(p);
  return fuori;
}

pc::Framebuffer TestoDisegnato(const char* testo, int x, int y, int font, int dimensione, int h_giust, int v_giust) {
  // Declared before the machine, so the directory outlives it.
  Cartella disco(true);
  pc::Machine macchina(pc::TimeBase::simulated);
  macchina.fs().map('C', disco.percorso());
  macchina.run([&] {
    AvviaGrafica();
    bgi::setcolor(bgi::WHITE);
    bgi::settextstyle(font, bgi::HORIZ_DIR, dimensione);
    bgi::settextjustify(h_giust, v_giust);
    bgi::outtextxy(x, y, testo);
    return 0;
  });
  return macchina.video().graphics;
}

Punti Scritta(const char* testo, int x, int y, int h, int x1, int y1, int x2, int y2) {
  if (*testo == '\0') return {};
  // Drawn in white whatever colour the screen under test uses; only the positions are compared.
  return PuntiDiColore(TestoDisegnato(testo, x, y, bgi::DEFAULT_FONT, 1, h, bgi::CENTER_TEXT), bgi::WHITE, x1, y1, x2,
                       y2);
}

bool TimeOutMostrato(const pc::Framebuffer& s) {
  for (int x = 0; x < pc::kScreenWidth; ++x)
    if (s.get(x, 0) != bgi::YELLOW || s.get(x, 479) != bgi::YELLOW) return false;
  for (int y = 0; y < pc::kScreenHeight; ++y)
    if (s.get(0, y) != bgi::YELLOW || s.get(639, y) != bgi::YELLOW) return false;
  // Only the outline of the red box is checked, not its filling.
  for (int x = 138; x <= 502; ++x)
    if (s.get(x, 215) != bgi::RED || s.get(x, 294) != bgi::RED) return false;
  for (int y = 215; y <= 294; ++y)
    if (s.get(138, y) != bgi::RED || s.get(502, y) != bgi::RED) return false;
  // The frame is already known to be complete, so an equal count rules out other yellow pixels:
  // two rows of 640 and two columns of 478 without their corners make 2236.
  return PuntiDiColore(s, bgi::YELLOW).size() == 2u * 640u + 2u * 478u && PuntiDiColore(s, bgi::CYAN).empty();
}

}  // namespace prova
