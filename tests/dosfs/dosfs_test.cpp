// The DOS file services over host directories: names, patterns and attributes as DOS shows
// them, files by handle, directories, and paths that try to leave their drive.
#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "dosfs_fixture.h"
#include "pc/machine.h"
#include "tests/support/host_link.h"

namespace dosfs_test {
namespace {

TEST(DosPattern, MatchesAsDosDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // clang-format off
  const Case cases[] = {
      {"*.*", "CONF.ZDR", true},      {"*.*", "README", true},        {"*.*", ".", true},
      {"*.*", "..", true},            {"*.zdr", "CONF.ZDR", true},    {"*.ZDR", "conf.zdr", true},
      {"*.zdr", "CONF.ZD", false},    {"*.zd", "CONF.ZDR", false},  {"*.zdr", "..", false},
      {"*", "README", true},          {"*", "CONF.ZDR", false},       {"A?C.*", "ABC.TXT", true},
      {"A?C.*", "AC.TXT", false},     {"AB?.*", "AB.TXT", true},      {"Z*.EXE", "ZEDRA_IT.EXE", true},
      {"Z*X.EXE", "ZEDRA.EXE", true},  // a "*" ends the name part: what follows is not looked at
      {"CONF.ZDR", "CONF.ZDR", true}, {"CONF.ZDR", "CONF1.ZDR", false},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(pc::DosFs::matches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// A host path as the host's files tell names apart: Windows ignores their case and reads '/' as
// '\\', so that a name reached in another spelling is the same file there.
std::string HostNames(const fs::path& path) {
#ifdef _WIN32
  std::string names = path.lexically_normal().string();
  std::transform(names.begin(), names.end(), names.begin(), [](unsigned char c) { return std::tolower(c); });
  return names;
#else
  return path.string();
#endif
}

TEST_F(DosFiles, ResolvesInsideTheDriveOnly) {
  drives().set_current_dir("C:\\ZEDRA");
  struct Case {
    const char* path;
    const char* host;  // relative to drive C's directory, nullptr when refused
  };
  const Case cases[] = {
      {"C:\\zedra\\CONF.ZDR", "ZEDRA/Conf.zdr"},
      {"c:/ZEDRA/conf.ZDR", "ZEDRA/Conf.zdr"},
      {"conf.zdr", "ZEDRA/Conf.zdr"},
      {"..\\ZEDRA\\.\\Old", "ZEDRA/Old"},
      {"\\NEW.ZDR", "NEW.ZDR"},
      {"/etc/passwd", nullptr},  // drive-relative: C:\ETC is missing, so no further component
      {"\\..\\x", nullptr},
      {"C:\\ZEDRA\\..\\..\\c\\ZEDRA", nullptr},
      {"C:\\OUT\\secret", nullptr},
      {"C:\\OUT", nullptr},
      {"C:\\MISSING\\X", nullptr},
      {"D:\\X", nullptr},
  };
  for (const Case& c : cases) {
    auto host = drives().resolve(c.path);
    if (!c.host)
      EXPECT_FALSE(host && (linked_out || std::string(c.path) != "C:\\OUT")) << c.path << " gave " << host.value_or("");
    else
      EXPECT_EQ(HostNames(host.value_or("(refused)")), HostNames(root / c.host)) << c.path;
  }
}

TEST_F(DosFiles, SearchesByPatternAndAttributeMask) {
  struct Case {
    const char* pattern;
    int mask;
    std::set<std::string> names;
  };
  const Case cases[] = {
      {"C:\\ZEDRA\\*.*", 0, {"CONF.ZDR", "NOTES.TXT"}},
      {"C:\\ZEDRA\\*.*", dos::A_RDONLY | dos::A_ARCH, {"CONF.ZDR", "NOTES.TXT"}},
      {"C:\\ZEDRA\\*.*", 0x37, {".", "..", "CONF.ZDR", "NOTES.TXT", "OLD"}},
      {"c:\\zedra\\*.zdr", 0x37, {"CONF.ZDR"}},
      {"C:\\ZEDRA\\OLD\\*.*", dos::A_DIREC, {".", ".."}},
      {"C:\\*.*", dos::A_DIREC, {"ZEDRA"}},  // the root has no "." and "..", the link OUT leads out
      {"C:\\*.*", 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got = search(c.pattern, c.mask);
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), c.names) << c.pattern << " mask " << c.mask;
    EXPECT_EQ(got.size(), c.names.size()) << c.pattern;
    if (got.size() >= 2 && c.names.count(".")) {
      EXPECT_EQ(got[0], ".");
      EXPECT_EQ(got[1], "..");
    }
  }
  dos::ffblk b{};
  ASSERT_EQ(dos::findfirst("C:\\ZEDRA\\*.ZDR", &b, 0), 0);
  EXPECT_EQ(b.size, 14u);
  EXPECT_EQ(b.attrib, dos::A_ARCH);
  EXPECT_EQ(dos::findnext(&b), -1);
  EXPECT_EQ(dos::doserrno(), dos::ERR_NOMORE);
  EXPECT_EQ(dos::findfirst("C:\\ZEDRA\\*.BAK", &b, 0x37), -1);
  EXPECT_EQ(dos::doserrno(), dos::ERR_NOFILE);
  EXPECT_EQ(dos::findfirst("C:\\NONE\\*.*", &b, 0x37), -1);
  EXPECT_EQ(dos::doserrno(), dos::ERR_NOPATH);
}

TEST_F(DosFiles, NewFileIsRefusedWhenItExistsAndBytesComeBackAsWritten) {
  EXPECT_EQ(dos::creatnew("C:\\ZEDRA\\CONF.ZDR"), -1);
  EXPECT_EQ(dos::doserrno(), dos::ERR_EXIST);
  EXPECT_EQ(contents(root / "ZEDRA" / "Conf.zdr"), "62 bytes or so");

  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i);  // every byte value, NUL and 0x1A too
  int h = dos::creatnew("C:\\ZEDRA\\NEW.ZDR");
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos::write(h, bytes.data(), static_cast<unsigned>(bytes.size())), 300);
  EXPECT_EQ(dos::close(h), 0);
  EXPECT_EQ(dos::close(h), -1);
  EXPECT_EQ(dos::doserrno(), dos::ERR_BADHANDLE);

  h = dos::open("c:\\zedra\\new.zdr", dos::OPEN_READ);
  ASSERT_GE(h, 5);
  char back[400];
  EXPECT_EQ(dos::read(h, back, 200), 200);
  EXPECT_EQ(dos::read(h, back + 200, 200), 100);
  EXPECT_EQ(dos::read(h, back, 200), 0);
  EXPECT_EQ(std::string(back, 300), bytes);
  EXPECT_EQ(dos::write(h, "x", 1), -1);  // opened for reading only
  dos::close(h);

  h = dos::creat("C:\\ZEDRA\\CONF.ZDR");  // an existing file is emptied
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos::write(h, "ab", 2), 2);
  dos::close(h);
  EXPECT_EQ(contents(root / "ZEDRA" / "Conf.zdr"), "ab");

