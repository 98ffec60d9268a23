/*
 * Prepares a watermark dialog before it opens and serves it while it runs: interface language,
 * dialog font, translated texts, repainting and help. Init must run first, because it picks the
 * language, and from that the text reader, the font and the reading direction that the other
 * methods use. SetControlTexts then makes the font on first use and fetches the texts through
 * LoadString. F1 goes through CallBigHelp to an HTML Help topic, while the context menu goes to an
 * entry of the printer data's resource module.
 */
#include "dialogs/SpkgBaseDlg.h"

#include "fsmain/ResourceModuleEntries.h"

#include "win/dialog.h"
#include "win/help.h"

#include <cstring>

#include "ResourceHandler.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr char16_t kDialogModuleFile[] = u"VZSPQX64.dll";
constexpr uint16_t kLangArabic = 1, kLangHebrew = 13, kLangJapanese = 17, kLangKorean = 18, kLangThai = 30,
                   kLangFarsi = 41, kLangSimplified = 192, kLangTraditional = 193;

struct HelpCode {
  uint16_t primary;
  const char* code;
};
// English (9) is not listed, nor are 30 and 41: a language without a row keeps the "EN" that
// ChooseHelpFile starts with.
constexpr HelpCode kHelpCodes[] = {
    {1, "AR"},  {5, "CZ"},  {6, "DA"},  {7, "DE"},  {8, "GR"},  {10, "ES"}, {11, "FI"}, {12, "FR"},
    {13, "HE"}, {14, "HU"}, {16, "IT"}, {17, "JP"}, {18, "KO"}, {19, "NL"}, {20, "NO"}, {21, "PO"},
    {22, "PT"}, {24, "RO"}, {25, "RU"}, {29, "SW"}, {31, "TU"}, {192, "CS"}, {193, "CT"},
};

// The primary language of a language id, with 192 and 193 for the two Chinese forms.
uint16_t Primary(uint16_t language) {
  // Sublanguages 2 and 4 of Chinese are written in Simplified characters, so 0x0804 gives 192,
  // while 0x0404 (sublanguage 1) gives 193.
  if (PRIMARYLANGID(language) == 4) return SUBLANGID(language) == 2 || SUBLANGID(language) == 4 ? kLangSimplified
                                                                                                 : kLangTraditional;
  return language & 0xFF;
}

// Takes the full language id, since two languages depend on the country: French has Segoe UI
// except for 3084 (0x0C0C, Canada), Portuguese except for 2070 (0x0816, Portugal).
bool SegoeLanguage(uint16_t language) {
  const uint16_t p = language & 0xFF;
  if (p == 7 || p == 9 || p == 10 || p == 16 || p == 19) return true;
  if (p == 12) return language != 3084;
  if (p == 22) return language != 2070;
  return false;
}

bool Readable(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

}  // namespace

SpkgBaseDlg::SpkgBaseDlg() = default;

SpkgBaseDlg::~SpkgBaseDlg() {
  // SetControlTexts made the font and the controls only borrow it, so this object must outlive the
  // window.
  if (m_dialogFont) DeleteObject(m_dialogFont);
}

uint16_t SpkgBaseDlg::PrimaryLanguage(uint16_t language) { return Primary(language); }

SpkgBaseDlg::FontChoice SpkgBaseDlg::FontFor(uint16_t language, bool vista) {
  const char16_t* plain = vista && SegoeLanguage(language) ? u"Segoe UI" : u"Microsoft Sans Serif";
  switch (Primary(language)) {
    case 9: return {vista ? u"Segoe UI" : u"Microsoft Sans Serif", DEFAULT_CHARSET, 8};
    case kLangJapanese: return {u"Ms UI Gothic", SHIFTJIS_CHARSET, 9};
    case kLangKorean: return {u"Gulim", HANGUL_CHARSET, 9};
    case kLangThai: return {plain, THAI_CHARSET, 8};
    case kLangSimplified: return {u"Simsun", GB2312_CHARSET, 9};
    case kLangTraditional: return {u"PMingliu", CHINESEBIG5_CHARSET, 9};
    default: return {plain, DEFAULT_CHARSET, 8};
  }
}

int SpkgBaseDlg::Init(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                      HINSTANCE module) {
  m_parent = parent;
  m_pSettings = settings;
  m_pCollection = collection;
  m_pPrinterData = collection ? collection->GetPrinterData() : nullptr;
  // The given module wins; the parent window's instance stands in only when module is null.
  m_hInstance = module ? module : (parent ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE))
                                          : nullptr);
  m_language = m_pPrinterData ? m_pPrinterData->GetUILanguage() : 0x409;
  if (m_pPrinterData) {
    m_pSetup = m_pPrinterData->GetSetupData();
    m_pModel = m_pPrinterData->GetModelInfo();
    const uint16_t p = Primary(m_language);
    // These interfaces keep their own language: the override does not apply to them.
    if (m_pSetup && (p == kLangHebrew || p == kLangJapanese || p == kLangKorean || p == kLangSimplified ||
                     p == kLangTraditional))
      WriteField(m_pSetup, SetupField::LanguageOverrideOn, uint8_t{0});
    if (m_pSetup && ReadField(m_pSetup, SetupField::LanguageOverrideOn))
      m_language = static_cast<uint16_t>(ReadField(m_pSetup, SetupField::LanguageOverride));
    // Made on the first Init that has printer data and kept after that, with the language settled
    // just above, so the override must be applied before this point.
    if (!m_reader) {
      std::u16string path;
      if (const WCHAR* dir = m_pPrinterData->GetDriverDirectory()) path = reinterpret_cast<const char16_t*>(dir);
      if (!path.empty() && path.back() != u'\\' && path.back() != u'/') path += u'\\';
      path += kDialogModuleFile;
      m_reader = std::make_unique<CResourceHandler>(reinterpret_cast<const WCHAR*>(path.c_str()), true, m_language);
    }
  }
  m_font = FontFor(m_language, true);
  const uint16_t p = Primary(m_language);
  m_rightToLeft = p == kLangArabic || p == kLangHebrew || p == kLangFarsi;
  return 1;
}

