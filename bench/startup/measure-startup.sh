#!/usr/bin/env bash
# Measures how long folvane takes from launch to its splash window on the
# screen and to a shown main window (the one second splash included), and the
# memory of the program and its web engine processes once it is up, as their
# proportional set size (shared pages counted once, split between the
# processes that share them), in a real X server (Xvfb): once with an empty
# article, once with a body of about 1 MB. watch-startup.py asks the X server
# itself every 2 ms, so no helper program's start is counted.
#   measure-startup.sh [FOLVANE_BINARY] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
binary=${1:-$root/build/release/app/folvane/folvane}
runs=${2:-5}
command -v xvfb-run >/dev/null && command -v python3 >/dev/null ||
    { echo "needs xvfb-run and python3" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '@FVFolvane\r\n1.0\r\n@FVProjectName\r\nbench\r\n' >"$work/bench.fvp"
# The article fixture with its body replaced by 4,000 paragraphs of Japanese
# text and markup (about 1 MB in code page 932).
python3 - "$root/tests/fixtures/project/article.fvp" "$work/large.fvp" <<'MAKE'
import re, sys
project = open(sys.argv[1], 'rb').read().decode('cp932')
paragraphs = ''.join(
    '<P>第%d段落：日本語の文章と<B>太字の語句</B>、<A href="http://example.com/%d.html">参照先</A>、'
    '<FONT color=#ff0000>色付きの文字</FONT>と English words. さらに説明が続きます。</P>\r\n' % (i, i)
    for i in range(4000))
body = '<HTML><HEAD>\r\n<TITLE></TITLE></HEAD>\r\n<BODY>\r\n' + paragraphs + '</BODY></HTML>\r\n'
project = re.sub(r'(@FVBodyStart\r\n).*?(@FVBodyEnd)', lambda m: m.group(1) + body + m.group(2),
                 project, flags=re.S)
open(sys.argv[2], 'wb').write(project.encode('cp932'))
MAKE

# series PROJECT SETTLE_SECONDS OUTPUT
series() {
    for i in $(seq 1 "$runs"); do
        HOME="$work/home-$i" xvfb-run -a -s "-screen 0 1280x900x24" \
            python3 "$root/bench/startup/watch-startup.py" "$binary" "$1" "$2"
    done >"$3"
}
median() { sort -n | awk '{v[NR]=$1} END {printf "median %d ms (min %d, max %d)", v[int((NR+1)/2)], v[1], v[NR]}'; }
memory() {
    awk -v what="$2" '{own+=$3; all+=$4} END {printf "memory, %s (PSS): folvane %.0f MB, with web engine processes %.0f MB\n", what, own/NR/1024, all/NR/1024}' "$1"
}

# PSS splits a shared page between every process that maps it, so other
# programs running the web engine make the figures look smaller than alone.
others=$( (grep -l libQt6WebEngineCore /proc/[0-9]*/maps 2>/dev/null || true) | wc -l)
if ((others > 0)); then
    echo "note: $others other processes map the web engine; the PSS figures are lower than alone"
fi

series "$work/bench.fvp" 2 "$work/runs"
echo "splash on the screen: $(cut -d' ' -f2 "$work/runs" | median) over $runs runs"
echo "main window shown:    $(cut -d' ' -f1 "$work/runs" | median) over $runs runs"
memory "$work/runs" "empty article"
# The large body is laid out after the window shows; the figure is taken once
# it is drawn.
series "$work/large.fvp" 5 "$work/large-runs"
echo "main window shown with a 1 MB body: $(cut -d' ' -f1 "$work/large-runs" | median) over $runs runs"
memory "$work/large-runs" "1 MB body"
