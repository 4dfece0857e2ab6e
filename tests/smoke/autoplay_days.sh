#!/usr/bin/env bash
# The program that plays the game for scripts/playcost and scripts/playperf,
# from a copy of the game folder on a virtual X server: it reaches each career
# day asked for through the front end and plays it a second, windowed. Day 1
# begins with the career's comic, whose pages it turns (as on days 21 and 41);
# day 60 with its briefing. Each day starts as a first start (no profile yet).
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
cp "$autoplay" "$work/game/"
program="$work/game/$(basename "$autoplay")"
for day in 1 60; do
  rm -rf "$ZELK_APPDATA_DIR" "$ZELK_DOCUMENTS_DIR" "$ZELK_SETTINGS_FILE"
  status=0
  out=$(cd "$work/elsewhere" && "$program" --seconds 1 --day "$day" --day-only --windowed 2>"$work/err.txt") ||
    status=$?
  echo "$out"
  grep -Eq "$crash_words" "$work/err.txt" && { cat "$work/err.txt"; fail "day $day: crash text"; }
  [ "$status" = 0 ] || { tail -20 "$work/err.txt"; fail "day $day: the program ended with $status"; }
  grep -q "^career day $day " <<<"$out" || fail "day $day was not reached"
done
echo "each day reached and played"
