// The installer: copies the configurator from the distribution diskette (A:\FILE) into
// C:\ZEDRA in the language the user picks, working in VGA graphics.
#pragma once

#include <cstdint>

namespace setup {

constexpr int max_file = 50;

extern const char* video;              // graphics driver and font directory, "a:\file"
extern char directory[50];             // search pattern of the source directory
extern char file_buffer[max_file][13]; // names found in the source directory
extern std::int16_t num_file;          // how many of them
extern char file[50];                  // path of the installed program, empty until copied

// The whole installation. Returns 0 when it is complete; failures end the program with 1.
int main();

// Writes `s` with the current font, colour and justification at (x, y); a text of 34
// characters or more is split once at its last space before position 34, the rest 40 pixels
// lower.
void StampaStringa(const char* s, std::uint16_t x, std::uint16_t y);

// Fills file_buffer and num_file with the files (not the directories) matching `directory`.
void ScanDir();

// Copies source file `s` into the installation directory by the rules of the language
// `lingua` (1 to 5); 0 when copied or skipped, 1 when its destination cannot be created.
std::uint8_t CopiaFile(const char* s, int lingua);

// The failure screen; waits for a key and ends the program with exit status 1.
[[noreturn]] void Uscita();

}  // namespace setup
