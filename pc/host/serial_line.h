// The host's serial line, opened by the name the host gives a port: the POSIX host's in
// pc/line/host_serial.* (a device file, /dev/ttyUSB0), Windows' in win32/serial_line.cpp (a COM
// port, COM5). Bytes from the host queue and reach the 8250 one byte time apart; a device that
// goes (an adapter pulled out) is opened again by its name until it is back.
#pragma once

#include <memory>
#include <string>

#include "pc/line.h"
#include "pc/result.h"

namespace pc {

// The host's own ports that COM1 and COM2 stand for when the options name none.
#if defined(_WIN32)
inline constexpr const char* kHostOwnPorts[2] = {"COM1", "COM2"};
#else
inline constexpr const char* kHostOwnPorts[2] = {"/dev/ttyS0", "/dev/ttyS1"};
#endif

// Opens the host device at path as a serial line; the failure names the device and the cause.
[[nodiscard]] Result<std::unique_ptr<LineBackend>> open_host_serial(const std::string& path);

// Opens one of the host's own ports, attached when no device was named for it. Gives no line
// (a null one) when the host has no such port, which is nothing to report; a failure says what
// stops a port that is there (permission, another program holding it), as open_host_serial()
// does.
[[nodiscard]] Result<std::unique_ptr<LineBackend>> open_default_host_serial(const std::string& path);

}  // namespace pc
