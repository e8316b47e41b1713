#!/usr/bin/env bash
# `cmake --install` into a fresh prefix whose path has a space and double-byte
# characters: the program's folder holds exactly the program, the help engine and the
# data; bin/mofu is a relative link to it; started through the link from another
# working directory the game shows its backdrop and Help finds mofu.chm beside the
# link's target. Usage: install_e2e.sh BUILD_DIR DATA_DIR
set -u
build=$1
data=$2
. "$(dirname "$0")/e2e_lib.sh"

prefix="$workdir/インストール先 mofu"
cmake --install "$build" --prefix "$prefix" >"$log" 2>&1 || fail "cmake --install failed"

link="$prefix/bin/mofu"
[ -L "$link" ] || fail "bin/mofu is not a link"
[ "$(readlink "$link")" = "../lib/games/mofu/mofu" ] || fail "bin/mofu points to $(readlink "$link")"
program_files=$(cd "$prefix/lib/games/mofu" && ls | sort | tr '\n' ' ')
[ "$program_files" = "libmofuhelp.so mofu mofu.chm mofu.wav mofudemo.bmp mofupatn.bmp " ] ||
    fail "the program's folder holds: $program_files"
for file in share/applications/io.github.mofu.Mofu.desktop \
    share/metainfo/io.github.mofu.Mofu.metainfo.xml share/man/man6/mofu.6.gz \
    share/icons/hicolor/16x16/apps/io.github.mofu.Mofu.png \
    share/icons/hicolor/256x256/apps/io.github.mofu.Mofu.png; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
zcat "$prefix/share/man/man6/mofu.6.gz" | grep -qF "$prefix/lib/games/mofu/mofu.chm" ||
    fail "the manual page does not name the installed help file"
if find "$prefix" -name '*test*' -o -name '*bench*' -o -name 'mofu-art' | grep -q .; then
    fail "tests, benchmarks or the art tool were installed"
fi

mkdir "$workdir/elsewhere" && cd "$workdir/elsewhere"
"$link" >"$log" 2>&1 &
pid=$!
main=$(wait_for visible_window "^もふつみき$") || fail "no main window"
expect_backdrop "$main" "$data"
xdotool windowmove "$main" 0 0
expect_help_opens "$main" >/dev/null
keys_to "$main" alt+g x
wait_exit
[ "$code" -eq 0 ] || fail "exit code $code"
echo "install_e2e: passed"
