// The panel's imaging, layout, finishing and job option lines and the colour-adjustment
// details (PanelDlg.h): lines a model shows only with the capability that offers them.
#include <cstdio>
#include <string>
#include <utility>

#include "fsmain/DriverSettingsLayout.h"
#include "panel/PanelDlg.h"
#include "panel/PanelTexts.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {

// Colour imaging values 1-4 and the value of any other.
constexpr uint32_t kImagingTexts[5] = {6455, 6456, 6457, 6458, 6459};
// The image option level's texts.
constexpr uint32_t kLevelOne = 6484, kLevelTwo = 6485, kLevelOther = 1180;
// The finishing mode's texts.
constexpr uint32_t kFinishingBoth = 6364, kFinishingFirst = 6363;
// The colour details' texts by the record's adjustment value 1-3, and otherwise.
constexpr uint32_t kDetailTexts[4] = {300, 6460, 6461, 6462};
// The balance detail labels by the detail choice 1-6.
constexpr uint32_t kBalanceLabels[6] = {553, 554, 555, 556, 557, 558};
constexpr uint32_t kHueLabel = 552;
// The colour mode of black and white, and the correction mode that has no imaging flag.
constexpr int kMonoMode = 2;
constexpr uint16_t kSpotCorrection = 14;

// The format must hold one conversion that takes a double. Text past 31 characters is cut by
// snprintf, and each char is widened by itself, which suits the ASCII that number formats give.
// The string is returned by value, so a caller may pass its c_str() straight into a call.
std::u16string Number(const char* format, double value) {
  char narrow[32];
  std::snprintf(narrow, sizeof narrow, format, value);
  return std::u16string(narrow, narrow + std::char_traits<char>::length(narrow));
}

}  // namespace

void CPanelDlg::SetColorModeOption(bool on, SummaryNode* owner) { SetOnOffLine(paneltext::kColourModeOption, on, owner); }
void CPanelDlg::SetImageOptimization(bool on, SummaryNode* owner) { SetOnOffLine(paneltext::kImageOptimization, on, owner); }
void CPanelDlg::SetLayoutOptionLine(bool on, SummaryNode* owner) { SetOnOffLine(paneltext::kLayoutOption, on, owner); }

// The line is written whatever the outcome; only its text changes. Values 1-4 index the table
// directly, and entry 0 serves every other value as well as a model or page language that does not
// qualify. With the Trapping bit and PCL XL, value 3 gives 6458, while 5 gives 6455.
void CPanelDlg::SetColorImagingLine(uint16_t value, SummaryNode* owner) {
  const uint8_t* model = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetModelInfo()) : nullptr;
  const uint8_t pdl = PdlNumber();
  // PdlNumber answers None when there is no setup data, so None is accepted here and a lack of
  // setup data does not by itself blank the value.
  const bool shown = model && ReadBit(model, modelrec::ModelBit::Trapping) &&
                     (pdl == PdlLanguage::PclXl || pdl == PdlLanguage::Zpdl || pdl == PdlLanguage::Pdf || pdl == PdlLanguage::None);
  Line(paneltext::kColourImaging, shown && value >= 1 && value <= 4 ? kImagingTexts[value] : kImagingTexts[0], owner != nullptr, owner);
}

// The int is ignored: the state comes from the panel's private settings record, and without that
// record the line stays as it was. A missing model counts as one without colour.
void CPanelDlg::SetImageOption(int, SummaryNode* owner) {
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(m_pPrivateRecord);
  const uint8_t* model = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetModelInfo()) : nullptr;
  if (!s) return;
  const bool colourModel = model && ReadBit(model, modelrec::ModelBit::ColourDevice);
  const bool mono = (s->ColorMode & SettingsBit::ColourModeMask) == kMonoMode;
  // The CAD flag counts only where the output is black and white, either because the model has no
  // colour or because the mono mode is set. A colour model in colour mode shows off even with the
  // flag stored.
  Line(paneltext::kImageOption, (!colourModel || mono) && (s->ImageFlags & SettingsBit::ImageCad) ? paneltext::kOn : paneltext::kOff,
       owner != nullptr, owner);
}

