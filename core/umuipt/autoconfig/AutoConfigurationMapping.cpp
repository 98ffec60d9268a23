// The mapping of the auto-configuration tool's answers: the device's model name, its result
// record and its input and output units, read from the result key, become option states, the
// device memory, the RAM disk value and the unit-combination code of the setup data.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "autoconfig/AutoConfiguration.h"
#include "autoconfig/AutoConfigurationLayout.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PlainText.h"
#include "printerdata/SetupDataLayout.h"

namespace {

namespace Result = autoconfig::Result;
namespace Option = modelrec::Option;
using autoconfig::kInputTrayEntrySize;
using autoconfig::kOutputTrayEntrySize;

constexpr int kInputList = 1;
constexpr int kOutputList = 2;

// Trays every device has; they do not count as optional input units.
const char* const kStandardTrays[] = {"Multi Purpose Tray", "MP Tray", "Default Cassette", "Bypass Tray", "Tray1"};

// The two paper feeders whose search ends at the first entry bearing the third: behind that
// feeder a device lists the trays of another unit.
constexpr char kStopFeederA[] = "PF-S10";
constexpr char kStopFeederB[] = "PF-S20";
constexpr char kStopAfterFeeder[] = "PF-S30";

// The model classes whose device model names may carry a paper-size prefix.
constexpr uint32_t kPrefixedModelClass = 3;

// One candidate name of an option and where its search starts: base, less the cassette
// offset when minusQ is set.
struct Candidate {
  std::string name;
  int base = 0;
  bool minusQ = false;
};
using Candidates = std::vector<Candidate>;

// Accessory model names of a family: prefix followed by two digits, from first to last.
std::vector<std::string> Series(const char* prefix, int first, int last) {
  std::vector<std::string> names;
  for (int n = first; n <= last; ++n) {
    char digits[3] = {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10), 0};
    names.push_back(std::string(prefix) + digits);
  }
  return names;
}

