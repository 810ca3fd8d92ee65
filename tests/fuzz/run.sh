#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given time.
#   tests/fuzz/run.sh SECONDS [TARGET...]     e.g. tests/fuzz/run.sh 600
# Targets: project_file template_merge transform_html image_tag dates
# cp932_reader exif_facts (all when none is named). At most FUZZ_JOBS (default 2) run at
# once, at the lowest priority; FUZZ_CXX names the compiler (default
# clang++-14). Everything lands in tests/fuzz/out/TARGET/: the growing corpus
# (seeded from tests/fuzz/corpus/TARGET), fuzz.log, and a crash-*, leak-*,
# timeout- or oom- file for every finding; out/summary.txt lists executions
# and findings. Exits non-zero when anything was found.
# Replay a finding with: build/fuzz/tests/fuzz/fuzz_TARGET FILE
set -euo pipefail
cd "$(dirname "$0")/../.."

if [[ $# -lt 1 || ! "$1" =~ ^[0-9]+$ ]]; then
    echo "usage: tests/fuzz/run.sh SECONDS [TARGET...]" >&2
    exit 2
fi
seconds=$1
shift
all_targets=(project_file template_merge transform_html image_tag dates cp932_reader exif_facts)
targets=("${@:-${all_targets[@]}}")
jobs=${FUZZ_JOBS:-2}
build_dir=build/fuzz
out=tests/fuzz/out

CXX=${FUZZ_CXX:-clang++-14} cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFOLVANE_FUZZ=ON -DFOLVANE_BUILD_TESTS=OFF -DFOLVANE_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" -j"$jobs" --target "${targets[@]/#/fuzz_}"

# The targets write their inputs to files: a memory file system keeps the
# disk out of every execution.
scratch_parent=${TMPDIR:-/tmp}
[[ -d /dev/shm && -w /dev/shm ]] && scratch_parent=/dev/shm
scratch=$(mktemp -d "$scratch_parent/folvane-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

run_one() {
    local target=$1 dir=$out/$1
    mkdir -p "$dir/corpus" "$dir/tmp"
    cp -n tests/fuzz/corpus/"$target"/* "$dir/corpus/" 2>/dev/null || true
    local dict=()
    [[ -f tests/fuzz/dict/$target.dict ]] && dict=(-dict="tests/fuzz/dict/$target.dict")
    mkdir -p "$scratch/$target"
    TMPDIR="$scratch/$target" UBSAN_OPTIONS=print_stacktrace=1 \
        nice -n 19 "$build_dir/tests/fuzz/fuzz_$target" "${dict[@]}" \
        -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=8192 \
        -print_final_stats=1 -artifact_prefix="$dir/" "$dir/corpus" >"$dir/fuzz.log" 2>&1 || true
}

running=0
for target in "${targets[@]}"; do
    if ((running >= jobs)); then
        wait -n || true
        running=$((running - 1))
    fi
    echo "fuzzing $target for $seconds s"
    run_one "$target" &
    running=$((running + 1))
done
wait

status=0
{
    printf '%-16s %10s %12s %8s\n' target seconds executions findings
    for target in "${targets[@]}"; do
        dir=$out/$target
        execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/fuzz.log" | tail -1)
        findings=$(find "$dir" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' \
            -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
        ((findings == 0)) || status=1
        printf '%-16s %10s %12s %8s\n' "$target" "$seconds" "${execs:-?}" "$findings"
    done
} | tee "$out/summary.txt"
exit $status
