// CPrinterData's model data: loading the compiled model chain, the start table and last
// hit, the lookups by category and item, the regional papers, the current records of the
// driver settings, the size lists, the bin reassignment and the PDL command tables.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "printerdata/DebugMessage.h"
#include "printerdata/ModelChain.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelData.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterCommonDataFields.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrinterValuesLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {

constexpr uint16_t kRegionalPaperString = 1995;


std::string ToAnsi(const WCHAR* text) {
  if (!text || !*text) return {};
  int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.resize(static_cast<size_t>(size - 1));
  return out;
}

HANDLE OpenForReading(const std::string& path) {
  return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

bool ReadWholeFile(HANDLE file, std::vector<BYTE>* out) {
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  if (size == INVALID_FILE_SIZE || high || size > 0x7FFFFFFF) return false;
  out->resize(size);
  DWORD total = 0;
  while (total < size) {
    DWORD got = 0;
    if (!ReadFile(file, out->data() + total, size - total, &got, nullptr) || got == 0) return false;
    total += got;
  }
  return true;
}

uint16_t Category(const void* record) { return ReadField(record, modelrec::Head::Category); }
uint16_t Item(const void* record) { return ReadField(record, modelrec::Head::Item); }
uint32_t Length(const void* record) { return ReadField(record, modelrec::Head::Length); }

// The languages in which the regional papers count as one paper, and the paper code each
// of them takes from the group.
uint16_t RegionalPaperCode(uint16_t language) {
  switch (language) {
    case 0x80A: return 289;
    case 0x200A:
    case 0x300A: return 288;
    case 0x416:
    case 0x100A:
    case 0x2C0A: return 290;
    default: return 0;
  }
}

// Walks a chain from offset to the first record accepted by pred. *end tells whether the walk
// reached the end of the chain (rather than a bad record) when nothing was accepted.
template <class Pred>
ModelCapabilityRecord* Walk(BYTE* chain, uint32_t length, uint32_t offset, bool* end, Pred pred) {
  *end = false;
  for (;;) {
    const ModelCapabilityRecord* record = nullptr;
    ModelStep step = ReadModelRecord(chain, length, offset, &record);
    if (step == ModelStep::kEnd) {
      *end = true;
      return nullptr;
    }
    if (step == ModelStep::kBad) return nullptr;
    auto* mutableRecord = const_cast<ModelCapabilityRecord*>(record);
    if (pred(mutableRecord)) return mutableRecord;
    offset += Length(record);
  }
}

}  // namespace

void CPrinterData::ResetModelState() {
  delete[] m_pModelChain;
  m_pModelChain = nullptr;
  m_nModelChainLength = 0;
  std::fill(std::begin(m_apModelStart), std::end(m_apModelStart), nullptr);
  m_pModelLastHit = nullptr;
  m_nFirstRegionalItem = -1;
  m_nRegionalCount = 0;
  m_bRegionalCounted = false;
  // Every cached record points into the chain that is freed here.
  m_pModelRecord = nullptr;
  m_wPrintSizeItem = m_wPageSizeItem = m_wMediaTypeItem = m_wInputBinItem = m_wOutputBinItem = m_wResolutionItem = 0;
  m_pPrintSizePaper = m_pPageSizePaper = nullptr;
  m_pCurrentMediaType = m_pCurrentInputBin = m_pCurrentOutputBin = m_pCurrentResolution = nullptr;
  m_pMemorySizes = m_pRamSizes = m_pCommandOrder = nullptr;
  m_pCustomPrintPaper.reset();
  m_pCustomPagePaper.reset();
  m_dwPrintRate = 0;
  m_bColorDevice = 0;
  m_bStapleCapable = 0;
}

