#!/usr/bin/env bash
# The Debian package on this machine, end to end: made by tools/package (in the folder given,
# else build-package/), its contents list and its dependencies checked, lintian without errors
# (its warnings printed), installed with dpkg -i and apt-get -f install, each program started
# from a folder outside the source tree with a home of the test's own, the desktop entry, the
# manual pages and the udev rule checked, then purged: nothing of it is left, and the packages
# that apt-get brought for it are purged too.
#
# It changes the machine, so it runs only as root where dpkg and apt-get are, and only when the
# package is not installed already (an installation of the user's is left alone); elsewhere it
# says why and passes.
set -euo pipefail
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
package=zedra-configurator
build=${1:-$root/build-package}

skip() {
  echo "package test skipped: $*"
  exit 0
}
[ "$(id -u)" -eq 0 ] || skip "it installs a package, which needs root"
if ! command -v dpkg >/dev/null || ! command -v apt-get >/dev/null; then skip "it needs dpkg and apt-get"; fi
# One run at a time on the machine, whichever checkout it comes from: a lock on dpkg's own
# folder, which leaves no file behind (dpkg's locks are others, on files inside it).
exec 9</var/lib/dpkg
flock 9
if dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qv '^not-installed$'; then
  skip "$package is installed on this machine already"
fi

source "$root/tools/deps.sh"
zedra_install_packages "${ZEDRA_PACKAGE_CHECK_PACKAGES[@]}"

