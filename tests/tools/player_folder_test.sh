#!/usr/bin/env bash
# The player's folder made and refreshed from a small built data folder: the first start copies
# every listed file; a later one takes the changed files, removes only their scrambled copies and
# keeps what the player and the game wrote (the settings among them); nothing is written through
# a link out of the folder; a listed file the build did not make fails the run.
set -euo pipefail
script=$(cd "$(dirname "$0")/../.." && pwd)/tools/player-folder.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

check() { # DESCRIPTION COMMAND...
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
    else
        echo "FAIL: $what"
        failures=$((failures + 1))
    fi
}
same() { cmp -s -- "$1" "$2"; }
has() { [ "$(cat -- "$1")" = "$2" ]; }
absent() { [ ! -e "$1" ] && [ ! -L "$1" ]; }
plain_copy() { [ ! -L "$1" ] && cmp -s -- "$1" "$2"; }

built=$work/built
list=$work/files.txt
folder=$work/home/quorvane
mkdir -p "$built/cfg" "$built/images" "$built/fonts"
printf '[game]\nfullscreen=0\n' >"$built/game.cfg"
echo menu >"$built/cfg/menu.cfg"
echo rules >"$built/cfg/drules.cfg"
echo picture >"$built/images/bg.png"
echo font >"$built/fonts/title.ttf"
printf '%s\n' game.cfg cfg/menu.cfg cfg/drules.cfg images/bg.png fonts/title.ttf >"$list"

# The first start: the folder does not exist yet.
"$script" "$built" "$list" "$folder" >/dev/null
for rel in game.cfg cfg/menu.cfg cfg/drules.cfg images/bg.png fonts/title.ttf; do
    check "first start copies $rel" same "$built/$rel" "$folder/$rel"
done

# What a game run leaves: the player's files, scrambled copies, changed settings.
(
    cd "$folder"
    echo players >players.cfg
    echo progress >ann.plr0e
    echo scores >HighScores.cfge
    echo log >debug.txt
    echo twin >cfg/menu.cfge
    echo twin >cfg/drules.cfge
    echo twin >images/bg.pnge
    printf '[game]\nfullscreen=1\n' >game.cfg
    echo twin >game.cfge
)
# A new build: the menu and the settings' default changed, the rest as it was.
echo "menu 2" >"$built/cfg/menu.cfg"
printf '[game]\nfullscreen=0\nnew=1\n' >"$built/game.cfg"
"$script" "$built" "$list" "$folder" >/dev/null
check "a changed file is refreshed" same "$built/cfg/menu.cfg" "$folder/cfg/menu.cfg"
check "the refreshed file's scrambled copy is removed" absent "$folder/cfg/menu.cfge"
check "an unchanged file's scrambled copy is kept" has "$folder/cfg/drules.cfge" twin
check "an unchanged picture's scrambled copy is kept" has "$folder/images/bg.pnge" twin
check "the player's settings are kept" has "$folder/game.cfg" "$(printf '[game]\nfullscreen=1')"
check "the settings' scrambled copy is kept" has "$folder/game.cfge" twin
for kept in players.cfg:players ann.plr0e:progress HighScores.cfge:scores debug.txt:log; do
    check "${kept%%:*} is kept" has "$folder/${kept%%:*}" "${kept#*:}"
done

# Settings the player never had (neither file nor scrambled copy) are given anew; a scrambled
# copy alone is the player's settings.
rm "$folder/game.cfg"
"$script" "$built" "$list" "$folder" >/dev/null
check "settings held only scrambled are left alone" absent "$folder/game.cfg"
rm "$folder/game.cfge"
"$script" "$built" "$list" "$folder" >/dev/null
check "settings gone altogether are given from the build" same "$built/game.cfg" "$folder/game.cfg"

# Links: a folder that is a link is not written through; a link at a file's name is replaced.
outside=$work/outside
mkdir -p "$outside/cfg"
echo theirs >"$outside/cfg/menu.cfg"
echo theirs >"$outside/cfg/menu.cfge"
echo theirs >"$outside/picture"
rm -rf "$folder/cfg"
ln -s "$outside/cfg" "$folder/cfg"
rm "$folder/images/bg.png"
ln -s "$outside/picture" "$folder/images/bg.png"
"$script" "$built" "$list" "$folder" >/dev/null 2>"$work/err"
check "nothing is written into a linked folder" has "$outside/cfg/menu.cfg" theirs
check "nothing is removed from a linked folder" has "$outside/cfg/menu.cfge" theirs
check "a file below a linked folder is named" grep -q 'left out: cfg/menu.cfg' "$work/err"
check "a linked file's target is untouched" has "$outside/picture" theirs
check "a link at a file's name becomes the built file" \
    plain_copy "$folder/images/bg.png" "$built/images/bg.png"

# A listed file the build did not make fails the run; the others are still refreshed.
rm "$folder/cfg"
echo missing.cfg >>"$list"
echo "menu 3" >"$built/cfg/menu.cfg"
status=0
"$script" "$built" "$list" "$folder" >/dev/null 2>"$work/err" || status=$?
check "a file not built ends the run with 1" [ "$status" -eq 1 ]
check "the files built are still refreshed" same "$built/cfg/menu.cfg" "$folder/cfg/menu.cfg"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
