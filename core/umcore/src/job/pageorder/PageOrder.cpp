// The page order's frame: the inputs, the choice of steps, the result array, the face-up and
// plain reversal and the last-sheet mark. The steps themselves live in PageOrderSheets.cpp,
// PageOrderInserts.cpp, PageOrderCovers.cpp and PageOrderBooklet.cpp.
#include "job/PageOrder.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelCovers.h"
#include "job/PrintJob.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {


// The bits of the working list that reach the result; 0x100 only with smart or manual duplex.
constexpr uint32_t kResultFlags = kPageOrderInsertSheet | kPageOrderCoverSide | kPageOrderCoverSheet |
                                  kPageOrderLastSheet | kPageOrderSecondPass | kPageOrderInsertTray |
                                  kPageOrderDuplexInsert;

bool NameContains(const WCHAR* name, size_t units, const char* ascii) {
  const size_t n = std::strlen(ascii);
  size_t length = 0;
  while (length < units && name[length]) ++length;
  for (size_t i = 0; i + n <= length; ++i) {
    size_t k = 0;
    while (k < n && name[i + k] == static_cast<WCHAR>(ascii[k])) ++k;
    if (k == n) return true;
  }
  return false;
}

}  // namespace

CPageOrder::CPageOrder(uint32_t pageCount, DriverSettingsRecord* settings, CPrintJob* job)
    : m_pageCount(pageCount), m_settings(settings), m_job(job) {}

CPageOrder::~CPageOrder() { delete[] m_result; }

bool CPageOrder::CoverOn() const { return ReadBit(m_settings, SettingsBit::CoverOn); }
bool CPageOrder::FrontCoverOnly() const { return ReadBit(m_settings, SettingsBit::CoverFrontOnly); }
bool CPageOrder::FrontAndBackCovers() const { return ReadBit(m_settings, SettingsBit::CoverBack); }
uint32_t CPageOrder::CoverSides() const { return ReadField(m_settings, SETTINGS_FIELD(CoverOptions)); }

void CPageOrder::SetCoverInnerSide(bool on) {
  settingsmodel::SetCoverInsidePrinted(m_settings, on);
}

void CPageOrder::ReadInputs() {
  CApiPrinterData* pd = m_job ? m_job->GetPrinterData() : nullptr;
  const ModelRecord* model = pd ? pd->GetModelInfo() : nullptr;
  const SetupData* setup = pd ? pd->GetSetupData() : nullptr;
  const uint32_t setupFlags = setup ? ReadField(setup, SetupField::Flags) : 0;

  const uint16_t duplex = ReadField(m_settings, SETTINGS_FIELD(DuplexFlags));
  m_in.duplex = duplex & SettingsBit::DuplexOn;
  m_in.manualDuplex = duplex & SettingsBit::ManualDuplex;
  m_in.separator = duplex & SettingsBit::DuplexSeparator;
  const uint16_t booklet = ReadField(m_settings, SETTINGS_FIELD(BookletFlags));
  m_in.booklet = booklet & SettingsBit::BookletOn;
  // Kinds 2 and 3 are not valid settings; they bind like kind 1 rather than print nothing.
  m_in.bookletKind = ((booklet >> 2) & 0x3u) == 0 ? 0 : 1;
  m_in.pageInsert = ReadBit(m_settings, SettingsBit::PageInsertsOn);
  m_in.interleave = ReadBit(m_settings, SettingsBit::OhpInsertOn) && ReadBit(m_settings, SettingsBit::OhpInsertOption);
  const uint16_t fold = ReadField(m_settings, SETTINGS_FIELD(Staple));
  m_in.foldSets = (fold & SettingsBit::StapleOn) && (fold & 0xFFu) == 1;
  m_in.pagesPerSheet = std::max<uint32_t>(ReadField(m_settings, SETTINGS_FIELD(NupPages)), 1);
  m_in.foldSetLimit = modelrec::Value(model, modelrec::Model::FoldSetLimit);
  m_in.foldCountInStapleCount = modelrec::Value(model, modelrec::Model::StapleCountLimit) != 0;
  m_in.alwaysReverseFaceUp = modelrec::Value(model, modelrec::Model::FlagsC) & modelrec::ModelBit::FaceUpAlwaysReversed;
  const uint8_t language = setup ? ReadField(setup, SetupField::PdlId) : 0xFF;
  m_in.smart = (language == PdlLanguage::Zpdl && (setupFlags & SetupFlag::ZpdlSmartDuplex)) ||
               (language == PdlLanguage::PclXl && (setupFlags & SetupFlag::PclXlSmartDuplex));

  // The fold unit decides whether a cover prints an inner side before anything reads it.
  const bool foldUnit = modelrec::Value(model, modelrec::Model::FlagsF) & modelrec::ModelBit::BookletFoldUnit;
  if (pd && CoverOn() && foldUnit && m_in.booklet) SetCoverInnerSide(pd->IsCoverInsidePrinted());
  m_in.foldOutput = pd && pd->IsBookletStapled();

  const uint32_t flags = ReadField(m_settings, SETTINGS_FIELD(SettingFlags));
  const bool reverse = flags & SettingsBit::ReverseOrder;
  if (flags & SettingsBit::OutputBinFlag5)
    m_faceUp = (setupFlags & SetupFlag::FaceUpReverseOff) ? reverse : !reverse;
  else
    m_reverse = reverse;
}

