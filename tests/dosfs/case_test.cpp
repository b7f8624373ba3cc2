// Host names that differ only in case fold to one DOS name: the name is seen once and always
// means the same host file, the exact upper-case name when there is one, else the first in
// byte order.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "dosfs_fixture.h"
#include "tests/support/case_name.h"

namespace dosfs_test {
namespace {

struct Folding {
  const char* name;
  // Needs a case-sensitive host file system, where these names are separate files.
  std::vector<std::string> hosts;  // host names in C:\PAIR, each file holding its own name
  std::string meant;
};
// Found by GoogleTest through the namespace of Folding; without it a failing case would be printed
// as raw bytes.
void PrintTo(const Folding& c, std::ostream* os) { *os << c.name; }

class FoldedNames : public DosFiles, public ::testing::WithParamInterface<Folding> {
 protected:
  // The DosFiles constructor has already made a fresh drive C for this one test, so a test may
  // delete or replace files without disturbing the others.
  FoldedNames() {
    fs::create_directories(root / "PAIR");
    for (const std::string& h : GetParam().hosts)  // the meant file one byte shorter than the others
      put(root / "PAIR" / h, h + std::string(h == GetParam().meant ? 1 : 2, '!'));
  }
  fs::path meant() const { return root / "PAIR" / GetParam().meant; }
};

// The size tells which host file stands behind the one name listed: "KEEP.ZDR" with one "!" is 9
// bytes, while its rival "keep.zdr" with two is 10.
TEST_P(FoldedNames, AreListedOnceWithTheMeantFile) {
  std::vector<std::string> names;
  std::vector<std::uint32_t> sizes;
  dos::ffblk b{};
  for (int r = dos::findfirst("C:\\PAIR\\*.ZDR", &b, 0x37); r == 0; r = dos::findnext(&b)) {
    names.push_back(b.name);
    sizes.push_back(b.size);
  }
  EXPECT_EQ(names, std::vector<std::string>{"KEEP.ZDR"});
  EXPECT_EQ(sizes, std::vector<std::uint32_t>{static_cast<std::uint32_t>(fs::file_size(meant()))});
}

TEST_P(FoldedNames, AreReadAsTheMeantFileWhateverTheSpelling) {
  const std::string expected = contents(meant());
  for (const char* spelling : {"C:\\PAIR\\KEEP.ZDR", "C:\\PAIR\\keep.zdr", "c:\\pair\\Keep.Zdr"}) {
    SCOPED_TRACE(spelling);
    EXPECT_EQ(drives().resolve(spelling).value_or(""), meant().string());
    EXPECT_EQ(dos::access(spelling), 0);
    int h = dos::open(spelling, dos::OPEN_READ);
    ASSERT_GE(h, 5);
    char back[32] = {};
    EXPECT_EQ(dos::read(h, back, sizeof back), static_cast<int>(expected.size()));
    EXPECT_EQ(std::string(back, expected.size()), expected);
    dos::close(h);
  }
}

TEST_P(FoldedNames, DeleteAndReplaceActOnTheMeantFileOnly) {
  // A picture of the files that must stay untouched, taken before the first call; both later
  // comparisons build on it.
  auto others = tree(root / "PAIR");
  others.erase(GetParam().meant);

  int h = dos::creat("C:\\PAIR\\keep.zdr");
  ASSERT_GE(h, 5);
  EXPECT_EQ(dos::write(h, "new", 3), 3);
  EXPECT_EQ(dos::close(h), 0);
  auto replaced = others;
  // The key is the meant host spelling, so creat through "keep.zdr" must empty that file and
  // neither rename it nor add another.
  replaced[GetParam().meant] = "file:new";
  EXPECT_EQ(tree(root / "PAIR"), replaced);

  EXPECT_EQ(dos::unlink("C:\\PAIR\\keep.zdr"), 0);
  EXPECT_EQ(tree(root / "PAIR"), others);
}

// Upper-case letters come before lower-case ones in byte order: "Keep.zdr" precedes "keep.zdr" at
// the first letter, and "kEEP.zdr" precedes "keEP.ZDR" at the second.
INSTANTIATE_TEST_SUITE_P(
    DosFiles, FoldedNames,
    ::testing::Values(Folding{"upper_case_name_is_meant", {"keep.zdr", "KEEP.ZDR"}, "KEEP.ZDR"},
                      Folding{"without_upper_case_first_in_byte_order", {"keep.zdr", "Keep.zdr"}, "Keep.zdr"},
                      Folding{"three_spellings", {"keep.zdr", "keEP.ZDR", "kEEP.zdr"}, "kEEP.zdr"}),
    test_support::CaseName());

TEST_F(DosFiles, DirectoriesDifferingInCaseAreOneDirectory) {
  fs::create_directories(root / "sub");
  fs::create_directories(root / "SUB");
  put(root / "sub" / "X.ZDR", "lower");
  put(root / "SUB" / "X.ZDR", "upper");
  std::vector<std::string> dirs = search("C:\\*.*", dos::A_DIREC);
  std::sort(dirs.begin(), dirs.end());
  // ZEDRA comes from the fixture, whose link OUT is not listed because it leads off the drive.
  EXPECT_EQ(dirs, (std::vector<std::string>{"SUB", "ZEDRA"}));
  ASSERT_EQ(dos::chdir("C:\\sub"), 0);
  int h = dos::open("x.zdr", dos::OPEN_READ);
  ASSERT_GE(h, 5);
  // Both files hold five bytes, so only the text read shows that chdir to "sub" went to the host's
  // SUB.
  char back[8] = {};
  EXPECT_EQ(dos::read(h, back, sizeof back), 5);
  EXPECT_EQ(std::string(back, 5), "upper");
  dos::close(h);
}

}  // namespace
}  // namespace dosfs_test