void Add(Candidates& row, const std::vector<std::string>& names, int base = 0, bool minusQ = false) {
  for (const std::string& name : names) row.push_back({name, base, minusQ});
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The input units by the name string id of their option.
const std::map<uint16_t, Candidates>& InputRows() {
  static const std::map<uint16_t, Candidates> rows = [] {
    std::map<uint16_t, Candidates> r;
    Add(r[330], Join({Series("BF-7", 1, 2), {"Bulk Feeder"}}));
    Add(r[1002], Join({Series("EF-6", 1, 3), {"Envelope Feeder"}}));
    Add(r[1003], {"MF-501"});
    Add(r[1032], {"PD-500"});
    Add(r[1032], Join({Series("PF-2", 1, 26), {"Cassette 2", "PF-290"}}), 2, true);
    Add(r[1033], {"PD-510"});
    Add(r[1033], Join({Series("PF-3", 1, 23), {"Cassette 3", "PF-390"}}), 3, true);
    Add(r[1034], {"PD-520"});
    Add(r[1034], Join({Series("PF-4", 1, 10), {"Cassette 4", "PF-490"}}), 4, true);
    Add(r[1036], {"PD-530"}, 3, true);
    Add(r[1036], Join({Series("TF-3", 1, 2), {"Cassette 3 (250)", "Cassette 4 (250)", "TF-310", "Cassette 4"},
                       Series("TF-3", 21, 26)}));
    Add(r[1036], {kStopFeederA, "PF-S12"}, 3, true);
    Add(r[1037], {"PF-590"}, 5, true);
    Add(r[1049], Join({Series("PF-5", 1, 6), {"Cassette 5", "PF-591"}}), 5, true);
    Add(r[1079], {"HC-101"});
    Add(r[1080], Join({{"HC-201", "Large Capacity Tray"}, Series("HC-2", 11, 13)}));
    Add(r[1081], Series("HC-3", 1, 4));
    Add(r[1097], {"SF-101"});
    Add(r[1098], {"SF-201"});
    Add(r[6800], {"DK-800"});
    Add(r[6802], {"PF-6821", "PF-6822"}, 2, true);
    Add(r[6803], {"PF-6831", "PF-6832"}, 3, true);
    Add(r[6804], {"PF-6841", "PF-6842"}, 4, true);
    Add(r[6805], {"PF-6851", "PF-6852"}, 5, true);
    Add(r[6806], {kStopFeederA}, 6, true);
    Add(r[6807], {kStopFeederB}, 3, true);
    Add(r[6808], {kStopFeederB}, 6, true);
    Add(r[6812], {"DK-812", "DK-800"});
    return r;
  }();
  return rows;
}

// The output units by the kind of their option, searched from the first entry.
const std::map<uint16_t, std::vector<std::string>>& OutputRows() {
  static const std::map<uint16_t, std::vector<std::string>> rows = [] {
    std::map<uint16_t, std::vector<std::string>> r;
    r[Option::kTypeOutputOrDuplex] = Series("DU-2", 1, 2);
    r[8] = Join({Series("MB-8", 1, 5), {"Mailbox"}});
    r[9] = Series("OU-9", 1, 2);
    r[10] = Series("OU-A", 1, 3);
    r[11] = Series("OU-B", 1, 4);
    r[12] = Series("OU-C", 1, 1);
    r[Option::kTypeFinisherPunch] = Join({Series("DF-1", 1, 16), {"Document Finisher with Punch Unit"}});
    r[14] = Join({Series("JS-4", 1, 13), {"Job Separator", "JS-490"}});
    r[21] = Join({Series("IF-2", 1, 4), {"Inner Finisher"}, Series("IF-2", 11, 13)});
    r[24] = {"OU-D01"};
    r[Option::kTypeFeederPunch] = Series("OU-E", 1, 2);
    r[Option::kTypeFeederRule26] = {"OU-F01"};
    r[Option::kTypeFeederRule27] = {"OU-G01"};
    r[36] = {"OU-H01"};
    for (uint16_t kind : {Option::kTypeSubclassRule31, Option::kTypeSubclassRule35, Option::kTypeSecondPunch})
      r[kind] = Join({Series("SF-3", 1, 6), {"Simple Finisher"}});
    return r;
  }();
  return rows;
}

// The name ids of the kind-7 options and the unit-combination rules that install them.
constexpr uint16_t kFinisherByName = 1075;
constexpr char kFinisherByNameModel[] = "FU-175";
constexpr uint16_t kFinisherSingle = 1083;     // one unit of type 2
constexpr uint16_t kFinisherWithType3 = 1084;  // units of types 2 and 3
constexpr uint16_t kFinisherWithType4 = 1085;  // units of types 2 and 4
// The option installed for each optional input unit the device counts.
constexpr uint16_t kOptionalInputUnit = 1088;
// The large-capacity tray that a device without a fourth cassette lists as its third.
constexpr uint16_t kLargeCapacityTray = 1080;

// The entry's text: up to its NUL, or the whole entry.
std::string EntryText(const uint8_t* entry, size_t size) {
  const void* end = std::memchr(entry, 0, size);
  return std::string(reinterpret_cast<const char*>(entry), end ? static_cast<const uint8_t*>(end) - entry : size);
}

bool SameNameIgnoringCase(const std::string& a, const char* b) {
  for (size_t k = 0; k < autoconfig::kTrayNameCompared; ++k) {
    const unsigned char x = k < a.size() ? static_cast<unsigned char>(a[k]) : 0;
    const unsigned char y = static_cast<unsigned char>(b[k]);
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; };
    if (lower(x) != lower(y)) return false;
    if (!y) return true;
  }
  return true;
}

struct List {
  const uint8_t* entries;
  size_t count;
  size_t stride;
};

List ListOf(int list, const uint8_t* result, const uint8_t* inputs, const uint8_t* outputs) {
  if (list == kInputList) return {inputs, inputs ? ReadField(result, Result::InputCount) : 0u, kInputTrayEntrySize};
  return {outputs, outputs ? ReadField(result, Result::OutputCount) : 0u, kOutputTrayEntrySize};
}