step() { echo "== package: $*"; }
die() {
  echo "package test FAILED: $*" >&2
  exit 1
}
installed_packages() { dpkg-query -W -f='${db:Status-Status} ${Package}\n' | awk '$1 == "installed" { print $2 }' | sort; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zedra-package-XXXXXX")
installed_packages >"$work/before"
unit_sim=
# Whatever stopped the test, the machine is left as it was found.
leave_as_found() {
  local status=$?
  [ -z "$unit_sim" ] || kill "$unit_sim" 2>/dev/null || true
  if dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qv '^not-installed$'; then
    dpkg --purge "$package" >/dev/null 2>&1 || true
  fi
  local added
  added=$(installed_packages | comm -13 "$work/before" -)
  # shellcheck disable=SC2086
  [ -z "$added" ] || DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq $added >/dev/null 2>&1 || true
  rm -rf "$work"
  exit "$status"
}
trap leave_as_found EXIT

step "building"
deb=$("$root/tools/package" "$build" | tail -n 1)
[ -f "$deb" ] || die "tools/package made no package"
echo "$deb"

step "contents"
# Files and links, without the directories; the line decoder's program is there only when
# the build has it.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | grep -v zedra-trace | sort >"$work/contents"
diff -u "$here/contents.txt" "$work/contents" || die "the contents differ from tests/package/contents.txt"

step "dependencies"
depends=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n' | awk '{ print $1 }' | sort -u)
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
# The Debian package that holds a library as ldd found it (merged /usr: either spelling).
owner() {
  local p
  for p in "$1" "$(readlink -f "$1")" "${1#/usr}" "/usr$1"; do
    dpkg -S "$p" 2>/dev/null | head -n 1 | cut -d: -f1 && return 0
  done
  return 1
}
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  for lib in $(objdump -p "$file" | awk '$1 == "NEEDED" { print $2 }'); do
    path=$(ldd "$file" | awk -v lib="$lib" '$1 == lib { print $3 }')
    [ -n "$path" ] || die "${file#"$work/unpacked"} links $lib, which this machine does not have"
    pkg=$(owner "$path") || die "no package holds $path"
    grep -qx "$pkg" <<<"$depends" || die "${file#"$work/unpacked"} loads $lib of $pkg, which Depends does not name"
  done
done < <(find "$work/unpacked" -type f -print0)

step "lintian"
lintian --allow-root --fail-on error "$deb" || die "lintian reports errors"

step "installing"
dpkg -i "$deb" || true
DEBIAN_FRONTEND=noninteractive apt-get -f install -y -qq >/dev/null
[ "$(dpkg-query -W -f='${db:Status-Status}' "$package")" = installed ] || die "$package is not installed"
comm -13 "$work/before" <(installed_packages) | grep -vx "$package" | sed 's/^/brought by apt-get: /' || true

step "the programs"
export HOME="$work/home"
unset XDG_DATA_HOME XDG_STATE_HOME
mkdir -p "$HOME" "$work/run"
cd "$work/run"
drive="$HOME/.local/share/zedra/C"
printf 'idle\nshot %s\nkey q\n' "$work/menu.png" >"$work/menu.script"
# The files it opens are traced, for the data it loads (the fonts) below.
strace -f -qq -e trace=openat -e status=successful -o "$work/opened" \
  zedra-configurator --headless --com1=sim --com2=none --script="$work/menu.script" 2>"$work/stderr" ||
  die "zedra-configurator did not reach its main menu and quit (status $?): $(cat "$work/stderr")"
[ ! -s "$work/stderr" ] || die "zedra-configurator said: $(cat "$work/stderr")"
for f in /usr/share/zedra/ZEDRA/*; do
  cmp -s "$f" "$drive/ZEDRA/$(basename "$f")" || die "the first run did not copy $f onto the user's drive"
done
# Each data file it read outside its own package belongs to a package that Depends names.
for data in $(grep -o '"/usr/share/[^"]*"' "$work/opened" | tr -d '"' | grep -v '^/usr/share/zedra/' | sort -u); do
  pkg=$(owner "$data") || die "no package holds $data"
  grep -qx "$pkg" <<<"$depends" || die "zedra-configurator reads $data of $pkg, which Depends does not name"
done
# The main menu that the build tree's program draws.
mkdir -p "$work/tree/ZEDRA"
cp "$root"/pc/bgi/files/* "$work/tree/ZEDRA/"
printf 'idle\nshot %s\nkey q\n' "$work/tree.png" >"$work/tree.script"
"$build/app/configurator-en" --headless --com1=sim --com2=none --drive=C="$work/tree" --script="$work/tree.script"
cmp -s "$work/menu.png" "$work/tree.png" || die "the installed configurator's main menu differs from the build's"

printf 'idle\nkey q\n' >"$work/quit.script"
zedra-configurator-it --headless --com1=sim --com2=none --script="$work/quit.script" ||
  die "zedra-configurator-it did not reach its main menu and quit (status $?)"

printf 'idle\nkey 2\nidle\nkey Space\n' >"$work/setup.script"
zedra-setup --headless --script="$work/setup.script" || die "zedra-setup did not install (status $?)"
cmp -s /usr/lib/zedra/diskette/file/ZEDRA_IN.EXE "$drive/ZEDRA/ZEDRA.EXE" ||
  die "zedra-setup did not install the English program as C:\\ZEDRA\\ZEDRA.EXE"

# The simulated unit on a pseudo-terminal, the configurator against it in real time.
coproc unit_sim_out { exec zedra-unit-sim --pty; }
unit_sim=$unit_sim_out_PID
read -r -t 10 pty <&"${unit_sim_out[0]}" || die "zedra-unit-sim printed no pseudo-terminal"
zedra-configurator --headless --realtime --com1="$pty" --com2=none --script="$work/quit.script" ||
  die "zedra-configurator did not reach its main menu through zedra-unit-sim (status $?)"
kill "$unit_sim"
wait "$unit_sim" || die "zedra-unit-sim did not stop cleanly on SIGTERM"
unit_sim=

# The line decoder, when the build has it, on a visit of the live display: its plot opens the
# plotting library's driver by name, which only Depends brings.
if [ -x /usr/bin/zedra-trace ]; then
  printf 'idle\nkey 1\nwait 3000\nkey Esc\nidle\nkey q\n' >"$work/live.script"
  zedra-configurator --headless --com1=sim --com2=none --script="$work/live.script" --transcript="$work/live.txt" ||
    die "zedra-configurator did not show live data and quit (status $?)"
  zedra-trace "$work/live.txt" --plot="$work/live.png" || die "zedra-trace could not plot the live data (status $?)"
  [ "$(head -c 4 "$work/live.png" | od -An -c | tr -d ' ')" = '211PNG' ] || die "zedra-trace wrote no PNG"
fi

step "manual pages and the desktop entry"
for program in /usr/bin/zedra-*; do
  page=$(man -w "$(basename "$program")" 2>/dev/null) || die "$(basename "$program") has no manual page"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || die "$page: $warnings"
done
entry=/usr/share/applications/zedra-configurator.desktop
desktop-file-validate "$entry" || die "$entry does not validate"
command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ "$(command -v "$command")" = "/usr/bin/$command" ] || die "the desktop entry starts $command, which is not installed"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || die "the desktop entry's icon $icon is not installed"
# A visit started as the entry starts it is kept in a session folder of the user's state home:
# the entry's own command line, with the built-in unit for the adapter it would take.
sessions="$HOME/.local/state/zedra/sessions"
read -r -a visit <<<"$(sed -n 's/^Exec=//p' "$entry" | sed 's/--com1=auto/--com1=sim/')"
printf 'idle\nkey 1\nwait 2000\nkey Esc\nidle\nkey q\n' >"$work/visit.script"
"${visit[@]}" --headless --script="$work/visit.script" || die "the desktop entry's command did not run a visit (status $?)"
session=$(find "$sessions" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -1 || true)
[ -n "$session" ] && [ -s "$session/transcript.txt" ] && [ -s "$session/datalog.csv" ] ||
  die "a visit started as the desktop entry starts it left no session folder in $sessions"
if [ -x /usr/bin/zedra-trace ]; then
  zedra-trace "$session" --summary | grep -q '^unit: customer code' || die "zedra-trace --summary does not read $session"
fi

step "the udev rule"
rule=$(dpkg -L "$package" | grep '/rules.d/60-zedra-configurator\.rules$')
grep -Eq '^ACTION!="remove", SUBSYSTEM=="usb-serial", TEST=="latency_timer", ATTR\{latency_timer\}="1"$' "$rule" ||
  die "$rule does not set the latency timer to 1"
# The rule sets the latency timer and nothing else: every assignment of it (KEY="...",
# KEY+="...", KEY:="...", as opposed to the matches == and !=) is that one.
assignments=$(grep -v '^#' "$rule" | grep -oE '(^|, *)[A-Za-z_]+(\{[^}]*\})?(=|\+=|-=|:=)"[^"]*"' | sed 's/^, *//' | sort -u)
[ "$assignments" = 'ATTR{latency_timer}="1"' ] || die "$rule sets more than the latency timer: $(echo $assignments)"
# The scripts: the rule applied to the USB-serial devices only at installation, forgotten at
# removal.
mkdir "$work/control"
dpkg-deb -e "$deb" "$work/control"
grep -q '^ *udevadm trigger --subsystem-match=usb-serial || true$' "$work/control/postinst" ||
  die "the postinst does not trigger the USB-serial devices alone"
grep -q 'udevadm control --reload-rules' "$work/control/postrm" || die "the postrm does not reload the udev rules"
# udev reads every rule whatever the device; a device that no rule changes serves.
if command -v udevadm >/dev/null && [ -e /sys/class/mem/null ]; then
  udevadm test --action=add /sys/class/mem/null >"$work/udev" 2>&1 || true
  grep -q "Reading rules file: .*/rules.d/60-zedra-configurator.rules" "$work/udev" || die "udevadm test did not read $rule"
  if grep "60-zedra-configurator.rules:[0-9]" "$work/udev"; then die "udevadm test finds fault with $rule"; fi
  echo "udevadm test reads $rule without a complaint"
else
  echo "udevadm test is not possible here: $rule checked by its text only"
fi

step "removing"
dpkg --purge "$package" >/dev/null
[ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" != installed ] || die "$package is still installed"
while read -r path; do
  if [ -e "$path" ] || [ -L "$path" ]; then die "$path is left after the purge"; fi
done <"$work/contents"
for dir in /usr/lib/zedra /usr/share/zedra "/usr/share/doc/$package"; do
  [ ! -e "$dir" ] || die "$dir is left after the purge"
done
added=$(installed_packages | comm -13 "$work/before" -)
if [ -n "$added" ]; then
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq $added >/dev/null
fi
installed_packages | cmp -s "$work/before" - || die "the installed packages are not those found before the test"
echo "package test passed"
