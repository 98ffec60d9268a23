#include "printerdata/UniversalModelConverter.h"

#include <windows.h>

#include <cstring>
#include <span>
#include <string>

#include "printerdata/DataTypes.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"

namespace {

using Bytes = std::span<const uint8_t>;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void PutU32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

size_t AlignUp(size_t value, size_t n) { return (value + n - 1) / n * n; }

// One run of bytes copied from an item into its record.
struct Copy {
  size_t recordOffset;
  size_t itemOffset;
  size_t length;
};

// Copies the runs that an item of `item.size()` bytes holds; an empty item copies nothing.
void CopyRuns(uint8_t* record, Bytes item, std::initializer_list<Copy> runs) {
  if (item.empty()) return;
  for (const Copy& c : runs)
    if (c.itemOffset + c.length <= item.size())
      std::memcpy(record + c.recordOffset, item.data() + c.itemOffset, c.length);
}

// Length in bytes of the zero-terminated text at `offset` of the item, terminator included,
// with characters of `unit` bytes; 0 when the text does not end inside the item.
size_t TextLength(Bytes item, size_t offset, size_t unit) {
  for (size_t at = offset; at + unit <= item.size(); at += unit) {
    bool zero = true;
    for (size_t k = 0; k < unit; ++k) zero = zero && item[at + k] == 0;
    if (zero) return at + unit - offset;
  }
  return 0;
}

constexpr size_t kItemModelValues = 432;  // per-model values start here in the model item
constexpr uint16_t kFormatOptionCombinations = 1000;
constexpr size_t kMaxCombinedOptions = 16;    // 2^16 combinations fill the item numbers
constexpr size_t kLanguageHeadSize = 32;
constexpr size_t kFileTimesSize = 16;

}  // namespace

CUniversalModelConverter::CUniversalModelConverter(const char* modelFilePath, const char* indexFilePath)
    : m_modelFilePath(modelFilePath ? modelFilePath : ""),
      m_indexFilePath(indexFilePath ? indexFilePath : "") {}

int CUniversalModelConverter::Convert(const char* model, const char* outputPath) {
  if (!model || !*model) return kConvertNoModelName;
  if (!outputPath || !*outputPath) return kConvertNoOutputPath;
  if (!m_modelFile.Open(m_modelFilePath.c_str())) {
    debugmsg::Failure("CUniversalModelConverter::Convert", "the universal model file cannot be read");
    return kConvertBadModelFile;
  }
  int result = kConvertOk;
  if (!m_index.Open(m_indexFilePath.c_str())) {
    debugmsg::Failure("CUniversalModelConverter::Convert", "the universal model index file cannot be read");
    result = kConvertBadIndexFile;
  } else if (!m_index.FindModel(model, m_lists)) {
    debugmsg::Failure("CUniversalModelConverter::Convert", "the model is not in the index file");
    result = kConvertModelNotFound;
  } else if (!BuildRecords()) {
    result = kConvertBadModelData;
  } else if (!WriteCompiledFile(outputPath)) {
    debugmsg::Failure("CUniversalModelConverter::Convert", "the compiled model file cannot be written");
    result = kConvertCannotWrite;
  }
  m_records.clear();
  m_records.shrink_to_fit();
  m_lists.clear();
  m_modelFile.Close();
  m_index.Close();
  return result;
}

const UniversalItemList* CUniversalModelConverter::FindItemList(uint32_t type) const {
  if (type == 0) return nullptr;
  for (const UniversalItemList& list : m_lists)
    if (list.type == type) return &list;
  return nullptr;
}

uint8_t* CUniversalModelConverter::AppendRecord(uint16_t category, uint16_t item, size_t length) {
  const size_t at = m_records.size();
  m_records.resize(at + length, 0);
  uint8_t* record = m_records.data() + at;
  WriteField(record, modelrec::Head::Category, category);
  WriteField(record, modelrec::Head::Item, item);
  WriteField(record, modelrec::Head::Length, static_cast<uint32_t>(length));
  WriteField(record, modelrec::Head::Tag, kModelRecordTag);
  return record;
}

