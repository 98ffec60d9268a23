// The pages of the sheet: the page windows and panels made when a page is first shown, the
// sheet-wide buttons beside OK and Cancel, the page navigator, and the page notifications
// passed to the tabs of the page.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "UIManager.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/HostProcess.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModuleEntryTypes.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrinterValuesLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "uikit/Binding.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/prsht.h"
#include "win/resources.h"

namespace {

// Low bytes of language ids; compare them after masking with 0xFF.
constexpr uint16_t kLangArabic = 1, kLangHebrew = 13, kLangFarsi = 41, kLangRomanian = 24;

// The turning itself is left to the owner, which works on its active page. Zero is returned for
// every message, so the dialog's default handling goes on.
INT_PTR NavigatorMessage(CUIManager* owner, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND) return 0;
  if (LOWORD(wParam) == sheetui::kNavigatorPrevious) owner->ShowPreviousControlSets();
  if (LOWORD(wParam) == sheetui::kNavigatorNext) owner->ShowNextControlSets();
  return 0;
}

// The "Profile..." button and the panel toggle answer help requests with the sheet's help;
// every other message goes to the button's own procedure.
LRESULT CALLBACK HelpButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR refData) {
  auto* owner = reinterpret_cast<CUIManager*>(refData);
  if (message == WM_HELP || message == WM_CONTEXTMENU) {
    if (GetDlgCtrlID(button) == sheetui::kPanelToggleId) owner->ShowButtonContextHelp(sheetui::kPanelToggleId);
    else owner->ShowTopicHelp("IDH_Profile.htm");
    // Answering here ends the request; the default procedure would pass WM_HELP on to the parent
    // window.
    return 1;
  }
  return DefSubclassProc(button, message, wParam, lParam);
}

// Setting the same procedure with the same id on a window again only renews its reference data.
// The panel toggle, which comes here once for each page, therefore does not collect several hooks.
void SubclassForHelp(HWND button, CUIManager* owner) {
  if (button) (void)SetWindowSubclass(button, &HelpButtonProc, 0, reinterpret_cast<DWORD_PTR>(owner));
}

constexpr DWORD kMakerPictureStyle = 0x10E;  // SS_BITMAP | SS_NOTIFY

