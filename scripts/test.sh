#!/bin/sh
# The test command. Installs the Debian packages the build and the tests need (only those
# missing), then:
#   build          one clang build of the whole tree with warnings as errors (preset
#                  "instrumented", folder build-fuzz): the product's code with AddressSanitizer,
#                  UndefinedBehaviorSanitizer (without its dynamic type, object-size and
#                  pointer-overflow checks) and libFuzzer's
#                  edge coverage (without comparison tracing) at -O1, test code
#                  uninstrumented at -O0, the fuzz targets (not the benchmark programs,
#                  which nothing runs there);
#   g++ front end  every product source (libraries, tools, benchmarks) compiled by g++ with
#                  -fsyntax-only and warnings as errors (scripts/check-gcc-front-end.py);
#   sources alone  the sources changed since the branch left main compiled on their own;
#   tests          every CTest test in that build, so under the sanitizers;
#   tsan           the window layer's threading tests under ThreadSanitizer;
#   fuzz smoke     each fuzz target over its seeds and briefly mutating (scripts/fuzz.sh).
# One build runs everything: a second, uninstrumented build for the tests would cost about as
# much again. Each stage prints its cost ("cost <stage>: ... CPU-minutes"), and the end the
# build's cost per folder (scripts/build-cost.py). A stage that fails stops the command, which
# still prints that stage's cost and the whole command's, and removes the folders it makes for
# the run only (the test machines, the g++ front end's folder). JOBS (default: all cores) is
# the number of parallel jobs.
set -eu
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
export JOBS
. scripts/stage-cost.sh
stage_total_at_exit "the test command"

stage_begin install
scripts/install-packages.sh

# No numeric record offset or bit outside the record layout headers (the checker itself is
# tested on planted files by CTest: record_layout_check_planted).
python3 scripts/check-record-offsets.py
# No write of the settings model's private bits (the duplex word and binding, the pages per
# sheet, their order and flags, the poster, the booklet, the colour mode, the paper and source) outside the model (tested by CTest on planted files:
# settings_writes_check_planted).
python3 scripts/check-settings-writes.py
# Every dialog, page and window binds its object through the user-interface kit
# (core/umuipt/uikit), and nothing else keeps an object in a window (tested by CTest on planted
# files: ui_binding_check_planted).
python3 scripts/check-ui-binding.py

BUILD=${BUILD_DIR:-build-fuzz}
GCC_BUILD=${GCC_BUILD_DIR:-build-gcc}
TSAN_BUILD=${TSAN_BUILD_DIR:-build-tsan}
# The run's template machines, the driver files they share and the tests' caches, and the g++
# front end's folder (its precompiled headers are 0.4 GB, and it is configured again in
# seconds): removed when the command ends, whether it passes or not.
stage_at_exit 'rm -rf "$BUILD/test-machines" "$TSAN_BUILD/test-machines" "$GCC_BUILD"'
# The configuration "instrumented" of CMakePresets.json: a unity build (the sources of a target
# compiled in batches of UNITY_BATCH, default 16, each one translation unit: the headers are
# read once per batch; sources that cannot share one are listed in cmake/unity-skip.txt),
# linked with lld, without debug information (line tables cost a twelfth of the product's
# compile: the sanitizers' reports name functions and offsets; a build with -gline-tables-only
# names files and lines when a report needs it). The
# product's code is instrumented at -O1: unoptimised, the sanitized platform and libraries
# took twice the tests' time; test code is uninstrumented and unoptimised (ZO_FUZZ in
# cmake/Driver.cmake), the pixel loops of cmake/hot-sources.txt at -O1. CTest runs the
# GoogleTest tests of each program in batches of 16, each batch one process (ZO_CTEST_BATCH
# in cmake/Driver.cmake): starting an instrumented program costs more than most of its tests.
stage_begin configure
cmake --preset instrumented -B "$BUILD" -DCMAKE_UNITY_BUILD_BATCH_SIZE="${UNITY_BATCH:-16}"
stage_begin build
cmake --build "$BUILD" -j"$JOBS"
# Every target links each target whose headers it includes (tested by include_deps_check_planted).
python3 scripts/check-include-deps.py "$BUILD"
# The product's sources with g++ as well (the main job's and a plain build's compiler), in a
# folder configured and never built; the script says what -fsyntax-only gives up.
stage_begin "g++ front end"
cmake --preset gcc-front-end -B "$GCC_BUILD" -DCMAKE_UNITY_BUILD_BATCH_SIZE="${UNITY_BATCH:-16}" >/dev/null
python3 scripts/check-gcc-front-end.py "$GCC_BUILD" --jobs "$JOBS"
rm -rf "$GCC_BUILD"
# Every source compiles on its own too, as the README's plain build compiles it: the sources
# changed since the branch left main are compiled alone (tested by sources_alone_check_planted).
stage_begin "sources alone"
python3 scripts/check-sources-alone.py "$BUILD" --jobs "$JOBS"
# Every test, under the sanitizers. Leaks are not looked for (the fuzz targets do not either);
# undefined behaviour stops the program with its stack. A report gives the stacks of a block's
# allocation and release 8 frames deep (AddressSanitizer records them at every allocation and
# release: 30 frames cost a twentieth of the tests' time); the faulting access's stack is whole.
stage_begin tests
ASAN_OPTIONS=detect_leaks=0:malloc_context_size=8 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$BUILD" --output-on-failure -j"$JOBS" --timeout 600
# The run's template machines and the driver files they share.
rm -rf "$BUILD/test-machines"
stage_end
python3 scripts/build-cost.py "$BUILD" --depth 3 --top 15 --repeats 5

# The window layer's threading tests (cross-thread sends, posts from workers, timers) and the
# chooser's discovery worker under ThreadSanitizer: only the platform and those three programs
# (with the SNMP library stand-in the third loads), instrumented and unoptimised
# (the tests are short; -O0 compiles the platform in about four fifths of -O1's time), compiled
# by clang (about half of g++'s time, with the precompiled header of the standard headers), in
# a folder of their own, unity batches of UNITY_BATCH sources linked with lld as the other builds.
stage_begin tsan
cmake --preset tsan -B "$TSAN_BUILD" -DCMAKE_UNITY_BUILD_BATCH_SIZE="${UNITY_BATCH:-16}"
cmake --build "$TSAN_BUILD" -j"$JOBS" --target platform_window_threads_test platform_window_core_test \
  chooser_discovery_test
# In the tests' environment (their fonts and caches), as CTest would run them. The printer
# chooser's discovery worker (its stop and join while the library reports to the page's
# thread) runs here too, against its loopback SNMP agents.
(
  . "$TSAN_BUILD/test-environment.sh"
  "$TSAN_BUILD/platform/platform_window_threads_test"
  "$TSAN_BUILD/platform/platform_window_core_test"
  "$TSAN_BUILD/core/umuipt/chooser/tests/chooser_discovery_test"
)
rm -rf "$TSAN_BUILD/test-machines"
stage_end

# The fuzz targets, built above, briefly over their seed corpora (the tests ran above).
FUZZ_BUILD_DIR="$BUILD" SANITIZER_TESTS=off scripts/fuzz.sh