PageOrderEntry* CPageOrder::Build(uint32_t* count, bool* problem, uint8_t* pageFlags, bool* sourcesChanged,
                                  const uint32_t* inputBins) {
  if (!m_settings) {
    debugmsg::Failure("CPageOrder::Build", "no driver settings");
    return nullptr;
  }
  delete[] m_result;
  m_result = nullptr;
  m_resultCount = 0;
  m_list.clear();
  m_in = Inputs{};
  m_coverOffset = m_secondCounter = 0;
  m_reverse = m_faceUp = m_problem = false;
  m_pagesPerSheetDone = m_bookletCoverDone = m_finalDirection = m_faceUpDone = m_reverseDone = false;
  m_pageFlags = pageFlags;
  m_inputBins = inputBins;
  m_sourcesChanged = pageFlags && sourcesChanged && *sourcesChanged;

  // A step that cannot get memory leaves no usable order: the whole build fails.
  try {
    ReadInputs();
    m_list.reserve(static_cast<size_t>(m_pageCount) * 2 + 8);
    for (uint32_t page = 1; page <= m_pageCount; ++page) m_list.push_back({page, OriginalFlags(page)});
    if (m_pageCount) RunSteps();
  } catch (const std::bad_alloc&) {
    debugmsg::CurrentException("CPageOrder::Build");
    m_list.clear();
    return nullptr;
  }

  if (problem) *problem = m_problem;
  if (!CopyResult()) {
    debugmsg::Failure("CPageOrder::Build", "out of memory", "result");
    return nullptr;
  }
  if (m_faceUp && !m_faceUpDone) FaceUpReversal();
  if (m_reverse && !m_reverseDone) std::reverse(m_result, m_result + m_resultCount);
  if (pageFlags && sourcesChanged) *sourcesChanged = m_sourcesChanged;
  if (count) *count = m_resultCount;
  MarkLastSheet();
  return m_result;
}

void CPageOrder::RunSteps() {
  const bool cover = CoverOn();
  const bool combined = m_in.duplex && ((m_in.pageInsert && cover) || (!m_in.booklet && (m_in.pageInsert || cover)));
  if (!combined) {
    const bool spreadsheet = m_job && NameContains(m_job->GetDocumentName(), 128, ".xls");
    if (m_in.pageInsert)
      PageInserts();
    else if (m_in.interleave && !spreadsheet)
      Interleave();
    else if (m_in.manualDuplex)
      ManualDuplex();
    else if (m_in.booklet)
      Booklet();
    if (m_in.pagesPerSheet > 1 && !m_pagesPerSheetDone) PagesPerSheet();
    if (CoverOn() && !m_bookletCoverDone) Covers();
  } else {
    if (cover) {
      SetCoverInnerSide(m_in.duplex && (CoverSide(3) || CoverSide(4)));
      FrontCoverStep();
      if (FrontAndBackCovers()) ClearBackCoverPageFlags();
    }
    if (m_in.pageInsert)
      PageInserts();
    else
      InputBinBlanks(1, m_pageCount);
    if (cover && FrontAndBackCovers()) BackCoverStep();
    m_finalDirection = true;
  }
  if (!m_finalDirection && m_in.duplex && m_faceUp) InputBinBlanks(1, m_pageCount);
  if (m_in.duplex && (m_list.size() % 2) != (m_coverOffset % 2) &&
      !(CoverOn() && CoverInnerSide() && FrontAndBackCovers()))
    AppendBlank();
}

