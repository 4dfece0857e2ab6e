#!/bin/sh
# ratio_judge_check judged: status 3, its one impossible row MISSED and the
# count printed; not judged (ZELK_BENCH_NO_JUDGE=1): status 0.
program=$1
out=$(env -u ZELK_BENCH_NO_JUDGE "$program" --benchmark_min_time=0.02 2>&1)
status=$?
echo "$out"
[ "$status" -eq 3 ] || { echo "judged: status $status, not 3"; exit 1; }
[ "$(echo "$out" | grep -c MISSED)" -eq 1 ] || { echo "not exactly one row MISSED"; exit 1; }
echo "$out" | grep -q '^1 ratio missed its goal$' || { echo "no count of the missed goals"; exit 1; }
ZELK_BENCH_NO_JUDGE=1 "$program" --benchmark_min_time=0.02 >/dev/null 2>&1
status=$?
[ "$status" -eq 0 ] || { echo "not judged: status $status, not 0"; exit 1; }
