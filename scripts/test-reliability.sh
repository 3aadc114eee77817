#!/usr/bin/env bash
# Reliability checks: every test under AddressSanitizer + UndefinedBehaviorSanitizer (build-asan),
# then each libFuzzer target for a bounded time from the committed seed corpus (build-fuzz).
# Fails on any test failure, sanitizer report, fuzzer crash or broken fuzz invariant.
#
#   scripts/test-reliability.sh [seconds per fuzz target]     (default 25, or $CITIES_FUZZ_SECONDS)
#   CITIES_RELIABILITY=fuzz scripts/test-reliability.sh       only the fuzzing (or: asan)
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds="${1:-${CITIES_FUZZ_SECONDS:-25}}"
parts="${CITIES_RELIABILITY:-asan fuzz}"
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

if [[ " $parts " == *" fuzz "* ]]; then
  stamp "fuzz build: build-fuzz"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j"$jobs"
  mkdir -p build-fuzz/artifacts
  export QT_QPA_PLATFORM=offscreen
  export ASAN_OPTIONS="detect_leaks=1"
  export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  status=0
  for target in list_files text_helpers; do
    stamp "fuzzing $target for $fuzz_seconds s"
    # New inputs go to a scratch folder; the committed seeds are only read.
    work="$(mktemp -d)"
    dict=()
    [ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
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
