#!/usr/bin/env bash
# Builds everything with warnings as errors (installing what is missing) and runs every test,
# the list generator's too: its tests check the correction tables against the source and that the
# committed lists are what it makes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCITIES_TOOLS=ON
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j2
# The Debian package, built into build-deb/: lintian, its files, its dependencies.
deb="$(scripts/package-deb.sh | tail -n 1)"
bash tests/package/check_deb.sh "$deb" data
# The whole suite again under AddressSanitizer + UndefinedBehaviorSanitizer, the tests that read the
# lists on the second thread under ThreadSanitizer, then bounded fuzzing.
scripts/test-reliability.sh
