#!/usr/bin/env bash
# The live preview's latency, measured at the page (see
# measure-preview-latency.py), beside its goals:
#   FOLVANE_BUILD=build/release [FOLVANE_OTHER_BUILD=…] bench/preview/goals.sh
# The split of each run goes to standard error.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${FOLVANE_BUILD:?names no release build folder}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/goals" <<'GOALS'
preview_100KB_median_ms <= 120
preview_100KB_worst_ms <= 200
preview_1024KB_median_ms <= 300
editor_echo_100KB_preview_open_vs_closed_pct <= 10
GOALS

measure() { # BUILD OUTPUT
    : >"$2"
    for kb in 100 1024; do
        FOLVANE_PROGRAM="$1/app/folvane/folvane" \
            python3 "$here/measure-preview-latency.py" --body-kb "$kb" --figures >>"$2" ||
            echo "measure-preview-latency.py failed for $1 ($kb KB)" >&2
    done
}

measure "$FOLVANE_BUILD" "$work/own"
other=()
if [[ -n "${FOLVANE_OTHER_BUILD:-}" ]]; then
    measure "$FOLVANE_OTHER_BUILD" "$work/other"
    other=("$work/other")
fi
python3 "$here/../report-goals.py" "$work/goals" "$work/own" "${other[@]}"
