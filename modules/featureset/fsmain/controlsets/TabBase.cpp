// The tab base's helpers that every tab calls: the code page and font of the user-interface
// language, panel texts, help entry points, layout helpers and the port and model tests.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "controlsets/ApiMainControlSet.h"
#include "controlsets/BaseDlg.h"
#include "controlsets/RuleHelpers.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/ResourceModuleEntries.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/PrinterCommonData.h"

namespace {

// Language numbers (the low byte of a LANGID) the tables below name.
constexpr uint16_t kLangArabic = 1, kLangHebrew = 13, kLangFarsi = 41, kLangJapanese = 17, kLangKorean = 18;
constexpr uint16_t kLangChineseSimplified = 192, kLangChineseTraditional = 193, kLangEnglish = 9;
constexpr uint16_t kLangFrench = 12, kLangPortuguese = 22;
// These are full LANGIDs, needed where the low byte is not enough: 3084 is 0x0C0C with low byte
// 12, and 2070 is 0x0816 with low byte 22.
constexpr LANGID kFrenchCanada = 3084, kPortuguesePortugal = 2070;
// The transparent colour of the resource module's PNG pictures.
constexpr COLORREF kButtonPngTransparent = RGB(0, 128, 128);

struct CodePageOf {
  std::initializer_list<uint32_t> languages;
  UINT codePage;
};
// Each language stands in one row only, so SelectCodePage can run through the whole table without
// stopping. A language in no row keeps the system's ANSI code page.
const CodePageOf kCodePages[] = {
    {{1, 41}, 1256},   {{2, 25}, 1251}, {{3, 6, 7, 9, 10, 11, 12, 16, 19, 20, 22, 29}, 1252},
    {{5, 14, 21}, 1250}, {{8}, 1253},   {{13}, 1255}, {{17}, 932}, {{18}, 949}, {{27}, 852},
    {{30}, 874},       {{31}, 1254},    {{39}, 1257}, {{42}, 1258}, {{192}, 936}, {{193}, 950},
};

struct FontOf {
  uint16_t language;
  BYTE charSet;
  uint16_t points;
  const char16_t* face;
};
const FontOf kFarEastFonts[] = {{kLangJapanese, SHIFTJIS_CHARSET, 9, u"Ms UI Gothic"},
                                {kLangKorean, HANGEUL_CHARSET, 9, u"Gulim"},
                                {kLangChineseSimplified, GB2312_CHARSET, 9, u"Simsun"},
                                {kLangChineseTraditional, CHINESEBIG5_CHARSET, 9, u"PMingliu"}};

// Moves of one control by language number, page id and the compact layout.
struct LayoutMove {
  std::initializer_list<uint32_t> languages;
  std::initializer_list<uint32_t> pages;
  int compact;       // -1: any, 0: not compact, 1: compact
  int dx, dy;
};
constexpr int kPageBasic = 1071, kPageLayout = 1072, kPageImaging = 1074, kPageJob = 1076, kPageQuickPrint = 11138;
// AdjustLayoutForLanguage takes the first row that matches language, page and compactness, so a
// special row must stand before a more general one.
const LayoutMove kLayoutMoves[] = {
    {{1, 13}, {kPageBasic, kPageLayout, kPageImaging, kPageJob}, 1, -100, 0},
    {{1, 13}, {kPageBasic, kPageLayout, kPageImaging, kPageJob}, 0, -350, 0},
    {{1, 13}, {kPageQuickPrint}, 1, -105, 0},
    {{1, 13}, {kPageQuickPrint}, 0, -70, 0},
    {{8}, {kPageQuickPrint}, 0, -100, 0},
    {{10}, {kPageQuickPrint}, 0, -10, 0},
    {{11}, {kPageQuickPrint}, 0, -20, 0},
    {{14}, {kPageQuickPrint}, 0, -60, 0},
    {{17}, {kPageQuickPrint}, -1, 0, 4},
    {{18}, {kPageBasic}, -1, -50, 4},
    {{18}, {kPageLayout}, -1, -7, 4},
    {{18}, {kPageImaging}, -1, 0, 4},
    {{18}, {kPageJob}, -1, -5, 4},
    {{18}, {kPageQuickPrint}, -1, 0, 20},
    {{20, 24, 31}, {kPageQuickPrint}, 0, -20, 0},
    {{25}, {kPageQuickPrint}, 0, -120, 0},
    {{192, 193}, {kPageBasic, kPageLayout, kPageImaging, kPageJob}, -1, 0, 4},
    {{192, 193}, {kPageQuickPrint}, -1, 0, 20},
};

// The sheet's own controls and pages whose help is fixed, and the active pages' help ids.
struct HelpOf {
  int from, to;
};
const HelpOf kFixedControlHelp[] = {{30001, 4287}, {30000, 1143}, {30002, 11080}};
constexpr int kPageOwnHelp = 5111;
const HelpOf kActivePageHelp[] = {{15, 199},    {5999, 11138}, {6000, 1071}, {6001, 1072}, {6002, 1073},
                                  {6003, 1074}, {6004, 1075},  {6005, 1076}, {6006, 1077}};

bool Contains(const std::u16string& text, const char16_t* part) { return text.find(part) != std::u16string::npos; }

// Only the ASCII letters are lowered; all other characters stay as they are, independent of the
// locale.
std::u16string Lower(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return text;
}

}  // namespace

