// Settings the unit does not take: each gives an error naming the setting and what is wrong
// with it, and changes nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "peer.h"

namespace unit_test {
namespace {

struct BadSetting {
  std::string setting;
  std::string why;  // a part of the error text
};

// A failing case shows as its setting.
void PrintTo(const BadSetting& b, std::ostream* out) { *out << b.setting; }

class Settings : public testing::TestWithParam<BadSetting> {};

TEST_P(Settings, RefusedWithAReason) {
  unit::Unit u(kCustomer, kSeed);
  std::ostringstream before, after;
  u.dump(before);
  const pc::Status applied = u.apply(GetParam().setting);
  ASSERT_FALSE(applied);
  const std::string& error = applied.error();
  EXPECT_NE(error.find(GetParam().setting), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().why), std::string::npos) << error;
  u.dump(after);
  EXPECT_EQ(before.str(), after.str());
  // Nor did the identification or the answers change.
  Peer peer(u);
  EXPECT_EQ(peer.send({0x01, 0x01}), (Bytes{0x2A, 0x2A}));
  EXPECT_EQ(peer.send({0x12, 0x12}), (Bytes{0x82, 0x03, 0x85}));
  EXPECT_EQ(peer.send({0x07, 0xA6, 0xAD}), (Bytes{0x82, 0x3A, 0xBC}));
}

// A path of this test process's own: ctest runs the cases of this table side by side, and each
// process makes the files when it starts. They go when it ends.
std::string own_path(const std::string& name) {
  static struct Made {
    std::vector<std::string> paths;
    ~Made() {
      for (const std::string& p : paths) ::unlink(p.c_str());
    }
  } made;
  made.paths.push_back(testing::TempDir() + "unit_" + name + "_test_" + std::to_string(getpid()));
  return made.paths.back();
}

std::string file_holding(const std::string& name, const std::string& bytes) {
  std::string path = own_path(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// A named pipe that no program writes: opening it to read would wait for ever. Windows has no
// named pipes among its files.
#ifndef _WIN32
std::string fifo() {
  std::string path = own_path("fifo");
  ::unlink(path.c_str());
  ::mkfifo(path.c_str(), 0600);
  return path;
}
#endif

const BadSetting kBad[] = {
    {"frobnicate=1", "unknown setting"},
    {"hw", "K=V"},
    {"hw=256", "out of range (0 to 255)"},
    {"hw=abc", "not a number"},
    {"hw=0x1G", "not a number"},
    {"hw=", "not a number"},
    {"customer=-1", "not a number"},
    {"refuse=some", "not a number"},
    {"refuse-hw=1.5", "not a number"},
    {"silent=2", "out of range (0 to 1)"},
    {"probe=yes", "not a number"},
    {"delay=600001", "out of range"},
    {"ident=42", "needs 2 numbers"},
    {"ident=42,43,44", "needs 2 numbers"},
    {"ident=42,300", "out of range"},
    {"live=1,2,3", "needs 9 numbers"},
    {"live=1,2,3,4,5,6,7,8,256", "out of range"},
    {"live=motor", "needs 9 numbers"},
    {"seed=x", "not a number"},
    {"cell:3F=01", "the cells are 40 to 9A"},
    {"cell:9B=01", "the cells are 40 to 9A"},
    {"cell:80=1FF", "not a hexadecimal byte"},
    {"cell:0x80=01", "not a hexadecimal byte"},
    {"cell:9A=05", "holds nothing"},
    {"cell:40=05", "holds nothing"},
    {"addr:A1=01", "the addresses are 7A and A2 to DF"},
    {"addr:A6=G0", "not a hexadecimal byte"},
    {"addr=01", "unknown setting"},
    {"diag:44=00,00", "the diagnosis watches are cells 41 to 43"},
    {"diag:41=00", "two hexadecimal bytes"},
    {"diag:41=00,100", "not a hexadecimal byte"},
    {"mem=/nonexistent/unit.zdr", "cannot read"},
    {"mem=" + file_holding("short", "forty bytes, a file of another origin.."), "holds 39 bytes"},
    {"mem=" + file_holding("long", std::string(63, '\x11')), "holds more than 62 bytes"},
    {"mem=/", "/ is a directory"},
#ifndef _WIN32  // devices and named pipes are files of a POSIX host's
    {"mem=/dev/zero", "/dev/zero is not a regular file"},
    {"mem=" + fifo(), "is not a regular file"},
#endif
    {"mem=", "cannot read"},
};

INSTANTIATE_TEST_SUITE_P(Unit, Settings, testing::ValuesIn(kBad));

}  // namespace
}  // namespace unit_test
