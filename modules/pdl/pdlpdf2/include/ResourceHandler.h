// The reader of a library's own localized texts: "Strings" resources numbered 10000 + n in
// the library itself (one language each, format: printerdata/ResourceStrings.h), read
// through a CResourceManager. Resource 10000 holds the English section "[0009]" and is the
// fallback of every lookup.
#pragma once

#include <windows.h>

#include <cstdint>

#include "printerdata/ResourceStrings.h"

// The "Strings" resource that holds the texts of a language value: chosen by its low byte
// (Portuguese by the whole value: 0x0816 Portugal, else Brazil); 10000 for every language
// without a resource of its own.
uint16_t LanguageStringsResource(uint16_t language);

// One per dialog object. Not thread-safe: used by the thread of the dialog that owns it.
class CResourceHandler {
 public:
  // The longest text ToMultiByte and ToWide write, terminator included.
  static constexpr int kConversionCapacity = 16384;

  // moduleName: the file name or full path under which the library is loaded (at most 255
  // characters are kept). With fixedLanguage the texts are those of language, else of the
  // user language the manager decides now.
  CResourceHandler(const WCHAR* moduleName, bool fixedLanguage, uint16_t language);
  virtual ~CResourceHandler();
  CResourceHandler(const CResourceHandler&) = delete;
  CResourceHandler& operator=(const CResourceHandler&) = delete;

  // Writes the text of id into out (at most capacity - 1 characters and a terminator), the
  // English one when english is set. Answers the length of the text found in the section of
  // the handler's language (its own, or the English one when the language has none); 0 or
  // -1 when that section has no text for id, out then holding the English text or nothing.
  // *wideTable (when given) tells whether the text came from a UTF-16 table; it is left as
  // it is when no text is found. A null out or a zero capacity writes nothing and answers 0.
  int LoadString(uint16_t id, WCHAR* out, uint32_t capacity, bool* wideTable, bool english);

  // Conversions between UTF-16 and the ANSI code page for ANSI window functions. out holds
  // kConversionCapacity units; a text that does not fit or does not convert leaves out empty.
  static char* ToMultiByte(char* out, const WCHAR* in);
  static WCHAR* ToWide(WCHAR* out, const char* in);

  uint16_t GetLanguage() const { return m_bFixedLanguage ? m_wFixedLanguage : m_manager.GetUILanguage(); }

 private:
  // Finds the module (once) and loads the base table and the language's table.
  void LoadTables();
  // Looks id up in the section of language in the tables in use; -1 with out empty when
  // there is no such section.
  int Lookup(uint16_t language, uint16_t id, WCHAR* out, uint32_t capacity, bool* wideTable);

  CResourceManager m_manager;
  HMODULE m_hModule = nullptr;
  bool m_bFixedLanguage;
  uint16_t m_wFixedLanguage;
  WCHAR m_szModuleName[256] = {};
};
