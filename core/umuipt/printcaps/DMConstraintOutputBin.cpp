// SelectOutputBin: an automatic output bin asked to staple, punch or separate jobs becomes an
// installed bin whose finisher can do it; centre stapling makes the job a booklet.
#include "ConstraintCodes.h"
#include "ConstraintRecords.h"
#include "fsmain/SettingsModel.h"
#include "printcaps/DMConstraint.h"
#include "printerdata/ApiPrinterData.h"

using namespace constraint;
namespace mb = modelrec::ModelBit;
namespace sb = SettingsBit;
namespace fin = modelrec::Finisher;

namespace {

// Finisher classes that staple at the centre of their own accord.
constexpr uint16_t kCentreStapleClasses[] = {3, 4, 5};
// The output bin that ends the searches for the last suitable bin.
constexpr uint16_t kPreferredBinStringId = 649;
// A booklet made for centre stapling.
constexpr uint16_t kBookletPagesPerSheet = 2;
constexpr uint16_t kBookletNupOrder = 12;
// A finisher's or bin's direction that delivers face up.
constexpr uint16_t kDirectionFaceUp = 2;

}  // namespace

bool CDMConstraint::UsableOutputBin(int item) {
  if (!finishers_ || !OutputBinInstalled(static_cast<size_t>(item))) return false;
  const uint16_t x = modelrec::Value(outputBins_[item].record, modelrec::OutputBin::Finisher);
  return x != 0 && FinisherOf(x) != nullptr;
}

const uint8_t* CDMConstraint::FinisherOfBin(int item) {
  if (!outputBins_ || item < 0 || item >= outputBinCount_) return nullptr;
  return FinisherOf(modelrec::Value(outputBins_[item].record, modelrec::OutputBin::Finisher));
}

