#!/usr/bin/env bash
# Checks the Debian package as Debian would: lintian reports no error (its warnings are shown),
# the files are where Debian puts a game's (the command, the program folder with its lists, the
# launcher, icon, metainfo, manual page, copyright and changelog), the dependencies were worked
# out from the executable, and the unpacked desktop entry and metainfo are valid.
# Usage: check_deb.sh PACKAGE.deb DATA_DIR
set -euo pipefail
deb=$1 data=$2
id=io.github.cities_game.Cities
fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "--- $*"; }

for tool in lintian dpkg-deb desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done
[ -f "$deb" ] || fail "no package at $deb"

step "lintian $deb"
# As root lintian wants --allow-root; it unpacks into a scratch folder of its own.
report=$(lintian --allow-root --info --display-info "$deb" 2>&1) || true
echo "$report"
! grep -q '^E: ' <<<"$report" || fail "lintian reports errors"
grep -q '^[EWIP]: \|^N: ' <<<"$report" || [ -z "$report" ] || fail "lintian gave no report: $report"

step "files of the package (dpkg -c)"
listing=$(dpkg-deb -c "$deb")
echo "$listing"
has() { grep -qE " \./$1( -> .*)?\$" <<<"$listing" || fail "the package has no $1"; }
has usr/games/cities
grep -qE ' \./usr/games/cities -> \.\./lib/games/cities/cities$' <<<"$listing" \
  || fail "/usr/games/cities is not a relative link to the program"
for f in cities Countries.txt Cities.txt CityFacts.txt; do has "usr/lib/games/cities/$f"; done
has "usr/share/applications/$id.desktop"
has "usr/share/icons/hicolor/scalable/apps/$id.svg"
has "usr/share/metainfo/$id.metainfo.xml"
has usr/share/man/man6/cities.6.gz
has usr/share/doc/cities/copyright
has usr/share/doc/cities/changelog.Debian.gz
! grep -q '^-rwxr-xr-x.* \./usr/lib/games/cities/.*\.txt$' <<<"$listing" || fail "a list is executable"

step "control: dependencies from the executable"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the section is not games"

step "unpacked: lists, desktop entry, metainfo"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
for list in Countries.txt Cities.txt CityFacts.txt; do
  cmp -s "$data/$list" "$tree/usr/lib/games/cities/$list" || fail "$list differs from the bundled list"
done
grep -q 'GeoNames' "$tree/usr/share/doc/cities/copyright" && grep -q 'CC-BY-4.0' "$tree/usr/share/doc/cities/copyright" \
  || fail "the copyright file does not credit the data"
desktop=$tree/usr/share/applications/$id.desktop
grep -qx 'Exec="/usr/games/cities"' "$desktop" || fail "Exec= is not /usr/games/cities: $(grep ^Exec= "$desktop")"
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate complains: $out"
appstreamcli validate --no-net "$tree/usr/share/metainfo/$id.metainfo.xml" >/dev/null || fail "appstreamcli validate failed"
echo "PASS"
