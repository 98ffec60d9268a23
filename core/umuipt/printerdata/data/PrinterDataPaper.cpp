// The two current paper sizes of the printer data: the page size (the document's paper) and
// the print size (the sheet printed on), resolved from the driver settings record's items
// into paper records of the model or custom paper records, with their geometry copied into
// the driver settings record.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelPaper.h"
#include "printerdata/CustomPaperList.h"
#include "printerdata/HostProcess.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PclLogicalPage.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"

namespace {

using modelrec::kCatPaper;
using modelrec::kCatPaperExtra;
namespace Paper = modelrec::Paper;

constexpr size_t kGeometryBytes = Paper::kGeometryWords * sizeof(uint16_t);
static_assert(kGeometryBytes == sizeof(DriverSettingsFields::PaperMetrics));

// Custom paper entries of the settings record: 0 the page size, 1 the print size.
constexpr size_t kPageCustom = 0, kPrintCustom = 1;

constexpr int16_t kFirstCustomCode = 296;

bool IsPellorCustom(const DriverSettingsRecord* settings, size_t entry) {
  const char* name = FieldText(settings, CUSTOM_PAPER_FIELD(entry, name));
  return strnlen(name, sizeof(CustomPaperEntry::name)) == 12 && std::memcmp(name, "PellorCustom", 12) == 0;
}

// A custom entry's size as the custom paper record takes it.
uint16_t CustomWidth(const DriverSettingsRecord* settings, size_t entry) {
  return static_cast<uint16_t>(ReadField(settings, CUSTOM_PAPER_FIELD(entry, width)));
}
uint16_t CustomLength(const DriverSettingsRecord* settings, size_t entry) {
  return static_cast<uint16_t>(ReadField(settings, CUSTOM_PAPER_FIELD(entry, length)));
}

// Applications whose user-defined paper size is not taken (they pass sizes of their own).
bool IsSizeIgnoringApplication() { return hostprocess::ThisProcessIs(hostprocess::kPhotoPrinting); }

}  // namespace

// The DEVMODE's paper fields, wide or ANSI by the environment kind.
struct CPrinterData::PaperFields {
  SHORT* paperSize = nullptr;
  SHORT* paperWidth = nullptr;
  SHORT* paperLength = nullptr;
  bool ok() const { return paperSize != nullptr; }
};

CPrinterData::PaperFields CPrinterData::DevModePaperFields() {
  PaperFields f;
  if (m_nEnvironmentKind == kEnvironmentWin9x) {
    if (DEVMODEA* dm = GetDevModeA()) f = {&dm->dmPaperSize, &dm->dmPaperWidth, &dm->dmPaperLength};
  } else if (DEVMODEW* dm = GetDevMode()) {
    f = {&dm->dmPaperSize, &dm->dmPaperWidth, &dm->dmPaperLength};
  }
  return f;
}

void CPrinterData::DefaultPaperSize(uint16_t* width, uint16_t* length) {
  uint16_t language = GetUILanguage();
  bool letter = language == 0x409 || language == 0x1009 || language == 0xC0C;
  *width = letter ? 2159 : 2100;
  *length = letter ? 2794 : 2970;
}

uint8_t CPrinterData::PaperGeometryVariant() {
  SetupData* setup = GetSetupData();
  uint8_t variant = setup ? ReadField(setup, SetupField::PdlId) : 0;
  ModelRecord* model = GetModelInfo();
  if (variant == 0 && setup && model && (ReadField(model, modelrec::Model::FlagsC) & modelrec::ModelBit::PaperExtrasVariant) &&
      ReadBit(setup, PclXlOption::PrintArea))
    variant = 6;
  return variant;
}

