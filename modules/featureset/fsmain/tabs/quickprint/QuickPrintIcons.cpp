// The Quick Print tab's icon bar: the description read (or the built-in one), which items the
// printer offers, the pictures and labels made from it and arranged in five columns, and each
// picture's painting, hand cursor and click.
#include <algorithm>

#include "controlsets/BaseDlg.h"
#include "controlsets/RuleHelpers.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/PrinterCommonData.h"
#include "tabs/quickprint/QuickPrintTab.h"
#include "win/commctrl.h"

namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

namespace {

constexpr char kExternalDataValue[] = "IsExternalData";
// PaintIcon gives this colour to LoadPngResource and again to BlitTransparent, so both calls must
// keep using the same value.
constexpr COLORREF kIconBackground = RGB(0, 128, 128);

// The language is compared by its low byte, so its sublanguage does not matter: 0x0401 gives 1 and
// is true, 0x0409 gives 9 and is false.
bool RightToLeftClass(uint16_t language) {
  const uint16_t c = language & 0xFF;
  return c == 1 || c == 13 || c == 41;
}

// A control's style class as its window takes it: a static with a picture style (bitmap, icon,
// centred image) or a button of the push-like styles is of class 1.
int StyleClass(const GUIControlRecord& record) {
  // Bits 0x1 and 0x8 are tested before 0x2, so a button style of 0x3 is of class 2, while 0x2
  // alone is of class 1. FitPicturesToLabels acts on class 1 alone.
  if (record.kind == GuiKind::kButton || record.kind == GuiKind::kPushButton)
    return (record.style & 0x9) ? 2 : (record.style & 0x2) ? 1 : 0;
  return (record.style & 0x20E) ? 1 : 0;
}

// Notes, index by index, which records have no window yet. It must be taken before CreateControls
// runs, because afterwards new windows cannot be told from old ones.
std::vector<bool> WithoutWindow(const GuiTree& records) {
  std::vector<bool> fresh;
  for (const auto& r : records) fresh.push_back(!r->window);
  return fresh;
}

}  // namespace

// The order matters: the snapshot precedes the creation, and the pictures get their final height
// before ArrangeIconBar, which keeps each window's size and stores the pictures' rectangles for
// repainting.
void CControlSetQuickPrint::LoadDescription() {
  BuildTree();
  const std::vector<bool> fresh = WithoutWindow(m_tree);
  for (auto& item : m_tree)
    if (item->shownOnBar) CreateControls(item.get(), nullptr);
  FitPicturesToLabels(m_tree, fresh);
  ArrangeIconBar();
}

// Builds records without any window. A description that fails to load or to be read is replaced by
// the built-in text, and if that fails too the tree is left empty, so the bar has no items.
void CControlSetQuickPrint::BuildTree() {
  m_handler = std::make_unique<CXMLGUIHandler>();
  const uint16_t language = m_wUiLanguage;
  DWORD external = 0;
  uint32_t size = sizeof external;
  bool loaded = false;
  // The stored value must be a full DWORD equal to 1; a missing value, another size or another
  // number leads to the resource instead.
  if (m_pPrinterData->GetPrinterDataValue(kExternalDataValue, &external, &size) && size == sizeof external && external == 1) {
    // The printer's own description beside the driver; without that file the icon bar keeps
    // the built-in layout (the resource is not used).
    WCHAR path[MAX_PATH] = {};
    if (CXMLGUIHandler::GetGuiXmlPath(m_pPrinterData->GetPrinterHandle(), path, language) == 0)
      loaded = m_handler->LoadFromFile(path) == S_OK;
    else
      debugmsg::Failure("CControlSetQuickPrint::LoadDescription", "the GUI description beside the driver is missing");
  } else {
    const uint16_t c = language & 0xFF;
    // The Korean test comes first, then the right-to-left one, and other languages share the
    // common resource: 0x0412 has the low byte 18 and takes the first.
    const WORD id = c == 18 ? kGuiXmlResourceKorean : RightToLeftClass(language) ? kGuiXmlResourceRightToLeft : kGuiXmlResource;
    HMODULE module = m_hResourceModule ? m_hResourceModule : LoadResourceModule();
    loaded = m_handler->LoadFromResource(module, id) == S_OK;
  }
  if (!loaded) debugmsg::Failure("CControlSetQuickPrint::LoadDescription", "the GUI description cannot be read");
  // Read is called only after a successful load; a failure of either one selects the built-in
  // description.
  m_builtIn = !loaded || !CXMLGUIReader::Read(*m_handler, &m_tree);
  if (m_builtIn) {
    // A new handler takes the built-in text, so nothing of the refused description stays in it.
    m_handler = std::make_unique<CXMLGUIHandler>();
    const std::string& text = BuiltInDescription(RightToLeftClass(language));
    if (m_handler->LoadFromMemory(text.data(), static_cast<DWORD>(text.size())) != S_OK ||
        !CXMLGUIReader::Read(*m_handler, &m_tree))
      m_tree.clear();
  }
  for (auto& item : m_tree) {
    const int slot = GuiSlotOfItem(item->name);
    // The slot test must come first: ItemAvailable answers true for a slot it does not list, so
    // without the test an unknown item name would count as available.
    item->available = slot >= 0 && ItemAvailable(slot);
  }
  // The stored order is applied last, to records whose availability is already set.
  uint16_t order[kIconBarOrderEntries] = {};
  for (int i = 0; i < kIconBarOrderEntries; ++i) order[i] = ReadField(S(), SettingsIconBarOrder(i));
  ApplyIconBarOrder(&m_tree, order);
}

