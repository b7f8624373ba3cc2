// The serial port driver.
#include "LIBRARY/SERIALE.h"

#include "COMUNI/HEADERS/PROTOCOLLO.h"
#include "LIBRARY/HSERIALE.h"
#include "pc/dos/dos.h"

namespace zedra {

namespace {
// At program start: 2400 baud; 8 data bits, 1 stop bit, no parity; no interrupt enabled.
constexpr std::uint8_t baud_iniziale = frequenza_divisore / 2400;
constexpr std::uint8_t formato_iniziale = 0x03;
}  // namespace

std::int16_t errore_ricezione = 0;

std::uint8_t porta = 0;
std::uint16_t COM = base_porta0;
std::uint8_t baud_setup = baud_iniziale;
std::uint8_t sio_setup_formato = formato_iniziale;
std::uint8_t sio_setup_interrupt_enable = 0x00;
std::uint8_t* btrasm_start = nullptr;
std::int16_t dim_bt = 0;
std::int16_t trasm_count = 0;
std::int16_t trasm_last = 0;
std::uint8_t* bric_start = nullptr;
std::int16_t dim_br = 0;
std::int16_t ric_count = 0;
std::int16_t ric_last = 0;
std::uint8_t checksum = 0;
std::int32_t istante_iniziale = 0;
std::int32_t istante_corrente = 0;
std::uint8_t time_finito = 0;

namespace {
constexpr int sweep_massimi = 4;
// Error bits of the line status that the main flow read (and so cleared) before the interrupt
// handler took the byte they belong to.
std::uint8_t errori_letti = 0;
}  // namespace

void StatoInizialeSeriale() {
  errore_ricezione = 0;
  porta = 0;
  COM = base_porta0;
  baud_setup = baud_iniziale;
  sio_setup_formato = formato_iniziale;
  sio_setup_interrupt_enable = 0x00;
  btrasm_start = bric_start = nullptr;
  dim_bt = dim_br = 0;
  trasm_count = trasm_last = ric_count = ric_last = 0;
  checksum = 0;
  istante_iniziale = istante_corrente = 0;
  time_finito = 0;
  errori_letti = 0;
}

std::int16_t SetBaudRate(std::int16_t baud) {
  switch (baud) {
    case 1200:
    case 2400:
    case 4800:
    case 9600: baud_setup = static_cast<std::uint8_t>(frequenza_divisore / static_cast<unsigned>(baud)); return 0;
    default: return 1;
  }
}

std::int16_t LunghezzaDati(std::uint8_t lung) {
  if (lung < 5 || lung > 8) return 1;
  sio_setup_formato = static_cast<std::uint8_t>((sio_setup_formato & ~lcr_lunghezza) | (lung - 5));
  return 0;
}

void SetRcIntEnable() { sio_setup_interrupt_enable |= ier_ricezione; }
void ResetRcIntEnable() { sio_setup_interrupt_enable &= static_cast<std::uint8_t>(~ier_ricezione); }
void SetTxIntEnable() { sio_setup_interrupt_enable |= ier_trasmissione; }
void ResetTxIntEnable() { sio_setup_interrupt_enable &= static_cast<std::uint8_t>(~ier_trasmissione); }

std::int16_t InitBuf(std::int16_t dimt, std::int16_t dimr) {
  dim_bt = dimt;
  dim_br = dimr;
  trasm_count = trasm_last = ric_count = ric_last = 0;
  // A buffer that could not be had keeps no capacity, so that nothing is ever stored into it:
  // the transmit side then reports full and the receive side counts the bytes as dropped.
  btrasm_start = static_cast<std::uint8_t*>(dos::farmalloc(static_cast<unsigned long>(dimt)));
  if (!btrasm_start) {
    dim_bt = dim_br = 0;
    return 1;
  }
  bric_start = static_cast<std::uint8_t*>(dos::farmalloc(static_cast<unsigned long>(dimr)));
  if (!bric_start) {
    dim_br = 0;
    return 1;
  }
  return 0;
}

namespace {

// A received byte into the receive buffer, with the errors the line status showed with it.
void PrendiRicevuto(std::uint8_t stato) {
  stato = static_cast<std::uint8_t>(stato | errori_letti);
  errori_letti = 0;
  if (stato & lsr_framing) errore_ricezione |= 1;
  if (stato & lsr_overrun) errore_ricezione |= 2;
  if (ric_count < dim_br) {
    bric_start[ric_count++] = dos::inportb(SIO_REG(COM, data));
  } else {
    errore_ricezione |= 4;
    // The byte is read out and dropped, so that the UART's receive condition ends and the
    // handler is not asked for again and again while the buffer stays full.
    dos::inportb(SIO_REG(COM, data));
  }
}

// The transmit holding register is empty: the next queued byte, or the buffer empty again.
void MandaProssimo() {
  if (trasm_last < trasm_count)
    dos::outportb(SIO_REG(COM, data), btrasm_start[trasm_last++]);
  else
    trasm_count = trasm_last = 0;
}

}  // namespace

void SerialInterrupt() {
  // The PC's interrupt controller is edge-triggered: a cause still pending at the end of
  // interrupt keeps the UART's line high, raises nothing new and would never be served, and
  // neither would any cause after it. So the handler serves causes until the UART reports
  // none. The line status is read before the identification, so that a received byte is taken
  // with the errors that came with it; the identification read that reports a transmit-empty
  // clears it, so that cause is served in the same round whatever else is pending.
  for (;;) {
    const std::uint8_t stato = dos::inportb(SIO_REG(COM, status));
    dos::inportb(SIO_REG(COM, interrupt_enable));
    const std::uint8_t causa = dos::inportb(SIO_REG(COM, interrupt_id)) & iir_causa;
    if (causa == iir_nessuna) break;
    if (stato & lsr_dato) PrendiRicevuto(stato);
    if (causa == iir_trasmissione)
      MandaProssimo();
    else if (causa == iir_modem)
      dos::inportb(SIO_REG(COM, i_status));  // never enabled by the tool; the read ends it
  }
  dos::outportb(pic_comando, pic_fine_interrupt);
}

std::int16_t InitPorta() {
  dos::disable();
  bool trovata = false;
  for (int cont_connessione = 0; cont_connessione < sweep_massimi && !trovata; ++cont_connessione) {
    for (porta = 0; porta < 2; ++porta) {
      COM = porta == 0 ? base_porta0 : base_porta1;
      dos::outportb(SIO_REG(COM, interrupt_enable), 0);
      dos::outportb(SIO_REG(COM, format), static_cast<std::uint8_t>(sio_setup_formato | lcr_dlab));
      dos::outportb(SIO_REG(COM, data), baud_setup);
      dos::outportb(SIO_REG(COM, interrupt_enable), 0);
      dos::outportb(SIO_REG(COM, format), sio_setup_formato);
      dos::outportb(SIO_REG(COM, out_control), mcr_tutti);
      // The probe: the one-byte command and its checksum, the same byte again.
      dos::outportb(SIO_REG(COM, data), cmd_sonda_presenza);
      while (!(dos::inportb(SIO_REG(COM, status)) & lsr_thre)) {
      }
      dos::outportb(SIO_REG(COM, data), cmd_sonda_presenza);
      dos::inportb(SIO_REG(COM, data));  // a stale byte
      InitTimeOut(3);
      while (!(dos::inportb(SIO_REG(COM, status)) & lsr_dato) && !TimeOutCheck()) {
      }
      std::uint8_t risposta = dos::inportb(SIO_REG(COM, data));
      if (!TimeOutCheck() && risposta == risposta_ok) {
        trovata = true;
        break;
      }
    }
  }
  if (!trovata) {
    dos::enable();
    return 1;
  }
  if (sio_setup_interrupt_enable != 0) {
    dos::outportb(SIO_REG(COM, interrupt_enable), sio_setup_interrupt_enable);
    dos::inportb(SIO_REG(COM, data));
    dos::inportb(SIO_REG(COM, interrupt_enable));
    dos::inportb(SIO_REG(COM, interrupt_id));
    dos::inportb(SIO_REG(COM, status));
    dos::setvect(porta == 0 ? vettore_porta0 : vettore_porta1, SerialInterrupt);
    std::uint8_t maschera = dos::inportb(pic_maschera);
    dos::outportb(pic_maschera, static_cast<std::uint8_t>(maschera & ~pic_maschera_seriali));
    dos::outportb(pic_comando, pic_fine_interrupt);
  }
  dos::enable();
  return 0;
}

namespace {

// With interrupts disabled: a transmit buffer with nothing left to hand to the UART starts
// again at its beginning. The transmit-empty interrupt empties it only once the UART has taken
// its last byte, up to a byte time after NumCarT() reached 0; a request queued in between (an
// answer already waiting ends the wait at once) would otherwise go on top of the one before,
// until the buffer overflowed and cut a request. While the UART still holds its last byte,
// trasm_count stays 1, the slot of the held byte, as right after a byte went straight to the
// UART: the next byte then waits for the transmit-empty interrupt instead of overwriting it.
void RiparteTrasmissione() {
  if (trasm_last < trasm_count) return;
  const std::int16_t occupato = trasm_count != 0 ? 1 : 0;
  trasm_count = trasm_last = occupato;
}

}  // namespace

std::int16_t TrasmCar(std::uint8_t ch) {
  dos::disable();
  RiparteTrasmissione();
  if (trasm_count >= dim_bt) {
    dos::enable();
    return 1;
  }
  checksum = static_cast<std::uint8_t>(checksum + ch);
  btrasm_start[trasm_count] = ch;
  if (trasm_count == 0) {  // the transmitter is idle: the byte goes straight to the UART
    dos::outportb(SIO_REG(COM, data), ch);
    ++trasm_last;
  }
  ++trasm_count;
  dos::enable();
  return 0;
}

std::int16_t SpazioT() {
  dos::disable();
  RiparteTrasmissione();
  const std::int16_t spazio = static_cast<std::int16_t>(dim_bt > trasm_count ? dim_bt - trasm_count : 0);
  dos::enable();
  return spazio;
}

std::int16_t ReciveCar(std::uint8_t* ch) {
  dos::disable();
  if (ric_count == 0) {
    dos::enable();
    return 1;
  }
  *ch = bric_start[ric_last++];
  if (ric_last >= ric_count) ric_last = ric_count = 0;
  dos::enable();
  checksum = static_cast<std::uint8_t>(checksum + *ch);
  return errore_ricezione != 0 ? 1 : 0;
}

std::int16_t TrasmissioneFinita() {
  dos::disable();
  const std::uint8_t stato = dos::inportb(SIO_REG(COM, status));
  errori_letti = static_cast<std::uint8_t>(errori_letti | (stato & (lsr_overrun | lsr_framing)));
  dos::enable();
  return (stato & lsr_temt) != 0 ? 1 : 0;
}

std::int16_t NumCarT() {
  dos::disable();
  std::int16_t n = static_cast<std::int16_t>(trasm_count - trasm_last);
  dos::enable();
  return n;
}

std::int16_t NumCarR() {
  dos::disable();
  std::int16_t n = static_cast<std::int16_t>(ric_count - ric_last);
  dos::enable();
  return n;
}

void ResBufT() {
  dos::disable();
  trasm_count = trasm_last = 0;
  dos::enable();
}

void ResBufR() {
  dos::disable();
  ric_count = ric_last = 0;
  errore_ricezione = 0;
  dos::enable();
}

void EndComunication() {
  // The handler stays installed: with no capacity and empty indices left behind, a byte that
  // still arrives is counted as dropped and a transmit-empty finds nothing to send, so neither
  // reaches the freed blocks.
  dos::disable();
  std::uint8_t* trasmissione = btrasm_start;
  std::uint8_t* ricezione = bric_start;
  btrasm_start = bric_start = nullptr;
  dim_bt = dim_br = 0;
  trasm_count = trasm_last = ric_count = ric_last = 0;
  dos::enable();
  dos::farfree(trasmissione);
  dos::farfree(ricezione);
}

void InitTimeOut(std::uint8_t tempo_massimo) {
  time_finito = tempo_massimo;
  istante_iniziale = dos::time();
}

std::int16_t TimeOutCheck() {
  istante_corrente = dos::time();
  return istante_corrente - istante_iniziale > time_finito ? 1 : 0;
}

void AzzeraCheckSum() { checksum = 0; }

std::uint8_t CheckSum() { return checksum; }

}  // namespace zedra
