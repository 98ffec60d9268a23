// The Quick Print tab's paper: the printer's custom paper sizes ("JwCPSCount", "JwCPSData"),
// the custom print size taken into the settings at activation, and the fit scale of the print
// size on the paper that a change of orientation recomputes (the zoom held within it).
#include <algorithm>
#include <vector>

#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelPaper.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterCommonData.h"
#include "tabs/quickprint/QuickPrintTab.h"

namespace {

constexpr char kCustomCountValue[] = "JwCPSCount", kCustomDataValue[] = "JwCPSData";
constexpr char kQuickPrintFirstValue[] = "QvQPDefault";
constexpr uint16_t kPaperCategory = 3;
// The print size's custom entry of the settings (the page size's is 0).
constexpr size_t kPrintSizeEntry = 1;

}  // namespace

bool CControlSetQuickPrint::WideCustomPapers() const { return (m_wUiLanguage & 0xFF) == 42; }

bool CControlSetQuickPrint::LoadCustomPapers() {
  m_customPapers.clear();
  if (!m_pPrinterData) return false;
  uint32_t count = 0, size = sizeof count;
  if (!m_pPrinterData->GetPrinterDataValue(kCustomCountValue, &count, &size) || size == 0 || count == 0) return false;
  uint32_t bytes = 0;
  // The size query answers the size alone (its answer is that of a read into no buffer).
  (void)m_pPrinterData->GetPrinterDataValue(kCustomDataValue, nullptr, &bytes);
  if (bytes == 0) return false;
  const bool wide = WideCustomPapers();
  const size_t stride = wide ? quickprint::kCustomPaperWideBytes : quickprint::kCustomPaperNarrowBytes;
  // The buffer the count asks for; a shorter stored value leaves the rest zero and is held to
  // the entries it holds.
  std::vector<uint8_t> data(std::max<size_t>(static_cast<size_t>(count) * stride, bytes), 0);
  uint32_t read = static_cast<uint32_t>(data.size());
  if (!m_pPrinterData->GetPrinterDataValue(kCustomDataValue, data.data(), &read)) return false;
  m_customPapers = quickprint::ParseCustomPapers(data.data(), std::min<size_t>(read, data.size()), count, wide);
  return !m_customPapers.empty();
}

// On the universal driver, where the Quick Print page is the sheet's first page, a custom print
// size the current input bin cannot feed gives way to the first paper size, following the paper.
// The custom sizes checked are the printer's list as loaded at this activation.
bool CControlSetQuickPrint::DropUnfeedablePaper() {
  DriverSettingsFields* s = S();
  CPanelDlg* panel = Panel();
  if (!s || !panel || !m_pPrinterData || !m_pPrinterData->GetUniversalFlag()) return false;
  if (!ReadBit(m_pSetup, SetupUiFlag::QuickPrintStart)) {
    DWORD first = 0;
    uint32_t size = sizeof first;
    if (!m_pPrinterData->GetPrinterDataValue(kQuickPrintFirstValue, &first, &size) || size != sizeof first || first != 1)
      return false;
  }
  InstallItem* inputBins = nullptr;
  int inputBinCount = 0;
  CPrinterCommonData* common = GetCommonData();
  if (!common || !common->GetInputBins(&inputBins, &inputBinCount) || !inputBins || inputBinCount <= 0) return false;
  const int papers = m_pPrinterData->CountCapabilities(kPaperCategory);
  const auto* inputBin =
      reinterpret_cast<const uint8_t*>(m_pPrinterData->FindCapability(modelrec::kCatInputBin, s->InputBinIndex));
  if (quickprint::CurrentPaperUsable(s->PrintSizeIndex, papers, m_customPapers, inputBin)) return false;
  settingsmodel::SetPrintSize(s, 0);
  settingsmodel::SetPrintSizeFollowsPaper(s, false);
  if (panel->IsCreated()) panel->LoadCustomPaperSizes();
  settingsmodel::SetDuplexOffered(s, IsDuplexAvailable());
  return true;
}

// The custom print size (an index past the model's papers) becomes the settings' print-size
// entry, in thousandths of an inch as the entries keep every size.
void CControlSetQuickPrint::TakeCustomPrintSize() {
  DriverSettingsFields* s = S();
  const int papers = m_pPrinterData ? m_pPrinterData->CountCapabilities(kPaperCategory) : 0;
  if (!s || papers <= 0 || s->PrintSizeIndex < papers) return;
  const size_t k = static_cast<size_t>(s->PrintSizeIndex - papers);
  if (k >= m_customPapers.size()) return;
  const quickprint::CustomPaper& paper = m_customPapers[k];
  const auto thou = [&](uint32_t v) { return paper.unit == 0 ? v : static_cast<uint32_t>(v * 1000.0 / 254.0 + 0.5); };
  const bool wide = WideCustomPapers();
  std::vector<uint8_t> name;
  if (wide) {
    for (char16_t c : paper.name) name.insert(name.end(), {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8)});
  } else {
    for (char16_t c : paper.name) name.push_back(static_cast<uint8_t>(c));
  }
  settingsmodel::TakeCustomPaper(s, wide, kPrintSizeEntry, thou(paper.width), thou(paper.length), static_cast<uint16_t>(k),
                                 paper.unit == 0 ? SettingsBit::CustomPaperUnitInch : SettingsBit::CustomPaperUnitMillimetre,
                                 name.data(), name.size());
}

// A paper's portrait size in tenths of a millimetre: a model paper's record, or a custom size
// of the printer's list; (0, 0) when neither has it.
POINT CControlSetQuickPrint::PaperTenths(int index) {
  const int papers = m_pPrinterData ? m_pPrinterData->CountCapabilities(kPaperCategory) : 0;
  if (index < papers) {
    const auto* record = m_pPrinterData->FindCapability(kPaperCategory, static_cast<uint16_t>(index));
    if (!record) return {0, 0};
    const auto* bytes = reinterpret_cast<const uint8_t*>(record);
    return {ReadField(bytes, modelrec::Paper::Width), ReadField(bytes, modelrec::Paper::Length)};
  }
  const size_t k = static_cast<size_t>(index - papers);
  return k < m_customPapers.size() ? quickprint::CustomPaperTenths(m_customPapers[k]) : POINT{0, 0};
}

bool CControlSetQuickPrint::UpdateFitScale() {
  DriverSettingsFields* s = S();
  if (!s || !m_pDevMode) return false;
  const POINT paper = PaperTenths(s->PaperSizeIndex), print = PaperTenths(s->PrintSizeIndex);
  if (paper.x <= 0 || paper.y <= 0 || print.x <= 0 || print.y <= 0) return false;
  int h = 0, v = 0;
  m_members.maxFitScale = quickprint::FitScale(print, paper, m_pDevMode->dmOrientation == DMORIENT_LANDSCAPE, &h, &v);
  settingsmodel::SetFitPercents(s, static_cast<uint32_t>(h), static_cast<uint32_t>(v));
  return true;
}

void CControlSetQuickPrint::ClampZoom(int percent) {
  m_members.minFitScale = 20;
  m_members.fitScale = std::clamp(percent, m_members.minFitScale, std::max(m_members.minFitScale, m_members.maxFitScale));
  settingsmodel::SetZoomPercent(S(), static_cast<uint16_t>(m_members.fitScale));
}
