#!/usr/bin/env bash
# Merge of a 64 MB code page 932 template with a placeholder line every tenth
# line, against `iconv -f CP932 -t UTF-8` decoding the same file in the same
# run. Targets: the merge takes at most 3x iconv's time, and its peak memory
# does not grow with the template (a 16 MB and a 64 MB template are merged in
# separate processes and their peaks compared).
#
#   bench/page/run-merge-bench.sh            builds in build/bench (Release)
#   BUILD_DIR=build/x bench/page/run-merge-bench.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir=${BUILD_DIR:-build/bench}
work=bench/work/page
runs=${RUNS:-3}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --target page_merge_bench page_bench_workload >/dev/null

mkdir -p "$work"
for size in 16 64; do
    if [[ ! -s "$work/template-$size.html" ]]; then
        "$build_dir/bench/page/page_bench_workload" template "$work/template-$size.html" "$size"
    fi
done
big="$work/template-64.html"

# Seconds taken by a command.
seconds() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", (b - a) / 1e9 }'
}

# Runs the merge benchmark on a template; prints "seconds peak_MB".
merge_once() {
    FOLVANE_BENCH_TEMPLATE="$1" "$build_dir/bench/page/page_merge_bench" \
        --benchmark_format=csv 2>/dev/null |
        awk -F, '
            /^name,/ { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); col[$i] = i } next }
            /^"?BM_ExportAsHTML/ {
                if ($col["error_occurred"] == "true") { print "merge failed" > "/dev/stderr"; exit 1 }
                printf "%.3f %.1f\n", $col["real_time"] / 1000, $col["peak_rss_MB"]
            }'
}

min() { printf '%s\n' "$@" | sort -g | head -1; }
calc() { awk "BEGIN { printf \"%.2f\n\", $1 }"; }

iconv_times=()
merge_times=()
for ((i = 0; i < runs; ++i)); do
    iconv_times+=("$(seconds iconv -f CP932 -t UTF-8 "$big")")
    read -r t peak64 < <(merge_once "$big")
    merge_times+=("$t")
done
read -r _ peak16 < <(merge_once "$work/template-16.html")

iconv_best=$(min "${iconv_times[@]}")
merge_best=$(min "${merge_times[@]}")
ratio=$(calc "$merge_best / $iconv_best")
growth=$(calc "$peak64 - $peak16")

echo "template:              $(du -h "$big" | cut -f1) code page 932, $(wc -l <"$big") lines"
echo "iconv (best of $runs):   ${iconv_best} s   runs: ${iconv_times[*]}"
echo "merge (best of $runs):   ${merge_best} s   runs: ${merge_times[*]} (each the mean of 3 merges)"
echo "ratio merge/iconv:     ${ratio}   (target: at most 3)"
echo "peak memory:           ${peak16} MB with the 16 MB template, ${peak64} MB with the 64 MB one (growth ${growth} MB)"

status=0
if awk "BEGIN { exit !($ratio > 3) }"; then
    echo "FAIL: the merge takes more than 3x iconv's time" >&2
    status=1
fi
# The peaks may differ by a few buffers, never by the template's size.
if awk "BEGIN { exit !($growth > 8) }"; then
    echo "FAIL: peak memory grows with the template" >&2
    status=1
fi
exit $status
