/*
 * Edits one watermark record in a modal dialog with a live preview. The controls write straight
 * into the record behind m_pEdited: a working copy of the held entry, or a new entry that DoModal
 * passes to the caller. Painting gives that record to the preview and takes back the cell size and
 * anchor that mouse drags need. When a drag or a paint rewrites the number boxes,
 * m_repaintOnChange is off, so that their change notifications do not start another repaint.
 * WriteBack copies the working record over the held entry.
 */
#include "dialog/WatermarkPropertiesDlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "dialog/EditRules.h"
#include "fsmain/ApiCtrlSetCollection.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelColour.h"
#include "preview/DrawPreview.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "tab/TabLanguage.h"
#include "umuipt/ApiUIManager.h"
#include "win/commctrl.h"
#include "win/commdlg.h"

namespace {

const ControlTextEntry kTexts[] = {
    {1779, 1851}, {1095, 1852}, {1103, 1853}, {1104, 1854}, {1107, 1857}, {1105, 1855}, {1106, 1856},
    {1108, 1858}, {1140, 1841}, {1139, 1840}, {1109, 1820}, {1110, 1822}, {1111, 1823}, {1018, 1826},
    {1117, 1827}, {1118, 1828}, {1122, 1829}, {1124, 1831}, {1127, 1832}, {1138, 913}};

constexpr int kToolSize = 20;

std::u16string WindowText(HWND dialog, int id) {
  // The buffer starts zeroed and takes at most 260 characters and the terminator, so an empty
  // control gives an empty string and a longer text is cut.
  WCHAR buffer[261] = {};
  GetDlgItemTextW(dialog, id, buffer, 261);
  return std::u16string(reinterpret_cast<char16_t*>(buffer));
}

bool IsBlank(const WCHAR* text) {
  // Only the space character counts as blank; a tab does not. An empty string is blank too,
  // because the loop never runs.
  for (const WCHAR* p = text; *p; ++p)
    if (*p != u' ') return false;
  return true;
}

// The model prints in colour.
bool IsColourModel(CApiPrinterData* pd) {
  const ModelRecord* model = pd ? pd->GetModelInfo() : nullptr;
  return model && ReadBit(model, modelrec::ModelBit::ColourDevice);
}

// The printer is locked to black and white and the document has not lifted the lock.
bool LockdownHolds(CApiPrinterData* pd, const DriverSettingsRecord* settings) {
  // Missing settings cannot lift the lock, so with null settings a locked printer stays locked.
  const SetupData* setup = pd ? pd->GetSetupData() : nullptr;
  return setup && ReadBit(setup, SetupUiFlag::MonochromeLock) &&
         !(settings && ReadField(settings, kSettingsColourLockLifted) != 0);
}

uint16_t ColourMode(const DriverSettingsRecord* settings) {
  // The field shares its bits with other options, hence the mask. Null settings read as mode 0,
  // which OffersColours lets through as colour.
  return settings ? static_cast<uint16_t>(ReadField(settings, SETTINGS_FIELD(ColorMode)) & SettingsBit::ColourModeMask)
                  : 0;
}

// The document's settings switched to black and white, as the lock demands: the colour mode,
// a system colour correction left for the driver's (without a preset, and without a colour
// reproduction that only colour classes 4 to 6 print), the grey option, and on every class but
// 5 the four bits a pixel.
void ForceBlackAndWhite(const ModelRecord* model, DriverSettingsRecord* s) {
  if (!s) return;
  // Without a model record the class counts as 0, so the four-bit choice at the end is still made.
  const uint32_t colourClass = model ? modelrec::ColourClass(model) : 0;
  settingsmodel::SetColourMode(s, settingsmodel::kColourModeMonochrome);
  (void)settingsmodel::LeaveSystemCorrection(s, colourClass);
  settingsmodel::ChooseGreyOption(s, false);
  if (colourClass != 5) settingsmodel::ChooseFourBits(s, false);
}

// Whether the colour list offers colours (else greys); with force, under the lock the
// document's settings are switched to black and white on the way.
bool OffersColours(CApiPrinterData* pd, DriverSettingsRecord* settings, bool force) {
  // Goes first because it also establishes that pd and its model record exist; the lines below use
  // both without another null check.
  if (!IsColourModel(pd)) return false;
  const ModelRecord* model = pd->GetModelInfo();
  if (LockdownHolds(pd, settings)) {
    if (force) ForceBlackAndWhite(model, settings);
    return false;
  }
  const SetupData* setup = pd->GetSetupData();
  // Both bits are needed: the model must follow the monochrome rule and the setup data must have
  // it switched on.
  if (ReadBit(model, modelrec::ModelBit::MonochromeDeviceRule) && setup && ReadBit(setup, SetupFlag::MonochromeDevice))
    return false;
  const uint16_t mode = ColourMode(settings);
  if (mode == 2) return false;
  // Mode 3 can only come from settings that exist, since null settings gave mode 0, so reading the
  // bit here needs no null check.
  if (mode == 3 && ReadBit(settings, SettingsBit::ColourOptionMono)) return false;
  return true;
}

}  // namespace

// The colours are COLORREF values with red in the lowest byte, so 0x0000FF is red and 0xFF0000 is
// blue. For the entry whose id is kCustomColour the table's colour is not used: FillColourList
// puts in the record's chooser colour instead.
const CWatermarkPropertiesDlg::ColourItem CWatermarkPropertiesDlg::kColours[9] = {
    {1870, 0x000000}, {1871, 0xC8C8C8}, {1872, 0x0000FF}, {1873, 0x00FFFF}, {1874, 0x00FF00},
    {1875, 0xFFFF00}, {1876, 0xFF0000}, {1877, 0xFF00FF}, {1878, 0}};
// Runs from light to dark. The constructor repeats the pair 1906 and 0x4D4D4D as its grey default;
// FillColourList finds the default again by name and takes the colour from here, so the two places
// must agree.
const CWatermarkPropertiesDlg::ColourItem CWatermarkPropertiesDlg::kGreys[10] = {
    {1900, 0xE6E6E6}, {1901, 0xCCCCCC}, {1902, 0xB3B3B3}, {1903, 0x999999}, {1904, 0x808080},
    {1905, 0x666666}, {1906, 0x4D4D4D}, {1907, 0x333333}, {1908, 0x1A1A1A}, {1909, 0x000000}};

