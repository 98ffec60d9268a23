// The Basic tab's lists: paper sources, media types, print sizes with their zoom, output
// bins; and what a change of each does to the other settings.
#include <cstdio>
#include <cstring>
#include <string>

#include "controlsets/RuleHelpers.h"
#include "fsmain/SettingsModel.h"
#include "fsmain/SettingsModelCovers.h"
#include "fsmain/SettingsModelPaper.h"
#include "optiondialogs/mailbox/MailboxDlg.h"
#include "panel/PanelDlg.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/basic/BasicPaperRules.h"
#include "tabs/basic/BasicTab.h"

using namespace basictab;

namespace {

namespace MB = modelrec::ModelBit;


// The automatic source's bin code (dmDefaultSource), and the media codes of the automatic
// source in the combined source-and-media mode: the model's user media type and the plain one.
constexpr uint16_t kAutoSource = 7;
constexpr uint16_t kUserMedia = 290;
constexpr uint16_t kPlainMedia = 284;
// The media code the combined mode shows plain paper of the automatic source as.
constexpr uint16_t kMediaAfterPlain = 1;
// The media code of transparencies.
constexpr uint32_t kTransparencyMedia = 2;
// The page order of one page per sheet.
constexpr uint16_t kOnePageOrder = 12;
// The paper codes the default print size takes: Letter (US English), A4, Envelope DL.
constexpr uint16_t kLetter = 1, kA4 = 9, kEnvelopeDl = 27;
constexpr uint16_t kUsEnglish = 1033;
// A paper of this code never follows the page size; A3 and B4 only where they print.
constexpr uint16_t kNeverFollows = 266, kA3 = 8, kB4 = 12;
// The length in characters shared by the text buffers here and the limits passed with them.
// FillPrintSizeList copies one whole buffer into another by size, so its two buffers must stay
// equally long.
constexpr uint32_t kNameChars = 400;
// The smallest zoom.
constexpr int kMinZoom = 20;

// Packs a list entry's item data: the code for the DEVMODE in the high word, the table index for
// the settings in the low word. ItemValue(7, 3) gives 0x00070003, which High and Low take apart
// again into 7 and 3.
LPARAM ItemValue(uint16_t high, uint16_t low) { return static_cast<LPARAM>((uint32_t{high} << 16) | low); }
// Going through 32 bits first drops the upper half a 64-bit LRESULT has, so only the packed value
// is read.
uint16_t Low(LRESULT v) { return static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFF); }
uint16_t High(LRESULT v) { return static_cast<uint16_t>(static_cast<uint32_t>(v) >> 16); }

// The PDL codes under which the user media type may be chosen. Under any other code the source and
// media lists leave it out and DefaultMediaCode falls back to plain media.
bool PdlOffersUserMedia(uint8_t pdl) { return rules::OneOf(pdl, {0, 1, 2, 3, 4, 7, 11}); }

void ListEmpty(HWND list) { SendMessageW(list, CB_RESETCONTENT, 0, 0); }
// Returns the entry's position, or the combo box's negative error code. The data is attached at
// the position the control reports, not at a counted one, so it would stay right in a sorted list
// too.
LRESULT ListAdd(HWND list, const WCHAR* text, LPARAM value) {
  const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  if (at >= 0) SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), value);
  return at;
}
LRESULT ListCount(HWND list) { return SendMessageW(list, CB_GETCOUNT, 0, 0); }
LRESULT ListData(HWND list, LRESULT i) { return SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0); }
// Gives the item data of the selected entry, not its position, and -1 when nothing is selected.
// The change handlers take a negative value as nothing to do.
LRESULT ListSelected(HWND list) {
  const LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
  return at < 0 ? -1 : ListData(list, at);
}

}  // namespace

// Loads the tables the rest of the page works on. The indexes kept in the settings for source,
// media type, paper and output bin are positions in these tables, so this must run before the
// lists are filled. Only missing common data makes it fail.
bool CControlSetBasic::LoadLists() {
  m_pCommon = GetCommonData();
  if (!m_pCommon) {
    debugmsg::Failure("CControlSetBasic::LoadLists", "no common data");
    return false;
  }
  // A missing list leaves its control empty; the page still works.
  (void)m_pCommon->GetInputBins(&m_pSources, &m_nSources);
  // Done before any fill, because FillSourceList lists only the sources whose flag is set.
  if (m_pSources) (void)m_pCommon->SetMediaSourceInstallFlag(m_pSources, m_nSources, ReadField(m_pSetup, SetupField::InstalledOptions));
  // Null means that the sources keep the codes of their own records. The pointer is cleared first
  // and again when the table cannot be read, so that FillSourceList can rely on this single test.
  m_pReassign = nullptr;
  if (rules::On(m_pSetup, SetupFlag::BinReassignment) && !m_pCommon->GetBinReassignTable(&m_pReassign)) m_pReassign = nullptr;
  (void)m_pCommon->GetMediaTypes(&m_pMedia, &m_nMedia);
  (void)m_pCommon->GetPaperSizes(&m_pPapers, &m_nPapers);
  // The border between the two kinds of print-size index: below it lie the model's papers, from it
  // on the custom sizes. With 40 papers, index 39 is the last paper and 40 the first custom size.
  m_wPaperCount = static_cast<uint16_t>(m_nPapers);
  (void)m_pCommon->GetOutputBins(&m_pOutputBins, &m_nOutputBins);
  // FillOutputBinList and UpdateMailbox skip the bins whose flag is clear, so this too belongs
  // before the fills.
  if (m_pOutputBins)
    (void)m_pCommon->SetOutputBinInstallFlags(m_pOutputBins, m_nOutputBins, ReadField(m_pSetup, SetupField::InstalledOptions));
  (void)m_pCommon->GetFinishers(&m_pFinishers, &m_nFinishers);
  (void)LoadPaperSizeExtras();
  return true;
}

// Finds the table index of the DEVMODE's source. The result is -1 only without sources or a
// DEVMODE, and callers must test for it before they index m_pSources; a code that no record has
// gives 0, the first source.
int CControlSetBasic::CurrentSourceItem() {
  if (!m_pSources || !m_nSources || !m_pDevMode) return -1;
  int16_t code = m_pDevMode->dmDefaultSource;
  // Under bin reassignment the DEVMODE may hold a reassigned code, while the records are searched
  // by their own. A negative answer, or no printer data, leaves the code as it is.
  if (rules::On(m_pSetup, SetupFlag::BinReassignment)) {
    CApiPrinterData* pd = GetPrinterData();
    const int16_t mapped = pd ? pd->GetBinReassignment(code) : -1;
    if (mapped >= 0) code = mapped;
  }
  for (int i = 0; i < m_nSources; ++i)
    if (modelrec::Value(m_pSources[i].record, modelrec::InputBin::Value) == static_cast<uint16_t>(code)) return i;
  return 0;
}

