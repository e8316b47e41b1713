#!/bin/sh
# Fetches help files that others compiled, from Debian's archive, into the folder given,
# for real_help_files_test. It never fails: without the archive that test skips.
set -u
dir=$1
[ -s "$dir/lcl.chm" ] && exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if (cd "$work" && timeout 300 apt-get download -q lazarus-doc-2.2) >"$work/log" 2>&1 &&
    dpkg-deb -x "$work"/lazarus-doc-2.2_*.deb "$work/unpacked"; then
    found=$(find "$work/unpacked" -name lcl.chm | head -n 1)
    if [ -n "$found" ]; then
        mkdir -p "$dir"
        cp "$found" "$dir/lcl.chm.part" && mv "$dir/lcl.chm.part" "$dir/lcl.chm"
    fi
fi
[ -s "$dir/lcl.chm" ] || { echo "no real help files: could not fetch lazarus-doc-2.2"; cat "$work/log"; }
exit 0
