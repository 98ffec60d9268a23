// The chooser's banner: the driver family's picture with the release line, the pre-release or
// edition mark, three information lines and the product title painted over it.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "chooser/ChooserLayout.h"
#include "chooser/ChooserWindows.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"
#include "win/drawing.h"
#include "win/glyphs.h"

namespace {

HFONT MakeFont(HDC dc, const char16_t* face, int points, int weight) {
  LOGFONTW font{};
  font.lfHeight = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
  font.lfWeight = weight;
  font.lfCharSet = DEFAULT_CHARSET;
  std::char_traits<char16_t>::copy(font.lfFaceName, face, std::char_traits<char16_t>::length(face) + 1);
  return CreateFontIndirectW(&font);
}

void DrawLine(HDC dc, int x, int y, const std::u16string& text, COLORREF colour, const char16_t* face, int points,
              int weight) {
  if (text.empty()) return;
  HFONT font = MakeFont(dc, face, points, weight);
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, colour);
  TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
  SelectObject(dc, old);
  DeleteObject(font);
}

}  // namespace

int CDriverBannerDlg::PictureFor(bool oem, uint32_t bannerKind) {
  if (!oem) return chooserids::kBannerPicture;
  return bannerKind == 1 ? chooserids::kOemBanner1 : bannerKind == 3 ? chooserids::kOemBanner3 : chooserids::kOemBannerOther;
}

POINT CDriverBannerDlg::MarkPosition(bool oem, uint32_t kind, bool editionBit, int w, int h) {
  double x = 0.43 * w + 2, y = 0.445 * h;
  if (oem) {
    if (kind == 1 || kind == 3 || kind == 7) x = 0.43 * w + 7, y = 0.445 * h + 15;
    else if (kind == 4) x = 0.46 * w + 4;
    else if (kind == 5) x = 0.43 * w - 65;
    else if (kind == 6) x = 0.43 * w - 30;
    else x = 0.43 * w - 117;
  } else if (editionBit) {
    x = 0.25 * w, y = 0.58 * h;
  }
  return {static_cast<LONG>(x), static_cast<LONG>(y)};
}

INT_PTR CDriverBannerDlg::DoModal(HWND owner, HINSTANCE module, CPrinterData* printer) {
  if (!printer) return -1;
  m_owner = owner;
  m_module = module;
  m_printer = printer;
  m_language = chooser::UiLanguage(printer);
  m_codePage = chooser::RegionalCodePage(GetACP());
  return RunModal(module, MAKEINTRESOURCEW(chooserids::kBannerTemplate), owner);
}

bool CDriverBannerDlg::IsPreRelease() {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zembria Orlo\\Shared Files", u"IsPreRelease", RRF_RT_REG_DWORD,
                   nullptr, &value, &size) == ERROR_SUCCESS &&
      value == 1)
    return true;
  // The switch of the driver directory's "JwVis3D.ini": IsPreRelease=1 in [Version Number].
  const std::string path = chooser::WideToNarrow(m_printer->GetDriverDirectory(), 0) + "JwVis3D.ini";
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char text[4096] = {};
  DWORD read = 0;
  ReadFile(file, text, sizeof text - 1, &read, nullptr);
  CloseHandle(file);
  bool inSection = false;
  std::string all(text, read);
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find('\n', at);
    std::string line = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? all.size() : end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty() && line[0] == '[') inSection = line == "[Version Number]";
    else if (inSection && line.rfind("IsPreRelease=", 0) == 0) return std::atoi(line.c_str() + 13) == 1;
  }
  return false;
}

