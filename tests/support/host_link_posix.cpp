#include "tests/support/host_link.h"

namespace test_support {

bool make_link(const std::filesystem::path& target, const std::filesystem::path& link, bool folder) {
  if (folder)
    std::filesystem::create_directory_symlink(target, link);
  else
    std::filesystem::create_symlink(target, link);
  return true;
}

}  // namespace test_support
