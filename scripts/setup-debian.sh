#!/usr/bin/env bash
# Installs the Debian 12 packages that building, playing and testing zivo need, and only those
# that are missing. As root it runs apt-get itself; as anyone else it prints the one command to
# run and fails, so that a script calling it stops before a build that cannot work.
#
#     bash scripts/setup-debian.sh          install what is missing (or print the sudo line)
#     bash scripts/setup-debian.sh --list   print the package list, one a line
set -uo pipefail

# The one list of what the project needs.
packages=(
    # Compiler, build system, libraries
    build-essential cmake ninja-build pkg-config
    qt6-base-dev libgl-dev
    libgtest-dev googletest libbenchmark-dev
    libxcb1-dev libxcb-shape0-dev
    # Fonts the game's Japanese and Latin texts are shown in
    fontconfig fonts-ipafont-gothic fonts-ipafont-mincho fonts-liberation
    # A private X server, a window manager with a taskbar, and the tools that drive and look at
    # the game on it
    xvfb xauth x11-utils x11-xkb-utils xdotool imagemagick icewm
    # Checking an installed copy and building the Debian package: the menu entry's and the
    # description's validators, the manual page reader, file (icon sizes), dpkg-shlibdeps
    desktop-file-utils appstream man-db file dpkg-dev
    # The accessibility bus and a screen reader's view of the game over it
    dbus dbus-x11 at-spi2-core python3 python3-gi gir1.2-atspi-2.0 python3-pyatspi
    # A real screen reader and its speech, on a null sound device
    orca speech-dispatcher speech-dispatcher-espeak-ng
)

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
