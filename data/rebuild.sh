#!/bin/sh
# Draws the game's pictures, icons and drop sound again from the art tool's code
# (data/art), checks them, and rebuilds the help file from its pages (data/help) and the
# tests' Japanese help book (tests/platform/help/japanese-help).
# The output is the same bytes every time; commit whatever changed.
#
#   data/rebuild.sh           write the files into data/
#   data/rebuild.sh --check   make them in a scratch folder and compare them, byte for
#                             byte, with the files in data/ and with data/data-files.sha256;
#                             fails on any difference.
#                             On an x86-64 machine it also runs the art tool as four other
#                             processors would (qemu-x86_64, Debian's qemu-user: a plain
#                             one, two Intel ones with FMA and AVX-512, an AMD one), so a
#                             picture whose bytes depend on the processor fails anywhere.
#   data/rebuild.sh --into DIR
#                             make the files the program reads into DIR (the package build
#                             does, as a distribution ships only what it makes); fails unless
#                             they are the bytes data/data-files.sha256 names, the committed
#                             files' sums (the source package leaves the help book out)
#
# The art tool is built in the debug preset unless MOFU_ART names one already built.
# MOFU_ART_CPUS names the emulated processors (empty for none: a sanitized art tool does
# not run under qemu-user, its shadow memory does not fit).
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
    sh data/help/build-chm.sh tests/platform/help/japanese-help tests/platform/help/japanese-help.chm CP932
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
art_files=$(cd "$scratch" && find . -type f | sort)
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
if ! sums_of "$scratch" | cmp -s - "$sums"; then
    echo "differs from what the sources make: $sums" >&2
    differ=1
fi

# The art again on other processors: each file as the committed one.
cpus=${MOFU_ART_CPUS-qemu64 Haswell Skylake-Server EPYC-Rome}
if [ -z "$cpus" ]; then
    :
elif [ "$(uname -m)" != x86_64 ]; then
    echo "not an x86-64 machine: the art is not drawn as other processors would" >&2
    cpus=""
elif ! command -v qemu-x86_64 >/dev/null; then
    echo "qemu-x86_64 (Debian package qemu-user) is needed to draw the art as other processors would" >&2
    exit 1
fi
for cpu in $cpus; do
    emulated="$scratch/on-$cpu"
    # qemu warns about every processor feature it does not emulate: not our concern.
    if ! qemu-x86_64 -cpu "$cpu" "$art" "$emulated" >/dev/null 2>"$scratch/$cpu.log"; then
        grep -v "TCG doesn't support requested feature" "$scratch/$cpu.log" >&2
        echo "the art tool failed on an emulated $cpu" >&2
        differ=1
        continue
    fi
    if [ "$(cd "$emulated" && find . -type f | sort)" != "$art_files" ]; then
        echo "the art tool made other files on an emulated $cpu" >&2
        differ=1
    fi
    for file in $(cd "$emulated" && find . -type f | sort); do
        if ! cmp -s "$emulated/$file" "data/${file#./}"; then
            echo "differs when drawn on an emulated $cpu: data/${file#./}" >&2
            differ=1
        fi
    done
done
[ "$differ" -eq 0 ] || exit 1
echo "rebuild check: all $made data files are what their sources make${cpus:+, the art also on $cpus}"
