#include "colour/ColourListStore.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "win/spooler.h"

namespace cl = colourlist;

namespace {

enum class Place { Printer, User };

// Reads a value of the chosen place; size in: the buffer's size (0 with a null buffer to ask
// the value's size), out: what was read or the value's size.
bool ReadValue(CApiPrinterData& printer, Place place, const char* name, void* data, uint32_t* size) {
  if (place == Place::User) return printer.GetUserValue(name, data, size);
  return printer.GetPrinterDataValue(name, data, size);
}

// A 32-bit value under its name or its older name; found when a read answers with bytes.
bool ReadWord(CApiPrinterData& printer, Place place, const char* name, const char* legacy, uint32_t& value) {
  for (const char* n : {name, legacy}) {
    uint32_t word = 0;
    uint32_t size = sizeof(word);
    if (ReadValue(printer, place, n, &word, &size) && size != 0) {
      value = word;
      return true;
    }
  }
  return false;
}

// The size of the list value, under its name or else its older name; 0 when neither has bytes.
uint32_t ListSize(CApiPrinterData& printer, Place place) {
  for (const char* n : {cl::kList, cl::kLegacyList}) {
    uint32_t size = 0;
    if (place == Place::User) {
      if (printer.GetUserValue(n, nullptr, &size) && size != 0) return size;
    } else {
      printer.GetPrinterDataValue(n, nullptr, &size);  // a size query answers false
      if (size != 0) return size;
    }
  }
  return 0;
}

// The stored list's bytes and count.
struct StoredList {
  std::vector<uint8_t> bytes;
  uint32_t count = 0;
};

// False when no list is stored.
bool LoadStored(CApiPrinterData& printer, StoredList& out) {
  Place place = Place::Printer;
  uint32_t check = 0;
  uint32_t count = 0;
  if (printer.IsPrinterDataWriteProtected()) {
    const bool userCheck = ReadWord(printer, Place::User, cl::kCheck, cl::kLegacyCheck, check);
    if (userCheck && check == 0) return false;
    const bool userCount = ReadWord(printer, Place::User, cl::kLength, cl::kLegacyLength, count);
    if (userCheck || userCount) place = Place::User;
  }
  if (place == Place::Printer) {
    if (!ReadWord(printer, place, cl::kCheck, cl::kLegacyCheck, check) || check == 0) return false;
    if (!ReadWord(printer, place, cl::kLength, cl::kLegacyLength, count)) return false;
  }
  const uint32_t size = ListSize(printer, place);
  if (size == 0 || count == 0) return false;
  try {
    out.bytes.assign(size, 0);
  } catch (const std::bad_alloc&) {
    debugmsg::Failure("ReadColorList", "out of memory for the stored list");
    return false;
  }
  uint32_t read = size;
  if (!ReadValue(printer, place, cl::kList, out.bytes.data(), &read)) {
    read = size;
    if (!ReadValue(printer, place, cl::kLegacyList, out.bytes.data(), &read)) {
      debugmsg::Failure("ReadColorList", "the stored list cannot be read", cl::kList);
      return false;
    }
  }
  out.count = count;
  return true;
}

CColorListEntry EntryAt(const uint8_t* at) {
  return CColorListEntry(ReadField(at, cl::Id), ReadField(at, cl::Values), ReadField(at, cl::Method),
                         ReadField(at, cl::HueTarget), ReadField(at, cl::SampleKind), ReadField(at, cl::Curve));
}

bool WriteValue(CApiPrinterData& printer, bool perUser, const char* name, uint32_t type, const void* data,
                uint32_t size) {
  if (perUser) return printer.SetUserValue(name, data, type, size);
  return printer.SetPrinterDataOn(name, type, data, size, printer.GetAdminPrinterHandle());
}

}  // namespace

StoredEntries::StoredEntries(const uint8_t* bytes, size_t size, uint32_t count) : m_bytes(bytes) {
  if (!bytes || count == 0) return;
  m_stride = size / count;
  m_count = count;
  // A count promising more entries than the bytes hold: only the whole entries are read.
  if (m_stride < cl::kEntrySize) {
    debugmsg::Failure("ReadColorList", "the stored list is shorter than its count", cl::kList);
    m_stride = cl::kEntrySize;
    m_count = size / cl::kEntrySize;
  }
}

CColorListEntry StoredEntries::At(size_t i) const { return EntryAt(m_bytes + i * m_stride); }