// The cassette offset: 1 when the device lists its first cassette first, 0 when a tray
// comes before it.
int CassetteOffset(const uint8_t* result, const uint8_t* inputs) {
  const List l = ListOf(kInputList, result, inputs, nullptr);
  auto bears = [&l](size_t k, const char* name) {
    return k < l.count && SameNameIgnoringCase(EntryText(l.entries + k * l.stride, l.stride), name);
  };
  if (bears(0, "Cassette 1") || bears(0, "Default Cassette")) return 1;
  if (bears(1, "Cassette 1")) return 0;
  return 1;
}

int OptionalInputCount(const uint8_t* result, const uint8_t* inputs) {
  const List l = ListOf(kInputList, result, inputs, nullptr);
  int count = static_cast<int>(l.count);
  for (size_t k = 0; k < l.count; ++k) {
    const std::string text = EntryText(l.entries + k * l.stride, l.stride);
    for (const char* standard : kStandardTrays)
      if (text == standard) {
        --count;
        break;
      }
  }
  return count;
}

// The name occurs in the text as a whole word, in its exact letters: "M42" is not part of
// "Zembria M420DN".
bool OccursAsWord(const std::u16string& text, const std::string& name) {
  if (name.empty()) return false;
  const std::u16string wide = PlainWiden(name);
  auto boundary = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'(' || c == u')' || c == u','; };
  for (size_t at = text.find(wide); at != std::u16string::npos; at = text.find(wide, at + 1)) {
    const bool startOk = at == 0 || boundary(text[at - 1]);
    const size_t end = at + wide.size();
    const bool endOk = end == text.size() || boundary(text[end]);
    if (startOk && endOk) return true;
  }
  return false;
}

// Reads a value into bytes: at most limit bytes, a longer value fails unless truncate is set
// (then its first limit bytes are read).
bool ReadValue(HKEY key, const char16_t* name, size_t limit, bool truncate, std::vector<uint8_t>* out,
               DWORD* type = nullptr) {
  DWORD size = 0;
  DWORD kind = 0;
  if (RegQueryValueExW(key, name, nullptr, &kind, nullptr, &size) != ERROR_SUCCESS) return false;
  if (size > limit && !truncate) return false;
  std::vector<uint8_t> bytes(size);
  DWORD got = size;
  if (RegQueryValueExW(key, name, nullptr, &kind, bytes.data(), &got) != ERROR_SUCCESS) return false;
  bytes.resize(got < limit ? got : limit);
  *out = std::move(bytes);
  if (type) *type = kind;
  return true;
}

// A text value as UTF-16 units without the terminator.
std::u16string TextOf(const std::vector<uint8_t>& bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * 2);
  const size_t nul = text.find(u'\0');
  if (nul != std::u16string::npos) text.resize(nul);
  return text;
}

bool Refused(const char* cause) {
  debugmsg::Failure("CZSACT::ApplyBidiResults", cause);
  return false;
}

struct KeyCloser {
  HKEY key = nullptr;
  ~KeyCloser() {
    if (key) RegCloseKey(key);
  }
};

}  // namespace

bool CZSACT::ContainsTrayName(int list, const uint8_t* result, const uint8_t* inputs, const uint8_t* outputs,
                              const char* name) const {
  const List l = ListOf(list, result, inputs, outputs);
  for (size_t k = 0; k < l.count; ++k)
    if (SameNameIgnoringCase(EntryText(l.entries + k * l.stride, l.stride), name)) return true;
  return false;
}

void CZSACT::InstallFound(int index) {
  if (StateOf(index) == OptionState::NotInstalled) {
    SetOptionState(index, OptionAction::Toggle);
  } else if (StateOf(index) == OptionState::Excluded) {
    SetOptionState(index, OptionAction::Clear);
    SetOptionState(index, OptionAction::Toggle);
  }
}

