/*
 * Runs the poster page from building its panel to painting its preview. SetUpPanel caches pointers
 * to the DEVMODE, the driver settings and the poster record, and LoadControls copies the record
 * into m_tab, which then feeds the controls and the preview. OnCommand changes that working copy
 * and ends most commands with UpdateControlStates; OnKillActive hands it to postertab::LeavePage,
 * which checks it and writes it back. Until m_bInitialised is set, commands are dropped and
 * neither the preview nor the logo is drawn. m_bLoading marks text the page itself puts into the
 * list edit, so that it is not taken for typing.
 */
#include "tab/PosterTab.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dialogs/AdvPosterDlg.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/CustomPaperList.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "uikit/Binding.h"
#include "umuipt/ApiUIManager.h"

namespace pb = posterblock;

namespace {

constexpr uint16_t kLangArabic = 1, kLangHebrew = 13, kLangJapanese = 17, kLangKorean = 18, kLangRussian = 25, kLangFarsi = 41,
                   kLangSimplifiedChinese = 0xC0, kLangTraditionalChinese = 0xC1;
constexpr uint16_t kPaperCategory = 3;
constexpr int kGap = 4;  // pixels between the preview's pieces
constexpr int kPictureWidth = 117, kPictureHeight = 151;

struct TextEntry {
  int control;
  uint16_t string;
};
constexpr TextEntry kPanelTexts[] = {{1074, 3301}, {1076, 3302}, {1053, 3303}, {1086, 3304},
                                     {1087, 3305}, {1075, 3306}, {1052, 3307}, {1085, 3308},
                                     {1040, 3309}, {1007, 3310}, {1005, 3311}};

// The language key: the primary language, 0xC0 and 0xC1 for the Chinese scripts.
uint16_t Key(uint16_t id) {
  if (id == kLangSimplifiedChinese || id == kLangTraditionalChinese) return id;
  const uint16_t primary = PRIMARYLANGID(id);
  // The Chinese scripts share primary language 4, so the full id decides: 0x0804 and 0x1004 are
  // simplified, while 0x0404 and the remaining ids, a bare 4 included, count as traditional.
  if (primary == 4) return (id == 0x0804 || id == 0x1004) ? kLangSimplifiedChinese : kLangTraditionalChinese;
  return primary;
}

bool IsWindows2000() {
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  // A failed version query counts as Windows 2000 or later.
  return !GetVersionExW(&v) || v.dwMajorVersion > 4;
}

// Stops at the first zero or after chars characters, so the text need not be terminated.
std::u16string Wide(const WCHAR* text, size_t chars) {
  size_t n = 0;
  while (n < chars && text[n]) ++n;
  return std::u16string(reinterpret_cast<const char16_t*>(text), n);
}

// The sample photograph the preview cuts: a sky from white to blue over green hills with a
// red house, or the same in grey. Made at the picture's size, a top-down 32-bit DIB.
HBITMAP MakeSamplePicture(bool colour) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kPictureWidth;
  info.bmiHeader.biHeight = -kPictureHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return bitmap;
  auto* px = static_cast<uint32_t*>(bits);
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kPictureWidth; ++x) {
      int r, g, b;
      // The hill line is a parabola repeated every 60 pixels: at x = 30 it lies at 95, at x = 0 it
      // is 12 lower, at 107. Rows count downwards, so a larger y lies inside the hill.
      const int hill = 95 + static_cast<int>(12.0 * ((x % 60) - 30) * ((x % 60) - 30) / 900.0);
      if (y > hill) {
        r = 40, g = 140 - (y - hill) / 2, b = 50;
      } else {
        r = 255 - y, g = 255 - y / 2, b = 255;
      }
      if (x >= 30 && x < 60 && y >= 85 && y < 115) r = 200, g = 40, b = 40;
      if ((x - 85) * (x - 85) + (y - 30) * (y - 30) < 150) r = 255, g = 210, b = 0;
      // Weighted grey: the house's 200, 40, 40 becomes (6000 + 2360 + 440) / 100 = 88.
      if (!colour) r = g = b = (r * 30 + g * 59 + b * 11) / 100;
      // Blue goes in the lowest byte, as a 32-bit DIB expects. Four bytes a pixel need no row
      // padding, so y * kPictureWidth reaches the row directly.
      px[y * kPictureWidth + x] = static_cast<uint32_t>(b | (g << 8) | (r << 16));
    }
  return bitmap;
}

}  // namespace

