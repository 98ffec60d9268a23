// The panel's paper data (the paper records and custom sizes of its page preview), the
// decimal-comma texts of its poster line and the three lines of the Quick Print tab
// (PanelDlg.h).
#include <algorithm>
#include <cstring>
#include <vector>

#include "panel/PanelDlg.h"
#include "panel/PanelTexts.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/CustomPaperListLayout.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {
// The largest custom-size list the panel reads.
constexpr uint32_t kMostCustomSizes = 1000;
}  // namespace

void CPanelDlg::LoadCustomPaperSizes() {
  if (!m_printerData) return;
  const int count = m_printerData->CountCapabilities(modelrec::kCatPaper);
  if (count <= 0) return;
  m_paper.paperCount = count;
  std::vector<uint8_t> table(static_cast<size_t>(count) * PanelPaperData::kRecordBytes, 0);
  size_t devmodePaper = 0;
  bool devmodeFound = false;
  for (int i = 0; i < count; ++i) {
    const ModelCapabilityRecord* record = m_printerData->FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(i));
    if (!record) continue;
    uint8_t* entry = table.data() + static_cast<size_t>(i) * PanelPaperData::kRecordBytes;
    std::memcpy(entry, record, std::min<size_t>(PanelPaperData::kRecordBytes, record->dwLength));
    if (!devmodeFound && m_devMode && ReadField(entry, modelrec::Paper::Code) == static_cast<uint16_t>(m_devMode->dmPaperSize)) {
      devmodePaper = static_cast<size_t>(i);
      devmodeFound = true;
    }
  }
  const bool wide = (m_uiLanguage & 0xFF) == paneltext::kVietnamese;
  const size_t entryBytes = wide ? custompaperlist::kWideEntryBytes : custompaperlist::kEntrySize;
  uint32_t customCount = 0, size = sizeof customCount;
  std::vector<uint8_t> custom;
  if (m_printerData->GetPrinterDataValue("JwCPSCount", &customCount, &size) && customCount != 0) {
    customCount = std::min(customCount, kMostCustomSizes);
    custom.assign(customCount * entryBytes, 0);
    uint32_t dataSize = static_cast<uint32_t>(custom.size());
    if (!m_printerData->GetPrinterDataValue("JwCPSData", custom.data(), &dataSize)) {
      debugmsg::Failure("CPanelDlg::LoadCustomPaperSizes", "the custom sizes could not be read");
      custom.clear();
    } else {
      custom.resize(std::min<size_t>(custom.size(), dataSize / entryBytes * entryBytes));
    }
  }
  const size_t customs = custom.size() / entryBytes;
  const uint8_t* devmodeEntry = table.data() + devmodePaper * PanelPaperData::kRecordBytes;
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(m_pPrivateRecord);
  if (!s) return;
  auto take = [&](int index, uint8_t* record, double* width, double* height) {
    if (index < count) {
      std::memcpy(record, table.data() + static_cast<size_t>(index) * PanelPaperData::kRecordBytes, PanelPaperData::kRecordBytes);
      return;
    }
    const size_t at = static_cast<size_t>(index - count);
    if (at < customs) {
      const uint8_t* entry = custom.data() + at * entryBytes;
      *width = wide ? ReadField(entry, custompaperlist::WideWidth) : ReadField(entry, custompaperlist::Width);
      *height = wide ? ReadField(entry, custompaperlist::WideLength) : ReadField(entry, custompaperlist::Length);
    } else if (customs == 0) {
      std::memcpy(record, devmodeEntry, PanelPaperData::kRecordBytes);
    } else {
      // A custom index beyond the stored list: no size, as the tab's own reader takes it.
      *width = *height = 0;
    }
  };
  take(s->PaperSizeIndex, m_paper.paperRecord, &m_paper.customPaperWidth, &m_paper.customPaperHeight);
  take(s->PrintSizeIndex, m_paper.outputPaperRecord, &m_paper.customOutputWidth, &m_paper.customOutputHeight);
}

bool CPanelDlg::UsesDecimalComma() const {
  switch (m_uiLanguage & 0xFF) {
    case 5: case 6: case 7: case 10: case 11: case 12: case 14: case 16: case 19: case 20: case 22: case 24: case 25:
    case 29: case 39: return true;
    default: return false;
  }
}

void CPanelDlg::SetDecimalCommaTexts(const char* width, const char* height) {
  const char* texts[2] = {width, height};
  for (int t = 0; t < 2; ++t) {
    std::memset(m_sizeTexts[t], 0, sizeof m_sizeTexts[t]);
    for (size_t i = 0; texts[t] && texts[t][i] && i + 1 < sizeof m_sizeTexts[t]; ++i)
      m_sizeTexts[t][i] = texts[t][i] == '.' ? ',' : texts[t][i];
  }
}

void CPanelDlg::SetQuickPrintStaple(const DriverSettingsRecord* record) {
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(record);
  const int position = s ? s->Staple & SettingsBit::StaplePositionMask : 0;
  Line(paneltext::kStaple, StapleValue(position, true, record), false, nullptr);
}

void CPanelDlg::SetQuickPrintBinding(int code, int orientation) {
  uint32_t value = paneltext::kNone;
  if (code >= 0 && code <= SettingsBit::BindingAutomatic)
    value = orientation == 1 ? paneltext::kBindingPortrait[code] : paneltext::kBindingLandscape[code];
  Line(paneltext::kBindingEdge, value, false, nullptr);
}

void CPanelDlg::SetQuickPrintPunch(int code) {
  Line(paneltext::kPunch, code < 0 ? paneltext::kNone : PunchValue(code, false), false, nullptr);
}
