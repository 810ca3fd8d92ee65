#!/usr/bin/env bash
# Installs what is missing, builds Folvane (release) and starts it.
#   ./run.sh [project.fvp]
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DFOLVANE_BUILD_TESTS=OFF -DFOLVANE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/release --target folvane folvane-build

case "${1:-}" in
--help | -h | --version) ;;
*)
    if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
        echo "No graphical display: set DISPLAY (or run under xvfb-run) to see the window." >&2
    fi
    ;;
esac
exec build/release/app/folvane/folvane "$@"
