// COMUNI, configuration files: the 62-byte image of the unit's memory addresses written to and
// read from disk, the message box of the file screens, and the browser of the configuration
// files of the current directory.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "COMUNI/HEADERS/COMUNI.h"
#include "COMUNI/HEADERS/PROTOCOLLO.h"
#include "COMUNI/HEADERS/TASTI.h"
#include "pc/bgi/graphics.h"
#include "pc/dos/dos.h"

namespace zedra {

char nome[13] = "";
char file_name[13] = "";
const char* estensione = ".zdr";

char file_buffer[max_file][13] = {};
std::int16_t num_file = 0;
char directory[50] = "";
std::int8_t cont_pagine = 0;
std::int16_t view_num = 0;
std::int16_t max_col = 0;

namespace {

constexpr int attributi_ricerca = 0x37;
constexpr int per_pagina = 100;
constexpr int per_colonna = 25;
// Of the graphic customer group, the code that is not configured has its cells repainted in
// light grey.
constexpr std::int8_t cliente_grigio = ZEDRA_CLIENTE == ZEDRA_GRUPPO_GRAFICO_A ? gruppo_grafico_b : gruppo_grafico_a;
// Text-mode form: 18 rows a column from row 5, four columns, the last cell a continuation hint.
constexpr int righe_testo = 18;
constexpr int colonne_testo[4] = {5, 25, 45, 65};

// The browser's header is "DIRECTORY " and the current directory with a closing "\\", at most
// this long. Centred at maxx / 2, the frame ContornaTesto draws 8 pixels around it then runs
// from x 15 to 623, clear of the screen's border; on the text screen it takes columns 3 to 76,
// inside the frame of columns 1 and 79.
constexpr std::size_t lunghezza_intestazione = 74;
constexpr const char* prefisso_intestazione = "DIRECTORY ";
// What stands for the start of a path too long for the header.
constexpr const char* taglio = "...";

void CalcolaColonne(std::int16_t& max_file_last_col) {
  const int resto = num_file - per_pagina * cont_pagine;
  if (resto > per_pagina) {
    max_col = 3;
    max_file_last_col = per_colonna;
  } else {
    max_col = static_cast<std::int16_t>(resto / per_colonna);
    max_file_last_col = static_cast<std::int16_t>(resto % per_colonna);
  }
}

void TroppiFile() {
  if (GruppoGrafico(cliente)) {
    bgi::cleardevice();
    bgi::outtextxy(10, bgi::getmaxy() / 2, "ERROR: To many files !");
  } else {
    CentraStringa("ERROR: To many files !", 12, 40, bgi::WHITE, 1);
  }
  dos::getch();
}

// The cell (c, r) of the graphic page: its bar in `sfondo`, its name in yellow.
void DisegnaCella(int c, int r, int sfondo) {
  const int indice = per_pagina * cont_pagine + per_colonna * c + r;
  bgi::setfillstyle(bgi::SOLID_FILL, sfondo);
  bgi::bar(36 + 160 * c, 36 + 16 * r, 154 + 160 * c, 50 + 16 * r);
  bgi::setcolor(bgi::YELLOW);
  if (indice < num_file) bgi::outtextxy(40 + 160 * c, 40 + 16 * r, file_buffer[indice]);
}

// The header: the current directory whole when it fits, else "..." and the end of its path,
// which names the directory the list is of.
void Intestazione(char (&intestazione)[lunghezza_intestazione + 1]) {
  char percorso[256];
  // A path even longer than this buffer shows as its cut alone.
  if (dos::getcwd(percorso, sizeof percorso - 1) == nullptr) std::strcpy(percorso, taglio);
  const std::size_t n = std::strlen(percorso);
  if (n == 0 || percorso[n - 1] != '\\') std::strcat(percorso, "\\");
  const std::size_t l = std::strlen(percorso);
  const std::size_t spazio = lunghezza_intestazione - std::strlen(prefisso_intestazione);
  std::strcpy(intestazione, prefisso_intestazione);
  if (l <= spazio) {
    std::strcat(intestazione, percorso);
  } else {
    std::strcat(intestazione, taglio);
    std::strcat(intestazione, percorso + (l - (spazio - std::strlen(taglio))));
  }
}

void PrintFileTesto(std::int16_t indice) {
  char intestazione[lunghezza_intestazione + 1];
  Intestazione(intestazione);
  CentraStringa(intestazione, 3, 40, bgi::LIGHTRED, 1);
  dos::textcolor(bgi::LIGHTGREEN);
  dos::gotoxy(2, 5);
  dos::cputs("->");
  dos::textcolor(bgi::WHITE);
  const int celle = righe_testo * 4;
  for (int k = 0; k < celle && indice + k < num_file; ++k) {
    dos::gotoxy(colonne_testo[k / righe_testo], 5 + k % righe_testo);
    dos::cputs(k == celle - 1 ? "Continue ..." : file_buffer[indice + k]);
  }
  if (indice + per_pagina < num_file) view_num = static_cast<std::int16_t>(indice + per_pagina);
}

}  // namespace

void win_file() {
  const int maxx = bgi::getmaxx();
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::LIGHTGRAY);
  bgi::bar(110, 220, maxx - 110, 260);
  bgi::setcolor(bgi::YELLOW);
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
  bgi::rectangle(110, 220, maxx - 110, 260);
  bgi::setcolor(bgi::BLUE);
  bgi::settextjustify(bgi::LEFT_TEXT, bgi::CENTER_TEXT);
}

