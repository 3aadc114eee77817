#!/usr/bin/env bash
# Starts the installed game through its launcher on the current X display (Xvfb in the test), from a
# folder without list files, waits for the main window and checks that the game read both lists
# from its program folder: their access times move, so the link led it to the right folder.
# Usage: show_window.sh PREFIX
# Exits 75 when the game could not reach the X server at all, so that the caller may try another.
set -euo pipefail
prefix=$1
program_dir=$prefix/lib/cities
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# A read moves an access time older than a day even under relatime; noatime mounts never move it.
old=946684800   # 2000-01-01
touch "$prefix/atime.probe"
touch -a -d @$old "$prefix/atime.probe"
cat "$prefix/atime.probe" >/dev/null
atime_works=1
[ "$(stat -c %X "$prefix/atime.probe")" != $old ] || atime_works=0
rm "$prefix/atime.probe"
for list in Countries.txt Cities.txt; do touch -a -d @$old "$program_dir/$list"; done

cd "$work"
"$prefix/bin/cities" >"$work/output.log" 2>&1 &
pid=$!

window=""
for _ in $(seq 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    cat "$work/output.log" >&2
    pid=""
    if grep -q 'could not connect to display' "$work/output.log"; then
      echo "the game could not reach the X server at $DISPLAY" >&2
      exit 75
    fi
    fail "the game ended before showing its window"
  fi
  # the main window: caption «Игра в "Города"», WM_CLASS ("cities" "cities"), mapped
  window=$(xwininfo -root -tree | grep -F 'Города' | grep -F '("cities" ' | awk '{print $1; exit}' || true)
  if [ -n "$window" ] && xwininfo -id "$window" | grep -q 'Map State: IsViewable'; then break; fi
  window=""
  sleep 0.2
done
[ -n "$window" ] || fail "no window captioned «Игра в \"Города\"» appeared within 20 s"
echo "window $window: $(xwininfo -id "$window" | sed -n 's/^xwininfo: Window id: //p')"

if [ $atime_works = 1 ]; then
  for list in Countries.txt Cities.txt; do
    for _ in $(seq 50); do
      [ "$(stat -c %X "$program_dir/$list")" != $old ] && break
      sleep 0.2
    done
    [ "$(stat -c %X "$program_dir/$list")" != $old ] || fail "the game did not read $program_dir/$list"
  done
else
  echo "NOTE: access times do not move on this file system; not checking that the lists were read"
fi
kill -0 "$pid" 2>/dev/null || { pid=""; fail "the game ended by itself after showing its window"; }
echo "the game shows its window and read its lists"
