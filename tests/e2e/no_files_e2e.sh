#!/usr/bin/env bash
# A whole session of the real program writes nothing: a one-player game to its result,
# the monitor, Help and the version box, then Exit. Run four times: with and without
# XDG_RUNTIME_DIR, each with no sound server and with one running (found through the runtime
# folder, or through PULSE_SERVER where there is none). Each run has a fresh empty home and
# temporary folder; afterwards they are still empty, and the working directory (holding the
# pictures and the sound, which the game reads from there) and the program's own directory
# hold the same files with the same sizes and times as before. Where strace can follow the
# program, every call that makes, opens for writing, moves or removes a file is listed too,
# and there must be none. Usage: no_files_e2e.sh /path/to/mofu /path/to/data
set -u
program=$(realpath "$1")
data=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/e2e_lib.sh"
. "$here/sound_server.sh"
trap 'stop_sound_server; cleanup' EXIT

run_dir="$workdir/run"  # the log stays outside the directories watched
mkdir "$run_dir"
cp "$data/mofudemo.bmp" "$data/mofupatn.bmp" "$data/mofu.wav" "$run_dir/"
program_dir=$(dirname "$(readlink -f "$program")")
strace_works=
strace -f -o /dev/null true 2>/dev/null && strace_works=yes

session() {
    keys_to "$main" alt+g s
    play_game_to_the_end
    keys_to "$main" ctrl+d
    wait_for visible_window "^MOFU Debug$" >/dev/null || fail "Ctrl+D did not show the monitor"
    keys_to "$main" alt+h h
    wait_for visible_window '^もふつみき Help' >/dev/null || fail "Help opened no viewer"
    keys_to "$main" alt+h v
    box=$(wait_for visible_window '^Version$') || fail "Varsion opened no box"
    keys_to "$box" Return
    wait_for no_visible_window '^Version$' >/dev/null || fail "Enter did not close the version box"
    keys_to "$main" alt+g s  # a second game, left running
    xdotool windowraise "$main"  # from under the monitor, to be seen
    wait_for board_empty "$main" >/dev/null || fail "the second Game > Start showed no empty board"
}
game_heard() { pactl list short clients | grep -w mofu; }

# Calls that make, write, move or remove a file; the devices are left out (an all-zero
# cookie is read from /dev/zero).
writes_in() {
    grep -E '^[0-9]+ +(open|openat|creat|mkdir|mkdirat|symlink|symlinkat|link|linkat|rename|renameat2?|unlink|unlinkat|rmdir|truncate|chmod|fchmodat|mknod|mknodat)\(' "$1" |
        grep -Ev '^[0-9]+ +open(at)?\(.*O_RDONLY' |
        grep -Ev '"/dev/(null|zero|tty|dri/[^"]*)"' |
        grep -Ev 'mkdir(at)?\(.*= -1 EEXIST'
}

watched() { find "$run_dir" "$program_dir" -maxdepth 1 -printf '%p %s %T@\n' | sort; }

passed=()
run() {  # name, heard|silent, then the program's environment
    local name=$1 sound=$2 home=$workdir/home-$1 tmp=$workdir/tmp-$1 before after writes
    shift 2
    mkdir -m 700 "$home" "$tmp"
    before=$(watched)
    local command=(env -u XDG_RUNTIME_DIR -u PULSE_SERVER HOME="$home" TMPDIR="$tmp" "$@" "$program")
    [ -n "$strace_works" ] &&
        command=(strace -f -qq -e trace=%file -e status=successful -o "$workdir/trace-$name" "${command[@]}")
    (cd "$run_dir" && exec "${command[@]}") >"$log" 2>&1 &
    pid=$!
    main=$(wait_for visible_window "^もふつみき$") || fail "$name: no main window"
    session
    if [ "$sound" = heard ]; then
        wait_for game_heard >/dev/null || fail "$name: the game never reached the sound server; its clients: $(pactl list short clients | tr '\n' ';')"
    fi
    keys_to "$main" alt+g x
    wait_exit
    [ "$code" -eq 0 ] || fail "$name: exit code $code"
    after=$(watched)
    [ "$before" = "$after" ] || fail "$name: files changed:
$(diff <(echo "$before") <(echo "$after"))"
    writes=$(find "$home" "$tmp" -mindepth 1)
    [ -z "$writes" ] || fail "$name: written into the home or temporary folder:
$writes"
    if [ -n "$strace_works" ]; then
        writes=$(writes_in "$workdir/trace-$name")
        [ -z "$writes" ] || fail "$name: the program wrote:
$writes"
    fi
    passed+=("$name")
}

mkdir -m 700 "$workdir/empty-runtime"
run no-server-runtime-dir silent XDG_RUNTIME_DIR="$workdir/empty-runtime"
run no-server-no-runtime-dir silent
start_sound_server_retrying pulseaudio || fail "the sound server did not start"
run server-runtime-dir heard XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR"
run server-no-runtime-dir heard PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
stop_sound_server
echo "no_files_e2e: passed (${passed[*]}); $(wc -l <<<"$(watched)") entries unchanged; strace ${strace_works:-not available}"
