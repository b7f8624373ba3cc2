// The conversions of raw unit values: engine speed and volts.
#include <gtest/gtest.h>

#include <string>

#include "LIBRARY/SHARE.h"
#include "LIBRARY/ZEDRA.h"

namespace prova {
namespace {

// Checks the two conversions of a raw unit byte, to engine speed and to volts, against tables of
// inputs and expected results. Both are plain calls that need neither the bench nor a unit.
struct CasoGiri {
  std::uint8_t digitale, n_cil;
  std::uint16_t giri;
};

class Giri : public testing::TestWithParam<CasoGiri> {};

TEST_P(Giri, RoundsToTheHundred) {
  const CasoGiri& c = GetParam();
  EXPECT_EQ(zedra::ConversioneGiri(c.digitale, c.n_cil), c.giri);
}

INSTANTIATE_TEST_SUITE_P(Letture, Giri,
                         testing::Values(CasoGiri{100, 0, 1200}, CasoGiri{100, 3, 600}, CasoGiri{0, 0, 29300},
                                         CasoGiri{4, 0, 29300}, CasoGiri{255, 1, 0}, CasoGiri{255, 0, 0},
                                         CasoGiri{254, 0, 500},
                                         CasoGiri{60, 0, 2000},   // q 500: 1950 + 50, a half rounds up
                                         CasoGiri{1, 2, 19500},   // below 4 counts as 4: q 5000
                                         CasoGiri{200, 2, 400},   // q 100: 390 + 50
                                         CasoGiri{3, 3, 14600},   // q 3750: 14625 + 50
                                         CasoGiri{5, 4, 23400},   // coil types count as four cylinders
                                         CasoGiri{120, 1, 800},   // q 200: 780 + 50
                                         CasoGiri{250, 5, 500}),  // q 120: 468 + 50
                         [](const auto& info) {
                           return "byte_" + std::to_string(info.param.digitale) + "_ignition_" +
                                  std::to_string(info.param.n_cil);
                         });

struct CasoVolt {
  std::uint8_t digitale;
  float volt;
};

class Volt : public testing::TestWithParam<CasoVolt> {};

// The divisor is 256, so the highest byte stays below 5 V: 255 x 5 / 256 = 4.98046875.
TEST_P(Volt, FiveVoltsOver256Steps) {
  EXPECT_FLOAT_EQ(zedra::ConversioneDigitaleAnalogica(GetParam().digitale), GetParam().volt);
}

INSTANTIATE_TEST_SUITE_P(Letture, Volt,
                         testing::Values(CasoVolt{0, 0.0f}, CasoVolt{128, 2.5f}, CasoVolt{255, 4.98046875f},
                                         CasoVolt{1, 0.01953125f}, CasoVolt{64, 1.25f}),
                         [](const auto& info) { return "byte_" + std::to_string(info.param.digitale); });

}  // namespace
}  // namespace prova
