/*
 * Loads the device font file that fits the current printer settings into memory and answers
 * questions about its fonts by following the offsets stored in it. The constructor tests
 * IsAvailable, picks a name and reads the file; AdoptContents replaces the contents with a copy of
 * the caller's bytes. GetFontEntry finds the head of a font, and EntryBlock follows an offset from
 * that head and checks it against m_nSize. With nothing loaded the font count is 0, so lookups by
 * index give null or 0. Returned pointers lead into the contents or into aligned copies and end
 * with the next AdoptContents.
 */
#include "printerdata/DeviceFonts.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DeviceFontFile.h"
#include "printerdata/FontFileRecord.h"
#include "printerdata/ModelChain.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"

namespace {

bool IsPcl(uint8_t pdl) { return pdl == PdlLanguage::Pcl || pdl == PdlLanguage::Pcl5e; }

}  // namespace

CDeviceFonts::CDeviceFonts(CPrinterData* printerData) : m_pPrinterData(printerData) {
  if (!m_pPrinterData || !IsAvailable()) return;
  m_fileName = ChooseFileName();
  if (!m_fileName.empty()) ReadFile(m_fileName);
}

// Device fonts are ruled out only when the TrueTypeHandling bit is set and the language is not one
// that IsPcl accepts, or the setup data is missing. Without settings the answer is yes, even with
// no printer data, which is why the constructor tests that pointer itself.
bool CDeviceFonts::IsAvailable() {
  DriverSettingsRecord* settings = m_pPrinterData ? m_pPrinterData->GetDriverSettings() : nullptr;
  if (!settings || !(ReadField(settings, SETTINGS_FIELD(SettingFlags)) & SettingsBit::TrueTypeHandling)) return true;
  SetupData* setup = m_pPrinterData->GetSetupData();
  return setup && IsPcl(ReadField(setup, SetupField::PdlId));
}

std::u16string CDeviceFonts::ChooseFileName() {
  ModelCapabilityRecord* record = m_pPrinterData->FindCapability(modelrec::kCatFontFiles, 0);
  ModelRecord* model = m_pPrinterData->GetModelInfo();
  std::u16string name;
  // A model with two font files names both in one record. If both are Japanese parts the combined
  // file replaces them; if the second lacks a font file extension the first is used; otherwise
  // UsesFirstFontFile decides.
  if (record && model && (modelrec::Value(model, modelrec::Model::FlagsB) & modelrec::ModelBit::TwoFontFiles)) {
    const std::u16string first = RecordTextAtByte(record, modelrec::FontFiles::FirstNameAt), second = RecordTextAtByte(record, modelrec::FontFiles::SecondNameAt);
    auto isJapanesePart = [](const std::u16string& n) { return n == u"VEVivo1.div" || n == u"VZJpns.fdf"; };
    // The combined file is tested first so that either order of the two parts selects it.
    if (isJapanesePart(first) && isJapanesePart(second)) name = u"VZAGJP.fdf";
    else if (!HasFontFileExtension(second)) name = first;
    else name = m_pPrinterData->UsesFirstFontFile() ? first : second;
  } else if (record) {
    name = RecordText(record, modelrec::FontFiles::SingleName);
  }
  DriverSettingsRecord* settings = m_pPrinterData->GetDriverSettings();
  SetupData* setup = m_pPrinterData->GetSetupData();
  const uint8_t pdl = setup ? ReadField(setup, SetupField::PdlId) : 0;
  // Comes after the model's choice because it overrides it, even when no record gave a name. It is
  // the same combination of bit and language for which IsAvailable still says yes.
  if (settings && (ReadField(settings, SETTINGS_FIELD(SettingFlags)) & SettingsBit::TrueTypeHandling) && IsPcl(pdl))
    name = u"VZPre2.fdf";
  if (name == u"VZBitPCL.fdf" && pdl == PdlLanguage::Zpdl) name = u"VZBitPS.fdf";
  return name;
}

