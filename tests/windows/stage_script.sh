# Sourced by each script of the Windows stage once `windows` names the Windows build: Wine in
# that build's own prefix and quiet, no .NET or HTML engine of Wine's to install; `die`, which
# ends the script with the reason under the script's name; and `work`, a new folder of the
# script's own for what it makes (each script removes it when it ends).
stage_script=$(basename "$0" .sh)
export WINEPREFIX=$windows/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

die() {
  echo "$stage_script FAILED: $*" >&2
  exit 1
}

work=$(mktemp -d "${TMPDIR:-/tmp}/zedra-$stage_script-XXXXXX")
