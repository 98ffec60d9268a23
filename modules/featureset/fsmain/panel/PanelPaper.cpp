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
#include "printerdata/CustomPaperList.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/devmode.h"

// Fills the preview's paper and output paper from the two size indexes of the settings record. A
// model without paper records leaves m_paper as it was.
void CPanelDlg::LoadCustomPaperSizes() {
  if (!m_printerData) return;
  const int count = m_printerData->CountCapabilities(modelrec::kCatPaper);
  if (count <= 0) return;
  m_paper.paperCount = count;
  // Zero filling matters: a record that is missing or shorter than a slot leaves zeros there, and
  // each slot keeps its index even when its record is absent.
  std::vector<uint8_t> table(static_cast<size_t>(count) * PanelPaperData::kRecordBytes, 0);
  size_t devmodePaper = 0;
  bool devmodeFound = false;
  for (int i = 0; i < count; ++i) {
    const ModelCapabilityRecord* record = m_printerData->FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(i));
    if (!record) continue;
    uint8_t* entry = table.data() + static_cast<size_t>(i) * PanelPaperData::kRecordBytes;
    // The smaller of the two lengths is copied, so a short record is not read past its end and a
    // long one does not run into the next slot.
    std::memcpy(entry, record, std::min<size_t>(PanelPaperData::kRecordBytes, record->dwLength));
    // The first match wins, and slot 0 stands in when none matches. dmPaperSize is a signed short,
    // so without the cast a code from 0x8000 up would compare as negative.
    if (!devmodeFound && m_devMode && ReadField(entry, modelrec::Paper::Code) == static_cast<uint16_t>(m_devMode->dmPaperSize)) {
      devmodePaper = static_cast<size_t>(i);
      devmodeFound = true;
    }
  }
  custompaperlist::StoredList custom;
  // A failed read is only logged; the model's own papers can still be taken from the table.
  if (!custompaperlist::Read(m_printerData, custompaperlist::FormOfLanguage(m_uiLanguage), &custom))
    debugmsg::Failure("CPanelDlg::LoadCustomPaperSizes", "the custom sizes could not be read");
  const size_t customs = custom.Count();
  const uint8_t* devmodeEntry = table.data() + devmodePaper * PanelPaperData::kRecordBytes;
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(m_pPrivateRecord);
  if (!s) return;
  // Indexes below count name model papers and leave the width and height untouched; the rest count
  // into the custom list. With 20 papers, index 22 is custom size 2 and needs at least three
  // stored sizes.
  auto take = [&](int index, uint8_t* record, double* width, double* height) {
    if (index < count) {
      std::memcpy(record, table.data() + static_cast<size_t>(index) * PanelPaperData::kRecordBytes, PanelPaperData::kRecordBytes);
      return;
    }
    const size_t at = static_cast<size_t>(index - count);
    if (at < customs) {
      *width = custom.Width(at);
      *height = custom.Length(at);
    } else if (customs == 0) {
      // With no custom sizes stored at all, the paper the devmode names is used instead.
      std::memcpy(record, devmodeEntry, PanelPaperData::kRecordBytes);
    } else {
      // A custom index beyond the stored list: no size, as the tab's own reader takes it.
      *width = *height = 0;
    }
  };
  take(s->PaperSizeIndex, m_paper.paperRecord, &m_paper.customPaperWidth, &m_paper.customPaperHeight);
  take(s->PrintSizeIndex, m_paper.outputPaperRecord, &m_paper.customOutputWidth, &m_paper.customOutputHeight);
}

bool CPanelDlg::UsesDecimalComma() const { return custompaperlist::UsesDecimalComma(m_uiLanguage); }

void CPanelDlg::SetDecimalCommaTexts(const char* width, const char* height) {
  const char* texts[2] = {width, height};
  for (int t = 0; t < 2; ++t) {
    // Clearing the whole buffer ends the text, since the loop stops one short of the end and
    // writes no terminator. A null text leaves it empty; "8.27" becomes "8,27".
    std::memset(m_sizeTexts[t], 0, sizeof m_sizeTexts[t]);
    for (size_t i = 0; texts[t] && texts[t][i] && i + 1 < sizeof m_sizeTexts[t]; ++i)
      m_sizeTexts[t][i] = texts[t][i] == '.' ? ',' : texts[t][i];
  }
}

// Works on the record passed in, not on the panel's own. A null record gives position 0, and
// StapleValue then answers none.
void CPanelDlg::SetQuickPrintStaple(const DriverSettingsRecord* record) {
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(record);
  const int position = s ? s->Staple & SettingsBit::StaplePositionMask : 0;
  Line(paneltext::kStaple, StapleValue(position, true, record), false, nullptr);
}

// The range check protects the two text tables. Orientation 1 picks the portrait names and any
// other value the landscape ones. Unlike SetBindingEdge, this does not look at the in-force bit or
// the model.
void CPanelDlg::SetQuickPrintBinding(int code, int orientation) {
  uint32_t value = paneltext::kNone;
  if (code >= 0 && code <= SettingsBit::BindingAutomatic)
    value = orientation == 1 ? paneltext::kBindingPortrait[code] : paneltext::kBindingLandscape[code];
  Line(paneltext::kBindingEdge, value, false, nullptr);
}

// A negative code means no punching. The settings record's punch flag is not consulted here, as it
// is in SetPunch.
void CPanelDlg::SetQuickPrintPunch(int code) {
  Line(paneltext::kPunch, code < 0 ? paneltext::kNone : PunchValue(code, false), false, nullptr);
}
