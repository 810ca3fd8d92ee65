#!/usr/bin/env bash
# Installs what is missing, builds Folvane and runs every test.
#   ./test.sh              normal build
#   ./test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build
set -euo pipefail
cd "$(dirname "$0")"

build_dir=build/test
cmake_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
for arg in "$@"; do
    case "$arg" in
    --sanitize)
        build_dir=build/sanitize
        cmake_args=(-DCMAKE_BUILD_TYPE=Debug -DFOLVANE_SANITIZE=ON)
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
ctest --test-dir "$build_dir" --output-on-failure --timeout 600
