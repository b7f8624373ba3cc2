// What the benchmarks of the configurator share: drive C with the graphics driver directory,
// and the time of one byte on the line.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace banco {

// One byte at 4800 baud, 8N1: 10 bits.
constexpr double kByteTimeMs = 2.083;

// A temporary drive C holding the graphics driver directory ZEDRA, copied from the adapter's
// files; removed with the object.
class DiscoC {
 public:
  DiscoC() {
    namespace fs = std::filesystem;
    std::string modello = (fs::temp_directory_path() / "zedra-bench-XXXXXX").string();
    if (mkdtemp(modello.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    percorso = modello;
    fs::copy(BGI_FILES_DIR, fs::path(percorso) / "ZEDRA", fs::copy_options::recursive);
  }
  ~DiscoC() {
    std::error_code ec;
    std::filesystem::remove_all(percorso, ec);
  }
  DiscoC(const DiscoC&) = delete;
  DiscoC& operator=(const DiscoC&) = delete;
  std::string percorso;
};

}  // namespace banco