// Fills the list in two parts. In the combined mode the automatic source comes first, once for
// each media type offered, with the media index in the low word; then come the sources themselves,
// with the source index there. What the low word means therefore depends on the high word and the
// mode, and readers must check these first. False means an entry could not be added and the list
// may be incomplete.
bool CControlSetBasic::FillSourceList() {
  HWND list = Item(kSource);
  ListEmpty(list);
  // Both fall back to the first table entry when the loops below do not meet the automatic source
  // or its media type.
  m_nAutoMediaIndex = m_nAutoSourceIndex = 0;
  const uint8_t pdl = rules::PdlCode(m_pSetup);
  const bool combined = IsCombinedMode();
  WCHAR text[kNameChars], name[kNameChars];
  if (combined) {
    WCHAR automatic[kNameChars];
    LoadText(kAutoSelectText, automatic, kNameChars);
    for (int j = 0; j < m_nMedia; ++j) {
      const uint16_t code = ReadField(m_pMedia[j].bytes, modelrec::MediaType::Value);
      // The user media type gets a line only under a PDL that offers it. On a model with that
      // media type it is also the one a job takes when a particular tray is chosen in the combined
      // mode.
      if (code == kUserMedia) {
        if (!PdlOffersUserMedia(pdl)) continue;
        if (rules::Model(m_pModel, MB::UserMediaType)) m_nAutoMediaIndex = j;
      } else if (code == kPlainMedia) {
        // Plain media gets no line of its own in the combined mode. It only serves as the media
        // type that goes with a chosen tray, on models without a user media type.
        if (!m_pModel || !rules::Model(m_pModel, MB::UserMediaType)) m_nAutoMediaIndex = j;
        continue;
      }
      LoadText(ReadField(m_pMedia[j].bytes, modelrec::MediaType::StringId), name, kNameChars);
      basicrules::CopyText(text, kNameChars, basicrules::WithMedia(automatic, name));
      if (ListAdd(list, text, ItemValue(kAutoSource, static_cast<uint16_t>(j))) < 0) return false;
    }
  }
  for (int i = 0; i < m_nSources; ++i) {
    if (!m_pSources[i].flag) continue;
    const ModelCapabilityRecord* r = m_pSources[i].record;
    uint16_t code = modelrec::Value(r, modelrec::InputBin::Value);
    // Tested on the record's own code, before a reassignment can replace it. The index is noted in
    // both modes, but in the combined mode the media lines above already stand for this source.
    if (code == kAutoSource) {
      m_nAutoSourceIndex = i;
      if (combined) continue;
    }
    // The upper 16 bits of the table's entry replace the record's code: an entry of 0x00050002
    // lists the source with code 5. SelectSource and OnSourceChange later write this code to the
    // DEVMODE, while the low word still leads to the source's record.
    if (m_pReassign) code = static_cast<uint16_t>(m_pReassign[i] >> 16);
    LoadText(modelrec::Value(r, modelrec::InputBin::StringId), name, kNameChars);
    if (ListAdd(list, name, ItemValue(code, static_cast<uint16_t>(i))) < 0) return false;
  }
  return true;
}

bool CControlSetBasic::IsCombinedMode() {
  return rules::Model(m_pModel, MB::MediaTypesOffered) && rules::On(m_pSetup, SetupFlag::MediaTypeSources);
}

// Maps media index 0 to 1 in the combined mode when the table begins with codes 284 and 1 and the
// model has no user media type, since plain media has no line there. Any other index comes back
// unchanged, 3 as 3.
uint16_t CControlSetBasic::CombinedModeMediaShown(uint16_t index) {
  if (index != 0 || !IsCombinedMode() || rules::Model(m_pModel, MB::UserMediaType) || m_nMedia < 2) return index;
  const bool plainFirst = ReadField(m_pMedia[0].bytes, modelrec::MediaType::Value) == kPlainMedia &&
                          ReadField(m_pMedia[1].bytes, modelrec::MediaType::Value) == kMediaAfterPlain;
  return plainFirst ? 1 : index;
}

// The code that goes with m_nAutoMediaIndex when a tray is chosen. The user media type needs both
// the model's bit and a PDL that offers it, the same two conditions FillSourceList checks before
// it takes that index.
uint16_t CControlSetBasic::DefaultMediaCode() {
  return rules::Model(m_pModel, MB::UserMediaType) && PdlOffersUserMedia(rules::PdlCode(m_pSetup)) ? kUserMedia
                                                                                                     : kPlainMedia;
}

// Updates the paper kind DefaultPaperCode chooses by. The source is looked up from the DEVMODE, so
// dmDefaultSource must already hold the new source, and the call belongs before a print size is
// selected.
void CControlSetBasic::FollowSourcePaperKind() {
  const int source = CurrentSourceItem();
  if (source < 0) return;
  const ModelCapabilityRecord* r = m_pSources[source].record;
  DriverSettingsFields* s = S();
  WriteField(s, kSettingsPaperKind,
             basicrules::PaperKindForSource(ReadField(s, kSettingsPaperKind), modelrec::Value(r, modelrec::InputBin::Envelopes),
                                            modelrec::Value(r, modelrec::InputBin::Sheets)));
}

// Selects the line that matches the settings and brings the DEVMODE in step with it. It tries the
// source index first, then the automatic lines by media index, then takes the first line. Only an
// empty list returns false.
bool CControlSetBasic::SelectSource() {
  HWND list = Item(kSource);
  const LRESULT n = ListCount(list);
  if (n <= 0) return false;
  DriverSettingsFields* s = S();
  const bool combined = IsCombinedMode();
  const uint16_t defaultMedia = DefaultMediaCode();
  LRESULT found = -1;
  for (LRESULT i = 0; i < n && found < 0; ++i) {
    const LRESULT v = ListData(list, i);
    // An automatic line holds a media index in its low word. Without this skip, media type 2 of
    // the automatic source (0x00070002) would pass for source 2.
    if (combined && High(v) == kAutoSource) continue;
    if (Low(v) == s->InputBinIndex) {
      found = i;
      m_pDevMode->dmDefaultSource = static_cast<int16_t>(High(v));
      if (combined) {
        // The combined list names no media type beside a tray, so a tray brings the default one
        // with it, in the settings and in the DEVMODE alike.
        settingsmodel::SetMediaType(s, static_cast<uint16_t>(m_nAutoMediaIndex));
        m_pDevMode->dmMediaType = defaultMedia;
      }
    }
  }
  for (LRESULT i = 0; i < n && found < 0; ++i) {
    const LRESULT v = ListData(list, i);
    // In the combined mode the automatic source has one line for each media type, so the media
    // index decides which of them is meant.
    if (High(v) == kAutoSource && Low(v) == s->MediaTypeIndex) {
      found = i;
      settingsmodel::SetInputBin(s, static_cast<uint16_t>(m_nAutoSourceIndex));
      m_pDevMode->dmDefaultSource = kAutoSource;
    }
  }
  if (found < 0) {
    found = 0;
    // The stored media index is checked against the table before it is used; one beyond its end
    // gives the default code instead of a read past the table.
    m_pDevMode->dmMediaType =
        m_nMedia > 0 && s->MediaTypeIndex < m_nMedia ? ReadField(m_pMedia[s->MediaTypeIndex].bytes, modelrec::MediaType::Value)
                                                     : defaultMedia;
    m_pDevMode->dmDefaultSource = static_cast<int16_t>(High(ListData(list, 0)));
  }
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
  return true;
}

