#!/usr/bin/env bash
# Start-up and memory budgets of the release build's game under Xvfb, each the median of 5 runs in
# its own copy of the data folder: window up (from exec until xdotool finds the visible window by
# its caption) at most 0.15 s; peak resident memory (VmHWM) with a classic board in play at most 40
# MB; processor time of that board left alone (nothing moving, no input) at most 0.5 % of a core, of
# the main thread and of the whole process: each run's figure is its mean over 30 s, read from the
# kernel's per-thread counts (/proc/PID/task/*/schedstat, nanoseconds) every second, with its median
# second beside it, which a stall of the machine in one second does not move (over 30 s a 100 ms
# stall adds a third of a percent to the mean; over 5 s it added 2). Then the frame loop while
# things fly, each the median of 3 runs of the latency bench's player (bench/latency.py): the main
# loop's passes per painted frame from the start to the tiles of a new classic game landed, and over
# the quest's finish (the match that wins the board -> the progress map), at most 1.5 each; the
# processor seconds of a new game (Play -> the tiles landed) at most 0.85 s, and of the quest's
# finish at most 1.85 s: half of what they took before the loop rested on passes that showed
# nothing, measured beside the new loop on a quiet machine (1.75 s and 3.7 to 3.9 s; a loop that
# spins takes what the processor has, so on a machine busy with builds it took less, 0.8 to 1.3 s
# and 2.7 to 2.9 s, at 71 and 58 passes per painted frame). A report: OVER is printed, never an
# error.
#
# Usage: bench/budgets.sh [BUILD_FOLDER]   (default build; the game and its data must be built)
# BUDGETS_MUSICVOL=N sets the player's music volume ("musicvol", 0 = music off) in every run.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/bench_common.sh" "${1:-}"
out="$build/budgets"
readonly runs=5 window_budget=0.15 memory_budget_mb=40 idle_budget_percent=0.5 idle_seconds=30
readonly loop_runs=3 passes_budget=1.5 new_game_cpu_budget=0.85 quest_finish_cpu_budget=1.85
# The quest run's player and board: those of bench/latency.sh.
readonly quest_board=1 quest_seed=26

if outside_xvfb; then
    [ -x "$program" ] || { echo "budgets: $program is not built"; exit 0; }
    mkdir -p "$out"
    export XVFB_SCENE_INSIDE=1 XVFB_RUN_SECONDS=1200
    run_in_xvfb "$0" "$build" || echo "budgets: the runs under Xvfb did not finish"
    exit 0
fi

wait_for_display
learn_menu "$data"
use_display "$DISPLAY"

