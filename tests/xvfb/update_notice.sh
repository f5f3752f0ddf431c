#!/usr/bin/env bash
# The update notice through the shell's stand-in game (shell_stand_in) in a real X window under
# Xvfb, on a copy of the built data folder whose "menu.cfg" keeps an update link from an earlier
# run; the update check is off, so the stored link alone offers the update. A fake "xdg-open"
# first on PATH records its arguments.
#
# With the link "ood*https://example.invalid/x*1*": the update button blinks (the program says
# each change of its look, and screenshots catch it both lit and dark), clicking it opens notice
# 60 with the newer-version text, Yes hands the address to xdg-open as its one argument, the
# clock stops and runs again, and a start button still starts the game. With a "file:" link: Yes starts nothing, pauses nothing and is logged.
# Screenshots stay in the artifact folder.
#
# Usage: update_notice.sh STAND_IN_PROGRAM DATA_FOLDER ARTIFACT_FOLDER
set -euo pipefail
source "$(dirname "$0")/xvfb_common.sh"

program=$1
data=$2
out=$3

if outside_xvfb; then
    rm -rf "$out"
    mkdir -p "$out"
    for run in web file; do
        case $run in
        web) link='ood*https://example.invalid/x*1*' ;;
        file) link='ood*file:///etc/passwd*1*' ;;
        esac
        mkdir -p "$out/$run/bin"
        copy_built_data "$data" "$out/$run/data"
        printf '[info]\nn=2\ncurplayer=Ann\n[players]\nAnn=1\n' >"$out/$run/data/players.cfg"
        printf '[game]\nallowloadingthread=0\nallowwebupdater=0\nfullscreen=0\n' \
            >"$out/$run/data/game.cfg"
        # The splash lasts until Escape skips it: one that ended by itself first would leave
        # Escape to the menu.
        sed -i 's/^seconds=.*/seconds=3600/' "$out/$run/data/cfg/splashanim.cfg"
        # The fixture: the game's menu description with the link an earlier run stored.
        menu="$out/$run/data/cfg/menu.cfg"
        awk -v link="$link" '/^\[/ { section = $0 }
            section == "[promolink]" && /^url=/ { $0 = "url=" link; stored = 1 }
            { print }
            END { if (!stored) exit 1 }' "$data/cfg/menu.cfg" >"$menu"
        cat >"$out/$run/bin/xdg-open" <<SH
#!/bin/sh
# One line per argument.
printf '%s\\n' "\$@" >>"$out/$run/opened.txt"
SH
        chmod +x "$out/$run/bin/xdg-open"
    done
    check_tools
    suppress_x11_leaks "$out"
    export XVFB_SCENE_INSIDE=1
    # One server and one program per link.
    for run in web file; do
        echo "== $run link"
        run_in_xvfb "$0" "$program" "$data" "$out" "$run" || exit $?
    done
    exit 0
fi

# From here on inside Xvfb, for one run: web or file.
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
run="$out/$4"

# The number of times the program printed a whole line so far.
printed() {
    grep -cx "$1" "$scene_log" || true
}

# Starts the stand-in in a run's data folder and brings it to the live menu; sets window and the
# update button's rectangle (ux uy uw uh).
start_menu() {
    cd "$out/$1/data"
    start_scene program "$out/$1/program.log" "$out/$1/program.err" \
        env PATH="$out/$1/bin:$PATH" "$program"
    wait_for "state 1"
    window=$(xdotool search --sync --name ShellStandIn | head -1)
    wait_for "state 3"
    key_until "$window" Escape 0 "state [4-9]"
    wait_settled 0 "state 8" >/dev/null
    if ! grep -q '^item update ' "$scene_log"; then
        echo "FAIL: the update button is not shown for a stored update link"
        exit 1
    fi
    read -r ux uy uw uh <<<"$(item update)"
    echo "ok: update button shown at $ux,$uy (${uw}x$uh)"
}


