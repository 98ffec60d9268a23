/*
 * Runs a modal dialog that writes each pick straight into the caller's two integers and undoes
 * them at destruction unless OK was pressed. List items carry their value as item data, and both
 * the drawing and the selection code read it from there rather than from the item's position. The
 * contrast swatches are painted in the shade currently picked, so a new shade forces that list to
 * repaint. The sample page uses the picks as they stand, before OK.
 */
#include "dialogs/CalibrationDlg.h"

#include "win/dialog.h"
#include "win/gdi.h"

#include <string>

#include "featureset/SecurityPkg.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "uikit/Binding.h"

namespace sr = securityrecords;

namespace {

// Compared with the low byte of the language, for instance 0x0407 & 0xFF = 7.
constexpr int kGermanLanguage = 7, kBulgarianLanguage = 2, kRussianLanguage = 25;
constexpr int kTallerPixels = 20;

}  // namespace

// The values to restore are read here and not in DoModal, so a cancel returns to what the integers
// held at construction. Either pointer may be null: the start value is then 0 and later writes are
// skipped. The integers and the record are not copied and must outlive the dialog. An empty
// printer is replaced by the default one.
CalibrationDlg::CalibrationDlg(int* shading, int* contrast, const sr::SecurityWatermarkRecord* record,
                               SamplePrinter printer)
    : m_pShading(shading),
      m_pContrast(contrast),
      m_initialShading(shading ? *shading : 0),
      m_initialContrast(contrast ? *contrast : 0),
      m_pRecord(record),
      m_printer(printer ? std::move(printer) : SamplePrinter(&CSecurityPkg::PrintCalibrationPage)) {}

COLORREF CalibrationDlg::ShadeColour(uint32_t colourId, int shading, bool blackOnly) {
  // Any value other than 0 or 2 counts as normal, so the index stays within the three-entry
  // tables: a shading of 7 gives level 1.
  const int level = shading == 0 ? 0 : shading == 2 ? 2 : 1;
  if (!blackOnly && colourId == sr::kCyanNameId) {
    // A COLORREF is laid out as 0x00BBGGRR, so 0xFFFF00 is full blue and green without red, which
    // is cyan.
    constexpr COLORREF kCyan[3] = {0xFFFFD5, 0xFFFF95, 0xFFFF00};
    return kCyan[level];
  }
  if (!blackOnly && colourId == sr::kMagentaNameId) {
    constexpr COLORREF kMagenta[3] = {0xFFD5FF, 0xFF95FF, 0xFF00FF};
    return kMagenta[level];
  }
  constexpr COLORREF kGrey[3] = {0xE2E2E2, 0x909090, 0x2C2C2C};
  return kGrey[level];
}

uint16_t CalibrationDlg::ContrastBitmap(uint32_t colourId, int contrast) {
  // A value out of range is replaced before it is used as an index or an offset.
  const int v = contrast >= 0 && contrast <= sr::kLastContrast ? contrast : 4;
  if (colourId == sr::kCyanNameId) {
    // These ids are not in step with the contrast: 4 gives 2625 and 5 gives 2624. That is why cyan
    // has a table, while magenta and black add the value to a first id, for example 2629 + 2 =
    // 2631.
    constexpr uint16_t kCyan[9] = {2620, 2621, 2622, 2623, 2625, 2624, 2626, 2627, 2628};
    return kCyan[v];
  }
  if (colourId == sr::kMagentaNameId) return static_cast<uint16_t>(2629 + v);
  return static_cast<uint16_t>(2611 + v);
}

// With no Setup data or no settings the answer is false, and colour is shown.
bool CalibrationDlg::BlackOnly() const {
  return m_pSetup && ReadBit(m_pSetup, SetupUiFlag::MonochromeLock) && m_pSettings &&
         ReadField(m_pSettings, kSettingsColourLockLifted) == 0;
}

int CalibrationDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                            HINSTANCE module) {
  Init(parent, settings, collection, module);
  // Cleared for each run, since WM_DESTROY reads it to decide whether the caller's values are put
  // back.
  m_ok = 0;
  const INT_PTR answer =
      DialogBoxParamW(Instance(), MAKEINTRESOURCEW(ChooseTemplate()), parent,
                      &uikit::DialogProc<CalibrationDlg, &CalibrationDlg::OnMessage>, reinterpret_cast<LPARAM>(this));
  // Gives 1 for OK, 0 for cancel and -1 when the dialog could not be created.
  return answer < 0 ? -1 : static_cast<int>(answer);
}

