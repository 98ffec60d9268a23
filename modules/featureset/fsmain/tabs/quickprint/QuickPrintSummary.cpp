// The Quick Print tab's branch of the settings summary beside the sheet (its title and one line
// for each of the first five settings on the icon bar, in the bar's item order), and its answer
// to the sheet owner's output-bin lookup.
#include <cstdio>

#include "controlsets/RuleHelpers.h"
#include "fsmain/SettingsModelColour.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/PrinterCommonData.h"
#include "tabs/quickprint/QuickPrintTab.h"

namespace SB = SettingsBit;
namespace MB = modelrec::ModelBit;

namespace {

// Labels and values of the summary lines.
constexpr uint32_t kOrientationLabel = 6110, kPortrait = 6111, kLandscape = 6112;
constexpr uint32_t kColourLabel = 6410, kColour = 148, kBlackAndWhite = 6427;
constexpr uint32_t kCollateLabel = 6122, kReverseLabel = 6141, kOn = 561, kOff = 562;
constexpr uint32_t kDuplexLabel = 6130, kShortEdge = 200, kLongEdge = 201, kNone = 2702;
constexpr uint32_t kPagesLabelJapanese = 6210, kPagesLabel = 6211;
constexpr uint32_t kDimPrintLabel = 21, kMedium = 1502, kHigh = 1503;
// Indexed by level minus 1, so level 2 reads 6489. BuildSummary deals with level 0 and with levels
// above 5 before it indexes the table, and a longer table needs that limit of 5 raised with it.
constexpr uint32_t kDimPrintLevels[] = {6488, 6489, 6457, 6495, 6496};  // levels 1 to 5 (3: 6497 in Japanese)
constexpr uint32_t kDimPrintLevel3Japanese = 6497;
constexpr uint32_t kStapleLabel = 455;
// Indexed by position minus 1. The ids do not follow the positions in numeric order (position 3 is
// 6308, position 4 is 6307), so the table cannot be replaced by adding an offset.
constexpr uint32_t kStaplePositions[] = {459, 6306, 6308, 6307, 6309, 6310, 6311};  // positions 1 to 7
constexpr uint32_t kPunchLabel = 2813, kTwoHoles = 460, kThreeHoles = 461, kFourHoles = 462, kStandardPunch = 600;
constexpr uint16_t kJapanese = 17;
constexpr uint32_t kOutputBinKind = 5, kOutputBinListId = 1001;

}  // namespace

