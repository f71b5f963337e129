#!/usr/bin/env bash
# Builds the player and runs it on the demo course. Without a display it runs
# the demo under Xvfb for a few seconds and writes a screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
course="$PWD/build/demo"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/src/app/vedaris --course "$course"
fi
shot="$PWD/build/demo-screenshot.png"
echo "no display: running the demo under Xvfb, screenshot in $shot"
# The program keeps decrypted copies of its scripts in a private temporary
# directory while it runs; SIGTERM makes it close its windows and delete them.
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
TMPDIR="$tmp" xvfb-run -a -s "-screen 0 1280x900x24" bash -c "
  openbox >/dev/null 2>&1 &
  # A window mapped while the window manager is still starting can stay
  # unmapped: wait until it has taken the screen.
  for i in \$(seq 1 40); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  build/src/app/vedaris --course '$course' &
  pid=\$!
  # A cold start (fonts, caches) can take longer than usual: wait for the course
  # window itself, then give it two seconds to paint and play.
  for i in \$(seq 1 80); do
    xwininfo -root -tree 2>/dev/null | grep -q 'демонстрационный курс' && break
    sleep 0.25
  done
  sleep 2
  import -window root '$shot'
  kill -TERM \$pid
  wait \$pid"
echo "screenshot written: $shot"
if compgen -G "$tmp/BMA*" >/dev/null; then
  echo "the demo left temporary script copies behind:" >&2
  ls "$tmp" >&2
  exit 1
fi
