#include "printerdata/UniversalModelConverter.h"

#include <windows.h>

#include <cstring>
#include <span>
#include <string>

#include "printerdata/DataTypes.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/UniversalModelLayout.h"

namespace {

using Bytes = std::span<const uint8_t>;

// A field of an item; 0 when the item ends before it.
template <class T>
T Get(Bytes item, TypedField<T> field) {
  return ReadFieldIn(item.data(), item.size(), field);
}

size_t AlignUp(size_t value, size_t n) { return (value + n - 1) / n * n; }

// Copies the runs that an item of `item.size()` bytes holds; an empty item copies nothing.
void CopyRuns(uint8_t* record, Bytes item, std::span<const uitem::Run> runs) {
  if (item.empty()) return;
  for (const uitem::Run& c : runs)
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
                  ConvertFixed(uitem::kTypeBlock18) && ConvertFixed(uitem::kTypeMediaType) &&
                  ConvertFixed(uitem::kTypeInputBin) && ConvertFixed(uitem::kTypeOutputBin) &&
                  ConvertFixed(uitem::kTypeResolution) && ConvertDefaultResolutions() &&
                  ConvertSizeLists(uitem::kTypeMemorySizes) && ConvertSizeLists(uitem::kTypeRamSizes) &&
                  ConvertFixed(uitem::kTypeFinisher) && ConvertFixed(uitem::kTypeMailbox) &&
                  ConvertTextTable(uitem::kTypeTextTable) && ConvertTextTable(uitem::kTypeFontFiles) &&
                  ConvertHelpFiles() && ConvertDataBlocks() && ConvertPdlCommands() && ConvertCommandOrders();
  if (!ok) m_records.clear();
  return ok;
}

bool CUniversalModelConverter::ConvertModel() {
  const UniversalItemList* list = FindItemList(uitem::kTypeModel);
  if (!list || list->numbers.empty()) {
    debugmsg::Failure("CUniversalModelConverter::ConvertModel", "the model has no model item");
    return false;
  }
  Bytes item = m_modelFile.Item(uitem::kTypeModel, list->numbers[0]);
  if (item.empty()) {
    debugmsg::Failure("CUniversalModelConverter::ConvertModel", "the model item cannot be read");
    return false;
  }
  namespace Item = uitem::Model;
  const uint16_t n = Get(item, Item::ValueCount);
  m_modelValueCount = n;
  m_format = Get(item, Item::Format);
  const uint32_t levels = Get(item, Item::Levels);
  m_level2 = (levels & Item::kLevel2) != 0;
  m_level3 = (levels & Item::kLevel3) != 0;
  const uint32_t flagsB = Get(item, Item::FlagsB);
  const uint32_t flagsC = Get(item, Item::FlagsC);
  m_paperExtras = (flagsC & Item::kPaperExtras) != 0;

  namespace Model = modelrec::Model;
  uint8_t* r = AppendRecord(modelrec::kCatModel, 0, Model::PdlIds.offset + 2u * n);
  CopyRuns(r, item, Item::kRuns);
  WriteField(r, Model::PdlIdCount, n);
  FieldBytes(r, Model::FlagsA)[3] = Get(item, Item::FlagsATop) & Item::kFlagsATopMask;
  WriteField(r, Model::SubKind,
             (flagsC & modelrec::ModelBit::SubKindAt250)
                 ? Get(item, Item::SubKind)
                 : static_cast<uint16_t>((flagsB >> Item::kSubKindShift) & Item::kSubKindMask));
  std::memcpy(FieldBytes(r, Model::PdlIds), FieldBytes(item.data(), Item::Values), 2u * n);
  return true;
}

bool CUniversalModelConverter::ConvertOptions() {
  const UniversalItemList* list = FindItemList(uitem::kTypeOption);
  if (!list) {
    debugmsg::Failure("CUniversalModelConverter::ConvertOptions", "the model has no option items");
    return false;
  }
  const bool kinds = IsFormatAtLeast(kFormatOptionCombinations);
  for (size_t pos = 0; pos < list->numbers.size(); ++pos) {
    Bytes item = m_modelFile.Item(uitem::kTypeOption, list->numbers[pos]);
    uint8_t* r = AppendRecord(modelrec::kCatOption, static_cast<uint16_t>(pos), modelrec::Option::kSize);
    CopyRuns(r, item, uitem::Option::kRuns);
    if (kinds) m_optionKinds.push_back(Get(item, uitem::Option::Kind));
  }
  return true;
}

// Option states: below format 1000 the model lists them as items; from format 1000 on they
// are made for every combination of installed options from the two bin-mask tables.
bool CUniversalModelConverter::ConvertOptionStates() {
  if (!IsFormatAtLeast(kFormatOptionCombinations)) {
    const UniversalItemList* list = FindItemList(uitem::kTypeOptionState);
    if (!list) return true;
    for (size_t pos = 0; pos < list->numbers.size(); ++pos) {
      uint8_t* r = AppendRecord(modelrec::kCatOptionState, static_cast<uint16_t>(pos), modelrec::OptionState::kSize);
      CopyRuns(r, m_modelFile.Item(uitem::kTypeOptionState, list->numbers[pos]), uitem::OptionState::kRuns);
    }
    return true;
  }
  const UniversalItemList* listA = FindItemList(uitem::kTypeInputBinSets);
  const UniversalItemList* listB = FindItemList(uitem::kTypeOutputBinSets);
  if (!listA && !listB) return true;
  auto readTable = [this](const UniversalItemList* list, uint32_t type) {
    std::vector<uint32_t> table;
    if (list)
      for (uint16_t number : list->numbers) {
        Bytes item = m_modelFile.Item(type, number);
        table.push_back(Get(item, uitem::BinSet::Bins));
      }
    return table;
  };
  const std::vector<uint32_t> tableA = readTable(listA, uitem::kTypeInputBinSets);
  const std::vector<uint32_t> tableB = readTable(listB, uitem::kTypeOutputBinSets);

  const size_t m = m_optionKinds.size();
  if (m > kMaxCombinedOptions) {
    debugmsg::Failure("CUniversalModelConverter::ConvertOptionStates",
                      "too many option items for the option combinations");
    return false;
  }
  std::vector<uint32_t> weightA(m, 0), weightB(m, 0);
  uint32_t nextA = 1, nextB = 1;
  for (size_t i = 0; i < m; ++i) {
    if (m_optionKinds[i] & uitem::Option::kKindInputBins) { weightA[i] = nextA; nextA <<= 1; }
    if (m_optionKinds[i] & uitem::Option::kKindOutputBins) { weightB[i] = nextB; nextB <<= 1; }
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
  const UniversalItemList* list = FindItemList(uitem::kTypePaper);
  if (!list) {
    debugmsg::Failure("CUniversalModelConverter::ConvertPapers", "the model has no paper items");
    return false;
  }
  std::vector<Bytes> items;
  for (size_t pos = 0; pos < list->numbers.size(); ++pos) {
    Bytes item = m_modelFile.Item(uitem::kTypePaper, list->numbers[pos]);
    const uint16_t indices = Get(item, uitem::Paper::IndexCount);
    Bytes entry = indices ? m_modelFile.SubTableEntry(Get(item, uitem::Paper::Index(0))) : Bytes{};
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
    namespace Paper = modelrec::Paper;
    uint8_t* r = AppendRecord(modelrec::kCatPaper, static_cast<uint16_t>(pos), Paper::kSize);
    CopyRuns(r, item, uitem::Paper::kRuns);
    WriteField(r, Paper::Code, Get(entry, uitem::SubEntry::PaperCode));
    std::memcpy(FieldBytes(r, Paper::PortraitLeft), FieldBytes(entry.data(), uitem::SubEntry::Geometry),
                uitem::SubEntry::kGeometryWords * sizeof(uint16_t));
    const uint8_t abilities = Get(item, uitem::Paper::Abilities);
    WriteField(r, Paper::StapleAllowed, (abilities & uitem::Paper::kStaple) ? 1 : 0);
    WriteField(r, Paper::DuplexAllowed, (abilities & uitem::Paper::kDuplex) ? 1 : 0);
  }
  if (!m_paperExtras) return true;
  const uint32_t n = m_modelValueCount;
  for (size_t pos = 0; pos < items.size(); ++pos) {
    for (uint32_t k = 0; k < n; ++k) {
      const uint64_t number = pos * n + k;
      Bytes entry = m_modelFile.SubTableEntry(Get(items[pos], uitem::Paper::Index(k)));
      if (entry.empty() || number > 0xFFFF) {
        debugmsg::Failure("CUniversalModelConverter::ConvertPapers", "a paper extra cannot be read or numbered");
        return false;
      }
      uint8_t* r = AppendRecord(modelrec::kCatPaperExtra, static_cast<uint16_t>(number), modelrec::PaperExtra::kSize);
      std::memcpy(FieldBytes(r, modelrec::PaperExtra::Variant), entry.data(), uitem::SubEntry::kSize);
    }
  }
  return true;
}

// The types whose records are fixed-size copies of their items. Input bins and media types
// are required; a listed item that cannot be read still gives its record, zero-filled.
bool CUniversalModelConverter::ConvertFixed(uint32_t type) {
  const UniversalItemList* list = FindItemList(type);
  if (!list) {
    if (type == uitem::kTypeMediaType || type == uitem::kTypeInputBin) {
      debugmsg::Failure("CUniversalModelConverter::ConvertFixed", type == uitem::kTypeMediaType
                                                                      ? "the model has no media-type items"
                                                                      : "the model has no input-bin items");
      return false;
    }
    return true;
  }
  for (size_t pos = 0; pos < list->numbers.size(); ++pos) {
    Bytes item = m_modelFile.Item(type, list->numbers[pos]);
    const uint16_t number = static_cast<uint16_t>(pos);
    const uint16_t category = static_cast<uint16_t>(type);
    auto copy = [&](size_t length, std::span<const uitem::Run> runs) {
      CopyRuns(AppendRecord(category, number, length), item, runs);
    };
    switch (type) {
      case uitem::kTypeMediaType: copy(modelrec::MediaType::kSize, uitem::MediaType::kRuns); break;
      case uitem::kTypeInputBin: copy(modelrec::InputBin::kSize, uitem::InputBin::kRuns); break;
      case uitem::kTypeOutputBin: copy(modelrec::OutputBin::kSize, uitem::OutputBin::kRuns); break;
      case uitem::kTypeResolution: copy(modelrec::Resolution::kSize, uitem::Resolution::kRuns); break;
      case uitem::kTypeFinisher: copy(modelrec::Finisher::kSize, uitem::Finisher::kRuns); break;
      case uitem::kTypeMailbox: copy(modelrec::Mailbox::kSize, uitem::Mailbox::kRuns); break;
      case uitem::kTypeBlock18: copy(uitem::Block18::kRecordSize, uitem::Block18::kRuns); break;
      default: break;
    }
  }
  return true;
}

bool CUniversalModelConverter::ConvertDefaultResolutions() {
  const UniversalItemList* list = FindItemList(uitem::kTypeDefaultResolution);
  if (!list) return true;
  namespace Record = modelrec::DefaultResolution;
  namespace Item = uitem::DefaultResolution;
  for (size_t pos = 0; pos < list->numbers.size(); ++pos) {
    Bytes item = m_modelFile.Item(uitem::kTypeDefaultResolution, list->numbers[pos]);
    uint8_t* r = AppendRecord(modelrec::kCatDefaultResolution, static_cast<uint16_t>(pos), Record::kSize);
    if (item.size() < Item::kSize) continue;
    const size_t values = std::min<size_t>(Get(item, Item::Count), Record::kMaxValues);
    CopyRuns(r, item, Item::kRuns);
    std::memcpy(FieldBytes(r, Record::Values), FieldBytes(item.data(), Item::Values), values * sizeof(uint16_t));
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
    const uint16_t count = Get(item, uitem::SizeList::Count);
    namespace CountedList = modelrec::CountedList;
    uint8_t* r = AppendRecord(static_cast<uint16_t>(type), 0, CountedList::Entries.offset + 2u * count);
    WriteField(r, CountedList::Count, count);
    std::memcpy(FieldBytes(r, CountedList::Entries), FieldBytes(item.data(), uitem::SizeList::Entries), 2u * count);
  }
  return true;
}

bool CUniversalModelConverter::ConvertCommandOrders() {
  const UniversalItemList* list = FindItemList(uitem::kTypeCommandOrder);
  if (!list) return true;
  for (size_t pos = 0; pos < list->numbers.size(); ++pos) {
    Bytes item = m_modelFile.Item(uitem::kTypeCommandOrder, list->numbers[pos]);
    if (item.empty()) continue;
    const uint16_t count = Get(item, uitem::CommandOrder::Count);
    namespace CountedList = modelrec::CountedList;
    uint8_t* r = AppendRecord(modelrec::kCatCommandOrder, static_cast<uint16_t>(pos), CountedList::Entries.offset + 2u * count);
    WriteField(r, CountedList::Count, count);
    std::memcpy(FieldBytes(r, CountedList::Entries), FieldBytes(item.data(), uitem::CommandOrder::Entries), 2u * count);
  }
  return true;
}

// Types 10 and 11: a count of {u16 value, u32 text offset} entries whose UTF-16 texts lie in
// the item. The record is the item moved up by `shift` bytes (8 for type 10, 6 for type 11),
// so every text offset grows by the shift.
bool CUniversalModelConverter::ConvertTextTable(uint32_t type) {
  const UniversalItemList* list = FindItemList(type);
  if (!list) return true;
  const bool fonts = type == uitem::kTypeFontFiles;
  const size_t shift = fonts ? uitem::FontFiles::kShift : uitem::TextTable::kShift;
  const size_t entries = fonts ? uitem::FontFiles::kEntries : uitem::TextTable::kEntries;
  for (size_t pos = 0; pos < list->numbers.size(); ++pos) {
    Bytes item = m_modelFile.Item(type, list->numbers[pos]);
    if (item.empty()) continue;
    const size_t count = fonts ? Get(item, uitem::FontFiles::Count) : Get(item, uitem::TextTable::Count);
    if (entries + uitem::TextEntry::kSize * count > item.size()) {
      debugmsg::Failure("CUniversalModelConverter::ConvertTextTable", "a text table's entries run past its item");
      return false;
    }
    // Texts lie after the entry table: one inside it (or in the head) would be copied over
    // the record's own head and entries.
    const size_t tableEnd = entries + uitem::TextEntry::kSize * count;
    uint8_t* r = AppendRecord(static_cast<uint16_t>(type), static_cast<uint16_t>(pos), item.size() + shift);
    CopyRuns(r, item, fonts ? std::span<const uitem::Run>(uitem::FontFiles::kRuns) : uitem::TextTable::kRuns);
    for (size_t j = 0; j < count; ++j) {
      const uint32_t offset = Get(item, uitem::TextOffset(entries, j));
      if (offset < tableEnd) {
        debugmsg::Failure("CUniversalModelConverter::ConvertTextTable",
                          "a text of a text table lies inside its entry table");
        return false;
      }
      const size_t length = TextLength(item, offset, sizeof(char16_t));
      if (length == 0) {
        debugmsg::Failure("CUniversalModelConverter::ConvertTextTable",
                          "a text of a text table does not end inside its item");
        return false;
      }
      WriteField(r, uitem::TextValue(entries + shift, j), Get(item, uitem::TextValue(entries, j)));
      WriteField(r, uitem::TextOffset(entries + shift, j), static_cast<uint32_t>(offset + shift));
      std::memcpy(r + offset + shift, item.data() + offset, length);
    }
  }
  return true;
}

bool CUniversalModelConverter::ConvertHelpFiles() {
  const UniversalItemList* list = FindItemList(uitem::kTypeHelpFile);
  if (!list) return true;
  for (size_t pos = 0; pos < list->numbers.size(); ++pos) {
    Bytes item = m_modelFile.Item(uitem::kTypeHelpFile, list->numbers[pos]);
    namespace HelpFile = modelrec::HelpFile;
    uint8_t* r = AppendRecord(modelrec::kCatHelpFile, static_cast<uint16_t>(pos), HelpFile::Language.end());
    if (item.size() < uitem::HelpFile::kSize) continue;
    const size_t length = TextLength(item.first(uitem::HelpFile::kNameBytes), uitem::HelpFile::Name, sizeof(char16_t));
    if (length == 0) {
      debugmsg::Failure("CUniversalModelConverter::ConvertHelpFiles", "a help file name has no terminator");
      return false;
    }
    std::memcpy(FieldBytes(r, HelpFile::Name), FieldBytes(item.data(), uitem::HelpFile::Name), length);
    WriteField(r, HelpFile::Language, Get(item, uitem::HelpFile::Language));
  }
  return true;
}

bool CUniversalModelConverter::ConvertDataBlocks() {
  const UniversalItemList* list = FindItemList(uitem::kTypeDataBlock);
  if (!list) return true;
  namespace DataBlock = uitem::DataBlock;
  for (size_t pos = 0; pos < list->numbers.size(); ++pos) {
    Bytes item = m_modelFile.Item(uitem::kTypeDataBlock, list->numbers[pos]);
    if (item.empty()) continue;
    const uint32_t length = Get(item, DataBlock::Length);
    uint8_t* r = AppendRecord(modelrec::kCatDataBlock, static_cast<uint16_t>(pos),
                              AlignUp(DataBlock::kRecordData + size_t{length}, 4));
    CopyRuns(r, item, DataBlock::kRuns);
    std::memcpy(r + DataBlock::kRecordData, item.data() + DataBlock::kData, length);
  }
  return true;
}

// PDL command tables: entries of {i32 command, u32 value}; a value with bit 31 set names an
// 8-bit text of the item, which moves with the record (offset + 6).
bool CUniversalModelConverter::ConvertPdlCommands() {
  const UniversalItemList* list = FindItemList(uitem::kTypePdlCommands);
  if (!list) return true;
  namespace Item = uitem::PdlCommands;
  namespace Record = modelrec::PdlCommands;
  for (size_t pos = 0; pos < list->numbers.size(); ++pos) {
    Bytes item = m_modelFile.Item(uitem::kTypePdlCommands, list->numbers[pos]);
    if (item.empty()) continue;
    const size_t count = Get(item, Item::Count);
    if (Item::kEntries + Record::kEntrySize * count > item.size()) {
      debugmsg::Failure("CUniversalModelConverter::ConvertPdlCommands",
                        "a PDL command table's entries run past its item");
      return false;
    }
    uint8_t* r = AppendRecord(modelrec::kCatPdlCommands, static_cast<uint16_t>(pos), AlignUp(item.size() + Item::kShift, 4));
    CopyRuns(r, item, Item::kRuns);
    std::memcpy(r + Record::kEntries, item.data() + Item::kEntries, Record::kEntrySize * count);
    for (size_t j = 0; j < count; ++j) {
      const uint32_t value = Get(item, Item::Value(j));
      if (!(value & Record::kTextBit)) continue;
      const size_t offset = value & ~Record::kTextBit;
      const size_t length = TextLength(item, offset, 1);
      if (length == 0) {
        debugmsg::Failure("CUniversalModelConverter::ConvertPdlCommands",
                          "a PDL command text does not end inside its item");
        return false;
      }
      std::memcpy(r + offset + Item::kShift, item.data() + offset, length);
      WriteField(r, Record::Value(j), Record::kTextBit | static_cast<uint32_t>(offset + Item::kShift));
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
