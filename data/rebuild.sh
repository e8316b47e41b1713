#!/bin/sh
# Draws the game's pictures, icons and drop sound again from the art tool's code
# (data/art), checks them, and rebuilds the help file from its pages (data/help) and the
# tests' Japanese help book (tests/platform/help/japanese-help).
# The output is the same bytes every time; commit whatever changed.
#
#   data/rebuild.sh           write the files into data/
#   data/rebuild.sh --check   make them in a scratch folder and compare them, byte for
#                             byte, with the files in data/; fails on any difference
#
# The art tool is built in the debug preset unless MOFU_ART names one already built.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

check=false
case "${1:-}" in
    --check) check=true ;;
    "") ;;
    *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

art=${MOFU_ART:-}
if [ -z "$art" ]; then
    cmake --preset debug >/dev/null
    cmake --build --preset debug --target mofu-art
    art=build/debug/bin/mofu-art
fi

if ! $check; then
    "$art" data
    "$art" --check data
    sh data/help/build-chm.sh
    # The tests' Japanese book, in code page 932 as Japanese help compilers write them.
    sh data/help/build-chm.sh tests/platform/help/japanese-help tests/platform/help/japanese-help.chm CP932
    # The build copies the data files beside the program when it is configured.
    if [ -z "${MOFU_ART:-}" ]; then cmake --preset debug >/dev/null; fi
    exit 0
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$art" "$scratch" >/dev/null
sh data/help/build-chm.sh data/help "$scratch/mofu.chm" >/dev/null
sh data/help/build-chm.sh tests/platform/help/japanese-help "$scratch/japanese-help.chm" CP932 >/dev/null
differ=0
made=0
for file in $(cd "$scratch" && find . -type f | sort); do
    made=$((made + 1))
    committed=data/${file#./}
    [ "$file" = ./japanese-help.chm ] && committed=tests/platform/help/japanese-help.chm
    if ! cmp -s "$scratch/$file" "$committed"; then
        echo "differs from what the sources make: $committed" >&2
        differ=1
    fi
done
[ "$made" -gt 0 ] || { echo "nothing was made" >&2; exit 1; }
[ "$differ" -eq 0 ] || exit 1
echo "rebuild check: all $made data files are what their sources make"
