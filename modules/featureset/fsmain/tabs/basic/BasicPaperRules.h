// The Basic tab's rules of a print-size choice over plain values (no window): which sizes
// the print-size list offers, and what a new print size does to the punch and to a bin that
// only a booklet, duplex or stapling can use. The tab gathers the values from its records;
// tests run the rules as tables.
#pragma once

#include <cstdint>

namespace basicrules {

// The restricted-paper mode of the custom paper size dialog (a model with the paper-list
// option, the settings' PaperListOption): only the model's papers flagged for it are listed,
// and no custom size.
struct PaperListMode {
  bool modelOffersRestriction = false;  // model FlagsF bit 8
  bool restricted = false;              // settings SettingFlags bit 29
};
// Whether a model paper (its Paper::Flags) is listed.
bool ListsModelPaper(const PaperListMode& mode, uint16_t paperFlags);
// Whether the custom sizes are listed at all, from a source that feeds them (customAllowed).
bool ListsCustomSizes(const PaperListMode& mode, bool customAllowed);

// A custom size is a long paper from 470.1 mm on: a length of at least 4701 in tenths of a
// millimetre (any unit other than thousandths of an inch), or 18510 thousandths of an inch.
bool IsLongCustomSize(uint32_t length, uint32_t unit);
// Whether a custom size is listed under a policy's pages per sheet, which a long paper cannot
// print: a long size is left out while the policy holds.
bool ListsCustomSize(bool pagesPerSheetForced, uint32_t length, uint32_t unit);

// What a new print size does to the punch type: the finisher's punch capability of the
// current output bin, the model's class, the bin's code, and the paper rule of models whose
// punch follows the paper and media (the paper's punch kind, the media rule, the settings'
// punch rule byte).
struct PunchInputs {
  uint16_t capability = 0;   // Finisher::PunchKind: 1 two holes, 2 two or three, 3 two or four, 4 four
  uint16_t modelClass = 0;   // Model::FinisherClass
  uint16_t binCode = 0;      // OutputBin::Value of the current bin
  bool paperRule = false;    // model BindingEdges and settings BindingInForce
  int16_t paperKind = 0;     // Paper::PunchAllowed of the current paper
  bool mediaRule = false;    // the media type keeps the punch rule
  uint8_t ruleByte = 0;      // BindingEdge bits 0-7
  uint16_t current = 0;      // Punch bits 0-13
};
// The punch type after the change (the current one where the capability decides nothing).
uint16_t PunchTypeAfterPrintSize(const PunchInputs& in);

// The finisher-bin rule: a bin whose finisher only serves a booklet, duplex or stapling is
// hidden while none of them is available (and, on models with the extended finishing rules,
// neither of the two size-and-media kinds).
struct FinisherBinInputs {
  bool bookletAvailable = false;
  bool duplexAvailable = false;
  bool staplingAvailable = false;
  bool extendedRules = false;  // model FlagsD bit 13 or 14
  bool sizeAndMediaNotKind3 = false;
  bool sizeAndMediaNotKind2 = false;
};
bool HidesFinisherBins(const FinisherBinInputs& in);

}  // namespace basicrules
