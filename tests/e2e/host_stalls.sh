#!/usr/bin/env bash
# Runs a program (the arguments) on a host that keeps stalling it, in one of two ways (STALL):
#   stop   it is stopped for 20 ms every 100 ms (SIGSTOP, then SIGCONT) for as long as it runs;
#   crowd  it is pinned to one processor (STALL_CPU, else the first this script may run on) with
#          three busy loops pinned there beside it.
# The program's status is the status.
case ${STALL:-stop} in
  stop)
    "$@" &
    pid=$!
    while kill -0 "$pid" 2>/dev/null; do
      sleep 0.080
      kill -STOP "$pid" 2>/dev/null || break
      sleep 0.020
      kill -CONT "$pid" 2>/dev/null
    done
    wait "$pid"
    ;;
  crowd)
    # The processor the program has to share.
    cpu=${STALL_CPU:-$(taskset -cp $$ | sed 's/.*: *//; s/[-,].*//')}
    loops=()
    trap 'kill "${loops[@]}" 2>/dev/null' EXIT
    for _ in 1 2 3; do
      taskset -c "$cpu" sh -c 'while :; do :; done' &
      loops+=($!)
    done
    status=0
    taskset -c "$cpu" "$@" || status=$?
    exit "$status"
    ;;
  *) echo "host_stalls.sh: STALL is stop or crowd" >&2; exit 2 ;;
esac
