#!/usr/bin/env bash
# The game from a copy of its game folder on a virtual X server, with data it
# cannot use or a disk that takes nothing more:
#
#   game_data.sh CASE GAME_FOLDER XDESK MAKEPAK CAREER_PREF
#
# CASE is one of:
#   badui      cfg\ui.xml in mod.pak is not well-formed: the fatal-error box
#              names the file and why, then the game ends with 4
#   cutpak     data.pak cut in half: the same, the box naming the archive
#              as damaged; the box's text is in quillmore.log as well
#   fulldisk   a career day (a level file in mod.pak whose one client, a VIP
#              whose call nobody answers, is gone after the phone's ring time)
#              played while pref.dat cannot grow past a file-size limit set on
#              the running game: the day's save fails and a box says so, the
#              game goes on; the close's save fails too and the game ends
#              with 7; pref.dat is as it was
#   filelimit  the game started under "ulimit -f 8": the first save fails
#              (before, SIGXFSZ ended the game with no word), a box says so,
#              and the game closes on Alt+F4 with 7
#   badlevel   a new player's first career day, cfg\l1.xml in mod.pak cut
#              short: Start shows a box naming the file and why, the career
#              screen is back, the game closes with 0 and pref.dat is as it
#              was before Start
#   bignumber  the same with a goal in cfg\l1.xml that does not fit 32 bits:
#              the box names the number
#   nowin      days no player could win, in mod.pak: career day 1 whose last
#              client comes after the day's end, then survival level 1 whose
#              clients ask for an order template it lacks; each Start shows a
#              box saying why, the screen it came from is back with the same
#              line in the log and takes clicks again, and pref.dat is as it
#              was before; full screen, and nowin_windowed the same in an
#              800 x 600 window
set -euo pipefail
case_name=$1
source_folder=$2
xdesk=$3
makepak=$4
career_pref=$5
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=realwindow_common.sh
source "$here/realwindow_common.sh"
in_xserver "$@"
picture_prefix=data_${case_name}_
game_setup "$source_folder"
mkdir -p "$(dirname "$prefs")"

# mod.pak of the game made from the UTF-8 files below $work/mod.
pack_mod() {
  "$makepak" "$work/game/mod.pak" "$work/mod" --utf16-xml >/dev/null
}

# A message box of the game ($pid) once it shows, named $1 in the pictures:
# sets $box (its process) and checks that its text matches the pattern $2
# (a glob: a backslash of the text is doubled in it). $3, when given, is how
# long the box may take to come, in milliseconds (a scene's wait otherwise).
await_box() {
  limit=${3:-$scene_ms}
  find_box() { box=$(box_process "$pid"); }
  await find_box || { cat "$work/out.txt"; fail "no box for $1"; }
  text=$(tr '\0' '\n' <"/proc/$box/environ" | sed -n 's/^ZELK_MESSAGE_BOX_TEXT=//p')
  echo "box: $text"
  # shellcheck disable=SC2053
  [[ $text == $2 ]] || fail "the box says '$text'"
  limit=$scene_ms
  # By its process, or by its caption, leaving out the game's own window of
  # the same title (the one of the game's class): a box window need not
  # name its process.
  caption=$(box_caption "$box")
  box_window() {
    box_win=$(timeout 5 xdotool search --pid "$box" 2>/dev/null | tail -1) || true
    [ -n "$box_win" ] && return 0
    local w
    for w in $(xwininfo -root -tree 2>/dev/null |
      awk -v t="\"$caption\":" 'index($0, t) && !index($0, "(\"quillmore\"") { print $1 }'); do
      box_win=$((w))
    done
    [ -n "$box_win" ]
  }
  # Before the game's window is known, the picture is the screen's corner.
  local geometry=${geometry:-0 0 800 600}
  await box_window || { dump "$1"; picture "$1"; fail "the box has no window"; }
  sleep 1
  dump "$1"
  picture "$1"
}

# The text of the box that a save failed.
save_box='Your progress could not be saved in *pref.dat (cannot write it: File too large).*'

# A person answers the box with Enter.
answer_box() {
  timeout 5 xdotool windowfocus "$box_win" key Return || true
  limit=$hang_ms
  box_gone() { ! alive "$box"; }
  await box_gone || fail "the box did not go on Enter"
}

