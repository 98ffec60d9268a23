// The About box's version page and its legal-notice page.
#include <windows.h>

#include <cstring>
#include <string>

#include "about/AboutDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "win/commctrl.h"
#include "win/dialog.h"

namespace {

// Shows the driver's module versions in a list and, from a button there, the legal notice.
// CAboutVerDlg::DoModal stores the caller's module array, and OnInitDialog turns the entries that
// pass its filter into Row objects owned by m_rows. The list holds no texts itself: it asks for
// them through WM_NOTIFY, and OnMessage answers from the Row whose address was stored with the
// item. The notice page is a second modal dialog that loads its text when it opens.
constexpr int kVersionTemplate = 219;
constexpr int kVersionList = 1194;
constexpr int kLegalButton = 1193;
constexpr uint16_t kVersionTitle = 160;
// Column headers in column order: file name, version, description, date, company, comments.
constexpr uint16_t kColumnHeaders[6] = {163, 162, 164, 165, 166, 167};
constexpr int kColumnWidth = 100;

constexpr int kLegalTemplate = 272;
constexpr int kNoticeText = 1508;
constexpr uint16_t kNoticeString = 2050;
constexpr uint16_t kNoticeTitle = 2052;
constexpr uint16_t kNoticeOk = 1980;
constexpr size_t kNoticeChars = 8192;
constexpr uint32_t kVietnamese = 0x2A;

// Cuts the folder off a path: "C:\drivers\a.dll" gives "a.dll". A name without a backslash comes
// back whole. The result points into the argument, so it lives no longer than that.
const char* AfterLastBackslash(const char* name) {
  const char* slash = std::strrchr(name, '\\');
  return slash ? slash + 1 : name;
}

// Copies text into the list's buffer, cut to the size the list gives.
void CopyCut(char* buffer, int capacity, const std::string& text) {
  if (!buffer || capacity <= 0) return;
  // One byte is kept for the terminator: with capacity 5, "Version" becomes "Vers".
  const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(capacity - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

}  // namespace

CAboutVerDlg::CAboutVerDlg() = default;

CAboutVerDlg::~CAboutVerDlg() = default;

INT_PTR CAboutVerDlg::DoModal(HWND parent, DriverSettingsRecord* privateRecord, CApiCtrlSetCollection* collection,
                              int count, ModuleVersionEntry* modules) {
  m_pModules = modules;
  // A null array forces the count to 0, so the loop in OnInitDialog never reads it.
  m_nModules = modules ? count : 0;
  Init(parent, privateRecord, collection);
  // OnMessage answers the narrow text request, LVN_GETDISPINFOA, so the page is run through the
  // narrow variant.
  RunModalA(ResourceModule(), MAKEINTRESOURCEA(kVersionTemplate), parent);
  return m_nResult;
}

// Counts the rows kept by the filter, which can be fewer than the modules passed to DoModal.
int CAboutVerDlg::RowCount() const { return static_cast<int>(m_rows.size()); }

INT_PTR CAboutVerDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND dialog = Window();
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(dialog); return FALSE;
    case WM_NOTIFY: {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
      // The sender and code are tested before item is read, because other notifications carry a
      // different structure behind the header. The column check keeps the index inside the six
      // texts of a Row.
      if (info->hdr.idFrom == kVersionList && info->hdr.code == static_cast<UINT>(LVN_GETDISPINFOA) &&
          (info->item.mask & LVIF_TEXT) && info->item.lParam && info->item.iSubItem >= 0 && info->item.iSubItem < 6) {
        const auto* row = reinterpret_cast<const Row*>(info->item.lParam);
        CopyCut(info->item.pszText, info->item.cchTextMax, row->texts[info->item.iSubItem]);
      }
      return FALSE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: m_nResult = 1; EndDialog(dialog, 1); break;
        case IDCANCEL: m_nResult = 0; EndDialog(dialog, 0); break;
        case kLegalButton: ShowLegalNotice(); break;
        default: break;
      }
      return FALSE;
    case WM_HELP: CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), kVersionTemplate); return TRUE;
    default: return FALSE;
  }
}

