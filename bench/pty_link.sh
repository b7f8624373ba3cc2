#!/usr/bin/env bash
# How long a healthy unit takes to answer as the virtual PC sees it over a real pseudo-terminal:
# runs the configurator's start-up N times in real time against unit-sim --pty and reads, from
# the PC's transcript, the time from each request's last byte completing to the answer's first
# byte completing. The tool's answer wait for two bytes is 28 ms from when the last request
# byte is handed to the UART, so the answer's second byte must complete inside that.
# Usage: bench/pty_link.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/c/ZEDRA"
cp "$(dirname "$0")"/../pc/bgi/files/* "$work/c/ZEDRA/"
printf 'idle 20000\nkey q\n' > "$work/script.txt"
for i in $(seq "$runs"); do
  coproc SIM { exec "$build/app/unit-sim" --pty; }
  read -r pty <&"${SIM[0]}"
  "$build/app/configurator-en" --headless --realtime --com1="$pty" --com2=none --drive=C="$work/c" \
    --script="$work/script.txt" --transcript="$work/t$i.txt" >/dev/null 2>&1 || echo "run $i: status $?"
  kill "$SIM_PID"; wait "$SIM_PID" 2>/dev/null || true
done
cat "$work"/t*.txt | awk -v byte=2.0833 '
  $3 == "TX" { end_tx = $1 + (NF - 4) * byte; next }
  $3 == "RX" && end_tx { printf "%.3f\n", $1 - end_tx; end_tx = 0 }' | sort -n | awk -v byte=2.0833 '
  { gaps[++n] = $1 }
  END {
    printf "answers: %d over the pseudo-terminal\n", n
    printf "request end to first answer byte: min %.2f ms, median %.2f ms, max %.2f ms\n", gaps[1], gaps[int((n + 1) / 2)], gaps[n]
    printf "  (unit-sim sends its first byte 1 ms after the request, as it completes one byte time later)\n"
    printf "worst second answer byte, from the last request byte handed to the UART: %.2f ms of the 28 ms wait\n", gaps[n] + 2 * byte
  }'
