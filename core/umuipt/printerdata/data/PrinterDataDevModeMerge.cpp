// CPrinterData's merge of outside DEVMODEs into the current one and the copy out
// (DrvConvertDevMode, DrvDocumentPropertySheets), the modules' private records, the
// resolution fields, and the cached copies of the printer's stored DEVMODE.
//
// An outside DEVMODE is first copied as far as its caller supplied bytes (IncomingDevMode):
// the copy's private part is cut to those bytes, and every later step reads the copy. The
// caller's DEVMODE is never written.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "fsmain/SettingsModelPaper.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/RecordField.h"
#include "printerdata/SetupDataLayout.h"

using namespace devmode;

namespace {

template <class DM>
uint32_t MergeTotalSize(const DM* devmode) {
  return static_cast<uint32_t>(devmode->dmSize) + devmode->dmDriverExtra;
}

// A readable copy of a DEVMODE from outside; empty when its public part does not fit.
class IncomingDevMode {
 public:
  // The input may sit at any address (a caller's buffer is only bytes): its two sizes are
  // copied out, never read through the pointer.
  IncomingDevMode(const DEVMODEW* input, uint32_t supplied) {
    if (!input || supplied < kLeastPublicSize) return;
    const WORD size = ReadField(input, RECORD_FIELD(DEVMODEW, dmSize));
    const WORD driverExtra = ReadField(input, RECORD_FIELD(DEVMODEW, dmDriverExtra));
    if (size < kLeastPublicSize || size > supplied) return;
    const uint32_t extra = std::min<uint32_t>(driverExtra, supplied - size);
    // The copy is at least a whole DEVMODEW long, so that fixed offsets stay inside it; the
    // bytes past dmSize + dmDriverExtra are zero and never read as fields.
    m_bytes.assign(std::max<size_t>(size + extra, sizeof(DEVMODEW)), 0);
    std::memcpy(m_bytes.data(), input, size + extra);
    get()->dmDriverExtra = static_cast<WORD>(extra);
  }
  explicit operator bool() const { return !m_bytes.empty(); }
  DEVMODEW* get() { return m_bytes.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(m_bytes.data()); }
  // Replaces the copy with another DEVMODE of the same size (the "DefaultSetting" value).
  void Replace(const uint8_t* bytes) { std::memcpy(m_bytes.data(), bytes, MergeTotalSize(get())); }

 private:
  std::vector<uint8_t> m_bytes;
};

// Tag and version of the first private record's head; 0, 0 when the part cannot hold one.
struct FirstRecord {
  uint32_t tag = 0;
  uint16_t version = 0;
};
FirstRecord FirstOf(const DEVMODEW* devmode) {
  FirstRecord first;
  if (devmode->dmDriverExtra < sizeof(DevmodePrivateRecord)) return first;
  const auto* head = reinterpret_cast<const uint8_t*>(devmode) + devmode->dmSize;
  first.tag = ReadField(head, PrivateHead::Tag);
  first.version = ReadField(head, PrivateHead::Version);
  return first;
}

bool IsMergeable(FirstRecord first) {
  return first.tag == kDevmodeRecordTag && first.version >= kOldestRecordVersion && first.version <= kRecordVersion;
}

// Copies the public fields the input's dmFields names, each only when the input's dmSize
// reaches past it.
void MergePublicFields(const DEVMODEW* in, DEVMODEW* cur) {
  const auto* src = reinterpret_cast<const uint8_t*>(in);
  auto* dst = reinterpret_cast<uint8_t*>(cur);
  auto take = [&](DWORD bit, size_t offset, size_t width) {
    if ((bit == 0 || (in->dmFields & bit)) && offset + width <= in->dmSize) std::memcpy(dst + offset, src + offset, width);
  };
  take(DM_ORIENTATION, offsetof(DEVMODEW, dmOrientation), 2);
  take(DM_PAPERSIZE, offsetof(DEVMODEW, dmPaperSize), 2);
  take(DM_POSITION, offsetof(DEVMODEW, dmOrientation), 8);
  take(DM_SCALE, offsetof(DEVMODEW, dmScale), 2);
  take(DM_COPIES, offsetof(DEVMODEW, dmCopies), 2);
  take(DM_DEFAULTSOURCE, offsetof(DEVMODEW, dmDefaultSource), 2);
  take(DM_PRINTQUALITY, offsetof(DEVMODEW, dmPrintQuality), 2);
  take(DM_COLOR, offsetof(DEVMODEW, dmColor), 2);
  take(DM_DUPLEX, offsetof(DEVMODEW, dmDuplex), 2);
  take(DM_YRESOLUTION, offsetof(DEVMODEW, dmYResolution), 2);
  take(DM_TTOPTION, offsetof(DEVMODEW, dmTTOption), 2);
  take(DM_COLLATE, offsetof(DEVMODEW, dmCollate), 2);
  take(DM_FORMNAME, offsetof(DEVMODEW, dmFormName), sizeof(in->dmFormName));
  take(DM_LOGPIXELS, offsetof(DEVMODEW, dmLogPixels), 2);
  take(DM_BITSPERPEL, offsetof(DEVMODEW, dmBitsPerPel), 4);
  take(DM_PELSWIDTH, offsetof(DEVMODEW, dmPelsWidth), 4);
  take(DM_PELSHEIGHT, offsetof(DEVMODEW, dmPelsHeight), 4);
  take(DM_DISPLAYFLAGS, offsetof(DEVMODEW, dmNup), 4);
  take(DM_ICMMETHOD, offsetof(DEVMODEW, dmICMMethod), 4);
  take(DM_ICMINTENT, offsetof(DEVMODEW, dmICMIntent), 4);
  take(DM_MEDIATYPE, offsetof(DEVMODEW, dmMediaType), 4);
  take(DM_DITHERTYPE, offsetof(DEVMODEW, dmDitherType), 4);
  take(0, offsetof(DEVMODEW, dmPaperLength), 2);
  take(0, offsetof(DEVMODEW, dmPaperWidth), 2);
}

}  // namespace