// Adds the entries in order and selects the one whose value equals current, or the first item when
// none does. Selecting from code sends no CBN_SELCHANGE, so the caller's value stays as it was
// until the user picks something.
void CalibrationDlg::Fill(int listId, const std::vector<std::pair<uint16_t, int>>& entries, int current) {
  HWND list = GetDlgItem(m_window, listId);
  int selected = -1;
  for (const auto& [string, value] : entries) {
    std::u16string text;
    LoadString(string, &text);
    // OnDrawItem fetches the text into a buffer of 64 characters, and 39 plus the terminator fits
    // in it.
    if (text.size() > 39) text.resize(39);
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // A negative answer is an error from the list, and the remaining entries are left out.
    if (at < 0) break;
    // The value goes with the item the list made, wherever the list put it.
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), value);
    if (value == current) selected = static_cast<int>(at);
  }
  SendMessageW(list, CB_SETCURSEL, selected >= 0 ? selected : 0, 0);
}

void CalibrationDlg::OnInitDialog(HWND window) {
  m_window = window;
  const ControlText pairs[] = {{kShadingLabel, kShadingString},       {kContrastLabel, kContrastString},
                               {kHint, kHintString},                  {kPrintSample, kPrintSampleString},
                               {IDOK, 915},                           {IDCANCEL, 916},
                               {kShadingList, 0},                     {kContrastList, 0}};
  SetControlTexts(window, pairs, std::size(pairs), kCaptionString);
  RECT r{};
  GetWindowRect(GetDlgItem(window, kContrastList), &r);
  // Converting both corners in one call lets Windows keep left and right in order when the dialog
  // is mirrored. The area is stored in client coordinates, as InvalidateRect expects, and stays
  // valid because the moves below leave this list where it is.
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  m_contrastArea = r;
  Fill(kShadingList, {{kLightString, 0}, {kNormalString, 1}, {kDarkString, 2}}, m_pShading ? *m_pShading : 0);
  std::vector<std::pair<uint16_t, int>> contrasts;
  // Contrast v uses string 8150 + v, so 0 takes 8150 and 8 takes 8158.
  for (int v = 0; v <= sr::kLastContrast; ++v) contrasts.push_back({static_cast<uint16_t>(kFirstContrastString + v), v});
  Fill(kContrastList, contrasts, m_pContrast ? *m_pContrast : 0);
  const int primary = Language() & 0xFF;
  // Shifts and resizes a control relative to where it is now, in the dialog's client coordinates.
  auto move = [&](int id, int dx, int dy, int dw, int dh) {
    HWND item = GetDlgItem(window, id);
    RECT ir{};
    GetWindowRect(item, &ir);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&ir), 2);
    MoveWindow(item, ir.left + dx, ir.top + dy, ir.right - ir.left + dw, ir.bottom - ir.top + dh, TRUE);
  };
  // The window grows by 20 pixels, the buttons move down by the same amount, and the hint gains
  // the room between.
  if (primary == kGermanLanguage || primary == kBulgarianLanguage) {
    RECT w{};
    GetWindowRect(window, &w);
    SetWindowPos(window, nullptr, 0, 0, w.right - w.left, w.bottom - w.top + kTallerPixels, SWP_NOMOVE | SWP_NOZORDER);
    for (int id : {kPrintSample, IDOK, IDCANCEL}) move(id, 0, kTallerPixels, 0, 0);
    move(kHint, 0, 0, 0, kTallerPixels);
  } else if (primary == kRussianLanguage) {
    // Here the window keeps its size: the hint starts 10 pixels higher and is 20 taller, so it
    // gains 10 at the top and 10 at the bottom.
    move(kHint, 0, -10, 0, 20);
  }
}

