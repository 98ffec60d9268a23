// The Plug-ins tab's modules and their buttons: loading, the order and ids of the buttons,
// their places, pictures and captions, the two watermark buttons and the warning of refused
// module records.
#include <algorithm>
#include <cstring>

#include "controlsets/RuleHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPlugInModule.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/plugins/PluginsTab.h"
#include "umuipt/ApiUIManager.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "controlsets/BaseDlg.h"
#include "uikit/Binding.h"
#include "win/commctrl.h"

namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

namespace {

constexpr char kZorbitalk[] = "Zorbitalk", kOverlay[] = "Overlay/Underlay", kWatermark[] = "Watermark";
constexpr char kSecurityWmark[] = "SecurityWmark", kSecurityPkg[] = "SecurityPkg", kColorOptimizer[] = "ColorOptimizer";
// The style of a plug-in button: WS_CHILD, WS_VISIBLE, WS_GROUP, WS_TABSTOP and BS_BITMAP.
constexpr DWORD kButtonStyle = 0x50030080;
// The id of the buttons' paint subclass.
constexpr UINT_PTR kPaintSubclassId = 1;
// Where a button's picture and caption go, from its left edge (right to left: from the right).
constexpr int kPictureLeft = 5, kPictureTop = 4, kCaptionLeft = 42, kCaptionTop = 10;
constexpr COLORREF kGreyCaption = RGB(130, 125, 106);

}  // namespace

int CControlSetPlugins::ButtonWidth(uint16_t language) {
  switch (language & 0xFF) {
    case 5: case 7: case 17: case 25: case 29: return 190;
    case 8: case 10: case 21: case 22: case 42: return 205;
    case 30: return 210;
    default: return 180;
  }
}

POINT CControlSetPlugins::ButtonPlace(int n, int pageWidth, int width, bool rightToLeft, bool secondWatermark) {
  const int half = pageWidth / 2;
  const bool firstColumn = n <= kButtonsPerColumn;
  int x = firstColumn ? kButtonMargin : half + kButtonMargin;
  if (rightToLeft) x = (firstColumn ? pageWidth - kButtonMargin : half - kButtonMargin) - width;
  const int row = firstColumn ? n : n % kButtonsPerColumn;
  const int y = (secondWatermark ? row - 1 : row) * kRowPitch + kFirstRowTop;
  return POINT{x, y};
}

void CControlSetPlugins::LoadPlugIns() {
  plugins::PlugInTable::Host host;
  host.printerData = m_pPrinterData;
  host.resourceModule = LoadResourceModule();
  host.language = m_wUiLanguage;
  host.sheet = SheetWindow();
  host.skipPrologue = rules::Model(m_pModel, MB::PlugInPageOff);
  (void)m_table.Load(host);
}

// The refused records, named by their stored file names, in one warning.
void CControlSetPlugins::TellRefusedModules() {
  std::u16string names;
  for (const plugins::LoadNote& note : m_table.Notes()) {
    if (!plugins::IsRefusal(note.outcome)) continue;
    if (!names.empty()) names += u", ";
    names += u"\"";
    for (char c : note.file) names.push_back(c >= 0x20 && c < 0x7F ? static_cast<char16_t>(c) : u'?');
    names += u"\"";
  }
  if (names.empty()) return;
  WCHAR text[400] = {}, caption[100] = {};
  (void)m_pPrinterData->LoadString(kRefusedModulesText, text, 400, nullptr, false);
  (void)m_pPrinterData->LoadString(kTitle, caption, 100, nullptr, false);
  std::u16string shown = text;
  const size_t at = shown.find(u"%s");
  if (at != std::u16string::npos) shown.replace(at, 2, names);
  else shown += u" " + names;
  UINT type = MB_OK | MB_ICONEXCLAMATION;
  if (m_rightToLeft) type |= MB_RTLREADING | MB_RIGHT;
  (void)MessageBoxW(Page(), shown.c_str(), caption, type);
}

