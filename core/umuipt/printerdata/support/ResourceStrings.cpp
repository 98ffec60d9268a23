// Reading "Strings" resources (format: ResourceStrings.h) and the tables of CResourceManager.
#include "printerdata/ResourceStrings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace resource_strings {
namespace {

template <class C>
unsigned Unit(C c) {
  if constexpr (sizeof(C) == 1) return static_cast<unsigned char>(c);
  else return static_cast<unsigned>(c);
}

bool IsDigit(unsigned c) { return c >= '0' && c <= '9'; }
bool IsLineEnd(unsigned c) { return c == '\r' || c == '\n'; }

// Where the text proper begins: after the byte-order mark of a UTF-16 text.
template <class C>
int32_t TextStart() {
  return sizeof(C) == 1 ? 0 : 1;
}

// True when position i begins a line: the start of the text or after CR or LF.
template <class C>
bool LineStart(const C* text, int32_t i) {
  return i == TextStart<C>() || (i > TextStart<C>() && IsLineEnd(Unit(text[i - 1])));
}

template <class C>
bool MatchAt(const C* text, int32_t at, const char* ascii, int32_t n) {
  for (int32_t k = 0; k < n; ++k)
    if (Unit(text[at + k]) != static_cast<unsigned char>(ascii[k])) return false;
  return true;
}

template <class C>
int32_t FindSectionIn(const C* text, int32_t length, uint16_t language) {
  if (!text) return -1;
  char header[8];
  std::snprintf(header, sizeof header, "[%04x]", language);
  for (int32_t i = TextStart<C>(); i <= length - 6; ++i)
    if (Unit(text[i]) == '[' && LineStart(text, i) && MatchAt(text, i, header, 6)) return i + 6;
  return -1;
}

bool IsIdPrefix(unsigned c) { return c == '0' || c == ' ' || c == '\t'; }

// The text of the entry whose id begins at position at (CopyEntry's copy).
template <class C>
int32_t CopyTextAt(const C* text, int32_t length, int32_t at, WCHAR* out, uint32_t capacity, uint32_t maxLength) {
  while (at < length - 2 && Unit(text[at]) != '"') ++at;
  if (at >= length - 2) return -1;
  uint32_t limit = capacity - 1 < maxLength ? capacity - 1 : maxLength;
  uint32_t copied = 0;
  for (int32_t p = at + 1; copied < limit && p < length - 1;) {
    unsigned c = Unit(text[p]);
    if (c == '"') {
      int32_t q = p + 1;
      while (q < length && (text[q] == ' ' || text[q] == '\t' || IsLineEnd(Unit(text[q])))) ++q;
      if (q >= length || Unit(text[q]) != '"') break;
      p = q + 1;
      continue;
    }
    out[copied++] = static_cast<WCHAR>(c);
    ++p;
  }
  out[copied] = 0;
  return static_cast<int32_t>(copied);
}

template <class C>
int32_t CopyEntryIn(const C* text, int32_t length, int32_t start, uint16_t id, WCHAR* out, uint32_t capacity,
                    uint32_t maxLength) {
  if (capacity == 0) return 0;
  out[0] = 0;
  if (!text || start < 0 || start >= length) return -1;
  char digits[8];
  int32_t n = std::snprintf(digits, sizeof digits, "%d", id);
  bool quoted = Unit(text[start]) == '"';
  int32_t at = -1;
  for (int32_t i = start; i < length - n;) {
    unsigned c = Unit(text[i]);
    if (c == '[' && LineStart(text, i)) return -1;
    if (!quoted && MatchAt(text, i, digits, n) && !IsDigit(Unit(text[i + n]))) {
      int32_t back = i - 1;
      while (back >= 0 && IsIdPrefix(Unit(text[back]))) --back;
      if (back >= 0 && IsLineEnd(Unit(text[back]))) {
        at = i;
        break;
      }
    }
    ++i;
    if (Unit(text[i]) == '"') quoted = !quoted;
  }
  if (at < 0) return -1;
  return CopyTextAt(text, length, at, out, capacity, maxLength);
}

// Every id of the section that starts at start with the position CopyEntryIn finds it at:
// one pass with CopyEntryIn's rules (its quote parity, the end at a "[" that begins a line,
// an id after a line end and any '0', spaces and tabs, ended by a unit that is no digit),
// the first entry of an id kept.
template <class C>
std::vector<IndexedEntry> IndexSectionIn(const C* text, int32_t length, int32_t start) {
  std::vector<IndexedEntry> entries;
  if (!text || start < 0 || start >= length) return entries;
  bool quoted = Unit(text[start]) == '"';
  // Whether the units before position i back to a line end are all id prefix units.
  int32_t back = start - 1;
  while (back >= 0 && IsIdPrefix(Unit(text[back]))) --back;
  bool afterLineEnd = back >= 0 && IsLineEnd(Unit(text[back]));
  for (int32_t i = start; i < length;) {
    const unsigned c = Unit(text[i]);
    if (c == '[' && LineStart(text, i)) break;
    if (!quoted && afterLineEnd && IsDigit(c)) {
      int32_t end = i;
      while (end < length && IsDigit(Unit(text[end]))) ++end;
      // Ids are written by "%d": no leading zero but for 0 itself, at most five digits.
      if (end < length && end - i <= 5 && (c != '0' || end - i == 1)) {
        uint32_t value = 0;
        for (int32_t k = i; k < end; ++k) value = value * 10 + (Unit(text[k]) - '0');
        if (value <= 0xFFFF) entries.push_back({static_cast<uint16_t>(value), i});
      }
    }
    if (IsLineEnd(c)) afterLineEnd = true;
    else if (!IsIdPrefix(c)) afterLineEnd = false;
    ++i;
    if (i < length && Unit(text[i]) == '"') quoted = !quoted;
  }
  // Positions grow along the pass: a stable sort keeps an id's first entry first.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const IndexedEntry& a, const IndexedEntry& b) { return a.id < b.id; });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const IndexedEntry& a, const IndexedEntry& b) {
                              return a.id == b.id;
                            }),
                entries.end());
  entries.shrink_to_fit();
  return entries;
}

}  // namespace

