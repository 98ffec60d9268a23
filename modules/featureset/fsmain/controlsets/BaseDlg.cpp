// The dialog base: host binding, language and fonts, texts, help, pictures, layout helpers
// and the job-buffering rule.
#include "controlsets/BaseDlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/ResourceModuleEntries.h"
#include "platform/png.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ResourceStrings.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"
#include "win/help.h"

namespace {

// Primary languages (the low byte of a language code).
enum PrimaryLanguage : uint32_t {
  kPrimaryArabic = 0x01,
  kPrimaryBulgarian = 0x02,
  kPrimaryCatalan = 0x03,
  kPrimaryCzech = 0x05,
  kPrimaryDanish = 0x06,
  kPrimaryGerman = 0x07,
  kPrimaryGreek = 0x08,
  kPrimaryEnglishPrimary = 0x09,
  kPrimarySpanish = 0x0A,
  kPrimaryFinnish = 0x0B,
  kPrimaryFrench = 0x0C,
  kPrimaryHebrew = 0x0D,
  kPrimaryHungarian = 0x0E,
  kPrimaryItalian = 0x10,
  kPrimaryJapanese = 0x11,
  kPrimaryKorean = 0x12,
  kPrimaryDutch = 0x13,
  kPrimaryNorwegian = 0x14,
  kPrimaryPolish = 0x15,
  kPrimaryPortuguese = 0x16,
  kPrimaryRomanian = 0x18,
  kPrimaryRussian = 0x19,
  kPrimarySlovak = 0x1B,
  kPrimarySwedish = 0x1D,
  kPrimaryThai = 0x1E,
  kPrimaryTurkish = 0x1F,
  kPrimaryLithuanian = 0x27,
  kPrimaryFarsi = 0x29,
  kPrimaryVietnamese = 0x2A,
  kPrimarySimplifiedChinese = kLanguageSimplifiedChinese,
  kPrimaryTraditionalChinese = kLanguageTraditionalChinese,
};
// Full language codes the Segoe UI choice tells apart.
constexpr uint32_t kCanadianFrench = 3084;
constexpr uint32_t kPortugueseOfPortugal = 2070;

constexpr WCHAR kSegoeUI[] = u"Segoe UI";
constexpr WCHAR kMicrosoftSansSerif[] = u"Microsoft Sans Serif";

// The output-bin value of a bin that needs no buffering with finishing on.
constexpr uint16_t kUnbufferedOutputBin = 18;
// The work block of the picture operations.
constexpr size_t kWorkBlockBytes = 96;
// The transparent colour of PNG pictures.
constexpr COLORREF kPngTransparent = RGB(0, 128, 128);
// Characters AutoSizeDlgItem reads of a control's text.
constexpr int kAutoSizeChars = 59;
// Message-box text and caption sizes (ShowMessage, ShowMessageW).
constexpr uint32_t kMessageChars = 511;
constexpr uint32_t kMessageCaptionChars = 255;
constexpr uint32_t kMessageWChars = 323;
constexpr uint32_t kMessageWCaptionChars = 263;
// The help files that stand for the English and the Japanese help.
constexpr char kEnglishHelpFile[] = "DUDADU29.ZOR";
constexpr char kJapaneseHelpFile[] = "VZWTJP29.HLP";
constexpr char kHelpPopupTopic[] = "::/context.txt";

uint32_t PrimaryLanguageOf(uint32_t language) { return language & 0xFF; }

size_t WideLength(const WCHAR* text, size_t limit) {
  size_t n = 0;
  while (n < limit && text[n]) ++n;
  return n;
}

void CopyWide(WCHAR* out, size_t capacity, const WCHAR* text) {
  size_t n = std::min(WideLength(text, capacity - 1), capacity - 1);
  std::memcpy(out, text, n * sizeof(WCHAR));
  out[n] = 0;
}

HFONT MakeDialogFont(HWND window, uint16_t pointSize, uint32_t charSet, const WCHAR* face) {
  HDC dc = GetDC(window);
  int height = MulDiv(pointSize, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(window, dc);
  return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, static_cast<BYTE>(charSet), OUT_TT_PRECIS,
                     CLIP_EMBEDDED, PROOF_QUALITY, 0, face);
}

// The module a picture comes from: the dialog's own instance when it holds the resource,
// else the resource module.
HMODULE PictureModule(HWND dialog, HMODULE resourceModule, LPCWSTR type, uint32_t id) {
  auto instance = reinterpret_cast<HMODULE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
  if (instance && FindResourceW(instance, MAKEINTRESOURCEW(id), type)) return instance;
  return resourceModule ? resourceModule : instance;
}

}  // namespace

