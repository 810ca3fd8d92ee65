#!/usr/bin/env bash
# The template check of a 64 MB code page 932 template (a page of a small
# site with its placeholders, repeated) against the merge of the same template, in the same run.
# Targets: the check takes at most 2x the merge's time, and its peak memory
# does not grow with the template (a 16 MB and a 64 MB template are checked
# in separate processes and their peaks compared).
#
#   bench/page/run-check-bench.sh            builds in build/bench (Release)
#   BUILD_DIR=build/x bench/page/run-check-bench.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir=${BUILD_DIR:-build/bench}
work=bench/work/page
runs=${RUNS:-3}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --target page_check_bench page_merge_bench page_bench_workload >/dev/null

mkdir -p "$work"
for size in 16 64; do
    if [[ ! -s "$work/page-repeated-$size.html" ]]; then
        "$build_dir/bench/page/page_bench_workload" template "$work/page-repeated-$size.html" "$size"
    fi
done
big="$work/page-repeated-64.html"

# Runs one benchmark program on a template; prints "seconds peak_MB".
bench_once() {
    local program=$1 name=$2 template=$3
    FOLVANE_BENCH_TEMPLATE="$template" "$build_dir/bench/page/$program" \
        --benchmark_format=csv 2>/dev/null |
        awk -F, -v name="$name" '
            /^name,/ { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); col[$i] = i } next }
            $0 ~ "^\"?" name {
                if ($col["error_occurred"] == "true") { print name " failed" > "/dev/stderr"; exit 1 }
                printf "%.3f %.1f\n", $col["real_time"] / 1000, $col["peak_rss_MB"]
            }'
}

min() { printf '%s\n' "$@" | sort -g | head -1; }
calc() { awk "BEGIN { printf \"%.2f\n\", $1 }"; }

merge_times=()
check_times=()
for ((i = 0; i < runs; ++i)); do
    read -r t _ < <(bench_once page_merge_bench BM_ExportAsHTML "$big")
    merge_times+=("$t")
    read -r t peak64 < <(bench_once page_check_bench BM_CheckTemplate "$big")
    check_times+=("$t")
done
read -r _ peak16 < <(bench_once page_check_bench BM_CheckTemplate "$work/page-repeated-16.html")

merge_best=$(min "${merge_times[@]}")
check_best=$(min "${check_times[@]}")
ratio=$(calc "$check_best / $merge_best")
growth=$(calc "$peak64 - $peak16")

echo "template:              $(du -h "$big" | cut -f1) code page 932, $(wc -l <"$big") lines"
echo "merge (best of $runs):   ${merge_best} s   runs: ${merge_times[*]} (each the mean of 3 merges)"
echo "check (best of $runs):   ${check_best} s   runs: ${check_times[*]} (each the mean of 3 checks)"
echo "ratio check/merge:     ${ratio}   (target: at most 2)"
echo "peak memory:           ${peak16} MB with the 16 MB template, ${peak64} MB with the 64 MB one (growth ${growth} MB)"

status=0
if awk "BEGIN { exit !($ratio > 2) }"; then
    echo "FAIL: the check takes more than 2x the merge's time" >&2
    status=1
fi
# The peaks may differ by a few buffers, never by the template's size.
if awk "BEGIN { exit !($growth > 8) }"; then
    echo "FAIL: peak memory grows with the template" >&2
    status=1
fi
exit $status
