// Special sheets of the ZPDL page flow: cover and insert sheets (their paper source or media
// type, simplex when nothing is printed on their back), the interleave sheets and separators
// of transparencies, and the page device those sheets change and give back afterwards.
#include <cstring>
#include <string>

#include "PdlZpdl.h"
#include "fsmain/DriverSettingsLayout.h"
#include "jobcontrol/JobView.h"
#include "pdlkit/PageEntry.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/ModelRecordLayout.h"
#include "umcore/ApiPrintJob.h"

namespace {

constexpr const char* kSheetFeatureEnd = "}EF\n%%EndFeature\n";
// Media codes of the sheet's own media type: none named after a paper source, and none at all.
constexpr uint16_t kMediaUnspecified = 290;
constexpr uint16_t kMediaNoType = 512;
constexpr uint16_t kMediaTransparency = 2;

}  // namespace

// The page device stored at the first page, set again: the media and source of a special
// sheet end here. The writer's pattern cache and state do not survive it.
void CPdlZpdl::OpenPageDevice() {
  jobview::JobView view(m_job);
  Put("PageDevice setpagedevice\n");
  m_printer->ClearPatterns(0);
  m_printer->ResetState();
  if (view.ModelBit(modelrec::ModelBit::CmykProcessingMode)) {
    Put("%%BeginFeature: *CMYK Processing Mode \nBF{\n");
    const uint32_t mode = (view.Setting(SETTINGS_FIELD(ImageFlags)) >> SettingsBit::CmykModeShift) & 3;
    if (mode == 1) Put("  <</InternalColorMode 0>> SP\n");
    if (mode == 2) Put("  <</InternalColorMode 2>> SP\n");
    Put(kSheetFeatureEnd);
  }
}

void CPdlZpdl::StorePageDevice() { Put("ZOZAVOZU /PageDevice currentpagedevice put\n"); }

// The paper in points, shorter side first, with the page's orientation or without it.
void CPdlZpdl::WritePageSizeFeature(bool withOrientation) {
  jobview::JobView view(m_job);
  CApiPrinterData* data = view.Data();
  const uint32_t* geometry = m_job->GetSheetFlags();
  const int index = geometry ? static_cast<int>((*geometry & kSheetOrientationMask) >> kSheetOrientationShift) : 0;
  int32_t size[2] = {m_paperWidth, m_paperHeight};
  if (data) data->GetPhysicalPaperSize(size, index);
  const bool portraitPaper = size[0] < size[1];
  const int shortSide = MulDiv(portraitPaper ? size[0] : size[1], 72, m_resolutionX);
  const int longSide = MulDiv(portraitPaper ? size[1] : size[0], 72, m_resolutionY);
  Put("%%BeginFeature: *PageSize\nBF{\n");
  if (withOrientation) {
    const bool forcedPortrait = view.Setting(SETTINGS_FIELD(LongPaperFlag)) != 0;
    const bool portrait = forcedPortrait || !data || data->GetOrientation(index) == kPortrait;
    PutF("  <</Policies <</PageSize 7>> /PageSize [%d %d] /Orientation %d /ImagingBBox n>> SP\n", shortSide, longSide,
         portrait ? 0 : 1);
  } else {
    PutF("  <</Policies <</PageSize 7>> /PageSize [%d %d] /ImagingBBox n>> SP\n", shortSide, longSide);
  }
  Put(kSheetFeatureEnd);
}

// The English name of a media type or input bin record; empty when it cannot be looked up.
std::string CPdlZpdl::MediaTypeName(const ModelCapabilityRecord* media) {
  jobview::JobView view(m_job);
  CApiPrinterData* data = view.Data();
  std::string name;
  if (!data || !media) return name;
  WCHAR wide[80] = {};
  if (data->LoadString(modelrec::Value(media, modelrec::MediaType::StringId), wide, 79, nullptr, true) == -1) return name;
  for (size_t i = 0; i < 79 && wide[i]; ++i) name += static_cast<char>(wide[i] & 0xFF);
  return name;
}