ApiControlSetPoster::ApiControlSetPoster(CApiCtrlSetCollection* collection, HMODULE module)
    : m_pCollection(collection), m_hModule(module) {}

ApiControlSetPoster::~ApiControlSetPoster() = default;

CApiPrinterData* ApiControlSetPoster::PrinterData() const {
  return m_pCollection ? m_pCollection->GetPrinterData() : nullptr;
}

uint16_t ApiControlSetPoster::TemplateFor(uint16_t languageId, bool windows2000) {
  switch (Key(languageId)) {
    case kLangArabic:
    case kLangHebrew:
    case kLangFarsi: return kTemplateRightToLeft;
    case kLangJapanese: return kTemplateJapanese;
    case kLangKorean: return kTemplateKorean;
    case kLangSimplifiedChinese: return kTemplateSimplifiedChinese;
    case kLangTraditionalChinese: return kTemplateTraditionalChinese;
    case kLangRussian:
    default: return windows2000 ? kTemplate : kTemplateOld;
  }
}

// The override of the set-up data, except for the languages that keep the interface's own
// (their override is cleared).
uint16_t ApiControlSetPoster::Language() const {
  CApiPrinterData* pd = PrinterData();
  if (!pd) return 0x409;
  const uint16_t ui = pd->GetUILanguage();
  if (SetupData* setup = pd->GetSetupData()) {
    // Asking for the language can write to the set-up data: for these keys the override switch is
    // turned off before it is read, so the interface language is returned. GetPanelSize and
    // CreatePanel both come through here.
    const uint16_t key = Key(ui);
    if (key == kLangJapanese || key == kLangKorean || key == kLangHebrew || key == kLangSimplifiedChinese || key == kLangTraditionalChinese)
      WriteField(setup, SetupField::LanguageOverrideOn, uint8_t{0});
    if (ReadField(setup, SetupField::LanguageOverrideOn))
      return static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride) & 0xFFFF);
  }
  return ui;
}

std::u16string ApiControlSetPoster::String(uint16_t id) const {
  // The buffer is zeroed and one character longer than the length passed on, so without printer
  // data the result is an empty string.
  WCHAR text[261] = {};
  if (CApiPrinterData* pd = PrinterData()) pd->LoadString(id, text, 260, nullptr, false);
  return Wide(text, 260);
}

SIZE ApiControlSetPoster::GetPanelSize() {
  // Measuring and creating choose the template by the same rule, so the size reported belongs to
  // the panel that is later made, as long as the language stays the same.
  return m_page.Measure(
      m_hModule, [this] { return TemplateFor(Language(), IsWindows2000()); }, PanelProc, this,
      "ApiControlSetPoster::GetPanelSize");
}

bool ApiControlSetPoster::CreatePanel(HWND parent) {
  return m_page.Create(
      parent, m_position, m_hModule, [this] { return TemplateFor(Language(), IsWindows2000()); }, PanelProc, this,
      [this] { return SetUpPanel(); }, "ApiControlSetPoster::CreatePanel");
}

bool ApiControlSetPoster::SetUpPanel() {
  if (m_bInitialised) return true;
  CApiPrinterData* pd = PrinterData();
  if (!pd) return false;
  // The texts are set before the record is looked for, so a panel that cannot be filled still
  // shows them.
  for (const TextEntry& e : kPanelTexts) SetDlgItemTextW(Panel(), e.control, String(e.string).c_str());
  m_pDevMode = pd->GetDevMode();
  m_pSettings = pd->GetDriverSettings();
  m_pRecord = m_pDevMode ? reinterpret_cast<uint8_t*>(pd->FindDevModeRecord(pb::kId, pb::kSubId)) : nullptr;
  // Without these the controls stay as the template has them; the next creation tries again.
  if (!m_pDevMode || !m_pSettings || !m_pRecord || !pd->GetModelInfo()) return true;
  // Turns a control's screen rectangle into panel coordinates, which painting and invalidating
  // use. A template without the control leaves the rectangle empty.
  auto clientRect = [this](int id, RECT* r) {
    HWND control = GetDlgItem(Panel(), id);
    if (!control) return;
    GetWindowRect(control, r);
    MapWindowPoints(nullptr, Panel(), reinterpret_cast<POINT*>(r), 2);
  };
  clientRect(kPreview, &m_previewRect);
  clientRect(kLogo, &m_logoRect);
  LoadControls();
  ShowWindow(GetDlgItem(Panel(), kInformation), SW_HIDE);
  ShowWindow(GetDlgItem(Panel(), kRestore), SW_HIDE);
  EnableWindow(GetDlgItem(Panel(), kRestore), FALSE);
  // Set last: filling the controls above sends notifications, and OnPanelMessage drops commands
  // until this flag is up.
  m_bInitialised = true;
  return true;
}

