#!/usr/bin/env bash
# The Windows stage of tools/test: the libraries cross-built from Debian's source packages
# (tools/windows-libs, kept in BUILD/libs), every Windows program cross-built in BUILD with
# tools/mingw-w64-x86_64.cmake, then under Wine the test programs whose subject is portable,
# the scripted runs against the Linux build's (same_as_linux.sh), the Win32 serial line against
# unit-sim (serial_under_wine.sh), the port search (ports_under_wine.sh), the window against the
# Linux build's (window_under_wine.sh), the consoles: the refusal box, Ctrl+C
# (console_under_wine.sh), and the zip and installer that CPack makes, installed and removed
# again (package_under_wine.sh).
#
#   windows_stage.sh BUILD LINUX_BUILD
#
# As root the Debian packages it needs are installed; as another user it names what is missing
# and passes, skipped, as the package stage does.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ZEDRA_ROOT=$(cd "$here/../.." && pwd)
build=$(realpath -m "$1")  # absolute: Wine takes no other prefix
linux=$(realpath -m "$2")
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
# The test programs reach their own folder and their data through the prefix's z: drive, which
# same_as_linux.sh takes away for its runs: it is put back first, for a build folder kept from
# a run before (under Wine a program on no drive does not know its own path). A case that
# needs what this host or Wine has not (a link, say) is skipped, and counted.
[ ! -d "$WINEPREFIX/dosdevices" ] || ln -sfn / "$WINEPREFIX/dosdevices/z:"
started=$SECONDS
while read -r name; do
  program=$build/app/$name.exe
  DISPLAY='' wine "$program" --gtest_brief=1 >"$build/$name.log" 2>&1 ||
    { tail -n 30 "$build/$name.log" >&2; echo "Windows stage FAILED: $name under Wine" >&2; exit 1; }
  ran=$(grep -o '[0-9]* tests\? from [0-9]* test suites\? ran' "$build/$name.log" | cut -d' ' -f1)
  skipped=$(grep -o 'SKIPPED \] [0-9]*' "$build/$name.log" | grep -o '[0-9]*$' || true)
  echo "== under Wine: $name, $ran tests ran, ${skipped:-0} of them skipped"
done <"$build/windows_tests.txt"
echo "== under Wine: the test programs took $((SECONDS - started)) s"
"$here/same_as_linux.sh" "$linux" "$build"
"$here/serial_under_wine.sh" "$linux" "$build"
"$here/ports_under_wine.sh" "$linux" "$build"
"$here/window_under_wine.sh" "$linux" "$build"
"$here/console_under_wine.sh" "$build"
"$here/package_under_wine.sh" "$linux" "$build"
