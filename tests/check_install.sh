#!/usr/bin/env bash
# Installs a built tree into a staging folder and checks what lands there as a desktop would
# see it, then builds the Debian package twice, side by side, with scripts/build-package.sh (the
# second time from a copy of the tree at a path with a space), compares the two byte for byte,
# lists the package and runs lintian on it.
#
#     bash tests/check_install.sh BUILD_FOLDER WORK_FOLDER [PACKAGE_BUILDS_FOLDER]
#
# The package builds' folders (default: WORK_FOLDER/package-builds) are kept from one run to the
# next, so that only the first run compiles everything. The tools come from
# scripts/setup-debian.sh: desktop-file-validate, appstreamcli, man, file, dpkg-deb,
# dpkg-shlibdeps, dpkg-buildflags, dpkg-parsechangelog and lintian. Prints one line per check;
# the exit status is non-zero when any check fails.
set -uo pipefail

source=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "$1" && pwd)
work=$2
package_builds=${3:-$work/package-builds}
failures=0

pass() { echo "ok: $*"; }
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

for tool in cmake cpack ninja desktop-file-validate appstreamcli man file dpkg-deb dpkg-shlibdeps \
    dpkg-buildflags dpkg-parsechangelog lintian; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "FAILED: $tool is missing (bash scripts/setup-debian.sh installs it)"
        exit 1
    fi
done

# Everything but the package builds is made again.
mkdir -p "$work"
find "$work" -mindepth 1 -maxdepth 1 ! -path "$package_builds" -exec rm -rf {} +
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

# Installed under a prefix chosen only at install time, the program finds, at the path from its
# folder that it was built with, the file that tells it that it is an installed copy (so that it
# keeps its settings per user).
elsewhere="$work/elsewhere"
mark=$(sed -n 's/^ZIVO_INSTALLED_MARK:INTERNAL=//p' "$build/CMakeCache.txt")
bindir=$(sed -n 's/^ZIVO_INSTALL_BINDIR:STRING=//p' "$build/CMakeCache.txt")
if ! cmake --install "$build" --prefix "$elsewhere" >"$work/install-elsewhere.log" 2>&1; then
    cat "$work/install-elsewhere.log"
    fail "cmake --install --prefix $elsewhere"
elif [[ -n "$mark" && -x "$elsewhere/$bindir/zivo" && -f "$elsewhere/$bindir/$mark" ]]; then
    pass "installed with --prefix, $bindir/$mark is there"
else
    fail "installed with --prefix, no ${mark:-mark} from $elsewhere/$bindir"
fi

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

# The documents, in the package's own folder and nowhere else under share/doc.
documents=$(cd "$share/doc" 2>/dev/null && find . -mindepth 1 | sort | tr '\n' ' ')
if [[ "$documents" == "./zivo ./zivo/README.gz ./zivo/changelog.gz ./zivo/copyright " ]]; then
    pass "share/doc/zivo holds README.gz, changelog.gz and copyright"
else
    fail "share/doc holds: ${documents:-nothing}"
fi
grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$share/doc/zivo/copyright" && grep -qx 'Copyright: 2026 The zivo authors' "$share/doc/zivo/copyright" &&
    pass "copyright in Debian's machine-readable form" || fail "share/doc/zivo/copyright"
# One licence named everywhere: Debian's name in the copyright file, SPDX's in the description.
grep -qx 'License: Expat' "$share/doc/zivo/copyright" &&
    grep -q '<project_license>MIT</project_license>' "${metainfo[0]}" &&
    pass "licence: Expat (copyright), MIT (metainfo)" || fail "the licence's names"
# The licence's text as LICENSE has it, after the copyright line.
if diff <(grep '^ ' "$share/doc/zivo/copyright" | sed 's/^ //; s/^\.$//') \
    <(sed '1,/^Copyright/d' "$source/LICENSE" | sed '1{/^$/d}') >"$work/licence.diff"; then
    pass "copyright carries LICENSE's text"
else
    cat "$work/licence.diff"
    fail "copyright differs from LICENSE"