void CPrinterData::ApplyPaperExtras(ModelCapabilityRecord* paper, uint16_t code) {
  uint8_t variant = PaperGeometryVariant();
  namespace PaperExtra = modelrec::PaperExtra;
  int count = CountCapabilities(kCatPaperExtra);
  for (int i = 0; i < count; ++i) {
    ModelCapabilityRecord* extra = FindCapability(kCatPaperExtra, static_cast<uint16_t>(i));
    if (!extra) break;
    // The variant is a 16-bit PDL id: one whose high byte is set is not this variant.
    if (ReadField(extra, PaperExtra::Variant) == variant && ReadField(extra, PaperExtra::PaperCode) == code) {
      std::memcpy(FieldBytes(paper, Paper::PortraitLeft), FieldBytes(extra, PaperExtra::Replacement),
                  PaperExtra::kReplacementWords * sizeof(uint16_t));
      break;
    }
  }
  KeepPclGeometry(paper, code, variant);
}

void CPrinterData::KeepPclGeometry(ModelCapabilityRecord* paper, uint16_t code, uint8_t variant) {
  const ModelRecord* model = GetModelInfo();
  if ((variant != PdlLanguage::Pcl && variant != PdlLanguage::Pcl5e) || !model) return;
  uint16_t geometry[Paper::kGeometryWords];
  std::memcpy(geometry, FieldBytes(paper, Paper::Geometry), kGeometryBytes);
  pclpage::KeepInsideLogicalPage(geometry, static_cast<int16_t>(code), ReadField(model, modelrec::Model::DpiX));
  std::memcpy(FieldBytes(paper, Paper::Geometry), geometry, kGeometryBytes);
}

ModelCapabilityRecord* CPrinterData::GetCurrentPaperSize() {
  DriverSettingsRecord* settings = GetDriverSettings();
  PaperFields dm = DevModePaperFields();
  if (!settings || !dm.ok()) return nullptr;
  uint16_t w = 0, l = 0;
  if (*dm.paperSize == DMPAPER_USER) {
    if (!IsSizeIgnoringApplication()) {
      w = static_cast<uint16_t>(*dm.paperWidth);
      l = static_cast<uint16_t>(*dm.paperLength);
    }
    if (!w || !l) {
      DefaultPaperSize(&w, &l);
      *dm.paperWidth = static_cast<SHORT>(w);
      *dm.paperLength = static_cast<SHORT>(l);
    }
  }
  int n = CountCapabilities(kCatPaper);
  uint16_t k = ReadField(settings, SETTINGS_FIELD(PrintSizeIndex));
  if (k >= n || (w && l)) {
    m_wPrintSizeItem = k;
    return BuildCustomPaperRecord(true, w, l, k - n);
  }
  if (!m_pPrintSizePaper || m_wPrintSizeItem != k) {
    ModelCapabilityRecord* paper = FindCapability(kCatPaper, k);
    if (!paper) return nullptr;
    m_pPrintSizePaper = paper;
    ApplyPaperExtras(paper, ReadField(paper, Paper::Code));
    settingsmodel::SetPrintSizeGeometry(settings, FieldBytes(paper, Paper::Geometry));
    m_wPrintSizeItem = k;
  }
  return m_pPrintSizePaper;
}

