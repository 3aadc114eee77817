#!/usr/bin/env bash
# Builds the Debian package into build-deb/: the game alone, with Debian's build flags (hardening
# included), laid out as Debian lays out games, then packed by `cpack -G DEB`. Prints the
# package's path on its last line.
#
#   scripts/package-deb.sh && sudo apt install ./build-deb/cities_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
CXXFLAGS="$CXXFLAGS $CPPFLAGS"   # CMake has no use for CPPFLAGS of its own
# The flags are given on the command line: CMake reads CXXFLAGS and LDFLAGS only when it makes
# the cache.
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=None -DCITIES_DEBIAN_PACKAGE=ON \
  -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
  -DBUILD_TESTING=OFF -DCITIES_BENCHMARKS=OFF >/dev/null
cmake --build build-deb -j"$(nproc)" --target cities
rm -f build-deb/cities_*.deb
(cd build-deb && cpack -G DEB >/dev/null)
ls build-deb/cities_*.deb
