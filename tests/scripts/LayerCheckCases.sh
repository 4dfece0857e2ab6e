#!/usr/bin/env bash
# Runs scripts/layercheck ($1) over small trees made in a temporary folder:
# each case gives the files of the tree, whether the check must fail, and
# the text its output must hold.
set -u
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# case NAME EXPECTED-STATUS EXPECTED-TEXT FILE=CONTENT...
case_() {
  local name=$1 want=$2 text=$3
  shift 3
  local root=$work/$name
  mkdir -p "$root"
  for spec in "$@"; do
    local file=${spec%%=*}
    mkdir -p "$(dirname "$root/$file")"
    printf '%b' "${spec#*=}" >"$root/$file"
  done
  local out status
  out=$("$check" "$root" 2>&1)
  status=$?
  if [ "$want" = fail ] && [ $status -eq 0 ]; then
    echo "$name: the check passed"; failed=1
  elif [ "$want" = pass ] && [ $status -ne 0 ]; then
    echo "$name: the check failed: $out"; failed=1
  elif [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; then
    echo "$name: no \"$text\" in: $out"; failed=1
  fi
}

layers='lib/LAYERS=# bottom first\nlow\n\nhigh\n'
top='LAYERS=platform\nframework\ngame\n'
peers='LAYERS=platform\nframework  # one layer a line\ngame launcher\n'
case_ include_up fail 'lib/low/Low.cpp: includes lib/high/High.h' "$layers" \
  'lib/low/Low.cpp=#include "lib/low/Low.h"\n#include "lib/high/High.h"\n' 'lib/low/Low.h=' 'lib/high/High.h='
case_ include_up_from_the_folder fail 'lib/low/Low.cpp: includes ../high/High.h' "$layers" \
  'lib/low/Low.cpp=#include "../high/High.h"\n' 'lib/high/High.h='
case_ link_up fail 'lib/low/CMakeLists.txt: links zelk_high' "$layers" \
  'lib/low/CMakeLists.txt=zelk_library(zelk_low DEPS zelk_high zelk_other)\n' \
  'lib/high/CMakeLists.txt=# needs zelk_low\nzelk_library(zelk_high DEPS zelk_low)\n' 'lib/high/High.cpp=#include "lib/low/Low.h"\n' \
  'lib/low/Low.h='
case_ downward_only pass '' "$layers" \
  'lib/high/High.cpp=#include "lib/low/Low.h"\n#include "lib/high/High.h"\n#include <vector>\n#include <lib/low/Low.h>\n' \
  'lib/high/High.h=' 'lib/low/Low.h=#include "other/Up.h"\n' 'lib/high/CMakeLists.txt=add_library(zelk_high STATIC High.cpp)\ntarget_link_libraries(zelk_high zelk_low)\n' \
  'lib/low/CMakeLists.txt=add_library(zelk_low INTERFACE) # not zelk_high\n'
case_ include_up_in_angle_brackets fail 'game/core/Clock.cpp: includes game/flow/OfficeScreen.h (game/flow lies above game/core)' \
  'game/LAYERS=core\nflow\n' 'game/core/Clock.cpp=#include <vector>\n# include <game/flow/OfficeScreen.h>\n' \
  'game/flow/OfficeScreen.h=#include <game/core/Clock.h>\n' 'game/core/Clock.h='
case_ include_between_top_folders fail 'framework/base/Path.cpp: includes game/core/Clock.h (game lies above framework)' \
  "$top" 'framework/LAYERS=base\n' 'game/LAYERS=core\n' \
  'framework/base/Path.cpp=#include "platform/os/Files.h"\n#include "game/core/Clock.h"\n' \
  'platform/os/Files.h=' 'game/core/Clock.h=#include "framework/base/Path.h"\n' 'framework/base/Path.h='
case_ include_beside fail 'launcher/Menu.cpp: includes game/core/Clock.h (game lies beside launcher)' "$peers" \
  'launcher/Menu.cpp=#include "framework/base/Path.h"\n#include "game/core/Clock.h"\n' 'game/core/Clock.h=' \
  'framework/base/Path.h=' 'platform/os/Files.h='
case_ link_between_top_folders fail 'framework/base/CMakeLists.txt: links zelk_core (game lies above framework)' "$top" \
  'framework/base/CMakeLists.txt=zelk_library(zelk_base DEPS zelk_platform zelk_core)\n' \
  'game/core/CMakeLists.txt=zelk_library(zelk_core DEPS zelk_base)\n' 'platform/CMakeLists.txt=add_library(zelk_platform STATIC)\n'
case_ top_folders_downward_only pass '' "$peers" \
  'game/core/Clock.cpp=#include <framework/base/Path.h>\n#include "platform/os/Files.h"\n#include <SDL2/SDL.h>\n' \
  'framework/base/Path.h=#include "platform/os/Files.h"\n' 'platform/os/Files.h=' \
  'tests/ClockTest.cpp=#include "game/core/Clock.h"\n#include "launcher/Menu.h"\n' 'game/core/Clock.h=' 'launcher/Menu.h='
case_ no_layers_file pass '' 'lib/low/Low.cpp=#include "lib/high/High.h"\n' 'lib/high/High.h='
case_ a_listed_folder_missing fail 'no folder lib/gone' 'lib/LAYERS=low\ngone\n' 'lib/low/Low.cpp='
exit $failed
