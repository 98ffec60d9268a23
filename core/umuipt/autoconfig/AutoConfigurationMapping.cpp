// The mapping of the auto-configuration tool's answers: the device's model name, its result
// record and its input and output units, read from the result key, become option states, the
// device memory, the RAM disk value and the unit-combination code of the setup data. The
// reading and the table of units are shared with the Device tab, which maps the same answers
// onto its tree.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "autoconfig/AnswerMapping.h"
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
  // A base of 3 with minusQ starts the search at entry 2 when the cassette offset is 1, and at
  // entry 3 when it is 0.
  bool minusQ = false;
};
using Candidates = std::vector<Candidate>;

// Accessory model names of a family: prefix followed by two digits, from first to last.
std::vector<std::string> Series(const char* prefix, int first, int last) {
  // Series("BF-7", 1, 2) gives BF-701 and BF-702. Just the last two decimal digits of a number are
  // kept, so a range must stay within 0 to 99.
  std::vector<std::string> names;
  for (int n = first; n <= last; ++n) {
    char digits[3] = {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10), 0};
    names.push_back(std::string(prefix) + digits);
  }
  return names;
}

// Appends to the row, so a second Add for the same option keeps the earlier names in front. That
// order counts, as MapInputOption stops at the first name it finds.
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
    // The option is tried as PD-500 from entry 0 first, then under these names from entry 2 less
    // the offset. With offset 1 that is entry 1, right behind the first cassette; with offset 0 a
    // tray precedes that cassette and the search starts at entry 2.
    Add(r[1032], Join({Series("PF-2", 1, 26), {"Cassette 2", "PF-290"}}), 2, true);
    Add(r[1033], {"PD-510"});
    Add(r[1033], Join({Series("PF-3", 1, 23), {"Cassette 3", "PF-390"}}), 3, true);
    Add(r[1034], {"PD-520"});
    Add(r[1034], Join({Series("PF-4", 1, 10), {"Cassette 4", "PF-490"}}), 4, true);
    Add(r[1036], {"PD-530"}, 3, true);
    // Searched from entry 0, unlike the names added to this row before and after, so a listed
    // "Cassette 4" matches here wherever it stands.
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
    // PF-S20 serves two options that differ in where the search starts: with offset 1 this one
    // looks from entry 2 and 6808 from entry 5. A PF-S20 at entry 5 matches both unless a PF-S30
    // stands between, where MatchUnitName stops.
    Add(r[6807], {kStopFeederB}, 3, true);
    Add(r[6808], {kStopFeederB}, 6, true);
    Add(r[6812], {"DK-812", "DK-800"});
    return r;
  }();
  return rows;
}

// The output units by the kind of their option, searched from the first entry.
const std::map<uint16_t, std::vector<std::string>>& OutputRows() {
  // Keyed by option kind, not by name id as the input rows are, so options of one kind share their
  // names. MapOutputOption stops at the first name the device lists.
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
  // The search stays inside the entry, so a name that fills all its bytes without a NUL does not
  // run on into the next entry.
  const void* end = std::memchr(entry, 0, size);
  return std::string(reinterpret_cast<const char*>(entry), end ? static_cast<const uint8_t*>(end) - entry : size);
}

// Folds ASCII letters only. The text a is treated as padded with NULs and the loop ends at the NUL
// of b, so b is not read past its end. Names that agree in their first kTrayNameCompared
// characters count as equal, whatever follows.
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

// A view into the buffers of the answers, which it does not own: they must outlive it and keep
// their size.
struct List {
  const uint8_t* entries;
  size_t count;
  size_t stride;
};

// A null array gives an empty list whatever count the record states, so a caller that needs one
// list can pass nullptr for the other.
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
  // When neither test holds the offset is 1 as well, as it is for an empty list.
  return 1;
}

// Starts from all entries and takes off the standard ones: "MP Tray", "Default Cassette" and
// "Cassette 2" give 1. The match is exact, case included, and an entry with an empty name still
// counts.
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

// Reads a value into bytes: at most limit bytes, a longer value fails unless truncate is set
// (then its first limit bytes are read).
bool ReadValue(HKEY key, const char16_t* name, size_t limit, bool truncate, std::vector<uint8_t>* out,
               DWORD* type = nullptr) {
  DWORD size = 0;
  DWORD kind = 0;
  if (RegQueryValueExW(key, name, nullptr, &kind, nullptr, &size) != ERROR_SUCCESS) return false;
  if (size > limit && !truncate) return false;
  // The buffer takes the whole value even when it will be cut, since the registry call fails on a
  // buffer that is too small. A value that grew between the two calls fails the second one, and
  // out and type then keep their old contents.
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
  // An odd last byte is dropped: 5 bytes give 2 units.
  std::u16string text(bytes.size() / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), bytes.data(), text.size() * 2);
  // Registry text may be stored without a terminator or with data behind it, so the text ends at
  // its first NUL if it has one.
  const size_t nul = text.find(u'\0');
  if (nul != std::u16string::npos) text.resize(nul);
  return text;
}

