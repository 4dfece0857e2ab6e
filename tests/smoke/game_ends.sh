#!/usr/bin/env bash
# The game from a copy of its game folder on a virtual X server, ended the
# ways a desktop ends programs:
#
#   game_ends.sh CASE GAME_FOLDER XDESK
#
# CASE is one of:
#   signals     SIGTERM, SIGHUP and SIGINT each close the game as the close
#               button does, but ask nothing at the end of a first run:
#               pref.dat saved whole, "InProgress" cleared, the 3D choice kept, 0
#   xserverloss the X server goes away under the running game: it ends with
#               6, pref.dat saved whole, "InProgress" cleared, no crash text
#   killsave    kill -9 at times spread over the save of a close: pref.dat is
#               whole after every kill, and no start sets it aside as damaged
#   boxes       the question at the end of a first run closed by the window's
#               close button: a kill -9 while it shows ends the game at once
#               and the box process goes with it; a SIGTERM takes the box
#               away unanswered and the game ends with 0, the 3D choice kept
#   secondcopy  without XDG_RUNTIME_DIR the lock lives in a folder of the
#               user's own (mode 0700) under $TMPDIR; a second start hands
#               over to the running game and ends with 0; one that cannot
#               reach it (its socket gone) ends with 0 and says so
#   windowgone  the game's window destroyed from outside (a desktop's
#               force-close), full screen on a first run, then windowed, then
#               windowed through an OpenGL renderer and on a surface drawn
#               through OpenGL: it closes as a signal closes it, asks nothing,
#               saves pref.dat whole and ends with 0, no X error text
#   xerrors     the X errors a close can meet, raised at each of its steps
#               (ZELK_TEST_WINDOW_GONE_AT): the window destroyed from outside
#               as it is hidden, as the game destroys it, and a request that
#               names no window: the close ends with 0, pref.dat saved, no
#               X error text and no crash; with errors handed to the handler
#               there before (the fault put back) the checks find the end
#   windowagain windowed, Alt+Enter twice (the window made anew each time),
#               then the window destroyed from outside, three times over:
#               each ends as a close does
#   nodata      the program without its data: "Resource file not found:
#               properties\resources.xml" in a box that fits the screen, with
#               the folders looked in, then exit code 4
set -euo pipefail
case_name=$1
source_folder=$2
xdesk=$3
# shellcheck source=realwindow_common.sh
source "$(dirname "$0")/realwindow_common.sh"
in_xserver "$@"
game_work "$source_folder"
prefs_dir="$ZELK_DOCUMENTS_DIR/Tarnwick Games/Quillmore"
prefs="$prefs_dir/pref.dat"
pref_size=10520
# The caption of the question: the game has no display name, so it starts
# with a blank.
question=" Hardware Acceleration Confirmation"

mtime() { stat -c %.9Y "$1" 2>/dev/null || echo 0; }

# Starts the game from another folder; waits until its window shows and the
# save that completes its loading is done. Sets $pid and $out.
start_game() {
  local before limit=$scene_ms
  before=$(mtime "$prefs")
  out=$work/out.$RANDOM.txt
  (cd "$work/elsewhere" && exec "$work/game/quillmore") >"$out" 2>&1 &
  pid=$!
  ready() {
    kill -0 "$pid" 2>/dev/null || { cat "$out"; fail "the game ended while starting"; }
    [ "$(mtime "$prefs")" != "$before" ] && "$xdesk" size Quillmore >/dev/null 2>&1
  }
  await ready || { cat "$out"; fail "the game did not finish loading"; }
}

# pref.dat is there and whole.
prefs_whole() {
  local size
  size=$(stat -c %s "$prefs" 2>/dev/null || echo none)
  [ "$size" = "$pref_size" ] || fail "$1: pref.dat is $size bytes, not $pref_size"
}

# After a close: ended with $1, no crash text, the settings and pref.dat saved
# after $2 (the pref.dat time before the close).
closed_and_saved() {
  [ "$status" -eq "$1" ] || { cat "$out"; fail "$what: ended with $status, not $1"; }
  grep -Eq "$crash_words" "$out" && { cat "$out"; fail "$what: crash text"; }
  grep -q '"InProgress"=dword:00000000' "$ZELK_SETTINGS_FILE" || fail "$what: InProgress not cleared"
  prefs_whole "$what"
  [ "$(mtime "$prefs")" != "$2" ] || fail "$what: pref.dat not saved at the close"
}

