// ResolveLayout and the layout rules it runs: pages per sheet, duplex, booklet, stapling,
// punching, separation, order, buffering, covers and inserts, poster, feed edge, gutters and
// the printer language.
#include "ConstraintCodes.h"
#include "ConstraintRecords.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelColour.h"
#include "fsmain/SettingsModelCovers.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "fsmain/SettingsModelPaper.h"
#include "printcaps/DMConstraint.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModulePrivateRecordsLayout.h"

using namespace constraint;
namespace mb = modelrec::ModelBit;
namespace sb = SettingsBit;

namespace {

constexpr uint16_t kNupOrderReset = 12;
constexpr uint16_t kPunchDefaultKind = 2;
constexpr short kFormUser = DMPAPER_USER;
// Forms above this code, like the user form, are kept out of the step in ResolveLayout that
// chooses the paper again from the DEVMODE.
constexpr short kLastPrintedForm = 295;
// Output destinations that stitch booklets at the centre.
constexpr uint16_t kBinCentreStitch = 34;
constexpr uint16_t kBinSaddleStitch = 69;
constexpr uint16_t kCentreClasses[] = {3, 4, 5};
// Papers whose booklets are stapled at position 2 rather than at the centre, by finisher class.
constexpr uint16_t kSideStapleA[] = {13};
constexpr uint16_t kSideStapleBC[] = {13, 14, 292};
constexpr uint16_t kSideStapleOther[] = {5, 13};
// Languages whose TrueType text goes as device fonts by default.
constexpr uint16_t kDeviceFontLanguages[] = {0x11, 0x12, 0xC0, 0xC1};

// With these counts the pages lie turned against the sheet. Two pages on a 210 x 297 mm portrait
// sheet get cells of 210 x 148.5 mm, which are landscape, while four get 105 x 148.5 mm and stay
// upright.
bool TurnsCells(uint16_t pagesPerSheet) { return pagesPerSheet == 2 || pagesPerSheet == 6 || pagesPerSheet == 12; }

// Order, borders and turned cells belong to the page count, so they are reset with it; otherwise
// they would remain from the earlier layout.
void OnePagePerSheet(DriverSettingsRecord* s) {
  settingsmodel::SetNupPages(s, 1);
  settingsmodel::SetPageOrder(s, kNupOrderReset);
  settingsmodel::SetNupBorders(s, false);
  settingsmodel::SetCellsTurned(s, false);
}

bool AnyInsert(const DriverSettingsRecord* s) {
  return Has(s, sb::CoverOn) || Has(s, sb::PageInsertsOn) || Has(s, sb::OhpInsertOn);
}

void ClearInserts(DriverSettingsRecord* s) { settingsmodel::DropInserts(s); }

// Changes only the position bits and keeps the rest of the word. The position is not masked, so a
// caller must pass one that fits into StaplePositionMask.
void SetStaplePosition(DriverSettingsRecord* s, uint16_t position) {
  const uint16_t staple = ReadField(s, SETTINGS_FIELD(Staple));
  WriteField(s, SETTINGS_FIELD(Staple), static_cast<uint16_t>((staple & ~sb::StaplePositionMask) | position));
}

// The private record's 32-bit switch at a field, when the record is there.
template <class T>
void SwitchOff(DEVMODEW* devmode, uint16_t id, TypedField<T> field) {
  // The record must reach to the end of the field, or the write would run past it. A missing or
  // shorter record is left as it is.
  if (DevmodePrivateRecord* r = CDMConstraint::FindDevModeRecord(devmode, id, 0))
    if (r->dwLength >= field.end()) WriteField(r, field, T{0});
}

}  // namespace

