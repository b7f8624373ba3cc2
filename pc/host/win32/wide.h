// UTF-8 names as the wide strings Windows' file calls take, and back: the narrow calls would go
// through the user's code page (1252 and the like), which cannot spell most names.
#pragma once

#include <string>

namespace pc::host {

std::wstring wide(const std::string& utf8);
std::string utf8(const std::wstring& wide);
// errno for the error GetLastError() gives now, for callers that report errors by errno.
int errno_of_last_error();

}  // namespace pc::host
