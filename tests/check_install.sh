#!/usr/bin/env bash
# Installs a built tree into a staging folder and checks what lands there as a desktop would
# see it, then builds the Debian package and lists it.
#
#     bash tests/check_install.sh BUILD_FOLDER WORK_FOLDER
#
# The tools come from scripts/setup-debian.sh: desktop-file-validate, appstreamcli, man, file,
# dpkg-deb and dpkg-shlibdeps (used by cpack). Prints one line per check; the exit status is
# non-zero when any check fails.
set -uo pipefail

build=$(cd "$1" && pwd)
work=$2
failures=0

pass() { echo "ok: $*"; }
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

for tool in cmake cpack desktop-file-validate appstreamcli man file dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "FAILED: $tool is missing (bash scripts/setup-debian.sh installs it)"
        exit 1
    fi
done

rm -rf "$work"
mkdir -p "$work"
stage="$work/stage"
if ! DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    fail "cmake --install"
    exit 1
fi
pass "cmake --install into $stage"

share="$stage/usr/share"

# The installed program answers without a display.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$stage/usr/bin/zivo" --version 2>&1)
[[ "$version" == "zivo 1.00" ]] && pass "usr/bin/zivo --version" || fail "usr/bin/zivo --version said: $version"

desktop="$share/applications/zivo.desktop"
if [[ -f "$desktop" ]] && output=$(desktop-file-validate "$desktop" 2>&1) && [[ -z "$output" ]]; then
    pass "desktop-file-validate zivo.desktop"
else
    fail "desktop-file-validate zivo.desktop: ${output:-missing}"
fi
grep -qx 'Exec=zivo' "$desktop" && grep -qx 'Icon=zivo' "$desktop" &&
    pass "the menu entry starts zivo with the zivo icon" || fail "Exec= or Icon= of the menu entry"

metainfo=("$share"/metainfo/*.metainfo.xml)
if [[ -f "${metainfo[0]}" ]] && appstreamcli validate --no-net "${metainfo[@]}" >"$work/metainfo.log" 2>&1; then
    pass "appstreamcli validate --no-net ${metainfo[*]##*/}"
else
    cat "$work/metainfo.log"
    fail "appstreamcli validate --no-net"
fi
# The description, the menu entry it launches and the icons, checked together.
if appstreamcli validate-tree --no-net "$stage/usr" >"$work/tree.log" 2>&1; then
    pass "appstreamcli validate-tree --no-net"
else
    cat "$work/tree.log"
    fail "appstreamcli validate-tree --no-net"
fi

# Every hicolor icon has the size its folder names, and every size of the theme is there.
sizes=()
for icon in "$share"/icons/hicolor/*/apps/zivo.png; do
    folder=$(basename "$(dirname "$(dirname "$icon")")") # "48x48"
    description=$(file -b "$icon")
    if [[ "$description" == "PNG image data, ${folder/x/ x },"* ]]; then
        sizes+=("${folder%x*}")
    else
        fail "icon $folder/apps/zivo.png is: $description"
    fi
done
if [[ "$(printf '%s ' $(printf '%s\n' "${sizes[@]}" | sort -n))" == "16 24 32 48 64 128 256 " ]]; then
    pass "hicolor icons 16 24 32 48 64 128 256, each of its folder's size"
else
    fail "hicolor icon sizes: ${sizes[*]}"
fi

# Without the seccomp sandbox, which some containers do not allow.
manual="$share/man/man6/zivo.6.gz"
if [[ -f "$manual" ]] && page=$(MANWIDTH=80 MAN_DISABLE_SECCOMP=1 man --warnings -l "$manual" 2>"$work/man.log") &&
    [[ ! -s "$work/man.log" ]] && grep -q 'zivo - count the ninjas' <<<"$page"; then
    pass "man -l zivo.6.gz"
else
    cat "$work/man.log" 2>/dev/null
    fail "man -l zivo.6.gz"
fi

# The package: built by cpack, with its dependencies found by dpkg-shlibdeps.
if (cd "$build" && cpack -G DEB -B "$work/package") >"$work/cpack.log" 2>&1; then
    pass "cpack -G DEB"
else
    cat "$work/cpack.log"
    fail "cpack -G DEB"
    exit 1
fi
package=("$work"/package/zivo_*.deb)
if ! contents=$(dpkg-deb -c "${package[0]}"); then
    fail "dpkg-deb -c ${package[0]}"
    exit 1
fi
echo "$contents"
for path in usr/bin/zivo usr/share/applications/zivo.desktop usr/share/man/man6/zivo.6.gz \
    usr/share/icons/hicolor/16x16/apps/zivo.png usr/share/icons/hicolor/256x256/apps/zivo.png; do
    grep -q " \./$path\$" <<<"$contents" || fail "the package lacks $path"
done
for path in $(cd "$stage" && find . -type f | sed 's|^\./||'); do
    grep -q " \./$path\$" <<<"$contents" || fail "the package lacks $path, which cmake --install gives"
done
depends=$(dpkg-deb -f "${package[0]}" Depends)
[[ "$depends" == *libqt6widgets6* && "$depends" == *fonts-ipafont-gothic* ]] &&
    pass "Depends: $depends" || fail "Depends: $depends"

if ((failures > 0)); then
    echo "$failures checks failed"
    exit 1
fi
echo "all checks passed"