// The order of the steps matters. Policy and paper come first, then the capability records for
// that paper, then the finishing rules, and last the printer language, which can take features
// away again. If settings, model or setup data are missing, nothing is changed.
void CDMConstraint::ResolveLayout(DEVMODEW* devmode) {
  DriverSettingsRecord* s = Settings(devmode);
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  SetupData* setup = printerData_ ? printerData_->GetSetupData() : nullptr;
  if (!s || !model || !setup) return;
  const bool manualDuplexModel = ModelHas(model, mb::ManualDuplex);

  // Pages per sheet forced by the policy; long paper given back as the default paper.
  if (Has(s, sb::PagesPerSheetForced) && ReadField(s, SETTINGS_FIELD(NupPages)) == 1) {
    // The policy steps in only where the settings ask for one page; another count is kept. Turned
    // cells follow from the new count.
    const uint16_t pages = ReadField(s, SETTINGS_FIELD(PolicyNupPages));
    settingsmodel::SetNupPages(s, pages);
    Put(setup, ZpdlOption::InsertsLeftNup, pages != 1);
    settingsmodel::SetCellsTurned(s, TurnsCells(pages));
  }
  // The DEVMODE gets the default paper code first, because the index for the settings is then
  // looked up from the DEVMODE.
  if (ReadField(s, SETTINGS_FIELD(LongPaperFlag)) != 0) {
    settingsmodel::SetLongPaper(s, false);
    devmode->dmPaperSize = DefaultPaperCode(devmode);
    settingsmodel::ChoosePaperFollowed(s, PaperIndexOfDevMode(devmode));
  }
  settingsmodel::KeepModelsDuplexKind(s, model);
  // When the print size simply follows the paper, the settings are brought back in line with the
  // paper code in the DEVMODE. A separately chosen print size would be lost by this, so it is left
  // out.
  if (Has(s, sb::PrintSizeIsPaper) &&
      ReadField(s, SETTINGS_FIELD(PrintSizeIndex)) == ReadField(s, SETTINGS_FIELD(PaperSizeIndex)) &&
      devmode->dmPaperSize != kFormUser && devmode->dmPaperSize <= kLastPrintedForm) {
    const uint16_t index = PaperIndexOfDevMode(devmode);
    settingsmodel::ChoosePaper(s, index);
  }

  // The records are loaded once the paper is settled, as they would otherwise describe the earlier
  // one. ApplyBookletStaple reads the paper, output bin and finisher copies further on.
  LoadPaperRecord(devmode);
  LoadInputBinRecord(devmode);
  if (ModelHas(model, mb::MediaTypesOffered)) LoadMediaRecord(devmode);
  LoadOutputBinRecord(devmode);
  LoadFinisherRecord(devmode);
  SelectOutputBin(devmode);

  settingsmodel::ApplyDuplexOffer(s, model, CanUseDuplex(devmode, false));
  if (IsLongPaper()) OnePagePerSheet(s);
  if (!CanUseBooklet(devmode, false)) {
    // Must run before BookletOn is cleared below, because it asks whether a booklet is now being
    // lost. In PDF its page count goes with it, back to one page per sheet.
    if (ReadField(setup, SetupField::PdlId) == PdlLanguage::Pdf && ReadField(s, SETTINGS_FIELD(NupPages)) > 1 &&
        Has(s, sb::BookletOn))
      OnePagePerSheet(s);
    settingsmodel::SetBookletOffered(s, false);
    settingsmodel::SetBookletOn(s, false);
  } else {
    settingsmodel::SetBookletOffered(s, true);
  }
  const bool staple = CanUseStaple(devmode);
  // One bit says that the bin can staple and another that stapling is chosen. Losing the first
  // clears the second, but gaining it does not turn stapling on. Punching works the same way.
  Put(s, sb::BinCanStaple, staple);
  if (!staple) Put(s, sb::StapleOn, false);
  const bool punch = CanUsePunch(devmode, false);
  Put(s, sb::BinCanPunch, punch);
  if (!punch) Put(s, sb::PunchOn, false);
  if (!IsRotatePossible(devmode, false)) Put(s, sb::SeparationByRotation, false);
  if (ReverseOrderAllowed(devmode, false) == 0) Put(s, sb::ReverseOrder, false);
  // Decided after duplex, booklet, staple, punch and order are settled, since the test is given
  // the settings they leave behind.
  if (NeedsJobBuffering(model, s, setup)) {
    SetJobBuffered(s);
  } else {
    ClearJobBuffered(s);
  }
  // The DEVMODE value is derived from the settings, so it has to follow the duplex and booklet
  // steps to report their result.
  devmode->dmDuplex = settingsmodel::DevModeDuplexOf(s, NeedsPageProcessing(model, s, setup));

  ApplyBookletStaple(devmode);
  ResolveInserts(devmode);
  ResolveFeedEdge(devmode);
  // Stands between its neighbours for a reason: ResolveGutter reads BindingInForce and must see
  // whether the feed edge survived.
  if (!CanUseFeedEdge(devmode, false)) Put(s, sb::BindingInForce, false);
  ResolveGutter(devmode);

  // Marks the device as printing both sides for the page features the driver makes.
  if (!manualDuplexModel) {
    // The mark is set here but not cleared. Without manual duplex it takes a booklet, or duplex
    // together with an insert; with manual duplex the manual choice alone is enough.
    if (ModelHas(model, mb::CustomSizeDuplex) && (Has(s, sb::BookletOn) || (Has(s, sb::DuplexOn) && AnyInsert(s))))
      Put(setup, SetupFlag::DuplexUnitMark, true);
  } else if (Has(s, sb::ManualDuplex)) {
    Put(setup, SetupFlag::DuplexUnitMark, true);
  }

  // A changed printer language keeps the resolution only when the language allows it.
  const uint8_t pdl = ReadField(setup, SetupField::PdlId);
  // PdlCode remembers the language from the last run, so the resolution is checked only after a
  // change. Without an exact record for the new language the resolution is kept.
  if (ReadField(s, SETTINGS_FIELD(PdlCode)) != pdl) {
    if (const ModelCapabilityRecord* r = ExactDefaultResolution(pdl)) {
      const uint16_t code = ReadField(s, SETTINGS_FIELD(ResolutionCode));
      bool invalid = false;
      switch (ReadField(s, SETTINGS_FIELD(DefaultPrintQuality))) {
        case 1:
          invalid = code != modelrec::Value(r, modelrec::DefaultResolution::Proof);
          break;
        case 2:
          invalid = code != modelrec::Value(r, modelrec::DefaultResolution::Draft);
          break;
        case 3:
          // In custom quality the mask lists the allowed codes by bit: 0b0110 allows codes 1 and 2
          // and rejects 0. Codes from 16 up are rejected before the shift.
          invalid = code >= 16 || ((modelrec::Value(r, modelrec::DefaultResolution::ResolutionMask) >> code) & 1u) == 0;
          break;
        default:
          // A mode outside 1 to 3 is measured against the high quality code.
          invalid = code != modelrec::Value(r, modelrec::DefaultResolution::HighQuality);
          break;
      }
      if (invalid) ResetResolution(devmode);
    }
    // Written even if no record was found, so that the next run does not take the language for
    // changed again.
    WriteField(s, SETTINGS_FIELD(PdlCode), uint16_t{pdl});
  }

  // PDF carries none of the device's finishing, storage or page features.
  if (ReadField(s, SETTINGS_FIELD(PdlCode)) == PdlLanguage::Pdf) {
    Put(s, sb::Rotated, false);
    Put(s, sb::TrueTypeHandling, false);
    if (devmode->dmTTOption == DMTT_DOWNLOAD_OUTLINE) {
      const uint16_t language = ReadField(setup, SetupField::LanguageOverrideOn)
                                    ? static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride))
                                    : printerData_->GetUILanguage();
      // The low byte drops the sublanguage: 0x0411 becomes 0x11, which is listed and gives
      // DMTT_BITMAP. Languages not listed get DMTT_DOWNLOAD.
      devmode->dmTTOption = OneOf(static_cast<uint16_t>(language & 0xFF), kDeviceFontLanguages)
                                ? static_cast<short>(DMTT_BITMAP)
                                : static_cast<short>(DMTT_DOWNLOAD);
    }
    settingsmodel::LeaveSystemCorrection(s, modelrec::ColourClass(model));
    ClearInserts(s);
    settingsmodel::StopJobStorage(s);
    // Only the switches in the records are cleared here; the resolution stays as it is, unlike in
    // ResolveRecord60000 and ResolveRecord60003.
    SwitchOff(devmode, proepiblock::kId, proepiblock::On);
    SwitchOff(devmode, securityselection::kId, securityselection::On);
    SwitchOff(devmode, securityblock::kId, securityblock::On);
    WriteField(s, SETTINGS_FIELD(Staple), kStapleDefaultPosition);
    // The count is in the low byte; the high byte of the word is kept.
    WriteField(s, SETTINGS_FIELD(StapleCount), static_cast<uint16_t>(ReadField(s, SETTINGS_FIELD(StapleCount)) & 0xFF00));
    WriteField(s, SETTINGS_FIELD(Punch), kPunchDefaultKind);
    Put(s, sb::SeparationByOffset, false);
    Put(s, sb::OutputBinFlag1, false);
    Put(s, sb::SeparationByRotation, false);
    Put(s, sb::BindingInForce, false);
    Put(s, sb::BindingBit8, false);
  }
  // Binding along a feed edge and rotation exclude each other, and binding wins. This follows the
  // PDF block because that may have just cleared the binding.
  if (Has(s, sb::BindingInForce)) Put(s, sb::Rotated, false);
}

