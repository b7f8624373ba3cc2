// What a test opens with the host's tty functions, for the cases whose subject is not the open
// itself: the open's failure fails the test, with its reason, and gives a device or pair that is
// not open, which the test's next check stops at.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "pc/line/host_tty.h"

namespace test_support {

// The device at path, held as tty::open_device() holds it.
inline pc::tty::Device held_device(const std::string& path) {
  pc::Result<pc::tty::Device> opened = pc::tty::open_device(path);
  if (!opened) {
    ADD_FAILURE() << opened.error();
    return {};
  }
  return std::move(*opened);
}

// A new pseudo-terminal pair; its master is -1 when none could be had.
inline pc::tty::Pty new_pty() {
  pc::Result<pc::tty::Pty> opened = pc::tty::open_pty();
  if (!opened) {
    ADD_FAILURE() << opened.error();
    return {};
  }
  return *opened;
}

}  // namespace test_support
