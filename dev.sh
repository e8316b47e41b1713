#!/usr/bin/env bash
# One entry for a fresh Debian 12 or 13 machine. Idempotent: installs only what is missing.
#   ./dev.sh play          install, build (release) and start the game
#   ./dev.sh test          install, build and run every test: the tests that want the program
#                          unsanitized in a plain debug build of the programs (programs), then
#                          every test under AddressSanitizer and UndefinedBehaviorSanitizer
#                          (asan); then the programs and their plain tests again in a Debian 13
#                          root (test-debian13), and the Debian package (package); prints at
#                          its end how long each phase took
#   ./dev.sh test-debian13 only the Debian 13 phases: the root is made once (mmdebstrap, kept
#                          in ~/.cache/mofu/debian13 or $MOFU_CACHE_DIR/debian13), the
#                          programs built and the plain tests run in it (scripts/debian13.sh)
#   ./dev.sh package       only the Debian package: built from debian/ in a clean Debian 13
#                          root twice and compared, lintian, autopkgtest of the installed
#                          game (scripts/package_build.sh; packages and logs in build/package/)
#   ./dev.sh install       only install what is missing
#   ./dev.sh build PRESET  only configure and build a preset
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

# Runs one phase of the test command and notes how long it took; the list is printed when the
# command ends, a failed phase marked as such.
phase_lines=()
phase_name=
phase_start=
phase() {
    phase_name=$1
    shift
    phase_start=$SECONDS
    "$@"
    phase_lines+=("$(phase_line "$phase_name" "$phase_start" "")")
    phase_name=
}
phase_line() {
    local seconds=$((SECONDS - $2))
    printf '  %-22s %3d:%02d%s' "$1" $((seconds / 60)) $((seconds % 60)) "$3"
}
print_phases() {
    [[ -n "$phase_name" ]] && phase_lines+=("$(phase_line "$phase_name" "$phase_start" "  (failed)")")
    echo
    echo "Time taken:"
    printf '%s\n' "${phase_lines[@]}"
    phase_line "all" 0 ""
    echo
}

# The programs and their plain tests in a Debian 13 root, the machine's own release aside.
debian13_phases() {
    phase "Debian 13 root" scripts/debian13.sh prepare
    phase "Debian 13 building" scripts/debian13.sh run ./dev.sh build programs
    phase "Debian 13 testing" scripts/debian13.sh run ctest --preset programs --parallel "$(nproc)"
}

case "${1:-}" in
    install)
        install_missing
        ;;
    build)
        [[ $# -eq 2 ]] || { echo "usage: $0 build PRESET" >&2; exit 2; }
        build "$2"
        ;;
    play)
        install_missing
        build release mofu mofuhelp  # the game and its help engine; the data is copied when configuring
        exec build/release/bin/mofu
        ;;
    test)
        trap print_phases EXIT
        phase "installing" install_missing
        # Every test runs under the sanitizers, where it finds most; those whose verdict wants
        # the program plain (timing, packaging) run in a plain build first.
        for preset in programs asan; do
            phase "building $preset" build "$preset"
            phase "testing $preset" ctest --preset "$preset" --parallel "$(nproc)"
        done
        debian13_phases
        phase "Debian package" scripts/package_build.sh
        ;;
    package)
        trap print_phases EXIT
        phase "installing" install_missing
        phase "Debian package" scripts/package_build.sh
        ;;
    test-debian13)
        trap print_phases EXIT
        phase "installing" install_missing
        debian13_phases
        ;;
    *)
        echo "usage: $0 play|test|test-debian13|package|install|build PRESET" >&2
        exit 2
        ;;
esac
