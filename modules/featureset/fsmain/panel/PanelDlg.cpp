// The panel's object, window, placement beside the sheet, display modes and picture area
// (PanelDlg.h).
#include "panel/PanelDlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "colour/ColorPreview.h"
#include "panel/picture/Media3D.h"
#include "panel/picture/Output3D.h"
#include "panel/PreviewDrawing.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/png.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/HostProcess.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "uikit/Binding.h"
#include "umuipt/ApiUIManager.h"
#include "win/dialog.h"
#include "win/drawing.h"
#include "win/gdi.h"
#include "win/library.h"
#include "win/resources.h"
#include "win/window.h"

namespace {

// The mode buttons' pictures ("PNGS"), the job-storage icon, the no-picture box's two texts.
constexpr uint32_t kPrinterButtonPicture = 50280;
constexpr uint32_t kPreviewButtonPicture = 50281;
constexpr uint32_t kColourButtonPicture = 50282;
constexpr uint32_t kJobStoragePicture = 171;
constexpr uint32_t kNoPictureFirst = 25;
constexpr uint32_t kNoPictureSecond = 26;
// The sheet owner's mode in which the sheet runs with narrow texts only.
constexpr int kAnsiMode = 3;
// The colour kind of a model without a colour sample.
constexpr uint32_t kNoColourSampleKind = 1;
// The option codes of the finishers: kind 3 (the last installed of these wins), kind 2 and
// kind 1; they decide where the first staple corner lies for right and top binding.
constexpr uint16_t kSaddleFinisher = 13, kBookletFinisher = 24, kFoldingFinisher = 35, kPunchFinisher = 42;
constexpr uint16_t kStapleFinisher = 21, kInnerFinisher = 31;
// The summary list's images: a plain line, a collapsed and an expanded heading (BITMAP).
constexpr uint32_t kPlainLineBitmap = 2550;
constexpr uint32_t kCollapsedBitmap = 2551;
constexpr uint32_t kExpandedBitmap = 2552;

// The bytes come from a custom "PNGS" resource and stay mapped with the module, so nothing is
// freed here. Each lookup step that fails gives null. The caller owns the returned bitmap and must
// delete it, as OnInitDialog does after resampling.
HBITMAP LoadPngPicture(HMODULE module, uint32_t id) {
  if (!module) return nullptr;
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), u"PNGS");
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  return bytes ? platform::CreateBitmapFromPng(bytes, SizeofResource(module, found), GetSysColor(COLOR_BTNFACE)) : nullptr;
}

// The picture resampled to w x h, or null.
HBITMAP Resampled(HBITMAP picture, int w, int h) {
  // OnInitDialog passes the button's client size less 6 pixels, so a button 6 pixels wide or high
  // gives 0 here and gets no picture.
  if (!picture || w <= 0 || h <= 0) return nullptr;
  BITMAP info{};
  GetObjectW(picture, sizeof info, &info);
  HDC screen = GetDC(nullptr);
  HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
  // The bitmap is made from the screen DC, not from the memory DC: a fresh memory DC holds a
  // monochrome bitmap, and a bitmap compatible with it would lose the colours.
  HBITMAP out = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ oldFrom = SelectObject(from, picture), oldTo = SelectObject(to, out);
  SetStretchBltMode(to, HALFTONE);
  StretchBlt(to, 0, 0, w, h, from, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  // Both bitmaps must leave their DCs before these are deleted: the caller still deletes the
  // source and hands the result to a button, and a bitmap selected into a DC cannot be deleted.
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteDC(from);
  DeleteDC(to);
  ReleaseDC(nullptr, screen);
  return out;
}


}  // namespace

using preview::Height;
using preview::Width;

CPanelDlg::CPanelDlg(HWND parent, DriverSettingsRecord* privateRecord, CApiCtrlSetCollection* collection) {
  Init(parent, privateRecord, collection);
  m_printerData = collection ? collection->GetPrinterData() : nullptr;
}

// The window goes first, so that its buttons and list are no longer using the bitmaps and the font
// when these are deleted. IsWindow covers a window that was already destroyed together with its
// owner.
CPanelDlg::~CPanelDlg() {
  if (m_panelWindow && IsWindow(m_panelWindow)) {
    // The window outlives no object: its procedure no longer finds this one.
    uikit::Unbind(m_panelWindow);
    DestroyWindow(m_panelWindow);
  }
  for (HBITMAP& bitmap : m_modeButtonBitmaps)
    if (bitmap) DeleteObject(bitmap);
  if (m_imageList) ImageList_Destroy(m_imageList);
  if (m_listFont) DeleteObject(m_listFont);
}