// Lists the media types the current source feeds. Bit j of the source's mask stands for media type
// j, so a mask of 5 (binary 101) lists types 0 and 2. The mask has 32 bits, so a type from index
// 32 on is not reached.
bool CControlSetBasic::FillMediaTypeList() {
  HWND list = Item(kMedia);
  ListEmpty(list);
  const int source = CurrentSourceItem();
  uint32_t mask = source >= 0 ? modelrec::Value(m_pSources[source].record, modelrec::InputBin::MediaMask) : 0;
  // A source record that names no media type feeds every one (the model data leaves the mask
  // out where the source takes them all).
  if (mask == 0) mask = 0xFFFFFFFFu;
  const uint8_t pdl = rules::PdlCode(m_pSetup);
  WCHAR name[kNameChars];
  // The shift sits in the loop header so that the skips below cannot put mask and index out of
  // step. The loop ends early once no bits are left.
  for (int j = 0; j < m_nMedia && mask; ++j, mask >>= 1) {
    if (!(mask & 1)) continue;
    const uint16_t code = ReadField(m_pMedia[j].bytes, modelrec::MediaType::Value);
    if (code == kUserMedia && !PdlOffersUserMedia(pdl)) continue;
    LoadText(ReadField(m_pMedia[j].bytes, modelrec::MediaType::StringId), name, kNameChars);
    if (ListAdd(list, name, ItemValue(code, static_cast<uint16_t>(j))) < 0) return false;
  }
  return true;
}

// Selects the settings' media type, leaving settings and DEVMODE alone when it is listed.
// Otherwise the first entry is taken and written to both. An empty list changes nothing and
// returns false.
bool CControlSetBasic::SelectMediaType() {
  HWND list = Item(kMedia);
  const LRESULT n = ListCount(list);
  if (n <= 0) return false;
  DriverSettingsFields* s = S();
  for (LRESULT i = 0; i < n; ++i)
    if (Low(ListData(list, i)) == s->MediaTypeIndex) {
      SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return true;
    }
  settingsmodel::SetMediaType(s, Low(ListData(list, 0)));
  m_pDevMode->dmMediaType = High(ListData(list, 0));
  SendMessageW(list, CB_SETCURSEL, 0, 0);
  return true;
}

// Gives 0 for an index outside the model's papers, custom sizes included, so the tests on
// particular paper codes do not match a custom size.
uint16_t CControlSetBasic::PaperCode(int index) {
  if (index < 0 || index >= m_nPapers || !m_pPapers) return 0;
  return modelrec::Value(m_pPapers[index].record, modelrec::Paper::Code);
}

// The default depends on the paper kind FollowSourcePaperKind keeps. For any other kind the result
// is 0xFFFF, which stands for no default paper.
uint16_t CControlSetBasic::DefaultPaperCode() {
  const uint16_t kind = ReadField(S(), kSettingsPaperKind);
  CApiPrinterData* pd = GetPrinterData();
  // The whole language value is compared, not just its primary part, so the other forms of English
  // get A4. A4 is also the answer without printer data.
  if (kind == kPaperKindSheets) return pd && pd->GetUILanguage() == kUsEnglish ? kLetter : kA4;
  if (kind == kPaperKindEnvelopes) return kEnvelopeDl;
  return 0xFFFF;
}

uint16_t CControlSetBasic::FindPaperIndexByCode() {
  // The printer data's papers: a refresh may come before the page loaded its lists.
  const uint16_t at = m_pDevMode ? custompaper::FirstModelPaperWith(GetPrinterData(), static_cast<uint16_t>(m_pDevMode->dmPaperSize))
                                 : custompaper::kNoModelPaper;
  // No match becomes index 0, so callers cannot tell a missing paper from the first one.
  return at == custompaper::kNoModelPaper ? 0 : at;
}

void CControlSetBasic::SetPrintSizeToDefault() {
  const uint16_t code = DefaultPaperCode();
  DriverSettingsFields* s = S();
  // The index just past the model's papers is set first and stays if no paper has the default
  // code. SelectPrintSize then finds the first custom size under it, where one is listed, or else
  // falls back to the list's first entry.
  settingsmodel::SetPrintSize(s, m_wPaperCount);
  for (int i = 0; i < m_nPapers; ++i)
    if (PaperCode(i) == code) {
      settingsmodel::SetPrintSize(s, static_cast<uint16_t>(i));
      return;
    }
}

// Rebuilds the entries from the current source, the paper-list mode and the page size, without
// selecting one. False means an entry failed and the list may be incomplete.
bool CControlSetBasic::FillPrintSizeList() {
  HWND list = Item(kPrintSize);
  ListEmpty(list);
  const int source = CurrentSourceItem();
  // Bit i stands for model paper i. Unlike the media mask, an empty paper mask is taken literally:
  // the source then lists no model paper.
  uint32_t mask = source >= 0 ? modelrec::Value(m_pSources[source].record, modelrec::InputBin::PaperMask) : 0;
  DriverSettingsFields* s = S();
  const basicrules::PaperListMode mode{rules::Model(m_pModel, MB::PaperListOption), rules::On(s, SettingsBit::PaperListOption)};
  WCHAR name[kNameChars], text[kNameChars];
  for (int i = 0; i < m_nPapers; ++i) {
    // Shifting at the start of each round, except the first, keeps the mask's lowest bit on paper
    // i whichever test skipped the paper before.
    if (i > 0) mask >>= 1;
    if (!mask) break;
    if (!(mask & 1) || !m_pPapers[i].flag) continue;
    const ModelCapabilityRecord* paper = m_pPapers[i].record;
    if (!basicrules::ListsModelPaper(mode, modelrec::Value(paper, modelrec::Paper::Flags))) continue;
    LoadText(modelrec::Value(paper, modelrec::Paper::StringId), name, kNameChars);
    // With this setting on, entries show the bare name; otherwise the name carries the zoom
    // percentage.
    if (rules::On(s, SettingsBit::Centred)) {
      std::memcpy(text, name, sizeof text);
    } else {
      // The shown percentage compares the physical papers. UpdateZoom compares what the PDL prints
      // of them, so the zoom that is set can differ from the one in the list.
      const int ratio = ComputeZoomRatio(i, nullptr, nullptr, true);
      if (ratio < 0) return false;
      basicrules::CopyText(text, kNameChars, basicrules::ZoomText(name, ratio, false));
    }
    if (ListAdd(list, text, ItemValue(PaperCode(i), static_cast<uint16_t>(i))) < 0) return false;
  }
  // CustomSizesOffered answers false when there is no current source; the record lookup below
  // relies on that having been settled here.
  if (!basicrules::ListsCustomSizes(mode, CustomSizesOffered(source))) return true;
  // The custom sizes follow the model's, numbered from the model's paper count on, each only
  // when the source can feed it (and, under a policy's pages per sheet, when it is no long
  // paper).
  const ModelCapabilityRecord* bin = m_pSources[source].record;
  const bool pagesPerSheetForced = rules::On(s, SettingsBit::PagesPerSheetForced);
  for (size_t k = 0; k < m_customSizes.Count(); ++k) {
    if (!m_customSizes.FitsSource(k, bin)) continue;
    if (!basicrules::ListsCustomSize(pagesPerSheetForced, m_customSizes.Length(k), m_customSizes.Unit(k))) continue;
    // With 40 model papers, custom size 2 gets index 42 in the settings and the DEVMODE code 296 +
    // 2 = 298.
    const int index = m_nPapers + static_cast<int>(k);
    const std::u16string name = m_customSizes.Name(k, GetCodePage());
    basicrules::CopyText(text, kNameChars,
                         rules::On(s, SettingsBit::Centred) ? name
                                                            : basicrules::ZoomText(name, ComputeZoomRatio(index, nullptr, nullptr, true), true));
    const uint16_t code = static_cast<uint16_t>(kCustomPaperCodeBase + k);
    if (ListAdd(list, text, ItemValue(code, static_cast<uint16_t>(index))) < 0) return false;
  }
  return true;
}

