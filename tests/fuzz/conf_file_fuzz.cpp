// The configuration files as the tool finds them on its disk: a folder of host files whose
// names and bytes the input gives, listed by the browser (the scan, its sort and a page drawn)
// and one of them loaded into the simulated unit. Whatever the names, the listing holds each
// configuration file once, as a DOS name with the extension that opens; whatever the bytes, a
// file is loaded only when it is exactly a configuration's 62 bytes, and the unit then holds
// them (the fixed default position excepted), while any other file sends the unit nothing.
//
// Input: a count byte (up to 15 names); for each a length byte (its low four bits) and the
// name's bytes ("/" and NUL read as "_"), then the file's first byte; the rest is the bytes of
// LOAD.ZDR, the file loaded.
//
// One bench serves every input, as the tool serves one visit after another: the line is opened
// and graphics started on the first, and each input then lists, draws and loads its own folder
// (the unit's memory is whatever the inputs before left, which a load overwrites whole).
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "COMUNI/HEADERS/COMUNI.h"
#include "COMUNI/HEADERS/PROTOCOLLO.h"
#include "banco.h"
#include "fuzz_check.h"
#include "linea.h"
#include "pc/dos/dos.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kCartella = "CONF";
constexpr std::size_t kByteFile = zedra::ind_memoria_ultima - zedra::ind_memoria_prima + 1;

// What the folder holds as an input left it: a name and its bytes a slot (an input has at most
// 15 names and the file loaded). Kept from one input to the next in strings that keep their
// room, so that an input allocates nothing that outlives it: libFuzzer runs an input again, to
// look for a leak, whenever it ends with more allocated than it began with.
struct Tenuti {
  std::array<std::pair<std::string, std::string>, 16> file;
  std::size_t quanti = 0;
};

// Makes the folder inside the bench's drive C hold exactly `files` (name and bytes), given what
// the input before left there (`prima`, which only this bench writes): those no longer wanted
// are removed, and only a file that is new or whose bytes differ is written. Making, removing
// and truncating files is what a file system charges most for (ext4 writes out at its close a
// file that was truncated to nothing and written again), so a file is written over in place and
// cut to its length afterwards.
void Cartella(const prova::Dischi& dischi, Tenuti* prima, const std::map<std::string, std::string>& files) {
  const fs::path cartella = fs::path(dischi.c.percorso()) / kCartella;
  const auto begin = prima->file.begin(), end = begin + static_cast<std::ptrdiff_t>(prima->quanti);
  fuzz::check(files.size() <= prima->file.size(), "an input has at most 16 files");
  std::error_code ec;
  if (prima->quanti == 0) fs::create_directory(cartella, ec);
  for (auto it = begin; it != end; ++it)
    if (!files.count(it->first)) fs::remove(cartella / it->first, ec);
  for (const auto& [nome, byte] : files) {
    const auto era = std::find_if(begin, end, [&n = nome](const auto& f) { return f.first == n; });
    if (era != end && era->second == byte) continue;
    const std::string percorso = (cartella / nome).string();
    const int fd = ::open(percorso.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    fuzz::check(fd >= 0, "the bench writes the input's file");
    fuzz::check(::pwrite(fd, byte.data(), byte.size(), 0) == static_cast<ssize_t>(byte.size()) &&
                    ::ftruncate(fd, static_cast<off_t>(byte.size())) == 0,
                "the bench writes the input's file");
    ::close(fd);
  }
  prima->quanti = 0;
  for (const auto& [nome, byte] : files) {
    prima->file[prima->quanti].first = nome;
    prima->file[prima->quanti].second = byte;
    ++prima->quanti;
  }
}

// The bench of every input, with the line open and graphics started once.
struct BancoDeiFile {
  prova::Dischi dischi;
  prova::Banco banco{0, prova::Peer::simulata, &dischi};
  bool avviato = false;
  Tenuti cartella;  // what the folder holds, as the input before left it
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static BancoDeiFile b;
  const prova::Dischi& dischi = b.dischi;
  prova::Banco& banco = b.banco;
  fuzz::Input in(data, size);
  std::map<std::string, std::string> files;
  for (int n = in.byte() % 16; n > 0; --n) {
    std::string nome = in.bytes(in.byte() & 0x0F);
    std::replace(nome.begin(), nome.end(), '/', '_');
    std::replace(nome.begin(), nome.end(), '\0', '_');
    const char primo = static_cast<char>(in.byte());
    if (nome.empty() || nome == "." || nome == "..") continue;
    files[nome] = std::string(1, primo);
  }
  const std::string caricato = in.bytes(size);
  files["LOAD.ZDR"] = caricato;
  Cartella(dischi, &b.cartella, files);

  banco.dimentica_linea();
  pc::Micros dopo_sonda{0};
  std::int16_t esito = -1;
  banco.esegui([&] {
    if (!b.avviato) {
      prova::ApriLinea();
      prova::AvviaGrafica();
      b.avviato = true;
    }
    dopo_sonda = banco.adesso();
    fuzz::check(dos::chdir((std::string("C:\\") + kCartella).c_str()) == 0, "the folder is the current directory");

    zedra::num_file = 0;
    zedra::ScanDir();
    fuzz::check(zedra::num_file >= 0 && zedra::num_file <= zedra::max_file, "the listing keeps to its limit");
    std::qsort(zedra::file_buffer, static_cast<std::size_t>(zedra::num_file), sizeof zedra::file_buffer[0],
               zedra::CmpFile);
    std::set<std::string> listati;
    for (int i = 0; i < zedra::num_file; ++i) {
      const char* nome = zedra::file_buffer[i];
      fuzz::check(std::memchr(nome, '\0', sizeof zedra::file_buffer[i]) != nullptr, "a listed name ends in its cell");
      const char* punto = std::strrchr(nome, '.');
      fuzz::check(punto != nullptr && strcasecmp(punto, zedra::estensione) == 0, "a listed name has the extension");
      fuzz::check(listati.insert(nome).second, "a name is listed once");
      const int h = dos::open(nome, dos::OPEN_READ);
      fuzz::check(h >= 0, "a listed name opens");
      dos::close(h);
    }
    fuzz::check(listati.count("LOAD.ZDR") == 1, "the file to load is listed");
    zedra::PrintFile(0);

    std::strcpy(zedra::nome, "LOAD.ZDR");
    esito = zedra::LeggiFile(zedra::ind_memoria_prima, zedra::ind_default_fissa,
                             zedra::ind_memoria_ultima - zedra::ind_memoria_prima);
    return 0;
  });
  fuzz::check(b.avviato, "the simulated unit answers the probe");

  if (caricato.size() != kByteFile) {
    fuzz::check(esito == 2, "a file of another length is refused");
    bool inviato = false;
    for (const auto& e : banco.registro().eventi)
      inviato = inviato || (e.com == 1 && e.verso == prova::Registro::Direction::tx && e.at > dopo_sonda);
    fuzz::check(!inviato, "a refused file sends the unit nothing");
    return 0;
  }
  fuzz::check(esito == 0, "a configuration's 62 bytes are loaded");
  const auto& memoria = banco.unita().memory();
  for (std::size_t i = 0; i < kByteFile; ++i) {
    const auto indirizzo = static_cast<std::uint8_t>(zedra::ind_memoria_prima + i);
    if (indirizzo == zedra::ind_default_fissa) continue;
    fuzz::check(memoria.read_address(indirizzo) == static_cast<std::uint8_t>(caricato[i]),
                "the unit holds the loaded bytes");
  }
  return 0;
}
