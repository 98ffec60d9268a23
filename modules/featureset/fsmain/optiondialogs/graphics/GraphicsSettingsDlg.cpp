// The graphics settings dialog (GraphicsSettingsDlg.h).
#include "optiondialogs/graphics/GraphicsSettingsDlg.h"

#include <iterator>

#include "controlsets/RuleHelpers.h"
#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/halftone/HalfToneDlg.h"
#include "panel/PanelDlg.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "win/dialog.h"

namespace {

using G = GraphicsSettingsDlg;
namespace MB = modelrec::ModelBit;
namespace SB = SettingsBit;

// Each entry pairs a control id with a text number. The constructor passes the length through
// std::size, so an added row needs no separate count.
constexpr ControlTextEntry kGraphicsTexts[] = {{G::kOptimisationCaption, 130},
                                               {G::kCaption, 133},
                                               {G::kOptimisation0, 131},
                                               {G::kOptimisation1, 132},
                                               {G::kNegative, 120},
                                               {G::kMirror, 121},
                                               {G::kHalftone, 810},
                                               {G::kPatternCaption, 4256},
                                               {G::kCieCaption, 6450},
                                               {G::kCie, 6451},
                                               {G::kImage24Caption, 6452},
                                               {G::kImage24On, 6453},
                                               {G::kImage24Off, 6454},
                                               {G::kColourModeCaption, 6483},
                                               {G::kPclXlCaption, 6490}};
// The first number is the entry's text, the second its item data. The item data is what
// LoadSettings matches against the record's bits and WriteBack stores, so changing it alters the
// meaning of saved settings, while reordering the rows only alters the list.
constexpr COptionDlg::ListEntry kGraphicsPatterns[] = {{4260, 0}, {4257, 1}, {4258, 2}, {4259, 3}};
constexpr COptionDlg::ListEntry kGraphicsColourModes[] = {{1180, 0}, {6484, 1}, {6485, 2}};
constexpr COptionDlg::ListEntry kGraphicsPclXlOptions[] = {{6491, 0}, {6492, 1}, {6493, 2}, {6494, 3}};
// Printer languages as this dialog tells them apart.
constexpr uint8_t kGraphicsPclXl = PdlLanguage::PclXl, kGraphicsZpdl = PdlLanguage::Zpdl;
// Language 11 is PdlLanguage::None, yet it has its own branch in LoadSettings and its own tests in
// OnInitDialog and WriteBack. It is not the "any other language" case.
constexpr uint8_t kGraphicsLanguage9 = PdlLanguage::Oakt, kGraphicsLanguage11 = PdlLanguage::None;
// Compared with ModelClass(). A model of any other class loses the CIE row, the 24-bit image row
// and the halftone button.
constexpr uint32_t kGraphicsFullClass = 3;
constexpr int kGraphicsCaptionMargin = 8;

// Callers use only the difference of two tops, as the distance by which rows move.
int GraphicsTop(HWND dialog, int id) {
  RECT r{};
  BaseDlg::GetDlgItemClientRect(id, &r, dialog);
  return r.top;
}

}  // namespace

GraphicsSettingsDlg::GraphicsSettingsDlg()
    : COptionDlg(kNumbers, kGraphicsTexts, static_cast<int>(std::size(kGraphicsTexts))) {}

GraphicsSettingsDlg::~GraphicsSettingsDlg() = default;

// The panel is stored before the modal loop starts, because OnCommand reports changes to it while
// the dialog is open. A panel that is given must therefore outlive this call.
INT_PTR GraphicsSettingsDlg::DoModal(HWND parent, DriverSettingsRecord* settings, CApiCtrlSetCollection* collection,
                                     CPanelDlg* panel) {
  m_panel = panel;
  return COptionDlg::DoModal(parent, settings, collection);
}

// The class is a small bit field inside the model's code word: shifted down first, then masked.
uint32_t GraphicsSettingsDlg::ModelClass() const {
  return (rules::Model(m_pModelRecord, modelrec::Model::CodeWord) >> MB::GraphicsClassShift) & MB::GraphicsClassMask;
}

void GraphicsSettingsDlg::ReportChange() {
  if (m_panel) m_panel->UpdateProfileName(false);
}

