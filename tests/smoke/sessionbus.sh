#!/usr/bin/env bash
# SDL's start on a virtual X server with no session bus to be found (none
# named, none in the runtime folder, no bus launcher): left alone, the bus
# library forks the process to look for a launcher that is not there; after
# the real platform's check it knows at once and forks nothing.
#
#   sessionbus.sh PROBE
set -euo pipefail
probe=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=realwindow_common.sh
source "$here/realwindow_common.sh"
in_xserver "$@"
[ -e /usr/bin/dbus-launch ] && { echo "this machine has the bus launcher: nothing to show"; exit 77; }
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
run() { env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$runtime" PATH="$runtime" "$probe" "$@"; }
left=$(run) || fail "SDL did not start: $left"
echo "left alone: $left"
[ "$left" != "forks 0" ] || { echo "this SDL does not look for a bus: nothing to show"; exit 77; }
checked=$(run prepared) || fail "SDL did not start after the check: $checked"
echo "after the check: $checked"
[ "$checked" = "forks 0" ] || fail "SDL's start forked after the check ($checked)"
echo "no fork after the check"