void BlitTransparent(HDC dc, int x, int y, int width, int height, HBITMAP source, COLORREF transparent, DWORD rop) {
  BITMAP info{};
  GetObjectW(source, sizeof info, &info);
  HDC sourceDc = CreateCompatibleDC(dc);
  HDC imageDc = CreateCompatibleDC(dc);
  HDC maskDc = CreateCompatibleDC(dc);
  HDC inverseDc = CreateCompatibleDC(dc);
  HBITMAP image = CreateCompatibleBitmap(dc, width, height);
  HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
  HBITMAP inverse = CreateBitmap(width, height, 1, 1, nullptr);
  HGDIOBJ oldSource = SelectObject(sourceDc, source);
  HGDIOBJ oldImage = SelectObject(imageDc, image);
  HGDIOBJ oldMask = SelectObject(maskDc, mask);
  HGDIOBJ oldInverse = SelectObject(inverseDc, inverse);
  StretchBlt(imageDc, 0, 0, width, height, sourceDc, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  if (transparent == CLR_INVALID) transparent = GetPixel(imageDc, 0, 0);
  SetBkColor(imageDc, transparent);
  BitBlt(maskDc, 0, 0, width, height, imageDc, 0, 0, SRCCOPY);
  BitBlt(inverseDc, 0, 0, width, height, maskDc, 0, 0, NOTSRCCOPY);
  // The image with its transparent pixels black.
  SetBkColor(imageDc, RGB(255, 255, 255));
  SetTextColor(imageDc, RGB(0, 0, 0));
  BitBlt(imageDc, 0, 0, width, height, inverseDc, 0, 0, SRCAND);
  // The background with the image's pixels black, then the image ORed in.
  COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
  COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  BitBlt(dc, x, y, width, height, maskDc, 0, 0, SRCAND);
  BitBlt(dc, x, y, width, height, imageDc, 0, 0, rop == SRCCOPY ? SRCPAINT : rop);
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
  SelectObject(sourceDc, oldSource);
  SelectObject(imageDc, oldImage);
  SelectObject(maskDc, oldMask);
  SelectObject(inverseDc, oldInverse);
  DeleteObject(image);
  DeleteObject(mask);
  DeleteObject(inverse);
  DeleteDC(sourceDc);
  DeleteDC(imageDc);
  DeleteDC(maskDc);
  DeleteDC(inverseDc);
}

HBITMAP LoadPngResource(HMODULE module, uint32_t id, COLORREF background) {
  if (!module) return nullptr;
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), u"PNGS");
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return nullptr;
  return platform::CreateBitmapFromPng(bytes, SizeofResource(module, found), background);
}

BaseDlg::BaseDlg() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (GetVersionExW(&version)) {
    m_bWin2000OrLater = version.dwMajorVersion > 4;
    m_bVistaOrLater = version.dwMajorVersion > 5;
  }
}

BaseDlg::~BaseDlg() {
  if (m_hTextFont) DeleteObject(m_hTextFont);
  if (m_hDialogFont) DeleteObject(m_hDialogFont);
}

CApiPrinterData* BaseDlg::PrinterData() const { return m_pCollection ? m_pCollection->GetPrinterData() : nullptr; }

bool BaseDlg::Init(HWND parent, DriverSettingsRecord* privateRecord, CApiCtrlSetCollection* collection) {
  m_pPrivateRecord = privateRecord;
  m_hParent = parent;
  CApiPrinterData* printerData = collection ? collection->GetPrinterData() : nullptr;
  if (printerData) {
    m_pModelRecord = printerData->GetModelInfo();
    m_pSetupData = printerData->GetSetupData();
    m_pDevMode = printerData->GetDevMode();
  }
  m_pCollection = collection;
  LoadResourceModule();
  m_nCodePage = SelectCodePage();
  SetupLanguageFonts();
  m_bRightToLeft = IsRightToLeftLanguage();
  return true;
}

void BaseDlg::LoadResourceModule() {
  CApiPrinterData* printerData = PrinterData();
  m_hResourceModule = printerData ? printerData->GetResourceModule() : nullptr;
}