# Opens the update notice with the update button and waits until it is on the screen; sets its
# rectangle (nx ny nw nh) and the centre of its Yes button (yx yy). Yes and No lie apart inside
# the notice, below its message.
open_notice() {
    local m
    m=$(mark)
    click_until_said "$window" $((ux + uw / 2)) $((uy + uh / 2)) "$m" "notice 60"
    wait_settled "$m" "notice 60" >/dev/null
    local x y w h x2 y2 w2 h2
    read -r _ nx ny nw nh <<<"$(grep '^dialog ' "$scene_log" | head -1)"
    read -r x y w h <<<"$(item yes)"
    read -r x2 y2 w2 h2 <<<"$(item no)"
    yx=$((x + w / 2))
    yy=$((y + h / 2))
    if [ "$x" -ge "$nx" ] && [ $((x2 + w2)) -le $((nx + nw)) ] && [ $((y + h)) -le $((ny + nh)) ] &&
        [ "$y2" -eq "$y" ] && [ $((x + w)) -le "$x2" ] && [ $((y - ny)) -ge 40 ]; then
        echo "ok: Yes ($x,$y) and No ($x2,$y2) side by side inside the notice, below the message"
    else
        fail "Yes at $x,$y ${w}x$h and No at $x2,$y2 ${w2}x$h2 in the notice at $nx,$ny ${nw}x$nh"
    fi
}

# Quits with the quit button; the program must end with code 0 and leave no object behind.
quit_menu() {
    local qx qy code=0
    read -r qx qy <<<"$(item quit)"
    m=$(mark)
    click_until_said "$window" "$qx" "$qy" "$m" "state .*"
    wait_after "$m" "state 18" >/dev/null
    wait "$scene_pid" || code=$?
    trap - EXIT
    expect "$code" 0 "exit code"
    expect "$(grep -c 'You Left' debug.txt || true)" 0 "objects left at exit"
}

# The mean red, in thousandths, of a button-sized rectangle of a picture without its rim and
# shadow. Usage: inner_red FILE X Y W H
inner_red() {
    convert "$1" -crop "$(($4 - 12))x$(($5 - 12))+$(($2 + 6))+$(($3 + 6))" +repage \
        -format "%[fx:round(mean.r*1000)]" info:
}

# The blink as painted: screenshots until the update button was seen in its lit look (1) and its
# resting one (0), told apart by the button picture's own two looks. A blink run that ends before
# a slow screenshot caught both is started again with B.
blink_on_screen() {
    local picture="$run/data/images/menu/btn_update.png"
    local rest lit_look
    rest=$(inner_red "$picture" 0 0 "$uw" "$uh")
    lit_look=$(inner_red "$picture" "$uw" 0 "$uw" "$uh")
    local near=$(((rest > lit_look ? rest - lit_look : lit_look - rest) / 4))
    if [ "$near" -lt 5 ]; then
        fail "the button's looks 0 and 1 are too alike to tell apart ($rest, $lit_look)"
        return
    fi
    local deadline=$((SECONDS + wait_seconds)) shots=0 seen_lit="" seen_rest="" red m
    local over=0 again=0
    while [ "$SECONDS" -lt "$deadline" ] && { [ -z "$seen_lit" ] || [ -z "$seen_rest" ]; }; do
        over=$(printed "update button blink over")
        import -window root "$run/blink.png"
        shots=$((shots + 1))
        red=$(inner_red "$run/blink.png" "$ux" "$uy" "$uw" "$uh")
        if [ $((red > lit_look ? red - lit_look : lit_look - red)) -le "$near" ]; then
            if [ -z "$seen_lit" ]; then
                cp "$run/blink.png" "$run/blink-lit.png"
                seen_lit=$shots
            fi
        elif [ $((red > rest ? red - rest : rest - red)) -le "$near" ] && [ -z "$seen_rest" ]; then
            cp "$run/blink.png" "$run/blink-dark.png"
            seen_rest=$shots
        fi
        # The run had ended before this shot: another one is needed for the lit look.
        if [ -z "$seen_lit" ] && [ "$over" -gt "$again" ]; then
            m=$(mark)
            key_until "$window" b "$m" "update button blinks again"
            again=$((again + 1))
        fi
    done
    rm -f "$run/blink.png"
    if [ -n "$seen_lit" ] && [ -n "$seen_rest" ]; then
        echo "ok: the blink is painted: lit and dark both on the screen ($shots shots," \
            "$again more blink runs; blink-lit.png, blink-dark.png)"
    else
        fail "the blink was not seen painted in $shots shots (first lit: ${seen_lit:-never}," \
            "first dark: ${seen_rest:-never}; red $rest at rest, $lit_look lit)"
    fi
}

