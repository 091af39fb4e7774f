#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if missing.
set -euo pipefail

packages=(cmake make gcc g++ pkg-config libwxgtk3.2-dev libgtest-dev locales
          zlib1g-dev  # the PNG writer's compression
          libpng-dev libjpeg62-turbo-dev libtiff-dev  # image files without the GUI library
          libluajit-5.1-dev  # the fast engine's worker
          patch  # the fixes over the Lua sources in third_party/
          xvfb xauth xdotool imagemagick python3 time
          xclip  # reads the clipboard in the window tests
          libx11-dev  # who holds the keyboard focus, asked of the X server
          x11-utils  # xmessage: another program to hold the focus in window tests
          fonts-dejavu-core fonts-ipafont-gothic  # the window's text, in English and in Japanese
          ffmpeg  # MP4 and WebM export, and ffprobe for its tests
          gettext  # msgfmt compiles the message catalogues; xgettext/msgmerge for po/
          parallel  # the render-farm recipe test
          slurm-wlm munge  # the Slurm recipe test starts a private one-node Slurm
          gdb  # the stacks of a test process that hangs at exit; holds Xvfb still in xvfb-stop-test.sh
          procps  # pgrep: the X server beside a test script
          dpkg-dev file desktop-file-utils appstream groff-base  # the .deb and install checks
          lintian binutils  # the package test: Debian's checks of the .deb, readelf for its hardening
          shared-mime-info libxml2-utils)  # the .tintlathe file type: update-mime-database, xmllint
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
