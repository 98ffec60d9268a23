#!/bin/sh
# Installs the Debian packages the build and the tests need (only those missing),
# configures, builds with all cores and runs every test with CTest, then builds the fuzz
# targets with clang and runs each for a few seconds (scripts/fuzz.sh).
set -eu
cd "$(dirname "$0")/.."

PACKAGES="build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libsqlite3-dev sqlite3 \
zlib1g-dev libpng-dev libfreetype-dev libfontconfig-dev libxml2-dev libssl-dev libicu-dev libjpeg-dev libjpeg62-turbo-dev libjpeg-turbo-progs fontconfig \
fonts-dejavu-core fonts-liberation fonts-urw-base35 ghostscript qpdf poppler-utils python3 python3-fonttools libbenchmark-dev \
clang libclang-rt-14-dev llvm"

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

# No numeric record offset outside the record layout headers.
python3 scripts/check-record-offsets.py

BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZO_WARNINGS_AS_ERRORS=ON
cmake --build "$BUILD" -j"$(nproc)"
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" --timeout 600

# The readers of outside data, fuzzed briefly over their seed corpora: a finding fails the run.
scripts/fuzz.sh
