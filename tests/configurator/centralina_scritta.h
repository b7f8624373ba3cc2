// A unit on the line that answers each request with scripted bytes, for tests that need exact
// answers (wrong checksums, refusals, silence) the real unit would not give on its own.
//
// The tool sends the bytes of a request back to back, so a request is taken to be complete
// when the line has been quiet for a little more than a byte time after its last byte. The
// answer goes back a short turnaround later; the port spaces its bytes one byte time apart.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "pc/line.h"

namespace prova {

using Byte = std::vector<std::uint8_t>;

class CentralinaScritta : public pc::LineBackend {
 public:
  static constexpr pc::Micros kFineRichiesta{3000};
  static constexpr pc::Micros kTurnaround{1000};

  struct Richiesta {
    Byte byte;
    pc::Micros inizio;  // when its first byte completed on the line
    pc::Micros fine;    // when its last byte completed
  };

  // Answers `richiesta` with `risposta` every time (an empty answer is silence).
  void sempre(const Byte& richiesta, const Byte& risposta) { fisse_[richiesta] = risposta; }
  // Answers the next `volte` requests equal to `richiesta` with `risposta`, before the answer
  // set with sempre().
  void prossime(const Byte& richiesta, const Byte& risposta, int volte = 1);
  // The answers of a healthy unit to the start-up: probe, identification with `codice`,
  // hardware version `hw`, disconnection.
  void avvio_sano(std::uint8_t codice, std::uint8_t hw);

  // Forgets every answer set and every request that arrived, for a run after another.
  void dimentica();
  // Whether a request is arriving: its bytes so far have not been followed by a quiet line.
  bool in_ascolto() const { return !in_corso_.empty(); }

  const std::vector<Richiesta>& richieste() const { return richieste_; }
  // How many requests equal to `richiesta` arrived.
  int quante(const Byte& richiesta) const;

  void attach(pc::LinePort& port, pc::Clock& clock, pc::EventQueue& events) override;
  void transmit(std::uint8_t byte) override;

 private:
  void forse_completa();

  pc::LinePort* port_ = nullptr;
  pc::Clock* clock_ = nullptr;
  pc::EventQueue* events_ = nullptr;
  Byte in_corso_;
  pc::Micros inizio_{0}, ultimo_{0};
  std::map<Byte, Byte> fisse_;
  std::map<Byte, std::deque<Byte>> prossime_;
  std::vector<Richiesta> richieste_;
};

}  // namespace prova
