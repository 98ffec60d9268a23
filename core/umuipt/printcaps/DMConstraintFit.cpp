// Whether the selected input bin feeds the print size, and the fit of the document size onto
// a target size.
#include <algorithm>
#include <cmath>

#include "ConstraintRecords.h"
#include "fsmain/SettingsModelPaper.h"
#include "printcaps/DMConstraint.h"
#include "printerdata/ApiPrinterData.h"

using namespace constraint;

namespace {

// Paper codes the input-bin walk refuses, or refuses under the ForceA4 policy and on models
// without the large papers.
constexpr uint16_t kPaperCodeNeverFed = 266;
constexpr uint16_t kPaperCodeA3 = 8;
constexpr uint16_t kPaperCodeB4 = 12;

// A limit in 0.1 mm as thousandths of an inch, in steps of ten.
uint32_t ToThousandthInch(uint16_t tenthMillimetres) {
  // Truncating before the last multiplication rounds a limit down to whole hundredths of an inch:
  // 2970 (297 mm) gives 1169.29, then 1169, then 11690. Minimums and maximums are both rounded
  // down this way.
  return static_cast<uint32_t>(std::trunc(tenthMillimetres * 10 / 25.4)) * 10;
}

int Percent(double target, double document) {
  if (document <= 0) return 100;
  return static_cast<int>(std::trunc(target / document * 100));
}

}  // namespace

// PrintSizeIndex counts through the printer's papers first and the user-defined sizes after them.
// A paper is judged by the bin's paper mask and the paper code, a user-defined size by the bin's
// extents in BinFitsCustomSize.
bool CDMConstraint::IsPrintSizeFeedable(const DEVMODEW* devmode) {
  const DriverSettingsRecord* s = Settings(devmode);
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  if (!s || !model) return false;
  const uint16_t papers = PaperCount();
  const SetupData* setup = printerData_->GetSetupData();
  int16_t bin = devmode->dmDefaultSource;
  // This has to come before the walk, which looks for the reassigned source and not for the one in
  // the DEVMODE.
  if (Has(setup, SetupFlag::BinReassignment)) bin = printerData_->GetBinReassignment(bin);
  // The first input bin answering to the source, else item 0.
  uint16_t binIndex = 0;
  // binRecord and binIndex must go on naming the same item, since the paper branch reads the
  // record and the user-defined branch passes the index on. Both start at item 0 and change
  // together.
  const ModelCapabilityRecord* binRecord = printerData_->FindCapability(modelrec::kCatInputBin, 0);
  const int bins = printerData_->CountCapabilities(modelrec::kCatInputBin);
  for (int i = 0; i < bins; ++i) {
    const ModelCapabilityRecord* r = printerData_->FindCapability(modelrec::kCatInputBin, static_cast<uint16_t>(i));
    // The DEVMODE source is signed and the capability value is compared unsigned, so the cast
    // makes a negative source match by its bit pattern.
    if (r && modelrec::Value(r, modelrec::InputBin::Value) == static_cast<uint16_t>(bin)) {
      binRecord = r;
      binIndex = static_cast<uint16_t>(i);
      break;
    }
  }
  const uint16_t printSize = ReadField(s, SETTINGS_FIELD(PrintSizeIndex));
  if (printSize < papers) {
    // A bin whose paper mask runs out before the print size takes it.
    uint32_t mask = modelrec::Value(binRecord, modelrec::InputBin::PaperMask);
    // Bit i of the mask stands for paper i. Shifting one place at a time stays defined for an
    // index past the width of the mask, where one large shift would not. With mask 0b101, paper 1
    // is refused, paper 2 goes on to the code tests, and paper 3 finds the mask empty and is
    // taken.
    for (uint16_t i = 0; i < printSize; ++i) {
      if (mask == 0) return true;
      mask >>= 1;
    }
    // The loop tests the mask before it shifts, so the last shift needs its own test.
    if (mask == 0) return true;
    // Higher bits are still set here, so the mask does cover this paper and a clear bit is a
    // refusal.
    if ((mask & 1u) == 0) return false;
    const uint16_t code =
        modelrec::Value(printerData_->FindCapability(modelrec::kCatPaper, printSize), modelrec::Paper::Code);
    if (code == kPaperCodeNeverFed) return false;
    // These two codes need both conditions: the forced-paper policy off and a model with the large
    // papers.
    if (code == kPaperCodeA3 || code == kPaperCodeB4)
      return !Has(s, SettingsBit::PaperForced) && ModelHas(model, modelrec::ModelBit::LargePapers);
    return true;
  }
  // The settings hold user-defined sizes in thousandths of an inch whatever unit the user
  // chose (the unit bits only record the choice).
  return BinFitsCustomSize(binIndex, ReadField(s, CUSTOM_PAPER_FIELD(0, width)),
                           ReadField(s, CUSTOM_PAPER_FIELD(0, length)), custompaperlist::kUnitThousandthInch);
}