// The right-to-left places of the buttons and of their pictures and captions: only on a page
// that is not mirrored already (a mirrored page turns the left-to-right places itself).
bool CControlSetPlugins::RightToLeftGeometry() const {
  return m_rightToLeft && !(GetWindowLongW(Page(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL);
}

bool CControlSetPlugins::PassesFilter(const plugins::PlugInEntry& entry) const {
  const uint8_t pdl = rules::PdlCode(m_pSetup);
  if (entry.name == kSecurityWmark || entry.name == kSecurityPkg) return pdl == PdlLanguage::PclXl;
  if (entry.name != kColorOptimizer) return true;
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(m_pSettings);
  if (pdl == PdlLanguage::Pdf || rules::On(s, SB::MonochromeForced) || !rules::Model(m_pModel, MB::ColourDevice)) return false;
  if (rules::Model(m_pModel, MB::MonochromeDeviceRule) && ReadBit(m_pSetup, SetupFlag::MonochromeDevice)) return false;
  if (ReadBit(m_pSetup, SetupUiFlag::MonochromeLock) && s && ReadField(s, kSettingsColourLockLifted) == 0) return false;
  return true;
}

void CControlSetPlugins::AddButtonByName(const char* name, int controlId) {
  if (plugins::PlugInEntry* entry = m_table.Find(name)) (void)AddButton(entry, controlId);
}

void CControlSetPlugins::AddFixedButtons() {
  if (!rules::Model(m_pModel, MB::PlugInPageOff)) AddButtonByName(kZorbitalk, kZorbitalkButton);
  AddButtonByName(kOverlay, kOverlayButton);
  AddButtonByName(kWatermark, kWatermarkButton);
  AddButtonByName(kWatermark, kSecondWatermarkButton);
  if (rules::PdlCode(m_pSetup) == PdlLanguage::PclXl) {
    AddButtonByName(kSecurityWmark, kSecurityWmarkButton);
    AddButtonByName(kSecurityPkg, kSecurityPkgButton);
  }
}

void CControlSetPlugins::AddRemainingButtons() {
  for (int i = 0; i < m_table.Count(); ++i) {
    plugins::PlugInEntry* entry = m_table.At(i);
    if (entry->buttonCreated || !PassesFilter(*entry)) continue;
    (void)AddButton(entry, entry->name == kColorOptimizer ? kColorOptimizerButton : 0);
  }
}

bool CControlSetPlugins::AddButton(plugins::PlugInEntry* entry, int controlId) {
  if (!entry || !entry->module || !Page()) return true;
  if (ButtonCount() >= kButtonCapacity) return true;  // the page holds no more buttons
  const bool second = controlId == kSecondWatermarkButton;
  if (second) m_secondWatermark = true;
  if (entry->name == kZorbitalk &&
      (rules::Model(m_pModel, MB::SingleRasterBand) ||
       (m_pPrinterData->GetUniversalFlag() && !m_pPrinterData->IsUniversalZembriaDevice())))
    return true;
  auto button = std::make_unique<Button>();
  button->plugIn = entry;
  const int n = ButtonCount();
  RECT page{};
  GetWindowRect(Page(), &page);
  const int width = ButtonWidth(m_wUiLanguage);
  const POINT at = ButtonPlace(n, page.right - page.left, width, RightToLeftGeometry(), m_secondWatermark);
  HWND window = CreateWindowExW(0, u"BUTTON", u"", kButtonStyle, at.x, at.y, width, kButtonHeight, Page(),
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), LoadResourceModule(), nullptr);
  if (!window) return true;
  button->window = window;
  // The picture: the second watermark button shows the watermark's unusable picture of the
  // resource module; every other the plug-in's own.
  HBITMAP picture = nullptr;
  if (second) {
    picture = LoadPngResource(LoadResourceModule(), kSecondWatermarkPicture, RGB(255, 255, 255));
  } else {
    const int version = entry->module->GetInterfaceVersion();
    picture = version == 0 || version >= kPlugInModuleVersionLimit ? entry->module->LoadPngBitmap(kPictureSize, kPictureSize)
                                                                  : entry->module->LoadBitmap();
  }
  if (picture) {
    (void)button->picture.CreateFromBitmap(picture);
    (void)button->picture.CreateDisabledFromBitmap(picture);
    DeleteObject(picture);
  }
  WCHAR title[260] = {};
  (void)entry->module->GetInfo(2, title);
  title[259] = 0;
  button->title = title;
  if (button->title.size() > 99) button->title.resize(99);
  (void)SetWindowSubclass(window, &CControlSetPlugins::ButtonPaintProc, kPaintSubclassId,
                          reinterpret_cast<DWORD_PTR>(button.get()));
  (void)SubclassPageButton(window);
  entry->buttonCreated = true;
  button->enabled = true;
  m_buttons.push_back(std::move(button));
  return true;
}

CControlSetPlugins::Button* CControlSetPlugins::ButtonOf(HWND window) {
  if (!window) return nullptr;
  for (const std::unique_ptr<Button>& button : m_buttons)
    if (button->window == window && button->plugIn) return button.get();
  return nullptr;
}

bool CControlSetPlugins::IsSecurityPkgOn() {
  const DevmodePrivateRecord* record = m_pPrinterData ? m_pPrinterData->FindDevModeRecord(securityblock::kId, 0) : nullptr;
  return record && ReadField(record, securityblock::On) != 0;
}

// The watermark plug-in's two buttons share a place: with the security settings forced and
// the security package on, the disabled copy shows; else the one that runs it.
void CControlSetPlugins::PlaceWatermarkButtons() {
  const bool locked = ReadBit(m_pSetup, SetupUiFlag::LockSecurityEnable) && IsSecurityPkgOn();
  if (HWND copy = Item(kSecondWatermarkButton)) {
    EnableWindow(copy, FALSE);
    ShowWindow(copy, locked ? SW_SHOW : SW_HIDE);
  }
  if (HWND runs = Item(kWatermarkButton)) {
    EnableWindow(runs, locked ? FALSE : TRUE);
    ShowWindow(runs, locked ? SW_HIDE : SW_SHOW);
  }
}

bool CControlSetPlugins::ColorOptimizerBlocked() const {
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(m_pSettings);
  if (!s) return false;
  const bool mono = (s->ColorMode & SB::ColourModeMask) == 2;
  if (mono && !(ReadBit(m_pSetup, SetupUiFlag::MonochromeLock) && rules::On(s, SB::MonochromeForced))) return true;
  if (!mono && rules::On(s, SB::CorrectionDriver) && s->ColorReprod == SB::ColourReproductionUnadjusted) return true;
  if (ReadBit(m_pSetup, SetupUiFlag::LockSecurityEnable)) return true;
  return mono && ReadField(s, kSettingsColourLockLifted) != 0;
}

void CControlSetPlugins::EnablePlugInButton(const char* name, bool enable) {
  const plugins::PlugInEntry* entry = m_table.Find(name);
  if (!entry) return;
  for (const std::unique_ptr<Button>& button : m_buttons) {
    if (button->plugIn != entry || !button->window) continue;
    button->enabled = enable;
    ShowWindow(button->window, SW_SHOW);
    EnableWindow(button->window, enable ? TRUE : FALSE);
    InvalidateRect(button->window, nullptr, TRUE);
    return;
  }
}

void CControlSetPlugins::UpdateColorOptimizerButton() { EnablePlugInButton(kColorOptimizer, !ColorOptimizerBlocked()); }

void CControlSetPlugins::PaintButton(Button* button) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(button->window, &paint);
  if (!dc) return;
  RECT r{};
  GetClientRect(button->window, &r);
  // The face of a push button: raised, sunk while pressed, the focus rectangle inside.
  const bool pressed = (SendMessageW(button->window, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  RECT edge = r;
  DrawEdge(dc, &edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  if (GetFocus() == button->window) {
    RECT focus = r;
    InflateRect(&focus, -4, -4);
    DrawFocusRect(dc, &focus);
  }
  const POINT picture{RightToLeftGeometry() ? r.right - kPictureLeft - kPictureSize : r.left + kPictureLeft, r.top + kPictureTop};
  if (button->enabled && IsWindowEnabled(button->window)) button->picture.Draw(dc, picture);
  else button->picture.DrawDisabled(dc, picture);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  LOGFONTW font{};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) font = metrics.lfMenuFont;
  std::memcpy(font.lfFaceName, m_faceName, sizeof font.lfFaceName);
  font.lfFaceName[LF_FACESIZE - 1] = 0;
  font.lfCharSet = m_nCharSet;
  font.lfHeight = -MulDiv(m_wFontPoints, GetDeviceCaps(dc, LOGPIXELSY), 72);
  font.lfWeight = FW_NORMAL;
  HFONT made = CreateFontIndirectW(&font);
  HGDIOBJ old = made ? SelectObject(dc, made) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, IsWindowEnabled(button->window) ? RGB(0, 0, 0) : kGreyCaption);
  std::u16string caption = button->title + u"...";
  if (caption.size() > 119) caption.resize(119);
  if (RightToLeftGeometry()) {
    SetTextAlign(dc, TA_RIGHT | TA_RTLREADING);
    TextOutW(dc, r.right - kCaptionLeft, kCaptionTop, caption.c_str(), static_cast<int>(caption.size()));
  } else {
    // A mirrored page's buttons draw from their right edge by themselves.
    if (m_rightToLeft) SetTextAlign(dc, TA_LEFT | TA_RTLREADING);
    TextOutW(dc, kCaptionLeft, kCaptionTop, caption.c_str(), static_cast<int>(caption.size()));
  }
  if (old) SelectObject(dc, old);
  if (made) DeleteObject(made);
  EndPaint(button->window, &paint);
}

// The button's own procedure: the button class keeps its states and keys; the face, the
// picture and the caption are painted here.
LRESULT CALLBACK CControlSetPlugins::ButtonPaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                     DWORD_PTR refData) {
  if (message == WM_SETFOCUS && GetDlgCtrlID(window) == kSecurityPkgButton) {
    // The security watermark package's button: the colour settings its page may have changed
    // decide the "ColorOptimizer" button's state anew.
    if (auto* tab = static_cast<CControlSetPlugins*>(uikit::BoundTo<CTabPage>(GetParent(window))))
      tab->UpdateColorOptimizerButton();
  }
  if (message == WM_PAINT) {
    auto* button = reinterpret_cast<Button*>(refData);
    auto* tab = button ? static_cast<CControlSetPlugins*>(uikit::BoundTo<CTabPage>(GetParent(window))) : nullptr;
    if (tab) {
      tab->PaintButton(button);
      return 0;
    }
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

void CControlSetPlugins::ReleaseButtons() {
  for (const std::unique_ptr<Button>& button : m_buttons)
    if (button->window && IsWindow(button->window))
      (void)RemoveWindowSubclass(button->window, &CControlSetPlugins::ButtonPaintProc, kPaintSubclassId);
}

int CControlSetPlugins::FindItemIndex(uint32_t id, intptr_t value, uint32_t code) {
  const char* name = id == securityselection::kId ? kSecurityWmark : id == securityblock::kId ? kSecurityPkg : nullptr;
  if (!name) return -1;
  CApiPrinterData* pd = m_pPrinterData ? m_pPrinterData : GetPrinterData();
  if (!pd) return -1;
  // A page never filled has no modules: they are loaded for this query and freed after it.
  plugins::PlugInTable temporary;
  plugins::PlugInTable* table = &m_table;
  if (m_table.Count() == 0) {
    plugins::PlugInTable::Host host;
    host.printerData = pd;
    host.resourceModule = LoadResourceModule();
    host.language = m_wUiLanguage;
    host.sheet = SheetWindow();
    host.skipPrologue = rules::Model(m_pModel, MB::PlugInPageOff);
    (void)temporary.Load(host);
    table = &temporary;
  }
  plugins::PlugInEntry* entry = table->Find(name);
  if (!entry || !entry->getClass) return -1;
  auto* collection = static_cast<CApiCtrlSetCollection*>(
      entry->getClass(plugins::PlugInTable::kCollectionClass, plugins::PlugInTable::kHostVersion));
  if (!collection) return -1;
  // The page answers from its printer data.
  collection->SetPrinterData(pd);
  CApiControlSet* set = collection->GetControlSet(0, kSheetDocument);
  const int answer = set ? set->FindItemIndex(id, value, code) : -1;
  // The collection is the module's: it goes before the temporary table frees the module.
  delete collection;
  return answer;
}

bool CControlSetPlugins::CreateToolTip() {
  if (m_toolTip) return true;
  m_toolTip = CreateWindowExW(m_rightToLeft ? WS_EX_LAYOUTRTL | WS_EX_RIGHT : 0, u"tooltips_class32", nullptr,
                              WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              Page(), nullptr, reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(Page(), GWLP_HINSTANCE)),
                              nullptr);
  return m_toolTip != nullptr;
}

std::u16string CControlSetPlugins::ToolTipText(int controlId) {
  WCHAR text[260] = {};
  switch (controlId) {
    case kZorbitalkButton: (void)m_pPrinterData->LoadString(kZorbitalkTip, text, 260, nullptr, false); break;
    case kWatermarkButton: (void)m_pPrinterData->LoadString(kWatermarkTip, text, 260, nullptr, false); break;
    case kSecurityPkgButton: (void)m_pPrinterData->LoadString(kSecurityPkgTip, text, 260, nullptr, false); break;
    case kColorOptimizerButton:
      if (plugins::PlugInEntry* entry = m_table.Find(kColorOptimizer); entry && entry->module)
        (void)entry->module->GetInfo(kInfoDescription, text);
      break;
    default: break;
  }
  text[259] = 0;
  return text;
}

void CControlSetPlugins::UpdateToolTip() {
  if (!m_toolTip || !m_pPrinterData) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  int hit = 0;
  for (int id : {kZorbitalkButton, kWatermarkButton, kSecurityPkgButton, kColorOptimizerButton}) {
    HWND control = Item(id);
    if (!control || !IsWindowVisible(control)) continue;
    RECT r{};
    GetWindowRect(control, &r);
    if (PtInRect(&r, cursor)) {
      hit = id;
      break;
    }
  }
  if (hit == m_toolTipControl) return;
  m_toolTipControl = hit;
  if (!hit) return;
  std::u16string text = ToolTipText(hit);
  if (text.empty()) return;
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = Page();
  tool.uId = reinterpret_cast<UINT_PTR>(Item(hit));
  GetClientRect(Page(), &tool.rect);
  tool.lpszText = text.data();
  SendMessageW(m_toolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(m_toolTip, TTM_SETMAXTIPWIDTH, 0, (m_wUiLanguage & 0xFF) == 30 ? 300 : 200);
  SendMessageW(m_toolTip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 7000);
}