void CZSACT::RemoveIfInstalled(int index) {
  if (StateOf(index) == OptionState::Installed) SetOptionState(index, OptionAction::Toggle);
}

bool CZSACT::MatchFeederName(int index, int list, const uint8_t* result, const uint8_t* inputs,
                             const uint8_t* outputs, const char* name, int startEntry) {
  const List l = ListOf(list, result, inputs, outputs);
  const bool stops = !std::strcmp(name, kStopFeederA) || !std::strcmp(name, kStopFeederB);
  bool found = false;
  for (size_t k = startEntry < 0 ? 0 : static_cast<size_t>(startEntry); k < l.count; ++k) {
    const std::string text = EntryText(l.entries + k * l.stride, l.stride);
    if (stops && SameNameIgnoringCase(text, kStopAfterFeeder)) break;
    if (SameNameIgnoringCase(text, name)) {
      found = true;
      break;
    }
  }
  if (found)
    InstallFound(index);
  else
    RemoveIfInstalled(index);
  return found;
}

void CZSACT::MapInputOption(int index, const uint8_t* result, const uint8_t* inputs, const uint8_t* outputs,
                            int cassetteOffset, int* optionalInputs) {
  const uint16_t nameId = modelrec::Value(m_options[index].record, modelrec::Option::Value);
  if (nameId == kOptionalInputUnit) {
    if (*optionalInputs > 0)
      InstallFound(index);
    else
      RemoveIfInstalled(index);
    --*optionalInputs;
    return;
  }
  const auto row = InputRows().find(nameId);
  if (row == InputRows().end()) return;
  bool matched = false;
  for (const Candidate& c : row->second) {
    const int start = c.minusQ ? c.base - cassetteOffset : c.base;
    if (MatchFeederName(index, kInputList, result, inputs, outputs, c.name.c_str(), start)) {
      matched = true;
      break;
    }
  }
  if (!matched && nameId == kLargeCapacityTray && !ContainsTrayName(kInputList, result, inputs, outputs, "Cassette 4"))
    MatchFeederName(index, kInputList, result, inputs, outputs, "Cassette 3", 0);
}

void CZSACT::MapOutputOption(int index, const uint8_t* result, const uint8_t* inputs, const uint8_t* outputs) {
  const uint16_t kind = OptionKind(index);
  const uint32_t units = ReadField(result, Result::UnitCount);
  const uint32_t first = ReadField(result, Result::FirstUnitType);
  const uint32_t second = ReadField(result, Result::SecondUnitType);
  auto pair = [&](uint32_t a, uint32_t b) { return units >= 2 && ((first == a && second == b) || (first == b && second == a)); };
  auto clearAndToggle = [this, index] {
    SetOptionState(index, OptionAction::Clear);
    SetOptionState(index, OptionAction::Toggle);
  };
  auto duplexRule = [&] {
    if (ReadField(result, Result::DuplexUnit))
      InstallFound(index);
    else
      RemoveIfInstalled(index);
  };

  if (kind == Option::kTypeDuplexUnit) return duplexRule();
  if (kind == Option::kTypeConflictException) {
    if (ReadField(result, Result::Kind28Unit)) clearAndToggle();
    return;
  }
  if (kind == Option::kTypeUnitByNameId) {
    const uint16_t nameId = modelrec::Value(m_options[index].record, modelrec::Option::Value);
    if (nameId == kFinisherByName)
      MatchFeederName(index, kOutputList, result, inputs, outputs, kFinisherByNameModel, 0);
    else if (nameId == kFinisherSingle && units == 1 && first == 2)
      clearAndToggle();
    else if (nameId == kFinisherWithType3 && pair(2, 3))
      clearAndToggle();
    else if (nameId == kFinisherWithType4 && pair(2, 4))
      clearAndToggle();
    return;
  }
  const auto row = OutputRows().find(kind);
  if (row == OutputRows().end()) return;
  for (const std::string& name : row->second)
    if (MatchFeederName(index, kOutputList, result, inputs, outputs, name.c_str(), 0)) return;
  if (kind == Option::kTypeOutputOrDuplex) duplexRule();
}

