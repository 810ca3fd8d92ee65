#!/usr/bin/env bash
# Check of the Debian package made from a built tree:
#   run-packaging.sh BUILD_DIR
# packages the build with scripts/make-deb.sh (after removing the icons and
# manual pages the build made, which the script must make again), checks the
# control fields and the file list, unpacks the package and runs the unpacked
# programs, and validates the desktop entry, the AppStream metainfo and the
# manual pages, and runs lintian on the package.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build_dir=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/folvane-packaging.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "packaging: $*" >&2
    exit 1
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
arch=$(dpkg --print-architecture)
# Without its rendered icons and compressed manual pages the build is like the
# one ./run.sh leaves, which builds only the programs: make-deb.sh builds them.
rm -rf "$build_dir/packaging/icons" "$build_dir/packaging/man"
package=$("$root/scripts/make-deb.sh" "$build_dir" "$work" 2>"$work/make-deb.log") ||
    fail "make-deb.sh failed: $(tail -n 5 "$work/make-deb.log")"
[[ "$package" == "$work/folvane_${version}_${arch}.deb" ]] || fail "package named '$package'"

field() {
    dpkg-deb --field "$package" "$1"
}
[[ "$(field Package)" == folvane ]] || fail "Package: $(field Package)"
[[ "$(field Version)" == "$version" ]] || fail "Version: $(field Version)"
[[ "$(field Architecture)" == "$arch" ]] || fail "Architecture: $(field Architecture)"
[[ "$(field Maintainer)" == *@* ]] || fail "Maintainer: $(field Maintainer)"
[[ "$(field Installed-Size)" =~ ^[0-9]+$ ]] || fail "Installed-Size: $(field Installed-Size)"
depends=$(field Depends)
for needed in libqt6webenginewidgets6 libqt6widgets6 libicu libssh-4 libcurl4 libsecret-1-0 fonts-noto-cjk xdg-utils qt6-image-formats-plugins libqt6svg6 \
    'libc6 (>='; do
    [[ "$depends" == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
[[ "$(field Description)" == *Folvane* ]] || fail "no description"

# Every file belongs to root and lies under /usr; the build's helpers stay out.
listing=$(dpkg-deb --contents "$package")
if grep -v ' root/root ' <<<"$listing" | grep -q .; then
    fail "files not owned by root: $(grep -v ' root/root ' <<<"$listing" | head -n3)"
fi
files=$(awk '{ print $NF }' <<<"$listing" | sed 's|^\./|/|')
if grep -v -e '^/$' -e '^/usr/' <<<"$files" | grep -q .; then
    fail "files outside /usr: $(grep -v -e '^/$' -e '^/usr/' <<<"$files" | head -n3)"
fi
grep -q 'render-icon' <<<"$files" && fail "the icon renderer is packaged"
expected=(
    /usr/bin/folvane
    /usr/bin/folvane-build
    /usr/lib/folvane/folvane-publish.so
    /usr/share/applications/folvane.desktop
    /usr/share/mime/packages/folvane.xml
    /usr/share/metainfo/io.github.folvane.Folvane.metainfo.xml
    /usr/share/icons/hicolor/scalable/apps/folvane.svg
    /usr/share/folvane/help/index.html
    /usr/share/folvane/help/images/main.png
    /usr/share/man/man1/folvane.1.gz
    /usr/share/man/man1/folvane-build.1.gz
    /usr/share/man/ja/man1/folvane.1.gz
    /usr/share/man/ja/man1/folvane-build.1.gz
    /usr/share/doc/folvane/copyright
    /usr/share/doc/folvane/changelog.gz
    /usr/share/lintian/overrides/folvane
)
for size in 16 24 32 48 64 128 256 512; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/folvane.png")
done
for file in "${expected[@]}"; do
    grep -qx -- "$file" <<<"$files" || fail "$file is not in the package"
done

# The unpacked programs run.
unpacked="$work/unpacked"
dpkg-deb -x "$package" "$unpacked"
[[ "$("$unpacked/usr/bin/folvane-build" --version)" == "folvane-build $version" ]] ||
    fail "folvane-build --version"
"$unpacked/usr/bin/folvane" --help | grep -q '^使い方: folvane' || fail "folvane --help"
for program in bin/folvane bin/folvane-build lib/folvane/folvane-publish.so; do
    if readelf -S "$unpacked/usr/$program" | grep -q -e '\.symtab' -e '\.debug_info'; then
        fail "$program is not stripped"
    fi
done
# The unpacked folvane-build finds its publishing module: a site nobody
# answers fails to connect instead of failing to load the module.
mkdir -p "$work/home/config/folvane/sites" "$work/home/site"
echo '<p>a</p>' >"$work/home/site/index.html"
printf '[General]\nLocalFolder=%s\nProtocol=sftp\nHost=127.0.0.1\nPort=1\nUser=writer\nRemoteFolder=/www\n' \
    "$work/home/site" >"$work/home/config/folvane/sites/diary.ini"
publish_err=$(env -u SSH_AUTH_SOCK -u DBUS_SESSION_BUS_ADDRESS HOME="$work/home" \
    XDG_CONFIG_HOME="$work/home/config" XDG_STATE_HOME="$work/home/state" \
    "$unpacked/usr/bin/folvane-build" --publish "$work/home/site/index.html" 2>&1 >/dev/null) || true
[[ "$publish_err" == *"127.0.0.1:1"* ]] || fail "the unpacked folvane-build cannot publish: $publish_err"

# Each PNG icon has the size of its folder.
for size in 16 24 32 48 64 128 256 512; do
    png="$unpacked/usr/share/icons/hicolor/${size}x${size}/apps/folvane.png"
    [[ "$(file -b "$png")" == "PNG image data, $size x $size,"* ]] || fail "icon $size: $(file -b "$png")"
done

desktop-file-validate "$unpacked/usr/share/applications/folvane.desktop" ||
    fail "desktop entry invalid"
metainfo="$unpacked/usr/share/metainfo/io.github.folvane.Folvane.metainfo.xml"
# --no-net: the screenshots are links to the repository, not fetched here.
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    fail "metainfo invalid: $(cat "$work/appstream.log")"
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo lists no release $version"

# The manual pages format without a warning and name their program.
for page in "$unpacked"/usr/share/man/man1/*.1.gz "$unpacked"/usr/share/man/ja/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [[ -z "$warnings" ]] || fail "$page: $warnings"
    program=$(basename "$page" .1.gz)
    lexgrog "$page" | grep -q "\"$program - " || fail "$page: no NAME line for $program"
done

# lintian finds no error and no warning (its notes, such as the hardening
# flags of a build not made with dpkg-buildflags, are allowed).
lintian --fail-on error,warning "$package" >"$work/lintian.log" 2>&1 ||
    fail "lintian: $(grep -v '^running with root' "$work/lintian.log")"

echo "packaging: passed ($(basename "$package"))"