void CDMConstraint::SelectOutputBin(DEVMODEW* devmode) {
  DriverSettingsRecord* s = Settings(devmode);
  const ModelRecord* model = printerData_ ? printerData_->GetModelInfo() : nullptr;
  if (!s || !model) return;
  const bool stapling = Has(s, sb::StapleOn);
  const bool punching = Has(s, sb::PunchOn);
  if (!stapling && !punching && !Has(s, sb::SeparationByOffset) && !Has(s, sb::SeparationByRotation)) return;
  if (!HasStaplingOutputBin() && !HasPunchingOutputBin() && !HasSeparationBin()) return;
  LoadFinisherList();  // a missing list leaves every bin unusable
  const uint16_t saved = ReadField(s, SETTINGS_FIELD(OutputBin));
  const bool booklet = Has(s, sb::BookletOn);
  const bool centreClass = OneOf(modelrec::Value(model, modelrec::Model::FinisherClass), kCentreStapleClasses);
  const auto probe = [&](int item) { WriteField(s, SETTINGS_FIELD(OutputBin), static_cast<uint16_t>(item)); };
  const auto automatic = [&] { WriteField(s, SETTINGS_FIELD(OutputBin), 0); };
  const auto preferred = [&](int item) {
    return modelrec::Value(outputBins_[item].record, modelrec::OutputBin::StringId) == kPreferredBinStringId;
  };
  const auto finisherHas = [&](int item, auto field) {
    const uint8_t* f = FinisherOfBin(item);
    return f && CopyValue(f, field) != 0;
  };

  int l = 0, h = 0, o = 0, e = 0, f = 0, g = 0;
  if (saved == 0) {
    // Centre stapling: outside the centre classes the first saddle bin, inside them the last
    // saddle bin that can staple, or the preferred one.
    if (!booklet) {
      for (int i = 0; i < outputBinCount_; ++i) {
        if (!UsableOutputBin(i) || !finisherHas(i, fin::Saddle)) continue;
        probe(i);
        const bool staples = CanUseStaple(devmode);
        automatic();
        if (!centreClass) {
          l = i;
          break;
        }
        if (staples) {
          l = i;
          if (preferred(i)) break;
        }
      }
    }
    // Stapling: a stapling bin, or for a booklet a saddle bin (left selected).
    for (int i = 0; i < outputBinCount_; ++i) {
      if (!UsableOutputBin(i)) continue;
      if (!booklet && finisherHas(i, fin::Staple)) {
        h = i;
        automatic();
        break;
      }
      if (booklet && finisherHas(i, fin::Saddle)) {
        probe(i);
        if (!centreClass) {
          h = i;
          break;
        }
        if (CanUseStaple(devmode)) h = i;
        if (preferred(i)) break;
        continue;
      }
      h = 0;
    }
    if (h == 0) {
      for (int i = 0; i < outputBinCount_; ++i) {
        if (!UsableOutputBin(i) || !finisherHas(i, fin::Staple)) continue;
        probe(i);
        (void)CanUseStaple(devmode);
        if (!booklet) automatic();
        h = i;
        break;
      }
    }
    const uint16_t kept = ReadField(s, SETTINGS_FIELD(OutputBin));
    for (int i = 0; i < outputBinCount_; ++i) {
      if (!UsableOutputBin(i) || !finisherHas(i, fin::PunchKind)) continue;
      probe(i);
      (void)CanUsePunch(devmode, false);
      WriteField(s, SETTINGS_FIELD(OutputBin), kept);
      o = i;
      break;
    }
    e = finisherHas(h, fin::PunchKind) ? h : o;
    for (int i = 0; i < outputBinCount_; ++i) {
      if (UsableOutputBin(i) && finisherHas(i, fin::OffsetStacks)) {
        f = i;
        break;
      }
    }
    if (ModelHas(model, mb::RotatedCollation) && IsRotatePossible(devmode, false)) {
      for (int i = 0; i < outputBinCount_; ++i) {
        const ModelCapabilityRecord* bin = outputBins_[i].record;
        if (OutputBinInstalled(static_cast<size_t>(i)) &&
            IsRotatePair(modelrec::Value(bin, modelrec::OutputBin::Value),
                         modelrec::Value(bin, modelrec::OutputBin::Direction))) {
          g = i;
          break;
        }
      }
    } else if (!IsRotatePossible(devmode, false)) {
      for (int i = 0; i < outputBinCount_; ++i)
        if (OutputBinInstalled(static_cast<size_t>(i))) {
          Put(s, sb::SeparationByRotation, false);
          break;
        }
    }
  }

  uint16_t chosen = saved;
  if (stapling) {
    if (StaplePosition(s) == kStapleCentre) {
      if (l > 0) {
        WriteField(s, SETTINGS_FIELD(OutputBin), static_cast<uint16_t>(l));
        settingsmodel::SetBookletOn(s, true);
        settingsmodel::SetBookletBinding(s, 0);
        settingsmodel::SetDuplexOn(s, true);
        settingsmodel::SetDuplexEdge(s, settingsbit::BindingShortEdge);
        settingsmodel::SetNupBorders(s, false);
        settingsmodel::SetNupPages(s, kBookletPagesPerSheet);
        settingsmodel::SetPageOrder(s, kBookletNupOrder);
        if (SetupData* setup = printerData_->GetSetupData()) Put(setup, ZpdlOption::InsertsLeftNup, false);
        settingsmodel::SetCellsTurned(s, true);
      }
    } else {
      chosen = saved != 0 ? saved : static_cast<uint16_t>(h);
      WriteField(s, SETTINGS_FIELD(OutputBin), chosen);
    }
    Put(s, sb::SeparationByOffset, false);
    Put(s, sb::SeparationByRotation, false);
  }
  if (punching && chosen == 0) WriteField(s, SETTINGS_FIELD(OutputBin), static_cast<uint16_t>(e));
  const bool offset = Has(s, sb::SeparationByOffset);
  if ((offset || Has(s, sb::SeparationByRotation)) && (chosen == 0 || g == 0)) {
    WriteField(s, SETTINGS_FIELD(OutputBin), static_cast<uint16_t>(offset ? f : g));
    if (chosen != 0) WriteField(s, SETTINGS_FIELD(OutputBin), chosen);
  }

  // The selected bin's delivery: face up by its finisher's direction (or its own without a
  // finisher), and whether it is the bin that keeps the device's order.
  const ModelCapabilityRecord* bin =
      printerData_->FindCapability(modelrec::kCatOutputBin, ReadField(s, SETTINGS_FIELD(OutputBin)));
  const uint16_t x = modelrec::Value(bin, modelrec::OutputBin::Finisher);
  const uint8_t* finisher = x != 0 ? FinisherOf(x) : nullptr;
  const uint16_t direction = x != 0 ? (finisher ? CopyValue(finisher, fin::Direction) : uint16_t{0})
                                    : modelrec::Value(bin, modelrec::OutputBin::Direction);
  Put(s, sb::OutputBinFlag5, direction == kDirectionFaceUp);
  Put(s, sb::BinWithoutReverse, bin && modelrec::Value(bin, modelrec::OutputBin::Value) == 0 &&
                                    modelrec::Value(bin, modelrec::OutputBin::Direction) == 0);
}
