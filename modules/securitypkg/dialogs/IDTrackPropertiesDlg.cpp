#include "dialogs/IDTrackPropertiesDlg.h"

#include "win/dialog.h"
#include "win/gdi.h"
#include "win/system.h"

#include <algorithm>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "uikit/Binding.h"

namespace sr = securityrecords;
using I = CSecurityIDTrackPropertiesDlg;

namespace {

constexpr char kTrackingChangedValue[] = "Qv_IsPluginChanged";

bool BlankName(const char16_t* text) {
  for (; *text; ++text)
    if (*text != u' ') return false;
  return true;
}

}  // namespace

I::CSecurityIDTrackPropertiesDlg(CApiPrinterData* printerData, CApiCtrlSetCollection* collection, HWND owner,
                                 HINSTANCE module, int mode, CApiUIManager* /*sheetOwner*/, DEVMODEW* /*devmode*/,
                                 DriverSettingsRecord* settings, CSPKGSettings** entry)
    : m_pData(printerData),
      m_owner(owner),
      m_entry(entry),
      m_callerAtStart(entry ? *entry : nullptr),
      m_work(&m_copy),
      m_mode(mode) {
  m_pCollection = collection;
  m_pSettings = settings;
  m_hInstance = module;
  if (m_callerAtStart) {
    CSPKGSettings::Assign(&m_backup, m_callerAtStart);
    CSPKGSettings::Assign(&m_copy, m_callerAtStart);
  }
  m_copy.SetHost(printerData);
  if (m_mode == kModeAdd) {
    m_new = std::make_unique<CSPKGSettings>(printerData, CSPKGSettings::kKindIDTracking);
    m_new->SetIDTrackingDefaults(printerData);
    m_work = m_new.get();
  }
}

I::~CSecurityIDTrackPropertiesDlg() = default;

uint16_t I::GetTemplateID() const {
  const int primary = Language() & 0xFF;
  return primary == 1 || primary == 13 || primary == 41 ? kTemplateRightToLeft : kTemplate;
}

bool I::DoModal() {
  Init(m_owner, m_pSettings, m_pCollection, m_hInstance);
  const INT_PTR answer = DialogBoxParamW(Instance(), MAKEINTRESOURCEW(GetTemplateID()), m_owner,
                                         &uikit::DialogProc<I, &I::OnMessage>, reinterpret_cast<LPARAM>(this));
  return answer == IDOK;
}

std::u16string I::Text(uint16_t id) {
  std::u16string text;
  LoadString(id, &text);
  return text;
}

INT_PTR I::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      m_window = window;
      OnInitDialog();
      LoadControls();
      return TRUE;
    case WM_COMMAND: OnCommand(LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_CLOSE: Close(false); return TRUE;
    case WM_DRAWITEM: OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_MEASUREITEM: reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = kIconSize; return TRUE;
    case WM_HELP: return CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), kTemplate);
    default: return FALSE;
  }
}

bool I::BlackOnly() const {
  if (!m_pModel || !ReadBit(m_pModel, modelrec::ModelBit::ColourDevice)) return true;
  if (m_pSetup && ReadBit(m_pSetup, SetupUiFlag::MonochromeLock)) return true;
  return m_pSettings && (ReadField(m_pSettings, SETTINGS_FIELD(ColorMode)) & SettingsBit::ColourModeMask) == 2;
}

void I::OnInitDialog() {
  const ControlText pairs[] = {{kNameLabel, 8252}, {kSizeLabel, 8258}, {kColourLabel, 8259},
                               {kModeLabel, 8260}, {kOk, 915},         {IDCANCEL, 916}};
  SetControlTexts(m_window, pairs, std::size(pairs), m_mode == kModeAdd ? kAddCaption : kEditCaption);
  SendDlgItemMessageW(m_window, kName, EM_LIMITTEXT, kNameLimit, 0);
  if (DialogFont())
    for (int id : {kName, kSizeLabel, kColourLabel, kModeLabel, kSize, kColour, kMode})
      SendDlgItemMessageW(m_window, id, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
}

void I::Fill(int list, const std::vector<Choice>& choices, uint32_t current) {
  HWND box = GetDlgItem(m_window, list);
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  int selected = -1;
  for (size_t i = 0; i < choices.size(); ++i) {
    const LRESULT at = SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choices[i].text.c_str()));
    if (at < 0) break;
    // The position of the choice goes with the item at the index the list answered.
    SendMessageW(box, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    if (selected < 0 && choices[i].value == current) selected = static_cast<int>(at);
  }
  SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(selected >= 0 ? selected : 0), 0);
}