bool CPdlZpdl::IsSpreadsheetDocument() {
  const WCHAR* name = m_job->GetDocumentName();
  if (!name) return false;
  std::string narrow;
  for (size_t i = 0; i < 128 && name[i]; ++i) narrow += static_cast<char>(name[i] & 0xFF);
  return narrow.find(".xls") != std::string::npos;
}

// A cover or insert sheet takes its own paper source or media type; a sheet without a printed
// back goes simplex. Outside such sheets, the smart-duplex first sheet is announced simplex.
void CPdlZpdl::WriteSpecialSheet(uint64_t pageEntry) {
  jobview::JobView view(m_job);
  using namespace SettingsBit;
  const bool cover = pdlkit::HasPageEntryFlag(pageEntry, pdlkit::kEntryCover);
  const bool insert = pdlkit::HasPageEntryFlag(pageEntry, pdlkit::kEntryPageInsert);
  if ((!cover && !insert) || (m_state & kBackKeepsDevice)) {
    if (m_simplexFirstSheet && !(m_state & kBackKeepsDevice)) WriteDuplexFeature();
    return;
  }
  bool bySource = false, backFollows = false;
  uint16_t code = 0;
  if (!cover) {
    bySource = view.SettingsFlag(InsertSourceIsBin);
    code = bySource ? static_cast<uint16_t>(view.Setting(SETTINGS_FIELD(PageInsertBinSource)) >> BinSourceShift)
                    : static_cast<uint16_t>(view.Setting(SETTINGS_FIELD(PageInsertMediaSource)) >> InsertMediaTypeShift);
    backFollows = view.SettingsFlag(InsertSourcePrinted);
  } else {
    bySource = view.SettingsFlag(CoverSourceIsBin);
    code = bySource ? static_cast<uint16_t>(view.Setting(SETTINGS_FIELD(CoverBinSource)) >> BinSourceShift)
                    : static_cast<uint16_t>(view.Setting(SETTINGS_FIELD(CoverMediaSource)) >> CoverMediaTypeShift);
    backFollows = view.SettingsFlag(CoverInsidePrinted);
  }
  if (backFollows) m_state |= kBackFollows;
  if (!bySource) {
    CApiPrinterData* data = view.Data();
    WriteMediaTypeFeature(code, MediaTypeName(data ? data->FindMediaTypeByValue(code) : nullptr).c_str());
  } else {
    WriteInputSlotFeature(code, cover ? "CoverMode" : "PageInsert", true);
    WritePageSizeFeature(false);
    if (view.ModelBit(modelrec::ModelBit::UserMediaType))
      WriteMediaTypeFeature(kMediaUnspecified, "Unspecified");
    else
      WriteMediaTypeFeature(kMediaNoType, "");
  }
  const bool duplexSheet = (view.SettingsFlag(DuplexApplies) && view.SettingsFlag(DuplexOn)) ||
                           (view.SettingsFlag(BookletBit1) && view.SettingsFlag(BookletOn));
  if (!backFollows && duplexSheet) {
    PutF("%%%%BeginFeature: *Simplex (%s)\nBF{\n",
         pdlkit::HasPageEntryFlag(pageEntry, pdlkit::kEntryCoverName) ? "Cover" : "Page Insert");
    Put("  & ` f setduplexmode E\n");
    Put(kSheetFeatureEnd);
  }
  m_state |= kSpecialSheet;
  if (pdlkit::HasPageEntryFlag(pageEntry, pdlkit::kEntryLastSheet)) m_state |= kKeepDeviceOnce;
}

