#!/bin/sh
# Draws the game's pictures, icons and drop sound again from the art tool's code
# (data/art), checks them, and then rebuilds the help file if its script is here.
# The output is the same bytes every time; commit whatever changed.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

cmake --preset debug >/dev/null
cmake --build --preset debug --target mofu-art
art=build/debug/bin/mofu-art

"$art" data
"$art" --check data

if [ -f data/help/build-chm.sh ]; then
    sh data/help/build-chm.sh
fi
# The build copies the data files beside the program when it is configured.
cmake --preset debug >/dev/null
