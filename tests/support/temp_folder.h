// A new folder of a test's own in the temporary folder, on any host: named `stem` and a random
// part, made only where nothing was, so that two tests, two runs or two users never share one.
#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace test_support {

inline std::string new_temp_folder(const std::string& stem) {
  static std::mt19937_64 names{std::random_device{}()};
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path folder = base / (stem + "-" + std::to_string(names() % 1'000'000'000));
    std::error_code ec;
    if (std::filesystem::create_directory(folder, ec)) return folder.string();
  }
  throw std::runtime_error("cannot make a folder of the test's own in " + base.string());
}

}  // namespace test_support
