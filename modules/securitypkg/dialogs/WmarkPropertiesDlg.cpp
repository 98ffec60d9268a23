/*
 * Runs the dialog that adds or edits one security watermark. The constructor copies the caller's
 * entry, or makes a fresh record in add mode, and m_work points at the one being edited.
 * WM_INITDIALOG prepares the form and then fills it from that record; after that, commands write
 * their values to the record and have the preview redrawn from it where needed. Close either
 * checks the record and hands it to the caller, or puts the caller's entry back as it was at the
 * start. Picture files are checked, made and edited through the image editor.
 */
#include "dialogs/WmarkPropertiesDlg.h"

#include "win/dialog.h"
#include "win/fonts.h"
#include "win/gdi.h"
#include "win/strings.h"
#include "win/system.h"

#include <algorithm>
#include <cstring>

#include "dialogs/CalibrationDlg.h"
#include "dialogs/ColourLock.h"
#include "dialogs/ImageEditor.h"
#include "dialogs/NewImageDlg.h"
#include "preview/SecurityPreview.h"
#include "win/commdlg.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "uikit/Binding.h"

namespace sr = securityrecords;
using D = CSecurityWmarkPropertiesDlg;

namespace {

constexpr int kLineTypes[sr::kLines] = {D::kLineType1, D::kLineType2, D::kLineType3};
constexpr int kLineTexts[sr::kLines] = {D::kLineText1, D::kLineText2, D::kLineText3};
// Indexed by the stored shading value, and the ids do not ascend with it: 1 shows string 8145 and
// 2 shows 8144.
constexpr uint16_t kShadingStrings[] = {8140, 8145, 8144};
constexpr uint16_t kFirstContrastString = 8150;
constexpr char kPluginChangedValue[] = "Qv_IsPluginChanged";
constexpr char kSolidValue[] = "Qv_SWMSolid";
constexpr char16_t kCustomPatternFile[] = u"VZSWCUBG.BGP";
constexpr size_t kFaceChars = 31;  // a chosen face keeps at most 31 bytes and the terminator

std::u16string EditText(HWND window, int id) {
  char16_t text[80] = {};
  GetDlgItemTextW(window, id, reinterpret_cast<LPWSTR>(text), 80);
  return text;
}

// An empty text counts as blank too. Only the space character is skipped, so a tab makes a text
// non-blank.
bool Blank(const char16_t* text) {
  for (; *text; ++text)
    if (*text != u' ') return false;
  return true;
}

// An automatic text kept within a line's 39 characters.
std::u16string Fit(std::u16string text) {
  if (text.size() > sr::kNameChars - 1) text.resize(sr::kNameChars - 1);
  return text;
}

std::u16string LocaleText(LCTYPE type) {
  char16_t text[80] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, type, reinterpret_cast<LPWSTR>(text), 80);
  return text;
}

// Face names compared without regard to the case of their Latin letters.
bool SameFace(const char* a, const char* b) {
  auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  for (; *a && *b; ++a, ++b)
    if (fold(static_cast<unsigned char>(*a)) != fold(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

// The custom pattern's list icon from its BMP file: an uncompressed picture of at most 256 x
// 256 pixels whose header, colour table and rows all lie within the file; null for any other
// file.
HBITMAP LoadIconFile(const std::u16string& path, HDC dc) {
  // The most a file within the limits needs when nothing lies between its parts: 14 + 124 + 1024 +
  // 262144 = 263306 bytes for the file head, the largest header, 256 colours and 256 x 256 pixels
  // at 32 bits. The read stops there, and the later checks go by the bytes really read.
  constexpr size_t kFileHead = 14, kLargest = 256, kMostBytes = kFileHead + 124 + 256 * 4 + kLargest * kLargest * 4;
  HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  std::vector<uint8_t> bytes(kMostBytes);
  DWORD read = 0;
  const BOOL ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  if (!ok || read < kFileHead + sizeof(BITMAPINFOHEADER) || bytes[0] != 'B' || bytes[1] != 'M') return nullptr;
  uint32_t offBits = 0;
  std::memcpy(&offBits, bytes.data() + 10, sizeof offBits);
  BITMAPINFOHEADER head{};
  std::memcpy(&head, bytes.data() + kFileHead, sizeof head);
  const uint16_t bits = head.biBitCount;
  // These limits come before the arithmetic below: with width and height at most 256 the row sizes
  // cannot overflow, and a height of either sign can be negated.
  if (head.biSize < sizeof head || head.biSize > 124 || head.biWidth <= 0 || head.biWidth > static_cast<LONG>(kLargest) ||
      head.biHeight == 0 || head.biHeight > static_cast<LONG>(kLargest) || head.biHeight < -static_cast<LONG>(kLargest) ||
      head.biPlanes != 1 || head.biCompression != BI_RGB || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
    return nullptr;
  // A colour count of 0 means the full table, so 8 bits give 256 entries; pictures of 24 or 32
  // bits are taken to have none.
  const size_t colours = bits <= 8 ? (head.biClrUsed ? head.biClrUsed : size_t{1} << bits) : 0;
  if (bits <= 8 && colours > (size_t{1} << bits)) return nullptr;
  const size_t infoBytes = head.biSize + colours * sizeof(RGBQUAD);
  // Each row is padded to a multiple of 4 bytes: 17 pixels at 24 bits make 408 bits, hence 13
  // words of 32 bits, or 52 bytes.
  const size_t stride = (static_cast<size_t>(head.biWidth) * bits + 31) / 32 * 4;
  const size_t rows = static_cast<size_t>(head.biHeight < 0 ? -head.biHeight : head.biHeight);
  // The order matters: offBits is known to be at most read before the subtraction, so the unsigned
  // difference cannot wrap round.
  if (offBits < kFileHead + infoBytes || offBits > read || stride * rows > read - offBits) return nullptr;
  // The header and its colour table, copied to aligned memory.
  std::vector<uint32_t> info((infoBytes + 3) / 4);
  std::memcpy(info.data(), bytes.data() + kFileHead, infoBytes);
  return CreateDIBitmap(dc, &head, CBM_INIT, bytes.data() + offBits, reinterpret_cast<const BITMAPINFO*>(info.data()),
                        DIB_RGB_COLORS);
}

// Called by Windows for each font found; returning 1 keeps the enumeration going. Faces that are
// not TrueType are passed over, and a face reported again for another style or script, or by the
// second pass of FillFonts, is added once.
int CALLBACK CollectFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM into) {
  auto* faces = reinterpret_cast<std::vector<std::string>*>(into);
  if (type != TRUETYPE_FONTTYPE) return 1;
  const std::string face = font->lfFaceName;
  const bool known = std::any_of(faces->begin(), faces->end(), [&](const std::string& f) {
    return SameFace(f.c_str(), face.c_str());
  });
  if (!known) faces->push_back(face);
  return 1;
}

}  // namespace

// Two copies are taken of the caller's entry: m_backup is not edited and serves Cancel, m_copy is
// what edit mode works on. The caller's own object is thus left alone until Close. In add mode
// m_work moves to the new record, which m_new owns until OK hands it over.
D::CSecurityWmarkPropertiesDlg(CApiPrinterData* printerData, CApiCtrlSetCollection* collection, HWND owner,
                               HINSTANCE module, int mode, CApiUIManager* sheetOwner, DEVMODEW* devmode,
                               DriverSettingsRecord* settings, CSPKGSettings** entry)
    : m_pData(printerData),
      m_pOwner(sheetOwner),
      m_pDevMode(devmode),
      m_owner(owner),
      m_entry(entry),
      m_callerAtStart(entry ? *entry : nullptr),
      m_work(&m_copy),
      m_mode(mode) {
  m_pCollection = collection;
  m_pSettings = settings;
  m_hInstance = module;
  if (m_callerAtStart) {
    CSPKGSettings::Assign(&m_backup, m_callerAtStart);
    CSPKGSettings::Assign(&m_copy, m_callerAtStart);
  }
  m_copy.SetHost(printerData);
  if (m_mode == kModeAdd) {
    m_new = std::make_unique<CSPKGSettings>(printerData, CSPKGSettings::kKindWatermark);
    m_new->SetWatermarkDefaults(printerData);
    m_work = m_new.get();
  }
}

D::~CSecurityWmarkPropertiesDlg() = default;

// Goes by the low byte of the language: 1, 13 and 41 are the ones Init marks as right to left. The
// answer depends on Init having run.
uint16_t D::GetTemplateID() const {
  const int primary = Language() & 0xFF;
  return primary == 1 || primary == 13 || primary == 41 ? kTemplateRightToLeft : kTemplate;
}

// Turns the system's ANSI code page into the character set FillFonts asks for, such as 932 into
// 128 (Japanese). A code page without a row gives 1, the default character set.
uint8_t D::CharsetFromCodePage(uint32_t codePage) {
  struct Pair {
    uint32_t codePage;
    uint8_t charset;
  };
  constexpr Pair kTable[] = {{1, 255},    {42, 2},     {866, 204},  {874, 222},  {932, 128},  {936, 134},
                             {949, 129},  {950, 136},  {1250, 238}, {1252, 163}, {1253, 161}, {1254, 162},
                             {1255, 177}, {1256, 178}, {1257, 186}, {1361, 130}};
  for (const Pair& p : kTable)
    if (p.codePage == codePage) return p.charset;
  return 1;
}

bool D::DoModal() {
  // Init settles the language, and the template is chosen by it, so it comes before the dialog is
  // made. m_templateLanguage keeps that language for the layout, widths and fonts.
  Init(m_owner, m_pSettings, m_pCollection, m_hInstance);
  m_templateLanguage = Language();
  m_answer = 0;
  const INT_PTR answer = DialogBoxParamW(Instance(), MAKEINTRESOURCEW(GetTemplateID()), m_owner,
                                         &uikit::DialogProc<D, &D::OnMessage>, reinterpret_cast<LPARAM>(this));
  return answer == IDOK;
}

std::u16string D::Text(uint16_t id) {
  std::u16string text;
  LoadString(id, &text);
  return text;
}

uint32_t D::Field32(int id) {
  const void* p = m_work->GetValuePtr(id);
  uint32_t v = 0;
  if (p) std::memcpy(&v, p, sizeof v);
  return v;
}

bool D::BuiltIn() const { return m_mode == kModeEdit && m_work->Watermark().builtIn != 0; }

INT_PTR D::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // The window is kept first because both calls use it. OnInitDialog must come before
      // LoadControls: it decides whether colours are allowed and whether the custom pattern
      // exists, and the lists are filled by those answers.
      m_window = window;
      OnInitDialog();
      LoadControls();
      return TRUE;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_CLOSE:
      Close(false);
      return TRUE;
    case WM_PAINT:
      OnPaint();
      return TRUE;
    case WM_DRAWITEM:
      OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_MEASUREITEM:
      // For an owner-drawn list of fixed row height Windows asks this before WM_INITDIALOG, so the
      // answer must not depend on m_window or on filled controls.
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = kIconSize;
      return TRUE;
    case WM_HELP:
      return CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), 2504);
    case WM_CONTEXTMENU:
      return CallSmallHelp(reinterpret_cast<HWND>(wParam), 2504);
    default:
      return FALSE;
  }
}