void ApiControlSetPoster::LoadControls() {
  if (!m_pRecord || !Panel()) return;
  // Setting the edit's text below raises EN_CHANGE at once; without the flag OnCommand would treat
  // the stored list as typed and might filter it.
  m_bLoading = true;
  m_tab.layout = ReadField(m_pRecord, pb::Layout);
  FillSizeList();
  m_tab.format = ReadField(m_pRecord, pb::PrintFormat);
  ShowPrintFormat();
  m_tab.range = ReadField(m_pRecord, pb::PrintRange);
  const char* list = FieldText(m_pRecord, pb::PageList);
  // The length is bounded by the field's size, so a list that fills it without a terminator is not
  // read past its end.
  m_tab.list.assign(list, strnlen(list, pb::PageList.end() - pb::PageList.offset));
  ShowPrintRange();
  SendDlgItemMessageW(Panel(), kPageList, EM_LIMITTEXT, kPageListChars, 0);
  SetDlgItemTextA(Panel(), kPageList, m_tab.list.c_str());
  m_bLoading = false;
  UpdateControlStates();
}

void ApiControlSetPoster::FillSizeList() {
  HWND list = GetDlgItem(Panel(), kSizeList);
  // LoadControls runs again at each activation, so the old items have to go or the sizes would be
  // listed twice.
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  int select = -1;
  for (uint32_t n = 1; n <= pb::kMaxSide; ++n) {
    const std::string text = postertab::SizeItemText(n);
    const LRESULT at = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at < 0) break;
    // The layout travels as item data, 0x30003 for 3 x 3, so later code does not depend on an
    // item's position in the list.
    const uint32_t data = n << 16 | n;
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(data));
    if (data == m_tab.layout) select = static_cast<int>(at);
  }
  // A layout of none of the sizes shows the first item and stays until the user chooses.
  SendMessageW(list, CB_SETCURSEL, select < 0 ? 0 : select, 0);
}

void ApiControlSetPoster::ShowPrintFormat() {
  // An unknown format becomes poster pages in the working copy, and reaches the record when the
  // page is left.
  if (m_tab.format > pb::kPosterAndProof) m_tab.format = pb::kPosterPages;
  const int chosen = m_tab.format == pb::kProofSheet ? kProofSheet
                     : m_tab.format == pb::kPosterAndProof ? kPosterAndProof
                                                           : kPosterPages;
  // Clears the marks in the id range 1053 to 1087. That range also takes in kListedSheets (1085),
  // so ShowPrintRange has to run after this, as it does in LoadControls.
  CheckRadioButton(Panel(), kPosterPages, kPosterAndProof, 0);
  for (int id : {kPosterPages, kProofSheet, kPosterAndProof})
    CheckDlgButton(Panel(), id, id == chosen ? BST_CHECKED : BST_UNCHECKED);
}

