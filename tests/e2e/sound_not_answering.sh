#!/usr/bin/env bash
# The real game program started under Xvfb while its sound does not answer. A sound server that
# takes the connection and never answers, named to SDL's pulse driver (PULSE_SERVER), with the
# pulse driver named and with no driver named: the window opens before anything of the sound is
# answered, the log names the driver and the server and says the game plays silent, and the game
# ends at once with code 0 when its window is closed, without waiting for the driver. Then a
# sound that answers late, SDL's disk driver writing into a pipe that is read only once the log
# said the game plays silent: the log tells the driver and its wait as the device opens, and the
# music the game asked for meanwhile is heard in the pipe.
#
# Usage: sound_not_answering.sh PROGRAM CLOSE_WINDOW_HELPER DATA_FOLDER ARTIFACT_FOLDER
set -euo pipefail
source "$(dirname "$0")/../xvfb/xvfb_common.sh"
source "$(dirname "$0")/e2e_common.sh"

XVFB_RUN_SECONDS=300
open_e2e_script "program closer data out" "$@"

# From here on inside Xvfb.
failures=0
stand_in=$e2e_dir/sound_stand_in.py
helper_pid=""
stop_helper() {
    [ -n "$helper_pid" ] || return 0
    kill "$helper_pid" 2>/dev/null || true
    wait "$helper_pid" 2>/dev/null || true
    helper_pid=""
}

# The number of the first line of the log debug.txt holding TEXT, or none.
# Usage: log_line TEXT
log_line() {
    grep -anF -m1 -- "$1" debug.txt 2>/dev/null | cut -d: -f1 || true
}

# Waits (at most the wait bound) until the log holds TEXT; false when it never does or the
# program ended first.
# Usage: wait_log TEXT
wait_log() {
    local deadline=$((SECONDS + wait_seconds)) alive
    while [ "$SECONDS" -lt "$deadline" ]; do
        alive=0
        kill -0 "$scene_pid" 2>/dev/null && alive=1
        [ -n "$(log_line "$1")" ] && return 0
        [ "$alive" -eq 1 ] || return 1
        sleep 0.1
    done
    return 1
}

# Waits (at most the wait bound) until the file FILE exists and is not empty.
# Usage: wait_file FILE
wait_file() {
    local deadline=$((SECONDS + wait_seconds))
    while [ "$SECONDS" -lt "$deadline" ]; do
        [ -s "$1" ] && return 0
        sleep 0.05
    done
    return 1
}

# Starts the program in its own copy of the data folder, as CASE, with the sound settings of
# scene_sound, and waits for its window.
# Usage: start_case CASE
start_case() {
    copy_data "$data" "$out/$1"
    mkdir -p "$out/$1/run"
    cd "$out/$1"
    start_game "$program" "$out/$1/run"
    echo "ok: $1: the window is open"
}

# Checks that the window was logged before the line NOTICE saying the game plays silent, and
# that nothing of the sound's answer was logged before that notice: the window did not wait for
# the sound.
# Usage: window_before_sound CASE NOTICE
window_before_sound() {
    local window notice answer
    window=$(log_line "$window_line")
    notice=$(log_line "$2")
    answer=$(grep -anE -m1 'Sound opened: |Failed to Open Audio|No sound: ' debug.txt |
        cut -d: -f1 || true)
    if [ -n "$window" ] && [ -n "$notice" ] && [ "$window" -lt "$notice" ] &&
        { [ -z "$answer" ] || [ "$answer" -gt "$notice" ]; }; then
        echo "ok: $1: the window opened while the sound had not answered"
    else
        fail "$1: the window (log line ${window:-none}), the notice (${notice:-none}) and the sound's answer (${answer:-none}) are not in that order"
    fi
}

