#!/usr/bin/env bash
# Runs one command under a private Xvfb and gives back its exit code:
#   with_xvfb.sh [-s "server arguments"] command [arguments...]
# The server picks its own display number and reports it (-displayfd) once it listens, so
# tests started side by side never race for a number, and the command never starts early.
# -noreset: an X server resets when its last client leaves, and a program started during the
# reset cannot connect (a test that runs the game several times in a row met exactly that).
# -r: no key repeats. A key's release can come more than the repeat delay after its press when
# the machine is busy, and the repeats would be keys the test never typed.
set -euo pipefail

server_args="-screen 0 1280x1024x24"
if [ "${1:-}" = "-s" ]; then
    server_args=$2
    shift 2
fi
[ $# -gt 0 ] || { echo "usage: $0 [-s \"server arguments\"] command..." >&2; exit 2; }

tmp=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# shellcheck disable=SC2086  # the server arguments are words
Xvfb -displayfd 3 $server_args -r -noreset -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 600); do  # up to a minute
    [ -s "$tmp/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$tmp/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
[ -s "$tmp/display" ] || { echo "Xvfb gave no display number" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$tmp/display")"

status=0
"$@" || status=$?
exit "$status"
