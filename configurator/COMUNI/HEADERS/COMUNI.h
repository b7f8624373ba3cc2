// COMUNI: the link transactions with the control unit, the text-mode screens they show, and the
// screen helpers shared by the screens (centred text-mode text, the frame around a graphics
// text). The frames, the command codes and the answer codes are those of PROTOCOLLO.h.
#pragma once

#include <cstdint>

#include "COMUNI/HEADERS/PROTOCOLLO.h"

namespace zedra {

// The universal customer code, accepted from any unit, and the graphic customer group, whose
// members get the graphic form of the time-out screen. Build settings (see configurator.cmake).
constexpr std::int8_t cliente_universale = ZEDRA_CLIENTE_UNIVERSALE;
constexpr std::int8_t gruppo_grafico_a = ZEDRA_GRUPPO_GRAFICO_A;
constexpr std::int8_t gruppo_grafico_b = ZEDRA_GRUPPO_GRAFICO_B;

// Answer waits that may run out before an exchange gives up: the 21st ends the general
// transactions, the handshake and the hardware-version query; the disconnection stops at the
// 20th.
constexpr std::int16_t max_timeout = 20;

// The exchanges that never look at the keyboard (the handshake, the disconnection, the
// hardware-version query) give up after this many attempts that ended in a refusal or in an
// answer they could not use, so a unit that never answers properly cannot hold the tool for
// ever; waits that ran out are limited on their own.
constexpr std::int16_t max_tentativi_non_contati = 100;

// Results of the last exchange, shared with the screens.
extern std::uint8_t recived_byte;    // data byte of the last data answer
extern std::uint8_t recived_byte_l;  // second data byte of the last two-byte answer
extern std::int16_t num_timeout;     // answer waits that ran out in the current exchange
extern std::int16_t pressed;         // 1 when the last answer wait ended on a waiting key
// The configured customer code of this tool (the main module holds it).
extern std::int8_t cliente;

// Waits until the request just queued has left the transmit buffer and then until at least
// n_caratteri answer bytes are waiting: 0 when they are there; 1 when a key is waiting
// (pressed is then 1; the key is not read) or when 2*n_caratteri + 24 pauses of 1 ms went by
// (num_timeout is then one more). After a 1, the next request waits for a quiet line (see
// RichiestaEAttesa).
std::int16_t AspettaCaratteri(std::int16_t n_caratteri);
// The same wait, blind to the keyboard: a waiting key neither ends it nor sets pressed. The
// exchanges that do not read the keyboard use it, so the key stays for the menu that follows.
std::int16_t AspettaCaratteriSenzaTastiera(std::int16_t n_caratteri);

// Starts an exchange of its own: drops the bytes still waiting from earlier answers, queues the
// request (its lunghezza bytes, then their checksum; the checksum cleared before and after) and
// waits for n_risposta answer bytes as AspettaCaratteri does, or as AspettaCaratteriSenzaTastiera
// when guarda_tastiera is 0. A request goes out whole or not at all: when the transmit buffer
// cannot take all of it, nothing of it is queued and its wait runs its whole time without
// taking a waiting byte for an answer, so that it counts as a wait that ran out (or ends on a
// waiting key) and the exchange repeats it as after any such wait; a line that never frees
// the buffer still ends the exchange at its limit of waits. Every exchange of the tool starts
// so.
//
// No byte that arrived before the request is taken for its answer. Bytes that come while the
// UART is still sending the request are dropped too (the unit answers only a whole request). And after any answer wait
// (this one or one for the rest of the answer) that ran out or ended on a key, the answer may still come, late: the
// next request, of this exchange or of any other, waits first for the line to be quiet (LineaQuieta), so that the late
// answer comes before it and is dropped. Unlike the original tool, then, an attempt that ends on a wait that ran out is
// never repeated at once: the handshake, the disconnection, the parameter display's threshold and live-data reads, and
// the general transactions when the last bytes of an answer are missing, repeat after a quiet line of at least 100 ms
// (of a few byte times in the live-data reads when part of the answer came, see AccorciaQuiete). Where the general
// transactions and the version query pause 100 ms after a wait that ran out, the pause is the quiet line. Refusals and
// wrong checksums, whose answers came whole, are still repeated at once.
std::int16_t RichiestaEAttesa(const std::uint8_t* richiesta, std::int16_t lunghezza, std::int16_t n_risposta,
                              std::int8_t guarda_tastiera);
// Waits until no byte has arrived for 100 ms in a row (1 s at most, for a line that never falls
// quiet), dropping what comes: the late answer of a wait that ran out arrives and is dropped.
// With guarda_tastiera not 0 a waiting key ends it at once; the next request then ends on the
// key without taking a byte, and the line is made quiet before the one after.
void LineaQuieta(std::int8_t guarda_tastiera);
// After an answer wait that ran out with part of its answer received (a byte is waiting): the
// unit is on the line and lost a byte, and the rest, if it comes, comes back to back. The
// quiet line before the next request is then a few byte times (still 1 s at most), longer
// than the unit's own limit of idle line inside a frame, instead of 100 ms. A wait that ended
// on a key, or with nothing received, keeps the 100 ms. Only the parameter display's live
// loop, which repeats at once, asks for it.
void AccorciaQuiete();

// Reads one value: comando, then address when si_address is not 0, then the checksum; a
// two-byte answer when due_byte is not 0. 0 with the data in recived_byte (and
// recived_byte_l); 1 when a key was pressed, or after the time-out screen at the 21st wait
// that ran out.
std::int16_t RiceviDatoGenerale(std::uint8_t comando, std::int8_t si_address, std::uint8_t address,
                                std::int8_t due_byte);
// Sends one command: comando, then byte_alto when due_byte is not 0, then value when si_dato is
// not 0, then the checksum. 0 when the unit acknowledged; 1 as for RiceviDatoGenerale.
std::int16_t MandaComandoGenerale(std::uint8_t comando, std::int8_t si_dato, std::uint8_t value, std::int8_t due_byte,
                                  std::uint8_t byte_alto);

// The exchange shapes of the configuration screens, each one or two general transactions and
// 0 when all of them succeeded, else 1 (the second is not sent after a failed first):
// a cell selected (06 c); the selected cell read into recived_byte (04) or written (05 v 00,
// the two-byte form); a cell read or written as selection then read or write; a memory
// address read into recived_byte (07 a) or written (08 a v); the write bracket opened
// (0C 01, apri not 0) or closed (0C 00) around a group of writes that belong together.
std::int16_t SelezionaCella(std::uint8_t cella);
std::int16_t LeggiCellaSelezionata();
std::int16_t ScriviCellaSelezionata(std::uint8_t valore);
std::int16_t LeggiCella(std::uint8_t cella);
std::int16_t ScriviCella(std::uint8_t cella, std::uint8_t valore);
std::int16_t LeggiIndirizzo(std::uint8_t indirizzo);
std::int16_t ScriviIndirizzo(std::uint8_t indirizzo, std::uint8_t valore);
std::int16_t ParentesiScrittura(std::uint8_t apri);

// The connection handshake (01 01), in text mode. Returns when the unit has identified itself
// with the given code or the universal one; otherwise shows "CONNECTION ERROR !" and ends the
// program with exit code 1 (after a disconnection when the unit answered something else).
void Connessione(std::int8_t cliente);
// The disconnection (09 09); gives up after 20 answer waits that ran out.
void Disconnessione();

// Text-mode message: s at column 5, row 12, the key prompt at row 14; waits for a key.
void MessaggioError(const char* s);
// "TIMEOUT ERROR !" in graphics for the graphic customer group, else on the framed text
// screen; waits for a key and discards it.
void TimeOutScreen();
// Takes the first byte of an answer: true when it is risposta_ok; false at once after a refusal, or
// after the 100 ms pause for a byte that is no answer.
bool PrimoByteRisposta();
// The graphic error screen: the screen cleared, a yellow frame along its edges, `testo` in red
// in the triplex font centred at the middle, and the red box around it. The time-out screen
// and the parameter display's link-failure message.
void DisegnaErroreGrafico(const char* testo);
// Clears the text screen, frames it in yellow from (1, 1) to (79, 25), leaves white in force.
void Screen();
// Text-mode box with corners (x1, y1) and (x2, y2) in colour color, double lines when
// two_line is not 0; color stays the text colour.
void CreaRettangolo(std::int16_t x1, std::int16_t x2, std::int16_t y1, std::int16_t y2, std::int16_t color,
                    std::int8_t two_line);

// Writes s in colour color on row y centred on column middle_x (on the framed screen first
// when pulisci is not 0), then sets white again.
void CentraStringa(const char* s, std::uint16_t y, std::int16_t middle_x, std::uint8_t color, std::int8_t pulisci);
// Draws, solid and 1 pixel thick in colour color, the frame 8 pixels around the text s as the
// 8x8 font would place it at (x, y) with the given justification (horizontal 0 left, 1 centre,
// 2 right; vertical 0 bottom, 1 centre, 2 top). The text is not written.
void ContornaTesto(const char* s, std::int16_t color, std::int16_t x_justify, std::int16_t y_justify, std::int16_t x,
                   std::int16_t y);

// Configuration files: the unit's configuration memory (ind_memoria_prima to ind_memoria_ultima,
// addresses 162 to 223) as 62 raw bytes on disk, byte n holding address 162 + n, named with up to eight characters and
// the extension ".zdr", in the current directory. The current file name (the typed name plus extension, or the
// browser's choice), the name the browser chose last, and the extension with its dot.
extern char nome[13];
extern char file_name[13];
extern const char* estensione;

// The message box of the file screens: light grey, framed in yellow, (110, 220) to
// (maxx - 110, 260); leaves blue as the drawing colour and text left-aligned and vertically
// centred, for texts at (120, 240).
void win_file();
// What a name of the current directory stands for, learnt without creating or opening
// anything: free; a plain file; a read-only file; or something no configuration can be
// written to (a directory, anything else that is no plain file, a directory that cannot be
// searched).
enum class StatoNome : std::int8_t { libero, file, sola_lettura, negato };
StatoNome CercaNome(const char* n);
// Reads addresses start_address ... start_address + n_elementi from the unit, in that order,
// and only when every read succeeded writes the file `nome` with those bytes: as a new file
// when `nuovo`, else replacing the file of that name. 0 when done; 1 when a read failed (a key,
// left unread, or the time-out screen): the disk is then exactly as it was, an existing file
// untouched and no new one; 2 when the file cannot be written (a read-only file or no file,
// refused before any read; the creation, the write or the close refused by the disk, which then
// keeps the old file or none); 3 when `nuovo` and the name is taken (another program gave it a
// file while the bytes were read, or before the new file took the name): nothing is written,
// and the bytes read stay for RiscriviLetti.
std::int16_t RiempiFile(std::uint8_t start_address, std::uint8_t n_elementi, bool nuovo);
// Writes the bytes the last RiempiFile read to `nome`, replacing the file of that name, without
// reading the unit again. 0 when done; 2 when the file cannot be written (as for RiempiFile),
// or when that RiempiFile did not read them all.
std::int16_t RiscriviLetti();
// Writes the n_elementi + 1 bytes of the file `nome` to the addresses from start_address,
// except default_address, inside the write bracket, with command 13 before the bracket
// closes. 0 when done; 1 when a command failed (nothing more is sent: the bracket stays open
// when its opening went through); 2 when the file is missing, unreadable, or not exactly
// n_elementi + 1 bytes long (then nothing at all is sent).
std::int16_t LeggiFile(std::uint8_t start_address, std::uint8_t default_address, std::uint8_t n_elementi);

// The file browser. Names found by the last scan, sorted; their number; the search pattern of
// the last scan; the page shown; the first name of the page after one cut short; the last
// column of the page shown.
constexpr int max_file = 300;
extern char file_buffer[max_file][13];
extern std::int16_t num_file;
extern char directory[50];
extern std::int8_t cont_pagine;
extern std::int16_t view_num;
extern std::int16_t max_col;
// Appends the configuration files of the current directory, whatever the length of its path
// (of the root of drive A when the current drive is A), to file_buffer, each DOS name once; at
// 300 names it shows "ERROR: To many files !", waits for a key and stops.
void ScanDir();
// qsort comparison of two names: plain byte-wise string order.
int CmpFile(const void* a, const void* b);
// Draws the browser page whose first name is file_buffer[indice]: in graphics for the graphic
// customer group, on the text screen for any other code. Sets view_num when names follow. Its
// header, "DIRECTORY " and the current directory with a closing "\\", is at most 74 characters:
// a longer path shows as "..." and its end.
void PrintFile(std::int16_t indice);
// Runs the browser: 0 a file chosen for loading (Enter), 2 for deletion (Del), the name then
// in nome and file_name; 1 left with ESC, or Enter / Del on an empty list.
std::int16_t CercaFileZanto(std::uint8_t solo_dir);
// The tones of a refused key, each lasting 50 ms. The main menu and the numeric entry take the
// key code as an unsigned byte, the file screens (the menu, the name entry, the browser) as a
// signed one, as the tool always has: a code above 127 (a code page 437 letter) beeps high in
// the first and low or not at all in the second, and each screen's tones stay what they were.
//
// hz, whatever the key: the diagnosis window and the refused characters of the numeric entry.
constexpr unsigned tono_rifiuto_hz = 200;
void TonoRifiuto(unsigned hz);
// (fattore * key code + 10) Hz, the code as an unsigned byte.
void BeepTastoSenzaSegno(int tasto, unsigned fattore);
// (fattore * key code + 10) Hz, the code as a signed byte; a pause without a tone when that is
// not a positive frequency.
void BeepTasto(int tasto, int fattore);
// Whether a customer code belongs to the graphic customer group.
bool GruppoGrafico(std::int8_t codice);

// Tests only: puts the module's globals back to their values at program start.
void StatoInizialeComuni();

}  // namespace zedra
