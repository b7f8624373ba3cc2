// The services of the PC and of DOS that the tool's modules call, over the machine they run on.
//
// Every call a busy wait of the tool can be made of is a pump point: it costs machine time, lets
// the devices act and delivers pending interrupts, so the wait makes time pass as it did on the
// original PC. A port access or any other call of the PC costs 1 us; a call into DOS (the time,
// the far heap, a file call) 50 us; delay() and getch() run the machine until they return.
// textcolor, which only sets the console's state, and doserrno are no pump points: they take
// no time and let nothing happen.
#pragma once

#include <cstdint>

#include "pc/cpu.h"
#include "pc/dos/dos_codes.h"
#include "pc/exit_status.h"

namespace dos {

// I/O ports.
std::uint8_t inportb(std::uint16_t port);
void outportb(std::uint16_t port, std::uint8_t value);

// The CPU's interrupt flag and the interrupt vector table.
void disable();
void enable();
using InterruptHandler = pc::InterruptHandler;
void setvect(int vector, InterruptHandler handler);

// Time: a pause in milliseconds, and the system clock in whole seconds.
void delay(unsigned ms);
std::int32_t time();

// Keyboard: is a key waiting; read one key code without echo (waits for one).
int kbhit();
int getch();

// Speaker.
void sound(unsigned hz);
void nosound();

// Ends the program with an exit code; unwinds to the machine, which reports the code. The codes
// that mean something to the host are named in pc/exit_status.h, which comes with this header.
[[noreturn]] void exit(int code);

// Far heap.
void* farmalloc(unsigned long size);
void farfree(void* block);

// Text console, 80x25, positions 1-based.
void clrscr();
void gotoxy(int x, int y);
void textcolor(int colour);
void putch(int ch);
void cputs(const char* s);

// Files and directories on the drives of the machine. Paths are DOS paths: "C:\ZEDRA\X.ZDR",
// or relative to the current drive and its current directory; "\" or "/" between names, any
// case. A call that fails returns -1 (getcwd a null pointer) and leaves the reason for
// doserrno(); a call that succeeds leaves it alone.
enum {
  ERR_NOFILE = static_cast<int>(pc::DosError::no_file),
  ERR_NOPATH = static_cast<int>(pc::DosError::no_path),
  ERR_TOOMANY = static_cast<int>(pc::DosError::too_many_open),
  ERR_ACCESS = static_cast<int>(pc::DosError::access_denied),
  ERR_BADHANDLE = static_cast<int>(pc::DosError::bad_handle),
  ERR_NOMORE = static_cast<int>(pc::DosError::no_more_files),
  ERR_EXIST = static_cast<int>(pc::DosError::file_exists),
};
int doserrno();

// Attribute bits of a directory entry, and the mask of a search.
enum {
  A_RDONLY = pc::attr::read_only,
  A_HIDDEN = pc::attr::hidden,
  A_SYSTEM = pc::attr::system,
  A_LABEL = pc::attr::label,
  A_DIREC = pc::attr::directory,
  A_ARCH = pc::attr::archive,
};

// One directory search. Names are 8.3 and upper case, as DOS shows them; only host entries
// with such a name are seen.
struct ffblk {
  std::uint8_t attrib;
  std::uint32_t size;
  char name[13];
  int search;  // the machine's own number for the search going on
};
// The first entry matching `pattern` ("A:\FILE\*.*", "*.ZDR") whose hidden, system and
// directory bits lie in `attrib`; plain files always match. In a subdirectory "." and ".."
// come first. 0, or -1 with ERR_NOFILE (nothing matches) or ERR_NOPATH.
int findfirst(const char* pattern, ffblk* block, int attrib);
// The next entry of the search; -1 with ERR_NOMORE once all have been given.
int findnext(ffblk* block);

// Directories. mkdir refuses a name that exists (a directory too) with ERR_ACCESS; chdir sets
// the current directory of the path's drive.
int mkdir(const char* path);
int chdir(const char* path);
// The current drive: 0 is A, 2 is C. setdisk returns the number of drive letters.
int getdisk();
int setdisk(int drive);
// The current directory of the current drive with its letter, "C:\ZEDRA"; a null pointer
// with ERR_ACCESS when `size` cannot hold it and its terminator.
char* getcwd(char* buffer, int size);

// Files by handle. Nothing is written, created or deleted through a host symbolic link
// (ERR_ACCESS); pc/dos/dosfs.h tells the whole contract.
enum { OPEN_READ = 0, OPEN_WRITE = 1, OPEN_READWRITE = 2 };
// An existing file; writing starts at its beginning.
int open(const char* path, int mode);
// A file made empty for writing, created when missing. The old file stays as it was until the
// close puts the new bytes in its place; a failed write or close, or a program that ends
// without closing, leaves it so for good.
int creat(const char* path);
// A new file: -1 with ERR_EXIST when the name exists already. Like creat's, it takes its name
// at the close, and a failed write leaves no file.
int creatnew(const char* path);
// Bytes moved (fewer at the end of the file), or -1: a read the disk could not make (a read
// error) and a write that could not put all its bytes on the disk (a full disk) give -1 with
// ERR_ACCESS.
int read(int handle, void* buffer, unsigned size);
int write(int handle, const void* buffer, unsigned size);
// The length in bytes of an open file as the disk has it now, or -1 with ERR_BADHANDLE.
long filelength(int handle);
// -1 with ERR_ACCESS when what creat or creatnew wrote could not be put in place, with
// ERR_EXIST when the name creatnew claimed was taken meanwhile (the new file is then dropped);
// the handle is closed either way.
int close(int handle);
// 0 when the file or directory exists, else -1 with ERR_NOFILE.
int access(const char* path);
// Deletes a file; a directory, a read-only file or a link is refused with ERR_ACCESS.
int unlink(const char* path);

}  // namespace dos