uint32_t BaseDlg::SelectCodePage() {
  CApiPrinterData* printerData = PrinterData();
  if (!printerData) return GetACP();
  m_pSetupData = printerData->GetSetupData();
  m_nDialogLanguage = printerData->GetUILanguage();
  if (!m_pSetupData) return GetACP();
  switch (PrimaryLanguageOf(m_nDialogLanguage)) {
    case kPrimaryJapanese:
    case kPrimaryKorean:
    case kPrimarySimplifiedChinese:
    case kPrimaryTraditionalChinese:
    case kPrimaryHebrew:
      WriteField(m_pSetupData, SetupField::LanguageOverrideOn, uint8_t{0});
      break;
    default:
      if (ReadField(m_pSetupData, SetupField::LanguageOverrideOn))
        m_nDialogLanguage = ReadField(m_pSetupData, SetupField::LanguageOverride) & 0xFFFF;
      break;
  }
  uint32_t codePage;
  switch (PrimaryLanguageOf(m_nDialogLanguage)) {
    case kPrimaryArabic:
    case kPrimaryFarsi: codePage = 1256; break;
    case kPrimaryBulgarian:
    case kPrimaryRussian: codePage = 1251; break;
    case kPrimaryCatalan: case kPrimaryDanish: case kPrimaryGerman: case kPrimaryEnglishPrimary: case kPrimarySpanish: case kPrimaryFinnish: case kPrimaryFrench:
    case kPrimaryItalian: case kPrimaryDutch: case kPrimaryNorwegian: case kPrimaryPortuguese: case kPrimarySwedish: codePage = 1252; break;
    case kPrimaryCzech:
    case kPrimaryHungarian:
    case kPrimaryPolish:
    case kPrimaryRomanian: codePage = 1250; break;
    case kPrimaryGreek: codePage = 1253; break;
    case kPrimaryHebrew: codePage = 1255; break;
    case kPrimaryJapanese: codePage = 932; break;
    case kPrimaryKorean: codePage = 949; break;
    case kPrimarySlovak: codePage = 852; break;
    case kPrimaryThai: codePage = 874; break;
    case kPrimaryTurkish: codePage = 1254; break;
    case kPrimaryLithuanian: codePage = 1257; break;
    case kPrimaryVietnamese: codePage = 1258; break;
    case kPrimarySimplifiedChinese: codePage = 936; break;
    case kPrimaryTraditionalChinese: codePage = 950; break;
    default: codePage = GetACP(); break;
  }
  switch (PrimaryLanguageOf(m_nDialogLanguage)) {
    case kPrimaryJapanese:
    case kPrimaryKorean:
    case kPrimarySimplifiedChinese:
    case kPrimaryTraditionalChinese: m_bDoubleByte = true; break;
    default: break;
  }
  return codePage;
}

void BaseDlg::SetupLanguageFonts() {
  const WCHAR* face = kMicrosoftSansSerif;
  switch (PrimaryLanguageOf(m_nDialogLanguage)) {
    case kPrimaryArabic:
    case kPrimaryFarsi: m_nCharSet = ARABIC_CHARSET; m_nPointSize = 8; break;
    case kPrimaryEnglishPrimary:
      m_nCharSet = DEFAULT_CHARSET;
      m_nPointSize = 8;
      // Before Vista a sheet owner in its older interface mode chose "MS Sans Serif"; the
      // sheet owner's interface is not defined here, so that case takes the default face.
      if (m_bVistaOrLater) face = kSegoeUI;
      break;
    case kPrimaryHebrew: m_nCharSet = HEBREW_CHARSET; m_nPointSize = 8; break;
    case kPrimaryJapanese: m_nCharSet = SHIFTJIS_CHARSET; m_nPointSize = 9; face = u"Ms UI Gothic"; break;
    case kPrimaryKorean: m_nCharSet = HANGUL_CHARSET; m_nPointSize = 9; face = u"Gulim"; break;
    case kPrimaryThai: m_nCharSet = THAI_CHARSET; m_nPointSize = 8; break;
    case kPrimarySimplifiedChinese: m_nCharSet = GB2312_CHARSET; m_nPointSize = 9; face = u"Simsun"; break;
    case kPrimaryTraditionalChinese: m_nCharSet = CHINESEBIG5_CHARSET; m_nPointSize = 9; face = u"PMingliu"; break;
    default:
      m_nCharSet = DEFAULT_CHARSET;
      m_nPointSize = 8;
      if (m_bVistaOrLater && IsSegoeUILanguage()) face = kSegoeUI;
      break;
  }
  CopyWide(m_szFaceName, kFaceChars, face);
}

bool BaseDlg::IsSegoeUILanguage() {
  if (CApiPrinterData* printerData = PrinterData()) m_nDialogLanguage = printerData->GetUILanguage();
  switch (PrimaryLanguageOf(m_nDialogLanguage)) {
    case kPrimaryGerman:
    case kPrimaryEnglishPrimary:
    case kPrimarySpanish:
    case kPrimaryItalian:
    case kPrimaryDutch: return true;
    case kPrimaryFrench: return m_nDialogLanguage != kCanadianFrench;
    case kPrimaryPortuguese: return m_nDialogLanguage != kPortugueseOfPortugal;
    default: return false;
  }
}