void CDriverBannerDlg::DrawTexts(HDC dc, int w, int h) {
  const ModelRecord* model = m_printer->GetModelInfo();
  const uint32_t kind = modelrec::Value(model, modelrec::Model::FlagsB) & modelrec::ModelBit::FamilyMask;
  const uint32_t flagsE = modelrec::Value(model, modelrec::Model::FlagsE);
  const bool edition = (flagsE & modelrec::ModelBit::EditionLine) != 0;
  const bool preRelease = IsPreRelease();
  SetBkMode(dc, TRANSPARENT);
  const char16_t* base = u"Ms Sans Serif";
  DrawLine(dc, static_cast<int>(0.25 * w), static_cast<int>(0.53 * h) + (m_oem ? 7 : 0),
           chooser::LoadText(m_printer, preRelease ? chooserstr::kPreReleaseLine : chooserstr::kReleaseLine), RGB(0, 0, 0),
           base, 8, FW_NORMAL);
  if (preRelease || edition) {
    const POINT at = MarkPosition(m_oem, kind, edition, w, h);
    std::u16string mark = chooser::LoadText(m_printer, edition ? chooserstr::kEditionMark : chooserstr::kMark);
    if (mark.size() > 49) mark.resize(49);
    DrawLine(dc, at.x, at.y, mark, RGB(255, 0, 0), base, 12, FW_SEMIBOLD);
  }
  for (int i = 0; i < 3; ++i)
    DrawLine(dc, static_cast<int>(0.25 * w), static_cast<int>(0.53 * h) + 45 + 13 * i,
             chooser::LoadText(m_printer, chooserstr::kInfoLines[i]), RGB(255, 255, 255), u"Tahoma", 8, FW_NORMAL);
  if (m_oem) return;
  const char16_t* title = u"VI ZUDORU";
  if (flagsE & modelrec::ModelBit::SecondProduct) title = u"WN DRIVER";
  else if (m_printer->GetUniversalFlag()) title = u"VI ZUDORU for Universal Printing";
  // The XPS driver's setup data names no printer language (its driver-kind byte).
  else if (SetupData* setup = m_printer->GetSetupData(); setup && ReadField(setup, SetupField::PdlId) == PdlLanguage::None)
    title = u"QV (XPS) DRIVER";
  DrawLine(dc, static_cast<int>(0.25 * w), static_cast<int>(0.41 * h), title, RGB(255, 255, 255), u"Myriad pro", 14,
           FW_NORMAL);
}

void CDriverBannerDlg::OnPaint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(Window(), &paint);
  HWND area = GetDlgItem(Window(), chooserids::kBannerArea);
  const uint32_t kind =
      modelrec::Value(m_printer->GetModelInfo(), modelrec::Model::FlagsB) & modelrec::ModelBit::FamilyMask;
  // A fresh picture every paint: the texts are drawn on it once.
  HBITMAP picture = area ? chooser::LoadPngBitmap(m_module, PictureFor(m_oem, kind), RGB(255, 255, 255)) : nullptr;
  if (picture) {
    BITMAP size{};
    GetObjectW(picture, sizeof size, &size);
    RECT r{};
    GetWindowRect(area, &r);
    MapWindowPoints(nullptr, Window(), reinterpret_cast<POINT*>(&r), 2);
    const int cw = r.right - r.left, ch = r.bottom - r.top;
    const int w = size.bmWidth > cw ? cw : size.bmWidth, h = size.bmHeight > ch ? ch : size.bmHeight;
    const int x = size.bmWidth > cw ? r.left : r.left + ((cw - size.bmWidth) >> 1);
    const int y = size.bmHeight > ch ? r.top : r.top + ((ch - size.bmHeight) >> 1);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, picture);
    if (x != r.left || y != r.top) {
      HBRUSH brush = CreateSolidBrush(GetPixel(memory, 10, 10));
      FillRect(dc, &r, brush);
      DeleteObject(brush);
    }
    DrawTexts(memory, size.bmWidth, size.bmHeight);
    BitBlt(dc, x, y, w, h, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(picture);
  }
  EndPaint(Window(), &paint);
}

INT_PTR CDriverBannerDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SetItemText(IDOK, chooser::LoadText(m_printer, chooserstr::kOk));
      SetWindowTextW(Window(), chooser::LoadText(m_printer, chooserstr::kBannerTitle).c_str());
      m_oem = chooser::IsOemModel(m_printer);
      RECT owner{}, self{};
      if (m_owner && GetWindowRect(m_owner, &owner) && GetWindowRect(Window(), &self)) {
        const int x = owner.left + (owner.right - owner.left) / 2 - (self.right - self.left) / 2;
        const int y = owner.top + (owner.bottom - owner.top) / 2 - (self.bottom - self.top) / 2 + 10;
        SetWindowPos(Window(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      }
      SetFocus(GetDlgItem(Window(), IDOK));
      m_initialised = true;
      return FALSE;
    }
    case WM_COMMAND:
      if (m_initialised && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) EndDialog(Window(), IDOK);
      return TRUE;
    case WM_PAINT:
      OnPaint();
      return TRUE;
    case WM_HELP: {
      const auto* help = reinterpret_cast<const HELPINFO*>(lParam);
      int control = help ? help->iCtrlId : 0;
      if (control == IDOK || control == IDCANCEL) control = 0;
      chooser::ShowHelp(m_printer, m_language, m_oem, control, 5);
      return TRUE;
    }
    default:
      return FALSE;
  }
}
