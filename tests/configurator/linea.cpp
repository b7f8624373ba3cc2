/*
 * Sets up the serial driver and finds its port for a test, then lets the test skip the probing in
 * the recorded requests.
 */
#include "linea.h"

#include <stdexcept>

#include "LIBRARY/SERIALE.h"

namespace prova {

void ApriLinea() {
  zedra::InitBuf(25, 25);
  zedra::SetRcIntEnable();
  zedra::SetTxIntEnable();
  zedra::LunghezzaDati(8);
  zedra::SetBaudRate(4800);
  if (zedra::InitPorta()) throw std::runtime_error("no port answered the probe on the test bench");
}

std::vector<CentralinaScritta::Richiesta> RichiesteDopoSonda(const CentralinaScritta& centralina) {
  const auto& tutte = centralina.richieste();
  // Stays at the end when no probe was recorded, so the result is then empty, not the whole list.
  auto dopo = tutte.end();
  for (auto it = tutte.begin(); it != tutte.end(); ++it)
    if (it->byte == Byte{0x0A, 0x0A}) dopo = it + 1;
  return {dopo, tutte.end()};
}

}  // namespace prova
