// The Layout tab's print size: the model's paper sizes, the printer's custom sizes and the
// percentages from the document's paper to the print size.
#include <algorithm>
#include <cstring>
#include <vector>

#include "controlsets/RuleHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelPaper.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/CustomPaperList.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterCommonData.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/layout/LayoutRules.h"
#include "tabs/layout/LayoutTab.h"

namespace {

// Model paper sizes whose print size allows a booklet (their model size ids).
constexpr uint16_t kBookletPaperIds[] = {380, 385, 386, 389, 391, 489};

}  // namespace

bool CControlSetLayout2::LoadCustomPaperSizes() {
  m_customSizes.clear();
  CApiPrinterData* pd = GetPrinterData();
  if (!pd || pd->CountCapabilities(modelrec::kCatPaper) <= 0) return false;
  custompaperlist::StoredList list;
  if (!custompaperlist::Read(pd, &list) || list.Count() == 0) return false;
  for (size_t k = 0; k < list.Count(); ++k) m_customSizes.push_back({list.Width(k), list.Length(k), list.Unit(k)});
  return true;
}

void CControlSetLayout2::LoadPaperEntries() {
  CApiPrinterData* pd = GetPrinterData();
  DriverSettingsFields* s = S();
  if (!pd || !s) return;
  m_paperEntryCount = std::max(0, pd->CountCapabilities(modelrec::kCatPaper));
  if (s->PrintSizeIndex < m_paperEntryCount) {
    const ModelCapabilityRecord* paper = pd->FindCapability(modelrec::kCatPaper, s->PrintSizeIndex);
    if (!paper) return;
    const uint16_t id = ReadField(paper, modelrec::Paper::StringId);
    settingsmodel::SetBookletOffered(s, std::find(std::begin(kBookletPaperIds), std::end(kBookletPaperIds), id) != std::end(kBookletPaperIds));
  } else {
    settingsmodel::SetBookletOffered(s, false);
  }
}

// A size: portrait extents (horizontal, vertical) in tenths of a millimetre.
struct CControlSetLayout2::Extents {
  int h = 0, v = 0;
};

CControlSetLayout2::Extents CControlSetLayout2::PrintableArea(uint16_t paperCode) {
  CPrinterCommonData* common = GetCommonData();
  const ModelCapabilityRecord** extras = nullptr;
  int count = 0;
  if (!common || !common->GetPaperSizeExtras(&extras, &count) || count <= 0 || !extras) return {};
  const uint16_t pdl = rules::PdlCode(m_pSetup);
  const ModelCapabilityRecord* found = extras[0];  // the fallback of every lookup
  for (int i = 0; i < count; ++i)
    if (extras[i] && ReadField(extras[i], modelrec::PaperExtra::Variant) == pdl &&
        ReadField(extras[i], modelrec::PaperExtra::PaperCode) == paperCode) {
      found = extras[i];
      break;
    }
  if (!found) return {};
  const bool portrait = !m_pDevMode || m_pDevMode->dmOrientation == DMORIENT_PORTRAIT;
  return portrait ? Extents{ReadField(found, modelrec::PaperExtra::PortraitWidth), ReadField(found, modelrec::PaperExtra::PortraitLength)}
                  : Extents{ReadField(found, modelrec::PaperExtra::LandscapeWidth), ReadField(found, modelrec::PaperExtra::LandscapeLength)};
}

CControlSetLayout2::Extents CControlSetLayout2::NominalSize(int index) {
  CApiPrinterData* pd = GetPrinterData();
  const ModelCapabilityRecord* paper = pd ? pd->FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(index)) : nullptr;
  if (!paper) return {};
  const int w = ReadField(paper, modelrec::Paper::Width), l = ReadField(paper, modelrec::Paper::Length);
  const bool portrait = !m_pDevMode || m_pDevMode->dmOrientation == DMORIENT_PORTRAIT;
  return portrait ? Extents{w, l} : Extents{l, w};
}

CControlSetLayout2::Extents CControlSetLayout2::CustomExtents(int n) {
  // The custom sizes are read once per activation, when a custom size is first asked for.
  if (!m_customSizesRead) {
    m_customSizesRead = true;
    (void)LoadCustomPaperSizes();  // without custom sizes every custom index is absent
  }
  if (n < 0 || static_cast<size_t>(n) >= m_customSizes.size()) return PrintableArea(0xFFFF);
  const CustomSize& c = m_customSizes[static_cast<size_t>(n)];
  const int w = layoutrules::CustomTenths(c.width, c.unit), l = layoutrules::CustomTenths(c.length, c.unit);
  const bool portrait = !m_pDevMode || m_pDevMode->dmOrientation == DMORIENT_PORTRAIT;
  return portrait ? Extents{w, l} : Extents{l, w};
}

uint16_t CControlSetLayout2::PaperCodeOf(int index) {
  CApiPrinterData* pd = GetPrinterData();
  const ModelCapabilityRecord* paper = pd ? pd->FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(index)) : nullptr;
  return paper ? ReadField(paper, modelrec::Paper::Code) : 0xFFFF;
}

int CControlSetLayout2::GetFitPercent(int printSize, int* horizontal, int* vertical) {
  const DriverSettingsFields* s = S();
  if (!s) return 100;
  const int n = m_paperEntryCount;
  const int paper = s->PaperSizeIndex;
  Extents source, target;
  if (paper >= n)
    source = CustomExtents(paper - n);
  else if (printSize >= n)
    source = NominalSize(paper);
  else
    source = PrintableArea(PaperCodeOf(paper));
  if (printSize >= n)
    target = CustomExtents(printSize - n);
  else if (paper >= n)
    target = NominalSize(printSize);
  else
    target = PrintableArea(PaperCodeOf(printSize));
  const layoutrules::FitPercents fit = layoutrules::FitOf(source.h, source.v, target.h, target.v);
  if (horizontal) *horizontal = fit.horizontal;
  if (vertical) *vertical = fit.vertical;
  return fit.Smaller();
}

void CControlSetLayout2::StoreFitPercents() {
  DriverSettingsFields* s = S();
  if (!s) return;
  int h = 100, v = 100;
  (void)GetFitPercent(s->PrintSizeIndex, &h, &v);
  settingsmodel::SetFitPercents(s, static_cast<uint32_t>(h), static_cast<uint32_t>(v));
}

void CControlSetLayout2::ClampFitScale(int percent) {
  if (S()) settingsmodel::SetZoomPercent(S(), static_cast<uint16_t>(std::clamp(percent, kScalingMin, kScalingMax)));
}