// The category converters in their fixed order: the model item first, because the option,
// option-state and paper converters read the state it sets.
bool CUniversalModelConverter::BuildRecords() {
  m_format = 0;
  m_modelValueCount = 0;
  m_level2 = m_level3 = m_paperExtras = false;
  m_optionKinds.clear();
  m_records.clear();
  const bool ok = ConvertModel() && ConvertOptions() && ConvertOptionStates() && ConvertPapers() &&
                  ConvertFixed(18) && ConvertFixed(4) && ConvertFixed(5) && ConvertFixed(6) &&
                  ConvertFixed(7) && ConvertDefaultResolutions() && ConvertSizeLists(15) &&
                  ConvertSizeLists(22) && ConvertFixed(16) && ConvertFixed(17) &&
                  ConvertTextTable(10) && ConvertTextTable(11) && ConvertHelpFiles() &&
                  ConvertDataBlocks() && ConvertPdlCommands() && ConvertCommandOrders();
  if (!ok) m_records.clear();
  return ok;
}

bool CUniversalModelConverter::ConvertModel() {
  const UniversalItemList* list = FindItemList(1);
  if (!list || list->numbers.empty()) {
    debugmsg::Failure("CUniversalModelConverter::ConvertModel", "the model has no model item");
    return false;
  }
  Bytes item = m_modelFile.Item(1, list->numbers[0]);
  if (item.empty()) {
    debugmsg::Failure("CUniversalModelConverter::ConvertModel", "the model item cannot be read");
    return false;
  }
  const uint8_t* p = item.data();
  const uint16_t n = U16(p + 46);
  m_modelValueCount = n;
  m_format = U16(p + 8);
  m_level2 = (U32(p) & 0x1) != 0;
  m_level3 = (U32(p) & 0x2) != 0;
  const uint32_t flagsB = U32(p + 188);
  const uint32_t flagsC = U32(p + 192);
  m_paperExtras = (flagsC & (1u << 20)) != 0;

  namespace Model = modelrec::Model;
  uint8_t* r = AppendRecord(modelrec::kCatModel, 0, Model::PdlIds.offset + 2u * n);
  CopyRuns(r, item, {{12, 4, 42}, {54, 48, 120}, {176, 168, 14}, {190, 184, 3},
                     {194, 188, 22}, {226, 220, 24}, {252, 246, 52}});
  WriteField(r, Model::PdlIdCount, n);
  FieldBytes(r, Model::FlagsA)[3] = p[187] & 0x0F;
  WriteField(r, Model::SubKind,
             (flagsC & modelrec::ModelBit::SubKindAt250) ? U16(p + 244) : static_cast<uint16_t>((flagsB >> 9) & 0xF));
  std::memcpy(FieldBytes(r, Model::PdlIds), p + kItemModelValues, 2u * n);
  return true;
}

bool CUniversalModelConverter::ConvertOptions() {
  const UniversalItemList* list = FindItemList(2);
  if (!list) {
    debugmsg::Failure("CUniversalModelConverter::ConvertOptions", "the model has no option items");
    return false;
  }
  const bool kinds = IsFormatAtLeast(kFormatOptionCombinations);
  for (size_t pos = 0; pos < list->numbers.size(); ++pos) {
    Bytes item = m_modelFile.Item(2, list->numbers[pos]);
    uint8_t* r = AppendRecord(2, static_cast<uint16_t>(pos), 26);
    CopyRuns(r, item, {{12, 0, 6}, {18, 8, 8}});
    if (kinds) m_optionKinds.push_back(item.empty() ? 0 : item[6]);
  }
  return true;
}

