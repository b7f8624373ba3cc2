#include "pc/host/host_clock.h"

#include <windows.h>

#include <mmsystem.h>

#include <iterator>

namespace pc::host {

namespace {

// Windows 10 1803 and later; mingw-w64's headers before version 11 do not name it.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
#endif

constexpr std::int64_t kNsPerSecond = 1'000'000'000;
// FILETIME counts 100 ns from 1601; the Unix epoch is this many of them later.
constexpr std::int64_t kFiletimeUnixEpoch = 116'444'736'000'000'000;

std::int64_t counter_frequency() {
  static const std::int64_t frequency = [] {
    LARGE_INTEGER f{};
    ::QueryPerformanceFrequency(&f);
    return static_cast<std::int64_t>(f.QuadPart);
  }();
  return frequency;
}

// The timer each wait with a deadline waits on beside the inputs. A high-resolution waitable
// timer ends within about half a millisecond of its due time; where the host has none (before
// Windows 10 1803, and Wine), a plain waitable timer does, with the system's tick made 1 ms by
// request_fine_timers (it is 15.6 ms otherwise, and the tool polls every millisecond).
HANDLE deadline_timer() {
  static const HANDLE timer = [] {
    HANDLE t = ::CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (t == nullptr) t = ::CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    return t;
  }();
  return timer;
}

}  // namespace

std::int64_t monotonic_ns() {
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  const std::int64_t frequency = counter_frequency();
  const std::int64_t ticks = now.QuadPart;
  return ticks / frequency * kNsPerSecond + ticks % frequency * kNsPerSecond / frequency;
}

std::int64_t wall_clock_us() {
  FILETIME t{};
  ::GetSystemTimePreciseAsFileTime(&t);
  const std::int64_t hundreds = (static_cast<std::int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  return (hundreds - kFiletimeUnixEpoch) / 10;
}

void request_fine_timers() {
  static const bool asked = [] {
    HANDLE probe = ::CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (probe != nullptr) {
      ::CloseHandle(probe);
      return false;
    }
    return ::timeBeginPeriod(1) == TIMERR_NOERROR;
  }();
  (void)asked;
}

bool wait_until(std::span<const Waitable> inputs, bool forever, std::int64_t deadline_ns) {
  HANDLE handles[9];
  DWORD count = 0;
  for (Waitable h : inputs)
    if (h != kNoWaitable && count < std::size(handles) - 1) handles[count++] = h;
  if (!forever) {
    const std::int64_t left_ns = deadline_ns - monotonic_ns();
    if (left_ns <= 0) return false;
    HANDLE timer = deadline_timer();
    if (timer == nullptr) {
      const DWORD ms = static_cast<DWORD>((left_ns + 999'999) / 1'000'000);
      if (count == 0) return ::Sleep(ms), false;
      return ::WaitForMultipleObjects(count, handles, FALSE, ms) < WAIT_OBJECT_0 + count;
    }
    // A negative due time is relative, in 100 ns.
    LARGE_INTEGER due{};
    due.QuadPart = -((left_ns + 99) / 100);
    ::SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
    handles[count] = timer;
    const DWORD result = ::WaitForMultipleObjects(count + 1, handles, FALSE, INFINITE);
    return result < WAIT_OBJECT_0 + count;
  }
  if (count == 0) return ::Sleep(INFINITE), false;
  return ::WaitForMultipleObjects(count, handles, FALSE, INFINITE) < WAIT_OBJECT_0 + count;
}

}  // namespace pc::host
