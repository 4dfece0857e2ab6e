#!/usr/bin/env bash
# The game's start from a copy of its game folder on a virtual X server: its
# window comes onto the screen once, in the mode it keeps, and that window
# shows the splash, the game's icon and the class of its menu entry; then
# Alt+F4 ends the game with 0, leaving no empty folder behind.
#
#   game_start.sh MODE GAME_FOLDER XDESK XMAPS XFRAME PREF
#
# MODE is "first" (no settings, no pref.dat: full screen), "fullscreen" (a
# pref.dat that asks for full screen, "ScreenMode" saying windowed) or
# "windowed" (a pref.dat that asks for a window, "ScreenMode" saying full
# screen): pref.dat decides. PREF is a player's pref.dat to start from. The
# waits only detect a hang.
set -euo pipefail
mode=$1
source_folder=$2
xdesk=$3
xmaps=$4
xframe=$5
pref=$6
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=realwindow_common.sh
source "$here/realwindow_common.sh"
in_xserver "$@"
game_setup "$source_folder"

width=1024 height=768
if [ "$mode" != first ]; then
  windowed=0 screen_mode=0
  if [ "$mode" = windowed ]; then
    windowed=1 screen_mode=1 width=800 height=600
  fi
  printf '[SOFTWARE\\Tarnwick Games\\Quillmore]\n"InProgress"=dword:00000000\n"ScreenMode"=dword:%08x\n' \
    "$screen_mode" >"$ZELK_SETTINGS_FILE"
  mkdir -p "$(dirname "$prefs")"
  # Byte 28 of the header: 1 windowed, 0 full screen.
  python3 -c 'import sys; b = bytearray(open(sys.argv[1], "rb").read()); b[28] = int(sys.argv[3]); open(sys.argv[2], "wb").write(b)' \
    "$pref" "$prefs" "$windowed"
fi

"$xmaps" "$scene_ms" >"$work/maps.txt" &
watcher=$!
limit=$hang_ms
watching() { grep -q watching "$work/maps.txt"; }
await watching || fail "xmaps did not start"
start_game
"$xframe" Quillmore "$width" "$height" "$scene_ms" >/dev/null ||
  { cat "$work/out.txt"; fail "no $width x $height window titled Quillmore showed the splash"; }
sleep 1 # a window made after the splash would come now
kill "$watcher"
wait "$watcher" 2>/dev/null || true
maps=$(grep -v watching "$work/maps.txt" || true)
echo "windows mapped (id, width, height):"
echo "$maps"
[ "$(echo "$maps" | grep -c .)" -eq 1 ] || fail "the start mapped $(echo "$maps" | grep -c .) windows, not one"
[ "$(echo "$maps" | cut -d' ' -f2-)" = "$width $height" ] || fail "the window came at another size than $width x $height"
icon_and_class Quillmore "$here/../../programs/quillmore/com.tarnwickgames.quillmore.desktop"
close_game
# What the run wrote lies in the folders the README names, and no folder was
# made that stays empty (the data folder is made only by what writes there).
empty=$(find "$ZELK_APPDATA_DIR" "$ZELK_DOCUMENTS_DIR" -type d -empty 2>/dev/null || true)
[ -z "$empty" ] || fail "the run left empty folders: $empty"
echo "the start made one $width x $height window ($mode)"
