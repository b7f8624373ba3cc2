// A file opened with truncation is written aside and takes its name only when it is closed:
// until then the file it replaces stays as it was, and a full disk, a program that ends
// without closing or a stopped machine never leave a half-written file.
#include <functional>
#include <ostream>
#include <string>

#include "dosfs_fixture.h"
#ifndef _WIN32
#include "file_size_limit.h"
#endif
#include "pc/machine.h"
#include "tests/support/case_name.h"

namespace dosfs_test {
namespace {

const std::string k62(62, '\x5A');

TEST_F(DosFiles, ReplacedFileKeepsItsBytesUntilClosedThenTakesTheNewOnes) {
  const fs::path conf = root / "ZEDRA" / "Conf.zdr";
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(conf, mode);
  const auto before = tree(root);
  const auto listed = search("C:\\ZEDRA\\*.*", 0x37);

  int h = dos::creat("C:\\ZEDRA\\CONF.ZDR");
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos::write(h, "new bytes", 9), 9);
  EXPECT_EQ(contents(conf), "62 bytes or so");
  EXPECT_EQ(search("C:\\ZEDRA\\*.*", 0x37), listed);  // the bytes being written are nowhere to be seen
  dos::ffblk b{};
  ASSERT_EQ(dos::findfirst("C:\\ZEDRA\\CONF.ZDR", &b, 0), 0);
  EXPECT_EQ(b.size, 14u);