// The handle comes from the printer data and replaces the kept one, so without printer data the
// kept handle becomes null.
HMODULE CAPIMainControlSet::LoadResourceModule() {
  CApiPrinterData* pd = GetPrinterData();
  m_hResourceModule = pd ? pd->GetResourceModule() : nullptr;
  return m_hResourceModule;
}

// Both members are cleared first, so missing common data leaves an empty list and not the result
// of an earlier call.
bool CAPIMainControlSet::LoadPaperSizeExtras() {
  CPrinterCommonData* common = GetCommonData();
  m_pPaperExtras = nullptr;
  m_nPaperExtras = 0;
  return common && common->GetPaperSizeExtras(&m_pPaperExtras, &m_nPaperExtras);
}

// Sets m_pSetupData, m_wLanguage and m_nCodePage together; the text conversions and the font
// choice depend on them. Without printer data the language keeps its last value, and without setup
// data the ANSI code page stands.
UINT CAPIMainControlSet::SelectCodePage() {
  CApiPrinterData* pd = GetPrinterData();
  m_pSetupData = pd ? pd->GetSetupData() : nullptr;
  if (pd) m_wLanguage = pd->GetUILanguage();
  m_nCodePage = GetACP();
  if (!m_pSetupData) return m_nCodePage;
  const uint16_t number = m_wLanguage & 0xFF;
  // For these five languages the override is switched off in the setup record itself, not just
  // passed over for this call. For the others an active override replaces the user-interface
  // language.
  if (rules::OneOf(number, {kLangJapanese, kLangKorean, kLangChineseSimplified, kLangChineseTraditional, kLangHebrew}))
    WriteField(m_pSetupData, SetupField::LanguageOverrideOn, uint8_t{0});
  else if (ReadField(m_pSetupData, SetupField::LanguageOverrideOn))
    m_wLanguage = static_cast<uint16_t>(ReadField(m_pSetupData, SetupField::LanguageOverride));
  // The lookup reads m_wLanguage again because number was taken before the override: language 9
  // with an override of 25 must give 1251, not 1252.
  for (const CodePageOf& entry : kCodePages)
    if (rules::OneOf(m_wLanguage & 0xFF, entry.languages)) m_nCodePage = entry.codePage;
  return m_nCodePage;
}

// The out buffer must hold 400 units. With force set, a code page of 0 means the system's ANSI
// code page; without force it means a plain widening byte by byte.
void CAPIMainControlSet::NarrowToWide(WCHAR* out, const char* text, bool force) {
  if (!out || !text) return;
  constexpr int kUnits = 400;
  if (m_nCodePage || force) {
    out[0] = 0;
    // The length of -1 converts the terminator too. A text that does not fit makes the call fail
    // and gives an empty result, whereas the bytewise path below cuts the text at 399 characters.
    const int n = MultiByteToWideChar(m_nCodePage ? m_nCodePage : CP_ACP, 0, text, -1, out, kUnits);
    if (n <= 0) out[0] = 0;
    out[kUnits - 1] = 0;
    return;
  }
  size_t i = 0;
  for (; text[i] && i + 1 < kUnits; ++i) out[i] = static_cast<unsigned char>(text[i]);
  out[i] = 0;
}

