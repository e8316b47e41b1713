#!/usr/bin/env bash
# A whole session of the real program writes nothing and starts nothing: a one-player game to
# its result, the monitor, Help and the version box, then Exit. Run in every setup of the
# session's runtime folder (XDG_RUNTIME_DIR unset, empty, missing, open to others, another
# user's, and a right one), with no session bus and with one (dbus-run-session), with no sound
# server and with one running (found through the runtime folder, or through PULSE_SERVER where
# there is none). With no bus and D-Bus's X11 autolaunch installed, libdbus would start a bus
# daemon of its own that writes into the home folder and outlives the game. Each run has a
# fresh empty home and temporary folder; afterwards they are still empty, the runtime folders
# hold what they held (the missing one still missing), and the working directory (holding the
# pictures and the sound, which the game reads from there) and the program's own directory hold
# the same files with the same sizes and times as before; no process of the run is left. Where
# strace can follow the program, its file, socket and process calls are listed too, and none
# makes, writes, moves or removes a file, binds a socket or starts a process; none reaches a
# session bus, except the one there is. Usage: no_files_e2e.sh /path/to/mofu /path/to/data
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

# Every call that binds a socket (a socket's file is made so), and every process started:
# a fork or clone that is no thread, and every program run but the game itself (a failed run
# of a program would still need a successful fork first).
binds_and_processes_in() {
    grep -E '^[0-9]+ +bind\(' "$1"
    grep -E '^[0-9]+ +(fork|vfork|clone3?)\(' "$1" | grep -v CLONE_THREAD
    grep -E '^[0-9]+ +execve\(' "$1" | tail -n +2
}
# The session bus sockets reached.
bus_connections_in() { grep -E '^[0-9]+ +connect\(.*dbus' "$1"; }

runtimes=$workdir/runtimes  # the runtime folders of the setups
watched() {
    {
        find "$run_dir" "$program_dir" -maxdepth 1 -printf '%p %s %T@\n'
        find "$runtimes" -printf '%p %m %U\n'
    } | sort
}

# Processes of the run still there, found by its home folder in their environment.
left_of() { grep -lzx "HOME=$1" /proc/[0-9]*/environ 2>/dev/null | cut -d/ -f3; }
none_left_of() { [ -z "$(left_of "$1")" ] && echo none; }

passed=()
run() {  # name, heard|silent, bus|no-bus, then the program's environment
    local name=$1 sound=$2 bus=$3 home=$workdir/home-$1 tmp=$workdir/tmp-$1 before after found
    shift 3
    mkdir -m 700 "$home" "$tmp"
    before=$(watched)
    local command=("$program")
    # The leak checker cannot work in a traced program: off there, and only there.
    [ -n "$strace_works" ] &&
        command=(env ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
            strace -f -qq -e trace=%file,%network,%process -e status=successful
            -o "$workdir/trace-$name" "${command[@]}")
    [ "$bus" = bus ] && command=(dbus-run-session -- "${command[@]}")
    command=(env -u XDG_RUNTIME_DIR -u PULSE_SERVER -u DBUS_SESSION_BUS_ADDRESS HOME="$home"
        TMPDIR="$tmp" "$@" "${command[@]}")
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
    # What ends with the game (the test's own bus) is given a few seconds.
    if ! wait_for none_left_of "$home" >/dev/null; then
        found=$(left_of "$home")
        local listed
        listed=$(ps -o pid=,args= -p "$(echo $found | tr ' ' ,)")
        kill $found 2>/dev/null
        fail "$name: still running after the game's exit:
$listed"
    fi
    after=$(watched)
    [ "$before" = "$after" ] || fail "$name: files changed:
$(diff <(echo "$before") <(echo "$after"))"
    found=$(find "$home" "$tmp" -mindepth 1)
    [ -z "$found" ] || fail "$name: written into the home or temporary folder:
$found"
    if [ -n "$strace_works" ]; then
        found=$(writes_in "$workdir/trace-$name")
        [ -z "$found" ] || fail "$name: the program wrote:
$found"
        found=$(binds_and_processes_in "$workdir/trace-$name")
        [ -z "$found" ] || fail "$name: the program bound a socket or started a process:
$found"
        found=$(bus_connections_in "$workdir/trace-$name")
        if [ "$bus" = bus ]; then
            [ -n "$found" ] || fail "$name: the game never reached the session bus"
        else
            [ -z "$found" ] || fail "$name: the game reached a session bus where there is none:
$found"
        fi
    fi
    passed+=("$name")
}

# D-Bus's autolaunch is what would start a bus for the game.
command -v dbus-launch >/dev/null || fail "dbus-launch (dbus-x11) is not installed"
mkdir -m 700 "$runtimes" "$runtimes/empty" "$runtimes/theirs"
mkdir -m 755 "$runtimes/open"
# Another user's folder where the test may give one away; else the root folder, not ours.
theirs=$runtimes/theirs
chown 65534:65534 "$theirs" 2>/dev/null || theirs=/
run no-server-runtime-dir silent no-bus XDG_RUNTIME_DIR="$runtimes/empty"
run no-server-no-runtime-dir silent no-bus
run empty-runtime-dir silent no-bus XDG_RUNTIME_DIR=
run missing-runtime-dir silent no-bus XDG_RUNTIME_DIR="$runtimes/missing"
run open-runtime-dir silent no-bus XDG_RUNTIME_DIR="$runtimes/open"
run others-runtime-dir silent no-bus XDG_RUNTIME_DIR="$theirs"
# The test's own bus keeps its services' folder in the runtime folder: one outside those watched.
mkdir -m 700 "$workdir/bus-runtime"
run session-bus silent bus XDG_RUNTIME_DIR="$workdir/bus-runtime"
start_sound_server_retrying pulseaudio || fail "the sound server did not start"
run server-runtime-dir heard no-bus XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR"
run server-no-runtime-dir heard no-bus PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
stop_sound_server
echo "no_files_e2e: passed (${passed[*]}); $(wc -l <<<"$(watched)") entries unchanged; strace ${strace_works:-not available}"