// editMode decides which record is edited. Nonzero leaves m_pEdited on m_working and picks the
// edit title; zero builds m_added, fills in its defaults and points m_pEdited at it. The new entry
// belongs to the dialog until DoModal releases it.
CWatermarkPropertiesDlg::CWatermarkPropertiesDlg(CApiPrinterData* printerData, CApiCtrlSetCollection* collection,
                                                 HWND parent, HINSTANCE resourceModule, uint32_t editMode,
                                                 CApiUIManager* owner, DEVMODEW* devmode,
                                                 DriverSettingsRecord* settings, CWMSettings** entry)
    : COptionDlg(Numbers{4504, 224, 4504, 4504, 4504, editMode ? kEditTitle : kAddTitle}, kTexts,
                 static_cast<int>(std::size(kTexts))),
      m_pData(printerData),
      m_pOwner(owner),
      m_pDevModeIn(devmode),
      m_pSettings(settings),
      m_pHeld(entry ? *entry : nullptr),
      m_ppEntry(entry),
      m_pEdited(&m_working),
      m_editMode(editMode),
      m_hPictures(resourceModule) {
  m_hParent = parent;
  m_pCollection = collection;
  // A units value of 0 means inches. Without setup data m_inches keeps its initial value.
  if (SetupData* setup = printerData ? printerData->GetSetupData() : nullptr)
    m_inches = ReadField(setup, SetupField::Units) == 0;
  // Copied in both modes, so that WriteBack has the held entry's own contents to return even when
  // a new entry is being edited.
  if (m_pHeld) *m_working.Record() = *m_pHeld->Record();
  if (!editMode) {
    // A new entry: the dialog's defaults, in the colour the document can print: black when the
    // list offers colours, else the grey of the grey list's middle (black is not among the
    // greys' names, and the list's first grey would be all but invisible).
    m_added = std::make_unique<CWMSettings>();
    WatermarkRecord& r = *m_added->Record();
    const std::u16string copy = String(1912);
    // The length is in characters and doubled for the byte count, capped at kTextChars; the
    // terminator is not part of the copy. Name and text start out as the same string.
    std::memcpy(r.szName, copy.c_str(), std::min<size_t>(copy.size(), kTextChars) * 2);
    std::memcpy(r.szText, copy.c_str(), std::min<size_t>(copy.size(), kTextChars) * 2);
    const uint16_t code = LanguageCode(printerData);
    std::strcpy(r.szFace, DefaultFace(code));
    // Asks without force, so building the dialog leaves the document's settings as they are;
    // OnInitDialog asks again with force.
    const bool colour = OffersColours(printerData, settings, false);
    r.crColor = colour ? 0x000000 : 0x4D4D4D;
    // FillColourList picks the list entry by this name, so it must come from the list that
    // OffersColours selects. Both places cut the name at 37 characters, which keeps a long one
    // comparable.
    const std::u16string colourName = String(colour ? 1870 : 1906);
    std::memcpy(r.szColorName, colourName.c_str(), std::min<size_t>(colourName.size(), 37) * 2);
    r.dwColorId = colour ? 1870 : 1906;
    r.nSize = code == kGermanCode ? kGermanDefaultSize : kDefaultSize;
    r.nEditorOption8 = 2;
    r.bCentered = 1, r.bDiagonal = 1, r.bEditorOption15 = 1, r.bEditorOption19 = 1;
    r.nLines = 1;
    r.crChooser = 0xFFFFFF;
    std::fill(std::begin(r.acrCustom), std::end(r.acrCustom), 0xFFFFFF);
    m_pEdited = m_added.get();
  }
}

CWatermarkPropertiesDlg::~CWatermarkPropertiesDlg() {
  // The bitmap was loaded without LR_SHARED, so the dialog owns it and has to delete it.
  if (m_toolBitmap) DeleteObject(m_toolBitmap);
}

std::u16string CWatermarkPropertiesDlg::String(uint16_t id) {
  // Sized for the larger of 260 characters and kTextChars, plus the terminator. Without printer
  // data the zeroed buffer gives an empty string.
  WCHAR wide[kTextChars + 1 > 261 ? kTextChars + 1 : 261] = {};
  if (m_pData) m_pData->LoadString(id, wide, 260, nullptr, false);
  return std::u16string(reinterpret_cast<char16_t*>(wide));
}

bool CWatermarkPropertiesDlg::DoModal() {
  const INT_PTR answer = COptionDlg::DoModal(m_hParent, m_pSettings, m_pCollection);
  if (answer != 1) return false;
  // Release passes ownership to the caller, while m_pEdited goes on pointing at the same entry. On
  // any other answer, or without a place to put it, the entry stays with the dialog and is
  // destroyed with it.
  if (!m_editMode && m_ppEntry) *m_ppEntry = m_added.release();
  return true;
}

uint16_t CWatermarkPropertiesDlg::GetTemplateID() { return COptionDlg::GetTemplateID(); }