bool CPanelDlg::Universal() const { return m_printerData && m_printerData->GetUniversalFlag(); }

bool CPanelDlg::AnsiMode() const {
  CApiUIManager* owner = m_pCollection ? m_pCollection->GetUIManager() : nullptr;
  return owner && owner->GetApiMode() == kAnsiMode;
}

// Shifts the class bits of the model's flag word down and masks them. Without model data the
// result is 0, which differs from kNoColourSampleKind, so the colour button and mode stay
// available for an unknown model.
uint32_t CPanelDlg::ColourKind() const {
  if (!m_printerData || !m_printerData->GetModelInfo()) return 0;
  const uint32_t word = ReadField(m_printerData->GetModelInfo(), modelrec::Model::FlagsB);
  return (word >> modelrec::ModelBit::ColourClassShift) & modelrec::ModelBit::ColourClassMask;
}

// The early return comes before any rebinding, so later tabs that call Create leave the first
// tab's record and collection in place. m_created is set only on success, so a failed creation can
// be tried again; Destroy does not clear it.
int CPanelDlg::Create(HWND parent, DriverSettingsRecord* privateRecord, CApiCtrlSetCollection* collection) {
  if (m_created) return 1;
  if (collection) {
    m_pCollection = collection;
    m_printerData = collection->GetPrinterData();
  }
  // A null argument keeps what the constructor bound.
  if (privateRecord) m_pPrivateRecord = privateRecord;
  if (m_printerData) {
    m_pSetupData = m_printerData->GetSetupData();
    // A language override that is switched on in the setup data wins over the printer data's own
    // UI language.
    const uint8_t* setup = reinterpret_cast<const uint8_t*>(m_pSetupData);
    if (setup && ReadField(setup, SetupField::LanguageOverrideOn))
      m_uiLanguage = static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride));
    else
      m_uiLanguage = m_printerData->GetUILanguage();
  }
  // The object travels as the WM_INITDIALOG parameter. That message is handled before this call
  // returns, so OnInitDialog runs in the middle of it and needs the collection and record bound
  // above.
  HWND window = CreateDialogParamW(ResourceModule(), MAKEINTRESOURCEW(kTemplate), parent, DialogProc,
                                   reinterpret_cast<LPARAM>(this));
  if (window) {
    m_panelWindow = window;
    m_created = true;
  } else {
    debugmsg::Failure("CPanelDlg::Create", "the panel template could not be made");
  }
  return 0;
}

// The display settings are saved while the list window still exists. WM_DESTROY already clears
// both handles through OnMessage; clearing them again covers a window that was gone before the
// call. Without a collection nothing is saved and the window stays.
int CPanelDlg::Destroy() {
  if (!m_pCollection) return 0;
  SaveDisplaySettings();
  if (m_panelWindow && IsWindow(m_panelWindow)) DestroyWindow(m_panelWindow);
  m_panelWindow = nullptr;
  m_listWindow = nullptr;
  return 1;
}

// Looks for "generic" anywhere in the driver name, whatever its case, by searching a lower-cased
// copy. A missing name counts as not generic.
bool CPanelDlg::IsGenericModel() {
  const WCHAR* name = m_printerData ? m_printerData->GetDriverName() : nullptr;
  if (!name) return false;
  std::u16string lower;
  for (const WCHAR* c = name; *c; ++c) lower += static_cast<WCHAR>(std::towlower(*c));
  return lower.find(u"generic") != std::u16string::npos;
}

// The panel is placed before it is shown, so it does not jump. For a generic model the window
// stays hidden while m_visible still becomes true, so the next SwitchPanel takes the Hide branch.
void CPanelDlg::Show() {
  MoveBesideSheet();
  if (m_panelWindow) ShowWindow(m_panelWindow, IsGenericModel() ? SW_HIDE : SW_SHOW);
  m_visible = true;
}

void CPanelDlg::Hide() {
  if (m_panelWindow) ShowWindow(m_panelWindow, SW_HIDE);
  m_visible = false;
}

