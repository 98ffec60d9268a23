// Covers, inserted pages and interleaved transparency sheets: the page-insert and
// interleaving options, and the parameters that say where the extra sheets come from (a tray
// or a media type, as bare option names) and which pages get an insert.
#include <cstdio>

#include "DevModeToTicketWriters.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ApiPrinterData.h"
#include "printschema/PrintSchemaKeywords.h"

using namespace printschema;

namespace {

// The start positions of the source and media lookups: "Cassette" and "Plain".
constexpr uint8_t kCassettePosition = 2;
// Both positions are indexes into the keyword option tables, kInputBinOptions and
// kMediaTypeOptions, and must follow any reordering of those.
constexpr uint8_t kPlainPosition = 1;
// The insertion page list, written as "%d" and at most nine ",%d".
constexpr size_t kInsertPageCount = 10;
// Ten numbers of three digits, nine commas and the terminator take 40 characters, so such a list
// fits whole with one to spare. Longer numbers would need a larger value.
constexpr size_t kInsertPageChars = 41;

// Where extra sheets come from: a tray by its input-bin code when the source word chooses
// one and the media word does not, else a media type by its code.
const WCHAR* SourceName(CApiPrinterData* printer, uint16_t media, bool byMediaType, uint32_t mediaShift, uint16_t source,
                        bool bySource) {
  // Both positions start at a valid entry, so the table access at the end has an index even when
  // no lookup runs. With neither flag set the result is the Plain media type.
  uint8_t sourcePosition = kCassettePosition;
  uint8_t mediaPosition = kPlainPosition;
  bool privateName = false;
  const ModelCapabilityRecord* model = dm2pt::ModelOf(printer);
  if (byMediaType) {
    // The type code sits above the flag bits of the media word, and the shift drops those. Each
    // kind of extra sheet has its own shift, which is why the caller passes it in.
    mediaPosition = MediaTypeKeywordIndex(static_cast<uint32_t>(media) >> mediaShift, &privateName, model,
                                          printer ? printer->GetSetupData() : nullptr);
  } else if (bySource) {
    sourcePosition = InputBinKeywordIndex(static_cast<uint32_t>(source) >> SettingsBit::BinSourceShift,
                                          kCassettePosition, &privateName, model);
  }
  return bySource ? kInputBinOptions[sourcePosition] : kMediaTypeOptions[mediaPosition];
}

// Shared by the four cover parameters. The back flag only decides whether the parameter is
// written: front and back read the same two source words, so when both are written they name the
// same source.
HRESULT WriteCoverSource(const dm2pt::ParameterRequest& request, const WCHAR* name, bool back) {
  const uint8_t* settings = dm2pt::SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  const uint32_t cover = ReadField(settings, SETTINGS_FIELD(CoverFlags));
  // CoverBack implies a front cover too. With CoverOn and CoverBack both parameters are written,
  // with CoverOn and CoverFrontOnly just the front one, and with CoverOn clear neither.
  const bool written = (cover & SettingsBit::CoverOn) &&
                       (back ? (cover & SettingsBit::CoverBack) != 0
                             : (cover & (SettingsBit::CoverFrontOnly.mask | SettingsBit::CoverBack.mask)) != 0);
  if (!written) return S_OK;
  const uint16_t media = ReadField(settings, SETTINGS_FIELD(CoverMediaSource));
  const uint16_t source = ReadField(settings, SETTINGS_FIELD(CoverBinSource));
  return dm2pt::WriteStringInit(
      request, kKeywordsNamespace, name,
      SourceName(request.printer, media, media & SettingsBit::CoverSourceByMediaType, SettingsBit::CoverMediaTypeShift,
                 source, source & SettingsBit::CoverSourceIsBin));
}

}  // namespace