// Whether the printer offers the item: colour on a colour model, duplex where the model can
// duplex, DimPrint where a level can be chosen, stapling and punching where some output bin's
// finisher can, installed or not (the picture is drawn only while an installed one can).
bool CControlSetQuickPrint::ItemAvailable(int slot) {
  switch (slot) {
    case kQuality: return rules::Model(m_pModel, MB::ColourDevice);
    case kDuplex:
      return rules::Model(m_pModel, MB::DuplexOption) || rules::Model(m_pModel, MB::DuplexBuiltIn) ||
             rules::Model(m_pModel, MB::ManualDuplex);
    case kDimPrint: return IsDimPrintAvailable();
    case kStaple:
    case kPunch: {
      quickprint::Facts f;
      // The rule base is not needed to decide whether the item is offered, so it is not asked
      // here.
      FinishingFacts(&f, false);
      return slot == kStaple ? f.anyBinStaples : f.anyBinPunches;
    }
    default: return true;
  }
}

// Both outputs are cleared first, so a caller sees null and 0 when there is no common data. A true
// result promises a non-null array, but not that it has entries.
bool CControlSetQuickPrint::InstalledOutputBins(InstallItem** bins, int* count) {
  *bins = nullptr;
  *count = 0;
  CPrinterCommonData* common = GetCommonData();
  if (!common || !common->GetOutputBins(bins, count) || !*bins) return false;
  // A bin counts as installed by the setup data's installed options.
  if (m_pSetup) (void)common->SetOutputBinInstallFlags(*bins, *count, ReadField(m_pSetup, SetupField::InstalledOptions));
  return true;
}