// Puts the panel's right edge on the sheet's left edge and gives it the sheet's height: a sheet at
// 400 and a panel 250 wide give x = 150. Both rectangles are read anew, since the sheet may have
// moved.
void CPanelDlg::MoveBesideSheet() {
  if (!m_panelWindow || !m_sheetWindow) return;
  RECT panel{};
  GetWindowRect(m_sheetWindow, &m_sheetRect);
  GetWindowRect(m_panelWindow, &panel);
  MoveWindow(m_panelWindow, m_sheetRect.left - Width(panel), m_sheetRect.top, Width(panel), Height(m_sheetRect), TRUE);
}

void CPanelDlg::SwitchPanel(HWND sheet, DriverSettingsRecord* privateRecord, CApiCtrlSetCollection* collection) {
  auto* panel = reinterpret_cast<CPanelDlg*>(GetPropW(sheet, kSheetProperty));
  if (!panel) return;
  if (!panel->m_panelWindow && !panel->m_created) {
    panel->Create(sheet, privateRecord, collection);
    panel->Show();
  } else if (panel->m_visible) {
    panel->Hide();
  } else {
    panel->Show();
  }
}

// UpdateWindow sends WM_PAINT at once, so the picture is painted before this returns. Callers must
// therefore set m_mode and m_posterPreview first, or the old picture is drawn again.
void CPanelDlg::RedrawPicture(bool erase) {
  if (!m_panelWindow) return;
  InvalidateRect(m_panelWindow, &m_pictureRect, erase);
  UpdateWindow(m_panelWindow);
}

// Despite its name this repaints the summary list's rectangle, not the picture area. The rectangle
// is read again first, so a resized list is covered whole.
void CPanelDlg::RedrawPreviewArea() {
  if (AnsiMode() || !m_panelWindow) return;
  GetDlgItemClientRect(kSummaryList, &m_listRect, m_panelWindow);
  InvalidateRect(m_panelWindow, &m_listRect, TRUE);
  UpdateWindow(m_panelWindow);
}

// Leaves the colour sample as well as the page preview. The universal driver is excluded because
// its mode buttons are hidden and OnInitDialog puts it into page preview for good.
void CPanelDlg::LeavePreviewMode() {
  if (Universal() || m_mode == kPrinterPicture) return;
  m_mode = kPrinterPicture;
  m_posterPreview = false;
  RedrawPicture(true);
}

// Remembers the grid just drawn, so that a following ShowPagePreview(true) with the same grid does
// not repaint the picture.
void CPanelDlg::EnterPreviewMode() {
  m_mode = kPagePreview;
  m_posterPreview = true;
  RedrawPicture(true);
  m_lastPosterGrid = m_posterGrid;
}

// Coming from another mode it always repaints. Already in page preview, it repaints only for a
// poster whose grid differs from the remembered one: m_lastPosterGrid starts at 0 and m_posterGrid
// at 0x00010001, so the first poster call there repaints. With poster false in page preview only
// the flag changes, and the next paint shows it.
void CPanelDlg::ShowPagePreview(bool poster) {
  if (m_mode != kPagePreview) {
    m_mode = kPagePreview;
    m_posterPreview = poster;
    RedrawPicture(true);
  } else if (poster) {
    if (m_posterGrid != m_lastPosterGrid) {
      m_posterPreview = true;
      RedrawPicture(true);
      m_lastPosterGrid = m_posterGrid;
    }
    Update3DView();
  }
  m_posterPreview = poster;
}

// Changes the mode only; the sample appears with the next paint, for example through
// RedrawColorSample.
void CPanelDlg::EnterColorSampleMode() {
  if (ColourKind() != kNoColourSampleKind) m_mode = kColourSample;
}

void CPanelDlg::RedrawColorSample() {
  if (m_mode == kColourSample) RedrawPicture(false);
}

int CPanelDlg::RefreshProfileState(bool readSignal) {
  // Calls OnPaint directly. BeginPaint clips to the invalid region, so where nothing is invalid
  // the screen does not change.
  if (m_panelWindow) SendMessageW(m_panelWindow, WM_PAINT, 0, 0);
  if (readSignal && !AnsiMode()) {
    uint32_t signal = 0, size = sizeof signal;
    // The size is checked too, so a stored value of another length is not taken for the signal.
    // The signal is set back to 0 before the name is reloaded, so one signal is handled once; if
    // the reset fails, the name is still reloaded and the next call sees the signal again.
    if (ReadPanelValue("Qv_UpdateProfile", &signal, &size) && size == sizeof signal && signal == 1) {
      const uint32_t consumed = 0;
      if (!WritePanelValue("Qv_UpdateProfile", REG_DWORD, &consumed, sizeof consumed))
        debugmsg::Failure("CPanelDlg::RefreshProfileState", "the profile signal could not be reset");
      UpdateProfileName(true);
    }
  }
  if (m_mode != kPagePreview) return 0;
  RedrawPicture(false);
  return 1;
}

