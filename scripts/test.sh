#!/bin/sh
# Installs the Debian packages the build and the tests need (only those missing),
# configures, builds with warnings as errors and runs every test with CTest, then makes the
# instrumented clang build, runs the print path's tests under the sanitizers there and the
# fuzz targets for a few seconds each (scripts/fuzz.sh). Each stage prints its cost
# ("cost <stage>: ... CPU-minutes"), and the end the build's cost per folder
# (scripts/build-cost.py). JOBS (default: all cores) is the number of parallel jobs.
set -eu
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
export JOBS
. scripts/stage-cost.sh

stage_begin install
scripts/install-packages.sh

# No numeric record offset or bit outside the record layout headers (the checker itself is
# tested on planted files by CTest: record_layout_check_planted).
python3 scripts/check-record-offsets.py

BUILD=${BUILD_DIR:-build}
# The build configuration "ci" of CMakePresets.json: "fast", which the main job builds with,
# with warnings as errors (a main job after the test command builds nothing again). "fast" is a
# unity build (the sources of a target compiled in batches of UNITY_BATCH, default 16, each
# one translation unit: the headers are read once per batch; sources that cannot share one
# are listed in cmake/unity-skip.txt) at the optimisation of RelWithDebInfo without its debug
# information (nobody debugs these programs; the instrumented build's reports carry lines),
# linked with lld (about half the time of the default linker): about a third of the compile
# time of a build source by source with debug information. CTest runs the GoogleTest tests of
# each program in batches of 16, each batch one process (ZO_CTEST_BATCH in cmake/Driver.cmake):
# starting a test program costs more than most of its tests.
stage_begin configure
cmake --preset ci -B "$BUILD" -DCMAKE_UNITY_BUILD_BATCH_SIZE="${UNITY_BATCH:-16}"
stage_begin build
cmake --build "$BUILD" -j"$JOBS"
# Every target links each target whose headers it includes (tested by include_deps_check_planted).
python3 scripts/check-include-deps.py "$BUILD"
# Every source compiles on its own too, as the README's plain build compiles it: the sources
# changed since the branch left main are compiled alone (tested by sources_alone_check_planted).
stage_begin "sources alone"
python3 scripts/check-sources-alone.py "$BUILD" --jobs "$JOBS"
stage_begin tests
ctest --test-dir "$BUILD" --output-on-failure -j"$JOBS" --timeout 600
# The run's template machines and the driver files they share.
rm -rf "$BUILD/test-machines"
stage_end
python3 scripts/build-cost.py "$BUILD" --depth 3 --top 15 --repeats 5

# The window layer's threading tests (cross-thread sends, posts from workers, timers) under
# ThreadSanitizer: only the platform and those two programs, instrumented and unoptimised
# (the tests are short; -O0 compiles the platform in about four fifths of -O1's time), in a
# folder of their own, unity batches of UNITY_BATCH sources linked with lld as the other builds.
stage_begin tsan
cmake --preset tsan -B "$BUILD-tsan" -DCMAKE_UNITY_BUILD_BATCH_SIZE="${UNITY_BATCH:-16}"
cmake --build "$BUILD-tsan" -j"$JOBS" --target platform_window_threads_test platform_window_core_test
"$BUILD-tsan/platform/platform_window_threads_test"
"$BUILD-tsan/platform/platform_window_core_test"
stage_end

# The instrumented build: the print path's tests under the sanitizers, and the readers of
# outside data fuzzed briefly over their seed corpora. A finding fails the run.
scripts/fuzz.sh
stage_total "the test command"