void I::LoadControls() {
  sr::IDTrackingRecord& r = m_work->IDTracking();
  if (m_mode == kModeEdit && r.readOnly) EnableWindow(GetDlgItem(m_window, kName), FALSE);
  SetDlgItemTextW(m_window, kName, reinterpret_cast<LPCWSTR>(r.name));

  m_colours = {{Text(sr::kBlackNameId), sr::kBlackNameId, 0x000000}};
  if (!BlackOnly()) {
    m_colours.push_back({Text(sr::kCyanNameId), sr::kCyanNameId, 0xFFFF00});
    m_colours.push_back({Text(sr::kMagentaNameId), sr::kMagentaNameId, 0xFF00FF});
  }
  HWND colours = GetDlgItem(m_window, kColour);
  SendMessageW(colours, CB_RESETCONTENT, 0, 0);
  const std::u16string stored = r.colourName;
  int selected = -1;
  for (size_t i = 0; i < m_colours.size(); ++i) {
    const LRESULT at = SendMessageW(colours, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_colours[i].text.c_str()));
    if (at < 0) break;
    SendMessageW(colours, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    if (selected < 0 && !stored.empty() && m_colours[i].text.compare(0, stored.size(), stored) == 0)
      selected = static_cast<int>(at);
  }
  SendMessageW(colours, CB_SETCURSEL, static_cast<WPARAM>(selected >= 0 ? selected : 0), 0);

  const bool verifyOffered = m_pSetup && ReadBit(m_pSetup, SetupPdlMode::RasterMode);
  m_modes = {{Text(8313), sr::kModeFast, 0}, {Text(8310), sr::kModeUpperRight, 0}, {Text(8311), sr::kModePresentation, 0}};
  if (verifyOffered) m_modes.push_back({Text(8312), sr::kModeVerify, 0});
  else if (r.mode == sr::kModeVerify) r.mode = sr::kModeFast;
  Fill(kMode, m_modes, r.mode);
  m_sizes = {{Text(8292), 0, 0}, {Text(8294), 1, 0}};
  Fill(kSize, m_sizes, r.patternSize);
  m_initialising = false;
}

