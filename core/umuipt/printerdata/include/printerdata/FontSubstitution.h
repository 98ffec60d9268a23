// CFontSubstitution: the table that says which printer-resident font stands for which
// TrueType face, kept in the printer value "JwFontSubW" (REG_BINARY, 128-byte entries; an
// older 66-byte form is still read). It lists the TrueType faces installed on a device
// context and the device font families of the printer (its device font database), builds
// the default table for the printer language, converts between the stored and the working
// form, and reads and writes the value (the printer's data first, the user's own value when
// the printer's cannot be read or written). One object serves one operation or one dialog;
// it is used by one thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

class CApiPrinterData;

// Characters of a face name, terminator included (at most 31 are kept).
constexpr size_t kFaceNameChars = 32;
// Capacities of the two lists.
constexpr uint32_t kMaxTrueTypeFaces = 1024;
constexpr uint32_t kMaxDeviceFamilies = 255;

// One entry of the working table (also the older stored form).
struct FontSubstitutionEntry {
  WCHAR szTrueTypeFace[kFaceNameChars];  // zero-terminated
  uint16_t wDeviceFont;                   // 1-based number of the family's first device font; 0 for none
};
static_assert(sizeof(FontSubstitutionEntry) == 66);

// One entry of the stored value, zero-filled.
struct StoredFontSubstitutionEntry {
  WCHAR szTrueTypeFace[kFaceNameChars];
  WCHAR szDeviceFace[kFaceNameChars];
};
static_assert(sizeof(StoredFontSubstitutionEntry) == 128);

// Results of the save operations.
enum FontTableSaveResult : int {
  kFontTableSaved = 0,        // converted and written
  kFontTableNothing = 1,      // nothing to convert (SaveCurrentTable still writes an empty value)
  kFontTableWriteFailed = 2,  // neither the printer's nor the user's value could be written
};

class CFontSubstitution {
 public:
  // Neither the device context nor the printer data is owned; both must outlive the object.
  CFontSubstitution(HDC dc, CApiPrinterData* printerData);
  ~CFontSubstitution() = default;
  CFontSubstitution(const CFontSubstitution&) = delete;
  CFontSubstitution& operator=(const CFontSubstitution&) = delete;

  // Creates and saves the default table when the printer has none or force is true. 1 when
  // the device context or the printer data is missing; kFontTableWriteFailed when the
  // default table could not be written; 0 otherwise.
  int Load(bool force);
  // Fills whichever of the two lists is empty. Answers 0.
  int EnsureFontLists();
  // Lists the TrueType faces of the device context, sorted; 1 when the enumeration failed.
  int ListTrueTypeFonts();
  // Lists the device font families of the printer, sorted, with their numbers and
  // positions; 1 when memory runs out.
  int ListDeviceFonts();
  // Appends a TrueType face (cut to 31 characters) unless it is listed, starts with '@' or
  // the list is full.
  void AddTrueTypeFace(const WCHAR* face);
  // Appends a device family with the number of its first font unless the name is listed or
  // the list is full.
  void AddDeviceFamily(const WCHAR* name, int32_t fontNumber);

  uint32_t GetTrueTypeFontCount() const { return m_nTrueType; }
  uint32_t GetDeviceFontCount() const { return m_nDevice; }
  const WCHAR (*GetTrueTypeFonts() const)[kFaceNameChars] { return m_trueTypeFaces; }
  const WCHAR (*GetDeviceFonts() const)[kFaceNameChars] { return m_deviceFamilies; }
  // Element i (1 to the family count): the device font number of family i; element 0 is 0.
  const int32_t* GetDeviceFontNumbers() const { return m_pNumbers.get(); }
  // Element n (0 to the database's font count): the 1-based position of the family whose
  // first font is n; 0 for other numbers.
  const uint32_t* GetDeviceFontPositions() const { return m_pPositions.get(); }

  // Replaces the table by the default one (defaults true) or by the stored value, and
  // answers it (owned by the object; null when empty) with its entry count in *count.
  FontSubstitutionEntry* LoadTable(uint32_t* count, bool defaults);
  // Replaces the table by the default one for the printer language; 1 when it has entries.
  int BuildDefaultTable();
  // Whether the printer or the user holds a "JwFontSubW" value (an empty one counts).
  bool HasStoredTable();
  // Writes the object's table (an empty value without one); see FontTableSaveResult.
  int SaveCurrentTable();
  // Writes a caller's table; kFontTableNothing without writing for a null table or count 0.
  int SaveTable(const FontSubstitutionEntry* table, uint32_t count);

  // The printer value, or the user's value when the printer's cannot be read and reports no
  // size. With a null buffer, *size becomes the value's size.
  bool ReadValue(const char* name, void* buffer, uint32_t* size);
  // Writes the printer value, or the user's value when that fails; false when both fail.
  bool WriteValue(const char* name, uint32_t type, const void* data, uint32_t size);

  // Whether the model's font file is one of the bitmap font files.
  bool IsBitmapFontFile();
  // As UsesFirstFontFile (FontFileRecord.h); false without a model record or setup data.
  bool UsesFirstFontFile();

  // Orders face names by their UTF-16 code units.
  static int CompareFaceNames(const WCHAR* a, const WCHAR* b);

 private:
  void FreeTable();
  bool FromStoredEntries(const StoredFontSubstitutionEntry* stored, uint32_t count);
  int WriteEntries(const FontSubstitutionEntry* table, uint32_t count);
  // The family name of a device font number; null when the number names no family.
  const WCHAR* FamilyOfNumber(uint16_t number) const;
  // The device font number of a family name; 0 when it is not listed.
  uint16_t NumberOfFamily(const WCHAR* name) const;

  HDC m_hDC;
  CApiPrinterData* m_pPrinterData;
  WCHAR m_trueTypeFaces[kMaxTrueTypeFaces][kFaceNameChars] = {};
  WCHAR m_deviceFamilies[kMaxDeviceFamilies][kFaceNameChars] = {};
  uint32_t m_nTrueType = 0;
  uint32_t m_nDevice = 0;
  std::vector<int32_t> m_familyNumbers;  // font number of each listed family, in list order
  std::unique_ptr<int32_t[]> m_pNumbers;
  std::unique_ptr<uint32_t[]> m_pPositions;
  uint32_t m_nPositions = 0;  // elements of m_pPositions
  std::unique_ptr<FontSubstitutionEntry[]> m_pTable;
  uint32_t m_nTableSize = 0;  // bytes
};