bool BaseDlg::IsRightToLeftLanguage() {
  uint32_t primary = PrimaryLanguageOf(m_nDialogLanguage);
  return primary == kPrimaryArabic || primary == kPrimaryHebrew || primary == kPrimaryFarsi;
}

bool BaseDlg::LoadString(uint32_t id, WCHAR* wide, char* narrow, size_t narrowBytes) {
  if (!wide || !narrow || narrowBytes == 0) return false;
  CApiPrinterData* printerData = PrinterData();
  if (!printerData) return false;
  wide[0] = 0;
  printerData->LoadString(id, wide, kTextChars, nullptr, false);
  wide[kTextChars - 1] = 0;
  WideToNarrow(narrow, narrowBytes, wide, false);
  return true;
}

WCHAR* BaseDlg::NarrowToWide(WCHAR* out, size_t outChars, const char* in, bool force) {
  if (!out || outChars == 0) return out;
  out[0] = 0;
  if (!in) return out;
  if (m_nCodePage || force) {
    int needed = MultiByteToWideChar(m_nCodePage, 0, in, -1, nullptr, 0);
    if (needed <= 0) return out;
    std::u16string wide(static_cast<size_t>(needed), u'\0');
    MultiByteToWideChar(m_nCodePage, 0, in, -1, wide.data(), needed);
    CopyWide(out, outChars, wide.c_str());
    return out;
  }
  size_t i = 0;
  for (; i + 1 < outChars && in[i]; ++i) out[i] = static_cast<unsigned char>(in[i]);
  out[i] = 0;
  return out;
}

char* BaseDlg::WideToNarrow(char* out, size_t outBytes, const WCHAR* in, bool force) {
  if (!out || outBytes == 0) return out;
  out[0] = 0;
  if (!in) return out;
  size_t limit = std::min(outBytes, kNarrowLimit);
  if (m_nCodePage || force) {
    int written = WideCharToMultiByte(m_nCodePage, 0, in, -1, out, static_cast<int>(limit), nullptr, nullptr);
    if (written <= 0) {
      // A text longer than the buffer: convert what fits, character by character.
      size_t n = 0;
      char piece[8];
      for (size_t i = 0; in[i]; ++i) {
        int bytes = WideCharToMultiByte(m_nCodePage, 0, in + i, 1, piece, sizeof piece, nullptr, nullptr);
        if (bytes <= 0 || n + static_cast<size_t>(bytes) + 1 > limit) break;
        std::memcpy(out + n, piece, static_cast<size_t>(bytes));
        n += static_cast<size_t>(bytes);
      }
      out[n] = 0;
    }
    return out;
  }
  size_t i = 0;
  for (; i + 1 < limit && in[i]; ++i) out[i] = static_cast<char>(in[i] & 0xFF);
  out[i] = 0;
  return out;
}

void BaseDlg::StripMnemonic(WCHAR* text) {
  if (!text) return;
  std::u16string copy(text, WideLength(text, kTextChars - 1));
  switch (PrimaryLanguageOf(m_nDialogLanguage)) {
    case kPrimaryArabic:
    case kPrimaryHebrew:
    case kPrimaryJapanese:
    case kPrimaryKorean:
    case kPrimaryThai:
    case kPrimaryFarsi:
    case kPrimarySimplifiedChinese:
    case kPrimaryTraditionalChinese:
      if (size_t at = copy.find(u"(&"); at != std::u16string::npos)
        copy.erase(at, 4);  // a group cut short by the text's end goes as far as the text does
      else if (size_t amp = copy.find(u'&'); amp != std::u16string::npos)
        copy.erase(amp, 1);
      break;
    default:
      if (copy.find(u"&&") != std::u16string::npos) return;
      if (size_t amp = copy.find(u'&'); amp != std::u16string::npos) copy.erase(amp, 1);
      break;
  }
  std::memcpy(text, copy.c_str(), (copy.size() + 1) * sizeof(WCHAR));
}

HFONT BaseDlg::TextFontFor(HWND dialog) {
  if (!m_hTextFont) m_hTextFont = MakeDialogFont(dialog, m_nPointSize, m_nCharSet, m_szFaceName);
  return m_hTextFont;
}