StatoNome CercaNome(const char* n) {
  dos::ffblk blocco{};
  if (dos::findfirst(n, &blocco, attributi_ricerca) == 0) {
    if (blocco.attrib & dos::A_DIREC) return StatoNome::negato;
    return (blocco.attrib & dos::A_RDONLY) ? StatoNome::sola_lettura : StatoNome::file;
  }
  if (dos::doserrno() != dos::ERR_NOFILE) return StatoNome::negato;
  // Searches show plain files and directories only: a name that exists all the same is
  // something else (a named pipe, a device) that cannot hold a configuration.
  return dos::access(n) == 0 ? StatoNome::negato : StatoNome::libero;
}

namespace {

// The bytes the last save read, for the answer "s" to a name that was taken while they were
// read; n_letti counts them once every read succeeded, and is 0 until then.
std::uint8_t letti[256];
unsigned n_letti = 0;

// Writes the bytes read to `nome`: as a new file (3 when the name is taken, also when another
// program takes it before the file is in place) or replacing the file of that name. The disk
// writes a file opened with truncation beside its target and puts it in the target's place
// only when it is closed whole: a write that fails (a full disk) fails the close too and leaves
// the old file, or no file, as it was. It writes through no symbolic link, so a name that is
// one is refused here and what it points to stays as it is.
std::int16_t ScriviLetti(bool nuovo) {
  const int handle = nuovo ? dos::creatnew(nome) : dos::creat(nome);
  if (handle < 0) return dos::doserrno() == dos::ERR_EXIST ? 3 : 2;
  const bool scritto = dos::write(handle, letti, n_letti) == static_cast<int>(n_letti);
  if (dos::close(handle) != 0) return dos::doserrno() == dos::ERR_EXIST ? 3 : 2;
  return scritto ? 0 : 2;
}

}  // namespace

std::int16_t RiempiFile(std::uint8_t start_address, std::uint8_t n_elementi, bool nuovo) {
  const StatoNome stato = CercaNome(nome);
  if (stato == StatoNome::negato || stato == StatoNome::sola_lettura) return 2;
  // Every byte is read from the unit before the disk is touched: a read that fails (a key, or
  // the time-out screen) leaves an existing file exactly as it was and creates none.
  n_letti = 0;
  const unsigned n = n_elementi + 1u;
  for (unsigned i = 0; i < n; ++i) {
    if (RiceviDatoGenerale(cmd_leggi_indirizzo, 1, static_cast<std::uint8_t>(start_address + i), 0) != 0) return 1;
    letti[i] = recived_byte;
  }
  n_letti = n;
  // A name free when the save began is claimed only now, as a new file: one that another
  // program gave that name while the reads ran is not replaced unasked.
  return ScriviLetti(nuovo);
}

std::int16_t RiscriviLetti() { return n_letti == 0 ? 2 : ScriviLetti(false); }

std::int16_t LeggiFile(std::uint8_t start_address, std::uint8_t default_address, std::uint8_t n_elementi) {
  // The whole file is read before the unit is touched, so that a missing, unreadable or short
  // file sends the unit nothing at all; one byte more is asked for, so that a longer file (of
  // another origin: this tool writes exactly n bytes) is refused as well.
  std::uint8_t dati[257];
  const unsigned n = n_elementi + 1u;
  // The disk opens a symbolic link only when it leads to a file of the same drive, so nothing
  // from outside the drive reaches the unit.
  const int handle = dos::open(nome, dos::OPEN_READ);
  if (handle < 0) return 2;
  const int letti = dos::read(handle, dati, n + 1);
  dos::close(handle);
  if (letti != static_cast<int>(n)) return 2;

  if (MandaComandoGenerale(cmd_parentesi_scrittura, 1, 1, 0, 0) != 0) return 1;
  for (unsigned i = 0; i < n; ++i) {
    const auto indirizzo = static_cast<std::uint8_t>(start_address + i);
    if (indirizzo == default_address) continue;
    if (MandaComandoGenerale(cmd_scrivi_indirizzo, 1, dati[i], 1, indirizzo) != 0) return 1;
  }
  if (MandaComandoGenerale(cmd_fine_caricamento, 0, 0, 0, 0) != 0) return 1;
  return MandaComandoGenerale(cmd_parentesi_scrittura, 1, 0, 0, 0) != 0 ? 1 : 0;
}