// Closes the gap left by a removed row. The distance is negative when the next row lies lower:
// with fromTop 40 and toTop 70, d is -30, so the moved controls go up by 30 and the window gets 30
// shorter. The caller must list every control below the row, since an omitted one stays where it
// was.
void GraphicsSettingsDlg::RemoveRow(const int* hide, size_t hideCount, int fromTop, int toTop, const int* moved,
                                    size_t movedCount) {
  HWND w = Window();
  for (size_t i = 0; i < hideCount; ++i) {
    HideItem(w, hide[i]);
    // Hiding alone does not stop a control from answering its Alt-key mnemonic, so it is disabled
    // as well.
    DisableItem(w, hide[i]);
  }
  const int d = fromTop - toTop;
  for (size_t i = 0; i < movedCount; ++i) MoveItem(w, moved[i], 0, d);
  GrowWindow(w, 0, d);
}

// Called from LoadSettings, so it runs before OnInitDialog removes its rows; those removals then
// measure the positions this one leaves behind.
void GraphicsSettingsDlg::RemoveOptimisationGroup() {
  // The group is a row of the dialog: the rows below it move up into its place.
  HWND w = Window();
  const int d = GraphicsTop(w, kOptimisationCaption) - GraphicsTop(w, kCieCaption);
  for (int id : {kOptimisationCaption, kOptimisationFrame, kOptimisationStatic, kOptimisation0, kOptimisation1,
                 kOptimisationPicture})
    HideItem(w, id);
  for (int id : {kCieCaption, kCieFrame, kCie, kImage24Caption, kImage24Frame, kImage24Static, kImage24On, kImage24Off,
                 kColourModeCaption, kColourMode, kButtonFrame, kHalftone, IDOK, IDCANCEL})
    MoveItem(w, id, 0, d);
  GrowWindow(w, 0, d);
  // The empty rectangle marks the group as gone: OptimisationPicture() then returns 0 and OnPaint
  // draws nothing there.
  m_optimisationRect = RECT{};
}

// The order matters. Picture rectangles are measured first, because LoadSettings may empty the
// optimisation one. Rows are removed after loading, which also sets m_pdl that the row conditions
// test.
bool GraphicsSettingsDlg::OnInitDialog() {
  if (!PrivateRecord()) {
    debugmsg::Failure("GraphicsSettingsDlg::OnInitDialog", "no settings record; the dialog ends with 0");
    return false;
  }
  HWND w = Window();
  GetDlgItemClientRect(kNegMirrorPicture, &m_negMirrorRect, w);
  // On reduced models the rectangle keeps its initial empty value, so no optimisation picture is
  // ever shown.
  if (!rules::Model(m_pModelRecord, MB::ReducedGraphics))
    GetDlgItemClientRect(kOptimisationPicture, &m_optimisationRect, w);
  LoadSettings();
  if (!IsRightToLeft())
    for (int id : {kCaption, kOptimisationCaption, kImage24Caption, kCieCaption})
      AutoSizeDlgItem(w, id, kGraphicsCaptionMargin);
  const bool fullClass = ModelClass() == kGraphicsFullClass;
  // The CIE row stays only when the model has the bit, is of class 3 and the language is not 11.
  // The tops are read at the call, so they already include earlier moves.
  if (!rules::Model(m_pModelRecord, MB::RejectCieColour) || !fullClass || m_pdl == kGraphicsLanguage11) {
    const int hide[] = {kCieCaption, kCieFrame, kCie};
    const int moved[] = {kImage24Caption, kImage24Frame, kImage24On, kImage24Off, kColourModeCaption,
                         kColourMode,     kButtonFrame,  kHalftone,  IDOK,        IDCANCEL};
    RemoveRow(hide, std::size(hide), GraphicsTop(w, kCieFrame), GraphicsTop(w, kImage24Caption), moved,
              std::size(moved));
  }
  // Runs after the CIE removal, so both tops have shifted by the same amount and their difference
  // still gives this row's height.
  if (!rules::Model(m_pModelRecord, MB::Image24Choice) || !fullClass || m_pdl == kGraphicsLanguage11) {
    const int hide[] = {kImage24Caption, kImage24Frame, kImage24Static, kImage24On, kImage24Off};
    const int moved[] = {kColourModeCaption, kColourMode, kButtonFrame, kHalftone, IDOK, IDCANCEL};
    RemoveRow(hide, std::size(hide), GraphicsTop(w, kImage24Caption), GraphicsTop(w, kColourModeCaption), moved,
              std::size(moved));
  }
  {
    // The internal colour mode is carried, never shown.
    const int hide[] = {kColourModeCaption, kColourMode};
    const int moved[] = {kHalftone, kButtonFrame, IDOK, IDCANCEL};
    RemoveRow(hide, std::size(hide), GraphicsTop(w, kColourMode), GraphicsTop(w, kButtonFrame), moved,
              std::size(moved));
  }
  // Must follow LoadSettings, whose ZPDL branch enables the halftone button; here the model has
  // the last word.
  if (rules::Model(m_pModelRecord, MB::ColourDevice) || !fullClass ||
      rules::Model(m_pModelRecord, MB::ReducedGraphics)) {
    HideItem(w, kHalftone);
    DisableItem(w, kHalftone);
  }
  return true;
}

