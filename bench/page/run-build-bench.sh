#!/usr/bin/env bash
# folvane-build rebuilding 1,000 article pages (each body about 40 paragraphs
# of Japanese text, one shared template with the eleven placeholders) against
# Hugo building the same 1,000 articles with an equivalent layout, side by
# side. Target: folvane-build takes at most a quarter of Hugo's time.
#
#   bench/page/run-build-bench.sh            builds in build/bench (Release)
#   BUILD_DIR=build/x COUNT=1000 RUNS=3 bench/page/run-build-bench.sh
#   JOBS=1 bench/page/run-build-bench.sh     folvane-build --jobs 1
#   FOLVANE_BUILD=/saved/folvane-build ...   another folvane-build, to compare
#
# Hugo comes from the Debian package "hugo", installed here when missing; it
# is a benchmark tool only, not something Folvane needs.
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir=${BUILD_DIR:-build/bench}
count=${COUNT:-1000}
runs=${RUNS:-3}
work=bench/work/page/site-$count

if ! command -v hugo >/dev/null; then
    sudo=()
    if ((EUID != 0)); then sudo=(sudo); fi
    "${sudo[@]}" apt-get install -y hugo >/dev/null
fi

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build_dir" --target folvane-build page_bench_workload >/dev/null

folvane_build=${FOLVANE_BUILD:-$build_dir/app/folvane-build/folvane-build}
jobs=()
if [[ -n ${JOBS:-} ]]; then jobs=(--jobs "$JOBS"); fi

if [[ ! -d "$work/projects" ]]; then
    rm -rf "$work"
    "$build_dir/bench/page/page_bench_workload" site "$work" "$count"
fi

seconds() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", (b - a) / 1e9 }'
}
min() { printf '%s\n' "$@" | sort -g | head -1; }

build_pages() {
    rm -rf "$work/pages" && mkdir "$work/pages"
    "$folvane_build" --quiet "${jobs[@]}" "$work"/projects/*.fvp
}
build_hugo() {
    rm -rf "$work/hugo-out"
    hugo --quiet --source "$work/hugo" --destination "$PWD/$work/hugo-out"
}

folvane_times=()
hugo_times=()
for ((i = 0; i < runs; ++i)); do
    folvane_times+=("$(seconds build_pages)")
    hugo_times+=("$(seconds build_hugo)")
done

pages=$(find "$work/pages" -name '*.html' | wc -l)
hugo_pages=$(find "$work/hugo-out" -name 'article*.html' | wc -l)
folvane_best=$(min "${folvane_times[@]}")
hugo_best=$(min "${hugo_times[@]}")
ratio=$(awk -v a="$folvane_best" -v b="$hugo_best" 'BEGIN { printf "%.2f\n", a / b }')

echo "articles:                  $count ($(du -sh "$work/projects" | cut -f1) of projects)"
echo "folvane-build (best of $runs): ${folvane_best} s   runs: ${folvane_times[*]}   pages: $pages"
echo "hugo $(hugo version | awk '{ print $2 }') (best of $runs):  ${hugo_best} s   runs: ${hugo_times[*]}   pages: $hugo_pages"
echo "ratio folvane-build/hugo:  ${ratio}   (target: at most 0.25)"

status=0
if ((pages != count || hugo_pages != count)); then
    echo "FAIL: expected $count pages from each" >&2
    status=1
fi
if awk -v r="$ratio" 'BEGIN { exit !(r > 0.25) }'; then
    echo "FAIL: folvane-build takes more than a quarter of Hugo's time" >&2
    status=1
fi
exit $status
