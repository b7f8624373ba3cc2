// What the device manager knows of one COM port, for the serial line (win32/serial_ports.cpp).
#pragma once

#include <string>

namespace pc::host {

// The latency timer in ms of the FTDI adapter (USB vendor 0403) behind `port` ("COM5"), as its
// driver keeps it in the port's device parameters; 0 when the port is no FTDI adapter's or the
// value cannot be read.
[[nodiscard]] unsigned ftdi_latency_timer_ms(const std::string& port);

}  // namespace pc::host
