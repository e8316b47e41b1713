# Sourced by the scripts that make Debian 13 roots (scripts/debian13.sh, scripts/package_build.sh):
# the archive's addresses and apt's settings as this machine's apt has them, and the mounts
# a root needs. Needs bash.

debian_release=trixie

# Every Debian suite of the machine's own release (bookworm, bookworm-updates,
# bookworm-security) becomes the same suite of Debian 13 at the same address.
debian_sources() {
    local own
    own=$(. /etc/os-release && echo "$VERSION_CODENAME")
    apt-get indextargets --format '$(SITE) $(RELEASE) $(COMPONENT) $(ORIGIN) $(IDENTIFIER)' |
        awk -v own="$own" -v new="$debian_release" '$4 == "Debian" && $5 == "Packages" &&
            ($2 == own || index($2, own "-") == 1) {
                print "deb " $1 " " new substr($2, length(own) + 1) " " $3 }' | sort -u
}

# apt's settings for reaching the archive (a snapshot's Release files are past their
# Valid-Until date; a proxy), as the machine's apt has them.
debian_apt_options() {
    apt-config dump | grep -E '^Acquire::(Check-Valid-Until|Check-Date|https?::Proxy) ' || true
}

# mmdebstrap's arguments for those sources and settings (into the array mmdebstrap_args).
debian_mmdebstrap_args() {
    local line list
    mmdebstrap_args=()
    while IFS= read -r line; do mmdebstrap_args+=(--aptopt="$line"); done < <(debian_apt_options)
    list=$(debian_sources)
    [ -n "$list" ] || { echo "this machine's apt names no Debian archive" >&2; return 1; }
    mmdebstrap_args+=("$debian_release" "$1")
    while IFS= read -r line; do mmdebstrap_args+=("$line"); done <<<"$list"
}

# In a private mount namespace: what a root needs to run programs, mounted into it.
debian_mount_system() {
    local root=$1
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --bind /dev "$root/dev"
    mount --bind /dev/pts "$root/dev/pts"
    mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
    mount -t tmpfs -o mode=1777,nosuid,nodev tmp "$root/tmp"
}
