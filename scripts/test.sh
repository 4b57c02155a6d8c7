#!/usr/bin/env bash
# Builds zivo twice and runs every test in both builds:
#   build/       the normal build
#   build-asan/  AddressSanitizer and UndefinedBehaviorSanitizer, without the benchmarks
# Missing Debian packages are installed first (see setup-debian.sh). Prints CTest's summary of
# each build and a total; the exit status is non-zero when a build or any test failed.
#
#     bash scripts/test.sh [extra ctest arguments, e.g. -L x11 or -R Balloon]
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

bash scripts/setup-debian.sh || exit 1

jobs=$(nproc 2>/dev/null || echo 2)
status=0
summaries=()
total_passed=0
total_failed=0
total_skipped=0

# run_build <name> <folder> <cmake options...>
run_build() {
    local name=$1 folder=$2
    shift 2
    echo "== $name build ($folder)"
    mkdir -p "$folder"
    if ! cmake -S . -B "$folder" -G Ninja "$@" >"$folder/configure.log" 2>&1; then
        cat "$folder/configure.log"
        echo "== $name build: configuring failed"
        summaries+=("$name build: configuring failed")
        status=1
        return
    fi
    if ! cmake --build "$folder" --parallel "$jobs"; then
        echo "== $name build: building failed"
        summaries+=("$name build: building failed")
        status=1
        return
    fi
    local log="$folder/ctest.log"
    ctest --test-dir "$folder" --output-on-failure --no-tests=error -j"$jobs" "${ctest_arguments[@]}" \
        </dev/null 2>&1 | tee "$log"
    local ctest_status=${PIPESTATUS[0]}
    # One line per test: "  3/41 Test  #3: name ......   Passed    0.01 sec".
    local passed failed skipped
    passed=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed ' "$log")
    skipped=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*(\*\*\*Skipped|Not Run \(Disabled\))' "$log")
    failed=$(grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: ' "$log" |
        grep -vcE ' Passed |\*\*\*Skipped|Not Run \(Disabled\)')
    if ((ctest_status != 0 && failed == 0)); then
        failed=1 # CTest failed without a failing test line (no tests, a bad argument, ...)
    fi
    ((total_passed += passed, total_failed += failed, total_skipped += skipped))
    summaries+=("$name build: $passed passed, $failed failed, $skipped skipped")
    ((ctest_status == 0)) || status=1
}

ctest_arguments=("$@")
# In CI a compiler warning fails the build; at a desk it stays a warning.
warnings_as_errors=OFF
[[ ${CI:-} == true ]] && warnings_as_errors=ON

run_build normal build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZIVO_WARNINGS_AS_ERRORS=$warnings_as_errors
run_build sanitizer build-asan -DCMAKE_BUILD_TYPE=Debug -DZIVO_SANITIZE=ON -DZIVO_BUILD_BENCHMARKS=OFF \
    -DZIVO_WARNINGS_AS_ERRORS=$warnings_as_errors

echo
echo "== Summary"
printf '%s\n' "${summaries[@]}"
echo "total: $total_passed passed, $total_failed failed, $total_skipped skipped"
exit $status