// Sets whether the colour list offers more than black. The first two tests settle the answer and
// return at once. A missing model record counts as a black and white printer.
void D::DecideColour() {
  const bool colourModel = m_pModel && ReadBit(m_pModel, modelrec::ModelBit::ColourDevice);
  if (!colourModel) {
    m_colourAllowed = false;
    return;
  }
  if (securitycolour::LockBinds(m_pModel, m_pSetup, m_pSettings)) {
    // The lock binds this document: its settings become black and white as it prints.
    m_colourAllowed = false;
    securitycolour::ForceBlackAndWhite(m_pSettings, m_pModel);
    return;
  }
  // The setup flag counts only on models that have the rule; either bit alone changes nothing.
  // m_pModel is known to be set by now.
  const bool monochromeDevice = m_pSetup && ReadBit(m_pModel, modelrec::ModelBit::MonochromeDeviceRule) &&
                                ReadBit(m_pSetup, SetupFlag::MonochromeDevice);
  const uint16_t mode = m_pSettings ? ReadField(m_pSettings, SETTINGS_FIELD(ColorMode)) & SettingsBit::ColourModeMask : 0;
  // Colour mode 2 is black and white by itself, mode 3 only with the option bit. Without settings
  // the mode reads as 0, and colour stays possible.
  const bool mono = mode == 2 || (mode == 3 && m_pSettings && ReadBit(m_pSettings, SettingsBit::ColourOptionMono));
  m_colourAllowed = !monochromeDevice && !mono;
}

void D::OnInitDialog() {
  const ControlText pairs[] = {
      {kNameLabel, 8052},  {kLineLabel1, 8053},      {kLineLabel2, 8054},      {kLineLabel3, 8055},
      {kFontLabel, 8063},  {kStyleLabel, 8064},      {kSizeLabel, 8065},       {kAngleLabel, 8056},
      {kFooter, 8057},     {kOutline, 8177},         {kColourLabel, 8059},     {kAdjust, 8061},
      {kCalibrationLabel, 8062}, {kShadingLabel, 8131}, {kContrastLabel, 8132}, {kOverprint, 8066},
      {kTextTitle, 8387},  {kImageRadio, 8068},      {kBrowse, 8170},          {kTextRadio, 8069},
      {kPatternTitle, 8380}, {kStandardPattern, 8381}, {kGuardPattern, 8382},  {IDOK, 915},
      {IDCANCEL, 916}};
  SetControlTexts(m_window, pairs, std::size(pairs), m_mode == kModeAdd ? kAddCaption : kEditCaption);
  for (int id : {kName, kLineText1, kLineText2, kLineText3}) SendDlgItemMessageW(m_window, id, EM_LIMITTEXT, kTextLimit, 0);
  SendDlgItemMessageW(m_window, kImagePath, EM_LIMITTEXT, kPathLimit, 0);
  if (DialogFont())
    for (int id : {kName, kLineText1, kLineText2, kLineText3, kLineType1, kLineType2, kLineType3, kFont, kStyle, kSize,
                   kAngle, kFooterPosition, kColour, kPattern, kShadingValue, kContrastValue, kImagePath})
      SendDlgItemMessageW(m_window, id, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
  m_replay = false;
  DecideColour();
  if (m_pData && m_pData->GetDriverDirectory()) {
    std::u16string path = reinterpret_cast<const char16_t*>(m_pData->GetDriverDirectory());
    if (!path.empty() && path.back() != u'\\') path += u'\\';
    path += kCustomPatternFile;
    HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    m_customPattern = file != INVALID_HANDLE_VALUE;
    if (m_customPattern) CloseHandle(file);
  }
  ApplyLayout();
  // These are hidden and disabled, yet the later code goes on filling, checking and reading them
  // by id, so they still belong to the form.
  for (int id : {kTextRadio, kImageRadio, kImagePath, kBrowse, kOutline}) {
    ShowWindow(GetDlgItem(m_window, id), SW_HIDE);
    EnableWindow(GetDlgItem(m_window, id), FALSE);
  }
}

// Fills a list and selects the entry whose value is current; with no match nothing is selected.
// The data on an item is either the value itself or, with dataIsIndex, the entry's index: for the
// styles, value 4 carries index 2, which OnCommand looks up in m_styles.
void D::FillValues(int list, const std::vector<ValueEntry>& entries, int32_t current, bool dataIsIndex) {
  HWND box = GetDlgItem(m_window, list);
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  int selected = -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    const LRESULT at = SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entries[i].text.c_str()));
    if (at < 0) break;
    // The data goes with the item at the index the list answered.
    SendMessageW(box, CB_SETITEMDATA, static_cast<WPARAM>(at), dataIsIndex ? static_cast<LPARAM>(i) : entries[i].value);
    if (entries[i].value == current) selected = static_cast<int>(at);
  }
  if (selected >= 0) SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// Collects TrueType faces for the system's code page and for the ANSI character set, then sorts
// them by their bytes. wanted has no face name, which asks for each face of the character set.
// Since the list may order names its own way, each item carries its index in m_faces.
void D::FillFonts() {
  m_faces.clear();
  HDC dc = GetDC(m_window);
  LOGFONTA wanted{};
  wanted.lfCharSet = CharsetFromCodePage(GetACP());
  EnumFontFamiliesExA(dc, &wanted, &CollectFace, reinterpret_cast<LPARAM>(&m_faces), 0);
  wanted.lfCharSet = ANSI_CHARSET;
  EnumFontFamiliesExA(dc, &wanted, &CollectFace, reinterpret_cast<LPARAM>(&m_faces), 0);
  ReleaseDC(m_window, dc);
  std::sort(m_faces.begin(), m_faces.end());
  HWND box = GetDlgItem(m_window, kFont);
  SendMessageW(box, WM_SETREDRAW, FALSE, 0);
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < m_faces.size(); ++i) {
    const LRESULT at = SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_faces[i].c_str()));
    if (at < 0) break;
    SendMessageW(box, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
  }
  SendMessageW(box, WM_SETREDRAW, TRUE, 0);
  char stored[sr::kFaceBytes + 1] = {};
  if (const void* face = m_work->GetValuePtr(sr::kFace)) std::memcpy(stored, face, sr::kFaceBytes);
  SelectFont(stored);
  if (const int width = FontDropWidth(m_templateLanguage)) SendMessageW(box, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
  SendMessageW(box, CB_SETHORIZONTALEXTENT, 280, 0);
}

