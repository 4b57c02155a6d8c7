#!/usr/bin/env bash
# Builds zivo (build/) and starts it.
#
#     bash scripts/play.sh [screenshot.png]
#
# With a display ($DISPLAY) the game opens there. Without one it runs on a private Xvfb screen
# (1280 x 800, 96 DPI) with IceWM and its taskbar, and a fresh screenshot of the whole screen is
# written every two seconds (to /tmp/zivo-screen.png unless a path is given) until the game ends
# or Ctrl-C is pressed; the X server is stopped on the way out.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/setup-debian.sh || exit 1

jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p build
if ! cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >build/configure.log 2>&1; then
    cat build/configure.log
    exit 1
fi
cmake --build build --parallel "$jobs" --target zivo || exit 1

if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
    exec "$root/build/zivo"
fi

screenshot=${1:-/tmp/zivo-screen.png}
case "$screenshot" in
*.png) ;;
*) screenshot="$screenshot.png" ;;
esac
work=$(mktemp -d /tmp/zivo-play.XXXXXX)
server_pid='' manager_pid='' game_pid=''

cleanup() {
    trap - EXIT INT TERM
    for pid in "$game_pid" "$manager_pid" "$server_pid"; do
        [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
    done
    for pid in "$game_pid" "$manager_pid" "$server_pid"; do
        [[ -n "$pid" ]] && wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "play: stopped."; exit 130' INT
trap 'exit 143' TERM

# The X server, the window manager and the game run in sessions of their own, so that Ctrl-C
# reaches only this script, which then stops them in order.
# Xvfb writes the number of the display it chose to the descriptor given to -displayfd.
setsid Xvfb -displayfd 3 -screen 0 1280x800x24 -dpi 96 -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
    [[ -s "$work/display" ]] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
done
if [[ ! -s "$work/display" ]]; then
    echo "play: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
echo "play: private X server on $DISPLAY"

if command -v icewm >/dev/null 2>&1; then
    # Window titles in a Japanese face, so the About box's title reads.
    mkdir -p "$work/icewm"
    cp "$root/scripts/icewm/preferences" "$work/icewm/preferences"
    ICEWM_PRIVCFG="$work/icewm" setsid icewm >"$work/icewm.log" 2>&1 &
    manager_pid=$!
    # The figure stands on the work area's bottom edge: wait until the taskbar has reserved its
    # edge of the screen.
    for _ in $(seq 50); do
        xprop -root _NET_WORKAREA 2>/dev/null | grep -q '=' && break
        sleep 0.1
    done
fi

setsid "$root/build/zivo" &
game_pid=$!
echo "play: the game runs (process $game_pid)."
echo "play: a screenshot of the screen is written to $screenshot every 2 seconds."
echo "play: to click, e.g.: DISPLAY=$DISPLAY xdotool mousemove X Y click 1 (3 for the right button)"
echo "play: press Ctrl-C to stop."

while kill -0 "$game_pid" 2>/dev/null; do
    if import -window root "$work/screen.png" 2>/dev/null; then
        mv -f "$work/screen.png" "$screenshot"
    fi
    sleep 2
done
wait "$game_pid"
game_status=$?
game_pid=''
echo "play: the game ended with status $game_status."
exit "$game_status"
