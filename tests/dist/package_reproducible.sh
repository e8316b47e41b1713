#!/usr/bin/env bash
# Packs this build folder twice, with no SOURCE_DATE_EPOCH in the environment, under
# different umasks, time zones and clock times, and expects the two .debs to be the same
# bytes: their files carry the build's time stamp and fixed permissions, not the run's.
# Usage: package_reproducible.sh BUILD_DIR SOURCE_DATE_EPOCH
set -u
build=$1
epoch=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

pack() {  # folder umask time-zone
    (umask "$2" && env -u SOURCE_DATE_EPOCH TZ="$3" \
        cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/$1") >"$work/$1.log" 2>&1 ||
        { cat "$work/$1.log" >&2; fail "cpack failed under umask $2"; }
    ls "$work/$1"/*.deb
}
first=$(pack first 022 UTC)
sleep 1.1  # a later second on the clock
second=$(pack second 002 Asia/Tokyo)

sha256sum "$first" "$second" | sed "s|$work/||"
if ! cmp -s "$first" "$second"; then
    for deb in "$first" "$second"; do
        echo "== $deb" >&2
        dpkg-deb -c "$deb" | head -n 20 >&2
    done
    fail "the two packages differ"
fi
# And the stamp is the build's own, on every file.
stamps=$(dpkg-deb --fsys-tarfile "$first" | TZ=UTC tar -tv --full-time | awk '{print $4 "T" $5 "Z"}' | sort -u)
[ "$stamps" = "$(date -u -d "@$epoch" +%Y-%m-%dT%H:%M:%SZ)" ] ||
    fail "the packed files are dated $stamps, not the build's time stamp $epoch"
echo "package_reproducible: passed"