bool CControlSetBasic::CustomSizesOffered(int source) {
  // PDF takes no custom size of the tab's (its refresh puts a custom page back to the first
  // paper, and the custom size dialog is not offered).
  if (source < 0 || !rules::Model(m_pModel, MB::CustomPaperSizes) || rules::PdlCode(m_pSetup) == PdlLanguage::Pdf) return false;
  const ModelCapabilityRecord* bin = m_pSources[source].record;
  // Either of the record's two fields is enough for the source to take custom sizes.
  return modelrec::Value(bin, modelrec::InputBin::CustomSizes) || modelrec::Value(bin, modelrec::InputBin::CustomSizesToo);
}

// Copies the chosen custom size's data into the settings; a model paper needs none. The position
// is the index less the paper count: 42 with 40 papers is custom size 2. Callers run it once the
// selection has settled the print-size index.
void CControlSetBasic::ApplyCustomPrintSize() {
  DriverSettingsFields* s = S();
  if (s->PrintSizeIndex < m_wPaperCount) return;
  // A size the list no longer holds copies nothing.
  (void)m_customSizes.CopyInto(m_pSettings, s->PrintSizeIndex - m_wPaperCount, CustomPaperSizes::Block::PrintSize);
}

void CControlSetBasic::OnCustomSize() {
  DriverSettingsFields* s = S();
  // Kept to see at the end whether the page size moved; the poster and collate steps are needed
  // only then.
  const uint16_t pageSize = s->PaperSizeIndex;
  WCHAR before[kNameChars] = {}, after[kNameChars] = {};
  const LRESULT at = SendMessageW(Item(kPrintSize), CB_GETCURSEL, 0, 0);
  // CB_GETLBTEXT takes no buffer length. The entries were built in buffers of kNameChars, so one
  // of that size holds them.
  if (at >= 0) SendMessageW(Item(kPrintSize), CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(before));
  const INT_PTR answer = m_customSizes.RunDialog(Page(), m_pSettings, m_pCollection);
  if (answer < 0) debugmsg::Failure("CControlSetBasic::OnCustomSize", "the custom paper size dialog cannot be made");
  // The list is read again whatever the dialog's answer: the printer's values decide.
  if (!m_customSizes.Load(GetPrinterData()))
    debugmsg::Failure("CControlSetBasic::OnCustomSize", "the custom paper sizes cannot be read");
  // When the list cannot be filled, the page goes back to the default paper, in the DEVMODE and
  // the settings together.
  if (!FillPrintSizeList()) {
    m_pDevMode->dmPaperSize = static_cast<int16_t>(DefaultPaperCode());
    settingsmodel::SetPaperSize(s, FindPaperIndexByCode());
  }
  (void)SelectPrintSize(false);
  // Only a confirmed dialog that leaves settings other than the printer's defaults counts as a
  // change.
  if (answer == 1 && !IsSameAsPrinterDefault()) {
    MarkChanged();
    const LRESULT now = SendMessageW(Item(kPrintSize), CB_GETCURSEL, 0, 0);
    if (now >= 0) SendMessageW(Item(kPrintSize), CB_GETLBTEXT, static_cast<WPARAM>(now), reinterpret_cast<LPARAM>(after));
    // The texts are compared because a size can be edited while its index stays the same; the
    // profile name is updated only when the selected entry reads differently.
    if (std::u16string(before) != std::u16string(after))
      if (CPanelDlg* panel = Panel()) panel->UpdateProfileName(false);
  }
  ApplyCustomPrintSize();
  UpdateZoom();
  SetZoom(m_nFitZoom);
  ApplyConstraints();
  if (s->PaperSizeIndex != pageSize) {
    ResetPoster();
    SyncCollate();
  }
  if (CPanelDlg* panel = Panel(); panel && panel->IsVisible()) panel->LoadCustomPaperSizes();
  RefreshDuplexControls();
}

// With follow set, the print size first takes the page size's index. The call also writes to the
// settings when the wanted size is not listed, so it is more than a display update. Only an empty
// list returns false.
bool CControlSetBasic::SelectPrintSize(bool follow) {
  HWND list = Item(kPrintSize);
  const LRESULT n = ListCount(list);
  if (n <= 0) return false;
  DriverSettingsFields* s = S();
  // Two passes at most: the settings' size, then the default size; the first entry when
  // neither is listed.
  for (int pass = 0; pass < 2; ++pass) {
    const uint16_t page = s->PaperSizeIndex;
    const uint16_t code = PaperCode(page);
    // Such a page size cannot serve as print size: following is switched off, and a caller who
    // asked for it gets the default size instead. A custom page size is left out by the index
    // test.
    if (page < m_wPaperCount &&
        (code == kNeverFollows || ((code == kA3 || code == kB4) && (rules::On(s, SettingsBit::PaperForced) ||
                                                                     !rules::Model(m_pModel, MB::LargePapers))))) {
      settingsmodel::SetPrintSizeFollowsPaper(s, false);
      if (follow) SetPrintSizeToDefault();
      follow = false;
    }
    if (follow || rules::On(s, SettingsBit::PrintSizeIsPaper)) settingsmodel::SetPrintSize(s, page);
    for (LRESULT i = 0; i < n; ++i)
      if (Low(ListData(list, i)) == s->PrintSizeIndex) {
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        return true;
      }
    // Following ends here as well; otherwise the second pass would copy the unlisted page size
    // over the default again.
    SetPrintSizeToDefault();
    settingsmodel::SetPrintSizeFollowsPaper(s, false);
    follow = false;
  }
  settingsmodel::SetPrintSize(s, Low(ListData(list, 0)));
  SendMessageW(list, CB_SETCURSEL, 0, 0);
  return true;
}

