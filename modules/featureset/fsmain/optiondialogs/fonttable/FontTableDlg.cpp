// The font substitution table dialog: the component's lists shown and edited, the table
// written on OK only.
#include "optiondialogs/fonttable/FontTableDlg.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/DeviceFonts.h"
#include "printerdata/FontSubstitution.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/spooler.h"

namespace {

constexpr ControlTextEntry kFontTableTexts[] = {
    {CFontTableDlg::kShownCaption, 170}, {CFontTableDlg::kDeviceCaption, 171}, {CFontTableDlg::kDefaults, 5903}};
constexpr char16_t kFontTableFullWidthD = 0xFF24, kFontTableFullWidthF = 0xFF26;

std::u16string FontTableListText(HWND list, LRESULT index) {
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return {};
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

}  // namespace

CFontTableDlg::CFontTableDlg() : COptionDlg(kNumbers, kFontTableTexts, 3) {}

CFontTableDlg::~CFontTableDlg() = default;

std::u16string CFontTableDlg::ShownDeviceName(const WCHAR* name) {
  std::u16string text = name ? name : u"";
  if (text.size() >= 2 && text[0] == kFontTableFullWidthD && text[1] == kFontTableFullWidthF) text.replace(0, 2, u"MT");
  return text;
}

bool CFontTableDlg::OnInitDialog() {
  LoadFontLists();
  FillDeviceList();
  FillFaceList(false);
  FillShownList();
  m_ready = true;
  return true;
}

void CFontTableDlg::LoadFontLists() {
  CApiPrinterData* pd = PrinterData();
  HDC dc = GetDC(Window());
  if (!dc || !pd) {
    debugmsg::Failure("CFontTableDlg::LoadFontLists", dc ? "no printer data" : "no device context");
    if (dc) ReleaseDC(Window(), dc);
    return;
  }
  m_fonts.reset(new (std::nothrow) CFontSubstitution(dc, pd));
  if (m_fonts) {
    // The lists only: a printer without a stored table shows the default one, which is
    // stored with the user's OK, not by looking at it.
    (void)m_fonts->EnsureFontLists();  // answers 0; empty lists show an empty table
    m_faceCount = m_fonts->GetTrueTypeFontCount();
    m_deviceCount = m_fonts->GetDeviceFontCount();
    CDeviceFonts* database = pd->GetDeviceFonts();
    m_numberCount = database ? database->GetFontCount() : 0;
  } else {
    debugmsg::Failure("CFontTableDlg::LoadFontLists", "out of memory");
  }
  ReleaseDC(Window(), dc);
}

int CFontTableDlg::TextWidth(HWND list, const std::u16string& text) {
  HDC dc = GetDC(list);
  if (!dc) return 0;
  HGDIOBJ old = TextFont() ? SelectObject(dc, TextFont()) : nullptr;
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  if (old) SelectObject(dc, old);
  ReleaseDC(list, dc);
  return size.cx;
}

void CFontTableDlg::FillDeviceList() {
  HWND list = GetDlgItem(Window(), kDeviceFonts);
  if (!list) return;
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kNone));
  SendMessageW(list, LB_SETITEMDATA, 0, 0);
  if (TextFont()) SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(TextFont()), FALSE);
  int widest = TextWidth(list, kNone);
  for (uint32_t p = 1; p <= m_deviceCount; ++p) {
    const std::u16string name = ShownDeviceName(m_fonts->GetDeviceFonts()[p - 1]);
    const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(p));
    widest = std::max(widest, TextWidth(list, name));
  }
  SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
}

void CFontTableDlg::FillFaceList(bool defaults) {
  HWND list = GetDlgItem(Window(), kFaces);
  if (!list || !m_fonts) return;
  uint32_t count = 0;
  const FontSubstitutionEntry* table = m_fonts->LoadTable(&count, defaults || !m_fonts->HasStoredTable());
  if (!table) count = 0;
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (uint32_t i = 0; i < m_faceCount; ++i) {
    const WCHAR* face = m_fonts->GetTrueTypeFonts()[i];
    const LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face));
    LPARAM number = 0;
    // The first entry of a face counts; a face the table names twice keeps its first font.
    for (uint32_t e = 0; e < count; ++e) {
      if (CFontSubstitution::CompareFaceNames(table[e].szTrueTypeFace, face) == 0) {
        number = table[e].wDeviceFont;
        break;
      }
    }
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), number);
  }
}

uint32_t CFontTableDlg::PositionOfNumber(LPARAM number) const {
  if (!m_fonts || number <= 0 || static_cast<uint32_t>(number) > m_numberCount) return 0;
  const uint32_t* positions = m_fonts->GetDeviceFontPositions();
  const uint32_t position = positions ? positions[number] : 0;
  return position <= m_deviceCount ? position : 0;
}

std::u16string CFontTableDlg::ShownLine(int face, uint32_t position) {
  std::u16string line = FontTableListText(GetDlgItem(Window(), kFaces), face);
  line += u": <";
  line += FontTableListText(GetDlgItem(Window(), kDeviceFonts), static_cast<LRESULT>(position));
  line += u">";
  return line;
}

