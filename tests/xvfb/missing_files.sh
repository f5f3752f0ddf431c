#!/usr/bin/env bash
# Starts the real game program from a copy of its data folder from which one picture of the
# menu (the Options button's, with its scrambled twin) and one font (the welcome text's) are
# deleted: the notice shown at the start names both, each with the description, section and key
# that name it; Return answers it, the menu shows where it stood, and closing the window ends the
# program with code 0.
#
# Usage: missing_files.sh PROGRAM CLOSE_WINDOW_HELPER DATA_FOLDER ARTIFACT_FOLDER
set -euo pipefail
source "$(dirname "$0")/xvfb_common.sh"

open_script "program closer data out" "$@"

# From here on inside Xvfb. The program runs in its copy of the data folder, as a player starts
# it.
copy_built_data "$data" "$out/data"
cd "$out/data"
picture=$(sed -n '/^\[optionsbutton\]/,/^\[/ s|^img=||p' cfg/menu.cfg | head -1)
font=$(sed -n '/^\[welcome\]/,/^\[/ s|^font=||p' cfg/menu.cfg | head -1)
if [ -z "$picture" ] || [ -z "$font" ] || [ ! -f "$picture" ] || [ ! -f "$font" ]; then
    echo "FAIL: menu.cfg names no Options picture or welcome font of the data folder"
    exit 1
fi
rm -f "$picture" "${picture}e" "$font"
start_scene program "$out/program.log" "$out/program.err" "$program"

wait_for_window Quorvane

# Runs CHECK (a command) every PAUSE seconds while the program runs, at most the wait bound:
# true once it succeeds.
# Usage: poll PAUSE CHECK [ARGUMENT...]
poll() {
    local pause=$1 deadline=$((SECONDS + wait_seconds))
    shift
    while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$scene_pid" 2>/dev/null; do
        "$@" && return 0
        sleep "$pause"
    done
    return 1
}

# What the notice shows is logged line by line (lines end in CR LF) as it is shown, its texts
# cut where they wrap.
said() {
    sed -n 's/.*File notice says: //p' debug.txt 2>/dev/null | tr -d '\r' | tr '\n' ' '
}
names_both() {
    local text
    text=$(said)
    grep -qF "$picture could not be found (named by cfg/menu.cfg [optionsbutton] img)." \
        <<<"$text" &&
        grep -qF "$font could not be found (named by cfg/menu.cfg [welcome] font)." <<<"$text"
}
if poll 0.05 names_both; then
    echo "ok: the notice names the missing picture and font with their keys"
else
    echo "FAIL: the notice did not name both missing files; it said: $(said)"
    tail -n 30 debug.txt || true
    exit 1
fi

# The notice stands over the menu's background left of the start buttons until it is answered:
# seen once two screenshots in a row show it alike there (its fade-in is over).
bg="$data/images/menu/menu_bg.png"
want=$(pixel "$bg" 260 300)
last=""
notice_settled() {
    local now
    import -window root "$out/notice.png"
    now=$(pixel "$out/notice.png" 260 300)
    [ "$now" != "$want" ] && [ "$now" = "$last" ] &&
        [ "$(pixel "$out/notice.png" 700 250)" = "$(pixel "$bg" 700 250)" ] && return 0
    last=$now
    return 1
}
seen=0
poll 0.25 notice_settled && seen=1
expect "$seen" 1 "the notice on the menu"

# Return answers it: pressed again only when the screen did not take it.
again=0
answered() {
    if [ "$SECONDS" -ge "$again" ]; then
        xdotool key --window "$window" Return
        again=$((SECONDS + key_again_seconds))
    fi
    import -window root "$out/menu.png"
    [ "$(pixel "$out/menu.png" 260 300)" = "$want" ]
}
gone=0
poll 0.25 answered && gone=1
expect "$gone" 1 "the menu where the notice stood after Return"

close_and_expect_end "$closer"
end_checks "$out"
