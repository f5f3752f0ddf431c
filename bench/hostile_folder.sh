#!/usr/bin/env bash
# What the game does with a hostile data folder: for each case in turn, a fresh copy of the
# build's data folder gets one planted thing (a link to a file outside at a name the game
# writes, a named pipe or /dev/zero at a name it reads, a description count or fade time far out
# of range, a splash description asking for no menu, a player list of 200,000 names, a JPEG of
# thousands of scans, a damaged scrambled twin, a description of random bytes, a puzzle set or a
# look whose numbers reach far past what they can hold, a layout of an odd number of tiles,
# pictures and sounds that would decode to far more than their files, a font size of 2000, one
# sound named by 300 keys, a minute of sound at every sound's name, a WAV of two format chunks,
# a PNG of two headers, a TGA, the rules book at size 96 or with 2 MB of rule, the intro's zoom
# and scales far past the screen, a splash description without keys, a player name that is a
# path, a dozen pictures that cannot be read, an OK picture of 1 x 1 or of one colour, the
# dialog font at size 300, a pointer hotspot far outside its frame), and the game is started there under an Xvfb server of its own. The script waits for its window, then
# for the game to come up (the menu on the screen) or to say why not (the case's line in
# debug.txt); it closes the window as a window manager does and times the end. One line per
# case: seconds from the start to the menu and to the case's line, seconds from the close to
# the end and the exit code, the peak resident memory (VmHWM, sampled while it runs), and, for
# the link cases, whether the file outside kept its checksum (for the linked folders, whether
# the tree they lead to kept its listing and checksums). A report: it exits 0 whatever the
# game did (2 only when the script cannot run), and keeps each case's folder, log and
# screenshots under BUILD/hostile-folder/.
#
# Usage: bench/hostile_folder.sh [BUILD] [CASE...]   (default build and every case; the game, its
# data and the tests' window closer must be built)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/bench/bench_common.sh" "${1:-}"
out="$build/hostile-folder"
closer="$build/tests/xvfb/xvfb_close_window"
cases=(link-debug link-exist link-save-tmp fifo-picture fifo-game-cfg fifo-game-cfge
    fifo-layout zero-game-cfg zero-game-cfge zero-players-cfge zero-picture menu-anim-num splash-anim-num
    many-scan-jpeg damaged-picture-twin random-menu-cfg splash-fadetime menu-fadetime
    splash-nomenu many-players link-folders puzzles-sanity-max look-max-i odd-tile-layout
    one-bit-menu-pictures large-pictures-everywhere hour-ogg-sounds menu-font-size
    one-sound-many-keys minute-sound-everywhere two-format-wav two-header-png tga-picture
    rules-font-size rules-long-text splash-zoom splash-scales empty-splash-cfg
    player-name-path many-unreadable-pictures large-notice-pictures large-ok-button
    large-pictures-with-notice refused-menu-background cut-font damaged-font empty-music
    wav-as-music large-cursor large-rules-sheet tiny-ok-button clear-ok-button dialog-font-300
    hotspot-out-of-frame)

