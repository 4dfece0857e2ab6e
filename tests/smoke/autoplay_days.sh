#!/usr/bin/env bash
# The program that plays the game for scripts/playcost and scripts/playperf,
# from a copy of the game folder on a virtual X server: it reaches each career
# day asked for through the front end and plays it a second, windowed. Day 1
# begins with the career's comic, whose pages it turns (as on days 21 and 41);
# day 60 with its briefing. Each day starts as a first start (no profile yet).
# The frames reach the screen as on a desktop without a GPU (direct_present):
# on day 60, where a frame is shown at nearly every refresh, the game's thread
# puts them on the window itself, and the first thread, SDL's, is not woken
# for them (it woke twice a frame shown: handed the frame, then after
# XSync's round trip).
#
#   autoplay_days.sh GAME_FOLDER AUTOPLAY
set -euo pipefail
source_folder=$1
autoplay=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=realwindow_common.sh
source "$here/realwindow_common.sh"
in_xserver "$@"
game_work "$source_folder"
direct_present
cp "$autoplay" "$work/game/"
program="$work/game/$(basename "$autoplay")"
for day in 1 60; do
  seconds=1
  [ "$day" != 60 ] || seconds=3
  rm -rf "$ZELK_APPDATA_DIR" "$ZELK_DOCUMENTS_DIR" "$ZELK_SETTINGS_FILE"
  status=0
  out=$(cd "$work/elsewhere" && "$program" --seconds "$seconds" --day "$day" --day-only --windowed 2>"$work/err.txt") ||
    status=$?
  echo "$out"
  grep -Eq "$crash_words" "$work/err.txt" && { cat "$work/err.txt"; fail "day $day: crash text"; }
  [ "$status" = 0 ] || { tail -20 "$work/err.txt"; fail "day $day: the program ended with $status"; }
  grep -q "^career day $day " <<<"$out" || fail "day $day was not reached"
  [ "$day" = 60 ] || continue
  # "... N frames shown, ...: name=wakes name=wakes ..." (wakes a second)
  awk -v seconds="$seconds" '/^career day/ {
      frames = $0; sub(/ frames shown.*/, "", frames); sub(/.*, /, "", frames)
      first = 0
      for (i = 1; i <= NF; i++) if ($i ~ /^quillmore/) { first = $i; sub(/.*=/, "", first); first += 0 }
      frames /= seconds
      printf "day 60: %.0f frames shown a second, the first thread woke %.0f times a second\n", frames, first
      # Its own passes (about ten a second while the desktop was heard from
      # lately) are allowed whatever the frame rate, which a loaded machine
      # lowers; two wakes a frame are not.
      if (first > frames + 12) { print "FAIL: the first thread woke " first " times a second for " frames " frames"; exit 1 }
    }' <<<"$out" || exit 1
done
echo "each day reached and played"