# Nothing is asked while the game closes: no box process comes up until it
# has ended (a close from the session has nobody to answer it). $begin is
# when the close was asked.
nothing_asked() {
  local box
  while alive "$pid"; do
    if box=$(box_process "$pid"); then
      kill -9 "$pid" 2>/dev/null || true
      fail "$what: the close asks '$(box_caption "$box")'"
    fi
    [ $(( $(now_ms) - begin )) -gt "$hang_ms" ] && break
    sleep 0.02
  done
}

# The running game's window ($what names the try) destroyed from outside, as a
# session or a window manager does: the game asks nothing, ends with 0 within
# the hang limit without Xlib's error text, and saves pref.dat and its settings.
close_from_outside() {
  window=$(timeout 5 xdotool search --name '^Quillmore$' | head -1)
  [ -n "$window" ] || fail "$what: no window"
  before=$(mtime "$prefs")
  begin=$(now_ms)
  timeout 5 xdotool windowclose "$window"
  nothing_asked
  wait_ended "$hang_ms"
  grep -q "X Error" "$out" && { cat "$out"; fail "$what: Xlib's error text"; }
  closed_and_saved 0 "$before"
}

case $case_name in
signals)
  for signal in TERM HUP INT; do
    what=SIG$signal
    start_game
    before=$(mtime "$prefs")
    begin=$(now_ms)
    kill -"$signal" "$pid"
    nothing_asked
    wait_ended "$hang_ms"
    closed_and_saved 0 "$before"
    grep -q '"Is3D"=dword:00000001' "$ZELK_SETTINGS_FILE" || fail "$what: the 3D choice was not kept"
    echo "$what: closed with 0 and no question, the 3D choice kept, pref.dat and settings saved"
    # The next start is a first run again.
    rm -f "$ZELK_SETTINGS_FILE"
  done
  ;;
xserverloss)
  what="X server gone"
  start_game
  before=$(mtime "$prefs")
  begin=$(now_ms)
  kill -TERM "$ZELK_XSERVER_PID"
  nothing_asked
  wait_ended "$hang_ms"
  closed_and_saved 6 "$before"
  grep -q "^The connection to the display was lost.$" "$out" || { cat "$out"; fail "no message"; }
  ;;
killsave)
  # The first close tells how long a close takes; the kills are spread over
  # that time, the save lies inside it.
  start_game
  begin=$(now_ms)
  kill -TERM "$pid"
  # Only a measure: the signals case checks that a close ends in time.
  limit=$scene_ms
  close_done() { ! alive "$pid"; }
  await close_done || { cat "$out"; fail "the close did not end"; }
  span=$(( $(now_ms) - begin ))
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  prefs_whole "the first close"
  rounds=6
  for round in $(seq 1 $rounds); do
    start_game
    before=$(mtime "$prefs")
    delay=$(( span * round / rounds ))
    kill -TERM "$pid"
    sleep "$(( delay / 1000 )).$(printf %03d $(( delay % 1000 )))"
    # The last kill may come after the close has ended the game.
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    prefs_whole "kill $delay ms after the close request"
    saved=no
    [ "$(mtime "$prefs")" != "$before" ] && saved=yes
    echo "kill $delay ms after the close request: pref.dat whole, saved at the close: $saved"
  done
  # The start reads what the last kill left.
  start_game
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  bad=$(find "$prefs_dir" -name '*.bad')
  [ -z "$bad" ] || fail "a start set pref.dat aside as damaged: $bad"
  ;;
