#!/bin/sh
# Runs a program (a benchmark) with a temporary folder of its own: fails when
# the program fails or leaves anything in that folder.
tmp=$(mktemp -d) || exit 1
TMPDIR=$tmp "$@"
status=$?
left=$(ls -A "$tmp")
rm -rf "$tmp"
if [ -n "$left" ]; then
  echo "left in the temporary folder: $left" >&2
  exit 1
fi
exit $status