// Rebuilds the tab's branch from the records each time it is called. The tree stays the tab's own
// and its destructor frees it; the caller only borrows it. The answer is null when the collection,
// the DEVMODE, the settings or the setup data is missing, or when the bar shows no item. A missing
// model is tolerated, and the lines that depend on a model capability are then left out.
SummaryTree* CControlSetQuickPrint::BuildSummary() {
  // Another tab's branch may hang on this node's next link. The link is cut before the tree is
  // renewed, so that the renewal works on this tab's nodes alone.
  if (m_summaryNode) m_summaryNode->next = nullptr;
  CApiPrinterData* pd = m_pPrinterData ? m_pPrinterData : GetPrinterData();
  if (!GetCollection() || !pd) return nullptr;
  m_pPrinterData = pd;
  if (!m_pDevMode) m_pDevMode = pd->GetDevMode();
  if (!m_pSettings) m_pSettings = pd->GetDriverSettings();
  if (!m_pSetup) m_pSetup = pd->GetSetupData();
  if (!m_pModel) m_pModel = pd->GetModelInfo();
  if (!m_pDevMode || !S() || !m_pSetup) return nullptr;
  if (!SummaryTree::Renew(m_summaryTree)) return nullptr;
  // Cleared straight after the renewal, so that a return before the new root exists leaves no
  // pointer to a node of the earlier tree.
  m_summaryNode = nullptr;
  // The page was never made: the bar as its filling would decide it.
  if (m_tree.empty() && m_pModel) {
    // The same test as in FillPage: a colour device counts, unless its model follows the
    // monochrome rule and the setup data marks the device as monochrome.
    m_colorModeUsable = rules::Model(m_pModel, MB::ColourDevice) &&
                        !(rules::Model(m_pModel, MB::MonochromeDeviceRule) && ReadBit(m_pSetup, SetupFlag::MonochromeDevice));
    // Only this one member is taken over and the others keep their values. It is set before the
    // finishing bins are chosen, because that choice depends on whether the model saddle-stitches.
    m_members.saddleModel = quickprint::InitialMembers(Records()).saddleModel;
    m_currentOutputBin = S()->OutputBin;
    if (m_currentOutputBin == 0) ChooseFinishingBins();
    BuildTree();
  }
  // The settings on the bar in the fixed item order; the first five of them.
  const quickprint::Presence shown = PresentItems();
  std::vector<int> items;
  // Slots are walked upwards and the walk ends once kIconBarItems are found. With bits 1, 2 and 4
  // set in the presence flags, the items are slots 1, 2 and 4 in that order, wherever the user
  // placed their icons.
  for (int slot = 0; slot < kSlotCount && items.size() < static_cast<size_t>(kIconBarItems); ++slot)
    if (shown & quickprint::PresenceOf(slot)) items.push_back(slot);
  if (items.empty()) return nullptr;
  WCHAR title[260] = {};
  pd->LoadString(kTitleId, title, 260, nullptr, false);
  SummaryNode* root = SummaryTree::AddNode(m_summaryTree, nullptr, title, nullptr, kSummaryOpen, kSummaryGroup);
  if (!root) return nullptr;
  m_summaryNode = root;
  DriverSettingsFields* s = S();
  // The low byte of the language id is the language without its region: 0x0411 gives 0x11, which
  // is 17, the value of kJapanese.
  const uint16_t language = static_cast<uint16_t>(pd->GetUILanguage() & 0xFF);
  auto load = [&](uint32_t id, WCHAR (&out)[260]) {
    // Emptied first, so that a string that fails to load gives an empty text and not whatever was
    // on the stack.
    out[0] = 0;
    pd->LoadString(id, out, 260, nullptr, false);
  };
  auto line = [&](uint32_t label, const WCHAR* value) {
    WCHAR l[260];
    load(label, l);
    return SummaryTree::AddNode(m_summaryTree, root, l, value, kSummaryPlain, kSummaryLine);
  };
  auto lineOf = [&](uint32_t label, uint32_t value) {
    WCHAR v[260];
    load(value, v);
    return line(label, v);
  };
  auto model = [&](const auto& bit) { return m_pModel && rules::Model(m_pModel, bit); };
  for (int slot : items) {
    switch (slot) {
      case kOrientation:
        // Any orientation but landscape reads as portrait.
        lineOf(kOrientationLabel, m_pDevMode->dmOrientation == DMORIENT_LANDSCAPE ? kLandscape : kPortrait);
        break;
      case kQuality: {
        if (!model(MB::ColourDevice)) break;
        // Mode 0 is colour and any other mode reads as black and white. Building the summary can
        // change the document here: with mode 0, the lock set and the lock not lifted, mode 2 is
        // written into the settings and the line says black and white. With the lock lifted, mode
        // 0 stays and the line says colour.
        const uint16_t mode = s->ColorMode & SB::ColourModeMask;
        const bool lock = ReadBit(m_pSetup, SetupUiFlag::MonochromeLock);
        uint32_t value = mode == 0 ? kColour : kBlackAndWhite;
        if ((mode == 2 || lock) && ReadField(s, kSettingsColourLockLifted) == 0) {
          // The lock (or the choice) holds while the summary is built: black and white.
          settingsmodel::SetColourMode(s, 2);
          value = kBlackAndWhite;
        } else if (mode == 0 && !lock) {
          value = kColour;
        }
        lineOf(kColourLabel, value);
        break;
      }
      case kCollate:
        lineOf(kCollateLabel, rules::On(s, SB::Collate) ? kOn : kOff);
        // The reverse-order line goes only to models without the device page features. For a bin
        // without reverse order the line still enters the tree, but marked hidden.
        if (!model(MB::DevicePageFeatures))
          if (SummaryNode* reverse = lineOf(kReverseLabel, rules::On(s, SB::ReverseOrder) ? kOn : kOff))
            reverse->hidden = rules::On(s, SB::BinWithoutReverse) ? 1 : 0;
        break;
      case kDuplex: {
        // Duplex on with any binding but short edge reads as long edge.
        const uint16_t edge = s->DuplexBinding & settingsbit::DuplexBindingEdge;
        lineOf(kDuplexLabel, !rules::On(s, SB::DuplexOn) ? kNone : edge == settingsbit::BindingShortEdge ? kShortEdge : kLongEdge);
        break;
      }
      case kNup: {
        const uint32_t label = language == kJapanese ? kPagesLabelJapanese : kPagesLabel;
        if (s->NupPages == 1) {
          lineOf(label, kNone);
        } else {
          WCHAR v[260] = {};
          char digits[16];
          // Digits are plain ASCII, so each char can be widened by a cast. The zeroed buffer
          // supplies the terminator, and 16 bytes hold any 32-bit number with its sign.
          std::snprintf(digits, sizeof digits, "%d", static_cast<int>(s->NupPages));
          for (size_t i = 0; digits[i]; ++i) v[i] = static_cast<WCHAR>(digits[i]);
          line(label, v);
        }
        break;
      }
      case kDimPrint: {
        if (model(MB::CodeWordBit15)) break;
        // The level is read against what the model offers. With levels of its own, 1 to 5 have
        // names and a higher one is printed as a number, so level 7 reads "7". With none, or
        // without a model, 2 is medium, 3 is high and any other level but 0 is simply on.
        const uint32_t level = (s->SettingFlags >> SB::DimPrintShift) & SB::DimPrintMask;
        const uint16_t levels = m_pModel ? ReadField(m_pModel, modelrec::Model::DimPrintLevels) : 0;
        if (level == 0) {
          lineOf(kDimPrintLabel, kOff);
        } else if (levels != 0 && level > 5) {
          WCHAR v[260] = {};
          char digits[16];
          std::snprintf(digits, sizeof digits, "%u", level);
          for (size_t i = 0; digits[i]; ++i) v[i] = static_cast<WCHAR>(digits[i]);
          line(kDimPrintLabel, v);
        } else if (levels != 0) {
          lineOf(kDimPrintLabel, level == 3 && language == kJapanese ? kDimPrintLevel3Japanese : kDimPrintLevels[level - 1]);
        } else {
          lineOf(kDimPrintLabel, level == 2 ? kMedium : level == 3 ? kHigh : kOn);
        }
        break;
      }
      case kStaple: {
        if (!model(MB::StapleCapable)) break;
        // The flag and the position must agree: stapling that is on with position 0, or with one
        // above 7, reads as none, which also keeps the table index in range.
        const uint16_t position = s->Staple & SB::StaplePositionMask;
        const bool on = rules::On(s, SB::StapleOn);
        uint32_t value = on && position >= 1 && position <= 7 ? kStaplePositions[position - 1] : kNone;
        // The positions named by the binding edge, for the finisher installed.
        if (model(MB::BindingEdges) && rules::On(s, SB::BindingInForce)) {
          CPrinterCommonData* common = GetCommonData();
          if (!common) return nullptr;
          OptionItem* options = nullptr;
          // Stays 0 where no option list is obtained, so class 0 is also what StapleTextForBinding
          // gets then.
          int count = 0;
          const int finisherClass =
              common->GetInstalledOptionItems(&options, &count) && options ? common->ClassifyInstalledOptions(options, count) : 0;
          value = quickprint::StapleTextForBinding(value, s->BindingEdge, finisherClass);
        }
        lineOf(kStapleLabel, value);
        break;
      }
      case kPunch: {
        if (!model(MB::PunchOffered)) break;
        uint32_t value = kNone;
        if (rules::On(s, SB::PunchOn)) {
          const uint16_t kind = s->Punch & SB::PunchKindMask;
          // The installed punch unit decides first and the document's kind only chooses among what
          // that unit can do. Kind 9 reads as three holes on unit 2 but as two holes on unit 3,
          // while kind 12 on unit 3 reads as four. Units 1 and 4 ignore the kind, and an unknown
          // unit reads as none even with punching on.
          switch (ReadField(m_pSetup, SetupField::PunchUnitKind)) {
            case 1: value = kTwoHoles; break;
            case 2:
              value = kind == 0 ? kStandardPunch : (kind == 3 || (kind >= 8 && kind <= 10)) ? kThreeHoles : kTwoHoles;
              break;
            case 3: value = (kind == 4 || (kind >= 11 && kind <= 13)) ? kFourHoles : kTwoHoles; break;
            case 4: value = kFourHoles; break;
            default: value = kNone; break;
          }
        }
        lineOf(kPunchLabel, value);
        break;
      }
      default: break;
    }
  }
  return m_summaryTree;
}

// Turns an output bin's code into its index. The answer is -1 for a kind of item this tab does not
// handle, and -2 for a bin lookup that fails. The item is a pointer passed as an integer: on
// success the code it points to is overwritten with the index, and on failure it is left as it
// was.
int CControlSetQuickPrint::FindItemIndex(uint32_t kind, intptr_t item, uint32_t listId) {
  if (kind != kOutputBinKind) return -1;
  if (listId != kOutputBinListId || !item || !m_pSetup) return -2;
  InstallItem* bins = nullptr;
  int count = 0;
  if (!InstalledOutputBins(&bins, &count)) return -2;
  auto* code = reinterpret_cast<intptr_t*>(item);  // the sheet owner's in-out value
  // The first bin with its flag set and the same code wins. The index counts the bins without the
  // flag too, so it is a position in the whole list.
  for (int i = 0; i < count; ++i)
    if (bins[i].flag && modelrec::Value(bins[i].record, modelrec::OutputBin::Value) == *code) {
      *code = i;
      return i;
    }
  return -2;
}