// Chooses between the centre and the default staple position. The centre needs a finisher with a
// saddle and a matching output bin, and some papers lose it again at the end. It can turn stapling
// on by itself, so ResolveLayout calls it after its own staple test.
void CDMConstraint::ApplyBookletStaple(DEVMODEW* devmode) {
  DriverSettingsRecord* s = Settings(devmode);
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  if (!s || !model) return;
  const bool booklet = Has(s, sb::BookletOn);
  // Both copies are read below, so both loads must succeed. If one fails, nothing supports a
  // centre staple and a booklet goes back to the default position.
  if (!LoadOutputBinRecord(devmode) || !LoadFinisherRecord(devmode)) {
    if (booklet && StaplePosition(s) == kStapleCentre) SetStaplePosition(s, kStapleDefaultPosition);
    return;
  }
  const bool saddle = CopyValue(FinisherCopy(), modelrec::Finisher::Saddle) != 0;
  if (CanUseStaple(devmode)) {
    const uint16_t finisherClass = modelrec::Value(model, modelrec::Model::FinisherClass);
    const uint16_t bin = CopyValue(OutputBinCopy(), modelrec::OutputBin::Value);
    // Bin 34 counts as a centre bin only with finisher classes 3 to 5, bin 69 with any class, and
    // both need the saddle. Class 3 with bin 34 passes; class 6 with bin 34 does not.
    const bool centreBin = (OneOf(finisherClass, kCentreClasses) && bin == kBinCentreStitch && saddle) ||
                           (bin == kBinSaddleStitch && saddle);
    const bool foldUnit = ModelHas(model, mb::FoldByMedia) || ModelHas(model, mb::FoldByMediaToo);
    // Models with a fold unit staple at the centre only for a booklet. On the others the output
    // bin alone is enough to turn centre stapling on.
    if (centreBin && (!foldUnit || (booklet && saddle))) {
      Put(s, sb::StapleOn, true);
      SetStaplePosition(s, kStapleCentre);
    }
  }
  // Runs after the block above and may undo the centre position just set there. StapleOn is not
  // touched, so the booklet is still stapled, only elsewhere.
  if (booklet && saddle && StaplePosition(s) == kStapleCentre && PaperCopy()) {
    const uint16_t code = CopyValue(PaperCopy(), modelrec::Paper::Code);
    const uint16_t finisherClass = modelrec::Value(model, modelrec::Model::FinisherClass);
    // The same paper can differ by class: code 14 leaves the centre for classes B and C but keeps
    // it for class A, and code 5 leaves it only for classes outside these three.
    const bool side = finisherClass == kClassSaddleA                                     ? OneOf(code, kSideStapleA)
                      : (finisherClass == kClassSaddleB || finisherClass == kClassSaddleC) ? OneOf(code, kSideStapleBC)
                                                                                            : OneOf(code, kSideStapleOther);
    if (side) SetStaplePosition(s, kStapleDefaultPosition);
  }
}

