#!/bin/sh
# ratio_judge_check judged: status 3, its one impossible row MISSED and the
# count printed; not judged (ZELK_BENCH_NO_JUDGE=1): status 0. A benchmark
# that cannot run in its third repetition of three says so and ends the
# program with 2 (ZELK_BENCH_CHECK_STOP=skip shows its error alone instead).
program=$1
out=$(ZELK_BENCH_NO_JUDGE=1 ZELK_BENCH_CHECK_STOP=end "$program" --benchmark_filter=StopsInItsThirdRun \
      --benchmark_repetitions=3 2>&1)
status=$?
echo "$out"
[ "$status" -eq 2 ] || { echo "a bench that cannot run: status $status, not 2"; exit 1; }
echo "$out" | grep -q '^StopsInItsThirdRun cannot run: the third run cannot run$' || { echo "no word of why"; exit 1; }
out=$(env -u ZELK_BENCH_NO_JUDGE "$program" --benchmark_filter=Work --benchmark_min_time=0.02 2>&1)
status=$?
echo "$out"
[ "$status" -eq 3 ] || { echo "judged: status $status, not 3"; exit 1; }
[ "$(echo "$out" | grep -c MISSED)" -eq 1 ] || { echo "not exactly one row MISSED"; exit 1; }
echo "$out" | grep -q '^1 ratio missed its goal$' || { echo "no count of the missed goals"; exit 1; }
ZELK_BENCH_NO_JUDGE=1 "$program" --benchmark_filter=Work --benchmark_min_time=0.02 >/dev/null 2>&1
status=$?
[ "$status" -eq 0 ] || { echo "not judged: status $status, not 0"; exit 1; }
