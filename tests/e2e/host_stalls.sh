#!/usr/bin/env bash
# Runs a program (the arguments) as a host that stalls it would: it is stopped for STALL_MS
# (default 20) every PERIOD_MS (default 100) with SIGSTOP and continued with SIGCONT, for as
# long as it runs. The program's status is the status.
stall=${STALL_MS:-20} period=${PERIOD_MS:-100}
"$@" &
pid=$!
run=$(printf '0.%03d' $((period - stall))) stop=$(printf '0.%03d' "$stall")
while kill -0 "$pid" 2>/dev/null; do
  sleep "$run"
  kill -STOP "$pid" 2>/dev/null || break
  sleep "$stop"
  kill -CONT "$pid" 2>/dev/null
done
wait "$pid"