// Reading and writing choose the store by the same flag, m_perUserStorage, so a value written by
// WritePanelValue is found here again. OnInitDialog sets the flag; before that it is false and the
// printer's own data is used.
bool CPanelDlg::ReadPanelValue(const char* name, void* data, uint32_t* size) {
  if (!m_printerData) return false;
  return m_perUserStorage ? m_printerData->GetUserValue(name, data, size)
                          : m_printerData->GetPrinterDataValue(name, data, size);
}

bool CPanelDlg::WritePanelValue(const char* name, uint32_t type, const void* data, uint32_t size) {
  if (!m_printerData) return false;
  // The two setters take their arguments in different orders: data before type for the user value,
  // type before data for the printer value.
  return m_perUserStorage ? m_printerData->SetUserValue(name, data, type, size)
                          : m_printerData->SetPrinterDataValue(name, type, data, size);
}

// One set bit in any of the three fields is enough. This tests what the user chose, not what the
// printer can do, so callers combine it with IsJobStorageAvailable.
bool CPanelDlg::JobStorageSet() const {
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(m_pPrivateRecord);
  return s && ((s->JobStorage & SettingsBit::JobStorageOn) || (s->JobStorageAlt2 & SettingsBit::JobProcessOn) ||
               (s->JobStorageAlt & SettingsBit::JobStorageAltOn));
}

// Three routes lead to yes: the model offers job storage and is of the right class, collates
// itself or has a storage device; the model has normal job storage and a RAM disk is set up; or
// the setup data reports second storage, whatever the model says. Without model or setup data the
// answer is no.
bool CPanelDlg::IsJobStorageAvailable() {
  const uint8_t* model = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetModelInfo()) : nullptr;
  const uint8_t* setup = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetSetupData()) : nullptr;
  if (!model || !setup) return false;
  using namespace modelrec;
  if (ReadBit(model, ModelBit::JobStorageOffered) &&
      (ReadField(model, Model::FinisherClass) == Model::kJobStorageModelKind || ReadBit(model, ModelBit::CollatesItself) ||
       ReadBit(setup, SetupFlag::StorageDevice)))
    return true;
  if (ReadBit(model, ModelBit::NormalJobStorage) && ReadBit(setup, SetupFlag::RamDisk)) return true;
  return ReadBit(setup, SetupFlag::SecondStorage);
}

uint16_t CPanelDlg::InstalledFinisherKind() {
  const uint8_t* setup = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetSetupData()) : nullptr;
  if (!setup) return 0;
  const uint32_t installed = ReadField(setup, SetupField::InstalledOptions);
  // Bit i of the installed mask stands for option i. The mask has 32 bits, and shifting by 32 or
  // more would be undefined, so further options are not looked at.
  const int options = std::min(m_printerData->CountCapabilities(modelrec::kCatOption), 32);
  uint16_t kind = 0;
  for (int i = 0; i < options; ++i) {
    const ModelCapabilityRecord* option = m_printerData->FindCapability(modelrec::kCatOption, static_cast<uint16_t>(i));
    if (!option || !(installed & (1u << i))) continue;
    // Each recognised installed option overwrites the kind, so the last one decides. With mask
    // 0b101, option 0 of code 21 and option 2 of code 31, the kind becomes 2, then 1, and 1 is
    // returned. Other codes leave it alone.
    switch (ReadField(option, modelrec::Option::Code)) {
      case kSaddleFinisher: case kBookletFinisher: case kFoldingFinisher: case kPunchFinisher: kind = 3; break;
      case kStapleFinisher: kind = 2; break;
      case kInnerFinisher: kind = 1; break;
      default: break;
    }
  }
  return kind;
}

void CPanelDlg::UpdateJobStorageIcon() {
  m_jobStorageIconShown = IsJobStorageAvailable() && JobStorageSet();
  RedrawPicture(false);
}

