#!/usr/bin/env bash
# The Windows program under Wine, as a user would meet it, on a virtual X server with openbox:
#   1. it starts and shows its window (a screenshot is kept), "+" steps the LED address,
#      Escape ends it and writes its settings beside it with CR LF line ends;
#   2. through a Wine COM port (COM12) linked to the simulated board (tools/wine-com), "Verbinden",
#      two "+" and Escape put on the wire exactly the bytes the Linux program puts there;
#   3. as a user who is not an administrator (nobody, when the trial runs as root), with a Wine
#      prefix of that user's own whose Program Files that user cannot write: the installer runs
#      silently and puts the program under the user's %LOCALAPPDATA%\Programs, the shortcut in
#      the user's Start menu and the uninstall entry under HKEY_CURRENT_USER; the user writes a
#      parameter file beside the installed program, which the program reads at its start (the
#      handed color shows) and writes back at its exit; the uninstaller takes the program, the
#      shortcut and the entry away and leaves the user's files;
#   4. the same user with the zip: unpacked by an administrator into a folder the user cannot
#      write, the program keeps its settings in the user's %LOCALAPPDATA%\CorviluxLib\CorviluxTest
#      and reads them back at the next start; unpacked into a folder of the user's, it keeps
#      them beside the program.
#
#   tests/windows/test-under-wine.sh WINDOWS_BUILD
# Runs the program as the zip bundle holds it (make windows builds it in build-windows).
# Needs the Linux build's ledsim and program (build/bin) for 2, and the Wine of
# tools/wine-com/build-wine-com, built before (scripts/windows-build does): a build started
# here would eat the time the trial waits for a window. Prints "N passed, N failed".
#
# Every wait has a time limit, and every program the trial started is ended on the way out,
# also when a step fails or the trial is interrupted, so that the next run starts clean.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
winbuild=${1:?usage: test-under-wine.sh WINDOWS_BUILD}
winbuild=$(cd "$winbuild" && pwd)
out="$winbuild/wine-trial"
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

# The user of step 4, and how a command runs as that user: nobody when the trial runs as
# root, otherwise the one who runs it.
user_root="$out/user"
user_home="$user_root/home"
user_prefix="$user_home/wine"
if [ "$(id -u)" -eq 0 ]; then
    user_is_nobody=1
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    user_name=$(getent passwd 65534 | cut -d: -f1)
    user_name=${user_name:-nobody}
else
    user_is_nobody=""
    as_user=()
    user_name=$(id -un)
fi
as_user() {  # as_user COMMAND...: in the user's Wine prefix
    "${as_user[@]}" env HOME="$user_home" USER="$user_name" LOGNAME="$user_name" \
        WINEPREFIX="$user_prefix" "$@"
}

# Ends the Wine servers of both prefixes, and with them every Windows program they run (also
# one left by an earlier run that was killed before it could clean up).
end_wine() {
    timeout 30 wineserver -k 2>/dev/null
    [ -d "$user_prefix" ] && as_user timeout 30 wineserver -k 2>/dev/null
    return 0
}

