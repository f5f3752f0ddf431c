#!/usr/bin/env bash
# The real game program started where it cannot run: with no display, with a display where
# nothing listens, one that refuses authorization, one that hangs up every connection, one that
# never answers, one lost while the game starts, with a video driver that does not exist, outside
# its data folder, and with no font it can use. Each start ends by itself, a display's within a
# bound of ten times its deadline, with a failure code and one line on stderr saying why (no
# line of Xlib's beside it), and draws nothing into the terminal; the log keeps the line told.
# Then, under Xvfb with no video driver named, the program still opens its window.
#
# Usage: start_without_window.sh PROGRAM CLOSE_WINDOW_HELPER DATA_FOLDER ARTIFACT_FOLDER
set -euo pipefail
source "$(dirname "$0")/../xvfb/xvfb_common.sh"

name_arguments "program closer data out" "$@"

if [ "${START_WITHOUT_WINDOW_INSIDE:-}" = 1 ]; then
    # Inside Xvfb: no driver named, so the program picks the window itself.
    cd "$out/window"
    wait_for_display
    unset SDL_VIDEODRIVER
    export SDL_AUDIODRIVER=dummy
    scene_what=program
    scene_log=$out/window.log
    scene_err=$out/window.err
    "$program" >"$scene_log" 2>"$scene_err" &
    scene_pid=$!
    failures=0
    trap 'kill "$scene_pid" 2>/dev/null || true' EXIT
    wait_for_window Quorvane
    close_and_expect_end "$closer"
    exit $((failures != 0))
fi

check_tools
rm -rf "$out"
mkdir -p "$out"
failures=0

# A display number with no server: no socket and no lock file of one.
unreachable=199
while [ -e "/tmp/.X11-unix/X$unreachable" ] || [ -e "/tmp/.X$unreachable-lock" ]; do
    unreachable=$((unreachable + 1))
done

# Runs the program in FOLDER with the environment changes given (env's syntax) and checks that
# it ends by itself with a failure code, one line on stderr matching PATTERN (grep -E) and
# nothing on stdout; refused_ms is how long it ran.
# Usage: refused NAME FOLDER PATTERN [ENV-ARGUMENT...]
refused() {
    local name=$1 folder=$2 pattern=$3 status=0 began
    shift 3
    began=$(date +%s%N)
    (cd "$folder" && env "$@" timeout -s KILL "$wait_seconds" "$program" \
        >"$out/$name.out" 2>"$out/$name.err") || status=$?
    refused_ms=$((($(date +%s%N) - began) / 1000000))
    # 137: killed by the bound, which is no refusal.
    if [ "$status" -ne 0 ] && [ "$status" -ne 137 ]; then
        echo "ok: $name: ended by itself with code $status"
    else
        fail "$name: exit code $status, expected the program to end with a failure code"
    fi
    expect "$(wc -l <"$out/$name.err")" 1 "$name: lines on stderr"
    if grep -qE "$pattern" "$out/$name.err"; then
        echo "ok: $name: says why ($(head -c 300 "$out/$name.err"))"
    else
        fail "$name: stderr does not match \"$pattern\": $(head -c 300 "$out/$name.err")"
    fi
    # Anything a text-terminal driver drew lands here.
    expect "$(wc -c <"$out/$name.out")" 0 "$name: bytes on stdout"
    refused_status=$status
}

copy_built_data "$data" "$out/no-display"
refused no-display "$out/no-display" "no display.*DISPLAY is not set" \
    -u DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy
# A Wayland session with no XWayland: told that the game needs an X display.
copy_built_data "$data" "$out/wayland-only"
refused wayland-only "$out/wayland-only" "needs an X display \(XWayland\)" \
    -u DISPLAY -u SDL_VIDEODRIVER WAYLAND_DISPLAY=wayland-0 SDL_AUDIODRIVER=dummy
copy_built_data "$data" "$out/no-such-driver"
refused no-such-driver "$out/no-such-driver" "video driver \"nosuchdriver\"" \
    SDL_VIDEODRIVER=nosuchdriver SDL_AUDIODRIVER=dummy
# The log keeps SDL's own reason beside what the player was told.
for name in no-display wayland-only no-such-driver; do
    if grep -q "Failed to Init SDL: " "$out/$name/debug.txt"; then
        echo "ok: $name: the log has SDL's reason"
    else
        fail "$name: debug.txt lacks \"Failed to Init SDL\""
    fi
done

