#!/bin/sh
# Installs the Debian packages that the build, the tests and the main job need, only those
# missing (apt-get, so as root when something is missing). The font packages (fonts-*) are the
# fonts every test sees: platform/testsupport/fonts/fonts.conf names each of their files
# (scripts/check-test-fonts.py compares the two).
set -eu

# Fonts: fonts-droid-fallback and fonts-wqy-microhei give the CJK glyphs (the latter with Latin
# letters, which the sheets' Japanese and Chinese texts need); DejaVu the Hebrew and Arabic ones.
PACKAGES="build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libsqlite3-dev sqlite3 \
zlib1g-dev libdeflate-dev libpng-dev libfreetype-dev libfontconfig-dev libxml2-dev libssl-dev libicu-dev libjpeg-dev libjpeg62-turbo-dev libjpeg-turbo-progs fontconfig \
fonts-dejavu-core fonts-dejavu-extra fonts-liberation fonts-urw-base35 fonts-droid-fallback fonts-wqy-microhei ghostscript qpdf poppler-utils mupdf-tools python3 python3-fonttools libbenchmark-dev \
clang libclang-rt-14-dev llvm lld libsnmp-dev"

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends $missing
fi
