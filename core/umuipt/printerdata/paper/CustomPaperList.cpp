// The custom paper list: its one walker of the stored entries, its reader and its writer.
#include "printerdata/CustomPaperList.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SetupDataLayout.h"

namespace custompaperlist {
namespace {

constexpr uint16_t kUSEnglish = 1033;

template <typename Char, size_t N>
void TakeName(CustomPaperSizeOf<Char>* size, const Char (&stored)[N]) {
  static_assert(N == kNameUnits);
  size->SetName(std::basic_string_view<Char>(stored, N));
}

template <typename Char>
void PutName(uint8_t* entry, size_t offset, const CustomPaperSizeOf<Char>& size) {
  CustomPaperSizeOf<Char> clean;
  clean.SetName(size.Name());  // zero after the NUL, whatever the caller left there
  std::memcpy(entry + offset, clean.name.data(), sizeof clean.name);
}

size_t EntriesIn(size_t size, uint32_t count, size_t entryBytes) {
  return std::min<size_t>({size / entryBytes, count, kMostEntries});
}

// Writes count and bytes: the count on the administrator handle first, as the dialog that
// owns the list does, then the entries.
bool WriteBytes(CApiPrinterData* data, uint32_t count, const std::vector<uint8_t>& bytes) {
  if (!data) return false;
  if (count == 0) {
    const bool written = data->SetPrinterDataValue(kCountValue, REG_DWORD, &count, sizeof count);
    if (!written) debugmsg::Failure("custompaperlist::Write", "the count could not be written");
    return written;
  }
  HANDLE admin = data->GetAdminPrinterHandle();
  if (!data->SetPrinterDataOn(kCountValue, REG_DWORD, &count, sizeof count, admin)) {
    debugmsg::Failure("custompaperlist::Write", "the count could not be written");
    return false;
  }
  if (!data->SetPrinterDataOn(kDataValue, REG_BINARY, bytes.data(), static_cast<uint32_t>(bytes.size()), admin)) {
    debugmsg::Failure("custompaperlist::Write", "the entries could not be written; the new count stands");
    return false;
  }
  return true;
}

template <typename List>
bool WriteList(CApiPrinterData* data, const List& list) {
  if (list.size() > kMostEntries) {
    debugmsg::Failure("custompaperlist::Write", "more entries than the list holds; nothing written",
                      std::to_string(list.size()).c_str());
    return false;
  }
  std::vector<uint8_t> bytes;
  try {
    bytes = Encode(list);
  } catch (const std::bad_alloc&) {
    debugmsg::Failure("custompaperlist::Write", "out of memory for the entries");
    return false;
  }
  return WriteBytes(data, static_cast<uint32_t>(list.size()), bytes);
}

}  // namespace

uint16_t ListLanguage(CApiPrinterData* data) {
  if (!data) return kUSEnglish;
  if (const SetupData* setup = data->GetSetupData(); setup && ReadField(setup, SetupField::LanguageOverrideOn))
    return static_cast<uint16_t>(ReadField(setup, SetupField::LanguageOverride));
  return data->GetUILanguage();
}

std::u16string StoredList::Name(size_t k, uint32_t codePage) const {
  if (form == Form::Wide) return std::u16string(wide[k].Name());
  const std::string_view narrowName = narrow[k].Name();
  if (narrowName.empty()) return {};
  WCHAR text[kNameUnits] = {};
  const int n = MultiByteToWideChar(codePage ? codePage : CP_ACP, 0, narrowName.data(),
                                    static_cast<int>(narrowName.size()), text, static_cast<int>(kNameUnits - 1));
  return std::u16string(text, n > 0 ? static_cast<size_t>(n) : 0);
}

CustomPaperSizeList ParseNarrow(const uint8_t* bytes, size_t size, uint32_t count) {
  CustomPaperSizeList list(bytes ? EntriesIn(size, count, kEntrySize) : 0);
  for (size_t k = 0; k < list.size(); ++k) {
    const uint8_t* entry = bytes + k * kEntrySize;
    char name[kNameUnits];
    std::memcpy(name, entry + Name.offset, sizeof name);
    TakeName(&list[k], name);
    list[k].width = ReadField(entry, Width);
    list[k].length = ReadField(entry, Length);
    list[k].unit = ReadField(entry, Unit);
    list[k].selected = ReadField(entry, Selected);
  }
  return list;
}

CustomPaperSizeListW ParseWide(const uint8_t* bytes, size_t size, uint32_t count) {
  CustomPaperSizeListW list(bytes ? EntriesIn(size, count, kWideEntryBytes) : 0);
  for (size_t k = 0; k < list.size(); ++k) {
    const uint8_t* entry = bytes + k * kWideEntryBytes;
    char16_t name[kNameUnits];
    std::memcpy(name, entry + WideName.offset, sizeof name);
    TakeName(&list[k], name);
    list[k].width = ReadField(entry, WideWidth);
    list[k].length = ReadField(entry, WideLength);
    list[k].unit = ReadField(entry, WideUnit);
    list[k].selected = ReadField(entry, WideSelected);
  }
  return list;
}

std::vector<uint8_t> Encode(const CustomPaperSizeList& list) {
  std::vector<uint8_t> bytes(list.size() * kEntrySize, 0);
  for (size_t k = 0; k < list.size(); ++k) {
    uint8_t* entry = bytes.data() + k * kEntrySize;
    PutName(entry, Name.offset, list[k]);
    WriteField(entry, Width, list[k].width);
    WriteField(entry, Length, list[k].length);
    WriteField(entry, Unit, list[k].unit);
    WriteField(entry, Selected, list[k].selected);
  }
  return bytes;
}

std::vector<uint8_t> Encode(const CustomPaperSizeListW& list) {
  std::vector<uint8_t> bytes(list.size() * kWideEntryBytes, 0);
  for (size_t k = 0; k < list.size(); ++k) {
    uint8_t* entry = bytes.data() + k * kWideEntryBytes;
    PutName(entry, WideName.offset, list[k]);
    WriteField(entry, WideWidth, list[k].width);
    WriteField(entry, WideLength, list[k].length);
    WriteField(entry, WideUnit, list[k].unit);
    WriteField(entry, WideSelected, list[k].selected);
  }
  return bytes;
}

uint32_t ReadCount(CApiPrinterData* data) {
  uint32_t count = 0;
  uint32_t size = sizeof count;
  if (!data || !data->GetPrinterDataValue(kCountValue, &count, &size) || size != sizeof count) return 0;
  return count;
}

bool Read(CApiPrinterData* data, Form form, StoredList* out) {
  *out = StoredList{};
  out->form = form;
  const uint32_t count = ReadCount(data);
  if (count == 0) return true;
  uint32_t stored = 0;
  data->GetPrinterDataValue(kDataValue, nullptr, &stored);
  if (stored == 0) {
    debugmsg::Failure("custompaperlist::Read", "the custom paper sizes are counted but not stored");
    return false;
  }
  std::vector<uint8_t> bytes;
  try {
    bytes.assign(stored, 0);
  } catch (const std::bad_alloc&) {
    debugmsg::Failure("custompaperlist::Read", "out of memory for the custom paper sizes");
    return false;
  }
  uint32_t read = stored;
  if (!data->GetPrinterDataValue(kDataValue, bytes.data(), &read)) {
    debugmsg::Failure("custompaperlist::Read", "the custom paper sizes could not be read");
    return false;
  }
  const size_t held = std::min<size_t>(read, bytes.size());
  if (form == Form::Wide)
    out->wide = ParseWide(bytes.data(), held, count);
  else
    out->narrow = ParseNarrow(bytes.data(), held, count);
  return true;
}

bool ReadExtent(CApiPrinterData* data, int index, Extent* out) {
  *out = Extent{};
  StoredList list;
  if (index < 0 || !Read(data, &list) || static_cast<size_t>(index) >= list.Count()) return false;
  const auto k = static_cast<size_t>(index);
  *out = {list.Width(k), list.Length(k), list.Unit(k)};
  return true;
}

bool Write(CApiPrinterData* data, const CustomPaperSizeList& list) { return WriteList(data, list); }
bool Write(CApiPrinterData* data, const CustomPaperSizeListW& list) { return WriteList(data, list); }

}  // namespace custompaperlist
