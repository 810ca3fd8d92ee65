#!/usr/bin/env bash
# A working day with the live preview open (see measure-working-day.py),
# beside its goals; DAY_MINUTES sets its length (20 by default):
#   FOLVANE_BUILD=build/release [FOLVANE_OTHER_BUILD=…] [DAY_MINUTES=20] bench/day/goals.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
: "${FOLVANE_BUILD:?names no release build folder}"
minutes=${DAY_MINUTES:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/goals" <<'GOALS'
day_pss_growth_pct <= 10
day_pss_end_MB <= 220
day_process_growth <= 0
day_descriptor_growth <= 0
GOALS

measure() { # BUILD OUTPUT
    FOLVANE_PROGRAM="$1/app/folvane/folvane" \
        python3 "$here/measure-working-day.py" --minutes "$minutes" --figures >"$2" ||
        echo "measure-working-day.py failed for $1" >&2
}

measure "$FOLVANE_BUILD" "$work/own"
other=()
if [[ -n "${FOLVANE_OTHER_BUILD:-}" ]]; then
    measure "$FOLVANE_OTHER_BUILD" "$work/other"
    other=("$work/other")
fi
python3 "$here/../report-goals.py" "$work/goals" "$work/own" "${other[@]}"