// The first matching case decides. Inserts go when the language is PCL and the device has no page
// features, when the page order conflicts with them, or when manual duplex is in use. Where duplex
// is the device's own and the order allows it, they are fitted to the sheets; in other cases they
// stay unchanged.
void CDMConstraint::ResolveInserts(DEVMODEW* devmode) {
  DriverSettingsRecord* s = Settings(devmode);
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  const SetupData* setup = printerData_ ? printerData_->GetSetupData() : nullptr;
  if (!s || !model || !setup) return;
  const uint8_t pdl = ReadField(setup, SetupField::PdlId);
  if (!ModelHas(model, mb::DevicePageFeatures) && (pdl == PdlLanguage::Pcl || pdl == PdlLanguage::Pcl5e)) {
    ClearInserts(s);
  } else if (!ModelHas(model, mb::ManualDuplex) && ModelHas(model, mb::CustomSizeDuplex)) {
    if (OrderConflict(model, s, setup)) {
      ClearInserts(s);
    } else {
      settingsmodel::FitInsertsToSheets(s);
    }
  } else if (ModelHas(model, mb::ManualDuplex) && Has(s, sb::ManualDuplex)) {
    ClearInserts(s);
  }
}

// Gives inserts precedence over several pages per sheet. ResolveLayout does not call this, nor
// ResolvePoster, so a caller has to run them separately.
void CDMConstraint::ResolveInsertLayout(DEVMODEW* devmode, bool nupFirst) {
  (void)nupFirst;  // only the inserts-first form exists
  DriverSettingsRecord* s = Settings(devmode);
  SetupData* setup = printerData_ ? printerData_->GetSetupData() : nullptr;
  if (!s || !setup) return;
  // A page count forced by policy or belonging to a booklet is kept, even with inserts.
  if (!Has(s, sb::PagesPerSheetForced) && !Has(s, sb::BookletOn) && AnyInsert(s)) {
    settingsmodel::SetNupPages(s, 1);
    settingsmodel::SetCellsTurned(s, false);
    Put(setup, ZpdlOption::InsertsLeftNup, true);
  }
}