TextForm FormOf(const void* data, uint32_t size) {
  if (!data || size > 0x7FFFFFFE) return TextForm::Refused;
  if (size >= 2) {
    uint16_t first;
    std::memcpy(&first, data, 2);
    if (first == 0xFEFF) return TextForm::Wide;
    if (first == 0xFFFE) return TextForm::Refused;
  }
  return TextForm::Narrow;
}

int32_t FindSection(const char* text, int32_t length, uint16_t language) {
  return FindSectionIn(text, length, language);
}
int32_t FindSection(const WCHAR* text, int32_t length, uint16_t language) {
  return FindSectionIn(text, length, language);
}
int32_t CopyEntry(const char* text, int32_t length, int32_t start, uint16_t id, WCHAR* out, uint32_t capacity,
                  uint32_t maxLength) {
  return CopyEntryIn(text, length, start, id, out, capacity, maxLength);
}
int32_t CopyEntry(const WCHAR* text, int32_t length, int32_t start, uint16_t id, WCHAR* out, uint32_t capacity,
                  uint32_t maxLength) {
  return CopyEntryIn(text, length, start, id, out, capacity, maxLength);
}

}  // namespace resource_strings

using resource_strings::TextForm;

CResourceManager::CResourceManager() {
  m_wUILanguage = GetUserLanguage();
  m_wSelectedLanguage = m_wUILanguage;
}

CResourceManager::~CResourceManager() = default;

