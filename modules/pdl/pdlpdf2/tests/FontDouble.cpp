// Test-only CFont until the real one is built in: a simple font resource naming the standard
// Helvetica, which records the codes it is given and what the page writer told it.
#include <cstring>
#include <vector>

#include "PdfFont.h"
#include "PdfWriter.h"

struct CFont::Impl {
  CFontCacheEntry* entry = nullptr;
  int32_t resource = -1;
  uint32_t descriptor = 0, cidFont = 0, toUnicode = 0, fontFile = 0;
  FontFacts facts{};
  std::vector<uint16_t> codes;
};

CFont::CFont() : m(new Impl) { std::strcpy(m->facts.styleName, "Regular"); }
CFont::~CFont() = default;
void CFont::SetCacheEntry(CFontCacheEntry* entry) { m->entry = entry; }
CFontCacheEntry* CFont::GetCacheEntry() const { return m->entry; }
void CFont::SetResourceNumber(int32_t n) { m->resource = n; }
int32_t CFont::GetResourceNumber() const { return m->resource; }
void CFont::SetFontManager(CApiFontManager*) {}
void CFont::SetDescriptorNumber(uint32_t number) { m->descriptor = number; }
void CFont::SetCidFontNumber(uint32_t number) { m->cidFont = number; }
void CFont::SetToUnicodeNumber(uint32_t number) { m->toUnicode = number; }
void CFont::SetFontFileNumber(uint32_t number) { m->fontFile = number; }
uint32_t CFont::GetDescriptorNumber() const { return m->descriptor; }
uint32_t CFont::GetFontFileNumber() const { return m->fontFile; }
uint32_t CFont::GetCidFontNumber() const { return m->cidFont; }
uint32_t CFont::GetToUnicodeNumber() const { return m->toUnicode; }
bool CFont::LoadFontInfo(const FontInfo*) { return true; }
bool CFont::IsComposite() const { return false; }
void CFont::AddGlyph(uint16_t code) { m->codes.push_back(code); }
void CFont::SetSubset(bool) {}
const FontFacts& CFont::GetFontFacts() const { return m->facts; }
bool CFont::PrepareEmbedding() { return true; }
uint32_t CFont::WriteBody() {
  uint32_t offset = WriteObjectHeader();
  WriteNameEntry("Type", "Font");
  WriteNameEntry("Subtype", "Type1");
  WriteNameEntry("BaseFont", "Helvetica");
  WriteNameEntry("Encoding", "WinAnsiEncoding");
  WriteObjectTrailer();
  return offset;
}
uint32_t CFont::WriteDescriptor() { return 0; }
uint32_t CFont::WriteFontFile() { return 0; }
uint32_t CFont::WriteCidFont() { return 0; }
uint32_t CFont::WriteToUnicode() { return 0; }
