/*
 * Free functions that forward DOS-style calls to the devices of the machine that
 * Machine::current() returns. Where a call ticks the machine, the tick comes before the device is
 * used, so pending interrupts act first; enable() alone turns that order round. delay() and
 * getch() instead hand control to the machine until the time has passed or a key has come.
 */
#include "pc/dos.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "pc/machine.h"

namespace dos {

using pc::Machine;

namespace {
Machine& m() { return Machine::current(); }
}  // namespace

std::uint8_t inportb(std::uint16_t port) {
  m().tick();
  return m().bus().in(port);
}

void outportb(std::uint16_t port, std::uint8_t value) {
  m().tick();
  m().bus().out(port, value);
}

void disable() {
  m().tick();
  m().cpu().set_interrupts(false);
}

void enable() {
  // The flag is set before the tick, so interrupts held back since disable() can be delivered
  // within this call.
  m().cpu().set_interrupts(true);
  m().tick();
}

void setvect(int vector, InterruptHandler handler) {
  m().tick();
  m().cpu().setvect(vector, handler);
}

InterruptHandler getvect(int vector) {
  m().tick();
  return m().cpu().getvect(vector);
}

void delay(unsigned ms) { m().run_for(pc::Millis(ms)); }

std::int32_t time() {
  m().tick(Machine::kDosCallCost);
  return m().seconds();
}

int kbhit() {
  m().tick();
  return m().keyboard().empty() ? 0 : 1;
}

int getch() {
  m().wait_for_key();
  return m().keyboard().take();
}

void sound(unsigned hz) {
  m().tick();
  m().speaker().sound(hz, m().now());
}

void nosound() {
  m().tick();
  m().speaker().nosound(m().now());
}

void exit(int code) { m().stop(pc::MachineStop::Why::exit, code); }

void* farmalloc(unsigned long size) {
  m().tick(Machine::kDosCallCost);
  return m().heap().allocate(size);
}

void farfree(void* block) {
  m().tick(Machine::kDosCallCost);
  m().heap().free(block);
}

unsigned long farcoreleft() { return m().heap().free_bytes(); }

void clrscr() {
  m().tick();
  m().console().clrscr();
}

void gotoxy(int x, int y) {
  m().tick();
  m().console().gotoxy(x, y);
}

int wherex() { return m().console().wherex(); }
int wherey() { return m().console().wherey(); }

void textcolor(int colour) { m().console().textcolor(colour); }
void textbackground(int colour) { m().console().textbackground(colour); }

void putch(int ch) {
  m().tick();
  m().console().put(static_cast<std::uint8_t>(ch));
}

void cputs(const char* s) {
  m().tick();
  m().console().write(s);
}

void cprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // The text is formatted twice, and a va_list is spent after one pass, so the measuring pass gets
  // a copy.
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // One byte more than the text, for its terminator: 12 characters need 13 bytes. A failed
  // measurement (negative n) leaves one byte, an empty string.
  std::vector<char> text(static_cast<std::size_t>(n > 0 ? n : 0) + 1);
  std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  cputs(text.data());
}

}  // namespace dos
