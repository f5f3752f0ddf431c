# shellcheck shell=bash
# Shared by the end-to-end scripts (sourced after tests/xvfb/xvfb_common.sh): they start the
# shipped program in its own copy of the data folder and drive it with xdotool alone.

readonly e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The game's window caption and the screen it paints (the rest of the Xvfb screen stays black).
readonly game_caption=Quorvane
readonly game_screen=800x600+0+0

# The path of an existing file or folder from the root.
absolute() {
    echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
}

# The opening of an end-to-end script: names its arguments (as name_arguments; among them "data",
# the data folder, and "out", the artifact folder; every other one is a program or a file) and,
# outside Xvfb, runs the script again inside Xvfb with those paths made absolute, on an emptied
# artifact folder, ending with that run's code. Inside, it learns the menu's colours and starts
# the count of failures. Set XVFB_RUN_SECONDS before it.
# Usage: open_e2e_script "NAME..." "$@"
open_e2e_script() {
    name_arguments "$@"
    if outside_xvfb; then
        local names name paths=()
        read -r -a names <<<"$1"
        for name in "${names[@]}"; do
            if [ "$name" != out ]; then
                printf -v "$name" '%s' "$(absolute "${!name}")"
            fi
            paths+=("${!name}")
        done
        rm -rf "$out"
        mkdir -p "$out/shots"
        rerun_in_xvfb "$out" "$0" "${paths[@]}"
    fi
    learn_menu "$data"
    failures_total=0
}

# Copies the data folder DATA to DEST as the build made it (copy_built_data), with settings
# that load on a thread and leave the update check out.
# Usage: copy_data DATA DEST
copy_data() {
    copy_built_data "$1" "$2"
    printf '[game]\nallowloadingthread=1\nallowwebupdater=0\nfullscreen=0\n' >"$2/game.cfg"
}

# Writes a player list naming NAME as the current player into the data folder DEST.
# Usage: add_player DEST NAME
add_player() {
    printf '[info]\nn=2\ncurplayer=%s\n[players]\n%s=1\n' "$2" "$2" >"$1/players.cfg"
}

# Inside Xvfb, in the data folder: starts the program (stdout and stderr into the artifact
# folder) and waits for its window; exits with 75 when the server went away, and with 1, saying
# why, as soon as the program ended or opened no window on the display.
# Usage: start_game PROGRAM OUT
start_game() {
    rm -f debug.txt
    start_scene program "$2/program.log" "$2/program.err" "$1"
    local found=0
    find_game_window || found=$?
    if [ "$found" -ne 0 ]; then
        [ "$found" -eq 1 ] && display_taken && exit 75
        echo "FAIL: $(no_window_why "$found")"
        tail -20 debug.txt "$2/program.err" 2>/dev/null
        exit 1
    fi
}

# The line the program logs in its debug.txt once its window is open. SDL's x11 driver gives the
# screen only once the window is mapped, and the caption was set before: from this line on, the
# window titled game_caption is on the display, or the program runs without one (another video
# driver).
readonly window_line='Video memory available after screen surface created'

# In the program's folder: waits (at most the wait bound) for the program scene_pid to log its
# window, then finds it and sets `window`. Nothing of the script's connects to the display
# before that line (on a server that resets as its last client leaves, a tool that comes and
# goes while the program starts would reset it). The answer is 0 with the window, 1 when the
# program ended first, 2 when it logged its window but none titled game_caption is on the
# display, 3 when the bound ran out; a program that cannot open a window ends at once saying
# why, so only 3 waits out the bound.
find_game_window() {
    local deadline=$((SECONDS + wait_seconds)) alive said
    window=""
    while [ "$SECONDS" -lt "$deadline" ]; do
        # Whether it runs is asked before the log is read, so an end after the line is seen.
        alive=0
        kill -0 "$scene_pid" 2>/dev/null && alive=1
        if grep -qs "$window_line" debug.txt; then
            said=$(xdotool search --onlyvisible --name "^$game_caption\$" 2>&1 || true)
            window=$(grep -xE '[0-9]+' <<<"$said" | head -1 || true)
            [ -n "$window" ] && return 0
            kill -0 "$scene_pid" 2>/dev/null || return 1
            # Only a search that reached the display and found none says there is no window.
            grep -q "Can't open display" <<<"$said" || return 2
        elif [ "$alive" -eq 0 ]; then
            return 1
        fi
        sleep 0.05
    done
    return 3
}