void CFontTableDlg::FillShownList() {
  HWND shown = GetDlgItem(Window(), kShown);
  HWND faces = GetDlgItem(Window(), kFaces);
  if (!shown || !faces) return;
  SendMessageW(shown, LB_RESETCONTENT, 0, 0);
  if (TextFont()) SendMessageW(shown, WM_SETFONT, reinterpret_cast<WPARAM>(TextFont()), FALSE);
  const LRESULT count = SendMessageW(faces, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const std::u16string line = ShownLine(
        static_cast<int>(i), PositionOfNumber(SendMessageW(faces, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    SendMessageW(shown, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    m_shownExtent = std::max(m_shownExtent, TextWidth(shown, line));
  }
  SendMessageW(shown, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(m_shownExtent), 0);
  m_shownExtent = 0;
  SendMessageW(shown, LB_SETCURSEL, 0, 0);
  const LPARAM first = count > 0 ? SendMessageW(faces, LB_GETITEMDATA, 0, 0) : 0;
  SendDlgItemMessageW(Window(), kDeviceFonts, LB_SETCURSEL, PositionOfNumber(first), 0);
}

void CFontTableDlg::OnCommand(int controlId, int notification) {
  HWND shown = GetDlgItem(Window(), kShown);
  HWND faces = GetDlgItem(Window(), kFaces);
  if (controlId == kDefaults) {
    FillFaceList(true);
    FillShownList();
    return;
  }
  if (!m_ready || notification != LBN_SELCHANGE || !shown || !faces) return;
  const LRESULT face = SendMessageW(shown, LB_GETCURSEL, 0, 0);
  if (face == LB_ERR) return;
  if (controlId == kDeviceFonts) {
    const LRESULT position = SendDlgItemMessageW(Window(), kDeviceFonts, LB_GETCURSEL, 0, 0);
    if (position == LB_ERR || static_cast<uint32_t>(position) > m_deviceCount) return;
    const int32_t* numbers = m_fonts ? m_fonts->GetDeviceFontNumbers() : nullptr;
    const LPARAM number = numbers && position > 0 ? numbers[position] : 0;
    SendMessageW(faces, LB_SETITEMDATA, static_cast<WPARAM>(face), number);
    const std::u16string line = ShownLine(static_cast<int>(face), static_cast<uint32_t>(position));
    SendMessageW(shown, LB_DELETESTRING, static_cast<WPARAM>(face), 0);
    SendMessageW(shown, LB_INSERTSTRING, static_cast<WPARAM>(face), reinterpret_cast<LPARAM>(line.c_str()));
    SendMessageW(shown, LB_SETCURSEL, static_cast<WPARAM>(face), 0);
    SendMessageW(shown, LB_SETHORIZONTALEXTENT, 0, 0);
    SendMessageW(shown, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(std::max(m_shownExtent, TextWidth(shown, line))),
                 0);
    m_shownExtent = 0;
  } else if (controlId == kShown) {
    const LPARAM number = SendMessageW(faces, LB_GETITEMDATA, static_cast<WPARAM>(face), 0);
    SendDlgItemMessageW(Window(), kDeviceFonts, LB_SETCURSEL, PositionOfNumber(number), 0);
  }
}

void CFontTableDlg::WriteBack() { SaveTable(); }

void CFontTableDlg::SaveTable() {
  CApiPrinterData* pd = PrinterData();
  HWND faces = GetDlgItem(Window(), kFaces);
  if (!pd || !faces) return;
  std::vector<FontSubstitutionEntry> entries;
  const LRESULT count = SendMessageW(faces, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LPARAM number = SendMessageW(faces, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
    if (number <= 0 || number > 0xFFFF) continue;
    FontSubstitutionEntry entry{};
    const std::u16string face = FontTableListText(faces, i).substr(0, kFaceNameChars - 1);
    std::memcpy(entry.szTrueTypeFace, face.c_str(), face.size() * sizeof(WCHAR));
    entry.wDeviceFont = static_cast<uint16_t>(number);
    entries.push_back(entry);
  }
  // Without a component there is no table to write; the older value still goes.
  if (m_fonts) {
    static const BYTE kEmpty = 0;
    const int saved =
        entries.empty()
            ? (m_fonts->WriteValue(kTableValue, REG_BINARY, &kEmpty, 0) ? kFontTableSaved : kFontTableWriteFailed)
            : m_fonts->SaveTable(entries.data(), static_cast<uint32_t>(entries.size()));
    if (saved != kFontTableSaved) debugmsg::Failure("CFontTableDlg::SaveTable", "the table could not be written");
  }
  // Through the spooler, which owns the printer's data; a printer that never had the value
  // answers ERROR_FILE_NOT_FOUND, which is no failure.
  HANDLE printer = pd->GetAdminPrinterHandle() ? pd->GetAdminPrinterHandle() : pd->GetPrinterHandle();
  const DWORD removed = DeletePrinterDataW(printer, const_cast<WCHAR*>(kOlderValue));
  if (removed != ERROR_SUCCESS && removed != ERROR_FILE_NOT_FOUND)
    debugmsg::Failure("CFontTableDlg::SaveTable", "the older table value could not be removed");
}
