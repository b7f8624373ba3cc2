#include "centralina_scritta.h"

#include <algorithm>

namespace prova {

void CentralinaScritta::prossime(const Byte& richiesta, const Byte& risposta, int volte) {
  for (int i = 0; i < volte; ++i) prossime_[richiesta].push_back(risposta);
}

void CentralinaScritta::avvio_sano(std::uint8_t codice, std::uint8_t hw) {
  sempre({0x0A, 0x0A}, {0x82});
  sempre({0x01, 0x01}, {codice, codice});
  sempre({0x12, 0x12}, {0x82, hw, static_cast<std::uint8_t>(0x82 + hw)});
  sempre({0x09, 0x09}, {0x82, 0x82});
}

void CentralinaScritta::dimentica() {
  fisse_.clear();
  prossime_.clear();
  richieste_.clear();
}

int CentralinaScritta::quante(const Byte& richiesta) const {
  return static_cast<int>(
      std::count_if(richieste_.begin(), richieste_.end(), [&](const Richiesta& r) { return r.byte == richiesta; }));
}

void CentralinaScritta::attach(pc::LinePort& port, pc::Clock& clock, pc::EventQueue& events) {
  port_ = &port;
  clock_ = &clock;
  events_ = &events;
}

void CentralinaScritta::transmit(std::uint8_t byte) {
  const pc::Micros ora = clock_->now();
  if (in_corso_.empty()) inizio_ = ora;
  ultimo_ = ora;
  in_corso_.push_back(byte);
  events_->schedule(ora + kFineRichiesta, [this] { forse_completa(); });
}

void CentralinaScritta::forse_completa() {
  // Each byte schedules a check, but only the one after the last byte passes: with bytes at 0 and
  // 1000, the check at 3000 sees 2000 of quiet and returns, the one at 4000 sees 3000.
  if (in_corso_.empty() || clock_->now() - ultimo_ < kFineRichiesta) return;
  richieste_.push_back({in_corso_, inizio_, ultimo_});
  Byte risposta;
  auto coda = prossime_.find(in_corso_);
  if (coda != prossime_.end() && !coda->second.empty()) {
    risposta = coda->second.front();
    coda->second.pop_front();
  } else if (auto f = fisse_.find(in_corso_); f != fisse_.end()) {
    risposta = f->second;
  }
  in_corso_.clear();
  if (risposta.empty()) return;
  events_->schedule(clock_->now() + kTurnaround, [this, risposta] {
    for (std::uint8_t b : risposta) port_->receive(b, false);
  });
}

}  // namespace prova