// The limit of 16384 bytes is fixed and does not come from the caller, so out must have that size
// or the text must be known to be short, as a font face name is.
void CAPIMainControlSet::WideToNarrow(char* out, const WCHAR* text, bool force) {
  if (!out || !text) return;
  constexpr int kBytes = 16384;
  if (m_nCodePage || force) {
    out[0] = 0;
    const int n = WideCharToMultiByte(m_nCodePage ? m_nCodePage : CP_ACP, 0, text, -1, out, kBytes, nullptr, nullptr);
    if (n <= 0) out[0] = 0;
    return;
  }
  size_t i = 0;
  for (; text[i] && i + 1 < kBytes; ++i) out[i] = static_cast<char>(text[i] & 0xFF);
  out[i] = 0;
}

// SelectCodePage has to run first, since the character set, size and face chosen here follow the
// language it settles, override included.
void CAPIMainControlSet::InitLanguageFont() {
  CApiPrinterData* pd = GetPrinterData();
  const int environment = pd ? pd->GetEnvironmentKind() : 2;
  SelectCodePage();
  const uint16_t number = m_wLanguage & 0xFF;
  m_nCharSet = DEFAULT_CHARSET;
  m_wFontPoints = 8;
  const char16_t* face = environment == 1 ? u"MS Sans Serif" : u"Microsoft Sans Serif";
  bool farEast = false;
  for (const FontOf& font : kFarEastFonts)
    if (font.language == number) {
      m_nCharSet = font.charSet;
      m_wFontPoints = font.points;
      face = font.face;
      farEast = true;
    }
  // The Far East faces from the table take precedence. The order of the tests also matters because
  // IsWesternLayoutLanguage writes m_wLanguage; number was taken before that.
  if (!farEast && IsVistaOrLater() && (number == kLangEnglish || IsWesternLayoutLanguage())) face = u"Segoe UI";
  size_t i = 0;
  for (; face[i] && i + 1 < LF_FACESIZE; ++i) m_faceName[i] = face[i];
  m_faceName[i] = 0;
  WideToNarrow(m_faceNameNarrow, m_faceName, false);
}

