// CPrinterData's current DEVMODE: its blocks, the wide and ANSI forms, the default, the
// validity test, the load from the printer, the rebuild and the TrueType-option rules.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "printerdata/DebugMessage.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/HostProcess.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/SetupDataLayout.h"

using namespace devmode;
namespace Model = modelrec::Model;
namespace ModelBit = modelrec::ModelBit;

namespace {

template <class DM>
uint32_t TotalSize(const DM* devmode) {
  return static_cast<uint32_t>(devmode->dmSize) + devmode->dmDriverExtra;
}

// The first private record's head of a DEVMODE, or null when the private part cannot hold one.
template <class DM>
const uint8_t* FirstRecordHead(const DM* devmode) {
  if (devmode->dmDriverExtra < sizeof(DevmodePrivateRecord)) return nullptr;
  return reinterpret_cast<const uint8_t*>(devmode) + devmode->dmSize;
}

bool IsLetterLanguage(uint16_t language) { return language == 0x409 || language == 0x1009 || language == 0xC0C; }

// Copies a name of at most 32 characters, cut to 31 and terminated.
void CopyName32(WCHAR* out, const WCHAR* in) {
  size_t n = 0;
  while (n < 31 && in[n]) ++n;
  std::memset(out, 0, 32 * sizeof(WCHAR));
  std::memcpy(out, in, n * sizeof(WCHAR));
}

}  // namespace

DEVMODEW* CPrinterData::AllocDevMode(int size) {
  FreeDevMode();
  if (size <= 0) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(size));
  if (!block) return nullptr;
  auto* devmode = static_cast<DEVMODEW*>(GlobalLock(block));
  if (!devmode) {
    GlobalFree(block);
    return nullptr;
  }
  m_hDevMode = block;
  m_pDevMode = devmode;
  m_nDevModeBytes = static_cast<uint32_t>(size);
  return devmode;
}

DEVMODEA* CPrinterData::AllocDevModeA(int size) {
  FreeDevModeA();
  if (size <= 0) return nullptr;
  BYTE* block = new (std::nothrow) BYTE[static_cast<size_t>(size)]();
  if (!block) return nullptr;
  m_pDevModeA = reinterpret_cast<DEVMODEA*>(block);
  m_nDevModeABytes = static_cast<uint32_t>(size);
  return m_pDevModeA;
}

void CPrinterData::FreeDevMode() {
  if (m_hDevMode) {
    GlobalUnlock(m_hDevMode);
    GlobalFree(m_hDevMode);
  }
  m_hDevMode = nullptr;
  m_pDevMode = nullptr;
  m_nDevModeBytes = 0;
  m_pDriverSettings = nullptr;
}

void CPrinterData::FreeDevModeA() {
  delete[] reinterpret_cast<BYTE*>(m_pDevModeA);
  m_pDevModeA = nullptr;
  m_nDevModeABytes = 0;
}

bool CPrinterData::IsFastColourModel() {
  ModelRecord* model = GetModelInfo();
  if (!model || !(ModelFlags(Model::FlagsA) & ModelBit::ColourDevice)) return false;
  const uint32_t b = ModelFlags(Model::FlagsB);
  const uint32_t kind = (b >> ModelBit::KindShift) & ModelBit::KindMask;
  uint32_t subKind = (b >> ModelBit::SubKindShift) & ModelBit::SubKindMask;
  if (ModelFlags(Model::FlagsC) & ModelBit::SubKindAt250) subKind = modelrec::Value(model, Model::SubKind);
  return (kind == 1 && subKind >= 33) || (kind == 2 && subKind >= 28);
}

