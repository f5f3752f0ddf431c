#!/usr/bin/env bash
# Starts the real game program from a copy of its data folder where named pipes no one ever
# writes stand at the names of the menu's background picture and of a font its loader opens:
# each is refused at once as a file that cannot be read, no thread of the program waits on
# either, and closing the window then ends the program with code 0 and frees the lock.
#
# Usage: close_while_loading.sh PROGRAM CLOSE_WINDOW_HELPER DATA_FOLDER ARTIFACT_FOLDER
set -euo pipefail
source "$(dirname "$0")/xvfb_common.sh"

open_script "program closer data out" "$@"

# From here on inside Xvfb. The program runs in its copy of the data folder, as a player starts
# it.
copy_built_data "$data" "$out/data"
cd "$out/data"
mkfifo fonts/held.ttf
# The welcome label's font is the first font the menu's loader opens; nothing on the main thread
# opens it.
sed -i '/^\[welcome\]/,/^\[/ s|^font=.*|font=fonts/held.ttf|' cfg/menu.cfg
grep -qx 'font=fonts/held.ttf' cfg/menu.cfg || { echo "FAIL: menu.cfg has no welcome font"; exit 1; }
background=$(sed -n '/^\[background\]/,/^\[/ s|^img=||p' cfg/menu.cfg | head -1)
[ -n "$background" ] || { echo "FAIL: menu.cfg names no background picture"; exit 1; }
rm -f "$background" "${background}e"
mkfifo "$background"
start_scene program "$out/program.log" "$out/program.err" "$program"

wait_for_window Quorvane

# Both pipes are refused as files that cannot be read, and no thread is left waiting on one.
refused=0
deadline=$((SECONDS + wait_seconds))
while [ "$SECONDS" -lt "$deadline" ]; do
    if grep -qs "FILE NOT READ! IT IS LEFT AS IT IS - fonts/held.ttf" debug.txt &&
        grep -qs "FILE NOT READ! IT IS LEFT AS IT IS - $background" debug.txt; then
        refused=1
        break
    fi
    kill -0 "$scene_pid" 2>/dev/null || break
    sleep 0.05
done
if [ "$refused" != 1 ]; then
    echo "FAIL: the program did not refuse both pipes"
    tail -n 30 debug.txt || true
    exit 1
fi
echo "ok: the font's and the background's pipes were refused"
if grep -qsx wait_for_partner /proc/"$scene_pid"/task/*/wchan; then
    fail "a thread of the program waits on a pipe"
else
    echo "ok: no thread waits on a pipe"
fi

close_and_expect_end "$closer"
end_checks "$out"
