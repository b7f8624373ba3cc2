// A distribution diskette and a hard disk in a fresh host directory: A holds FILE\ with the
// graphics driver, the stroked fonts, the Italian and English programs and some further
// entries (a text, a program without a language, an English program without a base name, a
// subdirectory); C is empty.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace setuptest {

namespace fs = std::filesystem;

class Dischetto {
 public:
  Dischetto();
  ~Dischetto();
  Dischetto(const Dischetto&) = delete;
  Dischetto& operator=(const Dischetto&) = delete;

  fs::path base, a, sorgente, c;

  static constexpr const char* programma_it = "programma in italiano";
  static constexpr const char* programma_in = "program in English";
};

void Scrivi(const fs::path& p, const std::string& testo);
std::string Leggi(const fs::path& p);
// The names in a host directory, sorted.
std::vector<std::string> Nomi(const fs::path& dir);

}  // namespace setuptest
