// The About box: its buttons and the pages behind them, the module list, and the logo with
// the product title and edition lines drawn onto it.
#include "about/AboutDlg.h"

#include <windows.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "platform/png.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModuleFolder.h"
#include "printerdata/SetupDataLayout.h"
#include "umuipt/ApiUIManager.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/glyphs.h"
#include "win/prsht.h"
#include "win/registry.h"

namespace {

namespace MB = modelrec::ModelBit;
namespace MF = modelrec::Model;

constexpr int kTemplate = 1143;
constexpr int kLogoFrame = 1112;
constexpr int kVersionButton = 2019;
constexpr int kPlugInButton = 1191;
constexpr int kStatusButton = 1195;
constexpr int kUpdateButton = 1192;
constexpr int kHiddenButton = 1193;
constexpr uint16_t kLogoPicture = 2587;
constexpr uint16_t kTitleString = 19;
constexpr uint16_t kPreReleaseEdition = 2000;
constexpr uint16_t kReleaseEdition = 2001;
constexpr uint16_t kPreReleaseMarker = 2002;
constexpr uint16_t kEditionMarker = 2003;
constexpr uint16_t kCopyrightLines[] = {2010, 2011, 2012};
constexpr int kDevicePageHelpId = 15;
constexpr char16_t kPictureLibrary[] = u"VZEMQX64.dll";

// The logo of a model of the second family, by model type: the picture of the universal
// driver, of the others, and whether it is a bitmap rather than a "PNG" resource.
struct FamilyLogo {
  uint16_t universal, other;
  bool bitmap;
};
FamilyLogo FamilyLogoOf(uint32_t type) {
  switch (type) {
    case 0:
    case 2: return {149, 145, false};
    case 1: return {148, 147, false};
    case 3: return {144, 4, false};
    case 4: return {111, 111, true};
    case 5: return {112, 112, true};
    case 6: return {146, 146, false};
    case 7: return {115, 115, true};
    case 9: return {150, 150, false};
    default: return {145, 145, false};
  }
}

// The integer of a key in a section of an INI file; fallback when the file, the section or
// the key is missing (names compared without regard to case, as Windows does).
int IniInteger(const std::u16string& path, const std::string& section, const std::string& key, int fallback) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return fallback;
  std::string text;
  char chunk[4096];
  DWORD got = 0;
  while (text.size() < (1u << 20) && ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got) text.append(chunk, got);
  CloseHandle(file);
  auto same = [](const std::string& a, const std::string& b) {
    return a.size() == b.size() && _strnicmp(a.c_str(), b.c_str(), a.size()) == 0;
  };
  auto trim = [](std::string s) {
    const size_t b = s.find_first_not_of(" \t\r");
    const size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
  };
  std::istringstream lines(text);
  std::string line;
  bool inSection = false;
  while (std::getline(lines, line)) {
    line = trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const size_t end = line.find(']');
      inSection = end != std::string::npos && same(trim(line.substr(1, end - 1)), section);
      continue;
    }
    const size_t equals = line.find('=');
    if (!inSection || equals == std::string::npos || !same(trim(line.substr(0, equals)), key)) continue;
    return static_cast<int>(std::strtol(trim(line.substr(equals + 1)).c_str(), nullptr, 10));
  }
  return fallback;
}

HFONT MakeFont(HDC dc, const char16_t* face, int points, LONG weight) {
  // Fonts start from a zeroed font of the default character set; the face, height and weight
  // are the box's own.
  LOGFONTW font{};
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfHeight = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
  font.lfWeight = weight;
  std::char_traits<char16_t>::copy(font.lfFaceName, face,
                                   std::min<size_t>(std::char_traits<char16_t>::length(face), LF_FACESIZE - 1));
  return CreateFontIndirectW(&font);
}

}  // namespace

CAboutDlg::CAboutDlg() = default;

CAboutDlg::~CAboutDlg() {
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  if (m_hLogo) DeleteObject(m_hLogo);
  if (m_hPictureLibrary) FreeLibrary(m_hPictureLibrary);
}

