#!/usr/bin/env bash
# Installs what is missing, builds what the game needs (the library, the program and its data)
# and starts the game in the player's own folder, ${XDG_DATA_HOME:-~/.local/share}/quorvane: made
# from the build's data folder on the first start, its built files refreshed on every later one
# (tools/player-folder.sh), the player's own files kept. The build's data folder stays as the
# build made it. The tests and benchmarks are not built here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

"$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -DPython3_EXECUTABLE=/usr/bin/python3 >/dev/null

cmake --build "$build" -j"$(nproc)" --target framework gamedata mahjong
data_home=${XDG_DATA_HOME:-}
# A relative XDG_DATA_HOME is not one (the XDG base directory rules): the default stands.
case $data_home in
/*) ;;
*) data_home=$HOME/.local/share ;;
esac
folder=$data_home/quorvane
"$root/tools/player-folder.sh" "$build/data" "$build/data-build/files.txt" "$folder"
cd "$folder"
exec "$build/mahjong/mahjong" "$@"