void CZSACT::MapDeviceFeature(int index, const uint8_t* result) {
  const uint16_t kind = OptionKind(index);
  if (kind == Option::kTypeHardDisk) {
    if (ReadField(result, Result::HardDisk)) {
      InstallFound(index);
      SetSetupFlags(SetupFlags() & ~SetupFlag::RamDisk);
    } else {
      RemoveIfInstalled(index);
    }
  } else if (kind == Option::kTypeRamDisk) {
    if (ReadField(result, Result::MemoryMb) >= RamDiskMinimum()) {
      if (ReadField(result, Result::RamDiskMode) == Result::kRamDiskOn) {
        m_ramDiskValue = ReadField(result, Result::RamDiskValue);
        UpdateKind4Options();
        SetSetupFlags(SetupFlags() | SetupFlag::RamDisk);
        SetOptionState(index, OptionAction::Clear);
        SetOptionState(index, OptionAction::Toggle);
      } else if (StateOf(index) == OptionState::Installed) {
        UpdateKind4Options();
        SetOptionState(index, OptionAction::Toggle);
      } else {
        UpdateKind4Options();
        SetOptionState(index, OptionAction::Disable);
        ForceKind4Options();
      }
    } else {
      UpdateKind4Options();
      SetOptionState(index, OptionAction::Disable);
      ForceKind4Options();
    }
  } else if (kind == Option::kTypeSecondStorage) {
    if (ReadField(result, Result::Kind43Unit))
      InstallFound(index);
    else
      RemoveIfInstalled(index);
  }
}

void CZSACT::MapOptions(const uint8_t* result, const uint8_t* inputs, const uint8_t* outputs, int cassetteOffset,
                        int* optionalInputs) {
  for (int i = 0; i < OptionCount(); ++i) {
    switch (modelrec::Value(m_options[i].record, modelrec::Option::Group)) {
      case Option::kKindInputUnit:
        MapInputOption(i, result, inputs, outputs, cassetteOffset, optionalInputs);
        break;
      case Option::kKindOutputUnit:
        MapOutputOption(i, result, inputs, outputs);
        break;
      case Option::kKindDeviceFeature:
        MapDeviceFeature(i, result);
        break;
      default:
        break;
    }
  }
}

