// The section readers of CModelData: each turns the sections of one kind into capability
// records (layouts in ModelChain.h's categories), zero-filled first, then the keys read in.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "printerdata/ModelChain.h"
#include "printerdata/ModelData.h"
#include "printerdata/ModelRecordLayout.h"

namespace {

using namespace modelrec;

constexpr int kMaxItems = 0x10000;  // items and counts are u16

// Length of a counted u16 list record of count entries.
uint32_t CountedListLength(int count) {
  return static_cast<uint32_t>(CountedList::Entries.offset + sizeof(uint16_t) * static_cast<size_t>(count));
}

std::string Numbered(const char* format, int n) {
  char name[64];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
  return s;
}

// Decimal number at the start of a field (blanks skipped, optional sign); false when the
// field does not begin with one.
bool Decimal(std::u16string_view field, uint32_t* out) {
  field = Trim(field);
  size_t i = 0;
  bool negative = false;
  if (i < field.size() && (field[i] == u'-' || field[i] == u'+')) negative = field[i++] == u'-';
  uint64_t value = 0;
  size_t digits = 0;
  for (; i < field.size() && field[i] >= u'0' && field[i] <= u'9'; ++i, ++digits) value = value * 10 + (field[i] - u'0');
  if (!digits) return false;
  *out = static_cast<uint32_t>(negative ? 0 - value : value);
  return true;
}

struct PdlEntry {
  uint32_t command;
  uint32_t value;
  bool text;
};

// One "command%d" value: "<number>, <number>" or "<number>, "<text>"".
void ParseCommand(std::u16string_view value, PdlEntry* entry, std::string* texts) {
  size_t comma = value.find(u',');
  std::u16string_view first = value.substr(0, comma);
  std::u16string_view rest = comma == std::u16string_view::npos ? std::u16string_view() : value.substr(comma + 1);
  if (!Decimal(first, &entry->command)) {
    entry->command = 0;
    rest = first;
  }
  if (rest.find(u'"') == std::u16string_view::npos) {
    uint32_t number = 0;
    if (!Decimal(rest.substr(0, rest.find(u',')), &number)) number = 0;
    entry->value = number & 0x7FFFFFFF;
    entry->text = false;
    return;
  }
  rest = Trim(rest);
  size_t quote = rest.find(u'"');
  size_t stop = rest.find(u',');
  std::u16string_view text;
  if (stop < quote) {
    text = rest.substr(0, stop);
  } else {
    size_t start = rest.find_first_not_of(u'"');
    text = start == std::u16string_view::npos ? std::u16string_view() : rest.substr(start);
    text = text.substr(0, text.find(u'"'));
  }
  entry->value = static_cast<uint32_t>(texts->size());  // offset within the text area for now
  entry->text = true;
  for (char16_t c : text) texts->push_back(static_cast<char>(c & 0xFF));
  texts->push_back('\0');
}

}  // namespace

bool CModelData::ReadSections() {
  // Twenty readers in a fixed order; the places of the eleven that read nothing are kept
  // in the comments so the order stays recognisable.
  bool ok = /* 1-5: nothing */ ReadMediaTypes() && /* 7: nothing */ ReadOutputBins() && ReadResolutions() &&
            ReadDefaultResolutions() && ReadSizes("MEM_SIZE", modelrec::kCatMemorySizes) &&
            ReadSizes("MAX_RAM_SIZE", modelrec::kCatRamSizes) && /* 13: nothing */ ReadMailboxes() &&
            /* 15-18: nothing */ ReadPdlCommands() && ReadCommandOrders();
  if (!ok) m_records.RemoveAll();
  return ok;
}

