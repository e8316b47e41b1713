#!/usr/bin/env bash
# The Debian package built, checked and tested as a distribution does it, in Debian 13 roots
# that hold only what each step declares:
#   1. `dpkg-buildpackage -us -uc` (source and binary) in a root of build-essential and the
#      build dependencies debian/control declares, nothing else, with the tests
#      (dh_auto_test); the network is cut off.
#   2. The same again, binary only and without the tests, from the source package of 1
#      unpacked in another folder, under another umask, time zone, locale and clock time: the
#      binary packages must be the same bytes (tests/dist/package_reproducible.sh).
#   3. lintian and hardening-check (tests/dist/package_lint.sh), in the build root with
#      lintian and devscripts added.
#   4. autopkgtest (debian/tests/control), with its null runner inside a root that is a plain
#      Debian 13 system: apt, autopkgtest, the tests' dependencies and the package's
#      (the runner installs the package itself); no build dependency is there.
# Usage: scripts/package_build.sh [prepare | OUT_DIR]
#   prepare  only make the build root. Else everything, the packages and logs left in
#            OUT_DIR (default build/package/).
# The roots are made once (mmdebstrap) and kept in $MOFU_CACHE_DIR/package (default
# ~/.cache/mofu/package), named by what they hold, so a later run fetches nothing; every step
# runs on a throwaway overlay of its root. Packages come from the archive this machine's apt
# uses. Needs root (else it asks sudo).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
. scripts/debian_archive.sh
[ "$(id -u)" -eq 0 ] || exec sudo --preserve-env=MOFU_CACHE_DIR,XDG_CACHE_HOME,HOME,DEB_BUILD_OPTIONS "$0" "$@"
cache=${MOFU_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/mofu}/package
die() { echo "package_build.sh: $*" >&2; exit 1; }

# The unprivileged user the builds and tests run as, in every root.
builder_uid=2000
add_builder() {
    echo "builder:x:$builder_uid:$builder_uid:package builder:/home/builder:/bin/sh" >>"$1/etc/passwd"
    echo "builder:x:$builder_uid:" >>"$1/etc/group"
    echo "builder:!:20000::::::" >>"$1/etc/shadow"  # su (autopkgtest's) checks the account
    install -d -o "$builder_uid" -g "$builder_uid" "$1/home/builder"
}

key_of() { sha256sum | cut -c1-16; }
build_key=$( { echo "$debian_release buildd"; sed -n '/^Build-Depends:/,/^[A-Z][a-z-]*:/p' debian/control; } | key_of)
build_root=$cache/build-$build_key
lint_layer=$cache/lint-$build_key

# Made once, by one run at a time.
make_cached() {  # folder command...
    local folder=$1
    shift
    [ -d "$folder" ] && return
    rm -rf --one-file-system "$folder.new"
    echo "Making $folder (once)"
    "$@" "$folder.new" >"$folder.log" 2>&1 || { tail -n 40 "$folder.log" >&2; die "making $folder failed (log: $folder.log)"; }
    mv "$folder.new" "$folder"
}

# build-essential, apt, and what `apt-get build-dep` installs for debian/control, as a buildd
# would: without recommended packages.
make_build_root() {
    debian_mmdebstrap_args "$1"
    # In a mount namespace of its own, so that what it mounts goes with it however it ends.
    unshare --mount --propagation private mmdebstrap --mode=root --variant=buildd --quiet \
        --aptopt='APT::Install-Recommends "false"' \
        --customize-hook='mkdir -p "$1/tmp/mofu/debian"' \
        --customize-hook='copy-in debian/control /tmp/mofu/debian' \
        --customize-hook='chroot "$1" apt-get build-dep -y /tmp/mofu' \
        --customize-hook='rm -rf "$1/tmp/mofu"' \
        "${mmdebstrap_args[@]}"
    add_builder "$1"
}

