// The Imaging tab's choice lists (image mode, colour adjustment, trapping, CMYK processing),
// the owner-drawn toner-save level list, the accelerator marks taken out of list texts, and
// the tab's branch of the settings summary.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "fsmain/SettingsModelColour.h"
#include "win/commctrl.h"

#include "controlsets/RuleHelpers.h"
#include "controlsets/SummaryTree.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "tabs/imaging/ImagingIds.h"
#include "tabs/imaging/ImagingTab.h"

using IM = ImagingIds;
namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

namespace {

// One row of the image-mode list. The value is what the row carries as item data and what
// m_imageModeChoice holds; it need not match the row's position or its image index.
struct ImagingModeItem {
  uint32_t text;
  int image;
  uint16_t value;
};
constexpr ImagingModeItem kImagingTwoModes[] = {{1180, 0, 0}, {6470, 1, 6}};
// Rows and values part ways at the end: the seventh row carries 7 and the eighth 6, which is
// kCorrectionChoice. Code must go by the item data, not by the selected index.
constexpr ImagingModeItem kImagingFirstVocabulary[] = {{1160, 0, 0}, {1161, 1, 1}, {1162, 2, 2}, {1163, 3, 3},
                                              {1164, 4, 4}, {1165, 5, 5}, {1166, 6, 7}, {6470, 7, 6}};
constexpr ImagingModeItem kImagingSecondVocabulary[] = {{1180, 0, 0}, {1181, 1, 1}, {1182, 2, 2},
                                               {1183, 3, 3}, {1184, 4, 4}, {1185, 5, 5}};
// Added only to the second vocabulary. Its value 9 is the one OnImageModeList tests to switch
// adjustment and quality off.
constexpr ImagingModeItem kImagingPantoneItem = {6472, 7, 9};
constexpr uint32_t kImagingCustomTables = 6471, kImagingNoCorrection = 6470;

// Each pair is a string id and its item data. The last row of both tables, 5 here and 4 in the
// next one, opens a dialog; the others are direct choices.
constexpr uint32_t kImagingGreyAdjust[][2] = {{300, 0}, {398, 5}};
constexpr uint32_t kImagingColourAdjust[][2] = {{300, 0}, {6460, 1}, {6461, 2}, {6462, 3}, {6463, 4}};
// The position is the TrappingValue, in the list and in the summary alike, so reordering the texts
// would change what stored settings mean.
constexpr uint32_t kImagingTrappingTexts[] = {6455, 6456, 6457, 6458, 6459};
// The position is m_cmykValue. BuildSummary repeats the same three texts for the values 0, 1 and
// 2.
constexpr uint32_t kImagingCmykTexts[] = {1180, 6484, 6485};

}  // namespace