# Nanoseconds on a processor so far: of the whole process, and of its main thread.
cpu_ns() {
    awk '{ s += $1 } END { printf "%.0f", s }' /proc/"$1"/task/*/schedstat 2>/dev/null
}
main_cpu_ns() {
    cut -d' ' -f1 "/proc/$1/task/$1/schedstat" 2>/dev/null
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
# Writes "SECONDS WHOLE_NS MAIN_NS" of PID once a second for idle_seconds (idle_seconds + 1 lines,
# the first at the start); stops early when the process is gone.
sample_idle() {
    local pid=$1 file=$2 whole main
    : >"$file"
    for s in $(seq 0 "$idle_seconds"); do
        [ "$s" -eq 0 ] || sleep 1
        whole=$(cpu_ns "$pid")
        main=$(main_cpu_ns "$pid")
        [ -n "$whole" ] && [ -n "$main" ] || return 1
        echo "$(date +%s.%N) $whole $main" >>"$file"
    done
}
# Of the samples in FILE, column COLUMN (2 whole process, 3 main thread): "MEAN MEDIAN SECONDS",
# the percentages of a core over the whole span and of its median second.
idle_figures() {
    awk -v c="$2" '
        NR > 1 {
            dt = $1 - t; dn = $c - n
            if (dt > 0 && dn >= 0) { per[++k] = 100 * dn / 1e9 / dt; sum_n += dn; sum_t += dt }
        }
        { t = $1; n = $c }
        END {
            if (k == 0 || sum_t <= 0) { exit 1 }
            for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (per[j] < per[i]) {
                x = per[i]; per[i] = per[j]; per[j] = x
            }
            printf "%.2f %.2f %.0f\n", 100 * sum_n / 1e9 / sum_t, per[int((k + 1) / 2)], sum_t
        }' "$1"
}
verdict() {
    awk -v got="$1" -v budget="$2" 'BEGIN { print (got <= budget ? "PASS" : "OVER") }'
}

window_times=()
peaks=()
idles=()
main_idles=()
idle_seconds_median=()
main_idle_seconds_median=()
idle_spans=()
for n in $(seq 1 "$runs"); do
    run="$out/run$n"
    copy_data "$data" "$run/data"
    add_player "$run/data" Ann
    printf '[seed]\nt0p0=7\n' >"$run/data/ann.plr0"
    if [ -n "${BUDGETS_MUSICVOL:-}" ]; then
        printf 'musicvol=%s\n' "$BUDGETS_MUSICVOL" >>"$run/data/game.cfg"
    fi
    cd "$run/data"
    start=$(date +%s.%N)
    "$program" >"$run/program.log" 2>"$run/program.err" &
    scene_pid=$!
    scene_err="$run/program.err"
    # The condition of "xdotool search --sync --onlyvisible --name", polled every 10 ms (--sync
    # itself looks only every half second).
    found=""
    for _ in $(seq 1 2000); do
        if xdotool search --onlyvisible --name "^$game_caption\$" >/dev/null 2>&1; then
            found=1
            break
        fi
        sleep 0.01
    done
    if [ -z "$found" ]; then
        kill -KILL "$scene_pid" 2>/dev/null
        wait "$scene_pid" 2>/dev/null
        echo "run $n: no window"
        continue
    fi
    up=$(date +%s.%N)
    window_times+=("$(awk -v a="$start" -v b="$up" 'BEGIN { printf "%.3f", b - a }')")
    window=$(xdotool search --onlyvisible --name "^$game_caption\$" | head -1)
    # A classic board in play: intro skipped, Classic, Play, the board's tiles on the screen and
    # a few seconds of it. A run that never shows the board measures nothing (the chooser or the
    # menu would pass for less than a board costs).
    if skip_intro "$run" >/dev/null 2>&1 &&
        click_until 400 296 "$run" chooser is_chooser >/dev/null 2>&1 &&
        click_until 322 570 "$run" opening not_chooser >/dev/null 2>&1 &&
        wait_screen "$run" board is_board >/dev/null 2>&1; then
        sleep 3
        peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$scene_pid/status" 2>/dev/null)
        [ -n "$peak" ] && peaks+=("$peak")
        # The board is at rest: its processor time over idle_seconds, of the process and of the
        # main thread alone (the others are SDL's audio thread, which the dummy driver of a
        # machine without sound wakes every few ms, and the music's decoding).
        sample_idle "$scene_pid" "$run/idle-samples.txt"
        # The board after its idle seconds, kept to be looked at: every tile landed.
        shot "$run" idle >/dev/null 2>&1
        if whole=$(idle_figures "$run/idle-samples.txt" 2) &&
            main=$(idle_figures "$run/idle-samples.txt" 3); then
            read -r whole_mean whole_median span <<<"$whole"
            read -r main_mean main_median _ <<<"$main"
            idles+=("$whole_mean")
            idle_seconds_median+=("$whole_median")
            main_idles+=("$main_mean")
            main_idle_seconds_median+=("$main_median")
            idle_spans+=("$span")
        else
            echo "run $n: the board's idle seconds were not measured"
        fi
    else
        echo "run $n: no classic board came up (last screen: $run/shots)"
    fi
    kill -KILL "$scene_pid" 2>/dev/null
    wait "$scene_pid" 2>/dev/null
done

if [ "${#window_times[@]}" -gt 0 ]; then
    w=$(printf '%s\n' "${window_times[@]}" | median)
    echo "window up: median ${w} s of ${#window_times[@]} runs (${window_times[*]}), budget ${window_budget} s: $(verdict "$w" "$window_budget")"
else
    echo "window up: no run reached a window"
fi
if [ "${#peaks[@]}" -gt 0 ]; then
    p=$(printf '%s\n' "${peaks[@]}" | median)
    mb=$(awk -v k="$p" 'BEGIN { printf "%.1f", k / 1024 }')
    echo "peak RSS with a classic board: median ${mb} MB of ${#peaks[@]} runs, budget ${memory_budget_mb} MB: $(verdict "$mb" "$memory_budget_mb")"
else
    echo "peak RSS: no run reached a board"
fi
if [ "${#idles[@]}" -gt 0 ]; then
    i=$(printf '%s\n' "${idles[@]}" | median)
    m=$(printf '%s\n' "${main_idles[@]}" | median)
    spans=$(printf '%s\n' "${idle_spans[@]}" | sort -n | uniq | paste -sd/ -)
    how="each run's mean over ${spans} s sampled every second from /proc/PID/task/*/schedstat"
    echo "idle classic board, main thread: median ${m} % of a core of ${#main_idles[@]} runs (${main_idles[*]}; ${how}; median second of each run ${main_idle_seconds_median[*]}), budget ${idle_budget_percent} %: $(verdict "$m" "$idle_budget_percent")"
    echo "idle classic board, whole process (with the audio threads): median ${i} % of a core of ${#idles[@]} runs (${idles[*]}; ${how}; median second of each run ${idle_seconds_median[*]}), budget ${idle_budget_percent} %: $(verdict "$i" "$idle_budget_percent")"
else
    echo "idle board: no run reached a board"
fi

# The frame loop while things fly. The marker files ask the loop for its counts in the log.
loop_data() {
    copy_data "$data" "$1/data"
    add_player "$1/data" Ann
    mkdir -p "$1/data/debug"
    touch "$1/data/debug/Profile.1" "$1/data/debug/AnimationManager.0"
}
# Prints NAME's figure of each run's lines "KIND NAME ...": the value, or passes per painted frame.
figures() {
    cat "$out"/loop*/steps.txt 2>/dev/null | awk -v kind="$1" -v name="$2" '
        $1 == kind && $2 == name { print (kind == "loop" ? ($4 > 0 ? $3 / $4 : 1e9) : $3) }'
}
report() {
    local label=$1 kind=$2 name=$3 budget=$4 unit=$5 values
    values=$(figures "$kind" "$name")
    if [ -z "$values" ]; then
        echo "$label: no run measured it"
        return
    fi
    local m all
    m=$(printf '%s\n' "$values" | median)
    all=$(printf '%s\n' "$values" | awk '{ printf "%s%.2f", (NR > 1 ? " " : ""), $1 }')
    printf '%s: median %.2f%s of %d runs (%s), budget %s%s: %s\n' "$label" "$m" "$unit" \
        "$(printf '%s\n' "$values" | wc -l)" "$all" "$budget" "$unit" "$(verdict "$m" "$budget")"
}
rm -rf "$out"/loop*
for n in $(seq 1 "$loop_runs"); do
    run="$out/loop$n"
    loop_data "$run"
    printf '[seed]\nt0p0=7\n' >"$run/data/ann.plr0"
    /usr/bin/python3 "$root/bench/latency.py" "$program" "$run/data" "$root" \
        >"$run/steps.txt" 2>"$run/errors.txt" || echo "loop run $n: $(tail -1 "$run/errors.txt")"
done
finish="$build/bench/mahjong_quest_finish"
copy_data "$data" "$out/loop-plan-data"
if [ ! -x "$finish" ]; then
    echo "quest's finish not measured: $finish is not built"
elif ! (cd "$out/loop-plan-data" && "$finish" cfg/mjzorvy.cfg cfg/puzzles3.cfg "$quest_board" \
    "$quest_seed") >"$out/loop-quest-plan.txt" 2>"$out/loop-quest-plan-errors.txt"; then
    echo "quest's finish not measured: $(tail -1 "$out/loop-quest-plan-errors.txt")"
else
    for n in $(seq 1 "$loop_runs"); do
        run="$out/loopquest$n"
        loop_data "$run"
        quest_player_at "$run/data" "$quest_board" "$quest_seed"
        /usr/bin/python3 "$root/bench/latency.py" "$program" "$run/data" "$root" quest \
            "$out/loop-quest-plan.txt" >"$run/steps.txt" 2>"$run/errors.txt" ||
            echo "loop quest run $n: $(tail -1 "$run/errors.txt")"
    done
fi
report "main loop passes per painted frame, start to a new game's tiles landed" \
    loop start-tiles-landed "$passes_budget" ""
report "main loop passes per painted frame, the quest's finish" \
    loop quest-won-map "$passes_budget" ""
report "processor time of a new game, Play to the tiles landed" \
    cpu play-tiles-landed "$new_game_cpu_budget" " s"
report "processor time of the quest's finish, winning match to the map" \
    cpu quest-won-map "$quest_finish_cpu_budget" " s"
