#!/usr/bin/env bash
# The real game program started where it cannot run: with no display, with a display where
# nothing listens, one that refuses authorization (with a reason or none), one that hangs up
# every connection, one that never answers, one that stops part way through its set-up's answer,
# one that answers its set-up and then nothing, one that lacks the screen named, one lost while
# the game starts or between its first connection and SDL's, what is no X server on a display's
# port (an SSH server, an HTTP server, random bytes, each keeping the connection or closing it),
# an IPv6 display, with a video driver that does not exist, outside its data folder, and with no
# font it can use. Each start ends by itself, its
# wait on a display within a bound of ten times the display's deadline, with the failure code of
# its cause and one line on stderr saying why (no line of Xlib's beside it), and draws nothing
# into the terminal; the log keeps the line told and an exit line naming the code the program
# ends with. Then, under Xvfb with no video driver named, the program still opens its window.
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

# The data folder as a player's first start makes it, once: each start below gets a copy of its
# own (one cp, where making it afresh runs a process for each file, slow on a busy machine).
copy_built_data "$data" "$out/template"
# Usage: fresh_data FOLDER
fresh_data() {
    rm -rf "$1"
    cp -a "$out/template" "$1"
}

fresh_data "$out/no-display"
refused no-display "$out/no-display" "no display.*DISPLAY is not set" \
    -u DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy
# A Wayland session with no XWayland: told that the game needs an X display.
fresh_data "$out/wayland-only"
refused wayland-only "$out/wayland-only" "needs an X display \(XWayland\)" \
    -u DISPLAY -u SDL_VIDEODRIVER WAYLAND_DISPLAY=wayland-0 SDL_AUDIODRIVER=dummy
