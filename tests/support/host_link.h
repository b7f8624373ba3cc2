// Symbolic links made by a test, on any host (host_link_posix.cpp, host_link_win32.cpp):
// std::filesystem makes none on Windows, where a link to a folder is made apart from one to a
// file.
#pragma once

#include <filesystem>

namespace test_support {

// Makes `link` a symbolic link to `target`, a folder's link when `folder`. True once the link is
// there. A POSIX host throws std::filesystem::filesystem_error where it cannot make it; Windows
// gives false where this user may not make links, and under Wine, whose CreateSymbolicLinkW
// (Wine 8) says it succeeded and makes nothing, so the link is looked for after the call.
bool make_link(const std::filesystem::path& target, const std::filesystem::path& link, bool folder = false);

// Why a test that needs links does not run where make_link gives false.
inline constexpr const char* kNoLinks = "this host makes no symbolic links for this user (Wine makes none)";

}  // namespace test_support
