// The driver's texts and its user-interface language.
//
// Texts live in "Strings" resources of the resource module (and of the second strings
// module): plain text, either 8-bit (each byte is handed out as the 16-bit character of the
// same value, no code page) or UTF-16LE when the first unit is the byte-order mark 0xFEFF
// (the mark counts as unit 0; a resource starting with 0xFFFE is refused). The text holds
// one section per language:
//
//   [0009]                   "[", the language number as "%04x", "]", at the start of a line
//   1<TAB>"Printing Preferences"
//     0021  "First piece, "  a string id in decimal at the start of a line (spaces, tabs and
//           "second piece"   leading zeros before it allowed), anything up to a double quote,
//                            then the text up to the next double quote; a quote that follows
//                            the closing one across spaces, tabs and line ends continues it
//
// A section ends at the next "[" that begins a line (also inside a quoted text) or at the
// end. Texts are literal: no escapes, no double quote inside. Digits inside quoted text are
// never taken for ids. The start of the text (after the byte-order mark) counts as the start
// of a line.
//
// Language numbers are Windows language ids, except that Chinese ids become the driver's own
// numbers: 0x0804 -> 0xC0 (Simplified), 0x0404/0x0C04/0x1404 -> 0xC1 (Traditional), 0x1004 ->
// 9 (English). The low byte is the primary language.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

constexpr uint16_t kLanguageEnglish = 0x09;
constexpr uint16_t kLanguageUSEnglish = 0x0409;
constexpr uint16_t kLanguageCatalan = 0x0403;
constexpr uint16_t kLanguageSimplifiedChinese = 0xC0;
constexpr uint16_t kLanguageTraditionalChinese = 0xC1;

// The longest text the main table hands out, terminator not counted.
constexpr uint32_t kMaxResourceStringLength = 400;

namespace resource_strings {

enum class TextForm { Refused, Narrow, Wide };

// The form of a "Strings" resource of size bytes; a resource too large for a 32-bit length
// is refused.
TextForm FormOf(const void* data, uint32_t size);

// Position just after the "]" of the header of language in text (length units), -1 when
// there is none.
int32_t FindSection(const char* text, int32_t length, uint16_t language);
int32_t FindSection(const WCHAR* text, int32_t length, uint16_t language);

// Copies the text of string id from the section that starts at start into out, at most
// maxLength characters and capacity - 1, and terminates it. Answers the characters copied,
// -1 (out empty) when the section has no entry for id. capacity 0 writes nothing and
// answers 0.
int32_t CopyEntry(const char* text, int32_t length, int32_t start, uint16_t id, WCHAR* out, uint32_t capacity,
                  uint32_t maxLength);
int32_t CopyEntry(const WCHAR* text, int32_t length, int32_t start, uint16_t id, WCHAR* out, uint32_t capacity,
                  uint32_t maxLength);

// Where CopyEntry finds id in a section: the position of its first digit.
struct IndexedEntry {
  uint16_t id;
  int32_t at;
};

// The "Strings" tables of the resource module: the base text, English (the fallback of every
// language), and the second strings module's two tables.
constexpr uint16_t kBaseTextTable = 273;
constexpr uint16_t kEnglishTable = 170;
constexpr uint16_t kSecondTables[] = {101, 102};

// The "Strings" table of a language in the resource module, chosen by its primary language
// (Portuguese of Portugal has its own); 0 for none (English's, table 170, serves).
uint16_t LanguageTable(uint16_t language);

}  // namespace resource_strings

// The string tables of one printer data object. Every pointer points into a resource of a
// module that stays loaded for the life of the process (the loaded-library cache): the
// manager frees none of them, and owns only the indexes of their sections. Not thread-safe:
// used by its printer data's thread only.
class CResourceManager {
 public:
  // Whether a font of face (empty: any face) and character set is installed. The default
  // answers true: this platform offers no font enumeration yet, so no language is given up
  // for a missing font.
  using FontProbe = bool (*)(const WCHAR* face, uint8_t charset);
  // Replaces the probe process-wide (null: the default).
  static void SetFontProbe(FontProbe probe);

  // Empty tables; the user-interface language is GetUserLanguage, and it is also the
  // selected language.
  CResourceManager();
  virtual ~CResourceManager();
  CResourceManager(const CResourceManager&) = delete;
  CResourceManager& operator=(const CResourceManager&) = delete;

  // Finds and locks the "Strings" resource id of module and puts it into the main table's
  // slot of its form (with its as-loaded copy), the second table's or the base text's.
  // False when the resource is missing or refused; a load replaces the slot of its form.
  bool LoadStringTable(HMODULE module, uint16_t id);
  bool LoadStringTable2(HMODULE module, uint16_t id);
  bool LoadBaseStringTable(HMODULE module, uint16_t id);
  // The same from bytes that outlive the manager.
  bool SetStringTable(const void* data, uint32_t size);
  bool SetStringTable2(const void* data, uint32_t size);
  bool SetBaseStringTable(const void* data, uint32_t size);

