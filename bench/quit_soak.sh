#!/usr/bin/env bash
# The quit soak: random sessions of the three variants (puzzles, classic, quest) played by the
# soak player (mahjong_quit_soak: free groups, powers, the board's buttons, the in-game menu's
# routes, keys, popups answered at random, focus lost), each ended by a quit from wherever it
# stands: the in-game menu's Quit and Yes; the in-game menu's Main menu and Yes, then the main
# menu's Quit; or the window closed as a window manager closes it. Each quit is timed from the
# click (the press of Yes or of Quit, or the close message) to the end of the process, in
# milliseconds. After each quit the program must end within QUIT_SECONDS; one that does not is a
# hang: its threads' backtraces (gdb) and a screenshot are kept, then it is killed. Parallel
# workers each run their own Xvfb. A report, never a failure of the build: it prints every
# session, how it quit and how long its quit took, ends with one line giving the slowest quit and
# the median, and ends with code 1 only when a quit hung.
#
# Usage: bench/quit_soak.sh [BUILD] [MINUTES] [WORKERS]
#   BUILD the build folder (build), MINUTES of wall time (30), WORKERS in parallel (3).
#   In the environment: QUIT_SECONDS (10, times E2E_TIME_SCALE), SESSION_MIN and SESSION_MAX
#   (seconds of play before the quit: 40 and 240), SOAK_OUT (BUILD/quit-soak), and BUSY_LOOPS
#   (0): that many processor-bound loops run beside the sessions for the whole soak, and
#   BUSY_DISK (0): 1 adds a loop writing and syncing a file in SOAK_OUT, as other test runs do.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/xvfb/xvfb_common.sh"
build=$(cd "${1:-build}" && pwd)
minutes=${2:-30}
workers=${3:-3}
scale=${E2E_TIME_SCALE:-1}
quit_seconds=$((${QUIT_SECONDS:-10} * scale))
session_min=${SESSION_MIN:-40}
session_max=${SESSION_MAX:-240}
busy_loops=${BUSY_LOOPS:-0}
busy_disk=${BUSY_DISK:-0}
out=${SOAK_OUT:-$build/quit-soak}
program=$build/bench/mahjong_quit_soak
closer=$build/tests/xvfb/xvfb_close_window
data=$build/data

for tool in Xvfb xdotool import gdb; do
    command -v "$tool" >/dev/null || { echo "quit soak: $tool is not installed"; exit 2; }
done
for file in "$program" "$closer"; do
    [ -x "$file" ] || { echo "quit soak: $file is missing (build with the tests on)"; exit 2; }
done
rm -rf "$out"
mkdir -p "$out"
deadline=$((SECONDS + minutes * 60))
variants=(none puzzles classic quest)

# Waits until FILE holds a line matching PATTERN, the process PID ended, or SECONDS passed;
# true when the line came.
wait_line() {
    local file=$1 pattern=$2 pid=$3 until=$((SECONDS + $4))
    while [ "$SECONDS" -lt "$until" ]; do
        grep -qE "$pattern" "$file" 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || { grep -qE "$pattern" "$file" 2>/dev/null; return; }
        sleep 0.1
    done
    return 1
}

