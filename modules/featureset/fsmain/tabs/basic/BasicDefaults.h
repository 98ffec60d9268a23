// The parts of the Basic tab's restore of the printer's defaults that read the records alone:
// what a long paper and a booklet put aside, and the print size of the default document. The
// tab runs them inside its restore and refreshes its controls after them; tests run them over
// small records.
//
// current is the record of the DEVMODE being edited, defaults the record of the printer's
// default DEVMODE. Both must be whole records; a null one makes a call do nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DataTypes.h"

namespace basicrules {

// The universal driver's paper id (settings UniversalPaperCode) that names no paper.
constexpr uint16_t kNoUniversalPaperId = 999;

// Before the lists are refilled: the paper-list option and the duplex to switch on again come
// back (the latter unless duplex is forced), a long paper under a forced pages per sheet is
// forgotten; where either record holds a long paper, the pages per sheet and the job storage
// come back; a booklet on a saddle finisher (finisher: the current output bin's 36 bytes, null
// for none) gets its booklet, duplex and binding back, with the pages per sheet (and the setup
// data's pages-per-sheet bit following them) and the staple. Pages per sheet come back only
// where the administrator's forced value does not hold them (SetupData PolicyOn, the settings'
// PagesPerSheetForced and PolicyNupPages); a forced value is then what comes back.
void RestoreLayoutDefaults(const DriverSettingsFields* defaults, const uint8_t* finisher, SetupData* setup,
                           DriverSettingsFields* current);

// The print size of the default document. For the universal driver (paperIds: the string ids
// of the model's paper records in order; language: the user-interface language) the default's
// universal paper id chooses it: a custom-size slot (below 21) the custom size after the
// model's papers, else the last paper of that id; an id of 999 (none) becomes Letter's (380)
// for US English and A4's (385) for every other language, written into the default record
// too, which then takes the chosen print size, paper size and media type. Otherwise the
// default's print size comes back, except where a forced pages per sheet holds a long paper of
// the default.
void RestorePrintSizeDefault(bool universal, const std::vector<uint16_t>& paperIds, uint16_t language,
                             const SetupData* setup, DriverSettingsFields* defaults, DriverSettingsFields* current);

}  // namespace basicrules
