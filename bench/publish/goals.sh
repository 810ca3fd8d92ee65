#!/usr/bin/env bash
# How long an upload takes to stop after キャンセル (the uploader's cancel()
# from another thread, as the window calls it), against sshd and, as root,
# vsftpd with TLS, both started on 127.0.0.1 by the measuring program.
# Goal: at most 1 s, the worst of RUNS rounds (5 unless set). Prints one line
# per figure:
#   name<TAB>figure<TAB>goal<TAB>other build's figure or -<TAB>met|NOT MET
#
#   FOLVANE_BUILD=build/bench bench/publish/goals.sh
#   FOLVANE_BUILD=build/bench FOLVANE_OTHER_BUILD=build/old bench/publish/goals.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir=${FOLVANE_BUILD:?FOLVANE_BUILD names the build folder to measure}
other_dir=${FOLVANE_OTHER_BUILD:-}
goal=1000

measure() {
    local program=$1/bench/publish/publish_cancel_bench
    [[ -x $program ]] || return 0
    "$program" || true
}

own=$(measure "$build_dir")
other=
if [[ -n $other_dir ]]; then other=$(measure "$other_dir"); fi
for name in cancel-sftp.ms cancel-ftps.ms; do
    figure=$(awk -F'\t' -v n="$name" '$1 == n { print $2 }' <<<"$own")
    [[ -n $figure ]] || figure=-
    theirs=$(awk -F'\t' -v n="$name" '$1 == n { print $2 }' <<<"$other")
    [[ -n $theirs ]] || theirs=-
    verdict=$(awk -v f="$figure" -v g="$goal" 'BEGIN { print (f != "-" && f <= g) ? "met" : "NOT MET" }')
    printf '%s\t%s\t%s\t%s\t%s\n' "$name" "$figure" "$goal" "$theirs" "$verdict"
done
