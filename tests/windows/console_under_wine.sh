#!/usr/bin/env bash
# The Windows configurator on the consoles Windows gives it, under Wine (console_run, the
# stage's helper, starts it as Windows' own launchers do):
# - started alone on a console of its own, as from the Start menu, a refusal to start (status 2)
#   shows in a box, on an X server of the script's own, saying why (read by box_text, the
#   stage's other helper), until the user dismisses it; from a console it shares (cmd,
#   PowerShell), or headless, it is said on standard error only;
# - Ctrl+C pressed on its console at the main menu stops a real-time run, headless or in a
#   window, as SIGINT does on Linux: status 130, "stopped by SIGINT", the transcript as it was
#   before the key, whole, and the unit dump written.
#
#   console_under_wine.sh WINDOWS_BUILD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export LC_ALL=C
windows=$(cd "$1" && pwd)
source "$(dirname "$0")/stage_script.sh"
source "$here/xvfb.sh"
# The programs through a drive of their own, as console_run starts them by a Windows name: the
# Wine prefix may have no z: drive.
console_run='t:\console_run.exe'
box_text='t:\box_text.exe'
configurator='t:\configurator-en.exe'

cleanup() {
  # Wine's programs end before their display does.
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  stop_xvfb
  rm -f "$WINEPREFIX/dosdevices/t:" "$WINEPREFIX/dosdevices/u:"
  rm -rf "$work"
}
trap cleanup EXIT

[ -d "$WINEPREFIX/dosdevices" ] || wineboot -i >/dev/null 2>&1
ln -sfn "$windows/app" "$WINEPREFIX/dosdevices/t:"
ln -sfn "$work" "$WINEPREFIX/dosdevices/u:"
start_xvfb "$work" || die "Xvfb cannot start here: $(cat "$work/xvfb.err" 2>/dev/null)"
# Wine's server and desktop started on that display before the runs: a box asked for while
# they are still starting was once not shown.
wine "$box_text" 'no such box' || true

