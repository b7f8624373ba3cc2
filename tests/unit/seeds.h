// The seeds that the runs of the simulated unit sweep. Every random choice of a run (the
// engine's movement, the faults of a fault run) follows from its seed, so a failing case is
// named by the seed that reproduces it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace unit_test {

inline constexpr std::uint64_t kSeeds[] = {1, 2, 3, 42, 1000003, 0xFFFFFFFFFFFFFFFF};

// "seed_N", the test name of a seed parameter.
inline std::string seed_name(const testing::TestParamInfo<std::uint64_t>& info) {
  return "seed_" + std::to_string(info.param);
}

}  // namespace unit_test
