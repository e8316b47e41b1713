#!/bin/sh
# Composes preview pictures of the art in data/ the way the game draws them
# (the title screen, a game with pieces, the cursor and a fall, the tile strip,
# the icons), at 1x and enlarged, into the folder given (default /tmp/mofu-preview).
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-/tmp/mofu-preview}
cd "$root"

cmake --preset debug >/dev/null
cmake --build --preset debug --target mofu-art
build/debug/bin/mofu-art --preview "$out" data