# A folder $work/$1 with a drive C holding the driver files.
case_folder() {
  mkdir -p "$work/$1/C/ZEDRA"
  cp "$windows"/share/zedra/ZEDRA/* "$work/$1/C/ZEDRA/"
  echo "$work/$1"
}

reason='--com1: cannot open COM9: there is no such port'
refusal=(--com1=COM9 --com2=none --drive=C=C)

# From the Start menu: the box, titled as the program's window, holds the run until dismissed.
# Return is sent to it again until the program has ended: a key sent before the box reads keys
# is lost. With no window manager, Wine gives keys to the window it has made active: the box is
# raised and clicked on (away from its button) first.
dir=$(case_folder box)
(cd "$dir" && exec wine "$console_run" alone "$configurator" "${refusal[@]}" >stdout 2>stderr) &
program=$!
box=
for _ in $(seq 200); do
  box=$(xdotool search --name '^ZEDRA configurator$' 2>/dev/null | head -n 1 || true)
  [ -z "$box" ] || break
  kill -0 $program 2>/dev/null || break
  sleep 0.1
done
if [ -z "$box" ]; then
  status=0
  wait $program || status=$?
  die "a refusal from the Start menu showed no box (status $status)"
fi
kill -0 $program 2>/dev/null || die "the program did not wait for its box to be dismissed"
# What the program said, its lines broken at spaces to fit the box, and the box's one button.
said=$(wine "$box_text" 'ZEDRA configurator' | tr -d '\r') || die "the box's text cannot be read"
expected="configurator-en.exe: $reason (is the
adapter plugged in?)

OK"
[ "$said" = "$expected" ] || die "the box says: $said"
sent=0
while kill -0 $program 2>/dev/null && [ $sent -lt 100 ]; do
  xdotool windowraise "$box" mousemove --window "$box" 20 20 click 1 2>/dev/null || true
  sleep 0.2
  xdotool key Return 2>/dev/null || true
  sent=$((sent + 1))
  sleep 0.2
done
kill -0 $program 2>/dev/null && { kill $program; die "the box was not dismissed by Return"; }
status=0
wait $program || status=$?
[ "$status" = 2 ] || die "a refusal from the Start menu ended with $status, not 2"
echo "== Windows console: a refusal from the Start menu in a box that says why, dismissed by Return ($sent sent)"

# Without a box: the run ends by itself, with the reason on standard error where that is the
# script's; a box would hold it until the time limit (status 124).
for way in "shared" "alone --headless --realtime"; do
  read -r start extra <<<"$way"
  dir=$(case_folder "nobox-$start${extra:+-headless}")
  status=0
  # shellcheck disable=SC2086
  (cd "$dir" && timeout 60 wine "$console_run" "$start" "$configurator" "${refusal[@]}" $extra >stdout 2>stderr) ||
    status=$?
  [ "$status" = 2 ] || die "a refusal started $way ended with $status, not 2: $(cat "$dir/stderr")"
  [ "$start" = alone ] || grep -qF -- "$reason" "$dir/stderr" ||
    die "a refusal started $way was not said on standard error: $(cat "$dir/stderr")"
  [ -z "$(xdotool search --name '^ZEDRA configurator$' 2>/dev/null)" ] || die "a refusal started $way left a box"
  echo "== Windows console: a refusal started $way ended by itself with 2, in no box"
done

# Ctrl+C at the main menu of a real-time run, headless (128 + SIGINT) and in a window (130, as
# for a window closed). The start-up's exchanges end with the unit's answer, and the menu waits
# for a key: the key is pressed once the transcript holds as many lines as the start-up gives in
# simulated time and ends with that answer.
dir=$(case_folder startup)
printf 'idle\n' >"$dir/script"
(cd "$dir" && wine "$configurator" --headless --com1=sim --com2=none --drive=C=C --script=script \
  --transcript=transcript >/dev/null 2>&1) || true
startup=$(wc -l <"$dir/transcript")
[ "$startup" -gt 2 ] || die "the simulated start-up wrote $startup lines"
for mode in "--headless --realtime" --scale=1; do
  dir=$(case_folder "interrupt${mode%% *}")
  printf 'idle\nwait 600000\n' >"$dir/script"
  # shellcheck disable=SC2086
  (cd "$dir" && exec wine "$console_run" ctrl-c go "$configurator" $mode --com1=sim --com2=none --drive=C=C \
    --script=script --transcript=transcript --unit-dump=dump.txt >stdout 2>stderr) &
  program=$!
  for _ in $(seq 600); do
    if [ -s "$dir/transcript" ] && [ "$(wc -l <"$dir/transcript")" -ge "$startup" ] &&
      [ "$(tail -n 1 "$dir/transcript" | cut -d' ' -f2-3)" = "COM1 RX" ]; then
      break
    fi
    kill -0 $program 2>/dev/null || break
    sleep 0.1
  done
  cp "$dir/transcript" "$dir/before" 2>/dev/null || true
  [ "$(tail -n 1 "$dir/before" 2>/dev/null | cut -d' ' -f2-3)" = "COM1 RX" ] ||
    { kill $program 2>/dev/null; die "$mode: the real-time run never reached its main menu: $(cat "$dir/stderr")"; }
  touch "$dir/go"
  status=0
  wait $program || status=$?
  [ "$status" = 130 ] || die "$mode: Ctrl+C ended the run with $status, not 130: $(cat "$dir/stderr")"
  grep -qF 'stopped by SIGINT' "$dir/stderr" || die "$mode: Ctrl+C's stop was not said: $(cat "$dir/stderr")"
  cmp -s "$dir/before" "$dir/transcript" ||
    die "$mode: the transcript changed at Ctrl+C: $(diff "$dir/before" "$dir/transcript")"
  [ -s "$dir/dump.txt" ] || die "$mode: Ctrl+C's stop wrote no unit dump"
  echo "== Windows console: Ctrl+C stops the run ($mode) with 130, its transcript whole"
done