// Finds the stored face in the list without regard to case, or gives -1. Only when that fails is
// the localized name tried, and only if the stored face is the English default of the same
// language; for Japanese, "MS PGothic" then leads to the face named by string 1885.
int D::FontIndex(const std::vector<std::string>& faces, const char* stored, uint16_t language,
                 const std::string& localized) {
  for (size_t i = 0; i < faces.size(); ++i)
    if (SameFace(faces[i].c_str(), stored)) return static_cast<int>(i);
  // The English name of the East-Asian languages' default face finds its localized name.
  struct Fallback {
    uint16_t language;
    const char* face;
  };
  constexpr Fallback kFallbacks[] = {{17, "MS PGothic"}, {18, "Gulim"}, {192, "SimSun"}, {193, "MingLiU"}};
  const uint16_t primary = PrimaryLanguage(language);
  for (const Fallback& f : kFallbacks) {
    if (f.language != primary || !SameFace(stored, f.face) || localized.empty()) continue;
    for (size_t i = 0; i < faces.size(); ++i)
      if (faces[i] == localized) return static_cast<int>(i);
  }
  return -1;
}

uint16_t D::LocalizedFaceString(uint16_t language) {
  switch (PrimaryLanguage(language)) {
    case 17: return 1885;
    case 18: return 1888;
    case 192: return 1886;
    case 193: return 1887;
    default: return 0;
  }
}

void D::SelectFont(const char* stored) {
  HWND box = GetDlgItem(m_window, kFont);
  std::string localized;
  if (const uint16_t id = LocalizedFaceString(m_templateLanguage)) {
    const std::u16string text = Text(id);
    // The conversion gets an explicit length and so writes no terminator; the zeroed buffer and
    // the byte held back supply it.
    char narrow[sr::kFaceBytes * 2] = {};
    if (!text.empty() && WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(text.c_str()),
                                             static_cast<int>(text.size()), narrow, static_cast<int>(sizeof narrow - 1),
                                             nullptr, nullptr) > 0)
      localized = narrow;
  }
  const int face = FontIndex(m_faces, stored, m_templateLanguage, localized);
  int selected = 0;
  // Looks the face up by item data, not by position. With no face found the loop does not run and
  // the first item is shown.
  for (LRESULT at = 0, n = SendMessageW(box, CB_GETCOUNT, 0, 0); face >= 0 && at < n; ++at)
    if (SendMessageW(box, CB_GETITEMDATA, static_cast<WPARAM>(at), 0) == face) selected = static_cast<int>(at);
  // Only the selection changes: the record keeps its face until the user chooses one.
  SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// Gives the moves and size changes to apply in order. Steps for the same control add up, since
// ApplyLayout reads the current rectangle each time: in Japanese the text title loses 120 pixels,
// then gains 70, so it ends 50 narrower, and the pattern title loses 65. Arabic and Hebrew (1 and
// 13) get no steps.
std::vector<D::LayoutStep> D::LayoutFor(uint16_t language, bool vista) {
  std::vector<LayoutStep> steps;
  const uint16_t primary = PrimaryLanguage(language);
  if (primary != 1 && primary != 13) steps.push_back({kTextTitle, 0, 0, -120, 0});
  switch (primary) {
    case 17: steps.insert(steps.end(), {{kTextTitle, 0, 0, 70, 0}, {kPatternTitle, 0, 0, -65, 0}}); break;
    case 7:
      // Moving the left edge by -10 while adding 10 to the width keeps the right edge in place, so
      // the size and angle lists grow to the left.
      if (vista)
        steps.insert(steps.end(), {{kShadingLabel, 0, 0, 10, 0},
                                   {kShadingValue, 5, 0, -5, 0},
                                   {kImagePath, 0, 0, -20, 0},
                                   {kBrowse, -10, 0, 10, 0},
                                   {kSize, -10, 0, 10, 0},
                                   {kAngle, -10, 0, 10, 0}});
      steps.insert(steps.end(), {{kTextTitle, 0, 0, 40, 0}, {kPatternTitle, 0, 0, -35, 0}});
      break;
    case 42:
      // The contrast label becomes narrower and 15 pixels higher, so the adjust button, control
      // 2641, OK and Cancel move down by 15. The last step has control 0, which means the dialog
      // itself: it grows by the same 15.
      steps.insert(steps.end(), {{kPatternTitle, 0, 0, -105, 0},
                                 {kContrastLabel, 0, 0, -20, 15},
                                 {kContrastValue, -15, 0, 15, 0},
                                 {kAdjust, 0, 15, 0, 0},
                                 {2641, 0, 15, 0, 0},
                                 {IDOK, 0, 15, 0, 0},
                                 {IDCANCEL, 0, 15, 0, 0},
                                 {0, 0, 0, 0, 15}});
      break;
    default:
      // The other languages' texts fit the section titles as the English ones do once the text
      // title is narrowed; the longer pattern titles of these get the room the title leaves.
      if (primary == 12 && language != 0x040C) break;
      // For these the text title ends 80 pixels narrower (-120 + 40). French other than 0x040C has
      // already left with the full 120.
      if (primary == 2 || primary == 3 || primary == 5 || primary == 6 || primary == 8 || primary == 10 ||
          primary == 11 || primary == 12 || primary == 14 || primary == 16 || primary == 18 || primary == 19 ||
          primary == 20 || primary == 21 || primary == 22 || primary == 24 || primary == 25 || primary == 29 ||
          primary == 30 || primary == 31 || primary == 192 || primary == 193)
        steps.insert(steps.end(), {{kTextTitle, 0, 0, 40, 0}, {kPatternTitle, 0, 0, -35, 0}});
      break;
  }
  return steps;
}

// Width of the opened line type list, or 0 to leave the template's. French and Polish get theirs
// only once the list is filled: ApplyLayout asks with false, LoadControls with true.
int D::LineTypeDropWidth(uint16_t language, bool filled) {
  switch (PrimaryLanguage(language)) {
    case 2: return 180;
    case 10: case 42: return 150;
    case 19: return 160;
    case 12: return filled ? 170 : 0;
    case 21: return filled ? 180 : 0;
    default: return 0;
  }
}

int D::FontDropWidth(uint16_t language) {
  switch (PrimaryLanguage(language)) {
    case 10: return 190;
    case 22: case 19: return 170;
    default: return 0;
  }
}

void D::ApplyLayout() {
  for (const LayoutStep& step : LayoutFor(m_templateLanguage, true)) {
    // Control 0 stands for the dialog, whose rectangle stays in screen coordinates; a child's is
    // turned into client coordinates, which MoveWindow expects for a child.
    HWND item = step.control ? GetDlgItem(m_window, step.control) : m_window;
    if (!item) continue;  // a control the form does not have
    RECT r{};
    GetWindowRect(item, &r);
    if (step.control) {
      POINT a{r.left, r.top}, b{r.right, r.bottom};
      ScreenToClient(m_window, &a);
      ScreenToClient(m_window, &b);
      r = RECT{a.x, a.y, b.x, b.y};
    }
    MoveWindow(item, r.left + step.dx, r.top + step.dy, r.right - r.left + step.dw, r.bottom - r.top + step.dh, TRUE);
  }
  for (int id : kLineTypes)
    if (const int width = LineTypeDropWidth(m_templateLanguage, false))
      SendDlgItemMessageW(m_window, id, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

// Offers black always, cyan and magenta only when colour is allowed. The values are COLORREFs with
// blue in the high byte, so 0xFFFF00 is full blue and green, which is cyan. If the stored colour
// is not offered, the first item is shown and the record keeps its value.
void D::FillColours() {
  m_colours.clear();
  m_colours.push_back({0x000000, Text(sr::kBlackNameId), sr::kBlackNameId});
  if (m_colourAllowed) {
    m_colours.push_back({0xFFFF00, Text(sr::kCyanNameId), sr::kCyanNameId});
    m_colours.push_back({0xFF00FF, Text(sr::kMagentaNameId), sr::kMagentaNameId});
  }
  HWND box = GetDlgItem(m_window, kColour);
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  const auto* storedName = static_cast<const char16_t*>(m_work->GetValuePtr(sr::kColourName));
  const std::u16string name = storedName ? storedName : u"";
  int selected = -1;
  for (size_t i = 0; i < m_colours.size(); ++i) {
    const LRESULT at = SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_colours[i].name.c_str()));
    if (at < 0) break;
    SendMessageW(box, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    // OnCommand cuts a name to the field's length when it stores it, so the stored name is matched
    // as the start of the full one; the first match wins.
    if (selected < 0 && !name.empty() && m_colours[i].name.compare(0, name.size(), name) == 0) selected = static_cast<int>(at);
  }
  SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(selected >= 0 ? selected : 0), 0);
  EnableWindow(GetDlgItem(m_window, kColourLabel), m_colourAllowed);
  EnableWindow(box, m_colourAllowed);
}

