#!/usr/bin/env bash
# Runs a command against a private, headless Weston compositor with Qt's
# Wayland platform; the compositor ends with the command.
set -euo pipefail
runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=folvane-test-$$
log="$runtime/weston.log"
cleanup() {
    [[ -n ${weston_pid:-} ]] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket="$socket" \
    --width=1280 --height=800 --idle-time=0 --no-config --log="$log" &
weston_pid=$!
for _ in $(seq 100); do
    [[ -S $runtime/$socket ]] && break
    kill -0 "$weston_pid" 2>/dev/null || { cat "$log" >&2; exit 1; }
    sleep 0.1
done
[[ -S $runtime/$socket ]] || { echo "weston did not start" >&2; cat "$log" >&2; exit 1; }
export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
# The headless compositor has no seat: Qt's Wayland input method would look
# for one on every key, so keys go to the widgets without it.
export QT_IM_MODULE=none
unset DISPLAY
"$@"
