#!/usr/bin/env bash
# Pasting into the monitor when no program owns the clipboard or the selection (Ctrl+V,
# Shift+Insert, a middle click) leaves the game running and the memo editable. A line of a
# million characters from another program is pasted in part and keeps the game waiting for
# no time to speak of, and nor does a clipboard owner that has stopped answering. Text offered
# in any one text type arrives as meant, a large one sent in pieces too.
# Usage: paste_e2e.sh /path/to/mofu
set -u
program=$1
. "$(dirname "$0")/e2e_lib.sh"

# The game has handled everything sent before and still runs: Ctrl+D in the main window hides
# the monitor; then it is opened again.
survived() {
    xdotool windowfocus --sync "$main"
    xdotool key ctrl+d
    wait_for no_visible_window '^MOFU Debug$' >/dev/null ||
        fail "the game $([ -n "$(process_gone)" ] && echo died || echo "stopped answering") after $1"
    open_monitor
}

# The memo's whole text, copied out of it, is `1`: copied again until it is, as a paste
# arrives while the game goes on.
memo_holds() {
    xdotool key ctrl+a ctrl+c
    [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$1" ] && echo yes
}
expect_memo() {
    wait_for memo_holds "$1" >/dev/null ||
        fail "$2: the memo holds \"$(xclip -o -selection clipboard 2>/dev/null | head -c 200)\""
}

cd "$workdir"
start_game
open_monitor
xdotool key ctrl+v
survived "Ctrl+V"
xdotool key shift+Insert
survived "Shift+Insert"
xdotool mousemove $((mx + 60)) $((my + 60)) click 2
survived "a middle click"

# Still an editable memo: typed text can be copied back out of it.
xdotool type typed
expect_memo typed "typed text"

owner=
stop_owner() {
    if [ -n "$owner" ]; then kill -CONT "$owner" 2>/dev/null; kill "$owner" 2>/dev/null; fi
    owner=
}
trap 'stop_owner; cleanup' EXIT

# A program owns the selection once it offers its targets.
owns() { xclip -o -selection "$1" -t TARGETS 2>/dev/null | grep -q . && echo yes; }

# Ctrl+D in the main window right after a paste: how long until the monitor is gone (ms).
hide_monitor_after() {
    local start=$(date +%s%N)
    xdotool windowfocus --sync "$main"
    xdotool key ctrl+d
    wait_for no_visible_window '^MOFU Debug$' >/dev/null || fail "the monitor stayed after $1"
    echo $(( ($(date +%s%N) - start) / 1000000 ))
}

# Empties the monitor; before an owner of the primary selection starts, as selecting the
# monitor's text makes the game that owner.
clear_monitor() {
    xdotool windowfocus --sync "$monitor"
    xdotool key ctrl+a BackSpace
}

paste_with() {
    xdotool windowfocus --sync "$monitor"
    case $1 in
        middle) xdotool mousemove $((mx + 60)) $((my + 60)) click 2 ;;
        menu) xdotool mousemove $((mx + 60)) $((my + 60)) click 3 key p ;;
        *) xdotool key "$1" ;;
    esac
}

head -c 1000000 /dev/zero | tr '\0' x >"$workdir/line"
clear_monitor
xclip -selection clipboard -quiet -i "$workdir/line" >/dev/null 2>&1 &
owner=$!
wait_for owns clipboard >/dev/null || fail "xclip did not take the clipboard"
paste_with ctrl+v
ms=$(hide_monitor_after "a pasted line of a million characters")
echo "paste_e2e: a line of 1,000,000 characters pasted: the game answered Ctrl+D after $ms ms"
[ "$ms" -lt 1500 ] || fail "the game answered Ctrl+D $ms ms after the paste"
open_monitor
memo_length() {
    xdotool key ctrl+a ctrl+c
    [ "$(xclip -o -selection clipboard 2>/dev/null | wc -c)" -eq 8000 ] && echo yes
}
wait_for memo_length >/dev/null ||
    fail "the memo holds $(xclip -o -selection clipboard | wc -c) characters, not 8,000"
stop_owner