// The marker byte and the settings record's flags word are touched only when the private
// part holds them: a DEVMODE without a private part has no marker.
template <class DM>
void CPrinterData::ApplyTrueTypeRules(DM* devmode, TrueTypeRules which) {
  if (!devmode || devmode->dmSize < offsetof(DM, dmCollate)) return;
  auto* bytes = reinterpret_cast<uint8_t*>(devmode);
  const uint32_t total = TotalSize(devmode);
  uint8_t scratch = 0;
  uint8_t& marker = devmode->dmDriverExtra ? bytes[total - 1] : scratch;
  const bool input = which == TrueTypeRules::kInput;
  const bool mayChange = !input || (devmode->dmFields & DM_TTOPTION);
  const bool fast = IsFastColourModel();
  const uint32_t code = ModelCode();

  if (fast && code != 16) {
    SetupData* setup = GetSetupData();
    if (setup) {
      if (ReadField(setup, SetupField::PdlId) == PdlLanguage::Zpdl && !ReadBit(setup, SetupPdlMode::RasterMode)) {
        if (marker == 0 && mayChange) {
          devmode->dmTTOption = DMTT_SUBDEV;
          // The settings record is found by its id pair: another record may come first.
          DevmodePrivateRecord* record = FindPrivateRecord(PartOf(devmode), kDriverSettingsId, kDriverSettingsSubId).record;
          if (record && ReadField(record, PrivateHead::Length) >= settings::Flags.end())
            WriteField(record, settings::Flags, ReadField(record, settings::Flags) & ~(1u << 18));
          marker = 1;
        }
      } else {
        marker = 0;
      }
    } else if (input) {
      marker = 0;
    }
  }
  if (code == 16 && marker == 0 && mayChange) {
    devmode->dmTTOption = DMTT_BITMAP;
    marker = 1;
  }
  if (which == TrueTypeRules::kStored) return;
  char driver[kNameLength * 3] = {};
  WideCharToMultiByte(CP_ACP, 0, GetDriverName(), -1, driver, sizeof driver - 1, nullptr, nullptr);
  if (std::strstr(driver, "Universal") && !IsUniversalZembriaDevice() &&
      (devmode->dmTTOption == DMTT_DOWNLOAD || devmode->dmTTOption == DMTT_DOWNLOAD_OUTLINE))
    devmode->dmTTOption = DMTT_BITMAP;
}

template void CPrinterData::ApplyTrueTypeRules(DEVMODEW*, TrueTypeRules);
template void CPrinterData::ApplyTrueTypeRules(DEVMODEA*, TrueTypeRules);

void CPrinterData::FillAnsiForm(const DEVMODEW* wide, uint32_t extra, DEVMODEA* ansi) {
  auto* w = reinterpret_cast<const uint8_t*>(wide);
  auto* a = reinterpret_cast<uint8_t*>(ansi);
  std::memcpy(a + offsetof(DEVMODEA, dmDriverVersion), w + offsetof(DEVMODEW, dmDriverVersion), 36);
  std::memcpy(a + offsetof(DEVMODEA, dmLogPixels), w + offsetof(DEVMODEW, dmLogPixels), 54);
  WCHAR name[33] = {};
  std::unique_ptr<char[]> narrow(new char[16384]);
  std::memcpy(name, wide->dmDeviceName, 32 * sizeof(WCHAR));
  ToNarrow(narrow.get(), name, true);
  std::strncpy(reinterpret_cast<char*>(ansi->dmDeviceName), narrow.get(), 31);
  std::memcpy(name, wide->dmFormName, 32 * sizeof(WCHAR));
  ToNarrow(narrow.get(), name, true);
  std::strncpy(reinterpret_cast<char*>(ansi->dmFormName), narrow.get(), 31);
  ansi->dmSpecVersion = kSpecVersion;
  ansi->dmSize = kPublicSizeA;
  ansi->dmDriverExtra = static_cast<WORD>(extra);
  std::memcpy(a + kPublicSizeA, w + kPublicSize, extra);
}

DEVMODEA* CPrinterData::DevModeWToA() {
  DEVMODEW* wide = m_pDevMode;
  if (!wide) return nullptr;
  const uint32_t extra = std::min<uint32_t>(wide->dmDriverExtra, m_nDevModeBytes - std::min<uint32_t>(wide->dmSize, m_nDevModeBytes));
  if (wide->dmSize != kPublicSize) return nullptr;
  DEVMODEA* ansi = AllocDevModeA(static_cast<int>(kPublicSizeA + extra));
  if (!ansi) return nullptr;
  FillAnsiForm(wide, extra, ansi);
  ApplyTrueTypeRules(ansi, TrueTypeRules::kStored);
  return ansi;
}

