#!/usr/bin/env bash
# A Debian 13 ("trixie") root beside the machine's own release, for building and testing
# this clone there as a user of Debian 13 would.
#   scripts/debian13.sh prepare         make the root (once; mmdebstrap) and install into it
#                                       what scripts/packages.txt lists (as ./dev.sh does)
#   scripts/debian13.sh run COMMAND...  run COMMAND in the root, in this clone
# The root is kept in $MOFU_CACHE_DIR/debian13 (default ~/.cache/mofu/debian13), so only the
# first run fetches it. The clone is seen read-only from the root, at its own path, but for
# its build/: that is the clone's build/debian13/, so build/debian13/programs is the
# programs preset built on Debian 13.
# Packages come from the archive this machine's apt uses, with its apt settings.
# Every command runs in private mount, PID and network namespaces: /proc, /dev, /dev/pts,
# /sys, a private /tmp and a tmpfs /dev/shm are mounted there only, and all of them go, with
# every process the command left behind, when it ends however it ends. The private network
# keeps the tests' X servers and sound servers apart from the machine's own (X clients try
# the abstract socket first, and that is shared by every root on one network); only the
# installing has the machine's network.
# Needs root (the test command's CI runs as root; else it asks sudo).
set -euo pipefail

release=trixie
here=$(cd "$(dirname "$0")/.." && pwd)
cache=${MOFU_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/mofu}/debian13
root=$cache/root
# This clone's build folders for Debian 13, seen in the root as the clone's build/.
builds=$here/build/debian13

die() { echo "debian13.sh: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || exec sudo --preserve-env=MOFU_CACHE_DIR,XDG_CACHE_HOME,HOME "$0" "$@"

# The archive's addresses and apt's settings as this machine's apt has them, and the mounts
# of a root: shared with the package build's roots (scripts/package_build.sh).
. "$here/scripts/debian_archive.sh"
sources() { debian_sources; }
apt_options() { debian_apt_options; }

make_root() {
    local list options=() line
    list=$(sources)
    [ -n "$list" ] || die "this machine's apt names no Debian archive"
    while IFS= read -r line; do options+=(--aptopt="$line"); done < <(apt_options)
    rm -rf --one-file-system "$root.new"
    mkdir -p "$cache"
    echo "Making a Debian 13 root in $root (once)"
    # apt's own variant: only what is essential, apt, and git (the build's time stamp and the
    # licence check read the clone's history); the rest comes from scripts/packages.txt.
    # Recommended packages are installed, as apt does on a desktop.
    local suites=()
    while IFS= read -r line; do suites+=("$line"); done <<<"$list"
    # In a mount namespace of its own: whatever it mounts in the new root goes with it, even
    # when it is stopped halfway, and the next run's clean-up never meets a mounted /dev.
    unshare --mount --propagation private mmdebstrap --mode=root --variant=apt --include=git --quiet \
        --aptopt='APT::Install-Recommends "true"' "${options[@]}" \
        "$release" "$root.new" "${suites[@]}"
    # No service starts in the root while packages are installed.
    printf '#!/bin/sh\nexit 101\n' >"$root.new/usr/sbin/policy-rc.d"
    chmod 755 "$root.new/usr/sbin/policy-rc.d"
    mv "$root.new" "$root"
}

# Runs the rest of the arguments in the root, from inside fresh namespaces (below).
enter() {
    local network=$1
    shift
    local namespaces=(--mount --pid --fork --kill-child --propagation private)
    [ "$network" = private ] && namespaces+=(--net)
    mkdir -p "$builds"
    # unshare ignores TERM while it waits; killed, it takes the namespaces' first process with
    # it (--kill-child), and so every other one, and so their mounts.
    unshare "${namespaces[@]}" "$0" --inside "$here" "$builds" "$network" "$@" <&0 &
    local child=$!
    trap 'kill -KILL "$child" 2>/dev/null; exit 143' TERM INT HUP
    wait "$child"
}

# In the new namespaces: mount what a root needs, the clone read-only at its own path (and
# the git folder it shares with other worktrees, if any), the build folders writable over
# its build/, then chroot. The mounts are this namespace's only.
inside() {
    local clone=$1 build=$2 network=$3
    shift 3
    debian_mount_system "$root"
    [ "$network" = private ] && ip link set lo up
    cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
    mkdir -p "$root$clone"
    mount --bind "$clone" "$root$clone"
    local git_dir
    git_dir=$(git -C "$clone" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
    if [ -n "$git_dir" ] && [ "${git_dir#"$clone"/}" = "$git_dir" ]; then
        mkdir -p "$root$git_dir"
        mount --bind "$git_dir" "$root$git_dir"
        mount -o remount,bind,ro "$root$git_dir"
    fi
    mount --bind "$build" "$root$clone/build"
    mount -o remount,bind,ro "$root$clone"
    local environment=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
                       LANG="${LANG:-C.UTF-8}" TERM="${TERM:-dumb}" USER=root LOGNAME=root)
    [ -n "${SOURCE_DATE_EPOCH:-}" ] && environment+=(SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH")
    [ -n "${CMAKE_BUILD_PARALLEL_LEVEL:-}" ] &&
        environment+=(CMAKE_BUILD_PARALLEL_LEVEL="$CMAKE_BUILD_PARALLEL_LEVEL")
    exec chroot "$root" env -i "${environment[@]}" sh -c 'cd "$1" && shift && exec "$@"' sh "$clone" "$@"
}

case "${1:-}" in
    prepare)
        mkdir -p "$cache"
        exec 9>"$cache/lock"
        flock 9  # one preparation at a time, from any clone
        [ -d "$root" ] || make_root
        # What the clone's package list wants, as ./dev.sh installs it on a machine; the
        # fetched packages are not kept.
        if ! enter shared sh -c './dev.sh install && apt-get clean' >"$cache/install.log" 2>&1; then
            tail -n 40 "$cache/install.log" >&2
            die "installing into the root failed (log: $cache/install.log)"
        fi
        grep '^Installing:' "$cache/install.log" || true
        ;;
    run)
        shift
        [ $# -gt 0 ] || die "run what?"
        [ -d "$root" ] || die "no Debian 13 root yet: scripts/debian13.sh prepare"
        enter private "$@"
        ;;
    --inside)
        shift
        inside "$@"
        ;;
    *)
        echo "usage: $0 prepare | run COMMAND..." >&2
        exit 2
        ;;
esac
