#!/usr/bin/env bash
# The installed Debian package (debian/tests/installed-game runs this in autopkgtest): its
# fields and file list; the libraries' packages in its dependencies; its metadata finds its
# desktop entry. Then, as a player meets it, under a real window manager (openbox) whose menu
# is made from the package's desktop entry and icon: choosing the menu item starts the game
# from an unrelated working directory, the backdrop shows, a one-player game is played to its
# result box, Ctrl+D opens the monitor, Help the viewer and Varsion the version box, and Exit
# ends it with exit code 0. A picture of the screen, the game and the menu with its icon, is
# saved for people to look at. Run under a private X server (with_xvfb.sh).
# Usage: package_e2e.sh VERSION SCREENSHOT.png
set -u
version=$1
screenshot=$2
data=/usr/lib/games/mofu
. "$(dirname "$0")/e2e_lib.sh"

wm=
stop_wm() { if [ -n "$wm" ]; then kill "$wm" 2>/dev/null || true; fi; }
trap 'stop_wm; cleanup' EXIT

field() { dpkg-query -W -f "\${$1}" mofu; }
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
# The packages of the libraries the game and its help engine (loaded at run time) link, as
# this system has them (Debian 13 renamed some for the 64-bit time_t: libmspack0t64, ...).
owner() {
    local file
    file=$(ldd "$data/mofu" "$data/libmofuhelp.so" | sed -n "s/^\t$1 => \(.*\) (0x.*/\1/p" | head -n 1)
    [ -n "$file" ] || fail "no $1 on this system"
    dpkg-query -S "$(readlink -f "$file")" | cut -d: -f1
}
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
for needed in fonts-ipafont-gothic fonts-motoya-l-maruberi \
    "$(owner libQt6Gui.so.6)" "$(owner libQt6Widgets.so.6)" "$(owner libmspack.so.0)"; do
    echo "$depends" | grep -qx -- "$needed" || fail "Depends lacks $needed: $(field Depends)"
done
for binary in mofu libmofuhelp.so; do
    if ldd "$data/$binary" | grep -q 'not found'; then fail "$binary: $(ldd "$data/$binary" | grep 'not found')"; fi
done
files=$(dpkg-query -L mofu | while read -r f; do [ -d "$f" ] || echo ".$f"; done | sort)
expected="./usr/games/mofu
./usr/lib/games/mofu/libmofuhelp.so
./usr/lib/games/mofu/mofu
./usr/lib/games/mofu/mofu.chm
./usr/lib/games/mofu/mofu.wav
./usr/lib/games/mofu/mofudemo.bmp
./usr/lib/games/mofu/mofupatn.bmp
./usr/share/applications/io.github.mofu.Mofu.desktop
./usr/share/doc/mofu/changelog.gz
./usr/share/doc/mofu/copyright
./usr/share/icons/hicolor/128x128/apps/io.github.mofu.Mofu.png
./usr/share/icons/hicolor/16x16/apps/io.github.mofu.Mofu.png
./usr/share/icons/hicolor/256x256/apps/io.github.mofu.Mofu.png
./usr/share/icons/hicolor/32x32/apps/io.github.mofu.Mofu.png
./usr/share/icons/hicolor/48x48/apps/io.github.mofu.Mofu.png
./usr/share/icons/hicolor/64x64/apps/io.github.mofu.Mofu.png
./usr/share/man/man6/mofu.6.gz
./usr/share/metainfo/io.github.mofu.Mofu.metainfo.xml"
[ "$files" = "$expected" ] || fail "the package holds:
$files"
[ "$(readlink /usr/games/mofu)" = "../lib/games/mofu/mofu" ] || fail "usr/games/mofu is not the relative link"
# The metadata as a software centre reads it from the installed tree: its launchable
# must be the package's own desktop entry.
tree="$workdir/tree"
mkdir -p "$tree/usr/share/metainfo" "$tree/usr/share/applications"
cp /usr/share/metainfo/io.github.mofu.Mofu.metainfo.xml "$tree/usr/share/metainfo/"
cp /usr/share/applications/io.github.mofu.Mofu.desktop "$tree/usr/share/applications/"
appstreamcli validate-tree --no-net "$tree" >"$workdir/appstream.txt" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$workdir/appstream.txt")"

