#!/usr/bin/env bash
# The command line of the real program: --help and --version print to standard output
# and end with 0, without a display; a failed write ends with an error. Any other
# argument is ignored, the toolkit's own options included: named files are not read
# (they are FIFOs, which would hang whoever opened them) and -platform chooses nothing.
# Usage: arguments_e2e.sh /path/to/mofu VERSION
set -u
program=$1
version=$2
. "$(dirname "$0")/e2e_lib.sh"

out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version 2>"$workdir/err") ||
    fail "--version exited with $?"
[ "$out" = "mofu $version" ] || fail "--version printed \"$out\""
[ ! -s "$workdir/err" ] || fail "--version wrote to standard error: $(cat "$workdir/err")"

out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" -x --help --version 2>"$workdir/err") ||
    fail "--help exited with $?"
[ "$(head -n 1 <<<"$out")" = "Usage: mofu [--help | --version]" ] || fail "--help printed \"$out\""
[ ! -s "$workdir/err" ] || fail "--help wrote to standard error: $(cat "$workdir/err")"

if [ -w /dev/full ]; then
    "$program" --version >/dev/full 2>/dev/null && fail "--version into a full disk reported success"
fi

mkfifo "$workdir/style.qss" "$workdir/named"
cd "$workdir"
"$program" -platform nowhere -stylesheet "$workdir/style.qss" -stylesheet="$workdir/style.qss" \
    -platformpluginpath "$workdir" "$workdir/named" >"$log" 2>&1 &
pid=$!
main=$(wait_for visible_window "^もふつみき$") || fail "no main window with arguments given"
keys_to "$main" alt+g x
wait_exit
[ "$code" -eq 0 ] || fail "exit code $code"
echo "arguments_e2e: passed"