// Option states: below format 1000 the model lists them as items; from format 1000 on they
// are made for every combination of installed options from the two bin-mask tables.
bool CUniversalModelConverter::ConvertOptionStates() {
  if (!IsFormatAtLeast(kFormatOptionCombinations)) {
    const UniversalItemList* list = FindItemList(8);
    if (!list) return true;
    for (size_t pos = 0; pos < list->numbers.size(); ++pos) {
      uint8_t* r = AppendRecord(8, static_cast<uint16_t>(pos), 24);
      CopyRuns(r, m_modelFile.Item(8, list->numbers[pos]), {{12, 0, 12}});
    }
    return true;
  }
  const UniversalItemList* listA = FindItemList(kUniversalTypeOptionBinsIn);
  const UniversalItemList* listB = FindItemList(kUniversalTypeOptionBinsOut);
  if (!listA && !listB) return true;
  auto readTable = [this](const UniversalItemList* list, uint32_t type) {
    std::vector<uint32_t> table;
    if (list)
      for (uint16_t number : list->numbers) {
        Bytes item = m_modelFile.Item(type, number);
        table.push_back(item.empty() ? 0 : U32(item.data()));
      }
    return table;
  };
  const std::vector<uint32_t> tableA = readTable(listA, kUniversalTypeOptionBinsIn);
  const std::vector<uint32_t> tableB = readTable(listB, kUniversalTypeOptionBinsOut);

  const size_t m = m_optionKinds.size();
  if (m > kMaxCombinedOptions) {
    debugmsg::Failure("CUniversalModelConverter::ConvertOptionStates",
                      "too many option items for the option combinations");
    return false;
  }
  std::vector<uint32_t> weightA(m, 0), weightB(m, 0);
  uint32_t nextA = 1, nextB = 1;
  for (size_t i = 0; i < m; ++i) {
    if (m_optionKinds[i] & 0x1) { weightA[i] = nextA; nextA <<= 1; }
    if (m_optionKinds[i] & 0x2) { weightB[i] = nextB; nextB <<= 1; }
  }
  // An absent table answers 0 for index 0; any other index must lie inside its table.
  auto lookup = [](const std::vector<uint32_t>& table, uint32_t index, uint32_t& value) {
    if (index < table.size()) value = table[index];
    else if (table.empty() && index == 0) value = 0;
    else return false;
    return true;
  };
  const uint32_t combinations = 1u << m;
  for (uint32_t j = 0; j < combinations; ++j) {
    uint32_t a = 0, b = 0;
    for (size_t i = 0; i < m; ++i)
      if (j & (1u << i)) { a += weightA[i]; b += weightB[i]; }
    uint32_t valueA = 0, valueB = 0;
    if (!lookup(tableA, a, valueA) || !lookup(tableB, b, valueB)) {
      debugmsg::Failure("CUniversalModelConverter::ConvertOptionStates",
                        "an option combination points beyond its bin-mask table");
      return false;
    }
    namespace OptionState = modelrec::OptionState;
    uint8_t* r = AppendRecord(modelrec::kCatOptionState, static_cast<uint16_t>(j), OptionState::kSize);
    WriteField(r, OptionState::Key, j);
    WriteField(r, OptionState::InputBins, valueA);
    WriteField(r, OptionState::OutputBins, valueB);
  }
  return true;
}