# lintian and hardening-check (devscripts), added over the build root.
make_lint_layer() {
    mkdir -p "$1/upper"
    in_root shared "$1/upper" "$build_root" -- sh -c \
        'apt-get update -qq && apt-get install -y -qq --no-install-recommends lintian devscripts && apt-get clean'
    mv "$1/upper" "$1.tmp" && rmdir "$1" && mv "$1.tmp" "$1"
}

# A plain system: apt, autopkgtest, the tests' dependencies (debian/tests/control) and the
# package's own, with the recommended packages a desktop's apt installs, and dpkg-dev, with
# which autopkgtest unpacks the source package. The package lists stay, so that apt can tell
# that everything the tests want is there while the network is cut off.
test_packages() {  # the built .deb
    {
        echo autopkgtest
        echo dpkg-dev
        sed -n 's/^Depends: *//p' debian/tests/control | tr ',' '\n' | grep -v '@'
        dpkg-deb -f "$1" Depends Recommends | sed 's/^[A-Za-z-]*: //' | tr ',' '\n' | sed 's/|.*//'
    } | sed 's/(.*)//; s/^ *//; s/ *$//' | grep -v '^$' | sort -u
}
make_test_root() {
    debian_mmdebstrap_args "$1"
    unshare --mount --propagation private mmdebstrap --mode=root --variant=apt --quiet --include="$(paste -sd, "$test_list")" \
        --skip=cleanup/apt/lists \
        --aptopt='APT::Install-Recommends "true"' "${mmdebstrap_args[@]}"
    add_builder "$1"
}

# Runs a command in a root made of read-only layers (the first on top) under a throwaway
# upper layer of its own, or the given one; $work/share is the root's /share.
#   in_root private|shared [UPPER] LAYER... -- COMMAND...
in_root() {
    local network=$1 namespaces=(--mount --pid --fork --propagation private)
    shift
    [ "$network" = private ] && namespaces+=(--net)
    unshare "${namespaces[@]}" "$here/scripts/package_build.sh" --inside "$network" "$@"
}
inside() {
    local network=$1 upper= layers=() step
    shift
    case "$1" in */upper) upper=$1; shift ;; esac
    while [ "$1" != -- ]; do layers+=("$1"); shift; done
    shift
    step=$(mktemp -d "${work:-/var/tmp}/step.XXXXXX")
    [ -n "$upper" ] || { upper=$step/upper; mkdir "$upper"; }
    mkdir "$step/work" "$step/root"
    mount -t overlay overlay -o "lowerdir=$(IFS=:; echo "${layers[*]}"),upperdir=$upper,workdir=$step/work" "$step/root"
    debian_mount_system "$step/root"
    [ "$network" = private ] && ip link set lo up
    cp /etc/resolv.conf "$step/root/etc/resolv.conf" 2>/dev/null || true
    if [ -n "${work:-}" ]; then
        mkdir -p "$step/root/share"
        mount --bind "$work/share" "$step/root/share"
    fi
    exec chroot "$step/root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        LANG=C.UTF-8 TERM="${TERM:-dumb}" DEBIAN_FRONTEND=noninteractive "$@"
}

if [ "${1:-}" = --inside ]; then
    shift
    work=${MOFU_PACKAGE_WORK:-}
    inside "$@"
fi

mkdir -p "$cache"
exec 9>"$cache/lock"
flock 9
make_cached "$build_root" make_build_root
[ "${1:-}" = prepare ] && exit 0

