// A test bench for one run of general transactions after another on the same machine, as a
// fuzz target runs its inputs: the bench is built and the unit found by the probe once; after
// each run the line is left to fall quiet, the tool's buffers and link state are set back and
// the clock is brought to the next whole second, so that each run does what it would do on a
// bench of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "banco.h"

namespace prova {

// One general transaction (RiceviDatoGenerale, MandaComandoGenerale) and what it puts on the
// line and may take.
struct Transazione {
  bool comando;  // MandaComandoGenerale, else RiceviDatoGenerale
  std::uint8_t codice, primo, secondo;
  bool flag_a, flag_b;

  // The request with its checksum, as the transaction puts it on the line.
  Byte richiesta() const;
  // The answer that ends the transaction at once.
  Byte buona() const;
  // Whether `risposta` begins with an answer the transaction may take: the acknowledgement,
  // the value's bytes for a read, and their checksum.
  bool accettabile(const Byte& risposta) const;
  // Inside a program: the transaction's call; its result.
  std::int16_t esegui() const;
};

// A run: the transactions one after the other, and the scripted unit's answers, each to the
// next request of the transaction of that index (modulo their number), before the answer that
// ends it at once.
struct Giro {
  std::vector<Transazione> transazioni;
  std::vector<std::pair<std::size_t, Byte>> risposte;
};

// What a run did, its times counted from its start.
struct EsitoGiro {
  std::vector<std::int16_t> esiti;  // of the transactions that ended
  std::vector<pc::Micros> inizi, fini;
  std::vector<Registro::Evento> linea;  // both lines, until the run's end
  pc::Micros durata{0};
  int stato = 0;  // how the program ended: 0, or the machine's stop status
  bool operator==(const EsitoGiro&) const;
};

class BancoRipetuto {
 public:
  // A transaction repeats a refused or wrongly summed request for as long as the unit answers
  // so, until a key ends it: the installer's way out. From this long after its start on, a run
  // presses Esc every second.
  static constexpr pc::Micros kPrimoEsc{4000000};

  // Builds the bench on COM1 with the scripted unit, drive folders of its own or `dischi`, and
  // opens the line as the start-up does; throws when the probe finds no unit.
  explicit BancoRipetuto(const Dischi* dischi = nullptr);

  EsitoGiro esegui(const Giro& giro);
  // Whether the bench is as it was after the probe: nothing due, the line quiet, no key
  // waiting, the tool's buffers empty, no interrupt pending or in service, the clock at a
  // whole second.
  bool a_riposo();

 private:
  void premi_esc_da(pc::Micros quando);
  // After a run: lets the line fall quiet and sets back what a run changes.
  void riposa();

  Banco banco_;
  unsigned giro_ = 0;  // the run under way; Esc presses of an earlier one do nothing
};

}  // namespace prova