void I::OnCommand(int id, int code) {
  sr::IDTrackingRecord& r = m_work->IDTracking();
  auto chosen = [&](int list, const std::vector<Choice>& choices) -> const Choice* {
    const LRESULT at = SendDlgItemMessageW(m_window, list, CB_GETCURSEL, 0, 0);
    if (at < 0) return nullptr;
    const auto i = static_cast<size_t>(SendDlgItemMessageW(m_window, list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    return i < choices.size() ? &choices[i] : nullptr;
  };
  auto changed = [&] {
    if (!m_initialising) m_modified = true;
    if (!m_closing) InvalidateRect(GetDlgItem(m_window, kPreview), nullptr, FALSE);
  };
  switch (id) {
    case kName: {
      if (code != EN_CHANGE) return;
      char16_t text[81] = {};
      GetDlgItemTextW(m_window, kName, reinterpret_cast<LPWSTR>(text), 81);
      const std::u16string typed = text;
      if (typed.size() > static_cast<size_t>(kNameLimit)) {
        MessageBeep(0xFFFFFFFF);
        SetDlgItemTextW(m_window, kName, reinterpret_cast<LPCWSTR>(r.name));
        return;
      }
      if (typed != r.name) m_work->SetLineText(0, text);
      changed();
      return;
    }
    case kMode:
    case kSize:
    case kColour: {
      if (code != CBN_SELCHANGE) return;
      if (id == kMode) {
        if (const Choice* c = chosen(kMode, m_modes)) r.mode = static_cast<uint16_t>(c->value);
      } else if (id == kSize) {
        if (const Choice* c = chosen(kSize, m_sizes)) r.patternSize = static_cast<uint16_t>(c->value);
      } else if (const Choice* c = chosen(kColour, m_colours)) {
        r.colour = c->colour;
        std::fill(std::begin(r.colourName), std::end(r.colourName), u'\0');
        std::copy_n(c->text.begin(), std::min(c->text.size(), sr::kColourNameChars - 1), r.colourName);
        r.colourNameId = c->value;
      }
      changed();
      return;
    }
    case kOk: Close(true); return;
    case IDCANCEL: Close(false); return;
    default: return;
  }
}

void I::OnDrawItem(const DRAWITEMSTRUCT* item) {
  if (!item || item->itemID == static_cast<UINT>(-1)) return;
  if (item->CtlID != static_cast<UINT>(kColour) && item->CtlID != static_cast<UINT>(kSize) &&
      item->CtlID != static_cast<UINT>(kMode))
    return;
  if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  HDC dc = item->hDC;
  const COLORREF oldText = SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const COLORREF oldBack = SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  char16_t text[64] = {};
  SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  const int length = static_cast<int>(std::char_traits<char16_t>::length(text));
  const int unit = LOWORD(GetDialogBaseUnits()) / 4 + 1;
  SIZE extent{};
  GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(text), length, &extent);
  const RECT& r = item->rcItem;
  ExtTextOutW(dc, r.left + 2 * unit + kIconSize, (r.top + r.bottom - extent.cy) / 2,
              ETO_OPAQUE | ETO_CLIPPED | (RightToLeft() ? ETO_RTLREADING : 0u), &r, reinterpret_cast<LPCWSTR>(text),
              static_cast<UINT>(length), nullptr);
  // The colour list shows a swatch of the colour; the module's dot and mode pictures are not drawn.
  if (item->CtlID == static_cast<UINT>(kColour)) {
    const auto i = static_cast<size_t>(SendMessageW(item->hwndItem, CB_GETITEMDATA, item->itemID, 0));
    HBRUSH brush = CreateSolidBrush(i < m_colours.size() ? m_colours[i].colour : 0);
    RECT square{r.left + unit, r.top + 1, r.left + unit + kIconSize - 2, r.top + kIconSize - 1};
    FillRect(dc, &square, brush);
    DeleteObject(brush);
  }
  if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
}

void I::Close(bool ok) {
  if (!ok) {
    m_closing = true;
    m_new.reset();
    if (m_entry) *m_entry = m_callerAtStart;
    if (m_mode == kModeEdit && m_callerAtStart) CSPKGSettings::Assign(m_callerAtStart, &m_backup);
    EndDialog(m_window, 0);
    return;
  }
  if (BlankName(m_work->IDTracking().name)) {
    const std::u16string text = Text(kNameMessage), caption = Text(kCaptionString);
    MessageBoxW(m_window, reinterpret_cast<LPCWSTR>(text.c_str()), reinterpret_cast<LPCWSTR>(caption.c_str()),
                MB_OK | MB_ICONWARNING);
    return;
  }
  if (m_callerAtStart) CSPKGSettings::Assign(m_callerAtStart, &m_copy);
  if (m_mode == kModeAdd && m_entry) *m_entry = m_new.release();
  if (m_modified && m_pData) {
    const DWORD one = 1;
    if (m_pData->IsPrinterDataWriteProtected()) m_pData->SetUserValue(kTrackingChangedValue, &one, REG_DWORD, sizeof one);
    else m_pData->SetPrinterDataValue(kTrackingChangedValue, REG_DWORD, &one, sizeof one);
  }
  EndDialog(m_window, IDOK);
}