# Milliseconds since the epoch, as the soak player writes them.
now_ms() {
    local now=$EPOCHREALTIME
    echo $((${now%.*} * 1000 + 10#${now#*.} / 1000))
}

# Keeps what a program that does not end shows: every thread's backtrace and the screen.
keep_hang() {
    local pid=$1 dir=$2
    gdb -p "$pid" -batch -ex 'thread apply all bt' >"$dir/backtrace.txt" 2>&1 || true
    import -window root "PNG32:$dir/hang.png" 2>/dev/null || true
    cp work/debug.txt "$dir/debug.txt" 2>/dev/null || true
}

# One worker: its own Xvfb, sessions one after another until the deadline; one report line per
# session in OUT/wN.report.
worker() {
    local w=$1 number_file server display n=0
    number_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$number_file" 2>/dev/null &
    server=$!
    for _ in $(seq 100); do [ -s "$number_file" ] && break; sleep 0.1; done
    display=":$(tr -dc 0-9 <"$number_file")"
    rm -f "$number_file"
    use_display "$display"
    RANDOM=$((w * 7919 + $$))
    while [ "$SECONDS" -lt "$deadline" ]; do
        n=$((n + 1))
        local variant=$((RANDOM % 3 + 1)) seed=$RANDOM route=menu
        local seconds=$((session_min + RANDOM % (session_max - session_min + 1)))
        case $((RANDOM % 4)) in
        0) route=window ;;
        1) route=main ;;
        esac
        local dir=$out/w$w-s$n name="w$w s$n ${variants[$variant]} $route ${seconds}s seed $seed"
        mkdir -p "$dir"
        "$here/../tools/player-folder.sh" "$data" "$build/data-build/files.txt" "$dir/work" \
            >/dev/null
        (cd "$dir/work" && exec "$program" "$dir" "$variant" "$seed" "$seconds" "$route") \
            >"$dir/run.log" 2>"$dir/run.err" &
        local pid=$! verdict
        if ! wait_line "$dir/run.log" '^quit asked ' "$pid" $((seconds + 300 * scale)); then
            if kill -0 "$pid" 2>/dev/null; then
                (cd "$dir" && keep_hang "$pid" "$dir")
                verdict="STUCK before its quit ($(grep -E '^(step|FAIL)' "$dir/run.log" | tail -1))"
                kill -KILL "$pid" 2>/dev/null
            else
                verdict="ENDED before its quit ($(grep -E '^(step|FAIL)' "$dir/run.log" | tail -1))"
            fi
            wait "$pid" 2>/dev/null
            echo "$name: $verdict" | tee -a "$out/w$w.report"
            continue
        fi
        local asked click
        asked=$(grep -m1 '^quit asked ' "$dir/run.log")
        if [[ "$asked" == "quit asked window"* ]]; then
            local window
            window=$(xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -1)
            click=$(now_ms)
            [ -n "$window" ] && "$closer" "$window" >/dev/null 2>&1
        else
            click=$(sed -n 's/.* clicked at \([0-9][0-9]*\) .*/\1/p' <<<"$asked")
        fi
        # A watchdog keeps a program that does not end and kills it; the wait below returns at
        # the process's end, so the time is taken there and not at the next poll.
        (
            until=$((SECONDS + quit_seconds))
            while [ "$SECONDS" -lt "$until" ]; do
                sleep 0.2
                kill -0 "$pid" 2>/dev/null || exit 0
            done
            kill -0 "$pid" 2>/dev/null || exit 0
            : >"$dir/hung"
            (cd "$dir" && keep_hang "$pid" "$dir")
            kill -TERM "$pid" 2>/dev/null
            sleep 2
            kill -KILL "$pid" 2>/dev/null
        ) &
        local watchdog=$! code=0 ended
        wait "$pid" || code=$?
        ended=$(now_ms)
        kill "$watchdog" 2>/dev/null
        wait "$watchdog" 2>/dev/null
        if [ -e "$dir/hung" ]; then
            echo "$name: HUNG after \"$asked\"; kept $dir/backtrace.txt and hang.png" |
                tee -a "$out/w$w.report"
            continue
        fi
        echo "$name: ended in $((ended - ${click:-$ended})) ms, code $code, after \"$asked\"" |
            tee -a "$out/w$w.report"
        # An ended session keeps its logs only.
        cp "$dir/work/debug.txt" "$dir/debug.txt" 2>/dev/null
        rm -rf "$dir/work"
    done
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
}

echo "quit soak: $workers worker(s) for $minutes min, quit bound $quit_seconds s," \
    "$busy_loops busy loop(s), disk writer $busy_disk; output in $out"
busy=()
stop_busy() {
    [ "${#busy[@]}" -gt 0 ] && kill "${busy[@]}" 2>/dev/null
    busy=()
}
trap stop_busy EXIT
trap "exit 130" INT TERM
for _ in $(seq "$busy_loops"); do
    (while :; do :; done) &
    busy+=($!)
done
if [ "$busy_disk" = 1 ]; then
    (while :; do dd if=/dev/zero of="$out/busy-disk" bs=1M count=64 conv=fsync 2>/dev/null; done) &
    busy+=($!)
fi
workers_pids=()
for w in $(seq "$workers"); do
    worker "$w" &
    workers_pids+=($!)
done
wait "${workers_pids[@]}"
stop_busy
rm -f "$out/busy-disk"
cat "$out"/w*.report >"$out/report.txt" 2>/dev/null
sessions=$(wc -l <"$out/report.txt")
asked=$(grep -c 'after "quit asked' "$out/report.txt")
ended=$(grep -c ': ended in ' "$out/report.txt")
hung=$(grep -c ': HUNG after ' "$out/report.txt")
other=$(grep -cE ': (STUCK|ENDED) before' "$out/report.txt")
by_route=$(grep -oE 'quit asked (menu prompt [0-9]+|main menu|window)' "$out/report.txt" |
    sort | uniq -c | awk '{c=$1; $1=""; printf "%s%s x%d", (n++ ? ", " : ""), substr($0, 2), c}')
echo "--- quit soak report"
echo "sessions $sessions, quits asked $asked ($by_route), ended $ended, hung $hung, stopped before the quit $other"
# The last line: the slowest quit, the session it came in, and the median.
sed -n 's/^\(.*\): ended in \([0-9][0-9]*\) ms, .*/\2 \1/p' "$out/report.txt" | sort -n \
    >"$out/quit-ms.txt"
if [ -s "$out/quit-ms.txt" ]; then
    count=$(wc -l <"$out/quit-ms.txt")
    median=$(sed -n "$(((count + 1) / 2))p" "$out/quit-ms.txt" | cut -d' ' -f1)
    read -r slowest slowest_session < <(tail -1 "$out/quit-ms.txt")
    echo "slowest quit $slowest ms ($slowest_session), median $median ms, over $count quits," \
        "from the click to the process's end, beside $busy_loops busy loop(s) and" \
        "$busy_disk disk writer(s)"
else
    echo "slowest quit: no quit ended"
fi
[ "$hung" -eq 0 ]
