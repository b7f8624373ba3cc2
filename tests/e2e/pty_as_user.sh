#!/bin/bash
# The configurator run twice against one unit-sim on a pseudo-terminal, by an ordinary user:
# the second run must open the device the first one closed. Root passes the exclusive-use flag
# of a terminal whoever set it, so as root the case runs as an unprivileged user (nobody, or
# the first ordinary user), both programs as that user: a pseudo-terminal root made is not
# another user's to open. It skips (status 77) only where no such user can be taken.
#
#   pty_as_user.sh CONFIGURATOR UNIT_SIM SHARE_DIR
set -u
configurator=$1 unit_sim=$2 share=$3
skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

# The folder of the run, in the test's own temporary folder.
work=$(mktemp -d "${TMPDIR:-/tmp}/pty-as-user-XXXXXX") || fail "no temporary folder"
trap 'kill "$sim" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
sim=
# The command that runs a program as that user, before the program's own: none for an ordinary
# user. unit-sim is started through it in the background as a process of its own (setpriv and
# env hand on to it), so that ending it ends unit-sim.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || skip "running as root, and setpriv (util-linux) is not there to run as another user"
  user=
  for candidate in nobody $(getent passwd | awk -F: '$3 >= 1000 && $3 < 60000 { print $1 }'); do
    if id "$candidate" >/dev/null 2>&1; then user=$candidate; break; fi
  done
  [ -n "$user" ] || skip "running as root, and no unprivileged user to run as"
  group=$(id -gn "$user")
  # The programs are copied where that user may run them (the build folder may be closed to
  # it), with the data folder the configurator finds beside its own.
  chmod 711 "${TMPDIR:-/tmp}" "$work"
  mkdir "$work/user" && chown "$user:$group" "$work/user" || fail "cannot hand a folder to $user"
  as_user=(setpriv --reuid="$user" --regid="$group" --clear-groups env HOME="$work/user")
  echo "running as $user"
else
  mkdir "$work/user"
fi
home=$work/user
mkdir "$home/app" && cp "$configurator" "$unit_sim" "$home/app/" && cp -r "$share" "$home/share" || fail "cannot copy the programs"
chmod -R a+rX "$home"
printf 'idle 20000\nkey q\n' >"$home/script.txt"

"${as_user[@]}" "$home/app/$(basename "$unit_sim")" --pty >"$home/sim.out" 2>"$home/sim.err" &
sim=$!
pty=
for _ in $(seq 100); do
  pty=$(head -n 1 "$home/sim.out" 2>/dev/null)
  [ -n "$pty" ] && break
  sleep 0.1
done
[ -n "$pty" ] || fail "unit-sim printed no terminal: $(cat "$home/sim.err")"

for run in 1 2; do
  "${as_user[@]}" env XDG_DATA_HOME="$home/data" "$home/app/$(basename "$configurator")" --headless --realtime \
    --com1="$pty" --com2=none --script="$home/script.txt" >"$home/run$run.out" 2>"$home/run$run.err"
  status=$?
  [ "$status" -eq 0 ] || fail "run $run against $pty ended with status $status: $(cat "$home/run$run.err")"
done
echo "both runs opened $pty"
