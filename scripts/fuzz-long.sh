#!/usr/bin/env bash
# A long fuzzing run, not part of CI: builds the fuzz preset, then runs every target in turn for an
# equal share of MINUTES from its committed seeds (plus what it finds on the way), with the project's
# sanitizer settings and suppressions. A crash is saved to build-fuzz/artifacts/ and the target
# starts again for the rest of its share. Prints per target: inputs run, inputs per second of
# wall and of CPU time, crashes, peak resident memory, and the resident memory after 100 000 and
# after 1 000 000 inputs (as libFuzzer last reported it at or past that count).
#
#   scripts/fuzz-long.sh MINUTES [TARGET...]      e.g. nice scripts/fuzz-long.sh 30
#   CITIES_FUZZ_LOGS=dir                          keep the logs there (default build-fuzz/long)
set -euo pipefail
cd "$(dirname "$0")/.."
source fuzz/targets.sh

minutes="${1:?usage: scripts/fuzz-long.sh MINUTES [TARGET...]}"
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${FUZZ_TARGETS[@]}")
logs="${CITIES_FUZZ_LOGS:-build-fuzz/long}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mkdir -p build-fuzz/artifacts "$logs"
fuzz_environment

share=$((minutes * 60 / ${#targets[@]}))
summary=()
status=0

# The resident size libFuzzer reported on its first status line at or past input number $2.
rss_at() {
  awk -v n="$2" '/^#[0-9]+/ { c = substr($1, 2) + 0; if (c >= n && match($0, /rss: [0-9]+Mb/)) {
    print substr($0, RSTART + 5, RLENGTH - 7) " MB at #" c; found = 1; exit } }
    END { if (!found) print "-- (not reached)" }' "$1"
}

for target in "${targets[@]}"; do
  work="$(mktemp -d)"
  dict=()
  d="$(fuzz_dict "$target")"
  [ -z "$d" ] || dict=(-dict="$d")
  log="$logs/$target.log"
  : >"$log"
  inputs=0 crashes=0 peak=0 cpu=0
  started=$SECONDS
  echo "== $target: $share s ($(date -u +%H:%M) UTC)"
  while (( SECONDS - started < share - 5 )); do
    left=$((share - (SECONDS - started)))
    part="$logs/$target.part.log"
    set +e
    # Inputs up to 1 KB from the start: libFuzzer's default raises the length limit step by step,
    # and the sanitizer's allocator grows with it for the first few hundred thousand inputs.
    /usr/bin/time -f "cpu %U %S" -o "$logs/$target.time" \
      build-fuzz/fuzz/fuzz_"$target" -max_total_time="$left" -max_len=1024 -len_control=0 -timeout=10 -print_final_stats=1 \
        -artifact_prefix=build-fuzz/artifacts/"$target"- "${dict[@]}" "$work" "fuzz/corpus/$target" >"$part" 2>&1
    rc=$?
    set -e
    cat "$part" >>"$log"
    n="$(sed -n 's/^stat::number_of_executed_units: *//p' "$part")"
    if [ -z "$n" ]; then   # a crash ends the run before the final statistics
      n="$(grep -oE '^#[0-9]+' "$part" | tail -n 1 | tr -d '#')"
    fi
    inputs=$((inputs + ${n:-0}))
    p="$(sed -n 's/^stat::peak_rss_mb: *//p' "$part")"
    [ -z "$p" ] || (( p <= peak )) || peak=$p
    # After a non-zero exit GNU time writes "Command exited with non-zero status N" (or "terminated
    # by signal") before the format's line, so only the "cpu" line is summed.
    cpu="$(awk -v c="$cpu" '/^cpu / { c += $2 + $3 } END { print c }' "$logs/$target.time")"
    if [ "$rc" -ne 0 ]; then
      crashes=$((crashes + 1))
      status=1
      echo "CRASH in fuzz_$target (exit $rc), the end of its log:"
      grep -E "ERROR|broken invariant|SUMMARY|Test unit written" "$part" | tail -n 20 || true
    fi
  done
  wall=$((SECONDS - started))
  rm -rf "$work" "$logs/$target.part.log" "$logs/$target.time"
  line="$(printf '%-13s inputs %10d  %6d/s wall  %6.0f/s cpu  crashes %d  peak RSS %4d MB  RSS %s, %s' \
    "$target" "$inputs" $((inputs / (wall > 0 ? wall : 1))) "$(awk -v n="$inputs" -v c="$cpu" 'BEGIN { print (c > 0 ? n / c : 0) }')" \
    "$crashes" "$peak" "$(rss_at "$log" 100000)" "$(rss_at "$log" 1000000)")"
  echo "$line"
  summary+=("$line")
done

echo "== summary ($minutes min, $(date -u +%H:%M) UTC)"
printf '%s\n' "${summary[@]}"
exit "$status"
