#!/usr/bin/env bash
# Regenerates data/Countries.txt, data/Cities.txt, data/CityFacts.txt and data/CityAliases.txt from
# Debian's iso-codes, unicode-cldr-core and libgeonames and the committed GeoNames extract
# tools/geonames/ru-places.txt, with the tables in tools/corrections/; fails, naming the line, when
# a table line matches nothing of the sources.
# Needs: libgeonames-dev iso-codes unicode-cldr-core (and the project's build packages).
# Usage: tools/make-lists.sh [BUILD_DIR]   (default: build-lists in the source tree)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-lists}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCITIES_TOOLS=ON \
      -DBUILD_TESTING=OFF -DCITIES_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target make_lists >/dev/null
"$build/tools/make_lists" "$root/data" "$root/tools/corrections"