fi
# The README written for the package points at nothing that is not installed.
readme=$(zcat "$share/doc/zivo/README.gz" 2>/dev/null)
links=$(grep -oE '\]\([^)]*\)|https?://|[A-Za-z0-9_./-]+\.(png|md|txt|bmp)' <<<"$readme")
[[ -n "$readme" && -z "$links" ]] && pass "README.gz names no file that is not there" ||
    fail "README.gz links to: $links"

# One version everywhere: the program, the changelog's latest entry, the description's latest
# release (with the changelog's date) and the manual page.
changelog="$work/changelog"
zcat "$share/doc/zivo/changelog.gz" >"$changelog" 2>/dev/null
changelog_version=$(dpkg-parsechangelog -l "$changelog" -S Version 2>&1)
changelog_date=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date 2>/dev/null)" +%F 2>&1)
release=$(grep -m1 -o '<release version="[^"]*" date="[^"]*"' "${metainfo[0]}")
if [[ "$version" == "zivo $changelog_version" &&
    "$release" == "<release version=\"$changelog_version\" date=\"$changelog_date\"" ]] &&
    zcat "$share/man/man6/zivo.6.gz" | grep -q "^\.TH ZIVO 6 \"[^\"]*\" \"zivo $changelog_version\""; then
    pass "version $changelog_version of $changelog_date in the program, changelog, metainfo and manual"
else
    fail "versions: program '$version', changelog '$changelog_version' of $changelog_date, metainfo '$release'"
fi

# The manual page, read in a UTF-8 locale and with no locale at all: no troff warning in either,
# and the same English words in both (the level buttons' characters come with their meanings).
# Without hyphenation, so that the words are whole; without the seccomp sandbox, which some
# containers do not allow.
manual="$share/man/man6/zivo.6.gz"
read_manual() {
    env -u LANG -u LANGUAGE -u LC_ALL -u LC_CTYPE -u LC_MESSAGES "$@" MANROFFOPT=-rHY=0 \
        MANWIDTH=80 MAN_DISABLE_SECCOMP=1 man --warnings -l "$manual"
}
words() { grep -oE '[A-Za-z0-9]+' <<<"$1"; }
utf8_page=$(read_manual LC_ALL=C.UTF-8 2>"$work/man-utf8.log")
plain_page=$(read_manual 2>"$work/man-plain.log")
levels='choose a level: "lower" (easy), "middle" (medium) or "upper" (hard)'
squeezed() { tr -s ' \n' '  ' <<<"$1"; }
if [[ -f "$manual" && ! -s "$work/man-utf8.log" ]] && grep -q 'zivo - count the ninjas' <<<"$utf8_page" &&
    [[ "$(squeezed "$utf8_page")" == *'choose a level: 下 "lower" (easy), 中 "middle" (medium) or 上 "upper" (hard)'* ]]; then
    pass "man -l zivo.6.gz with LC_ALL=C.UTF-8"
else
    cat "$work/man-utf8.log" 2>/dev/null
    fail "man -l zivo.6.gz with LC_ALL=C.UTF-8"
fi
if [[ ! -s "$work/man-plain.log" && "$(squeezed "$plain_page")" == *"$levels"* ]] &&
    diff <(words "$utf8_page") <(words "$plain_page") >"$work/man-words.diff"; then
    pass "man -l zivo.6.gz with no locale: no warning, no word lost"
else
    cat "$work/man-plain.log" "$work/man-words.diff" 2>/dev/null
    grep -i 'choose a level' <<<"$plain_page"
    fail "man -l zivo.6.gz with no locale"
fi

# The package, built twice at two time zones: once from the tree, once from a copy of it at a
# path with a space into a build folder one level deeper. The same bytes both times. The copy
# keeps the files' times, so that its build folder is only brought up to date. The two builds run
# side by side: neither waits for the other's configuring, linking and packing.
spaced="$package_builds/source with a space"
rm -rf "$spaced" && mkdir -p "$spaced"
(cd "$source" && git ls-files -z --cached --others --exclude-standard 2>/dev/null ||
    find . \( -path ./.git -o -type d -name 'build*' \) -prune -o -type f -print0) |
    (cd "$source" && tar --null -T - -cf -) | tar -xf - -C "$spaced"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$source" log -1 --format=%ct 2>/dev/null ||
    dpkg-parsechangelog -l "$source/CHANGELOG" -S Timestamp)}
