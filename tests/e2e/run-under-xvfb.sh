#!/usr/bin/env bash
# Runs a test program on a virtual X server of its own: run-under-xvfb.sh TEST TOOL
set -u
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
    echo "Xvfb or xdotool missing: end-to-end test skipped"
    exit 77
fi
display=""
for n in $(seq 90 130); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display"; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null' EXIT
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
done
# libxkbcommon-x11 hands strndup a buffer without a terminating zero; the sanitizer's
# strndup wrapper reports that as an overflow inside the X keyboard setup, not in this code.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_strndup=0"
DISPLAY="$display" QT_QPA_PLATFORM=xcb CORVILUX_TOOL="$2" "$1"