# An update link: the blinking button, the notice, the browser, the game afterwards.
web_link() {
    start_menu web

    # Blinking (25 blinks of 200 ms): the button goes lit and back, as the program says of each
    # change of its look in the frame it comes.
    local deadline=$((SECONDS + wait_seconds))
    while [ "$SECONDS" -lt "$deadline" ] && [ "$(printed "update button look 0")" -lt 3 ]; do
        sleep 0.1
    done
    local lit dark
    lit=$(printed "update button look 1")
    dark=$(printed "update button look 0")
    if [ "$lit" -ge 2 ] && [ "$dark" -ge 3 ]; then
        echo "ok: the update button blinks (lit $lit times, back $((dark - 1)) times)"
    else
        fail "the update button did not blink (lit $lit times, dark $dark times)"
    fi
    blink_on_screen

    open_notice
    import -window root "$run/notice.png"
    expect "$(grep '^notice line ' "$scene_log" | head -1)" \
        "notice line A newer version of the game is available." "notice text"
    # The cream letters of the message, inside the notice.
    expect_count "$run/notice.png" "${nw}x$nh+$nx+$ny" "r>0.9&&g>0.85&&b>0.7&&b<0.9" 150 \
        "notice text drawn"
    # The notice is wide enough for its message: no cream letters on its right edge or beyond it.
    expect "$(count_where "$run/notice.png" "12x$nh+$((nx + nw - 6))+$ny" \
        "r>0.9&&g>0.85&&b>0.7&&b<0.9")" 0 "message inside the notice's frame"

    stopped=$(printed "clock stopped")
    running=$(printed "clock running")
    expect "$(grep '^clock ' "$scene_log" | tail -1)" "clock running" "clock runs in the menu"
    m=$(mark)
    click_until_said "$window" "$yx" "$yy" "$m" "notice 60 clicked 1"
    wait_count "clock stopped" $((stopped + 1))
    wait_count "clock running" $((running + 1))
    echo "ok: the clock stopped for the browser and runs again"
    local deadline=$((SECONDS + wait_seconds))
    until [ -s "$run/opened.txt" ] || [ "$SECONDS" -ge "$deadline" ]; do
        sleep 0.05
    done
    expect "$(cat "$run/opened.txt" 2>/dev/null || true)" "https://example.invalid/x" \
        "xdg-open's one argument"
    wait_settled "$m" "dialog none" >/dev/null
    import -window root "$run/after-yes.png"

    # A start button still starts the game.
    read -r cx cy <<<"$(item start2)"
    m=$(mark)
    click_until_said "$window" "$cx" "$cy" "$m" "state .*"
    wait_settled "$m" "game variant 2, ann.plr" >/dev/null
    import -window root "$run/game.png"
    expect_count "$run/game.png" 400x40+200+280 "r>0.9&&g>0.85" 100 "placeholder of the game"
    expect "$(grep '^clock ' "$scene_log" | tail -1)" "clock running" "clock runs in the game"
    m=$(mark)
    key_until "$window" Escape "$m" "state .*"
    wait_settled "$m" "state 8" >/dev/null
    quit_menu
}

# A file: link: refused, logged, nothing paused.
file_link() {
    start_menu file
    open_notice
    import -window root "$run/notice.png"
    stopped=$(printed "clock stopped")
    m=$(mark)
    click_until_said "$window" "$yx" "$yy" "$m" "notice 60 clicked 1"
    wait_settled "$m" "dialog none" >/dev/null
    import -window root "$run/after-yes.png"
    if [ -e "$run/opened.txt" ]; then
        fail "xdg-open was started for a file: link ($(cat "$run/opened.txt"))"
    else
        echo "ok: nothing opened for a file: link"
    fi
    expect "$(printed "clock stopped")" "$stopped" "clock stops (none for a refused link)"
    quit_menu
    expect "$(grep -c 'Link not opened (only http and https addresses open): file:///etc/passwd' \
        debug.txt || true)" 1 "refused link logged"
}

case $4 in
web) web_link ;;
file) file_link ;;
esac

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; screenshots in $out"
    exit 1
fi
echo "all checks passed; screenshots in $out"
exit 0
