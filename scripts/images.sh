#!/bin/sh
# Regenerates the icon images: installs the Debian icon-theme packages the
# manifest takes pictures from, builds imagegen in ./out (override with
# BUILD_DIR) and renders images/manifest.tsv into images/png/, the accessor
# tables in images/generated/, images/Pixmaps.h and images/ATTRIBUTION.md.
# Builds never need this: its output is committed. The packages must have the
# versions the manifest names, or the attribution would be wrong.
set -e
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-out}
export DEBIAN_FRONTEND=noninteractive
SUDO=
[ "$(id -u)" -ne 0 ] && SUDO=sudo
packages="tango-icon-theme breeze-icon-theme oxygen-icon-theme adwaita-icon-theme"
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends $packages
for package in $packages; do
    installed=$(dpkg-query -W -f='${Version}' "$package")
    if grep -q "	$package " images/manifest.tsv && ! grep -q "	$package $installed " images/manifest.tsv; then
        echo "images.sh: $package $installed is installed, images/manifest.tsv names another version" >&2
        exit 1
    fi
    cp "/usr/share/doc/$package/copyright" "images/licences/$package.copyright"
done
cp /usr/share/common-licenses/LGPL-3 /usr/share/common-licenses/GPL-3 images/licences/
[ -f "$BUILD_DIR/build.ninja" ] || cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" --target imagegen
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/images/tools/imagegen/imagegen" images/manifest.tsv images
