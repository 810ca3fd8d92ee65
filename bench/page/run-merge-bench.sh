#!/usr/bin/env bash
# folvane-build making a page from a 64 MB code page 932 template (a page of
# a small site with its placeholders, repeated), the whole command, against
# `iconv -f CP932 -t UTF-8` decoding the same file in the same run. Targets:
# the command takes at most 1.5x iconv's time, and its peak resident memory
# (`/usr/bin/time -f %M`) is at most 64 MB. (bench/page/goals.sh measures the
# same, beside the other page figures, for bench/run-all.)
#
#   bench/page/run-merge-bench.sh            builds in build/bench (Release)
#   BUILD_DIR=build/x bench/page/run-merge-bench.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir=${BUILD_DIR:-build/bench}
work=bench/work/page
runs=${RUNS:-3}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --target folvane-build page_bench_workload >/dev/null

mkdir -p "$work"
big="$work/page-repeated-64.html"
if [[ ! -s $big ]]; then
    "$build_dir/bench/page/page_bench_workload" template "$big" 64
fi
if [[ ! -d $work/site-1/projects ]]; then
    rm -rf "$work/site-1"
    "$build_dir/bench/page/page_bench_workload" site "$work/site-1" 1
fi
project="$work/site-1/projects/article0001.fvp"
page=$(mktemp)
trap 'rm -f "$page" "$page.rss"' EXIT

# Runs a command; prints "seconds peak_MB".
measure() {
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$page.rss" "$@" >/dev/null
    end=$(date +%s%N)
    awk -v a="$start" -v b="$end" -v kb="$(tail -1 "$page.rss")" \
        'BEGIN { printf "%.3f %.1f\n", (b - a) / 1e9, kb / 1024 }'
}

min() { printf '%s\n' "$@" | sort -g | head -1; }
max() { printf '%s\n' "$@" | sort -g | tail -1; }
calc() { awk "BEGIN { printf \"%.2f\n\", $1 }"; }

iconv_times=()
build_times=()
peaks=()
for ((i = 0; i < runs; ++i)); do
    read -r t _ < <(measure iconv -f CP932 -t UTF-8 "$big")
    iconv_times+=("$t")
    read -r t peak < <(measure "$build_dir/app/folvane-build/folvane-build" --quiet \
        --template "$big" --out "$page" "$project")
    build_times+=("$t")
    peaks+=("$peak")
done

iconv_best=$(min "${iconv_times[@]}")
build_best=$(min "${build_times[@]}")
ratio=$(calc "$build_best / $iconv_best")
peak=$(max "${peaks[@]}")

echo "template:                $(du -h "$big" | cut -f1) code page 932, $(wc -l <"$big") lines"
echo "iconv (best of $runs):     ${iconv_best} s   runs: ${iconv_times[*]}"
echo "folvane-build (best of $runs): ${build_best} s   runs: ${build_times[*]}"
echo "ratio folvane-build/iconv: ${ratio}   (target: at most 1.5)"
echo "peak memory:             ${peak} MB   (target: at most 64 MB)"
echo "load average:            $(cut -d' ' -f1-3 /proc/loadavg)"

status=0
if awk "BEGIN { exit !($ratio > 1.5) }"; then
    echo "FAIL: folvane-build takes more than 1.5x iconv's time" >&2
    status=1
fi
if awk "BEGIN { exit !($peak > 64) }"; then
    echo "FAIL: folvane-build's peak memory is above 64 MB" >&2
    status=1
fi
exit $status
