#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need (only those missing).
set -euo pipefail
pkgs=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-multimedia-dev qt6-svg-dev qt6-tools-dev dbus dbus-x11
      zlib1g-dev liblzma-dev libmpg123-dev libzip-dev libbenchmark-dev
      gstreamer1.0-plugins-base gstreamer1.0-plugins-good xvfb xauth openbox imagemagick x11-utils
      clang-14 libclang-rt-14-dev
      desktop-file-utils appstream dpkg-dev file groff-base qt6-translations-l10n
      # the benchmarks: Qt UiTools' CMake package needs the OpenGL widgets' one; unzip is an anchor
      libqt6opengl6-dev zip unzip
      # the SWF engine's device font: text metrics match the recorded player's "Noto Sans"
      fonts-noto-core
      # the narrated-lesson benchmark encodes its stream sound at build time
      lame)

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