// Unlike SetImageOption, this leaves the line untouched unless the model has both the colour and
// the PrintGreys bits. The int is ignored here too.
void CPanelDlg::SetImagingFlagLine(int, SummaryNode* owner) {
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(m_pPrivateRecord);
  const uint8_t* model = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetModelInfo()) : nullptr;
  if (!s || !model || !ReadBit(model, modelrec::ModelBit::ColourDevice) || !ReadBit(model, modelrec::ModelBit::PrintGreys)) return;
  // The stored flag survives a change of colour mode or correction, so it is masked here: black
  // and white, or correction mode 14, shows off although the flag is still set.
  const bool on = (s->ColorMode & SettingsBit::ColourModeMask) != kMonoMode && s->ColorReprod != kSpotCorrection &&
                  (s->SettingFlags & SettingsBit::PrintGreys);
  Line(paneltext::kImagingFlag, on ? paneltext::kOn : paneltext::kOff, owner != nullptr, owner);
}

// Only models with the CMYK processing bit under ZPDL get this line; otherwise it is not touched.
// Level 1 gives 6484, 2 gives 6485, and anything else, 0 included, gives 1180.
void CPanelDlg::SetImageOptionLevel(uint16_t level, SummaryNode* owner) {
  const uint8_t* model = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetModelInfo()) : nullptr;
  if (!model || !ReadBit(model, modelrec::ModelBit::CmykProcessingMode) || PdlNumber() != PdlLanguage::Zpdl) return;
  Line(paneltext::kImageOptionLevel, level == 1 ? kLevelOne : level == 2 ? kLevelTwo : kLevelOther, owner != nullptr, owner);
}

void CPanelDlg::SetFinishingOptionLine(bool on, SummaryNode* owner) {
  const uint8_t* model = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetModelInfo()) : nullptr;
  if (model && ReadBit(model, modelrec::ModelBit::FinishingOptionLine)) SetOnOffLine(paneltext::kFinishingOption, on, owner);
}

// The second flag refines the first and means nothing alone: (false, true) shows off, (true,
// false) shows 6363 and (true, true) shows 6364.
void CPanelDlg::SetFinishingModeLine(bool first, bool second, SummaryNode* owner) {
  const uint8_t* model = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetModelInfo()) : nullptr;
  if (!model || !ReadBit(model, modelrec::ModelBit::FinishingModeLine)) return;
  Line(paneltext::kFinishingMode, !first ? paneltext::kOff : second ? kFinishingBoth : kFinishingFirst, owner != nullptr, owner);
}

void CPanelDlg::SetJobOptionLine(bool on, SummaryNode* owner) {
  const uint8_t* model = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetModelInfo()) : nullptr;
  if (model && ReadBit(model, modelrec::ModelBit::Tandem)) SetOnOffLine(paneltext::kJobOption, on, owner);
}

void CPanelDlg::SetJobOptionLine2(bool on, SummaryNode* owner) {
  const uint8_t* model = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetModelInfo()) : nullptr;
  if (model && ReadBit(model, modelrec::ModelBit::JobSpoolPrint)) SetOnOffLine(paneltext::kJobOptionSecond, on, owner);
}

// Colour settings share the kGrayscale line with SetGrayscale, so whichever of the two ran last
// decides the value and which child lines are visible. ColourKind 1 keeps both away from the line.
void CPanelDlg::SetColorDetails(const DriverSettingsRecord* record, SummaryNode* owner) {
  const auto* r = reinterpret_cast<const DriverSettingsFields*>(record);
  const uint8_t* model = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetModelInfo()) : nullptr;
  const uint8_t* setup = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetSetupData()) : nullptr;
  if (!r || !model || ColourKind() == 1 || !ReadBit(model, modelrec::ModelBit::ColourDevice)) return;
  // A model with the LargePapers bit may still be set up as a monochrome device; then the colour
  // details do not apply. Missing setup data does not stop the update.
  if (ReadBit(model, modelrec::ModelBit::LargePapers) && setup && ReadBit(setup, SetupFlag::MonochromeDevice)) return;
  // The range check guards the four-entry table: ColorAdj 2 gives 6461, while 0 or 4 falls back to
  // entry 0, text 300.
  Line(paneltext::kGrayscale, r->ColorAdj >= 1 && r->ColorAdj <= 3 ? kDetailTexts[r->ColorAdj] : kDetailTexts[0], owner != nullptr,
       owner);
  UpdateColorDetailLines(record);
}

