#!/usr/bin/env bash
# The quest's loop of winning a board, closing the window on its cut-scene and starting again,
# played by the automated player (auto_player_quest_extras, mode loop) in a real X window under
# Xvfb, three times, each start in a fresh copy of the game's data folder with the player files
# the run before left; then once more with the game killed (SIGKILL) on the cut-scene in place
# of the closed window; the last start only opens its board. Each start must offer the board
# after the one won, with the lives it left and the total grown by the won board's points once.
#
# Usage: auto_player_quest_loop.sh PROGRAM DATA_FOLDER ARTIFACT_FOLDER
set -euo pipefail
source "$(dirname "$0")/xvfb_common.sh"

# Each run gives up by itself well before its share of this.
XVFB_RUN_SECONDS=600
open_script "program data out" "$@"

failures=0
rounds=5
killed=4
# Usage: record ROUND KEY
record() { grep "^record $2 " "$out/loop$1/run.log" | head -1 | cut -d' ' -f3-; }

run_auto_player "$out/loop1" "$data" menu "$program" loop
for round in $(seq 2 $rounds); do
    from="$out/loop$((round - 1))/work"
    if [ "$round" -eq "$killed" ]; then
        # The game killed once it stands on the won board's cut-scene.
        kill_auto_player "$out/loop$round" "$data" "$program" loop-kill "$from"
        continue
    fi
    mode=loop
    [ "$round" -lt "$rounds" ] || mode=loop-open
    run_auto_player "$out/loop$round" "$data" menu "$program" "$mode" "$from"
done

for round in $(seq 1 $rounds); do
    shot=$(ls "$out/loop$round"/board-quest-*-loop-start.png 2>/dev/null | head -1)
    expect_lit "${shot:-missing}" 800x600+0+0 400000 "round $round: the board shows"
done
for round in $(seq 2 $rounds); do
    before=$((round - 1))
    board=$(record "$before" board)
    total=$(record "$before" total)
    points=$(record "$before" points)
    if [ -z "$board" ] || [ -z "$total" ] || [ -z "$points" ]; then
        fail "round $before recorded no board, total or points"
        continue
    fi
    expect "$(record "$round" board)" "$((board + 1))" "round $round: the board after the won one"
    expect "$(record "$round" total)" "$((total + points))" "round $round: the won points counted once"
    expect "$(record "$round" lives)" "$(record "$before" lives)" "round $round: the lives kept"
    [ "$before" -ne "$killed" ] || echo "(round $before was killed on its cut-scene)"
done

expect_no_player_files "$data"
end_checks "$out"