boxes)
  # A person's close of a first run waits for the person's answer.
  for signal in KILL TERM; do
    what="SIG$signal under the question"
    rm -f "$ZELK_SETTINGS_FILE"
    start_game
    before=$(mtime "$prefs")
    "$xdesk" close Quillmore >/dev/null
    limit=$hang_ms
    find_box() { box=$(box_process "$pid"); }
    await find_box || { cat "$out"; fail "no box process at the end of a first run"; }
    caption=$(box_caption "$box")
    [ "$caption" = "$question" ] || fail "the box is '$caption'"
    limit=$scene_ms
    shows() { "$xdesk" size "$caption" >/dev/null 2>&1; }
    await shows || { cat "$out"; fail "the question did not show"; }
    if [ "$signal" = KILL ]; then
      kill_under_box KILL
      continue
    fi
    # The session ends the program while the question waits: the box goes
    # unanswered and the close goes on.
    kill -TERM "$pid"
    wait_ended "$hang_ms"
    closed_and_saved 0 "$before"
    alive "$box" && fail "$what: the box process outlived the close"
    grep -q '"Is3D"=dword:00000001' "$ZELK_SETTINGS_FILE" || fail "$what: the 3D choice was not kept"
    echo "$what: the box went unanswered, closed with 0, the 3D choice kept"
  done
  ;;