// A null control gives an all-zero rectangle. The corners are converted one by one, so in a
// mirrored frame left comes out greater than right; callers that measure a width there must allow
// for that. Passing the frame itself gives its outer edge in its own client coordinates, with a
// negative left when it has a border.
RECT ClientRectOf(HWND frame, HWND control) {
  RECT r{};
  if (!control) return r;
  GetWindowRect(control, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ScreenToClient(frame, &corners[0]);
  ScreenToClient(frame, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

bool InGroup(uint8_t language, std::initializer_list<uint8_t> group) {
  for (uint8_t l : group)
    if (l == language) return true;
  return false;
}

// A window's rectangle in the area's client coordinates as its children are placed there:
// from the area's leading edge, the right one in a mirrored area.
RECT PlacedRect(HWND area, HWND window) {
  RECT a{}, r{};
  GetWindowRect(area, &a);
  GetWindowRect(window, &r);
  // With an area from 100 to 500 and a window from 150 to 250, the left is 50; in a mirrored area
  // it is 500 - 250 = 250, counted from the right edge.
  const LONG left = (GetWindowLongW(area, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) ? a.right - r.right : r.left - a.left;
  return RECT{left, r.top - a.top, left + (r.right - r.left), r.bottom - r.top + (r.top - a.top)};
}

// The page area holds the pages as the sheet holds its own: the overlay fills the sheet's page
// and every page of the shown group reaches from its place to the area's far edges, or to the
// next window of the area beyond it (a page beside or below it, the navigator).
void FitPagesToArea(HWND pageDialog, HWND area, HWND navigator) {
  if (!IsWindow(pageDialog) || !IsWindow(area)) return;
  RECT full{};
  GetClientRect(pageDialog, &full);
  SetWindowPos(area, nullptr, 0, 0, full.right, full.bottom, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  // The style bit is read instead of calling IsWindowVisible, which would also be false while a
  // parent is still hidden. Panels of other groups lack the bit and do not limit the shown ones.
  std::vector<HWND> shown;
  for (HWND c = GetWindow(area, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE) shown.push_back(c);
  for (HWND page : shown) {
    // The navigator keeps its own size, but it stays in the list, so the pages above it stop at
    // its top edge.
    if (page == navigator) continue;
    const RECT p = PlacedRect(area, page);
    LONG right = full.right, bottom = full.bottom;
    for (HWND other : shown) {
      if (other == page) continue;
      const RECT o = PlacedRect(area, other);
      // A neighbour limits the right edge only if it overlaps the page vertically and starts
      // further right, and the bottom edge only in the matching case below. A page from 0 to 100
      // with a neighbour starting at 108 grows to 108; without a neighbour it grows to the edge of
      // the area.
      if (o.top < p.bottom && o.bottom > p.top && o.left > p.left) right = std::min(right, o.left);
      if (o.left < p.right && o.right > p.left && o.top > p.top) bottom = std::min(bottom, o.top);
    }
    // Only the size is set; the position given by the layout stays, and a page that already fits
    // is left alone.
    if (right - p.left != p.right - p.left || bottom - p.top != p.bottom - p.top)
      SetWindowPos(page, nullptr, 0, 0, right - p.left, bottom - p.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace

// An override in the setup data wins over the user interface language; without printer data the
// answer is US English. The help files and button widths follow this, while page fonts and
// captions use the interface language directly.
uint16_t CUIManager::EffectiveLanguage() {
  SetupData* setup = m_printerData ? m_printerData->GetSetupData() : nullptr;
  if (setup && ReadField(setup, SetupField::LanguageOverrideOn))
    return static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride));
  return m_printerData ? m_printerData->GetUILanguage() : 0x409;
}

// Only chooses face, character set and point size; CreateSheetControls makes the font from them.
// Without printer data the members keep the values they had.
void CUIManager::CreatePageFonts() {
  if (!m_printerData) return;
  const uint16_t language = m_printerData->GetUILanguage();
  const char16_t* western = m_isVistaOrLater ? u"Segoe UI" : u"Microsoft Sans Serif";
  m_uiFontCharset = DEFAULT_CHARSET;
  m_uiFontPointSize = 8;
  switch (language & 0xFF) {
    case 9: m_uiFontFace = western; break;
    case 17: m_uiFontCharset = SHIFTJIS_CHARSET; m_uiFontPointSize = 9; m_uiFontFace = u"Ms UI Gothic"; break;
    case 18: m_uiFontCharset = HANGUL_CHARSET; m_uiFontPointSize = 9; m_uiFontFace = u"Gulim"; break;
    case 30: m_uiFontCharset = THAI_CHARSET; m_uiFontFace = u"Microsoft Sans Serif"; break;
    case 192: m_uiFontCharset = GB2312_CHARSET; m_uiFontPointSize = 9; m_uiFontFace = u"Simsun"; break;
    case 193: m_uiFontCharset = CHINESEBIG5_CHARSET; m_uiFontPointSize = 9; m_uiFontFace = u"PMingliu"; break;
    default:
      // The newer face needs both Vista or later and a language accepted by UsesNewWesternLayout.
      // French of France (0x040C) then gets Segoe UI, French of Canada (0x0C0C) keeps Microsoft
      // Sans Serif.
      m_uiFontFace = m_isVistaOrLater && UsesNewWesternLayout(language) ? u"Segoe UI" : u"Microsoft Sans Serif";
  }
}

// Shows the current group of a page. The tabs of the other groups are called first, with no parent
// window, so that the page window is given only to the group on show. Run this after every change
// of currentGroup.
void CUIManager::CreatePanels(int pageIndex, bool withModified) {
  PageWindowRecord* record = Record(pageIndex);
  if (!record) return;
  for (CApiControlSet* set : m_controlSets)
    if (set->GetPageIndex() == pageIndex && set->GetPageGroup() != record->currentGroup) set->CreatePanel(nullptr);
  bool made = true;
  for (CApiControlSet* set : m_controlSets)
    if (set->GetPageIndex() == pageIndex && set->GetPageGroup() == record->currentGroup) {
      if (withModified) set->SetApplicationSheet(m_isApplicationSheet != 0);
      // CreatePanel stands before the && so that it is called for every tab of the group; the
      // other way round, the first failure would skip the rest.
      made = set->CreatePanel(record->pageWindow) && made;
    }
  // One message covers the page, however many of its panels failed.
  if (!made) ReportPageNotMade(pageIndex);
  // Fitting needs the finished panels, because each one is limited by its neighbours.
  FitPagesToArea(GetParent(record->pageWindow), record->pageWindow, record->navigatorWindow);
}

void CUIManager::ReportPageNotMade(int pageIndex) {
  // An empty page would pass for a page without settings: the user is told, in the sheet's
  // own words, since the resource module is what may be missing. The page is named by its tab.
  WCHAR title[sheetui::kTabNameChars] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = title;
  item.cchTextMax = static_cast<int>(sheetui::kTabNameChars);
  // The tab control is asked by page index, so the name is the one the user sees. If there is no
  // tab control or no text, title stays empty and the message speaks of "A page".
  HWND tabs = reinterpret_cast<HWND>(SendMessageW(m_frameWindow, PSM_GETTABCONTROL, 0, 0));
  if (tabs) SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(pageIndex), reinterpret_cast<LPARAM>(&item));
  const std::u16string page = title[0] ? u"The page \"" + std::u16string(title) + u"\"" : std::u16string(u"A page");
  const std::u16string text =
      page + u" cannot be shown: its controls cannot be made. The driver's resource module VZRcQX64.dll may be "
             u"missing or damaged; reinstall the driver.";
  debugmsg::Failure("CUIManager::CreatePanels", "a page's panel cannot be made");
  // With a null caption Windows titles the box with its own word for an error.
  MessageBoxW(m_frameWindow, text.c_str(), nullptr, MB_OK | MB_ICONERROR);
}

// Builds a page when it is first shown, in a fixed order: the frame is noted and hooked, then come
// the overlay, the navigator, the panels and the sheet buttons. The layout must already exist; a
// page without a record gets nothing.
void CUIManager::InitPage(HWND pageDialog, int pageIndex, uint8_t applicationSheet) {
  m_isApplicationSheet = applicationSheet;
  PageWindowRecord* record = Record(pageIndex);
  if (!record) return;
  m_sheetWindow = m_frameWindow = GetParent(pageDialog);
  m_panelParentWindow = m_frameWindow;
  // Each page of the sheet comes here, but the frame needs one hook. m_hookedFrame is set only on
  // success, so the next page tries again after a failure.
  if (m_hookedFrame != m_frameWindow && m_frameWindow) {
    if (SetWindowSubclass(m_frameWindow, &SheetHookProc, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this)))
      m_hookedFrame = m_frameWindow;
    else
      debugmsg::Failure("CUIManager::InitPage", "the sheet window takes no hook: About... and Profile... open nothing");
  }
  SetWindowLongPtrW(m_frameWindow, GWL_EXSTYLE, GetWindowLongPtrW(m_frameWindow, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
  RECT pageRect{};
  GetWindowRect(pageDialog, &pageRect);
  WCHAR name[32];
  wsprintfW(name, u"JwPropPage%d", pageIndex);
  // The overlay is the parent of the page's panels. WS_EX_CONTROLPARENT lets the Tab key move into
  // the controls inside it.
  record->pageWindow =
      CreateWindowExW(WS_EX_CONTROLPARENT, u"JwPropOverlay32", name, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0,
                      pageRect.right - pageRect.left, pageRect.bottom - pageRect.top, pageDialog, nullptr,
                      m_moduleHandle, nullptr);
  // A page with one group needs no navigator. It is made before the panels because CreatePanels
  // fits them around it.
  if (record->groupCount > 1) {
    record->navigatorWindow =
        CreateDialogParamW(m_moduleHandle, MAKEINTRESOURCEW(sheetui::kNavigatorTemplateId), record->pageWindow,
                           uikit::DialogProc<CUIManager, &NavigatorMessage>, reinterpret_cast<LPARAM>(this));
    if (record->navigatorWindow) {
      RECT nav{};
      GetWindowRect(record->navigatorWindow, &nav);
      const int height = nav.bottom - nav.top;
      // Sits 2 pixels from the left and bottom edges: in a page 300 high, a navigator of 20 goes
      // to y = 278.
      MoveWindow(record->navigatorWindow, 2, (pageRect.bottom - pageRect.top) - height - 2, nav.right - nav.left,
                 height, FALSE);
      ShowWindow(record->navigatorWindow, SW_SHOW);
    }
  }
  CreatePanels(pageIndex, true);
  CreateSheetControls(pageIndex);
  // The buttons must exist before this, since ShowPage decides which of them the page shows.
  ShowPage(pageIndex);
}

// Makes the buttons beside OK and Cancel as children of the frame, so they do not hide with the
// page; ShowPage and HidePage switch them. About and profile are made anew for each page, while
// the panel toggle is made once and shared.
void CUIManager::CreateSheetControls(int pageIndex) {
  PageWindowRecord* record = Record(pageIndex);
  HWND frame = m_frameWindow;
  const RECT ok = ClientRectOf(frame, GetDlgItem(frame, IDOK));
  const RECT cancel = ClientRectOf(frame, GetDlgItem(frame, IDCANCEL));
  const RECT frameRect = ClientRectOf(frame, frame);
  // The distance between OK and Cancel is reused between the new buttons, so they follow the
  // spacing of the frame.
  const int gap = cancel.left - ok.right;
  CreatePageFonts();
  // One font serves all pages and is deleted by the destructor. The height is negative to ask for
  // a character height rather than a cell height: 9 points at 96 dots per inch give -12.
  if (!m_uiFont) {
    HDC dc = GetDC(frame);
    const int height = -MulDiv(m_uiFontPointSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(frame, dc);
    m_uiFont = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, static_cast<DWORD>(m_uiFontCharset),
                           OUT_TT_PRECIS, CLIP_EMBEDDED, PROOF_QUALITY, 0, m_uiFontFace.c_str());
  }
  // The maker picture (bitmap 133) for models outside the alternate family; a picture that
  // does not load leaves the push button.
  const ModelRecord* model = m_printerData ? m_printerData->GetModelInfo() : nullptr;
  HBITMAP picture = nullptr;
  SIZE pictureSize{};
  // Models of the alternate family, and owners without a model record, skip the picture and get
  // the push button.
  if (model && !ReadBit(model, modelrec::ModelBit::FamilyInForce)) {
    picture = static_cast<HBITMAP>(
        LoadImageW(m_moduleHandle, MAKEINTRESOURCEW(sheetui::kMakerPictureId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    BITMAP info{};
    if (picture && GetObjectW(picture, sizeof info, &info)) pictureSize = SIZE{info.bmWidth, info.bmHeight};
  }
  const uint16_t uiLanguage = m_printerData ? m_printerData->GetUILanguage() : 0x409;
  // In these right-to-left languages the dots go in front of the text instead of after it.
  const bool dotsFirst = InGroup(uiLanguage & 0xFF, {kLangArabic, kLangHebrew, kLangFarsi});
  auto caption = [&](uint32_t id) {
    WCHAR text[260] = {};
    if (m_printerData) (void)m_printerData->LoadString(id, text, 256, nullptr, false);  // English when missing
    std::u16string t = text;
    return dotsFirst ? u"..." + t : t + u"...";
  };
  const std::u16string aboutText = caption(19), profileText = caption(1938);
  const uint8_t language = EffectiveLanguage() & 0xFF;
  // groupA makes the about button 10 pixels wider. groupB moves the profile button by 10 and
  // widens it by 10. Language 30 is only in groupB, so its about button keeps the width of Cancel.
  const bool groupA = InGroup(language, {17, 25, 8, 1, 12, 16});
  const bool groupB = groupA || language == 30;
  const int cancelWidth = cancel.right - cancel.left, cancelHeight = cancel.bottom - cancel.top;
  // The distance from OK to Cancel is one button plus one gap. With OK at 0 to 75 and Cancel from
  // 81, the gap is 6 and the profile button starts at 6 + 81 = 87, one gap after an about button
  // that covers 6 to 81. groupB makes that 97.
  int profileX = gap + (cancel.left - ok.left) + (groupB ? 10 : 0);
  if (picture) {
    record->aboutControl = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | kMakerPictureStyle, gap,
                                           cancel.top, pictureSize.cx, pictureSize.cy, frame, nullptr, m_moduleHandle,
                                           nullptr);
    // Here the start follows the width of the picture, not of a button: with a gap of 8 and a
    // picture 60 wide it is 78 for groupB and 80 otherwise.
    profileX = groupB ? gap + pictureSize.cx + 10 : 2 * gap + pictureSize.cx + 4;
  } else {
    record->aboutControl = CreateWindowExW(0, u"BUTTON", aboutText.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, gap,
                                           cancel.top, cancelWidth + (groupA ? 10 : 0), cancelHeight, frame, nullptr,
                                           m_moduleHandle, nullptr);
  }
  record->profileButton =
      CreateWindowExW(0, u"BUTTON", profileText.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, profileX, cancel.top,
                      cancelWidth + (groupB ? 10 : 0), cancelHeight, frame, nullptr, m_moduleHandle, nullptr);
  // Generic models get no toggle. The member test keeps later pages from making a second one.
  if (!m_panelToggleButton && !IsGenericModel())
    m_panelToggleButton = CreateWindowExW(0, u"BUTTON", u"<", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                          frameRect.left + (m_isVistaOrLater ? 6 : 0), cancel.top / 2 - 50, 8, 80,
                                          frame, nullptr, m_moduleHandle, nullptr);
  // The picture control is left out, since PageButtonProc paints it and it has no text to set in a
  // font.
  for (HWND w : {picture ? nullptr : record->aboutControl, record->profileButton, GetDlgItem(frame, IDOK),
                 GetDlgItem(frame, IDCANCEL)})
    if (w) SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(m_uiFont), TRUE);
  if (record->aboutControl && !picture)
    SendMessageW(record->aboutControl, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(aboutText.c_str()));
  if (record->profileButton)
    SendMessageW(record->profileButton, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(profileText.c_str()));
  if (record->titleID == sheetui::kDeviceTitleId || record->titleID == sheetui::kRenderTitleId) {
    if (m_panelToggleButton) ShowWindow(m_panelToggleButton, SW_HIDE);
    if (record->profileButton) ShowWindow(record->profileButton, SW_HIDE);
  }
  // The windows are created without ids and get them here. The subclass procedure and the context
  // help tell the buttons apart by id, so a button without one would open the wrong help.
  if (record->aboutControl) SetWindowLongPtrW(record->aboutControl, GWLP_ID, sheetui::kAboutControlId);
  if (record->profileButton) SetWindowLongPtrW(record->profileButton, GWLP_ID, sheetui::kProfileButtonId);
  if (m_panelToggleButton) SetWindowLongPtrW(m_panelToggleButton, GWLP_ID, sheetui::kPanelToggleId);
  if (picture) {
    if (record->aboutControl) {
      // One image is kept for the whole owner, so the one loaded for an earlier page is released
      // before the new one is taken.
      m_aboutImage.Release();
      m_aboutImage.CreateFromBitmap(picture);
      (void)SetWindowSubclass(record->aboutControl, &PageButtonProc, 0, reinterpret_cast<DWORD_PTR>(this));
    }
    DeleteObject(picture);
    m_aboutIsPicture = record->aboutControl != nullptr;
  }
  // Each record keeps the shared toggle as well, which lets ShowPage and HidePage handle a page
  // from its record alone.
  record->panelButton = m_panelToggleButton;
  m_lastProfileButton = record->profileButton;
  SubclassForHelp(record->profileButton, this);
  SubclassForHelp(m_panelToggleButton, this);
  RetitleUniversalSheet();
  // The system language decides here, not the user's, because the test stands for a mirrored
  // frame.
  const uint8_t system = GetSystemDefaultLangID() & 0xFF;
  if (system == kLangArabic || system == kLangHebrew) {
    // A mirrored frame: the "Profile..." button goes; the about button takes its place.
    if (m_aboutIsPicture && record->aboutControl) {
      const RECT at = ClientRectOf(frame, record->aboutControl);
      if (std::max(at.left, at.right) >= 10 && IsWindowVisible(record->profileButton))
        ShowWindow(record->profileButton, SW_HIDE);
      else if (!IsWindowVisible(record->profileButton))
        MoveWindow(record->aboutControl, pictureSize.cx / 3, cancel.top, cancel.left - cancel.right,
                   cancel.bottom - cancel.top, TRUE);
    } else if (IsWindow(record->profileButton) && IsWindowVisible(record->profileButton)) {
      ShowWindow(record->profileButton, SW_HIDE);
    } else if (record->aboutControl) {
      // In a mirrored frame ClientRectOf returns left greater than right, so cancel.left -
      // cancel.right is the positive width: 200 - 125 = 75.
      MoveWindow(record->aboutControl, cancel.right - ok.left, cancel.top, cancel.left - cancel.right,
                 cancel.bottom - cancel.top, TRUE);
    }
  }
  CloseCancelledUniversalSheet();
}

// Puts the model name in place of the printer name in the caption, for a universal driver that is
// switched on. The title is an optional list prefix, the model name, and " QV" when the model file
// is not usable.
void CUIManager::RetitleUniversalSheet() {
  if (!m_printerData || !m_printerData->GetUniversalFlag() || m_printerData->IsUniversalDriverOff()) return;
  std::u16string model = m_printerData->GetUniversalModelName() ? m_printerData->GetUniversalModelName() : u"";
  // The name stored with the printer is used only when the object has none. The first call asks
  // for the size in bytes; the buffer has one extra zero unit, so the text ends even if the stored
  // value lacks its terminator.
  if (model.empty()) {
    uint32_t size = 0;
    m_printerData->GetPrinterDataValue("UniversalModelName", nullptr, &size);
    std::vector<char16_t> text(size / 2 + 1, 0);
    if (size && m_printerData->GetPrinterDataValue("UniversalModelName", text.data(), &size)) model = text.data();
  }
  std::u16string title;
  const ModelRecord* record = m_printerData->GetModelInfo();
  if (record && !ReadBit(record, modelrec::ModelBit::FamilyInForce)) {
    char narrow[260] = {};
    m_printerData->ToNarrow(narrow, model.c_str(), false);
    if (const char* prefix = m_printerData->FindModelInList(narrow)) title.assign(prefix, prefix + std::strlen(prefix));
  }
  title += model;
  if (!m_printerData->IsModelFileUsable()) title += u" QV";
  WCHAR current[261] = {};
  GetWindowTextW(m_frameWindow, current, 261);
  const std::u16string now = current;
  const std::u16string printer = m_printerData->GetRegistryPrinterName() ? m_printerData->GetRegistryPrinterName() : u"";
  // The caption of a remote printer stays as it is.
  if (m_printerData->IsRemotePrinter()) return;
  // The rest of the current title from the printer name's (or the model title's) length on;
  // a shorter title keeps nothing of it.
  const size_t n = now.find(title) != std::u16string::npos ? title.size() : printer.size();
  // With printer "Office", title "X100" and caption "Office Properties", n is 6 and the result is
  // "X100 Properties". The next page finds "X100" in the caption, cuts at 4 and gets the same
  // text, so repeated calls add nothing.
  const std::u16string rest = n < now.size() ? now.substr(n) : std::u16string();
  std::u16string retitled = title + rest;
  // A caption that does not begin with the printer name has the word in front on a Romanian
  // system, so the loaded word is put before the title and the rest is dropped.
  if (now.compare(0, printer.size(), printer) != 0 && (GetSystemDefaultLangID() & 0xFF) == kLangRomanian) {
    WCHAR word[260] = {};
    m_printerData->LoadString(8440, word, 260, nullptr, false);
    retitled = std::u16string(word) + u" " + title;
  }
  SetWindowTextW(m_frameWindow, retitled.c_str());
}

// Acts on a per-user mark that works once. It is deleted even if it could not be read or holds
// another value, so an old mark cannot close a later sheet.
void CUIManager::CloseCancelledUniversalSheet() {
  if (!m_printerData || !m_printerData->GetUniversalFlag()) return;
  uint32_t value = 0, size = sizeof value;
  const bool read = m_printerData->GetUserValue("UniversalDriverCancel", &value, &size);
  m_printerData->DeleteUserValue("UniversalDriverCancel");
  if (!read || value != 1) return;
  // Posted, not sent: the sheet is still inside InitPage, and a close handled at once would
  // destroy the windows being set up. Until the message is handled the sheet is minimised.
  PostMessageW(m_frameWindow, WM_CLOSE, 0, 0);
  ShowWindow(m_frameWindow, m_isApplicationSheet ? SW_SHOWMINIMIZED : SW_SHOWMINNOACTIVE);
}

// A negative index means the active page. The device and render pages keep their profile button
// hidden, which has to be decided on each showing because HidePage hides it for all pages alike.
void CUIManager::ShowPage(int pageIndex) {
  PageWindowRecord* record = Record(pageIndex < 0 ? m_activePageIndex : pageIndex);
  if (!record) return;
  if (IsWindow(record->aboutControl)) ShowWindow(record->aboutControl, SW_SHOW);
  if (IsWindow(record->profileButton))
    ShowWindow(record->profileButton, record->titleID == sheetui::kDeviceTitleId ||
                                              record->titleID == sheetui::kRenderTitleId
                                          ? SW_HIDE
                                          : SW_SHOW);
  if (IsWindow(record->panelButton) && record->titleID != sheetui::kDeviceTitleId)
    ShowWindow(record->panelButton, SW_HIDE);
}

// The buttons belong to the frame, so the sheet does not hide them when it changes pages. Without
// this the buttons of two pages would lie on top of each other.
void CUIManager::HidePage(int pageIndex) {
  PageWindowRecord* record = Record(pageIndex);
  if (!record) return;
  for (HWND w : {record->aboutControl, record->profileButton, record->panelButton})
    if (IsWindow(w)) ShowWindow(w, SW_HIDE);
}

// The active index must be set before the rest, because the navigator, the buttons and the cursor
// test all find their page through it.
int CUIManager::OnSetActive(HWND frame, HWND pageDialog, int pageIndex) {
  m_sheetWindow = frame;
  m_activePageWindow = pageDialog;
  m_activePageIndex = pageIndex;
  m_panelParentWindow = pageDialog;
  for (CApiControlSet* set : m_controlSets)
    if (set->GetPageIndex() == pageIndex) set->OnSetActive();
  ShowPage(pageIndex);
  const PageWindowRecord* record = Record(pageIndex);
  // The sheet has sized its page to the page area by now.
  if (record) FitPagesToArea(pageDialog, record->pageWindow, record->navigatorWindow);
  // The picture is painted again at once, since it lies in the frame and not in the page that has
  // just changed.
  if (m_aboutIsPicture && record && IsWindow(record->aboutControl)) {
    const RECT at = ClientRectOf(frame, record->aboutControl);
    InvalidateRect(frame, &at, FALSE);
    UpdateWindow(frame);
  }
  return 0;
}

LRESULT CALLBACK CUIManager::PageButtonProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR refData) {
  auto* owner = reinterpret_cast<CUIManager*>(refData);
  // The answer goes back without the default handling, which would set the arrow again over the
  // hand.
  if (message == WM_SETCURSOR) return owner->OnAboutSetCursor(reinterpret_cast<HWND>(wParam)) ? TRUE : FALSE;
  // The picture answers help requests with nothing and also keeps them from reaching the parent.
  if (message == WM_HELP) return 1;
  if (message == WM_PAINT) {
    // The picture static has no image of its own: its painting is the face colour and the
    // maker picture over it.
    PAINTSTRUCT ps{};
    // BeginPaint and EndPaint must stay paired even when no device context comes back; an area
    // that is never validated would bring WM_PAINT again without end.
    HDC dc = BeginPaint(control, &ps);
    if (dc) {
      RECT client{};
      GetClientRect(control, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
      owner->PaintAboutControl(control, dc);
    }
    EndPaint(control, &ps);
    return 0;
  }
  return DefSubclassProc(control, message, wParam, lParam);
}

void CUIManager::PaintAboutControl(HWND control, HDC dc) {
  const ModelRecord* model = m_printerData ? m_printerData->GetModelInfo() : nullptr;
  // The same conditions as for loading the picture: with no model record, or for the alternate
  // family, only the face colour filled by the caller remains.
  if (!model || ReadBit(model, modelrec::ModelBit::FamilyInForce) || !dc) return;
  RECT client{};
  GetClientRect(control, &client);
  // In a mirrored sheet the picture keeps its orientation, so that the maker's name reads.
  if (GetLayout(dc) & LAYOUT_RTL) SetLayout(dc, LAYOUT_RTL | LAYOUT_BITMAPORIENTATIONPRESERVED);
  m_aboutImage.Draw(dc, POINT{client.left + 2, client.top + 1});
}

// The hand cursor marks the picture as something to click. Only the about control of the active
// page counts; for any other window the cursor is left alone.
bool CUIManager::OnAboutSetCursor(HWND cursorWindow) {
  const ModelRecord* model = m_printerData ? m_printerData->GetModelInfo() : nullptr;
  const PageWindowRecord* record = Record(m_activePageIndex);
  if (!model || ReadBit(model, modelrec::ModelBit::FamilyInForce) || !record || cursorWindow != record->aboutControl)
    return false;
  SetCursor(LoadCursorW(nullptr, IDC_HAND));
  return true;
}

// Zero keeps the sheet on this page. The first tab that refuses ends the round: later tabs are not
// asked, and the buttons stay visible because HidePage is not reached.
int CUIManager::OnKillActive(int pageIndex) {
  m_activePageWindow = nullptr;
  for (CApiControlSet* set : m_controlSets)
    if (set->GetPageIndex() == pageIndex && !set->OnKillActive()) return 0;
  HidePage(pageIndex);
  return 1;
}

// The first refusal stops the round, so tabs before it have already applied while those after it
// have not been asked.
int CUIManager::OnApply(int pageIndex) {
  for (CApiControlSet* set : m_controlSets)
    if (set->GetPageIndex() == pageIndex && !set->OnApply()) return 0;
  return 1;
}

namespace {

// The bytes of a wide profile name as stored: its characters up to the first zero within the
// field's bytes that were read, at most one character fewer than the field holds, and the
// terminating zero written into the buffer after them.
uint32_t SavedProfileNameBytes(uint8_t (&name)[profilenamevalue::kSize], uint32_t read) {
  constexpr size_t kUnits = sizeof(decltype(profilenamevalue::Name)::type) / sizeof(char16_t);
  // Bytes beyond the buffer are not counted, and an odd last byte is dropped because it is only
  // half a character.
  const size_t readUnits = std::min<size_t>(read, sizeof name) / sizeof(char16_t);
  size_t units = 0;
  // The + 1 keeps room for the zero. In a field of 4 characters, "ABCDEF" is cut to "ABC", the
  // zero goes to position 3 and the result is 8 bytes.
  for (; units < readUnits && units + 1 < kUnits; ++units) {
    char16_t c;
    // Copied bytewise because a byte buffer need not be aligned for a 16-bit character.
    std::memcpy(&c, FieldBytes(name, profilenamevalue::Name) + units * sizeof c, sizeof c);
    if (!c) break;
  }
  std::memset(FieldBytes(name, profilenamevalue::Name) + units * sizeof(char16_t), 0, sizeof(char16_t));
  // The terminating zero is counted, as a REG_SZ value expects; an empty name gives 2 bytes.
  return static_cast<uint32_t>((units + 1) * sizeof(char16_t));
}

}  // namespace

int CUIManager::OnApplyAndClose(int pageIndex, bool) {
  (void)OnApply(pageIndex);  // closing goes on whatever the tabs answer; they keep their own state
  // The rest runs only inside Explorer and only with a bound main collection that has printer
  // data. It copies the current profile name to the saved one.
  if (!hostprocess::ThisProcessIs(hostprocess::kExplorer) || !m_mainCollection || !m_mainCollection->GetPrinterData()) return 0;
  CApiPrinterData* pd = m_mainCollection->GetPrinterData();
  // One choice serves both the read and the write: a user who may not write the printer data works
  // with per-user values, so the two names stay in the same store.
  const bool perUser = pd->IsPrinterDataWriteProtected();
  uint8_t name[profilenamevalue::kSize] = {};
  uint32_t size = sizeof name;
  const bool read = perUser ? pd->GetUserValue("Qv_CurrProfileName", name, &size)
                            : pd->GetPrinterDataValue("Qv_CurrProfileName", name, &size);
  // Without a current profile name the saved one is left untouched.
  if (!read) return 0;
  const uint32_t bytes = SavedProfileNameBytes(name, size);
  if (!(perUser ? pd->SetUserValue("Qv_SaveProfileName", name, REG_SZ, bytes)
                : pd->SetPrinterDataValue("Qv_SaveProfileName", REG_SZ, name, bytes)))
    debugmsg::Failure("CUIManager::OnApplyAndClose", "Qv_SaveProfileName could not be written");
  return 0;
}

int CUIManager::OnReset(int pageIndex) {
  for (CApiControlSet* set : m_controlSets)
    if (set->GetPageIndex() == pageIndex) set->OnReset();
  return 0;
}

// Turns to the next group and stops at the last. With three groups, the first step goes to index 1
// and shows "previous"; the second reaches index 2 and hides "next". A further call stays at 2.
void CUIManager::ShowNextControlSets() {
  PageWindowRecord* record = Record(m_activePageIndex);
  if (!record) return;
  const int next = record->currentGroup + 1;
  if (next < record->groupCount - 1) {
    record->currentGroup = next;
    ShowWindow(GetDlgItem(record->navigatorWindow, sheetui::kNavigatorPrevious), SW_SHOW);
  } else {
    record->currentGroup = record->groupCount - 1;
    ShowWindow(GetDlgItem(record->navigatorWindow, sheetui::kNavigatorPrevious), SW_SHOW);
    ShowWindow(GetDlgItem(record->navigatorWindow, sheetui::kNavigatorNext), SW_HIDE);
  }
  // Groups are counted from 0 inside and from 1 on the page.
  SetDlgItemInt(record->navigatorWindow, sheetui::kNavigatorNumber, static_cast<UINT>(record->currentGroup + 1), FALSE);
  // currentGroup has to be set by now, since CreatePanels takes it as the group to show.
  CreatePanels(m_activePageIndex, false);
}

// The mirror of ShowNextControlSets: from index 2 it goes to 1 with both buttons shown, then to 0
// where "previous" is hidden. It does not go below 0.
void CUIManager::ShowPreviousControlSets() {
  PageWindowRecord* record = Record(m_activePageIndex);
  if (!record) return;
  const int previous = record->currentGroup - 1;
  if (previous > 0) {
    record->currentGroup = previous;
    ShowWindow(GetDlgItem(record->navigatorWindow, sheetui::kNavigatorNext), SW_SHOW);
  } else {
    record->currentGroup = 0;
    ShowWindow(GetDlgItem(record->navigatorWindow, sheetui::kNavigatorPrevious), SW_HIDE);
    ShowWindow(GetDlgItem(record->navigatorWindow, sheetui::kNavigatorNext), SW_SHOW);
  }
  SetDlgItemInt(record->navigatorWindow, sheetui::kNavigatorNumber, static_cast<UINT>(record->currentGroup + 1), FALSE);
  CreatePanels(m_activePageIndex, false);
}

// The about and profile buttons are children of the frame, so their clicks arrive here and not at
// the page. Clicks that are not theirs, such as OK and Cancel, go on to the sheet.
LRESULT CALLBACK CUIManager::SheetHookProc(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR refData) {
  auto* owner = reinterpret_cast<CUIManager*>(refData);
  if (message == WM_COMMAND && owner->OnSheetButton(wParam, lParam)) return 0;
  if (message == WM_NCDESTROY) owner->m_hookedFrame = nullptr;  // the window takes every hook off as it goes
  return DefSubclassProc(sheet, message, wParam, lParam);
}

bool CUIManager::OnSheetButton(WPARAM wParam, LPARAM lParam) {
  const PageWindowRecord* record = Record(m_activePageIndex);
  const HWND sender = reinterpret_cast<HWND>(lParam);
  // BN_CLICKED and the picture's STN_CLICKED are both 0.
  if (!record || !sender || HIWORD(wParam) != BN_CLICKED ||
      (sender != record->aboutControl && sender != record->profileButton))
    return false;
  // OnKillActive clears the active window before its tabs answer, and a refused page change leaves
  // it cleared. The parent of the overlay is the same page dialog and stands in for it.
  HWND page = m_activePageWindow ? m_activePageWindow : GetParent(record->pageWindow);
  (void)OnCommand(page, WM_COMMAND, wParam, lParam);
  return true;
}

// Runs the about box or the profile dialog of another module. Each gets a fresh collection for the
// one call, apart from those that BindModules put into the sheet, and it is deleted when the
// dialog returns.
LRESULT CUIManager::OnCommand(HWND pageDialog, UINT message, WPARAM wParam, LPARAM lParam) {
  PageWindowRecord* record = Record(m_activePageIndex);
  if (message == WM_COMMAND && record && m_printerData) {
    DriverSettingsRecord* settings = m_printerData->GetDriverSettings();  // the DEVMODE's main private record
    const HWND sender = reinterpret_cast<HWND>(lParam);
    if (sender && sender == record->aboutControl) {
      // This only looks up a library that is already loaded and takes no reference, so nothing is
      // freed afterwards. When it is not loaded the click does nothing.
      HMODULE main = GetModuleHandleW(u"VZFSQX64.dll");
      auto getClass = main ? reinterpret_cast<PFN_GetClass>(GetProcAddress(main, "GetClass")) : nullptr;
      auto runAbout = main ? reinterpret_cast<ModuleRunAboutFn*>(GetProcAddress(main, "RunAbout")) : nullptr;
      if (!getClass) return 0;
      auto* collection = static_cast<CApiCtrlSetCollection*>(getClass("CMainControlSets", sheetui::kModuleHostVersion));
      if (collection && runAbout) {
        m_moduleCallActive = 1;
        ShowControlSet(m_activePageIndex, 0);
        // The collection is new and knows neither the sheet nor the printer, so both are set
        // before the module runs with it.
        collection->SetUIManager(this);
        collection->SetPrinterData(m_printerData);
        runAbout(pageDialog, settings, collection, main);
        ShowControlSet(m_activePageIndex, 1);
      }
      delete collection;  // the about box keeps no reference after it closed
    } else if (sender && sender == record->profileButton) {
      char path[MAX_PATH] = {};
      m_printerData->ToNarrow(path, m_printerData->GetDriverDirectory(), false);
      // Loaded anew for each click, unlike the main library above, and therefore released again
      // after the dialog.
      HMODULE profile = modulefolder::LoadFromItsFolder((std::string(path) + "VZPFQX64.dll").c_str(),
                                                        "CUIManager::OnProfileButton");
      auto getClass = profile ? reinterpret_cast<PFN_GetClass>(GetProcAddress(profile, "GetClass")) : nullptr;
      auto runProfile = profile ? reinterpret_cast<ModuleRunProfileFn*>(GetProcAddress(profile, "RunProfile")) : nullptr;
      if (!getClass) return 0;
      auto* collection = static_cast<CApiCtrlSetCollection*>(getClass("CControlSetProfil", sheetui::kModuleHostVersion));
      if (collection && runProfile) {
        collection->SetUIManager(this);
        collection->SetPrinterData(m_printerData);
        m_moduleCallActive = 1;
        runProfile(pageDialog, collection, profile);
      }
      delete collection;  // released before the library that holds its code
      FreeLibrary(profile);
    }
  }
  // The flag is raised only while a module's dialog runs. It is cleared here, after either branch,
  // before the default handling.
  m_moduleCallActive = 0;
  return DefWindowProcW(pageDialog, message, wParam, lParam);
}