// Gives the percentage at which the current page fits the target size: the smaller of the width
// and length ratios. From A4 (2100 by 2970) to Letter (2159 by 2794), compared as papers, these
// are 102 and 94, so the answer is 94. The two ratios are also returned where the pointers are not
// null; physical compares the papers themselves instead of their printable extents.
int CControlSetBasic::ComputeZoomRatio(int target, int* horizontal, int* vertical, bool physical) {
  // A size as its portrait and landscape pairs (width, length), tenths of a millimetre for the
  // papers and custom sizes, the PDL's printable extents for the paper extras.
  struct Pairs {
    int pw = 0, pl = 0, lw = 0, ll = 0;
  };
  // Landscape extents are read on their own, since a printable area need not be the portrait one
  // turned; for whole papers, swapping width and length is enough.
  const auto extraPairs = [](const ModelCapabilityRecord* extra) {
    return Pairs{ReadField(extra, modelrec::PaperExtra::PortraitWidth), ReadField(extra, modelrec::PaperExtra::PortraitLength),
                 ReadField(extra, modelrec::PaperExtra::LandscapeWidth), ReadField(extra, modelrec::PaperExtra::LandscapeLength)};
  };
  // The first extra stands in for every size that cannot be found.
  const Pairs fallback = m_pPaperExtras && m_nPaperExtras > 0 && m_pPaperExtras[0] ? extraPairs(m_pPaperExtras[0]) : Pairs{};
  const uint8_t pdl = rules::PdlCode(m_pSetup);
  // otherIsCustom: the other size of the ratio is a custom size, so both are compared as
  // papers; a model paper is otherwise compared by what the PDL prints of it.
  const auto pairsOf = [&](int index, bool otherIsCustom) {
    if (index >= m_nPapers) {
      // A custom size: tenths of a millimetre kept, thousandths of an inch converted.
      const size_t k = static_cast<size_t>(index - m_nPapers);
      // A custom index past the sizes now loaded, as after a size was deleted, takes the fallback
      // instead of reading beyond the list.
      if (k >= m_customSizes.Count()) return fallback;
      const bool inch = (m_customSizes.Unit(k) & SettingsBit::CustomPaperUnitsMask) == SettingsBit::CustomPaperUnitInch;
      const auto tenths = [inch](uint32_t v) {
        // Thousandths of an inch divided by 100 and multiplied by 25.4 give tenths of a
        // millimetre: 8500 (8.5 inches) becomes 85 times 25.4, about 2159.
        return inch ? static_cast<int>(static_cast<float>(v) / 100.0f * 25.4f) : static_cast<int>(v);
      };
      const int w = tenths(m_customSizes.Width(k)), l = tenths(m_customSizes.Length(k));
      return Pairs{w, l, l, w};
    }
    const ModelCapabilityRecord* paper = index >= 0 ? m_pPapers[index].record : nullptr;
    if (otherIsCustom || physical) {
      const int w = modelrec::Value(paper, modelrec::Paper::Width), l = modelrec::Value(paper, modelrec::Paper::Length);
      return Pairs{w, l, l, w};
    }
    const uint16_t code = PaperCode(index);
    for (int i = 0; i < m_nPaperExtras; ++i)
      if (m_pPaperExtras[i] && ReadField(m_pPaperExtras[i], modelrec::PaperExtra::Variant) == pdl &&
          ReadField(m_pPaperExtras[i], modelrec::PaperExtra::PaperCode) == code)
        return extraPairs(m_pPaperExtras[i]);
    return fallback;
  };
  const int page = S()->PaperSizeIndex;
  // Each size is told whether the other is custom. A custom size has only its paper measures, so a
  // model paper paired with one must use its own too, or the ratio would mix paper and printable
  // area.
  const Pairs o = pairsOf(page, target >= m_nPapers);
  const Pairs t = pairsOf(target, page >= m_nPapers);
  // Both sizes are read in the same orientation, so their widths and lengths correspond. Without a
  // DEVMODE, portrait is assumed.
  const bool portrait = !m_pDevMode || m_pDevMode->dmOrientation == DMORIENT_PORTRAIT;
  const int pw = portrait ? o.pw : o.lw, pl = portrait ? o.pl : o.ll;
  const int tw = portrait ? t.pw : t.lw, tl = portrait ? t.pl : t.ll;
  // Without sizes to compare (a model without paper extras, a size without its record) the
  // page prints at its own size.
  if (!pw || !pl || !tw || !tl) {
    if (horizontal) *horizontal = 100;
    if (vertical) *vertical = 100;
    return 100;
  }
  // The cast cuts the fraction off: 102.8 becomes 102, so the percentage does not exceed the real
  // ratio.
  const int h = static_cast<int>(static_cast<float>(tw) / static_cast<float>(pw) * 100.0f);
  const int v = static_cast<int>(static_cast<float>(tl) / static_cast<float>(pl) * 100.0f);
  if (horizontal) *horizontal = h;
  if (vertical) *vertical = v;
  // The smaller ratio is the one at which both dimensions fit.
  return h < v ? h : v;
}

// Works out the limit SetZoom holds the zoom to, so it must run first whenever page size, print
// size or orientation has changed. The separate horizontal and vertical percentages go to the
// settings as well.
void CControlSetBasic::UpdateZoom() {
  DriverSettingsFields* s = S();
  int h = 100, v = 100;
  m_nFitZoom = ComputeZoomRatio(s->PrintSizeIndex, &h, &v, false);
  settingsmodel::SetFitPercents(s, static_cast<uint32_t>(h), static_cast<uint32_t>(v));
}

void CControlSetBasic::SetZoom(int percent) {
  // With a fit of 70, a request for 100 gives 70 and one for 10 gives 20. The lower limit is
  // tested first, so passing a fit of 15 stores 20.
  m_nZoom = percent < kMinZoom ? kMinZoom : (percent < m_nFitZoom ? percent : m_nFitZoom);
  settingsmodel::SetZoomPercent(S(), static_cast<uint16_t>(m_nZoom));
}

// The order matters: the selection needs the filled list, and the zoom needs the print size the
// selection settles on.
void CControlSetBasic::RebuildPrintSizeList(bool follow) {
  if (!FillPrintSizeList()) debugmsg::Failure("CControlSetBasic::RebuildPrintSizeList", "the print-size list cannot be filled");
  (void)SelectPrintSize(follow);  // an empty list selects nothing
  UpdateZoom();
  SetZoom(m_nFitZoom);
}

