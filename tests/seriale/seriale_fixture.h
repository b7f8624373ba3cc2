// A simulated PC for the serial driver: scripted peers on the ports a test asks for, nothing on
// the others, and the driver's module state as at program start.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "LIBRARY/HSERIALE.h"
#include "LIBRARY/SERIALE.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"
#include "tests/support/test_peer.h"

namespace seriale_test {

using Bytes = pc::TestPeer::Bytes;

inline constexpr std::uint8_t kProbe = 0x0A;
inline constexpr std::uint8_t kOk = 0x82;
// How long the unit takes to turn round and answer.
inline constexpr pc::Micros kTurnaround{2000};

class SerialeTest : public ::testing::Test {
 protected:
  SerialeTest() { zedra::StatoInizialeSeriale(); }

  // A scripted peer on COM1 (index 0) or COM2 (index 1); the machine owns it.
  pc::TestPeer& peer_on(int com) {
    auto peer = std::make_unique<pc::TestPeer>();
    pc::TestPeer& p = *peer;
    machine.attach_line(com, std::move(peer));
    return p;
  }
  // A peer that answers the presence probe as the unit does.
  pc::TestPeer& unit_on(int com) {
    pc::TestPeer& p = peer_on(com);
    p.on_request({kProbe, kProbe}, {kOk}, kTurnaround);
    return p;
  }

  // Runs the body as the program on the machine.
  void run(const std::function<void()>& body) {
    machine.run([&] {
      body();
      return 0;
    });
    ASSERT_EQ(machine.last_stop().why, pc::MachineStop::Why::exit) << machine.last_stop().message;
  }

  pc::Uart8250& uart(int com) { return machine.com(com); }

  pc::Machine machine{pc::TimeBase::simulated};
};

// The tool's start-up of the driver: buffers of 25 bytes (unless told otherwise), both
// interrupts, 8 data bits, 4800 baud, then the search for the unit.
inline std::int16_t AvvioDelTool(std::int16_t dimt = 25, std::int16_t dimr = 25) {
  zedra::InitBuf(dimt, dimr);
  zedra::SetRcIntEnable();
  zedra::SetTxIntEnable();
  zedra::LunghezzaDati(8);
  zedra::SetBaudRate(4800);
  return zedra::InitPorta();
}

// Lets machine time pass, 1 ms at a time, until n bytes wait in the receive buffer (at most a
// second of machine time).
inline void AspettaRicevuti(int n) {
  for (int i = 0; i < 1000 && zedra::NumCarR() < n; ++i) dos::delay(1);
}

// Lets machine time pass until the transmit buffer has been handed to the UART and the last byte
// has left the line (at most a second of machine time).
inline void AspettaTrasmessi() {
  for (int i = 0; i < 1000 && (zedra::NumCarT() > 0 || zedra::trasm_count > 0); ++i) dos::delay(1);
  dos::delay(5);
}

}  // namespace seriale_test
