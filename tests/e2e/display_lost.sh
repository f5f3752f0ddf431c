#!/usr/bin/env bash
# The real game program running on an X server that dies: once its menu is on the screen the
# server is killed. The program ends by itself with its own line on stderr (no line of Xlib's)
# and the code of a lost display, its log ends with the exit line, and every file of the
# player's is as it was when the server died, as a kill of the program would leave it.
#
# Usage: display_lost.sh PROGRAM DATA_FOLDER ARTIFACT_FOLDER
set -euo pipefail
source "$(dirname "$0")/../xvfb/xvfb_common.sh"

name_arguments "program data out" "$@"
check_tools
rm -rf "$out"
mkdir -p "$out"
suppress_x11_leaks "$out"
failures=0

# A server of the script's own, so that it can kill it; it picks a free display itself.
start_server() {
    local number_file="$out/display-number"
    rm -f "$number_file"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$number_file" \
        2>/dev/null &
    server=$!
    local deadline=$((SECONDS + wait_seconds))
    while [ "$SECONDS" -lt "$deadline" ] && [ ! -s "$number_file" ]; do
        kill -0 "$server" 2>/dev/null || break
        sleep 0.05
    done
    number=$(tr -dc 0-9 <"$number_file" 2>/dev/null || true)
    [ -n "$number" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
    export DISPLAY=":$number"
    unset XAUTHORITY
}

# The player's files: every file in the folder but the log, with its checksum.
player_files() {
    (cd "$1" && find . -type f ! -name debug.txt -print0 | sort -z | xargs -0 md5sum)
}

copy_built_data "$data" "$out/work"
cd "$out/work"
start_server
trap 'kill -KILL "$server" 2>/dev/null || true; kill "$scene_pid" 2>/dev/null || true' EXIT
wait_for_display
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$program" >"$out/program.log" 2>"$out/program.err" &
scene_pid=$!

# The menu on the screen: the program runs its loop.
bg="$data/images/menu/menu_bg.png"
want=$(pixel "$bg" 700 250)
menu=0
deadline=$((SECONDS + wait_seconds))
while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$scene_pid" 2>/dev/null; do
    if import -window root "$out/menu.png" 2>/dev/null &&
        [ "$(pixel "$out/menu.png" 700 250)" = "$want" ]; then
        menu=1
        break
    fi
    sleep 0.25
done
if [ "$menu" -ne 1 ]; then
    echo "FAIL: the menu was never shown"
    cat "$out/program.err"
    exit 1
fi
echo "ok: menu reached"

player_files . >"$out/files-before.txt"
kill -KILL "$server"
wait "$server" 2>/dev/null || true
status=0
ends_within_wait "$scene_pid" "the program did not end when its display died" || true
wait "$scene_pid" || status=$?
trap - EXIT

expect "$status" 4 "the exit code of a lost display"
expect "$(wc -l <"$out/program.err")" 1 "lines on stderr"
if grep -qx "The game lost its display: the display \":$number\" closed the connection (its X server ended or was reset)" \
    "$out/program.err"; then
    echo "ok: says why ($(cat "$out/program.err"))"
else
    fail "stderr is not the game's line of a lost display: $(head -c 300 "$out/program.err")"
fi
if grep -qF "$(cat "$out/program.err")" debug.txt &&
    grep -q "Exiting (Possibly Abnormally) with code 4" debug.txt; then
    echo "ok: the log has the line told and its exit line"
else
    fail "debug.txt lacks the line told or \"Exiting (Possibly Abnormally) with code 4\""
fi
player_files . >"$out/files-after.txt"
if cmp -s "$out/files-before.txt" "$out/files-after.txt"; then
    echo "ok: the player's files are as the server's death left them"
else
    fail "the player's files changed after the display died: $(diff "$out/files-before.txt" "$out/files-after.txt" | head -5)"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; output in $out"
    exit 1
fi
echo "all checks passed; output in $out"
