/*
 * Builds a throwaway host tree that the installer tests map as drives A and C, and removes it on
 * destruction; small helpers write, read and list its files.
 */
#include "dischetto.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace setuptest {

void Scrivi(const fs::path& p, const std::string& testo) { std::ofstream(p, std::ios::binary) << testo; }

std::string Leggi(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Nomi(const fs::path& dir) {
  std::vector<std::string> nomi;
  std::error_code ec;
  // With the error code, a missing directory gives an empty list instead of an exception.
  for (const auto& e : fs::directory_iterator(dir, ec)) nomi.push_back(e.path().filename().string());
  std::sort(nomi.begin(), nomi.end());
  return nomi;
}

Dischetto::Dischetto() {
  static int n = 0;
  // Process id plus counter keeps parallel test processes and successive objects apart:
  // setup_test_812_0, then setup_test_812_1.
  base = fs::temp_directory_path() / ("setup_test_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
  fs::remove_all(base);
  a = base / "a";
  sorgente = a / "file";
  c = base / "c";
  // Makes the parents a and file too; the copies and writes below create no directories.
  fs::create_directories(sorgente / "SUB");
  fs::create_directories(c);
  for (const auto& e : fs::directory_iterator(BGI_FILES_DIR)) fs::copy_file(e.path(), sorgente / e.path().filename());
  Scrivi(sorgente / "ZEDRA_IT.EXE", programma_it);
  Scrivi(sorgente / "zedra_in.exe", programma_in);
  Scrivi(sorgente / "leggi.txt", "istruzioni");
  Scrivi(sorgente / "PLAIN.EXE", "no language");
  Scrivi(sorgente / "_in.exe", "no base name");
  Scrivi(sorgente / "SUB" / "DENTRO.TXT", "not installed");
}

Dischetto::~Dischetto() { fs::remove_all(base); }

}  // namespace setuptest
