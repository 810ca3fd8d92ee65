#!/usr/bin/env bash
# Measures how long folvane takes from launch to a shown main window (the one
# second splash included) and the resident memory of the program and its web
# engine processes once it is up, in a real X server (Xvfb).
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
while ! xdotool search --onlyvisible --name ' - Folvane$' >/dev/null 2>&1; do
    if ! kill -0 "$pid" 2>/dev/null || (( $(date +%s%N) > deadline )); then
        echo "folvane did not show its window" >&2
        kill "$pid" 2>/dev/null
        exit 1
    fi
    sleep 0.02
done
ready=$(date +%s%N)
sleep 2
# The program and every process it started (the web engine's).
pids=$(pgrep -g "$(ps -o pgid= "$pid" | tr -d ' ')" || echo "$pid")
rss=0
for p in $pids; do
    kb=$(awk '/^VmRSS/ {print $2}' "/proc/$p/status" 2>/dev/null || echo 0)
    rss=$((rss + ${kb:-0}))
done
own=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
kill "$pid"; wait "$pid" 2>/dev/null
echo "$(( (ready - start) / 1000000 )) $own $rss"
RUN
chmod +x "$work/one-run.sh"

for i in $(seq 1 "$runs"); do
    HOME="$work/home-$i" BINARY="$binary" PROJECT="$work/bench.fvp" \
        xvfb-run -a -s "-screen 0 1280x900x24" "$work/one-run.sh"
done >"$work/runs"
sort -n -k1,1 "$work/runs" | awk '{ms[NR]=$1; own+=$2; all+=$3}
    END {printf "start-up to shown window: median %d ms (min %d, max %d) over %d runs\n", ms[int((NR+1)/2)], ms[1], ms[NR], NR;
         printf "resident memory after start: folvane %.0f MB, with web engine processes %.0f MB\n", own/NR/1024, all/NR/1024}'
