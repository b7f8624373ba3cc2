// The COM ports of a Windows host, for --list-ports and --com1=auto: the ports class of the
// device manager (SetupAPI) gives each port's name, its friendly name, its driver's service
// and, for a USB-serial adapter, the USB vendor and product ids; where it lists nothing, the
// ports the system maps in HARDWARE\DEVICEMAP\SERIALCOMM are taken. The folders of PortSearch
// are the Linux host's and mean nothing here.
#include <windows.h>

#include <setupapi.h>

#include <algorithm>
#include <cctype>

#include "pc/host/win32/com_ports.h"
#include "pc/host/win32/wide.h"
#include "pc/line/serial_ports.h"

namespace pc {

namespace {

// The ports class of the device manager ({4d36e978-e325-11ce-bfc1-08002be10318}).
constexpr GUID kPortsClass = {0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

bool is_com_name(const std::string& name) {
  if (name.size() < 4 || name.compare(0, 3, "COM") != 0) return false;
  return std::all_of(name.begin() + 3, name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// COM2 before COM10.
bool port_order(const SerialPort& a, const SerialPort& b) {
  if (a.usb != b.usb) return a.usb;
  if (a.device.size() != b.device.size()) return a.device.size() < b.device.size();
  return a.device < b.device;
}

std::wstring registry_text(HDEVINFO set, SP_DEVINFO_DATA* info, DWORD property) {
  wchar_t text[1024] = {};
  DWORD type = 0;
  if (!::SetupDiGetDeviceRegistryPropertyW(set, info, property, &type, reinterpret_cast<BYTE*>(text),
                                           sizeof text - sizeof(wchar_t), nullptr))
    return {};
  return text;  // the first string of a list
}

// "0403:6001" from a hardware id such as USB\VID_0403&PID_6001 or FTDIBUS\VID_0403+PID_6001.
std::string usb_ids(const std::string& hardware_id) {
  const auto vid = hardware_id.find("VID_");
  const auto pid = hardware_id.find("PID_");
  if (vid == std::string::npos || pid == std::string::npos) return {};
  return hardware_id.substr(vid + 4, 4) + ":" + hardware_id.substr(pid + 4, 4);
}

// Why the port cannot be opened now; empty when it can. Opening it is the only test: a port
// is opened for one program at a time, and a port of an adapter pulled out is missing.
std::string unusable(const std::string& port) {
  HANDLE h = ::CreateFileW(host::wide("\\\\.\\" + port).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    ::CloseHandle(h);
    return {};
  }
  const DWORD error = ::GetLastError();
  if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) return "another program has it open";
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return "it is missing";
  return "error " + std::to_string(error);
}

// Calls `each` with the device set, the device and its parameters' key, for every port of the
// ports class that has a COM name; stops when it returns true.
template <typename Each>
void for_each_com_port(Each each) {
  HDEVINFO set = ::SetupDiGetClassDevsW(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE) return;
  SP_DEVINFO_DATA info{};
  info.cbSize = sizeof info;
  bool done = false;
  for (DWORD i = 0; !done && ::SetupDiEnumDeviceInfo(set, i, &info); ++i) {
    HKEY key = ::SetupDiOpenDevRegKey(set, &info, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) continue;
    wchar_t name[64] = {};
    DWORD size = sizeof name - sizeof(wchar_t);
    const bool named =
        ::RegQueryValueExW(key, L"PortName", nullptr, nullptr, reinterpret_cast<BYTE*>(name), &size) == ERROR_SUCCESS;
    const std::string port = named ? host::utf8(name) : "";
    if (is_com_name(port)) done = each(set, &info, key, port);  // not a printer port
    ::RegCloseKey(key);
  }
  ::SetupDiDestroyDeviceInfoList(set);
}

std::vector<SerialPort> device_manager_ports() {
  std::vector<SerialPort> ports;
  for_each_com_port([&](HDEVINFO set, SP_DEVINFO_DATA* device, HKEY, const std::string& port) {
    SerialPort p;
    p.device = port;
    SP_DEVINFO_DATA& info = *device;
    const std::string ids = usb_ids(host::utf8(registry_text(set, &info, SPDRP_HARDWAREID)));
    p.usb = !ids.empty();
    p.driver = host::utf8(registry_text(set, &info, SPDRP_FRIENDLYNAME));
    const std::string service = host::utf8(registry_text(set, &info, SPDRP_SERVICE));
    if (!service.empty()) p.driver += (p.driver.empty() ? "" : ", service ") + service;
    if (p.usb) p.driver += ", USB " + ids;
    ports.push_back(p);
    return false;
  });
  return ports;
}

std::vector<SerialPort> device_map_ports() {
  std::vector<SerialPort> ports;
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return ports;
  for (DWORD i = 0;; ++i) {
    wchar_t device[256] = {}, name[64] = {};
    DWORD device_size = 255, name_size = sizeof name - sizeof(wchar_t), type = 0;
    if (::RegEnumValueW(key, i, device, &device_size, nullptr, &type, reinterpret_cast<BYTE*>(name), &name_size) !=
        ERROR_SUCCESS)
      break;
    SerialPort p;
    p.device = host::utf8(name);
    if (!is_com_name(p.device)) continue;
    p.driver = host::utf8(device);  // \Device\Serial0, \Device\VCP0
    p.usb = p.driver.find("Serial") == std::string::npos;
    ports.push_back(p);
  }
  ::RegCloseKey(key);
  return ports;
}

}  // namespace

namespace host {

unsigned ftdi_latency_timer_ms(const std::string& port) {
  unsigned ms = 0;
  const std::string name = port.rfind("\\\\.\\", 0) == 0 ? port.substr(4) : port;
  for_each_com_port([&](HDEVINFO set, SP_DEVINFO_DATA* device, HKEY key, const std::string& found) {
    if (_stricmp(found.c_str(), name.c_str()) != 0) return false;
    if (usb_ids(utf8(registry_text(set, device, SPDRP_HARDWAREID))).rfind("0403:", 0) != 0) return true;
    DWORD value = 0, size = sizeof value;
    if (::RegQueryValueExW(key, L"LatencyTimer", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) ==
        ERROR_SUCCESS)
      ms = value;
    return true;
  });
  return ms;
}

}  // namespace host

PortSearch PortSearch::from_environment() { return PortSearch{}; }

std::vector<SerialPort> find_serial_ports(const PortSearch&) {
  std::vector<SerialPort> ports = device_manager_ports();
  if (ports.empty()) ports = device_map_ports();
  for (SerialPort& p : ports) p.unusable = unusable(p.device);
  std::sort(ports.begin(), ports.end(), port_order);
  return ports;
}

std::string describe_serial_ports(const std::vector<SerialPort>& ports, const PortSearch&) {
  if (ports.empty()) return "No COM ports found.\n";
  std::string text = "COM ports:\n";
  for (const SerialPort& p : ports)
    text += "  " + p.device + "\n      " + (p.driver.empty() ? "driver unknown" : p.driver) +
            (p.usb ? ", USB-serial adapter" : "") + "\n      " +
            (p.unusable.empty() ? "may be opened by this user" : "cannot be opened: " + p.unusable) + "\n";
  return text;
}

Result<SerialPort> first_free_adapter(const std::vector<SerialPort>& ports, const std::vector<std::string>& taken,
                                      const PortSearch&) {
  int given = 0;
  for (const SerialPort& p : ports) {
    if (!p.usb) continue;
    const bool other_has_it = std::any_of(taken.begin(), taken.end(), [&](const std::string& t) {
      return _stricmp(t.c_str(), p.device.c_str()) == 0 || _stricmp(t.c_str(), ("\\\\.\\" + p.device).c_str()) == 0;
    });
    if (other_has_it) {
      ++given;
      continue;
    }
    return p;
  }
  std::string error = given
                          ? "no USB-serial adapter left: the other port has the one found"
                          : "no USB-serial adapter found: is it plugged in? --list-ports shows the COM ports there are";
  return Failure{error};
}

}  // namespace pc