bool CModelData::ReadMediaTypes() {
  for (int n = 0; n < kMaxItems && FindSection(Numbered("MEDIA_TYPE %d", n).c_str()); ++n) {
    BYTE* r = AddRecord(modelrec::kCatMediaType, static_cast<uint16_t>(n), MediaType::kSize);
    if (!r) return false;
    WriteField(r, MediaType::StringId, ReadU16("StringID", 0));
    WriteField(r, MediaType::Value, ReadU16("ValueID", 0));
    WriteField(r, MediaType::StapleAllowed, ReadFlag("Staple"));
    WriteField(r, MediaType::DuplexAllowed, ReadFlag("Duplex"));
    WriteField(r, MediaType::PunchAllowed, ReadFlag("Punch"));
    WriteField(r, MediaType::Fold, ReadU16("Fold", 0));
  }
  return true;
}

bool CModelData::ReadOutputBins() {
  for (int n = 0; n < kMaxItems && FindSection(Numbered("OUTPUT_BIN %d", n).c_str()); ++n) {
    BYTE* r = AddRecord(modelrec::kCatOutputBin, static_cast<uint16_t>(n), OutputBin::kSize);
    if (!r) return false;
    WriteField(r, OutputBin::StringId, ReadU16("StringID", 0));
    WriteField(r, OutputBin::Value, ReadU16("ValueID", 0));
    WriteField(r, OutputBin::Finisher, ReadU16("Finisher", 0));
    WriteField(r, OutputBin::Direction, ReadU16("Direction", 0));
    WriteField(r, OutputBin::Sorter, ReadFlag("Sorter"));
    WriteField(r, OutputBin::Mailbox, ReadU16("Mailbox", 0));
  }
  return true;
}

bool CModelData::ReadResolutions() {
  for (int n = 0; n < kMaxItems && FindSection(Numbered("RESOLUTION %d", n).c_str()); ++n) {
    BYTE* r = AddRecord(modelrec::kCatResolution, static_cast<uint16_t>(n), Resolution::kSize);
    if (!r) return false;
    WriteField(r, Resolution::StringId, ReadU16("StringID", 0));
    WriteField(r, Resolution::DpiX, ReadU16("Resolution", 300, 0));
    WriteField(r, Resolution::DpiY, ReadU16("Resolution", 300, 1));
    WriteField(r, Resolution::ColourDitherThreshold, ReadI16("DitherCOThresh", -1));
    WriteField(r, Resolution::MonoDitherThreshold, ReadI16("DitherDOThresh", -1));
    WriteField(r, Resolution::ColourDitherTransfer, ReadI16("DitherCOTransfer", -1));
    WriteField(r, Resolution::MonoDitherTransfer, ReadI16("DitherDOTransfer", -1));
    WriteField(r, Resolution::ErrorDiffusionTransfer, ReadI16("ErrorDiffTransfer", -1));
    WriteField(r, Resolution::ColourFormat, ReadByte("ColorFormat", 1));
  }
  return true;
}

bool CModelData::ReadDefaultResolutions() {
  for (int n = 0; n < kMaxItems && FindSection(Numbered("DEFAULT_RESOLUTION %d", n).c_str()); ++n) {
    BYTE* r = AddRecord(modelrec::kCatDefaultResolution, static_cast<uint16_t>(n), DefaultResolution::kSize);
    if (!r) return false;
    WriteField(r, DefaultResolution::PdlId, ReadU16("PDLID", 0));
    uint16_t count = ReadU16("NumRes", 0);
    WriteField(r, DefaultResolution::Count, count);
    for (int k = 0; k < count && k < static_cast<int>(DefaultResolution::kMaxValues); ++k)
      WriteField(r, FieldElement(DefaultResolution::Values, k), ReadU16("RangeRes", 2, k));
    WriteField(r, DefaultResolution::QualityMask, ReadU16("MaskPrintQua", 0));
    WriteField(r, DefaultResolution::ResolutionMask, ReadU16("MaskRes", 0));
    WriteField(r, DefaultResolution::DefaultQuality, ReadU16("DefPrintQua", 0));
    WriteField(r, DefaultResolution::HighQuality, ReadU16("DefResHighQua", 0));
    WriteField(r, DefaultResolution::Proof, ReadU16("DefResProof", 0));
    WriteField(r, DefaultResolution::Draft, ReadU16("DefResDraft", 0));
    WriteField(r, DefaultResolution::Custom, ReadU16("DefResCustom", 0));
  }
  return true;
}