// Sets a line's text box to suit its type. A user-defined line is opened for typing; the others
// show a sample or nothing and are locked. Setting the text raises EN_CHANGE, and OnTextChange
// stores it, so the sample also becomes the line's text in the record.
void D::UpdateLineText(int edit, uint32_t type) {
  HWND box = GetDlgItem(m_window, edit);
  std::u16string text;
  switch (type) {
    case sr::kLineUserDefined:
      if (BuiltIn()) return;
      EnableWindow(box, TRUE);
      // Emptied only after a choice by the user: during loading the stored text must survive,
      // since LoadControls reads it back right after this call.
      if (!m_initialising) SetWindowTextW(box, reinterpret_cast<LPCWSTR>(u""));
      SetFocus(box);
      return;
    case sr::kSlotComputerName:
    case sr::kSlotUserName:
    case sr::kSlotIPAddress:
    case sr::kSlotMacAddress: {
      // The computer's and the user's values are asked for once a run, at their first use.
      const size_t k = type == sr::kSlotComputerName ? 0 : type == sr::kSlotUserName ? 1 : type == sr::kSlotMacAddress ? 2 : 3;
      // Slot 0 holds the computer name, 1 the user name, 2 the MAC address and 3 the IP address;
      // an empty answer is kept as well and not asked for again.
      if (!m_samples[k]) {
        char16_t value[260] = {};
        if (k == 0) CSPKGSettings::GetComputerName(value, 260);
        else if (k == 1) CSPKGSettings::GetUserName(value, 260);
        else if (k == 2) CSPKGSettings::GetMacAddress(value, 260);
        else CSPKGSettings::GetIPAddress(value, 260);
        m_samples[k] = std::u16string(value);
      }
      text = *m_samples[k];
      break;
    }
    // LOCALE_SSHORTDATE and LOCALE_STIMEFORMAT name patterns, so the box shows something like
    // "M/d/yyyy h:mm:ss tt" rather than the present time.
    case sr::kSlotDateTime: text = LocaleText(LOCALE_SSHORTDATE) + u" " + LocaleText(LOCALE_STIMEFORMAT); break;
    case sr::kSlotJobName: text = Text(8074); break;
    case sr::kSlotDate: text = LocaleText(LOCALE_SSHORTDATE); break;
    case 9: text = Text(8077); break;
    case sr::kSlotTime: text = LocaleText(LOCALE_STIMEFORMAT); break;
    default: break;
  }
  SetWindowTextW(box, reinterpret_cast<LPCWSTR>(Fit(text).c_str()));
  EnableWindow(box, FALSE);
}

// Shows the two values as words beside their labels. A value outside its range is not used as an
// index and gives an empty text; contrast 0 shows string 8150 and each step up the next id.
void D::ShowCalibration() {
  const uint32_t shading = Field32(sr::kPatternShading);
  const auto contrast = static_cast<int32_t>(Field32(sr::kTextContrast));
  const std::u16string s = shading <= sr::kLastShading ? Text(kShadingStrings[shading]) : u"";
  const std::u16string c =
      contrast >= 0 && contrast <= sr::kLastContrast ? Text(static_cast<uint16_t>(kFirstContrastString + contrast)) : u"";
  SetDlgItemTextW(m_window, kShadingValue, reinterpret_cast<LPCWSTR>(s.c_str()));
  SetDlgItemTextW(m_window, kContrastValue, reinterpret_cast<LPCWSTR>(c.c_str()));
}