# What find_game_window's answer CODE says went wrong, in a line.
# Usage: no_window_why CODE
no_window_why() {
    case $1 in
    1) echo "the program ended without a window: $(head -c 300 "$scene_err")" ;;
    2) echo "the program logged its window, but none titled $game_caption is on the display" \
        "$DISPLAY: it runs on a video driver other than x11 (started with" \
        "$(tr '\0' '\n' <"/proc/$scene_pid/environ" 2>/dev/null | grep '^SDL_VIDEODRIVER=' ||
            echo 'no SDL_VIDEODRIVER'))" ;;
    *) echo "no window titled $game_caption within $wait_seconds s" ;;
    esac
}

# Whether the program said its display could not be opened and the server is gone.
display_taken() {
    display_refused "$scene_err" debug.txt
}

# Takes a screenshot named after the screen into the artifact folder: OUT/shots/NAME.png. The
# waits take one each time they look, so it is compressed at zlib's fastest level (-quality 11):
# at the default the compression alone took half a processor second a shot, many seconds on a
# busy machine, and fewer looks at the program's progress.
# Usage: shot OUT NAME
shot() {
    mkdir -p "$1/shots"
    import -window root -quality 11 "PNG32:$1/shots/$2.png"
    last_shot="$1/shots/$2.png"
}

# Polls screenshots until the shell test TEST (given the screenshot path as $1) holds, at most
# the wait bound; the last screenshot stays as OUT/shots/NAME.png. Returns 1 when it never held
# or the program ended.
# Usage: wait_screen OUT NAME TEST...
wait_screen() {
    wait_screen_within "$wait_seconds" "$@" && settle "$1" "$2"
}

# A screen can pass a script's test while it still fades in: the screenshot kept as NAME is
# retaken until it passes the checks check_shots.py makes of NAME's screen (at most the wait
# bound; a name without checks is kept as it is). Whether it ever passed is for check_screens to
# report, so this never fails; a bound waited out is said, as it shows a wait that names the
# wrong screen.
# Usage: settle OUT NAME
settle() {
    local deadline=$((SECONDS + wait_seconds)) status
    while :; do
        status=0
        /usr/bin/python3 "$e2e_dir/check_shots.py" --one "$data" "$last_shot" || status=$?
        [ "$status" -ne 1 ] && return 0
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "note: the screen $2 did not pass its checks within $wait_seconds s"
            return 0
        fi
        kill -0 "$scene_pid" 2>/dev/null || return 0
        sleep 0.2
        shot "$1" "$2"
    done
}

# Whether the screen passes TEST now (one screenshot, as wait_screen keeps it).
# Usage: screen_is OUT NAME TEST...
screen_is() {
    wait_screen_within 0 "$@"
}

# As wait_screen, at most SECONDS (unscaled: for a poll between two inputs, not for a bound).
# Usage: wait_screen_within SECONDS OUT NAME TEST...
wait_screen_within() {
    local deadline=$((SECONDS + $1)) out=$2 name=$3
    shift 3
    while :; do
        shot "$out" "$name"
        if "$@" "$last_shot"; then
            return 0
        fi
        if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$scene_pid" 2>/dev/null; then
            return 1
        fi
        sleep 0.2
    done
}

# Moves the pointer to (X, Y), waits a frame so the program sees the motion, clicks.
# Usage: click X Y
click() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.1
    xdotool click 1
}