  EXPECT_EQ(dos::open("C:\\ZEDRA\\NONE.ZDR", dos::OPEN_READ), -1);
  EXPECT_EQ(dos::doserrno(), dos::ERR_NOFILE);
  EXPECT_EQ(dos::creatnew("C:\\ZEDRA\\OLD"), -1);
  EXPECT_EQ(dos::open("C:\\ZEDRA\\OLD", dos::OPEN_READ), -1);
  EXPECT_EQ(dos::doserrno(), dos::ERR_ACCESS);

  EXPECT_EQ(dos::access("C:\\ZEDRA\\NEW.ZDR"), 0);
  EXPECT_EQ(dos::unlink("C:\\ZEDRA\\NEW.ZDR"), 0);
  EXPECT_EQ(dos::access("C:\\ZEDRA\\NEW.ZDR"), -1);
  EXPECT_EQ(dos::doserrno(), dos::ERR_NOFILE);
  EXPECT_EQ(dos::unlink("C:\\ZEDRA\\NEW.ZDR"), -1);
  EXPECT_EQ(dos::doserrno(), dos::ERR_NOFILE);
  EXPECT_EQ(dos::unlink("C:\\ZEDRA\\OLD"), -1);
  EXPECT_EQ(dos::doserrno(), dos::ERR_ACCESS);
  EXPECT_TRUE(fs::is_directory(root / "ZEDRA" / "Old"));
}

// The read fault of the disk: a handle reads the file up to the fault and then fails, each new
// handle the same; a fault beyond the end of the file is never reached; other files read on.
TEST_F(DosFiles, ReadFaultGivesTheBytesBeforeItThenFails) {
  drives().fail_reads_after("c:\\zedra\\conf.zdr", 5);
  drives().fail_reads_after("C:\\ZEDRA\\NOTES.TXT", 100);
  char b[64];
  for (int round = 0; round < 2; ++round) {
    const int h = dos::open("C:\\ZEDRA\\CONF.ZDR", dos::OPEN_READ);
    ASSERT_GE(h, 5);
    EXPECT_EQ(dos::read(h, b, 3), 3);
    EXPECT_EQ(std::string(b, 3), "62 ");
    EXPECT_EQ(dos::read(h, b, 10), -1);
    EXPECT_EQ(dos::doserrno(), dos::ERR_ACCESS);
    EXPECT_EQ(dos::read(h, b, 1), -1);
    EXPECT_EQ(dos::close(h), 0);
  }
  const int n = dos::open("C:\\ZEDRA\\NOTES.TXT", dos::OPEN_READ);
  ASSERT_GE(n, 5);
  EXPECT_EQ(dos::read(n, b, sizeof b), 1);
  EXPECT_EQ(dos::read(n, b, sizeof b), 0);
  dos::close(n);
}

// The short-read fault: each read gives at most so many bytes, with no error, to the end of the
// file, where a read gives 0; the length is the file's all along.
TEST_F(DosFiles, ShortReadsGiveAtMostSoManyBytesEachToTheEnd) {
  put(root / "ZEDRA" / "LONG.TXT", "0123456789");
  drives().short_reads("C:\\ZEDRA\\LONG.TXT", 4);
  const int h = dos::open("C:\\ZEDRA\\LONG.TXT", dos::OPEN_READ);
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos::filelength(h), 10);
  char b[64];
  std::string read;
  for (int n; (n = dos::read(h, b, sizeof b)) != 0;) {
    ASSERT_GT(n, 0);
    EXPECT_LE(n, 4);
    read.append(b, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(read, "0123456789");
  dos::close(h);
}

// The file another program shortens: the open takes its length, the first read finds it cut,
// and the reads end there; the next open finds the shorter file.
TEST_F(DosFiles, AFileShortenedAfterTheOpenEndsEarly) {
  put(root / "ZEDRA" / "LONG.TXT", "0123456789");
  drives().shrink_after_open("C:\\ZEDRA\\LONG.TXT", 3);
  const int h = dos::open("C:\\ZEDRA\\LONG.TXT", dos::OPEN_READ);
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos::filelength(h), 10);
  char b[64];
  EXPECT_EQ(dos::read(h, b, sizeof b), 3);
  EXPECT_EQ(std::string(b, 3), "012");
  EXPECT_EQ(dos::read(h, b, sizeof b), 0);
  EXPECT_EQ(dos::filelength(h), 3);
  dos::close(h);
  EXPECT_EQ(fs::file_size(root / "ZEDRA" / "LONG.TXT"), 3u);
}

TEST_F(DosFiles, FileLengthOfNoOpenFileIsABadHandle) {
  EXPECT_EQ(dos::filelength(77), -1);
  EXPECT_EQ(dos::doserrno(), dos::ERR_BADHANDLE);
}

TEST_F(DosFiles, OpenFilesAreLimitedAndHandlesReused) {
  std::vector<int> handles;
  for (std::size_t i = 0; i < pc::DosFs::kMaxOpen; ++i)
    handles.push_back(dos::open("C:\\ZEDRA\\NOTES.TXT", dos::OPEN_READ));
  EXPECT_EQ(std::set<int>(handles.begin(), handles.end()).size(), pc::DosFs::kMaxOpen);
  EXPECT_EQ(dos::open("C:\\ZEDRA\\NOTES.TXT", dos::OPEN_READ), -1);
  EXPECT_EQ(dos::doserrno(), dos::ERR_TOOMANY);
  dos::close(handles[3]);
  EXPECT_EQ(dos::open("C:\\ZEDRA\\NOTES.TXT", dos::OPEN_READ), handles[3]);
}

TEST_F(DosFiles, DirectoriesDrivesAndTheCurrentDirectory) {
  EXPECT_EQ(dos::mkdir("C:\\ZEDRA"), -1);
  EXPECT_EQ(dos::doserrno(), dos::ERR_ACCESS);
  EXPECT_EQ(dos::mkdir("C:\\ZEDRA\\CONF.ZDR"), -1);  // a file holds the name
  EXPECT_EQ(dos::doserrno(), dos::ERR_ACCESS);
  EXPECT_EQ(dos::mkdir("C:\\NONE\\NEW"), -1);
  EXPECT_EQ(dos::doserrno(), dos::ERR_NOPATH);
  EXPECT_EQ(dos::mkdir("C:\\INST"), 0);
  EXPECT_TRUE(fs::is_directory(root / "INST"));

  char cwd[80];
  EXPECT_EQ(dos::getdisk(), 2);
  EXPECT_STREQ(dos::getcwd(cwd, sizeof cwd), "C:\\");
  EXPECT_EQ(dos::chdir("c:\\zedra\\old"), 0);
  EXPECT_STREQ(dos::getcwd(cwd, sizeof cwd), "C:\\ZEDRA\\OLD");
  EXPECT_EQ(dos::getcwd(cwd, 12), nullptr);  // no room for the terminator
  EXPECT_EQ(dos::chdir(".."), 0);
  EXPECT_STREQ(dos::getcwd(cwd, sizeof cwd), "C:\\ZEDRA");
  EXPECT_EQ(dos::chdir("CONF.ZDR"), -1);
  EXPECT_EQ(dos::doserrno(), dos::ERR_NOPATH);
  EXPECT_EQ(dos::chdir("C:\\OUT"), -1);

  int h = dos::creatnew("REL.ZDR");  // in the current directory
  ASSERT_GE(h, 0);
  dos::close(h);
  EXPECT_TRUE(fs::exists(root / "ZEDRA" / "REL.ZDR"));

  dos::setdisk(0);
  EXPECT_EQ(dos::getdisk(), 0);
  EXPECT_STREQ(dos::getcwd(cwd, sizeof cwd), "A:\\");
  EXPECT_EQ(dos::access("CONF.ZDR"), -1);
  EXPECT_EQ(dos::access("C:CONF.ZDR"), 0);  // drive C keeps its own current directory
  dos::setdisk(3);                          // drive D is not there: the current drive stays
  EXPECT_EQ(dos::getdisk(), 0);
}

TEST_F(DosFiles, NothingIsMadeOrReadOutsideTheDrive) {
  const char* paths[] = {"C:\\..\\ESCAPE", "C:\\OUT\\ESCAPE", "C:\\ZEDRA\\..\\..\\ESCAPE", "C:\\OUT\\secret"};
  for (const char* p : paths) {
    SCOPED_TRACE(p);
    EXPECT_EQ(dos::creatnew(p), -1);
    EXPECT_EQ(dos::creat(p), -1);
    EXPECT_EQ(dos::mkdir(p), -1);
    EXPECT_EQ(dos::open(p, dos::OPEN_READ), -1);
    EXPECT_EQ(dos::unlink(p), -1);
    EXPECT_EQ(dos::access(p), -1);
  }
  // A link left dangling would let a new file appear wherever it points.
  if (!test_support::make_link(outside / "made_by_link", root / "ZEDRA" / "LINK.ZDR"))
    GTEST_SKIP() << test_support::kNoLinks;
  EXPECT_EQ(dos::creat("C:\\ZEDRA\\LINK.ZDR"), -1);
  EXPECT_FALSE(fs::exists(base / "ESCAPE"));
  EXPECT_FALSE(fs::exists(outside / "ESCAPE"));
  EXPECT_FALSE(fs::exists(outside / "made_by_link"));
  EXPECT_TRUE(fs::exists(outside / "secret"));
}

// A host entry that is neither a file nor a directory (a named pipe) is not listed and is no
// file: opening it would wait for a writer and hold the machine, deleting it would remove what
// was never shown. The name is taken all the same. Windows has no named pipes among its files.
#ifndef _WIN32
TEST_F(DosFiles, NamedPipeIsNoFile) {
  const fs::path pipe = root / "ZEDRA" / "PIPE.ZDR";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Both ends held here, so that a faulty open of either kind returns rather than waits.
  const int held = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(held, 0);
  const std::function<int()> calls[] = {
      [] { return dos::open("C:\\ZEDRA\\PIPE.ZDR", dos::OPEN_READ); },
      [] { return dos::open("C:\\ZEDRA\\PIPE.ZDR", dos::OPEN_WRITE); },
      [] { return dos::creat("C:\\ZEDRA\\PIPE.ZDR"); },
      [] { return dos::creatnew("C:\\ZEDRA\\PIPE.ZDR"); },
      [] { return dos::unlink("C:\\ZEDRA\\PIPE.ZDR"); },
  };
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    EXPECT_EQ(calls[i](), -1) << "call " << i;
    EXPECT_EQ(dos::doserrno(), dos::ERR_ACCESS) << "call " << i;
  }
  ::close(held);
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(search("C:\\ZEDRA\\*.ZDR", 0x37), std::vector<std::string>{"CONF.ZDR"});
  EXPECT_EQ(dos::access("C:\\ZEDRA\\PIPE.ZDR"), 0);
}
#endif

TEST_F(DosFiles, EveryCallTakesMachineTime) {
  char cwd[80];
  dos::ffblk b{};
  const std::function<void()> calls[] = {
      [] { dos::access("C:\\ZEDRA"); },      [] { dos::mkdir("C:\\ZEDRA"); },       [] { dos::chdir("C:\\ZEDRA"); },
      [&] { dos::getcwd(cwd, sizeof cwd); }, [&] { dos::findfirst("*.*", &b, 0); }, [] { dos::getdisk(); },
  };
  for (const auto& call : calls) {
    pc::Micros before = now();
    call();
    EXPECT_GE(now() - before, pc::Machine::kDosCallCost);
  }
}

}  // namespace
}  // namespace dosfs_test