// The order matters. The colour choice is settled before the colour controls are laid out and
// filled, the preview rectangle is known before FillColourList asks for a repaint, and the angle
// values are shown before the position values, which have the last word on kAnchored.
bool CWatermarkPropertiesDlg::OnInitDialog() {
  HWND dialog = Window();
  SendDlgItemMessageW(dialog, kName, EM_LIMITTEXT, kTextChars, 0);
  SendDlgItemMessageW(dialog, kText, EM_LIMITTEXT, kTextChars, 0);
  SetDlgItemTextW(dialog, kXIcon, u"");
  SetDlgItemTextW(dialog, kYIcon, u"");
  // Force is on here: under the lock, opening the dialog is the moment when the document's
  // settings are switched to black and white.
  m_colourChoice = OffersColours(m_pData, m_pSettings, true);
  SetDlgItemTextW(dialog, kUnits, reinterpret_cast<const WCHAR*>(String(m_inches ? kInchUnits : kMillimetreUnits).c_str()));
  // The pictures of the tools and the offset icons, from the resource module.
  if (!m_hPictures) m_hPictures = ResourceModule();
  // Keeps the low byte, so that regional variants of a language compare alike.
  const uint16_t own = m_pData ? static_cast<uint16_t>(m_pData->GetUILanguage() & 0xFF) : 0;
  const bool rightToLeft = own == kArabicCode || own == kHebrewCode || own == kPersianCode;
  if (m_hPictures) {
    m_toolBitmap = static_cast<HBITMAP>(
        LoadImageW(m_hPictures, MAKEINTRESOURCEW(kToolBitmap), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    m_offsetIconsLoaded =
        m_offsetIcons.LoadFromResource(m_hPictures, rightToLeft ? kOffsetIconBitmapRtl : kOffsetIconBitmap);
  }
  // The dialog draws the icons where the two empty placeholders stand; shown, they would paint
  // their background over the icons.
  if (m_offsetIconsLoaded)
    for (int id : {kXIcon, kYIcon}) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
  CreateToolButtons();

  // The controls from the entry, without counting as changes.
  BaseDlg::GetDlgItemClientRect(kPreview, &m_previewRect, dialog);
  // RepaintPreview invalidates just this rectangle, so the outer three pixels of the control are
  // left alone by its repaints.
  InflateRect(&m_previewRect, -3, -3);
  // A built-in entry keeps its name and text; its other properties stay open to editing.
  if (m_editMode && m_pEdited->Record()->bBuiltIn)
    for (int id : {kNameLabel, kName, kTextLabel, kText}) EnableWindow(GetDlgItem(dialog, id), FALSE);
  // Setting the text raises EN_CHANGE, but CheckTextBox then finds the box equal to the record and
  // writes nothing.
  SetDlgItemTextW(dialog, kName, m_pEdited->Record()->szName);
  SetDlgItemTextW(dialog, kText, m_pEdited->Record()->szText);
  SetRange(kSizeArrows, kMinSize, kMaxSize);
  // SetNumberField also stores what it shows, so a size outside the range is brought into it in
  // the edited record as soon as the dialog opens.
  SetNumberField(m_pEdited->Record()->nSize, kSize, kMinSize, kMaxSize, true);
  // Starts disabled; FillColourList enables it again if the entry uses the custom colour.
  EnableWindow(GetDlgItem(dialog, kCustom), FALSE);
  // Greys have no custom colour, so the button is hidden and the colour list is stretched to the
  // left and right edges of the font list.
  if (!m_colourChoice) {
    ShowWindow(GetDlgItem(dialog, kCustom), SW_HIDE);
    RECT face{}, colour{};
    BaseDlg::GetDlgItemClientRect(kFace, &face, dialog);
    BaseDlg::GetDlgItemClientRect(kColour, &colour, dialog);
    MoveWindow(GetDlgItem(dialog, kColour), face.left, colour.top, face.right - face.left, colour.bottom - colour.top,
               TRUE);
  }
  // Labels that need room for their text in most languages.
  // They only grow: the labels are the captions of group boxes, whose frames a text's width
  // would cut.
  if (own != kArabicCode && own != kHebrewCode && own != kPersianCode)
    for (const int id : {kPositionLabel, kAngleLabel}) {
      RECT before{}, after{};
      if (!BaseDlg::GetDlgItemClientRect(id, &before, dialog)) continue;
      BaseDlg::AutoSizeDlgItem(dialog, id, 8);
      BaseDlg::GetDlgItemClientRect(id, &after, dialog);
      if (after.right - after.left < before.right - before.left)
        MoveWindow(GetDlgItem(dialog, id), before.left, before.top, before.right - before.left,
                   before.bottom - before.top, TRUE);
    }
  // Uses LanguageCode, which honours the setup data's language override, whereas the test above
  // looks at the plain user interface language.
  LayOutForLanguage(LanguageCode(m_pData));
  FillFontList();
  FillColourList();
  FillStyleList();
  ShowRepeatValues();
  ShowAngleValues();
  ShowPositionValues();
  EditState().firstPaint = true;
  // Cleared after the controls are filled, because filling them raises change notifications and
  // Changed() ignores those while the flag is set.
  m_initialising = false;
  SetFocus(GetDlgItem(dialog, kText));
  return true;
}

void CWatermarkPropertiesDlg::LayOutForLanguage(uint16_t code) {
  HWND dialog = Window();
  // Moves a control by dx and enlarges it by grow and taller, all in pixels relative to its
  // present place. Running it twice for one control would therefore add up. Controls that the
  // dialog lacks are skipped.
  auto change = [&](int id, int dx, int grow, int taller) {
    HWND control = GetDlgItem(dialog, id);
    RECT r{};
    if (!control || !BaseDlg::GetDlgItemClientRect(id, &r, dialog)) return;
    MoveWindow(control, r.left + dx, r.top, r.right - r.left + grow, r.bottom - r.top + taller, TRUE);
  };
  if (code == kRussianCode) change(kCentred, 0, 15, 0);
  // The rest is for Vietnamese; languages other than it and Russian keep the template's layout.
  if (code != kVietnameseCode) return;
  // These labels grow by 15 pixels and the controls in the last loop move right by the same 15, so
  // the two numbers have to change together.
  for (const int id : {1104, 1124, kSpacingLabel}) change(id, 0, 15, 0);
  change(kDiagonal, 0, 10, 0);
  for (const int id : {kOffsets, kGivenAngle, kAnchored}) change(id, 0, 0, 20);
  for (const int id : {kFace, 1107, kColour, kCustom, kSize, kSizeArrows, 1140, kLines, kLineArrows, kSpacing,
                       kSpacingArrows, kUnits})
    change(id, 15, 0, 0);
}

uint16_t CWatermarkPropertiesDlg::LanguageCode(CApiPrinterData* data) {
  // Code 0 matches no case in DefaultFace, so without printer data a new entry gets the default
  // face.
  if (!data) return 0;
  uint16_t language = data->GetUILanguage();
  // An override that is switched on replaces the user interface language before the key is formed;
  // its low 16 bits are used.
  if (SetupData* setup = data->GetSetupData(); setup && ReadField(setup, SetupField::LanguageOverrideOn))
    language = static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride) & 0xFFFF);
  return wmlanguage::Key(language);
}

// The faces for codes 17, 18, 192 and 193 also stand in LocalizedFaceString's table, which
// compares them exactly, so a spelling changed here must be changed there too.
const char* CWatermarkPropertiesDlg::DefaultFace(uint16_t code) {
  switch (code) {
    case 17: return "MS PGothic";
    case 18: return "Gulim";
    case 192: return "SimSun";
    case 193: return "MingLiU";
    case 30: return "Microsoft Sans Serif";
    default: return "ARIAL";
  }
}

// The bounds travel as 16-bit words that the control reads as signed, so a negative offset bound
// survives the cast, but a bound must fit a short.
void CWatermarkPropertiesDlg::SetRange(int arrows, int lower, int upper) {
  // Upper bound as minimum, lower as maximum: the control's delta has the opposite sign.
  SendDlgItemMessageW(Window(), arrows, UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(lower), static_cast<WORD>(upper)));
}

// Answers a reference into the edited record, so that an assignment through it changes the entry
// at once. An id that is not listed falls to the line spacing, so callers must pass one of the
// number boxes.
int& CWatermarkPropertiesDlg::NumberField(int controlId) {
  WatermarkRecord& r = *m_pEdited->Record();
  switch (controlId) {
    case kSize: return r.nSize;
    case kX: return r.nOffsetX;
    case kY: return r.nOffsetY;
    case kAngle: return r.nAngle;
    case kLines: return r.nLines;
    default: return r.nLineSpacing;
  }
}

void CWatermarkPropertiesDlg::SetNumberField(int value, int controlId, int lower, int upper, bool show) {
  value = std::clamp(value, lower, upper);
  // For the spacing, value and bounds are in the units shown, so clamping comes before the
  // conversion. In inches a shown 4 is stored as 10 mm (10.16, cut).
  NumberField(controlId) = controlId == kSpacing ? wmedit::SpacingStored(value, m_inches) : value;
  // CheckNumberBox passes false while the user types, so that the text under the caret is not
  // rewritten.
  if (show) SetDlgItemInt(Window(), controlId, static_cast<UINT>(value), TRUE);
}

