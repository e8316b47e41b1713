#!/usr/bin/env bash
# The Debian package, as cpack makes it from this build: its name, control fields and
# file list; lintian finds no error in it, and its metadata finds its desktop entry.
# Unpacked into a temporary root it runs: under a real window manager (openbox) whose
# menu is made from the package's desktop entry and icon, choosing the menu item starts
# the game from an unrelated working directory, the backdrop shows and Help opens the
# viewer. A picture of the screen, the game and the menu with its icon, is saved for
# people to look at.
# Usage: package_e2e.sh BUILD_DIR DATA_DIR VERSION SCREENSHOT.png
set -u
build=$1
data=$2
version=$3
screenshot=$4
. "$(dirname "$0")/e2e_lib.sh"

wm=
stop_wm() { if [ -n "$wm" ]; then kill "$wm" 2>/dev/null || true; fi; }
trap 'stop_wm; cleanup' EXIT

# The package's test builds pack the build folder they run in; a release folder packs
# the same files, stripped either way.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$workdir/pkg" >"$log" 2>&1 || fail "cpack failed"
deb="$workdir/pkg/mofu_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$workdir/pkg")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
for needed in fonts-ipafont-gothic fonts-motoya-l-maruberi libqt6gui6 libqt6widgets6 libmspack0; do
    field Depends | grep -qw -- "$needed" || fail "Depends lacks $needed: $(field Depends)"
done
if command -v lintian >/dev/null; then
    lintian "$deb" >"$workdir/lintian.txt" 2>&1
    if grep -q '^E:' "$workdir/lintian.txt"; then fail "lintian: $(grep '^E:' "$workdir/lintian.txt")"; fi
fi

root="$workdir/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
files=$(cd "$root" && find . ! -type d | sort)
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
[ "$(readlink "$root/usr/games/mofu")" = "../lib/games/mofu/mofu" ] || fail "usr/games/mofu is not the relative link"
# The metadata as a software centre reads it from the installed tree: its launchable
# must be the package's own desktop entry.
appstreamcli validate-tree --no-net "$root" >"$workdir/appstream.txt" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$workdir/appstream.txt")"

# A menu made from the desktop entry, as a desktop's menu would: its name, its icon
# looked up in the package's icon theme, its command on the path.
entry="$root/usr/share/applications/io.github.mofu.Mofu.desktop"
key() { sed -n "s/^$1=//p" "$entry"; }
icon="$root/usr/share/icons/hicolor/32x32/apps/$(key Icon).png"
[ -f "$icon" ] || fail "the entry's icon $(key Icon) is not in the theme"
[ "$(key StartupWMClass)" = mofu ] || fail "StartupWMClass=$(key StartupWMClass)"
mkdir -p "$workdir/openbox" "$workdir/elsewhere"
cat >"$workdir/openbox/menu.xml" <<MENU
<?xml version="1.0" encoding="UTF-8"?>
<openbox_menu xmlns="http://openbox.org/3.4/menu">
  <menu id="root-menu" label="Games">
    <item label="$(key Name)" icon="$icon"><action name="Execute"><command>$(key Exec)</command></action></item>
  </menu>
</openbox_menu>
MENU
sed -e "s|<file>menu.xml</file>|<file>$workdir/openbox/menu.xml</file>|" \
    -e '\|<file>/var/lib/openbox/debian-menu.xml</file>|d' /etc/xdg/openbox/rc.xml >"$workdir/openbox/rc.xml"
# openbox starts what it runs in its home: a folder of its own, not the program's.
HOME="$workdir/elsewhere" PATH="$root/usr/games:$PATH" openbox --config-file "$workdir/openbox/rc.xml" >"$workdir/openbox.log" 2>&1 &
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
[ "$(readlink "/proc/$pid/exe")" = "$root/usr/lib/games/mofu/mofu" ] || fail "the game runs $(readlink "/proc/$pid/exe")"
[ "$(readlink "/proc/$pid/cwd")" = "$workdir/elsewhere" ] || fail "the game runs in $(readlink "/proc/$pid/cwd")"
framed() { xprop -id "$main" _NET_FRAME_EXTENTS | grep -q = && echo yes; }
wait_for framed >/dev/null || fail "openbox did not frame the game"
expect_backdrop "$main" "$data"
xdotool windowmove "$main" 40 40
viewer=$(expect_help_opens "$main")
xdotool windowmove "$viewer" 420 40

# The game with its icon in the title bar, its help, and the menu entry with its icon,
# for people to look at.
open_menu 330 60
xwd -root -silent | convert xwd:- -crop 1280x640+0+0 +repage "$screenshot" || fail "no screenshot"
xdotool key Escape
keys_to "$main" alt+g x
wait_for process_gone >/dev/null || fail "the program did not end: $(ps -o pid=,stat=,args= --pid "$pid")"
pid=
echo "package_e2e: passed; screenshot: $screenshot"
