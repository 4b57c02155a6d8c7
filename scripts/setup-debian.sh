#!/usr/bin/env bash
# Installs the Debian 12 packages that building, playing and testing zivo need, and only those
# that are missing. As root it runs apt-get itself; as anyone else it prints the one command to
# run and fails, so that a script calling it stops before a build that cannot work.
#
#     bash scripts/setup-debian.sh                  install what is missing (or print the sudo line)
#     bash scripts/setup-debian.sh --build          only what building the game and its Debian
#                                                   package needs, without the tests' tools
#     bash scripts/setup-debian.sh [--build] --list print the package list, one a line
set -uo pipefail

# What building the game and its package needs: compiler (build-essential brings dpkg-dev, whose
# dpkg-buildflags and dpkg-shlibdeps the package build uses), build system, libraries, file (for
# the package's library dependencies), and the fonts the game's Japanese and Latin texts are
# shown in.
build_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev libgl-dev
    libxcb1-dev libxcb-shape0-dev
    file
    fontconfig fonts-ipafont-gothic fonts-ipafont-mincho fonts-liberation
)

# The one list of what the project needs: the above, and what the tests and benchmarks use.
packages=(
    "${build_packages[@]}"
    libgtest-dev googletest libbenchmark-dev
    # A private X server, a window manager with a taskbar, and the tools that drive and look at
    # the game on it
    xvfb xauth x11-utils x11-xkb-utils xdotool imagemagick icewm
    # More window managers, and another program to click into, for the keyboard focus tests
    xterm jwm openbox xfwm4 fluxbox
    # Checking an installed copy and the Debian package: the menu entry's and the description's
    # validators, the manual page reader, Debian's package checker
    desktop-file-utils appstream man-db lintian
    # Monitors, the DPI setting and the desktop's colour, arranged as a desktop's settings do
    x11-xserver-utils
    # The accessibility bus and a screen reader's view of the game over it
    dbus dbus-x11 at-spi2-core python3 python3-gi gir1.2-atspi-2.0 python3-pyatspi
    # A real screen reader and its speech, on a null sound device; the Japanese locale's source,
    # which its tests make for themselves; the voice's own program, which says what it makes of
    # the game's readings
    orca speech-dispatcher speech-dispatcher-espeak-ng locales libglib2.0-bin espeak-ng
)

if [[ "${1:-}" == "--build" ]]; then
    packages=("${build_packages[@]}")
    shift
fi
if [[ "${1:-}" == "--list" ]]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "setup: this is not a Debian system; install the equivalents of: ${packages[*]}" >&2
    exit 0
fi

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [[ "$status" == "installed" ]] || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

if [[ "$(id -u)" != "0" ]]; then
    echo "setup: these Debian packages are missing; install them with:" >&2
    echo "sudo apt-get update && sudo apt-get install -y ${missing[*]}"
    exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt_options=(-y -q -o Dpkg::Use-Pty=0 -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold)
if ! apt-get update -q </dev/null; then
    echo "setup: apt-get update failed" >&2
    exit 1
fi
if ! apt-get install "${apt_options[@]}" --no-install-recommends "${missing[@]}" </dev/null; then
    echo "setup: apt-get install failed" >&2
    exit 1
fi
