#!/usr/bin/env bash
# One entry for a fresh Debian 12 machine. Idempotent: installs only what is missing.
#   ./dev.sh play   install, build (release) and start the game
#   ./dev.sh test   install, build (debug) and run every test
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

# Configures the preset and builds the targets given, or everything.
build() {
    local preset=$1
    shift
    cmake --preset "$preset" >/dev/null
    local targets=()
    [[ $# -gt 0 ]] && targets=(--target "$@")
    cmake --build --preset "$preset" "${targets[@]}"
}

case "${1:-}" in
    play)
        install_missing
        build release mofu mofuhelp  # the game and its help engine; the data is copied when configuring
        exec build/release/bin/mofu
        ;;
    test)
        install_missing
        build debug
        ctest --preset debug
        ;;
    *)
        echo "usage: $0 play|test" >&2
        exit 2
        ;;
esac
