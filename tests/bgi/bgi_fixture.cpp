#include "bgi_fixture.h"

#include "pc/bgi/text.h"
#include "pc/machine.h"

namespace bgitest {

BgiTest::BgiTest() : machine(std::make_unique<pc::Machine>(pc::TimeBase::simulated)) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "bgi_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name();
  std::replace(name.begin(), name.end(), '/', '_');
  root = fs::path(::testing::TempDir()) / name;
  fs::remove_all(root);
  fs::create_directories(root / "ZEDRA");
  for (const char* f : {"EGAVGA.BGI", "TRIP.CHR", "LCOM.CHR"})
    fs::copy_file(fs::path(BGI_FILES_DIR) / f, root / "ZEDRA" / f);
  machine->fs().map('Z', root.string());
}

BgiTest::~BgiTest() { fs::remove_all(root); }

pc::Video& BgiTest::video() { return machine->video(); }
pc::DosFs& BgiTest::drives() { return machine->fs(); }
pc::Micros BgiTest::now() const { return machine->now(); }
int BgiTest::text_width(const char* text) { return pc::text_width(machine->bgi().text_layout(), text); }
int BgiTest::text_height() { return pc::text_height(machine->bgi().text_layout()); }

}  // namespace bgitest