DEVMODEW* CPrinterData::DevModeAToW() {
  DEVMODEA* ansi = m_pDevModeA;
  if (!ansi || ansi->dmSize != kPublicSizeA || m_nDevModeABytes < kPublicSizeA) return nullptr;
  const uint32_t extra = std::min<uint32_t>(ansi->dmDriverExtra, m_nDevModeABytes - kPublicSizeA);
  DEVMODEW* wide = AllocDevMode(static_cast<int>(kPublicSize + extra));
  if (!wide) return nullptr;
  auto* w = reinterpret_cast<uint8_t*>(wide);
  auto* a = reinterpret_cast<const uint8_t*>(ansi);
  std::memcpy(w + offsetof(DEVMODEW, dmDriverVersion), a + offsetof(DEVMODEA, dmDriverVersion), 36);
  std::memcpy(w + offsetof(DEVMODEW, dmLogPixels), a + offsetof(DEVMODEA, dmLogPixels), 54);
  char name[33] = {};
  std::unique_ptr<WCHAR[]> text(new WCHAR[16384]);
  std::memcpy(name, ansi->dmDeviceName, 32);
  CopyName32(wide->dmDeviceName, ToWide(text.get(), name, true));
  std::memcpy(name, ansi->dmFormName, 32);
  CopyName32(wide->dmFormName, ToWide(text.get(), name, true));
  wide->dmSpecVersion = kSpecVersion;
  wide->dmSize = kPublicSize;
  wide->dmDriverExtra = static_cast<WORD>(extra);
  std::memcpy(w + kPublicSize, a + kPublicSizeA, extra);
  ApplyTrueTypeRules(wide, TrueTypeRules::kStored);
  return wide;
}

DEVMODEW* CPrinterData::GetDevMode() {
  try {
    if (m_pDevMode) return m_pDevMode;
    if (m_pDevModeA) return DevModeAToW();
    const bool loaded = LoadDevMode();
    if (!loaded && m_bPrinterDataWriteFailed) return nullptr;
    if (loaded) {
      if (m_pDevMode) return m_pDevMode;
      if (m_pDevModeA && DevModeAToW()) return m_pDevMode;
    }
    return CreateDefaultDevMode();
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::GetDevMode");
    return nullptr;
  }
}

DEVMODEA* CPrinterData::GetDevModeA() {
  try {
    if (m_pDevModeA) return m_pDevModeA;
    if (!m_pDevMode) {
      LoadDevMode();
      if (m_pDevModeA) return m_pDevModeA;
      if (!m_pDevMode && !CreateDefaultDevMode()) return nullptr;
    }
    return DevModeWToA();
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::GetDevModeA");
    return nullptr;
  }
}

int CPrinterData::GetDevModeSize() {
  DEVMODEW* devmode = GetDevMode();
  return devmode ? static_cast<int>(std::min(TotalSize(devmode), m_nDevModeBytes)) : 0;
}

int CPrinterData::GetDevModeASize() {
  DEVMODEA* devmode = GetDevModeA();
  return devmode ? static_cast<int>(std::min(TotalSize(devmode), m_nDevModeABytes)) : 0;
}

DriverSettingsRecord* CPrinterData::GetDriverSettings() {
  if (m_pDriverSettings && m_pDevMode) {
    // Records move when one before them is deleted: the cached one must still be (1, 0).
    const auto* at = reinterpret_cast<const uint8_t*>(m_pDriverSettings);
    const auto* base = reinterpret_cast<const uint8_t*>(m_pDevMode);
    if (at >= base && at + sizeof(DriverSettingsRecord) <= base + m_nDevModeBytes &&
        ReadField(at, PrivateHead::Tag) == kDevmodeRecordTag && ReadField(at, PrivateHead::Id) == kDriverSettingsId &&
        ReadField(at, PrivateHead::SubId) == kDriverSettingsSubId)
      return m_pDriverSettings;
  }
  m_pDriverSettings = nullptr;
  DevmodePrivateRecord* record = FindDevModeRecord(kDriverSettingsId, kDriverSettingsSubId);
  // Fields are read up to the end of the 2016-byte layout, so a shorter record is not one.
  if (record && record->dwLength >= sizeof(DriverSettingsRecord))
    m_pDriverSettings = reinterpret_cast<DriverSettingsRecord*>(record);
  return m_pDriverSettings;
}