int CmpFile(const void* a, const void* b) {
  return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

void ScanDir() {
  // A relative pattern searches the current directory however long its path is; on drive A
  // the root of the drive is searched.
  std::strcpy(directory, dos::getdisk() == 0 ? "a:\\*.*" : "*.*");
  // The disk shows each DOS name once (of host names that differ only in case, the one that
  // name opens), so a name is listed once and the file loaded or deleted is the one listed.

  dos::ffblk blocco{};
  for (int esito = dos::findfirst(directory, &blocco, attributi_ricerca); esito == 0; esito = dos::findnext(&blocco)) {
    if (blocco.attrib & dos::A_DIREC) continue;
    const char* punto = std::strchr(blocco.name, '.');
    if (punto == nullptr) continue;
    char est[8] = "";
    std::strncpy(est, punto, sizeof est - 1);
    for (char* c = est; *c != '\0'; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    if (std::strcmp(est, estensione) != 0) continue;
    if (num_file >= max_file) {
      TroppiFile();
      return;
    }
    std::strcpy(file_buffer[num_file], blocco.name);
    ++num_file;
  }
}

void PrintFile(std::int16_t indice) {
  if (!GruppoGrafico(cliente)) {
    PrintFileTesto(indice);
    return;
  }
  const int maxx = bgi::getmaxx();
  const int maxy = bgi::getmaxy();
  char intestazione[lunghezza_intestazione + 1];
  Intestazione(intestazione);

  bgi::cleardevice();
  bgi::setcolor(bgi::LIGHTRED);
  bgi::settextstyle(bgi::DEFAULT_FONT, bgi::HORIZ_DIR, 1);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
  bgi::outtextxy(maxx / 2, 12, intestazione);
  ContornaTesto(intestazione, 12, 1, 2, static_cast<std::int16_t>(maxx / 2), 12);
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
  bgi::setcolor(bgi::YELLOW);
  bgi::rectangle(0, 0, maxx, maxy);

  bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::CYAN);
  if (num_file > 0) bgi::bar(36, 36, 154, 50);
  for (int k = 0; k < per_pagina && indice + k < num_file; ++k)
    bgi::outtextxy(40 + 160 * (k / per_colonna), 40 + 16 * (k % per_colonna), file_buffer[indice + k]);
  if (cont_pagine != 0) {
    bgi::setcolor(bgi::LIGHTRED);
    bgi::outtextxy(250, maxy - 20, "PGUP = previous");
    bgi::setcolor(bgi::YELLOW);
  }
  if (indice + per_pagina < num_file) {
    view_num = static_cast<std::int16_t>(indice + per_pagina);
    bgi::setcolor(bgi::LIGHTRED);
    bgi::outtextxy(50, maxy - 20, "PGDOWN = continue");
    bgi::setcolor(bgi::YELLOW);
  }
}

std::int16_t CercaFileZanto(std::uint8_t /*solo_dir*/) {
  cont_pagine = 0;
  num_file = 0;
  int col = 0, riga = 0, col_prec = 0, riga_prec = 0;
  std::int16_t max_file_last_col = 0;
  ScanDir();
  std::qsort(file_buffer, static_cast<std::size_t>(num_file), sizeof file_buffer[0], CmpFile);
  PrintFile(0);
  CalcolaColonne(max_file_last_col);

  for (;;) {
    int tasto = dos::getch();
    if (tasto == tasto_esteso) tasto = dos::getch();
    bool ridisegna = true;
    switch (tasto) {
      case tasto_invio:
      case tasto_canc: {
        // An empty list has no name to choose: the browser is left as with ESC.
        if (num_file == 0) return 1;
        const int indice = per_pagina * cont_pagine + per_colonna * col + riga;
        std::strcpy(nome, file_buffer[indice]);
        std::strcpy(file_name, file_buffer[indice]);
        return tasto == tasto_invio ? 0 : 2;
      }
      case tasto_esc: return 1;
      case tasto_su:
        if (riga > 0)
          --riga;
        else
          ridisegna = false;
        break;
      case tasto_giu:
        if (col == max_col ? riga + 1 < max_file_last_col : riga < per_colonna - 1)
          ++riga;
        else
          ridisegna = false;
        break;
      case tasto_sinistra:
        if (col > 0) --col;
        break;
      case tasto_destra:
        if (!(col + 1 == max_col && riga >= max_file_last_col) && col < max_col) ++col;
        break;
      case tasto_pagina_giu:
        if (per_pagina * (cont_pagine + 1) < num_file) {
          ++cont_pagine;
          col = riga = col_prec = riga_prec = 0;
          CalcolaColonne(max_file_last_col);
          PrintFile(view_num);
        }
        break;
      case tasto_pagina_su:
        if (cont_pagine > 0) {
          view_num = static_cast<std::int16_t>(view_num - (per_pagina * (cont_pagine + 1) < num_file ? 200 : 100));
          --cont_pagine;
          col = riga = col_prec = riga_prec = 0;
          CalcolaColonne(max_file_last_col);
          PrintFile(view_num);
        }
        break;
      default:
        BeepTasto(tasto, 4);
        ridisegna = false;
        break;
    }
    if (ridisegna && GruppoGrafico(cliente) && num_file > 0) {
      DisegnaCella(col_prec, riga_prec, cliente == cliente_grigio ? bgi::LIGHTGRAY : bgi::BLUE);
      DisegnaCella(col, riga, bgi::CYAN);
      col_prec = col;
      riga_prec = riga;
    }
  }
}

}  // namespace zedra