void CWatermarkPropertiesDlg::RestoreNumberBox(int controlId) {
  DWORD start = 0;
  // Read before the text is replaced, since setting new text resets the selection.
  SendDlgItemMessageW(Window(), controlId, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  const int shown = controlId == kSpacing ? wmedit::SpacingShown(NumberField(controlId), m_inches) : NumberField(controlId);
  SetDlgItemInt(Window(), controlId, static_cast<UINT>(shown), TRUE);
  // The rejected character was typed just before the caret, so the caret goes back by one: from 3
  // to 2, and never below 0.
  const int caret = std::max(0, static_cast<int>(start) - 1);
  SendDlgItemMessageW(Window(), controlId, EM_SETSEL, static_cast<WPARAM>(caret), caret);
}

// Answers true when this call has stored a new value in the record. Losing the focus, an empty
// box, a rejected text and an unchanged number all answer false.
bool CWatermarkPropertiesDlg::CheckNumberBox(int notification, int controlId, int lower, int upper) {
  const std::u16string text = WindowText(Window(), controlId);
  if (notification == EN_KILLFOCUS) {
    // An empty box is tolerated while the user is typing and gets its stored number back when the
    // focus leaves.
    if (text.empty()) RestoreNumberBox(controlId);
    return false;
  }
  if (notification != EN_CHANGE || text.empty()) return false;
  // The angle and the offsets are checked character by character, and a bad text is undone. The
  // other boxes go straight to LeadingInteger, which reads up to the first character that is no
  // digit.
  if ((controlId == kAngle || controlId == kX || controlId == kY) && !wmedit::IsNumberText(text)) {
    RestoreNumberBox(controlId);
    return false;
  }
  int value = wmedit::LeadingInteger(text);
  if (value < lower || value > upper) {
    value = std::clamp(value, lower, upper);
    SetDlgItemInt(Window(), controlId, static_cast<UINT>(value), TRUE);
    // Rewriting the text puts the caret at the start. Position 4 lies at or beyond the end of a
    // number of up to four characters, so typing continues after it.
    SendDlgItemMessageW(Window(), controlId, EM_SETSEL, 4, 4);
  }
  // Compares in the units shown, so a spacing that merely looks the same is not stored anew: in
  // inches 11 mm shows as 4, and typing 4 leaves the 11 in the record.
  const int current = controlId == kSpacing ? wmedit::SpacingShown(NumberField(controlId), m_inches) : NumberField(controlId);
  if (value == current) return false;
  SetNumberField(value, controlId, lower, upper, false);
  return true;
}

bool CWatermarkPropertiesDlg::CheckTextBox(int controlId, WCHAR* field) {
  const std::u16string text = WindowText(Window(), controlId);
  // EM_LIMITTEXT stops longer typing, but not text that is set by message; such a text is refused
  // and the record's own put back.
  if (text.size() > static_cast<size_t>(kTextChars)) {
    MessageBeep(0xFFFFFFFF);
    SetDlgItemTextW(Window(), controlId, field);
    return false;
  }
  if (text == reinterpret_cast<const char16_t*>(field)) return false;
  // Clears the whole field first, so that no tail of a longer old text remains and the new one is
  // terminated. The field must hold at least 40 characters, and kTextChars must stay below that.
  std::memset(field, 0, 40 * sizeof(WCHAR));
  std::memcpy(field, text.c_str(), text.size() * sizeof(WCHAR));
  return true;
}

void CWatermarkPropertiesDlg::RepaintPreview() {
  if (m_closing) return;
  InvalidateRect(Window(), &m_previewRect, FALSE);
  // Paints before returning, so OnPaint has already run, and has used up any pending refresh, when
  // the caller goes on. Whatever the paint should see must therefore be set beforehand.
  UpdateWindow(Window());
}

void CWatermarkPropertiesDlg::Changed() {
  if (!m_initialising) m_modified = true;
}

// The installed TrueType faces, each once, in byte order.
void CWatermarkPropertiesDlg::FillFontList() {
  m_fonts.clear();
  HDC dc = GetDC(Window());
  auto add = [](const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM list) -> int {
    auto* fonts = reinterpret_cast<std::vector<FontItem>*>(list);
    // Returning 1 continues the enumeration, so other font types are passed over without ending
    // it.
    if (!(type & TRUETYPE_FONTTYPE)) return 1;
    const std::string face = font->lfFaceName;
    // A face that supports both the system's character set and the Western one is reported in both
    // passes, so repeats are dropped here.
    if (std::none_of(fonts->begin(), fonts->end(), [&](const FontItem& f) { return f.face == face; }))
      fonts->push_back({face});
    return 1;
  };
  // The faces of the system's own character set first, then the Western ones.
  LOGFONTA query{};
  query.lfCharSet = CodePageToCharset(GetACP());
  // When the system's own set is the Western one, this pass would only repeat the next.
  if (query.lfCharSet != ANSI_CHARSET) EnumFontFamiliesExA(dc, &query, add, reinterpret_cast<LPARAM>(&m_fonts), 0);
  query.lfCharSet = ANSI_CHARSET;
  EnumFontFamiliesExA(dc, &query, add, reinterpret_cast<LPARAM>(&m_fonts), 0);
  ReleaseDC(Window(), dc);
  // Sorting has to come before the list box is filled, because the item data below are indexes
  // into m_fonts. Sorting later would make OnCommand pick the wrong face.
  std::sort(m_fonts.begin(), m_fonts.end(), [](const FontItem& a, const FontItem& b) { return a.face < b.face; });
  HWND box = GetDlgItem(Window(), kFace);
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < m_fonts.size(); ++i) {
    const std::u16string wide(m_fonts[i].face.begin(), m_fonts[i].face.end());
    const LRESULT at = SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    // Carries the index into m_fonts with the item, so that OnCommand does not depend on the
    // item's position in the box.
    SendMessageW(box, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
  }
  // The entry's face ignoring case, else its localized name as the system lists it, else the
  // first face; the entry keeps its face either way.
  const char* face = m_pEdited->Record()->szFace;
  auto find = [&](auto same) {
    for (size_t i = 0; i < m_fonts.size(); ++i)
      if (same(m_fonts[i].face)) return static_cast<int>(i);
    return -1;
  };
  // Ignoring case lets the default face ARIAL find the installed Arial.
  int selected = find([&](const std::string& f) { return lstrcmpiA(f.c_str(), face) == 0; });
  if (selected < 0)
    if (const uint16_t id = LocalizedFaceString(LanguageCode(m_pData), face)) {
      const std::u16string localized = String(id);
      const std::string narrow(localized.begin(), localized.end());
      if (!narrow.empty()) selected = find([&](const std::string& f) { return f == narrow; });
    }
  SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(std::max(selected, 0)), 0);
}

// A code page that is not listed gives DEFAULT_CHARSET, with which the enumeration reports the
// faces of all character sets; the list then gets longer rather than empty.
BYTE CWatermarkPropertiesDlg::CodePageToCharset(UINT codePage) {
  switch (codePage) {
    case 1: return OEM_CHARSET;
    case 42: return SYMBOL_CHARSET;
    case 866: return RUSSIAN_CHARSET;
    case 874: return THAI_CHARSET;
    case 932: return SHIFTJIS_CHARSET;
    case 936: return GB2312_CHARSET;
    case 949: return HANGUL_CHARSET;
    case 950: return CHINESEBIG5_CHARSET;
    case 1250: return EASTEUROPE_CHARSET;
    case 1252: return ANSI_CHARSET;
    case 1253: return GREEK_CHARSET;
    case 1254: return TURKISH_CHARSET;
    case 1255: return HEBREW_CHARSET;
    case 1256: return ARABIC_CHARSET;
    case 1257: return BALTIC_CHARSET;
    case 1361: return JOHAB_CHARSET;
    default: return DEFAULT_CHARSET;
  }
}

uint16_t CWatermarkPropertiesDlg::LocalizedFaceString(uint16_t code, const char* face) {
  struct Row {
    uint16_t code;
    const char* face;
    uint16_t string;
  };
  static constexpr Row kRows[] = {
      {17, "MS PGothic", 1885}, {18, "Gulim", 1888}, {192, "SimSun", 1886}, {193, "MingLiU", 1887}};
  // Language code and face must both match, the face exactly. The answer 0 means that there is no
  // localized name, and FillFontList tests it as false.
  for (const Row& row : kRows)
    if (row.code == code && face && std::strcmp(face, row.face) == 0) return row.string;
  return 0;
}

