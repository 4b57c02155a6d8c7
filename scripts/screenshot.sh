#!/usr/bin/env bash
# Makes the README's screenshots of the game in play, from the built game on a private X server:
#
#     bash scripts/screenshot.sh [--dark] [output.png]
#
# The desktop is plain light grey (#d0d0d0) and the output docs/screenshot.png; with --dark the
# desktop is near black (#111111) and the output docs/screenshot-dark.png. An output given as the
# argument is written instead.
#
# It builds zivo (build/), starts Xvfb (1280 x 800, 96 DPI) with IceWM and its taskbar, runs the
# game, clicks 下 on the scroll as a player would, waits until the ten ninjas stand and the
# question is shown, and writes the lower part of the screen (the game and the taskbar) to the
# output. Everything it started is stopped on the way out.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
desktop='#d0d0d0'
output=docs/screenshot.png
if [[ "${1:-}" == "--dark" ]]; then
    desktop='#111111'
    output=docs/screenshot-dark.png
    shift
fi
if [[ $# -gt 1 || "${1:-}" == -* ]]; then
    echo "usage: bash scripts/screenshot.sh [--dark] [output.png]" >&2
    exit 2
fi
output=${1:-$output}

bash scripts/setup-debian.sh || exit 1
mkdir -p build
if ! cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >build/configure.log 2>&1; then
    cat build/configure.log
    exit 1
fi
cmake --build build --parallel "$(nproc 2>/dev/null || echo 2)" --target zivo || exit 1

work=$(mktemp -d /tmp/zivo-screenshot.XXXXXX)
server_pid='' manager_pid='' background_pid='' game_pid=''
cleanup() {
    for pid in "$game_pid" "$background_pid" "$manager_pid" "$server_pid"; do
        [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
    done
    for pid in "$game_pid" "$background_pid" "$manager_pid" "$server_pid"; do
        [[ -n "$pid" ]] && wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
die() {
    echo "screenshot: $*" >&2
    exit 1
}

# wait_for <tenths of a second> <command...>: runs the command until it succeeds.
wait_for() {
    local tries=$1
    shift
    for _ in $(seq "$tries"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

Xvfb -displayfd 3 -screen 0 1280x800x24 -dpi 96 -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
server_pid=$!
wait_for 100 test -s "$work/display" || die "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

# IceWM with a Japanese face for its taskbar, as scripts/play.sh sets it up.
mkdir -p "$work/icewm"
cp "$root/scripts/icewm/preferences" "$work/icewm/preferences"
ICEWM_PRIVCFG="$work/icewm" icewm >"$work/icewm.log" 2>&1 &
manager_pid=$!
# A plain desktop of one colour instead of the theme's wallpaper, so that the screenshot says
# which desktop the pictures are seen on.
convert -size 8x8 "xc:$desktop" "$work/desktop.png" || die "convert failed"
ICEWM_PRIVCFG="$work/icewm" icewmbg --image="$work/desktop.png" --scaled=1 >"$work/icewmbg.log" 2>&1 &
background_pid=$!
wait_for 50 sh -c 'xprop -root _NET_WORKAREA 2>/dev/null | grep -q =' || die "IceWM did not start"

# The game runs from a copy in its own folder, with a configuration home of its own, so that its
# certificates stay out of build/ and a game the user is playing does not hold its lock.
cp build/zivo "$work/zivo"
XDG_CONFIG_HOME="$work/config" "$work/zivo" >"$work/zivo.log" 2>&1 &
game_pid=$!

# A window of the given size ("160x53"), as "x y".
window_at() {
    xwininfo -root -tree 2>/dev/null | grep -oE " $1\+[0-9]+\+[0-9]+ " | head -n1 |
        sed -E 's/.*\+([0-9]+)\+([0-9]+) /\1 \2/'
}
panel_shown() { [[ -n "$(window_at 160x53)" ]]; }
wait_for 100 panel_shown || die "the scroll did not come up: $(cat "$work/zivo.log")"
sleep 0.5
read -r panel_x panel_y <<<"$(window_at 160x53)"

# 下 is the left button of the scroll.
xdotool mousemove --sync $((panel_x + 40)) $((panel_y + 28)) click 1
# The ten ninjas come 200 ms apart; then the countdown (a 26 x 27 window) shows its 5 and, on 下,
# the scroll shows the question.
countdown_shown() { [[ -n "$(window_at 26x27)" ]]; }
wait_for 150 countdown_shown || die "the countdown did not come up"
sleep 0.3
kill -0 "$game_pid" 2>/dev/null || die "the game ended: $(cat "$work/zivo.log")"

import -window root "$work/screen.png" || die "import failed"
# The middle of the lower part of the screen: the line-up, the countdown, the scroll with its
# question, and the taskbar they stand on; 720 pixels wide, so a page shows it pixel for pixel.
mkdir -p "$(dirname "$output")"
convert "$work/screen.png" -gravity south -crop 720x240+0+0 +repage "$output" || die "convert failed"
echo "screenshot: wrote $output (desktop $desktop)"
