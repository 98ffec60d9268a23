// The two current paper sizes of the printer data: the page size (the document's paper) and
// the print size (the sheet printed on), resolved from the driver settings record's items
// into paper records of the model or custom paper records, with their geometry copied into
// the driver settings record.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "printerdata/PrinterData.h"

namespace {

constexpr uint16_t kPaperCategory = 3;
constexpr uint16_t kPaperExtrasCategory = 21;
constexpr size_t kPaperRecordSize = 50;

// Driver settings record offsets.
constexpr size_t kPrintGeometry = 22;
constexpr size_t kPageGeometry = 42;
constexpr size_t kPageCustomWidth = 272, kPageCustomLength = 276, kPageCustomName = 288;
constexpr size_t kPrintCustomWidth = 320, kPrintCustomLength = 324, kPrintCustomName = 336;
constexpr size_t kPageSizeItem = 372, kPrintSizeItem = 376, kResolutionItem = 406;
constexpr size_t kCustomNameLength = 32;

// Paper record geometry: ten words from offset 24 (width, length, portrait margins and
// printable extent, landscape margins and printable extent).
constexpr size_t kGeometry = 24;
constexpr size_t kGeometryBytes = 20;

constexpr int16_t kFirstCustomCode = 296;

bool IsPellorCustom(const DriverSettingsRecord* settings, size_t offset) {
  const char* name = reinterpret_cast<const char*>(settings) + offset;
  return strnlen(name, kCustomNameLength) == 12 && std::memcmp(name, "PellorCustom", 12) == 0;
}

// Applications whose user-defined paper size is not taken (they pass sizes of their own).
bool IsSizeIgnoringApplication() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string lower(path);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* name : {"windowsphotogallery.exe", "explorer.exe", "dllhost.exe", "ois.exe"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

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
  uint8_t variant = setup ? setup->bytes[193] : 0;
  ModelRecord* model = GetModelInfo();
  if (variant == 0 && setup && model && (FieldAt<uint32_t>(model, 198) & 0x80000000u) &&
      (FieldAt<uint16_t>(setup, 208) & 0x10))
    variant = 6;
  return variant;
}

void CPrinterData::ApplyPaperExtras(ModelCapabilityRecord* paper, uint16_t code) {
  uint8_t variant = PaperGeometryVariant();
  int count = CountCapabilities(kPaperExtrasCategory);
  for (int i = 0; i < count; ++i) {
    ModelCapabilityRecord* extra = FindCapability(kPaperExtrasCategory, static_cast<uint16_t>(i));
    if (!extra) break;
    if (FieldAt<uint8_t>(extra, 12) == variant && FieldAt<uint16_t>(extra, 14) == code) {
      std::memcpy(reinterpret_cast<BYTE*>(paper) + 28, reinterpret_cast<BYTE*>(extra) + 16, 16);
      return;
    }
  }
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
  int n = CountCapabilities(kPaperCategory);
  uint16_t k = FieldAt<uint16_t>(settings, kPrintSizeItem);
  if (k >= n || (w && l)) {
    m_wPrintSizeItem = k;
    return BuildCustomPaperRecord(true, w, l, k - n);
  }
  if (!m_pPrintSizePaper || m_wPrintSizeItem != k) {
    ModelCapabilityRecord* paper = FindCapability(kPaperCategory, k);
    if (!paper) return nullptr;
    m_pPrintSizePaper = paper;
    ApplyPaperExtras(paper, FieldAt<uint16_t>(paper, 16));
    std::memcpy(reinterpret_cast<BYTE*>(settings) + kPrintGeometry, reinterpret_cast<BYTE*>(paper) + kGeometry,
                kGeometryBytes);
    m_wPrintSizeItem = k;
  }
  return m_pPrintSizePaper;
}

ModelCapabilityRecord* CPrinterData::GetCurrentPageSize() {
  DriverSettingsRecord* settings = GetDriverSettings();
  PaperFields dm = DevModePaperFields();
  if (!settings || !dm.ok()) return nullptr;
  int n = CountCapabilities(kPaperCategory);
  uint16_t w = 0, l = 0;
  int16_t code = *dm.paperSize;
  if (code < kFirstCustomCode && code != DMPAPER_USER) {
    for (uint16_t item = 0;; ++item) {
      ModelCapabilityRecord* paper = FindCapability(kPaperCategory, item);
      if (!paper) break;
      if (FieldAt<int16_t>(paper, 16) == code) {
        if (m_pPageSizePaper)
          std::memcpy(reinterpret_cast<BYTE*>(settings) + kPageGeometry,
                      reinterpret_cast<BYTE*>(m_pPageSizePaper) + kGeometry, kGeometryBytes);
        SetFieldAt<uint16_t>(settings, kPageSizeItem, item);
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
      SetFieldAt<uint16_t>(settings, kPageSizeItem, static_cast<uint16_t>(n + (*dm.paperSize - kFirstCustomCode)));
  }
  uint16_t k = FieldAt<uint16_t>(settings, kPageSizeItem);
  if (k < n && (!w || !l)) {
    if (!m_pPageSizePaper || m_wPageSizeItem != k) {
      ModelCapabilityRecord* paper = FindCapability(kPaperCategory, k);
      if (!paper) return nullptr;
      m_pPageSizePaper = paper;
      ApplyPaperExtras(paper, static_cast<uint16_t>(*dm.paperSize));
      std::memcpy(reinterpret_cast<BYTE*>(settings) + kPageGeometry, reinterpret_cast<BYTE*>(paper) + kGeometry,
                  kGeometryBytes);
      m_wPageSizeItem = k;
    }
    return m_pPageSizePaper;
  }
  m_wPageSizeItem = k;
  return BuildCustomPaperRecord(false, w, l, k - n);
}

uint16_t CPrinterData::FindPaperIndex(const ModelCapabilityRecord* record) {
  if (!record) return 0;
  uint16_t code = FieldAt<uint16_t>(record, 26);
  for (uint16_t item = 0;; ++item) {
    ModelCapabilityRecord* paper = FindCapability(kPaperCategory, item);
    if (!paper) return 0;
    if (FieldAt<uint16_t>(paper, 16) == code) return item;
  }
}

ModelCapabilityRecord* CPrinterData::BuildCustomPaperRecord(bool printSize, uint16_t w, uint16_t l, int32_t index) {
  ModelRecord* model = GetModelInfo();
  DriverSettingsRecord* settings = GetDriverSettings();
  if (!model || !settings) return nullptr;
  if (!GetCurrentResolution()) {
    SetFieldAt<uint16_t>(settings, kResolutionItem, FieldAt<uint16_t>(model, 30));
    if (!GetCurrentResolution()) return nullptr;
  }
  PaperFields dm = DevModePaperFields();
  int32_t count = 0;
  uint32_t size = sizeof count;
  if (!GetPrinterDataValue("JwCPSCount", &count, &size) || count < 0) count = 0;
  // A size given by the DEVMODE (a user size, or a custom code with a size of its own) is
  // taken as it stands.
  bool available = (count > 0 && index < count) || (dm.ok() && w && l);
  if (!available) DefaultPaperSize(&w, &l);

  auto install = [&](std::unique_ptr<BYTE[]>& record, size_t geometryOffset) -> ModelCapabilityRecord* {
    auto* paper = reinterpret_cast<ModelCapabilityRecord*>(record.get());
    (printSize ? m_pPrintSizePaper : m_pPageSizePaper) = paper;
    std::memcpy(reinterpret_cast<BYTE*>(settings) + geometryOffset, record.get() + kGeometry, kGeometryBytes);
    return paper;
  };

  if (printSize && IsPellorCustom(settings, kPrintCustomName)) {
    if (!FillCustomPaperRecord(m_pCustomPrintPaper, static_cast<uint16_t>(FieldAt<uint32_t>(settings, kPrintCustomWidth)),
                               static_cast<uint16_t>(FieldAt<uint32_t>(settings, kPrintCustomLength)), 0))
      return nullptr;
    return install(m_pCustomPrintPaper, kPrintGeometry);
  }
  if (IsPellorCustom(settings, kPageCustomName)) {
    if (!FillCustomPaperRecord(m_pCustomPagePaper, static_cast<uint16_t>(FieldAt<uint32_t>(settings, kPageCustomWidth)),
                               static_cast<uint16_t>(FieldAt<uint32_t>(settings, kPageCustomLength)), 0))
      return nullptr;
    return install(m_pCustomPagePaper, kPageGeometry);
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
    // Entries of 48 bytes: width at 32, length at 36, unit code at 40 (2: 0.1 mm, else 0.001 inch).
    std::vector<BYTE> table(static_cast<size_t>(count) * 48);
    uint32_t tableSize = static_cast<uint32_t>(table.size());
    GetPrinterDataValue("JwCPSData", table.data(), &tableSize);
    if (index >= 0 && static_cast<size_t>(index + 1) * 48 <= std::min<size_t>(tableSize, table.size())) {
      const BYTE* entry = table.data() + static_cast<size_t>(index) * 48;
      int factor = FieldAt<uint32_t>(entry, 40) == 2 ? 1000 : 254;
      w = static_cast<uint16_t>(MulDiv(static_cast<int>(FieldAt<uint32_t>(entry, 32)), factor, 1000));
      l = static_cast<uint16_t>(MulDiv(static_cast<int>(FieldAt<uint32_t>(entry, 36)), factor, 1000));
    }
  }
  std::unique_ptr<BYTE[]>& record = printSize ? m_pCustomPrintPaper : m_pCustomPagePaper;
  if (!record || FieldAt<uint16_t>(record.get(), 24) != w || FieldAt<uint16_t>(record.get(), 26) != l) {
    SetupData* setup = GetSetupData();
    if (!setup) return nullptr;
    uint8_t variant = setup->bytes[193];
    if (!FillCustomPaperRecord(record, w, l, variant)) return nullptr;
  }
  return install(record, printSize ? kPrintGeometry : kPageGeometry);
}

bool CPrinterData::FillCustomPaperRecord(std::unique_ptr<BYTE[]>& record, uint16_t w, uint16_t l, uint8_t variant) {
  ModelRecord* model = GetModelInfo();
  if (!model) return false;
  if (!record) record.reset(new (std::nothrow) BYTE[kPaperRecordSize]);
  if (!record) return false;
  std::memset(record.get(), 0, kPaperRecordSize);
  uint16_t margin = 50, allowance = 236;
  if (variant == 0) {
    margin = 42;
    allowance = 200;
  } else if (variant == 3 || variant == 7) {
    margin = 42;
    allowance = 201;
  }
  int xdpi = FieldAt<uint16_t>(model, 48), ydpi = FieldAt<uint16_t>(model, 50);
  // A size too small for the allowance prints nothing rather than wrapping to a huge extent.
  auto extent = [&](int dpi, uint16_t length) {
    int dots = MulDiv(dpi, length, 254) - allowance;
    return static_cast<uint16_t>(std::max(dots, 0));
  };
  BYTE* r = record.get();
  SetFieldAt<uint16_t>(r, 24, w);
  SetFieldAt<uint16_t>(r, 26, l);
  for (size_t offset : {28, 30, 36, 38}) SetFieldAt<uint16_t>(r, offset, margin);
  SetFieldAt<uint16_t>(r, 32, extent(xdpi, w));
  SetFieldAt<uint16_t>(r, 34, extent(ydpi, l));
  SetFieldAt<uint16_t>(r, 40, extent(ydpi, l));
  SetFieldAt<uint16_t>(r, 42, extent(xdpi, w));
  return true;
}