void ApiControlSetPoster::ShowPrintRange() {
  if (m_tab.range > pb::kListedTiles) m_tab.range = pb::kAllTiles;
  CheckDlgButton(Panel(), kAllSheets, m_tab.range == pb::kAllTiles ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(Panel(), kListedSheets, m_tab.range == pb::kListedTiles ? BST_CHECKED : BST_UNCHECKED);
}

void ApiControlSetPoster::UpdateControlStates() {
  HWND panel = Panel();
  // With one sheet there is nothing to choose but the size, so the controls below are greyed. The
  // list edit and its hint also need the listed range to be chosen.
  const bool poster = m_tab.layout != pb::kOneByOne;
  EnableWindow(GetDlgItem(panel, kSizeList), TRUE);
  for (int id : {kFormatCaption, kPosterPages, kProofSheet, kPosterAndProof, kRangeCaption, kAllSheets})
    EnableWindow(GetDlgItem(panel, id), poster);
  EnableWindow(GetDlgItem(panel, kListedSheets), poster && m_tab.format != pb::kProofSheet);
  const bool list = poster && m_tab.range == pb::kListedTiles;
  EnableWindow(GetDlgItem(panel, kPageList), list);
  EnableWindow(GetDlgItem(panel, kPageListHint), list);
  EnableWindow(GetDlgItem(panel, kAdvanced), poster);
}

bool ApiControlSetPoster::OnSetActive() {
  CApiPrinterData* pd = PrinterData();
  if (!pd || !m_pDevMode || !m_pSettings || !m_pRecord || !pd->GetSetupData()) return true;
  // Reloading replaces the working copy with the record's values, so changes made to the record
  // while another page was showing appear here.
  LoadControls();
  LoadPaperSizes();
  return true;
}

bool ApiControlSetPoster::OnKillActive() {
  // Without a record or a finished set-up there is nothing to write back, and the page may be
  // left.
  if (!m_pRecord || !m_bInitialised) return true;
  postertab::ListCheck why = postertab::ListCheck::kValid;
  if (!postertab::LeavePage(m_tab, m_pRecord, m_pSettings, m_pDevMode, &why)) {
    // In mode 3 no message appears, but the page still refuses to be left and the focus still goes
    // to the list.
    if (m_pCollection && m_pCollection->GetUIManager() && m_pCollection->GetUIManager()->GetApiMode() != 3) {
      // The message names the list it refuses.
      std::u16string text = String(kBadPageList);
      if (const size_t at = text.find(u"%s"); at != std::u16string::npos)
        text.replace(at, 2, std::u16string(m_tab.list.begin(), m_tab.list.end()));
      const std::u16string caption = String(kTitleString);
      MessageBoxW(Panel(), text.c_str(), caption.c_str(), MB_ICONWARNING);
    }
    SetFocus(GetDlgItem(Panel(), kPageList));
    // Selecting the whole list lets the user's next typing replace it.
    SendDlgItemMessageW(Panel(), kPageList, EM_SETSEL, 0, -1);
    return false;
  }
  return true;
}

void ApiControlSetPoster::Refresh(CApiPrinterData* printerData) {
  if (!printerData) return;
  // The record lies inside the DEVMODE, so the cached pointers are fetched again together;
  // OnKillActive writes through them. The reload that follows drops choices not yet written.
  m_pSettings = printerData->GetDriverSettings();
  m_pDevMode = printerData->GetDevMode();
  m_pRecord = m_pDevMode ? reinterpret_cast<uint8_t*>(printerData->FindDevModeRecord(pb::kId, pb::kSubId)) : nullptr;
  if (m_pSettings && m_pDevMode && m_pRecord && Panel() && m_bInitialised) LoadControls();
}

// The selected paper's width and length: a model paper by the settings' paper index, past the
// model's papers a custom paper. Sizes stay as they were when the index names neither.
void ApiControlSetPoster::LoadPaperSizes() {
  CApiPrinterData* pd = PrinterData();
  if (!pd || !m_pSettings) return;
  const int papers = pd->CountCapabilities(kPaperCategory);
  if (papers <= 0) return;
  const uint16_t index = ReadField(m_pSettings, SETTINGS_FIELD(PaperSizeIndex));
  // With 10 model papers, indexes 0 to 9 name a model paper and index 12 names custom paper 2.
  if (index < papers) {
    const ModelCapabilityRecord* paper = pd->FindCapability(kPaperCategory, index);
    // A capability record too short to hold the length field is not read, and the earlier sizes
    // stay.
    if (!paper || paper->dwLength < modelrec::Paper::Length.end()) return;
    m_paperWidth = ReadField(paper, modelrec::Paper::Width);
    m_paperLength = ReadField(paper, modelrec::Paper::Length);
    return;
  }
  custompaperlist::Extent extent;
  if (!custompaperlist::ReadExtent(pd, index - papers, &extent)) return;
  m_paperWidth = extent.width;
  m_paperLength = extent.length;
}

void ApiControlSetPoster::RepaintPreview(bool erase) {
  InvalidateRect(Panel(), &m_previewRect, erase ? TRUE : FALSE);
  // Makes the panel paint now instead of when the message queue next runs empty.
  UpdateWindow(Panel());
}

void ApiControlSetPoster::OnCommand(int id, int code) {
  HWND panel = Panel();
  switch (id) {
    case kSizeList: {
      // Acts when a choice is confirmed, not while the user moves through the open list.
      if (code != CBN_SELENDOK) return;
      HWND list = GetDlgItem(panel, kSizeList);
      LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
      if (at < 0) SendMessageW(list, CB_SETCURSEL, 0, 0), at = 0;
      m_tab.layout = static_cast<uint32_t>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
      RepaintPreview(true);
      break;
    }
    case kPosterPages: m_tab.format = pb::kPosterPages; break;
    case kPosterAndProof: m_tab.format = pb::kPosterAndProof; break;
    case kProofSheet:
      // A proof sheet is one sheet: there is no list of sheets to print.
      m_tab.format = pb::kProofSheet;
      m_tab.range = pb::kAllTiles;
      m_tab.list.clear();
      // The range and list were reset above, so the buttons have to follow. The final
      // UpdateControlStates then greys the listed-sheets button and the edit.
      ShowPrintRange();
      SetDlgItemTextA(panel, kPageList, "");
      break;
    case kAllSheets:
      m_tab.range = pb::kAllTiles;
      m_tab.list.clear();
      SetDlgItemTextA(panel, kPageList, "");
      break;
    case kListedSheets:
      m_tab.range = pb::kListedTiles;
      // The edit has to be enabled before it is given the focus, since a disabled window cannot
      // take keyboard input.
      UpdateControlStates();
      SetFocus(GetDlgItem(panel, kPageList));
      SendDlgItemMessageW(panel, kPageList, EM_SETSEL, 0, -1);
      break;
    case kPageList: {
      // Text set by LoadControls or by the restoring step below is not typing, and a single sheet
      // keeps its list untouched.
      if (code != EN_CHANGE || m_bLoading || m_tab.layout == pb::kOneByOne) return;
      char text[kPageListChars + 1] = {};
      GetDlgItemTextA(panel, kPageList, text, kPageListChars + 1);
      // Only the characters are checked while typing, so an unfinished "3," is accepted; its form
      // and tile numbers are judged in OnKillActive.
      if (postertab::IsPageListText(text)) {
        m_tab.list = text;
        break;
      }
      // The character just typed goes: the previous list back, the caret before it.
      DWORD start = 0;
      SendDlgItemMessageW(panel, kPageList, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
      // Putting the old list back raises EN_CHANGE again, which the flag makes this case ignore.
      m_bLoading = true;
      SetDlgItemTextA(panel, kPageList, m_tab.list.c_str());
      m_bLoading = false;
      // Typing x after "12" leaves the caret at 3, so it returns to 2. The test for zero keeps the
      // unsigned subtraction from wrapping.
      const WPARAM caret = start > 0 ? start - 1 : 0;
      SendDlgItemMessageW(panel, kPageList, EM_SETSEL, caret, static_cast<LPARAM>(caret));
      break;
    }
    case kAdvanced: OnAdvanced(); break;
    default: return;
  }
  UpdateControlStates();
}

void ApiControlSetPoster::OnAdvanced() {
  CApiPrinterData* pd = PrinterData();
  // The dialog works on the DEVMODE's record itself, looked up afresh, not on the page's working
  // copy.
  uint8_t* record = pd ? reinterpret_cast<uint8_t*>(pd->FindDevModeRecord(pb::kId, pb::kSubId)) : nullptr;
  if (!record) return;
  CAdvPosterDlg dialog(record);
  (void)dialog.DoModal(Panel(), m_pSettings, m_pCollection, m_hModule);
  RepaintPreview(false);
}

void ApiControlSetPoster::Paint(HDC dc) {
  // RectVisible spares the drawing when the part to be repainted does not touch the preview.
  if (Panel() && m_bInitialised && RectVisible(dc, &m_previewRect)) PaintPreview(dc);
  PaintLogo(dc);
}

void ApiControlSetPoster::PaintPreview(HDC dc) {
  const int w = m_previewRect.right - m_previewRect.left, h = m_previewRect.bottom - m_previewRect.top;
  const int x0 = m_previewRect.left, y0 = m_previewRect.top;
  if (w <= 0 || h <= 0) return;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP canvas = CreateCompatibleBitmap(dc, w, h);
  if (!memory || !canvas) {
    if (canvas) DeleteObject(canvas);
    if (memory) DeleteDC(memory);
    return;
  }
  HGDIOBJ oldCanvas = SelectObject(memory, canvas);
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  const RECT all{0, 0, w, h};
  FillRect(memory, &all, grey);
  BitBlt(dc, x0, y0, w, h, memory, 0, 0, SRCCOPY);
  // The canvas must leave the memory DC before it can be deleted; the same DC then serves the
  // picture.
  SelectObject(memory, oldCanvas);
  DeleteObject(grey);
  DeleteObject(canvas);

  const ModelRecord* model = PrinterData() ? PrinterData()->GetModelInfo() : nullptr;
  // A colour device shows the colour picture.
  const bool colour = model && ReadBit(model, modelrec::ModelBit::ColourDevice);
  HBITMAP picture = MakeSamplePicture(colour);
  if (!picture) {
    DeleteDC(memory);
    return;
  }
  HGDIOBJ oldPicture = SelectObject(memory, picture);
  const int bw = kPictureWidth, bh = kPictureHeight;
  // The paper's shape, turned for landscape; an unread or empty size keeps the picture's own.
  double aspect = static_cast<double>(bw) / bh;
  if (m_paperWidth && m_paperLength) {
    const bool portrait = !m_pDevMode || m_pDevMode->dmOrientation == DMORIENT_PORTRAIT;
    aspect = portrait ? static_cast<double>(m_paperWidth) / m_paperLength
                      : static_cast<double>(m_paperLength) / m_paperWidth;
  }
  const double aw = w - 41, ah = h - 50;
  // The largest area of the paper's shape that fits: with 200 x 200 available and an aspect of
  // 0.75, the width shrinks to 150; with an aspect of 2 the height shrinks to 100.
  double fw = aw, fh = ah;
  if (aw / ah > aspect) fw = ah * aspect;
  else if (aw / ah < aspect) fh = aw / aspect;
  const uint32_t c = m_tab.layout & 0xFFFF, r = m_tab.layout >> 16;
  // FillSizeList lets a layout it does not list stay in m_tab, so the counts are bounded here. A
  // zero would otherwise divide by zero below.
  const int columns = c >= 1 && c <= pb::kMaxSide ? static_cast<int>(c) : 1;
  const int rows = r >= 1 && r <= pb::kMaxSide ? static_cast<int>(r) : 1;
  int ox = static_cast<int>((w - fw) / 2), oy = static_cast<int>((h - fh) / 2);
  int sx = 0, sy = 0;
  if (ox < 0) sx = -ox, ox = 0;
  if (oy < 0) sy = -oy, oy = 0;
  // Moves the start back by half the gaps to keep the pieces centred: 3 columns have two gaps of 4
  // pixels, 8 in all, so the shift is 4.
  ox = x0 + ox - (2 * columns - 2);
  oy = y0 + oy - (2 * rows - 2);

  NONCLIENTMETRICSW metrics{};
  // SystemParametersInfoW goes by this size, so it has to be set before the call.
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  LOGFONTW face = metrics.lfMenuFont;
  face.lfWeight = 800;
  face.lfItalic = 0;
  const bool ansi = m_pCollection && m_pCollection->GetUIManager() && m_pCollection->GetUIManager()->GetApiMode() == 3;
  // Four or more pieces a side leave little room for the numbers: mode 3 then shrinks the font to
  // four fifths, while the other modes leave out their enlargement by a quarter.
  const bool many = columns >= 4 || rows >= 4;
  if (ansi) {
    std::memcpy(face.lfFaceName, u"Arial", sizeof u"Arial");
    if (many) face.lfHeight = face.lfHeight * 4 / 5;
  } else if (!many) {
    face.lfHeight = static_cast<LONG>(face.lfHeight * 1.25);
  }
  HFONT font = CreateFontIndirectW(&face);
  HGDIOBJ oldFont = SelectObject(dc, font);
  const COLORREF oldText = SetTextColor(dc, RGB(255, 255, 255));
  HBRUSH light = CreateSolidBrush(RGB(250, 250, 250));
  HGDIOBJ oldBrush = SelectObject(dc, light);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
  SetStretchBltMode(dc, COLORONCOLOR);

  int n = 1;
  for (int j = 0; j < rows; ++j) {
    // Sums the piece widths cut to whole pixels, so each piece starts where the previous one ended
    // plus the gap: a width of 100 in 3 columns gives 0, 33 and 66.
    int a = 0;
    for (int k = 0; k < columns; ++k) {
      StretchBlt(dc, ox + kGap * k + a, static_cast<int>(oy + kGap * j + fh * j / rows), static_cast<int>(fw / columns),
                 static_cast<int>(fh / rows), memory, sx + bw * k / columns, sy + bh * j / rows, bw / columns,
                 bh / rows, SRCCOPY);
      // Numbers appear once there is more than one row and more than one column, so a single sheet
      // has none.
      if (columns != 1 && rows != 1) {
        char label[12];
        std::snprintf(label, sizeof label, "%d", n);
        // Two digits are wider, so from 10 on the number starts further left in its piece.
        const double f = n < 10 ? 0.4 : 0.3;
        TextOutA(dc, static_cast<int>(ox + kGap * k + fw * (k + f) / columns),
                 static_cast<int>(oy + kGap * j + fh * (j + 0.4) / rows), label, static_cast<int>(std::strlen(label)));
      }
      a = static_cast<int>(a + fw / columns);
      ++n;
    }
  }
  // The DC gets its old objects back before the font, brush and picture are deleted, because GDI
  // objects must not be deleted while selected.
  SetBkColor(dc, oldBack);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldBrush);
  SetTextColor(dc, oldText);
  SelectObject(dc, oldFont);
  DeleteObject(light);
  DeleteObject(font);
  SelectObject(memory, oldPicture);
  DeleteObject(picture);
  DeleteDC(memory);
}

// The module's mark: its name in white on a blue band, centred in the logo's frame with a
// pixel of margin; a model of a family shows none.
void ApiControlSetPoster::PaintLogo(HDC dc) {
  const ModelRecord* model = PrinterData() ? PrinterData()->GetModelInfo() : nullptr;
  // The logo's frame is known only after SetUpPanel has measured it.
  if (!model || ReadBit(model, modelrec::ModelBit::FamilyInForce) || !m_bInitialised) return;
  RECT band = m_logoRect;
  InflateRect(&band, -1, -1);
  if (band.right <= band.left || band.bottom <= band.top) return;
  HBRUSH blue = CreateSolidBrush(RGB(0, 70, 150));
  FillRect(dc, &band, blue);
  DeleteObject(blue);
  const COLORREF oldText = SetTextColor(dc, RGB(255, 255, 255));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, u"POSTER", -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldText);
}

INT_PTR CALLBACK ApiControlSetPoster::PanelProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  return uikit::DialogProc<ApiControlSetPoster, &ApiControlSetPoster::OnPanelMessage>(page, message, wParam, lParam);
}

INT_PTR ApiControlSetPoster::OnPanelMessage(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_COMMAND:
      if (m_bInitialised) OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint runs even when nothing will be drawn, because it validates the update region;
      // otherwise WM_PAINT would keep arriving.
      HDC dc = BeginPaint(Panel(), &paint);
      Paint(dc);
      EndPaint(Panel(), &paint);
      return 1;
    }
    // Help and context-menu requests are answered as handled, so nothing opens for them.
    case WM_HELP:
    case WM_CONTEXTMENU: return 1;
    default: return 0;
  }
}