bool Refused(const char* cause) {
  debugmsg::Failure("CZSACT::ApplyBidiResults", cause);
  return false;
}

// Closes the key on the early returns of ReadAndMapAnswers. Code that closes it by hand must also
// set key to null, or the destructor closes the handle a second time.
struct KeyCloser {
  HKEY key = nullptr;
  ~KeyCloser() {
    if (key) RegCloseKey(key);
  }
};

}  // namespace

namespace autoconfig {

// A name inside a longer one does not count: "X20" is found in "Maker X20 (A)" but not in "Maker
// X200". Case matters, and a hyphen is no boundary.
bool OccursAsWord(const std::u16string& text, const std::string& name) {
  // An empty name would pass as a word in an empty text. ComparableModelName can return one, from
  // a bare "A3-".
  if (name.empty()) return false;
  const std::u16string wide = PlainWiden(name);
  auto boundary = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'(' || c == u')' || c == u','; };
  // The search goes on one character after a rejected hit, since a later one may be a whole word,
  // as in "X200 X20".
  for (size_t at = text.find(wide); at != std::u16string::npos; at = text.find(wide, at + 1)) {
    const bool startOk = at == 0 || boundary(text[at - 1]);
    const size_t end = at + wide.size();
    const bool endOk = end == text.size() || boundary(text[end]);
    if (startOk && endOk) return true;
  }
  return false;
}

std::string ComparableModelName(const ModelRecord* model, std::string name) {
  // In this class "A4-X20" becomes "X20". Other classes keep the prefix as part of the name.
  if ((modelrec::Value(model, modelrec::Model::FlagsB) & modelrec::ModelBit::FamilyMask) == kPrefixedModelClass &&
      (name.rfind("A3-", 0) == 0 || name.rfind("A4-", 0) == 0))
    name.erase(0, 3);
  return name;
}

// Tag and status are checked before any answer is taken, so nothing is read from another run or an
// unfinished one. After a failure answers may be partly filled and must not be used.
AnswerRead ReadToolAnswers(HKEY key, const std::u16string& runTag, ToolAnswers* answers) {
  std::vector<uint8_t> bytes;
  // A stored tag longer than the expected one exceeds the limit and counts as another run: a tag
  // of 8 units allows 18 bytes, terminator included.
  if (!ReadValue(key, kRunTagValue, 2 * (runTag.size() + 1), false, &bytes) || TextOf(bytes) != runTag)
    return AnswerRead::OtherRun;
  // The status may be stored in 1 to 4 bytes, all of which must be 0. An empty value shows no
  // status and counts as not finished.
  if (!ReadValue(key, kStatusValue, sizeof(uint32_t), false, &bytes) || bytes.empty()) return AnswerRead::NotFinished;
  for (uint8_t b : bytes)
    if (b) return AnswerRead::NotFinished;
  if (!ReadValue(key, kModelNameValue, 2 * (kModelNameBytes + 1), false, &bytes)) return AnswerRead::Unreadable;
  answers->modelName = PlainNarrow(TextOf(bytes));

  // Zero-filled first, so that fields behind the end of a shorter record read as 0. A longer
  // record is accepted and cut to Result::kSize.
  answers->result.assign(Result::kSize, 0);
  if (!ReadValue(key, kResultValue, Result::kSize, true, &bytes)) return AnswerRead::Unreadable;
  if (!bytes.empty()) std::memcpy(answers->result.data(), bytes.data(), bytes.size());
  // The count comes from the record, so the record has to be read before the lists. A list longer
  // than the count allows is unreadable; a shorter one leaves zeroed entries, whose empty names
  // match no unit.
  answers->inputs.assign(ReadField(answers->result.data(), Result::InputCount) * kInputTrayEntrySize, 0);
  if (!ReadValue(key, kInputTraysValue, answers->inputs.size(), false, &bytes)) return AnswerRead::Unreadable;
  if (!bytes.empty()) std::memcpy(answers->inputs.data(), bytes.data(), bytes.size());
  answers->outputs.assign(ReadField(answers->result.data(), Result::OutputCount) * kOutputTrayEntrySize, 0);
  if (!ReadValue(key, kOutputTraysValue, answers->outputs.size(), false, &bytes)) return AnswerRead::Unreadable;
  if (!bytes.empty()) std::memcpy(answers->outputs.data(), bytes.data(), bytes.size());
  return AnswerRead::Read;
}