version=$(dpkg-parsechangelog -l debian/changelog -S Version)
arch=$(dpkg --print-architecture)
out=$(mkdir -p "${1:-build/package}" && cd "${1:-build/package}" && pwd)
rm -rf "${out:?}"/*
work=$(mktemp -d /var/tmp/mofu-package.XXXXXX)
export MOFU_PACKAGE_WORK=$work
trap 'rm -rf --one-file-system "$work"' EXIT
mkdir -p "$work/share"
chown "$builder_uid:$builder_uid" "$work/share"
parallel=${MOFU_PACKAGE_PARALLEL:-$(nproc)}
as_builder() {  # umask time-zone locale command...
    local mask=$1 zone=$2 locale=$3
    shift 3
    echo "cd /share && umask $mask && exec env TZ=$zone LC_ALL=$locale HOME=/home/builder $*"
}
step() {  # name log command...
    local name=$1 log=$2 start=$SECONDS
    shift 2
    printf '%s ... ' "$name"
    if ! "$@" >"$out/$log" 2>&1; then
        echo "failed"
        tail -n 60 "$out/$log" >&2
        die "$name failed (log: $out/$log)"
    fi
    echo "done in $((SECONDS - start)) s"
}

# 1. From this tree's files as git knows them (uncommitted changes too), in a folder of the
# builder's; source and binary, with the tests.
mkdir -p "$work/share/first/mofu-$version"
git ls-files -z --cached --others --exclude-standard | grep -zv '^build/' |
    xargs -0 cp -P --parents -t "$work/share/first/mofu-$version" 2>/dev/null || true
git ls-files -z --deleted | (cd "$work/share/first/mofu-$version" && xargs -0 rm -f)
chown -R "$builder_uid:$builder_uid" "$work/share/first"
step "building the source and binary packages" build-first.log \
    in_root private "$build_root" -- chroot --userspec=$builder_uid:$builder_uid / sh -c \
    "$(as_builder 022 UTC C.UTF-8 "DEB_BUILD_OPTIONS=parallel=$parallel sh -c 'cd first/mofu-$version && dpkg-buildpackage -us -uc'")"

# 2. The source package of 1, unpacked elsewhere, binary only, without the tests, under
# another umask, time zone and locale, a while later on the clock.
step "building the binary packages again from the source package" build-second.log \
    in_root private "$build_root" -- chroot --userspec=$builder_uid:$builder_uid / sh -c \
    "$(as_builder 002 JST-9 C "DEB_BUILD_OPTIONS='nocheck parallel=$parallel' sh -c 'mkdir -p second/a/longer/path && cd second/a/longer/path && dpkg-source -x /share/first/mofu_$version.dsc mofu-$version && cd mofu-$version && dpkg-buildpackage -us -uc -b'")"
cp "$work/share/first"/mofu_"$version"* "$work/share/first"/mofu-dbgsym_"$version"* "$out/"
step "comparing the two builds" reproducible.log \
    tests/dist/package_reproducible.sh "$work/share/first" "$work/share/second/a/longer/path" "$version"

# 3. lintian and hardening-check on the .dsc, the .changes and the .debs.
make_cached "$lint_layer" make_lint_layer
step "lintian and hardening-check" lint.log \
    in_root private "$lint_layer" "$build_root" -- chroot --userspec=$builder_uid:$builder_uid / sh -c \
    "$(as_builder 022 UTC C.UTF-8 "sh -c 'cd first/mofu-$version && tests/dist/package_lint.sh /share/first $version'")"

# 4. autopkgtest, its null runner in a plain Debian 13 system: the testbed is that root.
test_list=$work/test-packages
test_packages "$out/mofu_${version}_$arch.deb" >"$test_list"
test_root=$cache/test-$( { echo "$debian_release apt"; cat "$test_list"; } | key_of)
make_cached "$test_root" make_test_root
mkdir -p "$work/share/autopkgtest"
chown "$builder_uid:$builder_uid" "$work/share/autopkgtest"
step "autopkgtest" autopkgtest.log \
    in_root private "$test_root" -- sh -c \
    "cd /share/first && autopkgtest --user=builder --output-dir=/share/autopkgtest/out mofu_${version}_$arch.changes -- null"
cp -r "$work/share/autopkgtest/out" "$out/autopkgtest"
echo "package_build: passed; the packages and logs are in $out"
