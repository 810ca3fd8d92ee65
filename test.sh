#!/usr/bin/env bash
# Installs what is missing, builds Folvane and runs every test.
#   ./test.sh              normal build
#   ./test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build
set -euo pipefail
cd "$(dirname "$0")"

build_dir=build/test
cmake_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
sanitize=0
for arg in "$@"; do
    case "$arg" in
    --sanitize)
        build_dir=build/sanitize
        cmake_args=(-DCMAKE_BUILD_TYPE=Debug -DFOLVANE_SANITIZE=ON)
        sanitize=1
        ;;
    *)
        echo "usage: ./test.sh [--sanitize]" >&2
        exit 2
        ;;
    esac
done

scripts/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja "${cmake_args[@]}"
cmake --build "$build_dir"

source scripts/test-env.sh
trap 'rm -rf "$FOLVANE_TEST_HOME"' EXIT
if ((sanitize)); then
    # Qt WebEngine Core (Chromium, not built with the sanitizers) frees some
    # of its objects with a sized delete that does not match, and keeps some
    # allocations alive to the end: that check is off, and leaks inside the
    # libraries listed in the suppressions are not reported.
    export ASAN_OPTIONS=new_delete_type_mismatch=0:detect_leaks=1
    export LSAN_OPTIONS=suppressions=$PWD/tests/support/lsan-suppressions.txt:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
ctest --test-dir "$build_dir" --output-on-failure --timeout 600
