#!/usr/bin/env bash
# Installs the game into a scratch prefix as a player would and checks what the desktop relies on:
# the program folder with both lists and the facts file, the launcher link, a valid desktop entry,
# icon and metainfo, the licences in the documentation folder, lists kept across reinstall and
# uninstall, and the game's window when started through the launcher.
# Usage: check_install.sh CMAKE BUILD_DIR DATA_DIR SCRATCH_DIR APP_ID
set -euo pipefail
cmake=$1 build=$2 data=$3 scratch=$4 id=$5
here=$(cd "$(dirname "$0")" && pwd)
no_display_status=75   # show_window.sh: the game could not connect to the X server
prefix=$scratch/prefix
program_dir=$prefix/lib/cities
desktop=$prefix/share/applications/$id.desktop
icon=$prefix/share/icons/hicolor/scalable/apps/$id.svg
metainfo=$prefix/share/metainfo/$id.metainfo.xml
doc_dir=$prefix/share/doc/cities
export LC_ALL=C.UTF-8
unset DESTDIR

fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "--- $*"; }
install_into_scratch() {
  "$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 \
    || { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }
}
same_file() { cmp -s "$1" "$2" || fail "$3"; }

for tool in desktop-file-validate appstreamcli xvfb-run xwininfo; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done
[ -x "$build/cities" ] || fail "$build/cities is missing: build the game first"

# cmake --install writes this scratch install's manifest into the build folder; put back the one
# of the developer's real install afterwards.
rm -rf "$scratch"
mkdir -p "$scratch"
manifest=$build/install_manifest.txt
saved_manifest=$scratch/install_manifest.saved
[ -e "$manifest" ] && cp -p "$manifest" "$saved_manifest"
restore_manifest() {
  if [ -e "$saved_manifest" ]; then cp -p "$saved_manifest" "$manifest"; else rm -f "$manifest"; fi
}
trap restore_manifest EXIT
trap 'exit 1' INT TERM

step "install into $prefix"
install_into_scratch
[ -x "$program_dir/cities" ] && [ ! -L "$program_dir/cities" ] || fail "no executable in $program_dir"
for list in Countries.txt Cities.txt CityFacts.txt CityAliases.txt; do
  same_file "$data/$list" "$program_dir/$list" "$program_dir/$list differs from the bundled list"
  [[ $(stat -c %A "$program_dir/$list") == ?rw* ]] || fail "$list is not writable by its owner"
done
[[ $(stat -c %A "$program_dir") == ?rwx* ]] || fail "the program folder is not writable by its owner"
[ -L "$prefix/bin/cities" ] || fail "the launcher $prefix/bin/cities is not a link"
[ "$(readlink "$prefix/bin/cities")" = ../lib/cities/cities ] || fail "the launcher link is not relative"
[ "$(readlink -f "$prefix/bin/cities")" = "$(readlink -f "$program_dir/cities")" ] \
  || fail "the launcher does not lead to the executable"
for f in "$desktop" "$icon" "$metainfo"; do [ -s "$f" ] || fail "$f is missing"; done
same_file "$data/../LICENSE" "$doc_dir/LICENSE" "the program's licence is not in $doc_dir"
same_file "$data/SOURCES" "$doc_dir/SOURCES" "the data's sources and licences are not in $doc_dir"
grep -q 'GeoNames' "$metainfo" && grep -q 'CC-BY-4.0' "$metainfo" || fail "the metainfo does not name the data's source"

step "validate the desktop entry and the metainfo"
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate complains: $report"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate failed"
# validate-tree also finds the desktop entry the metainfo launches
appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli validate-tree failed"
[ "$(sed -n 's/^Icon=//p' "$desktop")" = "$id" ] || fail "Icon= is not $id"
# Exec unescaped: key-file backslashes, then the quotes, then the escapes inside them and %%
exec_path=$(sed -n 's/^Exec=//p' "$desktop" | sed -e 's/\\\\/\\/g' -e 's/^"\(.*\)"$/\1/' \
            -e 's/\\\(.\)/\1/g' -e 's/%%/%/g')
[ "$exec_path" = "$prefix/bin/cities" ] || fail "Exec= gives '$exec_path', not the launcher"
grep -qx 'Categories=Game;.*' "$desktop" || fail "the desktop entry is not in the Game category"
grep -q '^Comment\[ru\]=' "$desktop" && grep -q '^Comment=' "$desktop" \
  || fail "the desktop entry lacks a Russian or an English comment"

step "start the game through the launcher under Xvfb"
# xvfb-run -a takes the first display from :99 up without a lock file in /tmp, and another job
# sharing /tmp but not our process list may take the same display at the same moment: the game
# then cannot reach its server. A random display makes that unlikely and a fresh server mends it.
shown=0
for attempt in 1 2 3; do
  display=$((200 + RANDOM % 30000))
  status=0
  xvfb-run -a -n $display -s "-screen 0 1280x1024x24" bash "$here/show_window.sh" "$prefix" || status=$?
  [ $status = 0 ] && { shown=1; break; }
  [ $status = "$no_display_status" ] || break
  echo "--- attempt $attempt: the game could not reach the X server from :$display up; another server"
done
[ $shown = 1 ] || fail "the installed game did not show its window with its lists loaded"

step "reinstall keeps the player's lists"
printf '999|Testgrad|taught by the player\r\n' >>"$program_dir/Cities.txt"
printf '999|Testland|edited by the player\r\n' >>"$program_dir/Countries.txt"
cp "$program_dir/Cities.txt" "$scratch/Cities.player"
cp "$program_dir/Countries.txt" "$scratch/Countries.player"
install_into_scratch
same_file "$scratch/Cities.player" "$program_dir/Cities.txt" "reinstalling replaced the player's Cities.txt"
same_file "$scratch/Countries.player" "$program_dir/Countries.txt" "reinstalling replaced Countries.txt"
rm "$program_dir/Countries.txt" "$program_dir/CityFacts.txt"
install_into_scratch
same_file "$data/Countries.txt" "$program_dir/Countries.txt" "reinstalling did not restore a missing Countries.txt"
same_file "$data/CityFacts.txt" "$program_dir/CityFacts.txt" "reinstalling did not restore a missing CityFacts.txt"
same_file "$scratch/Cities.player" "$program_dir/Cities.txt" "restoring Countries.txt touched Cities.txt"

step "uninstall by the manifest keeps the player's lists"
! grep -q '\.txt$' "$manifest" || fail "install_manifest.txt lists a list file: $(grep '\.txt$' "$manifest")"
xargs -d '\n' rm -f -- <"$manifest"
for f in "$program_dir/cities" "$prefix/bin/cities" "$desktop" "$icon" "$metainfo" "$doc_dir/LICENSE" "$doc_dir/SOURCES"; do
  [ ! -e "$f" ] && [ ! -L "$f" ] || fail "uninstalling left $f"
done
same_file "$scratch/Cities.player" "$program_dir/Cities.txt" "uninstalling lost the player's Cities.txt"

echo "PASS"
