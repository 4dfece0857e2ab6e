#!/usr/bin/env bash
# The game's interfaces make every subclass answer: for each interface of the
# table, a subclass that gives every virtual method the interface declares
# compiles, and one that leaves out any one of them is refused by the
# compiler, which names the method left out. A method that has a body in the
# interface is reported, since a subclass that forgets it still compiles.
#
#   PureInterfaces.sh SOURCE-ROOT COMPILER [FLAG...]
#
# ZELK_PURE_FAULT=Class::Method gives that method a body in a copy of its
# header before the check reads it (the check must then fail).
set -u
root=$1
compiler=$2
shift 2
flags=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# header|class|what the subclass needs besides the class's own methods|the
# parameters of a function that makes one|the arguments it passes on|headers
# the making needs besides the class's
services="game/core/CursorManager.h game/core/FontRegistry.h game/core/LocTable.h game/core/MusicManager.h"
services="$services game/core/PakInterface.h game/core/SfxManager.h game/core/SoundSystem.h game/core/StringTable.h"
services="$services game/core/TextureRegistry.h game/effects/ParticleRegistry.h"
table=(
  'game/world/OfficeScreenInterface.h|OfficeScreenInterface||||'
  'game/world/StatusSource.h|StatusSource||||'
  'game/day/TutorialScript.h|TutorialHints||||'
  'game/day/OfficeDayView.h|OfficeDayView|void ShowHint(int32_t, bool) override {} bool IsHintShown(int32_t) const override { return false; }|||'
  'game/flow/DayDialogHost.h|DayDialogHost|using DayDialogHost::DayDialogHost;|OfficeDay& day|day|'
  "game/flow/GameScreens.h|GameScreens|void LockWidgets() override {} void UnlockWidgets() override {}|||$services"
)

# The headers are read from a copy of the tree's game/ folder, where the
# fault, when one is asked for, is put back.
mkdir -p "$work/tree"
cp -r "$root/game" "$work/tree/game"
if [ -n "${ZELK_PURE_FAULT:-}" ]; then
  fault_class=${ZELK_PURE_FAULT%%::*}
  fault_method=${ZELK_PURE_FAULT#*::}
  for row in "${table[@]}"; do
    IFS='|' read -r header class _ <<<"$row"
    [ "$class" = "$fault_class" ] || continue
    # The method's "= 0;" becomes a body that answers nothing.
    perl -0pi -e "s/(\\b\\Q$fault_method\\E\\s*\\([^;{]*?)\\s*=\\s*0\\s*;/\$1 { throw 0; }/s" "$work/tree/$header"
  done
fi

# The virtual methods a class declares, one a line, as "head" (everything
# before "= 0", or before the body of a method that has one), destructors
# left out.
methods() {
  local header=$1 class=$2
  CLASS=$class perl -0ne '
    my $class = $ENV{CLASS};
    /\bclass\s+\Q$class\E\b[^{;]*\{(.*?)\n\};/s or exit 0;
    my $body = $1;
    $body =~ s{//[^\n]*}{}g;
    while ($body =~ /\bvirtual\s+(?!~)([^;{]*)/g) {
      my $head = $1;
      $head =~ s/\s*=\s*0\s*$//;
      $head =~ s/\s+/ /g;
      $head =~ s/^\s+|\s+$//g;
      print "$head\n";
    }
  ' "$work/tree/$header"
}

# compile FILE: 0 when the compiler takes it; its words in FILE.out.
compile() {
  "$compiler" "${flags[@]}" -I"$work/tree" -I"$root" -fsyntax-only "$1" >"$1.out" 2>&1
}

# probe ROW HEADS... : writes a subclass with those methods and a function
# that makes one, and prints the file's name.

probe() {
  local header=$1 class=$2 extra=$3 params=$4 args=$5 includes=$6
  shift 6

  local file=$work/probe.cpp
  {
    echo "#include \"$header\""
    local include
    for include in $includes; do
      echo "#include \"$include\""
    done
    echo "class OfficeDay;"
    echo "struct Probe final : $class {"
    echo "    $extra"
    local head
    for head in "$@"; do
      echo "    $head override { throw 0; }"
    done
    echo "};"
    echo "$class* MakeProbe($params) { return new Probe($args); }"
  } >"$file"
  echo "$file"
}

for row in "${table[@]}"; do
  IFS='|' read -r header class extra params args includes <<<"$row"
  mapfile -t heads < <(methods "$header" "$class")
  if [ ${#heads[@]} -eq 0 ]; then
    echo "$class: no virtual method found in $header"; failed=1; continue
  fi
  # Every method given: the subclass compiles.
  file=$(probe "$header" "$class" "$extra" "$params" "$args" "$includes" "${heads[@]}")
  if ! compile "$file"; then
    echo "$class: a subclass with every method is refused:"; cat "$file.out"; failed=1; continue
  fi
  # One method left out: refused, and the compiler names it.
  for i in "${!heads[@]}"; do
    rest=("${heads[@]:0:$i}" "${heads[@]:$((i + 1))}")
    name=$(sed -E 's/^.*[ *&]([A-Za-z_][A-Za-z0-9_]*) ?\(.*$/\1/' <<<"${heads[$i]}")
    file=$(probe "$header" "$class" "$extra" "$params" "$args" "$includes" "${rest[@]}")
    if compile "$file"; then
      echo "$class: a subclass without $name compiles (the method has a body)"; failed=1
    elif ! grep -q "abstract" "$file.out" || ! grep -q "\\b$name\\b" "$file.out"; then
      echo "$class: a subclass without $name is refused, but not for it:"; cat "$file.out"; failed=1
    fi
  done
done
exit $failed