bool CPrinterData::CopyDevModeOut(const DEVMODEW* input, DEVMODEW* output, int outputSize) {
  DEVMODEW* cur = m_pDevMode;
  const uint32_t capacity = outputSize > 0 ? static_cast<uint32_t>(outputSize) : 0;
  // The output must at least hold the fields that tell its size.
  if (!cur || capacity < kLeastPublicSize) return false;
  const uint32_t curTotal = std::min(MergeTotalSize(cur), m_nDevModeBytes);
  if (curTotal <= capacity) {
    std::memcpy(output, cur, curTotal);
    return true;
  }
  const bool inputSmaller = input && input->dmSize < cur->dmSize;
  uint32_t publicLength = std::min<uint32_t>(inputSmaller ? input->dmSize : cur->dmSize, capacity);
  uint32_t privateLength = input ? std::min(input->dmDriverExtra, cur->dmDriverExtra) : cur->dmDriverExtra;
  privateLength = std::min<uint32_t>(privateLength, capacity - publicLength);
  auto* out = reinterpret_cast<uint8_t*>(output);
  const auto* src = reinterpret_cast<const uint8_t*>(cur);
  std::memcpy(out, src, publicLength);
  if (inputSmaller) {
    output->dmSpecVersion = input->dmSpecVersion;
    output->dmDriverVersion = input->dmDriverVersion;
  }
  output->dmSize = static_cast<WORD>(publicLength);
  output->dmDriverExtra = static_cast<WORD>(privateLength);
  std::memcpy(out + publicLength, src + cur->dmSize, privateLength);
  return true;
}