// Installed, fixed and unavailable options stay as they are. An excluded one is cleared first,
// because in the transition table of CZSACT a Toggle leaves Excluded unchanged.
void InstallFound(OptionTarget& target, int index) {
  if (target.StateOf(index) == OptionState::NotInstalled) {
    target.Move(index, OptionAction::Toggle);
  } else if (target.StateOf(index) == OptionState::Excluded) {
    target.Move(index, OptionAction::Clear);
    target.Move(index, OptionAction::Toggle);
  }
}

void RemoveIfInstalled(OptionTarget& target, int index) {
  if (target.StateOf(index) == OptionState::Installed) target.Move(index, OptionAction::Toggle);
}

// Unlike InstallFound this also moves an unavailable option, and it takes an installed one through
// NotInstalled and back, so that the Toggle propagates again. In the table of CZSACT a fixed
// option stays fixed.
void ForceInstall(OptionTarget& target, int index) {
  target.Move(index, OptionAction::Clear);
  target.Move(index, OptionAction::Toggle);
}

}  // namespace autoconfig

namespace {

using autoconfig::OptionTarget;
using autoconfig::ToolAnswers;

// Searches the list from startEntry for the name and installs the option when it is found,
// uninstalls it when not; true when found.
bool MatchUnitName(OptionTarget& target, int index, const List& l, const char* name, int startEntry) {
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
  // A miss uninstalls at once. A caller that tries several names may thus remove the option on the
  // first and install it again on a later one; the last name tried decides.
  if (found)
    autoconfig::InstallFound(target, index);
  else
    autoconfig::RemoveIfInstalled(target, index);
  return found;
}

bool ListHasName(const List& l, const char* name) {
  for (size_t k = 0; k < l.count; ++k)
    if (SameNameIgnoringCase(EntryText(l.entries + k * l.stride, l.stride), name)) return true;
  return false;
}

struct Lists {
  List inputs, outputs;
};

void MapInputOption(OptionTarget& target, int index, const Lists& lists, int cassetteOffset, int* optionalInputs) {
  const uint16_t nameId = target.OptionNameId(index);
  if (nameId == kOptionalInputUnit) {
    if (*optionalInputs > 0)
      autoconfig::InstallFound(target, index);
    else
      autoconfig::RemoveIfInstalled(target, index);
    // Each such option uses up one unit, in index order. With 2 optional units and 3 such options
    // the first two are installed and the third is removed if it was installed.
    --*optionalInputs;
    return;
  }
  const auto row = InputRows().find(nameId);
  if (row == InputRows().end()) return;
  bool matched = false;
  for (const Candidate& c : row->second) {
    const int start = c.minusQ ? c.base - cassetteOffset : c.base;
    if (MatchUnitName(target, index, lists.inputs, c.name.c_str(), start)) {
      matched = true;
      break;
    }
  }
  // A "Cassette 3" anywhere in the list stands for the large-capacity tray, provided no name of
  // the row matched and no "Cassette 4" is listed. This has to follow the loop, whose misses would
  // uninstall the option again.
  if (!matched && nameId == kLargeCapacityTray && !ListHasName(lists.inputs, "Cassette 4"))
    MatchUnitName(target, index, lists.inputs, "Cassette 3", 0);
}

void MapOutputOption(OptionTarget& target, int index, const Lists& lists, const uint8_t* result) {
  const uint16_t kind = target.OptionType(index);
  const uint32_t units = ReadField(result, Result::UnitCount);
  const uint32_t first = ReadField(result, Result::FirstUnitType);
  const uint32_t second = ReadField(result, Result::SecondUnitType);
  // The order of the two types does not matter: 3 with 2 matches like 2 with 3.
  auto pair = [&](uint32_t a, uint32_t b) { return units >= 2 && ((first == a && second == b) || (first == b && second == a)); };
  auto duplexRule = [&] {
    if (ReadField(result, Result::DuplexUnit))
      autoconfig::InstallFound(target, index);
    else
      autoconfig::RemoveIfInstalled(target, index);
  };

  if (kind == Option::kTypeDuplexUnit) return duplexRule();
  if (kind == Option::kTypeConflictException) {
    // A zero field leaves the option as it was; this kind is not uninstalled here.
    if (ReadField(result, Result::Kind28Unit)) autoconfig::ForceInstall(target, index);
    return;
  }
  if (kind == Option::kTypeUnitByNameId) {
    // Only the option found by its model name is uninstalled on a miss. The other three go by the
    // number and types of the units, and keep their state when their combination is absent.
    const uint16_t nameId = target.OptionNameId(index);
    if (nameId == kFinisherByName)
      MatchUnitName(target, index, lists.outputs, kFinisherByNameModel, 0);
    else if ((nameId == kFinisherSingle && units == 1 && first == 2) || (nameId == kFinisherWithType3 && pair(2, 3)) ||
             (nameId == kFinisherWithType4 && pair(2, 4)))
      autoconfig::ForceInstall(target, index);
    return;
  }
  const auto row = OutputRows().find(kind);
  if (row == OutputRows().end()) return;
  for (const std::string& name : row->second)
    if (MatchUnitName(target, index, lists.outputs, name.c_str(), 0)) return;
  // By now the misses above have uninstalled an installed option; a non-zero duplex field installs
  // it again.
  if (kind == Option::kTypeOutputOrDuplex) duplexRule();
}

void MapDeviceFeature(OptionTarget& target, int index, const uint8_t* result) {
  const uint16_t kind = target.OptionType(index);
  if (kind == Option::kTypeHardDisk) {
    if (ReadField(result, Result::HardDisk)) {
      autoconfig::InstallFound(target, index);
      target.HardDiskFound();
    } else {
      autoconfig::RemoveIfInstalled(target, index);
    }
  } else if (kind == Option::kTypeRamDisk) {
    target.MapRamDisk(index, result);
  } else if (kind == Option::kTypeSecondStorage) {
    if (ReadField(result, Result::Kind43Unit))
      autoconfig::InstallFound(target, index);
    else
      autoconfig::RemoveIfInstalled(target, index);
  }
}

}  // namespace