void StoredEntries::LoadInto(CColorList& list) const {
  list.Clear();
  for (size_t i = 0; i < m_count; ++i) {
    const CColorListEntry e = At(i);
    // A negative id is refused by Add and skipped; the walk goes on.
    (void)list.Add(e.id, e.values, e.method, e.hueTarget, e.sampleKind, e.curve);
  }
}

bool StoredEntries::Find(int32_t id, CColorListEntry& entry) const {
  for (size_t i = 0; i < m_count; ++i) {
    if (ReadField(m_bytes + i * m_stride, cl::Id) != id) continue;
    const CColorListEntry found = At(i);
    entry.id = found.id;
    entry.method = found.method;
    entry.hueTarget = found.hueTarget;
    entry.sampleKind = found.sampleKind;
    entry.values = found.values;
    entry.curve = found.curve;
    return true;
  }
  return false;
}

bool ReadColorList(CApiPrinterData& printer, CColorList& list) {
  StoredList stored;
  if (!LoadStored(printer, stored)) return false;
  StoredEntries(stored.bytes.data(), stored.bytes.size(), stored.count).LoadInto(list);
  return true;
}

bool ReadColorPreset(CApiPrinterData& printer, int32_t id, CColorListEntry& entry) {
  StoredList stored;
  if (!LoadStored(printer, stored)) return false;
  return StoredEntries(stored.bytes.data(), stored.bytes.size(), stored.count).Find(id, entry);
}

PresetRead ReadColorPresetExact(CApiPrinterData& printer, int32_t id, CColorListEntry& entry) {
  StoredList stored;
  if (!LoadStored(printer, stored)) return PresetRead::kNoList;
  if (stored.bytes.size() / stored.count != cl::kEntrySize || stored.bytes.size() % stored.count != 0) {
    debugmsg::Failure("ReadColorPresetExact", "the stored list's size disagrees with its count of entries", cl::kList);
    return PresetRead::kSizeDisagrees;
  }
  return StoredEntries(stored.bytes.data(), stored.bytes.size(), stored.count).Find(id, entry) ? PresetRead::kFound
                                                                                               : PresetRead::kNoEntry;
}

bool WriteColorList(CApiPrinterData& printer, const CColorList& list) {
  // The older values would shadow nothing once the new ones exist, but a reader of an older
  // driver would still find them: they go through the spooler, which refuses a user who may
  // not change the printer (the values then stay, and the new ones are read first).
  if (HANDLE admin = printer.GetAdminPrinterHandle()) {
    for (const char16_t* legacy : {u"ColorListCheck", u"ColorListLength", u"ColorList"}) {
      std::u16string name(legacy);
      const DWORD status = DeletePrinterDataW(admin, name.data());
      if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        debugmsg::Failure("WriteColorList", "an older colour list value cannot be deleted");
    }
  }
  if (list.IsEmpty()) return false;
  CColorList walk(list);
  walk.Rewind();
  std::vector<uint8_t> bytes(static_cast<size_t>(walk.GetCount()) * cl::kEntrySize, 0);
  size_t at = 0;
  for (bool more = true; more && at < bytes.size(); more = walk.MoveNext(), at += cl::kEntrySize) {
    CColorListEntry e;
    if (!walk.GetCurrent(e)) break;
    uint8_t* entry = bytes.data() + at;
    WriteField(entry, cl::Id, e.id);
    WriteField(entry, cl::Method, e.method);
    WriteField(entry, cl::HueTarget, e.hueTarget);
    WriteField(entry, cl::SampleKind, e.sampleKind);
    WriteField(entry, cl::Values, e.values);
    WriteField(entry, cl::Curve, e.curve);
  }
  const bool perUser = printer.IsPrinterDataWriteProtected();
  const uint32_t count = static_cast<uint32_t>(walk.GetCount());
  const uint32_t check = 1;
  // The list goes first and the check last, so that a failed write never leaves a check that
  // promises a list that was not written.
  if (!WriteValue(printer, perUser, cl::kList, REG_BINARY, bytes.data(), static_cast<uint32_t>(bytes.size())) ||
      !WriteValue(printer, perUser, cl::kLength, REG_DWORD, &count, sizeof(count)) ||
      !WriteValue(printer, perUser, cl::kCheck, REG_DWORD, &check, sizeof(check))) {
    debugmsg::Failure("WriteColorList", "a colour list value cannot be written", perUser ? "per user" : "printer");
    return false;
  }
  return true;
}
