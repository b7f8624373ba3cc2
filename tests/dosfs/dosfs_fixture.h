// The drive the DOS file service tests work on, and what they look at on the host side.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "pc/dos/dos.h"
#include "pc/dos/dosfs.h"
#include "pc/machine_time.h"

namespace pc {
class Machine;
}

namespace dosfs_test {

namespace fs = std::filesystem;

inline void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

inline std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every host entry below `dir` by its relative path, with what it is: "file:" and its bytes,
// "link:" and where it points, or "dir". Two pictures taken before and after a call show all
// it did to the disk, a temporary file left behind included. Paths are written with '/' on
// every host.
inline std::map<std::string, std::string> tree(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::string rel = e.path().lexically_relative(dir).generic_string();
    if (e.is_symlink())
      out[rel] = "link:" + fs::read_symlink(e.path()).string();
    else if (e.is_directory())
      out[rel] = "dir";
    else
      out[rel] = "file:" + contents(e.path());
  }
  return out;
}

// Drive C is a fresh host directory holding ZEDRA\ (Conf.zdr, notes.txt, a subdirectory Old,
// two names DOS cannot show, a dot file) and a link OUT to a directory outside the drive; drive A
// is an empty directory.
class DosFiles : public ::testing::Test {
 protected:
  DosFiles();
  ~DosFiles() override;
  // The machine's drive map, used as the program uses it (Machine::fs), and its time.
  pc::DosFs& drives();
  pc::Micros now() const;

  // The names a search gives, in order.
  static std::vector<std::string> search(const char* pattern, int mask) {
    std::vector<std::string> names;
    dos::ffblk b{};
    for (int r = dos::findfirst(pattern, &b, mask); r == 0; r = dos::findnext(&b)) names.push_back(b.name);
    return names;
  }

  fs::path base, root, outside;
  // Whether the link OUT was made: not where the host makes no links (Wine), which leaves OUT
  // missing, so that what goes through it is refused all the same, and only C:\OUT is free.
  bool linked_out = false;
  std::unique_ptr<pc::Machine> machine;
};

}  // namespace dosfs_test