bool CZSACT::ReadAndMapAnswers() {
  const bool universal = m_pPrinterData->GetUniversalFlag();
  const bool perPrinter = modelrec::Value(m_pModelRecord, modelrec::Model::FlagsF) & modelrec::ModelBit::NewerAutoConfig;
  std::string name = ResultKeyName();
  KeyCloser key;
  auto open = [&key](const std::string& path) {
    return RegOpenKeyExW(HKEY_CURRENT_USER, PlainWiden(path).c_str(), 0, KEY_READ, &key.key) == ERROR_SUCCESS;
  };
  const std::string common = autoconfig::kResultKey;
  if (!open(perPrinter ? common + name + "\\" : common)) {
    if (!perPrinter || name.rfind("\\\\", 0) != 0) return Refused("the result key does not open");
    for (char& c : name)
      if (c == '\\') c = ',';
    if (!open(common + name + "\\")) return Refused("the result key does not open");
  }

  // Only this run's answers count, and only a tool that finished: status 0.
  std::vector<uint8_t> bytes;
  if (!ReadValue(key.key, autoconfig::kRunTagValue, 2 * (m_runTag.size() + 1), false, &bytes) ||
      TextOf(bytes) != m_runTag)
    return Refused("the answers are not this run's");
  if (!ReadValue(key.key, autoconfig::kStatusValue, sizeof(uint32_t), false, &bytes) || bytes.empty())
    return Refused("the tool left no status");
  for (uint8_t b : bytes)
    if (b) return Refused("the tool did not finish with status 0");

  if (!ReadValue(key.key, autoconfig::kModelNameValue, 2 * (autoconfig::kModelNameBytes + 1), false, &bytes))
    return Refused("the model name cannot be read");
  std::string modelName = PlainNarrow(TextOf(bytes));
  if (universal && !m_pDevice->ApplyUniversalModelName(*this, &modelName)) return false;
  // A device that does not name its model is not known to be this printer, in any language.
  if (modelName.empty()) return Refused("the device named no model");
  if (universal) m_pModelRecord = reinterpret_cast<ModelRecord*>(m_pPrinterData->FindCapability(modelrec::kCatModel, 0));
  if (!m_pModelRecord) return false;

  if ((modelrec::Value(m_pModelRecord, modelrec::Model::FlagsB) & modelrec::ModelBit::FamilyMask) == kPrefixedModelClass &&
      (modelName.rfind("A3-", 0) == 0 || modelName.rfind("A4-", 0) == 0))
    modelName.erase(0, 3);

  if (!universal) {
    const WCHAR* driver = m_pPrinterData->GetDriverName();
    if (!driver || !OccursAsWord(driver, modelName)) return Refused("the device is another model");
  } else if (m_pPrinterData->IsUniversalDriverOff() && m_pPrinterData->IsDeviceConfigOnce()) {
    const WCHAR* bound = m_pPrinterData->GetUniversalModelName();
    if (!bound || !OccursAsWord(bound, modelName)) return Refused("the device is another model");
  }

  std::vector<uint8_t> result(Result::kSize, 0);
  if (!ReadValue(key.key, autoconfig::kResultValue, Result::kSize, true, &bytes))
    return Refused("the result record cannot be read");
  if (!bytes.empty()) std::memcpy(result.data(), bytes.data(), bytes.size());
  if (universal && !m_pDevice->ApplyUniversalResult(*this, result.data(), result.size())) return false;

  const size_t inputCount = ReadField(result.data(), Result::InputCount);
  std::vector<uint8_t> inputs(inputCount * kInputTrayEntrySize, 0);
  if (!ReadValue(key.key, autoconfig::kInputTraysValue, inputs.size(), false, &bytes))
    return Refused("the input trays cannot be read");
  if (!bytes.empty()) std::memcpy(inputs.data(), bytes.data(), bytes.size());
  const size_t outputCount = ReadField(result.data(), Result::OutputCount);
  std::vector<uint8_t> outputs(outputCount * kOutputTrayEntrySize, 0);
  if (!ReadValue(key.key, autoconfig::kOutputTraysValue, outputs.size(), false, &bytes))
    return Refused("the output units cannot be read");
  if (!bytes.empty()) std::memcpy(outputs.data(), bytes.data(), bytes.size());
  RegCloseKey(key.key);
  key.key = nullptr;

  WriteField(m_pSetupData->bytes, SetupField::MemorySize, ReadField(result.data(), Result::MemoryMb));
  SnapMemorySize();
  const int q = CassetteOffset(result.data(), inputs.data());
  // Each pass counts the optional input units afresh, so that the second pass installs the
  // same units as the first.
  for (int pass = 0; pass < 2; ++pass) {
    int optionalInputs = OptionalInputCount(result.data(), inputs.data());
    MapOptions(result.data(), inputs.data(), outputs.data(), q, &optionalInputs);
  }

  const uint32_t units = ReadField(result.data(), Result::UnitCount);
  const uint32_t first = ReadField(result.data(), Result::FirstUnitType);
  const uint32_t second = ReadField(result.data(), Result::SecondUnitType);
  auto pair = [&](uint32_t a, uint32_t b) { return (first == a && second == b) || (first == b && second == a); };
  int16_t code = -1;
  if ((units == 1 && first == 2) || (units >= 2 && first + second == 2))
    code = 1;
  else if (units >= 2 && pair(2, 3))
    code = 2;
  else if (units >= 2 && pair(2, 4))
    code = 3;
  else if (units == 0 && first == 0 && second == 0)
    code = 0;
  if (code >= 0) WriteField(m_pSetupData->bytes, SetupField::UnitCombination, code);
  return true;
}
