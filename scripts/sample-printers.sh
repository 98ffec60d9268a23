#!/bin/sh
# Makes a fresh machine in $OUT_DIR/machine (default build/main-job/machine) and adds the
# sample printers to it with the administration tool, as an administrator would: the driver
# with the PDF, ZPDL, PCL XL and PCL5e modules, the render filter, the resource module and the
# sample device fonts, then for each sample model a printer of that name whose file port
# "<model>_FILE:" writes C:\out\<model>.prn (the printer's last job, whatever its language;
# scripts/print-sample.sh keeps each job in a file of its language). initialize-printer stores
# the printer's setup data and installs the driver folder's automatic modules: the main feature
# set and the PCL5e, ZPDL and PCL XL modules; the PDF module is installed with install-module.
# The C++ tests' machine of the sample printers is made the same way
# (platform/testsupport/samplemachine.h).
# Needs a build (BUILD_DIR, default build) of the driver, the sample models and zoadmin.
set -eu
cd "$(dirname "$0")/.."

BUILD=${BUILD_DIR:-build}
OUT=${OUT_DIR:-$BUILD/main-job}
mkdir -p "$OUT"
OUT=$(realpath "$OUT")
MACHINE="$OUT/machine"
DRIVER_NAME="Zembria Orlo Printer Driver"
MODELS="M420DN C750MF"

rm -rf "$MACHINE"
mkdir -p "$MACHINE/root/out" "$OUT/driverfiles"
export ZO_STORE="$MACHINE/store.db" ZO_ROOT="$MACHINE/root"
zoadmin() { "$BUILD/bin/zoadmin" "$@"; }

files="$OUT/driverfiles"
rm -f "$files"/*
for f in VZUCQX64.dll VZUUQX64.dll VZFSQX64.dll VZPDQX64.dll VZPSQX64.dll VZXLQX64.dll VZ5EQX64.dll VZPCQX64.dll QVBASE.xml VZBASE.xml; do cp "$BUILD/driver/$f" "$files/"; done
# The render filter and the resource module (the sheets' strings, e.g. "Profile...") are
# outside components of the product family; their stand-ins are built here.
cp "$BUILD/standins/VZRFQX64.dll" "$BUILD/standins/VZRcQX64.dll" "$files/"
cp "$BUILD"/models/*.fdf "$files/"

zoadmin install-driver "$files" --name "$DRIVER_NAME"
for model in $MODELS; do
  zoadmin add-port "${model}_FILE:" file "C:\\out\\$model.prn"
  zoadmin add-printer "$model" --driver "$DRIVER_NAME" --port "${model}_FILE:" --data-file "$BUILD/models/$model.MDX"
  zoadmin initialize-printer "$model"
  zoadmin install-module "$model" VZPDQX64.dll
  zoadmin add-module-record "$model" Render VZRFQX64.dll CRndrF
  zoadmin set-setup "$model" PdlId 7
done
zoadmin list-printers
# What zoadmin, printhost and uishot need to work on this machine.
echo "the machine: ZO_STORE=$ZO_STORE ZO_ROOT=$ZO_ROOT"
