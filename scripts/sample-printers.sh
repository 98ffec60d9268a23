#!/bin/sh
# Makes the machine of the sample printers in $OUT_DIR/machine (default build/main-job/machine)
# with the administration tool, as an administrator would: the driver with the PDF, ZPDL,
# PCL XL and PCL5e modules, the render filter, the resource module and the sample device
# fonts, then for each sample model a printer of that name whose file port "<model>_FILE:"
# writes C:\out\<model>.prn (the printer's last job, whatever its language;
# scripts/print-sample.sh keeps each job in a file of its language). initialize-printer stores
# the printer's setup data and installs the driver folder's automatic modules: the main feature
# set and the PCL5e, ZPDL and PCL XL modules; the PDF module is installed with install-module.
# The C++ tests' machine of the sample printers is made the same way
# (testmachine::SamplePrinters, platform/testsupport/testmachine.h).
#
#   scripts/sample-printers.sh [--fresh]
#
# Run again, it keeps the machine it made: the printers and ports added since, the jobs in
# the queues with their spool files and every setting stay; the driver's files are installed
# again from the build, and a sample port or printer that is missing is added (a sample
# printer that is there keeps its settings). --fresh removes the machine and makes it anew.
# A folder in the machine's place that holds files but no store is left alone (exit 1).
# Needs a build (BUILD_DIR, default build) of the driver, the sample models and zoadmin.
set -eu
cd "$(dirname "$0")/.."

fresh=no
for arg in "$@"; do
  case "$arg" in
    --fresh) fresh=yes ;;
    *)
      echo "usage: $0 [--fresh]   (--fresh: remove the machine and make it anew)" >&2
      exit 2 ;;
  esac
done

BUILD=${BUILD_DIR:-build}
OUT=${OUT_DIR:-$BUILD/main-job}
mkdir -p "$OUT"
OUT=$(realpath "$OUT")
MACHINE="$OUT/machine"
DRIVER_NAME="Zembria Orlo Printer Driver"
MODELS="M420DN C750MF"

if [ "$fresh" = yes ]; then
  rm -rf "$MACHINE"
elif [ -f "$MACHINE/store.db" ]; then
  echo "keeping the machine in $MACHINE (its printers, ports, jobs and settings); adding what is missing" \
    "(--fresh makes it anew)"
elif [ -n "$(ls -A "$MACHINE" 2>/dev/null)" ]; then
  echo "$0: $MACHINE holds files but no machine's store: it is left alone (--fresh replaces it)" >&2
  exit 1
fi
mkdir -p "$MACHINE/root/out" "$OUT/driverfiles"
export ZO_STORE="$MACHINE/store.db" ZO_ROOT="$MACHINE/root"
zoadmin() { "$BUILD/bin/zoadmin" "$@"; }

files="$OUT/driverfiles"
rm -f "$files"/*
for f in VZUCQX64.dll VZUUQX64.dll VZFSQX64.dll VZPDQX64.dll VZPSQX64.dll VZXLQX64.dll VZ5EQX64.dll VZPCQX64.dll VZWMQX64.dll VZPOQX64.dll QVBASE.xml VZBASE.xml; do cp "$BUILD/driver/$f" "$files/"; done
# The render filter and the resource module (the sheets' strings, e.g. "Profile...") are
# outside components of the product family; their stand-ins are built here.
cp "$BUILD/standins/VZRFQX64.dll" "$BUILD/standins/VZRcQX64.dll" "$files/"
cp "$BUILD"/models/*.fdf "$files/"

zoadmin install-driver "$files" --name "$DRIVER_NAME"
# has <list command> <name>: whether the list's first column holds the name.
has() { zoadmin "$1" | n="$2" awk -F '\t' '$1 == ENVIRON["n"] { found = 1 } END { exit !found }'; }
for model in $MODELS; do
  has list-ports "${model}_FILE:" || zoadmin add-port "${model}_FILE:" file "C:\\out\\$model.prn"
  has list-printers "$model" && continue
  zoadmin add-printer "$model" --driver "$DRIVER_NAME" --port "${model}_FILE:" --data-file "$BUILD/models/$model.MDX"
  zoadmin initialize-printer "$model"
  zoadmin install-module "$model" VZPDQX64.dll
  zoadmin add-module-record "$model" Render VZRFQX64.dll CRndrF
  zoadmin set-setup "$model" PdlId 7
  # C750MF prints two-sided (and booklets): its duplex unit is installed, as an administrator
  # installs it for such a printer. M420DN has none: a duplex asked for it is refused, as its
  # Basic tab offers none.
  [ "$model" != C750MF ] || zoadmin set-setup "$model" DuplexUnit 1
done
zoadmin list-printers
# What zoadmin, printhost and uishot need to work on this machine.
echo "the machine: ZO_STORE=$ZO_STORE ZO_ROOT=$ZO_ROOT"
