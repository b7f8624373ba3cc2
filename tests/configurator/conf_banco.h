// The test bench of the car configuration menu: the request frames it sends, the reading of
// the configuration on opening, and a visit of the menu (or of any part of it) against the
// simulated unit or the scripted one, step by step at each key wait.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "banco.h"

namespace prova {

// Keys, as the keyboard delivers them.
constexpr std::uint8_t kInvio = 13, kEsc = 27, kBackspace = 8, kSpazio = 32;
inline const Byte kSu{0, 72}, kGiu{0, 80};

// Frames the tool sends, each with its checksum.
Byte Frame(std::initializer_list<std::uint8_t> byte);
Byte SelezioneCella(std::uint8_t cella);                               // 06 c
Byte LetturaCella();                                                   // 04
Byte ScritturaCella(std::uint8_t valore);                              // 05 v 00, the two-byte form
Byte LetturaIndirizzo(std::uint8_t indirizzo);                         // 07 a
Byte ScritturaIndirizzo(std::uint8_t indirizzo, std::uint8_t valore);  // 08 a v
Byte Parentesi(bool apri);                                             // 0C 01 / 0C 00
// A cell read, a cell write: selection and then the read or the write.
Byte CellaLetta(std::uint8_t cella);
Byte CellaScritta(std::uint8_t cella, std::uint8_t valore);

// The 27 reads of the opening in their order; with the fixed default position on, address
// 0xD1 is read after cell 0x98.
Byte LetturaConfigurazione(bool default_fissa_acceso);

// A run on the test bench: the line opened and graphics started as the tool does (blue
// background, default font, left-aligned and vertically centred text), hw_ver given; then the
// program under test. Each step is one key wait: the screen is kept, a unit setting applied
// (simulated unit only), then the keys pressed.
class VisitaConf {
 public:
  explicit VisitaConf(const std::vector<const char*>& impostazioni = {}, Peer peer = Peer::simulata);

  void passo(const Byte& tasti, const char* unita = nullptr);
  // Something of its own at the next key wait, after the screen was kept.
  void passo(std::function<void()> azione);

  // Runs programma (by default the configuration menu) and returns its result; inviati then
  // holds what it sent after the start.
  int esegui(std::function<int()> programma = nullptr, std::uint32_t hw = 3);

  Banco& banco() { return banco_; }
  const unit::Memory& memoria() { return banco_.unita().memory(); }
  // The tones sounded (silences left out), in Hz.
  std::vector<unsigned> toni();

  std::vector<pc::Framebuffer> schermi;  // one per key wait
  Byte inviati;

 private:
  Banco banco_;
};

}  // namespace prova