// The font is made once and kept in m_hFont, so later calls return it whatever window they pass
// and do not run InitLanguageFont again.
HFONT CAPIMainControlSet::CreateTabFont(HWND window) {
  if (m_hFont || !window) return m_hFont;
  InitLanguageFont();
  HDC dc = GetDC(window);
  const int pixelsPerInch = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (dc) ReleaseDC(window, dc);
  // A negative height asks for the character height without the internal leading. At 96 pixels per
  // inch 9 points give -12, and 8 points give 10.67, which MulDiv rounds to -11.
  m_hFont = CreateFontW(-MulDiv(m_wFontPoints, pixelsPerInch, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, m_nCharSet,
                        OUT_TT_PRECIS, CLIP_EMBEDDED, PROOF_QUALITY, DEFAULT_PITCH, m_faceName);
  return m_hFont;
}

// Serves two lists: the controls get the tab font and their text in the window, and the text
// entries get a narrow copy in the selected code page. Each list may be null.
void CAPIMainControlSet::SetControlTexts(HWND window, const ControlText* controls, int controlCount, const TextEntry* texts,
                                         int textCount) {
  SelectCodePage();
  CApiPrinterData* pd = GetPrinterData();
  WCHAR text[400];
  if (controls) {
    HFONT font = CreateTabFont(window);
    for (int i = 0; i < controlCount; ++i) {
      HWND control = GetDlgItem(window, controls[i].controlId);
      if (font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
      // A string id of 0 means the control gets only the font and keeps the text it has.
      if (!controls[i].stringId || !pd) continue;
      // The buffer is shared by all controls, so it is emptied each time; a load that writes
      // nothing then gives an empty text and not that of the control before.
      text[0] = 0;
      pd->LoadString(controls[i].stringId, text, 400, nullptr, false);
      SetWindowTextW(control, text);
    }
  }
  if (texts && pd)
    for (int i = 0; i < textCount; ++i) {
      if (!texts[i].out) continue;
      text[0] = 0;
      pd->LoadString(texts[i].stringId, text, 400, nullptr, false);
      // The size matches the limit WideToNarrow works with.
      std::vector<char> narrow(16384, 0);
      WideToNarrow(narrow.data(), text, false);
      // strncpy does not terminate a text of 399 bytes or more, hence the explicit zero after it.
      // Each out buffer must hold 400 bytes.
      std::strncpy(texts[i].out, narrow.data(), 399);
      texts[i].out[399] = 0;
    }
  // Creating the font can go through IsWesternLayoutLanguage, which puts the plain user-interface
  // language back into m_wLanguage. Selecting again restores an active override and its code page.
  SelectCodePage();
}

// Without printer data the box still appears, with empty texts. The result is that of MessageBoxW:
// the button pressed, or 0 when the box could not be shown.
int CAPIMainControlSet::ShowMessage(HWND window, uint32_t textId, uint32_t captionId, UINT type) {
  CApiPrinterData* pd = GetPrinterData();
  std::vector<WCHAR> text(512, 0), caption(256, 0);
  if (pd) {
    pd->LoadString(textId, text.data(), 512, nullptr, false);
    pd->LoadString(captionId, caption.data(), 256, nullptr, false);
  }
  return MessageBoxW(window, text.data(), caption.data(), type);
}

// The module is fetched only when none is kept yet. Null means no module or no such export, so
// callers test the result before calling through it.
FARPROC CAPIMainControlSet::ResourceEntry(const char* name) {
  HMODULE module = m_hResourceModule ? m_hResourceModule : LoadResourceModule();
  return module ? GetProcAddress(module, name) : nullptr;
}

// Answers true even when the resource module has no such entry, so the result does not tell
// whether the layout ran.
bool CAPIMainControlSet::CallReLayOut(HWND window, int pageId) {
  if (auto call = reinterpret_cast<ReLayOutDlgControlsFn>(ResourceEntry(kReLayOutDlgControls)))
    call(window, pageId, m_pCollection);
  return true;
}

bool CAPIMainControlSet::CallSmallHelp(HWND window, int pageId) {
  if (auto call = reinterpret_cast<CallSmallHelpFn>(ResourceEntry(kCallSmallHelp))) call(window, pageId, m_pCollection);
  return true;
}

// The order of the tests is the rule: the sheet's fixed controls win on any page, then page 5111
// answers with its own id even for OK and Cancel, which elsewhere give 0 for no help. After that
// an active page id such as 6003 gives 1074, and anything else falls back to pageId.
int CAPIMainControlSet::BigHelpId(int controlId, int pageId, int activePageHelpId) {
  for (const HelpOf& fixed : kFixedControlHelp)
    if (fixed.from == controlId) return fixed.to;
  if (pageId == kPageOwnHelp) return pageId;
  if (controlId == IDOK || controlId == IDCANCEL) return 0;
  for (const HelpOf& active : kActivePageHelp)
    if (active.from == activePageHelpId) return active.to;
  return pageId;
}

bool CAPIMainControlSet::CallBigHelp(const HELPINFO* help, int pageId) {
  if (!help) return false;
  // The active page is the sheet owner's to say; without one the page's own id stands.
  const int helpId = BigHelpId(help->iCtrlId, pageId, -1);
  // OK and Cancel end here with false, while a missing help entry in the module still gives true
  // below.
  if (!helpId) return false;
  if (auto call = reinterpret_cast<CallBigHelpFn>(ResourceEntry(kCallBigHelp)))
    call(static_cast<HWND>(help->hItemHandle), helpId, help->iCtrlId, m_pCollection);
  return true;
}

void CAPIMainControlSet::MoveWindowBy(HWND parent, HWND control, int dx, int dy) {
  RECT r{};
  if (!control || !GetWindowRect(control, &r)) return;
  // GetWindowRect answers in screen coordinates but MoveWindow wants the parent's client
  // coordinates. Mapping both corners in one call lets Windows treat them as a rectangle, so left
  // stays below right in a mirrored parent too.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  MoveWindow(control, r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top, TRUE);
}

// Fits the control's width to its text and keeps its position and height. Only the first 60 bytes
// of the text are measured.
void CAPIMainControlSet::AutoSizeDlgItem(HWND parent, int controlId, int extra) {
  HWND control = GetDlgItem(parent, controlId);
  if (!control) return;
  char text[61] = {};
  GetWindowTextA(control, text, sizeof text);
  const int length = static_cast<int>(std::strlen(text));
  HDC dc = GetDC(control);
  SIZE extent{};
  if (dc) {
    GetTextExtentPoint32A(dc, text, length, &extent);
    ReleaseDC(control, dc);
  }
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  // The width is the measured extent less two pixels per byte of text, plus extra: 10 bytes
  // measured at 80 pixels with an extra of 12 give 72.
  MoveWindow(control, r.left, r.top, extent.cx - 2 * length + extra, r.bottom - r.top, TRUE);
}

// On success out holds the control's rectangle in the client coordinates of window, as drawing and
// hit testing there need it.
bool CAPIMainControlSet::GetDlgItemClientRect(int controlId, RECT* out, HWND window) {
  HWND control = GetDlgItem(window, controlId);
  if (!out || !control || !GetWindowRect(control, out)) return false;
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(out), 2);
  return true;
}

bool CAPIMainControlSet::DrawPngButton(HWND owner, HDC dc, uint32_t pictureId, int controlId) {
  RECT r{};
  if (!dc || !GetDlgItemClientRect(controlId, &r, owner)) return false;
  HBITMAP picture = LoadPngResource(m_hResourceModule ? m_hResourceModule : LoadResourceModule(), pictureId,
                                    kButtonPngTransparent);
  // When the resource module lacks the picture, the module that owns the window is tried.
  if (!picture) picture = LoadPngResource(reinterpret_cast<HMODULE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE)),
                                          pictureId, kButtonPngTransparent);
  if (!picture) return false;
  BITMAP info{};
  GetObjectW(picture, sizeof info, &info);
  // Two pixels less than the control in each direction leave a free pixel on every side; the lower
  // bound of 0 covers controls smaller than that.
  const int room = std::max<int>(0, r.right - r.left - 2), roomHeight = std::max<int>(0, r.bottom - r.top - 2);
  // A larger picture is scaled down whole, keeping its proportions.
  int width = info.bmWidth, height = info.bmHeight;
  if (width > room || height > roomHeight) {
    // Cross-multiplying finds the tighter direction without rounding, and 64 bits keep the
    // products from overflowing. A 200 by 100 picture in a room of 98 by 98 compares 9800 with
    // 19600, so the width becomes 98 and the height 100 * 98 / 200 = 49. A picture that fits is
    // never enlarged.
    if (int64_t{room} * height <= int64_t{roomHeight} * width) {
      height = width ? static_cast<int>(int64_t{height} * room / width) : 0;
      width = room;
    } else {
      width = height ? static_cast<int>(int64_t{width} * roomHeight / height) : 0;
      height = roomHeight;
    }
  }
  if (width > 0 && height > 0)
    BlitTransparent(dc, r.left + (r.right - r.left - width) / 2, r.top + (r.bottom - r.top - height) / 2, width, height,
                    picture, kButtonPngTransparent, SRCCOPY);
  // The bitmap was loaded for this one drawing, so it is deleted here even when a size of 0 meant
  // that nothing was drawn.
  DeleteObject(picture);
  return true;
}

