#!/usr/bin/env bash
# The configurator in real time, as an installer runs it: live cycles of the parameter display
# as a share of the link's physical limit, and the CPU the program takes while it waits at the
# main menu, while it searches the ports for an absent unit and while it shows live data.
#
# Four ways to run: headless or in its window (on an X server of the benchmark's own), with the
# built-in simulated unit or with unit-sim over a pseudo-terminal. The limit of a live cycle is
# its 13 bytes at 4800 baud 8N1 (27.08 ms) and the unit's 1 ms turnaround: 35.6 cycles a second.
# A cycle is taken from request to request where no other exchange comes between (the display
# reads the status address when the default flag moves). CPU shares are of one core, read from
# /proc over the quiet middle of each phase.
#
# Usage: bench/realtime.sh [BUILD_DIR] [LIVE_SECONDS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
live_s=${2:-10}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
mkdir -p "$work/c/ZEDRA"
cp "$root"/pc/bgi/files/* "$work/c/ZEDRA/"
ticks=$(getconf CLK_TCK)

display=""
start_x() {
  [ -n "$display" ] && return 0
  Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$work/display" 2>"$work/xvfb.err" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  display=:$(head -n 1 "$work/display")
}

# CPU ticks of process $1 (all its threads), with the host time in ms, every 100 ms until it ends.
sample_cpu() {
  local pid=$1 out=$2
  while [ -r "/proc/$pid/stat" ]; do
    local stat
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || break
    stat=${stat##*) }
    # After the command name: field 14 (utime) and 15 (stime) are the 12th and 13th here.
    set -- $stat
    echo "$(($(date +%s%N) / 1000000)) $((${12} + ${13}))" >>"$out"
    sleep 0.1
  done
}

# Share of one core between host times $2 and $3 (ms) in the samples of file $1.
cpu_share() {
  awk -v from="$2" -v to="$3" -v ticks="$ticks" '
    $1 >= from && t0 == "" { t0 = $1; c0 = $2 }
    $1 <= to { t1 = $1; c1 = $2 }
    END { if (t1 > t0) printf "%.1f %%", 100 * (c1 - c0) / ticks / ((t1 - t0) / 1000); else print "?" }' "$1"
}

# Runs the configurator ($1: headless or window; $2: sim or pty) with the script in $3 for at
# most $4 seconds; leaves its transcript, CPU samples and start time (ms) in $work/$5.*.
run() {
  local how=$1 unit=$2 script=$3 limit=$4 name=$5 unit_settings=${6:-}
  local args=(--script="$work/$name.script" --transcript="$work/$name.transcript" --com2=none --drive=C="$work/c")
  printf '%b' "$script" >"$work/$name.script"
  if [ "$unit" = sim ]; then
    args+=(--com1=sim)
    [ -n "$unit_settings" ] && args+=(--unit="$unit_settings")
  else
    coproc SIM { exec "$build/app/unit-sim" $unit_settings --pty; }
    pids+=($SIM_PID)
    local pty
    read -r pty <&"${SIM[0]}"
    args+=(--com1="$pty")
  fi
  if [ "$how" = headless ]; then
    args+=(--headless --realtime)
  else
    start_x
    args+=(--scale=1)
  fi
  rm -f "$work/$name.cpu"
  echo $(($(date +%s%N) / 1000000)) >"$work/$name.start"
  DISPLAY=$display timeout "$limit" "$build/app/configurator-en" "${args[@]}" >/dev/null 2>"$work/$name.err" &
  local pid=$!
  # timeout's child is the configurator.
  local child=""
  for _ in $(seq 50); do child=$(pgrep -P "$pid" | head -n 1 || true); [ -n "$child" ] && break; sleep 0.02; done
  [ -n "$child" ] && sample_cpu "$child" "$work/$name.cpu" &
  local sampler=$!
  wait "$pid" || true
  wait "$sampler" 2>/dev/null || true
  if [ "$unit" = pty ]; then kill "$SIM_PID" 2>/dev/null || true; wait "$SIM_PID" 2>/dev/null || true; fi
}

printf '%-18s %14s %9s %10s %10s %13s\n' "run" "cycle ms" "cycles/s" "of limit" "menu CPU" "live CPU"
for how in headless window; do
  for unit in sim pty; do
    name="$how-$unit"
    run "$how" "$unit" "idle 20000\nwait 5000\nkey 1\nwait $((live_s * 1000))\nkey Esc\nidle 20000\nkey q\n" \
      $((live_s + 30)) "$name"
    start=$(cat "$work/$name.start")
    # Machine time 0 is within milliseconds of the start; the phases are seconds long.
    read -r cycle first last menu_from menu_to < <(awk '
      { t = $1; if (prev != "" && t - prev > gap) { gap = t - prev; gap_from = prev; gap_to = t }; prev = t }
      $3 == "TX" && $4 == "0B" { if (first == "") first = t; if (last_live != "" && !between) { sum += t - last_live; n++ }
                                 last_live = t; last = t; between = 0; next }
      $3 == "TX" && first != "" { between = 1 }
      END { printf "%.3f %d %d %d %d\n", n ? sum / n : 0, first, last, gap_from, gap_to }' "$work/$name.transcript")
    menu=$(cpu_share "$work/$name.cpu" $((start + menu_from + 500)) $((start + menu_to - 500)))
    live=$(cpu_share "$work/$name.cpu" $((start + first + 500)) $((start + last - 500)))
    awk -v c="$cycle" -v n="$name" -v m="$menu" -v l="$live" 'BEGIN {
      limit = 13 * 10 / 4.8 + 1
      printf "%-18s %14.2f %9.2f %10.3f %10s %13s\n", n, c, 1000 / c, limit / c, m, l }'
  done
done

echo
printf '%-18s %16s\n' "port search" "CPU"
for how in headless window; do
  for unit in sim pty; do
    name="search-$how-$unit"
    run "$how" "$unit" "wait 60000\n" 14 "$name" probe=0
    start=$(cat "$work/$name.start")
    printf '%-18s %16s\n' "$how-$unit" "$(cpu_share "$work/$name.cpu" $((start + 2000)) $((start + 12000)))"
  done
done
