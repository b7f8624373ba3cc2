// The services of the PC and of DOS that the tool's modules call, over the machine they run on.
//
// Every call is a pump point: it costs a little machine time, lets the devices act and delivers
// pending interrupts, so a busy wait of the tool makes time pass as it did on the original PC.
#pragma once

#include <cstdint>

#include "pc/cpu.h"

namespace dos {

// I/O ports.
std::uint8_t inportb(std::uint16_t port);
void outportb(std::uint16_t port, std::uint8_t value);

// The CPU's interrupt flag and the interrupt vector table.
void disable();
void enable();
using InterruptHandler = pc::InterruptHandler;
void setvect(int vector, InterruptHandler handler);
InterruptHandler getvect(int vector);

// Time: a pause in milliseconds, and the system clock in whole seconds.
void delay(unsigned ms);
std::int32_t time();

// Keyboard: is a key waiting; read one key code without echo (waits for one).
int kbhit();
int getch();

// Speaker.
void sound(unsigned hz);
void nosound();

// Ends the program with an exit code; unwinds to the machine, which reports the code.
[[noreturn]] void exit(int code);

// Far heap.
void* farmalloc(unsigned long size);
void farfree(void* block);
unsigned long farcoreleft();

// Text console, 80x25, positions 1-based.
void clrscr();
void gotoxy(int x, int y);
int wherex();
int wherey();
void textcolor(int colour);
void textbackground(int colour);
void putch(int ch);
void cputs(const char* s);
// printf-style; "\n" moves down a line, "\r" back to column 1, as the console does.
void cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace dos
