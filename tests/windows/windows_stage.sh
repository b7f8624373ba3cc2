#!/usr/bin/env bash
# The Windows stage of tools/test: the libraries cross-built from Debian's source packages
# (tools/windows-libs, kept in BUILD/libs), every Windows program cross-built in BUILD with
# tools/mingw-w64-x86_64.cmake, then under Wine the test programs whose subject is portable,
# the scripted runs against the Linux build's (same_as_linux.sh), the Win32 serial line against
# unit-sim (serial_under_wine.sh), the port search (ports_under_wine.sh), the window against the
# Linux build's (window_under_wine.sh), and the consoles: the refusal box, Ctrl+C
# (console_under_wine.sh).
#
#   windows_stage.sh BUILD LINUX_BUILD
#
# As root the Debian packages it needs are installed; as another user it names what is missing
# and passes, skipped, as the package stage does.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ZEDRA_ROOT=$(cd "$here/../.." && pwd)
build=$1
linux=$2
source "$ZEDRA_ROOT/tools/deps.sh"

skip() {
  echo "Windows stage skipped: $*"
  exit 0
}
if [ "$(id -u)" -ne 0 ]; then
  zedra_install_packages "${ZEDRA_WINDOWS_PACKAGES[@]}" 2>&1 || skip "packages missing (above)"
else
  zedra_install_packages "${ZEDRA_WINDOWS_PACKAGES[@]}"
fi
status=0
prefix=$("$ZEDRA_ROOT/tools/windows-libs" "$build/libs") || status=$?
[ "$status" -ne 2 ] || skip "the libraries cannot be fetched (above)"
[ "$status" -eq 0 ] || exit "$status"
ZEDRA_WINDOWS_PREFIX=$prefix zedra_build "$build" Release -DCMAKE_TOOLCHAIN_FILE="$ZEDRA_ROOT/tools/mingw-w64-x86_64.cmake"
# The test programs the Windows build has (tests/CMakeLists.txt names them), each run whole.
export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
while read -r name; do
  program=$build/app/$name.exe
  DISPLAY='' wine "$program" --gtest_brief=1 >"$build/$name.log" 2>&1 ||
    { tail -n 30 "$build/$name.log" >&2; echo "Windows stage FAILED: $name under Wine" >&2; exit 1; }
  echo "== under Wine: $name, $(grep -o '[0-9]* tests from' "$build/$name.log" | head -n 1 | cut -d' ' -f1) tests passed"
done <"$build/windows_tests.txt"
"$here/same_as_linux.sh" "$linux" "$build"
"$here/serial_under_wine.sh" "$linux" "$build"
"$here/ports_under_wine.sh" "$linux" "$build"
"$here/window_under_wine.sh" "$linux" "$build"
"$here/console_under_wine.sh" "$build"
