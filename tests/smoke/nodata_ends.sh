#!/usr/bin/env bash
# The game started without its data, its fatal box answered with Return, RUNS
# times in a row on a virtual X server of its own: every run must end with 4
# and no crash text, within the hang limit. Prints each run's time from the
# key to the end, then how many ended so, the median and the slowest.
#
#   nodata_ends.sh RUNS GAME_FOLDER XDESK
#
# GAME_FOLDER is the build's game folder (build/test/game for the sanitizer
# build, which the test command builds).
set -euo pipefail
runs=$1
source_folder=$2
xdesk=$3
# shellcheck source=realwindow_common.sh
source "$(dirname "$0")/realwindow_common.sh"
in_xserver "$@"
game_work "$source_folder"
mkdir "$work/nodata"
cp "$work/game/quillmore" "$work/nodata/"
times=()
for run in $(seq 1 "$runs"); do
  out=$work/nodata.$run.txt
  (cd "$work/elsewhere" && XDG_DATA_DIRS=$work/desktop-share exec "$work/nodata/quillmore") >"$out" 2>&1 &
  pid=$!
  limit=$scene_ms
  shows() { "$xdesk" size "FATAL ERROR" >/dev/null 2>&1 || ! alive "$pid"; }
  await shows || { cat "$out"; fail "run $run: no box"; }
  alive "$pid" || { cat "$out"; fail "run $run: ended before its box showed"; }
  # The key goes to the box once it takes the keyboard; until the program
  # has ended it is typed again now and then.
  limit=$hang_ms
  answered() { "$xdesk" key "FATAL ERROR" Return >/dev/null 2>&1; }
  await answered || { cat "$out"; fail "run $run: the box took no key"; }
  begin=$(now_ms)
  while alive "$pid"; do
    [ $(( $(now_ms) - begin )) -gt "$hang_ms" ] && { kill -9 "$pid"; cat "$out"; fail "run $run: still running ${hang_ms} ms after Return"; }
    "$xdesk" size "FATAL ERROR" >/dev/null 2>&1 && "$xdesk" key "FATAL ERROR" Return >/dev/null 2>&1 || true
    sleep 0.05
  done
  took=$(( $(now_ms) - begin ))
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 4 ] || { cat "$out"; fail "run $run: ended with $status, not 4"; }
  grep -Eq "$crash_words" "$out" && { cat "$out"; fail "run $run: crash text"; }
  echo "run $run: ended with 4, $took ms after Return"
  times+=("$took")
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
echo "$runs of $runs runs ended with 4; from Return to the end: median $(sed -n "$(( (runs + 1) / 2 ))p" <<<"$sorted") ms, slowest $(tail -n 1 <<<"$sorted") ms (hang limit $hang_ms ms)"
