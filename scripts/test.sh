#!/bin/sh
# Installs the Debian packages the build and the tests need (only those missing),
# configures, builds with all cores and runs every test with CTest, then builds the fuzz
# targets with clang and runs each for a few seconds (scripts/fuzz.sh).
set -eu
cd "$(dirname "$0")/.."

scripts/install-packages.sh

# No numeric record offset or bit outside the record layout headers (the checker itself is
# tested on planted files by CTest: record_layout_check_planted).
python3 scripts/check-record-offsets.py

BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZO_WARNINGS_AS_ERRORS=ON
cmake --build "$BUILD" -j"$(nproc)"
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" --timeout 600

# The readers of outside data, fuzzed briefly over their seed corpora: a finding fails the run.
scripts/fuzz.sh