// Paper records merge each paper item with the sub-table entry its first index selects;
// with paper extras, every paper also gets one category-21 record per per-model value.
bool CUniversalModelConverter::ConvertPapers() {
  const UniversalItemList* list = FindItemList(3);
  if (!list) {
    debugmsg::Failure("CUniversalModelConverter::ConvertPapers", "the model has no paper items");
    return false;
  }
  std::vector<Bytes> items;
  for (size_t pos = 0; pos < list->numbers.size(); ++pos) {
    Bytes item = m_modelFile.Item(3, list->numbers[pos]);
    const uint16_t indices = item.empty() ? 0 : U16(item.data() + 20);
    Bytes entry = indices ? m_modelFile.SubTableEntry(U32(item.data() + 24)) : Bytes{};
    if (entry.empty()) {
      debugmsg::Failure("CUniversalModelConverter::ConvertPapers",
                        "a paper item or its sub-table entry cannot be read");
      return false;
    }
    if (m_paperExtras && indices < m_modelValueCount) {
      debugmsg::Failure("CUniversalModelConverter::ConvertPapers",
                        "a paper item lists fewer sub-table entries than the model has values");
      return false;
    }
    items.push_back(item);
    uint8_t* r = AppendRecord(3, static_cast<uint16_t>(pos), 50);
    CopyRuns(r, item, {{12, 0, 4}, {18, 4, 10}, {46, 16, 4}});
    std::memcpy(r + 16, entry.data() + 2, 2);
    std::memcpy(r + 28, entry.data() + 4, 16);
    r[44] = (item[14] >> 1) & 1;
    r[45] = item[14] & 1;
  }
  if (!m_paperExtras) return true;
  const uint32_t n = m_modelValueCount;
  for (size_t pos = 0; pos < items.size(); ++pos) {
    for (uint32_t k = 0; k < n; ++k) {
      const uint64_t number = pos * n + k;
      Bytes entry = m_modelFile.SubTableEntry(U32(items[pos].data() + 24 + 4 * k));
      if (entry.empty() || number > 0xFFFF) {
        debugmsg::Failure("CUniversalModelConverter::ConvertPapers", "a paper extra cannot be read or numbered");
        return false;
      }
      uint8_t* r = AppendRecord(21, static_cast<uint16_t>(number), 32);
      std::memcpy(r + 12, entry.data(), kUniversalSubTableEntrySize);
    }
  }
  return true;
}

// The types whose records are fixed-size copies of their items. Input bins and media types
// are required; a listed item that cannot be read still gives its record, zero-filled.
bool CUniversalModelConverter::ConvertFixed(uint32_t type) {
  const UniversalItemList* list = FindItemList(type);
  if (!list) {
    if (type == 4 || type == 5) {
      debugmsg::Failure("CUniversalModelConverter::ConvertFixed",
                        type == 4 ? "the model has no media-type items" : "the model has no input-bin items");
      return false;
    }
    return true;
  }
  for (size_t pos = 0; pos < list->numbers.size(); ++pos) {
    Bytes item = m_modelFile.Item(type, list->numbers[pos]);
    const uint16_t number = static_cast<uint16_t>(pos);
    const uint16_t category = static_cast<uint16_t>(type);
    switch (type) {
      case 4: CopyRuns(AppendRecord(category, number, 22), item, {{12, 0, 7}, {20, 8, 2}}); break;
      case 5: CopyRuns(AppendRecord(category, number, 42), item, {{12, 0, 30}}); break;
      case 6: CopyRuns(AppendRecord(category, number, 24), item, {{12, 0, 9}, {22, 10, 2}}); break;
      case 7: CopyRuns(AppendRecord(category, number, 30), item, {{12, 0, 17}}); break;
      case 16:
        CopyRuns(AppendRecord(category, number, 36), item, {{12, 0, 10}, {22, 12, 9}, {32, 22, 4}});
        break;
      case 17: CopyRuns(AppendRecord(category, number, 16), item, {{12, 0, 4}}); break;
      case 18: CopyRuns(AppendRecord(category, number, 70), item, {{12, 0, 58}}); break;
      default: break;
    }
  }
  return true;
}

bool CUniversalModelConverter::ConvertDefaultResolutions() {
  const UniversalItemList* list = FindItemList(19);
  if (!list) return true;
  for (size_t pos = 0; pos < list->numbers.size(); ++pos) {
    Bytes item = m_modelFile.Item(19, list->numbers[pos]);
    uint8_t* r = AppendRecord(19, static_cast<uint16_t>(pos), 46);
    if (item.empty()) continue;
    const size_t values = std::min<size_t>(U16(item.data() + 2), 8);
    CopyRuns(r, item, {{12, 0, 4}, {16, 4, 2 * values}, {32, 20, 14}});
  }
  return true;
}

