// A device with modem lines and serial driver settings, as a USB adapter has them, standing in
// for the host's requests (pc::tty::DeviceRequests): it records what it was asked, "DTR+ RTS-
// low-latency ", and refuses each request with `refusal` when that is set; its device facts are
// a folder of the test's own.
#pragma once

#include <cstring>
#include <string>
#include <utility>

#include "pc/line/device_requests.h"

namespace test_support {

class RecordedRequests : public pc::tty::DeviceRequests {
 public:
  explicit RecordedRequests(std::string sysfs) : sysfs_(std::move(sysfs)) {}
  pc::Status set_dtr(int, bool on) override {
    asked += on ? "DTR+ " : "DTR- ";
    return answer();
  }
  pc::Status set_rts(int, bool on) override {
    asked += on ? "RTS+ " : "RTS- ";
    return answer();
  }
  pc::Result<bool> low_latency(int) override {
    if (refusal) return answer().failure();
    return low_latency_on;
  }
  pc::Status set_low_latency(int) override {
    asked += "low-latency ";
    low_latency_on = true;
    return answer();
  }
  std::string sysfs() const override { return sysfs_; }

  std::string asked;
  bool low_latency_on = false;
  int refusal = 0;  // the errno every request is refused with; 0: none is

 private:
  pc::Status answer() const {
    if (refusal) return pc::Failure{std::strerror(refusal), refusal};
    return {};
  }
  std::string sysfs_;
};

}  // namespace test_support