build_package() {
    local run=$1 tree folder
    tree=$([[ $run == 1 ]] && echo "$source" || echo "$spaced")
    folder=$([[ $run == 1 ]] && echo "$package_builds/build-1" || echo "$package_builds/one more/build-2")
    TZ=$([[ $run == 1 ]] && echo UTC || echo Asia/Tokyo) ZIVO_JOBS=${ZIVO_JOBS:-6} \
        bash "$tree/scripts/build-package.sh" "$folder" "$work/package-$run" \
        2>"$work/package-$run.log" | tail -n 1 >"$work/package-$run.path"
}
statuses=()
build_package 1 &
first=$!
build_package 2
statuses[2]=$?
wait "$first"
statuses[1]=$?
packages=()
for run in 1 2; do
    package=$(cat "$work/package-$run.path")
    if ((statuses[run] != 0)) || [[ ! -f "$package" ]]; then
        cat "$work/package-$run.log"
        fail "scripts/build-package.sh (build $run)"
        exit 1
    fi
    packages+=("$package")
done
pass "scripts/build-package.sh: ${packages[0]##*/}"
if cmp "${packages[0]}" "${packages[1]}"; then
    pass "two package builds are the same byte for byte ($(sha256sum <"${packages[0]}" | cut -c1-16))"
else
    fail "two package builds differ"
fi
package=("${packages[0]}")
if ! contents=$(dpkg-deb -c "${package[0]}"); then
    fail "dpkg-deb -c ${package[0]}"
    exit 1
fi
echo "$contents"
for path in usr/games/zivo usr/share/applications/zivo.desktop usr/share/man/man6/zivo.6.gz \
    usr/share/doc/zivo/copyright usr/share/doc/zivo/changelog.gz usr/share/doc/zivo/README.gz \
    usr/share/icons/hicolor/16x16/apps/zivo.png usr/share/icons/hicolor/256x256/apps/zivo.png; do
    grep -q " \./$path\$" <<<"$contents" || fail "the package lacks $path"
done
# What the staged install gives, with the executable in usr/games instead of usr/bin.
for path in $(cd "$stage" && find . -type f | sed 's|^\./||; s|^usr/bin/zivo$|usr/games/zivo|'); do
    grep -q " \./$path\$" <<<"$contents" || fail "the package lacks $path, which cmake --install gives"
done
! grep -q ' \./usr/bin/' <<<"$contents" || fail "the package has usr/bin"
depends=$(dpkg-deb -f "${package[0]}" Depends)
[[ "$depends" == *libqt6widgets6* && "$depends" == *fonts-ipafont-gothic* ]] &&
    pass "Depends: $depends" || fail "Depends: $depends"

# Debian's own checks. lintian refuses to run as root; then it runs as nobody.
lintian_command=(lintian --pedantic --display-info --display-experimental --show-overrides "${package[0]}")
if [[ "$(id -u)" == "0" ]]; then
    chmod a+r "${package[0]}"
    tags=$(su nobody -s /bin/sh -c "cd / && ${lintian_command[*]}" 2>&1)
else
    tags=$("${lintian_command[@]}" 2>&1)
fi
[[ -n "$tags" ]] && echo "$tags"
if [[ -n "$(grep -E '^[EW]: ' <<<"$tags")" ]] || grep -qiE '^(error|warning|fatal)|at .* line [0-9]' <<<"$tags"; then
    fail "lintian --pedantic gives errors or warnings"
else
    pass "lintian --pedantic: no error and no warning ($(grep -cE '^[IPX]: ' <<<"$tags") other tags)"
fi

if ((failures > 0)); then
    echo "$failures checks failed"
    exit 1
fi
echo "all checks passed"
