# shellcheck shell=bash
# An X server of a script's own, for the Windows stage's scripts that need a display: sourced,
# `start_xvfb FOLDER` starts Xvfb on a display number drawn from a wide range (never the lowest
# free one, which a server still shutting down may just have given back; a number taken makes
# Xvfb end at once, and another is tried), its messages in FOLDER/xvfb.err, and exports
# DISPLAY once it serves. `stop_xvfb` ends it.
xvfb_pid=
start_xvfb() {
  local folder=$1 attempt number said
  for attempt in $(seq 20); do
    number=$((100 + (RANDOM * 32768 + RANDOM + attempt * 131) % 5000))
    rm -f "$folder/xvfb.fd"
    mkfifo "$folder/xvfb.fd"
    Xvfb ":$number" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$folder/xvfb.fd" 2>"$folder/xvfb.err" &
    xvfb_pid=$!
    # Xvfb writes the number once it serves; one that cannot have the number ends, and the
    # pipe with it.
    said=$(timeout 20 head -n 1 "$folder/xvfb.fd" || true)
    rm -f "$folder/xvfb.fd"
    if [ -n "$said" ]; then
      export DISPLAY=":$number"
      return 0
    fi
    stop_xvfb
  done
  return 1
}
stop_xvfb() {
  [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null; } || true
  xvfb_pid=
}