void CWatermarkPropertiesDlg::FillColourList() {
  WatermarkRecord& r = *m_pEdited->Record();
  // The list is built anew, as the custom entry's colour and the choice between colours and greys
  // depend on the record and the document.
  m_colours.clear();
  if (m_colourChoice)
    for (const ColourItem& c : kColours)
      m_colours.push_back({String(c.stringId).substr(0, 37), c.stringId == kCustomColour ? r.crChooser : c.colour, c.stringId});
  else
    for (const ColourItem& c : kGreys) m_colours.push_back({String(c.stringId).substr(0, 37), c.colour, c.stringId});
  HWND box = GetDlgItem(Window(), kColour);
  SendMessageW(box, CB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < m_colours.size(); ++i) {
    const LRESULT at = SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_colours[i].name.c_str()));
    // As with the fonts, the item carries its index into m_colours.
    SendMessageW(box, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
  }
  const std::u16string name(reinterpret_cast<const char16_t*>(r.szColorName));
  // An empty or unknown name falls back to the first entry of the list.
  size_t chosen = 0;
  if (!name.empty())
    for (size_t i = 0; i < m_colours.size(); ++i)
      if (m_colours[i].name.compare(0, name.size(), name) == 0) {
        chosen = i;
        break;
      }
  SendMessageW(box, CB_SETCURSEL, chosen, 0);
  const ColourEntry& c = m_colours[chosen];
  // The record takes over colour, name and id of the chosen entry together. An entry whose stored
  // name is not among the greys thus becomes the first grey, 0xE6E6E6, when only greys are
  // offered.
  r.crColor = c.colour;
  std::memset(r.szColorName, 0, sizeof r.szColorName);
  std::memcpy(r.szColorName, c.name.c_str(), c.name.size() * 2);
  r.dwColorId = c.stringId;
  EnableWindow(GetDlgItem(Window(), kCustom), m_colourChoice && c.stringId == kCustomColour);
  RepaintPreview();
}