// Width and height must come in the given unit. They are compared with the bin's X and Y limits as
// they stand, both ends included, and are not tried turned by 90 degrees. A missing bin record
// fits nothing.
bool CDMConstraint::BinFitsCustomSize(uint16_t binIndex, uint32_t width, uint32_t height, uint32_t unit) {
  const ModelCapabilityRecord* bin = printerData_ ? printerData_->FindCapability(modelrec::kCatInputBin, binIndex) : nullptr;
  if (!bin) return false;
  uint32_t maxHeight = modelrec::Value(bin, modelrec::InputBin::ExtentY);
  uint32_t minHeight = modelrec::Value(bin, modelrec::InputBin::MinExtentY);
  uint32_t maxWidth = modelrec::Value(bin, modelrec::InputBin::ExtentX);
  uint32_t minWidth = modelrec::Value(bin, modelrec::InputBin::MinExtentX);
  if (unit == custompaperlist::kUnitThousandthInch) {
    // The limits are stored in 0.1 mm and have to be brought to the caller's unit first. A maximum
    // of 2970 becomes 11690, so a height of 11690 fits and 11700 does not. With another unit the
    // stored limits are compared unchanged.
    maxHeight = ToThousandthInch(static_cast<uint16_t>(maxHeight));
    minHeight = ToThousandthInch(static_cast<uint16_t>(minHeight));
    maxWidth = ToThousandthInch(static_cast<uint16_t>(maxWidth));
    minWidth = ToThousandthInch(static_cast<uint16_t>(minWidth));
  }
  return minHeight <= height && height <= maxHeight && minWidth <= width && width <= maxWidth;
}