# Alt+F4 (a question at the end answered with Enter): the game ends with 7,
# without a crash, and pref.dat holds what it held before.
close_not_saved() {
  key alt+F4
  limit=$hang_ms
  question=" Hardware Acceleration Confirmation"
  answered() { "$xdesk" key "$question" Return >/dev/null 2>&1 || ! alive "$pid"; }
  await answered || true
  out=$work/out.txt
  wait_ended "$hang_ms"
  grep -Eq "$crash_words" "$work/out.txt" && { cat "$work/out.txt"; fail "crash text"; }
  [ "$status" -eq 7 ] || { cat "$work/out.txt"; fail "ended with $status, not 7"; }
  grep -q "pref.dat was not saved: cannot write it: File too large" "$work/out.txt" ||
    { cat "$work/out.txt"; fail "no line about the close's save"; }
}

case $case_name in
badui | cutpak)
  if [ "$case_name" = badui ]; then
    mkdir -p "$work/mod/cfg"
    printf '<root>\n  <texture id="a" file="b"/>\n  <element type=' >"$work/mod/cfg/ui.xml"
    pack_mod
    message='The game cannot use its data file cfg\ui.xml: not well-formed XML (line 3, column '
  else
    truncate -s $(($(stat -c %s "$work/game/data.pak") / 2)) "$work/game/data.pak"
    message='The game cannot use its data file data.pak: cut short'
  fi
  out=$work/out.txt
  (cd "$work/elsewhere" && exec "$work/game/quillmore") >"$out" 2>&1 &
  pid=$!
  limit=$scene_ms
  shows_box() { "$xdesk" size "FATAL ERROR" >/dev/null 2>&1 || ! alive "$pid"; }
  await shows_box || { cat "$out"; fail "no message box"; }
  sleep 1
  geometry="0 0 800 600"
  dump fatal_box
  picture fatal_box
  "$xdesk" close "FATAL ERROR" >/dev/null 2>&1 || true
  wait_ended "$hang_ms"
  [ "$status" -eq 4 ] || { cat "$out"; fail "ended with $status, not 4"; }
  grep -qF "FATAL ERROR: $message" "$out" || { cat "$out"; fail "no message"; }
  log="$(dirname "$prefs")/quillmore.log"
  grep -qF "FATAL ERROR: $message" "$log" || { cat "$log"; fail "the log has not the box's text"; }
  grep -Eq "$crash_words" "$out" && { cat "$out"; fail "crash text"; }
  ;;
fulldisk)
  mkdir -p "$work/mod/cfg"
  # Day 3 with its goals and one client, a VIP whose call nobody answers:
  # the day ends two seconds after the phone's ring time.
  printf '%s' '<level briefing="lvl3_brief"><params normal="90" expert="140"/><objects><object name="boss"/>' \
    '<object name="phone"/><object name="shelving01"/>' \
    '<object name="worker02a" transform_from="paper" transform_to="0101"/><object name="table02a"/>' \
    '<object name="client03"/><object name="client_place03"/></objects>' \
    '<events_queue><clients_timeline><time_point time="0" event="vip" vip="1"><orders><order name="0101"/>' \
    '</orders></time_point></clients_timeline></events_queue></level>' >"$work/mod/cfg/l3.xml"
  pack_mod
  cp "$career_pref" "$prefs"
  start_game
  skip_splash menu "$main_menu"
  click_until career "$career_screen" $career
  click_until briefing "$briefing" $start_day
  # The disk takes nothing more from the game from now on.
  before=$(md5sum <"$prefs")
  prlimit --pid "$pid" --fsize=4096
  click $briefing_start
  # The box comes when the day ends, in the game's time: on a machine slowed
  # several times over by other work the day alone can outlast a scene's wait.
  await_box day_not_saved "$save_box" $((3 * scene_ms))
  answer_box
  alive "$pid" || { cat "$work/out.txt"; fail "the game ended with the box"; }
  sleep 1
  dump debriefing
  picture debriefing
  close_not_saved
  [ "$(md5sum <"$prefs")" = "$before" ] || fail "pref.dat changed"
  ;;
filelimit)
  out=$work/out.txt
  (cd "$work/elsewhere" && ulimit -f 8 && exec "$work/game/quillmore") >"$out" 2>&1 &
  pid=$!
  await_box first_save "$save_box"
  answer_box
  limit=$scene_ms
  up() { alive "$pid" && "$xdesk" size Quillmore >/dev/null 2>&1; }
  await up || { cat "$out"; fail "the game did not go on after the box"; }
  window_geometry
  skip_splash profile "$profile_panel"
  close_not_saved
  [ ! -e "$prefs" ] || fail "a pref.dat was written"
  ;;
