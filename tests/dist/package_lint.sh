#!/usr/bin/env bash
# The package as a distribution checks it, in a Debian 13 root with its lintian
# (scripts/package_build.sh): lintian, pedantic and with its notes, on the .dsc, the .changes
# and the binary package, finds nothing but what is explained below; hardening-check passes
# on the packed binaries, which carry no .comment section; the copyright file is
# machine-readable.
# What lintian may say, and why it stays:
#   image-file-in-usr-lib (pedantic), executable-in-usr-lib (experimental): the program and
#     its two pictures are kept together on purpose, in usr/lib/games/mofu, where Debian keeps
#     a game's private files: the program reads its data from its own folder, and
#     usr/games/mofu is a link to it.
#   hardening-no-fortify-functions (information): see fortify below; every object was
#     compiled with it.
# The source package has no debian/upstream/metadata: it is native (lintian:
# upstream-metadata-in-native-source), and debian/control's Homepage is all there is to say.
# The test data in the source (the fuzzer's and the tests' help books) has overrides of its
# own, with their reasons, in debian/source/lintian-overrides.
# hardening-check's checks that do not apply are left out. Control flow (x86's IBT/SHSTK
# marks): Debian 13's build flags ask for it (-fcf-protection), but its C start files carry
# no mark, so no program linked there gets one. Branch protection (arm64's BTI/PAC marks):
# asked for on arm64 only, where it applies. Fortify: it is seen only in a checked call
# (__memcpy_chk and such), which the compiler emits only where a buffer's size is known at
# compile time; in this game, as in Debian's own Qt libraries, none is, and the verdict is
# "only unprotected functions". That every object was compiled with fortify is read from the
# build folder's compile commands instead.
# Usage: package_lint.sh DIR VERSION   (DIR holds the build's results and its tree)
set -u
dir=$1
version=$2
arch=$(dpkg --print-architecture)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$dir"
lintian --pedantic --display-info --display-experimental \
    "mofu_$version.dsc" "mofu_${version}_$arch.changes" "mofu_${version}_$arch.deb" >"$work/lintian.txt" 2>&1
echo "lintian --pedantic --display-info --display-experimental:"
sed 's/^/  /' "$work/lintian.txt"
allowed='^P: mofu: image-file-in-usr-lib \[usr/lib/games/mofu/mofu(demo|patn)\.bmp\]$'
allowed="$allowed"'|^X: mofu: executable-in-usr-lib \[usr/lib/games/mofu/mofu\]$'
allowed="$allowed"'|^I: mofu: hardening-no-fortify-functions \[usr/lib/games/mofu/(mofu|libmofuhelp\.so)\]$'
unexpected=$(grep -Ev "$allowed" "$work/lintian.txt")
[ -z "$unexpected" ] || fail "lintian found more: $unexpected"

root="$work/root"
dpkg-deb -x "mofu_${version}_$arch.deb" "$root"
head -n 1 "$root/usr/share/doc/mofu/copyright" |
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not machine-readable"
commands=$(ls mofu-"$version"/obj-*/compile_commands.json) || fail "the build folder kept no compile commands"
compiled=$(grep -c '"command":' "$commands")
unfortified=$(grep '"command":' "$commands" | grep -cv -- '-D_FORTIFY_SOURCE=[23]')
[ "$compiled" -gt 0 ] && [ "$unfortified" -eq 0 ] || fail "$unfortified of $compiled objects compiled without fortify"
options=(--nocfprotection --nofortify)
if [ "$arch" != arm64 ] && hardening-check --help 2>&1 | grep -q -- --nobranchprotection; then
    options+=(--nobranchprotection)
fi
for binary in usr/lib/games/mofu/mofu usr/lib/games/mofu/libmofuhelp.so; do
    hardening-check "${options[@]}" "$root/$binary" | sed "s|$root/||" | tee "$work/hardening.txt"
    [ "${PIPESTATUS[0]}" -eq 0 ] || fail "hardening-check failed on $binary"
    if readelf -S "$root/$binary" | grep -q '\.comment'; then fail "$binary keeps its .comment section"; fi
done
echo "package_lint: passed"