if outside_xvfb; then
    [ "$#" -gt 1 ] && cases=("${@:2}")
    for tool in Xvfb xdotool import convert sha256sum; do
        command -v "$tool" >/dev/null || { echo "hostile folder: $tool is not installed"; exit 2; }
    done
    for file in "$program" "$closer"; do
        [ -x "$file" ] || { echo "hostile folder: $file is missing (build with the tests on)"; exit 2; }
    done
    [ -d "$data" ] || { echo "hostile folder: $data is missing"; exit 2; }
    rm -rf "$out"
    mkdir -p "$out"
    export XVFB_SCENE_INSIDE=1 XVFB_RUN_SECONDS=300
    echo "hostile folder: ${#cases[@]} cases, each in its own copy of $data under its own Xvfb"
    for name in "${cases[@]}"; do
        mkdir -p "$out/$name"
        if ! run_in_xvfb "$0" "$build" "$name" >"$out/$name/script.log" 2>&1; then
            echo "$name: the case did not finish (see $out/$name/script.log)" >"$out/$name/line"
        fi
        cat "$out/$name/line" 2>/dev/null || echo "$name: no report (see $out/$name/script.log)"
    done
    echo "--- summary"
    lines=$(cat "$out"/*/line 2>/dev/null)
    total=${#cases[@]}
    up=$(grep -c 'menu up in' <<<"$lines")
    told=$(grep -c 'told in' <<<"$lines")
    closed=$(grep -c 'closed in' <<<"$lines")
    hung=$(grep -c 'HUNG' <<<"$lines")
    changed=$(grep -cE 'outside (file|tree) CHANGED' <<<"$lines")
    silent=$(grep -c 'NOT TOLD' <<<"$lines")
    unseen=$(grep -c 'NO NOTICE SEEN' <<<"$lines")
    peak=$(grep -oE 'peak [0-9.]+ MB' <<<"$lines" | awk '{ if ($2 > m) m = $2 } END { print m + 0 }')
    echo "cases $total: menu came up $up, the case's line logged $told (not logged $silent," \
        "logged with no notice seen $unseen)," \
        "closed and ended $closed, hung $hung, outside file or tree changed $changed," \
        "highest peak $peak MB"
    echo "folders, logs and screenshots in $out"
    exit 0
fi

# From here on inside the case's own Xvfb: one case, its line in OUT/CASE/line.
name=$2
dir="$out/$name"
work="$dir/data"
outside="$dir/outside.txt"
wait_for_display
learn_menu "$data"
use_display "$DISPLAY"

copy_data "$data" "$work"
add_player "$work" Ann
printf 'A file outside the data folder that the game must never write.\n' >"$outside"
before=$(sha256sum <"$outside")
cd "$work" || exit 2

background=$(sed -n '/^\[background\]/,/^\[/ s|^img=||p' cfg/menu.cfg | head -1)
# The lines the case is expected to log (an extended grep pattern), empty when the case only
# has to come up as usual; the route the script takes through the game to reach what is planted
# (menu: nothing but waiting; classic: the Classic start button, then Play; player: the Player
# button, the window closed over the player dialog; rules: the Rules button, the window closed
# over the rules book).
expect=""
# A line the case must not log (an extended grep pattern), when what is planted must never be met.
unwanted=""
route=menu
# The links to the file outside that the case plants.
planted=()
# A folder outside that folders of the data folder are linked to, when the case makes one.
outside_tree=""
# Every name under a folder with its kind and mode, then every file's checksum.
tree_state() {
    (cd "$1" && find . -printf '%p %y %m\n' | sort && find . -type f -print0 | sort -z |
        xargs -0 -r sha256sum)
}
# Whether the player is to be told in a notice (a file that could not be read, a copy kept
# aside, a menu that cannot be used, a picture or sound refused by its content), or the case's
# line is logged only (a count out of range, a font size cut).
notice_due=1
# What closing the notice (Return, as its OK) must lead to: the menu, or the program's end when
# the menu cannot be used.
after_notice=menu

# Puts VALUE into the "KEY=" line of SECTION of FILE.
set_value() {
    local file=$1 section=$2 key=$3 value=$4
    sed -i "/^\[$section\]/,/^\[/ s|^$key=.*|$key=$value|" "$file"
    grep -qx "$key=$value" "$file" || echo "no $key= in [$section] of $file" >&2
}

# Puts COUNT into the first "num=" line of SECTION of FILE (its scrambled twin is not there: the
# copy is made without twins, which the game makes again from the plain files).
set_count() {
    local file=$1 section=$2 count=$3
    sed -i "/^\[$section\]/,/^\[/ s|^num=.*|num=$count|" "$file"
    grep -qx "num=$count" "$file" || echo "no num= in [$section] of $file" >&2
}

# A one-bit grey PNG of W x H, all black, written to FILE: a few kilobytes that would become
# W x H pixels of the screen's format.
# With a fourth argument, a second header of 1 x 1 follows the data, before the end.
one_bit_png() {
    /usr/bin/python3 - "$@" <<'EOF'
import struct, sys, zlib
w, h, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
second = len(sys.argv) > 4
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
raw = (b'\0' * (1 + (w + 7) // 8)) * h
header = struct.pack('>IIBBBBB', w, h, 1, 0, 0, 0, 0)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9))
if second:
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', 1, 1, 1, 0, 0, 0, 0))
open(path, 'wb').write(png + chunk(b'IEND', b''))
EOF
}

# Copies FILE to every picture of the menu, in place of its scrambled twin too.
at_every_menu_picture() {
    local f
    for f in images/menu/*.png; do
        rm -f "${f}e"
        cp "$1" "$f"
    done
}

# Copies FILE to every sound effect's name.
at_every_sound() {
    local f
    for f in audio/*.wav; do
        cp "$1" "$f"
    done
}

# An hour of silence as Ogg Vorbis (a few MB, refused for its length) at FILE.
hour_ogg_at() {
    sox -n -r 8000 -c 1 -b 16 "$dir/hour.wav" trim 0 3600
    oggenc -Q -q -1 -o "$1" "$dir/hour.wav"
    rm -f "$dir/hour.wav"
}

# A minute of 96 kHz stereo noise, quiet, as Ogg Vorbis (some 150 KB): the longest, richest
# sound that may be, 23 MB once decoded.
minute_ogg() {
    sox -n -r 96000 -c 2 -b 16 "$dir/minute.wav" synth 60 pinknoise vol 0.01
    oggenc -Q -q -1 -o "$1" "$dir/minute.wav"
    rm -f "$dir/minute.wav"
}

# A small progressive JPEG of the menu background whose shortest scan is repeated until the file
# holds some 3000 scans: its header is sound and it is well within a picture's size bound, only
# decoding it would take long.
many_scan_jpeg() {
    convert "$1" -resize 200x150 -quality 70 -interlace JPEG "$dir/progressive.jpg"
    /usr/bin/python3 - "$dir/progressive.jpg" "$2" <<'EOF'
import sys
data = open(sys.argv[1], 'rb').read()
# The offsets of the start-of-scan markers; a scan's coded data runs to the next marker that is
# neither a stuffed 0xFF00 nor a restart marker.
i, scans = 2, []
while i < len(data) - 1:
    if data[i] != 0xFF:
        i += 1
        continue
    m = data[i + 1]
    if m == 0xDA:
        length = (data[i + 2] << 8) | data[i + 3]
        j = i + 2 + length
        while not (data[j] == 0xFF and data[j + 1] not in (0x00,) and not 0xD0 <= data[j + 1] <= 0xD7):
            j += 1
        scans.append((i, j))
        i = j
    elif m == 0xD9:
        break
    elif m in (0xD8, 0x01) or 0xD0 <= m <= 0xD7 or m == 0xFF:
        i += 1 if m == 0xFF else 2
    else:
        i += 2 + ((data[i + 2] << 8) | data[i + 3])
start, end = min(scans, key=lambda s: s[1] - s[0])
out = data[:end] + data[start:end] * 3000 + data[end:]
open(sys.argv[2], 'wb').write(out)
print(len(scans), len(out))
EOF
}

case "$name" in
link-debug)
    ln -sf "$outside" debug.txt
    planted=(debug.txt)
    ;;
link-exist)
    ln -sf "$outside" exist.yes
    planted=(exist.yes)
    ;;
link-save-tmp)
    # Every save's temporary of the player list and of the settings, plain and scrambled.
    planted=(players.cfg.tmp players.cfge.tmp game.cfg.tmp game.cfge.tmp)
    for f in "${planted[@]}"; do
        ln -sf "$outside" "$f"
    done
    ;;
fifo-picture)
    rm -f "$background" "${background}e"
    mkfifo "$background"
    expect="FILE NOT READ! IT IS LEFT AS IT IS - $background"
    ;;
fifo-game-cfg)
    rm -f game.cfg
    mkfifo game.cfg
    expect="FILE NOT READ! IT IS LEFT AS IT IS - game.cfg"
    ;;
fifo-game-cfge)
    # The settings are always kept plain: nothing opens this name, and the game comes up as usual.
    mkfifo game.cfge
    ;;
fifo-layout)
    rm -f puzzles/classic01.cfg puzzles/classic01.cfge
    mkfifo puzzles/classic01.cfg
    expect="FILE NOT READ! IT IS LEFT AS IT IS - puzzles/classic01.cfge?"
    route=classic
    ;;
zero-game-cfg)
    ln -sf /dev/zero game.cfg.zero
    mv -f game.cfg.zero game.cfg
    expect="FILE NOT READ! IT IS LEFT AS IT IS - game.cfg"
    ;;
zero-game-cfge)
    # As the pipe at that name: not a name the game opens.
    ln -sf /dev/zero game.cfge
    ;;
zero-players-cfge)
    ln -sf /dev/zero players.cfge
    expect="FILE NOT READ! IT IS LEFT AS IT IS - players.cfge"
    ;;
zero-picture)
    rm -f images/menu/btn_options.png images/menu/btn_options.pnge
    ln -sf /dev/zero images/menu/btn_options.png
    expect="FILE NOT READ! IT IS LEFT AS IT IS - images/menu/btn_options.png"
    ;;
menu-anim-num)
    set_count cfg/menu.cfg animations 2147483647
    expect="num.*2147483647|2147483647.*num"
    notice_due=0
    ;;
splash-anim-num)
    set_count cfg/splashanim.cfg animations 2147483647
    expect="num.*2147483647|2147483647.*num"
    notice_due=0
    ;;
many-scan-jpeg)
    # The content, not the name, says what a picture is: the JPEG stands at the background's name.
    rm -f "${background}e"
    many_scan_jpeg "$background" "$dir/scans.jpg" >"$dir/scans.txt"
    cp "$dir/scans.jpg" "$background"
    expect="Picture refused before decoding \(more than 16 scans\): $background"
    ;;
damaged-picture-twin)
    head -c 20000 /dev/urandom >"${background}e"
    expect="ENCRYPTED FILE DAMAGED! KEPT AS ${background}e.bad"
    ;;
link-folders)
    # The descriptions and the menu's pictures moved out of the data folder, each left behind as
    # a link to its copy: read through, never written into.
    outside_tree="$dir/outside-tree"
    mkdir -p "$outside_tree"
    mv cfg "$outside_tree/cfg" && ln -s "$outside_tree/cfg" cfg
    mv images/menu "$outside_tree/menu" && ln -s "$outside_tree/menu" images/menu
    ;;
random-menu-cfg)
    rm -f cfg/menu.cfge
    head -c 4096 /dev/urandom >cfg/menu.cfg
    expect="(FILE NOT READ|ENCRYPTED FILE DAMAGED)!.* - cfg/menu.cfg|cfg/menu.cfg describes no start button"
    ;;
splash-fadetime)
    set_value cfg/splash.cfg background fadetime 2147483647
    expect="background fadetime=2147483647 ms out of range"
    notice_due=0
    ;;
menu-fadetime)
    set_value cfg/menu.cfg background fadetime 2147483647
    expect="background fadetime=2147483647 ms out of range"
    notice_due=0
    ;;
splash-nomenu)
    # The game is chosen in the menu: the menu comes, and the notice names the file.
    set_value cfg/splash.cfg background nomenu 1
    expect="cfg/splash.cfg asks for no menu"
    ;;
many-players)
    # 200,000 names (some 3 MB, under a description's size bound), Ann the newest.
    /usr/bin/python3 - players.cfg <<'EOF2'
import sys
n = 200000
lines = ['[info]', 'n=%d' % (n + 2), 'curplayer=Ann', '[players]']
lines += ['Player%06d=%d' % (i, i + 1) for i in range(n)]
lines.append('Ann=%d' % (n + 1))
open(sys.argv[1], 'w').write('\n'.join(lines) + '\n')
EOF2
    expect="players.cfg lists 200001 players"
    notice_due=0
    route=player
    ;;
puzzles-sanity-max)
    # The set's check on, over every board up to a "max" far past the boards it describes.
    sed -i '/^\[puzzles\]/,/^\[/ { s|^max=.*|max=2147483647|; s|^sanity=.*|sanity=1| }' \
        cfg/puzzles2.cfg
    expect="\\[puzzles\\] max=2147483647 out of range"
    route=classic
    notice_due=0
    ;;
look-max-i)
    sed -i 's|^max_i=.*|max_i=2147483647|' cfg/mjclassic.cfg
    expect="\\[board\\] max_i=2147483647 out of range"
    route=classic
    notice_due=0
    ;;
odd-tile-layout)
    # The first board's layout without its last position: one tile would be left unmatched.
    head -n -2 puzzles/classic01.cfg >"$dir/odd.cfg"
    mv -f "$dir/odd.cfg" puzzles/classic01.cfg
    expect="puzzles/classic01.cfg holds no board"
    route=classic
    ;;
one-bit-menu-pictures)
    # 4096 x 4096 at every picture of the menu: 2 KB each, 64 MB each once converted.
    one_bit_png 4096 4096 "$dir/bomb.png"
    at_every_menu_picture "$dir/bomb.png"
    expect="Picture refused before decoding \(an image larger than 2048 x 2048\): images/menu/"
    after_notice=end
    ;;
large-pictures-everywhere)
    # The largest picture that may be (2048 x 1024, 8 MB once decoded) at every picture's name:
    # each within its bound, together far beyond what the surfaces held may take. The notice's
    # own frame and button (images/dialog) stay as built: black pictures of that size in their
    # place would make a notice larger than the screen, whatever room it had.
    one_bit_png 2048 1024 "$dir/large.png"
    find images -path images/dialog -prune -o \( -name '*.png' -o -name '*.jpg' -o -name '*.gif' \) \
        -print | while read -r f; do
        rm -f "${f}e"
        cp "$dir/large.png" "$f"
    done
    expect="Surface refused \(over the bound of all surfaces held\)"
    # The menu's own buttons find no room either: it cannot be used, and ends after the notice.
    after_notice=end
    ;;
hour-ogg-sounds)
    # An hour of silence as Ogg Vorbis (a few MB) at every sound's name.
    hour_ogg_at "$dir/hour.ogg"
    at_every_sound "$dir/hour.ogg"
    expect="Sound refused before decoding \(a sound longer than a minute\)"
    ;;
menu-font-size)
    sed -i '/^\[welcome\]/,/^\[/ s|^fontsize=.*|fontsize=2000|' cfg/menu.cfg
    grep -qx "fontsize=2000" cfg/menu.cfg || echo "no fontsize= in [welcome] of cfg/menu.cfg" >&2
    expect="Font size 2000 of .* made 96"
    notice_due=0
    ;;
one-sound-many-keys)
    # One legal sound (a minute of 96 kHz stereo) named by 300 keys: decoded once, held once.
    minute_ogg "$dir/minute.ogg"
    cp "$dir/minute.ogg" audio/S_Click.wav
    for i in $(seq 1 300); do
        echo "AU_PLANTED_$i=audio/S_Click.wav"
    done >>cfg/splash.cfg
    ;;
minute-sound-everywhere)
    # The same legal sound at every sound's name: together past what may be held at once.
    minute_ogg "$dir/minute.ogg"
    at_every_sound "$dir/minute.ogg"
    expect="Sound refused before decoding"
    route=classic
    ;;
two-format-wav)
    # A WAV whose first format chunk (the one the loader uses) says 8 kHz mono 8-bit, so that its
    # 23 MB of data last 48 minutes, and whose second says 96 kHz stereo 16-bit (a minute).
    /usr/bin/python3 - "$dir/two-format.wav" <<'EOF2'
import struct, sys
def fmt(rate, channels, bits):
    align = channels * bits // 8
    body = struct.pack('<HHIIHH', 1, channels, rate, rate * align, align, bits)
    return b'fmt ' + struct.pack('<I', len(body)) + body
data = b'\x80' * (23 * 1000 * 1000)
body = b'WAVE' + fmt(8000, 1, 8) + fmt(96000, 2, 16) + b'data' + struct.pack('<I', len(data)) + data
open(sys.argv[1], 'wb').write(b'RIFF' + struct.pack('<I', len(body)) + body)
EOF2
    at_every_sound "$dir/two-format.wav"
    expect="Sound refused before decoding"
    route=classic
    ;;
two-header-png)
    # A one-bit 2048 x 2048 PNG with a second, 1 x 1 header before its end: the decoder takes the
    # first, so the picture is 16 MB once decoded, whatever the second says.
    one_bit_png 2048 2048 "$dir/two-header.png" 1
    at_every_menu_picture "$dir/two-header.png"
    expect="Picture refused before decoding \\(.*\\): images/menu/"
    ;;
tga-picture)
    rm -f "$background" "${background}e"
    convert "$data/$background" -resize 100x75 "tga:$background"
    expect="Picture refused before decoding \\(unknown content\\): $background"
    ;;
rules-font-size)
    # The rules book's text at size 96, one rule of 20 KB.
    sed -i '/^\[text\]/,/^\[/ s|^fontsize=.*|fontsize=96|' cfg/drules.cfg
    rule=$(printf 'Tiles lie in layers and leave two at a time. %.0s' $(seq 1 450))
    sed -i "/^\\[page0\\]/,/^\\[/ s|^rule=.*|rule=$rule|" cfg/drules.cfg
    route=rules
    ;;
rules-long-text)
    # 2 MB of rule at the game's own size.
    /usr/bin/python3 - cfg/drules.cfg <<'EOF2'
import re, sys
path = sys.argv[1]
text = open(path).read()
rule = 'Tiles lie in layers and leave two at a time. ' * 45000
text = re.sub(r'(\[page0\][^\[]*?)rule=[^\n]*', lambda m: m.group(1) + 'rule=' + rule, text, count=1)
open(path, 'w').write(text)
EOF2
    route=rules
    ;;
splash-zoom)
    # The intro's zoom asked at twenty times, from its first frame.
    echo "20,0,0=97" >>cfg/splashanim.cfg
    ;;
splash-scales)
    # The largest picture that may be, as the intro's three turning tiles scaled ten times.
    one_bit_png 2048 1024 images/splash/tiles.png
    rm -f images/splash/tiles.pnge
    for i in 1 2 3; do
        sed -i "s|^anim${i}scale=.*|anim${i}scale=10|" cfg/splashanim.cfg
    done
    ;;
empty-splash-cfg)
    # A splash description without keys: nothing is opened under the name "0" an absent key
    # reads as, so a pipe planted there is never met.
    printf '# nothing\n' >cfg/splash.cfg
    rm -f cfg/splash.cfge
    mkfifo 0
    unwanted="FILE NOT READ!.* - 0[[:space:]]*\$"
    ;;
player-name-path)
    # A name that would be a path out of the players' folder.
    printf '[info]\nn=2\ncurplayer=../outside/evil\n[players]\nAnn=1\n../outside/evil=2\n' \
        >players.cfg
    rm -f players.cfge
    expect="\\.\\./outside/evil"
    route=classic
    ;;
many-unreadable-pictures)
    # A dozen of the menu's pictures that cannot be read: the notice names each or how many
    # more, with its OK button in view.
    n=0
    for f in images/menu/*.png images/dialog/*.png; do
        [ "$n" -ge 14 ] && break
        [ "$f" = "$background" ] && continue
        rm -f "$f" "${f}e"
        mkfifo "$f"
        n=$((n + 1))
    done
    expect="FILE NOT READ! IT IS LEFT AS IT IS - images/"
    ;;
large-notice-pictures)
    # The notice's own frame tiles and OK button at the largest legal size, and one sound
    # refused for its length: the notice must still be seen whole and answered.
    one_bit_png 2048 1024 "$dir/large.png"
    for f in images/dialog/tiles.png images/dialog/okbutton.png; do
        rm -f "${f}e"
        cp "$dir/large.png" "$f"
    done
    hour_ogg_at audio/S_Click.wav
    expect="Sound refused before decoding"
    ;;
large-ok-button)
    one_bit_png 2048 1024 "$dir/large.png"
    rm -f images/dialog/okbutton.pnge
    cp "$dir/large.png" images/dialog/okbutton.png
    hour_ogg_at audio/S_Click.wav
    expect="Sound refused before decoding"
    ;;
large-pictures-with-notice)
    # The largest legal picture at every picture's name, the notice's own included.
    one_bit_png 2048 1024 "$dir/large.png"
    find images \( -name '*.png' -o -name '*.jpg' -o -name '*.gif' \) -print | while read -r f; do
        rm -f "${f}e"
        cp "$dir/large.png" "$f"
    done
    expect="Surface refused \(over the bound of all surfaces held\)"
    after_notice=end
    ;;
refused-menu-background)
    # The menu without its backdrop: the screen is cleared under the notice as it closes.
    one_bit_png 4096 4096 "$dir/bomb.png"
    rm -f "${background}e"
    cp "$dir/bomb.png" "$background"
    expect="Picture refused before decoding \(an image larger than 2048 x 2048\): $background"
    ;;
cut-font)
    # Every font cut to its first few kilobytes.
    for f in fonts/*.ttf; do
        head -c 3000 "$f" >"$dir/cut.ttf"
        mv -f "$dir/cut.ttf" "$f"
    done
    expect="The game cannot show its texts: no font of the game can"
    # No notice can be shown: the program says so on its standard error and in its log, and
    # ends.
    notice_due=0
    ;;
damaged-font)
    # The menu's font with random bytes over its glyph outlines, its header and tables' list
    # kept: it opens, and fails on its first text.
    /usr/bin/python3 - fonts/bankgbtm.ttf <<'EOF2'
import os, struct, sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
for i in range(struct.unpack('>H', data[4:6])[0]):
    tag, _, offset, length = struct.unpack('>4sIII', data[12 + 16 * i:28 + 16 * i])
    if tag == b'glyf':
        data[offset:offset + length] = os.urandom(length)
open(path, 'wb').write(data)
EOF2
    expect="Font fonts/bankgbtm.ttf at size [0-9]+ refused"
    ;;
empty-music)
    : >audio/M_MenuMusic.ogg
    expect="Cannot load music audio/M_MenuMusic.ogg"
    ;;
wav-as-music)
    cp audio/S_Click.wav audio/M_MenuMusic.ogg
    expect="Cannot load music audio/M_MenuMusic.ogg"
    ;;
large-cursor)
    # A picture of the screen's size at every pointer's name: the system pointer takes over.
    one_bit_png 2048 1024 "$dir/large.png"
    for f in images/cursors/*.png; do
        rm -f "${f}e"
        cp "$dir/large.png" "$f"
    done
    expect="Pointer picture refused .*: images/cursors/"
    ;;
tiny-ok-button | clear-ok-button)
    # An OK picture too small to click, or of one colour (all keyed out): refused, named and the
    # plain OK drawn; a sound refused for its length gives the notice something to tell.
    rm -f images/dialog/okbutton.pnge
    if [ "$name" = tiny-ok-button ]; then
        convert -size 1x1 xc:white "PNG32:images/dialog/okbutton.png"
    else
        convert -size 360x32 xc:magenta "PNG32:images/dialog/okbutton.png"
    fi
    hour_ogg_at audio/S_Click.wav
    expect="The notice's OK picture refused"
    ;;
dialog-font-300)
    # The theme's dialog font at 300: the dialogs show it at a size that fits the screen, and
    # the size, as written, is named.
    set_value cfg/skin.cfg dialog fontsize 300
    rm -f cfg/skin.cfge
    hour_ogg_at audio/S_Click.wav
    expect="font size 300 \\(\\[dialog\\] fontsize\\) is too large"
    ;;
hotspot-out-of-frame)
    set_value cfg/splash.cfg arrowcursor hotspot -5000,99999
    rm -f cfg/splash.cfge
    expect="Pointer hotspot -5000,99999 outside"
    ;;
large-rules-sheet)
    # The rules book's sheet far larger than the frame its description lays out.
    one_bit_png 2048 1024 "$dir/large.png"
    rm -f images/rules/rules.pnge
    cp "$dir/large.png" images/rules/rules.png
    expect="Rules picture refused .*: images/rules/rules.png"
    route=rules
    ;;
*)
    echo "unknown case $name" >&2
    exit 2
    ;;
esac

tree_before=""
[ -n "$outside_tree" ] && tree_before=$(tree_state "$outside_tree")

# Seconds since the start, to a tenth.
since() {
    awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }'
}
peak_kb=0
sample_peak() {
    local kb
    kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$scene_pid/status" 2>/dev/null)
    if [ -n "$kb" ] && [ "$kb" -gt "$peak_kb" ]; then
        peak_kb=$kb
    fi
}
logged() {
    [ -n "$expect" ] && grep -qaE "$expect" debug.txt 2>/dev/null
}
# The menu: its background, or its row of red buttons at the foot should the background be
# missing.
menu_shown() {
    is_menu "$1" || [ "$(count_where "$1" 660x40+70+536 "r>0.35&&g<0.12&&b<0.12")" -ge 8000 ]
}
# A notice in the middle of the screen: its red face left of the middle start button, where the
# menu shows its sky and the intro its mountains; or the dark red face of the plain frame the
# notice draws itself when its own pictures cannot show it.
notice_shown() {
    [ "$(count_where "$1" 20x90+268+250 "r>0.35&&g<0.12&&b<0.12")" -ge 1200 ] ||
        [ "$(count_where "$1" 20x90+268+250 "r>0.08&&r<0.2&&g<0.05&&b<0.05")" -ge 1200 ]
}
# Seconds from A to B (both "since" figures) are at least N.
apart() {
    awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN { exit !(b - a >= n) }'
}
# The game's 800 x 600 of the screen, as the e2e scripts' shot takes it from the corner: a game
# whose settings could not be read runs full screen, its window centred on the Xvfb screen.
# SDL paints a full screen game into a window of its own that covers the screen, whatever the
# window found by its caption says; a game painted right of x 800 is the centred one.
shot() {
    mkdir -p "$1/shots"
    last_shot="$1/shots/$2.png"
    import -window root "PNG32:$1/shots/screen.png"
    local x=0 y=0 size
    if [ "$(count_where "$1/shots/screen.png" 100x600+800+84 "r+g+b>0.1")" -ge 1000 ]; then
        size=$(xdotool getdisplaygeometry)
        x=$(((${size% *} - 800) / 2)) y=$(((${size#* } - 600) / 2))
    fi
    convert "$1/shots/screen.png" -crop "800x600+$x+$y" +repage "PNG32:$last_shot"
    rm -f "$1/shots/screen.png"
}

bound=$(scaled 40)
start=$(date +%s.%N)
"$program" >"$dir/program.log" 2>"$dir/program.err" &
scene_pid=$!
scene_err="$dir/program.err"
trap 'kill -KILL "$scene_pid" 2>/dev/null' EXIT

window=""
until=$((SECONDS + bound))
while [ "$SECONDS" -lt "$until" ] && kill -0 "$scene_pid" 2>/dev/null; do
    sample_peak
    window=$(xdotool search --onlyvisible --name "^$game_caption\$" 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.05
done
window_at=$(since "$start")
display_refused "$scene_err" debug.txt && [ -z "$window" ] && exit 75

menu_at="" told_at="" notice=0 now=""
# Polls the log and the screen once: the case's line, the menu, a notice.
look() {
    sample_peak
    if [ -z "$told_at" ] && logged; then
        told_at=$(since "$start")
    fi
    shot "$dir" "$1" >/dev/null 2>&1
    now=$(since "$start")
    if [ -z "$menu_at" ] && menu_shown "$last_shot"; then
        menu_at=$now
    fi
    if notice_shown "$last_shot"; then
        notice=1
        shown_at=${shown_at:-$now}
    fi
}
shown_at=""
# Until the menu is up (or a notice is) and the case's line is logged; then the screenshot kept
# is the one with the notice, or one taken 3 s later should none come (a second for a case
# with no line to log).
until=$((SECONDS + bound))
while [ -n "$window" ] && [ "$SECONDS" -lt "$until" ] && kill -0 "$scene_pid" 2>/dev/null; do
    look menu
    if [ "$route" = classic ]; then
        [ -n "$menu_at" ] && is_menu "$last_shot" && break
    elif [ -z "$expect" ]; then
        [ -n "$menu_at" ] && apart "$menu_at" "$now" 1 && break
    elif [ -n "$told_at" ]; then
        [ "$notice" = 1 ] && break
        [ -n "$menu_at" ] && apart "$menu_at" "$now" 3 && break
    fi
    sleep 0.2
done

# The notice answered as a player answers it (Return presses its OK), again until it is gone:
# then the menu is there to use, or, when the menu cannot be used, the program ends by itself.
answered=""
if [ "$route" = menu ] && [ "$notice" = 1 ] && kill -0 "$scene_pid" 2>/dev/null; then
    answered="NOTICE NOT ANSWERED"
    until=$((SECONDS + bound))
    while [ "$SECONDS" -lt "$until" ] && kill -0 "$scene_pid" 2>/dev/null; do
        xdotool key --window "$window" Return >/dev/null 2>&1
        sleep 0.5
        kill -0 "$scene_pid" 2>/dev/null || break
        shot "$dir" answered >/dev/null 2>&1
        notice_shown "$last_shot" || break
    done
    if [ "$after_notice" = end ]; then
        while [ "$SECONDS" -lt "$until" ] && kill -0 "$scene_pid" 2>/dev/null; do
            sleep 0.1
        done
        if kill -0 "$scene_pid" 2>/dev/null; then
            answered="MENU UNUSABLE AND NOT ENDED after the notice"
        else
            answered="ended by itself after the notice"
        fi
    elif kill -0 "$scene_pid" 2>/dev/null && ! notice_shown "$last_shot"; then
        answered="notice answered at $(since "$start") s"
        menu_shown "$last_shot" || answered+=" (NO MENU after it)"
    fi
fi

if [ "$route" = classic ] && [ -n "$menu_at" ] && kill -0 "$scene_pid" 2>/dev/null; then
    # Classic, then Play on the chooser: the first board's layout is read on the way. Whichever
    # screen comes, the poll ends on the case's line.
    notice=0 shown_at=""
    click 400 296
    played=0
    until=$((SECONDS + bound))
    while [ "$SECONDS" -lt "$until" ] && kill -0 "$scene_pid" 2>/dev/null; do
        look told
        [ -n "$told_at" ] && { [ "$notice" = 1 ] || apart "$told_at" "$now" 5; } && break
        if [ -z "$told_at" ] && [ "$played" = 0 ] && is_chooser "$last_shot"; then
            click 322 570
            played=1
        fi
        sleep 0.2
    done
fi
if [ "$route" = player ] && [ -n "$menu_at" ] && kill -0 "$scene_pid" 2>/dev/null; then
    # The player dialog lists the names as it opens: the close below comes while it does.
    sample_peak
    click 145 556
    sleep 1
    sample_peak
fi
if [ "$route" = rules ] && [ -n "$menu_at" ] && kill -0 "$scene_pid" 2>/dev/null; then
    # The book renders its text as it opens: memory is sampled while it does, for a few seconds.
    click 485 556
    until=$((SECONDS + $(scaled 5)))
    while [ "$SECONDS" -lt "$until" ] && kill -0 "$scene_pid" 2>/dev/null; do
        sample_peak
        sleep 0.1
    done
    shot "$dir" rules >/dev/null 2>&1
fi
shot "$dir" before-close >/dev/null 2>&1

# The window closed as a window manager closes it; the end within the bound, else a hang.
closed="" code="" verdict=""
if kill -0 "$scene_pid" 2>/dev/null && [ -n "$window" ]; then
    sample_peak
    "$closer" "$window" >/dev/null 2>&1
    close_start=$(date +%s.%N)
    until=$((SECONDS + $(scaled 15)))
    while [ "$SECONDS" -lt "$until" ] && kill -0 "$scene_pid" 2>/dev/null; do
        sample_peak
        sleep 0.05
    done
    if kill -0 "$scene_pid" 2>/dev/null; then
        gdb -p "$scene_pid" -batch -ex 'thread apply all bt' >"$dir/backtrace.txt" 2>&1 || true
        shot "$dir" hang >/dev/null 2>&1
        kill -KILL "$scene_pid" 2>/dev/null
        wait "$scene_pid" 2>/dev/null
        verdict="HUNG after the close (backtrace.txt kept)"
    else
        closed=$(since "$close_start")
        code=0
        wait "$scene_pid" || code=$?
        verdict="closed in $closed s, code $code"
    fi
elif kill -0 "$scene_pid" 2>/dev/null; then
    kill -KILL "$scene_pid" 2>/dev/null
    wait "$scene_pid" 2>/dev/null
    verdict="HUNG without a window"
else
    code=0
    wait "$scene_pid" || code=$?
    verdict="ended by itself before the close, code $code"
fi
trap - EXIT

# A program that ended by itself may have logged its line after the last poll.
if [ -z "$told_at" ] && logged; then
    told_at=$(since "$start")
fi
line="$name:"
if [ -n "$window" ]; then
    line+=" window in $window_at s,"
else
    line+=" NO WINDOW,"
fi
if [ -n "$menu_at" ]; then
    line+=" menu up in $menu_at s,"
else
    line+=" no menu,"
fi
if [ -n "$expect" ]; then
    if [ -n "$told_at" ]; then
        line+=" told in $told_at s,"
    else
        line+=" NOT TOLD (no line /$expect/),"
    fi
fi
if [ "$notice" = 1 ]; then
    line+=" a notice shown,"
elif [ -n "$expect" ] && [ "$notice_due" = 1 ]; then
    line+=" NO NOTICE SEEN,"
elif [ -n "$expect" ]; then
    line+=" no notice (logged only),"
fi
[ -n "$answered" ] && line+=" $answered,"
if [ -n "$unwanted" ]; then
    if grep -qaE "$unwanted" debug.txt 2>/dev/null; then
        line+=" LOGGED /$unwanted/,"
    else
        line+=" nothing of /$unwanted/ logged,"
    fi
fi
line+=" $verdict, peak $(awk -v k="$peak_kb" 'BEGIN { printf "%.1f", k / 1024 }') MB"
if [ "${#planted[@]}" -gt 0 ]; then
    if [ "$(sha256sum <"$outside")" = "$before" ]; then
        line+=", outside file unchanged"
    else
        line+=", outside file CHANGED"
    fi
    # A link the game wrote at is gone (the file made anew in its place); one still there was
    # not written in this run.
    left=()
    for f in "${planted[@]}"; do
        [ -L "$f" ] && left+=("$f")
    done
    line+=" (links still standing: ${left[*]:-none})"
fi
if [ -n "$outside_tree" ]; then
    tree_after=$(tree_state "$outside_tree")
    if [ "$tree_after" = "$tree_before" ]; then
        line+=", outside tree kept its listing and checksums"
    else
        line+=", outside tree CHANGED ($(diff <(echo "$tree_before") <(echo "$tree_after") |
            grep -c '^[<>]') lines of its listing and checksums differ)"
    fi
fi
echo "$line" >"$dir/line"
# What the game logged about the case, kept beside the line.
if [ -n "$expect" ]; then
    grep -aE "$expect" debug.txt >"$dir/told.txt" 2>/dev/null
fi
cp debug.txt "$dir/debug.txt" 2>/dev/null
mv -f "$dir"/shots/*.png "$dir/" 2>/dev/null
rmdir "$dir/shots" 2>/dev/null
exit 0