DEVMODEW* CPrinterData::CreateDefaultDevMode() {
  try {
    if (m_pDevMode && m_pDevMode->dmSize > 0) return m_pDevMode;
    DEVMODEW* dm = AllocDevMode(static_cast<int>(kTotalSize));
    if (!dm) return nullptr;
    if (!m_pModelChain) LoadModelData();
    ModelRecord* model = GetModelInfo();
    if (!model) {
      debugmsg::Failure("CPrinterData::CreateDefaultDevMode", "no model record");
      FreeDevMode();
      return nullptr;
    }
    dm->dmSpecVersion = kSpecVersion;
    dm->dmDriverVersion = kDriverVersion;
    dm->dmSize = kPublicSize;
    dm->dmDriverExtra = kPrivateSize;
    CopyName32(dm->dmDeviceName, m_szRegistryPrinterName[0] ? m_szRegistryPrinterName : m_szPrinterName);

    ModelCapabilityRecord* resolution =
        FindCapability(modelrec::kCatResolution, ReadField(model, Model::DefaultResolutionItem));
    if (!resolution || resolution->dwLength < modelrec::Resolution::ColourFormat.end()) {
      debugmsg::Failure("CPrinterData::CreateDefaultDevMode", "no default resolution record");
      FreeDevMode();
      return nullptr;
    }
    // The model and setup lookups below may load data but never free the DEVMODE.
    SetupData* setup = GetSetupData();
    const uint8_t pdl = setup ? ReadField(setup, SetupField::PdlId) : 0xFF;
    DWORD fields = kDefaultFields;
    if (ModelFlags(Model::FlagsC) & ModelBit::ResolutionHigh) {
      dm->dmPrintQuality = DMRES_HIGH;
    } else {
      fields |= DM_YRESOLUTION;
      dm->dmPrintQuality = static_cast<SHORT>(ReadField(resolution, modelrec::Resolution::DpiX));
      dm->dmYResolution = static_cast<SHORT>(ReadField(resolution, modelrec::Resolution::DpiY));
    }
    const uint32_t flagsA = ModelFlags(Model::FlagsA);
    if (flagsA & ModelBit::MediaTypesOffered) fields |= DM_MEDIATYPE;
    fields |= DM_COLLATE;
    if (setup && pdl == PdlLanguage::None) fields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    dm->dmFields = fields;

    dm->dmCollate = DMCOLLATE_TRUE;
    dm->dmOrientation = DMORIENT_PORTRAIT;
    dm->dmPaperSize = IsLetterLanguage(GetSystemDefaultLangID()) ? DMPAPER_LETTER : DMPAPER_A4;
    dm->dmScale = 100;
    dm->dmCopies = 1;
    dm->dmDefaultSource = DMBIN_AUTO;
    dm->dmColor = DMCOLOR_COLOR;
    dm->dmDuplex = DMDUP_SIMPLEX;

    const uint32_t code = ModelCode();
    const uint8_t language = static_cast<uint8_t>(GetUILanguage() & 0xFF);
    const bool eastAsian = language == 0x11 || language == 0x12 || language == 0xC0 || language == 0xC1;
    dm->dmTTOption = (code == 16 || eastAsian) ? DMTT_BITMAP : DMTT_DOWNLOAD;
    if (IsFastColourModel() && setup && pdl == PdlLanguage::Zpdl && !ReadBit(setup, SetupPdlMode::RasterMode))
      dm->dmTTOption = DMTT_SUBDEV;

    const bool userMedia = (ModelFlags(Model::FlagsF) & ModelBit::UserMediaType) && setup &&
                           (pdl <= PdlLanguage::Zorbitalk || pdl == PdlLanguage::Pdf || pdl == PdlLanguage::None);
    dm->dmMediaType = userMedia ? 290 : 284;
    if (code) {
      if (ModelCapabilityRecord* media =
              FindCapability(modelrec::kCatMediaType, ReadField(model, Model::DefaultMediaTypeItem)))
        if (media->dwLength >= modelrec::MediaType::Value.end())
          dm->dmMediaType = ReadField(media, modelrec::MediaType::Value);
    }
    dm->dmBitsPerPel = ReadField(resolution, modelrec::Resolution::ColourFormat) == 2 ? 4 : 1;
    dm->dmICMMethod = DMICMMETHOD_NONE;
    dm->dmICMIntent = DMICM_COLORIMETRIC;
    if ((flagsA & ModelBit::FamilyInForce) && (ModelFlags(Model::FlagsB) & ModelBit::FamilyMask) == 3) {
      const bool letter = IsLetterLanguage(GetUILanguage());
      dm->dmPaperLength = letter ? 2794 : 2970;
      dm->dmPaperWidth = letter ? 2159 : 2100;
    }
    PrepareModulePrivateBlocks();
    return m_pDevMode;
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::CreateDefaultDevMode");
    FreeDevMode();
    return nullptr;
  }
}

