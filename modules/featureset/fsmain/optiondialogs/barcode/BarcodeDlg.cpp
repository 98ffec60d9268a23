// The barcode dialog (BarcodeDlg.h).
#include "optiondialogs/barcode/BarcodeDlg.h"

#include <iterator>

#include "fsmain/DriverSettingsLayout.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SetupDataLayout.h"
#include "win/devmode.h"
#include "win/dialog.h"
#include "win/drawing.h"
#include "win/gdi.h"

namespace {

constexpr ControlTextEntry kBarcodeTexts[] = {{CBarcodeDlg::kFirstPage, 251},   {CBarcodeDlg::kAllPages, 252},
                                              {CBarcodeDlg::kWithId, 253},      {CBarcodeDlg::kBarcodeOn, 250},
                                              {CBarcodeDlg::kCornerLabel, 486}, {CBarcodeDlg::kOrientationLabel, 487}};
// The corner list and the orientation list: each item's string and its value in the word.
constexpr COptionDlg::ListEntry kBarcodeCorners[] = {{440, 0}, {441, 1}, {442, 2}, {443, 3}};
constexpr COptionDlg::ListEntry kBarcodeOrientations[] = {{444, 0}, {445, 1}};
// The controls the switch enables and disables; disabling covers the group's frame too.
constexpr int kBarcodeOptionControls[] = {CBarcodeDlg::kFirstPage,        CBarcodeDlg::kAllPages,
                                          CBarcodeDlg::kWithId,           CBarcodeDlg::kCornerLabel,
                                          CBarcodeDlg::kCorner,           CBarcodeDlg::kOrientationLabel,
                                          CBarcodeDlg::kOrientation};
// The position of each corner (rows) in each orientation (columns).
constexpr uint32_t kBarcodePositions[4][2] = {{4, 5}, {3, 2}, {7, 6}, {0, 1}};
// The picture a position outside 0-7 shows, counted from either page's first.
constexpr uint32_t kBarcodeOutOfRangePicture = 6;

// The barcode word's bits this dialog owns: on, every page, identifier, position, corner and
// orientation.
constexpr uint32_t kBarcodeOwnedBits = SettingsBit::BarcodeOn.mask | SettingsBit::BarcodeEveryPage.mask |
                                       SettingsBit::BarcodeWithId.mask |
                                       (SettingsBit::BarcodePositionMask << SettingsBit::BarcodePositionShift) |
                                       (SettingsBit::BarcodeCornerMask << SettingsBit::BarcodeCornerShift) |
                                       SettingsBit::BarcodeTurned.mask;

// Pixels the switch gets beyond its text, and what it changes by instead in the languages
// whose texts it does not measure: Japanese, Korean, Chinese.
constexpr int kBarcodeSwitchMargin = 10;
constexpr int kBarcodeJapaneseChange = -173, kBarcodeKoreanChange = -235, kBarcodeChineseChange = -245;
// What the switch changes by afterwards in Japanese and in Lithuanian.
constexpr int kBarcodeJapaneseExtra = 20, kBarcodeLithuanianExtra = -20;
// The language classes of those rules.
constexpr uint8_t kBarcodeJapanese = 17, kBarcodeKorean = 18, kBarcodeLithuanian = 39;
constexpr uint8_t kBarcodeSimplifiedChinese = 192, kBarcodeTraditionalChinese = 193;
// A radio text longer than this takes two lines; the widened button ends this far before the
// identifier's box.
constexpr int kBarcodeLongRadioChars = 24;
constexpr int kBarcodeRadioGap = 10;
// Characters of a control text read back for the radio rule and the switch's measure.
constexpr int kBarcodeTextChars = 400;

RECT BarcodeItemRect(HWND w, int id) {
  RECT r{};
  BaseDlg::GetDlgItemClientRect(id, &r, w);
  return r;
}

}  // namespace

CBarcodeDlg::CBarcodeDlg() : COptionDlg(kNumbers, kBarcodeTexts, static_cast<int>(std::size(kBarcodeTexts))) {}

CBarcodeDlg::~CBarcodeDlg() = default;

INT_PTR CBarcodeDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                             CPanelDlg* panel) {
  m_panel = panel;
  return COptionDlg::DoModal(parent, settings, collection);
}

uint16_t CBarcodeDlg::GetTemplateID() {
  const uint16_t id = COptionDlg::GetTemplateID();
  // The language in force, evaluated here: the base's dialog language follows the fonts' choice
  // back to the user-interface language, the layout rules follow the user's override.
  const uint32_t language = LanguageInForce(kEnglish);
  m_language = static_cast<uint8_t>(language & 0xFF);
  m_notRightToLeft = id == kNumbers.templateId;
  return id;
}

uint32_t CBarcodeDlg::PositionOf(uint32_t corner, uint32_t orientation) {
  return kBarcodePositions[corner & 3][orientation & 1];
}