// The top left corner stays put and only the size changes; a negative dx or dy shrinks the
// control. An item that is not in the dialog is skipped.
void CPanelDlg::GrowDlgItem(HWND dialog, int id, int dx, int dy) {
  RECT r{};
  if (!GetDlgItemClientRect(id, &r, dialog)) return;
  MoveWindow(GetDlgItem(dialog, id), r.left, r.top, Width(r) + dx, Height(r) + dy, TRUE);
}

INT_PTR CALLBACK CPanelDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return uikit::DialogProc<CPanelDlg, &CPanelDlg::OnMessage>(window, message, wParam, lParam);
}

// A result of 0 leaves the message to the dialog's default handling. WM_PAINT must return 1,
// because OnPaint has already validated the window with its own BeginPaint.
INT_PTR CPanelDlg::OnMessage(CPanelDlg* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: self->OnInitDialog(window); return 1;
    case WM_COMMAND: return self->OnCommand(wParam);
    case WM_PAINT: self->OnPaint(); return 1;
    case WM_NOTIFY: return self->OnNotify(reinterpret_cast<const NMHDR*>(lParam));
    case WM_HELP: self->CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), kHelpId); return 1;
    case WM_CONTEXTMENU: self->CallSmallHelp(reinterpret_cast<HWND>(wParam), kHelpId); return 1;
    case WM_DESTROY:
      // Destroyed with its owner, or by command 1 or 2: the panel forgets the window.
      self->m_panelWindow = nullptr;
      self->m_listWindow = nullptr;
      return 1;
    default: return 0;
  }
}

