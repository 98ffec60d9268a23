// The Basic tab and the panel beside the sheet: the lines a change pushes, the tab's part of
// the settings summary, and the output-bin lookup the sheet owner asks for.
#include <cstdio>
#include <new>

#include "controlsets/RuleHelpers.h"
#include "fsmain/SettingsModelColour.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/basic/BasicTab.h"

using namespace basictab;

namespace {

namespace MB = modelrec::ModelBit;


// Size in WCHARs, terminator included, of each text buffer in this file, so at most 259 characters
// of text fit.
constexpr uint32_t kSummaryChars = 260;
// The output-bin lookup of the sheet owner: its kind and list.
constexpr uint32_t kOutputBinKind = 5;
constexpr uint32_t kOutputBinListId = 1001;

}  // namespace

// Takes a control id or one of the kSync values and pushes the matching lines to the panel. The
// values come from the current settings, so a change must be stored there before this is called.
// Returns 0 when there is no created panel and 1 otherwise, even for a request that has no case.
int CControlSetBasic::SyncPanel(int request) {
  CPanelDlg* panel = Panel();
  if (!panel || !panel->IsCreated()) return 0;
  DriverSettingsFields* s = S();
  // Read once on entry, so the preview choice further down still follows this grid after a case
  // has reset the panel's poster line.
  const uint32_t grid = PosterGrid();
  const bool poster = grid != posterblock::kOneByOne;
  // Sends binding edge, staple and punch together; the masks strip the other bits that share those
  // fields.
  auto finishing = [&] {
    panel->SetBindingEdge(s->BindingEdge & 0xFF);
    panel->SetStaple(s->Staple & SettingsBit::StaplePositionMask, nullptr);
    panel->SetPunch(s->Punch & SettingsBit::PunchKindMask, nullptr);
  };
  switch (request) {
    case kPrintSize:
      panel->SetPosterLine(posterblock::kOneByOne);
      panel->LoadCustomPaperSizes();
      finishing();
      (void)panel->RefreshProfileState();
      panel->ShowPagePreview(poster);
      break;
    case kCustomSize:
      panel->LoadCustomPaperSizes();
      finishing();
      (void)panel->RefreshProfileState();
      panel->ShowPagePreview(poster);
      break;
    case kSource: {
      panel->Refresh(0);
      panel->InvalidatePreview(s->InputBinIndex);
      // Starts zeroed, so the panel gets an empty string when nothing is selected or the entry is
      // too long.
      WCHAR text[kSummaryChars] = {};
      const LRESULT at = SendMessageW(Item(kSource), CB_GETCURSEL, 0, 0);
      // CB_GETLBTEXT takes no buffer size, so the length has to be checked first. CB_GETLBTEXTLEN
      // leaves out the terminator, hence the strict comparison: 259 characters plus the null fill
      // the buffer, 260 are refused.
      if (at >= 0 && SendMessageW(Item(kSource), CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0) < static_cast<LRESULT>(kSummaryChars))
        SendMessageW(Item(kSource), CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
      panel->SetPaperSourceTextW(text);
      finishing();
      (void)panel->RefreshProfileState();
      panel->SetDuplex(DuplexState(), 0, nullptr);
      panel->LeavePreviewMode();
      break;
    }
    case kOutputBin:
      panel->SetOutputBin(s->OutputBin);
      panel->Update3DView();
      panel->LeavePreviewMode();
      finishing();
      panel->SetCollate(rules::On(s, SettingsBit::Collate), nullptr);
      panel->SetReverseOrder(rules::On(s, SettingsBit::ReverseOrder), nullptr);
      break;
    case kPortrait:
    case kLandscape:
      (void)panel->RefreshProfileState();
      // A poster gets its grid line and preview mode; the finishing lines are sent only for a
      // one-by-one grid.
      if (poster) {
        panel->SetPosterLine(grid);
        panel->EnterPreviewMode();
      } else {
        finishing();
      }
      // The summary head may not exist until BuildSummary has run, so null is passed in its place
      // here and in the later cases.
      panel->SetOrientation(request == kPortrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE, 1, m_pSummary ? m_pSummary->first : nullptr);
      panel->ShowPagePreview(poster);
      break;
    case kCopies:
    case kCopiesSpin:
      (void)panel->RefreshProfileState();
      // The flag goes in as it was before this call, so the first push passes its initial state
      // and later ones pass true.
      panel->SetCopies(s->CopyCount, m_bCopiesShownOnce);
      m_bCopiesShownOnce = true;
      break;
    case kRotate:
      panel->ShowPagePreview(poster);
      break;
    case kDuplex:
      // Only switching duplex on resets the poster line; switching it off leaves that line as it
      // was.
      if (IsChecked(kDuplex)) panel->SetPosterLine(posterblock::kOneByOne);
      panel->SetDuplex(DuplexState(), 1, m_pSummary ? m_pSummary->first : nullptr);
      (void)panel->RefreshProfileState();
      panel->ShowPagePreview(false);
      break;
    case kLongEdge:
    case kShortEdge:
      (void)panel->RefreshProfileState();
      // The edge comes from the request itself, not from the stored binding.
      panel->SetDuplex(request == kLongEdge ? settingsbit::BindingLongEdge : settingsbit::BindingShortEdge, 1,
                       m_pSummary ? m_pSummary->first : nullptr);
      panel->ShowPagePreview(false);
      break;
    case kReverseOrder:
      panel->SetReverseOrder(rules::On(s, SettingsBit::ReverseOrder), m_pSummary ? m_pSummary->first : nullptr);
      break;
    case kDimPrint:
      panel->SetColorModeOption(rules::On(s, SettingsBit::ColourOptionGloss), nullptr);
      // Shift first, then mask: the level is a small bit field inside SettingFlags.
      panel->SetDimPrintLevel(static_cast<int>((s->SettingFlags >> SettingsBit::DimPrintShift) & SettingsBit::DimPrintMask),
                              m_pSummary ? m_pSummary->first : nullptr);
      break;
    case kMailbox:
      panel->Update3DView();
      panel->LeavePreviewMode();
      break;
    case kSyncPagesPerSheet:
      panel->SetNup(s->NupPages, nullptr);
      break;
    case kSyncCollate:
      panel->SetCollate(rules::On(s, SettingsBit::Collate), m_pSummary ? m_pSummary->first : nullptr);
      break;
    case kSyncStaple:
      // Only the off state is pushed from here, as -1; while stapling is on the panel is left
      // untouched.
      if (rules::On(s, SettingsBit::StapleOn)) break;
      panel->SetStaple(-1, nullptr);
      (void)panel->RefreshProfileState();
      break;
    case kSyncFinishingEdge:
    case kSyncAdvancedLayout:
      // The staple and punch choices are the Finishing page's, which pushes their lines; the
      // Basic page carries neither check box, so only the profile state and the preview follow.
      (void)panel->RefreshProfileState();
      panel->ShowPagePreview(false);
      break;
    case kSyncFinishingOption:
      if (rules::On(s, SettingsBit::BiFold)) break;
      panel->SetFinishingOptionLine(false, nullptr);
      (void)panel->RefreshProfileState();
      break;
    case kSyncFinishingMode:
      if (rules::On(s, SettingsBit::TriFold)) break;
      panel->SetFinishingModeLine(false, rules::On(s, SettingsBit::TriFoldOutside), nullptr);
      (void)panel->RefreshProfileState();
      break;
    case kRestore:
      panel->Refresh(0);
      panel->LoadCustomPaperSizes();
      (void)panel->RefreshProfileState();
      panel->SaveDisplaySettings();
      panel->ResetSummaryList();
      panel->InvalidatePreview(0);
      panel->LeavePreviewMode();
      break;
    default:
      break;
  }
  return 1;
}

// Rebuilds the whole summary from the current printer data. Returns null if any of that data is
// missing or the tree can't be renewed; otherwise returns m_pSummary, which stays a member and is
// reused by the next build and by SyncPanel. It can also change the settings, in the colour mode
// step.
SummaryTree* CControlSetBasic::BuildSummary() {
  // Unlinks whatever follows the first node. This runs ahead of the null checks, so it happens
  // even when the build then gives up.
  if (m_pSummary && m_pSummary->first) m_pSummary->first->next = nullptr;
  CApiPrinterData* pd = GetPrinterData();
  if (!pd) return nullptr;
  DEVMODEW* dm = pd->GetDevMode();
  DriverSettingsFields* s = reinterpret_cast<DriverSettingsFields*>(pd->GetDriverSettings());
  const SetupData* setup = pd->GetSetupData();
  const ModelRecord* model = pd->GetModelInfo();
  if (!dm || !s || !setup || !model) return nullptr;
  if (!SummaryTree::Renew(m_pSummary)) return nullptr;
  // One value buffer serves all lines; onOff and number write into it and return it, so each line
  // has to be added before the next value is prepared.
  WCHAR title[kSummaryChars], value[kSummaryChars];
  auto text = [&](uint32_t id, WCHAR* out) { LoadText(id, out, kSummaryChars); };
  text(kTitleId, title);
  SummaryNode* heading = SummaryTree::AddNode(m_pSummary, nullptr, title, nullptr, kSummaryOpen, kSummaryGroup);
  auto line = [&](uint32_t titleId, const WCHAR* v) {
    // The title has its own buffer because v usually points at value, which must survive loading
    // the title.
    WCHAR t[kSummaryChars];
    text(titleId, t);
    return SummaryTree::AddNode(m_pSummary, heading, t, v, kSummaryPlain, kSummaryLine);
  };
  auto onOff = [&](bool on) {
    text(on ? kSummaryOn : kSummaryOff, value);
    return value;
  };
  auto number = [&](int n) {
    basicrules::CopyText(value, kSummaryChars, basicrules::Decimal(n));
    return value;
  };

  // Paper source.
  const uint16_t language = pd->GetUILanguage() & 0xFF;
  // Only the low byte of the language id is compared, so 0x0401 and 0x0801 both count as 1.
  const uint32_t sourceTitle = rules::OneOf(language, {1, 13, 41}) ? kSummarySourceRtl : kSummarySource;
  const int sources = pd->CountCapabilities(modelrec::kCatInputBin);
  for (int i = 0; i < sources; ++i) {
    const ModelCapabilityRecord* r = pd->FindCapability(modelrec::kCatInputBin, static_cast<uint16_t>(i));
    // dmDefaultSource is a signed short, so the cast is needed for high codes: 0x8001 would
    // otherwise compare as -32767 and never match 32769. The first match ends the loop, and no
    // match means no paper source line.
    if (!r || modelrec::Value(r, modelrec::InputBin::Value) != static_cast<uint16_t>(dm->dmDefaultSource)) continue;
    text(modelrec::Value(r, modelrec::InputBin::StringId), value);
    // 7 is DMBIN_AUTO. With the setup flag on, the bin's own name is replaced by the automatic
    // text combined with the media name, which stays empty if no media record matches.
    if (dm->dmDefaultSource == 7 && rules::On(setup, SetupFlag::MediaTypeSources)) {
      WCHAR automatic[kSummaryChars], media[kSummaryChars] = {};
      text(kAutoSelectText, automatic);
      const int types = pd->CountCapabilities(modelrec::kCatMediaType);
      for (int j = 0; j < types; ++j) {
        const ModelCapabilityRecord* m = pd->FindCapability(modelrec::kCatMediaType, static_cast<uint16_t>(j));
        if (m && modelrec::Value(m, modelrec::MediaType::Value) == dm->dmMediaType) {
          text(modelrec::Value(m, modelrec::MediaType::StringId), media);
          break;
        }
      }
      basicrules::CopyText(value, kSummaryChars, basicrules::WithMedia(automatic, media));
    }
    (void)line(sourceTitle, value);
    break;
  }
  // Output bin.
  if (s->OutputBin < pd->CountCapabilities(modelrec::kCatOutputBin))
    if (const ModelCapabilityRecord* bin = pd->FindCapability(modelrec::kCatOutputBin, s->OutputBin)) {
      // OutputBin is an index into the bin records, unlike the paper source, which is matched by
      // value. An index past the end or an absent record leaves the line out.
      text(modelrec::Value(bin, modelrec::OutputBin::StringId), value);
      (void)line(kSummaryOutputBin, value);
    }
  // Clears the previous line's text, so an orientation that is neither portrait nor landscape
  // shows empty rather than the bin name.
  value[0] = 0;
  if (dm->dmOrientation == DMORIENT_PORTRAIT) text(kPortraitText, value);
  if (dm->dmOrientation == DMORIENT_LANDSCAPE) text(kLandscapeText, value);
  (void)line(kSummaryOrientation, value);
  (void)line(kSummaryCopies, number(dm->dmCopies));
  (void)line(kSummaryCollate, onOff(rules::On(s, SettingsBit::Collate)));
  if (!rules::Model(model, MB::DevicePageFeatures))
    if (SummaryNode* n = line(kSummaryReverse, onOff(rules::On(s, SettingsBit::ReverseOrder))))
      n->hidden = rules::On(s, SettingsBit::BinWithoutReverse) ? 1 : 0;
  const uint16_t binding = s->DuplexBinding & settingsbit::DuplexBindingEdge;
  // Left empty when duplex is on but the binding bits match neither edge.
  value[0] = 0;
  if (!rules::On(s, SettingsBit::DuplexOn))
    text(kSummaryNone, value);
  else if (binding == settingsbit::BindingShortEdge)
    text(kSummaryShortEdge, value);
  else if (binding == settingsbit::BindingLongEdge)
    text(kSummaryLongEdge, value);
  (void)line(kSummaryDuplex, value);
  if (rules::Model(model, MB::ColourDevice)) {
    const uint16_t mode = s->ColorMode & SettingsBit::ColourModeMask;
    const bool forced = rules::On(setup, SetupUiFlag::MonochromeLock);
    const bool permitted = ReadField(s, kSettingsColourLockLifted) != 0;
    uint32_t id = kSummaryMono;
    // Mode 0 shows colour unless the lock is set and not lifted. Mode 1 without the lock shows
    // monochrome and leaves the setting alone. Mode 2, or any mode under the lock, reaches the
    // last branch unless the lock is lifted, and there monochrome is also written back to the
    // settings.
    if (mode == 0 && !forced)
      id = kSummaryColour;
    else if ((mode != 2 && !forced) || permitted)
      id = mode == 0 ? kSummaryColour : kSummaryMono;
    else
      settingsmodel::SetColourMode(s, settingsmodel::kColourModeMonochrome);
    text(id, value);
    (void)line(kSummaryColourMode, value);
  }
  if (!rules::Model(model, MB::DimPrintLineOff)) {
    const uint32_t level = (s->SettingFlags >> SettingsBit::DimPrintShift) & SettingsBit::DimPrintMask;
    // Zero is always off. Models with numbered levels show the number; the others show a word,
    // with 2 as medium, 3 as high and any other level as plain on.
    if (level == 0)
      text(kSummaryOff, value);
    else if (rules::Model(model, modelrec::Model::DimPrintLevels))
      (void)number(static_cast<int>(level));
    else
      text(level == 2 ? kSummaryMedium : level == 3 ? kSummaryHigh : kSummaryOn, value);
    (void)line(kSummaryDimPrint, value);
  }
  return m_pSummary;
}

// Turns an output bin code into its position in m_pOutputBins. Returns -1 for another kind, and -2
// for another list, a null item or a code that isn't found.
int CControlSetBasic::FindItemIndex(uint32_t kind, intptr_t item, uint32_t listId) {
  if (kind != kOutputBinKind) return -1;
  if (listId != kOutputBinListId || !item) return -2;
  // item carries the address of the code. A hit overwrites the code with the index, a miss leaves
  // it alone: with flagged bins 4 and 9, a 9 becomes 1. The same variable therefore needs its code
  // set again before another lookup.
  auto* code = reinterpret_cast<intptr_t*>(item);  // the sheet owner's in-out value
  // Entries whose flag is clear are skipped but still counted, so the result is a position in the
  // full array.
  for (int i = 0; i < m_nOutputBins; ++i)
    if (m_pOutputBins[i].flag && modelrec::Value(m_pOutputBins[i].record, modelrec::OutputBin::Value) == *code) {
      *code = i;
      return i;
    }
  return -2;
}
