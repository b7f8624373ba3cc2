#include "unit/memory.h"

#include <cstdio>

namespace unit {

namespace {

struct Byte {
  std::uint8_t at, value;
};

// Option indexes of the configuration cells.
constexpr Byte kFactoryCells[] = {
    {Memory::kIgnition, 0},           // 4 cylinders
    {Memory::kSpeedSignal, 0},        // standard
    {Memory::kChangeOver, 0},         // in deceleration
    {Memory::kTpsType, 0},            // linear 0-5 V
    {Memory::kLevelSensor, 0},        // first sensor type
    {Memory::kLambdaType, 0},         // 0-1 V
    {Memory::kEmulation, 2},          // square wave
    {Memory::kFullThrottleOn, 0},     // off
    {Memory::kFullThrottleTps, 205},  // 4.0 V
    {Memory::kReleaseTps, 51},        // 1.0 V
    {Memory::kCutOffOn, 1},           // on
    {Memory::kFixedDefaultOn, 0},     // off
};

// Speeds are the unit's speed byte (117000 / rpm on four cylinders); times in the units the
// configuration counts them in.
constexpr Byte kFactoryAddresses[] = {
    {Memory::kChangeOverSpeed, 58},   // 2000 rpm
    {Memory::kOverlapTime, 125},      // 0.5 s at 4 ms
    {Memory::kPrimerTime, 50},        // 1 s at 20 ms
    {Memory::kWaveHigh, 25},          // 0.5 s
    {Memory::kWaveLow, 25},           // 0.5 s
    {Memory::kDisconnectedRest, 50},  // with the next: 6.12 s
    {Memory::kWaveCount, 10},
    {Memory::kDisconnectedUnits, 2},
    {Memory::kMonoTpsOffset, 20},
    {Memory::kTpsOffset, 10},
    {Memory::kTpsThreshold1, 36},   // 0.70 V: idle below
    {Memory::kTpsThreshold2, 100},  // 1.95 V: cruise below
    {Memory::kTpsThreshold3, 180},  // 3.52 V: full power above
    {Memory::kMinOpening, 40},
    {Memory::kMaxOpening, 200},
    {Memory::kFullThrottlePosition, 220},
    {Memory::kFixedDefaultPosition, 120},
    {Memory::kCutOffSpeed, 78},  // 1500 rpm
    {Memory::kCutOffPosition, 40},
    {Memory::kReadingDelay, 6},  // 30 s
};

}  // namespace

Memory::Memory() { factory(); }

void Memory::factory() {
  cells_.fill(0);
  addresses_.fill(0);
  records_.fill(0);
  for (Byte b : kFactoryCells) cells_[b.at] = b.value;
  for (Byte b : kFactoryAddresses) addresses_[b.at] = b.value;
  // The fill above cleared the status byte, so the flag is derived again from the cell just
  // loaded.
  set_fixed_default(cells_[kFixedDefaultOn]);
}

void Memory::set_fixed_default(std::uint8_t value) {
  cells_[kFixedDefaultOn] = value;
  addresses_[kStatus] =
      static_cast<std::uint8_t>(value ? addresses_[kStatus] | kDefaultFlag : addresses_[kStatus] & ~kDefaultFlag);
}

CellValue Memory::read_cell(std::uint8_t cell) const {
  CellValue v;
  switch (cell) {
    case kDiagRecord:
      for (std::size_t i = 0; i < records_.size(); ++i)
        if (records_[i]) v.bytes[0] = static_cast<std::uint8_t>(v.bytes[0] | (1u << i));
      return v;
    case kMaxOpeningCell: v.bytes[0] = addresses_[kMaxOpening]; return v;
    case kMinOpeningCell: v.bytes[0] = addresses_[kMinOpening]; return v;
    case kEepromErase: return v;
    default:
      v.bytes[0] = cells_[cell];
      if (is_diag_watch(cell)) {
        v.bytes[1] = records_[cell - kDiagSensor];
        v.size = 2;
      }
      return v;
  }
}

bool Memory::takes(std::uint8_t cell, std::uint8_t value) {
  switch (cell) {
    case kIgnition:
    case kTpsType:
    case kLambdaType: return value < 6;
    case kChangeOver:
    case kLevelSensor:
    case kEmulation: return value < 3;
    case kSpeedSignal:
    case kFullThrottleOn:
    case kCutOffOn:
    case kFixedDefaultOn: return value < 2;
    default: return true;
  }
}

// The order matters: a value out of range is turned down before store_cell can change anything.
bool Memory::write_cell(std::uint8_t cell, std::uint8_t value) { return takes(cell, value) && store_cell(cell, value); }

bool Memory::store_cell(std::uint8_t cell, std::uint8_t value) {
  switch (cell) {
    case kDiagRecord:
      if (value != kCommandValue) return false;
      records_.fill(0);
      return true;
    case kDiagSensor:
    case kDiagRich:
    case kDiagLean:
      if (value > 1) return false;
      cells_[cell] = value ? 0 : 1;  // the watch byte reads 0 while it is on
      return true;
    case kMaxOpeningCell: addresses_[kMaxOpening] = value; return true;
    case kMinOpeningCell: addresses_[kMinOpening] = value; return true;
    case kFixedDefaultOn: set_fixed_default(value); return true;
    case kEepromErase:
      if (value != kCommandValue) return false;
      factory();
      return true;
    default: cells_[cell] = value; return true;
  }
}

bool Memory::write_address(std::uint8_t a, std::uint8_t value) {
  if (a == kStatus) return false;
  addresses_[a] = value;
  return true;
}

bool Memory::set_cell(std::uint8_t cell, std::uint8_t value) {
  switch (cell) {
    case kDiagRecord:
    case kEepromErase: return false;
    case kDiagSensor:
    case kDiagRich:
    case kDiagLean: cells_[cell] = value; return true;
    default: return store_cell(cell, value);
  }
}

// The cell must be one of the three watches, or the index falls outside records_.
void Memory::set_watch(std::uint8_t cell, std::uint8_t watch, std::uint8_t record) {
  cells_[cell] = watch;
  records_[cell - kDiagSensor] = record;
}

void Memory::load(const Configuration& bytes) {
  // The 62 bytes fill the range exactly: the last, index 61, lands at DF.
  for (std::size_t i = 0; i < bytes.size(); ++i) addresses_[kFirstConfig + i] = bytes[i];
}

void Memory::dump(std::ostream& out) const {
  // The longest line, a watch with its record, takes 14 characters and the terminator.
  char line[32];
  for (int cell = kFirstCell; cell <= kLastCell; ++cell) {
    CellValue v = read_cell(static_cast<std::uint8_t>(cell));
    if (v.size == 2)
      std::snprintf(line, sizeof line, "cell %02X %02X %02X\n", cell, v.bytes[0], v.bytes[1]);
    else
      std::snprintf(line, sizeof line, "cell %02X %02X\n", cell, v.bytes[0]);
    out << line;
  }
  // The counter is an int because an eight-bit one would wrap after 255 and never end the loop.
  // The status address comes out first, then A2 to DF.
  for (int a = 0; a < 256; ++a) {
    if (!is_address(static_cast<std::uint8_t>(a))) continue;
    std::snprintf(line, sizeof line, "addr %02X %02X\n", a, addresses_[static_cast<std::size_t>(a)]);
    out << line;
  }
}

}  // namespace unit