// The point is packed as in a mouse message, x in the low word and y in the high word, relative to
// window. All four edges count as inside, and a miss gives 0.
int CAPIMainControlSet::HitTestDlgItem(int controlId, LPARAM point, HWND window) {
  RECT r{};
  if (!GetDlgItemClientRect(controlId, &r, window)) return 0;
  const int x = static_cast<int>(point & 0xFFFF), y = static_cast<int>((point >> 16) & 0xFFFF);
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom ? controlId : 0;
}

void CAPIMainControlSet::AdjustControlForLanguage(uint16_t language, HWND parent, HWND control) {
  RECT r{};
  if (!control || !GetWindowRect(control, &r)) return;
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  int widen = 0, down = 0;
  switch (language & 0xFF) {
    case 10: widen = 10; break;
    case 12:
    case 20: widen = 20; break;
    case kLangJapanese: down = 4; break;
    default: return;
  }
  // The left edge moves out by as much as the width grows, so the right edge stays put: left 100
  // and width 50 widened by 20 become 80 and 70, still ending at 150.
  MoveWindow(control, r.left - widen, r.top + down, r.right - r.left + widen, r.bottom - r.top, TRUE);
}

// Works out one offset for the control from language, page and compactness, then moves it once.
// Each call moves it from where it stands, so a second call would shift it again.
void CAPIMainControlSet::AdjustLayoutForLanguage(uint16_t language, HWND panel, HWND control, int pageId) {
  CApiPrinterData* pd = GetPrinterData();
  const ModelRecord* model = pd ? pd->GetModelInfo() : nullptr;
  if (!model) return;
  const SetupData* setup = pd->GetSetupData();
  const bool application = IsApplicationSheet();
  const bool compactBySetup = rules::On(setup, SetupUiFlag::CompactLayout);
  const bool compact = application || compactBySetup;
  const uint16_t number = language & 0xFF;
  int dx = 0, dy = 0;
  // This pair is kept out of the table because it tells an application's sheet from one made
  // compact by the setup flag, which the table's compact column cannot.
  if (number == 2 && pageId == kPageQuickPrint) {
    // Russian: compact only by the setup data's flag moves nothing.
    if (!compact) {
      dx = -80;
      dy = 8;
    } else if (application) {
      dy = 8;
    }
  } else {
    for (const LayoutMove& move : kLayoutMoves) {
      if (!rules::OneOf(number, move.languages) || !rules::OneOf(static_cast<uint32_t>(pageId), move.pages)) continue;
      if (move.compact >= 0 && move.compact != (compact ? 1 : 0)) continue;
      dx = move.dx;
      dy = move.dy;
      break;
    }
  }
  // This comes on top of the table's move: Korean on the basic page goes from (-50, 4) to (-50,
  // 9).
  if (pageId == kPageBasic && application && rules::Model(model, modelrec::ModelBit::ManualDuplex)) dy += 5;
  if (dx || dy) MoveWindowBy(panel, control, dx, dy);
}

