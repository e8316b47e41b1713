#!/usr/bin/env bash
# The binary packages of two package builds (scripts/package_build.sh: other folders, umasks,
# time zones, locales and clock times, one with the tests and one without) must be the same
# bytes, and every packed file must carry the time of debian/changelog's entry.
# Usage: package_reproducible.sh FIRST_DIR SECOND_DIR VERSION
set -u
first=$1
second=$2
version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

debs=$(cd "$first" && ls ./*_"$version"_*.deb) || fail "no packages in $first"
for deb in $debs; do
    sha256sum "$first/$deb" "$second/$deb" | sed "s|  .*/|  |"
    [ -f "$second/$deb" ] || fail "the second build made no $deb"
    if ! cmp -s "$first/$deb" "$second/$deb"; then
        for dir in "$first" "$second"; do
            echo "== $dir/$deb" >&2
            dpkg-deb -c "$dir/$deb" >&2
        done
        fail "the two builds' $deb differ"
    fi
done
epoch=$(cd "$first/mofu-$version" && dpkg-parsechangelog -S Timestamp)
for deb in $debs; do
    stamps=$(dpkg-deb --fsys-tarfile "$first/$deb" | TZ=UTC tar -tv --full-time | awk '{print $4 "T" $5 "Z"}' | sort -u)
    [ "$stamps" = "$(date -u -d "@$epoch" +%Y-%m-%dT%H:%M:%SZ)" ] ||
        fail "$deb's files are dated $stamps, not the changelog's $epoch"
done
echo "package_reproducible: passed ($(echo $debs))"