bool CPrinterData::ConvertDevMode(const DEVMODEW* input, uint32_t inputSize, DEVMODEW* output, int outputSize,
                                  uint32_t mode, bool mergeRecords) {
  try {
    if (!GetDevMode()) return false;
    IncomingDevMode in(input, inputSize);
    if (input && !in) return false;
    DEVMODEW* source = in.get();
    if (source && (mode & DM_IN_BUFFER)) {
      const bool vista = IsVistaOrLater();
      if (vista && source->dmSize < kPublicSize) return output && CopyDevModeOut(nullptr, output, outputSize);
      ApplyTrueTypeRules(source, TrueTypeRules::kInput);
      DEVMODEW* cur = GetDevMode();
      if (!cur) return false;
      MergePublicFields(source, cur);
      const FirstRecord inFirst = FirstOf(source);
      if ((mode & DM_OUT_BUFFER) && mergeRecords && source->dmDriverExtra && cur->dmDriverExtra >= source->dmDriverExtra &&
          IsMergeable(inFirst)) {
        const FirstRecord curFirst = FirstOf(cur);
        if (curFirst.tag == 0 && curFirst.version == 0) {
          std::memcpy(reinterpret_cast<uint8_t*>(cur) + cur->dmSize,
                      reinterpret_cast<const uint8_t*>(source) + source->dmSize, source->dmDriverExtra);
          m_pDriverSettings = nullptr;
          // The input's records shorter than their layouts give way to their owners' defaults.
          if (RemoveShortDevModeRecords()) (void)PrepareModulePrivateBlocks();
        } else if (vista && IsMergeable(curFirst)) {
          ConvertModuleBlocks(source, cur);
        }
      }
      if (source->dmDriverExtra) {
        if (vista && (inFirst.tag != kDevmodeRecordTag || source->dmDriverExtra < sizeof(DevmodePrivateRecord)))
          return output && CopyDevModeOut(nullptr, output, outputSize);
        if (inFirst.tag == kDevmodeRecordTag && !mergeRecords) ApplyPrivateRecords(source);
      }
      SyncResolution();
      RefreshModules();
    }
    if (!output || !(mode & DM_OUT_BUFFER)) return true;
    return CopyDevModeOut(source, output, outputSize);
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::ConvertDevMode");
    return false;
  }
}

bool CPrinterData::ConvertDevMode(const DEVMODEW* source, DEVMODEW* target) {
  if (!source || !target) return false;
  // The record's own sizes are all a caller of this form vouches for.
  const uint32_t supplied = MergeTotalSize(source);
  if (target == m_pDevMode) return ConvertDevMode(source, supplied, nullptr, 0, DM_IN_BUFFER, false);
  return ConvertDevMode(source, supplied, target, static_cast<int>(MergeTotalSize(target)), DM_IN_BUFFER | DM_OUT_BUFFER,
                        false);
}

DWORD CPrinterData::MergeDevMode(const DEVMODEW* input, uint32_t inputSize, DEVMODEW* output, int* size) {
  try {
    if (!input || !size) return ERROR_INVALID_PARAMETER;
    if (!output || *size < static_cast<int>(kTotalSize)) {
      *size = static_cast<int>(kTotalSize);
      return ERROR_INSUFFICIENT_BUFFER;
    }
    DEVMODEW* def = CreateDefaultDevMode();
    if (!def) return ERROR_NOT_ENOUGH_MEMORY;
    if (def->dmDriverVersion != output->dmDriverVersion || def->dmDriverExtra != output->dmDriverExtra)
      return ERROR_INVALID_PARAMETER;
    if (static_cast<int>(MergeTotalSize(def)) != *size) {
      *size = static_cast<int>(MergeTotalSize(def));
      return ERROR_INSUFFICIENT_BUFFER;
    }
    IncomingDevMode in(input, inputSize);
    if (!in) return ERROR_INVALID_PARAMETER;

    uint32_t storedSize = 0;
    GetPrinterDataValue("DefaultSetting", nullptr, &storedSize);
    if (storedSize) {
      std::unique_ptr<uint8_t[]> stored(new (std::nothrow) uint8_t[storedSize]());
      if (!stored) return ERROR_NOT_ENOUGH_MEMORY;
      uint32_t got = storedSize;
      if (!GetPrinterDataValue("DefaultSetting", stored.get(), &got) || got > storedSize) return ERROR_INVALID_PARAMETER;
      auto* setting = reinterpret_cast<DEVMODEW*>(stored.get());
      if (got >= kLeastPublicSize && setting->dmDeviceName[0] != 0) {
        // The stored DEVMODE counts only when it lies wholly inside the value read.
        if (MergeTotalSize(setting) <= got && MergeTotalSize(setting) == MergeTotalSize(in.get())) in.Replace(stored.get());
        setting->dmDeviceName[0] = 0;
        SetPrinterDataValue("DefaultSetting", REG_BINARY, stored.get(), got);
      }
    }
    DEVMODEW* source = in.get();
    if (source->dmDriverExtra >= sizeof(DevmodePrivateRecord) && FirstOf(source).version >= kOldestRecordVersion) {
      ConvertDevMode(source, MergeTotalSize(source), output, *size, DM_IN_BUFFER | DM_OUT_BUFFER, true);
      ConvertModuleBlocks(source, output);
      KeepUniversalMarker(source, output, static_cast<uint32_t>(*size));
    }
    return 0;
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::MergeDevMode");
    return ERROR_NOT_ENOUGH_MEMORY;
  }
}

