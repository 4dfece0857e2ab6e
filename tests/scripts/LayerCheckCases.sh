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
case_ include_up fail 'lib/low/Low.cpp: includes lib/high/High.h' "$layers" \
  'lib/low/Low.cpp=#include "lib/low/Low.h"\n#include "lib/high/High.h"\n' 'lib/low/Low.h=' 'lib/high/High.h='
case_ include_up_from_the_folder fail 'lib/low/Low.cpp: includes ../high/High.h' "$layers" \
  'lib/low/Low.cpp=#include "../high/High.h"\n' 'lib/high/High.h='
case_ link_up fail 'lib/low/CMakeLists.txt: links zelk_high' "$layers" \
  'lib/low/CMakeLists.txt=zelk_library(zelk_low DEPS zelk_high zelk_other)\n' \
  'lib/high/CMakeLists.txt=# needs zelk_low\nzelk_library(zelk_high DEPS zelk_low)\n' 'lib/high/High.cpp=#include "lib/low/Low.h"\n' \
  'lib/low/Low.h='
case_ downward_only pass '' "$layers" \
  'lib/high/High.cpp=#include "lib/low/Low.h"\n#include "lib/high/High.h"\n#include <vector>\n' \
  'lib/high/High.h=' 'lib/low/Low.h=#include "other/Up.h"\n' 'lib/high/CMakeLists.txt=add_library(zelk_high STATIC High.cpp)\ntarget_link_libraries(zelk_high zelk_low)\n' \
  'lib/low/CMakeLists.txt=add_library(zelk_low INTERFACE) # not zelk_high\n'
case_ no_layers_file pass '' 'lib/low/Low.cpp=#include "lib/high/High.h"\n' 'lib/high/High.h='
case_ a_listed_folder_missing fail 'no folder lib/gone' 'lib/LAYERS=low\ngone\n' 'lib/low/Low.cpp='
exit $failed
