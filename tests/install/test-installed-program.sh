#!/usr/bin/env bash
# The program as a package installs it: `cmake --install` into a temporary prefix that is then
# made read-only, started through its desktop entry's Exec line by an ordinary user (nobody,
# when the test runs as root) with a home folder of its own, on a virtual X server, driven
# by real X input. The settings beside the program seed the first run, every save lands in
# the user's configuration folder, and from then on that copy is the one read.
#   test-installed-program.sh BUILD_DIR APP_ID
set -u
build_dir=$1
app_id=$2
for tool in Xvfb xdotool xprop; do
    command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || { echo "setpriv missing: skipped"; exit 77; }
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d)
chmod 755 "$work"
prefix=$work/prefix
home=$work/home
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    chmod -R u+w "$work" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

cmake --install "$build_dir" --prefix "$prefix" >/dev/null || fail "cmake --install"

# The program, the files that make it a desktop program, its udev rule and its documentation,
# nothing else.
expected="./bin/CorviluxTest
./lib/udev/rules.d/70-corviluxtest.rules
./share/applications/$app_id.desktop
./share/doc/corviluxtest/changelog.gz
./share/doc/corviluxtest/copyright
./share/icons/hicolor/256x256/apps/$app_id.png
./share/icons/hicolor/48x48/apps/$app_id.png
./share/icons/hicolor/scalable/apps/$app_id.svg
./share/man/man1/CorviluxTest.1.gz
./share/metainfo/$app_id.metainfo.xml"
installed=$(cd "$prefix" && find . -type f | LC_ALL=C sort)
[ "$installed" = "$expected" ] || fail "installed files differ:"$'\n'"$installed"

beside=$prefix/bin/CorviluxTest_config.json
printf '{"startpage": 1, "lastLed": 7}' >"$beside"
chmod -R a-w "$prefix"

mkdir "$home"
[ "$(id -u)" -eq 0 ] && chown 65534:65534 "$home"
user_file=$home/.config/CorviluxLib/CorviluxTest/CorviluxTest_config.json

display=""
for n in $(seq 200 239); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || fail "no free X display"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
done
export DISPLAY=$display

# The command of the desktop entry (it has no field codes to fill in).
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/$app_id.desktop")
[ -n "$exec_line" ] || fail "the desktop entry has no Exec line"

# Starts the installed program as the user with the given extra arguments, raises the LED
# address by one with "+", and ends it with Escape (through the color check page, which
# saves). The program's environment is only what a desktop session would give it.
run_and_save() {
    # libxkbcommon-x11 hands strndup an unterminated buffer (see tests/e2e/run-under-xvfb.sh).
    local asan="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_strndup=0"
    # shellcheck disable=SC2086 # the Exec line is split into words as a launcher does
    "${as_user[@]}" env -i HOME="$home" PATH="$prefix/bin:/usr/bin:/bin" DISPLAY="$display" \
        QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LC_ALL=C.UTF-8 ASAN_OPTIONS="$asan" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" timeout 60 $exec_line "$@" &
    local program=$!
    local window
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^CorviluxLib$' | head -n 1)
    [ -n "$window" ] || fail "the window did not appear"
    icons=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u)
    xdotool windowfocus --sync "$window"
    xdotool key plus
    xdotool key Escape
    wait "$program"
    local status=$?
    [ "$status" -eq 0 ] || fail "the program ended with $status"
}

run_and_save
echo "window icon sizes: $icons"
grep -q 'Icon (48 x 48)' <<<"$icons" || fail "the window has no 48 x 48 icon"
[ -f "$user_file" ] || fail "no settings in the user's configuration folder"
if [ "$(id -u)" -eq 0 ]; then
    [ "$(stat -c %u "$user_file")" = 65534 ] || fail "the settings file does not belong to the user"
fi
grep -q '"startpage": 1,' "$user_file" || fail "the settings beside the program were not read"
grep -q '"lastLed": 8,' "$user_file" || fail "the LED address was not saved"
[ "$(cat "$beside")" = '{"startpage": 1, "lastLed": 7}' ] || fail "the file beside the program changed"

# Both copies exist now: the user's is read, whatever the one beside the program says. An
# argument the program does not know is ignored.
chmod u+w "$beside"
printf '{"startpage": 1, "lastLed": 20}' >"$beside"
chmod a-w "$beside"
run_and_save --no-such-option
grep -q '"lastLed": 9,' "$user_file" || fail "the user's settings were not the ones read"
[ "$(cat "$beside")" = '{"startpage": 1, "lastLed": 20}' ] || fail "the file beside the program changed"
echo "settings saved to $user_file"
