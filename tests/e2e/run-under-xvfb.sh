#!/usr/bin/env bash
# Runs a test program on a virtual X server of its own, under the openbox window manager, as a
# desktop user has it: run-under-xvfb.sh TEST TOOL [WIDTHxHEIGHT] (default 1366x768, a laptop).
# With CORVILUX_ACCESSIBILITY_BUS=1 the test runs in a D-Bus session of its own, whose
# accessibility bus (AT-SPI) a screen reader would use.
set -u
needed=(Xvfb xdotool xwininfo xprop openbox)
session=()
if [ "${CORVILUX_ACCESSIBILITY_BUS:-}" = 1 ]; then
    needed+=(dbus-run-session)
    if [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
        echo "at-spi-bus-launcher missing: end-to-end test skipped"
        exit 77
    fi
    session=(dbus-run-session --)
fi
for tool in "${needed[@]}"; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool missing: end-to-end test skipped"
        exit 77
    fi
done
screen=${3:-1366x768}
# Xvfb chooses a free display itself and writes its number once it accepts connections: two
# of these scripts started at the same moment (ctest -j) must not share one server.
numberfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$numberfile" >/dev/null 2>&1 &
xvfb=$!
wm=""
trap 'kill $wm $xvfb 2>/dev/null; wait $wm $xvfb 2>/dev/null; rm -f "$numberfile"' EXIT
for _ in $(seq 100); do
    [ -s "$numberfile" ] && break
    sleep 0.1
done
[ -s "$numberfile" ] || { echo "the virtual X server did not start"; exit 1; }
display=":$(tr -d '[:space:]' <"$numberfile")"
# A home of its own, so that openbox neither reads nor writes the user's settings.
export HOME=$(mktemp -d)
DISPLAY="$display" openbox --sm-disable >/dev/null 2>&1 &
wm=$!
# Until openbox has taken the screen (it then sets _NET_SUPPORTING_WM_CHECK on the root).
for _ in $(seq 50); do
    DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
# libxkbcommon-x11 hands strndup a buffer without a terminating zero; the sanitizer's
# strndup wrapper reports that as an overflow inside the X keyboard setup, not in this code.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_strndup=0"
status=0
DISPLAY="$display" QT_QPA_PLATFORM=xcb CORVILUX_TOOL="$2" "${session[@]}" "$1" || status=$?
rm -rf "$HOME"
exit $status