secondcopy)
  unset ZELK_RUNTIME_DIR XDG_RUNTIME_DIR
  export TMPDIR=$work/tmp
  mkdir -p "$TMPDIR"
  start_game
  private=$TMPDIR/zelk-$(id -u)
  [ -d "$private" ] && [ ! -L "$private" ] || fail "no folder $private"
  [ "$(stat -c %a:%u "$private")" = "700:$(id -u)" ] || fail "$private is $(stat -c %a:%u "$private")"
  ls "$private"/*.lock >/dev/null 2>&1 || fail "no lock file in $private"
  [ -z "$(find "$TMPDIR" -maxdepth 1 -name '*.lock')" ] || fail "a lock file in the shared folder"
  second() {
    local second_out=$work/second.txt code=0
    (cd "$work/elsewhere" && exec timeout 60 "$work/game/quillmore") >"$second_out" 2>&1 || code=$?
    [ "$code" -eq 0 ] || { cat "$second_out"; fail "$1: ended with $code, not 0"; }
    grep -Eq "$crash_words" "$second_out" && { cat "$second_out"; fail "$1: crash text"; }
    said=$(cat "$second_out")
  }
  second "a second start"
  [ -z "$said" ] || fail "a second start that handed over said: $said"
  echo "a second start handed over and ended with 0"
  rm -f "$private"/*.sock
  second "a start that cannot reach the running game"
  echo "$said" | grep -q "could not be reached" || fail "a start that cannot hand over said nothing: $said"
  echo "a start that cannot reach the running game ended with 0 and said: $said"
  alive "$pid" || fail "the running game ended"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true
  ;;
windowgone)
  for mode in fullscreen windowed opengl glsurface direct; do
    what="window destroyed, $mode"
    case $mode in
    windowed)
      # Byte 28 of pref.dat's header: 1 windowed.
      python3 -c 'import sys; b = bytearray(open(sys.argv[1], "rb").read()); b[28] = 1; open(sys.argv[1], "wb").write(b)' \
        "$prefs"
      ;;
    opengl)
      # An OpenGL renderer, as on a desktop with a GPU, then the window's
      # surface drawn through one: SDL makes the window's X window anew for
      # each. The GL driver leaks from a library it unloads.
      export SDL_RENDER_DRIVER=opengl ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
      ;;
    glsurface) unset SDL_RENDER_DRIVER; export SDL_FRAMEBUFFER_ACCELERATION=1 ;;
    # As on a desktop without a GPU: the frames put on the window from the
    # game's thread through a connection of its own, whose requests on the
    # lost window fail there.
    direct) unset SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION ;;
    esac
    start_game
    close_from_outside
    grep -q "^The window was destroyed from outside; the program closes.$" "$out" || { cat "$out"; fail "$what: no message"; }
    echo "$what: closed with 0 and no question, pref.dat and settings saved"
  done
  ;;
xerrors)
  # One close by the session (asks nothing) with the X error of step $1
  # raised; $fault names how the errors are handled (ZELK_TEST_X_ERRORS).
  close_meets() {
    what="X error at '$1'"
    export ZELK_TEST_WINDOW_GONE_AT=$1
    [ -z "${fault:-}" ] || export ZELK_TEST_X_ERRORS=$fault
    start_game
    before=$(mtime "$prefs")
    begin=$(now_ms)
    kill -TERM "$pid"
    nothing_asked
    wait_ended "$hang_ms"
    grep -q "(ZELK_TEST_WINDOW_GONE_AT)" "$out" || { cat "$out"; fail "$what: the step was not reached"; }
    grep -q "X Error" "$out" && { cat "$out"; fail "$what: Xlib's error text"; }
    closed_and_saved 0 "$before"
    unset ZELK_TEST_WINDOW_GONE_AT ZELK_TEST_X_ERRORS
    echo "$what: closed with 0, pref.dat and settings saved"
  }
  for step in hide destroy unknown; do
    fault= close_meets "$step"
    case $step in
    destroy | unknown)
      if (fault=before close_meets "$step") >"$work/fault.txt" 2>&1; then
        cat "$work/fault.txt"
        fail "X error at '$step': the checks passed with the errors handed on"
      fi
      echo "  with the errors handed on: $(grep '^FAIL' "$work/fault.txt")"
      ;;
    esac
  done
  ;;
windowagain)
  # Byte 28 of pref.dat's header: 1 windowed.
  start_game
  kill -TERM "$pid"
  wait_ended "$hang_ms"
  python3 -c 'import sys; b = bytearray(open(sys.argv[1], "rb").read()); b[28] = 1; open(sys.argv[1], "wb").write(b)' \
    "$prefs"
  read -r screen_width screen_height < <(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
  for round in 1 2 3; do
    what="round $round"
    start_game
    for size in "$screen_width $screen_height" "800 600"; do
      "$xdesk" altenter Quillmore || fail "$what: no window for Alt+Enter"
      limit=$scene_ms
      sized() { [ "$("$xdesk" size Quillmore 2>/dev/null)" = "$size" ]; }
      await sized || { cat "$out"; fail "$what: Alt+Enter did not make the window $size"; }
    done
    sleep 1
    close_from_outside
    echo "$what: Alt+Enter twice, the window destroyed: closed with 0, pref.dat and settings saved"
  done
  ;;
nodata)
  mkdir "$work/nodata"
  cp "$work/game/quillmore" "$work/nodata/"
  out=$work/nodata.txt
  # Nor do the desktop's data folders.
  (cd "$work/elsewhere" && XDG_DATA_DIRS=$work/desktop-share exec "$work/nodata/quillmore") >"$out" 2>&1 &
  pid=$!
  limit=$scene_ms
  box_size() { size=$("$xdesk" size "FATAL ERROR" 2>/dev/null) || ! kill -0 "$pid" 2>/dev/null; }
  await box_size || { cat "$out"; fail "no message box"; }
  # The box fits the screen, its text wrapped (the folders make it long).
  read -r screen_width screen_height < <(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
  read -r box_width box_height <<<"${size:-0 0}"
  echo "the box is $box_width x $box_height on a $screen_width x $screen_height screen"
  [ "$box_width" -le "$screen_width" ] && [ "$box_height" -le "$screen_height" ] ||
    { kill -9 "$pid"; fail "the box ($box_width x $box_height) is larger than the screen"; }
  close_box() { "$xdesk" close "FATAL ERROR" 2>/dev/null || ! kill -0 "$pid" 2>/dev/null; }
  await close_box || { cat "$out"; fail "the box did not close"; }
  wait_ended "$hang_ms"
  [ "$status" -eq 4 ] || { cat "$out"; fail "ended with $status, not 4"; }
  grep -qF 'FATAL ERROR: Resource file not found: properties\resources.xml' "$out" || { cat "$out"; fail "no message"; }
  grep -qF "(no folder holds the game's data; looked in: $work/nodata, $work/share/quillmore, $work/desktop-share/quillmore)" "$out" ||
    { cat "$out"; fail "the message does not name the folders looked in"; }
  grep -Eq "$crash_words" "$out" && { cat "$out"; fail "crash text"; }
  ;;
*)
  echo "unknown case $case_name"
  exit 2
  ;;
esac
echo "game $case_name passed"
