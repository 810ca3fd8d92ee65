#!/usr/bin/env bash
# The article list and its feed from 1,000 recorded articles, timed as the
# whole command a user runs:
#   folvane-build --index TEMPLATE --out LIST --feed FEED --site-url URL
# Goal: at most 0.5 s. Prints one line per figure:
#   name<TAB>figure<TAB>goal<TAB>other build's figure or -<TAB>met|NOT MET
#
#   FOLVANE_BUILD=build/bench bench/list/goals.sh
#   FOLVANE_BUILD=build/bench FOLVANE_OTHER_BUILD=build/old bench/list/goals.sh
#   COUNT=1000 RUNS=5 ...
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir=${FOLVANE_BUILD:?FOLVANE_BUILD names the build folder to measure}
other_dir=${FOLVANE_OTHER_BUILD:-}
count=${COUNT:-1000}
runs=${RUNS:-5}
goal=0.5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The record of 1,000 pages made, as the program leaves it: one entry file
# per page, dates in several of the project formats.
python3 - "$work" "$count" <<'PY'
import hashlib, json, os, sys
work, count = sys.argv[1], int(sys.argv[2])
record = os.path.join(work, "state", "folvane", "pages")
os.makedirs(record)
os.makedirs(os.path.join(work, "site", "articles"))
formats = [("yyyy年m月d日", "{y}年{m}月{d}日"), ("yyyy/mm/dd", "{y:04}/{m:02}/{d:02}"),
           ("ggge年m月d日", "令和{e}年{m}月{d}日")]
body = "桜の便りが届きました。今年は例年より早く、川沿いの並木が見頃を迎えています。" * 3
for i in range(count):
    y, m, d = 2019 + i % 6, 1 + i % 12, 1 + i % 28
    fmt, text = formats[i % len(formats)]
    page = os.path.join(work, "site", "articles", f"article{i:04}.html")
    entry = {
        "page": page, "project": os.path.join(work, "projects", f"article{i:04}.fvp"),
        "date": text.format(y=y, m=m, d=d, e=y - 2018), "updated": "",
        "title": f"記事 {i} <お知らせ>", "subtitle": "春の話題", "author": "山田 太郎",
        "dateFormat": fmt, "summary": body[:120], "made": "2024-06-01T08:00:00.000Z",
    }
    name = hashlib.sha1(page.encode()).hexdigest() + ".json"
    with open(os.path.join(record, name), "w", encoding="utf-8") as out:
        json.dump(entry, out, ensure_ascii=False, indent=4)
PY
cat >"$work/list-template.html" <<'HTML'
<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8"><title>新着記事</title></head>
<body><h1>新着記事</h1><ul>
[新着一覧]
<li><a href="[リンク]">[タイトル]</a>（[サブタイトル]） [日付] [筆者]<br>[概要]</li>
[新着一覧ここまで]
</ul></body></html>
HTML

# The best of several runs of the whole command, in seconds; "-" when the
# build cannot make the list.
measure() {
    local program=$1/app/folvane-build/folvane-build best=
    [[ -x $program ]] || { echo -; return; }
    for ((i = 0; i < runs; ++i)); do
        local start end
        start=$(date +%s%N)
        if ! XDG_STATE_HOME="$work/state" "$program" --quiet --index "$work/list-template.html" \
            --out "$work/site/index.html" --feed "$work/site/feed.xml" \
            --site-url https://example.jp/ >/dev/null 2>&1; then
            echo -
            return
        fi
        end=$(date +%s%N)
        best=$(awk -v a="$start" -v b="$end" -v best="$best" \
            'BEGIN { t = (b - a) / 1e9; if (best == "" || t < best) best = t; printf "%.3f\n", best }')
    done
    echo "$best"
}

figure=$(measure "$build_dir")
other=-
if [[ -n $other_dir ]]; then other=$(measure "$other_dir"); fi
listed=$(grep -c '<li>' "$work/site/index.html" || true)
if [[ $figure != - && $listed -ne $count ]]; then
    echo "bench/list: the list holds $listed articles, not $count" >&2
    figure=-
fi
verdict=$(awk -v f="$figure" -v g="$goal" 'BEGIN { print (f != "-" && f <= g) ? "met" : "NOT MET" }')
printf 'list-and-feed-%s-articles\t%s\t%s\t%s\t%s\n' "$count" "$figure" "$goal" "$other" "$verdict"
