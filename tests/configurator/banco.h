// The test bench: a simulated machine with the scripted unit on one serial port, drive C with
// the graphics driver directory "c:\zedra", and the tool's module state as at program start.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <memory>

#include "centralina_scritta.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/dos/dosfs.h"
#include "pc/dos/heap.h"
#include "pc/keyboard.h"
#include "pc/speaker.h"
#include "pc/uart8250.h"
#include "pc/video.h"
#include "unit/unit.h"

namespace pc {
class Machine;
}

namespace prova {

// A host directory of its own for a drive, removed with the object; con_driver puts the
// graphics driver directory ZEDRA (driver and stroked fonts) in it.
class Cartella {
 public:
  explicit Cartella(bool con_driver);
  ~Cartella();
  Cartella(const Cartella&) = delete;
  Cartella& operator=(const Cartella&) = delete;
  const std::string& percorso() const { return percorso_; }

 private:
  std::string percorso_;
};

// Every byte on both serial lines, as it completed.
class Registro : public pc::LineMonitor {
 public:
  struct Evento {
    int com;
    Direction verso;
    std::uint8_t byte;
    pc::Micros at;
  };
  void on_byte(int com, Direction dir, std::uint8_t byte, pc::Micros at, pc::Micros) override {
    eventi.push_back({com, dir, byte, at});
  }
  // The bytes the PC sent on COM`com` (1 or 2).
  Byte inviati(int com) const;
  std::vector<Evento> eventi;
};

// The host folders of the bench's drives: drive C with the graphics driver directory, and an
// empty one. A bench makes its own; a run of many benches one after the other (a fuzz target)
// may lend them one pair, which the program's files then share.
struct Dischi {
  Cartella c{true};
  Cartella vuoto{false};
};

// Which unit sits on the cable.
enum class Peer { scritta, simulata };

class Banco {
 public:
  // The unit sits on COM1 (porta 0) or COM2 (porta 1), nothing on the other port: the scripted
  // unit, or the simulated unit with the configured customer code and its factory memory.
  explicit Banco(int porta = 0, Peer peer = Peer::scritta, const Dischi* dischi = nullptr);
  ~Banco();
  Banco(const Banco&) = delete;
  Banco& operator=(const Banco&) = delete;

  // The machine whole, for a test that includes pc/machine.h; and the parts of it that tests
  // look at or act on, so that a test that needs no more compiles without the machine's header.
  pc::Machine& macchina() { return *macchina_; }
  pc::Keyboard& tastiera();
  pc::Video& video();
  pc::Console& console();
  pc::Speaker& altoparlante();
  pc::EventQueue& eventi();
  pc::Micros adesso();
  // The UART of COM1 (porta 0) or COM2 (porta 1), and a backend plugged into it instead of what
  // was there.
  pc::Uart8250& uart(int porta);
  void collega(int porta, std::unique_ptr<pc::LineBackend> linea);
  // Presses `tasto` `dopo` from now in machine time.
  void premi_fra(pc::Micros dopo, std::uint8_t tasto);
  // The drive map and the far heap, used as the program uses them (Machine::fs, Machine::heap).
  pc::DosFs& dischi_dos();
  pc::Heap& heap();
  CentralinaScritta& centralina() { return *centralina_; }
  unit::Unit& unita() { return unita_; }
  const Registro& registro() const { return registro_; }
  // A bench used for one run after another: forgets the bytes on the lines so far.
  void dimentica_linea() { registro_.eventi = {}; }

  // What to do the next time the program waits for a key with the buffer empty (typically
  // look at the screen, then press a key). Each action is used once, in order; when none is
  // left the run stops with pc::kStatusScriptDone.
  void alla_prossima_attesa(std::function<void()> azione) { azioni_.push_back(std::move(azione)); }
  // Key waits the program has come to.
  int attese() const { return attese_; }

  int esegui(const std::function<int()>& programma);

  // n characters of the text screen from 1-based column and row.
  std::string testo(int colonna, int riga, int n);
  std::uint8_t attributo(int colonna, int riga);
  // Maps drive C to an empty directory: the graphics driver cannot be found.
  void senza_driver_grafico();

 private:
  unit::Unit unita_{ZEDRA_CLIENTE, 1};
  std::unique_ptr<pc::Machine> macchina_;
  CentralinaScritta* centralina_ = nullptr;
  Registro registro_;
  std::deque<std::function<void()>> azioni_;
  int attese_ = 0;
  std::unique_ptr<Dischi> propri_;
  const Dischi* dischi_;
};

// Requests and keys put together: parts one after the other, one part so many times, and keys
// as typed ("\r" Enter, "\b" Backspace, "\x1b" ESC).
Byte Unisci(std::initializer_list<Byte> parti);
Byte Ripeti(const Byte& parte, int volte);
Byte Tasti(std::string_view testo);

// Inside a program: starts graphics from "c:\zedra" as the tool does.
void AvviaGrafica();

// Pixels of one colour on the graphics screen, as (x, y) pairs in screen order.
using Punti = std::vector<std::pair<int, int>>;
Punti PuntiDiColore(const pc::Framebuffer& schermo, int colore);
// The same, limited to the rectangle (x1, y1)-(x2, y2).
Punti PuntiDiColore(const pc::Framebuffer& schermo, int colore, int x1, int y1, int x2, int y2);

// The pixels that `testo` in the default font at size 1 sets inside (x1, y1)-(x2, y2) when
// drawn at (x, y) with the horizontal justification h, vertically centred.
Punti Scritta(const char* testo, int x, int y, int h, int x1, int y1, int x2, int y2);

// The graphic time-out screen: the yellow frame along the screen's edges and nothing else
// yellow, the red box (138, 215)-(502, 294), nothing cyan.
bool TimeOutMostrato(const pc::Framebuffer& schermo);

// The yellow frames of the menu screens: along the screen's edges and around the panel
// (15, 84)-(624, 441), in screen order; and the yellow pixels of a screen outside the panel's
// inside, where the items are.
Punti CorniciDelMenu();
Punti GialloFuoriDalPannello(const pc::Framebuffer& schermo);

// What the BGI draws for `testo` at (x, y) with the given font, size and justification, in
// colour 15 on a cleared screen of a machine of its own.
pc::Framebuffer TestoDisegnato(const char* testo, int x, int y, int font, int dimensione, int h_giust, int v_giust);

}  // namespace prova