bool SpkgBaseDlg::LoadString(uint32_t id, std::u16string* out) {
  if (!out) return false;
  out->clear();
  if (!m_reader) return false;
  WCHAR text[kTextChars] = {};
  // A count of zero or less is a failure only if the buffer is still empty; text that did arrive
  // is used.
  if (m_reader->LoadString(static_cast<uint16_t>(id), text, kTextChars, nullptr, false) <= 0 && !text[0]) return false;
  *out = reinterpret_cast<const char16_t*>(text);
  return !out->empty();
}

void SpkgBaseDlg::SetControlTexts(HWND dialog, const ControlText* pairs, size_t count, uint16_t captionString) {
  if (!m_dialogFont) {
    HDC dc = GetDC(dialog);
    // Points become pixels at the screen's resolution: 8 points at 96 dpi give 8 * 96 / 72,
    // rounded to 11. The minus sign at CreateFontW asks for that character height rather than cell
    // height.
    const int height = MulDiv(m_font.points, dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96, 72);
    if (dc) ReleaseDC(dialog, dc);
    m_dialogFont = CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, m_font.charset, OUT_TT_PRECIS,
                               CLIP_EMBEDDED, PROOF_QUALITY, DEFAULT_PITCH,
                               reinterpret_cast<const WCHAR*>(m_font.face.c_str()));
  }
  std::u16string text;
  for (size_t i = 0; i < count; ++i) {
    HWND control = GetDlgItem(dialog, pairs[i].control);
    if (!control) continue;
    if (m_dialogFont) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_dialogFont), TRUE);
    if (LoadString(pairs[i].string, &text)) SetWindowTextW(control, reinterpret_cast<const WCHAR*>(text.c_str()));
  }
  if (captionString && LoadString(captionString, &text))
    SetWindowTextW(dialog, reinterpret_cast<const WCHAR*>(text.c_str()));
}

std::string SpkgBaseDlg::ChooseHelpFile() const {
  const bool ruve = (modelrec::Value(m_pModel, modelrec::Model::FlagsA) & modelrec::ModelBit::HelpFamilyRuve) != 0;
  std::string code = "EN";
  for (const HelpCode& c : kHelpCodes)
    if (c.primary == Primary(m_language)) code = c.code;
  return std::string(ruve ? "RUVE" : "DIVA") + code + "29.CHM";
}

bool SpkgBaseDlg::ShowHtmlHelpTopic(const char* topic) {
  if (!topic || !m_pPrinterData) return false;
  std::string folder;
  if (const WCHAR* dir = m_pPrinterData->GetDriverDirectory())
    for (const WCHAR* c = dir; *c; ++c) folder.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  std::string file = ChooseHelpFile();
  // Both family names have four letters, so the first four characters keep the family: a missing
  // DIVADE29.CHM becomes DIVAEN29.CHM.
  if (!Readable(folder + file)) file = file.substr(0, 4) + "EN29.CHM";
  m_lastTopic = topic;
  m_lastHelpFile = file;
  const std::string path = folder + file;
  return HtmlHelpA(nullptr, path.c_str(), HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(topic)) != nullptr;
}

bool SpkgBaseDlg::CallBigHelp(const HELPINFO* info, uint32_t templateId) {
  // False leaves F1 unhandled in this environment; otherwise the answer is true even if no topic
  // opened.
  if (m_pPrinterData && m_pPrinterData->GetEnvironmentKind() == 3) return false;
  switch (templateId) {
    case 2717: (void)ShowHtmlHelpTopic("64879.html"); break;
    case 2502: (void)ShowHtmlHelpTopic("12428.html"); break;
    case 2504: {
      // Template 2504 has one topic for its calibration controls and another for everything else;
      // without info the id is 0, which gives the general topic.
      const int id = info ? info->iCtrlId : 0;
      const bool calibration = id == 2527 || id == 2536 || id == 2537 || id == 2538 || id == 2542 || id == 2544;
      (void)ShowHtmlHelpTopic(calibration ? "12428.html" : "59232.html");
      break;
    }
    default: break;
  }
  return true;
}

bool SpkgBaseDlg::CallSmallHelp(HWND window, uint32_t key) {
  HMODULE resources = m_pPrinterData ? m_pPrinterData->GetResourceModule() : nullptr;
  if (!resources) return true;
  if (auto entry = reinterpret_cast<CallSmallHelpFn>(GetProcAddress(resources, kCallSmallHelp)))
    entry(window, static_cast<int>(key), m_pCollection);
  return true;
}

void SpkgBaseDlg::RepaintInsideFrame(HWND dialog, int frameId) {
  HWND frame = dialog ? GetDlgItem(dialog, frameId) : nullptr;
  if (!frame) return;
  RECT r{};
  GetWindowRect(frame, &r);
  // Two points are mapped at once, so the screen rectangle becomes a client one. A 100 x 60 frame
  // then shrinks to 94 x 54, and the frame's own lines stay outside the repaint.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  InflateRect(&r, -3, -3);
  InvalidateRect(dialog, &r, FALSE);
  // Sends the paint message now instead of when the queue runs empty.
  UpdateWindow(dialog);
}