void CDMConstraint::ResolvePoster(DEVMODEW* devmode) {
  DriverSettingsRecord* s = Settings(devmode);
  DevmodePrivateRecord* poster = FindDevModeRecord(devmode, posterblock::kId, 0);
  if (!s || !poster || poster->dwLength < posterblock::Layout.end() ||
      ReadField(poster, posterblock::Layout) == posterblock::kOneByOne)
    return;
  // A poster spreads one page over several sheets, so it gives way to whatever else decides what
  // goes on a sheet: several pages, scaling, both sides, inserts, binding or a gutter. The duplex
  // and booklet choices count only while their enabling bits, DuplexApplies and BookletBit1, are
  // set too.
  const bool off = ReadField(s, SETTINGS_FIELD(NupPages)) != 1 || ReadField(s, SETTINGS_FIELD(ScalingPercent)) != 100 ||
                   (Has(s, sb::DuplexApplies) && Has(s, sb::DuplexOn)) || !Has(s, sb::PrintSizeIsPaper) ||
                   ReadField(s, SETTINGS_FIELD(PrintSizeIndex)) != ReadField(s, SETTINGS_FIELD(PaperSizeIndex)) ||
                   AnyInsert(s) || Has(s, sb::BindingInForce) || (Has(s, sb::DuplexApplies) && Has(s, sb::ManualDuplex)) ||
                   (Has(s, sb::BookletBit1) && Has(s, sb::BookletOn)) || ReadField(s, SETTINGS_FIELD(GutterA)) != 0.0 ||
                   ReadField(s, SETTINGS_FIELD(GutterB)) != 0.0;
  if (!off) return;
  // The switch in the settings and the layout in the private record are reset together so that
  // they keep agreeing.
  settingsmodel::SetPosterOn(s, false);
  settingsmodel::SetPosterLayoutOnly(poster, posterblock::kOneByOne);
}