uint32_t CBarcodeDlg::PictureOf(uint32_t position, bool portrait) {
  const uint32_t first = portrait ? kPortraitPictures : kLandscapePictures;
  return first + (position <= 7 ? position : kBarcodeOutOfRangePicture);
}

uint32_t* CBarcodeDlg::Word() const {
  auto* s = reinterpret_cast<DriverSettingsFields*>(PrivateRecord());
  return s ? &s->Setting480 : nullptr;
}

void CBarcodeDlg::FillLists() {
  FillList(kCorner, kBarcodeCorners, std::size(kBarcodeCorners));
  FillList(kOrientation, kBarcodeOrientations, std::size(kBarcodeOrientations));
  // The first item of the stored value; a value no item has leaves the list without a
  // selection, and the stored value stays the member OK writes back.
  const auto select = [this](int id, uint32_t value) {
    HWND list = GetDlgItem(Window(), id);
    const LRESULT count = list ? SendMessageW(list, CB_GETCOUNT, 0, 0) : 0;
    for (LRESULT i = 0; i < count; ++i) {
      if (static_cast<uint32_t>(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) != value) continue;
      SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
    if (list) SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  };
  select(kCorner, m_corner);
  select(kOrientation, m_orientation);
}

void CBarcodeDlg::EnableOptions(bool on) {
  HWND w = Window();
  for (int id : kBarcodeOptionControls) EnableWindow(GetDlgItem(w, id), on);
  EnableWindow(GetDlgItem(w, kGroup), on);
}

void CBarcodeDlg::Redraw(int controlId) {
  HideItem(Window(), controlId);
  ShowItem(Window(), controlId);
}

void CBarcodeDlg::RepaintPicture() {
  InvalidateRect(Window(), &m_pictureArea, TRUE);
  UpdateWindow(Window());
}

void CBarcodeDlg::WidenSwitch() {
  HWND w = Window();
  HWND box = GetDlgItem(w, kBarcodeOn);
  if (!box) return;
  const RECT r = BarcodeItemRect(w, kBarcodeOn);
  int change = 0;
  if (m_language == kBarcodeJapanese) {
    change = kBarcodeJapaneseChange;
  } else if (m_language == kBarcodeKorean) {
    change = kBarcodeKoreanChange;
  } else if (m_language == kBarcodeSimplifiedChinese || m_language == kBarcodeTraditionalChinese) {
    change = kBarcodeChineseChange;
  } else {
    WCHAR text[kBarcodeTextChars] = {};
    const int length = GetWindowTextW(box, text, kBarcodeTextChars);
    // The dialog's DC carries the stock system font, wider than the box's: what the text
    // measures there covers the box's mark and the text in the dialog font.
    HDC dc = GetDC(w);
    if (!dc) {
      debugmsg::Failure("CBarcodeDlg::WidenSwitch", "no device context for the dialog; the switch keeps its width");
      return;
    }
    RECT extent{};
    DrawTextW(dc, text, length, &extent, DT_CALCRECT | DT_SINGLELINE);
    ReleaseDC(w, dc);
    change = (extent.right - extent.left) - (r.right - r.left) + kBarcodeSwitchMargin;
  }
  // Never narrower than nothing: a template whose switch is narrower than a fixed change
  // keeps a switch of no width rather than one that turns inside out.
  const int width = r.right - r.left + change > 0 ? r.right - r.left + change : 0;
  MoveWindow(box, r.left, r.top, width, r.bottom - r.top, TRUE);
}

void CBarcodeDlg::LayOutLongTexts() {
  HWND w = Window();
  WCHAR text[kBarcodeTextChars] = {};
  const RECT first = BarcodeItemRect(w, kFirstPage);
  const RECT withId = BarcodeItemRect(w, kWithId);
  const int height = first.bottom - first.top;
  // How much a radio button grows to end kBarcodeRadioGap pixels before the identifier's box.
  const int widen = withId.left - kBarcodeRadioGap - first.right;
  if (GetDlgItemTextW(w, kFirstPage, text, kBarcodeTextChars) > kBarcodeLongRadioChars) {
    GrowItem(w, kFirstPage, widen, height);
    MoveItem(w, kWithId, 0, height / 4);
    for (int id : {kAllPages, kPicture, kCornerLabel, kCorner, kOrientationLabel, kOrientation, IDOK, IDCANCEL})
      MoveItem(w, id, 0, height / 2);
    GrowItem(w, kGroup, 0, height / 2);
    GrowWindow(w, 0, height / 2);
  }
  if (GetDlgItemTextW(w, kAllPages, text, kBarcodeTextChars) > kBarcodeLongRadioChars) {
    GrowItem(w, kAllPages, widen, height);
    MoveItem(w, kPicture, 0, height / 2);
  }
}

bool CBarcodeDlg::OnInitDialog() {
  uint32_t* word = Word();
  if (!word) {
    debugmsg::Failure("CBarcodeDlg::OnInitDialog", "no settings record; the dialog ends with 0");
    return false;
  }
  HWND w = Window();
  const uint32_t v = *word;
  m_barcodeOn = (v & SettingsBit::BarcodeOn.mask) != 0;
  m_allPages = (v & SettingsBit::BarcodeEveryPage.mask) != 0;
  m_withId = (v & SettingsBit::BarcodeWithId.mask) != 0;
  m_position = (v >> SettingsBit::BarcodePositionShift) & SettingsBit::BarcodePositionMask;
  m_corner = (v >> SettingsBit::BarcodeCornerShift) & SettingsBit::BarcodeCornerMask;
  m_orientation = (v & SettingsBit::BarcodeTurned.mask) ? 1 : 0;
  m_pictureArea = BarcodeItemRect(w, kPicture);
  CheckDlgButton(w, kWithId, m_withId ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(w, kFirstPage, m_allPages ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(w, kAllPages, m_allPages ? BST_CHECKED : BST_UNCHECKED);
  FillLists();
  CheckDlgButton(w, kBarcodeOn, m_barcodeOn ? BST_CHECKED : BST_UNCHECKED);
  if (!m_barcodeOn) EnableOptions(false);
  Redraw(kGroup);
  Redraw(kBarcodeOn);
  if (m_notRightToLeft) {
    WidenSwitch();
    LayOutLongTexts();
    m_pictureArea = BarcodeItemRect(w, kPicture);
    if (m_language == kBarcodeJapanese) GrowItem(w, kBarcodeOn, kBarcodeJapaneseExtra, 0);
    if (m_language == kBarcodeLithuanian) GrowItem(w, kBarcodeOn, kBarcodeLithuanianExtra, 0);
  }
  Redraw(kBarcodeOn);
  SetFocus(GetDlgItem(w, kBarcodeOn));
  return true;
}

void CBarcodeDlg::MarkProfile() {
  if (m_panel) m_panel->UpdateProfileName(false);
}

void CBarcodeDlg::OnCommand(int controlId, int notification) {
  HWND w = Window();
  if (controlId == kCorner || controlId == kOrientation) {
    if (notification != CBN_SELCHANGE) return;
    const LRESULT at = SendDlgItemMessageW(w, controlId, CB_GETCURSEL, 0, 0);
    if (at != CB_ERR) {
      uint32_t& member = controlId == kCorner ? m_corner : m_orientation;
      const auto chosen =
          static_cast<uint32_t>(SendDlgItemMessageW(w, controlId, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
      if (chosen != member) {
        member = chosen;
        m_position = PositionOf(m_corner, m_orientation);
        RepaintPicture();
      }
    }
    MarkProfile();
    return;
  }
  if (notification != BN_CLICKED) return;
  switch (controlId) {
    case kWithId:
      m_withId = !m_withId;
      CheckDlgButton(w, kWithId, m_withId ? BST_CHECKED : BST_UNCHECKED);
      break;
    case kFirstPage:
      m_allPages = false;
      break;
    case kAllPages:
      m_allPages = true;
      break;
    case kBarcodeOn:
      m_barcodeOn = !m_barcodeOn;
      CheckDlgButton(w, kBarcodeOn, m_barcodeOn ? BST_CHECKED : BST_UNCHECKED);
      EnableOptions(m_barcodeOn);
      RepaintPicture();
      Redraw(kBarcodeOn);
      SetFocus(GetDlgItem(w, kBarcodeOn));
      break;
    default:
      return;
  }
  MarkProfile();
}

void CBarcodeDlg::OnPaint(HDC dc, const PAINTSTRUCT& paint) {
  if (!m_barcodeOn) return;
  const bool portrait = m_pDevMode && m_pDevMode->dmOrientation == DMORIENT_PORTRAIT;
  // The picture shows the page as it is printed: a right-to-left dialog mirrors its drawing,
  // but not the page, whose corner the list names.
  const DWORD layout = GetLayout(dc);
  const bool mirrored = layout != GDI_ERROR && (layout & LAYOUT_RTL) != 0;
  if (mirrored) SetLayout(dc, layout | LAYOUT_BITMAPORIENTATIONPRESERVED);
  if (!DrawBitmapInControl(Window(), &paint, PictureOf(m_position, portrait), kPicture))
    debugmsg::Failure("CBarcodeDlg::OnPaint", "the position's picture cannot be drawn");
  if (mirrored) SetLayout(dc, layout);
}

void CBarcodeDlg::WriteBack() {
  uint32_t* word = Word();
  if (!word) return;
  uint32_t v = 0;
  if (m_barcodeOn) v |= SettingsBit::BarcodeOn.mask;
  if (m_allPages) v |= SettingsBit::BarcodeEveryPage.mask;
  if (m_withId) v |= SettingsBit::BarcodeWithId.mask;
  v |= (m_position & SettingsBit::BarcodePositionMask) << SettingsBit::BarcodePositionShift;
  v |= (m_corner & SettingsBit::BarcodeCornerMask) << SettingsBit::BarcodeCornerShift;
  if (m_orientation & 1) v |= SettingsBit::BarcodeTurned.mask;
  *word = (*word & ~kBarcodeOwnedBits) | v;
}
