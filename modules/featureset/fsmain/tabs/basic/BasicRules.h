// The Basic tab's setting rules over the records alone (no window): when collate is forced,
// what an output bin does to the mailbox, when the mailbox button is offered, the black and
// white rule of the administrator's lock, the long-paper rule, the duplex group of models
// with a duplex unit, the paper kind a source feeds and the copies limit. The tab applies
// their answers to its controls; tests run them over small records.
//
// Every function takes the records it reads as pointers that may be null (a missing record
// reads as zeros) and edits only what its comment names.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DataTypes.h"

namespace basicrules {

// What the collate rule reads: the records and the current output bin's code and finisher
// copy (36 bytes, null for none).
struct CollateInputs {
  const ModelRecord* model = nullptr;
  const SetupData* setup = nullptr;
  const DriverSettingsFields* settings = nullptr;
  const DEVMODEW* devmode = nullptr;
  const uint8_t* finisher = nullptr;
  uint16_t binCode = 0;
  bool driverHandlesPages = false;  // the driver itself must put the pages in order
};
// True when the settings make collated copies unavoidable: pages the driver handles, stapling, offset or rotate
// sorting, interleaved transparencies the device cannot place, collation in job storage,
// a poster, a booklet, the print preview, a saddle bin of a fold finisher, or the storage
// collate bit where the model collates in storage.
bool IsCollateForced(const CollateInputs& in);

// What choosing an output bin of a code does to the mailbox: the bins 26, 27, 61 and 62 are
// mailboxes (the mailbox goes on), 18 lets the user choose one (left as it is), every other
// bin switches it off. The button is usable for the first two kinds.
enum class MailboxEffect { kOn, kKeep, kOff };
MailboxEffect MailboxEffectOf(uint16_t binCode);
// The mailbox button is offered when one of the codes is a mailbox bin (18, 26, 27, 61, 62).
bool OffersMailbox(const uint16_t* binCodes, int count);

// The administrator's black-and-white lock: with SetupData's MonochromeLock and a colour mode
// other than black and white, the mode becomes black and white and the colour option bits
// follow the model's colour class. True when it changed the settings.
bool ForceBlackAndWhite(const ModelRecord* model, const SetupData* setup, DriverSettingsFields* settings);
// Black and white with the system's colour correction: the driver's correction instead, no
// colour-matching preset, and on colour classes 4-6 a reproduction value of 21 or 100 back to
// 0. True when it changed the settings.
bool ResetColourCorrectionForMono(const ModelRecord* model, DriverSettingsFields* settings);

// The long-paper rule's state that outlives a tab: whether pages per sheet and the job
// storage were put aside (process-wide in the tab, a value here so tests own theirs).
struct LongPaperMemory {
  bool pagesPerSheetSaved = false;
  bool jobStorageSaved = false;
};
// A long paper is the print size: no poster (poster grid, when given, back to one page),
// scaling 100, one page per sheet (the pages per sheet put aside), no rotation, and job
// storage mode 10 put aside as mode 1. posterGrid may be null.
void ApplyLongPaper(DriverSettingsFields* settings, uint32_t* posterGrid, LongPaperMemory* memory);
// A normal paper again: with the setup data's long-paper restore bits (word at 1920 bit 3
// pages per sheet, bit 5 job storage) what was put aside comes back; without either, both
// marks are dropped. True when the rotate box may be offered again (neither bit set).
bool LeaveLongPaper(const SetupData* setup, DriverSettingsFields* settings, LongPaperMemory* memory);

// The duplex group of a model whose duplex is a unit (neither manual nor booklet duplex).
struct DuplexUnitFacts {
  bool builtIn = false;      // model FlagsA bit 16
  bool installable = false;  // model FlagsA bit 8
  bool unitPresent = false;  // built in, or SetupData's DeviceFlag
  bool bookletRule = false;  // model FlagsA bit 13
};
struct DuplexGroupState {
  bool shown = false;
  bool enabled = false;
};
// The group for the facts and the settings; switches duplex off (DuplexOn) where the group is
// disabled and booklet off (BookletOn) where the booklet rule says so.
DuplexGroupState UpdateUnitDuplexGroup(const DuplexUnitFacts& facts, DriverSettingsFields* settings);
// The facts of a model and setup data.
DuplexUnitFacts DuplexFactsOf(const ModelRecord* model, const SetupData* setup);

// The model's kind of duplex: a unit, the manual duplex (FlagsC bit 9: the user turns the
// sheets over, check box 1340 switches it and check box 2021 adds a separator sheet between the
// passes), or the booklet duplex (FlagsC bit 7 without bit 9: a booklet is printed on both
// sides, on the short edge).
enum class DuplexKind { kUnit, kManual, kBooklet };
DuplexKind DuplexKindOf(const ModelRecord* model);
// What the duplex group shows: the group, the duplex check box (enabled, checked) and the
// separator check box of a manual-duplex model.
struct DuplexGroupView {
  bool shown = false, enabled = false, checked = false;
  bool optionShown = false, optionEnabled = false, optionChecked = false;
};
// The group of a manual-duplex model: always shown with its separator box; where duplex is not
// usable for the paper and media manual duplex goes off and the group is disabled; otherwise
// the duplex box shows ManualDuplex and the separator box is usable while manual duplex is on.
DuplexGroupView UpdateManualDuplexGroup(DriverSettingsFields* settings);
// The group of a booklet-duplex model: shown with a duplex built in or installable (without
// either, duplex and its usable bit go off); a booklet turns duplex on with the short edge and
// disables the group; otherwise the group is usable while duplex is, and duplex goes off where
// it is not.
DuplexGroupView UpdateBookletDuplexGroup(const DuplexUnitFacts& facts, DriverSettingsFields* settings);
// The group of a model whose duplex is a unit (UpdateUnitDuplexGroup), as shown.
DuplexGroupView UnitDuplexGroupView(const DuplexUnitFacts& facts, DriverSettingsFields* settings);

// The paper kind after choosing a source with the envelope and sheet bytes given: envelopes
// become sheets where the source feeds none, sheets become envelopes where it feeds only
// envelopes. A source whose record names neither kind leaves the kind alone.
uint16_t PaperKindForSource(uint16_t kind, uint8_t envelopes, uint8_t sheets);

// Copies typed into the copies edit: its decimal digits in order (none: 0), then limited to
// 1..maxCopies.
int CopiesFromText(const WCHAR* text, int maxCopies, int* typed);
int LimitCopies(int copies, int maxCopies);
// The most copies for a model's stated maximum: a model that states none (0) allows what the
// DEVMODE's copies hold (32767), as the print path does.
int MostCopies(uint16_t modelMaximum);

// Texts of the lists and the summary, in UTF-16: a number in decimal; a paper name with its
// zoom ("name  [p%]" for a model paper, "name [p%] " for a custom size); an automatic source
// with its media type ("source (media)").
std::u16string Decimal(int n);
std::u16string ZoomText(const std::u16string& name, int percent, bool customSize);
std::u16string WithMedia(const std::u16string& source, const std::u16string& media);
// Copies text into out (capacity units, terminator included), cut where it does not fit.
void CopyText(WCHAR* out, size_t capacity, const std::u16string& text);

// The DimPrint level after the DimPrint check box (on or off), from the level the settings
// hold: off is 0; a model without numbered levels, or one whose levels are not offered on the
// page (CodeWord bit 15), takes level 1, or, with graded toner saving (CodeWord bit 22), keeps a
// level it has and takes 3 for none; a model with numbered levels takes back the remembered
// level (low 4 bits of *remembered), or 3 when none is remembered, which it then remembers.
int DimPrintLevel(bool on, int level, const ModelRecord* model, uint16_t* remembered);

// The key letters (virtual-key codes, 0: none) of the custom-size, mailbox and restore buttons
// for a user-interface language.
struct KeyLetters {
  char customSize = 0, mailbox = 0, restore = 0;
};
KeyLetters ButtonKeyLetters(uint16_t language);
// The dropped widths (pixels, 0: the list's own) of the source, media-type and output-bin
// lists for a user-interface language.
struct DroppedWidths {
  int source = 0, media = 0, outputBin = 0;
};
DroppedWidths ListDroppedWidths(uint16_t language);

}  // namespace basicrules
