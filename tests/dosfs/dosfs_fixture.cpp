#include "dosfs_fixture.h"

#include "pc/machine.h"
#include "tests/support/host_link.h"

namespace dosfs_test {

DosFiles::DosFiles() : machine(std::make_unique<pc::Machine>(pc::TimeBase::simulated)) {
  std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(test.begin(), test.end(), '/', '_');  // a parameterised test's name holds one
  base = fs::temp_directory_path() / ("dosfs_test_" + std::to_string(::getpid()) + "_" + test);
  fs::remove_all(base);
  root = base / "c";
  outside = base / "outside";
  fs::create_directories(root / "ZEDRA" / "Old");
  fs::create_directories(outside);
  put(root / "ZEDRA" / "Conf.zdr", "62 bytes or so");
  put(root / "ZEDRA" / "notes.txt", "n");
  put(root / "ZEDRA" / "a_long_name.text", "x");
  put(root / "ZEDRA" / "notes.text", "x");  // a DOS name but for its extension of four
  put(root / "ZEDRA" / ".hidden", "x");
  put(outside / "secret", "s");
  linked_out = test_support::make_link(outside, root / "OUT", true);
  machine->fs().map('C', root.string());
  machine->fs().map('A', (base / "a").string());
  fs::create_directories(base / "a");
}

DosFiles::~DosFiles() {
#ifdef _WIN32  // Windows removes no file that is open or read-only: the machine closes its files first
  machine.reset();
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(base, ec))
    fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add, ec);
#endif
  fs::remove_all(base);
}

pc::DosFs& DosFiles::drives() { return machine->fs(); }
pc::Micros DosFiles::now() const { return machine->now(); }

}  // namespace dosfs_test