# Text from another program, by each gesture and the context menu's Paste, arrives whole.
for gesture in ctrl+v shift+Insert middle menu; do
    selection=clipboard
    [ "$gesture" = middle ] && selection=primary
    clear_monitor
    printf 'もふ %s\n二行目' "$gesture" | xclip -selection "$selection" -quiet -i >/dev/null 2>&1 &
    owner=$!
    wait_for owns "$selection" >/dev/null || fail "xclip did not take the $selection selection"
    paste_with "$gesture"
    # Copying the memo's text takes the selections over from the owner, once it has answered.
    expect_memo "$(printf 'もふ %s\n二行目' "$gesture")" "$gesture"
    stop_owner
done

for gesture in ctrl+v middle menu; do
    selection=clipboard
    [ "$gesture" = middle ] && selection=primary
    clear_monitor
    echo "not to be pasted" | xclip -selection "$selection" -quiet -i >/dev/null 2>&1 &
    owner=$!
    wait_for owns "$selection" >/dev/null || fail "xclip did not take the $selection selection"
    kill -STOP "$owner"
    paste_with "$gesture"
    ms=$(hide_monitor_after "a paste from an owner that does not answer")
    echo "paste_e2e: $gesture from an owner that does not answer: the game answered Ctrl+D after $ms ms"
    [ "$ms" -lt 1500 ] || fail "the game answered Ctrl+D $ms ms after $gesture from an owner that does not answer"
    stop_owner
    open_monitor
done

# The memo's whole text, selected and read back through the primary selection, which leaves a
# clipboard owner alone; prints it when it is $1.
memo_holds() {
    xdotool windowfocus --sync "$monitor"
    xdotool key ctrl+a
    [ "$(xclip -o -selection primary 2>/dev/null)" = "$1" ] && echo yes
}
owner_offers() { xclip -o -selection "$1" -t TARGETS 2>/dev/null | grep -qxF -- "$2" && echo yes; }
owner_gone() { kill -0 "$owner" 2>/dev/null || echo gone; }

# Text that another program offers in one type only arrives as it was meant, by Ctrl+V from
# the clipboard and by a middle click from the primary selection. The owner ends once it has
# given its text (xclip counts no request for its types): only then is the memo read back,
# so that no selection of the test's takes the owner's place first.
while IFS='|' read -r gesture type bytes expected; do
    selection=clipboard
    [ "$gesture" = middle ] && selection=primary
    clear_monitor
    # shellcheck disable=SC2059  # the bytes are written as printf escapes
    printf "$bytes" | xclip -selection "$selection" -t "$type" -loops 1 -quiet -i >/dev/null 2>&1 &
    owner=$!
    wait_for owner_offers "$selection" "$type" >/dev/null || fail "xclip did not offer $type"
    paste_with "$gesture"
    wait_for owner_gone >/dev/null || fail "$gesture: the game did not ask for $type"
    owner=
    expected=$(printf "$expected")
    wait_for memo_holds "$expected" >/dev/null ||
        fail "$gesture of $type pasted \"$(xclip -o -selection primary)\", not \"$expected\""
    echo "paste_e2e: $gesture of $type: \"$expected\" arrived"
done <<'END'
ctrl+v|STRING|caf\351|café
ctrl+v|text/plain|caf\351|café
ctrl+v|text/plain;charset=utf-8|caf\303\251 もふ|café もふ
ctrl+v|TEXT|caf\351|café
middle|STRING|caf\351|café
middle|text/plain;charset=utf-8|もふ\n二行目|もふ\n二行目
END

# A text of three megabytes comes in pieces: the first piece gives the whole line the monitor
# takes.
head -c 3000000 /dev/zero | tr '\0' y >"$workdir/pieces"
clear_monitor
xclip -selection clipboard -quiet -i "$workdir/pieces" >/dev/null 2>&1 &
owner=$!
wait_for owner_offers clipboard UTF8_STRING >/dev/null || fail "xclip did not offer the large text"
paste_with ctrl+v
wait_for memo_holds "$(head -c 8000 "$workdir/pieces")" >/dev/null ||
    fail "the large text pasted $(xclip -o -selection primary | wc -c) characters, not 8,000"
stop_owner
echo "paste_e2e: a text of 3,000,000 bytes in pieces: its first 8,000 characters arrived"

keys_to "$main" alt+g x
wait_exit
[ "$code" -eq 0 ] || fail "exit code $code"
echo "paste_e2e: passed"