void CPanelDlg::OnInitDialog(HWND window) {
  // Set here already because CreateDialogParamW has not returned yet, while PictureSize and
  // RedrawPicture, called further down, need the handle.
  m_panelWindow = window;
  if (m_pCollection) m_printerData = m_pCollection->GetPrinterData();
  m_devMode = m_printerData ? m_printerData->GetDevMode() : nullptr;
  if (!m_devMode) {
    debugmsg::Failure("CPanelDlg::OnInitDialog", "the printer data has no DEVMODE; the panel stays empty");
    return;
  }
  // Must be known before any panel value is read or written, since it selects the store for both.
  m_perUserStorage = m_printerData->IsPrinterDataWriteProtected();
  const int buttons[3] = {kPrinterButton, kPreviewButton, kColourButton};
  const uint32_t pictures[3] = {kPrinterButtonPicture, kPreviewButtonPicture, kColourButtonPicture};
  for (int i = 0; i < 3; ++i) {
    HWND button = GetDlgItem(window, buttons[i]);
    if (!button) continue;
    if (Universal()) {
      EnableWindow(button, FALSE);
      ShowWindow(button, SW_HIDE);
      continue;
    }
    RECT client{};
    GetClientRect(button, &client);
    HBITMAP picture = LoadPngPicture(ResourceModule(), pictures[i]);
    // The picture is 6 pixels smaller than the button each way: a 40 x 30 client area gives 34 x
    // 24. The decoded original is deleted below, but the resampled one is kept in the member,
    // because the button goes on using the handle it is sent.
    m_modeButtonBitmaps[i] = Resampled(picture, Width(client) - 6, Height(client) - 6);
    if (picture) DeleteObject(picture);
    if (m_modeButtonBitmaps[i])
      SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_modeButtonBitmaps[i]));
  }
  if (ColourKind() == kNoColourSampleKind) {
    EnableWindow(GetDlgItem(window, kColourButton), FALSE);
    ShowWindow(GetDlgItem(window, kColourButton), SW_HIDE);
  }
  // Read before the printer picture is made, since PictureSize works from this rectangle.
  GetDlgItemClientRect(kPicture, &m_pictureRect, window);
  m_finisherKind = InstalledFinisherKind();
  // The printer picture: made once, its values and cache file written back once.
  if (!Universal()) {
    if (!m_media3D) {
      m_media3D = std::make_unique<CMedia3D>(m_printerData);
      m_media3D->Load();
    }
    const SIZE size = PictureSize();
    m_media3D->PrepareOnce(size.cx, size.cy);
    m_media3D->Save();
  }

  m_listWindow = GetDlgItem(window, kSummaryList);
  GetDlgItemClientRect(kSummaryList, &m_listRect, window);
  m_imageList = ImageList_Create(11, 11, ILC_COLOR24 | ILC_MASK, 3, 0);
  // The order fixes the image indexes: 0 plain line, 1 collapsed, 2 expanded. White pixels become
  // transparent. The image list keeps its own copy, so each bitmap is deleted at once.
  for (uint32_t id : {kPlainLineBitmap, kCollapsedBitmap, kExpandedBitmap}) {
    HBITMAP bitmap = LoadBitmapW(ResourceModule(), MAKEINTRESOURCEW(id));
    if (m_imageList && bitmap) ImageList_AddMasked(m_imageList, bitmap, RGB(255, 255, 255));
    if (bitmap) DeleteObject(bitmap);
  }
  SendMessageW(m_listWindow, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_imageList));
  // Columns come before rows; if they are refused, RebuildSummary is not called.
  if (!InsertSummaryColumns() || !RebuildSummary()) {
    debugmsg::Failure("CPanelDlg::OnInitDialog", "the summary list refused its columns");
    return;
  }
  SendMessageW(m_listWindow, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  SendMessageW(m_listWindow, LVM_SETBKCOLOR, 0, GetSysColor(COLOR_MENU));
  SendMessageW(m_listWindow, LVM_SETTEXTBKCOLOR, 0, GetSysColor(COLOR_MENU));
  if (!m_listFont) {
    LOGFONTW font{};
    HDC dc = GetDC(m_listWindow);
    // A negative height asks for the character height without internal leading. 9 points at 96 dpi
    // give MulDiv(9, 96, 72) = 12, so -12.
    font.lfHeight = -MulDiv(PointSize(), GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(m_listWindow, dc);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = static_cast<BYTE>(CharSet());
    // Copies at most LF_FACESIZE - 1 characters; the zero-initialised structure supplies the
    // terminator.
    for (size_t i = 0; FaceName()[i] && i + 1 < LF_FACESIZE; ++i) font.lfFaceName[i] = FaceName()[i];
    m_listFont = CreateFontIndirectW(&font);
  }
  // WM_SETFONT does not hand over ownership, so the font lives in the member until the destructor.
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(m_listFont), FALSE);
  SendMessageW(m_listWindow, WM_SETFONT, reinterpret_cast<WPARAM>(m_listFont), FALSE);

  LoadCustomPaperSizes();

  CApiUIManager* owner = m_pCollection ? m_pCollection->GetUIManager() : nullptr;
  m_sheetWindow = owner ? owner->GetSheetWindow() : nullptr;
  if (m_sheetWindow && !AnsiMode()) {
    RECT sheet{}, panel{};
    GetWindowRect(m_sheetWindow, &sheet);
    GetWindowRect(window, &panel);
    // If the panel does not fit to the left of the sheet, the sheet makes room. With the sheet at
    // 200 and a panel 250 wide, x would be -50: the panel goes to 0 and the sheet moves to 250.
    // With the sheet at 400, x is 150 and the sheet stays.
    int x = sheet.left - Width(panel);
    if (x < 0) {
      x = 0;
      MoveWindow(m_sheetWindow, Width(panel), sheet.top, Width(sheet), Height(sheet), TRUE);
    }
    MoveWindow(window, x, sheet.top, Width(panel), Height(sheet), FALSE);
    RECT client{}, list{};
    GetClientRect(window, &client);
    // Stretches the list so that 9 pixels remain below it in the panel's new height. With a client
    // height of 500 and the list ending at 380 it grows by 111 and ends at 491. Its rectangle is
    // then read again for later repaints.
    if (GetDlgItemClientRect(kSummaryList, &list, window)) GrowDlgItem(window, kSummaryList, 0, client.bottom - 9 - list.bottom);
    GetDlgItemClientRect(kSummaryList, &m_listRect, window);
  }
  ShowWindow(window, SW_HIDE);
  UpdateWindow(window);
  if (m_sheetWindow) UpdateWindow(m_sheetWindow);
  m_applicationHost = !hostprocess::ThisProcessIs(hostprocess::kExplorer);
  // Comes last, because the preview's inputs use the DEVMODE, finisher kind and paper data
  // gathered above.
  if (Universal()) ShowPagePreview(false);
}