int CPrinterData::GetDefaultDevModeSize() {
  DEVMODEW* devmode = CreateDefaultDevMode();
  return devmode ? static_cast<int>(TotalSize(devmode)) : 0;
}

bool CPrinterData::IsDevModeValid() {
  const uint8_t* head = nullptr;
  if (m_pDevMode) {
    if (m_pDevMode->dmDriverExtra != kPrivateSize || m_pDevMode->dmSize != kPublicSize ||
        m_nDevModeBytes < kTotalSize)
      return false;
    head = FirstRecordHead(m_pDevMode);
  }
  if (m_pDevModeA) {
    if (m_pDevModeA->dmDriverExtra != kPrivateSize || m_pDevModeA->dmSize != kPublicSizeA ||
        m_nDevModeABytes < kTotalSizeA)
      return false;
    head = FirstRecordHead(m_pDevModeA);
  }
  return head && ReadField(head, PrivateHead::Tag) == kDevmodeRecordTag &&
         ReadField(head, PrivateHead::Version) == kRecordVersion &&
         PrepareModulePrivateBlocks();
}

// Takes the DEVMODE of the printer's PRINTER_INFO_2 as the current wide DEVMODE (and, for
// the ANSI kind, turns it into the ANSI copy). The stored DEVMODE is read only within the
// buffer of the spooler's answer: a private part that passes it is cut to it, and one whose
// public part does not fit is not taken.
bool CPrinterData::LoadStoredDevMode(bool ansi) {
  const std::shared_ptr<const PrinterInfo2Copy> printer = ReadPrinterInfo2();
  if (!printer) return false;
  const BYTE* buffer = printer->bytes.get();
  const auto* stored = reinterpret_cast<const BYTE*>(printer->Info()->pDevMode);
  if (!stored || stored < buffer || stored >= buffer + printer->size) return false;
  const uint32_t supplied = static_cast<uint32_t>(buffer + printer->size - stored);
  const auto* dm = reinterpret_cast<const DEVMODEW*>(stored);
  if (supplied < kLeastPublicSize || dm->dmSize < kLeastPublicSize || dm->dmSize > supplied) {
    debugmsg::Failure("CPrinterData::LoadDevMode", "the stored DEVMODE does not fit its buffer");
    return false;
  }
  const uint32_t extra = std::min<uint32_t>(dm->dmDriverExtra, supplied - dm->dmSize);
  const uint32_t total = dm->dmSize + extra;
  // The block holds at least a whole DEVMODEW, so that fixed field offsets stay inside it.
  DEVMODEW* copy = AllocDevMode(static_cast<int>(std::max<uint32_t>(total, sizeof(DEVMODEW))));
  if (!copy) return false;
  std::memcpy(copy, stored, total);
  BYTE* last = reinterpret_cast<BYTE*>(copy) + total - 1;
  if (m_bUniversal && dm->dmDriverExtra == extra && extra && *last) *last = 1;
  copy->dmDriverExtra = static_cast<WORD>(extra);
  ApplyTrueTypeRules(copy, TrueTypeRules::kStored);
  if (ansi) {
    if (!DevModeWToA()) return false;
    FreeDevMode();
  }
  return true;
}