// Gives the width and height for both orientations, so that the caller can choose by the DEVMODE.
// The paper branch uses printerData_ untested; ComputeFitPercent tests it before calling.
CDMConstraint::Extents CDMConstraint::SizeExtents(uint16_t index, bool usePrintable) {
  Extents e;
  const uint16_t papers = PaperCount();
  if (index < papers) {
    const ModelCapabilityRecord* paper = printerData_->FindCapability(modelrec::kCatPaper, index);
    // The printable area depends on language and paper, and its landscape values are stored
    // separately. All four are therefore read, where the physical size below simply swaps its two.
    if (usePrintable) {
      // The paper extras of the printer language and paper code, else those of item 0.
      const uint16_t pdl = [&]() -> uint16_t {
        const SetupData* setup = printerData_->GetSetupData();
        return setup ? ReadField(setup, SetupField::PdlId) : PdlLanguage::None;
      }();
      const uint16_t code = modelrec::Value(paper, modelrec::Paper::Code);
      const ModelCapabilityRecord* extra = printerData_->FindCapability(modelrec::kCatPaperExtra, 0);
      const int extras = printerData_->CountCapabilities(modelrec::kCatPaperExtra);
      for (int i = 0; i < extras; ++i) {
        const ModelCapabilityRecord* r = printerData_->FindCapability(modelrec::kCatPaperExtra, static_cast<uint16_t>(i));
        if (r && modelrec::Value(r, modelrec::PaperExtra::Variant) == pdl &&
            modelrec::Value(r, modelrec::PaperExtra::PaperCode) == code) {
          extra = r;
          break;
        }
      }
      e.portraitWidth = modelrec::Value(extra, modelrec::PaperExtra::PortraitWidth);
      e.portraitHeight = modelrec::Value(extra, modelrec::PaperExtra::PortraitLength);
      e.landscapeWidth = modelrec::Value(extra, modelrec::PaperExtra::LandscapeWidth);
      e.landscapeHeight = modelrec::Value(extra, modelrec::PaperExtra::LandscapeLength);
    } else {
      e.portraitWidth = e.landscapeHeight = modelrec::Value(paper, modelrec::Paper::Width);
      e.portraitHeight = e.landscapeWidth = modelrec::Value(paper, modelrec::Paper::Length);
    }
    return e;
  }
  custompaperlist::Extent entry;
  // User-defined entries are numbered from 0 directly after the papers: with 40 papers, index 42
  // is entry 2.
  if (!ReadCpsEntry(index - papers, &entry)) return e;  // an unknown user-defined size is 0 by 0
  double width = entry.width;
  double height = entry.length;
  // Entries in thousandths of an inch are rounded to the nearest 0.1 mm, so that both kinds of
  // entry leave in one unit: 8500 is 85 * 25.4 = 2159, or 215.9 mm.
  if (!custompaperlist::InTenthMillimetres(entry.unit)) {
    width = std::trunc(width / 100 * 25.4 + 0.5);
    height = std::trunc(height / 100 * 25.4 + 0.5);
  }
  e.portraitWidth = e.landscapeHeight = width;
  e.portraitHeight = e.landscapeWidth = height;
  return e;
}

// Works out the two axes separately and returns the smaller, at which the whole document fits the
// target. From 2100 x 2970 to 2159 x 2794 the axes give 102 and 94, so the fit is 94. Either
// output pointer may be null; without settings or printer data the results are 0.
int CDMConstraint::ComputeFitPercent(const DEVMODEW* devmode, uint16_t targetIndex, int* xPercent, int* yPercent,
                                     bool physicalOnly) {
  const DriverSettingsRecord* s = Settings(devmode);
  if (!s || !printerData_) {
    if (xPercent) *xPercent = 0;
    if (yPercent) *yPercent = 0;
    return 0;
  }
  const uint16_t papers = PaperCount();
  const uint16_t document = ReadField(s, SETTINGS_FIELD(PaperSizeIndex));
  // Both sizes must be measured the same way, or the ratio would mix a printable area with a full
  // sheet. User-defined sizes have no printable record, so one of them on either side makes both
  // physical.
  const bool usePrintable = document < papers && targetIndex < papers && !physicalOnly;
  const Extents from = SizeExtents(document, usePrintable);
  const Extents to = SizeExtents(targetIndex, usePrintable);
  const bool portrait = devmode->dmOrientation == DMORIENT_PORTRAIT;
  const int x = portrait ? Percent(to.portraitWidth, from.portraitWidth) : Percent(to.landscapeWidth, from.landscapeWidth);
  const int y =
      portrait ? Percent(to.portraitHeight, from.portraitHeight) : Percent(to.landscapeHeight, from.landscapeHeight);
  if (xPercent) *xPercent = x;
  if (yPercent) *yPercent = y;
  return std::min(x, y);
}

// Stores the percentages of both axes in the settings, while the caller gets only the smaller one.
// The target is the print size now in the settings, so that has to be chosen before this runs.
int CDMConstraint::ComputeFitScale(DEVMODEW* devmode) {
  DriverSettingsRecord* s = Settings(devmode);
  if (!s) return 0;
  int x = 0;
  int y = 0;
  const int fit = ComputeFitPercent(devmode, ReadField(s, SETTINGS_FIELD(PrintSizeIndex)), &x, &y, false);
  settingsmodel::SetFitPercents(s, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  return fit;
}