bool CPageOrder::CopyResult() {
  const size_t n = m_list.size();
  m_result = new (std::nothrow) PageOrderEntry[std::max<size_t>(n, 1)]();
  if (!m_result) return false;
  const uint32_t mask = kResultFlags | ((m_in.smart || m_in.manualDuplex) ? kPageOrderLastPage : 0u);
  for (size_t i = 0; i < n; ++i) m_result[i] = {m_list[i].page, m_list[i].flags & mask};
  m_resultCount = static_cast<uint32_t>(n);
  return true;
}

// Reversed face-up output keeps each duplex sheet's front before its back: adjacent entries
// are exchanged again, from the first entry that begins a sheet after the reversal. Insert
// sheets of the single-sided insert modes print one side and are passed over.
void CPageOrder::FaceUpReversal() {
  PageOrderEntry* r = m_result;
  const size_t n = m_resultCount;
  std::reverse(r, r + n);
  if (!m_in.duplex) return;
  const bool cover = CoverOn() && !CoverInnerSide();
  const bool inserts = m_in.pageInsert && !ReadBit(m_settings, SettingsBit::InsertSourcePrinted);
  const size_t coverStart = FrontCoverOnly() ? 0 : 1;
  size_t i = cover ? coverStart : 0;
  while (i + 1 < n) {
    if (inserts && (r[i].flags & kPageOrderInsertSheet)) {
      ++i;
      continue;
    }
    std::swap(r[i], r[i + 1]);
    i += 2;
  }
}

void CPageOrder::MarkLastSheet() {
  if (m_in.booklet || m_resultCount == 0) return;
  const bool coverRule = CoverOn() && !CoverInnerSide() && (FrontAndBackCovers() || (FrontCoverOnly() && m_faceUp));
  const bool last = m_resultCount == 1 || !m_in.duplex || coverRule;
  m_result[last ? m_resultCount - 1 : m_resultCount - 2].flags |= kPageOrderLastSheet;
}

void CPageOrder::InsertBlank(size_t at, uint32_t flags) {
  m_list.insert(m_list.begin() + static_cast<std::ptrdiff_t>(std::min(at, m_list.size())), PageOrderEntry{0, flags});
}

size_t CPageOrder::FindPage(uint32_t page) const {
  if (page == 0) return m_list.size();
  for (size_t i = 0; i < m_list.size(); ++i)
    if (m_list[i].page == page) return i;
  return m_list.size();
}

bool CPageOrder::PageFlag(uint32_t page) const {
  return m_pageFlags && page >= 1 && page <= m_pageCount && m_pageFlags[page - 1];
}

void CPageOrder::ClearPageFlag(uint32_t page) {
  if (!PageFlag(page)) return;
  m_pageFlags[page - 1] = 0;
  m_sourcesChanged = true;
}

uint32_t CPageOrder::OriginalFlags(uint32_t page) const {
  if (!(m_in.smart || m_in.manualDuplex) || page == 0) return 0;
  return (page == m_pageCount || m_in.pagesPerSheet >= m_pageCount) ? kPageOrderLastPage : 0u;
}

void CPageOrder::TakePages(const std::vector<uint32_t>& pages) {
  m_list.assign(pages.size(), PageOrderEntry{0, 0});
  for (size_t i = 0; i < pages.size(); ++i) m_list[i] = {pages[i], OriginalFlags(pages[i])};
}

PageOrderEntry* CPageOrder::GetOrder() {
  if (!m_result) return nullptr;
  auto* copy = new (std::nothrow) PageOrderEntry[std::max<uint32_t>(m_resultCount, 1)];
  if (copy) std::copy_n(m_result, m_resultCount, copy);
  return copy;
}