void CDMConstraint::ResolveFeedEdge(DEVMODEW* devmode) {
  DriverSettingsRecord* s = Settings(devmode);
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  if (!s || !model || !ModelHas(model, mb::BindingEdges) || !Has(s, sb::BindingInForce)) return;
  const uint16_t word = ReadField(s, SETTINGS_FIELD(BindingEdge));
  const uint16_t edge = word & sb::BindingEdgeMask;
  // Edges 0 and 1 are open only to papers that may be rotated. For other papers they become edge
  // 2, while 2 and above stay; the remaining bits of the word are kept.
  if (!PaperAllowsRotation(devmode) && edge <= 1)
    WriteField(s, SETTINGS_FIELD(BindingEdge), static_cast<uint16_t>((word & ~sb::BindingEdgeMask) | 2));
}

// Leaves at most one of the two gutters, because a sheet is bound along one side. Which one goes
// depends on the feed edge if that is in force, otherwise on the duplex binding.
void CDMConstraint::ResolveGutter(DEVMODEW* devmode) {
  DriverSettingsRecord* s = Settings(devmode);
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  if (!s || !model) return;
  const uint16_t pages = ReadField(s, SETTINGS_FIELD(NupPages));
  const bool portrait = devmode->dmOrientation == DMORIENT_PORTRAIT;
  // Turned cells swap the orientation: a portrait sheet with one page is class 1, with two pages
  // class 2, and landscape is the reverse. The class is also stored in the BindingEdge word.
  const uint16_t orientation = portrait ? (TurnsCells(pages) ? 2 : 1) : (TurnsCells(pages) ? 1 : 2);
  uint16_t word = ReadField(s, SETTINGS_FIELD(BindingEdge));
  word = static_cast<uint16_t>((word & ~(sb::BindingAutoEdgeMask << sb::BindingClassShift)) |
                               (orientation << sb::BindingClassShift));
  WriteField(s, SETTINGS_FIELD(BindingEdge), word);
  const auto clearX = [&] { WriteField(s, SETTINGS_FIELD(GutterA), 0.0); };
  const auto clearY = [&] { WriteField(s, SETTINGS_FIELD(GutterB), 0.0); };
  if (!ModelHas(model, mb::BindingEdges) || !Has(s, sb::BindingInForce)) {
    // A portrait sheet with one page is not turned: long edge binding clears GutterB, and short
    // edge or no duplex clears GutterA. With two pages, or in landscape with one, this is
    // reversed.
    const bool turned = portrait == TurnsCells(pages);
    const bool longEdge = (Has(s, sb::DuplexOn) || Has(s, sb::ManualDuplex)) &&
                          (ReadField(s, SETTINGS_FIELD(DuplexBinding)) & settingsbit::DuplexBindingEdge) ==
                              settingsbit::BindingLongEdge;
    if (longEdge == turned) {
      clearX();
    } else {
      clearY();
    }
    return;
  }
  const uint16_t edge = word & sb::BindingEdgeMask;
  // The word holds a separate automatic edge for each orientation class, and the class just worked
  // out picks one. It matters only when the edge is 4.
  const uint32_t variant = (word >> (orientation == 1 ? sb::BindingClass1EdgeShift : sb::BindingClass2EdgeShift)) &
                           sb::BindingAutoEdgeMask;
  bool acrossX = false;  // the edge binds along the x gutter's side
  if (edge == 2 || edge == 3) acrossX = true;
  if (edge == 4) acrossX = variant >= 2;
  // The edge is described for class 1, so class 2 swaps the axes. Edge 2 clears GutterA on a
  // portrait sheet with one page and GutterB with two pages.
  if (orientation != 1) acrossX = !acrossX;
  if (acrossX) {
    clearX();
  } else {
    clearY();
  }
}
