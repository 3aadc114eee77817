#!/usr/bin/env bash
# Reliability checks: every test under AddressSanitizer + UndefinedBehaviorSanitizer (build-asan),
# the tests that read the lists on the second thread and the start-up under ThreadSanitizer
# (build-tsan, only those test programs built), then each libFuzzer target (fuzz/targets.sh) for a bounded time from the committed seed corpus
# (build-fuzz). Fails on any test failure, sanitizer report, fuzzer crash or broken fuzz invariant.
# Hours of fuzzing: scripts/fuzz-long.sh.
#
#   scripts/test-reliability.sh [seconds per fuzz target]     (default 20, or $CITIES_FUZZ_SECONDS)
#   CITIES_RELIABILITY=fuzz scripts/test-reliability.sh       only the fuzzing (or: asan, tsan)
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds="${1:-${CITIES_FUZZ_SECONDS:-20}}"
parts="${CITIES_RELIABILITY:-asan tsan fuzz}"
jobs="$(nproc)"
started=$SECONDS

stamp() { echo "== $* ($((SECONDS - started)) s)"; }

if [[ " $parts " == *" asan "* ]]; then
  stamp "sanitizer build: build-asan"
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j"$jobs"
  stamp "all tests under ASan + UBSan"
  ctest --preset asan -j2
fi

if [[ " $parts " == *" tsan "* ]]; then
  stamp "ThreadSanitizer build: build-tsan"
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan -j"$jobs"
  stamp "list-reading and start-up tests under ThreadSanitizer"
  ctest --preset tsan -j2
fi

if [[ " $parts " == *" fuzz "* ]]; then
  stamp "fuzz build: build-fuzz"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j"$jobs"
  mkdir -p build-fuzz/artifacts
  source fuzz/targets.sh
  fuzz_environment
  status=0
  for target in "${FUZZ_TARGETS[@]}"; do
    stamp "fuzzing $target for $fuzz_seconds s"
    # New inputs go to a scratch folder; the committed seeds are only read.
    work="$(mktemp -d)"
    dict=()
    d="$(fuzz_dict "$target")"
    [ -z "$d" ] || dict=(-dict="$d")
    log="build-fuzz/fuzz_$target.log"
    if build-fuzz/fuzz/fuzz_"$target" -max_total_time="$fuzz_seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix=build-fuzz/artifacts/"$target"- "${dict[@]}" "$work" "fuzz/corpus/$target" >"$log" 2>&1; then
      grep -E "^Done [0-9]+ runs|stat::number_of_executed_units|stat::peak_rss_mb" "$log" || true
      echo "crashes: 0, corpus grown to $(find "$work" -type f | wc -l) new inputs"
    else
      status=1
      echo "FAILED: fuzz_$target, the end of $log:"
      tail -n 60 "$log"
      ls -l build-fuzz/artifacts/ || true
    fi
    rm -rf "$work"
  done
  [ "$status" -eq 0 ] || exit "$status"
fi
stamp "reliability checks passed"
