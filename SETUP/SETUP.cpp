// The installer: language menu, installation directory, the copies, the closing screens.
#include "SETUP/SETUP.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pc/bgi/graphics.h"
#include "pc/dos/dos.h"

namespace setup {

using namespace bgi;

const char* video = "a:\\file";
char directory[50] = "a:\\file\\*.*";
std::vector<std::string> file_buffer;
char file[50] = "";

namespace {

const char* const sorgente = "a:\\file\\";
const char* const installazione = "C:\\ZEDRA";
const char* const suffissi[5] = {"_it.exe", "_in.exe", "_fr.exe", "_sp.exe", "_te.exe"};
const char* const titolo = "INSTALLAZIONE INTERFACCIA PER ZEDRA";
const char* const lingue[5] = {"1. ITALIANO", "2. ENGLISH", "3. FRANCAIS", "4. ESPANOL", "5. DEUTCH"};
const char* const selezione = "SELEZIONE = ";
const char* const in_corso[5] = {"INSTALLAZIONE IN CORSO, ATTENDERE...", "INSTALLATION IN PROGRESS, WAIT...",
                                 "INSTALLATION EN COURS, ATTENDRE...", "INSTALLACION CORRIENTE, ESPERAR...",
                                 "LAUFENDER ANLAGE..."};
const char* const completata[5] = {"INSTALLAZIONE COMPLETATA", "INSTALLATION FINISHED", "INSTALLATION TERMINEE",
                                   "INSTALACI0N TERMINADA", "INSTALLATION GEVOLLSTANDIGE"};
const char* const esegui[5] = {
    "PER ESEGUIRE IL PROGRAMMA DIGITARE:", "TO EXECUTE THE PROGRAM WRITE:", "POUR EXECUTER LE PROGRAMME ECRIRE:",
    "PARA EFECTUAR EL PROGRAMA DIGITAR:", "ZU AUSFUHREN DAS PROGRAMM DRUCKEN:"};
const char* const impossibile = "IT'S IMPOSSIBLE TO DO THE INSTALLATION";

constexpr std::size_t larghezza_riga = 34;  // characters on one line of StampaStringa
constexpr int interlinea = 40;
constexpr int attributi_scansione = 0x37;  // read-only, hidden, system, directory, archive
constexpr unsigned copia_blocco = 512;

bool UgualeSenzaMaiuscole(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

// The language menu; returns the choice 1 to 5.
int ScegliLingua() {
  int maxx = getmaxx();
  setbkcolor(BLUE);
  cleardevice();
  setcolor(LIGHTRED);
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 0);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  outtextxy(maxx / 2, 50, titolo);
  setcolor(YELLOW);
  rectangle(0, 0, maxx, getmaxy());

  settextstyle(COMPLEX_FONT, HORIZ_DIR, 2);
  settextjustify(LEFT_TEXT, CENTER_TEXT);
  for (int i = 0; i < 5; ++i) outtextxy(250, 120 + 30 * i, lingue[i]);
  setfillstyle(SOLID_FILL, CYAN);
  bar(maxx / 2 - 16, 270, maxx / 2 + 16, 297);
  outtextxy(maxx / 2 - 16 * static_cast<int>(std::strlen(selezione) - 1), 280, selezione);

  int tasto;
  for (;;) {
    tasto = dos::getch();
    if (tasto >= '1' && tasto <= '5') break;
    if (tasto == 0) {
      dos::getch();
      dos::sound(10);
      dos::delay(50);
    } else {
      dos::sound(static_cast<unsigned>(tasto * 4 + 10));
      dos::delay(100);
    }
    dos::nosound();
  }
  char cifra[2] = {static_cast<char>(tasto), '\0'};
  setcolor(WHITE);
  outtextxy(maxx / 2 - 6, 280, cifra);
  dos::delay(800);
  return tasto - '0';
}

// Graphics from the diskette, or the text-mode message and exit status 1.
void AvviaGrafica() {
  int driver = VGA, modo = VGAHI;
  initgraph(&driver, &modo, video);
  if (graphresult() == grOk) return;
  dos::clrscr();
  dos::gotoxy(5, 12);
  dos::cputs("IT'S IMPOSSIBLE TO START THE GRAPHIC MODALITY");
  dos::gotoxy(5, 14);
  dos::cputs("PRESS ANY KEY TO CONTINUE");
  dos::getch();
  dos::exit(pc::kStatusFailed);
}

// Reads the whole source into `contenuto`; false when a read fails (a read error of the
// diskette) or when the bytes read are not as many as the file held when it was opened: a
// file that another program shortened (or lengthened) meanwhile reaches its end elsewhere,
// and what was read is not the file to install. A read that gives fewer bytes than asked is
// no end: only a read that gives none is.
bool CopiaContenuto(int origine, std::vector<char>& contenuto) {
  const long lunghezza = dos::filelength(origine);
  if (lunghezza < 0) return false;
  char blocco[copia_blocco];
  int letti;
  contenuto.clear();
  while ((letti = dos::read(origine, blocco, copia_blocco)) > 0)
    contenuto.insert(contenuto.end(), blocco, blocco + letti);
  return letti == 0 && contenuto.size() == static_cast<std::size_t>(lunghezza);
}

enum class Copia { saltata, programma, altro };

// What becomes of source file `s` for language `lingua`, with its destination in
// `destinazione` when it is copied. A program variant is a name whose part from its first "."
// is ".exe": the chosen language's goes under its base name with ".EXE". A ".exe" without "_"
// names no language and is installed under its own name, as any further file is. A variant
// with nothing before its "_" has no base name to install it under (it would become a file
// with the bare name ".EXE"), so it is left out.
Copia Destinazione(const char* s, int lingua, char (&destinazione)[64]) {
  const char* punto = std::strchr(s, '.');
  const char* trattino = std::strchr(s, '_');
  if (!punto || !UgualeSenzaMaiuscole(punto, ".exe") || !trattino) {
    std::snprintf(destinazione, sizeof destinazione, "%s\\%s", installazione, s);
    return Copia::altro;
  }
  if (!UgualeSenzaMaiuscole(trattino, suffissi[lingua - 1]) || trattino == s) return Copia::saltata;
  std::snprintf(destinazione, sizeof destinazione, "%s\\%.*s.EXE", installazione, static_cast<int>(trattino - s), s);
  return Copia::programma;
}

}  // namespace

void StampaStringa(const char* s, std::uint16_t x, std::uint16_t y) {
  std::size_t n = std::strlen(s);
  const char* spazio = nullptr;
  if (n >= larghezza_riga)
    for (std::size_t i = n; i-- > 0;)
      if (s[i] == ' ' && i < larghezza_riga) {
        spazio = s + i;
        break;
      }
  if (!spazio) {
    // Short enough, or no space to split at: one line.
    outtextxy(x, y, s);
    return;
  }
  char prima[larghezza_riga + 1];
  std::size_t lunghezza = static_cast<std::size_t>(spazio - s);
  std::memcpy(prima, s, lunghezza);
  prima[lunghezza] = '\0';
  outtextxy(x, y, prima);
  outtextxy(x, y + interlinea, spazio + 1);
}

// The list grows with the directory: a name left out would be a file missing from the
// installation without a word.
void ScanDir() {
  file_buffer.clear();
  dos::ffblk voce;
  for (int r = dos::findfirst(directory, &voce, attributi_scansione); r == 0; r = dos::findnext(&voce)) {
    if (std::strcmp(voce.name, ".") == 0 || (voce.attrib & dos::A_DIREC)) continue;
    file_buffer.emplace_back(voce.name);
  }
}

// A copy that cannot be made whole fails the installation rather than leaving a program that
// would not start. The source is read whole before drive C is touched, so that one that cannot
// be read (missing, or a read error midway) leaves the file installed before as it was, or no
// file. The disk writes the destination beside its name and puts it there only at a close
// that follows writes that all succeeded: a full disk leaves the old file, or none, as well.
std::uint8_t CopiaFile(const char* s, int lingua) {
  char origine[64], destinazione[64];
  std::snprintf(origine, sizeof origine, "%s%s", sorgente, s);
  const Copia copia = Destinazione(s, lingua, destinazione);
  if (copia == Copia::saltata) return 0;
  const int ingresso = dos::open(origine, dos::OPEN_READ);
  if (ingresso < 0) return 1;
  std::vector<char> contenuto;
  const bool letto = CopiaContenuto(ingresso, contenuto);
  dos::close(ingresso);
  if (!letto) return 1;
  int uscita = dos::creatnew(destinazione);
  if (uscita < 0 && dos::doserrno() == dos::ERR_EXIST) uscita = dos::creat(destinazione);
  if (uscita < 0) return 1;
  const auto n = static_cast<unsigned>(contenuto.size());
  const bool scritto = n == 0 || dos::write(uscita, contenuto.data(), n) == static_cast<int>(n);
  const bool chiuso = dos::close(uscita) == 0;
  if (!scritto || !chiuso) return 1;
  if (copia == Copia::programma) std::snprintf(file, sizeof file, "%.49s", destinazione);
  return 0;
}

void Uscita() {
  cleardevice();
  StampaStringa(impossibile, static_cast<std::uint16_t>(getmaxx() / 2), static_cast<std::uint16_t>(getmaxy() / 2));
  dos::getch();
  closegraph();
  dos::exit(pc::kStatusFailed);
}

int main() {
  file[0] = '\0';
  AvviaGrafica();
  dos::setdisk(2);
  int lingua = ScegliLingua();
  const std::uint16_t mezzo_x = static_cast<std::uint16_t>(getmaxx() / 2);
  const std::uint16_t mezzo_y = static_cast<std::uint16_t>(getmaxy() / 2);

  cleardevice();
  setcolor(YELLOW);
  rectangle(0, 0, getmaxx(), getmaxy());
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 0);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  StampaStringa(in_corso[lingua - 1], mezzo_x, mezzo_y);

  if (dos::mkdir(installazione) != 0 && dos::doserrno() != dos::ERR_ACCESS) Uscita();
  if (dos::chdir(installazione) != 0) Uscita();
  ScanDir();
  for (const std::string& nome : file_buffer)
    if (CopiaFile(nome.c_str(), lingua) == 1) Uscita();
  while (dos::kbhit()) dos::getch();

  cleardevice();
  setcolor(LIGHTRED);
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 0);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  StampaStringa(completata[lingua - 1], mezzo_x, 50);
  StampaStringa(esegui[lingua - 1], mezzo_x, static_cast<std::uint16_t>(mezzo_y - 20));
  setcolor(YELLOW);
  rectangle(0, 0, getmaxx(), getmaxy());
  StampaStringa(file, mezzo_x, static_cast<std::uint16_t>(mezzo_y + 70));
  dos::getch();
  closegraph();
  // A completed installation ends with status 0, so that a script that installs can tell it
  // from the failure screen's 1; one that found no program for the chosen language on the
  // diskette (the last line above empty) installed no tool to start, and ends with 3.
  return file[0] == '\0' ? pc::kStatusIncomplete : pc::kStatusOk;
}

}  // namespace setup
