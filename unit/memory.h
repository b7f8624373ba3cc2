// The unit's memory as the link reaches it: the parameter cells 0x40 to 0x9A (selected, then
// read or written) and the memory addresses 0x7A and 0xA2 to 0xDF, with the factory values of a
// plausible car: a four-cylinder engine on a linear 0-5 V throttle sensor and a 0-1 V lambda
// sensor, change-over in deceleration at 2000 rpm, cut-off on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>

namespace unit {

// What a cell read answers: one data byte, or two for the diagnosis watches.
struct CellValue {
  std::uint8_t bytes[2] = {0, 0};
  int size = 1;
};

class Memory {
 public:
  static constexpr std::uint8_t kFirstCell = 0x40, kLastCell = 0x9A;
  static constexpr std::uint8_t kStatus = 0x7A;
  static constexpr std::uint8_t kFirstConfig = 0xA2, kLastConfig = 0xDF;
  static constexpr std::size_t kConfigSize = kLastConfig - kFirstConfig + 1;  // 62
  using Configuration = std::array<std::uint8_t, kConfigSize>;

  // The cells the unit gives a meaning to.
  enum Cell : std::uint8_t {
    kDiagRecord = 0x40,  // reads the faults recorded (bit 0 sensor, 1 rich, 2 lean); 5 clears them
    kDiagSensor = 0x41,  // the three watches: first byte 0 = on, second byte fault recorded
    kDiagRich = 0x42,
    kDiagLean = 0x43,
    kIgnition = 0x80,
    kSpeedSignal = 0x81,
    kChangeOver = 0x82,
    kTpsType = 0x85,
    kLevelSensor = 0x86,
    kLambdaType = 0x87,
    kEmulation = 0x89,
    kFullThrottleOn = 0x8F,
    kFullThrottleTps = 0x91,
    kMaxOpeningCell = 0x92,  // stored at kMaxOpening
    kReleaseTps = 0x93,
    kMinOpeningCell = 0x94,  // stored at kMinOpening
    kCutOffOn = 0x95,
    kFixedDefaultOn = 0x98,  // bit kDefaultFlag of kStatus follows it
    kEepromErase = 0x9A,     // 5 puts the factory values back
  };
  // The addresses the unit gives a meaning to.
  enum Address : std::uint8_t {
    kChangeOverSpeed = 0xA6,
    kOverlapTime = 0xA7,
    kPrimerTime = 0xA8,
    kWaveHigh = 0xA9,
    kWaveLow = 0xAA,
    kDisconnectedRest = 0xAB,
    kWaveCount = 0xAC,
    kDisconnectedUnits = 0xAD,
    kMonoTpsOffset = 0xBD,
    kTpsOffset = 0xBE,
    kTpsThreshold1 = 0xBF,
    kTpsThreshold2 = 0xC0,
    kTpsThreshold3 = 0xC1,
    kMinOpening = 0xCC,
    kMaxOpening = 0xCD,
    kFullThrottlePosition = 0xD0,
    kFixedDefaultPosition = 0xD1,
    kCutOffSpeed = 0xD2,
    kCutOffPosition = 0xD3,
    kReadingDelay = 0xDD,
  };
  static constexpr std::uint8_t kDefaultFlag = 0x08;  // in kStatus: the default position is fixed
  static constexpr std::uint8_t kCommandValue = 5;    // the value that erases and that clears

  // Factory values.
  Memory();

  static bool is_cell(std::uint8_t cell) { return cell >= kFirstCell && cell <= kLastCell; }
  static bool is_diag_watch(std::uint8_t cell) { return cell >= kDiagSensor && cell <= kDiagLean; }
  // The diagnosis cells take the one-byte form of a cell write, all others the two-byte form.
  static bool one_byte_write(std::uint8_t cell) { return cell >= kDiagRecord && cell <= kDiagLean; }
  static bool is_address(std::uint8_t a) { return a == kStatus || (a >= kFirstConfig && a <= kLastConfig); }

  // Link access to an existing cell or address. A write returns false when the unit does not
  // take it: an option index beyond the options of its configuration cell (six ignition, TPS
  // and lambda-sensor types, three change-over, level-sensor and emulation types, two speed
  // signals), other than 0 or 1 into an on/off cell (full-throttle position, cut-off, fixed
  // default position) or into a watch, other than 5 into the erase or clearing cell, and any
  // write to the status address.
  CellValue read_cell(std::uint8_t cell) const;
  bool write_cell(std::uint8_t cell, std::uint8_t value);
  std::uint8_t read_address(std::uint8_t a) const { return addresses_[a]; }
  bool write_address(std::uint8_t a, std::uint8_t value);

  // Direct settings, which store any byte (a unit in an odd state): a cell's stored byte (the
  // first byte of a watch); false for the erase and clearing cells, which hold nothing.
  bool set_cell(std::uint8_t cell, std::uint8_t value);
  void set_watch(std::uint8_t cell, std::uint8_t watch, std::uint8_t record);
  void set_address(std::uint8_t a, std::uint8_t value) { addresses_[a] = value; }
  // Addresses 0xA2 to 0xDF from a configuration file's bytes.
  void load(const Configuration& bytes);

  // Every cell and address, "cell 80 03" / "cell 41 00 00" / "addr A6 3A" a line.
  void dump(std::ostream& out) const;

 private:
  void factory();
  // Whether the unit takes value into cell from the link, and storing it when it does.
  static bool takes(std::uint8_t cell, std::uint8_t value);
  bool store_cell(std::uint8_t cell, std::uint8_t value);
  void set_fixed_default(std::uint8_t value);

  std::array<std::uint8_t, 256> cells_{};
  std::array<std::uint8_t, 256> addresses_{};
  std::array<std::uint8_t, 3> records_{};  // fault recorded, per watch
};

}  // namespace unit
