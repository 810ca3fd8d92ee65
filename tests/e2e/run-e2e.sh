#!/usr/bin/env bash
# End-to-end check of an installed Folvane in a real X server:
#   run-e2e.sh BUILD_DIR
# installs the build into a temporary prefix, opens a prepared project from
# the command line under Xvfb, checks the window title, quits through the
# menu and checks what shutdown wrote to the settings file.
set -euo pipefail

build_dir=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/folvane-e2e.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "e2e: $*" >&2
    exit 1
}

prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

# The programs answer --help and --version without a window.
"$prefix/bin/folvane" --version | grep -qx 'folvane 1.22' || fail "folvane --version"
"$prefix/bin/folvane" --help | grep -q 'folvane' || fail "folvane --help"
"$prefix/bin/folvane-build" --version | grep -qx 'folvane-build 1.22' || fail "folvane-build --version"
[[ -f "$prefix/share/applications/folvane.desktop" ]] || fail "desktop entry not installed"
[[ -f "$prefix/share/mime/packages/folvane.xml" ]] || fail "MIME package not installed"
[[ -f "$prefix/share/icons/hicolor/256x256/apps/folvane.png" ]] || fail "icon not installed"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/folvane.desktop" || fail "desktop entry invalid"
fi

# Project files are recognised by extension and by their first line.
if command -v update-mime-database >/dev/null && command -v xdg-mime >/dev/null; then
    update-mime-database "$prefix/share/mime" 2>/dev/null
    printf '@FVFolvane\r\n1.0\r\n' >"$work/x.fvp"
    printf '@FVFolvane\r\n1.0\r\n' >"$work/no-extension"
    for file in "$work/x.fvp" "$work/no-extension"; do
        type=$(XDG_DATA_DIRS="$prefix/share:/usr/share" xdg-mime query filetype "$file" 2>/dev/null)
        [[ "$type" == application/x-folvane-project ]] || fail "$(basename "$file") has type '$type'"
    done
fi

export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME/Documents" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

# A project named 春の記事 (code page 932, CR LF).
project="$work/記事 テスト.fvp"
printf '@FVFolvane\r\n1.0\r\n@FVProjectName\r\n春の記事\r\n@FVDateFormat\r\nyyyy年m月d日\r\n' |
    iconv -f UTF-8 -t CP932 >"$project"

if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
    echo "e2e: xvfb-run or xdotool missing; window part skipped"
    exit 0
fi

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -uo pipefail
"$PREFIX/bin/folvane" "$PROJECT" >"$WORK/folvane.log" 2>&1 &
app_pid=$!
window=""
for _ in $(seq 1 60); do
    window=$(xdotool search --name ' - Folvane$' 2>/dev/null | head -n1 || true)
    [[ -n "$window" ]] && break
    sleep 0.5
done
if [[ -z "$window" ]]; then
    echo "no main window appeared" >"$WORK/result"
    kill "$app_pid"
    exit 1
fi
sleep 1
xdotool getwindowname "$window" >"$WORK/title"
# Quit through the menu: File, then 終了, the last item before the separator
# and the two publishing items.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --window "$window" alt+f
sleep 0.5
xdotool key Up Up Up Return
for _ in $(seq 1 40); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.25
done
if kill -0 "$app_pid" 2>/dev/null; then
    echo "the window did not close" >"$WORK/result"
    kill "$app_pid"
    exit 1
fi
wait "$app_pid"
echo "ok" >"$WORK/result"
SESSION
chmod +x "$work/session.sh"

PREFIX="$prefix" PROJECT="$project" WORK="$work" \
    xvfb-run -a -s "-screen 0 1280x900x24" "$work/session.sh" || true

[[ "$(cat "$work/result" 2>/dev/null)" == "ok" ]] ||
    fail "$(cat "$work/result" 2>/dev/null || echo 'session failed'); log: $(tail -n 5 "$work/folvane.log" 2>/dev/null)"
title=$(cat "$work/title")
[[ "$title" == "春の記事 - Folvane" ]] || fail "window title was '$title'"

settings="$XDG_CONFIG_HOME/folvane/folvane.ini"
[[ -f "$settings" ]] || fail "no settings file written at shutdown"
grep -q '^\[LastProject\]' "$settings" || fail "LastProject not saved"
python3 - "$settings" "$project" <<'PY' || fail "settings do not name the project"
import configparser, sys
ini = configparser.RawConfigParser()
ini.optionxform = str
ini.read(sys.argv[1], encoding="utf-8")
project = sys.argv[2]
def value(section, key):
    return ini.get(section, key).strip('"')
assert value("LastProject", "ProjectFile") == project, value("LastProject", "ProjectFile")
assert value("RecentFileList", "RecentProject0") == project
for key in ("Top", "Left", "Height", "Width"):
    int(value("WindowStatus", key))
PY
echo "e2e: passed"
