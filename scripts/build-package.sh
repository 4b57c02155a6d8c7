#!/usr/bin/env bash
# Builds the Debian package zivo_VERSION_ARCH.deb in a build folder of its own: configured for
# /usr with the executable in /usr/games, compiled with the flags of dpkg-buildflags (fortify,
# stack protector, relro, bindnow), stripped, and with SOURCE_DATE_EPOCH from the last commit
# (or from CHANGELOG outside a git checkout) unless it is given, so that two builds of one commit
# give the same bytes. The packages it needs: bash scripts/setup-debian.sh --build.
#
#     bash scripts/build-package.sh [BUILD_FOLDER [PACKAGE_FOLDER]]
#
# BUILD_FOLDER defaults to build-package/ in the source tree; the package is written to
# PACKAGE_FOLDER (default: the build folder) and its path printed as the last line. Builds of one
# commit are the same wherever the source tree and the build folder lie, spaces in their paths
# and all: the build reaches the tree through a link inside the build folder (source/), so that
# the paths by which generated files reach the headers, which go into the debugging data and
# so into the executable's build id, do not depend on where either lies.
set -euo pipefail

source=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$source/build-package}
mkdir -p "$build"
build=$(cd "$build" && pwd)
output=${2:-$build}
mkdir -p "$output"
output=$(cd "$output" && pwd)

for tool in cmake cpack ninja dpkg-buildflags dpkg-shlibdeps dpkg-parsechangelog; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "build-package: $tool is missing; install it with: bash scripts/setup-debian.sh --build" >&2
        exit 1
    fi
done

if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
    SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct 2>/dev/null ||
        dpkg-parsechangelog -l "$source/CHANGELOG" -S Timestamp)
fi
export SOURCE_DATE_EPOCH
# Qt's resource compiler records each picture's time, older ones as they are; the same for all.
export QT_RCC_SOURCE_DATE_OVERRIDE=$SOURCE_DATE_EPOCH
umask 022
# Messages and sorting as on every machine.
export LC_ALL=C.UTF-8

# Debian's flags, with bindnow added to its defaults. The build folder's and the source tree's
# paths are written as relative ones wherever the compiler would record them (in the debugging
# data, and so in the build id): ZIVO_RELATIVE_PATHS gives the maps as single arguments, in
# place of Debian's own, which would split at a space in the path.
cd "$source"
eval "$(DEB_BUILD_MAINT_OPTIONS='hardening=+all reproducible=-fixfilepath,-fixdebugpath' dpkg-buildflags --export=sh)"
ln -sfn "$source" "$build/source"

cmake -S "$build/source" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_INSTALL_PREFIX=/usr \
    -DZIVO_INSTALL_BINDIR=games \
    -DZIVO_BUILD_TESTS=OFF -DZIVO_BUILD_BENCHMARKS=OFF \
    -DZIVO_RELATIVE_PATHS=ON \
    "-DCMAKE_CXX_FLAGS=$CPPFLAGS $CXXFLAGS" \
    "-DCMAKE_EXE_LINKER_FLAGS=$LDFLAGS" >"$build/configure.log" ||
    { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j "${ZIVO_JOBS:-$(nproc)}"

# Files newer than SOURCE_DATE_EPOCH get its time in the package.
(cd "$build" && cpack -G DEB -B "$output/_cpack" >"$build/cpack.log") ||
    { cat "$build/cpack.log" >&2; exit 1; }
package=$(cd "$output/_cpack" && ls zivo_*.deb)
mv "$output/_cpack/$package" "$output/$package"
rm -rf "$output/_cpack"
echo "$output/$package"
