// The temporary files whole files are written through: each call gets a name of its own, and
// nothing found at a name, a planted link above all, is ever opened or written through.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "dosfs_fixture.h"
#include "pc/host/host_file.h"
#include "tests/support/host_link.h"

namespace dosfs_test {
namespace {

// The names follow a sequence; links planted at the next ten of them, pointing at a file
// outside and at a missing one, are passed over and stay as they are.
TEST_F(DosFiles, ATemporaryFileIsNeverOpenedThroughAPlantedLink) {
  const std::string target = (root / "ZEDRA" / "Conf.zdr").string();
  std::string first;
  const int fd = pc::open_temporary_beside(target, 0600, &first);
  ASSERT_GE(fd, 0);
  ::close(fd);
  fs::remove(first);
  const std::string stem = first.substr(0, first.rfind('-') + 1);
  const unsigned used = static_cast<unsigned>(std::stoul(first.substr(stem.size())));
  put(outside / "victim", "kept");
  for (unsigned n = used + 1; n <= used + 10; ++n)
    if (!test_support::make_link(n % 2 ? outside / "victim" : outside / "missing", stem + std::to_string(n) + ".tmp"))
      GTEST_SKIP() << test_support::kNoLinks;
  const auto before = tree(base);

  std::string temp;
  const int next = pc::open_temporary_beside(target, 0600, &temp);
  ASSERT_GE(next, 0);
  EXPECT_EQ(::write(next, "new", 3), 3);
  ::close(next);
  EXPECT_EQ(temp, stem + std::to_string(used + 11) + ".tmp");
  EXPECT_EQ(contents(temp), "new");
  fs::remove(temp);
  EXPECT_EQ(tree(base), before);
}

TEST_F(DosFiles, ATemporaryFileThatCannotBeMadeSaysWhy) {
  std::string temp = "left over";
  errno = 0;
  EXPECT_LT(pc::open_temporary_beside((root / "MISSING" / "X").string(), 0600, &temp), 0);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(temp, "");
}

TEST_F(DosFiles, ARenameIntoAFreeNameNeverReplaces) {
  put(root / "a", "mine");
  put(root / "b", "theirs");
  EXPECT_FALSE(pc::rename_into_free_name((root / "a").string(), (root / "b").string()));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(contents(root / "a"), "mine");
  EXPECT_EQ(contents(root / "b"), "theirs");
  EXPECT_TRUE(pc::rename_into_free_name((root / "a").string(), (root / "c").string()));
  EXPECT_EQ(contents(root / "c"), "mine");
  EXPECT_FALSE(fs::exists(root / "a"));
}

}  // namespace
}  // namespace dosfs_test
