/*
 * Runs a program through the shell in a temporary directory and reads back what it left there. The
 * constructor lays out the drives, `esegui` writes the script and builds the command, and the
 * readers then open the resulting files by name through `percorso`. Names are fixed, so a second
 * run in the same object reuses the same paths; results are read between runs and before the
 * destructor removes the directory. Screen shots are turned into palette numbers, which `Riquadro`
 * searches by colour.
 */
#include "esecuzione.h"

#include <png.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "pc/video.h"

namespace e2e {

namespace fs = std::filesystem;

Esecuzione::Esecuzione() {
  // `mkdtemp` overwrites the six X in place, hence a mutable string rather than a constant.
  std::string modello = (fs::temp_directory_path() / "zedra-e2e-XXXXXX").string();
  if (mkdtemp(modello.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  cartella_ = modello;
  disco_c_ = cartella_ + "/c";
  disco_vuoto_ = cartella_ + "/vuoto";
  fs::create_directories(disco_vuoto_);
  fs::create_directories(disco_c_);
  // The copy does not create missing parents, so `disco_c_` has to exist by now.
  fs::copy(BGI_FILES_DIR, disco_c_ + "/ZEDRA", fs::copy_options::recursive);
}

Esecuzione::~Esecuzione() {
  std::error_code ec;
  // The `error_code` overload reports failure without throwing, which a destructor must not do.
  fs::remove_all(cartella_, ec);
}

std::string Esecuzione::percorso(const std::string& nome) const { return cartella_ + "/" + nome; }

int Esecuzione::esegui(const std::string& programma, const std::vector<std::string>& opzioni,
                       const std::string& script) {
  // The temporary stream closes at the end of this statement, so the script is on disk before the
  // program starts.
  std::ofstream(percorso("script.txt")) << script;
  std::string comando = "XDG_DATA_HOME='" + dati() + "' '" + programma + "' --headless --script='" + percorso("script.txt") + "' --transcript='" +
                        percorso("transcript.txt") + "' --tones='" + percorso("tones.txt") + "'";
  for (const std::string& o : opzioni) comando += " '" + o + "'";
  comando += " >'" + percorso("stdout.txt") + "' 2>'" + percorso("stderr.txt") + "'";
  const int stato = std::system(comando.c_str());
  // `system` returns a wait status, not an exit code; -1 stands for a shell that did not exit
  // normally.
  return WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
}

std::string Esecuzione::file(const std::string& nome) const {
  std::ifstream in(percorso(nome), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<Esecuzione::Riga> Esecuzione::righe(const std::string& nome) const {
  std::vector<Riga> righe;
  std::istringstream in(file(nome));
  std::string riga;
  while (std::getline(in, riga)) {
    const auto spazio = riga.find(' ');
    if (spazio == std::string::npos) continue;
    Riga r{std::stod(riga.substr(0, spazio)), riga.substr(spazio + 1), 0};
    std::istringstream parole(r.testo);
    std::string parola;
    // "COM1 TX 0A 0A" has four words; n = 2 and 3 are counted, giving 2.
    for (int n = 0; parole >> parola; ++n)
      if (n >= 2) ++r.byte;  // after the port and the direction
    righe.push_back(r);
  }
  return righe;
}

std::vector<std::string> Esecuzione::trascrizione() const {
  std::vector<std::string> testi;
  for (const Riga& r : righe()) testi.push_back(r.testo);
  return testi;
}

Schermata LeggiPng(const std::string& percorso) {
  png_image immagine{};
  immagine.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&immagine, percorso.c_str())) throw std::runtime_error("cannot read " + percorso);
  immagine.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(immagine));
  if (!png_image_finish_read(&immagine, nullptr, rgb.data(), 0, nullptr))
    throw std::runtime_error("cannot decode " + percorso);
  Schermata s;
  s.larghezza = static_cast<int>(immagine.width);
  s.altezza = static_cast<int>(immagine.height);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    // The largest squared distance, 3 * 255 * 255 = 195075, is below the starting value, so some
    // colour is always chosen; on a tie the lower number stays.
    int migliore = 0, distanza = 1 << 30;
    for (int c = 0; c < 16; ++c) {
      const pc::Rgb& p = pc::kPalette[static_cast<std::size_t>(c)];
      const int d = (p.r - rgb[i]) * (p.r - rgb[i]) + (p.g - rgb[i + 1]) * (p.g - rgb[i + 1]) +
                    (p.b - rgb[i + 2]) * (p.b - rgb[i + 2]);
      if (d < distanza) distanza = d, migliore = c;
    }
    s.colori.push_back(migliore);
  }
  return s;
}

std::array<int, 4> Riquadro(const Schermata& s, int colore) {
  std::array<int, 4> r{-1, -1, -1, -1};
  for (int y = 0; y < s.altezza; ++y)
    for (int x = 0; x < s.larghezza; ++x) {
      if (s.at(x, y) != colore) continue;
      // The first match seeds all four sides: pixels (5, 2) then (3, 4) give {5, 2, 5, 2}, then
      // {3, 2, 5, 4}.
      if (r[0] < 0) r = {x, y, x, y};
      r = {std::min(r[0], x), std::min(r[1], y), std::max(r[2], x), std::max(r[3], y)};
    }
  return r;
}

}  // namespace e2e
