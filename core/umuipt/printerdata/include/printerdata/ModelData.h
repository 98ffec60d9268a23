// CModelData: the compiler of a model data source text into the compiled model file.
//
// The source is UTF-16LE text behind the byte-order mark FF FE, lines ending in CR LF
// (a lone CR or LF also ends a line). "//" starts a comment. A section is "[NAME]" at the
// start of a line (name matched without case); its body runs to the next "[" anywhere in
// the text. A key is "Name = value" in the first column of a body line (name matched
// without case; the first occurrence counts). Numbered sections ("MEDIA_TYPE 0", 1, ...)
// are read from 0 to the first missing number; each gives one capability record whose
// item is its number.
//
// The compiled file is the two FILETIMEs (source, driver) followed by the records in the
// order of the section readers. It is written to a new temporary file beside it and
// renamed over it only when every write succeeded, so that a failed compile leaves the
// previous file (or none) and never a file that looks current.
//
// One object serves one check; it is used by one thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "printerdata/ObjArray.h"

class CModelData {
 public:
  CModelData();
  virtual ~CModelData();
  CModelData(const CModelData&) = delete;
  CModelData& operator=(const CModelData&) = delete;

  // True when the compiled file's times equal the last write times of the source and the
  // driver file, or when it has just been compiled. False when the source or the driver
  // file has no time, the compiled file opens but cannot be read, or the compile fails.
  // Paths are 8-bit (ANSI code page).
  bool IsCacheCurrent(const char* driverFile, const char* sourceFile, const char* compiledFile);
  // Compiles the source and replaces the compiled file with the times and the records.
  // False (the compiled file untouched) when the source is not a UTF-16LE text with its
  // byte-order mark, a section cannot be read, or a create, write, flush or rename fails.
  bool Compile(const char* sourceFile, const char* compiledFile, FILETIME sourceTime, FILETIME driverTime);
  // Runs the section readers over the loaded text, filling the record list; on failure
  // (a size section without "Size0") the list is emptied.
  bool ReadSections();

  // Loads a source file's text (behind its byte-order mark); false without the mark or when
  // it cannot be read.
  bool LoadSource(const char* path);
  // Takes a copy of a text as the loaded source.
  void SetSourceText(std::u16string_view text);
  void FreeSource();

  // Makes the section "[name]" current; false when the text has none.
  bool FindSection(const char* name);
  // Position of the "=" of key in [from, to) of the text, 0 when absent.
  int32_t FindKey(const char* key, int32_t from, int32_t to) const;
  // Field `field` (0 the text behind "=", k the text behind the k-th comma) of the key's
  // value in the current section as a number; *out = defaultValue and false when the key
  // or the field is missing or is no number.
  bool ReadNumber(const char* key, uint32_t* out, uint32_t defaultValue, int field) const;
  uint16_t ReadU16(const char* key, uint16_t defaultValue, int field = 0) const;
  int16_t ReadI16(const char* key, int16_t defaultValue, int field = 0) const;
  uint8_t ReadByte(const char* key, uint8_t defaultValue, int field = 0) const;
  uint8_t ReadFlag(const char* key) const;
  // Text value of the occurrence-th (from 0) entry of key in the current section: trimmed,
  // quoted pieces on following lines joined, at most 1023 characters. The default text (or
  // an empty text) when the key is absent. Answers the value's length; -1 when the key is
  // absent.
  int32_t ReadString(const char* key, std::u16string* out, int occurrence, const char16_t* defaultText) const;

  // The records made by ReadSections, in order.
  int GetRecordCount() const { return m_records.GetCount(); }
  const BYTE* GetRecord(int index, uint32_t* length) const;

 private:
  BYTE* AddRecord(uint16_t category, uint16_t item, uint32_t length);
  bool ReadMediaTypes();
  bool ReadOutputBins();
  bool ReadResolutions();
  bool ReadDefaultResolutions();
  bool ReadSizes(const char* section, uint16_t category);
  bool ReadMailboxes();
  bool ReadPdlCommands();
  bool ReadCommandOrders();
  bool KeyExists(const char* key) const;

  CObjArray<BYTE> m_records;            // one zero-filled block per record, owned
  std::unique_ptr<char16_t[]> m_pText;  // source text, not zero-terminated
  int32_t m_nTextLength = 0;            // in UTF-16 units
  int32_t m_nSectionStart = 0;          // current section body [start, end); 0, 0 for none
  int32_t m_nSectionEnd = 0;
};
