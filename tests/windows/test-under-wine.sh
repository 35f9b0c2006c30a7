#!/usr/bin/env bash
# The Windows program under Wine, as a user would meet it, on a virtual X server with openbox:
#   1. it starts and shows its window (a screenshot is kept), "+" steps the LED address,
#      Escape ends it and writes its settings beside it with CR LF line ends;
#   2. through a Wine COM port (COM12) linked to the simulated board (tools/wine-com), "Verbinden",
#      two "+" and Escape put on the wire exactly the bytes the Linux program puts there;
#   3. the installer runs silently (/S), the installed program starts from Program Files and
#      has a Start menu entry, and the uninstaller (/S) takes both away again.
#
#   tests/windows/test-under-wine.sh WINDOWS_BUILD
# Runs the program as the zip bundle holds it (make windows builds it in build-windows).
# Needs the Linux build's ledsim and program (build/bin) for 2. Prints "N passed, N failed".
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
winbuild=${1:?usage: test-under-wine.sh WINDOWS_BUILD}
out="$winbuild/wine-trial"
rm -rf "$out" && mkdir -p "$out"
passed=0
failed=0
check() {  # check NAME COMMAND...
    if "${@:2}"; then
        echo "PASS   : $1"
        passed=$((passed + 1))
    else
        echo "FAIL!  : $1"
        failed=$((failed + 1))
    fi
}

export WINEPREFIX=${WINEPREFIX:-$winbuild/wine}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH QT_PLUGIN_PATH

# The X server and the window manager.
numberfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$numberfile" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$numberfile" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '[:space:]' <"$numberfile")"
wmhome=$(mktemp -d)
HOME=$wmhome openbox --sm-disable >/dev/null 2>&1 &
wm=$!
board=""
trap 'kill $board $wm $xvfb 2>/dev/null; wineserver -k 2>/dev/null; rm -rf "$numberfile" "$wmhome"' EXIT
sleep 1

# The program's folder: the zip's, as a user unpacks it.
zip=$(ls "$winbuild"/CorviluxTest-*-win64.zip 2>/dev/null | head -1)
[ -n "$zip" ] || { echo "no zip in $winbuild: run make windows"; exit 1; }
unzip -q "$zip" -d "$out/unpacked"
bundle=$(ls -d "$out"/unpacked/CorviluxTest-*-win64)
app="$out/app"
cp -r "$bundle" "$app"

# Waits for the program's window; gives its id.
window_of() {  # window_of TITLE
    local id=""
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$id" ] && break
        sleep 0.1
    done
    echo "$id"
}
press() {  # press WINDOW KEY...
    local key
    for key in "${@:2}"; do
        xdotool windowactivate --sync "$1" key --window "$1" "$key" 2>/dev/null
        sleep 0.3
    done
}
ended() {  # ended PID: the program has ended within 10 s
    for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
    return 1
}
settings_with_crlf() {
    local file="$1/CorviluxTest_config.json"
    [ -s "$file" ] && [ "$(grep -c $'\r$' "$file")" -eq "$(wc -l <"$file")" ] &&
        grep -q '"lastLed": 1' "$file"
}

# A prefix of its own, made before the first program starts (that takes a while).
[ -f "$WINEPREFIX/system.reg" ] || wineboot --init >/dev/null 2>&1

# 1. Start, a key, Escape, the settings.
printf '{\r\n    "startpage": 1\r\n}\r\n' >"$app/CorviluxTest_config.json"
wine "$app/CorviluxTest.exe" >"$out/program.log" 2>&1 &
program=$!
win=$(window_of Corvilux)
check "the program shows its window under Wine" test -n "$win"
if [ -n "$win" ]; then
    sleep 1
    import -window root "$out/under-wine.png" 2>/dev/null
    press "$win" plus Escape
fi
check "Escape ends the program" ended $program
check "the settings are written beside it with CR LF line ends" settings_with_crlf "$app"