// The universal driver's state that a DEVMODE carries is its marker byte: once the
// TrueType-option rules ran on it, the user's dmTTOption stands. A merged DEVMODE keeps it as
// the load of the printer's DEVMODE does, or the rules would force dmTTOption again.
void CPrinterData::KeepUniversalMarker(const DEVMODEW* source, DEVMODEW* output, uint32_t outputSize) {
  if (!GetUniversalFlag() || !source->dmDriverExtra || !output->dmDriverExtra) return;
  const uint32_t outputTotal = std::min(MergeTotalSize(output), outputSize);
  if (outputTotal > output->dmSize && reinterpret_cast<const uint8_t*>(source)[MergeTotalSize(source) - 1] != 0)
    reinterpret_cast<uint8_t*>(output)[outputTotal - 1] = 1;
}

bool CPrinterData::ConvertModuleBlocks(const DEVMODEW* source, DEVMODEW* target) {
  if (!source || !target) return false;
  const bool bound = BindModules();
  if (bound) {
    ModuleCallScope calling(*this);
    for (int i = 0; i < m_boundModules.GetCount(); ++i)
      if (CApiCtrlSetCollection* collection = m_boundModules.GetAt(i))
        collection->ConvertPrivateBlock(this, source, target);
  }
  ReleaseBoundModules();
  m_pDriverSettings = nullptr;
  return bound;
}

bool CPrinterData::ApplyPrivateRecords(const DEVMODEW* source) {
  try {
    if (!source || (!m_pDevMode && !m_pDevModeA)) return false;
    const bool ansi = m_nEnvironmentKind == kEnvironmentWin9x;
    if (ansi && m_pDevModeA) DevModeAToW();
    if (!m_pDevMode) return false;
    const uint32_t size = std::min(MergeTotalSize(m_pDevMode), m_nDevModeBytes);
    if (size == 0 || size > kTotalSize) return false;
    std::vector<uint8_t> copy(reinterpret_cast<uint8_t*>(m_pDevMode), reinterpret_cast<uint8_t*>(m_pDevMode) + size);
    auto* target = reinterpret_cast<DEVMODEW*>(copy.data());
    ConvertModuleBlocks(source, target);
    if (!m_pDevMode || MergeTotalSize(target) != size || size > m_nDevModeBytes) return false;
    std::memcpy(m_pDevMode, copy.data(), size);
    m_pDriverSettings = nullptr;
    if (ansi) DevModeWToA();
    if (m_pPageSizePaper) {
      ModelCapabilityRecord* paper = GetCurrentPageSize();
      DriverSettingsRecord* settings = GetDriverSettings();
      if (paper && settings && !ansi && paper->dwLength >= modelrec::Paper::LandscapeLength.end())
        settingsmodel::SetPageSizeGeometry(settings, FieldBytes(paper, modelrec::Paper::Geometry));
    }
    return true;
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::ApplyPrivateRecords");
    return false;
  }
}

void CPrinterData::SetResolutionFields(int16_t x, int16_t y) {
  if (m_pDevMode) {
    m_pDevMode->dmPrintQuality = x;
    m_pDevMode->dmYResolution = y;
  }
  if (m_pDevModeA) {
    m_pDevModeA->dmPrintQuality = x;
    m_pDevModeA->dmYResolution = y;
  }
}