void BaseDlg::SetControlTexts(HWND dialog, const ControlTextEntry* controls, int controlCount,
                              const CaptionTextEntry* captions, int captionCount) {
  CApiPrinterData* printerData = PrinterData();
  if (!printerData) return;
  WCHAR text[kControlTextChars];
  for (int i = 0; controls && i < controlCount; ++i) {
    text[0] = 0;
    printerData->LoadString(controls[i].stringId, text, kControlTextChars, nullptr, false);
    text[kControlTextChars - 1] = 0;
    if (m_nPointSize == 9) GrowItem(dialog, controls[i].controlId, 0, 2);
    HFONT font = TextFontFor(dialog);
    HWND control = GetDlgItem(dialog, controls[i].controlId);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  }
  for (int i = 0; captions && i < captionCount; ++i) {
    if (!captions[i].buffer) continue;
    captions[i].buffer[0] = 0;
    printerData->LoadString(captions[i].stringId, captions[i].buffer, kCaptionTextChars, nullptr, false);
    captions[i].buffer[kCaptionTextChars - 1] = 0;
    TextFontFor(dialog);
    SetWindowTextW(dialog, captions[i].buffer);
  }
}

HFONT BaseDlg::CreateDialogFont(HWND window) {
  if (!m_hDialogFont)
    m_hDialogFont = MakeDialogFont(window, 8, DEFAULT_CHARSET, m_bVistaOrLater ? kSegoeUI : kMicrosoftSansSerif);
  return m_hDialogFont;
}

bool BaseDlg::CallBigHelp(const HELPINFO* help, int dialogId) {
  if (!help || !m_hResourceModule) return true;
  if (auto entry = reinterpret_cast<CallBigHelpFn>(GetProcAddress(m_hResourceModule, kCallBigHelp)))
    entry(static_cast<HWND>(help->hItemHandle), dialogId, help->iCtrlId, m_pCollection);
  return true;
}

bool BaseDlg::CallSmallHelp(HWND window, int dialogId) {
  if (!m_hResourceModule) return true;
  if (auto entry = reinterpret_cast<CallSmallHelpFn>(GetProcAddress(m_hResourceModule, kCallSmallHelp)))
    entry(window, dialogId, m_pCollection);
  return true;
}

bool BaseDlg::ReLayOutControls(HWND dialog, int dialogId) {
  if (!m_hResourceModule) return true;
  if (auto entry = reinterpret_cast<ReLayOutDlgControlsFn>(GetProcAddress(m_hResourceModule, kReLayOutDlgControls)))
    entry(dialog, dialogId, m_pCollection);
  return true;
}

void BaseDlg::ShowHelpFile(HWND window, const HELPINFO* help, UINT message, const DWORD* helpMap) {
  CApiPrinterData* printerData = PrinterData();
  if (!printerData) return;
  char directory[MAX_PATH] = {};
  char name[MAX_PATH] = {};
  const WCHAR* wideDirectory = printerData->GetDriverDirectory();
  const WCHAR* wideName = printerData->GetHelpFileName();
  WideToNarrow(directory, sizeof directory, wideDirectory ? wideDirectory : u"", false);
  WideToNarrow(name, sizeof name, wideName ? wideName : u"", false);
  std::string file = name;
  std::string upper = file;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper.find("EN") != std::string::npos)
    file = kEnglishHelpFile;
  else if (file.find('J') != std::string::npos)
    file = kJapaneseHelpFile;
  std::string path = std::string(directory) + file;
  HWND target = message == WM_HELP && help ? static_cast<HWND>(help->hItemHandle) : window;
  auto data = reinterpret_cast<uintptr_t>(helpMap);
  if (path.size() >= 3 && (path.compare(path.size() - 3, 3, "CHM") == 0 || path.compare(path.size() - 3, 3, "chm") == 0))
    HtmlHelpA(target, (path + kHelpPopupTopic).c_str(), HH_TP_HELP_CONTEXTMENU, data);
  else
    WinHelpA(target, path.c_str(), HELP_CONTEXTMENU, data);
}

bool BaseDlg::DrawBitmapInControl(HWND dialog, const PAINTSTRUCT* paint, uint32_t bitmapId, int controlId) {
  HMODULE module = m_hResourceModule ? m_hResourceModule
                                     : reinterpret_cast<HMODULE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
  void* block = nullptr;
  HGLOBAL handle = nullptr;
  if (!paint || !AllocLockedGlobal(&block, &handle, kWorkBlockBytes)) return false;
  static_assert(sizeof(PicturePlacement) <= kWorkBlockBytes);
  auto* placement = new (block) PicturePlacement{};
  placement->pictureId = bitmapId;
  GetDlgItemClientRect(controlId, &placement->target, dialog);
  int width = placement->target.right - placement->target.left;
  int height = placement->target.bottom - placement->target.top;
  HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(bitmapId));
  if (!bitmap) {
    FreeLockedGlobal(handle);
    return false;
  }
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  DeleteObject(bitmap);
  placement->offset.x = std::max((width - info.bmWidth) >> 1, 1);
  placement->offset.y = std::max((height - info.bmHeight) >> 1, 1);
  placement->size = {info.bmWidth, info.bmHeight};
  DrawTransparentBitmap(dialog, paint->hdc, *placement, SRCCOPY);
  FreeLockedGlobal(handle);
  return true;
}