# 2. The exchange with a simulated board that drives 256 LEDs, through COM12 (a port number
#    Windows names only in its device form), against the Linux program's.
ledsim="$here/build/bin/ledsim"
exchange() {  # exchange PROGRAM_KIND LOG: Verbinden, + +, Escape; the board's bytes to LOG
    local kind=$1 log=$2 pty folder pid id
    "$ledsim" --headless --baud 115200 --leds 256 >"$log.board" 2>&1 &
    board=$!
    for _ in $(seq 50); do pty=$(head -1 "$log.board" 2>/dev/null); [ -n "$pty" ] && break; sleep 0.1; done
    folder="$out/$kind"
    mkdir -p "$folder"
    # No key left held down by the program before (now and then a program started here got an
    # Escape it was never sent, and ended).
    xdotool keyup Escape plus 2>/dev/null
    if [ "$kind" = windows ]; then
        rm -rf "$folder" && cp -r "$bundle" "$folder"
        printf '{\r\n    "serportname": "COM12",\r\n    "startpage": 1\r\n}\r\n' \
            >"$folder/CorviluxTest_config.json"
        # The Wine server of the plain Wine that ran the program before ends first: on a
        # busy machine, a program of the other Wine started while that server was still
        # lingering lost its window at once.
        wineserver -w
        "$here/tools/wine-com/run-with-com-port" "$pty" 12 "$folder/CorviluxTest.exe" \
            >"$log.program" 2>&1 &
    else
        cp "$here/build/bin/CorviluxTest" "$folder/"
        printf '{\n    "serportname": "%s",\n    "startpage": 1\n}\n' "$pty" \
            >"$folder/CorviluxTest_config.json"
        QT_QPA_PLATFORM=xcb "$folder/CorviluxTest" >"$log.program" 2>&1 &
    fi
    pid=$!
    id=$(window_of Corvilux)
    [ -n "$id" ] || return 1
    sleep 1
    # "Verbinden": where the layout puts it, from the top left corner of the window's client
    # area (Wine's fonts make the Windows layout a little smaller). Measured on a screenshot;
    # for a Wine window, xdotool's getwindowgeometry names another corner than the one
    # mousemove --window counts from.
    if [ "$kind" = windows ]; then
        xdotool mousemove --window "$id" 105 518 click 1
    else
        xdotool mousemove --window "$id" 113 506 click 1
    fi
    sleep 3
    import -window root "$log.png" 2>/dev/null
    press "$id" plus plus Escape
    ended "$pid"
    sleep 0.5
    kill "$board" 2>/dev/null
    wait "$board" 2>/dev/null
    board=""
    # The commands as the board took them, without its time stamps.
    sed -n 's/^ *[0-9]*: \(#[^ ]*\( [0-9a-fA-F]*\)*\) .*/\1/p' "$log.board" >"$log"
    [ -s "$log" ]
}
if [ -x "$ledsim" ] && [ -x "$here/build/bin/CorviluxTest" ]; then
    check "the Linux program's exchange with the simulated board" exchange linux "$out/linux.wire"
    check "the Windows program's exchange through a Wine COM port" exchange windows "$out/windows.wire"
    same_wire() { [ -s "$out/linux.wire" ] && cmp -s "$out/linux.wire" "$out/windows.wire"; }
    check "the same bytes on the wire" same_wire
else
    echo "SKIP   : the exchange with the simulated board (no Linux build in $here/build)"
fi

# 3. The installer, silently, then the installed program.
setup=$(ls "$winbuild"/CorviluxTest-*-win64-setup.exe 2>/dev/null | head -1)
if [ -n "$setup" ]; then
    installed="$WINEPREFIX/drive_c/Program Files/CorviluxTest/CorviluxTest.exe"
    version=$(basename "$setup" | sed 's/^CorviluxTest-\(.*\)-win64-setup.exe$/\1/')
    check "the installer runs silently" wine "$setup" /S
    check "the installer put the program under Program Files" test -f "$installed"
    wine "$installed" >"$out/installed.log" 2>&1 &
    program=$!
    win=$(window_of Corvilux)
    check "the installed program starts and shows its window" test -n "$win"
    [ -n "$win" ] && import -window root "$out/installed.png" 2>/dev/null && press "$win" Escape
    check "the installed program ends on Escape" ended $program
    shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/CorviluxTest $version/CorviluxTest.lnk"
    check "the Start menu has an entry for it" test -f "$shortcut"
    # The uninstaller runs a copy of itself and returns at once; the Wine server says when
    # every program has ended.
    uninstalled() {
        wine "C:\\Program Files\\CorviluxTest\\Uninstall.exe" /S && wineserver -w &&
            [ ! -e "$installed" ] && [ ! -e "$shortcut" ]
    }
    check "the uninstaller takes the program and its Start menu entry away" uninstalled
else
    echo "SKIP   : the installer (make windows builds it)"
fi

echo "wine-trial: $passed passed, $failed failed"
[ $failed -eq 0 ]