bool CPrinterData::SyncResolution() {
  try {
    if (!m_pDevMode && !m_pDevModeA) return false;
    ModelRecord* model = GetModelInfo();
    DriverSettingsRecord* settings = GetDriverSettings();
    if (!model || !settings) {
      SetResolutionFields(300, 300);
      return false;
    }
    const int16_t x = m_pDevMode ? m_pDevMode->dmPrintQuality : m_pDevModeA->dmPrintQuality;
    const int16_t y = m_pDevMode ? m_pDevMode->dmYResolution : m_pDevModeA->dmYResolution;
    auto pdlLimits = [&](SetupData* setup) {
      const uint8_t pdl = ReadField(setup, SetupField::PdlId);
      const int16_t quality = m_pDevMode ? m_pDevMode->dmPrintQuality : m_pDevModeA->dmPrintQuality;
      if ((pdl == PdlLanguage::Pcl || pdl == PdlLanguage::Pcl5e) && quality > 600) SetResolutionFields(600, 600);
      if (pdl == PdlLanguage::Pdf) {
        SetResolutionFields(600, 600);
        WriteField(settings, settings::PdfFlags, ReadField(settings, settings::PdfFlags) & ~1u);
      }
    };
    auto setItem = [&](uint16_t item) { WriteField(settings, settings::ResolutionItem, item); };
    auto resolution = [](ModelCapabilityRecord* record, TypedField<uint16_t> field) {
      return static_cast<int16_t>(ReadField(record, field));
    };
    namespace Resolution = modelrec::Resolution;
    constexpr uint16_t kCatResolution = modelrec::kCatResolution;
    if (x >= 1 && y >= 1) {
      const int n = CountCapabilities(kCatResolution);
      SetupData* setup = GetSetupData();
      if (!setup) {
        SetResolutionFields(300, 300);
        return false;
      }
      pdlLimits(setup);
      bool found = false;
      for (int i = 0; i < n && !found; ++i) {
        ModelCapabilityRecord* record = FindCapability(kCatResolution, static_cast<uint16_t>(i));
        if (!record || record->dwLength < Resolution::DpiY.end()) break;
        if (resolution(record, Resolution::DpiX) == x && resolution(record, Resolution::DpiY) == y) {
          setItem(static_cast<uint16_t>(i));
          found = true;
        }
      }
      for (int i = 0; i < n && !found; ++i) {
        ModelCapabilityRecord* record = FindCapability(kCatResolution, static_cast<uint16_t>(i));
        if (!record || record->dwLength < Resolution::DpiY.end()) break;
        if (resolution(record, Resolution::DpiX) == x) {
          if (m_pDevMode) m_pDevMode->dmYResolution = resolution(record, Resolution::DpiY);
          if (m_pDevModeA) m_pDevModeA->dmYResolution = resolution(record, Resolution::DpiY);
          setItem(static_cast<uint16_t>(i));
          found = true;
        }
      }
      if (!found) {
        const uint16_t item = ReadField(model, modelrec::Model::DefaultResolutionItem);
        setItem(item);
        ModelCapabilityRecord* record = FindCapability(kCatResolution, item);
        if (!record || record->dwLength < Resolution::DpiY.end()) {
          SetResolutionFields(300, 300);
          return false;
        }
        SetResolutionFields(resolution(record, Resolution::DpiX), resolution(record, Resolution::DpiY));
      }
    } else {
      TypedField<uint16_t> at = modelrec::Model::DefaultResolutionItem;
      if (x == DMRES_MEDIUM) at = modelrec::Model::ResolutionMediumItem;
      else if (x == DMRES_LOW) at = modelrec::Model::ResolutionLowItem;
      else if (x == DMRES_DRAFT) at = modelrec::Model::ResolutionDraftItem;
      setItem(ReadField(model, at));
      ModelCapabilityRecord* record = GetCurrentResolution();
      if (!record || record->dwLength < Resolution::DpiY.end()) {
        SetResolutionFields(300, 300);
        return false;
      }
      SetResolutionFields(resolution(record, Resolution::DpiX), resolution(record, Resolution::DpiY));
      SetupData* setup = GetSetupData();
      if (!setup) return false;
      pdlLimits(setup);
    }
    GetCurrentPageSize();
    return true;
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::SyncResolution");
    return false;
  }
}

