// What a real-time wait of the machine can end on, as the host names it: a descriptor that
// becomes readable on a POSIX host, an object that becomes signalled (a HANDLE) on Windows.
#pragma once

namespace pc::host {

#if defined(_WIN32)
using Waitable = void*;
inline constexpr Waitable kNoWaitable = nullptr;
#else
using Waitable = int;
inline constexpr Waitable kNoWaitable = -1;
#endif

}  // namespace pc::host