// The media of a separator or interleave sheet: its media type, or its paper source (with the
// media type of a named source on models that have one).
void CPdlZpdl::WriteSeparatorMedia(const char* slotName, bool unspecified) {
  jobview::JobView view(m_job);
  using namespace SettingsBit;
  if (view.SettingsFlag(OhpSourceIsBin)) {
    WriteInputSlotFeature(static_cast<uint16_t>(view.Setting(SETTINGS_FIELD(OhpInsertBinSource)) >> BinSourceShift),
                          slotName, true);
    if (unspecified && view.ModelBit(modelrec::ModelBit::UserMediaType))
      WriteMediaTypeFeature(kMediaUnspecified, "Unspecified");
  } else {
    const uint16_t code = static_cast<uint16_t>(view.Setting(SETTINGS_FIELD(OhpInsertMediaSource)) >> OhpMediaTypeShift);
    CApiPrinterData* data = view.Data();
    WriteMediaTypeFeature(code, MediaTypeName(data ? data->FindMediaTypeByValue(code) : nullptr).c_str());
  }
}

// A separator sheet of its own: its media, the colour comments, the sheet printed.
void CPdlZpdl::WriteSeparatorSheet() {
  if (m_colorFlags & kCountColour) {
    WritePaperSizeComment();
    WritePageColorComment();
  }
  m_printer->ShowPage();
}

// Transparencies interleaved with paper, or a separator sheet ahead of each transparency.
void CPdlZpdl::WriteInterleaveMedia(uint64_t) {
  jobview::JobView view(m_job);
  using namespace SettingsBit;
  if (!view.SettingsFlag(OhpInsertOn)) return;
  const bool separatorFirst = view.SettingsFlag(OutputBinFlag5);
  CApiPrinterData* data = view.Data();
  if (view.SettingsFlag(OhpInsertOption)) {
    const bool interleaveSheet = ((m_pageNumber % 2) == 0) != separatorFirst;
    if (interleaveSheet) {
      WriteSeparatorMedia("InterleavingPrint", true);
    } else if (m_pageNumber != 1) {
      if (IsSpreadsheetDocument()) {
        WriteMediaTypeFeature(kMediaTransparency, MediaTypeName(data ? data->GetCurrentMediaType() : nullptr).c_str());
      } else {
        OpenPageDevice();
        StorePageDevice();
      }
    }
    return;
  }
  if (separatorFirst) {
    WriteSeparatorMedia("TransparencyMode", false);
    WriteSeparatorSheet();
    if (IsSpreadsheetDocument()) {
      WriteMediaTypeFeature(kMediaTransparency, MediaTypeName(data ? data->GetCurrentMediaType() : nullptr).c_str());
    } else {
      OpenPageDevice();
      StorePageDevice();
    }
  } else if (IsSpreadsheetDocument()) {
    WriteMediaTypeFeature(kMediaTransparency, MediaTypeName(data ? data->GetCurrentMediaType() : nullptr).c_str());
  }
}

// After the page trailer: the separator behind a transparency, and the end of a cover or
// insert sheet. Answers whether the page device was set again.
bool CPdlZpdl::EndSpecialSheet() {
  jobview::JobView view(m_job);
  using namespace SettingsBit;
  bool opened = false;
  if (view.SettingsFlag(OhpInsertOn) && !view.SettingsFlag(OhpInsertOption) && !view.SettingsFlag(OutputBinFlag5)) {
    WriteSeparatorMedia("TransparencyMode", true);
    WriteSeparatorSheet();
    OpenPageDevice();
    StorePageDevice();
    opened = true;
  }
  if (m_state & kSpecialSheet) {
    if (!(m_state & kBackFollows)) {
      if (m_state & kKeepDeviceOnce) {
        m_state &= ~kKeepDeviceOnce;
      } else {
        OpenPageDevice();
        StorePageDevice();
        opened = true;
      }
      m_state &= ~(kSpecialSheet | kBackKeepsDevice);
    } else {
      m_state &= ~kBackFollows;
      m_state |= kBackKeepsDevice;
    }
  }
  return opened;
}