bool CResourceManager::Fill(const void* data, uint32_t size, WideSlot* wide, NarrowSlot* narrow) {
  switch (resource_strings::FormOf(data, size)) {
    case TextForm::Wide:
      wide->text = static_cast<const WCHAR*>(data);
      wide->length = static_cast<int32_t>(size / 2);
      return true;
    case TextForm::Narrow:
      narrow->text = static_cast<const char*>(data);
      narrow->length = static_cast<int32_t>(size);
      return true;
    case TextForm::Refused:
      break;
  }
  return false;
}

bool CResourceManager::SetStringTable(const void* data, uint32_t size) {
  ForgetSections();
  if (!Fill(data, size, &m_wide, &m_narrow)) return false;
  m_pWideLoaded = m_wide.text;
  m_nWideLoadedLength = m_wide.length;
  m_pNarrowLoaded = m_narrow.text;
  m_nNarrowLoadedLength = m_narrow.length;
  return true;
}

bool CResourceManager::SetStringTable2(const void* data, uint32_t size) {
  ForgetSections();
  return Fill(data, size, &m_wide2, &m_narrow2);
}

bool CResourceManager::SetBaseStringTable(const void* data, uint32_t size) {
  return Fill(data, size, &m_baseWide, &m_baseNarrow);
}

namespace {

// The bytes of the "Strings" resource id of module; false when it is missing.
bool StringsResource(HMODULE module, uint16_t id, const void** data, uint32_t* size) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), u"Strings");
  if (!found) return false;
  HGLOBAL loaded = LoadResource(module, found);
  *data = loaded ? LockResource(loaded) : nullptr;
  *size = SizeofResource(module, found);
  return *data != nullptr;
}

}  // namespace

bool CResourceManager::LoadStringTable(HMODULE module, uint16_t id) {
  const void* data = nullptr;
  uint32_t size = 0;
  return StringsResource(module, id, &data, &size) && SetStringTable(data, size);
}

bool CResourceManager::LoadStringTable2(HMODULE module, uint16_t id) {
  const void* data = nullptr;
  uint32_t size = 0;
  return StringsResource(module, id, &data, &size) && SetStringTable2(data, size);
}

bool CResourceManager::LoadBaseStringTable(HMODULE module, uint16_t id) {
  const void* data = nullptr;
  uint32_t size = 0;
  return StringsResource(module, id, &data, &size) && SetBaseStringTable(data, size);
}

void CResourceManager::KeepEnglishTable() {
  m_pEnglish = m_narrow.text;
  m_nEnglishLength = m_narrow.length;
}

void CResourceManager::UseEnglishTable() {
  m_narrow.text = m_pEnglish;
  m_narrow.length = m_nEnglishLength;
}

void CResourceManager::RestoreLanguageTable() {
  if (m_bWideSelected) {
    m_wide.text = m_pWideLoaded;
    m_wide.length = m_nWideLoadedLength;
  } else {
    m_narrow.text = m_pNarrowLoaded;
    m_narrow.length = m_nNarrowLoadedLength;
  }
}

template <class C>
int32_t CResourceManager::Entry(const C* text, int32_t length, int32_t start, uint16_t id, WCHAR* out, uint32_t capacity,
                                uint32_t maxLength) {
  if (capacity == 0) return 0;
  out[0] = 0;
  if (!text || start < 0 || start >= length) return -1;
  const SectionIndex* index = nullptr;
  const size_t kept = m_indexesMade < kSectionsKept ? m_indexesMade : kSectionsKept;
  for (size_t i = 0; i < kept && !index; ++i) {
    const SectionIndex& made = m_indexes[i];
    if (made.text == text && made.unit == sizeof(C) && made.length == length && made.start == start) index = &made;
  }
  if (!index) {
    SectionIndex& slot = m_indexes[m_indexesMade++ % kSectionsKept];
    slot = {text, sizeof(C), length, start, resource_strings::IndexSectionIn(text, length, start)};
    index = &slot;
  }
  auto found = std::lower_bound(index->entries.begin(), index->entries.end(), id,
                                [](const resource_strings::IndexedEntry& e, uint16_t want) { return e.id < want; });
  if (found == index->entries.end() || found->id != id) return -1;
  return resource_strings::CopyTextAt(text, length, found->at, out, capacity, maxLength);
}

