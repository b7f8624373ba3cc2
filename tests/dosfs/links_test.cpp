// Host symbolic links on a drive: read and listed when they lead to a place inside the drive,
// never written, created or deleted through.
#include <functional>
#include <ostream>
#include <set>
#include <string>

#include "dosfs_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/host_link.h"

namespace dosfs_test {
namespace {

// 33 characters, so one read into the 64-byte buffer of the read test returns it whole, and its
// text cannot be mistaken for that of CONF.ZDR.
const std::string kFont = "stroked font, not a configuration";

// Besides DosFiles' drive: C:\ZEDRA\TRIP.CHR, a file link C:\TRIP.ZDR to it, a directory link
// C:\CONFS to C:\ZEDRA, and C:\ZEDRA\SECRET.ZDR, a file link leading out of the drive.
class LinkedFiles : public DosFiles {
 protected:
  void SetUp() override {
    put(root / "ZEDRA" / "TRIP.CHR", kFont);
    if (!test_support::make_link(root / "ZEDRA" / "TRIP.CHR", root / "TRIP.ZDR"))
      GTEST_SKIP() << test_support::kNoLinks;
    test_support::make_link("ZEDRA", root / "CONFS", true);
    test_support::make_link(outside / "secret", root / "ZEDRA" / "SECRET.ZDR");
  }
};

struct Refused {
  const char* name;
  std::function<int(const char*)> call;
  const char* path;
  // Only the creatnew case overrides this: a link counts as a taken name there, so it reports
  // ERR_EXIST.
  int error = dos::ERR_ACCESS;
};
void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

class LinkNotFollowed : public LinkedFiles, public ::testing::WithParamInterface<Refused> {};

// The tree is taken before the call, and the error is read right after it, before the second walk
// of the tree.
TEST_P(LinkNotFollowed, ForWritingCreatingOrDeleting) {
  const auto before = tree(base);
  EXPECT_EQ(GetParam().call(GetParam().path), -1);
  EXPECT_EQ(dos::doserrno(), GetParam().error);
  EXPECT_EQ(tree(base), before);  // the link, its target and their directories as they were
}

// These fix the mode, so that open fits the one-argument `call` of Refused.
int open_write(const char* p) { return dos::open(p, dos::OPEN_WRITE); }
int open_read_write(const char* p) { return dos::open(p, dos::OPEN_READWRITE); }

// Through CONFS both a free name (NEW.ZDR) and an existing file (CONF.ZDR) are tried, so the
// refusal cannot depend on whether the last part of the path exists.
INSTANTIATE_TEST_SUITE_P(
    DosFiles, LinkNotFollowed,
    ::testing::Values(Refused{"creat_on_a_file_link", dos::creat, "C:\\TRIP.ZDR"},
                      Refused{"creatnew_on_a_file_link_a_taken_name", dos::creatnew, "C:\\trip.zdr", dos::ERR_EXIST},
                      Refused{"open_for_writing_a_file_link", open_write, "C:\\TRIP.ZDR"},
                      Refused{"open_for_reading_and_writing_a_file_link", open_read_write, "C:\\TRIP.ZDR"},
                      Refused{"unlink_a_file_link", dos::unlink, "C:\\TRIP.ZDR"},
                      Refused{"creat_new_name_in_a_linked_directory", dos::creat, "C:\\CONFS\\NEW.ZDR"},
                      Refused{"creat_over_a_file_in_a_linked_directory", dos::creat, "C:\\CONFS\\CONF.ZDR"},
                      Refused{"open_for_writing_in_a_linked_directory", open_write, "C:\\CONFS\\CONF.ZDR"},
                      Refused{"unlink_in_a_linked_directory", dos::unlink, "C:\\CONFS\\CONF.ZDR"},
                      Refused{"mkdir_in_a_linked_directory", dos::mkdir, "C:\\CONFS\\NEW"}),
    test_support::CaseName());

TEST_F(LinkedFiles, LinkIntoTheCurrentDirectoryIsRefusedForSaving) {
  ASSERT_EQ(dos::chdir("C:\\CONFS"), 0);  // entering a linked directory is reading: allowed
  // The name has no directory, so the link is met only through the current directory. The host
  // check below looks in ZEDRA, where a followed link would have put the file.
  EXPECT_EQ(dos::creat("NEW.ZDR"), -1);
  EXPECT_EQ(dos::doserrno(), dos::ERR_ACCESS);
  EXPECT_FALSE(fs::exists(root / "ZEDRA" / "NEW.ZDR"));
}

TEST_F(LinkedFiles, LinksInsideTheDriveAreListedAndRead) {
  const auto listed = search("C:\\*.*", 0x37);
  // Compared as a set, since the order of the listing does not matter here.
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), (std::set<std::string>{"CONFS", "TRIP.ZDR", "ZEDRA"}))
      << "OUT leads out of the drive";
  EXPECT_EQ(search("C:\\ZEDRA\\SECRET.ZDR", 0x37), std::vector<std::string>{});
  EXPECT_EQ(dos::access("C:\\ZEDRA\\SECRET.ZDR"), -1);

  char back[64] = {};
  int h = dos::open("C:\\TRIP.ZDR", dos::OPEN_READ);
  // DOS keeps handles 0 to 4 for the standard devices, so a file opened by a program gets 5 or
  // more.
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos::read(h, back, sizeof back), static_cast<int>(kFont.size()));
  EXPECT_EQ(std::string(back, kFont.size()), kFont);
  dos::close(h);
  h = dos::open("C:\\CONFS\\CONF.ZDR", dos::OPEN_READ);
  ASSERT_GE(h, 5);
  // The 14 bytes of "62 bytes or so", the content of CONF.ZDR reached through the directory link.
  EXPECT_EQ(dos::read(h, back, sizeof back), 14);
  dos::close(h);
}

TEST_F(LinkedFiles, DriveReachedThroughALinkIsWrittenAsAnyOther) {
  test_support::make_link(root, base / "drive_link", true);
  drives().map('D', (base / "drive_link").string());
  int h = dos::creat("D:\\ZEDRA\\NEW.ZDR");
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos::write(h, "ab", 2), 2);
  EXPECT_EQ(dos::close(h), 0);
  EXPECT_EQ(contents(root / "ZEDRA" / "NEW.ZDR"), "ab");
  EXPECT_EQ(dos::mkdir("D:\\ZEDRA\\NEWDIR"), 0);
  EXPECT_EQ(dos::unlink("D:\\ZEDRA\\NEW.ZDR"), 0);
  EXPECT_TRUE(fs::is_directory(root / "ZEDRA" / "NEWDIR"));
  EXPECT_FALSE(fs::exists(root / "ZEDRA" / "NEW.ZDR"));
}

}  // namespace
}  // namespace dosfs_test
