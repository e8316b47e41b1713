#!/bin/sh
# Draws the game's pictures, icons and drop sound again from the art tool's code
# (data/art), checks them, and rebuilds the help file from its pages (data/help) and the
# tests' Japanese help book (tests/platform/japanese-help).
# The output is the same bytes every time; commit whatever changed.
#
#   data/rebuild.sh           write the files into data/
#   data/rebuild.sh --check   make them in a scratch folder and compare them, byte for
#                             byte, with the files in data/ and with data/data-files.sha256;
#                             fails on any difference
#   data/rebuild.sh --into DIR
#                             make the files the program reads into DIR (the package build
#                             does, as a distribution ships only what it makes); fails unless
#                             they are the bytes data/data-files.sha256 names, the committed
#                             files' sums (the source package leaves the help book out)
#
# The art tool is built in the debug preset unless MOFU_ART names one already built.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

check=false
into=
case "${1:-}" in
    --check) check=true ;;
    --into) [ $# -eq 2 ] || { echo "usage: $0 --into DIR" >&2; exit 2; }; into=$2 ;;
    "") ;;
    *) echo "usage: $0 [--check | --into DIR]" >&2; exit 2 ;;
esac
sums=data/data-files.sha256

# The sums of the files the program reads, as sha256sum writes them, paths under data/.
sums_of() {
    (cd "$1" && find . -type f ! -name japanese-help.chm | sed 's|^\./||' | LC_ALL=C sort |
        while read -r file; do sha256sum "$file"; done)
}

art=${MOFU_ART:-}
if [ -z "$art" ]; then
    cmake --preset debug >/dev/null
    cmake --build --preset debug --target mofu-art
    art=build/debug/bin/mofu-art
fi

if [ -n "$into" ]; then
    mkdir -p "$into"
    "$art" "$into" >/dev/null
    MOFU_ICON_DIR="$into/icons" sh data/help/build-chm.sh data/help "$into/mofu.chm" >/dev/null
    if ! sums_of "$into" | cmp -s - "$sums"; then
        sums_of "$into" | diff "$sums" - >&2 || true
        echo "the files made from the sources are not the committed ones (above: - committed, + made)" >&2
        exit 1
    fi
    echo "made $(wc -l <"$sums") data files in $into, the committed ones byte for byte"
    exit 0
fi

if ! $check; then
    "$art" data
    "$art" --check data
    sh data/help/build-chm.sh
    # The tests' Japanese book, in code page 932 as Japanese help compilers write them.
    sh data/help/build-chm.sh tests/platform/japanese-help tests/platform/japanese-help.chm CP932
    # The sums the package build checks what it makes against.
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    "$art" "$scratch" >/dev/null
    sh data/help/build-chm.sh data/help "$scratch/mofu.chm" >/dev/null
    sums_of "$scratch" >"$sums"
    # The build copies the data files beside the program when it is configured.
    if [ -z "${MOFU_ART:-}" ]; then cmake --preset debug >/dev/null; fi
    exit 0
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$art" "$scratch" >/dev/null
sh data/help/build-chm.sh data/help "$scratch/mofu.chm" >/dev/null
sh data/help/build-chm.sh tests/platform/japanese-help "$scratch/japanese-help.chm" CP932 >/dev/null
differ=0
made=0
for file in $(cd "$scratch" && find . -type f | sort); do
    made=$((made + 1))
    committed=data/${file#./}
    [ "$file" = ./japanese-help.chm ] && committed=tests/platform/japanese-help.chm
    if ! cmp -s "$scratch/$file" "$committed"; then
        echo "differs from what the sources make: $committed" >&2
        differ=1
    fi
done
[ "$made" -gt 0 ] || { echo "nothing was made" >&2; exit 1; }
if ! sums_of "$scratch" | cmp -s - "$sums"; then
    echo "differs from what the sources make: $sums" >&2
    differ=1
fi
[ "$differ" -eq 0 ] || exit 1
echo "rebuild check: all $made data files are what their sources make"
