// The Quick Print tab's setting rules over the records alone: what each icon of the icon bar
// shows and whether it can be used, what one click on it changes, and the small rules the
// clicks and the page's activation share (forced collation, the duplex unit, the rotated cells
// of pages per sheet, the black-and-white lockdown and the colour options it resets, the fit
// scale of the print size with the printer's custom paper sizes). The facts a rule needs of the
// tab's rule base (the duplex availability, long paper, the reverse-order state...) are given
// in Facts, so that each rule is a table of cases.
#pragma once

#include <windows.h>

#include "win/devmode.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace quickprint {

// The records a rule reads and changes (borrowed).
struct Records {
  DriverSettingsFields* s = nullptr;
  DEVMODEW* dm = nullptr;
  SetupData* setup = nullptr;
  const ModelRecord* model = nullptr;
  // The poster record (null: none).
  void* poster = nullptr;
};

// What the rule base answers for the document as it stands.
struct Facts {
  bool applicationSheet = false;
  bool colorModeUsable = false;
  bool longPaper = false;
  bool duplexAvailable = true;
  bool writeProtected = false;
  bool dimPrintSelectable = true;
  // The reverse order of the current output bin: 0 not available, 1 free, 2 forced on.
  int reverseOrderState = 1;
  bool outputBinKnown = true;  // the current output bin has a capability record
  // The current output bin's finisher saddle-stitches (its record's saddle byte is set).
  bool binSaddles = false;
  // An installed output bin can punch (and the setup data names a punch unit).
  bool punchAvailable = false;
  // Some output bin, installed or not, has a finisher that staples, or punches (the printer
  // offers the item even while that option is not installed).
  bool anyBinStaples = false, anyBinPunches = false;
  // Stapling: an installed bin can staple; the current bin allows the staple choice; the first
  // bin that can staple (0 none), whether its capability has neither finisher option, and a bin
  // that can staple booklets (0 none).
  bool stapleAvailable = false;
  bool stapleAllowedForBin = true;
  int defaultStapleBin = 0;
  bool defaultStapleBinPlain = false;
  int bookletStapleBin = 0;
  // Punching: the first bin that can punch (0 none); the rule base allows punching; the current
  // bin's finisher punch word (-1: the bin has no finisher) and the punch kind of its entry in
  // the finisher table; the current paper's class; the rule base's media rule.
  int defaultPunchBin = 0;
  bool punchRuleAllows = true;
  int binPunchWord = -1;
  int binPunchKind = 0;
  int paperClass = 0;
  bool mediaRuleSatisfied = false;
};

// Each icon's picture ("PNGS" id, 0 none) and whether its setting can be changed.
struct Picture {
  uint32_t id = 0;
  bool selectable = false;
  bool operator==(const Picture&) const = default;
};

constexpr uint32_t kPosterOff = 0x10001;
constexpr uint8_t kPdlWithoutRotation = PdlLanguage::Pdf;

// Members the rules keep between calls (the tab holds them).
struct Members {
  bool collateForced = false;
  bool duplexBuiltIn = false, duplexOptional = false, duplexPresent = false;
  bool saddleModel = false;
  bool dimPrintOn = false;
  int maxFitScale = 100, minFitScale = 20, fitScale = 100;
};
// The members InitPanel computes from the model and the setup data.
Members InitialMembers(const Records& r);

// Pictures.
Picture OrientationPicture(const Records& r);
Picture QualityPicture(const Records& r, const Facts& f);
Picture CollatePicture(const Records& r, const Facts& f);
Picture DuplexPicture(const Records& r, const Facts& f, const Members& m);
Picture NupPicture(const Records& r, const Facts& f);
Picture DimPrintPicture(const Records& r, const Facts& f);
// Stapling and punching: no picture where no installed bin can (the item is then not offered).
Picture StaplePicture(const Records& r, const Facts& f);
Picture PunchPicture(const Records& r, const Facts& f, const Members& m);

// Click conditions (the hand cursor and the click).
bool CanAdvanceQuality(const Records& r, const Facts& f);
bool CanClickCollate(const Records& r);
bool CanAdvanceDuplex(const Records& r, const Facts& f, bool lockOverride);
bool CanAdvanceNup(const Records& r, const Facts& f, bool forCursor);
bool CanAdvanceDimPrint(const Records& r, const Facts& f, bool forCursor);
bool CanAdvanceStaple(const Records& r, const Facts& f);
bool CanAdvancePunch(const Records& r, const Facts& f, const Members& m);

// Clicks: each changes the records as one click does (its condition checked by the caller).
void AdvanceOrientation(const Records& r, const Facts& f);
void AdvanceQuality(const Records& r);
// Answers whether something changed.
bool AdvanceCollate(const Records& r, const Facts& f, Members* m);
void AdvanceDuplex(const Records& r, const Facts& f, Members* m);
void AdvanceNup(const Records& r, Members* m);
void AdvanceDimPrint(const Records& r, Members* m);
// Stapling on takes the first bin that can staple (and the saddle position for a booklet);
// punching on with no output bin takes the first bin that can punch.
void AdvanceStaple(const Records& r, const Facts& f, Members* m);
void AdvancePunch(const Records& r, const Facts& f);
// Whether one click on the duplex picture runs its handler twice: under a duplex lock with
// duplex on and short-edge binding (short edge goes through off to long edge).
bool DuplexClickRunsTwice(const Records& r);