void BaseDlg::DrawTransparentBitmap(HWND dialog, HDC dc, const PicturePlacement& placement, DWORD rop) {
  HMODULE module = PictureModule(dialog, m_hResourceModule, RT_BITMAP, placement.pictureId);
  HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(placement.pictureId));
  if (!bitmap) return;
  BlitTransparent(dc, placement.target.left + placement.offset.x, placement.target.top + placement.offset.y,
                  placement.size.cx, placement.size.cy, bitmap, CLR_INVALID, rop);
  DeleteObject(bitmap);
}

bool BaseDlg::DrawPngInControl(HWND dialog, const PAINTSTRUCT* paint, uint32_t pictureId, int controlId) {
  void* block = nullptr;
  HGLOBAL handle = nullptr;
  if (!paint || !AllocLockedGlobal(&block, &handle, kWorkBlockBytes)) return false;
  auto* placement = new (block) PicturePlacement{};
  placement->pictureId = pictureId;
  GetDlgItemClientRect(controlId, &placement->target, dialog);
  HMODULE module = m_hResourceModule ? m_hResourceModule
                                     : reinterpret_cast<HMODULE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
  if (HBITMAP picture = LoadPngResource(module, pictureId)) {
    BITMAP info{};
    GetObjectW(picture, sizeof info, &info);
    DeleteObject(picture);
    placement->size = {info.bmWidth, info.bmHeight};
    DrawPng(dialog, paint->hdc, *placement);
  }
  FreeLockedGlobal(handle);
  return true;
}

void BaseDlg::DrawPng(HWND dialog, HDC dc, const PicturePlacement& placement) {
  HMODULE module = PictureModule(dialog, m_hResourceModule, u"PNGS", placement.pictureId);
  HBITMAP picture = LoadPngResource(module, placement.pictureId);
  if (!picture) return;
  BITMAP info{};
  GetObjectW(picture, sizeof info, &info);
  BlitTransparent(dc, placement.target.left, placement.target.top, info.bmWidth, info.bmHeight, picture,
                  kPngTransparent, SRCCOPY);
  DeleteObject(picture);
}

int BaseDlg::ShowMessage(HWND owner, uint32_t textId, uint32_t captionId, UINT type) {
  WCHAR text[kMessageChars + 1] = {};
  WCHAR caption[kMessageCaptionChars + 1] = {};
  if (CApiPrinterData* printerData = PrinterData()) {
    printerData->LoadString(textId, text, kMessageChars, nullptr, false);
    printerData->LoadString(captionId, caption, kMessageCaptionChars, nullptr, false);
  }
  return MessageBoxW(owner, text, caption, type);
}

int BaseDlg::ShowMessageW(HWND owner, uint32_t textId, uint32_t captionId, UINT type) {
  WCHAR text[kMessageWChars + 1] = {};
  WCHAR caption[kMessageWCaptionChars + 1] = {};
  if (CApiPrinterData* printerData = PrinterData()) {
    printerData->LoadString(textId, text, kMessageWChars, nullptr, false);
    printerData->LoadString(captionId, caption, kMessageWCaptionChars, nullptr, false);
  }
  return MessageBoxW(owner, text, caption, type);
}

void BaseDlg::EnableItem(HWND dialog, int id) { EnableWindow(GetDlgItem(dialog, id), TRUE); }
void BaseDlg::DisableItem(HWND dialog, int id) { EnableWindow(GetDlgItem(dialog, id), FALSE); }
void BaseDlg::ShowItem(HWND dialog, int id) { ShowWindow(GetDlgItem(dialog, id), SW_SHOW); }
void BaseDlg::HideItem(HWND dialog, int id) { ShowWindow(GetDlgItem(dialog, id), SW_HIDE); }

bool BaseDlg::GetDlgItemClientRect(int id, RECT* out, HWND dialog) {
  HWND control = GetDlgItem(dialog, id);
  if (!out || !control) return false;
  GetWindowRect(control, out);
  ScreenToClientRect(dialog, out);
  return true;
}