INT_PTR CAboutDlg::DoModal(HWND parent, DriverSettingsRecord* privateRecord, CApiCtrlSetCollection* collection) {
  Init(parent, privateRecord, collection);
  return RunModal(ResourceModule(), MAKEINTRESOURCEW(kTemplate), parent);
}

INT_PTR CAboutDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND dialog = Window();
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(dialog); return FALSE;
    case WM_COMMAND: OnCommand(dialog, LOWORD(wParam)); return FALSE;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) EndDialog(dialog, 1);
      return FALSE;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(dialog, &paint);
      OnPaint(dialog, paint.hdc);
      EndPaint(dialog, &paint);
      return TRUE;
    }
    case WM_CONTEXTMENU: CallSmallHelp(reinterpret_cast<HWND>(wParam), kTemplate); return TRUE;
    case WM_HELP: CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), kTemplate); return TRUE;
    case WM_DESTROY: OnDestroy(); return FALSE;
    default: return FALSE;
  }
}

void CAboutDlg::OnInitDialog(HWND dialog) {
  m_hWnd = dialog;
  static const ControlTextEntry texts[] = {{kVersionButton, 86}, {kPlugInButton, 87}, {kStatusButton, 2053},
                                           {kUpdateButton, 2515}, {IDOK, 915}};
  SetControlTexts(dialog, texts, 5, nullptr, 0);
  CApiPrinterData* pd = PrinterData();
  if (!pd) return;
  WCHAR title[400] = {};
  pd->LoadString(kTitleString, title, 400, nullptr, false);
  SetWindowTextW(dialog, title);
  if (!pd->GetDevMode() || !pd->GetDriverSettings()) return;
  DisableItem(dialog, kHiddenButton);
  HideItem(dialog, kHiddenButton);
  m_modules = aboutfiles::BuildModuleList(*this, pd);
  aboutfiles::ReadVersionBlocks(*this, pd, m_modules.data(), ModuleCount());
  m_pModelRecord = pd->GetModelInfo();
  DisableItem(dialog, kStatusButton);
  HideItem(dialog, kStatusButton);
  if (rules::Model(m_pModelRecord, MB::FamilyInForce)) {
    const WCHAR* directory = pd->GetDriverDirectory();
    if (directory) {
      const std::u16string path = std::u16string(directory) + kPictureLibrary;
      m_hPictureLibrary = modulefolder::LoadFromItsFolder(path.c_str(), "CAboutDlg::OnInitDialog");
    }
  }
  if (PlugInPageHidden()) {
    HideItem(dialog, kPlugInButton);
    DisableItem(dialog, kPlugInButton);
  }
  HideItem(dialog, kUpdateButton);
  DisableItem(dialog, kUpdateButton);
  ReLayOutControls(dialog, kTemplate);
  SendDlgItemMessageW(dialog, kVersionButton, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

bool CAboutDlg::PlugInPageHidden() const {
  CApiPrinterData* pd = PrinterData();
  const SetupData* setup = pd ? pd->GetSetupData() : nullptr;
  const ModelRecord* model = m_pModelRecord;
  if (rules::On(setup, SetupFlag::AboutPlugInsOff) || rules::PdlCode(setup) == PdlLanguage::None) return true;
  if (rules::Model(model, MB::SecondProduct) || (pd && pd->GetUniversalFlag())) return true;
  if (!model || !rules::Model(model, MB::SubKindAt250) || !rules::Model(model, MB::PlugInPageOff)) return false;
  const uint32_t kind = rules::ModelKind(model);
  const uint16_t number = rules::Model(model, MF::SubKind);
  return (kind == 2 && number == 45) || (kind == 1 && number == 32);
}

void CAboutDlg::OnCommand(HWND dialog, int id) {
  switch (id) {
    case IDOK:
    case IDCANCEL: EndDialog(dialog, 1); break;
    case kVersionButton: {
      CAboutVerDlg page;
      page.DoModal(dialog, PrivateRecord(), Collection(), ModuleCount(), Modules());
      break;
    }
    case kPlugInButton: {
      CAboutPlugInDlg page;
      page.DoModal(dialog, PrivateRecord(), Collection());
      break;
    }
    case kStatusButton: {
      CAboutStatusMonitorDlg page;
      page.DoModal(dialog, PrivateRecord(), Collection());
      break;
    }
    default: break;
  }
}

void CAboutDlg::OnDestroy() {
  CApiUIManager* owner = Collection() ? Collection()->GetUIManager() : nullptr;
  if (!owner || owner->GetActivePageHelpID() == kDevicePageHelpId) return;
  NMHDR header{nullptr, 0, static_cast<UINT>(PSN_SETACTIVE)};
  SendMessageW(owner->GetActivePageWindow(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

uint32_t CAboutDlg::ModelType() const { return rules::Model(m_pModelRecord, MF::FlagsB) & MB::FamilyMask; }

bool CAboutDlg::IsPreRelease() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zembria Orlo\\Shared Files", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    DWORD value = 0, size = sizeof value, type = 0;
    const bool set = RegQueryValueExW(key, u"IsPreRelease", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
                         ERROR_SUCCESS &&
                     type == REG_DWORD && value == 1;
    RegCloseKey(key);
    if (set) return true;
  }
  CApiPrinterData* pd = PrinterData();
  const WCHAR* directory = pd ? pd->GetDriverDirectory() : nullptr;
  if (!directory) return false;
  return IniInteger(std::u16string(directory) + u"JwVis3D.ini", "Version Number", "IsPreRelease", 0) == 1;
}

void CAboutDlg::LoadLogo(HDC dc) {
  CApiPrinterData* pd = PrinterData();
  HBITMAP picture = nullptr;
  if (rules::Model(m_pModelRecord, MB::FamilyInForce)) {
    if (m_hPictureLibrary) {
      const FamilyLogo logo = FamilyLogoOf(ModelType());
      const uint16_t id = pd && pd->GetUniversalFlag() ? logo.universal : logo.other;
      if (logo.bitmap) {
        picture = LoadBitmapW(m_hPictureLibrary, MAKEINTRESOURCEW(id));
      } else if (HRSRC found = FindResourceW(m_hPictureLibrary, MAKEINTRESOURCEW(id), u"PNG")) {
        const void* bytes = LockResource(LoadResource(m_hPictureLibrary, found));
        if (bytes) picture = platform::CreateBitmapFromPng(bytes, SizeofResource(m_hPictureLibrary, found), GetBkColor(dc));
      }
    }
  } else if (HRSRC found = FindResourceW(ResourceModule(), MAKEINTRESOURCEW(kLogoPicture), u"PNGS")) {
    const void* bytes = LockResource(LoadResource(ResourceModule(), found));
    if (bytes) picture = platform::CreateBitmapFromPng(bytes, SizeofResource(ResourceModule(), found), GetBkColor(dc));
  }
  if (!picture) return;
  RECT frame{};
  if (!GetDlgItemClientRect(kLogoFrame, &frame, m_hWnd)) {
    DeleteObject(picture);
    return;
  }
  BITMAP info{};
  GetObjectW(picture, sizeof info, &info);
  const int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
  m_nLogoWidth = frameWidth < info.bmWidth ? frameWidth : info.bmWidth;
  m_logoPosition.x = frame.left + (frameWidth < info.bmWidth ? 0 : (frameWidth - info.bmWidth) / 2);
  m_nLogoHeight = frameHeight < info.bmHeight ? frameHeight : info.bmHeight;
  m_logoPosition.y = frame.top + (frameHeight < info.bmHeight ? 0 : (frameHeight - info.bmHeight) / 2);
  m_hLogo = picture;
}

void CAboutDlg::OnPaint(HWND dialog, HDC dc) {
  if (!m_hLogo) LoadLogo(dc);
  if (!m_hLogo) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, m_hLogo);
  RECT frame{};
  GetDlgItemClientRect(kLogoFrame, &frame, dialog);
  if (m_logoPosition.x != frame.left || m_logoPosition.y != frame.top) {
    HBRUSH fill = CreateSolidBrush(GetPixel(memory, 10, 10));
    FillRect(dc, &frame, fill);
    DeleteObject(fill);
  }
  BITMAP info{};
  GetObjectW(m_hLogo, sizeof info, &info);
  DrawProductTitle(memory, info.bmWidth, info.bmHeight);
  BitBlt(dc, m_logoPosition.x, m_logoPosition.y, m_nLogoWidth, m_nLogoHeight, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

void CAboutDlg::DrawProductTitle(HDC dc, int width, int height) {
  CApiPrinterData* pd = PrinterData();
  if (!pd) return;
  const double w = width, h = height;
  const bool family = rules::Model(m_pModelRecord, MB::FamilyInForce);
  const bool editionBit = rules::Model(m_pModelRecord, MB::EditionLine);
  const bool preRelease = IsPreRelease();
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ before = GetCurrentObject(dc, OBJ_FONT);
  auto text = [&](uint16_t id, const char16_t* face, int points, LONG weight, COLORREF colour, double x, double y) {
    WCHAR line[400] = {};
    pd->LoadString(id, line, 400, nullptr, false);
    HFONT font = MakeFont(dc, face, points, weight);
    SelectObject(dc, font);
    SetTextColor(dc, colour);
    TextOutW(dc, static_cast<int>(x), static_cast<int>(y), line,
             static_cast<int>(std::char_traits<char16_t>::length(line)));
    SelectObject(dc, before);
    DeleteObject(font);
  };
  text(preRelease ? kPreReleaseEdition : kReleaseEdition, u"Ms Sans Serif", 8, FW_NORMAL, RGB(0, 0, 0), 0.25 * w,
       0.53 * h + (family ? 7 : 0));
  if (preRelease || editionBit) {
    double x = 0.43 * w + 2, y = 0.445 * h;
    if (family) {
      switch (ModelType()) {
        case 1:
        case 3:
        case 7: x = 0.43 * w + 7, y = 0.445 * h + 15; break;
        case 4: x = 0.46 * w + 4; break;
        case 5: x = 0.43 * w + 2 - 67; break;
        case 6: x = 0.43 * w - 30; break;
        default: x = 0.43 * w + 2 - 119; break;
      }
    } else if (editionBit) {
      x = 0.25 * w, y = 0.58 * h;
    }
    text(editionBit ? kEditionMarker : kPreReleaseMarker, u"Ms Sans Serif", 12, 600, RGB(255, 0, 0), x, y);
  }
  for (int i = 0; i < 3; ++i)
    text(kCopyrightLines[i], u"Tahoma", 8, FW_NORMAL, RGB(255, 255, 255), 0.25 * w, 0.53 * h + 45 + 13 * i);
  if (family) return;
  const SetupData* setup = pd->GetSetupData();
  const char16_t* title = u"VI ZUDORU";
  if (rules::Model(m_pModelRecord, MB::SecondProduct))
    title = u"WN DRIVER";
  else if (pd->GetUniversalFlag())
    title = u"VI ZUDORU for Universal Printing";
  else if (rules::PdlCode(setup) == PdlLanguage::None)
    title = u"QV (XPS) DRIVER";
  HFONT font = MakeFont(dc, u"Myriad pro", 14, FW_NORMAL);
  SelectObject(dc, font);
  SetTextColor(dc, RGB(255, 255, 255));
  TextOutW(dc, static_cast<int>(0.25 * w), static_cast<int>(0.41 * h), title,
           static_cast<int>(std::char_traits<char16_t>::length(title)));
  SelectObject(dc, before);
  DeleteObject(font);
}

int RunAboutBox(HWND page, DriverSettingsRecord* privateRecord, CApiCtrlSetCollection* collection) {
  CAboutDlg box;
  box.DoModal(page, privateRecord, collection);
  return 0;
}