namespace autoconfig {

void MapToolAnswers(OptionTarget& target, const ToolAnswers& answers) {
  const uint8_t* result = answers.result.data();
  const Lists lists{ListOf(kInputList, result, answers.inputs.data(), nullptr),
                    ListOf(kOutputList, result, nullptr, answers.outputs.data())};
  const int q = CassetteOffset(result, answers.inputs.data());
  // The second pass catches options that depend on later ones. An option that is unavailable
  // because its prerequisite has a higher index is skipped by InstallFound in the first pass;
  // installing the prerequisite clears it to NotInstalled, and the second pass installs it. The
  // optional units are counted anew each time, because MapInputOption uses the count up.
  for (int pass = 0; pass < 2; ++pass) {
    int optionalInputs = OptionalInputCount(result, answers.inputs.data());
    for (int i = 0; i < target.OptionCount(); ++i) {
      switch (target.OptionGroup(i)) {
        case Option::kKindInputUnit: MapInputOption(target, i, lists, q, &optionalInputs); break;
        case Option::kKindOutputUnit: MapOutputOption(target, i, lists, result); break;
        case Option::kKindDeviceFeature: MapDeviceFeature(target, i, result); break;
        default: break;
      }
    }
  }
}

int UnitCombinationCode(const uint8_t* result) {
  const uint32_t units = ReadField(result, Result::UnitCount);
  const uint32_t first = ReadField(result, Result::FirstUnitType);
  const uint32_t second = ReadField(result, Result::SecondUnitType);
  auto pair = [&](uint32_t a, uint32_t b) { return (first == a && second == b) || (first == b && second == a); };
  // With two or more units the sum of the types is tested, so 2 with 0 and 1 with 1 both give 1.
  if ((units == 1 && first == 2) || (units >= 2 && first + second == 2)) return 1;
  if (units >= 2 && pair(2, 3)) return 2;
  if (units >= 2 && pair(2, 4)) return 3;
  if (units == 0 && first == 0 && second == 0) return 0;
  // No code fits, as for a single unit of type 3. The caller then leaves the stored combination
  // unchanged.
  return -1;
}

}  // namespace autoconfig

