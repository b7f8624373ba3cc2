#!/usr/bin/env bash
# The soak's figure as the README gives it: bench_soak of a build run RUNS times one after the
# other (default 5), each run's machine seconds a host second, then the smallest, the median and
# the largest of them, with the host's load before and after (other work on the machine takes
# from the figure: give the load with it).
#
# Usage: bench/soak_runs.sh [BUILD_DIR] [RUNS]   (BUILD_DIR a Release build, build-release)
set -euo pipefail
build=$(cd "${1:-build-release}" && pwd)
runs=${2:-5}
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
figures=()
for i in $(seq "$runs"); do
  figure=$("$build/bench/bench_soak" 2>/dev/null | grep -o 'machine_s_per_s=[0-9.]*k\?' | cut -d= -f2)
  case $figure in *k) figure=$(awk -v f="${figure%k}" 'BEGIN { printf "%.0f", f * 1000 }') ;; esac
  echo "run $i: $figure"
  figures+=("$figure")
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%s\n' "${figures[@]}" | sort -n | awk '{ v[NR] = $1 } END {
  printf "machine s a host s: min %d, median %d, max %d over %d runs\n", v[1], v[int((NR + 1) / 2)], v[NR], NR }'
