// CDeviceFonts: the device font database of one printer data object. The construction
// chooses the font description file for the printer's model, printer language and
// user-interface language, and reads it whole from the driver directory; the object then
// answers by font index (see CApiDeviceFonts). Without a file every answer is null or 0.
// Items may lie at any offset; a text or width table at an odd address is handed out as an
// aligned copy that the object keeps as long as the file contents.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "printerdata/ApiDeviceFonts.h"

class CPrinterData;

class CDeviceFonts : public CApiDeviceFonts {
 public:
  // Reads the file chosen for the printer data (not owned; it must outlive the object).
  // Throws std::bad_alloc when memory runs out.
  explicit CDeviceFonts(CPrinterData* printerData);
  ~CDeviceFonts() override = default;
  CDeviceFonts(const CDeviceFonts&) = delete;
  CDeviceFonts& operator=(const CDeviceFonts&) = delete;

  uint16_t GetFontCount() override;
  const BYTE* GetFontEntry(uint32_t index) override;
  const BYTE* GetFontMetrics(uint32_t index) override;
  const BYTE* GetBlock12(uint32_t index) override;
  const WCHAR* GetStyleName(uint32_t index) override;
  const WCHAR* GetFaceName(uint32_t index) override;
  const BYTE* GetBlock36(uint32_t index) override;
  const char* GetDeviceName(uint32_t index) override;
  uint16_t GetValue44(uint32_t index) override;
  const BYTE* GetBlock56(uint32_t index) override;
  const BYTE* GetBlock64(uint32_t index) override;
  uint16_t GetValue68(uint32_t index) override;
  const BYTE* GetBlock72(uint32_t index) override;
  uint16_t GetCount76(uint32_t index) override;
  uint16_t GetValue84(uint32_t index) override;
  const uint16_t* GetWidthTable(uint32_t index) override;
  const BYTE* GetGlyphSet(uint32_t index) override;
  BYTE GetPitchAndFamily(uint32_t index) override;
  uint16_t GetMaxValue84() override;
  uint16_t GetMaxGlyphSetSize() override;
  const BYTE* GetFileBlock36() override;
  bool IsAvailable() override;

  // The file name the construction chose (empty when none was chosen), for diagnostics.
  const std::u16string& GetFileName() const { return m_fileName; }

  // Takes a copy of a file's bytes as the contents, in place of what the construction read
  // (the fuzz target and the corrupt-file tests feed the readers this way).
  void AdoptContents(const BYTE* bytes, uint32_t size);

 private:
  std::u16string ChooseFileName();
  void ReadFile(const std::u16string& name);
  // The u32 at an offset of the contents; false when it does not lie inside.
  bool U32At(size_t offset, uint32_t* value) const;
  // The block whose offset the entry holds at field, when at least `need` bytes of it lie
  // inside the file. Offsets need not be aligned: fields are read with copies.
  const BYTE* EntryBlock(uint32_t index, size_t field, size_t need);
  // A zero-terminated UTF-16 text at an entry field, terminator inside the file; an aligned
  // copy when the text lies at an odd address.
  const WCHAR* EntryText(uint32_t index, size_t field);
  uint32_t EntryValue(uint32_t index, size_t field);
  // A glyph set whose head, runs and glyph handle arrays lie inside it and the file.
  const BYTE* GlyphSetAt(uint32_t offset) const;

  CPrinterData* m_pPrinterData;
  std::unique_ptr<BYTE[]> m_pContents;
  uint32_t m_nSize = 0;
  // Aligned copies of the texts and width tables that lie at odd addresses, by (file offset,
  // item count); made on first request and kept as long as the contents.
  std::map<std::pair<size_t, size_t>, std::u16string> m_textCopies;
  std::map<std::pair<size_t, size_t>, std::vector<uint16_t>> m_widthCopies;
  std::u16string m_fileName;
};
