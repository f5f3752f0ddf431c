#!/usr/bin/env bash
# The automated player's puzzle run (auto_player_puzzle) in a real X window under Xvfb, in a copy
# of the game's data folder: it clears the puzzle board holding every power by presses, using
# each power on it once, to the board's end. The program checks the flow itself; this script
# checks that the build's data folder got nothing and that no object was left, and checks each
# screenshot (as a PNG file) by the screen it is named after. A run that fails keeps its last
# screenshot and shows the tail of "debug.txt". Two more runs clear the board the same way and
# leave it at the frame after its winning match: one is killed (SIGKILL), the other closes its
# window; after each, the player's files must hold what leaving after the win's dialog leaves.
#
# Usage: auto_player_puzzle.sh PROGRAM READ_CONFIG DATA_FOLDER ARTIFACT_FOLDER
set -euo pipefail
source "$(dirname "$0")/xvfb_common.sh"

# The program gives up by itself (its run's bound) before this.
XVFB_RUN_SECONDS=500
open_script "program reader data out" "$@"

# From here on inside Xvfb; every attempt starts from a fresh copy of the data.
run_auto_player "$out" "$data" "enter the powers board" "$program"
log="$out/run.log"

# Every power on the board was used.
on_board=$(grep -c '^power on board ' "$log" || true)
used=$(grep -c '^power used ' "$log" || true)
expect "$used" "$on_board" "powers used of those on the board"
for shot in board-puzzles-powers popup-youwinnewboard-puzzles; do
    [ -f "$out/$shot.png" ] || fail "no screenshot $shot"
done

# The board won by real matches, left at once: the best time and the high score, its holder,
# and the next board to resume, as leaving after the win's dialog leaves them.
kill_auto_player "$out/won-kill" "$data" "$program" won-kill
expect_stored "$out/won-kill" "$reader" "killed after the winning match"
run_auto_player "$out/won-close" "$data" "enter the powers board" "$program" won-close
expect_stored "$out/won-close" "$reader" "closed after the winning match"

expect_no_player_files "$data"
end_checks "$out"
