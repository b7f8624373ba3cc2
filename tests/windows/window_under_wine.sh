#!/usr/bin/env bash
# The Windows configurator in its window under Wine, on an X server of the script's own, against
# the Linux build's window on another: the same script, and the same keys sent to the window by
# xdotool (the diagnosis chosen from the main menu while the script waits, then Q once the
# script has run out), give the same exit status, byte for byte the same screen shots and text
# shots, and the same transcript but for its stamps (a window runs in real time, whose
# milliseconds no two runs share). Neither run has a sound device, and neither says anything
# about it on standard error: the Linux run has an empty runtime folder of its own and no
# audio driver named; the Windows one a Windows with no sound driver, Wine's own (which are
# the host's ALSA and the like, and whose messages would be Wine's) left out for the run.
#
#   window_under_wine.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export LC_ALL=C
linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
source "$(dirname "$0")/stage_script.sh"
source "$here/xvfb.sh"

cleanup() {
  # Wine's programs end before their display does.
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  stop_xvfb
  rm -f "$WINEPREFIX/dosdevices/w:"
  rm -rf "$work"
}
trap cleanup EXIT

[ -d "$WINEPREFIX/dosdevices" ] || wineboot -i >/dev/null 2>&1
# The runs' folders on a drive of their own: the Wine prefix may have no z: drive.
ln -sfn "$work" "$WINEPREFIX/dosdevices/w:"
start_xvfb "$work" || die "Xvfb cannot start here: $(cat "$work/xvfb.err" 2>/dev/null)"

# The script shoots the main menu, then waits while the user chooses the diagnosis (key 3), and
# shoots it before and after its test; back at the main menu it waits for the user's Q, which
# ends the run with 0 (a script that runs out with the program waiting for a key ends it with
# 124).
script='idle 20000\nshot menu.png\nshot menu.txt\nwait 10000\nidle 20000\nshot before.png\nshot before.txt\nkey Enter\nidle 20000\nshot after.png\nkey Esc\nidle 20000\nshot back.txt\nwait 30000\n'

# True once the file $1 is there, false when it is not within a minute.
appears() {
  local tries=0
  while [ ! -e "$1" ]; do
    tries=$((tries + 1))
    [ $tries -lt 600 ] || return 1
    sleep 0.1
  done
}

# The key $1 sent to the configurator's window.
key() {
  local window
  window=$(xdotool search --name '^ZEDRA configurator$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && xdotool windowfocus --sync "$window" key "$1" 2>/dev/null
}

# Runs side $1 (lin or win) in $work/$1: the program in its window, the user's keys from here.
window_run() {
  local side=$1 dir=$work/$1
  mkdir -p "$dir/C/ZEDRA" "$dir/runtime"
  chmod 700 "$dir/runtime"
  cp "$windows"/share/zedra/ZEDRA/* "$dir/C/ZEDRA/"
  printf '%b' "$script" >"$dir/script"
  local run=("$linux/app/configurator-en")
  [ "$side" = lin ] || run=(env WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winealsa.drv,winepulse.drv,wineoss.drv=" \
    wine "$windows/app/configurator-en.exe")
  # The host's sound set-up is not the run's: no audio driver, device or sound server named,
  # an empty runtime folder of the run's own.
  (cd "$dir" && exec env -u SDL_AUDIODRIVER -u PULSE_SERVER -u AUDIODEV XDG_RUNTIME_DIR="$dir/runtime" \
    "${run[@]}" --scale=1 --com1=sim --com2=none --drive=C=C --script=script --transcript=transcript \
    >stdout 2>stderr) &
  local program=$!
  # The diagnosis while the script waits after the main menu's text shot. Choosing it talks to
  # the unit at once: 3 is sent again, a little later, only while the transcript has not grown
  # (a key sent as the window takes the focus may be lost). Q, again until the run has ended,
  # once the script has shot the main menu again.
  local sent='' menu_lines
  appears "$dir/menu.txt" || { kill $program; die "$side: the window's run shot no main menu"; }
  # The start-up's last answer is written once the line has been quiet a while.
  for _ in $(seq 50); do
    [ "$(tail -n 1 "$dir/transcript" | cut -d' ' -f2-3)" != "COM1 RX" ] || break
    sleep 0.1
  done
  menu_lines=$(wc -l <"$dir/transcript")
  while [ ${#sent} -lt 4 ] && [ "$(wc -l <"$dir/transcript")" -le "$menu_lines" ]; do
    key 3 || true
    sent+=3
    for _ in $(seq 20); do
      [ "$(wc -l <"$dir/transcript")" -le "$menu_lines" ] || break
      sleep 0.1
    done
  done
  appears "$dir/back.txt" || sent=
  while [ -n "$sent" ] && kill -0 $program 2>/dev/null && [ ${#sent} -lt 100 ]; do
    key q || true
    sent+=q
    sleep 0.2
  done
  if kill -0 $program 2>/dev/null; then
    kill $program
    die "$side: the window did not take the keys 3 and Q (sent: ${sent:-none})"
  fi
  local status=0
  wait $program || status=$?
  [ "$status" = 0 ] || die "$side: the window's run ended with $status: $(cat "$dir/stderr")"
  ! cmp -s "$dir/menu.png" "$dir/before.png" || die "$side: the window did not take the key 3 (still the main menu)"
  [ ! -s "$dir/stderr" ] || die "$side: the window's run said on standard error: $(cat "$dir/stderr")"
  grep -q 'COM1 RX' "$dir/transcript" || die "$side: the transcript holds no exchange"
}

window_run lin
window_run win
for f in menu.png menu.txt before.png before.txt after.png back.txt; do
  [ -e "$work/win/$f" ] || die "the Windows window wrote no $f"
  cmp -s "$work/lin/$f" "$work/win/$f" || die "$f differs between the Linux and the Windows window"
done
cmp -s <(cut -d' ' -f2- "$work/lin/transcript") <(cut -d' ' -f2- "$work/win/transcript") ||
  die "the transcripts differ but for their stamps: $(diff <(cut -d' ' -f2- "$work/lin/transcript") \
    <(cut -d' ' -f2- "$work/win/transcript") | head -n 5)"
echo "== the Windows window under Wine: keys taken, the same shots, text shots and transcript as Linux's"