// The height ends at the top of the preview button, so the picture does not run under the buttons:
// an area from 20 to 210 with the button at 180 gives 160. If the button cannot be found, the
// whole area counts.
SIZE CPanelDlg::PictureSize() {
  RECT button{};
  const LONG bottom = m_panelWindow && GetDlgItemClientRect(kPreviewButton, &button, m_panelWindow) ? button.top
                                                                                                  : m_pictureRect.bottom;
  return SIZE{Width(m_pictureRect), bottom - m_pictureRect.top};
}

// Only the control id in the low word is looked at, not the notification code. The dialog is
// modeless, so it is closed with DestroyWindow rather than EndDialog. The preview button leaves
// m_posterPreview as it was.
INT_PTR CPanelDlg::OnCommand(WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case IDOK:
    case IDCANCEL:
      if (m_panelWindow) DestroyWindow(m_panelWindow);
      m_panelWindow = nullptr;
      m_listWindow = nullptr;
      return 1;
    case kPrinterButton: m_mode = kPrinterPicture; break;
    case kPreviewButton: m_mode = kPagePreview; break;
    case kColourButton: m_mode = kColourSample; break;
    default: return 0;
  }
  RedrawPicture(true);
  return 1;
}

// Gathered anew for each paint, so the preview follows the current settings. The settings pointer
// is writable because the preview writes back into the record; the paper pointer refers to this
// object's member. Without a DEVMODE the page counts as portrait.
PreviewInputs CPanelDlg::Inputs() {
  PreviewInputs in;
  in.settings = reinterpret_cast<uint8_t*>(m_pPrivateRecord);
  in.pageOrientation = m_devMode ? m_devMode->dmOrientation : DMORIENT_PORTRAIT;
  in.model = m_printerData ? reinterpret_cast<const uint8_t*>(m_printerData->GetModelInfo()) : nullptr;
  in.paper = &m_paper;
  in.colors = kColors;
  in.posterPreview = m_posterPreview;
  in.posterGrid = m_posterGrid;
  in.finisherKind = m_finisherKind;
  in.pictureModule = ResourceModule();
  return in;
}

void CPanelDlg::OnPaint() {
  if (!m_panelWindow) return;
  PAINTSTRUCT paint{};
  // BeginPaint validates the invalid region and needs its EndPaint on every path; without it
  // Windows would keep sending WM_PAINT.
  HDC dc = BeginPaint(m_panelWindow, &paint);
  if (m_mode == kPagePreview) {
    RECT button{};
    GetDlgItemClientRect(kPreviewButton, &button, m_panelWindow);
    m_preview.Paint(Inputs(), dc, m_pictureRect, Height(button));
    DrawPdlIcon(dc);
  } else if (m_mode == kPrinterPicture) {
    PaintPrinterPicture(dc);
  } else {
    PaintColorSample(dc);
  }
  EndPaint(m_panelWindow, &paint);
}