# Displays that answer as a player may meet them, stood in for by a fake display on TCP. The
# hold's deadline is 1.5 s; a start is allowed ten times that, so that a busy machine passes
# while retries of every failure (40 s against a display that hangs up) or a wait on a display
# that never answers do not.
bound_ms=$(scaled 15000)
fake_pid=""
# Starts the fake display answering as WAY (see fake_display.py); sets fake to its name.
# Usage: start_fake WAY
start_fake() {
    rm -f "$out/fake-number"
    python3 "$(dirname "$0")/fake_display.py" "$1" "$out/fake-number" &
    fake_pid=$!
    local deadline=$((SECONDS + wait_seconds))
    while [ ! -s "$out/fake-number" ] && [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$fake_pid" 2>/dev/null || break
        sleep 0.05
    done
    [ -s "$out/fake-number" ] || { echo "FAIL: the fake display did not start"; exit 1; }
    fake="127.0.0.1:$(cat "$out/fake-number")"
}
stop_fake() {
    kill "$fake_pid" 2>/dev/null || true
    wait "$fake_pid" 2>/dev/null || true
}
trap 'stop_fake' EXIT
# Checks the display case NAME ended within the bound, with code CODE and its log closed.
# Usage: display_case NAME CODE
display_case() {
    if [ "$refused_ms" -le "$bound_ms" ]; then
        echo "ok: $1: ended after $refused_ms ms"
    else
        fail "$1: ended after $refused_ms ms, past the bound of $bound_ms ms"
    fi
    expect "$refused_status" "$2" "$1: the exit code"
    if grep -qF "$(cat "$out/$1.err")" "$out/$1/debug.txt" &&
        grep -q "Exiting (Possibly Abnormally) with code" "$out/$1/debug.txt"; then
        echo "ok: $1: the log has the line told and its exit line"
    else
        fail "$1: debug.txt lacks the line told or the exit line"
    fi
}

display_case_run() {
    local name=$1 pattern=$2 display=$3
    copy_built_data "$data" "$out/$name"
    refused "$name" "$out/$name" "$pattern" -u SDL_VIDEODRIVER -u XAUTHORITY \
        DISPLAY="$display" SDL_AUDIODRIVER=dummy
}

display_case_run unreachable "^The game cannot start: the display \":$unreachable\" cannot be reached: no X server listens on it$" \
    ":$unreachable"
display_case unreachable 1

start_fake refuse
display_case_run refused-authorization "^The game cannot start: the display \"$fake\" refused the connection: this user has no authorization to use it \(Authorization required, but no authorization protocol specified\); XAUTHORITY may need" \
    "$fake"
stop_fake
display_case refused-authorization 1

start_fake hangup
display_case_run hangs-up "^The game cannot start: the display \"$fake\" hung up every connection before answering" \
    "$fake"
stop_fake
display_case hangs-up 1

start_fake silent
display_case_run never-answers "^The game cannot start: the display \"$fake\" does not answer" "$fake"
stop_fake
display_case never-answers 1

# The fake takes the set-up of every connection and ends, as a server that dies, at the first
# request a client makes: SDL's, while the game starts.
start_fake lost
display_case_run lost-while-starting "^The game lost its display: the display \"$fake\" closed the connection \(its X server ended or was reset\) while the game started$" \
    "$fake"
stop_fake
display_case lost-while-starting 4
trap - EXIT

# Outside its data folder (with a driver that works): told so, and nothing written there.
mkdir -p "$out/not-data" "$out/partial-data"
refused not-data "$out/not-data" "$out/not-data is not its data folder" \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
expect "$(find "$out/not-data" -mindepth 1 | wc -l)" 0 "not-data: files left in the folder"
copy_built_data "$data" "$out/partial-data"
rm -rf "$out/partial-data/fonts"
refused partial-data "$out/partial-data" "no fonts folder" \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# No font the game can use, none there or none usable: every text would be missing.
copy_built_data "$data" "$out/no-font"
rm -f "$out/no-font/fonts/"*
refused no-font "$out/no-font" "^The game cannot show its texts: no font of the game can be used \(its fonts folder holds none\)$" \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
copy_built_data "$data" "$out/no-usable-font"
for font in "$out/no-usable-font/fonts/"*; do
    echo "not a font" >"$font"
done
refused no-usable-font "$out/no-usable-font" \
    "^The game cannot show its texts: no font of the game can be used \(tried fonts/.*\.ttf\)$" \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
expect "$refused_status" 3 "no-usable-font: the exit code of no usable font"

copy_built_data "$data" "$out/window"
suppress_x11_leaks "$out"
export START_WITHOUT_WINDOW_INSIDE=1
status=0
run_in_xvfb "$0" "$program" "$closer" "$data" "$out" || status=$?
if [ "$status" -eq 0 ]; then
    echo "ok: with no driver named, the window opened under Xvfb"
else
    fail "with no driver named, the window under Xvfb (code $status)"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; output in $out"
    exit 1
fi
echo "all checks passed; output in $out"
exit 0