# Clicks (X, Y) and waits (at most the wait bound) for the screen to pass TEST (as wait_screen).
# Screens take no clicks while they fade in: the click is repeated only while the screen stays
# as it was for a while after the last click, so a click that took effect, however slowly the
# busy program paints its answer, is never repeated on the next screen.
# Usage: click_until X Y OUT NAME TEST...
click_until() {
    local x=$1 y=$2 out=$3 name=$4 deadline=$((SECONDS + wait_seconds)) still clicked
    shift 4
    shot "$out" "$name"
    cp "$last_shot" "$out/.before.png"
    click "$x" "$y"
    clicked=$SECONDS
    while :; do
        sleep 0.3
        if screen_is "$out" "$name" "$@"; then
            settle "$out" "$name"
            return 0
        fi
        [ "$SECONDS" -ge "$deadline" ] && return 1
        kill -0 "$scene_pid" 2>/dev/null || return 1
        still=$(convert "$out/.before.png" "$last_shot" -fuzz 2% -metric AE -compare \
            -format '%[distortion]' info: 2>/dev/null || echo 1)
        if [ "${still%.*}" -ge 50 ]; then
            # The screen answers: the click took effect and is not made again.
            clicked=$deadline
        elif [ "$((SECONDS - clicked))" -ge "$click_again_seconds" ]; then
            click "$x" "$y"
            clicked=$SECONDS
        fi
    done
}

# Clicks (X, Y) until the program ends (at most the wait bound): the click is made again only
# while the screen stays as it was, as in click_until (a quit that fades out is not clicked
# twice). Its screenshots, of a screen on its way out, are not kept. False when the program
# still runs at the bound.
# Usage: click_until_exit X Y OUT NAME
click_until_exit() {
    local status=0
    click_until "$1" "$2" "$3" "$4" program_ended || status=$?
    rm -f "$3/shots/$4.png"
    return "$status"
}
program_ended() {
    ! kill -0 "$scene_pid" 2>/dev/null
}

# Whether a rectangle of a screenshot differs from the same rectangle of BEFORE in at least
# LEAST pixels.
# Usage: region_changed BEFORE SHOT RECTANGLE LEAST
region_changed() {
    local got
    got=$(convert \( "$1" -crop "$3" +repage \) \( "$2" -crop "$3" +repage \) \
        -fuzz 10% -metric AE -compare -format '%[distortion]' info: 2>/dev/null || echo 0)
    [ "${got%.*}" -ge "$4" ]
}

# Clicks a pair of free tiles whose middles are at (AX, AY) and (BX, BY) on the board shot
# BEFORE: the first until it shows chosen (its face changed), then the second until the pair
# has left (both middles changed and TEST passes, given the shot). A click that the board did
# not take is made again (click_until); false when the bound ran out.
# Usage: click_pair BEFORE AX AY BX BY OUT NAME TEST...
click_pair() {
    pair_before=$1 pair_ax=$2 pair_ay=$3 pair_bx=$4 pair_by=$5
    local out=$6 name=$7
    shift 7
    pair_test=("$@")
    click_until "$pair_ax" "$pair_ay" "$out" "$name-first" first_tile_chosen &&
        click_until "$pair_bx" "$pair_by" "$out" "$name" pair_left
}
# The first tile's face above and left of its middle, out of the pointer's way (it hangs down
# and right from the point clicked), changed.
first_tile_chosen() {
    region_changed "$pair_before" "$1" "12x12+$((pair_ax - 16))+$((pair_ay - 18))" 40
}
pair_left() {
    region_changed "$pair_before" "$1" "16x16+$((pair_ax - 8))+$((pair_ay - 8))" 100 &&
        region_changed "$pair_before" "$1" "16x16+$((pair_bx - 8))+$((pair_by - 8))" 100 &&
        "${pair_test[@]}" "$1"
}

