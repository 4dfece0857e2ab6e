#!/usr/bin/env bash
# The game from a copy of its game folder on a virtual X server, played by a
# person's keys and clicks to career day 1: the splash skipped, a profile
# made, the career's Start, the loading screen, the comic's pages, the
# briefing's "Start the day", and the day's office with its HUD; Escape
# pauses the day under the escape menu, where the office stands still, and
# Escape again lets it run on; then closed with Alt+F4, ending by itself
# with 0. The teaching rules' debugger output is in the log, not on the
# terminal.
#
#   game_level.sh MODE GAME_FOLDER XDESK
#
# MODE is "fullscreen" (the first start's mode: the scene scaled over the
# whole screen) or "windowed" (switched with Alt+Enter first). What the screen
# shows is judged from screen dumps at points of the 800 x 600 scene whose
# colours the demo pictures fix; the dumps are kept as PNG files in
# $ZELK_SMOKE_PICTURES when that is set. The waits only detect a hang.
# The frames reach the screen as on a desktop without a GPU (direct_present).
set -euo pipefail
mode=$1
source_folder=$2
xdesk=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=realwindow_common.sh
source "$here/realwindow_common.sh"
in_xserver "$@"
picture_prefix=${mode}_
game_setup "$source_folder"
direct_present
start_game
if [ "$mode" = windowed ]; then go_windowed; fi

# Keys skip the splash's pages to the first start's profile panel.
create_first_profile
click $career
await_screen career "$career_screen" "$scene_ms"

# Start: the loading screen (up at least 1.5 s), then day 1's comic pages,
# each turned, and the briefing.
click $start_day
started=$(now_ms)
# On a busy machine a dump can take longer than the loading screen stays up:
# then the first page of the comic is what shows next, and it cannot come
# before the loading screen's 1.5 s have passed.
until seen loading "$loading_dim" "$started"; do
  if shows loading "$comic_page" >/dev/null 2>&1; then
    waited=$(( $(now_ms) - started ))
    echo "the comic after $waited ms, the loading screen between two dumps"
    [ "$waited" -ge 1500 ] || fail "the comic came $waited ms after Start, before the loading screen's 1.5 s"
    break
  fi
  [ $(( $(now_ms) - started )) -le "$scene_ms" ] || not_seen loading "$loading_dim" "$scene_ms"
  sleep 0.1
done
# The wakes of threads named $1 in the last count (process_wakes_in).
woke() { awk -v name="$1" '$1 == name { n += $2 } END { print n + 0 }' "$work/wakes.txt"; }
turn_comic_to_briefing
# The briefing over the office stands still too: no thread of the game but
# the sound device's wakes on a clock of its own (the same rule as the
# paused day's below).
sleep 2
process_wakes_in 5 >/dev/null
echo "at the briefing, the threads woke:" $(cat "$work/wakes.txt")
for thread in zelk-app zelk-cursor quillmore; do
  wakes=$(woke $thread)
  [ "$wakes" -le 2 ] || fail "at the briefing, the thread $thread woke $wakes times in 5 seconds, not waiting for input"
done
start_the_day
sleep 2
dump office_running
picture office_running
shows office_running "$office_hud" || fail "the office went away"
# The running day's game thread sleeps at most once a refresh of the display,
# the updates due then running in a row before the frame: 60 sleeps a second,
# counted as some 75 to 95 wakes a second (the kernel puts it to sleep now
# and then besides), where a loop that slept to each 10 ms update woke 140
# times. A slow machine sleeps less, so wakes less.
wakes=$(process_wakes_in 5)
echo "the running day's threads woke $wakes times in 5 seconds:" $(cat "$work/wakes.txt")
game_thread=$(woke zelk-app)
[ "$game_thread" -gt 0 ] || fail "no game thread (zelk-app) was found"
[ "$game_thread" -le 600 ] || fail "the running day's game thread woke $game_thread times in 5 seconds, more than once a refresh"

