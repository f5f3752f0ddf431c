#!/usr/bin/env bash
# Makes or refreshes a folder the game runs in from the data folder the build makes. Every file
# the build makes (listed one path a line in LIST) is copied in when the folder has none or a
# different one, and the scrambled copy the game made of the old file (<name>e) is removed, so
# that the game makes it again from the new plain file. Everything else in the folder is the
# player's and is kept: the player list, progress, high scores, the log, the scrambled copies of
# files that did not change. The settings game.cfg is the player's too once there: it is copied
# only when the folder holds neither it nor its scrambled copy.
# Nothing is written or removed through a link inside the folder: a file below a folder that is a
# link is left out (and named), and a link standing at a file's own name is replaced, never
# followed. Ends with 1 when a listed file was not built.
# Usage: tools/player-folder.sh BUILT_DATA LIST FOLDER
set -euo pipefail

if [ "$#" -ne 3 ]; then
    echo "usage: $0 BUILT_DATA LIST FOLDER" >&2
    exit 2
fi
built=$1
list=$2
folder=$3

[ -d "$built" ] || { echo "player-folder: no data folder $built" >&2; exit 1; }
[ -f "$list" ] || { echo "player-folder: no list of built files $list" >&2; exit 1; }
mkdir -p -- "$folder"

# Settings the player changes in the game: given once, never replaced.
is_setting() {
    [ "$1" = game.cfg ]
}

# True when every folder on the way from FOLDER to the file REL is a real folder or not there
# yet, so that nothing made for REL ends up outside FOLDER.
on_real_folders() {
    local rel=$1 path=$folder part
    local -a parts
    [ "${rel%/*}" != "$rel" ] || return 0
    IFS=/ read -r -a parts <<<"${rel%/*}"
    for part in "${parts[@]}"; do
        path=$path/$part
        if [ -L "$path" ] || { [ -e "$path" ] && [ ! -d "$path" ]; }; then
            return 1
        fi
    done
}

copied=0
missing=0
while IFS= read -r rel || [ -n "$rel" ]; do
    [ -n "$rel" ] || continue
    case "/$rel/" in
    *//* | */./* | */../*)
        echo "player-folder: not a plain relative path, left out: $rel" >&2
        missing=$((missing + 1))
        continue
        ;;
    esac
    src=$built/$rel
    dest=$folder/$rel
    if [ ! -f "$src" ]; then
        echo "player-folder: not built, left out: $rel" >&2
        missing=$((missing + 1))
        continue
    fi
    if ! on_real_folders "$rel" || { [ -d "$dest" ] && [ ! -L "$dest" ]; }; then
        echo "player-folder: a link or another file stands in the way, left out: $rel" >&2
        continue
    fi
    if is_setting "$rel"; then
        if [ -e "$dest" ] || [ -L "$dest" ] || [ -e "${dest}e" ] || [ -L "${dest}e" ]; then
            continue
        fi
    elif [ -f "$dest" ] && [ ! -L "$dest" ] && cmp -s -- "$src" "$dest"; then
        continue
    fi
    mkdir -p -- "${dest%/*}"
    rm -f -- "$dest" "${dest}e"
    cp -- "$src" "$dest"
    copied=$((copied + 1))
done <"$list"

echo "player-folder: $copied files taken from the build into $folder"
[ "$missing" -eq 0 ]
