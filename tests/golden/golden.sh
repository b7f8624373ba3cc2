#!/usr/bin/env bash
# The golden runs: scripted headless runs of both language builds and of the installer whose
# every output (screen shots, text shots, transcript, tones, unit dump, exit status, the files
# left on drive C) is kept in expected/, so that a change meant to keep behaviour can show that
# it kept it byte for byte.
#
#   golden.sh check  DISKETTE CONFIGURATOR_EN CONFIGURATOR_IT CASE...   runs each case, compares
#   golden.sh record DISKETTE CONFIGURATOR_EN CONFIGURATOR_IT [CASE...] writes expected/ anew
#
# A case is cases/NAME.txt: a script of the machine, whose first lines may say which program
# runs ("# program: en", "it" or "setup") and which machine options it takes beyond the
# default ones ("# options: --unit=delay=19"). Shots name plain files: they land in the run's
# output folder. check works in TMPDIR and leaves nothing behind.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mode=$1
diskette=$(realpath "$2") en=$(realpath "$3") it=$(realpath "$4")
shift 4
cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
  for f in "$here"/cases/*.txt; do cases+=("$(basename "$f" .txt)"); done
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/golden-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Runs case $1 into folder $2.
run_case() {
  local name=$1 out=$2 script=$here/cases/$1.txt
  local program options
  program=$(sed -n 's/^# program: //p' "$script")
  options=$(sed -n 's/^# options: //p' "$script")
  local drive=$work/$name-c
  rm -rf "$drive" "$out"
  mkdir -p "$drive" "$out"
  local exe machine=(--com1=sim --com2=none)
  case ${program:-en} in
    en) exe=$en ;;
    it) exe=$it ;;
    setup) exe=$diskette/setup machine=(--com1=none --com2=none) ;;
    *) echo "$name: unknown program $program" >&2; return 1 ;;
  esac
  mkdir -p "$drive/ZEDRA"
  if [ "${program:-en}" != setup ]; then cp "$here"/../../pc/bgi/files/* "$drive/ZEDRA/"; fi
  # shellcheck disable=SC2206
  machine+=(--drive=C="$drive" $options)
  # The unit's memory at the end, where a port has the simulated unit.
  local com1= com2= o
  for o in "${machine[@]}"; do
    case $o in --com1=*) com1=${o#--com1=} ;; --com2=*) com2=${o#--com2=} ;; esac
  done
  if [ "$com1" = sim ] || [ "$com2" = sim ]; then machine+=(--unit-dump=unit.txt); fi
  local status=0
  (cd "$out" && "$exe" --headless "${machine[@]}" --script="$script" --transcript=transcript.txt --tones=tones.txt \
    >stdout.txt 2>stderr.txt) || status=$?
  echo "$status" >"$out/status.txt"
  # What the run left on drive C: every name, and the configuration files whole.
  (cd "$drive" && find . -mindepth 1 | LC_ALL=C sort) >"$out/drive.txt"
  find "$drive" -maxdepth 1 -iname '*.zdr' -exec cp {} "$out/" \;
}

failed=0
for name in "${cases[@]}"; do
  if [ "$mode" = record ]; then
    run_case "$name" "$here/expected/$name"
    echo "$name: status $(cat "$here/expected/$name/status.txt")"
  else
    run_case "$name" "$work/$name"
    if ! diff -r "$here/expected/$name" "$work/$name" >"$work/$name.diff"; then
      echo "$name: differs from expected/$name" >&2
      head -40 "$work/$name.diff" >&2
      failed=1
    fi
  fi
done
exit $failed