void BaseDlg::ScreenToClientRect(HWND window, RECT* rect) {
  if (!rect) return;
  // As a rectangle (two points), so that in a mirrored window its left edge stays left of its
  // right edge and MoveWindow keeps the control's width.
  POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  MapWindowPoints(nullptr, window, corners, 2);
  *rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void BaseDlg::GrowItem(HWND dialog, int id, int dx, int dy) {
  RECT r{};
  if (!GetDlgItemClientRect(id, &r, dialog)) return;
  MoveWindow(GetDlgItem(dialog, id), r.left, r.top, r.right - r.left + dx, r.bottom - r.top + dy, TRUE);
}

void BaseDlg::MoveItem(HWND dialog, int id, int dx, int dy) {
  RECT r{};
  if (!GetDlgItemClientRect(id, &r, dialog)) return;
  MoveWindow(GetDlgItem(dialog, id), r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, TRUE);
}

void BaseDlg::GrowWindow(HWND window, int dx, int dy) {
  RECT r{};
  if (!GetWindowRect(window, &r)) return;
  HWND parent = GetParent(window);
  if (parent && (GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) ScreenToClientRect(parent, &r);
  MoveWindow(window, r.left, r.top, r.right - r.left + dx, r.bottom - r.top + dy, TRUE);
}

int BaseDlg::HitTestItem(int id, uint32_t packedPoint, HWND dialog) {
  HWND control = GetDlgItem(dialog, id);
  RECT r{};
  if (!control || !GetWindowRect(control, &r)) return 0;
  int x = static_cast<int>(packedPoint & 0xFFFF);
  int y = static_cast<int>((packedPoint >> 16) & 0xFFFF);
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom ? id : 0;
}

void BaseDlg::AutoSizeDlgItem(HWND dialog, int id, int extra) {
  HWND control = GetDlgItem(dialog, id);
  RECT r{};
  if (!control || !GetDlgItemClientRect(id, &r, dialog)) return;
  char text[kAutoSizeChars + 1] = {};
  const int length = GetWindowTextA(control, text, kAutoSizeChars + 1);
  // The window's DC as GetDC hands it out carries the stock system font, wider than the
  // dialog font: three quarters of the text's width in it is what the text needs in the
  // dialog font. Selecting the control's font here would leave the caption a quarter short.
  HDC dc = GetDC(dialog);
  if (!dc) {
    debugmsg::Failure("BaseDlg::AutoSizeDlgItem", "no device context for the dialog; the width stays");
    return;
  }
  SIZE size{};
  if (!GetTextExtentPoint32A(dc, text, length, &size))
    debugmsg::Failure("BaseDlg::AutoSizeDlgItem", "the text cannot be measured; the width is the extra alone");
  ReleaseDC(dialog, dc);
  MoveWindow(control, r.left, r.top, extra + size.cx * 3 / 4, r.bottom - r.top, TRUE);
}

int BaseDlg::EstimateTextWidth(const char* text, size_t length) {
  if (!text) return 0;
  int width = 0;
  for (size_t i = 0; i < length; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == 'I' || c == 'i' || c == 'l') width += 3;
    else if (c == 'M' || c == 'W') width += 10;
    else if (c >= 'A' && c <= 'Z') width += 8;
    else if (c == 'r' || c == 't') width += 4;
    else if (c == 'm' || c == 'w') width += 8;
    else if (c >= 'a' && c <= 'z') width += 5;
    else if (c == 0x80 || (c >= 0x8E && c <= 0x92) || (c >= 0x98 && c <= 0x9C) || c == 0x9E || c == 0xA5) width += 8;
    else if ((c >= 0x8B && c <= 0x8D) || c == 0xA1) width += 4;
    else if (c == 0xE2 || c == 0xE4 || c == 0xE9 || c == 0xED) width += 8;
    else width += 6;
  }
  return width;
}

LRESULT BaseDlg::FitComboDropWidth(HWND dialog, int id) {
  HWND combo = GetDlgItem(dialog, id);
  RECT r{};
  if (!combo || !GetWindowRect(combo, &r)) return CB_ERR;
  int width = r.right - r.left;
  HDC dc = GetDC(combo);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(combo, WM_GETFONT, 0, 0)));
  LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length <= 0) continue;
    std::u16string item(static_cast<size_t>(length) + 1, u'\0');
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
    SIZE size{};
    GetTextExtentPoint32W(dc, item.c_str(), static_cast<int>(length), &size);
    width = std::max(width, static_cast<int>(size.cx));
  }
  if (old) SelectObject(dc, old);
  ReleaseDC(combo, dc);
  width += 2;
  int scrollBar = GetSystemMetrics(SM_CXVSCROLL);
  if (scrollBar > 0) width += scrollBar;
  return SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