// Fills the controls from the record. m_initialising is still true, so the messages the filling
// raises do not empty a stored line, and m_initialised is false, so they do not count as a change
// by the user.
void D::LoadControls() {
  const sr::SecurityWatermarkRecord& r = m_work->Watermark();
  const bool image = r.type == sr::kTypeImage;
  if (BuiltIn()) {
    // A built-in watermark keeps its fixed name, except for the entry with the image name id,
    // whose name may be typed.
    const bool nameOpen = r.builtInNameId == sr::kImageEntryNameId;
    EnableWindow(GetDlgItem(m_window, kNameLabel), nameOpen);
    EnableWindow(GetDlgItem(m_window, kName), nameOpen);
    for (int id : {kLineLabel1, kLineLabel2, kLineLabel3, kLineType1, kLineType2, kLineType3, kLineText1, kLineText2,
                   kLineText3, kImagePath, kBrowse, kTextRadio, kImageRadio})
      EnableWindow(GetDlgItem(m_window, id), FALSE);
    if (image)
      for (int id : {kTextTitle, kFontLabel, kFont, kStyleLabel, kStyle, kSizeLabel, kSize, kAngleLabel, kAngle, kFooter,
                     kFooterPosition, kOverprint})
        EnableWindow(GetDlgItem(m_window, id), FALSE);
  }
  SetDlgItemTextW(m_window, kName, reinterpret_cast<LPCWSTR>(r.name));

  m_lineTypes.clear();
  const uint16_t lineStrings[] = {8080, 8079, 8070, 8071, 8072, 8073, 8074, 8075, 8076, 8077, 8078};
  // The type values 0 to 10 index lineStrings, so type 3 shows string 8071. The list carries the
  // values themselves.
  for (int v = 0; v <= 10; ++v) m_lineTypes.push_back({Text(lineStrings[v]), v});
  for (size_t line = 0; line < sr::kLines; ++line) {
    const uint32_t type = Field32(sr::kLineType1 + static_cast<int>(line));
    FillValues(kLineTypes[line], m_lineTypes, static_cast<int32_t>(type), false);
    if (const int width = LineTypeDropWidth(m_templateLanguage, true))
      SendDlgItemMessageW(m_window, kLineTypes[line], CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
    // UpdateLineText comes before the stored text is fetched. For an automatic line it has just
    // stored the present sample, so the box shows the fresh value; for a user-defined line it left
    // the record as it was.
    UpdateLineText(kLineTexts[line], type);
    const auto* stored = static_cast<const char16_t*>(m_work->GetValuePtr(sr::kLine1 + static_cast<int>(line)));
    SetDlgItemTextW(m_window, kLineTexts[line], reinterpret_cast<LPCWSTR>(stored));
  }
  FillFonts();
  m_sizes = {{Text(8090), 36}, {Text(8091), 48}, {Text(8092), 72}};
  FillValues(kSize, m_sizes, static_cast<int32_t>(Field32(sr::kSize)), false);
  m_angles.clear();
  const int angles[] = {0, 30, 45, 60, 90, 120, 135, 150, 180};
  for (size_t i = 0; i < std::size(angles); ++i) m_angles.push_back({Text(static_cast<uint16_t>(8100 + i)), angles[i]});
  FillValues(kAngle, m_angles, static_cast<int32_t>(Field32(sr::kAngle)), false);
  m_styles = {{Text(1880), 0}, {Text(1881), 2}, {Text(1882), 4}, {Text(1883), 6}};
  FillValues(kStyle, m_styles, static_cast<int32_t>(Field32(sr::kStyle)), true);
  m_footers = {{Text(8110), 0}, {Text(8111), 1}, {Text(8112), 2}};
  FillValues(kFooterPosition, m_footers, static_cast<int32_t>(Field32(sr::kFooterPosition)), false);
  FillColours();
  FillPatternList();
  ShowCalibration();

  m_work->GetValuePtr(sr::kOutline);  // reading the outline keeps it 1
  m_footerOn = *static_cast<const uint8_t*>(m_work->GetValuePtr(sr::kFooter)) != 0;
  const bool rasterLock = m_pSetup && ReadBit(m_pSetup, SetupPdlMode::RasterMode);
  const bool modelForced = m_pModel && ReadBit(m_pModel, modelrec::ModelBit::SecurityOverprintForced);
  m_overprint = *static_cast<const uint8_t*>(m_work->GetValuePtr(sr::kOverprint)) != 0;
  // Raster mode requires overprint, so it is switched on in the record as well. A new watermark
  // also takes it as the user's own choice, while an edited one keeps the choice it had.
  if (rasterLock && !m_overprint) {
    m_overprint = true;
    Store8(sr::kOverprint, 1);
    if (m_mode == kModeAdd) Store8(sr::kUserOverprint, 1);
  }
  CheckDlgButton(m_window, kOverprint, m_overprint || modelForced ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_window, kFooter, m_footerOn ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(m_window, kOutline, BST_CHECKED);
  if (rasterLock || modelForced) EnableWindow(GetDlgItem(m_window, kOverprint), FALSE);
  if (!(BuiltIn() && image)) EnableWindow(GetDlgItem(m_window, kFooterPosition), m_footerOn);
  SetDlgItemTextW(m_window, kImagePath, reinterpret_cast<LPCWSTR>(r.imagePath));
  m_type = Field32(sr::kType);
  CheckRadioButton(m_window, kImageRadio, kTextRadio, m_type == sr::kTypeImage ? kImageRadio : kTextRadio);
  if (m_type == sr::kTypeImage) {
    EnableTextControls(false);
    EnableImageControls(true);
    EnableWindow(GetDlgItem(m_window, kOverprint), FALSE);
  } else {
    EnableImageControls(false);
  }
  // The guard pattern needs both overprint and outline, so both are written even if the record
  // held something else, and the box is locked.
  if (Field32(sr::kPattern) == kGuardPatternValue) {
    CheckRadioButton(m_window, kStandardPattern, kGuardPattern, kGuardPattern);
    m_overprint = true;
    Store8(sr::kOverprint, 1);
    Store8(sr::kOutline, 1);
    CheckDlgButton(m_window, kOverprint, BST_CHECKED);
    EnableWindow(GetDlgItem(m_window, kOverprint), FALSE);
  } else {
    CheckRadioButton(m_window, kStandardPattern, kGuardPattern, kStandardPattern);
  }
  // Last, after the filling: from here on choosing the user-defined type empties the line's box,
  // and changes are counted.
  m_initialising = false;
  m_initialised = true;
}

void D::StoreText(int id, const std::u16string& text) {
  // The holder copies a whole field: the text goes in a field-sized, terminated buffer.
  char16_t field[sr::kNameChars] = {};
  std::copy_n(text.begin(), std::min(text.size(), sr::kNameChars - 1), field);
  m_work->SetValue(id, field);
}

// Has the preview repainted at once from the record, so the caller must store its value first.
// After Cancel nothing is painted, because in add mode the record is freed.
void D::PreviewChanged() {
  PreviewChangedFlag = 1;
  if (m_closing) return;
  RepaintInsideFrame(m_window, kPreview);
}

void D::OnPaint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(m_window, &paint);
  {
    // The inner block ends the painter before EndPaint gives back the device context it drew on.
    CDrawPreview painter(m_window, m_pSettings, m_pOwner, m_pData, m_pDevMode, m_work, 1);
    painter.PaintControl(dc, kPreview);
  }
  EndPaint(m_window, &paint);
}

// Stores what was typed. Line texts are cut to 39 characters and shown in the preview; the name
// goes to the record without a repaint.
void D::OnTextChange(int edit) {
  const std::u16string text = EditText(m_window, edit);
  if (edit == kName) {
    const auto* stored = static_cast<const char16_t*>(m_work->GetValuePtr(sr::kName));
    // EM_LIMITTEXT holds back typing but not text set by the program, so the length is tested
    // again. The stored name is put back and the caret placed where it stood; the EN_CHANGE this
    // raises finds equal texts and ends.
    if (text.size() > static_cast<size_t>(kTextLimit)) {
      DWORD start = 0;
      SendDlgItemMessageW(m_window, kName, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
      MessageBeep(0xFFFFFFFF);
      SetDlgItemTextW(m_window, kName, reinterpret_cast<LPCWSTR>(stored));
      SendDlgItemMessageW(m_window, kName, EM_SETSEL, start, start);
      return;
    }
    if (text != stored) {
      StoreText(sr::kName, text);
      if (m_initialised) m_modified = true;
    }
    return;
  }
  for (size_t line = 0; line < sr::kLines; ++line) {
    if (kLineTexts[line] != edit) continue;
    const int field = sr::kLine1 + static_cast<int>(line);
    const std::u16string kept = Fit(text);
    if (kept != static_cast<const char16_t*>(m_work->GetValuePtr(field))) {
      StoreText(field, kept);
      if (m_initialised) m_modified = true;
    }
    PreviewChanged();
  }
}

void D::OnCommand(int id, int code) {
  auto selected = [&](int list) -> LRESULT {
    const LRESULT at = SendDlgItemMessageW(m_window, list, CB_GETCURSEL, 0, 0);
    return at < 0 ? -1 : SendDlgItemMessageW(m_window, list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
  };
  auto changed = [&] {
    if (m_initialised) m_modified = true;
    PreviewChanged();
  };
  const bool pick = code == CBN_SELCHANGE;
  switch (id) {
    case kName:
    case kLineText1:
    case kLineText2:
    case kLineText3:
      if (code == EN_CHANGE && !m_initialising) OnTextChange(id);
      else if (code == EN_CHANGE) OnTextChange(id);
      else if (code == EN_SETFOCUS && id == kName && m_replay) {
        // Set by Close after a warning about the lines. The flag is cleared first so this happens
        // once; the Tab press and release then carry the focus on from the name box.
        m_replay = false;
        keybd_event(VK_TAB, 69, KEYEVENTF_EXTENDEDKEY, 0);
        keybd_event(VK_TAB, 69, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
      }
      return;
    case kFooter:
      m_footerOn = !m_footerOn;
      Store8(sr::kFooter, m_footerOn ? 1 : 0);
      EnableWindow(GetDlgItem(m_window, kFooterPosition), m_footerOn);
      if (m_initialised) m_modified = true;
      return;
    case kFooterPosition:
    case kSize:
    case kAngle:
      if (!pick) return;
      if (const LRESULT v = selected(id); v >= 0) {
        Store32(id == kFooterPosition ? sr::kFooterPosition : id == kSize ? sr::kSize : sr::kAngle, static_cast<uint32_t>(v));
        changed();
      }
      return;
    case kStyle:
      if (!pick) return;
      if (const LRESULT i = selected(id); i >= 0 && static_cast<size_t>(i) < m_styles.size()) {
        Store32(sr::kStyle, static_cast<uint32_t>(m_styles[static_cast<size_t>(i)].value));
        changed();
      }
      return;
    case kFont:
      if (!pick) return;
      if (const LRESULT i = selected(id); i >= 0 && static_cast<size_t>(i) < m_faces.size()) {
        char face[sr::kFaceBytes] = {};
        std::memcpy(face, m_faces[static_cast<size_t>(i)].c_str(), std::min(m_faces[static_cast<size_t>(i)].size(), kFaceChars));
        m_work->SetValue(sr::kFace, face);
        changed();
      }
      return;
    case kColour:
      if (!pick) return;
      if (const LRESULT i = selected(id); i >= 0 && static_cast<size_t>(i) < m_colours.size()) {
        const ColourEntry& c = m_colours[static_cast<size_t>(i)];
        // Compared by name id, so choosing the same colour again changes nothing. Name, value and
        // name id are written together because FillColours selects by the name and OnDrawItem
        // paints by the id.
        if (c.nameId != Field32(sr::kColourNameId)) {
          char16_t name[sr::kColourNameChars] = {};
          std::copy_n(c.name.begin(), std::min(c.name.size(), sr::kColourNameChars - 1), name);
          m_work->SetValue(sr::kColourName, name);
          Store32(sr::kColour, c.colour);
          Store32(sr::kColourNameId, c.nameId);
          if (m_initialised) m_modified = true;
          PreviewChanged();
          // The pattern icons are drawn over the watermark's colour, so the list has to be drawn
          // again.
          InvalidateRect(GetDlgItem(m_window, kPattern), nullptr, TRUE);
        }
      }
      return;
    case kLineType1:
    case kLineType2:
    case kLineType3: {
      if (!pick) return;
      const size_t line = id == kLineType1 ? 0 : id == kLineType2 ? 1 : 2;
      const LRESULT v = selected(id);
      if (v < 0) return;
      const int field = sr::kLineType1 + static_cast<int>(line);
      // UpdateLineText empties a user-defined line, so picking the type it already has must not
      // get there, or the typed text would be lost.
      if (static_cast<uint32_t>(v) != Field32(field)) {
        Store32(field, static_cast<uint32_t>(v));
        UpdateLineText(kLineTexts[line], static_cast<uint32_t>(v));
      }
      changed();
      return;
    }
    case kOverprint: {
      const bool forced = m_pModel && ReadBit(m_pModel, modelrec::ModelBit::SecurityOverprintForced);
      // Where the model forces overprint the box cannot turn it off. Otherwise the new state is
      // also kept in kUserOverprint, from which the pattern and type commands restore it later.
      m_overprint = forced ? true : !m_overprint;
      Store8(sr::kOverprint, m_overprint ? 1 : 0);
      Store8(sr::kUserOverprint, m_overprint ? 1 : 0);
      return;
    }
    case kPattern:
    case kStandardPattern:
    case kGuardPattern:
      OnPatternCommand(id, code);
      return;
    case kImageRadio:
    case kTextRadio:
    case kImagePath:
    case kBrowse:
    case kNewImage:
    case kEditImage:
      OnTypeCommand(id, code);
      return;
    case kAdjust: {
      // The calibration dialog gets pointers to these two numbers; they are stored back in either
      // case, and the change counts only if one differs from before.
      int shading = static_cast<int>(Field32(sr::kPatternShading));
      int contrast = static_cast<int>(Field32(sr::kTextContrast));
      const int before[2] = {shading, contrast};
      CalibrationDlg calibration(&shading, &contrast, &m_work->Watermark());
      calibration.DoModal(m_window, m_pSettings, m_pCollection, Instance());
      Store32(sr::kPatternShading, static_cast<uint32_t>(shading));
      Store32(sr::kTextContrast, static_cast<uint32_t>(contrast));
      if (shading != before[0] || contrast != before[1]) m_modified = true;
      ShowCalibration();
      return;
    }
    case IDOK: Close(true); return;
    case IDCANCEL: Close(false); return;
    default: return;
  }
}

// Ends the dialog, or stays open after a warning if OK finds something lacking. The caller's entry
// is not written with the new values until the checks have passed.
void D::Close(bool ok) {
  if (!ok) {
    // Set before the new record is freed, so that PreviewChanged no longer repaints from m_work,
    // which pointed at it.
    m_closing = true;
    m_new.reset();
    // Cancel restores both the caller's pointer and, in edit mode, the contents it points to, from
    // the copy taken at the start.
    if (m_entry) *m_entry = m_callerAtStart;
    if (m_mode == kModeEdit && m_callerAtStart) CSPKGSettings::Assign(m_callerAtStart, &m_backup);
    EndDialog(m_window, 0);
    return;
  }
  // The checks go in order and one warning is shown: a blank name comes before the lines, and
  // three lines of type none come before texts that are all blank. With one user-defined line of
  // two spaces and the others none, the warning is kTextMessage.
  const bool blankName = Blank(static_cast<const char16_t*>(m_work->GetValuePtr(sr::kName)));
  uint16_t lineError = 0;
  if (Field32(sr::kType) != sr::kTypeImage) {
    bool allNone = true, allBlank = true;
    for (size_t line = 0; line < sr::kLines; ++line) {
      allNone = allNone && Field32(sr::kLineType1 + static_cast<int>(line)) == sr::kLineNone;
      allBlank = allBlank && Blank(static_cast<const char16_t*>(m_work->GetValuePtr(sr::kLine1 + static_cast<int>(line))));
    }
    lineError = allNone ? kNoLineMessage : allBlank ? kTextMessage : 0;
  } else if (!blankName && !CheckImage()) {
    return;
  }
  const std::u16string caption = Text(kCaptionString);
  if (blankName || lineError) {
    const std::u16string text = Text(blankName ? kNameMessage : lineError);
    MessageBoxW(m_window, reinterpret_cast<LPCWSTR>(text.c_str()), reinterpret_cast<LPCWSTR>(caption.c_str()),
                MB_OK | MB_ICONWARNING);
    if (!blankName) {
      m_replay = true;
      for (size_t line = 0; line < sr::kLines; ++line)
        if (Field32(sr::kLineType1 + static_cast<int>(line)) == sr::kLineUserDefined) {
          SetFocus(GetDlgItem(m_window, kLineTexts[line]));
          break;
        }
    }
    return;
  }
  // Edit mode copies the work into the caller's object, whose address stays the same. In add mode
  // m_copy still holds the starting values, as the edits went to the new record; release passes
  // that one to the caller through m_entry, and it is then the caller's to free.
  if (m_mode == kModeEdit) {
    if (m_callerAtStart) CSPKGSettings::Assign(m_callerAtStart, &m_copy);
  } else {
    if (m_callerAtStart) CSPKGSettings::Assign(m_callerAtStart, &m_copy);
    if (m_entry) *m_entry = m_new.release();
  }
  // The mark is written only after a change. Where the printer's data is write-protected, a user
  // value takes its place; SolidOffered reads by the same rule.
  if (m_modified && m_pData) {
    const DWORD one = 1;
    if (m_pData->IsPrinterDataWriteProtected()) m_pData->SetUserValue(kPluginChangedValue, &one, REG_DWORD, sizeof one);
    else m_pData->SetPrinterDataValue(kPluginChangedValue, REG_DWORD, &one, sizeof one);
  }
  EndDialog(m_window, IDOK);
}

// True only if the value can be read, is exactly four bytes long and is not zero; a missing value
// leaves the solid pattern out of the list.
bool D::SolidOffered() {
  if (!m_pData) return false;
  DWORD value = 0;
  uint32_t size = sizeof value;
  const bool read = m_pData->IsPrinterDataWriteProtected() ? m_pData->GetUserValue(kSolidValue, &value, &size)
                                                           : m_pData->GetPrinterDataValue(kSolidValue, &value, &size);
  return read && size == sizeof value && value != 0;
}

void D::FillPatternList() {
  struct Pattern {
    int32_t value;
    uint16_t string;
  };
  constexpr Pattern kPatterns[] = {{7, 8127},  {0, 8120},  {1, 8121},  {5, 8125},  {6, 8126},  {2, 8122},
                                   {4, 8124},  {3, 8123},  {8, 8360},  {9, 8361},  {10, 8362}, {11, 8363},
                                   {12, 8364}, {13, 8365}, {14, 8366}, {15, 8367}, {16, 8368}, {17, 8369},
                                   {18, 8370}, {19, 8371}, {20, 8372}, {22, 8373}};
  const bool solid = SolidOffered();
  m_patterns.clear();
  for (const Pattern& p : kPatterns) {
    if (p.value == static_cast<int32_t>(kSolidPatternValue) && !solid) continue;
    if (p.value == static_cast<int32_t>(kCustomPatternValue) && !m_customPattern) continue;
    m_patterns.push_back({Text(p.string), p.value});
  }
  // With the guard pattern stored, the entry of value 0 is selected and the list is locked. A
  // stored pattern that is not offered shows the default one. Both change only the selection, not
  // the record.
  auto stored = static_cast<int32_t>(Field32(sr::kPattern));
  const bool guard = stored == static_cast<int32_t>(kGuardPatternValue);
  if (guard) stored = 0;
  if ((stored == static_cast<int32_t>(kCustomPatternValue) && !m_customPattern) ||
      (stored == static_cast<int32_t>(kSolidPatternValue) && !solid))
    stored = kDefaultPatternValue;
  FillValues(kPattern, m_patterns, stored, false);
  EnableWindow(GetDlgItem(m_window, kPattern), !guard);
}

// Handles the pattern list and the two pattern buttons. The overprint rules meet here: a raster
// lock or the model keeps it on, the guard pattern switches it on, the custom pattern shows it
// ticked and locked, and for the standard button the user's stored choice otherwise returns.
void D::OnPatternCommand(int id, int code) {
  const bool modelForced = m_pModel && ReadBit(m_pModel, modelrec::ModelBit::SecurityOverprintForced);
  const bool rasterLock = m_pSetup && ReadBit(m_pSetup, SetupPdlMode::RasterMode);
  HWND list = GetDlgItem(m_window, kPattern);
  auto selectedValue = [&]() -> int64_t {
    const LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
    return at < 0 ? -1 : SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
  };
  auto changed = [&] {
    if (m_initialised) m_modified = true;
    PreviewChanged();
  };
  if (id == kPattern) {
    if (code != CBN_SELCHANGE) return;
    const int64_t v = selectedValue();
    if (v < 0 || static_cast<uint32_t>(v) == Field32(sr::kPattern)) return;
    const bool custom = v == kCustomPatternValue;
    if (!modelForced && !rasterLock) {
      // Only the look of the box changes: m_overprint and the record keep their state, so leaving
      // the custom pattern shows the earlier tick again.
      CheckDlgButton(m_window, kOverprint, m_overprint || custom ? BST_CHECKED : BST_UNCHECKED);
      EnableWindow(GetDlgItem(m_window, kOverprint), !custom);
    }
    Store32(sr::kPattern, static_cast<uint32_t>(v));
    changed();
    return;
  }
  if (id == kGuardPattern) {
    CheckRadioButton(m_window, kStandardPattern, kGuardPattern, kGuardPattern);
    Store32(sr::kPattern, kGuardPatternValue);
    m_overprint = true;
    Store8(sr::kOverprint, 1);
    CheckDlgButton(m_window, kOverprint, BST_CHECKED);
    EnableWindow(GetDlgItem(m_window, kOverprint), FALSE);
    Store8(sr::kOutline, 1);
    EnableWindow(list, FALSE);
    InvalidateRect(list, nullptr, TRUE);
    changed();
    return;
  }
  // Standard pattern.
  CheckRadioButton(m_window, kStandardPattern, kGuardPattern, kStandardPattern);
  EnableWindow(list, TRUE);
  const uint32_t s = Field32(sr::kPattern);
  // Coming from the guard pattern, the default pattern is stored and the item carrying that value
  // selected. CB_SETCURSEL sends no CBN_SELCHANGE, so the record has to be written here.
  if (s == kGuardPatternValue) {
    Store32(sr::kPattern, kDefaultPatternValue);
    for (LRESULT i = 0, n = SendMessageW(list, CB_GETCOUNT, 0, 0); i < n; ++i)
      if (SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == kDefaultPatternValue)
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  } else if (selectedValue() == static_cast<int64_t>(s)) {
    // The record and the list agree already: the button was pressed while a standard pattern was
    // in use.
    return;
  }
  const bool custom = Field32(sr::kPattern) == kCustomPatternValue;
  if (rasterLock || modelForced) {
    if (!m_overprint) Store8(sr::kOverprint, 1);
    m_overprint = true;
  } else {
    // Back to the user's own choice. If the guard pattern had forced overprint on and the user had
    // it off, 0 is stored and the box is unticked, unless the custom pattern is chosen.
    const bool user = *static_cast<const uint8_t*>(m_work->GetValuePtr(sr::kUserOverprint)) != 0;
    if (user != m_overprint) Store8(sr::kOverprint, user ? 1 : 0);
    m_overprint = user;
    CheckDlgButton(m_window, kOverprint, m_overprint || custom ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(m_window, kOverprint), !custom);
  }
  SetFocus(list);
  InvalidateRect(list, nullptr, TRUE);
  changed();
}

// Draws one row of the colour or pattern list: background and text in one step, then the icon at
// the left. The device context's text and background colours are put back at the end.
void D::OnDrawItem(const DRAWITEMSTRUCT* item) {
  if (!item || item->itemID == static_cast<UINT>(-1)) return;
  const bool colourList = item->CtlID == static_cast<UINT>(kColour);
  if (!colourList && item->CtlID != static_cast<UINT>(kPattern)) return;
  if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
  const bool guard = !colourList && Field32(sr::kPattern) == kGuardPatternValue;
  const bool grey = guard || (colourList && !m_colourAllowed);
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  HDC dc = item->hDC;
  const COLORREF oldText = SetTextColor(
      dc, GetSysColor(grey ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const COLORREF oldBack = SetBkColor(dc, GetSysColor(grey ? COLOR_BTNFACE : selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  std::u16string text;
  if (guard) {
    text = Text(kGuardPatternString);
  } else {
    char16_t buffer[64] = {};
    SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(buffer));
    text = buffer;
  }
  // A quarter of the average character width and one more: a base width of 8 gives 3 pixels, so
  // the text starts 6 pixels plus the icon's width from the left.
  const int unit = LOWORD(GetDialogBaseUnits()) / 4 + 1;
  SIZE extent{};
  GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(text.size()), &extent);
  const RECT& r = item->rcItem;
  const int y = (r.top + r.bottom - extent.cy) / 2;
  // The right-to-left form mirrors the list with the dialog: the item keeps its left-to-right
  // places, which the mirrored list shows from its right edge.
  ExtTextOutW(dc, r.left + 2 * unit + kIconSize, y, ETO_OPAQUE | ETO_CLIPPED | (RightToLeft() ? ETO_RTLREADING : 0u), &r,
              reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<UINT>(text.size()), nullptr);
  // The icon: the colour's swatch in the colour list; in the pattern list the pattern's icon
  // (black on white) laid over a square of the watermark's colour, so the pattern shows in it.
  const int iconX = r.left + unit, iconY = r.top + 1;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP icon = nullptr;
  if (colourList) {
    const auto index = static_cast<size_t>(SendMessageW(item->hwndItem, CB_GETITEMDATA, item->itemID, 0));
    const uint32_t nameId = index < m_colours.size() ? m_colours[index].nameId : sr::kBlackNameId;
    const uint16_t swatch = nameId == sr::kCyanNameId ? 2505 : nameId == sr::kMagentaNameId ? 2506 : 2504;
    icon = LoadBitmapW(Instance(), MAKEINTRESOURCEW(swatch));
    if (icon && memory) {
      HGDIOBJ old = SelectObject(memory, icon);
      BitBlt(dc, iconX, iconY, kIconSize, kIconSize, memory, 0, 0, SRCCOPY);
      // The bitmap must leave the device context before it is deleted further down; one still
      // selected cannot be deleted.
      SelectObject(memory, old);
    }
  } else {
    const uint32_t id = Field32(sr::kColourNameId);
    const bool black = !m_colourAllowed || securitycolour::LockBinds(m_pModel, m_pSetup, m_pSettings);
    const COLORREF colour = black ? 0 : id == sr::kCyanNameId ? 0xFFFF00 : id == sr::kMagentaNameId ? 0xFF00FF : 0;
    HBRUSH brush = CreateSolidBrush(colour);
    RECT square{iconX, iconY, iconX + kIconSize, iconY + kIconSize};
    FillRect(dc, &square, brush);
    DeleteObject(brush);
    const auto value = static_cast<int64_t>(SendMessageW(item->hwndItem, CB_GETITEMDATA, item->itemID, 0));
    uint16_t iconId = 2508;
    struct Icon {
      int64_t value;
      uint16_t bitmap;
    };
    constexpr Icon kIcons[] = {{7, 2522},  {0, 2508},  {1, 2510},  {5, 2518},  {6, 2520},  {2, 2512},  {4, 2516},
                               {3, 2514},  {8, 2734},  {9, 2735},  {10, 2736}, {11, 2737}, {12, 2738}, {13, 2739},
                               {14, 2740}, {15, 2741}, {16, 2742}, {17, 2743}, {18, 2744}, {19, 2745}, {20, 2504},
                               {22, 2767}};
    for (const Icon& i : kIcons)
      if (i.value == value) iconId = i.bitmap;
    if (guard) iconId = 2758;
    // The custom pattern's picture comes from the driver directory; if it is absent or not
    // accepted, the next line loads one from the resources.
    if (!guard && value == kCustomPatternValue) icon = LoadIconFile(DriverFile(u"VZSWCUIC.BMP"), dc);
    if (!icon) icon = LoadBitmapW(Instance(), MAKEINTRESOURCEW(iconId));
    m_lastPatternIcon = iconId;
    if (icon && memory) {
      HGDIOBJ old = SelectObject(memory, icon);
      // SRCPAINT combines the bits with OR: a black icon pixel leaves the square's colour (0 |
      // 0xFFFF00 is cyan), a white one stays white.
      BitBlt(dc, iconX, iconY, kIconSize, kIconSize, memory, 0, 0, SRCPAINT);
      SelectObject(memory, old);
    }
  }
  if (icon) DeleteObject(icon);
  if (memory) DeleteDC(memory);
  if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &r);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
}

// Checks the picture before OK is accepted, shows the warning itself and returns false if it
// fails. A built-in entry passes without a look at the file.
bool D::CheckImage() {
  char16_t path[sr::kPathChars] = {};
  GetDlgItemTextW(m_window, kImagePath, reinterpret_cast<LPWSTR>(path), static_cast<int>(sr::kPathChars));
  // The path in the box replaces the stored one, unless the box is empty and a path is stored;
  // then the stored one stays.
  if (path[0] || !m_work->Watermark().imagePath[0]) m_work->SetValue(sr::kImagePath, path);
  const char16_t* stored = m_work->Watermark().imagePath;
  if (BuiltIn()) return true;
  uint16_t error = 0;
  if (!stored[0]) error = kEmptyPathMessage;
  else if (!CheckImageFile(m_window, stored, &error) && !error) error = kBadImageMessage;
  if (!error) return true;
  const std::u16string text = Text(error), caption = Text(kCaptionString);
  MessageBoxW(m_window, reinterpret_cast<LPCWSTR>(text.c_str()), reinterpret_cast<LPCWSTR>(caption.c_str()),
              MB_OK | MB_ICONWARNING);
  SetFocus(GetDlgItem(m_window, kImagePath));
  if (error != kEmptyPathMessage) SendDlgItemMessageW(m_window, kImagePath, EM_SETSEL, 0, -1);
  return false;
}

std::u16string D::DriverFile(const char16_t* name) const {
  std::u16string path;
  if (m_pData && m_pData->GetDriverDirectory()) path = reinterpret_cast<const char16_t*>(m_pData->GetDriverDirectory());
  if (!path.empty() && path.back() != u'\\') path += u'\\';
  return path + name;
}

void D::EnableTextControls(bool on) {
  // A built-in watermark keeps its lines locked, though its font, angle and footer may open. A
  // line's text box opens only for the user-defined type, since UpdateLineText fills it for the
  // others.
  const bool lines = on && !BuiltIn();
  for (int id : {kLineLabel1, kLineLabel2, kLineLabel3, kLineType1, kLineType2, kLineType3})
    EnableWindow(GetDlgItem(m_window, id), lines);
  for (size_t line = 0; line < sr::kLines; ++line)
    EnableWindow(GetDlgItem(m_window, kLineTexts[line]),
                 lines && Field32(sr::kLineType1 + static_cast<int>(line)) == sr::kLineUserDefined);
  for (int id : {kFontLabel, kFont, kStyleLabel, kStyle, kSizeLabel, kSize, kAngleLabel, kAngle, kFooter})
    EnableWindow(GetDlgItem(m_window, id), on);
  EnableWindow(GetDlgItem(m_window, kFooterPosition), on && m_footerOn);
}

void D::EnableImageControls(bool on) {
  const bool own = on && !BuiltIn();
  for (int id : {kImagePath, kBrowse, kNewImage}) EnableWindow(GetDlgItem(m_window, id), own);
  char16_t path[sr::kPathChars] = {};
  GetDlgItemTextW(m_window, kImagePath, reinterpret_cast<LPWSTR>(path), static_cast<int>(sr::kPathChars));
  EnableWindow(GetDlgItem(m_window, kEditImage), own && path[0] != 0);
}

void D::OnTypeCommand(int id, int code) {
  const bool rasterLock = m_pSetup && ReadBit(m_pSetup, SetupPdlMode::RasterMode);
  auto changed = [&] {
    if (m_initialised) m_modified = true;
    PreviewChanged();
  };
  // Puts a path in the box and the record together, cut to the field's length with the terminator
  // kept. The callers announce the change themselves.
  auto takePath = [&](const char16_t* path) {
    char16_t field[sr::kPathChars] = {};
    for (size_t i = 0; i + 1 < sr::kPathChars && path[i]; ++i) field[i] = path[i];
    SetDlgItemTextW(m_window, kImagePath, reinterpret_cast<LPCWSTR>(field));
    m_work->SetValue(sr::kImagePath, field);
    EnableWindow(GetDlgItem(m_window, kEditImage), field[0] != 0);
  };
  switch (id) {
    case kImageRadio:
      m_type = sr::kTypeImage;
      Store32(sr::kType, m_type);
      CheckRadioButton(m_window, kImageRadio, kTextRadio, kImageRadio);
      EnableTextControls(false);
      EnableImageControls(true);
      // An image has overprint on and locked. kUserOverprint keeps the user's own setting for the
      // way back to text.
      m_overprint = true;
      Store8(sr::kOverprint, 1);
      CheckDlgButton(m_window, kOverprint, BST_CHECKED);
      EnableWindow(GetDlgItem(m_window, kOverprint), FALSE);
      changed();
      return;
    case kTextRadio: {
      m_type = sr::kTypeText;
      Store32(sr::kType, m_type);
      CheckRadioButton(m_window, kImageRadio, kTextRadio, kTextRadio);
      EnableImageControls(false);
      EnableTextControls(true);
      const uint32_t pattern = Field32(sr::kPattern);
      // Raster mode keeps overprint on and the guard pattern leaves it as it is; in the remaining
      // case the user's choice returns, and the custom pattern shows the box ticked and locked.
      if (rasterLock && !m_overprint) {
        m_overprint = true;
        Store8(sr::kOverprint, 1);
      }
      if (pattern != kGuardPatternValue && !rasterLock) {
        const bool user = *static_cast<const uint8_t*>(m_work->GetValuePtr(sr::kUserOverprint)) != 0;
        if (user != m_overprint) Store8(sr::kOverprint, user ? 1 : 0);
        m_overprint = user;
        const bool custom = pattern == kCustomPatternValue;
        CheckDlgButton(m_window, kOverprint, m_overprint || custom ? BST_CHECKED : BST_UNCHECKED);
        EnableWindow(GetDlgItem(m_window, kOverprint), !custom);
      }
      changed();
      return;
    }
    case kImagePath: {
      // The path is taken when the focus leaves the box, not at each key, so half-typed paths are
      // not stored or drawn.
      if (code != EN_KILLFOCUS) return;
      char16_t path[sr::kPathChars] = {};
      GetDlgItemTextW(m_window, kImagePath, reinterpret_cast<LPWSTR>(path), static_cast<int>(sr::kPathChars));
      if (std::u16string(path) != m_work->Watermark().imagePath) {
        m_work->SetValue(sr::kImagePath, path);
        EnableWindow(GetDlgItem(m_window, kEditImage), path[0] != 0);
        changed();
      }
      return;
    }
    case kBrowse: {
      char16_t path[sr::kPathChars] = {};
      char16_t shown[sr::kPathChars] = {};
      GetDlgItemTextW(m_window, kImagePath, reinterpret_cast<LPWSTR>(shown), static_cast<int>(sr::kPathChars));
      if (BrowseImageFile(m_window, path) && std::u16string(path) != shown) {
        takePath(path);
        changed();
      }
      return;
    }
    case kNewImage: {
      char16_t path[sr::kPathChars] = {};
      if (CreateImageFile(m_window, path)) {
        takePath(path);
        changed();
      }
      return;
    }
    case kEditImage: {
      char16_t path[sr::kPathChars] = {};
      GetDlgItemTextW(m_window, kImagePath, reinterpret_cast<LPWSTR>(path), static_cast<int>(sr::kPathChars));
      // The path may come back the same while the picture has changed, so each successful edit is
      // announced.
      if (EditImageFile(m_window, path)) {
        takePath(path);
        changed();
      }
      return;
    }
    default: return;
  }
}

// path must have room for kPathChars characters, as the whole buffer is copied. It is left
// untouched if the user cancels.
bool D::BrowseImageFile(HWND owner, char16_t* path) {
  if (!path) return false;
  // One filter: "Image files (.mie)" for "*.mie", the two texts and the list ending in NULs.
  const std::u16string label = Text(kImageFilesString) + u" (.mie)";
  std::u16string filter = label;
  // The NULs are added as single characters, because appending a string literal stops at its first
  // NUL and would add nothing.
  filter += u'\0';
  filter += u"*.mie";
  filter += u'\0';
  filter += u'\0';
  const std::u16string title = Text(kBrowseTitle);
  char16_t file[sr::kPathChars] = {}, fileTitle[sr::kPathChars] = {};
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = reinterpret_cast<LPCWSTR>(filter.c_str());
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = reinterpret_cast<LPWSTR>(file);
  ofn.nMaxFile = static_cast<DWORD>(sr::kPathChars);
  ofn.lpstrFileTitle = reinterpret_cast<LPWSTR>(fileTitle);
  ofn.nMaxFileTitle = static_cast<DWORD>(sr::kPathChars);
  ofn.lpstrTitle = reinterpret_cast<LPCWSTR>(title.c_str());
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_LONGNAMES;
  if (!GetOpenFileNameW(&ofn) || !file[0]) return false;
  std::copy(std::begin(file), std::end(file), path);
  path[sr::kPathChars - 1] = 0;
  return true;
}

namespace {

// The driver directory as the image editor's binding takes it: narrow, ending in a backslash.
std::string EditorDirectory(CApiPrinterData* data) {
  std::string directory;
  if (!data || !data->GetDriverDirectory()) return directory;
  const auto* wide = reinterpret_cast<const char16_t*>(data->GetDriverDirectory());
  char narrow[MAX_PATH * 2] = {};
  // The length -1 converts the terminator too. If the path does not fit or convert, the result is
  // empty, and the callers then pass the editor a null directory.
  if (WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(wide), -1, narrow, sizeof narrow - 1, nullptr, nullptr) <= 0)
    return directory;
  directory = narrow;
  if (!directory.empty() && directory.back() != '\\') directory += '\\';
  return directory;
}

// Cuts the name to the field and clears the rest, so no tail of a longer earlier path remains. The
// target must hold kPathChars characters.
void CopyPath(const std::u16string& from, char16_t* to) {
  const size_t n = std::min(from.size(), sr::kPathChars - 1);
  std::copy_n(from.begin(), n, to);
  std::fill(to + n, to + sr::kPathChars, u'\0');
}

}  // namespace

bool D::CreateImageFile(HWND owner, char16_t* path) {
  if (!path) return false;
  const std::string directory = EditorDirectory(m_pData);
  CMIEEditIF editor(directory.empty() ? nullptr : directory.c_str());
  // The editor is tried before the size is asked for, so the user does not fill in a dialog that
  // leads nowhere.
  if (!editor.Entry()) return false;
  CNewImageDlg size;
  if (size.DoModal(owner, m_pSettings, m_pCollection, Instance()) != 1) return false;
  std::u16string made;
  if (!editor.NewImage(owner, size.Width(), size.Height(), size.Resolution(), &made)) return false;
  CopyPath(made, path);
  return true;
}

bool D::EditImageFile(HWND owner, char16_t* path) {
  if (!path) return false;
  const std::string directory = EditorDirectory(m_pData);
  CMIEEditIF editor(directory.empty() ? nullptr : directory.c_str());
  if (!editor.Entry()) return false;
  std::u16string edited = path;
  // A failed edit keeps the caller's name (the editor may have cleared its own field).
  if (!editor.EditImage(owner, &edited)) return false;
  CopyPath(edited, path);
  return true;
}

// Tests the cheap things first: extension, whether the file opens, whether the editor is there,
// then size and drawing. message holds the reason for whichever step returns false:
// kBadImageMessage at first, kBadFormatMessage from the size query on, and 0 only at the end.
bool D::CheckImageFile(HWND owner, const char16_t* path, uint16_t* message) {
  uint16_t unused = 0;
  if (!message) message = &unused;
  *message = kBadImageMessage;
  const std::u16string name = path ? path : u"";
  const size_t dot = name.rfind(u'.');
  // Counts from the last dot and folds A to Z, so "Logo.MIE" passes. A name without a dot has no
  // extension and fails.
  std::u16string extension = dot == std::u16string::npos ? u"" : name.substr(dot);
  for (char16_t& c : extension)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
  if (extension != u".mie") return false;
  HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(name.c_str()), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  const std::string directory = EditorDirectory(m_pData);
  CMIEEditIF editor(directory.empty() ? nullptr : directory.c_str());
  if (!editor.Entry()) return false;
  uint32_t width = 0, height = 0;
  *message = kBadFormatMessage;
  if (!editor.QuerySize(name, &width, &height)) return false;
  // The editor draws the picture into a white bitmap of its size; a picture it cannot draw
  // leaves no image.
  HWND active = GetActiveWindow();
  HDC screen = GetDC(active ? active : owner);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = memory ? CreateCompatibleBitmap(memory, static_cast<int>(width), static_cast<int>(height)) : nullptr;
  bool drawn = false;
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    drawn = editor.Draw(name, memory, active ? active : owner);
    // The bitmap leaves the device context first, because GetDIBits requires one that is not
    // selected.
    SelectObject(memory, old);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With no pixel buffer and a bit count of 0, GetDIBits fills in the header alone; its width
    // and height must then be usable for the picture to count as drawn.
    drawn = drawn && GetDIBits(memory, bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS) &&
            info.bmiHeader.biWidth > 0 && info.bmiHeader.biHeight != 0;
    DeleteObject(bitmap);
  }
  if (memory) DeleteDC(memory);
  if (screen) ReleaseDC(active ? active : owner, screen);
  if (!drawn) return false;
  *message = 0;
  return true;
}
