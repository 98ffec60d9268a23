// The Layout tab's booklet output bin: whether the printer has a bin that takes booklets, which
// installed bin a booklet goes to, and the bin a booklet leaves again.
#include "controlsets/RuleHelpers.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterCommonData.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/layout/LayoutTab.h"

namespace OB = modelrec::OutputBin;
namespace FR = modelrec::Finisher;

namespace {

// The string id of the saddle bin that ends the search of a fold finisher's model.
constexpr uint16_t kSaddleBinName = 649;
// The bin kinds a booklet leaves: of a fold finisher's model, and of the others.
constexpr uint16_t kFoldFinisherSaddleKind = 34, kSaddleKind = 69;
// A bin record's direction that delivers face up.
constexpr uint16_t kFaceUp = 2;

// The finisher copy a bin's record names, or null.
const uint8_t* FinisherOf(const InstallItem& bin, FinisherCopy* finishers, int count) {
  const uint16_t finisher = modelrec::Value(bin.record, OB::Finisher);
  return finishers && finisher < count ? finishers[finisher].bytes : nullptr;
}

}  // namespace

bool CControlSetLayout2::HasBookletOutputBin() {
  CPrinterCommonData* common = GetCommonData();
  InstallItem* bins = nullptr;
  FinisherCopy* finishers = nullptr;
  int binCount = 0, finisherCount = 0;
  if (!common || !common->GetOutputBins(&bins, &binCount) || !common->GetFinishers(&finishers, &finisherCount)) return false;
  for (int i = 0; i < binCount; ++i)
    if (rules::Copy(FinisherOf(bins[i], finishers, finisherCount), FR::Staple)) return true;
  return false;
}

bool CControlSetLayout2::BookletBinUsable(int bin) {
  DriverSettingsFields* s = S();
  const uint16_t kept = s->OutputBin;
  s->OutputBin = static_cast<uint16_t>(bin);
  const bool usable = IsFinishingChoiceAvailable();
  s->OutputBin = kept;
  return usable;
}

int CControlSetLayout2::FindBookletOutputBin() {
  CPrinterCommonData* common = GetCommonData();
  InstallItem* bins = nullptr;
  FinisherCopy* finishers = nullptr;
  int binCount = 0, finisherCount = 0;
  if (!common || !common->GetOutputBins(&bins, &binCount)) return 0;
  (void)common->SetOutputBinInstallFlags(bins, binCount, ReadField(m_pSetup, SetupField::InstalledOptions));
  if (!common->GetFinishers(&finishers, &finisherCount)) return 0;
  const bool foldFinisher = rules::OneOf(static_cast<uint16_t>(rules::Model(m_pModel, modelrec::Model::FinisherClass)), {3, 4, 5});
  int candidate = 0;
  bool valid = false;
  // First the bins that serve booklets only: the first of them, or of a fold finisher's model
  // the last usable one before its saddle bin.
  for (int i = 0; i < binCount; ++i) {
    if (!bins[i].flag || !modelrec::Value(bins[i].record, OB::Finisher)) continue;
    if (!rules::Copy(FinisherOf(bins[i], finishers, finisherCount), FR::Saddle)) {
      candidate = 0;
      valid = false;
      continue;
    }
    const bool usable = BookletBinUsable(i);
    if (!foldFinisher) {
      candidate = i;
      valid = usable;
      break;
    }
    if (usable) {
      candidate = i;
      valid = true;
      if (modelrec::Value(bins[i].record, OB::StringId) == kSaddleBinName) break;
    } else {
      valid = false;
    }
  }
  // Then the first bin whose finisher takes booklets.
  if (candidate == 0) {
    for (int i = 0; i < binCount; ++i) {
      if (!bins[i].flag || !modelrec::Value(bins[i].record, OB::Finisher)) continue;
      if (!rules::Copy(FinisherOf(bins[i], finishers, finisherCount), FR::Staple)) {
        candidate = 0;
        valid = false;
        continue;
      }
      candidate = i;
      valid = BookletBinUsable(i);
      break;
    }
  }
  return valid ? candidate : 0;
}

void CControlSetLayout2::FollowBookletBin() {
  DriverSettingsFields* s = S();
  CPanelDlg* panel = Panel();
  if (rules::On(s, SettingsBit::BookletOn)) {
    // A booklet is stapled in the fold; without a bin chosen it goes to the booklet bin.
    s->Staple = static_cast<uint16_t>((s->Staple & ~SettingsBit::StaplePositionMask) | 1);
    if (s->OutputBin != 0 || !HasBookletOutputBin()) return;
    const int bin = FindBookletOutputBin();
    if (bin == 0) return;
    s->OutputBin = static_cast<uint16_t>(bin);
    rules::Put(s, SettingsBit::StapleOn, true);
    CApiPrinterData* pd = GetPrinterData();
    const ModelCapabilityRecord* record = pd ? pd->FindCapability(modelrec::kCatOutputBin, static_cast<uint16_t>(bin)) : nullptr;
    rules::Put(s, SettingsBit::OutputBinFlag5, modelrec::Value(record, OB::Direction) == kFaceUp);
    if (panel) {
      panel->SetStaple(1, nullptr);
      panel->SetOutputBin(s->OutputBin);
      panel->Update3DView();
    }
    return;
  }
  if (!CheckOutputBinRule() || s->OutputBin == 0) return;
  // Without the booklet, a bin that serves booklets is left.
  CApiPrinterData* pd = GetPrinterData();
  const ModelCapabilityRecord* record = pd ? pd->FindCapability(modelrec::kCatOutputBin, s->OutputBin) : nullptr;
  const uint16_t saddleKind =
      rules::OneOf(static_cast<uint16_t>(rules::Model(m_pModel, modelrec::Model::FinisherClass)), {3, 4, 5}) ? kFoldFinisherSaddleKind : kSaddleKind;
  const ModelCapabilityRecord* finisher =
      record && pd ? pd->FindCapability(modelrec::kCatFinisher, modelrec::Value(record, OB::Finisher)) : nullptr;
  if (modelrec::Value(record, OB::Value) != saddleKind && !modelrec::Value(finisher, FR::Saddle)) return;
  s->OutputBin = 0;
  if (panel) {
    panel->SetOutputBin(0);
    panel->Update3DView();
  }
}