bool CPrinterData::LoadApplicationProfile() {
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  for (char* c = path; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  if (hostprocess::NamedIn(std::string_view(path, length)) & hostprocess::kWithoutBoundProfile) return false;
  if (!FindAppBinding(path)) return false;
  char valueName[40] = {};
  std::snprintf(valueName, sizeof valueName, "QVP_%04u_Default DevMode", m_nBoundProfileNumber);
  return LoadBoundSnapshot(valueName) && m_pDevMode;
}

bool CPrinterData::LoadDevMode() {
  try {
    FreeDevMode();
    FreeDevModeA();
    m_bBoundProfile = false;
    if (!m_hPrinter && !EnsurePrinterHandle()) return false;
    // The stored DEVMODE, and the module records that its private records are checked
    // against in three walks, are read once for the whole load.
    HeldReads holding(*this);
    const bool readable = ReadPrinterInfo2() != nullptr;
    if (!GetModelInfo() || !readable) return false;

    if (m_nEnvironmentKind == kEnvironmentWin9x) {
      if (!LoadStoredDevMode(true) && !IsInstalledMarked()) {
        MarkInstalled();
        // The first installation may have stored a DEVMODE with the printer.
        m_heldPrinterInfo2.reset();
        LoadStoredDevMode(true);
      }
    } else {
      bool bound = false;
      if (SetupData* setup = GetSetupData()) {
        uint32_t flags = ReadField(setup, SetupField::UiFlags);
        WriteField(setup, SetupField::UiFlags, (flags | SetupUiFlag::DevModeLoaded) & ~SetupUiFlag::ProfileBound);
        if (flags & SetupUiFlag::AssociateProfiles) bound = LoadApplicationProfile();
      }
      if (bound) {
        m_bBoundProfile = true;
        ApplyTrueTypeRules(m_pDevMode, TrueTypeRules::kProfile);
        RestoreOutputBin(m_pDevMode);
        FreeOutputBinTable();
      } else {
        LoadStoredDevMode(false);
      }
    }
    if (!m_pDevMode && !m_pDevModeA) return false;
    if (IsDevModeValid()) return true;
    bool rebuilt = false;
    if (!m_bPrinterDataWriteFailed) {
      rebuilt = RebuildDevMode();
    } else if (!IsPrinterDataWriteProtected()) {
      rebuilt = RebuildDevMode();
      if (rebuilt) m_bPrinterDataWriteFailed = false;
    }
    // A DEVMODE that is neither valid nor rebuilt is not kept: the default replaces it.
    if (!rebuilt) {
      FreeDevMode();
      FreeDevModeA();
    }
    return rebuilt;
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::LoadDevMode");
    FreeDevMode();
    FreeDevModeA();
    return false;
  }
}

bool CPrinterData::RebuildDevMode() {
  try {
    if (!m_pDevMode && !m_pDevModeA) return false;
    const bool ansi = m_nEnvironmentKind == kEnvironmentWin9x;
    if (ansi && m_pDevModeA) DevModeAToW();
    if (!m_pDevMode) return false;
    const uint32_t oldSize = std::min(TotalSize(m_pDevMode), m_nDevModeBytes);
    if (oldSize == 0 || oldSize > kTotalSize) return false;
    std::unique_ptr<BYTE[]> old(new BYTE[oldSize]);
    std::memcpy(old.get(), m_pDevMode, oldSize);

    FreeDevMode();
    DEVMODEW* fresh = CreateDefaultDevMode();
    if (!fresh) return false;
    const uint32_t newSize = TotalSize(fresh);
    if (newSize == 0 || newSize > kTotalSize) {
      FreeDevMode();
      return false;
    }
    std::unique_ptr<BYTE[]> merged(new BYTE[newSize]);
    std::memcpy(merged.get(), fresh, newSize);
    int size = static_cast<int>(newSize);
    if (MergeDevMode(reinterpret_cast<DEVMODEW*>(old.get()), oldSize, reinterpret_cast<DEVMODEW*>(merged.get()),
                     &size) != 0)
      return false;
    if (!m_pDevMode || TotalSize(reinterpret_cast<DEVMODEW*>(merged.get())) != TotalSize(m_pDevMode) ||
        newSize > m_nDevModeBytes)
      return false;
    std::memcpy(m_pDevMode, merged.get(), newSize);
    m_pDriverSettings = nullptr;
    if (ansi) DevModeWToA();
    return true;
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::RebuildDevMode");
    return false;
  }
}

void CPrinterData::SetDevModeFrom(const DEVMODEW* devmode, uint32_t size) {
  try {
    FreeDevMode();
    FreeDevModeA();
    // The caller's DEVMODE may sit at any address: its sizes are read as bytes.
    const WORD dmSize = devmode && size >= kLeastPublicSize ? ReadField(devmode, RECORD_FIELD(DEVMODEW, dmSize)) : 0;
    if (dmSize >= kLeastPublicSize && dmSize <= size) {
      const uint32_t extra = std::min<uint32_t>(ReadField(devmode, RECORD_FIELD(DEVMODEW, dmDriverExtra)), size - dmSize);
      const uint32_t total = dmSize + extra;
      if (DEVMODEW* copy = AllocDevMode(static_cast<int>(std::max<uint32_t>(total, sizeof(DEVMODEW))))) {
        std::memcpy(copy, devmode, total);
        copy->dmDriverExtra = static_cast<WORD>(extra);
        ApplyTrueTypeRules(copy, TrueTypeRules::kStored);
      }
    }
    SyncResolution();
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::SetDevModeFrom");
  }
}