void CControlSetBasic::OnPrintSizeChange() {
  const LRESULT v = ListSelected(Item(kPrintSize));
  DriverSettingsFields* s = S();
  // Choosing the same entry again is no change, so the settings are not marked and none of the
  // later steps run.
  if (v < 0 || Low(v) == s->PrintSizeIndex) return;
  MarkChanged();
  settingsmodel::SetPrintSize(s, Low(v));
  if (CApiPrinterData* pd = GetPrinterData(); pd && pd->GetUniversalFlag()) {
    const int n = pd->CountCapabilities(modelrec::kCatPaper);
    const ModelCapabilityRecord* r = s->PrintSizeIndex < n ? pd->FindCapability(modelrec::kCatPaper, s->PrintSizeIndex) : nullptr;
    // A model paper is recorded by its string id, a custom size by its position after the last
    // paper.
    settingsmodel::SetUniversalPaperCode(s, r ? modelrec::Value(r, modelrec::Paper::StringId) : static_cast<uint16_t>(s->PrintSizeIndex - n));
  }
  ApplyCustomPrintSize();
  UpdateZoom();
  SetZoom(m_nFitZoom);
  settingsmodel::MarkPrintSizeFollows(s);
  RecheckDuplex();
  ApplyLongPaperRules();
  ApplyConstraints();
  RecheckOutputBin();
  RecheckPunch();
  if (CPanelDlg* panel = Panel()) {
    // RecheckPunch has just written the punch kind to the settings; the panel is given that
    // result, so this must come after it.
    panel->SetPunch(s->Punch & SettingsBit::PunchKindMask, nullptr);
    (void)panel->RefreshProfileState();
  }
  RefreshDuplexControls();
}

void CControlSetBasic::RecheckOutputBin() {
  DriverSettingsFields* s = S();
  const uint8_t* finisher = CurrentFinisher();
  bool reset = false;
  // A saddle finisher's bin is of use only to a booklet, duplex or stapling; with none of them
  // set, the job goes back to bin 0.
  if (finisher && ReadField(finisher, modelrec::Finisher::Saddle) && !rules::On(s, SettingsBit::BookletBit1) &&
      !rules::On(s, SettingsBit::DuplexApplies) && !rules::On(s, SettingsBit::BinCanStaple)) {
    reset = s->OutputBin != 0;
    s->OutputBin = 0;
  }
  // m_bFinisherBinsHidden holds the answer from the last fill. Comparing with it avoids refilling
  // the list, and its controls, when the offered bins have not changed.
  if (FinisherBinsHidden() == m_bFinisherBinsHidden) return;
  FillOutputBinList();
  (void)SelectOutputBin();
  UpdateOutputBinControls();
  UpdateMailbox(false);
  if (!reset) return;
  if (CPanelDlg* panel = Panel()) {
    panel->SetOutputBin(s->OutputBin);
    panel->Update3DView();
  }
}

// Gathers what the punch rule needs and stores its verdict. It reads the current output bin and
// the binding settings, so these must be settled first. Without a finisher the punch word stays as
// it is.
void CControlSetBasic::RecheckPunch() {
  DriverSettingsFields* s = S();
  const uint8_t* finisher = CurrentFinisher();
  if (!finisher) return;
  basicrules::PunchInputs in;
  in.capability = ReadField(finisher, modelrec::Finisher::PunchKind);
  in.modelClass = rules::Model(m_pModel, modelrec::Model::FinisherClass);
  in.binCode = modelrec::Value(CurrentOutputBin(), modelrec::OutputBin::Value);
  // The paper, media and edge inputs are read only while this rule applies; otherwise they keep
  // their initial values.
  in.paperRule = rules::Model(m_pModel, MB::BindingEdges) && rules::On(s, SettingsBit::BindingInForce);
  if (in.paperRule) {
    CApiPrinterData* pd = GetPrinterData();
    in.paperKind = static_cast<int16_t>(modelrec::Value(pd ? pd->GetCurrentPaperSize() : nullptr, modelrec::Paper::PunchAllowed));
    in.mediaRule = IsMediaRuleSatisfied();
    in.ruleByte = static_cast<uint8_t>(s->BindingEdge & 0xFF);
  }
  in.current = s->Punch & SettingsBit::PunchKindMask;
  const uint16_t type = basicrules::PunchTypeAfterPrintSize(in);
  // Only the kind bits are replaced; the word's other bits are kept, and the mask on the new value
  // keeps it from reaching them.
  s->Punch = static_cast<uint16_t>((s->Punch & ~SettingsBit::PunchKindMask) | (type & SettingsBit::PunchKindMask));
}

// Tells whether the saddle finisher's bins are to be left out of the list. It changes nothing
// itself, so it serves both to fill the list and to find out later whether a refill is due. The
// two size-and-media conditions are asked only on models with the extended rules.
bool CControlSetBasic::FinisherBinsHidden() {
  basicrules::FinisherBinInputs in;
  in.bookletAvailable = IsBookletAvailable();
  in.duplexAvailable = IsDuplexAvailable();
  in.staplingAvailable = IsFinishingChoiceAvailable();
  in.extendedRules = rules::Model(m_pModel, MB::FoldByMedia) || rules::Model(m_pModel, MB::FoldByMediaToo);
  if (in.extendedRules) {
    in.sizeAndMediaNotKind3 = IsSizeAndMediaNotKind3();
    in.sizeAndMediaNotKind2 = IsSizeAndMediaNotKind2();
  }
  return basicrules::HidesFinisherBins(in);
}

void CControlSetBasic::OnSourceChange() {
  const LRESULT v = ListSelected(Item(kSource));
  if (v < 0) return;
  DriverSettingsFields* s = S();
  const bool combined = IsCombinedMode();
  if (combined) {
    if (High(v) == kAutoSource) {
      if (Low(v) == s->MediaTypeIndex) {
        // Choosing a tray stores m_nAutoMediaIndex as media type, and on these models that type
        // has an automatic line too. The media index can therefore match although the job was on a
        // tray, so the source is set to automatic here.
        if (rules::Model(m_pModel, MB::UserMediaType)) {
          settingsmodel::SetInputBin(s, static_cast<uint16_t>(m_nAutoSourceIndex));
          m_pDevMode->dmDefaultSource = kAutoSource;
        }
        return;
      }
      settingsmodel::SetMediaType(s, Low(v));
      settingsmodel::SetInputBin(s, static_cast<uint16_t>(m_nAutoSourceIndex));
    } else {
      if (Low(v) == s->InputBinIndex) return;
      settingsmodel::SetInputBin(s, Low(v));
      // Pairs the tray with the default media type, as SelectSource does.
      settingsmodel::SetMediaType(s, static_cast<uint16_t>(m_nAutoMediaIndex));
    }
    const uint16_t defaultMedia = DefaultMediaCode();
    m_pDevMode->dmMediaType = m_nMedia > 0 && s->MediaTypeIndex < m_nMedia
                                  ? ReadField(m_pMedia[s->MediaTypeIndex].bytes, modelrec::MediaType::Value)
                                  : defaultMedia;
  } else {
    if (Low(v) == s->InputBinIndex) return;
    settingsmodel::SetInputBin(s, Low(v));
  }
  // Written before the steps below, since FollowSourcePaperKind and the list fills find the source
  // through the DEVMODE.
  m_pDevMode->dmDefaultSource = static_cast<int16_t>(High(v));
  MarkChanged();
  FollowSourcePaperKind();
  if (!FillPrintSizeList()) debugmsg::Failure("CControlSetBasic::OnSourceChange", "the print-size list cannot be filled");
  // Following is cleared before the selection so that the present print size is kept if the new
  // source lists it, instead of being replaced by the page size.
  settingsmodel::SetPrintSizeFollowsPaper(s, false);
  (void)SelectPrintSize(false);
  settingsmodel::MarkPrintSizeFollows(s);
  UpdateZoom();
  SetZoom(m_nFitZoom);
  if (rules::Model(m_pModel, MB::MediaTypesOffered) && !combined) {
    (void)FillMediaTypeList();
    const LRESULT first = ListCount(Item(kMedia)) > 0 ? ListData(Item(kMedia), 0) : -1;
    // The new source has its own media mask, so the first type it lists is taken. An empty list
    // stores index 0 and leaves the DEVMODE's media code alone.
    settingsmodel::SetMediaType(s, first >= 0 ? Low(first) : 0);
    if (first >= 0) m_pDevMode->dmMediaType = High(first);
    (void)SelectMediaType();
  }
  RecheckDuplex();
  ApplyConstraints();
  // This can change the settings after the constraints were applied, so they are applied once more
  // to the result.
  DropTransparencyInterleave();
  ApplyConstraints();
  RefreshDuplexControls();
  EnableItem(kPreview, !rules::On(s, SettingsBit::ManualDuplex) && rules::PdlCode(m_pSetup) != PdlLanguage::None);
}