void CWatermarkPropertiesDlg::FillStyleList() {
  static constexpr ListEntry kStyles[] = {{1880, 0}, {1881, 2}, {1882, 4}, {1883, 6}};
  FillList(kStyle, kStyles, std::size(kStyles));
  HWND box = GetDlgItem(Window(), kStyle);
  // Clears the selection first, so a stored style other than 0, 2, 4 or 6 shows as no choice
  // instead of a wrong one.
  SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  for (int i = 0; i < 4; ++i)
    if (static_cast<int>(kStyles[i].value) == m_pEdited->Record()->nStyle) SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

void CWatermarkPropertiesDlg::UpdateSpacingControls() {
  // Spacing has a meaning between lines only, so a single line disables its box, arrows, label and
  // unit.
  const bool on = m_pEdited->Record()->nLines != 1;
  for (int id : {kSpacingArrows, kSpacing, kSpacingLabel, kUnits}) EnableWindow(GetDlgItem(Window(), id), on);
}

void CWatermarkPropertiesDlg::ShowRepeatValues() {
  WatermarkRecord& r = *m_pEdited->Record();
  SetRange(kSpacingArrows, 0, SpacingUpper());
  // The value goes through the display units and is stored again on the way. In inches this
  // settles it on a whole shown number: 11 mm shows as 4 and is stored as 10.
  SetNumberField(wmedit::SpacingShown(r.nLineSpacing, m_inches), kSpacing, 0, SpacingUpper(), true);
  SetRange(kLineArrows, kMinLines, kMaxLines);
  SetNumberField(r.nLines, kLines, kMinLines, kMaxLines, true);
  // Comes last because it reads the line count, which the call above may just have clamped.
  UpdateSpacingControls();
}

void CWatermarkPropertiesDlg::ShowAngleValues() {
  HWND dialog = Window();
  WatermarkRecord& r = *m_pEdited->Record();
  // The platform's default range is not the system's (100 to 0); the same orientation is set.
  SetRange(kAngleArrows, 0, kMaxAngle);
  SetDlgItemInt(dialog, kAngle, static_cast<UINT>(r.nAngle), TRUE);
  CheckRadioButton(dialog, kDiagonal, kGivenAngle, r.bDiagonal ? kDiagonal : kGivenAngle);
  EnableWindow(GetDlgItem(dialog, kAngle), !r.bDiagonal);
  EnableWindow(GetDlgItem(dialog, kAngleArrows), !r.bDiagonal);
  // The anchor box is open only when both the angle and the offsets are given by hand; the radio
  // button branches in OnCommand keep the same rule.
  EnableWindow(GetDlgItem(dialog, kAnchored), !r.bDiagonal && !r.bCentered);
  // Exactly 1 shows as checked; any other value shows as unchecked.
  CheckDlgButton(dialog, kAnchored, r.bEditorOption15 == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void CWatermarkPropertiesDlg::ShowPositionValues() {
  HWND dialog = Window();
  WatermarkRecord& r = *m_pEdited->Record();
  SetRange(kXArrows, -kOffsetBound, kOffsetBound);
  SetNumberField(r.nOffsetX, kX, -kOffsetBound, kOffsetBound, true);
  SetRange(kYArrows, -kOffsetBound, kOffsetBound);
  SetNumberField(r.nOffsetY, kY, -kOffsetBound, kOffsetBound, true);
  CheckRadioButton(dialog, kCentred, kOffsets, r.bCentered ? kCentred : kOffsets);
  for (int id : {kX, kY, kXArrows, kYArrows}) EnableWindow(GetDlgItem(dialog, id), !r.bCentered);
  SetOffsetIconsEnabled(!r.bCentered);
  // Can turn the box off but not on. Callers that show both groups run ShowAngleValues first,
  // which enables it where that is allowed.
  if (r.bCentered) EnableWindow(GetDlgItem(dialog, kAnchored), FALSE);
}

void CWatermarkPropertiesDlg::SetOffsetIconsEnabled(bool enabled) {
  // Drags call this with every movement, so an unchanged state returns before it invalidates
  // anything.
  if (enabled == m_offsetIconsEnabled) return;
  m_offsetIconsEnabled = enabled;
  for (int id : {kXIcon, kYIcon}) {
    RECT r{};
    // Erases the background, because the icons are painted on the dialog itself and the old ones
    // would otherwise remain underneath.
    if (BaseDlg::GetDlgItemClientRect(id, &r, Window())) InvalidateRect(Window(), &r, TRUE);
  }
}

// The branches write the record first and repaint afterwards, since RepaintPreview paints at once
// from that record. Those for angle, position and lines respect m_repaintOnChange, because their
// boxes are also rewritten by painting and dragging.
void CWatermarkPropertiesDlg::OnCommand(int id, int code) {
  HWND dialog = Window();
  WatermarkRecord& r = *m_pEdited->Record();
  const bool number = code == EN_CHANGE || code == EN_KILLFOCUS;
  switch (id) {
    case kName:
      if (code == EN_CHANGE) {
        CheckTextBox(kName, r.szName);
        RepaintPreview();
        Changed();
      } else if (code == EN_SETFOCUS && m_moveFocus) {
        // OnOk sets this flag when the text is blank. As the focus reaches the name box, a
        // simulated Tab press and release carries it on to the next control. Clearing the flag
        // first limits this to one Tab for each refusal.
        m_moveFocus = false;
        keybd_event(VK_TAB, 69, KEYEVENTF_EXTENDEDKEY, 0);
        keybd_event(VK_TAB, 69, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0);
      }
      return;
    case kText:
      if (code != EN_CHANGE) return;
      CheckTextBox(kText, r.szText);
      // Raised for changes to the text, size, style or face, but not for the name or the colour.
      EditState().firstPaint = true;
      RepaintPreview();
      Changed();
      return;
    case kSize:
      CheckNumberBox(code, kSize, kMinSize, kMaxSize);
      EditState().firstPaint = true;
      RepaintPreview();
      Changed();
      return;
    case kStyle:
    case kFace:
    case kColour: {
      if (code != CBN_SELCHANGE) return;
      const LRESULT at = SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0);
      // CB_GETCURSEL answers -1 when nothing is selected, and no item data can be read then.
      if (at < 0) return;
      const auto item = static_cast<size_t>(SendDlgItemMessageW(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
      if (id == kStyle) {
        r.nStyle = SelectedData(kStyle);
        EditState().firstPaint = true;
      } else if (id == kFace && item < m_fonts.size()) {
        std::memset(r.szFace, 0, sizeof r.szFace);
        // Copies at most 31 characters into the field just cleared, which leaves room for the
        // terminator of a 32-character face name.
        std::memcpy(r.szFace, m_fonts[item].face.c_str(), std::min<size_t>(m_fonts[item].face.size(), 31));
        EditState().firstPaint = true;
      } else if (id == kColour && item < m_colours.size()) {
        const ColourEntry& c = m_colours[item];
        // Colour, name and id are stored together, so that FillColourList can find this entry by
        // name the next time.
        r.crColor = c.colour;
        std::memset(r.szColorName, 0, sizeof r.szColorName);
        std::memcpy(r.szColorName, c.name.c_str(), c.name.size() * 2);
        r.dwColorId = c.stringId;
        EnableWindow(GetDlgItem(dialog, kCustom), c.stringId == kCustomColour);
      }
      RepaintPreview();
      Changed();
      return;
    }
    case kCustom: {
      CHOOSECOLORA cc{};
      cc.lStructSize = sizeof cc;
      cc.hwndOwner = dialog;
      cc.rgbResult = r.crChooser;
      COLORREF custom[16];
      // The chooser works on a copy of the custom colours, and the copy goes back into the record
      // only after OK; a cancelled choice changes nothing.
      std::copy(std::begin(r.acrCustom), std::end(r.acrCustom), custom);
      cc.lpCustColors = custom;
      cc.Flags = CC_RGBINIT;
      if (!ChooseColorA(&cc)) return;
      // The list's custom entry gets the new colour too; otherwise choosing another colour and
      // then the custom one again would bring back the old value.
      for (ColourEntry& c : m_colours)
        if (c.stringId == kCustomColour) c.colour = cc.rgbResult;
      r.crChooser = cc.rgbResult;
      r.crColor = cc.rgbResult;
      std::copy(std::begin(custom), std::end(custom), r.acrCustom);
      RepaintPreview();
      Changed();
      return;
    }
    case kCentred:
      r.bCentered = 1;
      CheckRadioButton(dialog, kCentred, kOffsets, kCentred);
      for (int c : {kX, kY, kXArrows, kYArrows, kAnchored}) EnableWindow(GetDlgItem(dialog, c), FALSE);
      SetOffsetIconsEnabled(false);
      // Centring resets the anchor option to 1 and ticks its box, which stays disabled until
      // offsets and a given angle are both chosen.
      r.bEditorOption15 = 1;
      CheckDlgButton(dialog, kAnchored, BST_CHECKED);
      // Set before the repaint, which paints at once: OnPaint then copies the record's numbers
      // into the boxes and clears the value. It tests for nonzero only, so 1, 2 and 3 act alike.
      m_pendingRefresh = 1;
      if (m_repaintOnChange) RepaintPreview();
      Changed();
      return;
    case kOffsets:
      r.bCentered = 0;
      CheckRadioButton(dialog, kCentred, kOffsets, kOffsets);
      for (int c : {kX, kY, kXArrows, kYArrows}) EnableWindow(GetDlgItem(dialog, c), TRUE);
      SetOffsetIconsEnabled(true);
      EnableWindow(GetDlgItem(dialog, kAnchored), !r.bDiagonal);
      if (m_repaintOnChange) RepaintPreview();
      Changed();
      return;
    case kX:
    case kY:
      if (!number) return;
      CheckNumberBox(code, id, -kOffsetBound, kOffsetBound);
      // While the flag is off the box is only following the record, after a drag or a paint, so
      // this is neither a reason to paint nor a change by the user.
      if (m_repaintOnChange) {
        RepaintPreview();
        Changed();
      }
      return;
    case kDiagonal:
      r.bDiagonal = 1;
      CheckRadioButton(dialog, kDiagonal, kGivenAngle, kDiagonal);
      for (int c : {kAngle, kAngleArrows, kAnchored}) EnableWindow(GetDlgItem(dialog, c), FALSE);
      m_pendingRefresh = 2;
      if (m_repaintOnChange) RepaintPreview();
      Changed();
      return;
    case kGivenAngle:
      r.bDiagonal = 0;
      CheckRadioButton(dialog, kDiagonal, kGivenAngle, kGivenAngle);
      EnableWindow(GetDlgItem(dialog, kAngle), TRUE);
      EnableWindow(GetDlgItem(dialog, kAngleArrows), TRUE);
      EnableWindow(GetDlgItem(dialog, kAnchored), !r.bCentered);
      if (m_repaintOnChange) RepaintPreview();
      Changed();
      return;
    case kAnchored:
      // Turns the record's value over and then sets the tick from it, so the box follows the
      // record and not the other way round.
      r.bEditorOption15 = r.bEditorOption15 == 0 ? 1 : 0;
      CheckDlgButton(dialog, kAnchored, r.bEditorOption15 ? BST_CHECKED : BST_UNCHECKED);
      if (m_repaintOnChange) RepaintPreview();
      Changed();
      return;
    case kLines:
      if (number) {
        // Must be set before the check, because the repaint below runs OnPaint at once and that is
        // where the value is used up.
        m_pendingRefresh = 3;
        if (CheckNumberBox(code, kLines, kMinLines, kMaxLines)) {
          r.nSpacingRequest = 1;
          if (m_repaintOnChange) RepaintPreview();
        }
        UpdateSpacingControls();
        Changed();
      }
      // If the number did not change, nothing was painted and the refresh is still waiting.
      // Invalidating the dialog makes the next paint carry it out.
      if (m_pendingRefresh) InvalidateRect(dialog, nullptr, FALSE);
      return;
    case kSpacing:
      if (!number) return;
      CheckNumberBox(code, kSpacing, 0, SpacingUpper());
      if (m_repaintOnChange) {
        RepaintPreview();
        Changed();
      }
      return;
    case kAngle:
      if (!number) return;
      CheckNumberBox(code, kAngle, 0, kMaxAngle);
      if (m_repaintOnChange) {
        RepaintPreview();
        // With the anchor off, the position boxes are shown again once the preview has painted.
        // The flag is off meanwhile, so rewriting kX and kY does not repaint from inside this
        // notification.
        if (!r.bEditorOption15) {
          m_repaintOnChange = false;
          ShowPositionValues();
          m_repaintOnChange = true;
        }
        Changed();
      }
      return;
    default:
      return;
  }
}

void CWatermarkPropertiesDlg::OnNotify(const NMHDR* header) {
  if (header->code != static_cast<UINT>(UDN_DELTAPOS)) return;
  const auto* updown = reinterpret_cast<const NMUPDOWN*>(header);
  // The range is set upside down, so the upper arrow reports a negative delta: -1 becomes a step
  // of 1.
  const int step = -updown->iDelta;
  WatermarkRecord& r = *m_pEdited->Record();
  HWND dialog = Window();
  switch (static_cast<int>(header->idFrom)) {
    case kSizeArrows:
      // Showing the number raises EN_CHANGE, and the box's branch in OnCommand then repaints. That
      // is why this case and the next three contain no repaint.
      SetNumberField(wmedit::ArrowStep(r.nSize, step, false), kSize, kMinSize, kMaxSize, true);
      break;
    case kAngleArrows:
      SetNumberField(wmedit::ArrowStep(r.nAngle, step, false), kAngle, 0, kMaxAngle, true);
      break;
    case kXArrows:
      SetNumberField(wmedit::ArrowStep(r.nOffsetX, step, true), kX, -kOffsetBound, kOffsetBound, true);
      break;
    case kYArrows:
      SetNumberField(wmedit::ArrowStep(r.nOffsetY, step, true), kY, -kOffsetBound, kOffsetBound, true);
      break;
    case kSpacingArrows: {
      int shown = wmedit::SpacingShown(r.nLineSpacing, m_inches);
      // Rounds before stepping, unlike ArrowStep: 13 with a step of 5 becomes 10 and then 15. The
      // step is applied in the units shown and converted when stored.
      if (step != 1 && step != -1) shown = wmedit::RoundToTen(shown);
      SetNumberField(shown + step, kSpacing, 0, SpacingUpper(), true);
      // Sends the focus to the line count and back, which leaves the spacing box focused with its
      // number selected.
      SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kLines)), TRUE);
      SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kSpacing)), TRUE);
      break;
    }
    case kLineArrows:
      SetNumberField(r.nLines + step, kLines, kMinLines, kMaxLines, true);
      // The new count is already stored when the box reports its change, so CheckNumberBox sees no
      // difference and OnCommand skips these two steps; they are done here instead.
      r.nSpacingRequest = 1;
      if (m_repaintOnChange) RepaintPreview();
      SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kLines)), TRUE);
      break;
    default:
      return;
  }
  // A nonzero result refuses the arrow control's own position change, as the value lives in the
  // record. A dialog procedure has to pass this result through DWLP_MSGRESULT.
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
}

