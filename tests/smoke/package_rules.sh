#!/usr/bin/env bash
# What a Debian package of the game must be, checked on the .deb itself:
# every ELF file in it is stripped (no .debug_* section, no .symtab: the
# debug information goes into the -dbgsym package beside it), and
# /usr/share/doc/quillmore/copyright is there. Prints the package's size, its
# installed size and its files; exits 1 naming each rule it breaks.
#   package_rules.sh PACKAGE.deb
#   package_rules.sh --self-test   builds small packages that break each rule
#                                  (and one that keeps them) and checks the
#                                  verdicts
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

check() {
  local deb=$1 tree broken=0 file sections
  tree=$(mktemp -d)
  dpkg-deb -x "$deb" "$tree" || { rm -rf "$tree"; echo "FAIL: $deb cannot be unpacked"; return 1; }
  echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, $(dpkg-deb -f "$deb" Installed-Size) KiB installed"
  (cd "$tree" && find . -type f -printf '  %s\t%P\n' | sort -k2)
  while IFS= read -r -d '' file; do
    [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] || continue
    sections=$(readelf -S -W "$file" 2>/dev/null | awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^\.(debug_|symtab$|zdebug_)/) print $i }' | sort -u | tr '\n' ' ')
    if [ -n "$sections" ]; then
      echo "FAIL: ${file#"$tree"/} is not stripped: $sections"
      broken=1
    fi
  done < <(find "$tree" -type f -print0)
  if [ ! -s "$tree/usr/share/doc/quillmore/copyright" ]; then
    echo "FAIL: no /usr/share/doc/quillmore/copyright"
    broken=1
  fi
  rm -rf "$tree"
  return "$broken"
}

self_test() {
  local work program status=0
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN
  # A program with debug information and symbols, and the same stripped.
  printf 'int main(void) { return 0; }\n' >"$work/main.c"
  mkdir "$work/programs"
  cc -g -o "$work/programs/unstripped" "$work/main.c" || { echo "no C compiler"; return 1; }
  strip -o "$work/programs/stripped" "$work/programs/unstripped"
  # Builds $work/$1.deb from a program ($2) and, when $3 is "yes", a copyright file.
  make_deb() {
    local root=$work/roots/$1
    mkdir -p "$root/DEBIAN" "$root/usr/bin" "$root/usr/share/doc/quillmore"
    printf 'Package: quillmore\nVersion: 1.0.0\nArchitecture: all\nMaintainer: Tarnwick Games <games@tarnwick.example>\nInstalled-Size: 1\nDescription: a package for the rules\n' \
      >"$root/DEBIAN/control"
    cp "$work/programs/$2" "$root/usr/bin/quillmore"
    [ "$3" = yes ] && echo "Copyright: Tarnwick Games" >"$root/usr/share/doc/quillmore/copyright"
    dpkg-deb --root-owner-group -b "$root" "$work/$1.deb" >/dev/null
  }
  make_deb good stripped yes
  make_deb unstripped unstripped yes
  make_deb nocopyright stripped no
  # Each package, the verdict wanted (0 kept, 1 broken) and the words of the rule broken.
  for row in "good 0 -" "unstripped 1 is not stripped" "nocopyright 1 no /usr/share/doc/quillmore/copyright"; do
    read -r name want words <<<"$row"
    out=$(check "$work/$name.deb")
    got=$?
    if [ "$got" -ne "$want" ] || { [ "$words" != - ] && ! grep -q "FAIL: .*$words" <<<"$out"; }; then
      echo "FAIL: the $name package: verdict $got (wanted $want, saying '$words')"
      echo "$out"
      status=1
    else
      echo "the $name package: verdict $got as wanted"
    fi
  done
  return "$status"
}

if [ "${1:-}" = --self-test ]; then
  self_test
  exit $?
fi
[ $# -eq 1 ] || { echo "usage: $0 PACKAGE.deb | --self-test" >&2; exit 2; }
check "$1"
