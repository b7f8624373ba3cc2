#!/bin/sh
# The compile of one translation unit of a layer, then the check of every header it read against
# its layer's rules (tools/include_rules.cmake). The build puts this before each compile command
# of a layer's targets.
#
# usage: compile_in_layer.sh <cmake> <source tree> <compile command>...
cmake=$1 root=$2
shift 2
"$@" || exit
exec "$cmake" -DROOT="$root" -P "$(dirname "$0")/include_rules.cmake" -- "$@"
