#!/usr/bin/env bash
# Start-up beside its goals: an empty project to the main window
# (watch-startup.py, as measure-startup.sh runs it), and a 1 MB body to the
# article and a first key drawn (measure-first-key.py).
#   FOLVANE_BUILD=build/release [FOLVANE_OTHER_BUILD=…] [RUNS=5] bench/startup/goals.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${FOLVANE_BUILD:?names no release build folder}"
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '@FVFolvane\r\n1.0\r\n@FVProjectName\r\nbench\r\n' >"$work/empty.fvp"

cat >"$work/goals" <<'GOALS'
startup_empty_main_window_ms <= 1200
startup_1MB_first_key_ms <= 1300
GOALS

measure() { # BUILD OUTPUT
    local binary="$1/app/folvane/folvane"
    for i in $(seq 1 "$runs"); do
        HOME="$work/home-$i" xvfb-run -a -s "-screen 0 1280x900x24" \
            python3 "$here/watch-startup.py" "$binary" "$work/empty.fvp" 0
    done | cut -d' ' -f1 | sort -n |
        awk '{v[NR]=$1} END {if (NR) printf "startup_empty_main_window_ms\t%d\n", v[int((NR+1)/2)]}' >"$2"
    FOLVANE_PROGRAM="$binary" python3 "$here/measure-first-key.py" --runs "$runs" --figures >>"$2" ||
        echo "measure-first-key.py failed for $1" >&2
}

measure "$FOLVANE_BUILD" "$work/own"
other=()
if [[ -n "${FOLVANE_OTHER_BUILD:-}" ]]; then
    measure "$FOLVANE_OTHER_BUILD" "$work/other"
    other=("$work/other")
fi
python3 "$here/../report-goals.py" "$work/goals" "$work/own" "${other[@]}"