  EXPECT_EQ(dos::close(h), 0);
  EXPECT_EQ(contents(conf), "new bytes");
#ifndef _WIN32  // Windows keeps only whether the file may be written
  EXPECT_EQ(fs::status(conf).permissions(), mode);
#endif
  auto after = before;
  after["ZEDRA/Conf.zdr"] = "file:new bytes";
  EXPECT_EQ(tree(root), after);
}

TEST_F(DosFiles, NewFileAppearsWhenClosedAndItsTemporaryFileIsNeverListed) {
  const auto before = tree(root);
  const auto listed = search("C:\\ZEDRA\\*.*", 0x37);
  int h = dos::creatnew("C:\\ZEDRA\\NEW.ZDR");
  ASSERT_GE(h, 5);
  ASSERT_EQ(dos::write(h, k62.data(), 62), 62);
  EXPECT_EQ(tree(root).size(), before.size() + 1);    // the temporary file is on the disk ...
  EXPECT_EQ(search("C:\\ZEDRA\\*.*", 0x37), listed);  // ... but no search shows it
  EXPECT_EQ(search("C:\\ZEDRA\\*", 0x37), std::vector<std::string>({".", "..", "OLD"}));
  EXPECT_EQ(dos::access("C:\\ZEDRA\\NEW.ZDR"), -1);

  EXPECT_EQ(dos::close(h), 0);
  dos::ffblk b{};
  ASSERT_EQ(dos::findfirst("C:\\ZEDRA\\NEW.ZDR", &b, 0), 0);
  EXPECT_EQ(b.size, 62u);
  auto after = before;
  after["ZEDRA/NEW.ZDR"] = "file:" + k62;
  EXPECT_EQ(tree(root), after);
}

// A new file takes only a free name: one that appeared meanwhile, under the very host name or
// another that folds to the same DOS name, is not replaced, and the close says the name is
// taken, as the open would have.
TEST_F(DosFiles, NewFileDoesNotTakeANameTakenBeforeItsClose) {
  for (const char* other : {"NEW.ZDR", "new.zdr"}) {
    SCOPED_TRACE(other);
    auto expected = tree(root);
    int h = dos::creatnew("C:\\ZEDRA\\NEW.ZDR");
    ASSERT_GE(h, 5);
    ASSERT_EQ(dos::write(h, k62.data(), 62), 62);
    put(root / "ZEDRA" / other, "another program's");
    expected[std::string("ZEDRA/") + other] = "file:another program's";
    EXPECT_EQ(dos::close(h), -1);
    EXPECT_EQ(dos::doserrno(), dos::ERR_EXIST);
    EXPECT_EQ(tree(root), expected);
    fs::remove(root / "ZEDRA" / other);
  }
}

// A write that fails for want of room: the call says so, the close too, and the disk is as it
// was before the open, the old file byte for byte and no temporary file left. The full disk is
// made by the file size limit, which Windows has not.
#ifndef _WIN32
struct FailedWrite {
  const char* name;
  int (*open)(const char*);
  const char* path;
  unsigned step;  // bytes a write: the whole file at once, or a byte at a time as a save does
};
void PrintTo(const FailedWrite& c, std::ostream* os) { *os << c.name; }

class DiskFull : public DosFiles, public ::testing::WithParamInterface<FailedWrite> {};

TEST_P(DiskFull, LeavesTheDiskAsItWas) {
  const FailedWrite& c = GetParam();
  const auto before = tree(root);
  {
    FileSizeLimit limit(10);
    int h = c.open(c.path);
    ASSERT_GE(h, 5);
    int result = 0;
    unsigned written = 0;
    while (written < k62.size() && (result = dos::write(h, k62.data() + written, c.step)) > 0) written += c.step;
    EXPECT_EQ(result, -1);
    EXPECT_EQ(dos::doserrno(), dos::ERR_ACCESS);
    EXPECT_LE(written, 10u);
    EXPECT_EQ(dos::close(h), -1);
    EXPECT_EQ(dos::doserrno(), dos::ERR_ACCESS);
    EXPECT_EQ(dos::close(h), -1);  // the handle is gone whatever the close reported
    EXPECT_EQ(dos::doserrno(), dos::ERR_BADHANDLE);
  }
  EXPECT_EQ(tree(root), before);
}

INSTANTIATE_TEST_SUITE_P(DosFiles, DiskFull,
                         ::testing::Values(FailedWrite{"replacing_at_once", dos::creat, "C:\\ZEDRA\\CONF.ZDR", 62},
                                           FailedWrite{"replacing_bytewise", dos::creat, "C:\\ZEDRA\\CONF.ZDR", 1},
                                           FailedWrite{"creating", dos::creat, "C:\\ZEDRA\\NEW.ZDR", 62},
                                           FailedWrite{"creating_new", dos::creatnew, "C:\\ZEDRA\\NEW.ZDR", 1}),
                         test_support::CaseName());
#endif

// A program that ends without closing what it was writing: the old file stays, and once the
// machine is gone no temporary file is left.
struct Ending {
  const char* name;
  std::function<int()> after_writing;
};
void PrintTo(const Ending& c, std::ostream* os) { *os << c.name; }

class EndsWithoutClosing : public DosFiles, public ::testing::WithParamInterface<Ending> {};

TEST_P(EndsWithoutClosing, LeavesTheOldFile) {
  const auto before = tree(root);
  {
    pc::Machine other(pc::TimeBase::simulated);
    other.fs().map('C', root.string());
    other.run([&] {
      int h = dos::creat("C:\\ZEDRA\\CONF.ZDR");
      EXPECT_GE(h, 5);
      EXPECT_EQ(dos::write(h, k62.data(), 62), 62);
      return GetParam().after_writing();
    });
    EXPECT_EQ(contents(root / "ZEDRA" / "Conf.zdr"), "62 bytes or so");
  }
  EXPECT_EQ(tree(root), before);
}

INSTANTIATE_TEST_SUITE_P(DosFiles, EndsWithoutClosing,
                         ::testing::Values(Ending{"returning", [] { return 0; }},
                                           Ending{"by_exit", []() -> int { dos::exit(3); }},
                                           Ending{"stopped_waiting_for_a_key", [] { return dos::getch(); }}),
                         test_support::CaseName());

TEST_F(DosFiles, ReplacingIsRefusedAtOpenForWhatWouldRefuseTheFile) {
  fs::permissions(root / "ZEDRA" / "notes.txt", fs::perms::owner_read);
  struct Case {
    const char* path;
    int error;
  };
  const Case cases[] = {
      {"C:\\ZEDRA\\NOTES.TXT", dos::ERR_ACCESS},  // read-only
      {"C:\\ZEDRA\\OLD", dos::ERR_ACCESS},        // a directory
      {"C:\\NONE\\NEW.ZDR", dos::ERR_NOPATH},
  };
  const auto before = tree(root);
  for (const Case& c : cases) {
    EXPECT_EQ(dos::creat(c.path), -1) << c.path;
    EXPECT_EQ(dos::doserrno(), c.error) << c.path;
  }
  EXPECT_EQ(tree(root), before);
}

}  // namespace
}  // namespace dosfs_test
