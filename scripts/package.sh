#!/usr/bin/env bash
# Builds the Debian package into build/package/ (vedaris_<version>_<arch>.deb),
# its dependencies computed by dpkg-shlibdeps. Extra arguments go to cmake.
# Install it with: sudo apt-get install ./build/package/vedaris_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh "$@"
cd build
cpack -G DEB
ls -1 package/*.deb