# A sound server that never answers, named to the pulse driver; the driver given by the
# settings after CASE and TOLD, how the log names it.
# Usage: silent_case CASE TOLD [SETTING...]
silent_case() {
    local name=$1 told=$2 events="$out/$1.events" open_at_close=0
    shift 2
    rm -f "$out/$name.port" "$events"
    # Its output away from the script's: a helper left running must not hold the test's pipe.
    /usr/bin/python3 "$stand_in" silent "$out/$name.port" "$events" --seconds "$(scaled 280)" \
        >"$out/$name.helper.log" 2>&1 &
    helper_pid=$!
    wait_file "$out/$name.port" || { echo "FAIL: the silent sound server did not start"; exit 1; }
    local server="tcp:127.0.0.1:$(cat "$out/$name.port")"
    scene_sound=("$@" PULSE_SERVER="$server")
    start_case "$name"
    local notice="No sound yet: $told, PULSE_SERVER \"$server\" has not answered in "
    if wait_log "$notice"; then
        echo "ok: $name: the log says the game plays silent: $(grep -aF -- "$notice" debug.txt | tr -d '\r')"
    else
        fail "$name: the log never said the game plays silent (\"$notice\")"
    fi
    if wait_file "$events" && grep -q '^accepted' "$events"; then
        echo "ok: $name: the pulse driver asked the silent server"
    else
        fail "$name: the silent server was never asked"
    fi
    window_before_sound "$name" "$notice"
    # Still held open by the driver as the window closes: the driver has not given up, and the
    # game must end without waiting for it.
    grep -q '^closed' "$events" || open_at_close=1
    close_and_expect_end "$closer"
    if [ "$open_at_close" -eq 1 ]; then
        if [ -n "$(log_line "$told, PULSE_SERVER \"$server\" had not answered after ")" ]; then
            echo "ok: $name: the game ended without waiting for the driver"
        else
            fail "$name: the log does not say the game ended without waiting for the driver"
        fi
    elif [ -n "$(log_line "did not open the device")" ]; then
        echo "ok: $name: the driver gave up before the close, and the log says so"
    else
        fail "$name: the driver gave up before the close, and the log does not say so"
    fi
    if [ -n "$(log_line "Exiting with code  0")" ]; then
        echo "ok: $name: the log has the exit line with code 0"
    else
        fail "$name: the log lacks the exit line with code 0"
    fi
    stop_helper
    cd "$out"
}

silent_case pulse-named 'the sound driver "pulse" (SDL_AUDIODRIVER)' SDL_AUDIODRIVER=pulse
silent_case none-named 'the sound driver SDL picks (SDL_AUDIODRIVER is not set)' -u SDL_AUDIODRIVER

# A sound that answers late: SDL's disk driver opens its pipe only once a reader comes.
mkfifo "$out/late.pipe"
scene_sound=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/late.pipe" SDL_DISKAUDIODELAY=46)
start_case late
notice='No sound yet: the sound driver "disk" has not answered in '
if wait_log "$notice"; then
    echo "ok: late: the log says the game plays silent"
else
    fail "late: the log never said the game plays silent (\"$notice\")"
fi
window_before_sound late "$notice"
/usr/bin/python3 "$stand_in" drain "$out/late.pipe" "$out/late.status" --seconds "$(scaled 280)" \
    >"$out/late.helper.log" 2>&1 &
helper_pid=$!
if wait_log 'Sound opened: the sound driver "disk" answered in '; then
    echo "ok: late: $(grep -aF 'Sound opened: ' debug.txt | tr -d '\r')"
else
    fail "late: the log never said the sound opened"
fi
# A second of sound louder than silence: the music asked for while the sound did not answer.
heard=0
deadline=$((SECONDS + wait_seconds))
while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$scene_pid" 2>/dev/null; do
    read -r _ loud <"$out/late.status" 2>/dev/null || loud=0
    if [ "${loud:-0}" -ge 22050 ]; then
        heard=1
        break
    fi
    sleep 0.2
done
expect "$heard" 1 "late: the game's music heard once the sound answered"
close_and_expect_end "$closer"
stop_helper
scene_sound=()
end_checks "$out"
