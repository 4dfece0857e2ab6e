#!/usr/bin/env bash
# The game and the launcher as a player installs them, under a virtual X
# server of the script's own:
# - cmake --install of the build into a temporary prefix names no path
#   outside it; the menu entry and the AppStream description pass their
#   validators;
# - the installed game, started from another folder with HOME, the XDG
#   folders and the documents folder pointed at fresh folders (nothing of the
#   build tree is seen), shows the first start's profile panel, takes a new
#   profile, shows the main menu and ends with 0 on Alt+F4; what it wrote is
#   in the fresh folders, nothing in the prefix;
# - the installed launcher reads the installed configuration and starts the
#   installed game; a player's own copy in the XDG configuration folder comes
#   before it;
# - the game copied where no data lies beside it nor on XDG_DATA_DIRS ends
#   with 4, its message naming the folders it looked in;
# - the Debian package holds exactly the installed files and names the
#   packages it depends on; its programs are stripped, with their debug
#   information in a package beside it, and it has its copyright file
#   (package_rules.sh).
# The waits only detect a hang: a loaded machine must not fail the test.
#   installed.sh BUILD_DIR XDESK
set -euo pipefail
build=$(cd "$1" && pwd)
xdesk=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=realwindow_common.sh
source "$here/realwindow_common.sh"
in_xserver "$@"
work=$(mktemp -d)
trap 'end_own_game; rm -rf "$work"' EXIT
prefix=$work/prefix
id=com.tarnwickgames.quillmore

# ---- the install
cmake --install "$build" --prefix "$prefix" >"$work/install.txt" 2>&1 || { cat "$work/install.txt"; fail "cmake --install failed"; }
outside=$(sed -n 's/^-- [A-Za-z-]*: //p' "$work/install.txt" | grep -v "^$prefix/" || true)
[ -z "$outside" ] || fail "installed outside the prefix: $outside"
(cd "$prefix" && find . -type f | sed 's|^\./||' | sort) >"$work/installed.txt"
echo "installed into the prefix:"
sed 's/^/  /' "$work/installed.txt"
for file in bin/quillmore bin/Vorsel share/quillmore/data.pak share/quillmore/vorsel.ini \
  share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/icons/hicolor/48x48/apps/quillmore.png \
  share/icons/hicolor/256x256/apps/quillmore.png share/doc/quillmore/README.md share/doc/quillmore/copyright; do
  grep -qx "$file" "$work/installed.txt" || fail "not installed: $file"
done
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate refused the menu entry"
echo "desktop-file-validate: the menu entry passes"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli refused the metainfo"

# ---- the first start, in fresh folders
unset ZELK_DOCUMENTS_DIR ZELK_APPDATA_DIR ZELK_SETTINGS_FILE ZELK_RUNTIME_DIR ZELK_PROGRAM_PATH
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export XDG_STATE_HOME=$work/state XDG_RUNTIME_DIR=$work/run XDG_DATA_DIRS=$work/desktop-share
export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_DATA_DIRS" "$work/elsewhere"
chmod 700 "$XDG_RUNTIME_DIR"
prefs="$XDG_DATA_HOME/Tarnwick Games/Quillmore/pref.dat"
settings_file=$XDG_CONFIG_HOME/zelk/registry.txt
pictures=${ZELK_SMOKE_PICTURES:-}
picture_prefix=installed_
# shellcheck source=game_screens.sh
source "$here/game_screens.sh"
touch "$work/before"
start_game "$prefix/bin/quillmore"
icon_and_class Quillmore "$prefix/share/applications/$id.desktop"
create_first_profile
close_game
echo "the installed game showed its main menu and ended with $status; its settings are in $settings_file"
[ -s "$XDG_DATA_HOME/Tarnwick Games/Quillmore/quillmore.log" ] || fail "no log beside pref.dat"
# Only the folders the README names, none left empty.
[ "$(ls "$XDG_DATA_HOME")" = "Tarnwick Games" ] || fail "the start wrote into $XDG_DATA_HOME: $(ls "$XDG_DATA_HOME")"
empty=$(find "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" -mindepth 1 -type d -empty 2>/dev/null || true)
[ -z "$empty" ] || fail "the start left empty folders: $empty"
written=$(find "$prefix" -newer "$work/before" -type f)
[ -z "$written" ] || fail "the game wrote into the prefix: $written"

