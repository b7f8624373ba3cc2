// Starts a Windows program the ways a user's Windows starts it, for the Windows stage's scripts
// (which run under Wine, where the Linux shell gives a program no console at all), and ends with
// its exit status:
//
//   console_run alone PROGRAM ARGS...    on a console made for it alone, its standard handles
//                                        there, as Explorer and the Start menu start a console
//                                        program
//   console_run shared PROGRAM ARGS...   on this program's own console, which it shares, as
//                                        from cmd or PowerShell
//   console_run ctrl-c GO PROGRAM ARGS...  shared, then once the file GO exists the console's
//                                        Ctrl+C sent to it, as a user presses it
//
// (Wine 8 sends no Ctrl+Break from GenerateConsoleCtrlEvent, error 6, and closing its console
// window ends every program on it at once, with no close event: neither is offered.)
//
// Shared, the program's standard handles are this program's. Status 125 when the program cannot be
// started or the event not sent, 124 when it does not end within a minute of the event.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kCannot = 125;
constexpr int kTooLong = 124;
constexpr DWORD kPatienceMs = 60000;

// The command line that gives the program `argv` back: every argument quoted, a backslash
// before a quote doubled as Windows' own parser reads it.
std::wstring command_line(int argc, wchar_t** argv) {
  std::wstring line;
  for (int i = 0; i < argc; ++i) {
    if (i > 0) line += L' ';
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t* c = argv[i]; *c; ++c) {
      if (*c == L'\\') {
        ++backslashes;
        continue;
      }
      line.append(*c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
      backslashes = 0;
      line += *c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
  }
  return line;
}

// Kept on this console: the events sent to the program are sent to this one too.
BOOL WINAPI ignore_event(DWORD) { return TRUE; }

int fail(const char* what) {
  std::fprintf(stderr, "console_run: %s (error %lu)\n", what, ::GetLastError());
  return kCannot;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: console_run alone|shared|ctrl-c GO PROGRAM ARGS...\n");
    return kCannot;
  }
  const std::wstring mode = argv[1];
  const bool alone = mode == L"alone", interrupt = mode == L"ctrl-c";
  if (!alone && !interrupt && mode != L"shared") return fail("unknown way to start");
  const int first = interrupt ? 3 : 2;
  if (argc <= first) return fail("no program named");
  const wchar_t* go = interrupt ? argv[2] : nullptr;

  // Alone, the program's standard handles are its console's; shared, this program's, taken
  // before a console of this program's own replaces them.
  STARTUPINFOW start{};
  start.cb = sizeof start;
  if (!alone) {
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    // Under Wine a program started from a Linux shell may hold a console that is none: one of
    // its own, made anew, is the console the program shares.
    ::FreeConsole();
    if (!::AllocConsole()) return fail("cannot make a console");
    ::SetConsoleCtrlHandler(ignore_event, TRUE);
  }
  std::wstring line = command_line(argc - first, argv + first);
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, !alone, alone ? CREATE_NEW_CONSOLE : 0, nullptr,
                        nullptr, &start, &process))
    return fail("cannot start the program");
  ::CloseHandle(process.hThread);

  DWORD waited = INFINITE;
  if (go) {
    while (::GetFileAttributesW(go) == INVALID_FILE_ATTRIBUTES) {
      if (::WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0) break;
    }
    // To every process on the console, this one (which ignores it) among them.
    if (::WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0 && !::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) {
      const int status = fail("cannot send the console event");
      ::TerminateProcess(process.hProcess, static_cast<UINT>(status));
      return status;
    }
    waited = kPatienceMs;
  }
  if (::WaitForSingleObject(process.hProcess, waited) != WAIT_OBJECT_0) {
    ::TerminateProcess(process.hProcess, kTooLong);
    return kTooLong;
  }
  DWORD status = kCannot;
  ::GetExitCodeProcess(process.hProcess, &status);
  return static_cast<int>(status);
}