// Vista is version 6.0, so any major version above 5 counts. GetVersionExW fails unless the
// structure's size is filled in, and a failure answers false.
bool CAPIMainControlSet::IsVistaOrLater() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExW(&version) && version.dwMajorVersion > 5;
}

// This also stores the printer data's user-interface language in m_wLanguage, so an override
// chosen by SelectCodePage is lost until that runs again.
bool CAPIMainControlSet::IsWesternLayoutLanguage() {
  if (CApiPrinterData* pd = GetPrinterData()) m_wLanguage = pd->GetUILanguage();
  const uint16_t number = m_wLanguage & 0xFF;
  if (rules::OneOf(number, {7, 9, 10, 16, 19})) return true;
  // Canadian French and European Portuguese are left out, which only the full LANGID can tell.
  if (number == kLangFrench) return m_wLanguage != kFrenchCanada;
  if (number == kLangPortuguese) return m_wLanguage != kPortuguesePortugal;
  return false;
}

// Judges the language last stored in m_wLanguage and does not refresh it, so one of the methods
// that set it must have run before.
bool CAPIMainControlSet::IsRightToLeftLanguage() const {
  const uint16_t number = m_wLanguage & 0xFF;
  return number == kLangArabic || number == kLangHebrew || number == kLangFarsi;
}

bool CAPIMainControlSet::IsGenericModel() {
  CApiPrinterData* pd = GetPrinterData();
  const WCHAR* name = pd ? pd->GetDriverName() : nullptr;
  return name && Contains(Lower(name), u"generic");
}

