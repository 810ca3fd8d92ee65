#!/usr/bin/env bash
# The page builder's figures beside their goals, for bench/run-all:
#   big-template.*     folvane-build merging a 64 MB code page 932 template
#                      (the whole command) against `iconv -f CP932 -t UTF-8`
#                      of the same file, and its peak resident memory;
#   small-template.ms  one page from a small template, the whole command;
#   check.*            folvane-build --check of the 64 MB template against
#                      building its page, and its peak resident memory;
#   articles-1000.*    1,000 pages from one template against Hugo building
#                      the same pages.
# Every measurement takes turns with the others in the same rounds, and each
# figure is the best of RUNS rounds (5 unless set).
#
#   FOLVANE_BUILD=build/bench bench/page/goals.sh
#   FOLVANE_OTHER_BUILD=/other/build FOLVANE_BUILD=build/bench bench/page/goals.sh
#
# FOLVANE_BUILD is a release build directory of this tree holding
# app/folvane-build/folvane-build and bench/page/page_bench_workload; the
# other build needs only its folvane-build. Prints one line per figure:
# name, figure, goal, the other build's figure or -, and "met" or "NOT MET".
# Hugo comes from the Debian package "hugo", installed here when missing; it
# is a benchmark tool only, not something Folvane needs.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${FOLVANE_BUILD:?FOLVANE_BUILD names the release build directory}
other=${FOLVANE_OTHER_BUILD:-}
runs=${RUNS:-5}
work=bench/work/page
tool=$build/app/folvane-build/folvane-build
other_tool=${other:+$other/app/folvane-build/folvane-build}
workload=$build/bench/page/page_bench_workload
for program in "$tool" "$workload" ${other_tool:+"$other_tool"}; do
    if [[ ! -x $program ]]; then
        echo "goals.sh: $program is missing; build it first" >&2
        exit 2
    fi
done
if ! command -v hugo >/dev/null; then
    sudo=()
    if ((EUID != 0)); then sudo=(sudo); fi
    "${sudo[@]}" apt-get install -y hugo >/dev/null
fi

mkdir -p "$work"
big=$work/page-repeated-64.html
site=$work/site-1000
[[ -s $big ]] || "$workload" template "$big" 64
[[ -d $site/projects ]] || { rm -rf "$site" && "$workload" site "$site" 1000; }
project=$site/projects/article0001.fvp
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Runs a command with its output thrown away; appends "seconds peak_MB" of
# the run to the file named first. A command that fails stops the script,
# except the check, whose exit status tells of the template's problems.
measure() {
    local into=$1 start end status=0
    shift
    start=$(date +%s%N)
    /usr/bin/time -f %M -o "$scratch/rss" "$@" >/dev/null || status=$?
    end=$(date +%s%N)
    if ((status != 0)) && [[ $into != *check ]]; then
        echo "goals.sh: $* failed ($status)" >&2
        exit 1
    fi
    awk -v a="$start" -v b="$end" -v kb="$(tail -1 "$scratch/rss")" \
        'BEGIN { printf "%.4f %.1f\n", (b - a) / 1e9, kb / 1024 }' >>"$scratch/$into"
}
best_seconds() { sort -g "$scratch/$1" | head -1 | cut -d' ' -f1; }
worst_peak() { sort -k2 -g "$scratch/$1" | tail -1 | cut -d' ' -f2; }

# The figures of one folvane-build, into files named with the prefix. Each
# build keeps its page record in a folder of its own, away from the user's,
# and replaces only the entries it made itself, as a user's rebuild does.
round() {
    local prefix=$1 program=$2
    export XDG_STATE_HOME=$scratch/state-${prefix:-this}
    measure "${prefix}big" "$program" --quiet --template "$big" --out "$scratch/big.html" "$project"
    measure "${prefix}check" "$program" --check --quiet --template "$big" "$project"
    for ((k = 0; k < 5; ++k)); do
        measure "${prefix}small" "$program" --quiet --out "$scratch/small.html" "$project"
    done
    rm -rf "$site/pages" && mkdir "$site/pages"
    measure "${prefix}site" "$program" --quiet "$site"/projects/*.fvp
}

for ((i = 0; i < runs; ++i)); do
    measure iconv iconv -f CP932 -t UTF-8 "$big"
    round "" "$tool"
    rm -rf "$site/hugo-out"
    measure hugo hugo --quiet --source "$site/hugo" --destination "$PWD/$site/hugo-out"
    if [[ -n $other_tool ]]; then round other- "$other_tool"; fi
done
# The last round of pages is this build's.
if [[ -n $other_tool ]]; then
    rm -rf "$site/pages" && mkdir "$site/pages"
    XDG_STATE_HOME=$scratch/state-this "$tool" --quiet "$site"/projects/*.fvp
fi

pages=$(find "$site/pages" -name '*.html' | wc -l)
if ((pages != 1000)); then
    echo "goals.sh: folvane-build made $pages pages of 1000" >&2
    exit 1
fi

calc() { awk "BEGIN { printf \"%.${2:-2}f\", $1 }"; }
# name figure goal other: "met" when the figure is at most the goal.
row() {
    local verdict=met
    if awk -v f="$2" -v g="$3" 'BEGIN { exit !(f > g) }'; then verdict="NOT MET"; fi
    printf 'page.%s\t%s\t<= %s\t%s\t%s\n' "$1" "$2" "$3" "$4" "$verdict"
}
other_figure() { if [[ -n $other_tool ]]; then calc "$1" "${2:-2}"; else echo -; fi; }

iconv_s=$(best_seconds iconv)
big_s=$(best_seconds big)
hugo_s=$(best_seconds hugo)
small_ms=$(calc "$(best_seconds small) * 1000" 1)
other_small_ms=-
[[ -n $other_tool ]] && other_small_ms=$(calc "$(best_seconds other-small) * 1000" 1)

row big-template.time/iconv "$(calc "$big_s / $iconv_s")" 1.5 \
    "$(other_figure "${other_tool:+$(best_seconds other-big)} / $iconv_s")"
row big-template.peak-MB "$(worst_peak big)" 64 \
    "$(other_figure "${other_tool:+$(worst_peak other-big)}" 1)"
# No worse than the other build, within the noise of a busy machine; without
# one there is nothing to compare with.
if [[ -n $other_tool ]]; then
    row small-template.ms "$small_ms" "$(calc "$other_small_ms * 1.1" 1)" "$other_small_ms"
else
    printf 'page.small-template.ms\t%s\tno worse than another build\t-\t-\n' "$small_ms"
fi
row check.time/build "$(calc "$(best_seconds check) / $big_s")" 2 \
    "$(other_figure "${other_tool:+$(best_seconds other-check) / $(best_seconds other-big)}")"
row check.peak-MB "$(worst_peak check)" 64 \
    "$(other_figure "${other_tool:+$(worst_peak other-check)}" 1)"
row articles-1000.time/hugo "$(calc "$(best_seconds site) / $hugo_s")" 0.25 \
    "$(other_figure "${other_tool:+$(best_seconds other-site)} / $hugo_s")"