bool CModelData::ReadSizes(const char* section, uint16_t category) {
  if (!FindSection(section)) return true;
  int count = 0;
  while (count < kMaxItems - 1 && KeyExists(Numbered("Size%d", count).c_str())) ++count;
  if (!count) return false;
  BYTE* r = AddRecord(category, 0, CountedListLength(count));
  if (!r) return false;
  WriteField(r, CountedList::Count, static_cast<uint16_t>(count));
  for (int k = 0; k < count; ++k)
    WriteField(r, FieldElement(CountedList::Entries, k), ReadU16(Numbered("Size%d", k).c_str(), 0));
  return true;
}

bool CModelData::ReadMailboxes() {
  for (int n = 0; n < kMaxItems && FindSection(Numbered("MAILBOX %d", n).c_str()); ++n) {
    BYTE* r = AddRecord(modelrec::kCatMailbox, static_cast<uint16_t>(n), Mailbox::kSize);
    if (!r) return false;
    WriteField(r, Mailbox::StringId, ReadU16("StringID", 0));
    WriteField(r, Mailbox::Value, ReadU16("ValueID", 0));
  }
  return true;
}

bool CModelData::ReadPdlCommands() {
  for (int n = 0; n < kMaxItems && FindSection(Numbered("PDL_COMMAND %d", n).c_str()); ++n) {
    uint16_t pdl = ReadU16("PdlID", 0);
    uint16_t kind = ReadU16("TypeID", 0);
    std::vector<PdlEntry> entries;
    std::string texts;
    std::u16string value;
    while (entries.size() < kMaxItems - 1 &&
           ReadString(Numbered("command%d", static_cast<int>(entries.size())).c_str(), &value, 0, nullptr) > 0) {
      PdlEntry entry{};
      ParseCommand(value, &entry, &texts);
      entries.push_back(entry);
    }
    uint32_t textStart = static_cast<uint32_t>(PdlCommands::kEntries + PdlCommands::kEntrySize * entries.size());
    uint32_t length = (textStart + static_cast<uint32_t>(texts.size()) + 3) & ~3u;
    BYTE* r = AddRecord(modelrec::kCatPdlCommands, static_cast<uint16_t>(n), length);
    if (!r) return false;
    WriteField(r, PdlCommands::PdlId, pdl);
    WriteField(r, PdlCommands::Kind, kind);
    WriteField(r, PdlCommands::Count, static_cast<uint16_t>(entries.size()));
    for (size_t k = 0; k < entries.size(); ++k) {
      uint32_t word = entries[k].text ? (PdlCommands::kTextBit | (textStart + entries[k].value)) : entries[k].value;
      WriteField(r, PdlCommands::Command(k), static_cast<int32_t>(entries[k].command));
      WriteField(r, PdlCommands::Value(k), word);
    }
    if (!texts.empty()) std::memcpy(r + textStart, texts.data(), texts.size());
  }
  return true;
}

bool CModelData::ReadCommandOrders() {
  for (int n = 0; n < kMaxItems && FindSection(Numbered("COMMAND_ORDER %d", n).c_str()); ++n) {
    int count = 0;
    while (count < kMaxItems - 1 && KeyExists(Numbered("C%d", count).c_str())) ++count;
    if (!count) continue;
    BYTE* r = AddRecord(modelrec::kCatCommandOrder, static_cast<uint16_t>(n), CountedListLength(count));
    if (!r) return false;
    WriteField(r, CountedList::Count, static_cast<uint16_t>(count));
    for (int k = 0; k < count; ++k) {
      std::string key = Numbered("C%d", k);
      uint32_t command = 0, flag = 0;
      ReadNumber(key.c_str(), &command, 0, 0);
      ReadNumber(key.c_str(), &flag, 0, 1);
      WriteField(r, FieldElement(CountedList::Entries, k), static_cast<uint16_t>((command & 0x7FFF) | (flag ? 0x8000 : 0)));
    }
  }
  return true;
}
