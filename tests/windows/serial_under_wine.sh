#!/usr/bin/env bash
# The serial line of the Windows build under Wine, against the Linux unit-sim on a
# pseudo-terminal that the Wine prefix of the Windows build maps to COM5: the start-up to the
# main menu, the live display, a configuration write the unit's memory shows, a unit that
# answers 12 ms late, and a cable pulled and plugged in again. The main menu and the unit's memory must be what the Linux build's
# headless run with the built-in unit gives, byte for byte.
#
#   serial_under_wine.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail
export LC_ALL=C
linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
source "$(dirname "$0")/stage_script.sh"
unset DISPLAY

unit=
stop_unit() {
  [ -z "$unit" ] || { kill "$unit" 2>/dev/null && wait "$unit" 2>/dev/null; } || true
  unit=
}
cleanup() {
  stop_unit
  wineserver -k 2>/dev/null || true
  rm -f "$WINEPREFIX/dosdevices/com5" "$WINEPREFIX/dosdevices/x:"
  rm -rf "$work"
}
trap cleanup EXIT

[ -d "$WINEPREFIX/dosdevices" ] || wineboot -i >/dev/null 2>&1
# The runs' folders on a drive of their own: the Wine prefix may have no z: drive.
ln -sfn "$work" "$WINEPREFIX/dosdevices/x:"

# Starts unit-sim with the settings given on a new pseudo-terminal, which COM5 then is; its
# memory goes to $work/$1/unit-dump.txt when it is stopped.
start_unit() {
  local dir=$work/$1
  shift
  mkdir -p "$dir"
  "$linux/app/unit-sim" "$@" --pty --unit-dump="$dir/unit-dump.txt" --transcript="$dir/unit-transcript.txt" \
    >"$dir/pty" 2>"$dir/unit-sim.err" &
  unit=$!
  local tries=0
  while [ ! -s "$dir/pty" ]; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] || die "unit-sim printed no pseudo-terminal: $(cat "$dir/unit-sim.err")"
    sleep 0.05
  done
  ln -sfn "$(head -n 1 "$dir/pty")" "$WINEPREFIX/dosdevices/com5"
}

# Runs the English configurator of the Windows build in real time on COM5 with script $2, in
# $work/$1; the headless Linux run of the same script against the built-in unit with the
# settings that follow goes to $work/$1/linux.
run_both() {
  local name=$1 script=$2
  shift 2
  local dir=$work/$name
  mkdir -p "$dir/C/ZEDRA" "$dir/linux/C/ZEDRA"
  cp "$windows"/share/zedra/ZEDRA/* "$dir/C/ZEDRA/"
  cp "$windows"/share/zedra/ZEDRA/* "$dir/linux/C/ZEDRA/"
  printf '%b' "$script" >"$dir/script"
  printf '%b' "$script" >"$dir/linux/script"
  local status=0
  (cd "$dir" && timeout 120 wine "$windows/app/configurator-en.exe" --realtime --headless --com1=COM5 --com2=none \
    --drive=C=C --script=script --transcript=transcript >stdout 2>stderr) || status=$?
  [ "$status" = 0 ] || die "$name: the Windows run on COM5 ended with $status: $(cat "$dir/stderr")"
  grep -q ' COM1 RX ' "$dir/transcript" || die "$name: nothing came from the unit on COM5"
  local args=()
  for setting in "$@"; do args+=("--unit=$setting"); done
  (cd "$dir/linux" && "$linux/app/configurator-en" --headless --com1=sim --com2=none --drive=C=C "${args[@]}" \
    --unit-dump=unit-dump.txt --script=script >stdout 2>stderr) || die "$name: the Linux reference run failed"
  echo "== Win32 serial line under Wine: $name"
}

# The start-up to the main menu and the live display.
start_unit startup
run_both startup 'idle 20000\nshot menu.png\nkey 1\nwait 2000\nshot live.png\nkey Esc\nidle 20000\nkey q\n'
stop_unit
cmp -s "$work/startup/menu.png" "$work/startup/linux/menu.png" || die "startup: the main menu differs from Linux's"
[ -s "$work/startup/live.png" ] && ! cmp -s "$work/startup/live.png" "$work/startup/menu.png" ||
  die "startup: no live display"

# A configuration write: the unit's memory afterwards is the built-in unit's after the same keys.
conf=cell:89=00
start_unit conf "$conf" live=40,80,120,160,200,30,60,90,10
run_both conf 'idle 20000\nkey 2\nidle 20000\nkey Down Down Down Down Down Down Enter\nidle 20000\nkey Down Down Down Down Enter\nidle 20000\nkey Esc\nidle 20000\nkey q\n' \
  "$conf" live=40,80,120,160,200,30,60,90,10
stop_unit
cmp -s "$work/conf/unit-dump.txt" "$work/conf/linux/unit-dump.txt" ||
  die "conf: the unit's memory after the write differs: $(diff "$work/conf/unit-dump.txt" "$work/conf/linux/unit-dump.txt" | head)"

# A unit that answers 12 ms late is still reached.
start_unit late delay=12
run_both late 'idle 20000\nshot menu.png\nkey q\n' delay=12
stop_unit
cmp -s "$work/late/menu.png" "$work/late/linux/menu.png" || die "late: the main menu differs from Linux's"
# A cable pulled in the live display: unit-sim ended, started again on a new pseudo-terminal,
# and COM5 pointed at it. The line opens the port again, and the live display goes on with the
# new unit.
start_unit pull
mkdir -p "$work/pull/C/ZEDRA"
cp "$windows"/share/zedra/ZEDRA/* "$work/pull/C/ZEDRA/"
printf 'idle 20000\nkey 1\nwait 6000\nkey Esc\nidle 30000\nkey q\n' >"$work/pull/script"
(cd "$work/pull" && timeout 120 wine "$windows/app/configurator-en.exe" --realtime --headless --com1=COM5 --com2=none \
  --drive=C=C --script=script --transcript=transcript >stdout 2>stderr; echo $? >status) &
program=$!
sleep 3
stop_unit
sleep 0.5
start_unit plugged-in-again
wait "$program"
stop_unit
[ "$(cat "$work/pull/status")" = 0 ] || die "pull: the Windows run ended with $(cat "$work/pull/status"): $(cat "$work/pull/stderr")"
grep -q ' RX ' "$work/plugged-in-again/unit-transcript.txt" ||
  die "pull: the line never reached the unit plugged in again"
echo "== Win32 serial line under Wine: pull"
echo "== the Win32 serial line served the unit on COM5 in every case"