namespace dm2pt {

HRESULT WritePageInsert(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  const uint32_t insert = ReadField(settings, SETTINGS_FIELD(PageInsertFlags));
  const bool front = insert & SettingsBit::PageInsertPrintFront;
  const bool back = insert & SettingsBit::PageInsertPrintBack;
  // The two side bits count only while inserts are on. On with neither side printed is a blank
  // insert, which differs from no insert at all.
  const WCHAR* name = !(insert & SettingsBit::PageInsertsOn) ? u"NoPageInsert"
                      : front && back                       ? u"PrintBoth"
                      : front                               ? u"PrintFront"
                      : back                                ? u"PrintBack"
                                                            : u"BlankPageInsert";
  return FindOption(request, kPrivateNamespace, name, option);
}

HRESULT WriteTransparencyInterleaving(const FeatureRequest& request, IXMLDOMElement** option) {
  *option = nullptr;
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  const uint32_t word = ReadField(settings, SETTINGS_FIELD(OhpInsertFlags));
  // The backing bit is consulted only while interleaving is on; on without it means blank sheets.
  const WCHAR* name = !(word & SettingsBit::OhpInsertOn)       ? u"NoInterleaving"
                      : (word & SettingsBit::OhpPrintBacking) ? u"PrintBacking"
                                                              : u"BlankInterleaving";
  return FindOption(request, kPrivateNamespace, name, option);
}

// The job and document versions of a cover parameter differ in name alone, so the two carry the
// same value for the same settings.
HRESULT WriteJobCoverFrontSource(const ParameterRequest& request) {
  return WriteCoverSource(request, u"JobPrimaryCoverFrontSource", false);
}
HRESULT WriteDocumentCoverFrontSource(const ParameterRequest& request) {
  return WriteCoverSource(request, u"DocumentCoverFrontSource", false);
}
HRESULT WriteJobCoverBackSource(const ParameterRequest& request) {
  return WriteCoverSource(request, u"JobPrimaryCoverBackSource", true);
}
HRESULT WriteDocumentCoverBackSource(const ParameterRequest& request) {
  return WriteCoverSource(request, u"DocumentCoverBackSource", true);
}

HRESULT WritePageInsertMedia(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  // Tests the same switch as WritePageInsert, so a source is named only when that option is
  // something other than NoPageInsert.
  if (!(ReadField(settings, SETTINGS_FIELD(PageInsertFlags)) & SettingsBit::PageInsertsOn)) return S_OK;
  const uint16_t media = ReadField(settings, SETTINGS_FIELD(PageInsertMediaSource));
  const uint16_t source = ReadField(settings, SETTINGS_FIELD(PageInsertBinSource));
  return WriteStringInit(request, kPrivateNamespace, u"JobPageInsertMedia",
                         SourceName(request.printer, media, media & SettingsBit::InsertSourceByMediaType,
                                    SettingsBit::InsertMediaTypeShift, source, source & SettingsBit::InsertSourceIsBin));
}

// Unpacks ten page numbers from four words, drops those too low to take an insert, and writes the
// rest as comma-separated text in stored order. The numbers are neither sorted nor checked for
// duplicates.
HRESULT WritePageInsertPages(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  const uint32_t insert = ReadField(settings, SETTINGS_FIELD(PageInsertFlags));
  if (!(insert & SettingsBit::PageInsertsOn)) return S_OK;
  // Three numbers in the insert word from bit 3, three in each of the next two words, one in
  // the last.
  uint32_t pages[kInsertPageCount];
  // Read as three separate elements because no page number straddles two words; each is unpacked
  // on its own below.
  const uint32_t words[3] = {ReadField(settings, SETTINGS_ELEMENT(PageInsertPages, 0)),
                             ReadField(settings, SETTINGS_ELEMENT(PageInsertPages, 1)),
                             ReadField(settings, SETTINGS_ELEMENT(PageInsertPages, 2))};
  using SettingsBit::InsertPageBits;
  using SettingsBit::InsertPageMask;
  // Slot i lies i * InsertPageBits above the first, so the three sit side by side. The mask
  // removes the switch and side bits and the neighbouring numbers.
  for (uint32_t i = 0; i < 3; ++i) pages[i] = (insert >> (SettingsBit::InsertPagesFirstShift + i * InsertPageBits)) & InsertPageMask;
  for (uint32_t i = 0; i < 3; ++i) pages[3 + i] = (words[0] >> (i * InsertPageBits)) & InsertPageMask;
  for (uint32_t i = 0; i < 3; ++i) pages[6 + i] = (words[1] >> (i * InsertPageBits)) & InsertPageMask;
  // The last word gives only its lowest number, which completes the ten slots.
  pages[9] = words[2] & InsertPageMask;
  // With the front cover printed on both sides, page 2 is the cover's back: no insert there.
  const uint32_t cover = ReadField(settings, SETTINGS_FIELD(CoverOptions));
  // The limit also drops empty slots, since 0 is below it either way. Stored numbers 5, 0, 2, 7
  // and then zeros give "5,2,7" with the limit at 2, and "5,7" with a front cover printed on both
  // sides.
  const uint32_t lowest =
      (cover & SettingsBit::FrontCoverPrintFront) && (cover & SettingsBit::FrontCoverPrintBack) ? 3 : 2;
  // Formatted as char first, because snprintf writes char and the parameter takes WCHAR text.
  char narrow[kInsertPageChars];
  int n = std::snprintf(narrow, sizeof narrow, "%u", pages[0]);
  // snprintf returns the length it wanted, which can exceed the buffer. Testing n before each
  // append keeps the write position inside the buffer and stops the size subtraction from wrapping
  // round; once the buffer is full, later numbers are left out.
  for (size_t i = 1; i < kInsertPageCount; ++i)
    if (pages[i] >= lowest && n >= 0 && static_cast<size_t>(n) < sizeof narrow)
      n += std::snprintf(narrow + n, sizeof narrow - static_cast<size_t>(n), ",%u", pages[i]);
  WCHAR text[kInsertPageChars];
  size_t i = 0;
  // Digits and commas widen one to one, so a buffer of the same count is enough. The loop stops at
  // the terminator, which therefore has to be added afterwards.
  for (; narrow[i]; ++i) text[i] = static_cast<WCHAR>(narrow[i]);
  text[i] = 0;
  return WriteStringInit(request, kPrivateNamespace, u"JobPageInsertPageDescription", text);
}

HRESULT WriteInterleavingMedia(const ParameterRequest& request) {
  const uint8_t* settings = SettingsOf(request.devmode);
  if (!settings) return S_FALSE;
  // Depends only on the interleaving switch: the sheets need a source whether they are blank or
  // printed.
  if (!(ReadField(settings, SETTINGS_FIELD(OhpInsertFlags)) & SettingsBit::OhpInsertOn)) return S_OK;
  const uint16_t media = ReadField(settings, SETTINGS_FIELD(OhpInsertMediaSource));
  const uint16_t source = ReadField(settings, SETTINGS_FIELD(OhpInsertBinSource));
  return WriteStringInit(request, kPrivateNamespace, u"JobTransparencyInterleavingMedia",
                         SourceName(request.printer, media, media & SettingsBit::OhpSourceByMediaType,
                                    SettingsBit::OhpMediaTypeShift, source, source & SettingsBit::OhpSourceIsBin));
}

}  // namespace dm2pt
