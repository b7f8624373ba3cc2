// The files a command line names: what is read as a script and what is opened as an output,
// and the message when a path will not do.
#include <unistd.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/host_files.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A folder of the test's own holding a file "script.txt" and a folder "sub"; on Windows also
// "read-only.txt", read-only by its attribute, which holds for every user.
class HostFiles : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = test_support::new_temp_folder("host-files");
    dir_ = pattern;
    fs::create_directory(dir_ / "sub");
    std::ofstream(dir_ / "script.txt", std::ios::binary) << "idle\nkey q\n";
#ifdef _WIN32
    std::ofstream(dir_ / "read-only.txt") << "";
    fs::permissions(dir_ / "read-only.txt", fs::perms::all, fs::perm_options::remove);
#endif
  }
  void TearDown() override {
    std::error_code ec;
#ifdef _WIN32
    fs::permissions(dir_ / "read-only.txt", fs::perms::all, fs::perm_options::add, ec);  // or it cannot go
#endif
    fs::remove_all(dir_, ec);
  }
  std::string in(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

struct BadPath {
  const char* name;
  std::string path;  // "@" stands for the test's folder, in the path and in what the error says
  // A fragment the message must contain, not the whole message. BadInput looks for it as written;
  // BadOutput replaces its "@" first.
  const char* says;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadPath.
// A failure then shows the case's name instead of raw bytes.
void PrintTo(const BadPath& b, std::ostream* out) { *out << b.name; }

// Two fixtures over the same parameter type, so that the input and the output cases are separate
// suites, each with its own list of values.
class BadInput : public HostFiles, public testing::WithParamInterface<BadPath> {};
class BadOutput : public HostFiles, public testing::WithParamInterface<BadPath> {};

// The text with its "@" standing for the folder.
std::string Placed(std::string text, const std::string& dir) {
  // Replaces the first "@" alone: with the folder /tmp/x, "@/none" becomes "/tmp/x/none". A text
  // without one, such as "/dev/zero", comes back unchanged.
  if (std::size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, dir);
  return text;
}

TEST_P(BadInput, IsRefusedNamingThePathAndTheCause) {
  std::string path = Placed(GetParam().path, dir_.string());
  const pc::Result<std::string> read = app::read_input_file(path);
  ASSERT_FALSE(read);
  const std::string& error = read.error();
  EXPECT_EQ(error.rfind("cannot read " + path + ": ", 0), 0u) << error;
  EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

const BadPath kBadInputs[] = {
    {"directory", "@/sub", "it is a directory"},
    {"missing", "@/none.txt", "No such file"},
    {"in_a_missing_folder", "@/none/script.txt", "No such file"},
#ifndef _WIN32  // devices are files of a POSIX host's
    {"endless_device", "/dev/zero", "it is a device"},
    {"empty_device", "/dev/null", "it is a device"},
#endif
};
INSTANTIATE_TEST_SUITE_P(Script, BadInput, testing::ValuesIn(kBadInputs), test_support::CaseName());

TEST_F(HostFiles, InputIsReadWhole) {
  const pc::Result<std::string> read = app::read_input_file(in("script.txt"));
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, "idle\nkey q\n");
}

// A pipe, as a shell's process substitution hands one over, is read to its end. It is named by
// /proc/self/fd, which Windows has not.
#ifndef _WIN32
TEST_F(HostFiles, InputFromAPipeIsReadToItsEnd) {
  int p[2];
  ASSERT_EQ(::pipe(p), 0);
  ASSERT_EQ(::write(p[1], "wait 10\n", 8), 8);
  ::close(p[1]);
  const pc::Result<std::string> read = app::read_input_file("/proc/self/fd/" + std::to_string(p[0]));
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, "wait 10\n");
  ::close(p[0]);
}
#endif

TEST_F(HostFiles, InputLongerThanTheBoundIsRefused) {
  std::ofstream(in("long.txt")) << std::string(app::kMaxInputFile + 1, '#');
  const pc::Result<std::string> over = app::read_input_file(in("long.txt"));
  EXPECT_FALSE(over);
  EXPECT_NE(over.error().find("more than " + std::to_string(app::kMaxInputFile) + " bytes"), std::string::npos)
      << over.error();
  std::ofstream(in("long.txt")) << std::string(app::kMaxInputFile, '#');
  const pc::Result<std::string> bound = app::read_input_file(in("long.txt"));
  EXPECT_TRUE(bound) << "exactly the bound is taken: " << bound.error();
}

TEST_P(BadOutput, IsRefusedNamingThePathAndTheCause) {
#ifdef _WIN32
  // Wine keeps the attribute as the file's mode, which root writes through.
  if (std::string(GetParam().name) == "read_only_for_everyone" && std::ofstream(in("read-only.txt"), std::ios::app))
    GTEST_SKIP() << "this host writes a read-only file all the same";
#endif
  std::string path = Placed(GetParam().path, dir_.string());
  std::string says = Placed(GetParam().says, dir_.string());
  const pc::Result<pc::OutputFile> opened = app::open_output_file(path);
  ASSERT_FALSE(opened);
  const std::string& error = opened.error();
  EXPECT_EQ(error.rfind("cannot write " + path + ": ", 0), 0u) << error;
  EXPECT_NE(error.find(says), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(in("none"))) << "nothing was created";
}

const BadPath kBadOutputs[] = {
    {"directory", "@/sub", "it is a directory"},
    {"in_a_missing_folder", "@/none/tones.txt", "the folder @/none does not exist"},
    {"under_a_file", "@/script.txt/tones.txt", "@/script.txt is not a folder"},
#ifdef _WIN32
    {"read_only_for_everyone", "@/read-only.txt", "Permission denied"},
#else
    // sysfs keeps a read-only file read-only even for root.
    {"read_only_for_everyone", "/sys/kernel/notes", "Permission denied"},
#endif
};
INSTANTIATE_TEST_SUITE_P(Output, BadOutput, testing::ValuesIn(kBadOutputs), test_support::CaseName());

// An output is opened as it is: emptying it is for when the run starts. Whether opening made
// it is told.
TEST_F(HostFiles, OutputIsOpenedAsItWas) {
  pc::Result<pc::OutputFile> opened = app::open_output_file(in("script.txt"));
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_FALSE(opened->created);
  ::close(opened->fd);
  std::ifstream back(in("script.txt"));
  std::string all{std::istreambuf_iterator<char>(back), std::istreambuf_iterator<char>()};
  EXPECT_NE(all, "") << "what the file held is still there";
  opened = app::open_output_file(in("new.txt"));
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_TRUE(opened->created);
  ::close(opened->fd);
}

// A FIFO that nobody reads would keep the open waiting for ever: it is refused at once. One
// with a reader is written. Windows has no named pipes among its files.
#ifndef _WIN32
TEST_F(HostFiles, AFifoIsWrittenOnlyWhenItHasAReader) {
  const std::string fifo = in("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const pc::Result<pc::OutputFile> unread = app::open_output_file(fifo);
  EXPECT_FALSE(unread);
  EXPECT_EQ(unread.error(), "cannot write " + fifo + ": it is a FIFO that nobody reads");
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const pc::Result<pc::OutputFile> read = app::open_output_file(fifo);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(::fcntl(read->fd, F_GETFL) & O_NONBLOCK, 0) << "written blocking, as a file is";
  ::close(read->fd);
  ::close(reader);
}
#endif

TEST_F(HostFiles, OutputInTheWorkingFolderAndOnADeviceIsTaken) {
#ifdef _WIN32
  const pc::Result<pc::OutputFile> null = app::open_output_file("NUL");
#else
  const pc::Result<pc::OutputFile> null = app::open_output_file("/dev/null");
#endif
  EXPECT_TRUE(null) << null.error();
  fs::path before = fs::current_path();
  fs::current_path(dir_);
  const pc::Result<pc::OutputFile> here = app::open_output_file("tones.txt");
  EXPECT_TRUE(here) << here.error();
  fs::current_path(before);
  for (const pc::Result<pc::OutputFile>* opened : {&null, &here})
    if (*opened) ::close((*opened)->fd);
  EXPECT_TRUE(fs::exists(in("tones.txt")));
}

}  // namespace
