#!/usr/bin/env bash
# Measures how long folvane takes from launch to its splash window on the
# screen and to a shown main window (the one second splash included), and the
# memory of the program and its web engine processes once it is up, as their
# proportional set size (shared pages counted once, split between the
# processes that share them), in a real X server (Xvfb).
#   measure-startup.sh [FOLVANE_BINARY] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
binary=${1:-$root/build/release/app/folvane/folvane}
runs=${2:-5}
command -v xvfb-run >/dev/null && command -v xdotool >/dev/null ||
    { echo "needs xvfb-run and xdotool" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '@FVFolvane\r\n1.0\r\n@FVProjectName\r\nbench\r\n' >"$work/bench.fvp"

cat >"$work/one-run.sh" <<'RUN'
#!/usr/bin/env bash
start=$(date +%s%N)
"$BINARY" "$PROJECT" >/dev/null 2>&1 &
pid=$!
deadline=$((start + 60000000000))
splash=
# The splash has no caption: it is the first visible window of the program.
while ! xdotool search --onlyvisible --name ' - Folvane$' >/dev/null 2>&1; do
    if [[ -z $splash ]] && xdotool search --onlyvisible --classname '^folvane$' >/dev/null 2>&1; then
        splash=$(date +%s%N)
    fi
    if ! kill -0 "$pid" 2>/dev/null || (( $(date +%s%N) > deadline )); then
        echo "folvane did not show its window" >&2
        kill "$pid" 2>/dev/null
        exit 1
    fi
    sleep 0.01
done
ready=$(date +%s%N)
splash=${splash:-$ready}
sleep 2
# The program and every process it started (the web engine's), however deep.
descendants() {
    local child
    for child in $(pgrep -P "$1"); do
        echo "$child"
        descendants "$child"
    done
}
pss_of() { awk '/^Pss:/ {print $2}' "/proc/$1/smaps_rollup" 2>/dev/null || echo 0; }
own=$(pss_of "$pid")
total=0
for p in "$pid" $(descendants "$pid"); do
    kb=$(pss_of "$p")
    total=$((total + ${kb:-0}))
done
kill "$pid"; wait "$pid" 2>/dev/null
echo "$(( (ready - start) / 1000000 )) $(( (splash - start) / 1000000 )) ${own:-0} $total"
RUN
chmod +x "$work/one-run.sh"

for i in $(seq 1 "$runs"); do
    HOME="$work/home-$i" BINARY="$binary" PROJECT="$work/bench.fvp" \
        xvfb-run -a -s "-screen 0 1280x900x24" "$work/one-run.sh"
done >"$work/runs"
median() { sort -n | awk '{v[NR]=$1} END {printf "median %d ms (min %d, max %d)", v[int((NR+1)/2)], v[1], v[NR]}'; }
echo "splash on the screen: $(cut -d' ' -f2 "$work/runs" | median) over $runs runs"
echo "main window shown:    $(cut -d' ' -f1 "$work/runs" | median) over $runs runs"
awk '{own+=$3; all+=$4} END {printf "memory after start (PSS): folvane %.0f MB, with web engine processes %.0f MB\n", own/NR/1024, all/NR/1024}' "$work/runs"