template <class C>
int32_t CResourceManager::SectionOf(const C* text, int32_t length, uint16_t language) {
  if (!text) return -1;
  size_t kept = m_sectionsFound < kSectionsKept ? m_sectionsFound : kSectionsKept;
  for (size_t i = 0; i < kept; ++i) {
    const SectionFound& found = m_sections[i];
    if (found.text == text && found.length == length && found.language == language) return found.at;
  }
  int32_t at = resource_strings::FindSection(text, length, language);
  m_sections[m_sectionsFound++ % kSectionsKept] = {text, length, language, at};
  return at;
}

int32_t CResourceManager::Select(WideSlot* wide, NarrowSlot* narrow, uint16_t language, bool* wideSelected) {
  for (;;) {
    if (!wide->text && !narrow->text) return -1;
    int32_t at = SectionOf(narrow->text, narrow->length, language);
    if (at >= 0) {
      narrow->selected = at;
      wide->selected = -1;
      if (wideSelected) *wideSelected = false;
      return language;
    }
    at = SectionOf(wide->text, wide->length, language);
    if (at >= 0) {
      wide->selected = at;
      narrow->selected = -1;
      if (wideSelected) *wideSelected = true;
      return language;
    }
    if (language <= 0xFF) return -1;
    language &= 0xFF;
  }
}

bool CResourceManager::SelectLanguage(uint16_t language) {
  int32_t found = Select(&m_wide, &m_narrow, language, &m_bWideSelected);
  if (found < 0) return false;
  m_wSelectedLanguage = static_cast<uint16_t>(found);
  return true;
}

bool CResourceManager::SelectLanguage2(uint16_t language) { return Select(&m_wide2, &m_narrow2, language, nullptr) >= 0; }

int32_t CResourceManager::FindString(uint16_t id, WCHAR* out, uint32_t capacity, uint8_t* form, uint32_t maxLength) {
  if (capacity == 0) return 0;
  out[0] = 0;
  int32_t result = -1;
  if (!m_bWideSelected && m_narrow.text && m_narrow.selected >= 0)
    result = Entry(m_narrow.text, m_narrow.length, m_narrow.selected, id, out, capacity, maxLength);
  else if (m_bWideSelected && m_wide.text && m_wide.selected >= 0)
    result = Entry(m_wide.text, m_wide.length, m_wide.selected, id, out, capacity, maxLength);
  if (result >= 0 && form) *form = m_bWideSelected ? 1 : 0;
  return result;
}

int32_t CResourceManager::FindString2(uint16_t id, WCHAR* out, uint32_t capacity, uint8_t* form) {
  if (capacity == 0) return 0;
  out[0] = 0;
  int32_t result = -1;
  bool useWide = m_bWideSelected && m_wide2.text && m_wide2.selected >= 0;
  if (useWide)
    result = Entry(m_wide2.text, m_wide2.length, m_wide2.selected, id, out, capacity, UINT32_MAX);
  else if (m_narrow2.text && m_narrow2.selected >= 0)
    result = Entry(m_narrow2.text, m_narrow2.length, m_narrow2.selected, id, out, capacity, UINT32_MAX);
  if (result >= 0 && form) *form = m_bWideSelected ? 1 : 0;
  return result;
}

int32_t CResourceManager::GetBaseText(uint16_t /*id*/, WCHAR* out, uint32_t capacity) {
  if (capacity == 0) return 0;
  out[0] = 0;
  if (!m_baseNarrow.text) return -1;
  uint32_t n = m_baseNarrow.length > 1 ? static_cast<uint32_t>(m_baseNarrow.length - 1) : 0;
  if (n > capacity) n = capacity;
  if (n == 0) return 0;
  for (uint32_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(m_baseNarrow.text[i]);
  out[n - 1] = 0;
  return static_cast<int32_t>(n);
}
