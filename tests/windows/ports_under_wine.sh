#!/usr/bin/env bash
# The port search of the Windows build under Wine: --list-ports names a COM port linked to the
# Linux unit-sim's pseudo-terminal, and says of one whose device is gone that it is missing;
# --com1=auto finds the USB-serial adapter and runs against the unit there, its main menu the
# built-in unit's.
#
# Wine's device manager has no ports class, and HARDWARE\DEVICEMAP\SERIALCOMM (the fallback
# the search reads) lists only the serial devices Wine found itself (/dev/ttyS0 as COM1, as a
# port on the board): a dosdevices\comN link made by hand is opened but never listed. The
# ports here are listed as a USB-serial adapter's driver lists them, \Device\VCPn, in that
# volatile key of a Wine server kept up for the script. That another program has a port open
# is not shown: Wine opens a serial device for any number of programs.
#
#   ports_under_wine.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail
export LC_ALL=C
linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
source "$(dirname "$0")/stage_script.sh"
unset DISPLAY
configurator=$windows/app/configurator-en.exe

unit=
cleanup() {
  [ -z "$unit" ] || { kill "$unit" 2>/dev/null && wait "$unit" 2>/dev/null; } || true
  wineserver -k 2>/dev/null || true
  rm -f "$WINEPREFIX/dosdevices/com6" "$WINEPREFIX/dosdevices/com8" "$WINEPREFIX/dosdevices/v:"
  rm -rf "$work"
}
trap cleanup EXIT

[ -d "$WINEPREFIX/dosdevices" ] || wineboot -i >/dev/null 2>&1
# The runs' folders on a drive of their own: the Wine prefix may have no z: drive.
ln -sfn "$work" "$WINEPREFIX/dosdevices/v:"
wineserver -p
"$linux/app/unit-sim" --pty >"$work/pty" 2>"$work/unit-sim.err" &
unit=$!
for _ in $(seq 100); do
  [ ! -s "$work/pty" ] || break
  sleep 0.05
done
[ -s "$work/pty" ] || die "unit-sim printed no pseudo-terminal: $(cat "$work/unit-sim.err")"
ln -sfn "$(head -n 1 "$work/pty")" "$WINEPREFIX/dosdevices/com6"
ln -sfn "$work/unplugged" "$WINEPREFIX/dosdevices/com8"
for port in 6:0 8:1; do
  wine reg add 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v "\\Device\\VCP${port#*:}" /d "COM${port%:*}" /f >/dev/null 2>&1 ||
    die "the registry of the Wine prefix cannot be written"
done

# Standard output is text on Windows, its lines ended with CR LF.
listed=$(wine "$configurator" --list-ports | tr -d '\r') || die "--list-ports ended with $?"
# The adapters first, in the order of their numbers, then the board's ports.
expected='  COM6
      \Device\VCP0, USB-serial adapter
      may be opened by this user
  COM8
      \Device\VCP1, USB-serial adapter
      cannot be opened: it is missing'
[ "$(echo "$listed" | sed -n 2,7p)" = "$expected" ] || die "--list-ports listed: $listed"
echo "== Windows ports under Wine: --list-ports names COM6 on unit-sim, and COM8 as missing"

mkdir -p "$work/auto/C/ZEDRA" "$work/sim/C/ZEDRA"
for run in auto sim; do
  cp "$windows"/share/zedra/ZEDRA/* "$work/$run/C/ZEDRA/"
  printf 'idle\nshot menu.txt\nkey q\n' >"$work/$run/script"
done
status=0
(cd "$work/auto" && timeout 120 wine "$configurator" --headless --realtime --com1=auto --com2=none --drive=C=C \
  --script=script --transcript=transcript >stdout 2>stderr) || status=$?
[ "$status" = 0 ] || die "--com1=auto ended with $status: $(cat "$work/auto/stderr")"
grep -qF -- '--com1=auto: COM1 is COM6 (COM6, \Device\VCP0)' "$work/auto/stderr" ||
  die "--com1=auto did not say it took COM6: $(cat "$work/auto/stderr")"
grep -q ' COM1 RX ' "$work/auto/transcript" || die "--com1=auto: nothing came from the unit on COM6"
(cd "$work/sim" && wine "$configurator" --headless --com1=sim --com2=none --drive=C=C --script=script \
  >stdout 2>stderr) || die "the run with the built-in unit failed: $(cat "$work/sim/stderr")"
cmp -s "$work/sim/menu.txt" "$work/auto/menu.txt" || die "the main menu on COM6 is not the built-in unit's"
echo "== Windows ports under Wine: --com1=auto takes the adapter COM6 and reaches the main menu"