// The finishing the installed output bins offer, and with withRules the rule base's answers
// for the current bin and paper (asked only where stapling or punching is on the bar).
void CControlSetQuickPrint::FinishingFacts(quickprint::Facts* f, bool withRules) {
  // When the finishers or bins cannot be had, the facts keep the values the caller passed in;
  // nothing is reset here.
  CPrinterCommonData* common = GetCommonData();
  FinisherCopy* finishers = nullptr;
  InstallItem* bins = nullptr;
  int finisherCount = 0, binCount = 0;
  if (!common || !common->GetFinishers(&finishers, &finisherCount) || !finishers || !InstalledOutputBins(&bins, &binCount))
    return;
  // A bin's finisher number names the finisher record (0: none).
  const auto finisherOf = [&](int bin) -> const uint8_t* {
    // The range test is needed because the current bin comes from the settings and need not be an
    // index of this list.
    if (bin < 0 || bin >= binCount || !bins[bin].record) return nullptr;
    const uint16_t index = modelrec::Value(bins[bin].record, modelrec::OutputBin::Finisher);
    // With a finisherCount of 3, numbers 1 and 2 give a record, while 0 and 3 give null.
    return index != 0 && index < finisherCount ? finishers[index].bytes : nullptr;
  };
  // The model bit alone decides whether punching is offered on the bar; punchAvailable also needs
  // a punch unit in the setup data.
  const bool punchModel = rules::Model(m_pModel, MB::PunchOffered);
  const bool punchUnit = m_pSetup && ReadField(m_pSetup, SetupField::PunchUnitKind) != 0;
  for (int i = 0; i < binCount; ++i) {
    const uint8_t* finisher = finisherOf(i);
    if (!finisher) continue;
    // These two flags are set before the installed test below, so a bin that is not installed
    // still counts towards offering the item.
    if (ReadField(finisher, modelrec::Finisher::Staple) != 0) f->anyBinStaples = true;
    if (punchModel && ReadField(finisher, modelrec::Finisher::PunchKind) != 0) f->anyBinPunches = true;
    if (!bins[i].flag) continue;
    if (ReadField(finisher, modelrec::Finisher::Staple) != 0) {
      // The first installed bin that can staple becomes the default; later ones do not replace it.
      if (!f->stapleAvailable) {
        f->stapleAvailable = true;
        f->defaultStapleBin = i;
        const auto* record = reinterpret_cast<const uint8_t*>(bins[i].record);
        f->defaultStapleBinPlain = ReadField(record, modelrec::OutputBin::Value) == 0 &&
                                   ReadField(record, modelrec::OutputBin::Direction) == 0;
      }
      if (!f->bookletStapleBin && ReadField(finisher, modelrec::Finisher::Saddle) != 0) f->bookletStapleBin = i;
    }
    // As with stapling, the first installed bin that fits stays the default for punching.
    if (punchModel && punchUnit && ReadField(finisher, modelrec::Finisher::PunchKind) != 0 && !f->punchAvailable) {
      f->punchAvailable = true;
      f->defaultPunchBin = i;
    }
  }
  if (!withRules || !S()) return;
  const int current = S()->OutputBin;
  // The current bin's finisher is looked up without regard to its installed flag, and is null when
  // the bin is out of range or has no finisher.
  const uint8_t* finisher = finisherOf(current);
  f->binSaddles = finisher && ReadField(finisher, modelrec::Finisher::Saddle) != 0;
  // The staple rule of the output bin the record names (its finisher, the paper, the media,
  // the input bin and the job separation).
  f->stapleAllowedForBin = StapleAllowed();
  // The code is -1 without a finisher, which keeps that case apart from a finisher whose code is
  // 0.
  f->binPunchWord = finisher ? ReadField(finisher, modelrec::Finisher::Code) : -1;
  f->binPunchKind = finisher ? ReadField(finisher, modelrec::Finisher::PunchKind) : 0;
  // The punch rules are asked only when an installed bin can punch; otherwise these fields keep
  // the values they came with.
  if (f->punchAvailable) {
    f->punchRuleAllows = CheckCapsOptionRule();
    f->mediaRuleSatisfied = IsMediaRuleSatisfied();
    if (m_pPrinterData)
      if (const ModelCapabilityRecord* paper = m_pPrinterData->GetCurrentPaperSize())
        f->paperClass = ReadField(reinterpret_cast<const uint8_t*>(paper), modelrec::Paper::PunchAllowed);
  }
}

// The offset is in dialog units, since CreateControls adds it before MapDialogRect: 0x0411 has the
// low byte 17 and gives 3, 0x0409 gives 0.
int CControlSetQuickPrint::TextItemOffset() const {
  const uint16_t c = m_wUiLanguage & 0xFF;
  return c == 17 || c == 18 || c == 192 || c == 193 ? 3 : 0;
}

// Unlike TextItemOffset this is in pixels, because GrowPictureForLabel adds it to a height already
// measured in pixels.
int CControlSetQuickPrint::LabelGrowth() const { return (m_wUiLanguage & 0xFF) == 8 ? 10 : 0; }

// Pairs each new picture with the first text record after it in the same list. For picture, text,
// picture, text the pairs are 0 with 1 and 2 with 3.
void CControlSetQuickPrint::FitPicturesToLabels(const GuiTree& siblings, const std::vector<bool>& fresh) {
  // Only once per picture: a bar laid out again must not grow its pictures again.
  for (size_t i = 0; i < siblings.size() && i < fresh.size(); ++i) {
    const GUIControlRecord& picture = *siblings[i];
    if (!fresh[i] || !picture.window || StyleClass(picture) != 1) continue;
    // A static is fitted whatever its shownOnBar says; a picture of another kind must be marked as
    // shown.
    if (!picture.shownOnBar && picture.kind != GuiKind::kStatic) continue;
    // The search ends at the first sibling without a window, so a label standing after such a
    // record is not used.
    for (size_t j = i + 1; j < siblings.size() && siblings[j]->window; ++j)
      if (siblings[j]->kind == GuiKind::kText) {
        GrowPictureForLabel(picture.window, siblings[j]->window);
        break;
      }
  }
}

