#!/usr/bin/env bash
# One entry for a fresh Debian 12 machine. Idempotent: installs only what is missing.
#   ./dev.sh play   install, build (release) and start the game
#   ./dev.sh test   install, build and run every test twice: in a debug build and
#                   under AddressSanitizer and UndefinedBehaviorSanitizer (asan)
set -euo pipefail
cd "$(dirname "$0")"

install_missing() {
    local missing=()
    while read -r package; do
        [[ -z "$package" || "$package" == \#* ]] && continue
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
            missing+=("$package")
    done < scripts/packages.txt
    [[ ${#missing[@]} -eq 0 ]] && return
    local sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq \
        "${missing[@]}"
}

build() {
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1"
}

case "${1:-}" in
    play)
        install_missing
        build release
        exec build/release/bin/mofu
        ;;
    test)
        install_missing
        for preset in debug asan; do
            build "$preset"
            ctest --preset "$preset" --parallel "$(nproc)"
        done
        ;;
    *)
        echo "usage: $0 play|test" >&2
        exit 2
        ;;
esac
