#!/usr/bin/env bash
# Builds the game, the player's benchmark and its floor client with optimisation and runs it on
# 1920x1080, 3840x2160, 7680x4320 and 3840x2160 at device pixel ratio 2. Not a test and not run
# in CI.
#
#     bench/run-player-bench.sh [--game PATH] [--rounds N] [--start-ups N] [--keep]
#
# --game measures another build of the game (for a before-and-after table) with this benchmark;
# --rounds sets the games per screen (5 unless told; each plays two questions, and so does the
# floor client beside it); --keep keeps each
# screen's work folder in /tmp with its logs and the trace of the windows' events; --start-ups adds
# N starts of the game and of the reference alone per screen. JOBS sets the
# build's parallel jobs (6 unless told).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"${JOBS:-6}" --target zivo zivo-player-bench zivo-bench-reference \
    zivo-bench-floor
game="$build/zivo"
rounds=5
keep=()
extra=()
while [ $# -gt 0 ]; do
    case "$1" in
        --game) game="$2"; shift 2 ;;
        --rounds) rounds="$2"; shift 2 ;;
        --start-ups) extra+=(--start-ups "$2"); shift 2 ;;
        --keep) keep=(--keep); shift ;;
        *) echo "usage: $0 [--game PATH] [--rounds N] [--start-ups N] [--keep]" >&2; exit 2 ;;
    esac
done
exec "$build/bench/zivo-player-bench" --game "$game" --reference "$build/bench/zivo-bench-reference" \
    --floor "$build/bench/zivo-bench-floor" \
    --ratio2 --rounds "$rounds" "${extra[@]}" "${keep[@]}"