# ---- the launcher: the installed configuration starts the installed game
# The running installed game's process (its program file is the installed one).
game_pid() {
  local proc
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/exe" 2>/dev/null)" = "$prefix/bin/quillmore" ] && { basename "$proc"; return 0; }
  done
  return 1
}
"$prefix/bin/Vorsel" >"$work/vorsel.txt" 2>&1 || { cat "$work/vorsel.txt"; fail "the launcher ended with $?"; }
limit=$scene_ms
started() { "$xdesk" size Quillmore >/dev/null 2>&1; }
await started || { cat "$work/vorsel.txt"; fail "the launcher did not start the game"; }
pid=$(game_pid) || fail "no installed game runs"
echo "the installed launcher started the installed game"
"$xdesk" close Quillmore >/dev/null 2>&1 || kill "$pid"
limit=$hang_ms
gone() { ! kill -0 "$pid" 2>/dev/null; }
closed() { "$xdesk" key " Hardware Acceleration Confirmation" Return >/dev/null 2>&1; gone; }
await closed || fail "the game the launcher started did not end on a close"
# The player's own copy names another program.
mkdir -p "$XDG_CONFIG_HOME/quillmore"
printf '#!/bin/sh\npwd >"%s"\n' "$work/players-game-ran" >"$work/players-game"
chmod +x "$work/players-game"
printf '\r\n\r\n0\r\n0\r\n0\r\n640 480\r\nQuillmore\r\n\r\n%s\r\n1\r\n' "$work/players-game" \
  >"$XDG_CONFIG_HOME/quillmore/vorsel.ini"
"$prefix/bin/Vorsel" >"$work/vorsel.txt" 2>&1 || { cat "$work/vorsel.txt"; fail "the launcher ended with $?"; }
limit=$hang_ms
ran() { [ -s "$work/players-game-ran" ]; }
await ran || fail "the player's copy of the configuration was not read"
[ "$(cat "$work/players-game-ran")" = "$prefix/bin" ] || fail "the player's game ran in $(cat "$work/players-game-ran")"
echo "the player's configuration in $XDG_CONFIG_HOME/quillmore came first"

# ---- no data anywhere
mkdir -p "$work/lonely/bin"
cp "$prefix/bin/quillmore" "$work/lonely/bin/"
(cd "$work/elsewhere" && exec "$work/lonely/bin/quillmore") >"$work/nodata.txt" 2>&1 &
pid=$!
out=$work/nodata.txt
limit=$scene_ms
close_box() { "$xdesk" close "FATAL ERROR" 2>/dev/null || ! alive "$pid"; }
await close_box || { cat "$out"; fail "no message box"; }
wait_ended "$hang_ms"
[ "$status" -eq 4 ] || { cat "$out"; fail "without data: ended with $status, not 4"; }
looked="looked in: $work/lonely/bin, $work/lonely/share/quillmore, $XDG_DATA_DIRS/quillmore)"
grep -F "FATAL ERROR: Resource file not found" "$out" | grep -qF "$looked" || { cat "$out"; fail "no message naming the folders"; }
grep -F "FATAL ERROR" "$out"

# ---- the Debian package
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package") >"$work/cpack.txt" 2>&1 ||
  { cat "$work/cpack.txt"; fail "cpack -G DEB failed"; }
deb=$(find "$work/package" -maxdepth 1 -name '*.deb' | head -1)
[ -n "$deb" ] || { cat "$work/cpack.txt"; fail "no package"; }
dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $6 }' | sed 's|^\./usr/||' | sort >"$work/packaged.txt"
diff "$work/installed.txt" "$work/packaged.txt" || fail "the package does not hold the installed files"
depends=$(dpkg-deb -f "$deb" Depends)
echo "$(basename "$deb"): $(wc -l <"$work/packaged.txt") files; Depends: $depends"
echo "$depends" | grep -q 'libsdl2' || fail "the package does not depend on SDL"
"$here/package_rules.sh" "$deb" || fail "the package breaks its rules"
dbgsym=$(find "$work/package" -maxdepth 1 -name '*-dbgsym_*.ddeb' | head -1)
[ -n "$dbgsym" ] || fail "no package of the debug information"
echo "$(basename "$dbgsym"): $(stat -c %s "$dbgsym") bytes"
echo "installed game test passed"
