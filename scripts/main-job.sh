#!/bin/sh
# The main job: on a fresh Debian machine (as root when packages are missing) installs what
# is missing, builds the driver and its tools, adds the sample printers with the
# administration tool, prints the built-in sample document through the driver to PDF on
# each of them and renders every page to PNG with Ghostscript, likewise to ZPDL
# (PostScript-compatible) rendered by Ghostscript and to PCL XL with its pages rendered by the
# test-side PCL XL reader and to PCL5e with its pages rendered by the test-side PCL5e reader,
# printing where the files are, and last the machine's ZO_STORE and ZO_ROOT, which zoadmin,
# printhost and uishot need to work on it. It builds uibench too (tools/uibench/uibench.sh
# <build> --runs 31: the sheets' open and tab-switch times and store reads).
# Run again, it keeps the machine it made, with the printers, ports, jobs and settings added
# since, and adds what is missing (scripts/sample-printers.sh); --fresh makes the machine anew.
# BUILD_DIR (default build) and OUT_DIR (default <build>/main-job) choose the folders, JOBS
# (default: all cores) the number of parallel build jobs.
#
#   scripts/main-job.sh [--fresh]
set -eu
cd "$(dirname "$0")/.."

fresh=""
for arg in "$@"; do
  case "$arg" in
    --fresh) fresh=--fresh ;;
    *)
      echo "usage: $0 [--fresh]   (--fresh: make the machine of the sample printers anew)" >&2
      exit 2 ;;
  esac
done

BUILD=${BUILD_DIR:-build}
scripts/install-packages.sh
# The fast build configuration (CMakePresets.json): g++, -O2 without debug information, a
# unity build linked with lld (the test command builds with clang, instrumented, elsewhere).
cmake --preset fast -B "$BUILD"
cmake --build "$BUILD" -j"${JOBS:-$(nproc)}" --target zoadmin printhost uishot uibench VZUCQX64 VZUUQX64 VZFSQX64 VZPDQX64 VZPSQX64 \
  VZXLQX64 VZ5EQX64 VZWMQX64 VZPOQX64 pclxlrender pcl5erender zo_standin_VZRFQX64 zo_models zo_fonts
scripts/sample-printers.sh $fresh
for printer in M420DN C750MF; do
  scripts/print-sample.sh --printer "$printer" --language pdf --document sample
  scripts/print-sample.sh --printer "$printer" --language zpdl --document sample
  scripts/print-sample.sh --printer "$printer" --language pclxl --document sample
  scripts/print-sample.sh --printer "$printer" --language pcl5e --document sample
done
OUT=$(realpath "${OUT_DIR:-$BUILD/main-job}")
echo "the machine: ZO_STORE=$OUT/machine/store.db ZO_ROOT=$OUT/machine/root"
