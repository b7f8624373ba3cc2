// The I/O-port bus: devices claim port ranges; reads of unclaimed ports float high (0xFF).
#pragma once

#include <cstdint>
#include <vector>

namespace pc {

class IoDevice {
 public:
  virtual ~IoDevice() = default;
  virtual std::uint8_t in(std::uint16_t port) = 0;
  virtual void out(std::uint16_t port, std::uint8_t value) = 0;
};

class Bus {
 public:
  void attach(std::uint16_t first, std::uint16_t last, IoDevice& device);
  std::uint8_t in(std::uint16_t port);
  void out(std::uint16_t port, std::uint8_t value);

 private:
  struct Range {
    std::uint16_t first, last;
    IoDevice* device;
  };
  IoDevice* find(std::uint16_t port) const;
  std::vector<Range> ranges_;
};

}  // namespace pc
