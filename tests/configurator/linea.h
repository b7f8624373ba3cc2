// Helpers for tests that run the link on the test bench.
#pragma once

#include <vector>

#include "banco.h"

namespace prova {

// Inside a program: the driver set up as the start-up does it, port found by the probe.
void ApriLinea();

// The requests after the last probe.
std::vector<CentralinaScritta::Richiesta> RichiesteDopoSonda(const CentralinaScritta& centralina);

}  // namespace prova