// Memory sizes (15) and RAM sizes (22): every record carries item number 0.
bool CUniversalModelConverter::ConvertSizeLists(uint32_t type) {
  const UniversalItemList* list = FindItemList(type);
  if (!list) return true;
  for (uint16_t number : list->numbers) {
    Bytes item = m_modelFile.Item(type, number);
    if (item.empty()) continue;
    const uint16_t count = U16(item.data());
    namespace CountedList = modelrec::CountedList;
    uint8_t* r = AppendRecord(static_cast<uint16_t>(type), 0, CountedList::Entries.offset + 2u * count);
    WriteField(r, CountedList::Count, count);
    std::memcpy(FieldBytes(r, CountedList::Entries), item.data() + 2, 2u * count);
  }
  return true;
}

bool CUniversalModelConverter::ConvertCommandOrders() {
  const UniversalItemList* list = FindItemList(14);
  if (!list) return true;
  for (size_t pos = 0; pos < list->numbers.size(); ++pos) {
    Bytes item = m_modelFile.Item(14, list->numbers[pos]);
    if (item.empty()) continue;
    const uint16_t count = U16(item.data());
    namespace CountedList = modelrec::CountedList;
    uint8_t* r = AppendRecord(modelrec::kCatCommandOrder, static_cast<uint16_t>(pos), CountedList::Entries.offset + 2u * count);
    WriteField(r, CountedList::Count, count);
    std::memcpy(FieldBytes(r, CountedList::Entries), item.data() + 4, 2u * count);
  }
  return true;
}

// Types 10 and 11: a count of {u16 value, u32 text offset} entries whose UTF-16 texts lie in
// the item. The record is the item moved up by `shift` bytes (8 for type 10, 6 for type 11),
// so every text offset grows by the shift.
bool CUniversalModelConverter::ConvertTextTable(uint32_t type) {
  const UniversalItemList* list = FindItemList(type);
  if (!list) return true;
  const size_t shift = type == 10 ? 8 : 6;
  for (size_t pos = 0; pos < list->numbers.size(); ++pos) {
    Bytes item = m_modelFile.Item(type, list->numbers[pos]);
    if (item.empty()) continue;
    const size_t count = type == 10 ? U16(item.data() + 6) : U16(item.data() + 4);
    if (8 + 6 * count > item.size()) {
      debugmsg::Failure("CUniversalModelConverter::ConvertTextTable", "a text table's entries run past its item");
      return false;
    }
    uint8_t* r = AppendRecord(static_cast<uint16_t>(type), static_cast<uint16_t>(pos), item.size() + shift);
    if (type == 10) CopyRuns(r, item, {{12, 4, 4}});
    else CopyRuns(r, item, {{12, 4, 2}});
    for (size_t j = 0; j < count; ++j) {
      const size_t entry = 8 + 6 * j;
      const uint32_t offset = U32(item.data() + entry + 2);
      const size_t length = TextLength(item, offset, 2);
      if (length == 0) {
        debugmsg::Failure("CUniversalModelConverter::ConvertTextTable",
                          "a text of a text table does not end inside its item");
        return false;
      }
      std::memcpy(r + entry + shift, item.data() + entry, 2);
      PutU32(r + entry + shift + 2, static_cast<uint32_t>(offset + shift));
      std::memcpy(r + offset + shift, item.data() + offset, length);
    }
  }
  return true;
}

bool CUniversalModelConverter::ConvertHelpFiles() {
  const UniversalItemList* list = FindItemList(20);
  if (!list) return true;
  for (size_t pos = 0; pos < list->numbers.size(); ++pos) {
    Bytes item = m_modelFile.Item(20, list->numbers[pos]);
    namespace HelpFile = modelrec::HelpFile;
    uint8_t* r = AppendRecord(modelrec::kCatHelpFile, static_cast<uint16_t>(pos), HelpFile::Language.end());
    if (item.empty()) continue;
    const size_t length = TextLength(item.first(64), 0, 2);
    if (length == 0) {
      debugmsg::Failure("CUniversalModelConverter::ConvertHelpFiles", "a help file name has no terminator");
      return false;
    }
    std::memcpy(FieldBytes(r, HelpFile::Name), item.data(), length);
    std::memcpy(FieldBytes(r, HelpFile::Language), item.data() + 64, sizeof(uint16_t));
  }
  return true;
}