badlevel | bignumber)
  mkdir -p "$work/mod/cfg"
  if [ "$case_name" = badlevel ]; then
    # Day 1 cut short in the middle of its objects.
    printf '<level briefing="lvl1_brief">\n<params normal="60" expert="100"/>\n<objects><object name="bo' \
      >"$work/mod/cfg/l1.xml"
    why='not well-formed XML (line 3, column *'
    line='cfg\l1.xml: not well-formed XML'
  else
    # Day 1 with a goal of 2^32 + 90, which a reader of 32 bits takes for 90.
    printf '<level briefing="lvl1_brief"><params normal="4294967386" expert="150"/></level>\n' \
      >"$work/mod/cfg/l1.xml"
    why='normal="4294967386" in <params> does not fit its field'
    line='cfg\l1.xml: normal="4294967386" in <params> does not fit its field'
  fi
  pack_mod
  start_game
  create_first_profile
  click_until career "$career_screen" $career
  before=$(md5sum <"$prefs")
  click $start_day
  await_box level_refused "This day cannot be played: cfg\\\\l1.xml: $why"
  answer_box
  await_screen career_again "$career_screen" "$scene_ms"
  grep -qF "$line" "$work/out.txt" || { cat "$work/out.txt"; fail "no log line"; }
  close_game
  [ "$(md5sum <"$prefs")" = "$before" ] || fail "pref.dat changed"
  ;;
nowin | nowin_windowed)
  mkdir -p "$work/mod/cfg"
  # Day 1 of the office's first days, its last client at 2000000000 s.
  printf '%s' '<level briefing="lvl1_brief"><params normal="90" expert="150"/><objects><object name="boss"/>' \
    '<object name="shelving01"/><object name="worker04a" transform_from="paper" transform_to="0101"/>' \
    '<object name="table04a"/><object name="client03"/><object name="client_place03"/></objects>' \
    '<events_queue><clients_timeline><time_point time="1" event="clerk"><orders><order name="0101"/>' \
    '<order name="0101"/></orders></time_point><time_point time="2000000000" event="clerk"><orders>' \
    '<order name="0101"/><order name="0101"/></orders></time_point></clients_timeline></events_queue></level>' \
    >"$work/mod/cfg/l1.xml"
  # Survival level 1 whose only clients ask for a template it lacks.
  printf '%s' '<level><objects><object name="boss"/><object name="shelving01"/>' \
    '<object name="worker04a" transform_from="paper" transform_to="0101"/><object name="table04a"/>' \
    '<object name="client03"/><object name="client_place03"/></objects><stages><stage money="0"><clients' \
    ' name="clerk" client_time_spawn_min="1" client_time_spawn_max="2" probability_spawn="1"' \
    ' order_template="gone"/></stage></stages><order_template template="desk"><order_list><orders' \
    ' probability="1" order="0101"/></order_list></order_template></level>' >"$work/mod/cfg/endless1.xml"
  pack_mod
  start_game
  if [ "$case_name" = nowin_windowed ]; then go_windowed; fi
  create_first_profile
  before=$(md5sum <"$prefs")
  click_until career "$career_screen" $career
  # Clicking $1 refuses the day of file $2 for reason $3: a box says so, the
  # log has a line, and the screen $4 (looked for at points $5) is back.
  refused_day() {
    click $1
    await_box "$4_refused" "This day cannot be played: cfg\\\\$2: $3"
    answer_box
    await_screen "$4_again" "$5" "$scene_ms"
    grep -qF "cfg\\$2: $3" "$work/out.txt" || { cat "$work/out.txt"; fail "no log line for $2"; }
  }
  refused_day "$start_day" l1.xml "the client at 2e+09 s comes after the day's end at 3600 s" \
    career "$career_screen"
  # After its own box the game takes clicks again, as before it.
  click_until menu_again "$main_menu" $career_back
  click_until survival "$survival_screen" $survival
  sleep 2
  dump survival_shown
  picture survival_shown
  refused_day "$survival_start" endless1.xml \
    'stage 1: "clerk" names the order template "gone", which the level does not have' survival "$survival_screen"
  close_game
  [ "$(md5sum <"$prefs")" = "$before" ] || fail "pref.dat changed"
  ;;
*)
  echo "unknown case $case_name"
  exit 2
  ;;
esac
echo "game $case_name passed"
