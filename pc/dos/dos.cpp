#include "pc/dos/dos.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "pc/machine.h"

namespace dos {

using pc::Machine;

namespace {
Machine& m() { return Machine::current(); }

// The result of a file call: 0, or -1 with the reason kept for doserrno().
int file_call_result(pc::DosError e) {
  // Success leaves the stored error alone, so doserrno() tells of the last failure, not of the
  // last call.
  if (e == pc::DosError::none) return 0;
  m().fs().set_last_error(e);
  return -1;
}

// A DOS file call starts: a pump point that costs the call's time, then the disk that serves it.
pc::DosFs& file_call() {
  m().tick(Machine::kDosCallCost);
  return m().fs();
}

void fill(ffblk* block, const pc::DirEntry& e) {
  block->attrib = e.attrib;
  block->size = e.size;
  // Cuts a name that is too long for the field and still terminates it. The block's search state
  // is not touched here, as findnext() needs it.
  std::snprintf(block->name, sizeof block->name, "%s", e.name.c_str());
}

int open_as(const char* path, pc::OpenMode mode) {
  int handle = -1;
  if (file_call_result(file_call().open(path, mode, &handle)) != 0) return -1;
  return handle;
}

// A transfer that stops short without an error is a success: the caller must compare the returned
// count with the size it asked for.
int transfer(pc::DosError e, std::size_t done) {
  if (file_call_result(e) != 0) return -1;
  return static_cast<int>(done);
}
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
  // Set ahead of the tick, so that interrupts which waited while the flag was off can arrive
  // before the call returns.
  m().cpu().set_interrupts(true);
  m().tick();
}

void setvect(int vector, InterruptHandler handler) {
  m().tick();
  m().cpu().setvect(vector, handler);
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
  // The wait comes first, so there is a key to take.
  return m().keyboard().take();
}

void sound(unsigned hz) {
  m().tick();
  // The time is read after the tick, so the tone is stamped with the moment the call's own cost
  // has passed.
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

void clrscr() {
  m().tick();
  m().console().clrscr();
}

void gotoxy(int x, int y) {
  m().tick();
  m().console().gotoxy(x, y);
}

void textcolor(int colour) { m().console().textcolor(colour); }

void putch(int ch) {
  m().tick();
  m().console().put(static_cast<std::uint8_t>(ch));
}

void cputs(const char* s) {
  m().tick();
  m().console().write(s);
}

int doserrno() { return static_cast<int>(m().fs().last_error()); }

int findfirst(const char* pattern, ffblk* block, int attrib) {
  // The entry is collected apart from the block, so a failed search leaves the block's name, size
  // and attributes as they were.
  pc::DirEntry e;
  if (file_call_result(file_call().find_first(pattern, static_cast<std::uint8_t>(attrib), &block->search, &e)) != 0)
    return -1;
  fill(block, e);
  return 0;
}

int findnext(ffblk* block) {
  pc::DirEntry e;
  if (file_call_result(file_call().find_next(block->search, &e)) != 0) return -1;
  fill(block, e);
  return 0;
}

int mkdir(const char* path) { return file_call_result(file_call().make_dir(path)); }

int chdir(const char* path) {
  return file_call_result(file_call().set_current_dir(path) ? pc::DosError::none : pc::DosError::no_path);
}

// Drives count from 0: 'A' gives 0, 'C' gives 2.
int getdisk() { return file_call().current_drive() - 'A'; }

int setdisk(int drive) {
  file_call().set_current_drive(static_cast<char>('A' + drive));
  // The result is the same whatever drive was passed, so it does not tell whether the change took
  // effect.
  return 26;
}

char* getcwd(char* buffer, int size) {
  pc::DosFs& f = file_call();
  std::string cwd = std::string(1, f.current_drive()) + ":" + f.current_dir(f.current_drive());
  // The size must cover the terminator too: a path of 10 characters needs 11. Zero and negative
  // sizes are ruled out first, since a negative one would turn huge in the cast. On failure the
  // buffer is left unwritten.
  if (size <= 0 || cwd.size() + 1 > static_cast<std::size_t>(size)) {
    file_call_result(pc::DosError::access_denied);
    return nullptr;
  }
  std::memcpy(buffer, cwd.c_str(), cwd.size() + 1);
  return buffer;
}

int open(const char* path, int mode) {
  // A mode that is neither OPEN_WRITE nor OPEN_READWRITE opens the file for reading.
  pc::OpenMode how = mode == OPEN_WRITE       ? pc::OpenMode::write
                     : mode == OPEN_READWRITE ? pc::OpenMode::read_write
                                              : pc::OpenMode::read;
  return open_as(path, how);
}

int creat(const char* path) { return open_as(path, pc::OpenMode::create); }

int creatnew(const char* path) { return open_as(path, pc::OpenMode::create_new); }

int read(int handle, void* buffer, unsigned size) {
  std::size_t done = 0;
  pc::DosError e = file_call().read(handle, buffer, size, &done);
  return transfer(e, done);
}

int write(int handle, const void* buffer, unsigned size) {
  std::size_t done = 0;
  pc::DosError e = file_call().write(handle, buffer, size, &done);
  return transfer(e, done);
}

int close(int handle) { return file_call_result(file_call().close(handle)); }

long filelength(int handle) {
  std::uint64_t bytes = 0;
  if (file_call_result(file_call().length(handle, &bytes)) != 0) return -1;
  return static_cast<long>(bytes);
}

int access(const char* path) {
  // The disk answers only yes or no here, so a failure is always recorded as no_file.
  return file_call_result(file_call().exists(path) ? pc::DosError::none : pc::DosError::no_file);
}

int unlink(const char* path) { return file_call_result(file_call().remove_file(path)); }

}  // namespace dos