bool BaseDlg::AllocLockedGlobal(void** out, HGLOBAL* handle, size_t bytes) {
  if (!out || !handle || bytes == 0) return false;
  *out = nullptr;
  *handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  if (!*handle) return false;
  *out = GlobalLock(*handle);
  if (!*out) {
    GlobalFree(*handle);
    *handle = nullptr;
    return false;
  }
  return true;
}

void BaseDlg::FreeLockedGlobal(HGLOBAL handle) {
  if (!handle) return;
  GlobalUnlock(handle);
  GlobalFree(handle);
}

bool BaseDlg::CanRotateAnyMedia() {
  if (!m_pModelRecord) return false;
  uint32_t flags = ReadField(m_pModelRecord, modelrec::Model::FlagsA);
  return (flags & modelrec::ModelBit::CollatesItselfToo) || (flags & modelrec::ModelBit::CollatesItself);
}

bool BaseDlg::NeedsJobBuffering() {
  if (!m_pPrivateRecord) return false;
  const uint32_t settings = ReadField(m_pPrivateRecord, SETTINGS_FIELD(SettingFlags));
  if (!(settings & SettingsBit::Collate)) return IsBufferingRequired();
  if (m_pSetupData) {
    const uint32_t device = ReadField(m_pSetupData, SetupField::Flags);
    if ((device & SetupFlag::StorageDevice) || (device & SetupFlag::RamDisk) || (device & SetupFlag::SecondStorage))
      return IsBufferingRequired();
  }
  if (CanRotateAnyMedia()) return IsBufferingRequired();
  if (ReadField(m_pPrivateRecord, SETTINGS_FIELD(MailBox)) & SettingsBit::MailboxOn) return true;
  CApiPrinterData* printerData = PrinterData();
  ModelCapabilityRecord* bin = printerData ? printerData->GetCurrentOutputBin() : nullptr;
  if (!bin) return true;
  if (ReadField(bin, modelrec::OutputBin::Value) != kUnbufferedOutputBin) return true;
  return IsBufferingRequired();
}

bool BaseDlg::IsBufferingRequired() {
  if (!m_pPrivateRecord) return false;
  const uint32_t modelA = m_pModelRecord ? ReadField(m_pModelRecord, modelrec::Model::FlagsA) : 0;
  const uint32_t modelC = m_pModelRecord ? ReadField(m_pModelRecord, modelrec::Model::FlagsC) : 0;
  if (modelA & modelrec::ModelBit::DevicePageFeatures) return false;
  const DriverSettingsRecord* r = m_pPrivateRecord;
  const uint32_t ohp = ReadField(r, SETTINGS_FIELD(OhpInsertFlags));
  if ((ReadField(r, SETTINGS_FIELD(CoverFlags)) & SettingsBit::CoverOn) ||
      (ReadField(r, SETTINGS_FIELD(PageInsertFlags)) & SettingsBit::PageInsertsOn) ||
      ((ohp & SettingsBit::OhpInsertOn) && (ohp & SettingsBit::OhpInsertOption)) ||
      (ReadField(r, SETTINGS_FIELD(DuplexFlags)) & SettingsBit::ManualDuplex))
    return true;
  if ((modelC & modelrec::ModelBit::CustomSizeDuplex) && (ReadField(r, SETTINGS_FIELD(BookletFlags)) & SettingsBit::BookletOn))
    return true;
  if (ReadField(r, SETTINGS_FIELD(NupPages)) > 1) return true;
  const uint32_t settings = ReadField(r, SETTINGS_FIELD(SettingFlags));
  if (settings & SettingsBit::BinWithoutReverse) return false;
  const bool reverse = settings & SettingsBit::ReverseOrder;
  if (settings & SettingsBit::OutputBinFlag5) {
    const uint32_t device = m_pSetupData ? ReadField(m_pSetupData, SetupField::Flags) : 0;
    if ((modelC & modelrec::ModelBit::FaceUpAlwaysReversed) || !(device & SetupFlag::FaceUpReverseOff)) return !reverse;
    return reverse;
  }
  return reverse;
}

void BaseDlg::SetJobBuffered() {
  if (!m_pPrivateRecord) return;
  auto field = SETTINGS_FIELD(SettingFlags);
  WriteField(m_pPrivateRecord, field, ReadField(m_pPrivateRecord, field) | SettingsBit::JobBuffered);
}

void BaseDlg::ClearJobBuffered() {
  if (!m_pPrivateRecord) return;
  auto field = SETTINGS_FIELD(SettingFlags);
  WriteField(m_pPrivateRecord, field, ReadField(m_pPrivateRecord, field) & ~uint32_t{SettingsBit::JobBuffered});
}
