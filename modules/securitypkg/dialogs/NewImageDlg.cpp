#include "dialogs/NewImageDlg.h"

#include "win/dialog.h"
#include "win/gdi.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/CustomPaperListLayout.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "uikit/Binding.h"

namespace cpl = custompaperlist;

namespace {

constexpr uint16_t kPaperCategory = 3, kSourceCategory = 5;
constexpr uint16_t kAutoSource = 7;
constexpr uint16_t kDecimalCommaLanguages[] = {5, 6, 7, 10, 11, 12, 14, 16, 19, 20, 22, 24, 25, 29, 39};

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

uint32_t CNewImageDlg::PixelsOf(uint32_t tenthMillimetres, uint32_t dpi) {
  return static_cast<uint32_t>(MulDiv(static_cast<int>(tenthMillimetres), static_cast<int>(dpi), 254));
}

uint32_t CNewImageDlg::TenthMillimetres(uint32_t value, uint32_t unit) {
  if (cpl::InTenthMillimetres(unit)) return value;
  return static_cast<uint32_t>(value * 25.4 * 0.01);
}

bool CNewImageDlg::UsesDecimalComma(uint16_t language) {
  for (uint16_t l : kDecimalCommaLanguages)
    if (l == (language & 0xFF)) return true;
  return false;
}

std::u16string CNewImageDlg::FormatCustomSize(uint32_t width, uint32_t length, uint32_t unit, bool decimalComma,
                                              const std::u16string& inchUnit) {
  const char mark = decimalComma ? ',' : '.';
  char text[64] = {};
  if (cpl::InTenthMillimetres(unit)) {
    std::snprintf(text, sizeof text, "%u%c%u x %u%c%u mm", width / 10, mark, width % 10, length / 10, mark,
                  length % 10);
    return Widen(text);
  }
  std::snprintf(text, sizeof text, "%u%c%02u x %u%c%02u", width / 1000, mark, (width % 1000) / 10, length / 1000, mark,
                (length % 1000) / 10);
  return Widen(text) + u" " + inchUnit;
}

int CNewImageDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                          HINSTANCE module) {
  Init(parent, settings, collection, module);
  const INT_PTR answer = DialogBoxParamW(
      Instance(), MAKEINTRESOURCEW(RightToLeft() ? kTemplateRightToLeft : kTemplate), parent,
      &uikit::DialogProc<CNewImageDlg, &CNewImageDlg::OnMessage>, reinterpret_cast<LPARAM>(this));
  return answer < 0 ? -1 : static_cast<int>(answer);
}

bool CNewImageDlg::PaperAllowed(uint16_t code) const {
  if (code == kBarredPaper) return false;
  if (code != kPaperA3 && code != kPaperB4) return true;
  const bool forbidden = m_pSettings && ReadBit(m_pSettings, SettingsBit::PaperForced);
  const bool offered = m_pModel && ReadBit(m_pModel, modelrec::ModelBit::LargePapers);
  return offered && !forbidden;
}

const ModelCapabilityRecord* CNewImageDlg::FindPaper(uint16_t code) const {
  CApiPrinterData* pd = PrinterData();
  for (uint16_t i = 0; pd; ++i) {
    const ModelCapabilityRecord* r = pd->FindCapability(kPaperCategory, i);
    if (!r) break;
    if (modelrec::Value(r, modelrec::Paper::Code) == code) return r;
  }
  return nullptr;
}

uint16_t CNewImageDlg::DefaultPaperCode() const {
  if (!m_pSettings) return 0;
  uint16_t code = 0;
  switch (ReadField(m_pSettings, kSettingsPaperKind)) {
    case 0: code = Language() == 0x409 ? kPaperLetter : kPaperA4; break;
    case 1: code = kPaperEnvelopeDL; break;
    default: return 0;
  }
  return FindPaper(code) ? code : 0;
}

