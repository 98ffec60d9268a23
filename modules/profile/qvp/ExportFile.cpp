/*
 * Turns stored profiles into the bytes of a ".qvp" file and back. ExportProfiles encodes each
 * named profile's DEVMODE as its differences from the factory default, gathers the allowed printer
 * values and hands the whole to Write before it touches the disk. The way in has separate steps:
 * ReadFileBytes loads the bytes, Read checks their structure and splits them into entries, and
 * ImportEntry fits one entry to this printer and stores it under a profile number. Codes and
 * passwords are cleared both on export and on import. Failures answer false with a reason through
 * Fail.
 */
#include "qvp/ExportFile.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/CustomPaperListLayout.h"
#include "win/devmode.h"
#include "printerdata/DataTypes.h"
#include "printerdata/PrivateRecordChain.h"
#include "printerdata/ProfileRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "profile/ProfileLayout.h"
#include "qvp/TaggedDevMode.h"
#include "store/ProfileItems.h"

namespace qvpfile {
namespace {

// The printer values a profile carries. Credential, accounting, user-box, mailbox and
// security lists stay with the printer.
constexpr const char* kPortableItems[] = {
    "JwColorListCheck", "JwColorListLength", "JwColorList",  "JwCPSCount",         "JwCPSData",
    "JwWMarkCount",     "JwWMarkData",       "JwPredefWMarkReverse", "JwPrologEpilogCount", "JwPrologEpilogData",
    "JwOverlayCount",   "JwOverlayData",     "JwFontSub",    "JwFontSubW",         "JwFormToTray",
};
// A file larger than this is no export of at most 26 profiles.
constexpr size_t kMaxFileSize = 64u << 20;

// Reads at most N characters, so a field filled to its last byte without a terminator still gives
// a bounded string.
template <size_t N>
std::string Text(const uint8_t* record, TypedField<char[N]> field) {
  const char* text = reinterpret_cast<const char*>(FieldBytes(record, field));
  return std::string(text, strnlen(text, N));
}

// Copies at most N - 1 characters and writes no terminator, so the field must be zeroed
// beforehand. The callers here pass either freshly resized, zero-filled records or a name cleared
// with memset. A 40-character name put into a 32-byte field keeps its first 31.
template <size_t N>
void Put(uint8_t* record, TypedField<char[N]> field, const std::string& text) {
  std::memcpy(FieldBytes(record, field), text.data(), std::min(text.size(), N - 1));
}

// Appends an index-style head and then the data. An item without data still gets its head, with
// size 0, and ReadItems reads it back as an empty item.
void PutItem(std::vector<uint8_t>& out, const std::string& name, uint32_t type, const std::vector<uint8_t>& data) {
  const size_t at = out.size();
  out.resize(at + profileindex::kSize);
  Put(out.data() + at, profileindex::Name, name);
  WriteField(out.data() + at, profileindex::Type, type);
  WriteField(out.data() + at, profileindex::Size, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

// The setup data without its codes and passwords.
void ScrubSetup(std::vector<uint8_t>& setup) {
  auto zero = [&](size_t offset, size_t size) {
    // The bound lets a setup block shorter than the full record, even an empty one, pass through
    // without a write past its end.
    if (offset + size <= setup.size()) std::memset(setup.data() + offset, 0, size);
  };
  zero(SetupField::AccountCode, sizeof(decltype(SetupField::AccountCode)::type));
  zero(SetupField::PdfFirstPassword, sizeof(decltype(SetupField::PdfFirstPassword)::type));
  zero(SetupField::PdfSecondPassword, sizeof(decltype(SetupField::PdfSecondPassword)::type));
  zero(SetupField::LoginNameShort, sizeof(decltype(SetupField::LoginNameShort)::type));
  zero(SetupField::LoginPasswordShort, sizeof(decltype(SetupField::LoginPasswordShort)::type));
  zero(SetupField::LockPasswordCopy, sizeof(decltype(SetupField::LockPasswordCopy)::type));
}

// A DEVMODE without the codes of its settings record (job storage and second access code).
std::vector<uint8_t> WithoutCodes(std::vector<uint8_t> devmode) {
  // FindSettingsRecord walks the private part by the sizes the DEVMODE itself claims, so those are
  // checked against the buffer first. Bytes that are no whole DEVMODE come back unchanged.
  if (!taggeddevmode::WholeSize(devmode.data(), devmode.size())) return devmode;
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  if (DriverSettingsRecord* settings = FindSettingsRecord(PrivatePartOfW(dm))) {
    settingsmodel::ClearStorageCodes(settings);
  }
  return devmode;
}

// A bounded reader over the file's bytes.
struct Cursor {
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
  size_t Left() const { return bytes.size() - at; }
  const uint8_t* Take(size_t n) {
    // Compares with what is left instead of adding to the position, so a huge length taken from
    // the file cannot wrap around. A refused read leaves the position where it was.
    if (n > Left()) return nullptr;
    const uint8_t* p = bytes.data() + at;
    at += n;
    return p;
  }
};

// The registry type an imported item is stored under: the types profile values have.
uint32_t StoredType(uint32_t type) { return type == REG_DWORD || type == REG_SZ ? type : REG_BINARY; }

// Answers false so that a caller can return it directly; the error pointer may be null.
bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// Splits a block into its item records, which must fill it exactly. An empty block gives no items
// and succeeds. Items read before a fault stay in the list, so the list counts only when the
// answer is true.
bool ReadItems(const uint8_t* block, size_t length, std::vector<Item>* items, std::string* error) {
  size_t at = 0;
  while (at < length) {
    if (length - at < profileindex::kSize) return Fail(error, "an item record is cut short");
    const uint8_t* head = block + at;
    Item item;
    item.name = Text(head, profileindex::Name);
    item.type = ReadField(head, profileindex::Type);
    const uint32_t size = ReadField(head, profileindex::Size);
    at += profileindex::kSize;
    // The position never passes the length, so the subtraction cannot go below zero, and the size
    // is checked before any data is copied.
    if (size > length - at) return Fail(error, "the item \"" + item.name + "\" runs past its block");
    item.data.assign(block + at, block + at + size);
    at += size;
    items->push_back(std::move(item));
  }
  return true;
}

// The answer points into the vector and is no longer valid once an item is added to it.
Item* FindItem(std::vector<Item>& items, const char* name) {
  for (Item& item : items)
    if (item.name == name) return &item;
  return nullptr;
}

// The profile's own custom paper joined to the printer's list: the printer's entries keep
// their places (other settings name them by position), a paper the printer lacks goes to the
// end, and the profile's paper code names it there.
void MergeCustomPaper(CApiPrinterData* pd, std::vector<uint8_t>& scalars, std::vector<Item>& items) {
  // The code less 296 is the paper's position in the profile's own list: code 298 gives 2, which
  // needs at least three entries in the carried data. A code below 296 gives a negative position
  // and names no custom paper, so nothing is merged.
  const int t = static_cast<int16_t>(taggeddevmode::GetScalar(scalars, taggedrecord::kPaperSizeTag)) -
                taggedrecord::kFirstCustomPaper;
  Item* own = FindItem(items, custompaperlist::kDataValue);
  if (!pd || t < 0 || !own || own->data.size() < (size_t(t) + 1) * custompaperlist::kEntrySize) return;
  uint32_t count = 0, size = sizeof count;
  // Without a readable, non-zero count the scalars and items stay as the profile brought them.
  if (!pd->GetPrinterDataValue(custompaperlist::kCountValue, &count, &size) || size != sizeof count || count == 0) return;
  uint32_t dataSize = 0;
  // Asks for the size alone; the second call below fetches the data.
  pd->GetPrinterDataValue(custompaperlist::kDataValue, nullptr, &dataSize);
  std::vector<uint8_t> list(dataSize);
  if (!dataSize || !pd->GetPrinterDataValue(custompaperlist::kDataValue, list.data(), &dataSize)) return;
  // The stored count is trusted only as far as whole entries were read: a count of 5 over data for
  // 3 entries becomes 3. The resize then drops any partial entry at the end.
  count = std::min<uint32_t>(count, dataSize / custompaperlist::kEntrySize);
  list.resize(size_t{count} * custompaperlist::kEntrySize);
  std::vector<uint8_t> entry(own->data.begin() + static_cast<std::ptrdiff_t>(t * custompaperlist::kEntrySize),
                             own->data.begin() + static_cast<std::ptrdiff_t>((t + 1) * custompaperlist::kEntrySize));
  // Updates the list and the count in place. With 4 printer entries and no match, the paper lands
  // at position 4, the count becomes 5 and the profile's paper code becomes 300.
  const int match = JoinCustomPaper(list, count, entry);
  taggeddevmode::SetScalar(scalars, taggedrecord::kPaperSizeTag,
                           static_cast<uint32_t>(taggedrecord::kFirstCustomPaper + match));
  // The item now holds the joined list, since the new code is a position in that list and no
  // longer in the profile's own. This is done before the push_back below, which may move the items
  // and leave this pointer dangling.
  own->data = list;
  own->type = REG_BINARY;
  const std::vector<uint8_t> countBytes(reinterpret_cast<const uint8_t*>(&count),
                                        reinterpret_cast<const uint8_t*>(&count) + sizeof count);
  if (Item* stored = FindItem(items, custompaperlist::kCountValue))
    *stored = {custompaperlist::kCountValue, REG_DWORD, countBytes};
  else
    items.push_back({custompaperlist::kCountValue, REG_DWORD, countBytes});
}

}  // namespace

// Finds the entry in the list by name, width and length, or appends it, and answers its position.
// Entries already present are neither changed nor moved. An entry of the wrong size answers -1 and
// leaves list and count alone. The entry is taken by value because its name may change on the way.
int JoinCustomPaper(std::vector<uint8_t>& list, uint32_t& count, std::vector<uint8_t> entry) {
  if (entry.size() != custompaperlist::kEntrySize) return -1;
  count = std::min<uint32_t>(count, static_cast<uint32_t>(list.size() / custompaperlist::kEntrySize));
  // Cuts the list to exactly the counted entries, so that an entry appended at the end really
  // stands at position count.
  list.resize(size_t{count} * custompaperlist::kEntrySize);
  constexpr size_t kName = sizeof(decltype(custompaperlist::Name)::type);
  int match = -1;
  for (uint32_t j = 0; j < count && match < 0; ++j) {
    const uint8_t* c = list.data() + size_t{j} * custompaperlist::kEntrySize;
    // Compares with the entry's present name, which an earlier round may have changed. With "Card"
    // and "Card_0" of different sizes in the list, a "Card" of the second size is renamed at the
    // first entry and then matches the second.
    if (Text(c, custompaperlist::Name) != Text(entry.data(), custompaperlist::Name)) continue;
    if (ReadField(c, custompaperlist::Width) == ReadField(entry.data(), custompaperlist::Width) &&
        ReadField(c, custompaperlist::Length) == ReadField(entry.data(), custompaperlist::Length)) {
      match = static_cast<int>(j);
    } else {
      // A paper of the same name and another size takes "_0" (within the name's field).
      std::string renamed = Text(entry.data(), custompaperlist::Name);
      // Cutting at kName - 3 leaves room for the two added characters and the terminator.
      renamed = renamed.substr(0, std::min(renamed.size(), kName - 3)) + "_0";
      // Put neither clears the field nor ends the text, so remains of the old name would otherwise
      // follow the new one.
      std::memset(FieldBytes(entry.data(), custompaperlist::Name), 0, kName);
      Put(entry.data(), custompaperlist::Name, renamed);
    }
  }
  if (match < 0) {
    // The position is the count before it grows, which is where the insert puts the entry.
    match = static_cast<int>(count++);
    list.insert(list.end(), entry.begin(), entry.end());
  }
  return match;
}

std::vector<std::string> PortableItemNames() { return {std::begin(kPortableItems), std::end(kPortableItems)}; }

// The comparison is exact, case included, and a null name is not portable. Export filters by it,
// while Read and ImportEntry refuse a profile that carries another name.
bool IsPortableItem(const char* name) {
  if (!name) return false;
  for (const char* allowed : kPortableItems)
    if (std::strcmp(name, allowed) == 0) return true;
  return false;
}

// Lays out the file header, then for each entry its head and the scalar, blob, item and setup
// blocks. Read takes the blocks in this same order, so the two must change together. Over-long
// texts are cut to their fields.
std::vector<uint8_t> Write(const File& file) {
  std::vector<uint8_t> out(qvpheader::kSize);
  std::memcpy(FieldBytes(out.data(), qvpheader::Magic), qvpheader::kMagic, sizeof qvpheader::kMagic);
  WriteField(out.data(), qvpheader::DriverVersion, file.driverVersion);
  WriteField(out.data(), qvpheader::Language, file.language);
  WriteField(out.data(), qvpheader::EntryCount, static_cast<int16_t>(file.entries.size()));
  Put(out.data(), qvpheader::Model, file.model);
  for (const Entry& e : file.entries) {
    std::vector<uint8_t> items, setup;
    for (const Item& item : e.items) PutItem(items, item.name, item.type, item.data);
    // Written even when the setup is empty, because Read demands exactly one setup record in this
    // block.
    PutItem(setup, profileitems::kSetup, REG_BINARY, e.setup);
    const size_t at = out.size();
    out.resize(at + qvpentry::kSize);
    // Valid only until the vector grows: all head fields are written before the first insert
    // below, which may move the buffer.
    uint8_t* h = out.data() + at;
    Put(h, qvpentry::Name, e.name);
    WriteField(h, qvpentry::IconIndex, e.icon);
    WriteField(h, qvpentry::Colour, e.colour);
    Put(h, qvpentry::Comment, e.comment);
    WriteField(h, qvpentry::ScalarLength, static_cast<uint32_t>(e.scalars.size()));
    WriteField(h, qvpentry::BlobLength, static_cast<uint32_t>(e.blobs.size()));
    WriteField(h, qvpentry::ItemLength, static_cast<uint32_t>(items.size()));
    WriteField(h, qvpentry::SetupLength, static_cast<uint32_t>(setup.size()));
    Put(h, qvpentry::Model, e.model);
    out.insert(out.end(), e.scalars.begin(), e.scalars.end());
    out.insert(out.end(), e.blobs.begin(), e.blobs.end());
    out.insert(out.end(), items.begin(), items.end());
    out.insert(out.end(), setup.begin(), setup.end());
  }
  return out;
}

// Checks every length against the bytes left before using it and copies what it keeps, so the
// result does not refer to the input. When it fails, file may already hold the entries before the
// faulty one and must not be used. Bytes after the last counted profile are not looked at.
bool Read(const std::vector<uint8_t>& bytes, File* file, std::string* error) {
  *file = File{};
  Cursor c{bytes};
  const uint8_t* header = c.Take(qvpheader::kSize);
  // Only the first three bytes of the mark are compared.
  if (!header || std::memcmp(FieldBytes(header, qvpheader::Magic), qvpheader::kMagic, 3) != 0)
    return Fail(error, "the file is no profile export");
  const int16_t count = ReadField(header, qvpheader::EntryCount);
  // A count of 0 is accepted and gives a file without entries.
  if (count < 0 || static_cast<uint32_t>(count) > profilerecord::kMaxProfiles)
    return Fail(error, "the file's profile count is out of range");
  file->driverVersion = ReadField(header, qvpheader::DriverVersion);
  file->language = ReadField(header, qvpheader::Language);
  file->model = Text(header, qvpheader::Model);
  for (int i = 0; i < count; ++i) {
    const uint8_t* h = c.Take(qvpentry::kSize);
    if (!h) return Fail(error, "the file holds fewer profiles than it counts");
    Entry e;
    e.name = Text(h, qvpentry::Name);
    e.comment = Text(h, qvpentry::Comment);
    e.model = Text(h, qvpentry::Model);
    e.icon = ReadField(h, qvpentry::IconIndex);
    e.colour = ReadField(h, qvpentry::Colour);
    if (e.name.empty()) return Fail(error, "a profile has no name");
    const uint32_t lengths[] = {ReadField(h, qvpentry::ScalarLength), ReadField(h, qvpentry::BlobLength),
                                ReadField(h, qvpentry::ItemLength), ReadField(h, qvpentry::SetupLength)};
    const uint8_t* blocks[4] = {};
    // A zero length is allowed for a block, so a null pointer counts as an error only when bytes
    // were asked for.
    for (int k = 0; k < 4; ++k)
      if (!(blocks[k] = c.Take(lengths[k])) && lengths[k])
        return Fail(error, "the profile \"" + e.name + "\" runs past the end of the file");
    // Scalars are 8 bytes each, so a block of 20 leaves 4 over and is refused.
    if (lengths[0] % taggedrecord::kScalarSize) return Fail(error, "the profile \"" + e.name + "\" has a cut scalar");
    e.scalars.assign(blocks[0], blocks[0] + lengths[0]);
    e.blobs.assign(blocks[1], blocks[1] + lengths[1]);
    // The blob block must be whole records.
    for (size_t at = 0; at < e.blobs.size();) {
      // The head is checked first, which keeps the subtraction of its 8 bytes from wrapping. In a
      // 12-byte block, a record length of 4 fits exactly and 5 is refused.
      if (e.blobs.size() - at < taggedrecord::kBlobHeadSize ||
          ReadField(e.blobs.data() + at, taggedrecord::Length) > e.blobs.size() - at - taggedrecord::kBlobHeadSize)
        return Fail(error, "the profile \"" + e.name + "\" has a record past its block");
      at += taggedrecord::kBlobHeadSize + ReadField(e.blobs.data() + at, taggedrecord::Length);
    }
    if (!ReadItems(blocks[2], lengths[2], &e.items, error)) return false;
    // The same list that limits an export limits what a file may bring in; one foreign name
    // refuses the whole file.
    for (const Item& item : e.items)
      if (!IsPortableItem(item.name.c_str()))
        return Fail(error, "the profile \"" + e.name + "\" carries \"" + item.name + "\", which is no profile value");
    std::vector<Item> setup;
    if (!ReadItems(blocks[3], lengths[3], &setup, error)) return false;
    if (setup.size() != 1 || setup[0].name != profileitems::kSetup)
      return Fail(error, "the profile \"" + e.name + "\" has no single setup record");
    e.setup = std::move(setup[0].data);
    file->entries.push_back(std::move(e));
  }
  return true;
}

// Opened without sharing, so this fails while another handle has the file open for reading or
// writing. An empty file succeeds with no bytes, and Read then rejects it for its missing header.
bool ReadFileBytes(const std::u16string& path, std::vector<uint8_t>* bytes, std::string* error) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return Fail(error, "the file cannot be opened");
  const DWORD size = GetFileSize(f, nullptr);
  // The size is checked before the buffer is allocated; 64 << 20 allows up to 67,108,864 bytes.
  bool ok = size != INVALID_FILE_SIZE && size <= kMaxFileSize;
  bytes->assign(ok ? size : 0, 0);
  DWORD got = 0;
  if (ok && size) ok = ReadFile(f, bytes->data(), size, &got, nullptr) && got == size;
  CloseHandle(f);
  return ok || Fail(error, "the file cannot be read");
}

// Builds the complete file in memory first, so an unknown name or a profile without settings fails
// before any file is created.
bool ExportProfiles(JWPROFQVP& store, const std::vector<std::string>& names, const std::u16string& path,
                    const std::string& model, std::string* error) {
  const std::vector<uint8_t>& reference = store.DefaultDevMode();
  if (!taggeddevmode::WholeSize(reference.data(), reference.size()))
    return Fail(error, "the printer has no factory default settings");
  if (names.size() > profilerecord::kMaxProfiles) return Fail(error, "an export holds at most 26 profiles");
  File file;
  file.driverVersion = reinterpret_cast<const DEVMODEW*>(reference.data())->dmDriverVersion;
  file.language = static_cast<uint16_t>(store.PrinterData() ? store.PrinterData()->GetUILanguage() : 0);
  file.model = model;
  const auto records = store.ReadProfileRecords();
  for (const std::string& name : names) {
    // Takes the first record of exactly this name; from here on the profile's items are reached by
    // its number.
    const auto record = std::find_if(records.begin(), records.end(), [&](const std::vector<uint8_t>& r) {
      return Text(r.data(), profilerecord::Name) == name;
    });
    if (record == records.end()) return Fail(error, "no profile is named \"" + name + "\"");
    const int number = ReadField(record->data(), profilerecord::Number);
    Entry e;
    e.name = name;
    e.comment = Text(record->data(), profilerecord::Comment);
    e.icon = ReadField(record->data(), profilerecord::IconIndex);
    e.colour = ReadField(record->data(), profilerecord::Colour);
    e.model = model;
    const std::vector<uint8_t> devmode = store.ReadWholeItem(nullptr, number, profileitems::kDefaultDevMode);
    if (!taggeddevmode::WholeSize(devmode.data(), devmode.size()))
      return Fail(error, "the profile \"" + name + "\" has no settings");
    // Both sides have their codes cleared, so a code neither reaches the file nor shows up as a
    // difference from the default.
    taggeddevmode::Blocks blocks = taggeddevmode::Encode(WithoutCodes(devmode), WithoutCodes(reference));
    e.scalars = std::move(blocks.scalars);
    e.blobs = std::move(blocks.blobs);
    for (const std::string& item : store.EnumProfileItems(nullptr, number)) {
      // The DEVMODE and the setup travel in blocks of their own; other stored items outside the
      // portable list are left out.
      if (!IsPortableItem(item.c_str())) continue;
      e.items.push_back({item, store.ItemType(number, item.c_str()), store.ReadWholeItem(nullptr, number, item.c_str())});
    }
    e.setup = store.ReadWholeItem(nullptr, number, profileitems::kSetup);
    ScrubSetup(e.setup);
    file.entries.push_back(std::move(e));
  }
  const std::vector<uint8_t> bytes = Write(file);
  // Writing beside the target and moving the finished file over it keeps an existing export intact
  // if the write fails.
  const std::u16string temporary = path + u".tmp";
  HANDLE f = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return Fail(error, "the export file cannot be created");
  DWORD written = 0;
  const bool wrote = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                     written == bytes.size();
  // The handle shares nothing, so it has to be closed before the file can be moved.
  const bool closed = CloseHandle(f);
  if (!wrote || !closed || !MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(temporary.c_str());
    return Fail(error, "the export file cannot be written");
  }
  return true;
}

// Stores one entry under the given number. All checks and conversions come before the first write,
// so a refused entry leaves the store untouched.
bool ImportEntry(JWPROFQVP& store, const Entry& entry, int number, std::string* error) {
  const std::vector<uint8_t>& reference = store.DefaultDevMode();
  std::vector<uint8_t> scalars = entry.scalars;
  // The order matters: MergeCustomPaper reads the paper code as validation leaves it and may
  // renumber it, and Apply below must see the final code.
  taggeddevmode::ValidateScalars(scalars, store.PrinterData());
  std::vector<Item> items = entry.items;
  MergeCustomPaper(store.PrinterData(), scalars, items);
  // A carried record that the record rules refuse stores nothing.
  for (size_t at = 0; at + taggedrecord::kBlobHeadSize <= entry.blobs.size();) {
    const uint32_t tag = ReadField(entry.blobs.data() + at, taggedrecord::Tag);
    const uint32_t length = ReadField(entry.blobs.data() + at, taggedrecord::Length);
    const size_t dataAt = at + taggedrecord::kBlobHeadSize;
    if (length > entry.blobs.size() - dataAt) return Fail(error, "the profile \"" + entry.name + "\" is cut short");
    if (tag == taggedrecord::kPrivateRecordTag) {
      // Copied out because a record may start at any offset in the block, while its head is read
      // here through a struct pointer.
      std::vector<uint8_t> copy(entry.blobs.begin() + static_cast<std::ptrdiff_t>(dataAt),
                                entry.blobs.begin() + static_cast<std::ptrdiff_t>(dataAt + length));
      // The record's head must claim the bytes the blob holds before its fields are read.
      const auto* carried = reinterpret_cast<const DevmodePrivateRecord*>(copy.data());
      // Each test guards the next: the head must be present before its length is read, and the
      // length must match before the record is checked by its fields.
      if (copy.size() < sizeof(DevmodePrivateRecord) || carried->dwLength != copy.size() ||
          !taggeddevmode::CheckCarriedRecord(carried))
        return Fail(error, "the profile \"" + entry.name + "\" carries settings this driver refuses");
    }
    at = dataAt + length;
  }
  const std::vector<uint8_t> devmode = taggeddevmode::Apply(reference, scalars, entry.blobs);
  if (devmode.empty()) return Fail(error, "the printer has no factory default settings");
  // Looks at the entry's own items, not the merged copy, to which MergeCustomPaper may have added
  // the paper count. It repeats Read's check for entries that did not come through Read.
  for (const Item& item : entry.items)
    if (!IsPortableItem(item.name.c_str()))
      return Fail(error, "the profile \"" + entry.name + "\" carries \"" + item.name + "\", which is no profile value");
  std::vector<uint8_t> setup = entry.setup;
  // Cleared again here, since a file may bring codes that this exporter would not have written.
  ScrubSetup(setup);
  bool stored = store.WriteItem(nullptr, number, profileitems::kDefaultDevMode, devmode.data(),
                                static_cast<uint32_t>(devmode.size()), REG_BINARY);
  for (const Item& item : items)
    stored = stored && store.WriteItem(nullptr, number, item.name.c_str(), item.data.data(),
                                       static_cast<uint32_t>(item.data.size()), StoredType(item.type));
  // An empty setup is not stored at all.
  if (stored && !setup.empty())
    stored = store.WriteItem(nullptr, number, profileitems::kSetup, setup.data(), static_cast<uint32_t>(setup.size()),
                             REG_BINARY);
  if (stored) return true;
  // What was stored of the profile goes again.
  store.DeleteProfileItems(nullptr, number);
  return Fail(error, "the profile cannot be stored");
}

}  // namespace qvpfile
