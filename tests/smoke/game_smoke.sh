#!/usr/bin/env bash
# Runs the game from a copy of its game folder under Xvfb, started from
# another folder, twice.
#
# The first run: its window must come up titled with the game's "app_title"
# and show the splash's pages, which keys skip to the profile panel; then
# Alt+F4 is typed into it, as a person would (who also answers the
# question about hardware acceleration at the end), and the game must end by
# itself with exit code 0, leaving "InProgress" at 0 and a first-run pref.dat
# in the documents folder.
#
# The second run starts with the pref.dat of a player whose career stands at
# day 3: keys skip the splash to the main menu, the career's Start opens the
# day, and the day runs a while with its office and HUD on the screen before
# Alt+F4 ends the game with 0. While the day runs its thread must wake at
# most 85 times a second (once a refresh, not once an update). The main
# menu and the running day are judged by their colours at a few points (a
# black or empty window fails) and kept as PNG pictures in
# $ZELK_SMOKE_PICTURES when that is set. The waits only
# detect a hang: a loaded machine must not fail the test.
#   game_smoke.sh GAME_FOLDER XDESK CAREER_PREF
set -euo pipefail
source_folder=$1
xdesk=$2
career_pref=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=realwindow_common.sh
source "$here/realwindow_common.sh"
in_xserver "$@"
picture_prefix=smoke_
game_setup "$source_folder"

start_game
# Keys skip the splash's pages to the first start's profile panel.
skip_splash profile "$profile_panel"
close_game
# The first run leaves the player's profiles file in the documents folder.
[ "$(stat -c %s "$prefs" 2>/dev/null)" = 10520 ] || { echo "no first-run pref.dat at $prefs"; exit 1; }
echo "first run: titled window, ended on Alt+F4"

cp "$career_pref" "$prefs"
start_game
skip_splash menu "$main_menu"
click_until career "$career_screen" $career
# Day 3 opens without a loading screen or comic pages.
click_until briefing "$briefing" $start_day
start_the_day
# The day runs: clients come in and wait with their bubbles. Nothing paces
# the windowed loop by the display: it sleeps to each refresh and runs the
# updates owed before the frame, so its thread wakes about once a refresh
# (60 a second), not once an update (100 a second).
sleep 2
wakes=$(main_thread_wakes 6)
echo "the running day's thread woke $wakes times a second"
[ "$wakes" -gt 0 ] || fail "no game thread (zelk-app) was found"
[ "$wakes" -le 85 ] || fail "the running day's thread woke $wakes times a second, more than once a refresh"
dump day3_running
picture day3_running
shows day3_running "$office_hud" || fail "the office went away"
close_game
echo "second run: the main menu and career day 3 shown, ended on Alt+F4"
echo "game smoke test passed"
