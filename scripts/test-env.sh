# Sourced by ./test.sh (and handy by hand): points HOME and the XDG folders into a
# fresh temporary folder and sets up the offscreen Qt and WebEngine environment,
# so no test touches the user's real settings or documents.
FOLVANE_TEST_HOME=$(mktemp -d "${TMPDIR:-/tmp}/folvane-test.XXXXXX")
export HOME="$FOLVANE_TEST_HOME/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache"
export XDG_STATE_HOME="$HOME/.local/state"
export XDG_RUNTIME_DIR="$FOLVANE_TEST_HOME/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$HOME/Documents"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu --disable-background-networking --disable-component-update"
export LANG=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY SESSION_MANAGER