void CAboutVerDlg::OnInitDialog(HWND dialog) {
  m_hWnd = dialog;
  static const ControlTextEntry texts[] = {{kLegalButton, 2051}, {IDOK, 915}};
  SetControlTexts(dialog, texts, 2, nullptr, 0);
  WCHAR title[kTextChars] = {};
  char narrow[kNarrowTextBytes] = {};
  LoadString(kVersionTitle, title, narrow);
  SetWindowTextW(dialog, title);
  m_hList = GetDlgItem(dialog, kVersionList);
  // The columns must exist before the rows, since the cells below are set by column index.
  if (!aboutfiles::InsertListColumns(*this, m_hList, kColumnHeaders, 6, kColumnWidth)) return;
  for (int i = 0; i < m_nModules; ++i) {
    const ModuleVersionEntry& entry = m_pModules[i];
    // Only entries whose SpecialBuild is exactly "1" are listed; an empty or longer text is
    // skipped.
    if (std::strcmp(entry.SpecialBuild, "1") != 0) continue;
    auto row = std::make_unique<Row>();
    row->texts[0] = AfterLastBackslash(entry.FileName);
    row->texts[1] = entry.FileVersion;
    row->texts[2] = entry.FileDescription;
    row->texts[3] = entry.FileDate;
    row->texts[4] = entry.CompanyName;
    row->texts[5] = entry.Comments;
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    // Skipped entries make i run ahead of the list, which then appends the item at its end. If
    // modules 0 and 1 are skipped, module 2 lands at index 0, so the cells below use the returned
    // index.
    item.iItem = i;
    item.pszText = LPSTR_TEXTCALLBACKW;
    item.lParam = reinterpret_cast<LPARAM>(row.get());
    const LRESULT index = SendMessageW(m_hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // Inserting an item sets column 0 only; the other five need their own callback text. A failed
    // insert returns -1 and skips them.
    for (int column = 1; index >= 0 && column < 6; ++column) {
      LVITEMW cell{};
      cell.iSubItem = column;
      cell.pszText = LPSTR_TEXTCALLBACKW;
      SendMessageW(m_hList, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&cell));
    }
    // The list keeps the raw Row address, so the Row must outlive it. Moving the unique_ptr, or
    // growing the vector later, leaves the Row itself in place.
    m_rows.push_back(std::move(row));
  }
  ReLayOutControls(dialog, kVersionTemplate);
  ShowWindow(dialog, SW_SHOW);
}

bool CAboutVerDlg::ShowLegalNotice() {
  auto notice = std::make_unique<CAboutLglNtcDlg>();
  // The version page's window is the owner, so it stays disabled until the notice closes.
  const INT_PTR result = notice->DoModal(m_hWnd, PrivateRecord(), Collection());
  return result != 0;
}

CAboutLglNtcDlg::CAboutLglNtcDlg() = default;

CAboutLglNtcDlg::~CAboutLglNtcDlg() = default;

INT_PTR CAboutLglNtcDlg::DoModal(HWND parent, DriverSettingsRecord* privateRecord, CApiCtrlSetCollection* collection) {
  Init(parent, privateRecord, collection);
  CApiPrinterData* pd = PrinterData();
  // The low byte is the primary language: 0x042A gives 0x2A, Vietnamese, and the wide dialog.
  // Other languages, or no printer data, take the narrow one.
  if (pd && (pd->GetUILanguage() & 0xFF) == kVietnamese)
    RunModal(ResourceModule(), MAKEINTRESOURCEW(kLegalTemplate), parent);
  else
    RunModalA(ResourceModule(), MAKEINTRESOURCEA(kLegalTemplate), parent);
  return m_nResult;
}

INT_PTR CAboutLglNtcDlg::OnMessage(UINT message, WPARAM wParam, LPARAM) {
  HWND dialog = Window();
  switch (message) {
    case WM_INITDIALOG: {
      m_hWnd = dialog;
      static const ControlTextEntry texts[] = {{IDOK, kNoticeOk}};
      SetControlTexts(dialog, texts, 1, nullptr, 0);
      WCHAR title[kTextChars] = {};
      char narrow[kNarrowTextBytes] = {};
      LoadString(kNoticeTitle, title, narrow);
      SetWindowTextW(dialog, title);
      if (CApiPrinterData* pd = PrinterData()) {
        // The notice gets a buffer of 8192 characters of its own instead of the short one used for
        // titles. It starts zero-filled, so if nothing is loaded the control shows an empty text.
        std::u16string notice(kNoticeChars, u'\0');
        pd->LoadString(kNoticeString, notice.data(), kNoticeChars, nullptr, false);
        SetDlgItemTextW(dialog, kNoticeText, notice.c_str());
      }
      ReLayOutControls(dialog, kLegalTemplate);
      ShowWindow(dialog, SW_SHOW);
      return FALSE;
    }
    case WM_COMMAND:
      // Both buttons set m_nResult before EndDialog, because DoModal returns that member;
      // ShowLegalNotice turns it into true for OK and false for Cancel.
      if (LOWORD(wParam) == IDOK) {
        m_nResult = 1;
        EndDialog(dialog, 1);
      } else if (LOWORD(wParam) == IDCANCEL) {
        m_nResult = 0;
        EndDialog(dialog, 0);
      }
      return FALSE;
    default: return FALSE;
  }
}