void CDeviceFonts::ReadFile(const std::u16string& name) {
  // No separator is put between the two, so the directory has to end with one.
  const std::u16string path = std::u16string(m_pPrinterData->GetDriverDirectory()) + name;
  if (path.size() >= MAX_PATH) return;
  std::vector<char> narrow(16384);
  m_pPrinterData->ToNarrow(narrow.data(), path.c_str(), true);
  narrow.back() = 0;
  HANDLE file = CreateFileA(narrow.data(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_READONLY, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  // Without a high part only the low 32 bits are returned, and INVALID_FILE_SIZE signals failure.
  const DWORD size = GetFileSize(file, nullptr);
  if (size != INVALID_FILE_SIZE && size != 0) {
    std::unique_ptr<BYTE[]> contents(new BYTE[size]);
    DWORD read = 0;
    // The leading colons are needed because the member of the same name hides the Windows
    // function. Contents and size are set together and only after a complete read, so a partial
    // read leaves the object as it was.
    if (::ReadFile(file, contents.get(), size, &read, nullptr) && read == size) {
      m_pContents = std::move(contents);
      m_nSize = size;
    }
  }
  CloseHandle(file);
}

// The old contents go before the new bytes are copied, so bytes must not point into them. The text
// and width copies are keyed by offsets into the old contents and would give wrong answers for the
// new ones.
void CDeviceFonts::AdoptContents(const BYTE* bytes, uint32_t size) {
  m_pContents.reset();
  m_nSize = 0;
  m_textCopies.clear();
  m_widthCopies.clear();
  if (!bytes || !size) return;
  m_pContents.reset(new BYTE[size]);
  std::memcpy(m_pContents.get(), bytes, size);
  m_nSize = size;
}

bool CDeviceFonts::U32At(size_t offset, uint32_t* value) const {
  // Subtracting after the comparison avoids the overflow that offset + 4 could cause. On failure
  // *value is left untouched.
  if (!m_pContents || offset > m_nSize || m_nSize - offset < 4) return false;
  *value = FieldAt<uint32_t>(m_pContents.get(), offset);
  return true;
}

// The count is a single byte, so a file holds at most 255 fonts.
uint16_t CDeviceFonts::GetFontCount() { return m_pContents ? m_pContents[fdf::FontCount.offset] : 0; }

const BYTE* CDeviceFonts::GetFontEntry(uint32_t index) {
  uint32_t offset = 0;
  // The file has a table of 4-byte entry offsets, so index 3 is read 12 bytes into it. The check
  // of the head size in the next step is what allows callers to read head fields without a check
  // of their own.
  if (index >= GetFontCount() || !U32At(fdf::kEntryOffsets + 4ull * index, &offset)) return nullptr;
  if (offset > m_nSize || m_nSize - offset < fdf::kEntryHeadSize) return nullptr;
  return m_pContents.get() + offset;
}

uint32_t CDeviceFonts::EntryValue(uint32_t index, size_t field) {
  const BYTE* entry = GetFontEntry(index);
  // A missing entry and a stored 0 look the same to the caller.
  return entry ? FieldAt<uint32_t>(entry, field) : 0;
}

const BYTE* CDeviceFonts::EntryBlock(uint32_t index, size_t field, size_t need) {
  const BYTE* entry = GetFontEntry(index);
  if (!entry) return nullptr;
  // The stored offset counts from the entry, not from the start of the file: an entry at 400 with
  // the value 120 leads to byte 520. At least need bytes must follow there.
  const size_t at = static_cast<size_t>(entry - m_pContents.get()) + FieldAt<uint32_t>(entry, field);
  if (at >= m_nSize || m_nSize - at < need) return nullptr;
  return m_pContents.get() + at;
}

const WCHAR* CDeviceFonts::EntryText(uint32_t index, size_t field) {
  const BYTE* text = EntryBlock(index, field, sizeof(WCHAR));
  if (!text) return nullptr;
  size_t length = 0;
  // The text has no stored length, so it is scanned for its terminator; if the file ends first,
  // the result is null and not a cut text.
  for (const BYTE* p = text;; p += sizeof(WCHAR), ++length) {
    if (p + sizeof(WCHAR) > m_pContents.get() + m_nSize) return nullptr;
    WCHAR c;
    std::memcpy(&c, p, sizeof c);
    if (c == 0) break;
  }
  if (reinterpret_cast<uintptr_t>(text) % alignof(WCHAR) == 0) return reinterpret_cast<const WCHAR*>(text);
  // Files may place a text at an odd offset: it is handed out as an aligned copy, made once.
  const size_t at = static_cast<size_t>(text - m_pContents.get());
  // Position and length form the key, so asking again for the same text returns the same copy.
  auto [copy, made] = m_textCopies.try_emplace({at, length});
  if (made) {
    copy->second.resize(length);
    std::memcpy(copy->second.data(), text, length * sizeof(WCHAR));
  }
  return copy->second.c_str();
}

const BYTE* CDeviceFonts::GetFontMetrics(uint32_t index) {
  // Demanding the whole structure here lets the callers below read its fields by offset without
  // further checks.
  return EntryBlock(index, fdf::kEntryMetrics, sizeof(fdf::StoredIfiMetrics));
}
const BYTE* CDeviceFonts::GetBlock12(uint32_t index) { return EntryBlock(index, fdf::kEntryBlock12, 1); }
const WCHAR* CDeviceFonts::GetStyleName(uint32_t index) { return EntryText(index, fdf::kEntryStyleName); }
const WCHAR* CDeviceFonts::GetFaceName(uint32_t index) { return EntryText(index, fdf::kEntryFaceName); }
const BYTE* CDeviceFonts::GetBlock36(uint32_t index) { return EntryBlock(index, fdf::kEntryBlock36, 1); }

const char* CDeviceFonts::GetDeviceName(uint32_t index) {
  const BYTE* name = EntryBlock(index, fdf::kEntryDeviceName, 1);
  if (!name) return nullptr;
  const size_t room = static_cast<size_t>(m_pContents.get() + m_nSize - name);
  const size_t scan = std::min(room, fdf::kDeviceNameLength + 1);
  if (std::memchr(name, 0, scan)) return reinterpret_cast<const char*>(name);
  // No terminator within the first 17 bytes: the name is cut after its 16th character,
  // which needs that byte inside the file. A shorter name keeps the bytes after it.
  if (room <= fdf::kDeviceNameLength) return nullptr;
  // The zero is written into the loaded contents, not into the file, so the byte after the 16th
  // character is changed for later readers too. The next call then finds a terminator at once.
  const_cast<BYTE*>(name)[fdf::kDeviceNameLength] = 0;
  return reinterpret_cast<const char*>(name);
}

uint16_t CDeviceFonts::GetValue44(uint32_t index) { return static_cast<uint16_t>(EntryValue(index, fdf::kEntryValue44)); }
const BYTE* CDeviceFonts::GetBlock56(uint32_t index) { return EntryBlock(index, fdf::kEntryWideDeviceName, 1); }
const BYTE* CDeviceFonts::GetBlock64(uint32_t index) { return EntryBlock(index, fdf::kEntryBlock64, 1); }
uint16_t CDeviceFonts::GetValue68(uint32_t index) { return static_cast<uint16_t>(EntryValue(index, fdf::kEntryValue68)); }
const BYTE* CDeviceFonts::GetBlock72(uint32_t index) { return EntryBlock(index, fdf::kEntryBlock72, 1); }

uint16_t CDeviceFonts::GetCount76(uint32_t index) {
  const BYTE* block = EntryBlock(index, fdf::kEntryBlock72, sizeof(uint16_t));
  if (!block) return 0;
  const size_t inFile = static_cast<size_t>(m_pContents.get() + m_nSize - block) / 2;
  // The stored value is a length in bytes, halved to give 16-bit units and limited to what the
  // file still holds: a value of 10 with 6 bytes left gives 3, not 5.
  const size_t count = std::min<size_t>(EntryValue(index, fdf::kEntryValue76) / 2, inFile);
  return static_cast<uint16_t>(std::min<size_t>(count, 0xFFFF));
}

uint16_t CDeviceFonts::GetValue84(uint32_t index) { return static_cast<uint16_t>(EntryValue(index, fdf::kEntryValue84)); }

const uint16_t* CDeviceFonts::GetWidthTable(uint32_t index) {
  const size_t count = GetValue84(index);
  // A count of 0 still asks for one element, so a non-null result can be read at least once.
  const BYTE* table = EntryBlock(index, fdf::kEntryWidths, std::max<size_t>(count, 1) * sizeof(uint16_t));
  if (!table || reinterpret_cast<uintptr_t>(table) % alignof(uint16_t) == 0)
    return reinterpret_cast<const uint16_t*>(table);
  // A table at an odd offset is handed out as an aligned copy, made once.
  const size_t at = static_cast<size_t>(table - m_pContents.get());
  auto [copy, made] = m_widthCopies.try_emplace({at, count});
  if (made) {
    copy->second.resize(std::max<size_t>(count, 1));
    std::memcpy(copy->second.data(), table, copy->second.size() * sizeof(uint16_t));
  }
  return copy->second.data();
}

const BYTE* CDeviceFonts::GlyphSetAt(uint32_t offset) const {
  if (offset >= m_nSize || m_nSize - offset < fdf::kGlyphSetHeadSize) return nullptr;
  const BYTE* set = m_pContents.get() + offset;
  const uint32_t size = ReadField(set, fdf::GlyphSetSize), runs = ReadField(set, fdf::GlyphSetRunCount);
  if (size < fdf::kGlyphSetHeadSize || size > m_nSize - offset) return nullptr;
  // Dividing the room by the run size avoids a product that might overflow for a large run count.
  if (runs > (size - fdf::kGlyphSetHeadSize) / fdf::kGlyphRunSize) return nullptr;
  for (uint32_t r = 0; r < runs; ++r) {
    const BYTE* run = set + fdf::RunAt(r);
    // Widened to 64 bits for the arithmetic below. handles counts from the start of the set, with
    // 4 bytes per glyph: in a set of 100 bytes with handles at 80, a count of 5 fits and 6 is
    // refused.
    const uint64_t handles = ReadField(run, fdf::RunHandles), count = ReadField(run, fdf::RunGlyphCount);
    if (handles > size || (size - handles) / 4 < count) return nullptr;
  }
  return set;
}

const BYTE* CDeviceFonts::GetGlyphSet(uint32_t index) {
  const BYTE* entry = GetFontEntry(index);
  if (!entry) return nullptr;
  // The entry stores a slot number, not an offset; the slot table of the file turns it into one.
  // It is read as signed, so that a negative number is recognised and gives null.
  const int32_t number = FieldAt<int32_t>(entry, fdf::kEntryGlyphSet);
  uint32_t offset = 0;
  if (number < 0 || static_cast<uint32_t>(number) >= fdf::kGlyphSetSlots ||
      !U32At(fdf::kGlyphSetOffsets + 4ull * static_cast<uint32_t>(number), &offset))
    return nullptr;
  return GlyphSetAt(offset);
}

BYTE CDeviceFonts::GetPitchAndFamily(uint32_t index) {
  const BYTE* metrics = GetFontMetrics(index);
  return metrics ? FieldAt<uint8_t>(metrics, offsetof(fdf::StoredIfiMetrics, jWinPitchAndFamily)) : 0;
}

uint16_t CDeviceFonts::GetMaxValue84() {
  uint16_t most = 0;
  for (uint32_t i = 0; i < GetFontCount(); ++i) {
    const BYTE* metrics = GetFontMetrics(i);
    // Shift-JIS fonts and fonts without readable metrics do not count towards the maximum; if no
    // font is left, the result is 0.
    if (!metrics || FieldAt<uint8_t>(metrics, offsetof(fdf::StoredIfiMetrics, jWinCharSet)) == SHIFTJIS_CHARSET) continue;
    most = std::max(most, GetValue84(i));
  }
  return most;
}

uint16_t CDeviceFonts::GetMaxGlyphSetSize() {
  uint32_t most = 0;
  for (uint32_t i = 0; i < GetFontCount(); ++i) {
    const BYTE* metrics = GetFontMetrics(i);
    if (!metrics || FieldAt<uint8_t>(metrics, offsetof(fdf::StoredIfiMetrics, jWinCharSet)) == SHIFTJIS_CHARSET) continue;
    // Only sets that pass the checks of GlyphSetAt are compared, so a damaged set does not affect
    // the maximum.
    if (const BYTE* set = GetGlyphSet(i)) most = std::max(most, ReadField(set, fdf::GlyphSetSize));
  }
  return static_cast<uint16_t>(most);
}

const BYTE* CDeviceFonts::GetFileBlock36() {
  uint32_t offset = 0;
  // This offset counts from the start of the file, unlike those in the entries, and only the first
  // byte of the block is known to lie inside the contents.
  if (!U32At(fdf::kFileBlock, &offset) || offset >= m_nSize) return nullptr;
  return m_pContents.get() + offset;
}
