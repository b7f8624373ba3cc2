#!/usr/bin/env bash
# The Windows zip and installer, made by CPack in the Windows build, used as a user would under
# Wine: the zip unpacked and its configurator run; the installer run silently (/S), the files
# it installed checked against the zip's, its Start-menu entry read, the installed configurator
# run; the programs of the relink kits (when the build has them) linked again and run; then the
# uninstaller, which must remove what was installed and leave the user's drive C. Each program
# runs headless with the built-in unit and must reach its main menu, whose shots must be the
# Linux build's. As in same_as_linux.sh the prefix's z: drive is removed, so that no data file
# can be read from a Linux path.
#
#   package_under_wine.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export LC_ALL=C.UTF-8
linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
source "$(dirname "$0")/stage_script.sh"
# No menu entries of Wine's own on the host for the shortcut the installer makes.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
unset DISPLAY

installed=
cleanup() {
  wineserver -k 2>/dev/null || true
  # The prefix's %LOCALAPPDATA%\zedra as it was found: the other scripts of the stage leave
  # there what the next run's programs read (the data folder of same_as_linux.sh).
  if [ -n "$installed" ]; then
    rm -rf "$installed"
    [ ! -e "$work/found" ] || mv "$work/found" "$installed"
  fi
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$windows" && rm -f ./*-win64.zip ./*-win64.exe && cpack >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; die "cpack"; }
zip=$(ls "$windows"/*-win64.zip)
installer=$(ls "$windows"/*-win64.exe)
echo "== packed: $(basename "$zip") ($(stat -c %s "$zip") bytes), $(basename "$installer") ($(stat -c %s "$installer") bytes)"

[ -d "$WINEPREFIX/dosdevices" ] || wineboot -i >/dev/null 2>&1
rm -f "$WINEPREFIX/dosdevices/z:" "$WINEPREFIX/dosdevices/y:"
ln -s "$work" "$WINEPREFIX/dosdevices/y:"
local_app_data=$(find "$WINEPREFIX/drive_c/users" -mindepth 3 -maxdepth 3 -path '*/AppData/Local' ! -path '*/Public/*' |
  head -n 1)
[ -n "$local_app_data" ] || die "the Wine prefix has no user's AppData\\Local"
installed=$local_app_data/zedra
windows_installed=$(cd "$work" && winepath -w "$installed")
# Nothing of an earlier run: no installation, user's drive C or entry (what is there is put
# back at the end).
start_menu=$(dirname "$local_app_data")/Roaming/Microsoft/Windows/Start\ Menu/Programs
rm -f "$start_menu/ZEDRA Configurator.lnk"
[ ! -e "$installed" ] || mv "$installed" "$work/found"

# The Linux configurator's main menu, on a user's drive of its own, for the shots to compare.
mkdir -p "$work/linux"
printf 'idle\nshot menu.png\nshot menu.txt\nkey q\n' >"$work/script"
(cd "$work/linux" && XDG_DATA_HOME=$work/linux/data "$linux/app/configurator-en" --headless --com1=sim --com2=none \
  --script=../script >stdout 2>stderr) || die "the Linux configurator: $(cat "$work/linux/stderr")"

# Runs the Windows program $2 (a Windows path) headless in a folder $1 of its own, on the user's
# drive, to its main menu: the same shots as Linux, status 0.
main_menu() {
  local name=$1 program=$2 dir=$work/$1 status=0 f
  mkdir -p "$dir"
  (cd "$dir" && wine "$program" --headless --com1=sim --com2=none --script='y:\script' >stdout 2>stderr) || status=$?
  [ "$status" = 0 ] || die "$name: $program ended with $status: $(cat "$dir/stderr")"
  for f in menu.png menu.txt; do
    cmp -s "$work/linux/$f" "$dir/$f" || die "$name: $f is not the Linux build's main menu"
  done
  echo "== $name: the main menu, as on Linux"
}

# The zip: one folder, which holds the distribution; its configurator, from the unpacked folder.
(mkdir "$work/unzipped" && cd "$work/unzipped" && cmake -E tar xf "$zip")
top=$(basename "$zip" .zip)
[ "$(ls "$work/unzipped")" = "$top" ] || die "the zip holds more than its folder $top"
unpacked=$work/unzipped/$top
main_menu zip "y:\\unzipped\\$top\\bin\\zedra-configurator.exe"
[ -e "$installed/C/ZEDRA/EGAVGA.BGI" ] || die "zip: no user's drive C in %LOCALAPPDATA%\\zedra\\C"
# The drive made again below, from the installation's own data folder.
rm -rf "$installed"

# What every distribution must hold, whatever else it has (zedra-trace and the PLplot licence
# come with the plot).
for f in bin/zedra-configurator.exe bin/zedra-configurator-it.exe diskette/setup.exe diskette/file/ZEDRA_IN.EXE \
  diskette/file/ZEDRA_IT.EXE diskette/file/EGAVGA.BGI share/zedra/ZEDRA/EGAVGA.BGI share/zedra/ZEDRA/LCOM.CHR \
  share/zedra/consolefonts/default8x16.psf.gz share/zedra/consolefonts/copyright share/zedra/consolefonts/SOURCE \
  share/zedra/hershey-fonts/rowmant.jhf share/zedra/hershey-fonts/copyright licenses/README.txt \
  licenses/SDL2/copyright licenses/libpng/copyright licenses/zlib/copyright licenses/mingw-w64/copyright \
  licenses/common-licenses/GPL-2; do
  [ -s "$unpacked/$f" ] || die "the zip has no $f"
done
grep -q 'Dr. A. V. Hershey' "$unpacked/share/zedra/hershey-fonts/copyright" || die "the Hershey fonts' acknowledgement"
grep -q "console-data $(dpkg-query -W -f='${Version}' console-data)" "$unpacked/share/zedra/consolefonts/SOURCE" ||
  die "the console fonts' source package and version"
if [ -e "$unpacked/bin/zedra-trace.exe" ]; then
  [ -s "$unpacked/licenses/PLplot/copyright" ] && [ -s "$unpacked/relink/README.txt" ] ||
    die "zedra-trace.exe without PLplot's licence and its relink kit"
fi

# The plot, by the zip's zedra-trace unpacked into a folder whose name the C library's narrow
# calls cannot spell as UTF-8 (as a user named with an accent has %LOCALAPPDATA%): PLplot must
# still find its fonts there, and draw the Linux build's picture.
if [ -e "$unpacked/bin/zedra-trace.exe" ]; then
  golden=$here/../golden/expected/en_live_faults/transcript.txt
  cp -r "$unpacked" "$work/Città"
  cp "$golden" "$work/visit.txt"
  "$linux/app/zedra-trace" --plot="$work/linux-plot.png" "$golden" >/dev/null ||
    die "the Linux zedra-trace could not plot the golden visit"
  wine 'y:\Città\bin\zedra-trace.exe' --plot='y:\plot.png' 'y:\visit.txt' >"$work/trace.out" 2>"$work/trace.err" ||
    die "zedra-trace in a folder named Città: $(cat "$work/trace.err")"
  cmp -s "$work/linux-plot.png" "$work/plot.png" || die "zedra-trace in a folder named Città drew another plot"
  echo "== zip: zedra-trace in a folder named Città draws the Linux plot"
fi

# The relink kits: each program linked again with the build's PLplot as the user's own, then
# run: the same answer to --help as the one shipped.
for kit in "$unpacked"/relink/*/; do
  [ -e "$kit/relink.sh" ] || continue
  name=$(basename "$kit")
  # Nothing of the build machine's folders: only the kit's own files and $PLPLOT.
  ! grep -q "'/" "$kit/relink.sh" || die "$name's relink.sh names a folder of the build machine"
  mkdir -p "$work/relink"
  cp -r "$kit" "$work/relink/$name"
  PLPLOT=$windows/libs/prefix sh "$work/relink/$name/relink.sh" >"$work/relink-$name.log" 2>&1 ||
    { cat "$work/relink-$name.log" >&2; die "relink.sh of $name"; }
  wine "y:\\relink\\$name\\$name.exe" --help >"$work/relinked-$name.txt" 2>&1 ||
    die "the relinked $name: $(cat "$work/relinked-$name.txt")"
  wine "y:\\unzipped\\$top\\bin\\$name.exe" --help >"$work/shipped-$name.txt" 2>&1 ||
    die "the shipped $name: $(cat "$work/shipped-$name.txt")"
  cmp -s "$work/shipped-$name.txt" "$work/relinked-$name.txt" || die "the relinked $name answers --help otherwise"
  echo "== relinked: $name"
done

# The installer, silent; Wine's server waited for, since an installer may leave a process behind.
cp "$installer" "$work/setup.exe"
status=0
wine 'y:\setup.exe' /S || status=$?
wineserver -w
[ "$status" = 0 ] || die "the installer ended with $status"
# The files installed are the zip's, byte for byte, beside the uninstaller.
listing() { (cd "$1" && find . -type f | sort); }
[ "$(listing "$installed")" = "$(printf '%s\n' "$(listing "$unpacked")" ./Uninstall.exe | sort)" ] ||
  die "the installer did not install the zip's files: $(diff <(listing "$unpacked") <(listing "$installed") | head)"
while read -r f; do
  cmp -s "$unpacked/$f" "$installed/$f" || die "installed $f differs from the zip's"
done < <(listing "$unpacked")
echo "== installed in %LOCALAPPDATA%\\zedra: $(listing "$unpacked" | wc -l) files, as in the zip"

# The Start-menu entry: the English configurator, the desktop entry's options, in bin\.
shortcut=$start_menu/ZEDRA\ Configurator.lnk
[ -e "$shortcut" ] || die "no Start-menu entry \"ZEDRA Configurator\""
expected="target=$windows_installed\\bin\\zedra-configurator.exe
working_dir=$windows_installed\\bin
arguments=--com1=auto --com2=none --record"
actual=$(python3 "$here/shortcut.py" "$shortcut")
[ "${actual,,}" = "${expected,,}" ] || die "the Start-menu entry starts
$actual
instead of
$expected"
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\zedra-configurator' /v UninstallString \
  >/dev/null 2>&1 || die "no uninstaller in Windows' list of apps"
echo "== the Start-menu entry and the uninstaller's entry"

main_menu installed "$windows_installed\\bin\\zedra-configurator.exe"
[ -e "$installed/C/ZEDRA/EGAVGA.BGI" ] || die "installed: no user's drive C in %LOCALAPPDATA%\\zedra\\C"

# The uninstaller: nothing installed is left, the user's drive stays.
status=0
wine "$windows_installed\\Uninstall.exe" /S || status=$?
wineserver -w
[ "$status" = 0 ] || die "the uninstaller ended with $status"
left=$(cd "$installed" && find . -path ./C -prune -o -print | grep -v '^\.$' || true)
[ -z "$left" ] || die "the uninstaller left $left"
[ ! -e "$shortcut" ] || die "the uninstaller left the Start-menu entry"
! wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\zedra-configurator' >/dev/null 2>&1 ||
  die "the uninstaller left its entry in Windows' list of apps"
[ -e "$installed/C/ZEDRA/EGAVGA.BGI" ] || die "the uninstaller removed the user's drive C"
echo "== uninstalled: nothing left but the user's drive C"