int CNewImageDlg::AddItem(const std::u16string& text, const Item& item) {
  const LRESULT at = SendDlgItemMessageW(m_window, kSizeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (at < 0) return -1;
  // The list may sort: each item's size is kept at the index the list gave it.
  if (static_cast<size_t>(at) >= m_items.size()) {
    m_items.resize(static_cast<size_t>(at));
    m_items.push_back(item);
  } else {
    m_items.insert(m_items.begin() + at, item);
  }
  return static_cast<int>(at);
}

void CNewImageDlg::FillSizeList() {
  CApiPrinterData* pd = PrinterData();
  m_items.clear();
  const ModelCapabilityRecord* source = nullptr;
  const DEVMODEW* dm = pd ? pd->GetDevMode() : nullptr;
  uint16_t wanted = kAutoSource;
  if (pd && dm && m_pSetup && ReadBit(m_pSetup, SetupFlag::BinReassignment)) {
    // Without a reassignment table the source stays the automatic one.
    const int16_t bin = pd->GetBinReassignment(dm->dmDefaultSource);
    if (bin >= 0) wanted = static_cast<uint16_t>(bin);
  }
  for (uint16_t i = 0; pd; ++i) {
    const ModelCapabilityRecord* r = pd->FindCapability(kSourceCategory, i);
    if (!r) break;
    if (!source) source = r;
    if (modelrec::Value(r, modelrec::InputBin::Value) == wanted) {
      source = r;
      break;
    }
  }
  if (source) {
    uint32_t mask = modelrec::Value(source, modelrec::InputBin::PaperMask);
    for (uint16_t i = 0; mask && i < 32; ++i, mask >>= 1) {
      const ModelCapabilityRecord* paper = pd->FindCapability(kPaperCategory, i);
      if (!paper) break;
      if (!(mask & 1)) continue;
      WCHAR name[128] = {}, second[128] = {};
      pd->LoadString(modelrec::Value(paper, modelrec::Paper::StringId), name, 128, nullptr, false);
      pd->LoadString(modelrec::Value(paper, modelrec::Paper::DescriptionId), second, 128, nullptr, false);
      std::u16string text = reinterpret_cast<const char16_t*>(name);
      if (second[0]) text += u" (" + std::u16string(reinterpret_cast<const char16_t*>(second)) + u")";
      const uint16_t code = modelrec::Value(paper, modelrec::Paper::Code);
      AddItem(text, {code, modelrec::Value(paper, modelrec::Paper::Width),
                     modelrec::Value(paper, modelrec::Paper::Length), true, PaperAllowed(code)});
    }
    const ModelRecord* model = pd->GetModelInfo();
    const bool custom = (modelrec::Value(model, modelrec::Model::FlagsA) & modelrec::ModelBit::CustomPaperSizes) &&
                        (modelrec::Value(source, modelrec::InputBin::CustomSizes) ||
                         modelrec::Value(source, modelrec::InputBin::CustomSizesToo));
    uint32_t count = 0, size = sizeof count;
    if (custom && pd->GetPrinterDataValue(cpl::kCountValue, &count, &size) && count > 0) {
      count = std::min<uint32_t>(count, cpl::kMostEntries);
      std::vector<uint8_t> data(size_t{count} * cpl::kEntrySize, 0);
      uint32_t bytes = static_cast<uint32_t>(data.size());
      if (pd->GetPrinterDataValue(cpl::kDataValue, data.data(), &bytes)) {
        WCHAR inch[64] = {};
        pd->LoadString(kInchUnitString, inch, 64, nullptr, false);
        const uint32_t stored = std::min<uint32_t>(count, bytes / cpl::kEntrySize);
        for (uint32_t k = 0; k < stored; ++k) {
          const uint8_t* e = data.data() + size_t{k} * cpl::kEntrySize;
          char name[cpl::kNameUnits] = {};
          std::memcpy(name, e + cpl::Name.offset, cpl::kNameUnits - 1);
          const uint32_t w = ReadField(e, cpl::Width), l = ReadField(e, cpl::Length), u = ReadField(e, cpl::Unit);
          const std::u16string text =
              Widen(name) + u" (" +
              FormatCustomSize(w, l, u, UsesDecimalComma(Language()), reinterpret_cast<const char16_t*>(inch)) + u")";
          AddItem(text, {static_cast<uint16_t>(cpl::kFirstPaperCode + k), TenthMillimetres(w, u),
                         TenthMillimetres(l, u)});
        }
      }
    }
  }
  std::u16string user;
  LoadString(kUserSettingString, &user);
  AddItem(user, {kUserSetting, 0, 0});
  int selected = -1;
  for (size_t i = 0; i < m_items.size(); ++i)
    if (dm && m_items[i].code == dm->dmPaperSize) {
      selected = static_cast<int>(i);
      break;
    }
  if (selected < 0) {
    for (size_t i = 0; i < m_items.size(); ++i)
      if (m_items[i].code == kUserSetting) selected = static_cast<int>(i);
  } else {
    // A document paper the printer or the settings bar, standing at the settings' paper
    // position, is sized as the default paper; the list keeps showing the document's.
    const Item& item = m_items[static_cast<size_t>(selected)];
    if (item.modelPaper && !item.allowed && m_pSettings &&
        ReadField(m_pSettings, SETTINGS_FIELD(PrintSizeIndex)) == selected)
      if (const uint16_t code = DefaultPaperCode()) m_choice = code;
  }
  SendDlgItemMessageW(m_window, kSizeList, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void CNewImageDlg::ShowSize() {
  SetDlgItemTextW(m_window, kWidth, reinterpret_cast<const WCHAR*>(Widen(std::to_string(m_width)).c_str()));
  SetDlgItemTextW(m_window, kHeight, reinterpret_cast<const WCHAR*>(Widen(std::to_string(m_height)).c_str()));
}

void CNewImageDlg::FromChoice() {
  m_width = m_height = 1;
  uint32_t width = 0, length = 0;
  if (m_choice == kUserSetting) {
  } else if (const ModelCapabilityRecord* paper = FindPaper(m_choice)) {
    // Any paper of the model, offered by the source or not.
    width = modelrec::Value(paper, modelrec::Paper::Width);
    length = modelrec::Value(paper, modelrec::Paper::Length);
  } else {
    for (const Item& item : m_items)
      if (item.code == m_choice && !item.modelPaper) {
        width = item.width;
        length = item.length;
        break;
      }
  }
  if (width && length) {
    m_width = std::max<uint32_t>(1, PixelsOf(width, m_resolution));
    m_height = std::max<uint32_t>(1, PixelsOf(length, m_resolution));
  }
  const DEVMODEW* dm = PrinterData() ? PrinterData()->GetDevMode() : nullptr;
  if (dm && dm->dmOrientation == DMORIENT_LANDSCAPE) std::swap(m_width, m_height);
  ShowSize();
}

void CNewImageDlg::FromBoxes() {
  for (auto [id, value] : {std::pair<int, uint32_t*>{kWidth, &m_width}, {kHeight, &m_height}}) {
    WCHAR text[261] = {};
    GetDlgItemTextW(m_window, id, text, 261);
    long n = 0;
    bool digits = text[0] != 0;
    for (const WCHAR* c = text; *c; ++c) {
      if (*c < u'0' || *c > u'9' || n > 1000000) {
        digits = false;
        break;
      }
      n = n * 10 + (*c - u'0');
    }
    *value = digits && n > 0 ? static_cast<uint32_t>(n) : 1;
  }
  m_choice = kUserSetting;
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].code == kUserSetting) SendDlgItemMessageW(m_window, kSizeList, CB_SETCURSEL, i, 0);
  ShowSize();
}

void CNewImageDlg::OnInitDialog(HWND window) {
  m_window = window;
  const ControlText pairs[] = {{kSizeLabel, kSizeString},   {kWidthLabel, kWidthString},
                               {kWidthUnit, kPixelsString}, {kHeightLabel, kHeightString},
                               {kHeightUnit, kPixelsString}, {kResolutionLabel, kResolutionString},
                               {IDOK, 915},                 {IDCANCEL, 916},
                               {kSizeList, 0},              {kWidth, 0},
                               {kHeight, 0}};
  SetControlTexts(window, pairs, std::size(pairs), kCaptionString);
  const DEVMODEW* dm = PrinterData() ? PrinterData()->GetDevMode() : nullptr;
  m_choice = dm ? static_cast<uint16_t>(dm->dmPaperSize) : kUserSetting;
  if (HDC dc = GetDC(window)) {
    m_resolution = static_cast<uint32_t>(GetDeviceCaps(dc, LOGPIXELSX));
    ReleaseDC(window, dc);
  }
  FillSizeList();
  FromChoice();
}

INT_PTR CNewImageDlg::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(window); return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == IDOK) {
        FromBoxes();
        EndDialog(window, 1);
      } else if (id == IDCANCEL) {
        EndDialog(window, 0);
      } else if (id == kSizeList && code == CBN_SELCHANGE) {
        const LRESULT at = SendDlgItemMessageW(window, kSizeList, CB_GETCURSEL, 0, 0);
        if (at >= 0 && static_cast<size_t>(at) < m_items.size()) {
          m_choice = m_items[static_cast<size_t>(at)].code;
          FromChoice();
        }
      } else if ((id == kWidth || id == kHeight) && code == EN_KILLFOCUS) {
        FromBoxes();
      }
      return TRUE;
    }
    case WM_HELP: return CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), 2502);
    default: return FALSE;
  }
}