ModelCapabilityRecord* CPrinterData::GetCurrentPageSize() {
  DriverSettingsRecord* settings = GetDriverSettings();
  PaperFields dm = DevModePaperFields();
  if (!settings || !dm.ok()) return nullptr;
  int n = CountCapabilities(kCatPaper);
  uint16_t w = 0, l = 0;
  int16_t code = *dm.paperSize;
  if (code < kFirstCustomCode && code != DMPAPER_USER) {
    for (uint16_t item = 0;; ++item) {
      ModelCapabilityRecord* paper = FindCapability(kCatPaper, item);
      if (!paper) break;
      if (static_cast<int16_t>(ReadField(paper, Paper::Code)) == code) {
        if (m_pPageSizePaper) settingsmodel::SetPageSizeGeometry(settings, FieldBytes(m_pPageSizePaper, Paper::Geometry));
        settingsmodel::SetPaperSize(settings, item);
        break;
      }
    }
  } else {
    if (!(IsSizeIgnoringApplication() && code == DMPAPER_USER)) {
      w = static_cast<uint16_t>(*dm.paperWidth);
      l = static_cast<uint16_t>(*dm.paperLength);
    }
    if ((!w || !l) && code == DMPAPER_USER) {
      DefaultPaperSize(&w, &l);
      *dm.paperWidth = static_cast<SHORT>(w);
      *dm.paperLength = static_cast<SHORT>(l);
    }
    if ((!w || !l) && code > 315) {
      DefaultPaperSize(&w, &l);
      *dm.paperWidth = static_cast<SHORT>(w);
      *dm.paperLength = static_cast<SHORT>(l);
      *dm.paperSize = w == 2159 ? DMPAPER_LETTER : DMPAPER_A4;
    }
    if (*dm.paperSize != DMPAPER_USER && *dm.paperSize >= kFirstCustomCode)
      settingsmodel::SetPaperSize(settings, static_cast<uint16_t>(n + (*dm.paperSize - kFirstCustomCode)));
  }
  uint16_t k = ReadField(settings, SETTINGS_FIELD(PaperSizeIndex));
  if (k < n && (!w || !l)) {
    if (!m_pPageSizePaper || m_wPageSizeItem != k) {
      ModelCapabilityRecord* paper = FindCapability(kCatPaper, k);
      if (!paper) return nullptr;
      m_pPageSizePaper = paper;
      ApplyPaperExtras(paper, static_cast<uint16_t>(*dm.paperSize));
      settingsmodel::SetPageSizeGeometry(settings, FieldBytes(paper, Paper::Geometry));
      m_wPageSizeItem = k;
    }
    return m_pPageSizePaper;
  }
  m_wPageSizeItem = k;
  return BuildCustomPaperRecord(false, w, l, k - n);
}

uint16_t CPrinterData::FindPaperIndex(const ModelCapabilityRecord* record) {
  if (!record) return 0;
  uint16_t code = ReadField(record, modelrec::PaperQuery::Code);
  for (uint16_t item = 0;; ++item) {
    ModelCapabilityRecord* paper = FindCapability(kCatPaper, item);
    if (!paper) return 0;
    if (ReadField(paper, Paper::Code) == code) return item;
  }
}