// Fills the members from the record, then lets one branch per language adjust them and set up the
// controls. The tests run in order, so a reduced model set to ZPDL or language 11 takes that
// language's branch, not the last one. PrivateRecord() must not be null, which OnInitDialog has
// checked.
void GraphicsSettingsDlg::LoadSettings() {
  HWND w = Window();
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(PrivateRecord());
  m_pdl = rules::PdlCode(m_pSetupData);
  const bool gdiMode = rules::On(m_pSetupData, SetupPdlMode::RasterMode);
  const bool image24Offered = rules::Model(m_pModelRecord, MB::Image24Choice);
  const bool colourModeCarried = rules::Model(m_pModelRecord, MB::InternalColourMode);
  const uint16_t image = s->ImageFlags;
  // The record's values, which unknown languages keep.
  m_negative = (image & SB::ImageReverse.mask) != 0;
  m_mirror = (image & SB::ImageMirror.mask) != 0;
  m_optimisation = static_cast<uint16_t>((image >> SB::ImageOptimisationShift) & SB::ImageOptimisationMask);
  m_patternScale = static_cast<uint16_t>((image >> SB::HatchScaleShift) & SB::HatchScaleMask);
  m_internalColourMode = static_cast<uint16_t>((image >> SB::CmykModeShift) & SB::CmykModeMask);
  m_cieRejection = rules::On(s, SB::RejectCieColour);
  m_image24 = s->Setting996 != 0;
  m_pclXlOption = static_cast<uint16_t>(s->reserved1038 & SB::PclXlGraphicsOptionMask);
  // The mode survives only for ZPDL on a model that carries it, the same condition under which
  // WriteBack stores it.
  if (!(m_pdl == kGraphicsZpdl && colourModeCarried)) m_internalColourMode = 0;

  auto check = [&](int id, bool on) { CheckDlgButton(w, id, on ? BST_CHECKED : BST_UNCHECKED); };
  auto enable = [&](std::initializer_list<int> ids, bool on) {
    for (int id : ids) EnableWindow(GetDlgItem(w, id), on);
  };
  auto loadPattern = [&] {
    FillList(kPattern, kGraphicsPatterns, std::size(kGraphicsPatterns));
    // The member takes the value the selection returns, so it agrees with the list and not with
    // the raw record bits.
    m_patternScale = SelectByData(kPattern, m_patternScale);
  };
  auto loadPclXl = [&] {
    FillList(kPclXl, kGraphicsPclXlOptions, std::size(kGraphicsPclXlOptions));
    m_pclXlOption = SelectByData(kPclXl, m_pclXlOption);
  };
  // Only the controls depend on the offer. m_image24 keeps the record's value when they are
  // disabled, and OK writes it back.
  auto loadImage24 = [&](bool offered) {
    check(kImage24On, m_image24);
    check(kImage24Off, !m_image24);
    enable({kImage24Static, kImage24On, kImage24Off}, offered);
  };
  auto loadOptimisation = [&] {
    // Without a choice the value is fixed at 1 and the group removed. Otherwise any value but 1
    // checks the first button, while the member keeps what the record held until the user clicks.
    if (rules::Model(m_pModelRecord, MB::NoImageOptimisationChoice)) {
      m_optimisation = 1;
      RemoveOptimisationGroup();
    } else {
      CheckRadioButton(w, kOptimisation0, kOptimisation1, m_optimisation == 1 ? kOptimisation1 : kOptimisation0);
    }
  };

  // Chosen by the numeric order of the language codes, so renumbering PdlLanguage would move
  // languages between branches. The values forced here reach the record only on reduced models,
  // because WriteBack otherwise skips these fields for such a language.
  if (m_pdl <= PdlLanguage::Pcl5e) {
    m_negative = m_mirror = false;
    check(kNegative, false);
    check(kMirror, false);
    m_optimisation = 1;
    CheckRadioButton(w, kOptimisation0, kOptimisation1, kOptimisation1);
    loadPattern();
    enable({kOptimisationStatic, kOptimisation0, kOptimisation1, kNegMirrorStatic, kNegative, kMirror, kHalftone},
           false);
    m_negMirrorDisabled = m_optimisationDisabled = true;
    m_cieRejection = false;
    check(kCie, false);
    enable({kCie}, false);
    loadImage24(m_pdl == kGraphicsPclXl && image24Offered);
    loadPclXl();
    if (m_pdl != kGraphicsPclXl || gdiMode) enable({kPclXlCaption, kPclXl}, false);
  } else if (m_pdl == kGraphicsZpdl) {
    loadOptimisation();
    loadPattern();
    // The first entry is rewritten without its mnemonic mark. A combo box has no message to rename
    // an entry, so it is read, deleted and inserted again at index 0, and its item data 0 is set
    // anew for SelectByData to find.
    if (colourModeCarried) {
      FillList(kColourMode, kGraphicsColourModes, std::size(kGraphicsColourModes));
      WCHAR text[kTextChars] = {};
      SendDlgItemMessageW(w, kColourMode, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
      StripMnemonic(text);
      SendDlgItemMessageW(w, kColourMode, CB_DELETESTRING, 0, 0);
      SendDlgItemMessageW(w, kColourMode, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(text));
      SendDlgItemMessageW(w, kColourMode, CB_SETITEMDATA, 0, 0);
      m_internalColourMode = SelectByData(kColourMode, m_internalColourMode);
    }
    check(kMirror, m_mirror);
    check(kNegative, m_negative);
    enable({kOptimisationStatic, kOptimisation0, kOptimisation1, kNegMirrorStatic, kNegative, kMirror, kHalftone},
           true);
    // Has to come after the general enabling above, which would otherwise switch the button back
    // on in raster mode.
    if (gdiMode) enable({kHalftone}, false);
    m_negMirrorDisabled = m_optimisationDisabled = false;
    check(kCie, m_cieRejection);
    enable({kCie}, true);
    loadImage24(image24Offered);
    loadPclXl();
    enable({kPclXlCaption, kPclXl}, false);
  } else if (m_pdl == kGraphicsLanguage11) {
    loadOptimisation();
    loadPattern();
    check(kMirror, m_mirror);
    check(kNegative, m_negative);
    enable({kOptimisationStatic, kOptimisation0, kOptimisation1, kNegMirrorStatic, kNegative, kMirror}, true);
    HideItem(w, kHalftone);
    DisableItem(w, kHalftone);
    m_negMirrorDisabled = m_optimisationDisabled = false;
    loadPclXl();
    HideItem(w, kPclXlCaption);
    HideItem(w, kPclXl);
    // Their groups are removed at set-up: OK stores them cleared.
    m_cieRejection = false;
    m_image24 = false;
  } else if (m_pdl == kGraphicsLanguage9 || rules::Model(m_pModelRecord, MB::ReducedGraphics)) {
    RemoveOptimisationGroup();
    loadPattern();
    check(kNegative, m_negative);
    check(kMirror, m_mirror);
    enable({kNegMirrorStatic, kNegative, kMirror}, true);
    m_negMirrorDisabled = false;
    check(kCie, false);
    enable({kCie}, false);
    loadImage24(false);
    loadPclXl();
    enable({kPclXlCaption, kPclXl}, false);
  }
  // Any other language loads no control: OK keeps the record's values read above.
}

uint32_t GraphicsSettingsDlg::NegMirrorPicture() const {
  if (m_negMirrorDisabled) return kNegMirrorDisabledPicture;
  // The flags index the table directly: negative on and mirror off gives [1][0], picture 1148.
  return kNegMirrorPictures[m_negative][m_mirror];
}

uint32_t GraphicsSettingsDlg::OptimisationPicture() const {
  // The second test also guards the table, which has two columns. Enabled with optimisation 1
  // gives [0][1], picture 1146.
  if (m_optimisationRect.right <= m_optimisationRect.left || m_optimisation > 1) return 0;
  return kOptimisationPictures[m_optimisationDisabled][m_optimisation];
}

void GraphicsSettingsDlg::Repaint(const RECT& rect) {
  InvalidateRect(Window(), &rect, TRUE);
  // Paints at once instead of waiting for the message queue, so the new picture appears before the
  // panel is told.
  UpdateWindow(Window());
}

void GraphicsSettingsDlg::OnCommand(int controlId, int notification) {
  switch (controlId) {
    // The member is toggled, not read from the check box, so LoadSettings must leave box and
    // member in the same state. The CIE box below works the same way.
    case kNegative:
    case kMirror:
      (controlId == kNegative ? m_negative : m_mirror) ^= true;
      Repaint(m_negMirrorRect);
      ReportChange();
      break;
    case kOptimisation0:
    case kOptimisation1:
      m_optimisation = controlId == kOptimisation1 ? 1 : 0;
      Repaint(m_optimisationRect);
      ReportChange();
      break;
    case kPattern:
    case kColourMode:
    case kPclXl:
      // A combo box also notifies on focus, opening and closing; only a changed selection counts
      // as a change.
      if (notification != CBN_SELCHANGE) break;
      (controlId == kPattern      ? m_patternScale
       : controlId == kColourMode ? m_internalColourMode
                                  : m_pclXlOption) = SelectedData(controlId);
      ReportChange();
      break;
    case kCie:
      m_cieRejection = !m_cieRejection;
      ReportChange();
      break;
    case kImage24On:
    case kImage24Off:
      m_image24 = controlId == kImage24On;
      ReportChange();
      break;
    case kHalftone: {
      // Works on the same record, so what its OK writes stays even if this dialog is then
      // cancelled.
      HalfToneDlg halftone;
      (void)halftone.DoModal(Window(), PrivateRecord(), Collection(), m_panel);  // it writes its own fields on its OK
      break;
    }
    default:
      break;
  }
}

void GraphicsSettingsDlg::OnPaint(HDC dc, const PAINTSTRUCT& paint) {
  // A picture that cannot be drawn leaves its control empty.
  if (RectVisible(dc, &m_negMirrorRect))
    (void)DrawBitmapInControl(Window(), &paint, NegMirrorPicture(), kNegMirrorPicture);
  if (const uint32_t picture = OptimisationPicture(); picture && RectVisible(dc, &m_optimisationRect))
    (void)DrawBitmapInControl(Window(), &paint, picture, kOptimisationPicture);
}

void GraphicsSettingsDlg::WriteBack() {
  auto* s = reinterpret_cast<DriverSettingsFields*>(PrivateRecord());
  if (!s) return;
  // Read again at OK, not remembered from loading, so bits written to the record meanwhile
  // survive.
  uint16_t image = s->ImageFlags;
  // Replaces one field and leaves the other bits alone. For example, with shift 2, mask 3 and
  // value 1, an image of 0x000F becomes 0x0003 | 0x0004 = 0x0007.
  auto put = [&](uint32_t shift, uint32_t mask, uint32_t value) {
    image = static_cast<uint16_t>((image & ~(mask << shift)) | ((value & mask) << shift));
  };
  const bool reduced = rules::Model(m_pModelRecord, MB::ReducedGraphics);
  const bool imageChoices = m_pdl == kGraphicsZpdl || reduced || m_pdl == kGraphicsLanguage11;
  if (imageChoices) {
    put(SB::ImageOptimisationShift, SB::ImageOptimisationMask, m_optimisation);
    if (m_pdl == kGraphicsZpdl && rules::Model(m_pModelRecord, MB::InternalColourMode))
      put(SB::CmykModeShift, SB::CmykModeMask, m_internalColourMode);
  }
  put(SB::HatchScaleShift, SB::HatchScaleMask, m_patternScale);
  // Stored before the Put calls below: negative and mirror live in the same word, and a later
  // store of this local copy would undo them.
  s->ImageFlags = image;
  if (imageChoices) {
    rules::Put(s, SB::ImageReverse, m_negative);
    rules::Put(s, SB::ImageMirror, m_mirror);
    rules::Put(s, SB::RejectCieColour, m_cieRejection);
  }
  // Any non-zero value was loaded as on, so it is normalised to 1 here.
  s->Setting996 = m_image24 ? 1 : 0;
  s->reserved1038 = static_cast<uint16_t>((s->reserved1038 & ~SB::PclXlGraphicsOptionMask) |
                                          (m_pclXlOption & SB::PclXlGraphicsOptionMask));
}
