#!/usr/bin/env bash
# The real game program started 25 times, one after another, on a bare X server: one that resets
# whenever its last client leaves (no -noreset, as xvfb-run and CI give). Each start must open
# the game's window; none may end saying the display cannot be reached. Nothing here retries a
# start: only a server that is gone ends the run for another one.
#
# Usage: bare_server_start.sh PROGRAM DATA_FOLDER ARTIFACT_FOLDER
set -euo pipefail
source "$(dirname "$0")/../xvfb/xvfb_common.sh"
source "$(dirname "$0")/e2e_common.sh"

readonly starts=25
# The line the program logs once its window is open.
readonly window_line='Video memory available after screen surface created'
XVFB_RUN_SECONDS=540
export XVFB_RESET=1
open_e2e_script "program data out" "$@"

# From here on inside the bare server. Every start has the same fresh data folder: the program
# writes its files there as it ends.
failures=0
windows=0
for start in $(seq "$starts"); do
    work=$out/work
    copy_data "$data" "$work"
    cd "$work"
    # No tool of the script is connected while the program starts: the program is the server's
    # only client, as when a player starts it.
    SDL_AUDIODRIVER=dummy "$program" >"$out/start-$start.log" 2>"$out/start-$start.err" &
    pid=$!
    trap 'kill -KILL "$pid" 2>/dev/null || true' EXIT
    deadline=$((SECONDS + wait_seconds))
    opened=0
    while [ "$SECONDS" -lt "$deadline" ]; do
        # Whether it runs is asked before the log is read, so an end after the line is seen.
        alive=0
        kill -0 "$pid" 2>/dev/null && alive=1
        if grep -qs "$window_line" debug.txt; then
            opened=1
            break
        fi
        [ "$alive" -eq 1 ] || break
        sleep 0.05
    done
    if [ "$opened" -eq 1 ]; then
        window=""
        while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$pid" 2>/dev/null; do
            window=$(xdotool search --onlyvisible --name "^$game_caption\$" 2>/dev/null |
                head -1 || true)
            [ -n "$window" ] && break
            sleep 0.05
        done
        if [ -n "$window" ]; then
            echo "ok: start $start: the window is open"
            windows=$((windows + 1))
        else
            fail "start $start: the program logged its window, but none titled $game_caption came"
        fi
    elif kill -0 "$pid" 2>/dev/null; then
        fail "start $start: no window within $wait_seconds s"
    else
        # A server that is gone is the machine's fault: the run goes to another.
        display_gone && exit 75
        fail "start $start: the program ended without a window: $(head -c 300 "$out/start-$start.err")"
    fi
    # SDL makes SIGTERM a quit event: the program ends as when its window is closed.
    kill -TERM "$pid" 2>/dev/null || true
    ends_within_wait "$pid" "start $start: the program did not end on SIGTERM" || true
    wait "$pid" 2>/dev/null || true
    trap - EXIT
    cd "$out"
done
expect "$windows" "$starts" "starts with a window"
end_checks "$out"