# Everything started here, ended on every way out.
xvfb=""
wm=""
board=""
program=""
numberfile=""
wmhome=""
stop() {  # stop PID: ends it, by force after 10 s
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
    kill -9 "$1" 2>/dev/null
    return 0
}
cleanup() {
    stop "$program"
    stop "$board"
    end_wine
    stop "$wm"
    stop "$xvfb"
    rm -rf "$numberfile" "$wmhome"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# A clean start: what an earlier run left running ends, and its files go.
end_wine
if [ -d "$out" ]; then
    chmod -R u+w "$out" 2>/dev/null
    rm -rf "$out"
fi
mkdir -p "$out"

# The X server and the window manager.
numberfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$numberfile" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$numberfile" ] && break; sleep 0.1; done
[ -s "$numberfile" ] || { echo "the virtual X server did not start"; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$numberfile")"
wmhome=$(mktemp -d)
HOME=$wmhome openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 1

# The program's folder: the zip's, as a user unpacks it.
zip=$(ls "$winbuild"/CorviluxTest-*-win64.zip 2>/dev/null | head -1)
[ -n "$zip" ] || { echo "no zip in $winbuild: run make windows"; exit 1; }
unzip -q "$zip" -d "$out/unpacked"
bundle=$(ls -d "$out"/unpacked/CorviluxTest-*-win64)
app="$out/app"
cp -r "$bundle" "$app"

# Waits for the program's window; gives its id.
window_of() {  # window_of TITLE: within 30 s
    local id="" end=$((SECONDS + 30))
    while [ $SECONDS -lt $end ]; do
        id=$(timeout 5 xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
        [ -n "$id" ] && break
        sleep 0.1
    done
    echo "$id"
}
press() {  # press WINDOW KEY...
    local key
    for key in "${@:2}"; do
        timeout 10 xdotool windowactivate --sync "$1" key --window "$1" "$key" 2>/dev/null
        sleep 0.3
    done
}
ended() {  # ended PID: the program has ended within 10 s
    for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || { program=""; return 0; }; sleep 0.1; done
    return 1
}
screenshot() {  # screenshot FILE
    timeout 20 import -window root "$1" 2>/dev/null
}
# Waits until every program of the prefix has ended and its Wine server with them (within a
# minute; else it ends them and says no).
wine_idle() {  # wine_idle [as_user]
    "$@" timeout 60 wineserver -w && return 0
    "$@" timeout 30 wineserver -k 2>/dev/null
    return 1
}
settings_with_crlf() {  # settings_with_crlf FILE LED: CR LF line ends, LED the LED address
    local file="$1"
    [ -s "$file" ] && [ "$(grep -c $'\r$' "$file")" -eq "$(wc -l <"$file")" ] &&
        grep -q "\"lastLed\": $2," "$file"
}
defaults_for_the_color_page() {  # defaults_for_the_color_page FILE
    printf '{\r\n    "startpage": 1\r\n}\r\n' >"$1"
}

# A prefix of its own, made before the first program starts (that takes a while).
[ -f "$WINEPREFIX/system.reg" ] || timeout 300 wineboot --init >/dev/null 2>&1

# 1. Start, a key, Escape, the settings.
defaults_for_the_color_page "$app/CorviluxTest_config.json"
wine "$app/CorviluxTest.exe" >"$out/program.log" 2>&1 &
program=$!
win=$(window_of Corvilux)
check "the program shows its window under Wine" test -n "$win"
if [ -n "$win" ]; then
    sleep 1
    screenshot "$out/under-wine.png"
    press "$win" plus Escape
fi
check "Escape ends the program" ended "$program"
check "the settings are written beside it with CR LF line ends" \
    settings_with_crlf "$app/CorviluxTest_config.json" 1

# 2. The exchange with a simulated board that drives 256 LEDs, through COM12 (a port number
#    Windows names only in its device form), against the Linux program's.
ledsim="$here/build/bin/ledsim"
exchange() {  # exchange PROGRAM_KIND LOG: Verbinden, + +, Escape; the board's bytes to LOG
    local kind=$1 log=$2 pty folder id status=0
    "$ledsim" --headless --baud 115200 --leds 256 >"$log.board" 2>&1 &
    board=$!
    for _ in $(seq 50); do pty=$(head -1 "$log.board" 2>/dev/null); [ -n "$pty" ] && break; sleep 0.1; done
    folder="$out/$kind"
    mkdir -p "$folder"
    # No key left held down by the program before (now and then a program started here got an
    # Escape it was never sent, and ended).
    timeout 10 xdotool keyup Escape plus 2>/dev/null
    if [ "$kind" = windows ]; then
        rm -rf "$folder" && cp -r "$bundle" "$folder"
        printf '{\r\n    "serportname": "COM12",\r\n    "startpage": 1\r\n}\r\n' \
            >"$folder/CorviluxTest_config.json"
        # The Wine server of the plain Wine that ran the program before ends first: on a
        # busy machine, a program of the other Wine started while that server was still
        # lingering lost its window at once.
        wine_idle || return 1
        "$here/tools/wine-com/run-with-com-port" "$pty" 12 "$folder/CorviluxTest.exe" \
            >"$log.program" 2>&1 &
    else
        cp "$here/build/bin/CorviluxTest" "$folder/"
        printf '{\n    "serportname": "%s",\n    "startpage": 1\n}\n' "$pty" \
            >"$folder/CorviluxTest_config.json"
        QT_QPA_PLATFORM=xcb "$folder/CorviluxTest" >"$log.program" 2>&1 &
    fi
    program=$!
    id=$(window_of Corvilux)
    if [ -n "$id" ]; then
        sleep 1
        # "Verbinden": where the layout puts it, from the top left corner of the window's
        # client area (Wine's fonts make the Windows layout a little smaller). Measured on a
        # screenshot; for a Wine window, xdotool's getwindowgeometry names another corner
        # than the one mousemove --window counts from.
        if [ "$kind" = windows ]; then
            timeout 10 xdotool mousemove --window "$id" 105 518 click 1
        else
            timeout 10 xdotool mousemove --window "$id" 113 506 click 1
        fi
        sleep 3
        screenshot "$log.png"
        press "$id" plus plus Escape
        ended "$program" || status=1
    else
        status=1
    fi
    sleep 0.5
    stop "$board"
    board=""
    # The commands as the board took them, without its time stamps.
    sed -n 's/^ *[0-9]*: \(#[^ ]*\( [0-9a-fA-F]*\)*\) .*/\1/p' "$log.board" >"$log"
    [ $status -eq 0 ] && [ -s "$log" ]
}
if [ -x "$ledsim" ] && [ -x "$here/build/bin/CorviluxTest" ]; then
    check "the Linux program's exchange with the simulated board" exchange linux "$out/linux.wire"
    check "the Windows program's exchange through a Wine COM port" exchange windows "$out/windows.wire"
    same_wire() { [ -s "$out/linux.wire" ] && cmp -s "$out/linux.wire" "$out/windows.wire"; }
    check "the same bytes on the wire" same_wire
else
    echo "SKIP   : the exchange with the simulated board (no Linux build in $here/build)"
fi

# Whether the programs and libraries of a folder carry no debug sections.
stripped() {  # stripped FOLDER
    local f
    while IFS= read -r -d '' f; do
        x86_64-w64-mingw32-objdump -h "$f" | grep -q ' \.debug_' && return 1
    done < <(find "$1" \( -iname '*.dll' -o -iname '*.exe' \) -print0)
    return 0
}

setup=$(ls "$winbuild"/CorviluxTest-*-win64-setup.exe 2>/dev/null | head -1)
# 3. and 4. A user who is not an administrator, with a Wine prefix of that user's own. Under
#    Wine as root every folder is writable, Program Files too; this user meets the folders as a
#    Windows user without administrator rights does.
user_run() {  # user_run EXE [SCREENSHOT]: starts it as the user, "+", Escape; ended within 10 s
    # No key left held down by the run before (the first run of the unpacked zip ended on an
    # Escape it was never sent, before its "+").
    timeout 10 xdotool keyup Escape plus 2>/dev/null
    as_user wine "$1" >>"$out/user.log" 2>&1 &
    program=$!
    local id
    id=$(window_of Corvilux)
    [ -n "$id" ] || return 1
    sleep 1
    [ -n "${2:-}" ] && screenshot "$2"
    press "$id" plus Escape
    ended "$program"
}
# The user's own folders in the prefix: C:\users\NAME\AppData\...
user_folder() {  # user_folder PATH_BELOW_THE_USERS_FOLDER
    local d
    for d in "$user_prefix"/drive_c/users/*/; do
        [ "$(basename "$d")" != Public ] && [ -d "$d$1" ] && { echo "$d$1"; return 0; }
    done
    return 1
}
# Whether the prefix's registry of the current user holds the program's uninstall entry, and
# the machine's does not.
# (The registry files double each backslash of a key's name.)
uninstall_key='Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\CorviluxTest]'
uninstall_entry_in() {  # uninstall_entry_in user|system
    grep -qF "[$uninstall_key" "$user_prefix/$1.reg"
}
if [ -n "$setup" ]; then
    mkdir -p "$user_home"
    cp "$setup" "$zip" "$user_root/"
    [ -n "$user_is_nobody" ] && chown -R 65534:65534 "$user_root"
    # wineboot returns before its Wine server has written the registry out.
    user_ready() {
        as_user test -r "$user_root/$(basename "$setup")" &&
            as_user timeout 300 wineboot --init >/dev/null 2>&1 && wine_idle as_user &&
            [ -f "$user_prefix/system.reg" ]
    }
    check "a Wine prefix of $user_name's own" user_ready
    # The machine's folders become the administrator's: the user may read them, not write.
    machine_folders_read_only() {
        local f
        for f in "Program Files" "Program Files (x86)" ProgramData; do
            [ -d "$user_prefix/drive_c/$f" ] || continue
            if [ -n "$user_is_nobody" ]; then
                chown -R root:root "$user_prefix/drive_c/$f" &&
                    chmod -R u+rwX,go=rX "$user_prefix/drive_c/$f" || return 1
            else
                chmod -R a-w "$user_prefix/drive_c/$f" || return 1
            fi
        done
        ! as_user touch "$user_prefix/drive_c/Program Files/probe" 2>/dev/null
    }
    check "$user_name cannot write Program Files" machine_folders_read_only

    # 3. The installer, run by the user.
    check "the installer runs silently as $user_name" \
        as_user timeout 120 wine "$user_root/$(basename "$setup")" /S
    wine_idle as_user
    installed_dir=$(user_folder "AppData/Local/Programs/CorviluxTest")
    installed="$installed_dir/CorviluxTest.exe"
    check "it put the program under $user_name's %LOCALAPPDATA%\\Programs" test -f "$installed"
    check "the installed programs and libraries are stripped" stripped "$installed_dir"
    shortcut="$(user_folder "AppData/Roaming/Microsoft/Windows/Start Menu/Programs")/CorviluxTest.lnk"
    check "$user_name's Start menu has an entry for it" test -f "$shortcut"
    per_user_entry() { uninstall_entry_in user && ! uninstall_entry_in system; }
    check "its uninstall entry is $user_name's (HKEY_CURRENT_USER)" per_user_entry

    # The configuration program's part, played by the user: a color, an LED address and count
    # handed over beside the installed program, and settings that open the color page.
    handed=3c8d2f
    hand_over() {
        as_user sh -c "printf '{\"color\": \"#$handed\", \"Lednum\": 5, \"LedCount\": 2}' \
                           >'$installed_dir/CorviluxTest_param.json'" &&
            as_user sh -c "printf '{\"startpage\": 1}' >'$installed_dir/CorviluxTest_config.json'"
    }
    check "$user_name writes a parameter file beside the installed program" hand_over
    check "the installed program runs as $user_name" user_run "$installed" "$out/user-installed.png"
    # The old-color swatch, at least, shows the handed color exactly.
    color_shown() {
        local pixels
        pixels=$(convert "$out/user-installed.png" -fill black +opaque "#$handed" \
                     -fill white -opaque "#$handed" -format '%[fx:round(mean*w*h)]' info: 2>/dev/null)
        [ "${pixels:-0}" -ge 500 ]
    }
    check "it shows the handed color" color_shown
    # The handed color comes back exactly, as the hex field shows it (upper case), as on Linux.
    written_back() {
        local param="$installed_dir/CorviluxTest_param.json"
        settings_with_crlf "$installed_dir/CorviluxTest_config.json" 6 &&
            [ "$(grep -c $'\r$' "$param")" -eq "$(wc -l <"$param")" ] &&
            grep -q '"color": "#3C8D2F",' "$param" && grep -q '"cor_color": "#3C8D2F",' "$param" &&
            grep -q '"Lednum": 6,' "$param" && grep -q '"LedCount": 2,' "$param"
    }
    check "at its exit it wrote the parameter file back, and its settings beside it" written_back

    uninstalled() {
        as_user timeout 120 wine "$installed_dir/Uninstall.exe" /S && wine_idle as_user &&
            [ ! -e "$installed" ] && [ ! -e "$shortcut" ] && ! uninstall_entry_in user &&
            [ -f "$installed_dir/CorviluxTest_param.json" ]
    }
    check "the uninstaller takes the program, its entry and its shortcut away, not the user's files" \
        uninstalled

    # 4. The zip, unpacked by an administrator into Program Files: the user may read and run
    #    it, not write into its folder. The administrator's defaults beside the program: the
    #    color page first.
    admin_dir="$user_prefix/drive_c/Program Files/CorviluxTest"
    unpacked_read_only() {
        mkdir -p "$admin_dir" && unzip -q -o "$zip" -d "$out/admin-unpacked" &&
            cp -r "$out"/admin-unpacked/CorviluxTest-*-win64/. "$admin_dir/" || return 1
        defaults_for_the_color_page "$admin_dir/CorviluxTest_config.json"
        if [ -n "$user_is_nobody" ]; then
            chown -R root:root "$admin_dir" && chmod -R u+rwX,go=rX "$admin_dir"
        else
            chmod -R a-w "$admin_dir"
        fi
        ! as_user test -w "$admin_dir" && ! as_user touch "$admin_dir/probe" 2>/dev/null
    }
    check "the zip unpacked into a folder $user_name cannot write" unpacked_read_only
    beside="$admin_dir/CorviluxTest_config.json"
    beside_before=$(cat "$beside" 2>/dev/null)
    # %LOCALAPPDATA% is C:\users\NAME\AppData\Local in the user's prefix.
    local_app_data() {
        find "$user_prefix/drive_c/users" -path '*/AppData/Local/CorviluxLib/CorviluxTest/CorviluxTest_config.json' 2>/dev/null | head -1
    }
    in_local_app_data() {  # in_local_app_data LED
        local file
        file=$(local_app_data)
        [ -n "$file" ] && settings_with_crlf "$file" "$1" &&
            [ "$("${as_user[@]}" stat -c %u "$file")" = "$("${as_user[@]}" id -u)" ] &&
            [ "$(cat "$beside")" = "$beside_before" ]
    }
    check "the program there runs as $user_name" user_run "$admin_dir/CorviluxTest.exe" \
        "$out/user-read-only.png"
    check "its settings go to $user_name's %LOCALAPPDATA%, the folder's defaults stay" \
        in_local_app_data 1
    check "at the next start it reads them back from there" user_run "$admin_dir/CorviluxTest.exe"
    check "and saves there again" in_local_app_data 2

    # The zip unpacked by the user into a folder of the user's: the settings stay beside it.
    user_app="$user_home/CorviluxTest"
    unpacked_by_user() {
        as_user unzip -q "$user_root/$(basename "$zip")" -d "$user_home/unpacked" &&
            as_user mv "$user_home"/unpacked/CorviluxTest-*-win64 "$user_app" || return 1
        defaults_for_the_color_page "$user_app/CorviluxTest_config.json"
        [ -z "$user_is_nobody" ] || chown 65534:65534 "$user_app/CorviluxTest_config.json"
    }
    beside_the_zips() {  # beside_the_zips LED: the settings beside it, %LOCALAPPDATA%'s as they were
        settings_with_crlf "$user_app/CorviluxTest_config.json" "$1" && in_local_app_data 2
    }
    check "$user_name unpacks the zip into a folder of $user_name's" unpacked_by_user
    check "the unpacked program runs as $user_name" user_run "$user_app/CorviluxTest.exe" \
        "$out/user-unpacked.png"
    check "its settings stay beside it, %LOCALAPPDATA%'s stay as they were" beside_the_zips 1
    check "at the next start it reads them back from beside it" user_run "$user_app/CorviluxTest.exe"
    check "and saves them there again" beside_the_zips 2
else
    echo "SKIP   : the installer and the settings of a user who is not root (make windows builds them)"
fi

echo "wine-trial: $passed passed, $failed failed"
[ $failed -eq 0 ]
