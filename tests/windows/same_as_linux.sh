#!/usr/bin/env bash
# The Windows programs under Wine against the Linux ones: the same scripted headless runs in
# both languages (the main menu on the user's own drive C, the live display, a configuration
# change, the diagnosis, a file saved and loaded again, the installer and the program it
# installed) give the same exit status and byte for byte the same screen shots, text shots,
# transcripts and tone logs; zedra-trace gives the same text, CSV, summary, plot and report
# page of a transcript the Linux build recorded; and a recorded run leaves the same session.
#
#   same_as_linux.sh LINUX_BUILD WINDOWS_BUILD
#
# The Wine prefix is the Windows build's own (WINDOWS_BUILD/wine). Its z: drive, which would
# show the whole Linux file system, is removed: the runs see only the distribution (the
# programs in bin\, share\zedra beside them, the diskette) and their own folders, through a
# drive of their own, so that a program reading a Linux path fails here.
set -euo pipefail
golden=$(cd "$(dirname "$0")/../golden" && pwd)
# UTF-8, so that Wine hands the programs the names that are not ASCII as they are.
export LC_ALL=C.UTF-8
linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
source "$(dirname "$0")/stage_script.sh"
# No window of Wine's own (a crash dialog) may wait for a display.
unset DISPLAY

cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The prefix, made once; then the drive of the runs in place of z:.
[ -d "$WINEPREFIX/dosdevices" ] || wineboot -i >/dev/null 2>&1
rm -f "$WINEPREFIX/dosdevices/z:" "$WINEPREFIX/dosdevices/y:"
ln -s "$work" "$WINEPREFIX/dosdevices/y:"
mkdir -p "$work/dist/bin" "$work/dist/share" "$work/lin" "$work/win"
cp "$windows"/app/configurator-en.exe "$windows"/app/configurator-it.exe "$windows"/app/zedra-trace.exe "$work/dist/bin/"
cp -r "$windows/share/zedra" "$work/dist/share/"
cp -r "$windows/diskette" "$work/dist/diskette"