// Rewrites the children of every matching line found from the top-level summary nodes, not just
// those of one owner. It is the counterpart of UpdateGrayDetailLines: each shows its own pair of
// children and hides the other's.
void CPanelDlg::UpdateColorDetailLines(const DriverSettingsRecord* record) {
  const auto* r = reinterpret_cast<const DriverSettingsFields*>(record);
  if (!r) return;
  WCHAR label[kTextChars];
  // Colon and mnemonic are stripped before the search, the same preparation the other tree
  // searches of the panel make for their labels.
  Load(paneltext::kGrayscale, label);
  StripColon(label);
  StripPanelMnemonic(label);
  // ColorAdj 0 overrides everything below: both child groups read off and their numbers 0.00,
  // whatever values the record still stores.
  const bool adjusted = r->ColorAdj != 0;
  const uint32_t kind = r->ColorAdjFlags & SettingsBit::ColourAdjustKindMask;
  const uint32_t detail = (r->ColorAdjFlags >> SettingsBit::ColourAdjustDetailShift) & SettingsBit::ColourAdjustDetailMask;
  for (SummaryNode* n = m_summaryHead; n; n = n->next) {
    SummaryNode* line = SummaryTree::Find(n, label, false);
    if (!line || !line->child) continue;
    const int item = ItemOf(line);
    const bool shown = item >= 0 && line->state == kSummaryOpen;
    // The child rows leave the list before any value or hidden flag changes and return at the end
    // of the pass, so the list is rebuilt from the finished nodes. The children start one row
    // below their line. A closed line, or one without a row, needs only the tree update.
    if (shown) DeleteShownChildren(line, item + 1);
    HideChildLine(line->child, paneltext::kGrayBrightness);
    HideChildLine(line->child, paneltext::kGrayContrast);
    WCHAR onOff[kTextChars];
    Load(adjusted && kind == SettingsBit::ColourAdjustHueSaturation ? paneltext::kOn : paneltext::kOff, onOff);
    // The hidden flag must be cleared because UpdateGrayDetailLines sets it on this same child
    // when the gray settings are shown.
    if (SummaryNode* balance = SetChildLineValue(line->child, paneltext::kHueSaturation, onOff, false)) {
      balance->hidden = 0;
      std::u16string text = u"0";
      // The hue choice is tested first since it prints whole degrees under its own label, whereas
      // choices 1-6 print two decimals. A choice that fits no branch, or an unadjusted record,
      // keeps the plain "0".
      if (adjusted && detail == SettingsBit::ColourAdjustDetailHue) {
        WCHAR name[kTextChars];
        Load(kHueLabel, name);
        text = std::u16string(name) + Number(" : %.0f", HueRotationDegrees(r));
      } else if (adjusted && detail >= 1 && detail <= 6) {
        WCHAR name[kTextChars];
        // Choices count from 1 and the table from 0: choice 1 takes label 553 and the first detail
        // value, choice 6 takes 558 and the sixth.
        Load(kBalanceLabels[detail - 1], name);
        text = std::u16string(name) + Number(" : %.2f", r->ColorAdjValues[SettingsBit::ColourAdjustDetailValuesFirst + detail - 1]);
      } else if (adjusted && detail == SettingsBit::ColourAdjustDetailOnOff) {
        // onOff still holds the hue and saturation state here; it is reloaded for the colour
        // balance only further down.
        text = onOff;
      }
      SetChildLineValue(balance->child, paneltext::kHueDetail, text.c_str(), false);
      // Each value under the label the colour dialog gives its row.
      const std::pair<uint32_t, size_t> values[3] = {{paneltext::kContrastLabel, SettingsBit::ColourAdjustContrast},
                                                     {paneltext::kLightnessLabel, SettingsBit::ColourAdjustLightness},
                                                     {paneltext::kSaturationLabel, SettingsBit::ColourAdjustSaturation}};
      for (const auto& [id, at] : values)
        SetChildLineValue(balance->child, id, Number("%.2f", adjusted ? r->ColorAdjValues[at] : 0).c_str(), false);
    }
    Load(adjusted && kind == SettingsBit::ColourAdjustColourBalance ? paneltext::kOn : paneltext::kOff, onOff);
    if (SummaryNode* brightness = SetChildLineValue(line->child, paneltext::kColourBalance, onOff, false)) {
      brightness->hidden = 0;
      // The three channel rows use every second balance label, 553, 555 and 557, while their
      // values lie side by side from ColourAdjustChannelsFirst. For i = 1 that is label 555 with
      // the second channel value.
      const uint32_t values[3] = {kBalanceLabels[0], kBalanceLabels[2], kBalanceLabels[4]};
      for (int i = 0; i < 3; ++i)
        SetChildLineValue(brightness->child, values[i], Number("%.2f", adjusted ? r->ColorAdjValues[SettingsBit::ColourAdjustChannelsFirst + i] : 0).c_str(), false);
    }
    if (shown) InsertShownChildren(line, item + 1);
  }
}
