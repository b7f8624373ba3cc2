// A program file the virtual disk creates can be run on the host: a new .EXE or .COM gets the
// run bits the umask allows, and one that replaces a file gets a run bit for each class that may
// read it. Other files get the host's usual permissions.
#include <cstdio>
#include <ostream>
#include <string>

#include <sys/stat.h>

#include "dosfs_fixture.h"
#include "tests/support/case_name.h"

namespace dosfs_test {
namespace {

struct Creation {
  const char* name;
  int (*open)(const char*);
  const char* path;  // the DOS path written
  const char* host;  // the host file below drive C it lands in
  fs::perms before;  // of the host file there before; none: no file there
  mode_t umask;
  fs::perms after;
};
void PrintTo(const Creation& c, std::ostream* os) { *os << c.name; }

// "0755" and the like, for readable failures.
std::string Octal(fs::perms p) {
  char s[8];
  std::snprintf(s, sizeof s, "%04o", static_cast<unsigned>(p & fs::perms::mask));
  return s;
}

int OpenInPlace(const char* path) { return dos::open(path, dos::OPEN_WRITE); }

// Sets the process's umask for the life of the object.
class Umask {
 public:
  explicit Umask(mode_t m) : saved_(::umask(m)) {}
  ~Umask() { ::umask(saved_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t saved_;
};

class ProgramFiles : public DosFiles, public ::testing::WithParamInterface<Creation> {};

TEST_P(ProgramFiles, GetTheRunBitsTheHostAllows) {
  const Creation& c = GetParam();
  const fs::path host = root / c.host;
  if (c.before != fs::perms::none) {
    put(host, "an older program");
    fs::permissions(host, c.before);
  }
  {
    Umask mask(c.umask);
    int h = c.open(c.path);
    ASSERT_GE(h, 5);
    ASSERT_EQ(dos::write(h, "MZ", 2), 2);
    ASSERT_EQ(dos::close(h), 0);
  }
  ASSERT_TRUE(fs::exists(host));
  EXPECT_EQ(Octal(fs::status(host).permissions()), Octal(c.after));
}

using P = fs::perms;
constexpr P r_w_r_r = P::owner_read | P::owner_write | P::group_read | P::others_read;
constexpr P rwxr_xr_x = r_w_r_r | P::owner_exec | P::group_exec | P::others_exec;

INSTANTIATE_TEST_SUITE_P(
    DosFiles, ProgramFiles,
    ::testing::Values(
        Creation{"new_exe", dos::creat, "C:\\ZEDRA\\ZEDRA.EXE", "ZEDRA/ZEDRA.EXE", P::none, 022, rwxr_xr_x},
        Creation{"new_com_by_creatnew", dos::creatnew, "C:\\ZEDRA\\RUN.COM", "ZEDRA/RUN.COM", P::none, 027,
                 P::owner_all | P::group_read | P::group_exec},
        Creation{"extension_in_lower_case", dos::creat, "C:\\ZEDRA\\tool.exe", "ZEDRA/tool.exe", P::none, 022,
                 rwxr_xr_x},
        Creation{"umask_without_run_bits", dos::creat, "C:\\ZEDRA\\ZEDRA.EXE", "ZEDRA/ZEDRA.EXE", P::none, 0133,
                 P::owner_read | P::owner_write | P::group_read | P::others_read},
        Creation{"new_data_file", dos::creat, "C:\\ZEDRA\\NEW.ZDR", "ZEDRA/NEW.ZDR", P::none, 022, r_w_r_r},
        Creation{"exe_as_the_name_not_the_extension", dos::creat, "C:\\ZEDRA\\EXE", "ZEDRA/EXE", P::none, 022, r_w_r_r},
        Creation{"replacing_a_program_without_run_bits", dos::creat, "C:\\ZEDRA\\PROG.EXE", "ZEDRA/PROG.EXE", r_w_r_r,
                 022, rwxr_xr_x},
        Creation{"replacing_a_program_only_its_owner_reads", dos::creat, "C:\\ZEDRA\\PROG.EXE", "ZEDRA/PROG.EXE",
                 P::owner_read | P::owner_write, 022, P::owner_all},
        Creation{"replacing_a_data_file", dos::creat, "C:\\ZEDRA\\OLD.ZDR", "ZEDRA/OLD.ZDR",
                 P::owner_read | P::owner_write | P::group_read, 022, P::owner_read | P::owner_write | P::group_read},
        Creation{"written_in_place", OpenInPlace, "C:\\ZEDRA\\PROG.EXE", "ZEDRA/PROG.EXE", r_w_r_r, 022, r_w_r_r}),
    test_support::CaseName());

}  // namespace
}  // namespace dosfs_test