# Runs case $1 on both builds, in a folder of its own for each: the program $2 (configurator-en,
# configurator-it, setup, or a path below the case's folders, which the Windows side takes with
# backslashes), the script $3, the further options after. Drive C is a folder C/ of the case's
# own with the driver files, unless the options name a drive C (an empty C/ is made) or begin
# with "userdrive" (the user's drive, made on first run from the data folder) or "utf8" (a
# folder "Città/" with the driver files: a name Windows' code pages would not keep).
same_run() {
  local name=$1 program=$2 script=$3
  shift 3
  local options=("$@") side
  for side in lin win; do
    local dir=$work/$side/$name
    mkdir -p "$dir"
    printf '%b' "$script" >"$dir/script"
    local drive=(--drive=C=C) c=C
    [ "${options[0]}" != utf8 ] || c=Città
    if [ "${options[0]}" = userdrive ]; then
      drive=()
    elif [[ " ${options[*]} " == *" --drive=C="* ]]; then
      drive=()
      mkdir -p "$dir/C"
    else
      drive=("--drive=C=$c")
      mkdir -p "$dir/$c/ZEDRA"
      cp "$windows"/share/zedra/ZEDRA/* "$dir/$c/ZEDRA/"
    fi
    local run
    case "$side:$program" in
      lin:setup) run=("$linux/diskette/setup") ;;
      win:setup) run=(wine 'y:\dist\diskette\setup.exe') ;;
      lin:configurator-*) run=("$linux/app/$program") ;;
      win:configurator-*) run=(wine "y:\\dist\\bin\\$program.exe") ;;
      lin:*) run=("$work/lin/$program") ;;
      win:*) run=(wine "y:\\win\\${program//\//\\}") ;;
    esac
    local status=0
    (cd "$dir" && XDG_DATA_HOME="$dir/data" "${run[@]}" --headless --com2=none "${drive[@]}" "${options[@]:1}" \
      --script=script --transcript=transcript --tones=tones >stdout 2>stderr) || status=$?
    echo "$status" >"$dir/status"
  done
  compare "$name"
}

# Every output of case $1 the same on both sides.
compare() {
  local name=$1 lin=$work/lin/$1 win=$work/win/$1 f
  local outputs
  outputs=$(cd "$lin" && find . -maxdepth 1 -type f \( -name '*.png' -o -name '*.txt' -o -name '*.html' -o -name transcript \
    -o -name tones -o -name status \) | sort)
  [ -n "$outputs" ] || die "$name: the Linux run left nothing to compare"
  [ "$(cat "$lin/status")" = 0 ] || die "$name: the Linux run ended with $(cat "$lin/status"): $(cat "$lin/stderr")"
  for f in $outputs; do
    [ -e "$win/$f" ] || die "$name: the Windows run did not write $f (status $(cat "$win/status")): $(cat "$win/stderr")"
    cmp -s "$lin/$f" "$win/$f" || die "$name: $f differs between Linux and Windows (see $work, kept)"
  done
  echo "== same on Windows: $name ($(echo "$outputs" | wc -l) outputs)"
}

for lang in en it; do
  same_run "menu-$lang" configurator-$lang 'idle\nshot menu.png\nshot menu.txt\nkey q\n' userdrive --com1=sim
  [ -n "$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Local/zedra/C/ZEDRA/EGAVGA.BGI' 2>/dev/null)" ] ||
    die "menu-$lang: no user's drive C in %LOCALAPPDATA%\\zedra\\C"
  same_run "live-$lang" configurator-$lang 'idle\nkey 1\nwait 2000\nshot live.png\nkey Esc\nidle\nshot menu.png\nkey q\n' \
    - --com1=sim --unit=live=40,80,120,160,200,30,60,90,10
  same_run "conf-$lang" configurator-$lang \
    'idle\nkey 2\nidle\nshot list.png\nkey Down Down Down Down Down Down Enter\nidle\nshot option.png\nkey Down Down Down Down Enter\nidle\nshot chosen.png\nkey Esc\nidle\nshot menu.png\nkey q\n' \
    - --com1=sim --unit=cell:89=00 --unit-dump=dump.txt
  same_run "diag-$lang" configurator-$lang 'idle\nkey 3\nidle\nshot before.png\nkey Enter\nidle\nshot after.png\nkey Esc\nidle\nkey q\n' \
    - --com1=sim
  same_run "file-$lang" configurator-$lang \
    'idle\nkey 4\nidle\nshot files.png\nkey 1\nidle\ntype Prova_1\nidle\nkey Enter\nidle\nshot saved.png\nkey 2\nidle\nshot browser.png\nkey Enter\nidle\nshot loaded.png\nkey Esc\nidle\nkey q\n' \
    - --com1=sim --unit=addr:A2=0A --unit=addr:A3=1A --unit=addr:A4=0D
  # The file saved, byte for byte, and nothing else left on the drive (no temporary file).
  diff -r "$work/lin/file-$lang/C" "$work/win/file-$lang/C" >/dev/null || die "file-$lang: drive C differs after the save"
done
# A drive C whose folder name is not ASCII: the file saved and loaded there, and drive C the same.
same_run file-utf8 configurator-en 'idle\nkey 4\nidle\nkey 1\nidle\ntype Prova_2\nidle\nkey Enter\nidle\nkey 2\nidle\nshot browser.png\nkey Enter\nidle\nkey Esc\nidle\nkey q\n' \
  utf8 --com1=sim
diff -r "$work/lin/file-utf8/Città" "$work/win/file-utf8/Città" >/dev/null || die "file-utf8: drive C differs after the save"

# zedra-trace on the transcript of a golden run (tests/golden/expected, which the Linux programs
# wrote: live data, time-outs and spoilt answers): the readable trace, the CSV, the summary, the
# PNG plot and the report's page with its SVG plot, on both sides.
trace_run() {
  local name=$1 transcript=$2 side
  for side in lin win; do
    local dir=$work/$side/$name run status=0
    mkdir -p "$dir"
    cp "$transcript" "$dir/transcript"
    case $side in
      lin) run=("$linux/app/zedra-trace") ;;
      win) run=(wine 'y:\dist\bin\zedra-trace.exe') ;;
    esac
    (cd "$dir" && "${run[@]}" transcript >text.txt 2>stderr && "${run[@]}" transcript --csv >csv.txt 2>>stderr &&
      "${run[@]}" transcript --summary --vehicle='AB 123 CD' --plot=plot.png --report=report.html >summary.txt \
        2>>stderr) || status=$?
    echo "$status" >"$dir/status"
  done
  compare "$name"
}
trace_run trace-golden "$golden/expected/en_live_faults/transcript.txt"

# A run recorded with --record: its session folder's transcript the same, and its report page
# too but for the visit's date, time and time zone, which are the runs' own (the zone's name is
# the host's: "UTC" on Linux, Windows' own name for it there); both visit lines are shown.
same_run record-en configurator-en 'idle\nkey 1\nwait 3000\nkey Esc\nidle\nkey q\n' - --com1=sim --record=rec
for side in lin win; do
  session=$(find "$work/$side/record-en/rec" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  [ -n "$session" ] && [ -s "$session/report.html" ] || die "record-en: the $side run left no report.html in rec/"
  ln -s "$session" "$work/$side/record-en/session"
  echo "== record-en, $side: $(grep -o '<td>visit</td><td>[^<]*' "$session/report.html" | sed 's/.*<td>//')"
  sed -E 's/[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}[^<]*/DATE/g' "$session/report.html" \
    >"$work/$side/record-en/report-undated.html"
done
cmp -s "$work/lin/record-en/session/transcript.txt" "$work/win/record-en/session/transcript.txt" ||
  die "record-en: the session's transcript differs between Linux and Windows (see $work, kept)"
grep -q '<svg' "$work/win/record-en/report-undated.html" || die "record-en: the Windows report has no plot"
if ! cmp -s "$work/lin/record-en/report-undated.html" "$work/win/record-en/report-undated.html"; then
  diff "$work/lin/record-en/report-undated.html" "$work/win/record-en/report-undated.html" | head -n 20 >&2
  die "record-en: the session's report differs between Linux and Windows beyond its date"
fi
echo "== same on Windows: record-en's session (transcript, report but for its date)"

# The installer from the diskette, into a drive C of its own, then the program it installed,
# which finds its data folder where the Windows installer puts the distribution for the user.
local_app_data=$(find "$WINEPREFIX/drive_c/users" -mindepth 3 -maxdepth 3 -path '*/AppData/Local' ! -path '*/Public/*' |
  head -n 1)
[ -n "$local_app_data" ] || die "the Wine prefix has no user's AppData\\Local"
rm -rf "$local_app_data/zedra/share"
mkdir -p "$local_app_data/zedra/share"
cp -r "$work/dist/share/zedra" "$local_app_data/zedra/share/"
same_run setup-en setup 'idle\nshot languages.png\nkey 2\nidle\nshot done.png\nkey Space\n' - --com1=none --drive=C=C
same_run installed-en setup-en/C/ZEDRA/ZEDRA.EXE 'idle\nshot menu.png\nkey q\n' - --com1=sim --drive=C=../setup-en/C

# A golden run's case (tests/golden/cases) run by the Windows program: its screen and text
# shots, transcript, tones, unit dump and exit status are byte for byte those kept in
# tests/golden/expected, which the Linux programs give.
golden_run() {
  local name=$1 script=$golden/cases/$1.txt expected=$golden/expected/$1 dir=$work/win/golden-$1
  local program options status=0 f
  program=$(sed -n 's/^# program: //p' "$script")
  options=$(sed -n 's/^# options: //p' "$script")
  mkdir -p "$dir/C/ZEDRA"
  cp "$windows"/share/zedra/ZEDRA/* "$dir/C/ZEDRA/"
  cp "$script" "$dir/script"
  # shellcheck disable=SC2086
  (cd "$dir" && wine "y:\\dist\\bin\\configurator-${program:-en}.exe" --headless --com1=sim --com2=none --drive=C=C \
    $options --unit-dump=unit.txt --script=script --transcript=transcript.txt --tones=tones.txt >stdout 2>stderr) ||
    status=$?
  echo "$status" >"$dir/status.txt"
  local outputs
  outputs=$(cd "$expected" && find . -maxdepth 1 -type f \( -name '*.png' -o -name '*.txt' \) \
    ! -name stdout.txt ! -name stderr.txt ! -name drive.txt | sort)
  for f in $outputs; do
    [ -e "$dir/$f" ] || die "golden $name: the Windows run did not write $f (status $status): $(cat "$dir/stderr")"
    cmp -s "$expected/$f" "$dir/$f" || die "golden $name: $f differs from tests/golden/expected (see $work, kept)"
  done
  echo "== same on Windows as golden: $name ($(echo "$outputs" | wc -l) outputs)"
}
golden_run en_live_faults

echo "== the Windows programs ran as the Linux ones in every case"
