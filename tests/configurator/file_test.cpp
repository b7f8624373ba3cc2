// The configuration files: the save of the unit's addresses A2 to DF into a typed name (all of
// them read before the disk is touched), the load of a chosen file with its write bracket, the
// deletion, the name entry, and the browser's listing, order, pages and keys, on the test
// bench's drive C. Built once per language.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "COMUNI/HEADERS/COMUNI.h"
#include "LIBRARY/ZEDRA.h"
#include "banco.h"
#include "conf_banco.h"
#include "linea.h"
#include "pc/bgi/graphics.h"
#include "pc/dos/dos.h"
#include "tests/support/case_name.h"

namespace prova {
namespace {

namespace fs = std::filesystem;

#ifdef ZEDRA_LINGUA_IT
constexpr const char* kSalva = "1. SALVA CONFIGURAZIONE SU FILE";
constexpr const char* kEsci = "Premere <ESC> per uscire";
constexpr const char* kAccessoNegato = "IMPOSSIBILE ACCEDERE AL FILE, ACCESSO NEGATO";
constexpr const char* kNonCancellato = "IMPOSSIBILE CANCELLARE IL FILE";
constexpr const char* kEsiste = "IL FILE ESISTE GIA', VUOI SOVRASCRIVERE: [S/N]";
#else
constexpr const char* kSalva = "1. SAVE CONFIGURATION TO FILE";
constexpr const char* kEsci = "Press <ESC> to quit";
constexpr const char* kAccessoNegato = "IMPOSSIBLE TO ACCESS THE FILE, ACCESS DENIED";
constexpr const char* kNonCancellato = "IMPOSSIBLE TO DELETE THE FILE";
constexpr const char* kEsiste = "FILE EXISTS ALREADY, DO YOU WANT TO OVERWRITE: [S/N]";
#endif

// Inside a program: a file of drive C's current directory with the given bytes.
void ScriviSuDisco(const char* nome, const Byte& dati) {
  const int h = dos::creat(nome);
  ASSERT_GE(h, 0) << nome;
  if (!dati.empty()) {
    ASSERT_EQ(dos::write(h, dati.data(), static_cast<unsigned>(dati.size())), static_cast<int>(dati.size()));
  }
  dos::close(h);
}

// Inside a program: the bytes of a file, or nothing when it cannot be opened.
std::optional<Byte> LeggiDaDisco(const char* nome) {
  const int h = dos::open(nome, dos::OPEN_READ);
  if (h < 0) return std::nullopt;
  Byte dati(512);
  const int n = dos::read(h, dati.data(), static_cast<unsigned>(dati.size()));
  dos::close(h);
  dati.resize(static_cast<std::size_t>(n < 0 ? 0 : n));
  return dati;
}

bool Uguali(const pc::Framebuffer& a, const pc::Framebuffer& b) { return a.pixels == b.pixels; }

// The files (not the directories) of a host folder with their bytes.
std::map<std::string, Byte> FileDellaCartella(const std::string& cartella) {
  std::map<std::string, Byte> file;
  for (const auto& e : fs::directory_iterator(cartella)) {
    if (e.is_directory()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    file[e.path().filename().string()] = Byte(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return file;
}

// The 62 address reads of a save, A2 to DF.
std::vector<Byte> LettureSalvataggio() {
  std::vector<Byte> letture;
  for (int a = 0xA2; a <= 0xDF; ++a) letture.push_back(LetturaIndirizzo(static_cast<std::uint8_t>(a)));
  return letture;
}

// The frames of 3 bytes that `inviati` holds, a request sent again right after itself counted
// once (a read without an answer is repeated until the wait runs out).
std::vector<Byte> LettureDistinte(const Byte& inviati) {
  std::vector<Byte> viste;
  for (std::size_t i = 0; i + 3 <= inviati.size(); i += 3) {
    const Byte r(inviati.begin() + static_cast<long>(i), inviati.begin() + static_cast<long>(i) + 3);
    if (viste.empty() || viste.back() != r) viste.push_back(r);
  }
  return viste;
}

// `messaggio` in blue in the message box at (120, 240), as the default font draws it.
// The whole message lies inside the box (x 111 to 528): a letter past it would be blue on the
// blue screen. Every message starts at x 120 but the overwrite question, at 112: its English
// text is 52 characters, and 112 + 52 x 8 ends at 527.
void MessaggioNelRiquadro(const pc::Framebuffer& s, const char* messaggio, int x = 120) {
  EXPECT_EQ(s.get(111, 221), bgi::LIGHTGRAY);
  EXPECT_EQ(s.get(110, 220), bgi::YELLOW);
  EXPECT_EQ(PuntiDiColore(s, bgi::BLUE, 111, 236, 528, 243),
            Scritta(messaggio, x, 240, bgi::LEFT_TEXT, 0, 236, 639, 243))
      << messaggio;
}

// The unit's addresses A2 to DF hold the 62 bytes `dati` loaded into them, except D1, which a
// load leaves as it was (`d1`).
void Caricato(const unit::Memory& memoria, const Byte& dati, std::uint8_t d1) {
  for (int i = 0; i < 62; ++i) {
    const std::uint8_t atteso = i == 47 ? d1 : dati[static_cast<std::size_t>(i)];
    EXPECT_EQ(memoria.read_address(static_cast<std::uint8_t>(0xA2 + i)), atteso) << "offset " << i;
  }
}

// The requests of a load of `dati`, in order: the bracket opened, every address but D1
// written, command 13, the bracket closed.
std::vector<Byte> RichiesteCaricamento(const Byte& dati) {
  std::vector<Byte> r{Frame({12, 1})};
  for (int i = 0; i < 62; ++i)
    if (i != 47) r.push_back(Frame({8, static_cast<std::uint8_t>(162 + i), dati[static_cast<std::size_t>(i)]}));
  r.push_back(Frame({13}));
  r.push_back(Frame({12, 0}));
  return r;
}

Byte Configurazione() {
  Byte dati;
  for (int i = 0; i < 62; ++i) dati.push_back(static_cast<std::uint8_t>(0xF0 - 3 * i));
  return dati;
}

// A run of the file-management screen (or of any program part) on the bench: each step is one
// key wait, the screen kept, then the keys pressed.
class Giro {
 public:
  explicit Giro(Peer peer) : banco_(0, peer) {
    if (peer == Peer::scritta) banco_.centralina().avvio_sano(42, 3);
  }
  void passo(const Byte& tasti) {
    passo([this, tasti] { premi(tasti); });
  }
  // The keys, then `tardivo` pressed `dopo` later in machine time, while what the keys started
  // is still running.
  void passo(const Byte& tasti, pc::Micros dopo, std::uint8_t tardivo) {
    passo([this, tasti, dopo, tardivo] {
      premi(tasti);
      banco_.premi_fra(dopo, tardivo);
    });
  }
  // Something of its own at the next key wait, after the screen was kept.
  void passo(std::function<void()> azione) {
    banco_.alla_prossima_attesa([this, azione] {
      schermi.push_back(banco_.video().graphics);
      azione();
    });
  }
  void premi(const Byte& tasti) {
    for (std::uint8_t t : tasti) banco_.tastiera().press(t);
  }
  // prima runs on the machine before the screen, dopo after it returned.
  void esegui(const std::function<void()>& prima, const std::function<void()>& corpo,
              const std::function<void()>& dopo) {
    zedra::view_num = 0;
    std::size_t dopo_sonda = 0;
    const int esito = banco_.esegui([&] {
      ApriLinea();
      AvviaGrafica();
      bgi::setbkcolor(bgi::BLUE);
      dos::setdisk(2);
      dos::chdir("C:\\");
      prima();
      dopo_sonda = banco_.registro().inviati(1).size();
      corpo();
      dopo();
      return 0;
    });
    EXPECT_EQ(esito, 0);
    const Byte tutti = banco_.registro().inviati(1);
    inviati.assign(tutti.begin() + static_cast<long>(dopo_sonda), tutti.end());
  }
  void esegui(const std::function<void()>& prima, const std::function<void()>& dopo) {
    esegui(
        prima, [] { zedra::GestioneFile(); }, dopo);
  }
  Banco& banco() { return banco_; }
  // The host folder of drive C.
  std::string cartella_c() { return *banco_.dischi_dos().resolve("C:\\"); }

  std::vector<pc::Framebuffer> schermi;
  Byte inviati;  // what the screen sent

 private:
  Banco banco_;
};

Byte Unisci(const std::vector<Byte>& parti) {
  Byte b;
  for (const Byte& p : parti) b.insert(b.end(), p.begin(), p.end());
  return b;
}

// The save reads A2 to DF in ascending order and writes exactly the unit's bytes.
TEST(GestioneFile, SaveWritesTheUnitsBytesInAddressOrder) {
  Giro g(Peer::simulata);
  for (const char* s : {"addr:A2=5A", "addr:D1=77", "addr:DF=EE", "addr:B0=00"})
    ASSERT_EQ(g.banco().unita().apply(s).error(), "") << s;
  g.passo({'1'});
  g.passo({'P', 'r', 'o', 'v', 'a', '_', '2', kInvio});
  g.passo({kEsc});
  std::optional<Byte> file;
  g.esegui([] {}, [&] { file = LeggiDaDisco("PROVA_2.ZDR"); });
  ASSERT_TRUE(file.has_value());
  Byte attesi;
  std::vector<Byte> letture;
  for (int a = 0xA2; a <= 0xDF; ++a) {
    attesi.push_back(g.banco().unita().memory().read_address(static_cast<std::uint8_t>(a)));
    letture.push_back(Frame({7, static_cast<std::uint8_t>(a)}));
  }
  EXPECT_EQ(*file, attesi);
  EXPECT_EQ(attesi[0], 0x5A);
  EXPECT_EQ(attesi[47], 0x77);
  EXPECT_EQ(g.inviati, Unisci(letture));
}

// A unit that stops answering in the middle of a save: the time-out screen, and no shortened
// file is left whose bytes could be taken for a configuration.
TEST(GestioneFile, SaveWithAFailingUnitLeavesNoFile) {
  Giro g(Peer::simulata);
  ASSERT_EQ(g.banco().unita().apply("mute-after=20").error(), "");
  g.passo({'1'});
  g.passo({'R', 'O', 'T', 'T', 'O', kInvio});
  g.passo({' '});  // the time-out screen
  g.passo({kEsc});
  bool esiste = true;
  g.esegui([] {}, [&] { esiste = dos::access("ROTTO.ZDR") == 0; });
  EXPECT_FALSE(esiste);
  ASSERT_EQ(g.schermi.size(), 4u);
  EXPECT_EQ(g.schermi[2].get(0, 0), bgi::YELLOW);
  EXPECT_EQ(g.schermi[2].get(138, 215), bgi::RED);  // the time-out box
  // Back on the file-management screen afterwards.
  EXPECT_TRUE(Uguali(g.schermi[3], g.schermi[0]));
}

// An existing name: "n" keeps the file and asks for a name again; "s" (either case) overwrites
// it; other keys, "y" among them, are not answers.
struct CasoEsistente {
  const char* nome;
  std::vector<Byte> passi;
  bool sovrascritto;
};

class FileEsistente : public testing::TestWithParam<CasoEsistente> {};

TEST_P(FileEsistente, IsOverwrittenOnlyAfterYes) {
  const CasoEsistente& c = GetParam();
  Giro g(Peer::simulata);
  g.passo({'1'});
  g.passo({'V', 'E', 'C', 'C', 'H', 'I', 'O', kInvio});
  for (const Byte& p : c.passi) g.passo(p);
  g.passo({kEsc});
  std::optional<Byte> file;
  const Byte vecchio{1, 2, 3};
  g.esegui([&] { ScriviSuDisco("VECCHIO.ZDR", vecchio); }, [&] { file = LeggiDaDisco("VECCHIO.ZDR"); });
  ASSERT_TRUE(file.has_value());
  if (c.sovrascritto) {
    EXPECT_EQ(file->size(), 62u);
    EXPECT_EQ(g.inviati.size(), 62u * 3u);
  } else {
    EXPECT_EQ(*file, vecchio);
    EXPECT_TRUE(g.inviati.empty());
  }
  // The question stands in the message box over the file-management screen.
  ASSERT_GE(g.schermi.size(), 3u);
  EXPECT_EQ(g.schermi[2].get(111, 221), bgi::LIGHTGRAY);
  EXPECT_EQ(g.schermi[2].get(110, 220), bgi::YELLOW);
  EXPECT_TRUE(Uguali(g.schermi.back(), g.schermi[0]));
}

INSTANTIATE_TEST_SUITE_P(Risposte, FileEsistente,
                         testing::Values(CasoEsistente{"no_then_escape", {{'y', 'x', 'n'}, {kEsc}}, false},
                                         CasoEsistente{"no_then_empty_name", {{'N'}, {kInvio}}, false},
                                         CasoEsistente{"yes", {{'y', 'S'}}, true}),
                         test_support::CaseName());

// A name that was free when the save began and that another program gives a file while the
// save runs: either while the unit's bytes are read, or in the moment between the save's new
// file being made and its taking the name. The other program's file is never replaced unasked:
// the overwrite question comes; "n" keeps that file and asks for a name again, "s" writes the
// bytes already read, with no second round of reads.
struct CasoConteso {
  const char* nome;
  bool durante_le_letture;  // else between the new file's creation and its taking the name
  std::uint8_t risposta;
};

void PrintTo(const CasoConteso& c, std::ostream* os) { *os << c.nome; }

class NomePresoDaAltri : public testing::TestWithParam<CasoConteso> {};

TEST_P(NomePresoDaAltri, IsAskedAboutAndNeverReplacedUnasked) {
  const CasoConteso& c = GetParam();
  Giro g(Peer::simulata);
  const Byte altrui{'o', 't', 'h', 'e', 'r'};
  const std::string cartella = g.cartella_c();
  const std::string percorso = cartella + "/RACE.ZDR";
  auto scrivi_altrui = [percorso, altrui] {
    std::ofstream(percorso, std::ios::binary)
        .write(reinterpret_cast<const char*>(altrui.data()), static_cast<std::streamsize>(altrui.size()));
  };
  g.passo({'1'});
  g.passo([&g, &c, cartella, scrivi_altrui] {
    g.premi(Tasti("RACE\r"));
    Banco& b = g.banco();
    if (c.durante_le_letture) {
      // A read and its answer take about 13 ms: the file comes at about the 20th read.
      b.eventi().schedule(b.adesso() + pc::Micros(250'000), scrivi_altrui);
      return;
    }
    // Looks at the folder every 10 us of machine time: the first entry beyond those there now
    // is the save's new file, not yet under its name; the other program's file comes then.
    const auto voci = [cartella] { return std::distance(fs::directory_iterator(cartella), fs::directory_iterator()); };
    auto guarda = std::make_shared<std::function<void()>>();
    *guarda = [&b, voci, prima = voci(), scrivi_altrui, guarda] {
      if (voci() > prima) {
        scrivi_altrui();
        *guarda = nullptr;
        return;
      }
      b.eventi().schedule(b.adesso() + pc::Micros(10), *guarda);
    };
    b.eventi().schedule(b.adesso() + pc::Micros(10), *guarda);
  });
  g.passo({c.risposta});
  if (c.risposta == 'n') g.passo({kEsc});  // the name entry again
  g.passo({kEsc});
  g.esegui([] {}, [] {});

  Byte unita;
  for (int a = 0xA2; a <= 0xDF; ++a)
    unita.push_back(g.banco().unita().memory().read_address(static_cast<std::uint8_t>(a)));
  EXPECT_EQ(FileDellaCartella(cartella),
            (std::map<std::string, Byte>{{"RACE.ZDR", c.risposta == 's' ? unita : altrui}}));
  EXPECT_EQ(LettureDistinte(g.inviati), LettureSalvataggio());
  EXPECT_EQ(g.inviati.size(), 62u * 3u);
  ASSERT_EQ(g.schermi.size(), c.risposta == 'n' ? 5u : 4u);
  MessaggioNelRiquadro(g.schermi[2], kEsiste, 112);
  if (c.risposta == 'n') {
    EXPECT_EQ(PuntiDiColore(g.schermi[3], bgi::BLUE, 120, 232, 519, 246),
              PuntiDiColore(g.schermi[1], bgi::BLUE, 120, 232, 519, 246))
        << "the name entry again, empty";
  }
  EXPECT_TRUE(Uguali(g.schermi.back(), g.schermi[0]));
}

INSTANTIATE_TEST_SUITE_P(Momenti, NomePresoDaAltri,
                         testing::Values(CasoConteso{"during_the_reads_no", true, 'n'},
                                         CasoConteso{"during_the_reads_yes", true, 's'},
                                         CasoConteso{"before_the_rename_no", false, 'n'},
                                         CasoConteso{"before_the_rename_yes", false, 's'}),
                         test_support::CaseName());

// A save that the unit breaks off (it falls silent: the time-out screen; or a key is pressed)
// touches nothing on the disk: the old file stays byte for byte, a new name gets no file, and
// the reads went out in address order, none after the one that failed.
struct CasoInterrotto {
  const char* nome;
  bool esistente;  // the name exists and "s" answers the question
  int muta_dopo;   // the unit's mute-after (the probe counts as one); 0: Esc during the reads
};

void PrintTo(const CasoInterrotto& c, std::ostream* os) { *os << c.nome; }

class SalvataggioInterrotto : public testing::TestWithParam<CasoInterrotto> {};

TEST_P(SalvataggioInterrotto, LeavesTheDiskAsItWas) {
  const CasoInterrotto& c = GetParam();
  Giro g(Peer::simulata);
  if (c.muta_dopo > 0) {
    ASSERT_EQ(g.banco().unita().apply("mute-after=" + std::to_string(c.muta_dopo)).error(), "");
  }
  // A read and its answer take about 13 ms: the key comes at about the 20th read.
  const pc::Micros a_meta(250'000);
  // The keys up to the save, the last of them starting it.
  std::vector<Byte> passi{{'1'}, Tasti(c.esistente ? "VECCHIO\r" : "NUOVO\r")};
  if (c.esistente) passi.push_back({'s'});
  for (std::size_t i = 0; i + 1 < passi.size(); ++i) g.passo(passi[i]);
  if (c.muta_dopo > 0) {
    g.passo(passi.back());
    g.passo({' '});   // the time-out screen
    g.passo({kEsc});  // the file-management screen again
  } else {
    g.passo(passi.back(), a_meta, kEsc);
  }
  const Byte vecchio = Configurazione();
  g.esegui(
      [&] {
        if (c.esistente) ScriviSuDisco("VECCHIO.ZDR", vecchio);
      },
      [] {});

  std::map<std::string, Byte> attesi;
  if (c.esistente) attesi["VECCHIO.ZDR"] = vecchio;
  EXPECT_EQ(FileDellaCartella(g.cartella_c()), attesi);

  const std::vector<Byte> tutte = LettureSalvataggio();
  const std::vector<Byte> viste = LettureDistinte(g.inviati);
  ASSERT_LE(viste.size(), tutte.size());
  EXPECT_EQ(viste, std::vector<Byte>(tutte.begin(), tutte.begin() + static_cast<long>(viste.size())));
  if (c.muta_dopo > 0) {
    // Each read answered sent once, then the one without an answer until the time-out.
    EXPECT_EQ(viste.size(), static_cast<std::size_t>(c.muta_dopo));
    ASSERT_EQ(g.schermi.size(), passi.size() + 2);
    EXPECT_TRUE(TimeOutMostrato(g.schermi[passi.size()]));
    EXPECT_TRUE(Uguali(g.schermi.back(), g.schermi[0]));
  } else {
    // The key ends the read it came in and reaches the file-management screen, which it closes.
    EXPECT_GT(viste.size(), 5u);
    EXPECT_LT(viste.size(), 40u);
    EXPECT_EQ(g.inviati.size(), 3 * viste.size());
    EXPECT_EQ(g.banco().attese(), static_cast<int>(passi.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Guasti, SalvataggioInterrotto,
                         testing::Values(CasoInterrotto{"overwrite_unit_silent_at_the_first_read", true, 1},
                                         CasoInterrotto{"overwrite_unit_silent_midway", true, 31},
                                         CasoInterrotto{"overwrite_unit_silent_at_the_last_read", true, 62},
                                         CasoInterrotto{"overwrite_key_pressed_midway", true, 0},
                                         CasoInterrotto{"new_name_unit_silent_midway", false, 31},
                                         CasoInterrotto{"new_name_unit_silent_at_the_last_read", false, 62},
                                         CasoInterrotto{"new_name_key_pressed_midway", false, 0}),
                         test_support::CaseName());

// While it is in force, no file of this process may grow beyond `byte` bytes: a write beyond
// fails (the signal that would end the process is ignored), as on a disk that is full.
class LimiteDeiFile {
 public:
  explicit LimiteDeiFile(rlim_t byte) : segnale_(signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &prima_);
    rlimit limite = prima_;
    limite.rlim_cur = byte;
    setrlimit(RLIMIT_FSIZE, &limite);
  }
  ~LimiteDeiFile() {
    setrlimit(RLIMIT_FSIZE, &prima_);
    signal(SIGXFSZ, segnale_);
  }
  LimiteDeiFile(const LimiteDeiFile&) = delete;
  LimiteDeiFile& operator=(const LimiteDeiFile&) = delete;

 private:
  rlimit prima_{};
  sighandler_t segnale_;
};

// The unit answered every read but the disk takes only part of the file: the access message,
// and no file holds part of a configuration; an existing file stays as it was.
class ScritturaRifiutata : public testing::TestWithParam<bool> {};

TEST_P(ScritturaRifiutata, IsShownAndLeavesNoPartOfTheFile) {
  const bool esistente = GetParam();
  Giro g(Peer::simulata);
  g.passo({'1'});
  g.passo(Tasti(esistente ? "VECCHIO\r" : "NUOVO\r"));
  if (esistente) g.passo({'s'});
  g.passo({' '});  // the message
  g.passo({kEsc});
  const Byte vecchio = Configurazione();
  std::optional<LimiteDeiFile> limite;
  g.esegui(
      [&] {
        if (esistente) ScriviSuDisco("VECCHIO.ZDR", vecchio);
        limite.emplace(31);
      },
      [&] { limite.reset(); });
  limite.reset();
  std::map<std::string, Byte> attesi;
  if (esistente) attesi["VECCHIO.ZDR"] = vecchio;
  EXPECT_EQ(FileDellaCartella(g.cartella_c()), attesi);
  EXPECT_EQ(LettureDistinte(g.inviati), LettureSalvataggio());
  ASSERT_EQ(g.schermi.size(), esistente ? 5u : 4u);
  MessaggioNelRiquadro(g.schermi[g.schermi.size() - 2], kAccessoNegato);
  EXPECT_TRUE(Uguali(g.schermi.back(), g.schermi[0]));
}

INSTANTIATE_TEST_SUITE_P(Nomi, ScritturaRifiutata, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "overwrite" : "new_name"); });

// A name that is a symbolic link to a file of the same drive (here a font of the graphics
// driver directory), saved over with "s": the disk does not write through the link, so the
// font stays as it was and the access message says the file could not be written.
TEST(GestioneFile, SavingOverALinkLeavesItsTargetAlone) {
  Giro g(Peer::simulata);
  g.passo({'1'});
  g.passo(Tasti("TRIP\r"));
  g.passo({'s'});
  g.passo({' '});  // the message
  g.passo({kEsc});
  const std::string font = g.cartella_c() + "/ZEDRA/TRIP.CHR";
  const Byte prima = FileDellaCartella(g.cartella_c() + "/ZEDRA")["TRIP.CHR"];
  fs::create_symlink(font, g.cartella_c() + "/TRIP.ZDR");
  g.esegui([] {}, [] {});
  EXPECT_EQ(FileDellaCartella(g.cartella_c() + "/ZEDRA")["TRIP.CHR"], prima);
  EXPECT_TRUE(fs::is_symlink(g.cartella_c() + "/TRIP.ZDR"));
  ASSERT_EQ(g.schermi.size(), 5u);
  MessaggioNelRiquadro(g.schermi[3], kAccessoNegato);
  EXPECT_TRUE(Uguali(g.schermi.back(), g.schermi[0]));
}

// The name entry: what it keeps of the keys typed.
struct CasoNome {
  const char* nome;
  Byte tasti;
  std::int16_t esito;
  const char* risultato;
};

class NomeFile : public testing::TestWithParam<CasoNome> {};

TEST_P(NomeFile, KeepsOnlyTheAllowedCharacters) {
  const CasoNome& c = GetParam();
  Giro g(Peer::simulata);
  g.passo(c.tasti);
  std::int16_t esito = -1;
  g.esegui([] {}, [&] { esito = zedra::InserisciNome("NAME: "); }, [] {});
  EXPECT_EQ(esito, c.esito);
  if (c.esito == 1) {
    EXPECT_STREQ(zedra::nome, c.risultato);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tasti, NomeFile,
    testing::Values(
        CasoNome{"letters_and_underscore", {'a', 'B', '_', kInvio}, 1, "aB_.zdr"},
        CasoNome{"digit_first_refused", {'1', 'x', '2', kInvio}, 1, "x2.zdr"},
        CasoNome{"underscore_then_digit", {'_', '9', kInvio}, 1, "_9.zdr"},
        CasoNome{"ninth_character_refused", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', kInvio}, 1, "abcdefgh.zdr"},
        CasoNome{"path_characters_refused", {'.', '.', '\\', 'a', ':', '/', 'b', '.', kInvio}, 1, "ab.zdr"},
        CasoNome{"backspace", {'a', 'b', 8, 'c', kInvio}, 1, "ac.zdr"},
        CasoNome{"backspace_to_empty", {'a', 8, 8, kInvio}, 0, ""}, CasoNome{"empty", {kInvio}, 0, ""},
        CasoNome{"escape", {'a', 'b', kEsc}, 0, ""}, CasoNome{"extended_key_codes", {0, 75, 'k', kInvio}, 1, "Kk.zdr"}),
    test_support::CaseName());

// The name entry's tones: each refused key sounds (2 x code + 10) Hz for 50 ms, the code as a
// signed byte; accepted keys, Enter and ESC are silent.
struct CasoTono {
  const char* nome;
  Byte tasti;
  std::vector<unsigned> toni;
};

void PrintTo(const CasoTono& c, std::ostream* os) { *os << c.nome; }

class ToniDelNome : public testing::TestWithParam<CasoTono> {};

TEST_P(ToniDelNome, SoundOnlyForRefusedKeys) {
  const CasoTono& c = GetParam();
  Giro g(Peer::scritta);
  g.passo(c.tasti);
  g.esegui([] {}, [] { zedra::InserisciNome("NAME: "); }, [] {});
  std::vector<unsigned> toni;
  for (const pc::Tone& t : g.banco().altoparlante().log()) {
    if (t.hz == 0) continue;
    toni.push_back(t.hz);
    // 50 ms, and the call that ends the tone.
    EXPECT_GE(t.duration, pc::Micros(50'000)) << t.hz;
    EXPECT_LT(t.duration, pc::Micros(51'000)) << t.hz;
  }
  EXPECT_EQ(toni, c.toni);
}

INSTANTIATE_TEST_SUITE_P(
    Tasti, ToniDelNome,
    testing::Values(CasoTono{"digit_first", {'7', 'a', '7', kInvio}, {2 * '7' + 10}},
                    CasoTono{"ninth_character", Tasti("abcdefghi\r"), {2 * 'i' + 10}},
                    CasoTono{"ninth_character_a_digit", Tasti("abcdefgh1\r"), {2 * '1' + 10}},
                    CasoTono{"backspace_on_empty_field", {kBackspace, 'a', kBackspace, kBackspace, kInvio}, {26, 26}},
                    CasoTono{"extended_key_prefix", {0, 75, kInvio}, {10}},
                    CasoTono{"accepted_keys_are_silent", Tasti("a_9Z\b\x1b"), {}}),
    test_support::CaseName());

// The name entry's field: each character typed in blue in the cell after the one before (a
// cell left free after the prompt), Backspace repainting the field in cyan from the removed
// character's cell on; the field holds nothing else.
TEST(NomeFile, DrawsTheTypedCharactersInTheirCells) {
  Giro g(Peer::scritta);
  for (std::uint8_t t : Tasti("abc\bd\r")) g.passo(Byte{t});
  g.esegui([] {}, [] { zedra::InserisciNome("NAME: "); }, [] {});
  const int x1 = 120 + 8 * 6, x2 = 639 - 120;  // the field after the prompt's 6 characters
  const char* attesi[] = {"", "a", "ab", "abc", "ab", "abd"};
  ASSERT_EQ(g.schermi.size(), std::size(attesi));
  for (std::size_t i = 0; i < g.schermi.size(); ++i) {
    const Punti blu = PuntiDiColore(g.schermi[i], bgi::BLUE, x1, 232, x2, 246);
    EXPECT_EQ(blu, Scritta(attesi[i], x1 + 8, 240, bgi::LEFT_TEXT, x1, 232, x2, 246)) << attesi[i];
    EXPECT_EQ(PuntiDiColore(g.schermi[i], bgi::CYAN, x1, 232, x2, 246).size() + blu.size(),
              static_cast<std::size_t>((x2 - x1 + 1) * 15))
        << attesi[i];
  }
}

// The load, against the scripted unit: the requests in order; a failed command stops it at
// once, so a refused command 13 leaves the bracket open.
struct CasoCaricamento {
  const char* nome;
  int muta;  // the index of the request that gets no answer, -1 for none
  std::size_t inviate;
};

class Caricamento : public testing::TestWithParam<CasoCaricamento> {};

TEST_P(Caricamento, SendsTheFilesBytesInsideTheBracket) {
  const CasoCaricamento& c = GetParam();
  Giro g(Peer::scritta);
  const Byte dati = Configurazione();
  const std::vector<Byte> attese = RichiesteCaricamento(dati);
  ASSERT_EQ(attese.size(), 64u);
  for (std::size_t i = 0; i < attese.size(); ++i)
    if (static_cast<int>(i) != c.muta) g.banco().centralina().sempre(attese[i], {0x82, 0x82});
  g.passo({'2'});
  g.passo({kInvio});
  if (c.muta >= 0) g.passo({' '});  // the time-out screen
  g.passo({kEsc});
  g.esegui([&] { ScriviSuDisco("CONF.ZDR", dati); }, [] {});
  std::vector<Byte> viste;
  for (const auto& r : RichiesteDopoSonda(g.banco().centralina())) viste.push_back(r.byte);
  // A request without an answer is sent again until the wait runs out.
  std::vector<Byte> distinte;
  for (const Byte& v : viste)
    if (distinte.empty() || distinte.back() != v) distinte.push_back(v);
  EXPECT_EQ(distinte, std::vector<Byte>(attese.begin(), attese.begin() + static_cast<long>(c.inviate)));
  EXPECT_TRUE(Uguali(g.schermi.back(), g.schermi[0]));
}

INSTANTIATE_TEST_SUITE_P(Esiti, Caricamento,
                         testing::Values(CasoCaricamento{"complete", -1, 64}, CasoCaricamento{"bracket_refused", 0, 1},
                                         CasoCaricamento{"write_fails", 10, 11},
                                         CasoCaricamento{"command_13_fails", 62, 63}),
                         test_support::CaseName());

// A load into the simulated unit: its addresses take the file's bytes, D1 excepted.
TEST(GestioneFile, LoadPutsTheFileIntoTheUnit) {
  Giro g(Peer::simulata);
  const std::uint8_t d1 = g.banco().unita().memory().read_address(0xD1);
  Byte dati = Configurazione();
  dati[47] = static_cast<std::uint8_t>(d1 + 1);
  g.passo({'2'});
  g.passo({kInvio});
  g.passo({kEsc});
  g.esegui([&] { ScriviSuDisco("CONF.ZDR", dati); }, [] {});
  Caricato(g.banco().unita().memory(), dati, d1);
}

// A file that is not exactly a configuration's 62 bytes (shorter, empty or longer: of another
// origin) sends the unit nothing and shows the access message in the box.
class LunghezzaFile : public testing::TestWithParam<std::size_t> {};

TEST_P(LunghezzaFile, OtherThanSixtyTwoBytesIsRefusedWithoutTouchingTheUnit) {
  const std::size_t n = GetParam();
  Giro g(Peer::scritta);
  g.passo({'2'});
  g.passo({kInvio});
  g.passo({' '});  // the message
  g.passo({kEsc});
  Byte dati = Configurazione();
  dati.resize(n, 0x5A);
  g.esegui([&] { ScriviSuDisco("STRANO.ZDR", dati); }, [] {});
  EXPECT_TRUE(RichiesteDopoSonda(g.banco().centralina()).empty());
  ASSERT_EQ(g.schermi.size(), 4u);
  MessaggioNelRiquadro(g.schermi[2], kAccessoNegato);
  EXPECT_TRUE(Uguali(g.schermi[3], g.schermi[0]));
}

INSTANTIATE_TEST_SUITE_P(Lunghezze, LunghezzaFile, testing::Values(0u, 10u, 61u, 63u, 124u),
                         [](const auto& info) { return std::to_string(info.param) + "_bytes"; });

// Deletion: "y" (either case) deletes, "n" keeps; "s" is no answer.
TEST(GestioneFile, DeleteAsksFirst) {
  struct Caso {
    Byte risposta;
    bool resta;
  };
  for (const Caso& c : {Caso{{'s', 'n'}, true}, Caso{{'x', 'Y'}, false}}) {
    Giro g(Peer::scritta);
    g.passo({'2'});
    g.passo({0, 83});
    g.passo(c.risposta);
    g.passo({kEsc});
    bool resta = false;
    g.esegui([] { ScriviSuDisco("VIA.ZDR", Configurazione()); }, [&] { resta = dos::access("VIA.ZDR") == 0; });
    EXPECT_EQ(resta, c.resta);
    EXPECT_TRUE(RichiesteDopoSonda(g.banco().centralina()).empty());
    ASSERT_EQ(g.schermi.size(), 4u);
    EXPECT_EQ(g.schermi[2].get(0, 0), bgi::BLUE);  // the question on a cleared screen
    EXPECT_TRUE(Uguali(g.schermi[3], g.schermi[0]));
  }
}

// A refusal of the disk on the screen `m`: `messaggio` in blue in the message box, or in yellow
// at (100, 240) on a cleared screen.
void MessaggioDelDisco(const pc::Framebuffer& m, const char* messaggio, bool nel_riquadro) {
  const int x = nel_riquadro ? 120 : 100;
  const int v = nel_riquadro ? int{bgi::CENTER_TEXT} : int{bgi::TOP_TEXT};
  const int y1 = nel_riquadro ? 236 : 240;
  EXPECT_EQ(PuntiDiColore(m, nel_riquadro ? int{bgi::BLUE} : int{bgi::YELLOW}, x, y1, 528, y1 + 7),
            PuntiDiColore(TestoDisegnato(messaggio, x, 240, bgi::DEFAULT_FONT, 1, bgi::LEFT_TEXT, v), bgi::WHITE, x, y1,
                          528, y1 + 7))
      << messaggio;
}

// What the disk refuses: a read-only file is neither overwritten nor deleted, and a directory
// with the typed name cannot be created; each time the message says so, and the screen comes
// back.
TEST(GestioneFile, RefusalsOfTheDiskAreShown) {
  struct Caso {
    const char* nome;
    std::vector<Byte> passi;  // up to the message
    const char* messaggio;
    bool nel_riquadro;  // in the message box, else at (100, 240) on a cleared screen
  };
  const Caso casi[] = {
      {"overwrite_read_only", {{'1'}, {'F', 'I', 'S', 'S', 'O', kInvio}, {'s'}}, kAccessoNegato, true},
      {"delete_read_only", {{'2'}, {0, 83}, {'y'}}, kNonCancellato, false},
      {"name_of_a_directory", {{'1'}, {'C', 'A', 'R', 'T', 'E', 'L', 'L', 'A', kInvio}}, kAccessoNegato, true},
      // A host entry that is no file (a named pipe): not listed, yet the name is taken.
      {"name_of_a_pipe", {{'1'}, Tasti("TUBO\r")}, kAccessoNegato, true},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    Giro g(Peer::scritta);
    Cartella disco_d(false);
    g.banco().dischi_dos().map('D', disco_d.percorso());
    for (const Byte& p : c.passi) g.passo(p);
    g.passo({' '});  // the message
    g.passo({kEsc});
    std::optional<Byte> dopo;
    g.esegui(
        [&] {
          dos::setdisk(3);
          ScriviSuDisco("FISSO.ZDR", {9, 9});
          std::filesystem::permissions(disco_d.percorso() + "/FISSO.ZDR", std::filesystem::perms::owner_read);
          dos::mkdir("CARTELLA.ZDR");
          ASSERT_EQ(mkfifo((disco_d.percorso() + "/TUBO.ZDR").c_str(), 0600), 0);
        },
        [&] { dopo = LeggiDaDisco("FISSO.ZDR"); });
    EXPECT_EQ(dopo, (Byte{9, 9})) << c.nome;
    EXPECT_TRUE(RichiesteDopoSonda(g.banco().centralina()).empty()) << c.nome;
    ASSERT_EQ(g.schermi.size(), c.passi.size() + 2) << c.nome;
    MessaggioDelDisco(g.schermi[c.passi.size()], c.messaggio, c.nel_riquadro);
    EXPECT_TRUE(Uguali(g.schermi.back(), g.schermi[0])) << c.nome;
  }
}

// The user the tool runs as in the tests of files it may not write.
constexpr uid_t kAltroUtente = 65534;

// While it lives, the process's rights are those of kAltroUtente: its effective user and group
// ids are that user's, and the saved ids (root's) bring root's back at the end.
class DirittiDiAltroUtente {
 public:
  DirittiDiAltroUtente() {
    EXPECT_EQ(::setegid(kAltroUtente), 0);
    EXPECT_EQ(::seteuid(kAltroUtente), 0);
  }
  ~DirittiDiAltroUtente() {
    EXPECT_EQ(::seteuid(0), 0);
    EXPECT_EQ(::setegid(0), 0);
  }
  DirittiDiAltroUtente(const DirittiDiAltroUtente&) = delete;
  DirittiDiAltroUtente& operator=(const DirittiDiAltroUtente&) = delete;
};

// Gives `percorso` an access ACL: its owner, group and others may read and write it, but the
// user `negato` may only read it. False when the host's file system keeps no ACLs.
bool AclSoloLettura(const std::string& percorso, uid_t negato) {
  struct Voce {
    std::uint16_t tipo, permessi;
    std::uint32_t id;
  };
  constexpr std::uint32_t nessuno = 0xFFFFFFFF;
  // In the order the kernel asks for: owner, named users, owning group, mask, others.
  const Voce voci[] = {
      {0x01, 6, nessuno}, {0x02, 4, negato}, {0x04, 6, nessuno}, {0x10, 6, nessuno}, {0x20, 6, nessuno}};
  char dati[4 + sizeof voci];
  const std::uint32_t versione = 2;
  std::memcpy(dati, &versione, 4);
  std::memcpy(dati + 4, voci, sizeof voci);
  return ::setxattr(percorso.c_str(), "system.posix_acl_access", dati, sizeof dati, 0) == 0;
}

// Lets every user reach `cartella`: the folders above it that others may not pass through (the
// test's own temporary folder, made for root alone) get the right to be passed through, and
// nothing more, so that kAltroUtente finds the drive.
void LasciaAttraversare(const fs::path& cartella) {
  for (fs::path p = cartella.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
    if ((fs::status(p).permissions() & fs::perms::others_exec) == fs::perms::none)
      fs::permissions(p, fs::perms::others_exec, fs::perm_options::add);
}

// A file the user running the tool may not write, though its owner may (another user's file,
// or one whose ACL keeps that user to reading), in a directory that user may write: neither
// overwritten after "s" nor deleted after "y"; the message says so and the file stays, bytes
// and owner. Only root can give a test another user's file and run the tool as that user.
TEST(GestioneFile, FileTheUserMayNotWriteIsNeitherReplacedNorDeleted) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another user, which only root can make";
  struct Caso {
    const char* nome;
    bool acl;                 // else another user's 0644 file
    std::vector<Byte> passi;  // up to the message
    const char* messaggio;
    bool nel_riquadro;  // in the message box, else at (100, 240) on a cleared screen
  };
  const std::vector<Byte> sovrascrivi{{'1'}, Tasti("ALTRUI\r"), {'s'}};
  const std::vector<Byte> cancella{{'2'}, {0, 83}, {'y'}};
  const Caso casi[] = {
      {"overwrite_another_users_file", false, sovrascrivi, kAccessoNegato, true},
      {"delete_another_users_file", false, cancella, kNonCancellato, false},
      {"overwrite_refused_by_acl", true, sovrascrivi, kAccessoNegato, true},
      {"delete_refused_by_acl", true, cancella, kNonCancellato, false},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    Giro g(Peer::scritta);
    Cartella disco_d(false);
    const std::string file = disco_d.percorso() + "/ALTRUI.ZDR";
    fs::permissions(disco_d.percorso(), fs::perms::all);
    LasciaAttraversare(disco_d.percorso());
    g.banco().dischi_dos().map('D', disco_d.percorso());
    for (const Byte& p : c.passi) g.passo(p);
    g.passo({' '});  // the message
    g.passo({kEsc});
    std::optional<DirittiDiAltroUtente> utente;
    std::optional<Byte> dopo;
    bool acl = true;
    g.esegui(
        [&] {
          dos::setdisk(3);
          ScriviSuDisco("ALTRUI.ZDR", {9, 9});
          fs::permissions(file, c.acl ? fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                            fs::perms::group_write | fs::perms::others_read | fs::perms::others_write
                                      : fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                            fs::perms::others_read);
          if (c.acl) acl = AclSoloLettura(file, kAltroUtente);
          utente.emplace();
        },
        [&] {
          utente.reset();
          dopo = LeggiDaDisco("ALTRUI.ZDR");
        });
    utente.reset();
    if (!acl) {
      std::printf("%s: the file system keeps no ACLs, case not run\n", c.nome);
      continue;
    }
    EXPECT_EQ(dopo, (Byte{9, 9}));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_TRUE(RichiesteDopoSonda(g.banco().centralina()).empty());
    EXPECT_EQ(FileDellaCartella(disco_d.percorso()).size(), 1u) << "no file left beside it";
    ASSERT_EQ(g.schermi.size(), c.passi.size() + 2);
    MessaggioDelDisco(g.schermi[c.passi.size()], c.messaggio, c.nel_riquadro);
    EXPECT_TRUE(Uguali(g.schermi.back(), g.schermi[0]));
  }
}

// The screen: the frames, the title box and the entries where they belong.
TEST(GestioneFile, DrawsTheScreen) {
  Giro g(Peer::scritta);
  g.passo({kEsc});
  g.esegui([] {}, [] {});
  ASSERT_EQ(g.schermi.size(), 1u);
  const pc::Framebuffer& s = g.schermi[0];
  for (auto [x, y] : {std::pair{0, 0}, {639, 479}, {30, 60}, {609, 449}, {320, 60}})
    EXPECT_EQ(s.get(x, y), bgi::YELLOW) << x << "," << y;
  for (auto [x, y] : {std::pair{210, 15}, {438, 43}, {300, 43}}) EXPECT_EQ(s.get(x, y), bgi::LIGHTRED) << x << "," << y;
  EXPECT_EQ(PuntiDiColore(s, bgi::YELLOW, 50, 100, 400, 107),
            PuntiDiColore(TestoDisegnato(kSalva, 50, 100, bgi::DEFAULT_FONT, 1, bgi::LEFT_TEXT, bgi::TOP_TEXT),
                          bgi::WHITE, 50, 100, 400, 107));
  EXPECT_EQ(PuntiDiColore(s, bgi::LIGHTRED, 30, 462, 300, 478),
            PuntiDiColore(TestoDisegnato(kEsci, 30, 470, bgi::DEFAULT_FONT, 1, bgi::LEFT_TEXT, bgi::CENTER_TEXT),
                          bgi::WHITE, 30, 462, 300, 478));
}

// The browser: the configuration files only, sorted, in pages of four columns of 25.
struct CasoBrowser {
  const char* nome;
  int n_file;
  std::vector<Byte> passi;  // one wait each
  std::int16_t esito;
  int scelto;  // index in the sorted list, -1 for none
};

std::string NomeNumero(int i) {
  char s[16];
  std::snprintf(s, sizeof s, "F%03d.ZDR", i);
  return s;
}

class Browser : public testing::TestWithParam<CasoBrowser> {};

TEST_P(Browser, ChoosesTheHighlightedName) {
  const CasoBrowser& c = GetParam();
  Giro g(Peer::scritta);
  for (const Byte& p : c.passi) g.passo(p);
  std::int16_t esito = -1;
  g.esegui(
      [&] {
        for (int i = c.n_file - 1; i >= 0; --i) ScriviSuDisco(NomeNumero(i).c_str(), {});
        for (const char* altro : {"NOTE.ZD", "NOTE", "ZDR.TXT"}) ScriviSuDisco(altro, {});
        dos::mkdir("OLD.ZDR");
      },
      [&] { esito = zedra::CercaFileZanto(0); }, [] {});
  EXPECT_EQ(esito, c.esito);
  EXPECT_EQ(zedra::num_file, c.n_file);
  for (int i = 0; i < c.n_file; ++i) EXPECT_EQ(zedra::file_buffer[i], NomeNumero(i));
  if (c.scelto >= 0) {
    EXPECT_EQ(zedra::nome, NomeNumero(c.scelto));
    EXPECT_EQ(zedra::file_name, NomeNumero(c.scelto));
  }
}

const Byte kSx{0, 75}, kDx{0, 77}, kPgSu{0, 73}, kPgGiu{0, 81}, kCanc{0, 83};

INSTANTIATE_TEST_SUITE_P(
    Tasti, Browser,
    testing::Values(CasoBrowser{"first", 3, {{kInvio}}, 0, 0}, CasoBrowser{"escape", 3, {{kEsc}}, 1, -1},
                    CasoBrowser{"delete", 3, {kGiu, kGiu, kCanc}, 2, 2},
                    CasoBrowser{"down_stops_at_the_last_name", 3, {kGiu, kGiu, kGiu, {kInvio}}, 0, 2},
                    CasoBrowser{"up_stops_at_row_0", 3, {kSu, kGiu, kSu, kSu, {kInvio}}, 0, 0},
                    CasoBrowser{"one_full_column_right_stays", 25, {kGiu, kDx, {kInvio}}, 0, 1},
                    CasoBrowser{"second_column_from_row_0", 26, {kDx, kGiu, {kInvio}}, 0, 25},
                    CasoBrowser{"second_column_not_from_row_1", 26, {kGiu, kDx, {kInvio}}, 0, 1},
                    CasoBrowser{"left", 60, {kDx, kDx, kDx, kSx, {kInvio}}, 0, 25},
                    CasoBrowser{"hundred_no_next_page", 100, {kPgGiu, kDx, kDx, kDx, kDx, kGiu, {kInvio}}, 0, 76},
                    CasoBrowser{"next_page", 101, {kPgGiu, kDx, kGiu, {kInvio}}, 0, 100},
                    CasoBrowser{"next_page_and_back", 101, {kPgGiu, kPgSu, kGiu, {kInvio}}, 0, 1},
                    CasoBrowser{"page_1_column_2_row_3", 160, {kPgGiu, kDx, kDx, kGiu, kGiu, kGiu, {kInvio}}, 0, 153},
                    CasoBrowser{"page_1_second_full_column", 150, {kPgGiu, kDx, kDx, kGiu, {kInvio}}, 0, 126},
                    CasoBrowser{"three_pages_and_back", 300, {kPgGiu, kPgGiu, kPgGiu, kPgSu, kGiu, {kInvio}}, 0, 101},
                    CasoBrowser{"two_pages_back", 300, {kPgGiu, kPgGiu, kPgSu, kPgSu, {kInvio}}, 0, 0},
                    CasoBrowser{"empty_list", 0, {{kInvio}}, 1, -1},
                    CasoBrowser{"other_keys", 3, {{'x'}, kGiu, {kInvio}}, 0, 1}),
    test_support::CaseName());

// PgDn twice and PgUp twice over 300 names: each page as it was first drawn, page 0 with its
// first name highlighted, and Enter loads that name.
TEST(Browser, PagingBackShowsTheFirstPageAndLoadsItsFirstName) {
  Giro g(Peer::simulata);
  const std::uint8_t d1 = g.banco().unita().memory().read_address(0xD1);
  for (const Byte& p : {Byte{'2'}, kPgGiu, kPgGiu, kPgSu, kPgSu, Byte{kInvio}, Byte{kEsc}}) g.passo(p);
  const Byte primo = Configurazione();
  g.esegui(
      [&] {
        ScriviSuDisco(NomeNumero(0).c_str(), primo);
        for (int i = 1; i < 300; ++i) ScriviSuDisco(NomeNumero(i).c_str(), {});
      },
      [] {});
  ASSERT_EQ(g.schermi.size(), 7u);
  const pc::Framebuffer& pagina_0 = g.schermi[1];
  const auto nome_in = [](const pc::Framebuffer& s, int i, int x, int y) {
    return PuntiDiColore(s, bgi::YELLOW, x, y, x + 63, y + 7) ==
           PuntiDiColore(
               TestoDisegnato(NomeNumero(i).c_str(), x, y, bgi::DEFAULT_FONT, 1, bgi::LEFT_TEXT, bgi::TOP_TEXT),
               bgi::WHITE, x, y, x + 63, y + 7);
  };
  EXPECT_TRUE(nome_in(pagina_0, 0, 40, 40));
  EXPECT_TRUE(nome_in(pagina_0, 99, 520, 424));
  EXPECT_TRUE(nome_in(g.schermi[2], 100, 40, 40));
  EXPECT_TRUE(Uguali(g.schermi[4], g.schermi[2]));  // page 1 again
  EXPECT_TRUE(Uguali(g.schermi[5], pagina_0));      // page 0 again
  EXPECT_EQ(g.schermi[5].get(36, 36), bgi::CYAN);
  EXPECT_EQ(g.schermi[5].get(154, 50), bgi::CYAN);
  EXPECT_TRUE(Uguali(g.schermi[6], g.schermi[0]));
  Caricato(g.banco().unita().memory(), primo, d1);
}

// The browser lists the current directory however long its path: a relative search needs no
// path. Beside it lies the directory whose path is the first 45 characters of the current
// one, with a decoy. The header keeps the end of a path too long for it, cut with "...".
struct CasoPercorso {
  const char* nome;
  std::vector<const char*> cartelle;  // from the root of drive C down to the current one
  const char* intestazione;
  bool grafico;  // else the text-mode form of a customer outside the graphic group
};

void PrintTo(const CasoPercorso& c, std::ostream* os) { *os << c.nome; }

class PercorsoLungo : public testing::TestWithParam<CasoPercorso> {};

const std::vector<const char*> kCartelleLunghe = {"AAAAAAAA", "BBBBBBBB", "CCCCCCCC", "DDDDDDDD", "EEEEEEEE", "FF"};
const std::vector<const char*> kCartellePiuLunghe = {"AAAAAAAA", "BBBBBBBB", "CCCCCCCC", "DDDDDDDD",
                                                     "EEEEEEEE", "FF",       "GGGGGGGG", "HHHHHHHH"};

TEST_P(PercorsoLungo, ListsTheCurrentDirectoryAndLoadsFromIt) {
  const CasoPercorso& c = GetParam();
  Giro g(Peer::simulata);
  const std::uint8_t d1 = g.banco().unita().memory().read_address(0xD1);
  std::string riga_3;
  g.passo({'2'});
  g.passo([&] {
    riga_3 = g.banco().testo(1, 3, 80);
    g.premi({kInvio});
  });
  g.passo({kEsc});
  const Byte vero = Configurazione();
  g.esegui(
      [&] {
        std::string percorso = "C:";
        for (const char* d : c.cartelle) {
          percorso += std::string("\\") + d;
          ASSERT_EQ(dos::mkdir(percorso.c_str()), 0) << percorso;
        }
        const std::string esca = percorso.substr(0, 45);
        ASSERT_EQ(esca, "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEE");
        ASSERT_EQ(dos::mkdir(esca.c_str()), 0);
        ScriviSuDisco((esca + "\\DECOY.ZDR").c_str(), Byte(62, 0x11));
        ScriviSuDisco((percorso + "\\REAL.ZDR").c_str(), vero);
        ASSERT_EQ(dos::chdir(percorso.c_str()), 0);
        if (!c.grafico) zedra::cliente = 7;
      },
      [] {});
  ASSERT_EQ(zedra::num_file, 1);
  EXPECT_STREQ(zedra::file_buffer[0], "REAL.ZDR");
  Caricato(g.banco().unita().memory(), vero, d1);
  const std::string intestazione = std::string("DIRECTORY ") + c.intestazione;
  ASSERT_EQ(g.schermi.size(), 3u);
  const int l = static_cast<int>(intestazione.size());
  if (c.grafico) {
    // Centred at (319, 12), the frame 8 pixels around it, clear of the screen's yellow border.
    const pc::Framebuffer& s = g.schermi[1];
    const int sx = 319 - 8 * (l / 2 + 1), dx = 319 + 8 * (l / 2 + 1);
    EXPECT_GT(sx, 0);
    EXPECT_LT(dx, 639);
    EXPECT_EQ(s.get(sx, 4), bgi::LIGHTRED);
    EXPECT_EQ(s.get(dx, 28), bgi::LIGHTRED);
    EXPECT_EQ(PuntiDiColore(s, bgi::LIGHTRED, sx + 1, 5, dx - 1, 27),
              PuntiDiColore(
                  TestoDisegnato(intestazione.c_str(), 319, 12, bgi::DEFAULT_FONT, 1, bgi::CENTER_TEXT, bgi::TOP_TEXT),
                  bgi::WHITE, sx + 1, 5, dx - 1, 27));
  } else {
    // Centred on column 40 of row 3, inside the frame of columns 1 and 79.
    const std::string dentro = riga_3.substr(1, 77);
    const std::size_t da = static_cast<std::size_t>(40 - l / 2 - 2);
    EXPECT_EQ(dentro, std::string(da, ' ') + intestazione + std::string(77 - da - intestazione.size(), ' ')) << riga_3;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Percorsi, PercorsoLungo,
    testing::Values(CasoPercorso{"fifty_characters_whole", kCartelleLunghe,
                                 "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FF\\", true},
                    CasoPercorso{"sixty_eight_characters_cut", kCartellePiuLunghe,
                                 "...AAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FF\\GGGGGGGG\\HHHHHHHH\\", true},
                    CasoPercorso{"sixty_eight_characters_cut_text_form", kCartellePiuLunghe,
                                 "...AAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FF\\GGGGGGGG\\HHHHHHHH\\", false}),
    test_support::CaseName());

// Two host names that differ only in case are one DOS name: listed once, and Enter loads the
// file whose host name is that DOS name exactly.
TEST(Browser, HostNamesDifferingInCaseAreListedOnce) {
  Giro g(Peer::simulata);
  const std::uint8_t d1 = g.banco().unita().memory().read_address(0xD1);
  g.passo({'2'});
  g.passo({kInvio});
  g.passo({kEsc});
  const Byte maiuscolo = Configurazione();
  std::ofstream(g.cartella_c() + "/keep.zdr", std::ios::binary) << std::string(62, '\x22');
  std::ofstream(g.cartella_c() + "/KEEP.ZDR", std::ios::binary) << std::string(maiuscolo.begin(), maiuscolo.end());
  g.esegui([] {}, [] {});
  ASSERT_EQ(zedra::num_file, 1);
  EXPECT_STREQ(zedra::file_buffer[0], "KEEP.ZDR");
  Caricato(g.banco().unita().memory(), maiuscolo, d1);
}

// More than 300 files: the message, a key, and the first 300 found.
TEST(Browser, TooManyFilesKeepsThreeHundred) {
  Giro g(Peer::scritta);
  g.passo({' '});
  g.passo({kEsc});
  g.esegui(
      [] {
        for (int i = 0; i < 302; ++i) ScriviSuDisco(NomeNumero(i).c_str(), {});
      },
      [] { zedra::CercaFileZanto(0); }, [] {});
  EXPECT_EQ(zedra::num_file, 300);
  ASSERT_EQ(g.schermi.size(), 2u);
  // The message on a cleared screen, at (10, maxy / 2).
  const std::size_t blu = PuntiDiColore(g.schermi[0], bgi::BLUE).size();
  EXPECT_GT(blu, 639u * 479u - 1200u);
  EXPECT_LT(PuntiDiColore(g.schermi[0], bgi::BLUE, 10, 239, 186, 246).size(), 177u * 8u);
}

// The page drawing: the names at their cells, the first highlighted, the paging hints.
TEST(Browser, DrawsThePagesAndTheirHints) {
  Giro g(Peer::scritta);
  g.passo(kPgGiu);
  g.passo({kEsc});
  g.esegui(
      [] {
        for (int i = 0; i < 101; ++i) ScriviSuDisco(NomeNumero(i).c_str(), {});
      },
      [] { zedra::CercaFileZanto(0); }, [] {});
  ASSERT_EQ(g.schermi.size(), 2u);
  // The text t as drawn at (x, y), and what the screen shows in colour c over the same cells.
  const auto testo = [](const std::string& t, int x, int y) {
    return PuntiDiColore(TestoDisegnato(t.c_str(), x, y, bgi::DEFAULT_FONT, 1, bgi::LEFT_TEXT, bgi::TOP_TEXT),
                         bgi::WHITE, x, y, x + 8 * static_cast<int>(t.size()) - 1, y + 7);
  };
  const auto visto = [](const pc::Framebuffer& s, int c, const std::string& t, int x, int y) {
    return PuntiDiColore(s, c, x, y, x + 8 * static_cast<int>(t.size()) - 1, y + 7);
  };
  const pc::Framebuffer& p0 = g.schermi[0];
  EXPECT_EQ(visto(p0, bgi::YELLOW, NomeNumero(0), 40, 40), testo(NomeNumero(0), 40, 40));
  EXPECT_EQ(visto(p0, bgi::YELLOW, NomeNumero(99), 520, 424), testo(NomeNumero(99), 520, 424));
  EXPECT_EQ(p0.get(36, 36), bgi::CYAN);
  EXPECT_EQ(p0.get(154, 50), bgi::CYAN);
  EXPECT_EQ(p0.get(196, 36), bgi::BLUE);
  EXPECT_EQ(visto(p0, bgi::LIGHTRED, "PGDOWN = continue", 50, 459), testo("PGDOWN = continue", 50, 459));
  EXPECT_TRUE(PuntiDiColore(p0, bgi::LIGHTRED, 250, 459, 400, 467).empty());
  const pc::Framebuffer& p1 = g.schermi[1];
  EXPECT_EQ(visto(p1, bgi::YELLOW, NomeNumero(100), 40, 40), testo(NomeNumero(100), 40, 40));
  EXPECT_TRUE(PuntiDiColore(p1, bgi::YELLOW, 40, 56, 160, 64).empty());
  EXPECT_EQ(visto(p1, bgi::LIGHTRED, "PGUP = previous", 250, 459), testo("PGUP = previous", 250, 459));
  EXPECT_TRUE(PuntiDiColore(p1, bgi::LIGHTRED, 50, 459, 200, 467).empty());
}

// The customer forms: the graphic group's light-grey code repaints the cell left in light grey;
// a code outside the group gets the listing on the text screen, 18 names a column.
TEST(Browser, CustomerForms) {
  {
    Giro g(Peer::scritta);
    g.passo(kGiu);
    g.passo({kEsc});
    g.esegui(
        [] {
          for (int i = 0; i < 3; ++i) ScriviSuDisco(NomeNumero(i).c_str(), {});
        },
        [] {
          zedra::cliente = ZEDRA_CLIENTE == ZEDRA_GRUPPO_GRAFICO_A ? ZEDRA_GRUPPO_GRAFICO_B : ZEDRA_GRUPPO_GRAFICO_A;
          zedra::CercaFileZanto(0);
        },
        [] {});
    ASSERT_EQ(g.schermi.size(), 2u);
    EXPECT_EQ(g.schermi[1].get(36, 36), bgi::LIGHTGRAY);
    EXPECT_EQ(g.schermi[1].get(36, 52), bgi::CYAN);
  }
  {
    Giro g(Peer::scritta);
    std::vector<std::string> righe;
    g.banco().alla_prossima_attesa([&] {
      righe = {g.banco().testo(1, 3, 80), g.banco().testo(2, 5, 2),  g.banco().testo(5, 5, 8),
               g.banco().testo(5, 22, 8), g.banco().testo(25, 5, 8), g.banco().testo(65, 22, 12)};
      g.banco().tastiera().press(kEsc);
    });
    g.esegui(
        [] {
          for (int i = 0; i < 80; ++i) ScriviSuDisco(NomeNumero(i).c_str(), {});
        },
        [] {
          zedra::cliente = 7;
          zedra::CercaFileZanto(0);
        },
        [] {});
    ASSERT_EQ(righe.size(), 6u);
    EXPECT_NE(righe[0].find(" DIRECTORY C:\\ "), std::string::npos) << righe[0];
    EXPECT_EQ(righe[1], "->");
    EXPECT_EQ(righe[2], NomeNumero(0));
    EXPECT_EQ(righe[3], NomeNumero(17));
    EXPECT_EQ(righe[4], NomeNumero(18));
    EXPECT_EQ(righe[5], "Continue ...");
  }
}

// On drive A the root of the drive is listed, whatever its current directory.
TEST(Browser, DriveAListsItsRoot) {
  Giro g(Peer::scritta);
  Cartella disco_a(false);
  g.banco().dischi_dos().map('A', disco_a.percorso());
  g.passo({kEsc});
  g.esegui(
      [] {
        ScriviSuDisco("A:\\RADICE.ZDR", {});
        dos::mkdir("A:\\SOTTO");
        ScriviSuDisco("A:\\SOTTO\\DENTRO.ZDR", {});
        dos::chdir("A:\\SOTTO");
        dos::setdisk(0);
      },
      [] { zedra::CercaFileZanto(0); }, [] {});
  ASSERT_EQ(zedra::num_file, 1);
  EXPECT_STREQ(zedra::file_buffer[0], "RADICE.ZDR");
}

}  // namespace
}  // namespace prova
