// Building, upgrading, adjusting and validating the driver's own settings record
// (DriverSettingsFields). Every operation reads the model and setup data through the printer
// data it is given; a model or setup field that cannot be read counts as clear.
#pragma once

#include <windows.h>
#include <winspool.h>

#include "printerdata/ApiPrinterData.h"
#include "fsmain/DriverSettingsLayout.h"

// Fills a fresh record (head included) with the defaults for the printer's model, setup
// data and the given DEVMODE (paper code, TrueType option); devmode may be null.
void BuildDefaultSettings(CApiPrinterData* printerData, const DEVMODEW* devmode, DriverSettingsFields* record);

// Carries a record of an older version forward: applies, by the source version, every layout
// change from that version to the current one to target (whose bytes after the head already
// hold the source's). Versions of 324 change nothing.
void UpgradeSettings(CApiPrinterData* printerData, uint16_t sourceVersion, DriverSettingsFields* target,
                     const DEVMODEW* targetDevmode);

// Adjusts the record to the setup data's PDL when its PdlCode differs; publicDevmode (may be
// null: the printer data's DEVMODE then) takes the copies and duplex changes.
void AdjustSettingsToPdl(CApiPrinterData* printerData, DriverSettingsFields* record, DEVMODEW* publicDevmode);

// Checks and repairs record (1, 0) of the DEVMODE; false when a check fails (repairs made
// before it stay). The DEVMODE must hold dmSize + dmDriverExtra readable bytes.
bool ValidateSettings(CApiPrinterData* printerData, DEVMODEW* devmode);
// After a conversion on a printer served by the universal driver: the universal paper code
// chooses the print size (in the record and in the printer's default DEVMODE when that one is
// to follow), the model's colour class fixes the colour flags, toner-save choices and the
// trapping value the model does not offer are cleared, and the default's print quality is
// brought inside the PDL's allowed qualities. Records (1, 0) shorter than the current layout
// are left alone.
void AdjustForUniversalDriver(CApiPrinterData* printerData, DriverSettingsFields* record);
