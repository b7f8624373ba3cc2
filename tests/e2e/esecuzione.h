// One headless run of a program through its machine options, in a directory of its own.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace e2e {

class Esecuzione {
 public:
  // A fresh directory holding drive C (with the graphics driver directory ZEDRA) and an
  // empty directory for a drive without it.
  Esecuzione();
  ~Esecuzione();
  Esecuzione(const Esecuzione&) = delete;
  Esecuzione& operator=(const Esecuzione&) = delete;

  // Runs `programma` headless with `opzioni`, the script `script` (lines), the transcript
  // and the tone log; returns the exit status.
  int esegui(const std::string& programma, const std::vector<std::string>& opzioni, const std::string& script);

  std::string file(const std::string& nome) const;   // a file the run wrote, "" when missing
  std::string percorso(const std::string& nome) const;
  const std::string& disco_c() const { return disco_c_; }
  const std::string& disco_vuoto() const { return disco_vuoto_; }
  // The runs' XDG_DATA_HOME, where a run that names no drive C keeps the user's drive: inside
  // this directory, never in the user's own home.
  std::string dati() const { return percorso("dati"); }
  // A line of a transcript: the machine time in ms of its first byte, the rest of it
  // ("COM1 TX 0A 0A"), and how many bytes it holds.
  struct Riga {
    double ms;
    std::string testo;
    int byte;
  };
  // The lines of the transcript `nome` that the run (or a unit-sim it served) wrote.
  std::vector<Riga> righe(const std::string& nome = "transcript.txt") const;
  // The transcript's lines without their times: "COM1 TX 0A 0A".
  std::vector<std::string> trascrizione() const;

 private:
  std::string cartella_, disco_c_, disco_vuoto_;
};

// A screen shot as palette numbers (each pixel matched to the nearest of the 16 colours).
struct Schermata {
  int larghezza = 0, altezza = 0;
  std::vector<int> colori;
  int at(int x, int y) const { return colori[static_cast<std::size_t>(y * larghezza + x)]; }
};
Schermata LeggiPng(const std::string& percorso);

// The smallest rectangle holding every pixel of a colour: left, top, right, bottom; all -1
// when the colour is absent.
std::array<int, 4> Riquadro(const Schermata& s, int colore);

}  // namespace e2e