void CControlSetBasic::OnMediaTypeChange() {
  const LRESULT v = ListSelected(Item(kMedia));
  DriverSettingsFields* s = S();
  if (v < 0 || Low(v) == s->MediaTypeIndex) return;
  MarkChanged();
  settingsmodel::SetMediaType(s, Low(v));
  m_pDevMode->dmMediaType = High(v);
  // The printer picks the tray that holds the media type: the job goes back to the first
  // source (automatic selection) unless the model feeds a media type from the chosen source.
  const uint16_t sourceBefore = s->InputBinIndex;
  if (rules::Model(m_pModel, MB::MediaTypesOffered) && !rules::Model(m_pModel, MB::MediaTypeKeepsSource)) {
    if (!FillSourceList()) debugmsg::Failure("CControlSetBasic::OnMediaTypeChange", "the source list cannot be filled");
    // The settings' index and the DEVMODE's code are both put to the first source before
    // SelectSource looks for a line that matches them.
    settingsmodel::SetInputBin(s, 0);
    if (m_pSources && m_nSources > 0)
      m_pDevMode->dmDefaultSource = static_cast<int16_t>(modelrec::Value(m_pSources[0].record, modelrec::InputBin::Value));
    (void)SelectSource();
    // The media list depends on the source, which has just changed. SelectMediaType keeps the
    // chosen type if the first source lists it and otherwise takes that list's first entry.
    if (!FillMediaTypeList()) debugmsg::Failure("CControlSetBasic::OnMediaTypeChange", "the media-type list cannot be filled");
    (void)SelectMediaType();
  }
  RecheckDuplex();
  // A booklet of transparencies prints one page per sheet, unless pages per sheet is locked
  // or a policy's.
  if (m_pDevMode->dmMediaType == kTransparencyMedia && rules::On(s, SettingsBit::BookletOn) &&
      !rules::On(m_pSetup, SetupUiFlag::LockPagesPerSheet) && !rules::On(s, SettingsBit::PagesPerSheetForced)) {
    // Page order, borders and turned cells belong to the old sheet layout, so they are reset along
    // with the page count.
    settingsmodel::SetNupPages(s, 1);
    settingsmodel::SetPageOrder(s, kOnePageOrder);
    settingsmodel::SetNupBorders(s, false);
    settingsmodel::SetCellsTurned(s, false);
    if (CPanelDlg* panel = Panel()) panel->SetNup(1, nullptr);
  }
  ApplyConstraints();
  DropTransparencyInterleave();
  ApplyConstraints();
  SyncCollate();
  RefreshDuplexControls();
  // A bin only a booklet, duplex or stapling can use is left when the media type ends all three.
  RecheckOutputBin();
  // The panel names the source the job now takes.
  if (s->InputBinIndex != sourceBefore) (void)SyncPanel(kSource);
  if (CPanelDlg* panel = Panel()) (void)panel->RefreshProfileState();
}

// Acts only where media types are offered, the model lacks the device page features and the medium
// is not transparencies. It judges by dmMediaType, so the new media code must be in the DEVMODE
// first.
void CControlSetBasic::DropTransparencyInterleave() {
  DriverSettingsFields* s = S();
  if (rules::Model(m_pModel, MB::MediaTypesOffered) && m_pDevMode->dmMediaType != kTransparencyMedia &&
      !rules::Model(m_pModel, MB::DevicePageFeatures)) {
    settingsmodel::DropTransparencies(s);
  }
}

// Null when the table is missing or the stored index lies beyond it.
const ModelCapabilityRecord* CControlSetBasic::CurrentOutputBin() {
  const uint16_t at = S()->OutputBin;
  return m_pOutputBins && at < m_nOutputBins ? m_pOutputBins[at].record : nullptr;
}

// Follows the current bin's finisher index into the finisher table. Null means no bin, no table or
// an index outside it, and callers test for that before they read a field.
const uint8_t* CControlSetBasic::CurrentFinisher() {
  const ModelCapabilityRecord* bin = CurrentOutputBin();
  if (!bin || !m_pFinishers) return nullptr;
  const uint16_t f = modelrec::Value(bin, modelrec::OutputBin::Finisher);
  return f < m_nFinishers ? m_pFinishers[f].bytes : nullptr;
}

void CControlSetBasic::FillOutputBinList() {
  HWND list = Item(kOutputBin);
  ListEmpty(list);
  m_bOutputBinsShown = m_pOutputBins && m_nOutputBins > 0;
  // Under PDF the list is disabled while its label stays enabled.
  EnableItem(kOutputBin, m_bOutputBinsShown && rules::PdlCode(m_pSetup) != PdlLanguage::Pdf);
  EnableItem(kOutputBinLabel, m_bOutputBinsShown);
  WCHAR name[kNameChars];
  // A bin of a saddle finisher is offered only while a booklet, duplex or stapling is.
  m_bFinisherBinsHidden = FinisherBinsHidden();
  for (int i = 0; i < m_nOutputBins; ++i) {
    if (!m_pOutputBins[i].flag) continue;
    const ModelCapabilityRecord* bin = m_pOutputBins[i].record;
    const uint16_t f = modelrec::Value(bin, modelrec::OutputBin::Finisher);
    const uint8_t* finisher = m_pFinishers && f < m_nFinishers ? m_pFinishers[f].bytes : nullptr;
    // The bin's finisher index is checked against the table before the saddle field is read; a bin
    // without a usable finisher stays listed.
    if (finisher && ReadField(finisher, modelrec::Finisher::Saddle) && m_bFinisherBinsHidden) continue;
    LoadText(modelrec::Value(bin, modelrec::OutputBin::StringId), name, kNameChars);
    (void)ListAdd(list, name, i);
  }
}

