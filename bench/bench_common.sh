# shellcheck shell=bash
# Shared by the game's bench scripts, sourced once root (the source folder) is set: the Xvfb and
# end-to-end helpers, and the program and data folder of the build BUILD_FOLDER (default build).
# Usage: source "$root/bench/bench_common.sh" [BUILD_FOLDER]
build=$(cd "${1:-$root/build}" && pwd)
source "$root/tests/xvfb/xvfb_common.sh"
source "$root/tests/e2e/e2e_common.sh"
program="$build/mahjong/mahjong"
data="$build/data"

# Puts the player Ann of the data folder DATA on quest board BOARD (those before it won, five
# lives), dealt from SEED.
# Usage: quest_player_at DATA BOARD SEED
quest_player_at() {
    printf '[global]\ngame=%d\nhighestGameReached=%d\nlives=5\nscore=0\nlosses=0\n' \
        "$2" "$(($2 - 1))" >"$1/ann.plr2"
    printf '[seed]\nt2p%d=%d\n' "$2" "$3" >>"$1/ann.plr2"
}
