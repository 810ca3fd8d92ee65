#!/usr/bin/env bash
# Builds the Debian package folvane_<version>_<arch>.deb.
#   scripts/make-deb.sh                      release build in build/release, package here
#   scripts/make-deb.sh BUILD_DIR [OUT_DIR]  package that build (a configured folder)
# Either way it first builds what the package installs (the programs, icons and
# manual pages), so a build in which only some targets were built, such as the
# one ./run.sh leaves, packages as well. The build's output goes to standard
# error: standard output is only the package's path.
# The package holds what `cmake --install` puts under /usr, stripped, plus the
# Debian copyright, changelog and lintian overrides. Depends comes from the
# libraries the programs link (dpkg-shlibdeps), the fonts of the interface and
# xdg-utils. The caches of MIME types, desktop entries and icons need no
# maintainer scripts: the file triggers of shared-mime-info, desktop-file-utils
# and hicolor-icon-theme update them whenever a package adds or removes files
# in their folders.
set -euo pipefail
umask 022

root=$(cd "$(dirname "$0")/.." && pwd)
out_dir=$PWD
if [[ $# -eq 0 ]]; then
    "$root/scripts/install-deps.sh"
    build_dir="$root/build/release"
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DFOLVANE_BUILD_TESTS=OFF -DFOLVANE_BUILD_BENCHMARKS=OFF >/dev/null
elif [[ $# -le 2 && -f "$1/CMakeCache.txt" ]]; then
    build_dir=$(cd "$1" && pwd)
    [[ $# -eq 2 ]] && out_dir=$(cd "$2" && pwd)
else
    echo "usage: scripts/make-deb.sh [BUILD_DIR [OUT_DIR]]  (BUILD_DIR: a configured folder)" >&2
    exit 2
fi
cmake --build "$build_dir" --target folvane-installed-files >&2

fail() {
    echo "make-deb: $*" >&2
    exit 1
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
[[ -n "$version" ]] || fail "no project version in $build_dir/CMakeCache.txt"
changelog_version=$(sed -n '1s/^folvane (\([^)]*\)).*/\1/p' "$root/packaging/debian/changelog")
[[ "$changelog_version" == "$version" ]] ||
    fail "packaging/debian/changelog starts with version '$changelog_version', the project is $version"
arch=$(dpkg --print-architecture)
maintainer=$(sed -n 's/^ -- \(.*>\)  .*/\1/p' "$root/packaging/debian/changelog" | head -n1)

work=$(mktemp -d "${TMPDIR:-/tmp}/folvane-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
tree="$work/tree"

DESTDIR="$tree" cmake --install "$build_dir" --prefix /usr >/dev/null
# As dh_strip does: no symbols, no debugging data, no compiler notes.
module=$(find "$tree/usr/lib" -name folvane-publish.so)
[[ -n "$module" ]] || fail "the publishing module was not installed"
strip --remove-section=.comment --remove-section=.note "$tree/usr/bin/folvane" "$tree/usr/bin/folvane-build"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$module"
chmod 644 "$module"
install -d "$tree/usr/share/lintian/overrides"
install -m 644 "$root/packaging/debian/lintian-overrides" "$tree/usr/share/lintian/overrides/folvane"
doc="$tree/usr/share/doc/folvane"
install -d "$doc"
install -m 644 "$root/packaging/debian/copyright" "$doc/copyright"
gzip -9 -n -c "$root/packaging/debian/changelog" >"$doc/changelog.gz"
chmod 644 "$doc/changelog.gz"

# dpkg-shlibdeps reads the package names from a debian/control beside it.
mkdir -p "$work/source/debian"
printf 'Source: folvane\n\nPackage: folvane\nArchitecture: any\n' >"$work/source/debian/control"
shlibs=$(cd "$work/source" && dpkg-shlibdeps -O "$tree/usr/bin/folvane" "$tree/usr/bin/folvane-build" "$module" 2>/dev/null |
    sed -n 's/^shlibs:Depends=//p')
[[ -n "$shlibs" ]] || fail "dpkg-shlibdeps found no libraries"

install -d "$tree/DEBIAN"
installed_size=$(du -s -k --apparent-size --exclude=DEBIAN "$tree" | cut -f1)
{
    echo "Package: folvane"
    echo "Version: $version"
    echo "Architecture: $arch"
    echo "Maintainer: $maintainer"
    echo "Installed-Size: $installed_size"
    # The picture slots read WebP and SVG through Qt's image format plugins.
    plugins=qt6-image-formats-plugins
    [[ "$shlibs" == *libqt6svg6* ]] || plugins+=", libqt6svg6"
    echo "Depends: $shlibs, fonts-noto-cjk, xdg-utils, $plugins"
    # Japanese buttons and texts in Qt's own dialogs.
    echo "Recommends: qt6-translations-l10n"
    echo "Section: web"
    echo "Priority: optional"
    echo "Homepage: https://github.com/folvane/folvane"
    echo "Description: $(cat "$root/packaging/debian/description.txt")"
} >"$tree/DEBIAN/control"
(cd "$tree" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$tree/DEBIAN/md5sums"
chmod 644 "$tree/DEBIAN/control" "$tree/DEBIAN/md5sums"

package="$out_dir/folvane_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$tree" "$package" >/dev/null
echo "$package"