bool CControlSetBasic::SelectOutputBin() {
  HWND list = Item(kOutputBin);
  const LRESULT n = ListCount(list);
  if (n <= 0) return false;
  DriverSettingsFields* s = S();
  for (int pass = 0; pass < 2; ++pass) {
    for (LRESULT i = 0; i < n; ++i)
      if (ListData(list, i) == s->OutputBin) {
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        return true;
      }
    // The second pass looks for bin 0. If that is not listed either, because it is not installed
    // or is hidden, the first entry is taken and stored below.
    s->OutputBin = 0;
  }
  s->OutputBin = static_cast<uint16_t>(ListData(list, 0));
  SendMessageW(list, CB_SETCURSEL, 0, 0);
  return true;
}

// Derives the bin's flags from its record and sets the collate and reverse-order controls to
// match. It depends on the output bin in the settings, so it runs after each selection of a bin.
void CControlSetBasic::UpdateOutputBinControls() {
  DriverSettingsFields* s = S();
  const ModelCapabilityRecord* bin = CurrentOutputBin();
  const uint8_t* finisher = CurrentFinisher();
  const uint16_t f = modelrec::Value(bin, modelrec::OutputBin::Finisher);
  const int16_t binKind = static_cast<int16_t>(modelrec::Value(bin, modelrec::OutputBin::Direction));
  // With a finisher behind the bin, the finisher's direction counts instead of the bin's own.
  // Finisher index 0 is treated as no finisher.
  const int16_t kind = f && finisher ? static_cast<int16_t>(ReadField(finisher, modelrec::Finisher::Direction)) : binKind;
  rules::Put(s, SettingsBit::OutputBinFlag5, kind == 2);
  rules::Put(s, SettingsBit::BinWithoutReverse, modelrec::Value(bin, modelrec::OutputBin::Value) == 0 && binKind == 0);
  const bool noReverse = rules::On(s, SettingsBit::BinWithoutReverse) || rules::Model(m_pModel, MB::DevicePageFeatures);
  ShowItem(kCollate, true);
  ShowItem(kReverseOrder, !noReverse);
  if (!f && (!rules::Model(m_pModel, MB::FinisherTabAlways) || !m_pFinishers ||
             !ReadField(m_pFinishers[0].bytes, modelrec::Finisher::OffsetStacks)))
    rules::Put(s, SettingsBit::SeparationByOffset, false);
  SyncCollate();
  // Level 1 leaves reverse order to the user; level 2 forces it on and any other level forces it
  // off, both with the check box disabled.
  switch (GetInsertConflictLevel()) {
    case 1:
      EnableItem(kReverseOrder, true);
      break;
    case 2:
      rules::Put(s, SettingsBit::ReverseOrder, true);
      EnableItem(kReverseOrder, false);
      break;
    default:
      rules::Put(s, SettingsBit::ReverseOrder, false);
      EnableItem(kReverseOrder, false);
      break;
  }
  // Placed after the switch so that it also overrides a forced reverse order: where the check box
  // is hidden, the setting must not stay on unseen.
  if (noReverse) rules::Put(s, SettingsBit::ReverseOrder, false);
  CheckItem(kReverseOrder, rules::On(s, SettingsBit::ReverseOrder));
}

// Shows or hides the mailbox button by the installed bins' codes and enables it by the current
// bin. The mailbox setting itself changes only when afterChange is set, so a mere refresh of the
// list leaves the user's choice alone.
void CControlSetBasic::UpdateMailbox(bool afterChange) {
  uint16_t codes[64];
  int n = 0;
  // The count is limited to the array's 64 places; installed bins beyond that are not considered.
  for (int i = 0; i < m_nOutputBins && n < 64; ++i)
    if (m_pOutputBins[i].flag) codes[n++] = modelrec::Value(m_pOutputBins[i].record, modelrec::OutputBin::Value);
  ShowItem(kMailbox, basicrules::OffersMailbox(codes, n));
  const basicrules::MailboxEffect effect = basicrules::MailboxEffectOf(modelrec::Value(CurrentOutputBin(), modelrec::OutputBin::Value));
  DriverSettingsFields* s = S();
  if (afterChange && effect == basicrules::MailboxEffect::kOn) rules::Put(s, SettingsBit::MailboxOn, true);
  if (afterChange && effect == basicrules::MailboxEffect::kOff) rules::Put(s, SettingsBit::MailboxOn, false);
  EnableItem(kMailbox, effect != basicrules::MailboxEffect::kOff);
}

void CControlSetBasic::OnMailbox() {
  const ModelCapabilityRecord* bin = CurrentOutputBin();
  CMailboxDlg dialog(modelrec::Value(bin, modelrec::OutputBin::Value), modelrec::Value(bin, modelrec::OutputBin::Mailbox));
  // The dialog writes the mailbox word itself; a template that cannot be made is its own
  // debug line, and the page goes on as before.
  (void)dialog.DoModal(Page(), m_pSettings, m_pCollection, Panel());
}

void CControlSetBasic::OnOutputBinChange() {
  const LRESULT d = ListSelected(Item(kOutputBin));
  DriverSettingsFields* s = S();
  // The settings still hold the old bin here, so an equal index means the same entry was chosen
  // again and nothing is done.
  if (d < 0 || d == s->OutputBin) return;
  MarkChanged();
  s->OutputBin = static_cast<uint16_t>(d);
  const uint8_t* f = CurrentFinisher();
  const bool staples = f && ReadField(f, modelrec::Finisher::Staple);
  const bool saddle = f && ReadField(f, modelrec::Finisher::Saddle);
  // Staple position 1 becomes 2 when the new finisher staples but has no saddle; the word's other
  // bits are kept.
  if (staples && rules::On(s, SettingsBit::StapleOn) && (s->Staple & SettingsBit::StaplePositionMask) == 1 && !saddle)
    s->Staple = static_cast<uint16_t>((s->Staple & ~SettingsBit::StaplePositionMask) | 2);
  // Stapling, offset stacking and punching are each switched off if the new finisher lacks them; a
  // bin without a finisher loses all three.
  if (!staples) rules::Put(s, SettingsBit::StapleOn, false);
  if (!f || !ReadField(f, modelrec::Finisher::OffsetStacks)) rules::Put(s, SettingsBit::SeparationByOffset, false);
  if (!f || !ReadField(f, modelrec::Finisher::PunchKind)) rules::Put(s, SettingsBit::PunchOn, false);
  UpdateMailbox(true);
  ApplyConstraints();
  UpdateOutputBinControls();
  if (CPanelDlg* panel = Panel()) {
    // BinWithoutReverse is set by UpdateOutputBinControls, so the panel's line can follow the
    // check box only after that call.
    if (rules::Model(m_pModel, MB::DevicePageFeatures) || rules::On(s, SettingsBit::BinWithoutReverse))
      panel->HideReverseOrderLine();
    else
      panel->ShowReverseOrderLine();
  }
  (void)SyncPanel(kOutputBin);
  ApplyConstraints();
}
