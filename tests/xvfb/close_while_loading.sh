#!/usr/bin/env bash
# Starts the real game program from a copy of its data folder whose menu names a font that is a
# named pipe no one ever writes: the menu's loader opens it during the splash and waits there for
# good. Closing the window then still ends the program, with code 0, saying in its log that it
# left the loader at work, and frees the lock.
#
# Usage: close_while_loading.sh PROGRAM CLOSE_WINDOW_HELPER DATA_FOLDER ARTIFACT_FOLDER
set -euo pipefail
source "$(dirname "$0")/xvfb_common.sh"

open_script "program closer data out" "$@"

# From here on inside Xvfb. The program runs in its copy of the data folder, as a player starts
# it.
cp -r "$data" "$out/data"
cd "$out/data"
mkfifo fonts/held.ttf
# The welcome label's font is the first font the menu's loader opens; nothing on the main thread
# opens it.
sed -i '/^\[welcome\]/,/^\[/ s|^font=.*|font=fonts/held.ttf|' cfg/menu.cfg
grep -qx 'font=fonts/held.ttf' cfg/menu.cfg || { echo "FAIL: menu.cfg has no welcome font"; exit 1; }
start_scene program "$out/program.log" "$out/program.err" "$program"

window=""
deadline=$((SECONDS + wait_seconds))
while [ "$SECONDS" -lt "$deadline" ]; do
    window=$(xdotool search --name '^Quorvane$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    kill -0 "$scene_pid" 2>/dev/null || break
    sleep 0.05
done
if [ -z "$window" ]; then
    display_refused "$out/program.err" debug.txt && exit 75
    echo "FAIL: no window titled Quorvane"
    cat "$out/program.err"
    exit 1
fi
echo "ok: window titled Quorvane"

# One of the program's threads waits in the pipe's open for a writer that never comes.
waiting=0
deadline=$((SECONDS + wait_seconds))
while [ "$SECONDS" -lt "$deadline" ]; do
    if grep -qsx wait_for_partner /proc/"$scene_pid"/task/*/wchan; then
        waiting=1
        break
    fi
    kill -0 "$scene_pid" 2>/dev/null || break
    sleep 0.05
done
if [ "$waiting" != 1 ]; then
    echo "FAIL: no thread of the program came to wait on the pipe"
    tail -n 30 debug.txt || true
    exit 1
fi
echo "ok: the menu's loader waits on the pipe"

"$closer" "$window"
trap - EXIT
start=$SECONDS
deadline=$((SECONDS + wait_seconds))
while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$scene_pid" 2>/dev/null || break
    sleep 0.05
done
if kill -0 "$scene_pid" 2>/dev/null; then
    kill -KILL "$scene_pid"
    fail "the program did not end when its window was closed"
else
    echo "ok: the program ended about $((SECONDS - start)) s after the close"
fi
status=0
wait "$scene_pid" || status=$?
expect "$status" 0 "exit code after closing the window"
if grep -q "A loader is still at work after 1000 ms" debug.txt; then
    echo "ok: the log says the loader was left at work"
else
    fail "debug.txt does not say a loader was left at work"
fi
if flock -n exist.yes true; then
    echo "ok: lock released"
else
    fail "exist.yes still locked"
fi
end_checks "$out"