void CWatermarkPropertiesDlg::OnPaint(HDC dc, const PAINTSTRUCT&) {
  HWND dialog = Window();
  {
    // The braces end the painter's life before the icons are drawn. The caller's DEVMODE is
    // preferred, with the base class's as the fallback.
    CDrawPreview painter(dialog, m_pSettings, m_pOwner, m_pData, m_pDevModeIn ? m_pDevModeIn : m_pDevMode,
                         m_pEdited->Record(), 1);
    painter.PaintControl(dc, kPreview);
    // Kept for the drags: MovedOffsets divides by these sizes and leaves an offset at its start
    // value while its size is 0.
    m_cellWidth = painter.GetCellWidth();
    m_cellHeight = painter.GetCellHeight();
    RECT preview{};
    BaseDlg::GetDlgItemClientRect(kPreview, &preview, dialog);
    const POINT anchor = painter.GetAnchorPoint();
    // Relative to the preview, not to the dialog; the mouse handler adds the preview's corner
    // before it measures angles.
    m_centre = {anchor.x, anchor.y};
  }
  DrawOffsetIcons(dc);
  if (m_pendingRefresh) {
    WatermarkRecord& r = *m_pEdited->Record();
    // The boxes written below raise EN_CHANGE. With the flag on, OnCommand would repaint from
    // within this paint.
    m_repaintOnChange = false;
    SetDlgItemInt(dialog, kAngle, static_cast<UINT>(r.nAngle), TRUE);
    SetDlgItemInt(dialog, kX, static_cast<UINT>(r.nOffsetX), TRUE);
    SetDlgItemInt(dialog, kY, static_cast<UINT>(r.nOffsetY), TRUE);
    const int shown = wmedit::SpacingShown(r.nLineSpacing, m_inches);
    const std::string digits = std::to_string(shown);
    // Written only when the digits differ, so that the caret stays where it is while the user
    // types a spacing.
    if (WindowText(dialog, kSpacing) != std::u16string(digits.begin(), digits.end()))
      SetDlgItemInt(dialog, kSpacing, static_cast<UINT>(shown), TRUE);
    m_pendingRefresh = 0;
    m_repaintOnChange = true;
  }
}

INT_PTR CWatermarkPropertiesDlg::OnOtherMessage(UINT message, WPARAM, LPARAM lParam) {
  // The casts keep the sign. During a captured drag the pointer can be left of or above the
  // window, and -5 would otherwise read as 65531.
  const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  WatermarkRecord& r = *m_pEdited->Record();
  switch (message) {
    case WM_LBUTTONDOWN: {
      RECT preview{};
      BaseDlg::GetDlgItemClientRect(kPreview, &preview, Window());
      if (!PtInRect(&preview, p)) return 0;
      // Fixes the tool for the whole drag, whatever m_toolMode becomes meanwhile.
      m_dragMode = m_toolMode;
      m_dragging = true;
      m_dragStart = p;
      // Every movement is computed from these start values and not from the previous step, so the
      // fractions lost in whole-number division do not add up.
      m_startX = r.nOffsetX, m_startY = r.nOffsetY, m_startAngle = r.nAngle;
      SetCapture(Window());
      return 1;
    }
    case WM_MOUSEMOVE: {
      if (!m_dragging) return 0;
      // Dragging gives the position or the angle by hand, so it ends the centred or diagonal
      // setting, which would otherwise override it.
      if (m_dragMode == kMove) r.bCentered = 0; else r.bDiagonal = 0;
      if (p.x == m_dragStart.x && p.y == m_dragStart.y) return 1;
      const int dx = p.x - m_dragStart.x, dy = p.y - m_dragStart.y;
      if (m_dragMode == kMove) {
        // No result means that an offset would leave the range; the record then keeps the last
        // pair that fitted. With a start of 10, a move of 30 in a cell 200 wide gives 30 * 100 /
        // 200 + 10 = 25.
        if (const auto moved = wmedit::MovedOffsets(dx, dy, m_cellWidth, m_cellHeight, m_startX, m_startY))
          r.nOffsetX = moved->x, r.nOffsetY = moved->y;
      } else {
        // A pointer straight above or below the start point does not turn the text; the angle of
        // the last movement stays.
        if (dx == 0) return 1;
        RECT preview{};
        BaseDlg::GetDlgItemClientRect(kPreview, &preview, Window());
        const POINT centre{m_centre.x + preview.left, m_centre.y + preview.top};
        r.nAngle = wmedit::TurnedAngle(centre, m_dragStart, p, m_startAngle);
      }
      RepaintPreview();
      // The boxes, radio buttons and enabled states follow the record here without starting
      // repaints of their own.
      m_repaintOnChange = false;
      ShowAngleValues();
      ShowPositionValues();
      m_repaintOnChange = true;
      return 1;
    }
    case WM_LBUTTONUP:
      if (GetCapture() == Window()) ReleaseCapture();
      m_dragging = false;
      // Switched on before the boxes are rewritten, so their notifications now pass through
      // OnCommand in full and the drag counts as a change. This also updates the radio buttons
      // after a drag that never left its start point and so returned early above.
      m_repaintOnChange = true;
      ShowAngleValues();
      ShowPositionValues();
      RepaintPreview();
      return 1;
    default:
      return 0;
  }
}

