# shellcheck shell=bash
# A private sound server with a null sink, started as a desktop session starts it; sourced.
# Needs `workdir` (and `wait_for`) from e2e_lib.sh. Sets XDG_RUNTIME_DIR, where a client finds
# the server by itself, and a HOME of the servers' and the sound tools' own for everything
# started afterwards (a program under test may be given another).
#   start_sound_server pulseaudio|pipewire   0 when `pactl info` answers and the default sink is
#                                            the null sink `nullsink`; the server's output goes
#                                            to $workdir/server.log
#   stop_sound_server                        ends every process started for it
#   server_cpu_ticks                         the server processes' CPU time so far, in clock ticks
#   sink_state                               the null sink's RUNNING, IDLE or SUSPENDED
#   start_recording                          records the null sink's monitor into
#                                            $workdir/recording.raw and .times (see sound_check.py)
#                                            in the background ($recorder is the recorder)
#   reference_sound WAVE NAME EVENTS         plays a 44.1 kHz mono WAVE through a raw low-latency
#                                            stream, noting "reference NAME TIME" in EVENTS
# PipeWire's order is a session's: the bus, then pipewire; its socket must be there before the
# session manager starts (started back to back, wireplumber gives up now and then, nothing is
# linked, and clients wait for ever), then wireplumber and the PulseAudio server.

sound_pids=()
server_process_pids=()  # the ones that do the sound work, for server_cpu_ticks

export XDG_RUNTIME_DIR=$workdir/xdg HOME=$workdir/server-home
unset PULSE_SERVER PULSE_RUNTIME_PATH PULSE_COOKIE  # nothing leads to the desktop's own server
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$HOME"

stop_sound_server() {
    local p
    for p in "${sound_pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${sound_pids[@]}"; do wait "$p" 2>/dev/null || true; done
    sound_pids=()
    server_process_pids=()
}

null_sink() { pactl list short sinks | grep nullsink; }
socket_there() { [ -S "$1" ] && echo there; }

start_sound_server() {
    mkdir -p -m 700 "$XDG_RUNTIME_DIR/pulse"
    case $1 in
        pulseaudio)
            pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit=yes --use-pid-file=no \
                --log-target=file:"$workdir/server.log" \
                -L "module-null-sink sink_name=nullsink rate=44100 channels=2" \
                -L "module-native-protocol-unix auth-anonymous=1 socket=$XDG_RUNTIME_DIR/pulse/native" \
                -L "module-suspend-on-idle" &
            sound_pids+=($!)
            server_process_pids=($!)
            ;;
        pipewire)
            export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
            dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" >"$workdir/server.log" 2>&1 &
            sound_pids+=($!)
            wait_for socket_there "$XDG_RUNTIME_DIR/bus" >/dev/null || return 1
            pipewire >>"$workdir/server.log" 2>&1 &
            sound_pids+=($!)
            server_process_pids=($!)
            wait_for socket_there "$XDG_RUNTIME_DIR/pipewire-0" >/dev/null || return 1
            wireplumber >>"$workdir/server.log" 2>&1 &
            sound_pids+=($!)
            pipewire-pulse >>"$workdir/server.log" 2>&1 &
            sound_pids+=($!)
            server_process_pids+=($!)
            ;;
    esac
    wait_for pactl info >/dev/null || return 1
    if [ "$1" = pipewire ]; then
        pactl load-module module-null-sink sink_name=nullsink rate=44100 channels=2 >/dev/null || return 1
        wait_for null_sink >/dev/null || return 1
    fi
    # PipeWire takes the default only once the session manager has come up.
    wait_for default_is_null_sink >/dev/null
}

default_is_null_sink() {
    pactl set-default-sink nullsink && pactl info | grep -q '^Default Sink: nullsink$' && echo yes
}

# Tries twice: a server whose start fails once is started again, and says so.
start_sound_server_retrying() {
    start_sound_server "$1" && return 0
    echo "the $1 server did not start; starting it once more" >&2
    sed 's/^/  server: /' "$workdir/server.log" | tail -5 >&2
    stop_sound_server
    sleep 1
    start_sound_server "$1"
}

server_cpu_ticks() {
    local p total=0
    for p in "${server_process_pids[@]}"; do
        total=$((total + $(awk '{print $14 + $15}' "/proc/$p/stat")))
    done
    echo "$total"
}

# The null sink's state: RUNNING, IDLE or SUSPENDED.
sink_state() { pactl list short sinks | awk '$2 == "nullsink" {print $NF}'; }

start_recording() {
    parec --device=nullsink.monitor --format=s16le --rate=44100 --channels=2 --latency-msec=10 |
        /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/sound_record.py" \
            "$workdir/recording.raw" "$workdir/recording.times" &
    recorder=$!  # ends early only when the server drops the recording's connection
    sound_pids+=("$recorder")
    # The monitor starts delivering a while after parec starts; a minute at most.
    wait_for recording_started >/dev/null
}
recording_started() { [ -s "$workdir/recording.times" ] && echo started; }

# Latencies are given relative to the reference, so that the null sink rendering ahead of the
# clock flatters none.
reference_sound() {
    /usr/bin/python3 - "$@" <<'EOF'
import subprocess, sys, time, wave
with wave.open(sys.argv[1]) as w:
    pcm = w.readframes(w.getnframes())
player = subprocess.Popen(["pacat", "--raw", "--format=s16le", "--rate=44100", "--channels=1",
                           "--latency-msec=10"], stdin=subprocess.PIPE)
time.sleep(0.5)
with open(sys.argv[3], "a") as events:
    events.write(f"reference {sys.argv[2]} {time.time():.6f}\n")
player.stdin.write(pcm)
player.stdin.close()
player.wait()
EOF
    sleep 0.5
}