// The auto-configuration object's own options: its state table, and its RAM-disk rule.
class CZSACT::Target : public autoconfig::OptionTarget {
 public:
  explicit Target(CZSACT& run) : m_run(run) {}
  int OptionCount() const override { return m_run.OptionCount(); }
  uint16_t OptionGroup(int index) const override {
    return modelrec::Value(m_run.m_options[index].record, modelrec::Option::Group);
  }
  uint16_t OptionType(int index) const override { return m_run.OptionKind(index); }
  uint16_t OptionNameId(int index) const override {
    return modelrec::Value(m_run.m_options[index].record, modelrec::Option::Value);
  }
  OptionState StateOf(int index) const override { return m_run.StateOf(index); }
  void Move(int index, OptionAction action) override { m_run.SetOptionState(index, action); }
  void HardDiskFound() override { m_run.SetSetupFlags(m_run.SetupFlags() & ~SetupFlag::RamDisk); }
  // With enough memory and the mode on, the option is forced in. With enough memory and the mode
  // off, an installed option is toggled out. The remaining cases, including enough memory with an
  // option that is not installed, end in Disable.
  void MapRamDisk(int index, const uint8_t* result) override {
    if (ReadField(result, Result::MemoryMb) >= m_run.RamDiskMinimum() &&
        ReadField(result, Result::RamDiskMode) == Result::kRamDiskOn) {
      m_run.m_ramDiskValue = ReadField(result, Result::RamDiskValue);
      // Has to run before ForceInstall: with the storage flag set it excludes the option, and the
      // Clear and Toggle that follow lift this again.
      m_run.UpdateKind4Options();
      m_run.SetSetupFlags(m_run.SetupFlags() | SetupFlag::RamDisk);
      autoconfig::ForceInstall(*this, index);
    } else if (ReadField(result, Result::MemoryMb) >= m_run.RamDiskMinimum() && StateOf(index) == OptionState::Installed) {
      m_run.UpdateKind4Options();
      Move(index, OptionAction::Toggle);
    } else {
      m_run.UpdateKind4Options();
      Move(index, OptionAction::Disable);
      m_run.ForceKind4Options();
    }
  }

 private:
  CZSACT& m_run;
};

// Finds the result key, reads the answers, checks that they fit the printer's model and only then
// changes the setup data: each refusal in this method comes before its first write there.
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
    // The registry takes a backslash as a separator between keys, so a network printer's name is
    // tried a second time with commas: \\server\printer becomes ,,server,printer.
    for (char& c : name)
      if (c == '\\') c = ',';
    if (!open(common + name + "\\")) return Refused("the result key does not open");
  }

  autoconfig::ToolAnswers answers;
  switch (autoconfig::ReadToolAnswers(key.key, m_runTag, &answers)) {
    case autoconfig::AnswerRead::Read: break;
    case autoconfig::AnswerRead::OtherRun: return Refused("the answers are not this run's");
    case autoconfig::AnswerRead::NotFinished: return Refused("the tool did not finish with status 0");
    case autoconfig::AnswerRead::Unreadable: return Refused("an answer cannot be read");
  }
  RegCloseKey(key.key);
  key.key = nullptr;

  std::string modelName = answers.modelName;
  if (universal && !m_pDevice->ApplyUniversalModelName(*this, &modelName)) return false;
  // A device that does not name its model is not known to be this printer, in any language.
  if (modelName.empty()) return Refused("the device named no model");
  // Looked up after ApplyUniversalModelName, so that the prefix rule and the option rules below
  // use the record found now.
  if (universal) m_pModelRecord = reinterpret_cast<ModelRecord*>(m_pPrinterData->FindCapability(modelrec::kCatModel, 0));
  if (!m_pModelRecord) return false;
  modelName = autoconfig::ComparableModelName(m_pModelRecord, modelName);

  if (!universal) {
    const WCHAR* driver = m_pPrinterData->GetDriverName();
    if (!driver || !autoconfig::OccursAsWord(driver, modelName)) return Refused("the device is another model");
  } else if (m_pPrinterData->IsUniversalDriverOff() && m_pPrinterData->IsDeviceConfigOnce()) {
    // The model the printer is locked to is the stored one: binding leaves a locked printer's
    // model as it was.
    char bound[300] = {};
    m_pPrinterData->ReadUniversalModelName(bound);
    if (!autoconfig::OccursAsWord(PlainWiden(bound), modelName)) return Refused("the device is another model");
  }
  if (universal && !m_pDevice->ApplyUniversalResult(*this, modelName, answers.result.data(), answers.result.size()))
    return false;

  // Stored and snapped before the options are mapped, because CheckPrerequisites and
  // ReleaseExcludedOptions compare this size with the RAM disk minimum.
  WriteField(m_pSetupData->bytes, SetupField::MemorySize, ReadField(answers.result.data(), Result::MemoryMb));
  SnapMemorySize();
  Target target(*this);
  autoconfig::MapToolAnswers(target, answers);
  const int code = autoconfig::UnitCombinationCode(answers.result.data());
  if (code >= 0) WriteField(m_pSetupData->bytes, SetupField::UnitCombination, static_cast<int16_t>(code));
  return true;
}