  // The narrow slot becomes the kept English table / the kept English table becomes the
  // narrow slot / the selected form's slot goes back to what was loaded.
  void KeepEnglishTable();
  void UseEnglishTable();
  void RestoreLanguageTable();

  // Selects the section of language in the main table (narrow slot first, then wide; for a
  // full language id without a section, its primary language). False when neither has it.
  bool SelectLanguage(uint16_t language);
  // The same on the second table; changes neither the selected language nor the form.
  bool SelectLanguage2(uint16_t language);

  // The text of id in the selected section of the main table (at most maxLength characters)
  // or the second table (bounded by capacity only); -1 with out empty when it is not there.
  // *form (when given) receives 1 for a UTF-16 table, 0 for an 8-bit one, only on success.
  // capacity 0 writes nothing and answers 0.
  int32_t FindString(uint16_t id, WCHAR* out, uint32_t capacity, uint8_t* form,
                     uint32_t maxLength = kMaxResourceStringLength);
  int32_t FindString2(uint16_t id, WCHAR* out, uint32_t capacity, uint8_t* form);
  // The 8-bit base text without its last two bytes (the id is not used): answers the
  // characters written with the terminator's place, 0 for a text shorter than 2 bytes or a
  // zero capacity, -1 (out empty) without a narrow base text.
  int32_t GetBaseText(uint16_t id, WCHAR* out, uint32_t capacity);

  bool HasMainTable() const { return m_wide.text || m_narrow.text; }
  uint16_t GetSelectedLanguage() const { return m_wSelectedLanguage; }
  uint16_t GetUILanguage() const { return m_wUILanguage; }

  // The user-interface language: the user default locale's language number, Catalan when
  // the user locale is Catalan, English when a Japanese, Korean or Chinese user interface
  // has no font of its character set; 1033 when the locale cannot be read.
  static uint16_t GetUserLanguage();
  // The Chinese mapping of language numbers (in place).
  static void GetLanguageNumber(uint16_t* language);
  static uint16_t CheckCatalanLocale(uint16_t language);
  // language, or 9 when no font of its character set is installed (Japanese, Korean,
  // Chinese; other languages are answered as they are).
  static uint16_t SelectUIFont(uint16_t language);
  // The system default locale's language number, 1033 when it cannot be read.
  static uint16_t GetSystemLanguage();

 private:
  struct WideSlot {
    const WCHAR* text = nullptr;
    int32_t selected = -1;
    int32_t length = 0;
  };
  struct NarrowSlot {
    const char* text = nullptr;
    int32_t selected = -1;
    int32_t length = 0;
  };
  static bool Fill(const void* data, uint32_t size, WideSlot* wide, NarrowSlot* narrow);
  // Selects the section of language (or of its primary language) in a table's slots;
  // answers the language whose section was selected, -1 when none.
  int32_t Select(WideSlot* wide, NarrowSlot* narrow, uint16_t language, bool* wideSelected);

  // Where a table's section of a language begins (FindSection). A text's bytes stay as they
  // are while the manager holds them, and a string load selects its language's section every
  // time, so the sections found are kept for the tables set, until a table is set again.
  struct SectionFound {
    const void* text = nullptr;
    int32_t length = 0;
    uint16_t language = 0;
    int32_t at = -1;
  };
  template <class C>
  int32_t SectionOf(const C* text, int32_t length, uint16_t language);
  void ForgetSections() {
    m_sectionsFound = 0;
    m_indexesMade = 0;
  }
  static constexpr size_t kSectionsKept = 8;
  SectionFound m_sections[kSectionsKept];
  size_t m_sectionsFound = 0;

  // CopyEntry through an index of the section's ids, made by one pass at the section's first
  // lookup (a lookup by scanning reads the section up to the id, and the sheets look up
  // hundreds of texts per open). Kept like the sections found, for the tables set.
  struct SectionIndex {
    const void* text = nullptr;
    size_t unit = 0;  // the bytes of a unit: 1 for an 8-bit table, 2 for UTF-16
    int32_t length = 0;
    int32_t start = -1;
    std::vector<resource_strings::IndexedEntry> entries;  // by id
  };
  template <class C>
  int32_t Entry(const C* text, int32_t length, int32_t start, uint16_t id, WCHAR* out, uint32_t capacity,
                uint32_t maxLength);
  SectionIndex m_indexes[kSectionsKept];
  size_t m_indexesMade = 0;

  uint16_t m_wSelectedLanguage = kLanguageEnglish;
  uint16_t m_wUILanguage = kLanguageEnglish;
  WideSlot m_wide;
  const WCHAR* m_pWideLoaded = nullptr;
  int32_t m_nWideLoadedLength = 0;
  NarrowSlot m_narrow;
  const char* m_pNarrowLoaded = nullptr;
  int32_t m_nNarrowLoadedLength = 0;
  const char* m_pEnglish = nullptr;
  int32_t m_nEnglishLength = 0;
  bool m_bWideSelected = false;
  WideSlot m_baseWide;
  NarrowSlot m_baseNarrow;
  WideSlot m_wide2;
  NarrowSlot m_narrow2;
};