bool CUniversalModelConverter::ConvertDataBlocks() {
  const UniversalItemList* list = FindItemList(12);
  if (!list) return true;
  for (size_t pos = 0; pos < list->numbers.size(); ++pos) {
    Bytes item = m_modelFile.Item(12, list->numbers[pos]);
    if (item.empty()) continue;
    const uint32_t length = U32(item.data() + 16);
    uint8_t* r = AppendRecord(12, static_cast<uint16_t>(pos), AlignUp(30 + size_t{length}, 4));
    CopyRuns(r, item, {{12, 0, 4}, {16, 4, 4}, {20, 8, 2}, {22, 12, 4}, {26, 16, 4}});
    std::memcpy(r + 30, item.data() + 20, length);
  }
  return true;
}

// PDL command tables: entries of {i32 command, u32 value}; a value with bit 31 set names an
// 8-bit text of the item, which moves with the record (offset + 6).
bool CUniversalModelConverter::ConvertPdlCommands() {
  const UniversalItemList* list = FindItemList(13);
  if (!list) return true;
  for (size_t pos = 0; pos < list->numbers.size(); ++pos) {
    Bytes item = m_modelFile.Item(13, list->numbers[pos]);
    if (item.empty()) continue;
    const size_t count = U16(item.data() + 8);
    if (12 + 8 * count > item.size()) {
      debugmsg::Failure("CUniversalModelConverter::ConvertPdlCommands",
                        "a PDL command table's entries run past its item");
      return false;
    }
    uint8_t* r = AppendRecord(13, static_cast<uint16_t>(pos), AlignUp(item.size() + 6, 4));
    CopyRuns(r, item, {{12, 4, 6}, {18, 12, 8 * count}});
    for (size_t j = 0; j < count; ++j) {
      const uint32_t value = U32(item.data() + 12 + 8 * j + 4);
      if (!(value & 0x80000000u)) continue;
      const size_t offset = value & 0x7FFFFFFFu;
      const size_t length = TextLength(item, offset, 1);
      if (length == 0) {
        debugmsg::Failure("CUniversalModelConverter::ConvertPdlCommands",
                          "a PDL command text does not end inside its item");
        return false;
      }
      std::memcpy(r + offset + 6, item.data() + offset, length);
      WriteField(r, modelrec::PdlCommands::Value(j), modelrec::PdlCommands::kTextBit | static_cast<uint32_t>(offset + 6));
    }
  }
  return true;
}

// Writes heads, file times and records under a unique name beside the target, then renames
// it over the target: a reader sees either the old file or the whole new one.
bool CUniversalModelConverter::WriteCompiledFile(const char* outputPath) const {
  std::vector<uint8_t> out;
  auto languageHead = [&out](char digit) {
    char head[kLanguageHeadSize] = {};
    const char text[] = "*LanguageLevel: \"?\"\r\n";
    std::memcpy(head, text, sizeof(text) - 1);
    head[17] = digit;
    out.insert(out.end(), head, head + kLanguageHeadSize);
  };
  if (m_level2) languageHead('2');
  if (m_level3) languageHead('3');
  out.resize(out.size() + kFileTimesSize, 0);
  out.insert(out.end(), m_records.begin(), m_records.end());

  // The temporary file is created exclusively (CREATE_NEW) under a name of this process.
  std::string temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (unsigned attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temp = std::string(outputPath) + "." + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(attempt) + ".tmp";
    file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(file, out.data(), static_cast<DWORD>(out.size()), &written, nullptr) &&
            written == out.size();
  ok = CloseHandle(file) && ok;
  ok = ok && MoveFileExA(temp.c_str(), outputPath, MOVEFILE_REPLACE_EXISTING);
  if (!ok) DeleteFileA(temp.c_str());
  return ok;
}