bool CWatermarkPropertiesDlg::OnOk() {
  // The name is checked before the text, so with both blank the user hears about the name first.
  // Strings made up of spaces count as missing.
  WatermarkRecord& r = *m_pEdited->Record();
  if (IsBlank(r.szName)) {
    ShowMessageW(Window(), kNameMissing, kCaptionString, MB_ICONWARNING);
    return false;
  }
  if (IsBlank(r.szText)) {
    ShowMessageW(Window(), kTextMissing, kCaptionString, MB_ICONWARNING);
    // Picked up by the name box in OnCommand when it receives the focus.
    m_moveFocus = true;
    return false;
  }
  // From here on RepaintPreview does nothing, so notifications that arrive while the dialog closes
  // no longer paint.
  m_closing = true;
  return true;
}

void CWatermarkPropertiesDlg::WriteBack() {
  // Replaces the held record as a whole. For a new entry m_working holds no edits, as those are in
  // m_added.
  if (m_pHeld) *m_pHeld->Record() = *m_working.Record();
  if (m_modified && m_pData) {
    const DWORD one = 1;
    // A printer whose data cannot be written gets the change mark as a user value instead, under
    // the same name.
    if (m_pData->IsPrinterDataWriteProtected())
      m_pData->SetUserValue(kChangedValue, &one, REG_DWORD, sizeof one);
    else
      m_pData->SetPrinterDataValue(kChangedValue, REG_DWORD, &one, sizeof one);
  }
}

// The x and y offset icons at the top-left corners of their controls, grey while the offsets
// cannot be used.
void CWatermarkPropertiesDlg::DrawOffsetIcons(HDC dc) {
  if (!m_offsetIconsLoaded) return;
  // The picture has two columns, usable icons on the left and grey ones on the right, and one row
  // for each axis.
  const int x0 = m_offsetIconsEnabled ? 0 : kIconCellWidth;
  const struct {
    int id, y0;
  } icons[] = {{kXIcon, 0}, {kYIcon, kIconCellHeight}};
  for (const auto& icon : icons) {
    RECT place{};
    // The placeholders are hidden but still give the position; one that is missing loses just its
    // own icon.
    if (!BaseDlg::GetDlgItemClientRect(icon.id, &place, Window())) continue;
    const RECT cell{x0, icon.y0, x0 + kIconCellWidth, icon.y0 + kIconCellHeight};
    m_offsetIcons.DrawAt(dc, POINT{place.left, place.top}, &cell);
  }
}

// A tool button's face: its cell of the tool strip, the pressed one for the current tool.
void CWatermarkPropertiesDlg::DrawToolButton(HDC dc, int mode) {
  if (!m_toolBitmap) return;
  HDC source = CreateCompatibleDC(dc);
  if (!source) return;
  HGDIOBJ old = SelectObject(source, m_toolBitmap);
  // In the strip the turning tool is the left column and the moving tool the right one; the upper
  // row is the normal face and the lower row the pressed one.
  BitBlt(dc, 0, 0, kToolCell, kToolCell, source, mode == kRotate ? 0 : kToolCell, mode == m_toolMode ? kToolCell : 0,
         SRCCOPY);
  // The bitmap must be out of the device context before that is deleted, because it is used again
  // for the next paint.
  SelectObject(source, old);
  DeleteDC(source);
}

// The tool buttons at the preview's lower-right corner: turning (one page per sheet only) and
// moving; a click chooses the tool.
void CWatermarkPropertiesDlg::CreateToolButtons() {
  RECT preview{};
  if (!BaseDlg::GetDlgItemClientRect(kPreview, &preview, Window())) return;
  // Missing settings count as one page per sheet.
  const bool onePage = !m_pSettings || ReadField(m_pSettings, SETTINGS_FIELD(NupPages)) == 1;
  struct Tool {
    int id, mode, fromRight;
  };
  // The distances differ by 21 and a button is 20 wide, which leaves a gap of one pixel: with the
  // preview's right edge at 300 the buttons span 257 to 277 and 278 to 298.
  const Tool tools[] = {{kRotateTool, kRotate, 43}, {kMoveTool, kMove, 22}};
  int slot = 0;
  for (const Tool& t : tools) {
    if (t.mode == kRotate && !onePage) continue;
    HWND button = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, preview.right - t.fromRight,
                                  preview.bottom - 22, kToolSize, kToolSize, Window(),
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(t.id)), nullptr, nullptr);
    if (!button) continue;
    // The dialog object travels as the subclass's reference data, so it must live at least as long
    // as the buttons.
    SetWindowSubclass(button, &ToolProc, kToolSubclassId, reinterpret_cast<DWORD_PTR>(this));
    // Slots are filled without gaps; a tool that is left out leaves an empty slot at the end,
    // which ToolProc skips.
    m_tools[slot++] = button;
  }
}

LRESULT CALLBACK CWatermarkPropertiesDlg::ToolProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                  DWORD_PTR data) {
  auto* self = reinterpret_cast<CWatermarkPropertiesDlg*>(data);
  const int mode = GetDlgCtrlID(window) == kRotateTool ? kRotate : kMove;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (self) self->DrawToolButton(dc, mode);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_NCHITTEST:
      // A static control can report itself as transparent to the mouse; this answer makes the
      // clicks arrive here.
      return HTCLIENT;
    case WM_LBUTTONDOWN:
      // With the capture the release arrives here even when the pointer has left the button, and
      // the tool is then chosen all the same.
      SetCapture(window);
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == window) ReleaseCapture();
      if (self) {
        self->m_toolMode = mode;
        InvalidateRect(self->Window(), nullptr, FALSE);
        // Choosing one tool also releases the other, so both faces have to be drawn again.
        for (HWND tool : self->m_tools)
          if (tool) InvalidateRect(tool, nullptr, FALSE);
      }
      return 0;
    case WM_NCDESTROY:
      // The subclass has to be removed before the window is gone; the message then still goes on
      // to the default handling below.
      RemoveWindowSubclass(window, &ToolProc, kToolSubclassId);
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}
