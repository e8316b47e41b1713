#!/bin/sh
# Compiles the help pages in this folder into ../mofu.chm (or the file given) with chmcmd
# (Debian: fp-utils). Run it after changing a page, then commit the new mofu.chm and re-run
# cmake configure so the build copies it beside the program. The same pages give the same
# bytes: the compiler's time stamps are cleared.
# Usage: build-chm.sh [OUT.chm]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../mofu.chm"}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

command -v chmcmd >/dev/null || { echo "chmcmd not found: apt-get install fp-utils" >&2; exit 1; }

cp "$here"/*.html "$here"/*.css "$here"/*.hhc "$here"/*.hhp "$stage"/
# The pages show the game's own 32 x 32 mofu.
cp "$here/../icons/mofu32.png" "$stage"/

if ! (cd "$stage" && chmcmd --no-html-scan mofu.hhp) >"$stage/chmcmd.log" 2>&1 ||
    [ ! -s "$stage/mofu.chm" ]; then
    cat "$stage/chmcmd.log" >&2
    exit 1
fi

# chmcmd writes the first header GUID of the ITSF header twice, at 0x18 and at 0x28.
# The second one must be {7C01FD11-7BAA-11D0-9E0C-00A0C922E6EC}; readers that check it
# (libmspack does) reject the file otherwise. Write the right 16 bytes over it.
printf '\021\375\001\174\252\173\320\021\236\014\000\240\311\042\346\354' |
    dd of="$stage/mofu.chm" bs=1 seek=40 count=16 conv=notrunc status=none
python3 "$here/clear_chm_times.py" "$stage/mofu.chm"

cp "$stage/mofu.chm" "$out"
echo "wrote $out ($(wc -c <"$out") bytes)"