bool CPrinterData::LoadModelData() {
  ResetModelState();
  uint32_t needed = 0;
  GetPrinterDriverInfo(2, nullptr, 0, &needed);
  if (!needed) {
    debugmsg::Failure("CPrinterData::LoadModelData", "the driver information cannot be read");
    return false;
  }
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[needed]);
  if (!buffer || !GetPrinterDriverInfo(2, buffer.get(), needed, &needed)) {
    debugmsg::Failure("CPrinterData::LoadModelData", "the driver information cannot be read");
    return false;
  }
  auto* driver = reinterpret_cast<DRIVER_INFO_2W*>(buffer.get());
  std::string path = ToAnsi(driver->pDataFile);
  std::string driverPath = ToAnsi(driver->pDriverPath);
  if (path.empty()) {
    debugmsg::Failure("CPrinterData::LoadModelData", "the driver names no data file");
    return false;
  }
  if (m_nEnvironmentKind != kEnvironmentWin9x && IsUniversalDriverInstalled()) path = UniversalModelPath();
  // A source text ("...s") is compiled into "...x" when that file is not current; whether it
  // succeeded or not, the file that exists then is loaded.
  if (path.back() == 's' || path.back() == 'S') {
    std::string source = path;
    path.back() = 'x';
    CModelData compiler;
    compiler.IsCacheCurrent(driverPath.c_str(), source.c_str(), path.c_str());
  }
  HANDLE file = OpenForReading(path);
  if (file == INVALID_HANDLE_VALUE && (path.back() == 'x' || path.back() == 'X')) {
    path.back() = 'f';
    file = OpenForReading(path);
  }
  if (file == INVALID_HANDLE_VALUE) {
    debugmsg::Failure("CPrinterData::LoadModelData", "no compiled model file opens");
    return false;
  }
  std::vector<BYTE> bytes;
  bool read = ReadWholeFile(file, &bytes);
  CloseHandle(file);
  if (!read) {
    debugmsg::Failure("CPrinterData::LoadModelData", "the compiled model file cannot be read");
    return false;
  }
  return LoadModelImage(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

std::string CPrinterData::InDriverDirectory(const std::string& file) {
  if (file.find('\\') != std::string::npos) return file;
  std::string directory = ToAnsi(GetDriverDirectory());
  return directory + file;
}

// The compiled model file of a universal printer: the stored "UniversalMDXFile" (for a
// connection, the file of that name in the local driver directory, or the bound model's own
// file); the generic model file when the stored one is missing.
std::string CPrinterData::UniversalModelPath() {
  char stored[264] = {};
  ReadUniversalText("UniversalMDXFile", stored);
  std::string path = stored;
  bool remote = IsRemotePrinter();
  if (remote) {
    size_t slash = path.rfind('\\');
    path = InDriverDirectory(slash == std::string::npos ? path : path.substr(slash + 1));
  }
  HANDLE probe = path.empty() ? INVALID_HANDLE_VALUE : OpenForReading(path);
  bool opens = probe != INVALID_HANDLE_VALUE;
  if (opens) CloseHandle(probe);
  if (remote) {
    char model[264] = {};
    ReadUniversalModelName(model);
    const char* file = model[0] ? SelectUniversalModelFile(model) : nullptr;
    path = file && *file ? InDriverDirectory(file) : ToAnsi(SetDefaultUniversalModelFile());
  } else if (!opens) {
    path = ToAnsi(SetDefaultUniversalModelFile());
    WriteUniversalText("UniversalMDXFile", path.c_str());
  }
  if (path.size() < kNameLength) ToWide(m_szModelFileName, path.c_str(), false);
  return path;
}

bool CPrinterData::LoadModelImage(const BYTE* file, uint32_t size) {
  ResetModelState();
  uint32_t offset = 0;
  if (!file || !FindModelChain(file, size, &offset)) {
    debugmsg::Failure("CPrinterData::LoadModelImage", "the compiled model file is shorter than its heads and times");
    return false;
  }
  uint32_t length = size - offset;
  if (length > 0x7FFFFFFF) return false;
  m_pModelChain = new (std::nothrow) BYTE[length ? length : 1];
  if (!m_pModelChain) return false;
  if (length) std::memcpy(m_pModelChain, file + offset, length);
  m_nModelChainLength = static_cast<int32_t>(length);

  bool end = false;
  Walk(m_pModelChain, length, 0, &end, [this](ModelCapabilityRecord* record) {
    if (Item(record) == 0 && Category(record) < kModelCategoryCount) m_apModelStart[Category(record)] = record;
    return false;
  });
  if (!end) {
    debugmsg::Failure("CPrinterData::LoadModelImage", "the chain holds a bad record; the records before it stay loaded");
    return false;
  }
  if (ModelRecord* model = GetModelInfo()) {
    namespace Model = modelrec::Model;
    m_wPrintSizeItem = m_wPageSizeItem = ReadField(model, Model::DefaultPaperItem);
    m_wMediaTypeItem = ReadField(model, Model::DefaultMediaTypeItem);
    m_wInputBinItem = ReadField(model, Model::DefaultInputBinItem);
    m_wOutputBinItem = ReadField(model, Model::DefaultOutputBinItem);
    m_wResolutionItem = ReadField(model, Model::DefaultResolutionItem);
    m_dwPrintRate = ReadField(model, Model::PrintRate);
    m_bColorDevice = (ReadField(model, Model::FlagsA) & modelrec::ModelBit::ColourDevice) ? 1 : 0;
    m_bStapleCapable = (ReadField(model, Model::FlagsC) & modelrec::ModelBit::StapleCapable) ? 1 : 0;
  }
  return true;
}

ModelCapabilityRecord* CPrinterData::FindCapability(uint16_t category, uint16_t item) {
  if (category == modelrec::kCatPaper) return FindPaperRecord(item);
  if (!m_pModelChain) LoadModelData();
  if (!m_pModelChain) return nullptr;
  uint32_t length = static_cast<uint32_t>(m_nModelChainLength);
  ModelCapabilityRecord* start = nullptr;
  if (m_pModelLastHit && Category(m_pModelLastHit) == category && Item(m_pModelLastHit) <= item) {
    start = m_pModelLastHit;
  } else if (category < kModelCategoryCount) {
    start = m_apModelStart[category];
    m_pModelLastHit = start;
    if (!start) return nullptr;
  } else {
    m_pModelLastHit = nullptr;
  }
  uint32_t offset = start ? static_cast<uint32_t>(reinterpret_cast<BYTE*>(start) - m_pModelChain) : 0;
  bool end = false;
  ModelCapabilityRecord* found = Walk(m_pModelChain, length, offset, &end, [&](ModelCapabilityRecord* record) {
    return Category(record) == category && Item(record) == item;
  });
  if (found || end) m_pModelLastHit = found;
  return found;
}

int CPrinterData::CountCapabilities(uint16_t category) {
  if (!m_pModelChain) LoadModelData();
  if (!m_pModelChain) return 0;
  uint32_t length = static_cast<uint32_t>(m_nModelChainLength);
  bool end = false;
  ModelCapabilityRecord* first = category < kModelCategoryCount
                                     ? m_apModelStart[category]
                                     : Walk(m_pModelChain, length, 0, &end,
                                            [&](ModelCapabilityRecord* record) { return Category(record) == category; });
  if (!first) return 0;
  m_pModelLastHit = first;
  int count = 0, regional = 0;
  Walk(m_pModelChain, length, static_cast<uint32_t>(reinterpret_cast<BYTE*>(first) - m_pModelChain), &end,
       [&](ModelCapabilityRecord* record) {
         if (Category(record) != category) return true;
         ++count;
         if (category == modelrec::kCatPaper && ReadField(record, modelrec::Paper::StringId) == kRegionalPaperString) {
           ++regional;
           if (m_nFirstRegionalItem == -1) m_nFirstRegionalItem = Item(record);
         }
         return false;
       });
  if (category != modelrec::kCatPaper) return count;
  m_nRegionalCount = regional;
  if (!regional) return count;
  return RegionalPaperCode(GetUILanguage()) ? count - regional + 1 : count - regional;
}

void CPrinterData::CountRegionalPapers() {
  m_nFirstRegionalItem = -1;
  m_nRegionalCount = 0;
  int32_t position = 0;
  if (ModelCapabilityRecord* first = m_apModelStart[modelrec::kCatPaper]) {
    bool end = false;
    Walk(m_pModelChain, static_cast<uint32_t>(m_nModelChainLength),
         static_cast<uint32_t>(reinterpret_cast<BYTE*>(first) - m_pModelChain), &end, [&](ModelCapabilityRecord* record) {
           if (Category(record) != modelrec::kCatPaper) return true;
           if (ReadField(record, modelrec::Paper::StringId) == kRegionalPaperString) {
             if (m_nFirstRegionalItem == -1) m_nFirstRegionalItem = position;
             ++m_nRegionalCount;
           }
           ++position;
           return false;
         });
  }
  // Without regional papers no paper item equals the first regional item.
  if (m_nFirstRegionalItem == -1) m_nFirstRegionalItem = position;
  m_bRegionalCounted = true;
}

ModelCapabilityRecord* CPrinterData::FindPaperRecord(uint16_t item) {
  if (!m_pModelChain) LoadModelData();
  if (!m_pModelChain) return nullptr;
  // Counted once per loaded chain (also when there are none), so that enumerating the
  // papers stays linear.
  if (!m_bRegionalCounted || m_nFirstRegionalItem == -1) CountRegionalPapers();
  const uint32_t length = static_cast<uint32_t>(m_nModelChainLength);
  const int32_t asked = item, firstRegional = m_nFirstRegionalItem, regionalCount = m_nRegionalCount;
  ModelCapabilityRecord* paper0 = m_apModelStart[modelrec::kCatPaper];
  auto offsetOf = [this](ModelCapabilityRecord* record) {
    return static_cast<uint32_t>(reinterpret_cast<BYTE*>(record) - m_pModelChain);
  };
  bool end = false;
  ModelCapabilityRecord* start = nullptr;
  if (asked > firstRegional) {
    if (!paper0) return nullptr;
    start = Walk(m_pModelChain, length, offsetOf(paper0), &end, [&](ModelCapabilityRecord* record) {
      return Category(record) == modelrec::kCatPaper && Item(record) > firstRegional &&
             ReadField(record, modelrec::Paper::StringId) != kRegionalPaperString;
    });
    if (!start) {
      m_pModelLastHit = nullptr;
      return nullptr;
    }
    if (!m_pModelLastHit || Category(m_pModelLastHit) != modelrec::kCatPaper || Item(m_pModelLastHit) < Item(start))
      m_pModelLastHit = start;
  } else if (m_pModelLastHit && Category(m_pModelLastHit) == modelrec::kCatPaper && Item(m_pModelLastHit) <= asked) {
    start = m_pModelLastHit;
  } else {
    start = paper0;
    m_pModelLastHit = start;
    if (!start) return nullptr;
  }
  uint16_t code = asked == firstRegional ? RegionalPaperCode(GetUILanguage()) : 0;
  ModelCapabilityRecord* found = Walk(m_pModelChain, length, offsetOf(start), &end, [&](ModelCapabilityRecord* record) {
    if (Category(record) != modelrec::kCatPaper) return false;
    int32_t at = Item(record);
    if (asked == firstRegional)
      return code ? at >= asked && ReadField(record, modelrec::Paper::Code) == code : at == asked + regionalCount;
    return asked < firstRegional ? at == asked : at >= asked;
  });
  m_pModelLastHit = found;
  return found;
}

ModelRecord* CPrinterData::GetModelInfo() {
  if (!m_pModelRecord) m_pModelRecord = static_cast<ModelRecord*>(FindCapability(modelrec::kCatModel, 0));
  return m_pModelRecord;
}

ModelCapabilityRecord* CPrinterData::CurrentRecord(uint16_t category, size_t settingsOffset,
                                                   ModelCapabilityRecord** cache, uint16_t* cachedItem) {
  DriverSettingsRecord* settings = GetDriverSettings();
  if (!settings) return nullptr;
  uint16_t item = ReadField(settings, TypedField<uint16_t>{settingsOffset});
  if (!*cache || *cachedItem != item) {
    ModelCapabilityRecord* record = FindCapability(category, item);
    *cache = record;
    *cachedItem = item;
  }
  return *cache;
}

ModelCapabilityRecord* CPrinterData::GetCurrentMediaType() {
  return CurrentRecord(modelrec::kCatMediaType, SETTINGS_FIELD(MediaTypeIndex), &m_pCurrentMediaType, &m_wMediaTypeItem);
}

ModelCapabilityRecord* CPrinterData::GetCurrentInputBin() {
  return CurrentRecord(modelrec::kCatInputBin, SETTINGS_FIELD(InputBinIndex), &m_pCurrentInputBin, &m_wInputBinItem);
}

ModelCapabilityRecord* CPrinterData::GetCurrentOutputBin() {
  return CurrentRecord(modelrec::kCatOutputBin, SETTINGS_FIELD(OutputBin), &m_pCurrentOutputBin, &m_wOutputBinItem);
}

ModelCapabilityRecord* CPrinterData::GetCurrentResolution() {
  return CurrentRecord(modelrec::kCatResolution, SETTINGS_FIELD(ModelResolutionCode), &m_pCurrentResolution, &m_wResolutionItem);
}

ModelCapabilityRecord* CPrinterData::GetMemorySizes() {
  if (!m_pMemorySizes) m_pMemorySizes = FindCapability(modelrec::kCatMemorySizes, 0);
  return m_pMemorySizes;
}

ModelCapabilityRecord* CPrinterData::GetMaxRamSizes() {
  if (!m_pRamSizes) m_pRamSizes = FindCapability(modelrec::kCatRamSizes, 0);
  return m_pRamSizes;
}

ModelCapabilityRecord* CPrinterData::GetCommandOrder() {
  if (!m_pCommandOrder) m_pCommandOrder = FindCapability(modelrec::kCatCommandOrder, 0);
  return m_pCommandOrder;
}

ModelCapabilityRecord* CPrinterData::FindMediaTypeByValue(uint16_t value) {
  int count = CountCapabilities(modelrec::kCatMediaType);
  if (count <= 0) return nullptr;
  // With "eight media types fewer" the last eight are not offered.
  if (SetupData* setup = GetSetupData(); setup && (ReadField(setup, SetupField::UiFlags) & SetupUiFlag::FewerMediaTypes))
    count -= 8;
  for (int i = 0; i < count; ++i) {
    ModelCapabilityRecord* record = FindCapability(modelrec::kCatMediaType, static_cast<uint16_t>(i));
    if (!record) return nullptr;
    if (ReadField(record, modelrec::MediaType::Value) == value) return record;
  }
  return nullptr;
}

int16_t CPrinterData::GetBinReassignment(int16_t bin) {
  uint32_t size = 0;
  GetPrinterDataValue("BinReassign", nullptr, &size);
  if (size < binreassign::kEntrySize) return -1;
  std::vector<BYTE> table(size);
  if (!GetPrinterDataValue("BinReassign", table.data(), &size) || size < binreassign::kEntrySize) return -1;
  table.resize(std::min<size_t>(size, table.size()));
  bool turned = false;
  if (bin == 1) {
    ModelRecord* model = GetModelInfo();
    if (model && modelrec::Family(model) == 3) {
      bin = 14;
      turned = true;
    }
  }
  for (size_t i = 0; i + binreassign::kEntrySize <= table.size(); i += binreassign::kEntrySize) {
    if (ReadField(table.data() + i, binreassign::Bin) != bin) continue;
    ModelCapabilityRecord* record =
        FindCapability(modelrec::kCatInputBin, static_cast<uint16_t>(i / binreassign::kEntrySize));
    if (record) return static_cast<int16_t>(ReadField(record, modelrec::InputBin::Value));
    break;
  }
  return turned ? 1 : bin;
}

int CPrinterData::FindPdlCommand(uint16_t pdl, uint16_t kind, int32_t command, uint32_t* number, char* text) {
  for (uint16_t item = 0;; ++item) {
    ModelCapabilityRecord* table = FindCapability(modelrec::kCatPdlCommands, item);
    if (!table) return 0;
    namespace PdlCommands = modelrec::PdlCommands;
    if (ReadField(table, PdlCommands::PdlId) != pdl || ReadField(table, PdlCommands::Kind) != kind) {
      if (item == 0xFFFF) return 0;
      continue;
    }
    const BYTE* bytes = reinterpret_cast<const BYTE*>(table);
    const uint32_t length = Length(table);
    // The chain reader checked that the count's entries lie within the record.
    const uint16_t count = ReadField(table, PdlCommands::Count);
    for (uint32_t k = 0; k < count; ++k) {
      if (ReadField(bytes, PdlCommands::Command(k)) != command) continue;
      uint32_t value = ReadField(bytes, PdlCommands::Value(k));
      if (!(value & PdlCommands::kTextBit)) {
        if (number) *number = value & 0x7FFFFFFF;
        return 1;
      }
      uint32_t at = value & 0x7FFFFFFF;
      const void* stop = at < length ? std::memchr(bytes + at, 0, length - at) : nullptr;
      if (!stop) {
        debugmsg::Failure("CPrinterData::FindPdlCommand", "a text entry lies outside its table");
        return 0;
      }
      if (text) std::memcpy(text, bytes + at, static_cast<size_t>(static_cast<const BYTE*>(stop) - (bytes + at)) + 1);
      return 2;
    }
    return 0;
  }
}

CDeviceFonts* CPrinterData::GetDeviceFonts() {
  if (!m_pDeviceFonts) {
    try {
      m_pDeviceFonts = CreateDeviceFonts();
    } catch (...) {
      debugmsg::CurrentException("CPrinterData::GetDeviceFonts");
      m_pDeviceFonts = nullptr;
    }
  }
  return m_pDeviceFonts;
}
