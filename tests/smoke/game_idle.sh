#!/usr/bin/env bash
# The game left alone on a virtual X server, as on a first run, full screen:
# nothing is pressed, yet the splash's pages fade in and out and give way to
# the profile panel by themselves, so frames keep reaching the screen while
# the game draws only what changed. On the panel the game's own cursor
# follows the pointer: drawn where the pointer is, and gone from where it
# was, with no trail. Then Alt+F4 ends the game with 0.
#
#   game_idle.sh GAME_FOLDER XDESK
#
# What the screen shows is judged from screen dumps at scene points whose
# colours the demo pictures fix; the waits only detect a hang.
set -euo pipefail
source_folder=$1
xdesk=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=realwindow_common.sh
source "$here/realwindow_common.sh"
in_xserver "$@"
picture_prefix=idle_
game_setup "$source_folder"

start_game
# No key: the pages pass by themselves (three of five seconds each).
await_screen profile "$profile_panel" "$scene_ms"

# Two places of the panel away from its buttons, and their colours there
# without a cursor. The arrow's tip is at the pointer, its body below and to
# the right of it.
declare -A colour=(["400 400"]=1F3150 ["520 500"]=D9B07A)
# The scene points of the arrow's body at a pointer at $1 $2, each with the
# colour of that place.
under_arrow() {
  local x=$1 y=$2 c=${colour["$1 $2"]}
  echo "$((x + 2)) $((y + 4)) $c $((x + 3)) $((y + 7)) $c $((x + 5)) $((y + 10)) $c $((x + 2)) $((y + 10)) $c"
}
# Dumps (named $1) until the command $2 (its words, then the dump's name)
# holds, at most $3 ms.
dump_until() {
  local begin
  begin=$(now_ms)
  while [ $(( $(now_ms) - begin )) -le "$3" ]; do
    dump "$1"
    $2 "$1" && return 0
    sleep 0.1
  done
  picture "$1"
  return 1
}
# The pointer from place $1 $2 to place $3 $4: the cursor shows at the new
# place, and the old place shows its own colours again.
move_cursor() {
  local name="cursor_at_${3}_${4}" point
  point=$(to_screen "$3" "$4")
  # shellcheck disable=SC2086
  timeout 5 xdotool mousemove $point
  dump_until "$name" "drawn_at $3 $4" "$scene_ms" || fail "no cursor at the pointer ($3 $4)"
  dump_until "$name" "clear_at $1 $2" "$hang_ms" || fail "the cursor left a trail at $1 $2"
}
# Whether dump $3 shows the cursor over place $1 $2, or that place clear.
drawn_at() { ! clear_at "$@"; }
clear_at() { shows "$3" "$(under_arrow "$1" "$2")" >/dev/null 2>&1; }

for round in 1 2; do
  move_cursor 400 400 520 500
  move_cursor 520 500 400 400
  echo "round $round: the cursor followed the pointer"
done
close_game
echo "game idle test passed"
