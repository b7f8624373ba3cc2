// The temporary files whole files are written through: each call gets a name of its own, and
// nothing found at a name, a planted link above all, is ever opened or written through.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
  const pc::Result<pc::TemporaryFile> made = pc::open_temporary_beside(target, 0600);
  ASSERT_TRUE(made) << made.error();
  ::close(made->fd);
  const std::string first = made->path;
  fs::remove(first);
  const std::string stem = first.substr(0, first.rfind('-') + 1);
  const unsigned used = static_cast<unsigned>(std::stoul(first.substr(stem.size())));
  put(outside / "victim", "kept");
  for (unsigned n = used + 1; n <= used + 10; ++n)
    if (!test_support::make_link(n % 2 ? outside / "victim" : outside / "missing", stem + std::to_string(n) + ".tmp"))
      GTEST_SKIP() << test_support::kNoLinks;
  const auto before = tree(base);

  const pc::Result<pc::TemporaryFile> next = pc::open_temporary_beside(target, 0600);
  ASSERT_TRUE(next) << next.error();
  EXPECT_EQ(::write(next->fd, "new", 3), 3);
  ::close(next->fd);
  const std::string temp = next->path;
  EXPECT_EQ(temp, stem + std::to_string(used + 11) + ".tmp");
  EXPECT_EQ(contents(temp), "new");
  fs::remove(temp);
  EXPECT_EQ(tree(base), before);
}

TEST_F(DosFiles, ATemporaryFileThatCannotBeMadeSaysWhy) {
  const std::string target = (root / "MISSING" / "X").string();
  const pc::Result<pc::TemporaryFile> made = pc::open_temporary_beside(target, 0600);
  ASSERT_FALSE(made);
  EXPECT_EQ(made.system_error(), ENOENT);
  EXPECT_EQ(made.error(), "cannot make a temporary file beside " + target + ": " + std::strerror(ENOENT));
}

TEST_F(DosFiles, ARenameIntoAFreeNameNeverReplaces) {
  put(root / "a", "mine");
  put(root / "b", "theirs");
  const pc::Status refused = pc::rename_into_free_name((root / "a").string(), (root / "b").string());
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.system_error(), EEXIST) << refused.error();
  EXPECT_EQ(contents(root / "a"), "mine");
  EXPECT_EQ(contents(root / "b"), "theirs");
  EXPECT_TRUE(pc::rename_into_free_name((root / "a").string(), (root / "c").string()));
  EXPECT_EQ(contents(root / "c"), "mine");
  EXPECT_FALSE(fs::exists(root / "a"));
}

}  // namespace
}  // namespace dosfs_test