ModelCapabilityRecord* CPrinterData::BuildCustomPaperRecord(bool printSize, uint16_t w, uint16_t l, int32_t index) {
  ModelRecord* model = GetModelInfo();
  DriverSettingsRecord* settings = GetDriverSettings();
  if (!model || !settings) return nullptr;
  if (!GetCurrentResolution()) {
    WriteField(settings, SETTINGS_FIELD(ModelResolutionCode), ReadField(model, modelrec::Model::DefaultResolutionItem));
    if (!GetCurrentResolution()) return nullptr;
  }
  PaperFields dm = DevModePaperFields();
  // A count above what a signed count holds reads as none, as a negative one always has.
  const uint32_t stored = custompaperlist::ReadCount(this);
  const int32_t count = stored > static_cast<uint32_t>(INT32_MAX) ? 0 : static_cast<int32_t>(stored);
  // A size given by the DEVMODE (a user size, or a custom code with a size of its own) is
  // taken as it stands.
  bool available = (count > 0 && index < count) || (dm.ok() && w && l);
  if (!available) DefaultPaperSize(&w, &l);

  auto install = [&](std::unique_ptr<BYTE[]>& record, bool printGeometry) -> ModelCapabilityRecord* {
    auto* paper = reinterpret_cast<ModelCapabilityRecord*>(record.get());
    (printSize ? m_pPrintSizePaper : m_pPageSizePaper) = paper;
    if (printGeometry) settingsmodel::SetPrintSizeGeometry(settings, FieldBytes(record.get(), Paper::Geometry));
    else settingsmodel::SetPageSizeGeometry(settings, FieldBytes(record.get(), Paper::Geometry));
    return paper;
  };

  if (printSize && IsPellorCustom(settings, kPrintCustom)) {
    if (!FillCustomPaperRecord(m_pCustomPrintPaper, CustomWidth(settings, kPrintCustom), CustomLength(settings, kPrintCustom), 0))
      return nullptr;
    return install(m_pCustomPrintPaper, true);
  }
  if (IsPellorCustom(settings, kPageCustom)) {
    if (!FillCustomPaperRecord(m_pCustomPagePaper, CustomWidth(settings, kPageCustom), CustomLength(settings, kPageCustom), 0))
      return nullptr;
    return install(m_pCustomPagePaper, false);
  }
  if (!w || !l) {
    if (count == 0) {
      // Neither record may stay cached once it is freed.
      if (m_pPrintSizePaper == reinterpret_cast<ModelCapabilityRecord*>(m_pCustomPrintPaper.get()))
        m_pPrintSizePaper = nullptr;
      if (m_pPageSizePaper == reinterpret_cast<ModelCapabilityRecord*>(m_pCustomPagePaper.get()))
        m_pPageSizePaper = nullptr;
      m_pCustomPrintPaper.reset();
      m_pCustomPagePaper.reset();
      return nullptr;
    }
    if (custompaperlist::Extent entry; custompaperlist::ReadExtent(this, index, &entry)) {
      const int factor = custompaperlist::InTenthMillimetres(entry.unit) ? 1000 : 254;
      w = static_cast<uint16_t>(MulDiv(static_cast<int>(entry.width), factor, 1000));
      l = static_cast<uint16_t>(MulDiv(static_cast<int>(entry.length), factor, 1000));
    }
  }
  std::unique_ptr<BYTE[]>& record = printSize ? m_pCustomPrintPaper : m_pCustomPagePaper;
  if (!record || ReadField(record.get(), Paper::Width) != w || ReadField(record.get(), Paper::Length) != l) {
    SetupData* setup = GetSetupData();
    if (!setup) return nullptr;
    uint8_t variant = ReadField(setup, SetupField::PdlId);
    if (!FillCustomPaperRecord(record, w, l, variant)) return nullptr;
  }
  return install(record, printSize);
}

bool CPrinterData::FillCustomPaperRecord(std::unique_ptr<BYTE[]>& record, uint16_t w, uint16_t l, uint8_t variant) {
  ModelRecord* model = GetModelInfo();
  if (!model) return false;
  if (!record) record.reset(new (std::nothrow) BYTE[Paper::kSize]);
  if (!record) return false;
  std::memset(record.get(), 0, Paper::kSize);
  uint16_t margin = 50, allowance = 236;
  if (variant == 0) {
    margin = 42;
    allowance = 200;
  } else if (variant == PdlLanguage::Zpdl || variant == PdlLanguage::Pdf) {
    margin = 42;
    allowance = 201;
  }
  int xdpi = ReadField(model, modelrec::Model::DpiX), ydpi = ReadField(model, modelrec::Model::DpiY);
  // A size too small for the allowance prints nothing rather than wrapping to a huge extent.
  auto extent = [&](int dpi, uint16_t length) {
    int dots = MulDiv(dpi, length, 254) - allowance;
    return static_cast<uint16_t>(std::max(dots, 0));
  };
  BYTE* r = record.get();
  WriteField(r, Paper::Width, w);
  WriteField(r, Paper::Length, l);
  for (auto field : {Paper::PortraitLeft, Paper::PortraitTop, Paper::LandscapeLeft, Paper::LandscapeTop})
    WriteField(r, field, margin);
  WriteField(r, Paper::PortraitWidth, extent(xdpi, w));
  WriteField(r, Paper::PortraitLength, extent(ydpi, l));
  WriteField(r, Paper::LandscapeWidth, extent(ydpi, l));
  WriteField(r, Paper::LandscapeLength, extent(xdpi, w));
  KeepPclGeometry(reinterpret_cast<ModelCapabilityRecord*>(r), DMPAPER_USER, variant);
  return true;
}
