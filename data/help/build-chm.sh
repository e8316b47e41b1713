#!/bin/sh
# Compiles the help pages in this folder into ../mofu.chm with chmcmd (Debian: fp-utils).
# Run it after changing a page, then commit the new mofu.chm and re-run cmake configure
# so the build copies it beside the program. The same pages give the same bytes: the
# compiler's time stamps are cleared.
#
#   build-chm.sh [SOURCE-FOLDER OUTPUT [CODE-PAGE]]
#
# compiles another book the same way (the test books): the one project file in
# SOURCE-FOLDER names its pages. With CODE-PAGE (e.g. CP932) the pages, contents and project
# file, written in UTF-8, are converted to it first, as help compilers on Windows write them.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source=${1:-$here}
out=${2:-$here/../mofu.chm}
code_page=${3:-}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

command -v chmcmd >/dev/null || { echo "chmcmd not found: apt-get install fp-utils" >&2; exit 1; }

for file in "$source"/*.html "$source"/*.css "$source"/*.hhc "$source"/*.hhp; do
    [ -f "$file" ] || continue
    if [ -n "$code_page" ]; then
        iconv -f UTF-8 -t "$code_page" "$file" >"$stage/$(basename "$file")"
    else
        cp "$file" "$stage"/
    fi
done
# The pages show the game's own 32 x 32 mofu (from MOFU_ICON_DIR when the icons were made
# elsewhere).
cp "${MOFU_ICON_DIR:-$here/../icons}/mofu32.png" "$stage"/
project=$(cd "$stage" && ls *.hhp)
compiled=$(sed -n 's/^Compiled file=\(.*\)$/\1/p' "$stage/$project" | tr -d '\r')

if ! (cd "$stage" && chmcmd --no-html-scan "$project") >"$stage/chmcmd.log" 2>&1 ||
    [ ! -s "$stage/$compiled" ]; then
    cat "$stage/chmcmd.log" >&2
    exit 1
fi

# chmcmd writes the first header GUID of the ITSF header twice, at 0x18 and at 0x28.
# The second one must be {7C01FD11-7BAA-11D0-9E0C-00A0C922E6EC}; readers that check it
# (libmspack does) reject the file otherwise. Write the right 16 bytes over it.
printf '\021\375\001\174\252\173\320\021\236\014\000\240\311\042\346\354' |
    dd of="$stage/$compiled" bs=1 seek=40 count=16 conv=notrunc status=none
python3 "$here/clear_chm_times.py" "$stage/$compiled"

cp "$stage/$compiled" "$out"
echo "wrote $out ($(wc -c <"$out") bytes)"