// Shared rules.
void UpdateForcedCollate(const Records& r, Members* m);
void CheckDuplexUnit(const Records& r, const Members& m);
void DuplexForBooklet(const Records& r);
void UpdateNupRotation(const Records& r);
void ApplyMonoLockdown(const Records& r);
void ResetColorOptionsForMono(const Records& r);
// The duplex choice held to the duplex unit and the booklet on a model without custom-size
// duplex: without a unit duplex is off; on a booklet model the booklet and duplex give way to
// each other as the unit and the print size allow.
void CheckDuplexBooklet(const Records& r, Members* m);

// The printer's defaults against the document: one flag an item of the icon bar (by slot), set
// for the items the page shows; only those are compared and restored.
using Presence = uint8_t;
constexpr Presence PresenceOf(int slot) { return static_cast<Presence>(1u << slot); }
// The defaults' records: their public DEVMODE and settings record (borrowed).
struct Defaults {
  const DEVMODEW* dm = nullptr;
  const DriverSettingsFields* s = nullptr;
};
// Whether the document's settings equal the defaults for every present item (true without
// defaults). dimPrintForbidden: whether the defaults' DimPrint level is refused for them.
bool MatchesDefaults(const Records& r, const Defaults& d, Presence present, bool dimPrintForbidden);
// Copies the present items from the defaults into the document (pages per sheet under its
// policy takes the policy's value); the rule passes that follow are the caller's. False
// without defaults.
bool RestoreFromDefaults(const Records& r, const Defaults& d, Presence present, const Facts& f, Members* m);
// The poster switched off (a duplex or pages-per-sheet choice needs one page a side).
void PosterOff(const Records& r);

// The printer's custom paper sizes as stored ("JwCPSData": count entries of 48 bytes, or of 80
// with the wide name for the wide form): name, width and length, their unit (0: thousandths of
// an inch, else tenths of a millimetre).
struct CustomPaper {
  std::u16string name;
  uint32_t width = 0, length = 0, unit = 0, fourth = 0;
};
constexpr size_t kCustomPaperNarrowBytes = 48, kCustomPaperWideBytes = 80;
// The entries of the stored bytes; the count is clamped to the entries the bytes hold.
std::vector<CustomPaper> ParseCustomPapers(const uint8_t* data, size_t size, uint32_t count, bool wide);
// A custom size in tenths of a millimetre (width, length).
POINT CustomPaperTenths(const CustomPaper& paper);
// The fit scale of a print size of (printWidth, printLength) on a paper of (paperWidth,
// paperLength) in the orientation: horizontal and vertical percent, answering the smaller.
int FitScale(POINT print, POINT paper, bool landscape, int* horizontal, int* vertical);

// The output bins and finishers as the finishing rules read them: each bin's capability record
// (category 6) and whether it is installed, and the printer's finisher entries (36-byte copies;
// empty: no finisher table). A bin's finisher number names its entry (0: none).
struct BinTable {
  struct Bin {
    const uint8_t* record = nullptr;
    bool installed = false;
  };
  std::vector<Bin> bins;
  std::vector<const uint8_t*> finishers;
  // The finisher of bin i: null for no such bin, no finisher named or none of that number.
  const uint8_t* FinisherOf(int i) const;
};
// The capability type code of the bins the printer prefers for stapled and booklet work.
constexpr uint16_t kPreferredFinishingBinType = 649;

// The records the staple rule reads for the document's media type, input bin and output bin
// (null: none), and the rule base's paper-size rule.
struct StapleRecords {
  bool paperSizeRule = true;
  const uint8_t* mediaType = nullptr;
  const uint8_t* inputBin = nullptr;
  const uint8_t* outputBin = nullptr;
  const uint8_t* finisher = nullptr;  // the output bin's finisher
};
// Whether the document may be stapled (and a booklet stapled) with the output bin it names.
bool StapleAllowed(const Records& r, const StapleRecords& c);

// The default finishing bins the page chooses while the output bin is automatic.
struct FinishingBins {
  int bookletStapleBin = 0, defaultStapleBin = 0, defaultPunchBin = 0;
};
// The rule base's answers the choice asks for: the staple rule with the output bin the record
// names at the moment, and whether the pages may turn.
struct FinishingChecks {
  std::function<bool()> stapleAllowed;
  bool rotatePossible = false;
};
// Chooses the booklet, staple and punch bins among the installed bins with a finisher; a
// booklet on a saddle model keeps the bin that staples it in the record's output bin. Punching
// on is taken back where no installed bin punches, and a printer whose face-down bins turn the
// pages goes back to the automatic bin where one of them is installed.
FinishingBins ChooseFinishingBins(const Records& r, const BinTable& t, bool saddleModel, bool punchAvailable,
                                  const FinishingChecks& checks);
// The finisher facts of the current output bin (its entry, null: none) kept in the flags: the
// face-up finisher and the bin without reverse order. Answers whether the panel hides its
// reverse-order line.
bool UpdateFinisherFlags(const Records& r, const BinTable& t, int currentBin);

// The staple position's summary text (a string id) as the binding edge turns it, for the
// installed finisher class (0 to 3).
uint32_t StapleTextForBinding(uint32_t text, uint16_t binding, int finisherClass);

// Whether a custom paper size fits the limits of the input bin's record (in tenths of a
// millimetre; an entry in thousandths of an inch is compared with the limits converted).
bool CustomPaperFits(const CustomPaper& paper, const uint8_t* inputBin);
// Whether the paper-size index names a paper the document can use: one of the model's papers
// (their count given), or a custom size of the list that fits the input bin.
bool CurrentPaperUsable(int paperIndex, int modelPapers, const std::vector<CustomPaper>& customs, const uint8_t* inputBin);

}  // namespace quickprint