void CControlSetQuickPrint::GrowPictureForLabel(HWND picture, HWND label) {
  WCHAR text[60] = {};
  const int length = GetWindowTextW(label, text, 60);
  // Measured as the label's window would without the list font: the label is a line of the
  // window's own font taller than the picture expects.
  HDC dc = GetDC(label);
  SIZE extent{};
  const bool measured = dc && GetTextExtentPoint32W(dc, text, length, &extent);
  if (dc) ReleaseDC(label, dc);
  if (!measured) return;
  RECT p{}, l{};
  GetWindowRect(picture, &p);
  GetWindowRect(label, &l);
  // Both rectangles go from screen to page coordinates as two points each, so that their bottoms
  // can be compared.
  MapWindowPoints(nullptr, Page(), reinterpret_cast<POINT*>(&p), 2);
  MapWindowPoints(nullptr, Page(), reinterpret_cast<POINT*>(&l), 2);
  // A picture that already reaches as low as its label keeps its size.
  if (p.bottom >= l.bottom) return;
  // The height grows by the text's height plus the language's extra: 40 pixels with a text of 16
  // become 56, or 66 where LabelGrowth gives 10. SWP_NOMOVE makes the zero position ignored.
  SetWindowPos(picture, nullptr, 0, 0, p.right - p.left, p.bottom - p.top + extent.cy + LabelGrowth(),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CControlSetQuickPrint::CreateControls(GUIControlRecord* record, const GUIControlRecord* group) {
  // A record that has its window is skipped, so a repeated call makes no control twice and does
  // not shift a label again.
  if (record->window || !Page()) return;
  // A group box gets no window of its own. Its children are made directly on the page and fitted
  // here, since LoadDescription fits only the top level of the tree.
  if (record->kind == GuiKind::kGroupBox) {
    const std::vector<bool> fresh = WithoutWindow(record->children);
    for (auto& child : record->children)
      if (child->shownOnBar) CreateControls(child.get(), record);
    FitPicturesToLabels(record->children, fresh);
    return;
  }
  (void)group;
  // The font is made at the first control and then shared by the later ones.
  if (!m_listFont) m_listFont = CreateTabFont(Page());
  // A label sits lower where the page's script needs it (kept in the record once made, so the
  // bar's arrangement keeps it too).
  const int textOffset = record->kind == GuiKind::kText ? TextItemOffset() : 0;
  RECT r{record->x, record->y + textOffset, record->x + record->width, record->y + textOffset + record->height};
  MapDialogRect(Page(), &r);
  WCHAR text[260] = {};
  if (record->stringID && m_pPrinterData) (void)m_pPrinterData->LoadString(record->stringID, text, 260, nullptr, false);
  const bool button = record->kind == GuiKind::kButton || record->kind == GuiKind::kPushButton;
  DWORD style = WS_CHILD | record->style;
  // Without SS_NOTIFY a static lets the mouse through to its parent, and IconProc would get
  // neither the cursor nor the move messages.
  if (!button) style |= SS_NOTIFY;
  HWND window = CreateWindowExW(0, button ? u"BUTTON" : u"STATIC", record->kind == GuiKind::kStatic ? u"" : text, style,
                                r.left, r.top, r.right - r.left, r.bottom - r.top, Page(), nullptr, nullptr, nullptr);
  if (!window) {
    debugmsg::Failure("CControlSetQuickPrint::CreateControls", "a control of the icon bar cannot be made");
    return;
  }
  record->window = window;
  // The shift is stored only after the window exists, so a failed creation leaves the record as it
  // was and a later attempt starts from the same place.
  record->y += textOffset;
  if (record->kind != GuiKind::kStatic && m_listFont) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(m_listFont), TRUE);
  bool picture = false;
  const int slot = GuiSlotOfControl(record->name, &picture);
  // The window was created without an identifier. This one lets PaintIcon find the label belonging
  // to a picture; a name without a slot gets none.
  if (slot >= 0) SetWindowLongPtrW(window, GWLP_ID, picture ? kPictureIds[slot] : kLabelIds[slot]);
  // A picture takes the window procedure its description names.
  if (picture && record->procedureSlot == slot)
    SetWindowSubclass(window, &CControlSetQuickPrint::IconProc, static_cast<UINT_PTR>(slot), reinterpret_cast<DWORD_PTR>(this));
  ShowWindow(window, SW_SHOW);
}

// Places each shown item's controls in its column. For a page 800 pixels wide with a margin of 14,
// 772 are usable and a column is 154, so items start at 14, 168, 322, 476 and 630.
void CControlSetQuickPrint::ArrangeIconBar() {
  if (!Page()) return;
  RECT page{};
  GetWindowRect(Page(), &page);
  const int width = page.right - page.left;
  RECT margin{0, 0, 7, 7};
  MapDialogRect(Page(), &margin);
  const int mx = margin.right, my = margin.bottom;
  const int usable = width - 2 * mx;
  const int column = usable / kIconBarItems;
  // Right to left, the pixels left over by the division go before the first column: in the example
  // 772 % 5 is 2, so it starts at 16.
  int x0 = mx + (RightToLeftClass(m_wUiLanguage) ? usable % kIconBarItems : 0);
  int n = 0;
  for (auto& item : m_tree) {
    if (!item->shownOnBar) continue;
    // Only shown items are counted, so a hidden one leaves no empty column. Those past the last
    // column are hidden and unmarked, which also keeps them out of ShownItems.
    if (++n > kIconBarItems) {
      item->shownOnBar = false;
      for (auto& child : item->children)
        if (child->window) ShowWindow(child->window, SW_HIDE);
      continue;
    }
    const int x = (n - 1) * column + x0;
    // The first item keeps its x; the later ones move right by what the first leaves free of its
    // column. In the example an item 100 pixels wide adds 54, so the fifth starts at 616 + 70 =
    // 686 and ends at 786, right at the margin.
    if (n == 1 && RightToLeftClass(m_wUiLanguage)) {
      RECT w{0, 0, item->width, 0};
      MapDialogRect(Page(), &w);
      x0 += column - w.right;
    }
    for (auto& child : item->children) {
      if (!child->window) continue;
      // The child's distance from its item's corner, in dialog units, is converted to pixels
      // through the rectangle's right and bottom.
      RECT d{0, 0, child->x - item->x, child->y - item->y};
      MapDialogRect(Page(), &d);
      RECT own{};
      GetWindowRect(child->window, &own);
      // SWP_NOSIZE keeps the height that GrowPictureForLabel gave the picture.
      SetWindowPos(child->window, nullptr, x + d.right, my + d.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      bool picture = false;
      const int slot = GuiSlotOfControl(child->name, &picture);
      if (slot >= 0 && picture) {
        RECT r{};
        GetWindowRect(child->window, &r);
        MapWindowPoints(nullptr, Page(), reinterpret_cast<POINT*>(&r), 2);
        // Read back after the move and in page coordinates, because InvalidateIcons and ClickIcon
        // invalidate these areas on the page.
        m_iconRects[slot] = r;
      }
    }
  }
}

std::vector<std::u16string> CControlSetQuickPrint::ShownItems() const {
  std::vector<std::u16string> names;
  for (const auto& item : m_tree)
    if (item->shownOnBar) names.push_back(item->name);
  return names;
}

// An empty picture means there is nothing to draw; it is returned when the records are missing,
// the slot is unknown, or no installed bin can staple or punch.
quickprint::Picture CControlSetQuickPrint::IconPicture(int slot) {
  const quickprint::Records r = Records();
  if (!r.s || !r.dm) return {};
  const quickprint::Facts& f = m_facts;
  switch (slot) {
    case kOrientation: return quickprint::OrientationPicture(r);
    case kQuality: return quickprint::QualityPicture(r, f);
    case kCollate: return quickprint::CollatePicture(r, f);
    case kDuplex: return quickprint::DuplexPicture(r, f, m_members);
    case kNup: return quickprint::NupPicture(r, f);
    case kDimPrint: return quickprint::DimPrintPicture(r, f);
    case kStaple: return f.stapleAvailable ? quickprint::StaplePicture(r, f) : quickprint::Picture{};
    case kPunch: return f.punchAvailable ? quickprint::PunchPicture(r, f, m_members) : quickprint::Picture{};
    default: return {};
  }
}

// Decides whether the hand cursor is shown. Multi-page and DimPrint are asked with true here but
// with false in ClickIcon, so the two answers may differ.
bool CControlSetQuickPrint::CanClick(int slot) {
  const quickprint::Records r = Records();
  if (!r.s || !r.dm) return false;
  const quickprint::Facts& f = m_facts;
  switch (slot) {
    case kOrientation: return true;
    case kQuality: return m_colorModeUsable && quickprint::CanAdvanceQuality(r, f);
    case kCollate: return quickprint::CanClickCollate(r);
    case kDuplex: return quickprint::CanAdvanceDuplex(r, f, false);
    case kNup: return quickprint::CanAdvanceNup(r, f, true);
    case kDimPrint: return quickprint::CanAdvanceDimPrint(r, f, true);
    case kStaple: return f.stapleAvailable && quickprint::CanAdvanceStaple(r, f);
    case kPunch: return f.punchAvailable && quickprint::CanAdvancePunch(r, f, m_members);
    default: return false;
  }
}

void CControlSetQuickPrint::ClickIcon(int slot) {
  quickprint::Records r = Records();
  if (!r.s || !r.dm) return;
  // A copy, so that the whole click works from the facts as they stood before it; TakeFacts renews
  // the member at the end.
  const quickprint::Facts f = m_facts;
  std::vector<int> invalidate = {slot};
  switch (slot) {
    case kOrientation:
      quickprint::AdvanceOrientation(r, f);
      ApplyGutterConstraints();
      // The zoom is set to the new maximum, but not below 20: a maximum of 80 gives 80, one of 15
      // gives 20. When a paper size is unknown, the zoom is left alone.
      if (UpdateFitScale()) ClampZoom(m_members.maxFitScale);
      UpdatePanelFor(kPictureIds[slot]);
      break;
    case kQuality:
      if (!quickprint::CanAdvanceQuality(r, f)) return;
      quickprint::AdvanceQuality(r);
      if (CPanelDlg* panel = Panel()) panel->SetColorMode(r.s->ColorMode & SB::ColourModeMask, nullptr);
      UpdateChecks();
      invalidate.push_back(kDimPrint);
      break;
    case kCollate:
      // AdvanceCollate reports by its result whether it went ahead; on false the click ends
      // without notifying or repainting.
      if (!quickprint::AdvanceCollate(r, f, &m_members)) return;
      UpdatePanelFor(kPictureIds[slot]);
      UpdateChecks();
      break;
    case kDuplex: {
      // Where one click counts as two steps, the constraints are applied after each, so the second
      // step starts from settings already brought into line.
      const int runs = quickprint::DuplexClickRunsTwice(r) ? 2 : 1;
      for (int i = 0; i < runs; ++i) {
        if (!quickprint::CanAdvanceDuplex(r, f, runs == 2)) return;
        quickprint::AdvanceDuplex(r, f, &m_members);
        ApplyGutterConstraints();
        ApplyConstraints();
        quickprint::UpdateForcedCollate(r, &m_members);
        quickprint::UpdateNupRotation(r);
      }
      UpdatePanelFor(kPictureIds[slot]);
      invalidate.insert(invalidate.end(), {kCollate, kNup});
      break;
    }
    case kNup:
      if (!quickprint::CanAdvanceNup(r, f, false)) return;
      quickprint::AdvanceNup(r, &m_members);
      // The setup data holds a separate on/off bit for this: 1 page per sheet clears it, any other
      // number sets it.
      WriteBit(m_pSetup, ZpdlOption::PagesPerSheetOn, r.s->NupPages != 1);
      ApplyGutterConstraints();
      ApplyConstraints();
      quickprint::UpdateForcedCollate(r, &m_members);
      quickprint::UpdateNupRotation(r);
      UpdatePanelFor(kPictureIds[slot]);
      // The collate picture is repainted as well, because UpdateForcedCollate may have changed
      // what it shows.
      invalidate.push_back(kCollate);
      break;
    case kDimPrint:
      if (!quickprint::CanAdvanceDimPrint(r, f, false)) return;
      quickprint::AdvanceDimPrint(r, &m_members);
      ApplyDimPrintConstraints(m_pPrinterData, r.s);
      UpdateChecks();
      UpdatePanelFor(kPictureIds[slot]);
      break;
    case kStaple:
      if (!f.stapleAvailable || !quickprint::CanAdvanceStaple(r, f)) return;
      quickprint::AdvanceStaple(r, f, &m_members);
      ApplyConstraints();
      UpdatePanelFor(kPictureIds[slot]);
      invalidate.push_back(kCollate);
      break;
    case kPunch:
      if (!f.punchAvailable || !quickprint::CanAdvancePunch(r, f, m_members)) return;
      quickprint::AdvancePunch(r, f);
      ApplyConstraints();
      UpdatePanelFor(kPictureIds[slot]);
      break;
    default: return;
  }
  SettingsChanged();
  // The facts must be renewed before the repaint, since IconPicture reads them to choose each
  // picture.
  TakeFacts();
  // The profile name is updated only once some picture has been painted; IconProc sets that flag.
  if (m_painted && Panel()) Panel()->UpdateProfileName(false);
  for (int i : invalidate) InvalidateRect(Page(), &m_iconRects[i], TRUE);
  UpdateWindow(Page());
}

void CControlSetQuickPrint::InvalidateIcons() {
  for (const RECT& r : m_iconRects) InvalidateRect(Page(), &r, TRUE);
}

void CControlSetQuickPrint::PaintIcon(int slot, HWND control, HDC dc) {
  const quickprint::Picture picture = IconPicture(slot);
  // Painting also enables or disables the label. This stands before the early returns, so a label
  // is disabled even when its slot has no picture.
  if (HWND label = Item(kLabelIds[slot])) EnableWindow(label, picture.selectable ? TRUE : FALSE);
  if (!picture.id) return;
  HMODULE module = m_hResourceModule ? m_hResourceModule : LoadResourceModule();
  HBITMAP bitmap = LoadPngResource(module, picture.id, kIconBackground);
  if (!bitmap) return;
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  RECT client{};
  GetClientRect(control, &client);
  // The drawn size is held to the control and then centred: a bitmap 48 wide in a client area of
  // 60 starts at 6, one wider than the control starts at 0.
  const int w = std::min<int>(info.bmWidth, client.right), h = std::min<int>(info.bmHeight, client.bottom);
  BlitTransparent(dc, (client.right - w) / 2, (client.bottom - h) / 2, w, h, bitmap, kIconBackground, SRCCOPY);
  // The bitmap is loaded anew at each painting, so it must be deleted here or every repaint would
  // leak a GDI handle.
  DeleteObject(bitmap);
}

LRESULT CALLBACK CControlSetQuickPrint::IconProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                                DWORD_PTR refData) {
  auto* tab = reinterpret_cast<CControlSetQuickPrint*>(refData);
  const int slot = static_cast<int>(id);
  if (!tab || slot < 0 || slot >= kSlotCount) return 0;
  switch (message) {
    case WM_PAINT: {
      // BeginPaint and EndPaint run even when nothing is drawn; otherwise the area would stay
      // invalid and WM_PAINT would keep coming.
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(control, &paint);
      if (dc && IsWindowVisible(control)) {
        // The frame is drawn first, so the picture lies over it where the two meet.
        if (tab->m_iconHover[static_cast<size_t>(slot)]) tab->PaintHoverFrame(control, dc);
        tab->PaintIcon(slot, control, dc);
      }
      EndPaint(control, &paint);
      tab->m_painted = true;
      // Returning here keeps the message from the static's own procedure, which would otherwise do
      // its own painting.
      return 1;
    }
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == control && tab->CanClick(slot)) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      return FALSE;
    case WM_HELP:
      // The stapling and punching pictures have help of their own.
      if (slot == kStaple || slot == kPunch) {
        (void)tab->CallBigHelp(reinterpret_cast<const HELPINFO*>(lParam), kHelpId);
        return 1;
      }
      break;
    case WM_MOUSEMOVE: {
      // The picture takes the mouse: its moves reach the page's hover tracking.
      POINT at{static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
      MapWindowPoints(control, tab->Page(), &at, 1);
      tab->TrackIconHover(at);
      break;
    }
    // The subclass is removed as the window goes away, and the message is still passed on below.
    case WM_NCDESTROY: RemoveWindowSubclass(control, &CControlSetQuickPrint::IconProc, id); break;
    default: break;
  }
  return DefSubclassProc(control, message, wParam, lParam);
}