# Screen tests (the screenshot is the last argument).
# The menu: its background picture at two points away from the buttons.
is_menu() {
    [ "$(pixel "$1" 700 250)" = "$menu_bg_a" ] && [ "$(pixel "$1" 400 60)" = "$menu_bg_b" ]
}
# Anything painted on the game's part of the screen.
not_black() {
    [ "$(count_where "$1" "$game_screen" "r+g+b>0.1")" -ge 100000 ]
}
# The intro faded in: its crimson title plate, blended into the sky at the end of its fade or
# opaque after it (check_shots.py's plate test).
is_intro() {
    [ "$(count_where "$1" 300x70+250+128 "r>0.393&&g<0.235&&b<0.314")" -ge 10500 ]
}
# Not the menu any more (a dialog over it, or another screen).
not_menu() {
    ! is_menu "$1"
}
# The menu with a dialog over its middle: the dialogs' red face where the menu shows the night
# sky and only the top of the Puzzles button.
is_menu_dialog() {
    [ "$(count_where "$1" 350x45+225+165 "r>0.35&&g<0.12&&b<0.12")" -ge 8000 ]
}
# A board screen of any look: the Menu button's light label at the left of the bottom bar, and
# the top bar painted.
is_board_screen() {
    [ "$(count_where "$1" 60x16+32+561 "r+g+b>1.8")" -ge 40 ] &&
        [ "$(count_where "$1" 800x30+0+0 "r+g+b>0.2")" -ge 20000 ]
}

# A scene between black bars: the bar above it black, its picture painted.
is_scene() {
    [ "$(count_where "$1" 800x75+0+0 "r+g+b<0.02")" -ge 57000 ] &&
        [ "$(count_where "$1" 800x450+0+75 "r+g+b>0.1")" -ge 324000 ]
}

# Screens of the classic and puzzle looks.
is_chooser() {
    # The chooser's red panel in the gaps either side of the middle place (its texts cover the
    # middle), the Play button's gold rim at the foot.
    [ "$(count_where "$1" 20x100+255+240 "r>0.3&&g<0.15&&b<0.15")" -ge 1800 ] &&
        [ "$(count_where "$1" 20x100+512+240 "r>0.3&&g<0.15&&b<0.15")" -ge 1800 ] &&
        [ "$(count_where "$1" 110x36+266+552 "r>0.6&&g>0.45&&b<0.4")" -ge 60 ]
}
not_chooser() {
    ! is_chooser "$1"
}
is_board() {
    not_chooser "$1" && is_board_screen "$1"
}
# A popup's red frame in the middle of the screen (its text and buttons cover part of it).
is_prompt() {
    [ "$(count_where "$1" 300x180+250+210 "r>0.35&&g<0.12&&b<0.12")" -ge 25000 ]
}
not_prompt() {
    ! is_prompt "$1"
}
is_game_menu() {
    [ "$(count_where "$1" 180x300+30+220 "r>0.35&&g<0.12&&b<0.12")" -ge 20000 ]
}

# Waits until two screenshots half a second apart are the same (a board's opening has ended with
# the tiles in place and the board taking clicks), at most the wait bound; the last one stays as
# OUT/shots/NAME.png. Returns 1 when the screen never stood still.
# Usage: wait_still OUT NAME
wait_still() {
    local out=$1 name=$2 deadline=$((SECONDS + wait_seconds))
    while :; do
        shot "$out" "$name"
        cp "$last_shot" "$out/.still.png"
        sleep 0.5
        shot "$out" "$name"
        if [ "$(convert "$out/.still.png" "$last_shot" -metric AE -compare \
            -format '%[distortion]' info: 2>/dev/null || true)" = 0 ]; then
            return 0
        fi
        [ "$SECONDS" -ge "$deadline" ] && return 1
    done
}

# Reads the menu background's colours at the points is_menu checks.
# Usage: learn_menu DATA
learn_menu() {
    menu_bg_a=$(pixel "$1/images/menu/menu_bg.png" 700 250)
    menu_bg_b=$(pixel "$1/images/menu/menu_bg.png" 400 60)
}