// Looks the port up by its exact name, colon included, on the given server or on the local machine
// when server is null or empty. The port name must not be null.
bool CAPIMainControlSet::PortDescription(const WCHAR* server, const WCHAR* port, std::u16string* description) {
  DWORD needed = 0, count = 0;
  WCHAR* name = server && server[0] ? const_cast<WCHAR*>(server) : nullptr;
  // The first call has no buffer and serves only to learn the size needed. If the list outgrows
  // that size before the second call, the second fails and the answer is false.
  EnumPortsW(name, 2, nullptr, 0, &needed, &count);
  if (!needed) return false;
  std::vector<BYTE> buffer(needed);
  if (!EnumPortsW(name, 2, buffer.data(), needed, &needed, &count)) return false;
  // The names and descriptions lie in the same buffer as the records, so the description is copied
  // out before the buffer is freed.
  const auto* ports = reinterpret_cast<const PORT_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (ports[i].pPortName && std::u16string_view(ports[i].pPortName) == port) {
      *description = ports[i].pDescription ? ports[i].pDescription : u"";
      return true;
    }
  return false;
}

// Without a collection, its manager or printer data the port counts as local, but when the printer
// information cannot be read the answer is false.
bool CAPIMainControlSet::IsLocalPort() {
  CApiPrinterData* pd = GetPrinterData();
  if (!m_pCollection || !m_pCollection->GetUIManager() || !pd) return true;
  DWORD needed = 0;
  pd->GetPrinterInfo(2, nullptr, 0, reinterpret_cast<uint32_t*>(&needed));
  if (!needed) return false;
  std::vector<BYTE> buffer(needed);
  if (!pd->GetPrinterInfo(2, buffer.data(), needed, reinterpret_cast<uint32_t*>(&needed))) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  const std::u16string port = info->pPortName ? info->pPortName : u"";
  // The fixed names settle the common cases without enumerating the ports.
  for (const char16_t* fixed : {u"LPT1:", u"LPT2:", u"LPT3:", u"COM1:", u"COM2:", u"COM3:", u"COM4:", u"FILE:"})
    if (port == fixed) return true;
  std::u16string description;
  if (!PortDescription(nullptr, port.c_str(), &description)) return false;
  // USB may stand anywhere in the description, while "Local Port" must be the whole of it.
  if (Contains(description, u"USB") || description == u"Local Port") return true;
  return false;
}

// This is not the opposite of IsLocalPort: a port with an unknown description, or one that cannot
// be looked up, is neither. Unlike there, the lookup goes to the server that the printer
// information names.
bool CAPIMainControlSet::IsNetworkPrinterPort() {
  CApiPrinterData* pd = GetPrinterData();
  if (!m_pCollection || !m_pCollection->GetUIManager() || !pd || IsLocalPort()) return false;
  DWORD needed = 0;
  pd->GetPrinterInfo(2, nullptr, 0, reinterpret_cast<uint32_t*>(&needed));
  if (!needed) return false;
  std::vector<BYTE> buffer(needed);
  if (!pd->GetPrinterInfo(2, buffer.data(), needed, reinterpret_cast<uint32_t*>(&needed))) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  std::u16string description;
  if (!info->pPortName || !PortDescription(info->pServerName, info->pPortName, &description)) return false;
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExW(&version);
  // Windows 2000 is 5.0 and XP is 5.1, so a minor version above 0 is needed at major version 5.
  // The two sides accept different port descriptions.
  const bool xpOrLater = version.dwMajorVersion > 5 || (version.dwMajorVersion == 5 && version.dwMinorVersion > 0);
  if (xpOrLater) return Contains(description, u"TCP/IP") || Contains(description, u"WSD");
  return Contains(description, u"ZPrint") || Contains(description, u"TCP/IP") || Contains(description, u"Port Set Up");
}

// Both buffers have the 400 units NarrowToWide counts on. Nothing is reported: a key that cannot
// be opened with full access, as is usual without administrator rights, leaves the value in place.
void CAPIMainControlSet::DeleteMachineValue(const char* keyPath, const char* valueName) {
  if (!keyPath || !valueName) return;
  std::vector<WCHAR> key(400, 0), value(400, 0);
  NarrowToWide(key.data(), keyPath, false);
  NarrowToWide(value.data(), valueName, false);
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.data(), 0, KEY_ALL_ACCESS, &handle) != ERROR_SUCCESS) return;
  RegDeleteValueW(handle, value.data());
  RegCloseKey(handle);
}