void CPanelDlg::PaintPrinterPicture(HDC dc) {
  preview::FillColor(dc, m_pictureRect, kColors.background);
  // "off" means there is no picture object or its state is 0; only then is the no-picture box
  // drawn. If the image merely fails the checks below, the plain background stays.
  const bool off = !m_media3D || m_media3D->State() == 0;
  const uint8_t* picture = nullptr;
  uint32_t size = 0;
  if (m_showMediaPicture && m_media3D && !m_media3D->Picture().empty()) {
    picture = m_media3D->Picture().data();
    size = static_cast<uint32_t>(m_media3D->Picture().size());
  } else if (!m_showMediaPicture && m_view3D) {
    picture = m_view3D->GetBitmap();
    size = m_view3D->GetBitmapSize();
  }
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  if (picture && size >= sizeof file + sizeof info) {
    // The headers are copied out because the byte data need not be aligned for them. If the image
    // is too short, both stay zero and the size checks below reject it.
    std::memcpy(&file, picture, sizeof file);
    std::memcpy(&info, picture + sizeof file, sizeof info);
  }
  // The picture is drawn only when its bits lie wholly in the image: its top rows, as many as
  // fit above the mode buttons, at the picture area's width or its own when narrower.
  const int64_t rows = std::abs(static_cast<int64_t>(info.biHeight));
  // Bitmap rows are padded to 4 bytes: 101 pixels at 24 bits are 2424 bits, and (2424 + 31) / 32 *
  // 4 gives 304 bytes for 303 bytes of pixels.
  const int64_t stride = (static_cast<int64_t>(info.biWidth) * info.biBitCount + 31) / 32 * 4;
  const bool whole = picture && info.biWidth > 0 && rows > 0 && file.bfOffBits >= sizeof file + sizeof info &&
                     file.bfOffBits <= size && stride * rows <= static_cast<int64_t>(size - file.bfOffBits);
  if (whole) {
    RECT button{};
    GetDlgItemClientRect(kPreviewButton, &button, m_panelWindow);
    const int lines = static_cast<int>(std::min<int64_t>(button.top - m_pictureRect.top, rows));
    const int width = static_cast<int>(std::min<int64_t>(Width(m_pictureRect), info.biWidth));
    // A positive height means the rows are stored bottom up and the source y counts from the
    // bottom. To show the top 220 of 300 rows the source starts at 80; a top-down image starts at
    // 0.
    const int top = info.biHeight > 0 ? static_cast<int>(rows) - lines : 0;
    // The header with its colour table, and the bits, copied out of the file image: neither
    // lies at an aligned offset in it.
    std::vector<uint32_t> header((file.bfOffBits - sizeof file + 3) / 4);
    // The word vector gives the header its alignment, its size rounded up to whole words: with the
    // bits at offset 54, 54 - 14 = 40 bytes take 10 words. A colour table between header and bits
    // is copied along.
    std::memcpy(header.data(), picture + sizeof file, file.bfOffBits - sizeof file);
    const std::vector<uint8_t> bits(picture + file.bfOffBits, picture + file.bfOffBits + stride * rows);
    StretchDIBits(dc, m_pictureRect.left, m_pictureRect.top, width, lines, 0, top, width, lines, bits.data(),
                  reinterpret_cast<const BITMAPINFO*>(header.data()), DIB_RGB_COLORS, SRCCOPY);
  } else if (off) {
    // The no-picture box: black with two centred lines of text.
    preview::FillColor(dc, m_pictureRect, RGB(0, 0, 0));
    HFONT font = preview::MenuFont(dc, u"Arial", 20, 600, 20);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    const int cx = (m_pictureRect.left + m_pictureRect.right) / 2;
    const int cy = (m_pictureRect.top + m_pictureRect.bottom) / 2;
    const UINT align = SetTextAlign(dc, TA_CENTER | TA_BASELINE);
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF colour = SetTextColor(dc, kColors.shadow);
    WCHAR text[kTextChars];
    for (uint32_t id : {kNoPictureFirst, kNoPictureSecond}) {
      Load(id, text);
      int length = 0;
      while (text[length]) ++length;
      // The baselines lie 20 pixels above the centre and on it; TA_CENTER makes cx the middle of
      // each line.
      TextOutW(dc, cx, id == kNoPictureFirst ? cy - 20 : cy, text, length);
    }
    // The DC's text state is put back because the icons are drawn into the same DC afterwards. The
    // font must be selected out before it can be deleted.
    SetTextColor(dc, colour);
    SetBkMode(dc, mode);
    SetTextAlign(dc, align);
    if (font) {
      SelectObject(dc, old);
      DeleteObject(font);
    }
  }
  if (IsJobStorageAvailable() && JobStorageSet()) {
    // Only the DC is filled in, as painting is already under way in OnPaint; a second BeginPaint
    // would find the region validated and clip everything away.
    PAINTSTRUCT paint{};
    paint.hdc = dc;
    DrawPngInControl(m_panelWindow, &paint, kJobStoragePicture, kJobStorageIcon);
    m_jobStorageIconShown = true;
  }
  DrawPdlIcon(dc);
}

void CPanelDlg::PaintColorSample(HDC dc) {
  // Made at the first paint in this mode and then kept, so a panel that never shows the sample
  // does not create it.
  if (!m_colorSample) m_colorSample = std::make_unique<CColorPreview>(m_pCollection, m_panelWindow);
  RECT button{};
  GetDlgItemClientRect(kColourButton, &button, m_panelWindow);
  // The last inset adds the height of the colour button to the margin of 11, which keeps the
  // sample clear of the mode buttons: a button 24 high gives 35.
  const int32_t insets[4] = {11, 11, 11, 11 + Height(button)};
  const COLORREF background = kColors.background;
  m_colorSample->Draw(dc, kPicture, insets, &background, true);
  DrawPdlIcon(dc);
}