// The value is attached at the index the control reports, so it stays with its text wherever the
// control puts the row. Any negative answer becomes -1, which callers use to stop filling. Without
// printer data the text is empty but the row is still added.
int CControlSetImagingv2::AddListString(int list, uint32_t stringId, intptr_t value, bool strip) {
  WCHAR text[400] = {};
  if (m_pPrinterData) m_pPrinterData->LoadString(stringId, text, 400, nullptr, false);
  if (strip) StripAccelerator(text);
  const LRESULT index = SendDlgItemMessageW(Page(), list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  if (index < 0) return -1;
  SendDlgItemMessageW(Page(), list, CB_SETITEMDATA, static_cast<WPARAM>(index), value);
  return static_cast<int>(index);
}

void CControlSetImagingv2::EmptyList(int list) {
  const LRESULT count = SendDlgItemMessageW(Page(), list, CB_GETCOUNT, 0, 0);
  // Row 0 is deleted as many times as there were rows, because the rest move up after each
  // deletion. Counting the index upwards would skip every second row.
  for (LRESULT i = 0; i < count; ++i) SendDlgItemMessageW(Page(), list, CB_DELETESTRING, 0, 0);
}

// The value goes both ways. If a row carries it, that row is selected and the value stays. If none
// does, the first row is selected and its data is written back, so the caller's field and the
// control agree. An empty list leaves the value untouched.
void CControlSetImagingv2::SelectByItemData(int list, uint16_t& value) {
  const LRESULT count = SendDlgItemMessageW(Page(), list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT data = SendDlgItemMessageW(Page(), list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    // Both sides are cut to 16 signed bits, so a stored 0xFFFF matches item data of -1.
    if (static_cast<int16_t>(data) == static_cast<int16_t>(value)) {
      SendDlgItemMessageW(Page(), list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
  SendDlgItemMessageW(Page(), list, CB_SETCURSEL, 0, 0);
  if (count > 0) value = static_cast<uint16_t>(SendDlgItemMessageW(Page(), list, CB_GETITEMDATA, 0, 0));
}

// Right-to-left and East Asian texts mark their accelerator as "(&X)"; the others with one "&".
void CControlSetImagingv2::StripAccelerator(WCHAR* text) const {
  if (!text) return;
  std::u16string t = text;
  // Only the low byte of the language is compared, so regional variants count alike: 0x0411 gives
  // 17 and is in the set. Such a text is searched only for the bracketed mark; a plain "&" in it
  // stays.
  if (rules::OneOf(m_uiLanguage & 0xFF, {1, 13, 17, 18, 41, 192, 193})) {
    const size_t at = t.find(u"(&");
    if (at == std::u16string::npos) return;
    // Four characters go, the bracketed mark as a whole: "Text (&T)" becomes "Text " and keeps the
    // space before it.
    t.erase(at, 4);
  } else {
    // A doubled "&" stands for a literal one, so a text holding one anywhere is left as it is.
    // Otherwise the first "&" goes, and "&Text" becomes "Text".
    if (t.find(u"&&") != std::u16string::npos) return;
    const size_t at = t.find(u'&');
    if (at == std::u16string::npos) return;
    t.erase(at, 1);
  }
  // The result is not longer than the input, so it fits the caller's buffer. The terminator is
  // written separately, since the copy leaves it out.
  std::copy(t.begin(), t.end(), text);
  text[t.size()] = 0;
}

void CControlSetImagingv2::ClearImageModeList() {
  EmptyList(kImageModeList);
  if (Panel()) {
    WCHAR title[260] = {};
    if (m_pPrinterData) m_pPrinterData->LoadString(6422, title, 260, nullptr, false);
    WCHAR blank[2] = {u' ', 0};
    Panel()->SetSummaryLine(title, blank, false, nullptr);
  }
}

void CControlSetImagingv2::FillImageModeList() {
  ClearImageModeList();
  // The list has been emptied by now, so for this PDL it stays empty and m_imageModeChoice keeps
  // its value.
  if (m_pdlCode == PdlLanguage::Pdf) return;
  std::vector<ImagingModeItem> items;
  const bool b21 = rules::Model(m_pModel, MB::SecondColourVocabulary);
  // The model flag or a colour class below 4 gives the two-row list. Otherwise the vocabulary flag
  // chooses between the fixed first table and the second, which optional rows extend.
  if (rules::Model(m_pModel, MB::TwoImageModes) || ColourClass() < 4) {
    items.assign(std::begin(kImagingTwoModes), std::end(kImagingTwoModes));
  } else if (!b21) {
    items.assign(std::begin(kImagingFirstVocabulary), std::end(kImagingFirstVocabulary));
  } else {
    items.assign(std::begin(kImagingSecondVocabulary), std::end(kImagingSecondVocabulary));
    const bool pantone = m_pdlCode == PdlLanguage::Zpdl && m_pantoneSupport;
    if (pantone) items.push_back(kImagingPantoneItem);
    // Image 7 belongs to the Pantone row when that row is present, so this row takes 8 then and 7
    // otherwise. With both optional rows the list has nine rows, carrying 0 to 5, 9, 8 and 6.
    if (rules::Model(m_pModel, modelrec::Model::CustomCorrectionTables)) items.push_back({kImagingCustomTables, pantone ? 8 : 7, 8});
    items.push_back({kImagingNoCorrection, 6, kCorrectionChoice});
  }
  for (size_t i = 0; i < items.size(); ++i) {
    WCHAR text[400] = {};
    if (m_pPrinterData) m_pPrinterData->LoadString(items[i].text, text, 400, nullptr, false);
    StripAccelerator(text);
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT | CBEIF_LPARAM;
    // The explicit position keeps the table's order.
    item.iItem = static_cast<INT_PTR>(i);
    item.pszText = text;
    item.iImage = item.iSelectedImage = items[i].image;
    item.lParam = items[i].value;
    const LRESULT index = SendDlgItemMessageW(Page(), kImageModeList, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // A failed insertion ends the filling with the rows so far and without selecting one.
    if (index < 0) return;
    // The same value as in lParam, set through the message that pairs with the CB_GETITEMDATA
    // SelectByItemData reads.
    SendDlgItemMessageW(Page(), kImageModeList, CB_SETITEMDATA, static_cast<WPARAM>(index), items[i].value);
  }
  // A choice this vocabulary lacks is replaced in the tab's field too. A stored 7 with the second
  // table finds no row, so the first is selected and m_imageModeChoice becomes 0.
  SelectByItemData(kImageModeList, m_imageModeChoice);
}

void CControlSetImagingv2::ClearColorAdjustList() { EmptyList(kAdjustList); }

void CControlSetImagingv2::FillColorAdjustList() {
  ClearColorAdjustList();
  if (m_pdlCode == PdlLanguage::Pdf) return;
  // The rows follow colour availability and the mode alone, while the selection below follows
  // GreyscalePath, which also looks at the lock and at a forced black and white.
  const bool colour = m_colorAvailable && (S()->ColorMode & SB::ColourModeMask) != 2;
  if (colour) {
    for (const auto& t : kImagingColourAdjust)
      if (AddListString(kAdjustList, t[0], static_cast<intptr_t>(t[1]), false) < 0) return;
  } else {
    for (const auto& t : kImagingGreyAdjust)
      if (AddListString(kAdjustList, t[0], static_cast<intptr_t>(t[1]), false) < 0) return;
  }
  // The field is passed by reference, so a choice with no row here is replaced by the first row's
  // value.
  if (GreyscalePath())
    SelectByItemData(kAdjustList, m_adjustAlt);
  else
    SelectByItemData(kAdjustList, m_adjustValue);
}

// The row number doubles as the trapping value. No row is selected here.
void CControlSetImagingv2::FillList1337() {
  EmptyList(kTrappingList);
  for (size_t i = 0; i < sizeof kImagingTrappingTexts / sizeof kImagingTrappingTexts[0]; ++i)
    (void)AddListString(kTrappingList, kImagingTrappingTexts[i], static_cast<intptr_t>(i), false);
}

// Only the first text has its accelerator mark removed. It is string 1180, which the image-mode
// list shows too and strips there as well. SelectList1021Value makes the selection afterwards.
void CControlSetImagingv2::FillList1021() {
  EmptyList(kCmykList);
  for (size_t i = 0; i < sizeof kImagingCmykTexts / sizeof kImagingCmykTexts[0]; ++i)
    (void)AddListString(kCmykList, kImagingCmykTexts[i], static_cast<intptr_t>(i), i == 0);
}

void CControlSetImagingv2::SelectList1021Value() { SelectByItemData(kCmykList, m_cmykValue); }

// False means there was nothing to draw: no item, no page, or the item number of an empty list.
// True is also the answer for another control or a focus-only change, where nothing is painted.
bool CControlSetImagingv2::DrawLevelListItem(const DRAWITEMSTRUCT* item) {
  if (!item || !Page()) return false;
  if (item->itemID == static_cast<UINT>(-1)) return false;
  if (item->CtlID != static_cast<UINT>(kLevelList) || !(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return true;
  const bool colour = m_colorAvailable && (S()->ColorMode & SB::ColourModeMask) != 2;
  const bool selected = item->itemState & ODS_SELECTED;
  // Without colour, or in mode 2, every row looks disabled, a selected one too. The window and
  // highlight colours are used only in colour.
  COLORREF text = GetSysColor(COLOR_GRAYTEXT), back = GetSysColor(COLOR_BTNFACE);
  if (colour) {
    text = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  }
  WCHAR label[400] = {};
  SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(label));
  TEXTMETRICW metrics{};
  GetTextMetricsW(item->hDC, &metrics);
  // Centres the text in its row: with top 10, bottom 30 and a text height of 16 it starts at 12.
  const int top = (item->rcItem.top + item->rcItem.bottom - metrics.tmHeight) / 2;
  // Scales the indent with the dialog font. A base width of 8 gives 3, so the text starts at 22,
  // or at 97 for right-to-left languages.
  const int unit = LOWORD(GetDialogBaseUnits()) / 4 + 1;
  uint16_t language = m_pPrinterData ? m_pPrinterData->GetUILanguage() : 9;
  // A language override in the setup data wins over the printer data's language.
  if (ReadField(m_pSetup, SetupField::LanguageOverrideOn)) language = static_cast<uint16_t>(ReadField(m_pSetup, SetupField::LanguageOverride));
  const bool rtl = rules::OneOf(language & 0xFF, {1, 13, 41});
  // The old colours are kept and put back after drawing, because the device context belongs to the
  // control. ETO_OPAQUE fills the whole row with the back colour, so no separate erase is needed.
  const COLORREF oldText = SetTextColor(item->hDC, text), oldBack = SetBkColor(item->hDC, back);
  ExtTextOutW(item->hDC, rtl ? unit * 27 + 16 : unit * 2 + 16, top, ETO_OPAQUE | ETO_CLIPPED | (rtl ? ETO_RTLREADING : 0u),
              &item->rcItem, label, static_cast<UINT>(std::char_traits<char16_t>::length(label)), nullptr);
  SetTextColor(item->hDC, oldText);
  SetBkColor(item->hDC, oldBack);
  // Drawn last, or the opaque fill would cover the focus frame.
  if (item->itemState & ODS_FOCUS) DrawFocusRect(item->hDC, &item->rcItem);
  return true;
}

namespace {

// Narrow ASCII appended to a wide text, cut to the summary's length.
void AppendAscii(WCHAR (&out)[400], const char* ascii) {
  // One unit is kept free for the terminator. A text already at the limit gets nothing appended,
  // and its terminator is simply written again.
  size_t at = std::char_traits<char16_t>::length(out);
  for (; *ascii && at + 1 < kSummaryTextUnits; ++ascii) out[at++] = static_cast<WCHAR>(*ascii);
  out[at] = 0;
}

}  // namespace

// The colour list's hue and saturation (kind 3) and colour balance (kind 1) groups under the
// colour adjustment line, each On only while its kind is chosen with a preset; shown only while the
// colour list is in use. Without a preset every number reads 0.
void CControlSetImagingv2::AddAdjustmentLines(SummaryNode* adjust, bool listInUse) {
  // The printer data, the settings and the tree are used without a test; BuildSummary has checked
  // or created them before it calls this.
  CApiPrinterData* pd = m_pPrinterData;
  const DriverSettingsFields* s = S();
  const bool chosen = s->ColorAdj != 0;
  const uint32_t kind = s->ColorAdjFlags & SB::ColourAdjustKindMask;
  auto line = [&](SummaryNode* parent, uint32_t label, const WCHAR* value, int32_t state) {
    WCHAR l[400];
    l[0] = 0;
    pd->LoadString(label, l, 400, nullptr, false);
    return SummaryTree::AddNode(m_pSummaryTree, parent, l, value, state, kSummaryLine);
  };
  auto number = [&](SummaryNode* parent, uint32_t label, size_t index) {
    WCHAR v[400] = {0};
    char digits[32];
    // Two decimals throughout, so 12.5 reads "12.50", and without a preset each of these lines
    // reads "0.00".
    std::snprintf(digits, sizeof digits, "%.2f", chosen ? static_cast<double>(s->ColorAdjValues[index]) : 0.0);
    AppendAscii(v, digits);
    (void)line(parent, label, v, kSummaryPlain);
  };
  auto group = [&](uint32_t label, uint32_t groupKind) {
    WCHAR v[400];
    v[0] = 0;
    // The kind alone does not make a group On: a kind left in the flags while ColorAdj is 0 still
    // reads Off.
    pd->LoadString(kind == groupKind && chosen ? kOn : kOff, v, 400, nullptr, false);
    SummaryNode* node = line(adjust, label, v, kSummaryClosed);
    // The group is added and hidden instead of left out, so its node is in the tree whichever list
    // is in use.
    if (node) node->hidden = listInUse ? 0 : 1;
    return node;
  };
  // A group whose node could not be made comes back null, and its lines are skipped.
  if (SummaryNode* hue = group(544, SB::ColourAdjustHueSaturation)) {
    // The group's chosen detail: the hue rotation (an integer) or one of six values.
    static constexpr uint32_t kDetailLabels[] = {552, 553, 554, 555, 556, 557, 558};
    WCHAR v[400] = {0};
    // The detail picks both the label and the value. Apart from the hue, the value's index is
    // ColourAdjustDetailValuesFirst plus the detail less one, so detail 3 reads the entry two past
    // the first.
    const uint32_t detail = (s->ColorAdjFlags >> SB::ColourAdjustDetailShift) & SB::ColourAdjustDetailMask;
    char digits[32];
    if (!chosen) {
      AppendAscii(v, "0");
    } else if (detail < std::size(kDetailLabels)) {
      pd->LoadString(kDetailLabels[detail], v, 400, nullptr, false);
      if (detail == SB::ColourAdjustDetailHue)
        std::snprintf(digits, sizeof digits, " : %d", HueRotationDegrees(s));
      else
        std::snprintf(digits, sizeof digits, " : %.2f",
                      static_cast<double>(s->ColorAdjValues[SB::ColourAdjustDetailValuesFirst + detail - 1]));
      // The label was loaded into v first, so the number is added behind it, as in " : 12.50".
      AppendAscii(v, digits);
    } else {
      // Detail 7 names no value: the line repeats the group's On or Off, as the panel's
      // rewrite of the line does.
      pd->LoadString(kind == SB::ColourAdjustHueSaturation ? kOn : kOff, v, 400, nullptr, false);
    }
    (void)line(hue, 6604, v, kSummaryPlain);
    // Each value under the label the colour dialog gives its row.
    number(hue, 549, SB::ColourAdjustContrast);
    number(hue, 550, SB::ColourAdjustLightness);
    number(hue, 30, SB::ColourAdjustSaturation);
  }
  if (SummaryNode* channels = group(545, SB::ColourAdjustColourBalance)) {
    // Three neighbouring values, under label ids that the detail table above uses as well.
    number(channels, 553, SB::ColourAdjustChannelsFirst);
    number(channels, 555, SB::ColourAdjustChannelsFirst + 1);
    number(channels, 557, SB::ColourAdjustChannelsFirst + 2);
  }
}

// Builds the tab's branch anew from the record and the model, with parents added before their
// children. It can run before the page is set up. It gives null when the collection, the printer
// data or any of the four records is missing, or when the tree or its title node cannot be made.
SummaryTree* CControlSetImagingv2::BuildSummary() {
  if (m_pSummaryNode) m_pSummaryNode->next = nullptr;
  if (!m_pCollection) return nullptr;
  // Only pointers still unset are fetched; those the page already holds are kept.
  if (!m_pPrinterData) m_pPrinterData = GetPrinterData();
  CApiPrinterData* pd = m_pPrinterData;
  if (!pd) return nullptr;
  if (!m_pDevMode) m_pDevMode = pd->GetDevMode();
  if (!m_pSettings) m_pSettings = pd->GetDriverSettings();
  if (!m_pSetup) m_pSetup = pd->GetSetupData();
  if (!m_pModel) m_pModel = pd->GetModelInfo();
  if (!m_pDevMode || !m_pSettings || !m_pSetup || !m_pModel) return nullptr;
  if (!SummaryTree::Renew(m_pSummaryTree)) return nullptr;
  // Cleared until the new title exists, so a failure in between does not leave a node of the
  // former tree for the handlers that pass m_pSummaryNode to the panel.
  m_pSummaryNode = nullptr;
  DriverSettingsFields* s = S();
  // The page's own value is kept once it is initialised. Before that, colour is available on a
  // colour device unless the model follows the monochrome rule and the setup flag is on.
  if (!IsInitialised())
    m_colorAvailable = rules::Model(m_pModel, MB::ColourDevice) &&
                       !(rules::Model(m_pModel, MB::MonochromeDeviceRule) && rules::On(m_pSetup, SetupFlag::MonochromeDevice));
  auto load = [&](uint32_t id, WCHAR (&out)[400]) {
    // Emptied first, so a string that cannot be loaded shows as blank and not as leftover memory.
    out[0] = 0;
    pd->LoadString(id, out, 400, nullptr, false);
  };
  auto add = [&](SummaryNode* parent, uint32_t label, const WCHAR* value, int32_t state) {
    WCHAR l[400];
    load(label, l);
    // A null value makes a group heading; any other value, even an empty one, makes a line.
    return SummaryTree::AddNode(m_pSummaryTree, parent, l, value, state, value ? kSummaryLine : kSummaryGroup);
  };
  auto addId = [&](SummaryNode* parent, uint32_t label, uint32_t value) {
    WCHAR v[400];
    load(value, v);
    return add(parent, label, v, kSummaryPlain);
  };
  auto onOff = [](bool on) { return on ? kOn : kOff; };
  SummaryNode* title = add(nullptr, kTitle, nullptr, kSummaryOpen);
  if (!title) return nullptr;
  m_pSummaryNode = title;
  const uint8_t pdl = Pdl();
  const uint16_t mode = s->ColorMode & SB::ColourModeMask;
  const bool monoLock = rules::On(m_pSetup, SetupUiFlag::MonochromeLock) && ReadField(s, kSettingsColourLockLifted) == 0;
  // The same test as GreyscaleLine, made here from values already read. Black and white forced by
  // policy is not part of it.
  const bool greyState = !m_colorAvailable || monoLock || mode == 2;
  const bool listInUse = m_colorAvailable && !greyState;
  SummaryNode* quality = add(title, 6400, nullptr, kSummaryOpen);
  if (!rules::Model(m_pModel, MB::DimPrintLineOff)) {
    const uint32_t level = (s->SettingFlags >> SB::DimPrintShift) & SB::DimPrintMask;
    WCHAR v[400];
    // Level 0 reads Off. Models with DimPrintLevels show the number itself; the others have texts
    // of their own for 2 and 3 and show On for the remaining levels.
    if (level == 0) {
      load(kOff, v);
    } else if (rules::Model(m_pModel, modelrec::Model::DimPrintLevels)) {
      char number[16];
      std::snprintf(number, sizeof number, "%u", level);
      for (size_t i = 0; i < sizeof number; ++i) v[i] = static_cast<WCHAR>(number[i]);
    } else {
      load(level == 2 ? 1502 : level == 3 ? 1503 : kOn, v);
    }
    (void)add(quality, 21, v, kSummaryPlain);
  }
  // The line appears only for a model with trapping and one of the listed PDLs. A stored value
  // above 4 shows the first text, which keeps the index inside the table.
  if (rules::Model(m_pModel, MB::Trapping) &&
      rules::OneOf(pdl, {PdlLanguage::PclXl, PdlLanguage::Zpdl, PdlLanguage::Pdf, PdlLanguage::None}))
    (void)addId(quality, 6424, s->TrappingValue <= 4 ? kImagingTrappingTexts[s->TrappingValue] : kImagingTrappingTexts[0]);
  // Taken from the record's flag and not from m_gloss, so a tick that has not yet been written
  // does not show here.
  if (!rules::Model(m_pModel, MB::GlossHidden) && m_colorAvailable && ColourClass() != 7)
    (void)addId(quality, 6417, onOff(rules::On(s, SB::ColourOptionGloss)));
  SummaryNode* colour = add(title, m_colorAvailable ? kColourNoteText : kMonoNoteText, nullptr, kSummaryOpen);
  if (m_colorAvailable) {
    uint32_t text = kColourText;
    if (mode == 0 && !rules::On(m_pSetup, SetupUiFlag::MonochromeLock)) {
      text = kColourText;
    } else if ((mode == 2 || rules::On(m_pSetup, SetupUiFlag::MonochromeLock)) && ReadField(s, kSettingsColourLockLifted) == 0) {
      text = kMonoText;
      // Building the summary writes to the settings here: under a lock that is not lifted, the
      // record's mode becomes monochrome. The local mode keeps the value read earlier, while
      // greyState already takes the lock into account.
      settingsmodel::SetColourMode(s, settingsmodel::kColourModeMonochrome);
    } else {
      text = mode == 0 ? kColourText : kMonoText;
    }
    (void)addId(colour, kColourNoteText, text);
    // Starts as a single space, which stays for reproduction values 13 and 14 when the model or
    // the PDL does not support them.
    WCHAR v[400] = {u' ', 0};
    if (!rules::On(s, SB::CorrectionDriver)) {
      load(kImagingNoCorrection, v);
    } else {
      const bool b21 = rules::Model(m_pModel, MB::SecondColourVocabulary);
      const uint16_t r = s->ColorReprod;
      // ColorReprod does not use the list's numbering. 0 to 3 agree with it, but 10 stands for the
      // text of list value 4 and 11 for that of 5. Numbers without a case, such as 7, show the
      // first text.
      static constexpr uint32_t kFirst[] = {1160, 1161, 1162, 1163}, kSecond[] = {1180, 1181, 1182, 1183};
      if (r <= 3) load(b21 ? kSecond[r] : kFirst[r], v);
      else if (r == 10) load(b21 ? 1184 : 1164, v);
      else if (r == 11) load(b21 ? 1185 : 1165, v);
      else if (r == 12) load(b21 ? 1180 : 1166, v);
      else if (r == 13) { if (b21 && rules::Model(m_pModel, modelrec::Model::CustomCorrectionTables)) load(kImagingCustomTables, v); }
      else if (r == 14) { if (m_pantoneSupport && pdl == PdlLanguage::Zpdl) load(kImagingPantoneItem.text, v); }
      else load(b21 ? 1180 : 1160, v);
    }
    (void)add(colour, 6422, v, kSummaryPlain);
  }
  if (ColourClass() != 1) {
    uint32_t text = 300;
    if (greyState) {
      // Either greyscale value being non-zero counts as a custom adjustment, the same rule by
      // which OnColourAdjustList keeps its choice 5.
      text = (s->GrayscaleA || s->GrayscaleB) ? 398 : 300;
    } else {
      switch (s->ColorAdj) {
        case 1: text = 6460; break;
        case 2: text = 6461; break;
        case 3: text = 6462; break;
        default: text = 300; break;
      }
    }
    WCHAR v[400];
    load(text, v);
    if (SummaryNode* adjust = add(colour, 6423, v, kSummaryOpen)) {
      auto number = [&](uint32_t label, int value, bool hidden) {
        WCHAR n[400];
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", value);
        for (size_t i = 0; i < sizeof digits; ++i) n[i] = static_cast<WCHAR>(digits[i]);
        // The greyscale lines hide while the colour list is in use, and AddAdjustmentLines hides
        // its groups in the opposite case, so one set shows at a time.
        if (SummaryNode* node = add(adjust, label, n, kSummaryPlain)) node->hidden = hidden ? 1 : 0;
      };
      number(6432, s->GrayscaleA, listInUse);
      number(6433, s->GrayscaleB, listInUse);
      if (m_colorAvailable) AddAdjustmentLines(adjust, listInUse);
    }
  }
  if (rules::Model(m_pModel, MB::CmykProcessingMode) && pdl == PdlLanguage::Zpdl) {
    // The mode sits in the upper bits of ImageFlags, so the shift alone isolates it. 1 and 2 have
    // their own texts and any other value shows the first.
    const uint16_t v = static_cast<uint16_t>(s->ImageFlags >> SB::CmykModeShift);
    (void)addId(colour, 6483, v == 1 ? 6484 : v == 2 ? 6485 : 1180);
  }
  (void)addId(colour, 6415, onOff(rules::On(s, SB::ImageTextBlack)));
  (void)addId(colour, 6416,
              onOff(!(rules::Model(m_pModel, MB::ColourDevice) && mode != 2) && rules::On(s, SB::ImageCad)));
  // A stored flag is not enough for On: mode 2 and the unadjusted reproduction both make the line
  // read Off while the flag itself stays set.
  if (m_colorAvailable && rules::Model(m_pModel, MB::PrintGreys))
    (void)addId(colour, 6405,
                onOff(mode != 2 && s->ColorReprod != SB::ColourReproductionUnadjusted && rules::On(s, SB::PrintGreys)));
  // The tab keeps this pointer in m_pSummaryTree and renews that tree on the next call, so a
  // caller should not rely on nodes from an earlier build.
  return m_pSummaryTree;
}
