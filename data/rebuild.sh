#!/bin/sh
# Draws the game's pictures, icons and drop sound again from the art tool's code
# (data/art), checks them, and then rebuilds the help file (and the tests' Japanese help
# book) if its script is here.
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
    # The tests' Japanese book, in code page 932 as Japanese help compilers write them.
    sh data/help/build-chm.sh tests/platform/japanese-help tests/platform/japanese-help.chm CP932
fi
# The build copies the data files beside the program when it is configured.
cmake --preset debug >/dev/null
