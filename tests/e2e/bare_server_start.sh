#!/usr/bin/env bash
# The real game program started 25 times, one after another, on a bare X server: one that resets
# whenever its last client leaves (no -noreset, as xvfb-run and CI give). Each start must open
# the game's window; none may end saying the display cannot be reached. Nothing here retries a
# start: only a server that is gone ends the run for another one. The program is started as
# every script starts it on a display (launch: the x11 video driver and the dummy audio driver,
# whatever the caller exports), and one start without a window ends the run at once.
#
# Usage: bare_server_start.sh PROGRAM DATA_FOLDER ARTIFACT_FOLDER
set -euo pipefail
source "$(dirname "$0")/../xvfb/xvfb_common.sh"
source "$(dirname "$0")/e2e_common.sh"

readonly starts=25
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
    # No tool of the script is connected while the program starts (find_game_window connects
    # only once the program logged its window): the program is the server's only client, as
    # when a player starts it.
    launch program "$out/start-$start.log" "$out/start-$start.err" "$program"
    trap 'kill -KILL "$scene_pid" 2>/dev/null || true' EXIT
    found=0
    find_game_window || found=$?
    if [ "$found" -eq 0 ]; then
        echo "ok: start $start: the window is open"
        windows=$((windows + 1))
    else
        # A server that is gone is the machine's fault: the run goes to another.
        [ "$found" -eq 1 ] && display_gone && exit 75
        fail "start $start: $(no_window_why "$found")"
    fi
    # SDL makes SIGTERM a quit event: the program ends as when its window is closed.
    kill -TERM "$scene_pid" 2>/dev/null || true
    ends_within_wait "$scene_pid" "start $start: the program did not end on SIGTERM" || true
    wait "$scene_pid" 2>/dev/null || true
    trap - EXIT
    cd "$out"
    # A start that could not open a window fails every start after it the same way: the first
    # says why, and the run ends there rather than wait for the others.
    [ "$found" -eq 0 ] || break
done
expect "$windows" "$starts" "starts with a window"
end_checks "$out"