void CalibrationDlg::DrawKeyed(HDC dc, int x, int y, uint16_t bitmapId) {
  HBITMAP picture = LoadBitmapW(Instance(), MAKEINTRESOURCEW(bitmapId));
  if (!picture) return;
  if (HDC memory = CreateCompatibleDC(dc)) {
    HGDIOBJ old = SelectObject(memory, picture);
    // The top-left pixel's colour is the picture's background, which stays unpainted.
    const COLORREF key = GetPixel(memory, 0, 0);
    for (int py = 0; py < kSwatchSize; ++py)
      for (int px = 0; px < kSwatchSize; ++px) {
        // GetPixel answers CLR_INVALID outside the bitmap, so a picture smaller than 16 x 16
        // leaves the rest of the swatch alone.
        const COLORREF c = GetPixel(memory, px, py);
        if (c != key && c != CLR_INVALID) SetPixel(dc, x + px, y + py, c);
      }
    // The picture has to leave the memory DC before it can be deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  DeleteObject(picture);
}

void CalibrationDlg::OnDrawItem(const DRAWITEMSTRUCT* item) {
  // An item id of -1 stands for an empty list or no selection, where there is no text or value to
  // fetch.
  if (!item || item->itemID == static_cast<UINT>(-1)) return;
  if (item->CtlID != static_cast<UINT>(kShadingList) && item->CtlID != static_cast<UINT>(kContrastList)) return;
  if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  HDC dc = item->hDC;
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  WCHAR text[64] = {};
  SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  // A quarter of the base width is one horizontal dialog unit. A base width of 8 gives 2 pixels,
  // so the swatch spans 2 to 18 from the item's left edge.
  const int unit = LOWORD(GetDialogBaseUnits()) / 4;
  SIZE extent{};
  GetTextExtentPoint32W(dc, text, lstrlenW(text), &extent);
  const RECT& r = item->rcItem;
  const int y = r.top + (r.bottom - r.top - extent.cy) / 2;
  // The right-to-left form mirrors the list with the rest of the dialog: the item is drawn at
  // the left-to-right places, which the mirrored list shows from its right edge.
  ExtTextOutW(dc, 2 * unit + kSwatchSize, y, ETO_OPAQUE | (RightToLeft() ? ETO_RTLREADING : 0u), &r, text,
              lstrlenW(text), nullptr);
  const int value = static_cast<int>(SendMessageW(item->hwndItem, CB_GETITEMDATA, item->itemID, 0));
  // An item of the shading list shows its own shade. Items of the contrast list share the shade
  // now picked, or the normal one when the caller gave no shading.
  const int shading = item->CtlID == static_cast<UINT>(kShadingList) ? value : (m_pShading ? *m_pShading : 1);
  const uint32_t colourId = m_pRecord ? m_pRecord->colourNameId : sr::kBlackNameId;
  HBRUSH brush = CreateSolidBrush(ShadeColour(colourId, shading, BlackOnly()));
  const int left = unit;
  RECT swatch{r.left + left, r.top + 1, r.left + left + kSwatchSize, r.top + 1 + kSwatchSize};
  // Painted after the text, because ETO_OPAQUE has just filled the whole item with the background
  // colour.
  FillRect(dc, &swatch, brush);
  DeleteObject(brush);
  if (item->CtlID == static_cast<UINT>(kContrastList)) {
    // When only black is printed, the digits' picture has to match the grey swatch, whatever
    // colour the record names.
    const uint32_t bitmapColour = BlackOnly() ? sr::kBlackNameId : colourId;
    DrawKeyed(dc, swatch.left, swatch.top, ContrastBitmap(bitmapColour, value));
  }
  if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
}

void CalibrationDlg::PrintSample() {
  if (!m_pRecord || !m_printer) return;
  // Missing integers are sent as 0. The record goes along unchanged, with contrast and shading as
  // separate arguments.
  const int sent = m_printer(PrinterData(), *m_pRecord, m_pContrast ? *m_pContrast : 0, m_pShading ? *m_pShading : 0);
  if (sent != 1) return;
  std::u16string text, caption;
  LoadString(kSampleSentString, &text);
  LoadString(kCaptionString, &caption);
  MessageBoxW(m_window, reinterpret_cast<const WCHAR*>(text.c_str()), reinterpret_cast<const WCHAR*>(caption.c_str()),
              MB_OK);
}

INT_PTR CalibrationDlg::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(window); return TRUE;
    case WM_MEASUREITEM:
      if (auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)) measure->itemHeight = kSwatchSize;
      return TRUE;
    case WM_DRAWITEM: OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == IDOK) {
        // Set before the dialog ends, because the WM_DESTROY that follows restores the start
        // values when it is still 0.
        m_ok = 1;
        EndDialog(window, 1);
      } else if (id == IDCANCEL) {
        // Escape and the title bar's close button arrive here too, as IDCANCEL.
        m_ok = 0;
        EndDialog(window, 0);
      } else if (code == CBN_SELCHANGE && (id == kShadingList || id == kContrastList)) {
        HWND list = GetDlgItem(window, id);
        const LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
        if (at >= 0) {
          const int value = static_cast<int>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
          if (id == kShadingList && m_pShading) {
            *m_pShading = value;
            // The contrast swatches are drawn in this shade, so their area is repainted at once.
            InvalidateRect(window, &m_contrastArea, TRUE);
            UpdateWindow(window);
          } else if (id == kContrastList && m_pContrast) {
            *m_pContrast = value;
          }
        }
      } else if (id == kPrintSample && code == BN_CLICKED) {
        PrintSample();
      }
      return TRUE;
    }
    case WM_HELP: return CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), kTemplate);
    case WM_DESTROY:
      // Catches an end by any route but OK. If shading started at 0 and the user picked 2, a
      // cancel writes 0 back.
      if (!m_ok) {
        if (m_pShading) *m_pShading = m_initialShading;
        if (m_pContrast) *m_pContrast = m_initialContrast;
      }
      return FALSE;
    default: return FALSE;
  }
}
