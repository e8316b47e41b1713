#!/bin/sh
# Fetches help files that others compiled, from Debian's archive, into the folder given,
# for real_help_files_test. It never fails: without the archive that test skips.
set -u
dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# fetch PACKAGE FILE: FILE from the package, unless the folder already has it.
fetch() {
    [ -s "$dir/$2" ] && return 0
    mkdir -p "$work/$1"
    if (cd "$work/$1" && timeout 300 apt-get download -q "$1") >"$work/$1.log" 2>&1 &&
        dpkg-deb -x "$work/$1"/"$1"_*.deb "$work/$1/unpacked"; then
        found=$(find "$work/$1/unpacked" -name "$2" | head -n 1)
        if [ -n "$found" ]; then
            mkdir -p "$dir"
            cp "$found" "$dir/$2.part" && mv "$dir/$2.part" "$dir/$2"
        fi
    fi
    [ -s "$dir/$2" ] || { echo "no $2: could not fetch $1"; cat "$work/$1.log"; }
}

fetch lazarus-doc-2.2 lcl.chm
fetch clamav-testfiles clam.chm
fetch openmcdf OpenMCDF.chm
exit 0