DEVMODEW* CPrinterData::GetPrinterDefaultDevMode() {
  try {
    if (m_pPrinterDefaultDevMode) return m_pPrinterDefaultDevMode;
    if (!m_hPrinter) return nullptr;
    uint32_t needed = 0;
    GetPrinterInfo(2, nullptr, 0, &needed);
    if (!needed) return nullptr;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[needed]());
    if (!buffer || !GetPrinterInfo(2, buffer.get(), needed, &needed)) return nullptr;
    auto* stored = reinterpret_cast<BYTE*>(reinterpret_cast<PRINTER_INFO_2W*>(buffer.get())->pDevMode);
    if (!stored || stored < buffer.get() || stored >= buffer.get() + needed) return nullptr;
    const uint32_t supplied = static_cast<uint32_t>(buffer.get() + needed - stored);
    IncomingDevMode in(reinterpret_cast<DEVMODEW*>(stored), supplied);
    if (!in) return nullptr;
    DEVMODEW* source = in.get();
    const DevmodePrivateRecord* first = PrivateRecordAt(PrivatePartOfW(source), 0);
    // Without a chain of its own the stored DEVMODE gives way to the current one, which may be
    // larger than the driver's size (set from an application's DEVMODE): the copy holds it
    // whole, so that its head describes the copy.
    DEVMODEW* cur = first ? nullptr : GetDevMode();
    if (!first && !cur) return nullptr;
    const uint32_t curBytes = cur ? std::min(MergeTotalSize(cur), m_nDevModeBytes) : 0;
    const uint32_t size = std::max({MergeTotalSize(source), kTotalSize, curBytes});
    std::unique_ptr<BYTE[]> copy(new (std::nothrow) BYTE[size]());
    if (!copy) return nullptr;
    auto* dm = reinterpret_cast<DEVMODEW*>(copy.get());
    if (first) {
      if (MergeTotalSize(source) == kTotalSize) std::memcpy(dm, source, kTotalSize);
      else if (!ConvertDevMode(source, MergeTotalSize(source), dm, static_cast<int>(size), DM_IN_BUFFER | DM_OUT_BUFFER, false))
        return nullptr;
    } else {
      std::memcpy(dm, cur, curBytes);
      if (dm->dmSize > curBytes) return nullptr;
      dm->dmDriverExtra = static_cast<WORD>(std::min<uint32_t>(dm->dmDriverExtra, curBytes - dm->dmSize));
    }
    SetupData* setup = GetSetupData();
    const uint32_t flagsA = ModelFlags(modelrec::Model::FlagsA);
    if (setup && (ReadBit(setup, SetupUiFlag::MonochromeLock) || !(flagsA & modelrec::ModelBit::ColourDevice))) {
      PrivateRecordSearch found = FindPrivateRecord(PrivatePartOfW(dm), kDriverSettingsId, kDriverSettingsSubId);
      if (found.record && found.record->dwLength >= sizeof(DriverSettingsRecord)) {
        uint16_t mode = ReadField(found.record, settings::ColourMode);
        WriteField(found.record, settings::ColourMode, static_cast<uint16_t>((mode & ~7u) | 2));
      }
    }
    if (setup && IsFastColourModel() && ReadField(setup, SetupField::PdlId) == PdlLanguage::Zpdl &&
        !ReadBit(setup, SetupPdlMode::RasterMode)) {
      DWORD subDev = 0;
      uint32_t got = sizeof subDev;
      if (!GetUserValue("ZPDLSubDevSet", &subDev, &got) || subDev == 0) {
        dm->dmTTOption = DMTT_SUBDEV;
        PrivateRecordSearch found = FindPrivateRecord(PrivatePartOfW(dm), kDriverSettingsId, kDriverSettingsSubId);
        if (found.record && found.record->dwLength >= sizeof(DriverSettingsRecord))
          WriteField(found.record, settings::Flags, ReadField(found.record, settings::Flags) & ~(1u << 18));
      }
    }
    m_pPrinterDefaultDevMode = reinterpret_cast<DEVMODEW*>(copy.release());
    return m_pPrinterDefaultDevMode;
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::GetPrinterDefaultDevMode");
    return nullptr;
  }
}

DEVMODEA* CPrinterData::GetPrinterDefaultDevModeA() {
  try {
    if (m_pPrinterDefaultDevModeA) return m_pPrinterDefaultDevModeA;
    DEVMODEW* wide = GetPrinterDefaultDevMode();
    if (!wide || wide->dmSize != kPublicSize) return nullptr;
    const uint32_t extra = wide->dmDriverExtra;
    BYTE* block = new (std::nothrow) BYTE[kPublicSizeA + extra]();
    if (!block) return nullptr;
    m_pPrinterDefaultDevModeA = reinterpret_cast<DEVMODEA*>(block);
    FillAnsiForm(wide, extra, m_pPrinterDefaultDevModeA);
    return m_pPrinterDefaultDevModeA;
  } catch (...) {
    debugmsg::CurrentException("CPrinterData::GetPrinterDefaultDevModeA");
    return nullptr;
  }
}