# Skips the intro with a key and waits for the menu (at most the wait bound).
skip_intro() {
    keys_until "$1" menu is_menu
}

# Presses a key every second or so until the screen passes TEST (as wait_screen): the intro and
# the scenes paint before they take keys. Returns 1 when the bound ran out or the program ended.
# Usage: keys_until OUT NAME TEST...
keys_until() {
    local deadline=$((SECONDS + wait_seconds))
    while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$scene_pid" 2>/dev/null; do
        xdotool key --window "$window" space
        if wait_screen_within 1 "$@"; then
            settle "$1" "$2"
            return 0
        fi
    done
    return 1
}

# Waits for the program to end by itself (at most the wait bound); sets exit_code.
wait_exit() {
    local deadline=$((SECONDS + wait_seconds))
    exit_code=""
    while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$scene_pid" 2>/dev/null; do
        sleep 0.05
    done
    trap - EXIT
    if kill -0 "$scene_pid" 2>/dev/null; then
        kill -KILL "$scene_pid"
        wait "$scene_pid" 2>/dev/null || true
        exit_code=killed
        return 1
    fi
    exit_code=0
    wait "$scene_pid" || exit_code=$?
}

# Level -1 lines every run may log: a new player has no high scores or progress yet, and the X
# server of Xvfb has no focus window at start; a second copy started beside the game adds why it
# was refused.
readonly expected_errors='FILE NOT FOUND! - (HighScores\.cfg|players\.cfg)|The game cannot start: another copy of the game is already running in '

# Checks debug.txt after a clean exit: the last line is the object report with nothing left,
# and no level -1 line beyond the expected ones.
check_log() {
    local last unexpected
    last=$(grep -v '^\*\*\*ERROR\*\*\*' debug.txt | tail -1 | tr -d '\r')
    if echo "$last" | grep -qE '\(:::[0-9]+\): Total objects used - [0-9]+ *$' &&
        ! grep -q "You Left" debug.txt; then
        echo "ok: log ends with 0 objects left (${last##*: })"
    else
        fail "log ends with \"$last\" ($(grep -c 'Not Cleaned UP' debug.txt || true) objects left)"
    fi
    unexpected=$(grep -E '^\*\*\*ERROR\*\*\* +[0-9]+: ' debug.txt | grep -vE "$expected_errors" || true)
    if [ -z "$unexpected" ]; then
        echo "ok: no unexpected error lines"
    else
        fail "unexpected error lines in debug.txt:"
        echo "$unexpected"
    fi
}

# Checks the program's stderr (and any more files given) for sanitizer reports: in a sanitizer
# build a report that does not abort (a leak at exit, a UBSan note) shows only there.
# Usage: check_sanitizers [FILE...]
check_sanitizers() {
    local pattern='ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: UndefinedBehavior'
    local found=()
    mapfile -t found < <(grep -lE "$pattern" "$scene_err" "$@" 2>/dev/null || true)
    if [ "${#found[@]}" -eq 0 ]; then
        echo "ok: no sanitizer report"
    else
        fail "sanitizer report in ${found[*]}"
        grep -hE -A12 "$pattern" "${found[@]}" | head -40
    fi
}

# On a failure, keeps the tail of the log beside the screenshots.
keep_log_tail() {
    [ -f debug.txt ] && tail -40 debug.txt >"$1/debug-tail.txt"
    return 0
}

# Checks the screenshots in OUT/shots against the table of screens (check_shots.py); each
# failure counts in failures_total.
# Usage: check_screens OUT DATA
check_screens() {
    local report status=0 count
    report=$(/usr/bin/python3 "$e2e_dir/check_shots.py" "$2" "$1/shots" 2>&1) || status=$?
    echo "$report"
    if [ "$status" -ne 0 ]; then
        count=$(echo "$report" | grep -c '^FAIL' || true)
        failures_total=$((failures_total + (count > 0 ? count : 1)))
    fi
}