# Escape: the escape menu comes in over the day, which stops; once the menu
# has come in, two dumps 2 s apart hold the same pixels (on a busy machine
# the menu's own coming in may take a few tries).
key Escape
await_screen paused "$escape_menu" "$scene_ms"
limit=30000
stands_still() {
  dump paused_still
  sleep 2
  dump paused_later
  same paused_still paused_later >/dev/null
}
await stands_still || { same paused_still paused_later || true; fail "the office kept moving under the escape menu"; }
# Standing still, the loop waits for input instead of waking to find nothing
# changed, and so do the window's event thread and the cursor's: each wakes
# once in ten seconds at most, where each woke once a second (a wake costs
# about what a pass of the music's decoding does, some twenty a second).
# The music plays on under the menu, decoded where SDL's thread mixes it: no
# thread of the game wakes to decode it (the sound library's thread woke
# four times a second to keep it decoded ahead).
[ "$(main_thread_switches)" -gt 0 ] || fail "no game thread (zelk-app) was found"
has_thread SDLAudio || fail "the paused day's music does not play"
all=$(process_wakes_in 5)
echo "with the music, the paused day's threads woke $all times in 5 seconds:" $(cat "$work/wakes.txt")
for thread in zelk-app zelk-cursor quillmore; do
  wakes=$(woke $thread)
  [ "$wakes" -le 2 ] || fail "the paused day's thread $thread woke $wakes times in 5 seconds, not waiting for input"
done
decoding=$(woke zelk-soundlib)
[ "$decoding" -le 2 ] || fail "the sound library's thread woke $decoding times in 5 seconds while the music played"
picture paused_later
shows paused_later "$escape_menu" || fail "the escape menu went away by itself"
# Muted in the options (the escape menu's Settings), nothing can be heard:
# a second later the sound device is closed, and the game, standing still,
# wakes a few times in five seconds in all its threads (the device alone
# woke 21 times a second to play silence; a thread that looked in once a
# second, five). Unmuted, the music is heard again: the device opens for
# it.
toggle_mute
sleep 2
wakes=$(process_wakes_in 5)
echo "muted, the paused day's threads woke $wakes times in 5 seconds:" $(cat "$work/wakes.txt")
[ "$wakes" -le 4 ] || fail "muted, the paused day's threads woke $wakes times in 5 seconds"
has_thread SDLAudio && fail "muted, the sound device still runs"
toggle_mute
limit=$hang_ms
device_open() { has_thread SDLAudio; }
await device_open || fail "unmuted, the sound device did not open again for the music"
echo "unmuted, the sound device runs again"
dump paused_unmuted
shows paused_unmuted "$escape_menu" || fail "the escape menu did not come back after the options"
# Escape again: the menu goes, nothing of it left, and the day runs on.
key Escape
await_screen resumed "$menu_gone" "$scene_ms"
sleep 1
dump resumed_still
limit=$scene_ms
runs_on() {
  sleep 0.5
  dump resumed_later
  ! same resumed_still resumed_later >/dev/null
}
await runs_on || fail "the day did not run on after the escape menu"
picture resumed_later
shows resumed_later "$menu_gone" || fail "the escape menu came back"

# Alt+F4: the game ends by itself with 0, without a crash.
key alt+F4
limit=$hang_ms
question=" Hardware Acceleration Confirmation"
answered() { "$xdesk" close "$question" >/dev/null 2>&1 || ! alive "$pid"; }
await answered || true
wait_ended "$hang_ms"
grep -Eq "$crash_words" "$work/out.txt" && { cat "$work/out.txt"; fail "crash text"; }
[ "$status" -eq 0 ] || { cat "$work/out.txt"; fail "ended with $status"; }
grep -q '"InProgress"=dword:00000000' "$ZELK_SETTINGS_FILE" || fail "InProgress not cleared"
# The teaching rules' debugger output went to the log, not to the terminal
# the game was started from.
log="$(dirname "$prefs")/quillmore.log"
grep -q "^Current Rule: " "$log" || { cat "$log"; fail "the log has no line of the teaching rules"; }
grep -q "^Current Rule: " "$work/out.txt" && { cat "$work/out.txt"; fail "the debugger output reached the terminal"; }
echo "the terminal had $(wc -l <"$work/out.txt") lines, the log $(grep -c "^Current Rule: " "$log") of the teaching rules"
echo "day 1 loaded and shown ($mode)"
