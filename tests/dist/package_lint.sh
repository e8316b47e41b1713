#!/usr/bin/env bash
# The package as a distribution checks it. lintian, pedantic and with its notes, finds
# nothing but the two pictures kept beside the program on purpose (the program reads
# them from its own folder, usr/lib/games/mofu). hardening-check passes on the packed
# binaries, which carry no .comment section. The copyright file is machine-readable.
# hardening-check's checks that do not apply are left out. Control flow (x86's IBT/SHSTK
# marks): Debian 12's build flags do not ask for it; Debian 13's do (-fcf-protection), but
# on both the C start files carry no mark, so no program linked there gets one. Branch
# protection (arm64's BTI/PAC marks, a check Debian 13's hardening-check added): asked for
# on arm64 only, where it applies. Fortify: it is seen only in a checked call
# (__memcpy_chk and such), which the compiler emits only where a buffer's size is known at
# compile time; in this game, as in Debian's own Qt libraries, none is, and the verdict is
# "only unprotected functions".
# That every object was compiled with fortify is read from the build's compile commands
# instead; a build without the optimiser cannot fortify and is not asked to.
# Usage: package_lint.sh BUILD_DIR FORTIFIED(ON|OFF) HOMEPAGE
set -u
build=$1
fortified=$2
homepage=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/pkg/*.deb)

lintian --pedantic --display-info "$deb" >"$work/lintian.txt" 2>&1
echo "lintian --pedantic --display-info:"
sed 's/^/  /' "$work/lintian.txt"
allowed='^P: mofu: image-file-in-usr-lib \[usr/lib/games/mofu/mofu(demo|patn)\.bmp\]$'
allowed="$allowed|^running with root privileges is not recommended!$"
[ "$fortified" = ON ] || allowed="$allowed|^I: mofu: hardening-no-fortify-functions "
unexpected=$(grep -Ev "$allowed" "$work/lintian.txt")
[ -z "$unexpected" ] || fail "lintian found more: $unexpected"

[ "$(dpkg-deb -f "$deb" Homepage)" = "$homepage" ] || fail "Homepage: $(dpkg-deb -f "$deb" Homepage)"

root="$work/root"
dpkg-deb -x "$deb" "$root"
head -n 1 "$root/usr/share/doc/mofu/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not machine-readable"
if [ "$fortified" = ON ]; then
    unfortified=$(grep '"command":' "$build/compile_commands.json" | grep -cv -- '-D_FORTIFY_SOURCE=[23]')
    [ "$unfortified" -eq 0 ] || fail "$unfortified objects compiled without fortify"
fi
options=(--nocfprotection --nofortify)
if [ "$(dpkg --print-architecture)" != arm64 ] && hardening-check --help 2>&1 | grep -q -- --nobranchprotection; then
    options+=(--nobranchprotection)
fi
for binary in usr/lib/games/mofu/mofu usr/lib/games/mofu/libmofuhelp.so; do
    hardening-check "${options[@]}" "$root/$binary" | sed "s|$root/||" | tee "$work/hardening.txt"
    [ "${PIPESTATUS[0]}" -eq 0 ] || fail "hardening-check failed on $binary"
    if readelf -S "$root/$binary" | grep -q '\.comment'; then fail "$binary keeps its .comment section"; fi
done
echo "package_lint: passed"