# A menu made from the desktop entry, as a desktop's menu would: its name, its icon
# looked up in the package's icon theme, its command on the path.
entry=/usr/share/applications/io.github.mofu.Mofu.desktop
key() { sed -n "s/^$1=//p" "$entry"; }
icon="/usr/share/icons/hicolor/32x32/apps/$(key Icon).png"
[ -f "$icon" ] || fail "the entry's icon $(key Icon) is not in the theme"
[ "$(key StartupWMClass)" = mofu ] || fail "StartupWMClass=$(key StartupWMClass)"
mkdir -p "$workdir/openbox" "$workdir/elsewhere"
cat >"$workdir/openbox/menu.xml" <<MENU
<?xml version="1.0" encoding="UTF-8"?>
<openbox_menu xmlns="http://openbox.org/3.4/menu">
  <menu id="root-menu" label="Games">
    <item label="$(key Name)" icon="$icon"><action name="Execute"><command>sh -c '$(key Exec); echo \$? &gt;$workdir/exit-code'</command></action></item>
  </menu>
</openbox_menu>
MENU
sed -e "s|<file>menu.xml</file>|<file>$workdir/openbox/menu.xml</file>|" \
    -e '\|<file>/var/lib/openbox/debian-menu.xml</file>|d' /etc/xdg/openbox/rc.xml >"$workdir/openbox/rc.xml"
# openbox starts what it runs in its home: a folder of its own, not the program's. The menu
# item records the game's exit code.
HOME="$workdir/elsewhere" PATH="$PATH:/usr/games" openbox --config-file "$workdir/openbox/rc.xml" >"$workdir/openbox.log" 2>&1 &
wm=$!
wait_for xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null || fail "openbox did not start"
wm_frames_windows || fail "openbox framed no window: $(cat "$workdir/openbox.log")"

# The root menu opens at the pointer; its one item lies just below and right of it: clicked
# once the menu is drawn there.
screen_part() { xwd -root -silent | convert xwd:- -crop "120x40+$1+$2" +repage "rgb:$3"; }
menu_shown() {
    screen_part "$1" "$2" "$workdir/menu-after.rgb"
    cmp -s "$workdir/menu-before.rgb" "$workdir/menu-after.rgb" || echo shown
}
open_menu() {
    screen_part "$1" "$2" "$workdir/menu-before.rgb"
    xdotool mousemove "$1" "$2" click 3
    wait_for menu_shown "$1" "$2" >/dev/null || fail "openbox's menu did not open at $1,$2"
}
open_menu 700 500
xdotool mousemove 730 510 click 1
main=$(wait_for visible_window "^もふつみき$") || fail "the menu item started no game"
pid=$(xdotool getwindowpid "$main")
[ "$(readlink "/proc/$pid/exe")" = /usr/lib/games/mofu/mofu ] || fail "the game runs $(readlink "/proc/$pid/exe")"
[ "$(readlink "/proc/$pid/cwd")" = "$workdir/elsewhere" ] || fail "the game runs in $(readlink "/proc/$pid/cwd")"
framed() { xprop -id "$main" _NET_FRAME_EXTENTS | grep -q = && echo yes; }
wait_for framed >/dev/null || fail "openbox did not frame the game"
expect_backdrop "$main" "$data"
xdotool windowmove "$main" 40 40

# A one-player game to its result box, then the monitor, the help and the version box.
keys_to "$main" alt+g s
play_game_to_the_end
open_monitor
[ -n "$(wait_for visible_window "^MOFU Debug$")" ] || fail "the monitor went"
xdotool windowmove "$monitor" 40 400
viewer=$(expect_help_opens "$main")
xdotool windowmove "$viewer" 420 40
keys_to "$main" alt+h v
box=$(wait_for visible_window '^Version$' | head -n 1) || fail "Varsion opened no box"

# The game with its icon in the title bar, its help, its monitor and version box, and the
# menu entry with its icon, for people to look at.
open_menu 330 60
xwd -root -silent | convert xwd:- -crop 1280x1024+0+0 +repage "$screenshot" || fail "no screenshot"
xdotool key Escape
keys_to "$box" Return
wait_for no_visible_window '^Version$' >/dev/null || fail "Enter did not close the version box"
keys_to "$main" alt+g x
wait_for process_gone >/dev/null || fail "the program did not end: $(ps -o pid=,stat=,args= --pid "$pid")"
pid=
code=$(wait_for cat "$workdir/exit-code") || fail "the menu item recorded no exit code"
[ "$code" = 0 ] || fail "the game ended with exit code $code"
echo "package_e2e: passed; screenshot: $screenshot"
