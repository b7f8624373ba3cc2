// The installer: copies the configurator from the distribution diskette (A:\FILE) into
// C:\ZEDRA in the language the user picks, working in VGA graphics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace setup {

extern const char* video;                     // graphics driver and font directory, "a:\file"
extern char directory[50];                    // search pattern of the source directory
extern std::vector<std::string> file_buffer;  // names found in the source directory, every one
extern char file[50];                         // path of the installed program, empty until copied

// The whole installation. Returns 0 when it is complete, 3 when it completed without a program
// (the diskette holds none for the chosen language); every failure ends the program with 1 on
// the failure screen.
int main();

// Writes `s` with the current font, colour and justification at (x, y); a text of 34
// characters or more is split once at its last space before position 34, the rest 40 pixels
// lower.
void StampaStringa(const char* s, std::uint16_t x, std::uint16_t y);

// Fills file_buffer with the files (not the directories) matching `directory`, in the order the
// search gives them, however many there are.
void ScanDir();

// Copies source file `s` into the installation directory by the rules of the language
// `lingua` (1 to 5): a program variant (".exe" in any case) of that language under its base
// name with ".EXE" (and its path left in `file`), other variants and a variant with an empty
// base name skipped, a ".exe" without "_" and every other file under its own name. 0 when
// copied whole or skipped; 1 when the source cannot be read whole (a read error, or bytes read
// that differ from its size at the open: another program changed it meanwhile), the
// destination cannot be created or its contents cannot be written whole (a full disk). A failed copy leaves no
// destination with part of the contents, and the file installed before under that name as it was.
std::uint8_t CopiaFile(const char* s, int lingua);

// The failure screen; waits for a key and ends the program with exit status 1.
[[noreturn]] void Uscita();

}  // namespace setup