fresh_data "$out/no-such-driver"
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
# hold's deadline is 1.5 s. A display's wait is timed by the display itself, from the program's
# first connection to its last one's end, so that what the start costs a busy machine before it
# asks the display is not counted: ten times the deadline is allowed, so that a busy machine
# passes while retries of every failure (40 s against a display that hangs up) or a wait on a
# display that never answers do not.
bound_ms=$(scaled 15000)
fake_pid=""
# Starts the fake display answering as WAY (see fake_display.py) with its further arguments;
# sets fake to its number.
# Usage: start_fake WAY [ARGUMENT...]
start_fake() {
    rm -f "$out/fake-number" "$out/fake-times"
    python3 "$(dirname "$0")/fake_display.py" "$@" --times "$out/fake-times" "$out/fake-number" &
    fake_pid=$!
    local deadline=$((SECONDS + wait_seconds))
    while [ ! -s "$out/fake-number" ] && [ "$SECONDS" -lt "$deadline" ]; do
        kill -0 "$fake_pid" 2>/dev/null || break
        sleep 0.05
    done
    [ -s "$out/fake-number" ] || { echo "FAIL: the fake display did not start"; exit 1; }
    fake=$(cat "$out/fake-number")
}
stop_fake() {
    kill "$fake_pid" 2>/dev/null || true
    wait "$fake_pid" 2>/dev/null || true
}
trap 'stop_fake' EXIT
# Checks the display case NAME: the display's wait within the bound (when the fake timed one),
# the exit code CODE, and the log with the line told and an exit line naming CODE.
# Usage: display_case NAME CODE
display_case() {
    local waited
    if [ -s "$out/fake-times" ]; then
        waited=$(awk 'NR == 1 || $1 < first { first = $1 } $2 > last { last = $2 }
            END { printf "%d", (last - first) * 1000 }' "$out/fake-times")
        if [ "$waited" -le "$bound_ms" ]; then
            echo "ok: $1: the display was asked for $waited ms"
        else
            fail "$1: the display was asked for $waited ms, past the bound of $bound_ms ms"
        fi
    fi
    expect "$refused_status" "$2" "$1: the exit code"
    if grep -qF "$(cat "$out/$1.err")" "$out/$1/debug.txt" &&
        grep -q "Exiting (Possibly Abnormally) with code $2\b" "$out/$1/debug.txt"; then
        echo "ok: $1: the log has the line told and its exit line, with code $2"
    else
        fail "$1: debug.txt lacks the line told or the exit line with code $2"
    fi
}

# Usage: display_case_run NAME PATTERN DISPLAY
display_case_run() {
    local name=$1 pattern=$2 display=$3
    fresh_data "$out/$name"
    refused "$name" "$out/$name" "$pattern" -u XAUTHORITY SDL_VIDEODRIVER=x11 \
        DISPLAY="$display" SDL_AUDIODRIVER=dummy
}

# Runs the display case NAME against a fake display answering as WAY, named DISPLAY (in which
# NUMBER stands for the fake's number): the line told matches PATTERN (with NUMBER in it too),
# the program ends with CODE.
# Usage: fake_case NAME CODE PATTERN DISPLAY WAY [FAKE-ARGUMENT...]
fake_case() {
    local name=$1 code=$2 pattern=$3 display=$4
    shift 4
    start_fake "$@"
    display_case_run "$name" "${pattern//NUMBER/$fake}" "${display//NUMBER/$fake}"
    stop_fake
    display_case "$name" "$code"
}

rm -f "$out/fake-times"
display_case_run unreachable "^The game cannot start: the display \":$unreachable\" cannot be reached: no X server listens on it$" \
    ":$unreachable"
display_case unreachable 1

opening="^The game cannot start: the display \"127\.0\.0\.1:NUMBER"
fake_case refused-authorization 1 "$opening\" refused the connection: this user has no authorization to use it \(Authorization required, but no authorization protocol specified\); XAUTHORITY may need" \
    127.0.0.1:NUMBER refuse
# No reason given is no word on authorization.
fake_case refused-without-reason 1 "$opening\" refused the connection without giving a reason$" \
    127.0.0.1:NUMBER refuse-empty
fake_case hangs-up 1 "$opening\" hung up every connection before answering" \
    127.0.0.1:NUMBER hangup
fake_case never-answers 1 "$opening\" does not answer \(no answer within 1\.5 s\)$" \
    127.0.0.1:NUMBER silent
# The set-up's answer stopped part way through its head: an X server that stopped answering.
fake_case stops-within-its-head 1 "$opening\" does not answer \(no answer within 1\.5 s\)$" \
    127.0.0.1:NUMBER head-only
# The set-up answered, and then nothing: SDL's open waits on it until the deadline ends it.
fake_case answers-only-its-set-up 1 "$opening\" does not answer \(no answer within 1\.5 s\)$" \
    127.0.0.1:NUMBER one-screen
fake_case lacks-the-screen 1 "$opening\.5\" names a screen its X server does not have \(it has 1 screen, numbered 0\)$" \
    127.0.0.1:NUMBER.5 one-screen

# What answers on a display's port and is no X server, keeping the connection or closing it.
not_x="\" is not an X server: what answers there is something else"
fake_case ssh-banner-kept-open 1 "$opening$not_x \(it said \"SSH-2\.0-OpenSSH_9\.2p1 Debian-2\+deb12u3\"\)$" \
    127.0.0.1:NUMBER ssh-open
fake_case random-bytes-kept-open 1 "$opening$not_x$" 127.0.0.1:NUMBER random-open
fake_case http-error-closed 1 "$opening$not_x \(it said \"HTTP/1\.1 400 Bad Request\"\)$" \
    127.0.0.1:NUMBER http-close
fake_case random-bytes-closed 1 "$opening$not_x$" 127.0.0.1:NUMBER random-close

# An IPv6 display, in both ways Xlib reads its name: reached, and its refusal told.
if python3 -c 'import socket; socket.socket(socket.AF_INET6).bind(("::1", 0))' 2>/dev/null; then
    six_refused="refused the connection: this user has no authorization to use it \(Authorization required"
    fake_case ipv6-bracketed 1 "^The game cannot start: the display \"\[::1\]:NUMBER\" $six_refused" \
        "[::1]:NUMBER" refuse --ipv6
    fake_case ipv6-protocol 1 "^The game cannot start: the display \"inet6/::1:NUMBER\" $six_refused" \
        "inet6/::1:NUMBER" refuse --ipv6
else
    echo "skipped: IPv6 displays (no IPv6 loopback here)"
fi

# The fake takes the set-up of every connection and ends, as a server that dies, at the first
# request a client makes: SDL's, while the game starts.
fake_case lost-while-starting 4 "^The game lost its display: the display \"127\.0\.0\.1:NUMBER\" closed the connection \(its X server ended or was reset\) while the game started$" \
    127.0.0.1:NUMBER lost
# Gone between the hold's connection and SDL's.
fake_case lost-before-sdl 4 "^The game lost its display: the display \"127\.0\.0\.1:NUMBER\" closed the connection \(its X server ended or was reset\) while the game started$" \
    127.0.0.1:NUMBER lost-before-open
trap - EXIT

# Outside its data folder (with a driver that works): told so, and nothing written there.
mkdir -p "$out/not-data"
refused not-data "$out/not-data" "$out/not-data is not its data folder" \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
expect "$(find "$out/not-data" -mindepth 1 | wc -l)" 0 "not-data: files left in the folder"
fresh_data "$out/partial-data"
rm -rf "$out/partial-data/fonts"
refused partial-data "$out/partial-data" "no fonts folder" \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# No font the game can use, none there or none usable: every text would be missing.
fresh_data "$out/no-font"
rm -f "$out/no-font/fonts/"*
refused no-font "$out/no-font" "^The game cannot show its texts: no font of the game can be used \(its fonts folder holds none\)$" \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fresh_data "$out/no-usable-font"
for font in "$out/no-usable-font/fonts/"*; do
    echo "not a font" >"$font"
done
refused no-usable-font "$out/no-usable-font" \
    "^The game cannot show its texts: no font of the game can be used \(tried fonts/.*\.ttf\)$" \
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
expect "$refused_status" 3 "no-usable-font: the exit code of no usable font"

fresh_data "$out/window"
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
