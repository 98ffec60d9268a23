/*
 * Carries pages through begin, font selection and end without drawing anything, and replaces CFont
 * with one that logs its writes. SelectFont numbers a font and names it in the open page's
 * resources; EndPage then writes the resources and the page object and notes the page's fonts. The
 * fonts stay in m_fonts until the document's end asks each for its objects, and every such request
 * adds a line to fontCalls.
 */
#include "PrinterPageStub.h"

#include <algorithm>

#include "PdfFile.h"
#include "PdfFont.h"
#include "PdfPageTree.h"
#include "PdfPrinter.h"
#include "PdfWriter.h"

namespace pagestub {
std::vector<std::string> fontCalls;
bool nextFontComposite = false;
}  // namespace pagestub

using pagestub::fontCalls;

int CPdfPageLevel::IsSamePattern(const CPatternCacheEntry*, const CPatternCacheEntry*) { return 0; }
int CPdfPageLevel::IsSameFont(const CFontCacheEntry*, uint32_t, CApiObjFont*) { return 0; }
void CPdfPageLevel::ReleaseFont(CFontCacheEntry*) {}
uint32_t CPdfPageLevel::HashFont(CApiObjFont*) { return 0; }
uint32_t CPdfPageLevel::HashPattern(const CPatternCacheEntry*) { return 0; }
int CPdfPageLevel::TouchPattern(CPatternCacheEntry*) { return 0; }

CPdfPageLevel::CPdfPageLevel(CApiPdfPageDocument& document) : m_document(document) {}
CPdfPageLevel::~CPdfPageLevel() = default;

void CPdfPageLevel::FailDocument(const char* operation, const char* cause) {
  if (Writer()) Writer()->SetFailed(operation, cause);
}

// Fonts are owned by m_fonts, so pointers returned by SelectFont are dead after this.
void CPdfPageLevel::ForgetDocumentResources() { m_fonts.clear(), m_fontOrder.clear(); }

// Without a page list no page is made and m_page keeps its value.
void CPdfPageLevel::BeginPage() {
  if (!Pages()) return;
  m_page = Pages()->AddPage();
  SetPageSize();
}

// A width of 0 means that no size has been set. Only the width is tested, so a width set earlier
// keeps the height that goes with it.
void CPdfPageLevel::SetPageSize() {
  if (m_pageWidth == 0) {
    m_pageWidth = 612;
    m_pageHeight = 792;
  }
}

// A second call does nothing, because m_page is null by then. The resources object is written only
// if it has a number, which SelectFont gives it on the page's first font. m_page is cleared last,
// since NoteFontsOfPage still reads it.
void CPdfPageLevel::EndPage() {
  if (!m_page) return;
  if (m_page->GetResourcesNumber()) m_document.EnterOffset(m_page->GetResourcesNumber(), m_page->WriteResources());
  m_document.EnterOffset(m_page->GetObjectNumber(), m_page->WriteBody());
  NoteFontsOfPage();
  m_page = nullptr;
}

// As the page level notes them: each font the page names, once, in the order named.
void CPdfPageLevel::NoteFontsOfPage() {
  uint32_t count = 0;
  // m_fontOrder runs across pages, so a font noted by an earlier page is not added again: pages
  // naming objects 5, 8 and then 8, 5, 11 leave 5, 8, 11.
  const PdfResourceEntry* entries = m_page->GetResourceEntries(kPdfResourceFont, &count);
  for (uint32_t e = 0; e < count && entries; ++e)
    if (std::find(m_fontOrder.begin(), m_fontOrder.end(), entries[e].objectNumber) == m_fontOrder.end())
      m_fontOrder.push_back(entries[e].objectNumber);
}

// The font object stands for the font's identity only; it is never read.
CFont* CPdfPageLevel::SelectFont(CApiObjFont* key) {
  if (!m_page) return nullptr;
  // The mask keeps the low 31 bits of the address, so the value fits the signed resource number
  // without turning negative: 0x80000010 becomes 0x10.
  const auto id = static_cast<int32_t>(reinterpret_cast<uintptr_t>(key) & 0x7FFFFFFF);
  CFont* font = nullptr;
  // One-based position of the font in m_fonts: the first font gets 1, whether it is found again or
  // just made.
  uint32_t index = 0;
  for (size_t i = 0; i < m_fonts.size(); ++i)
    if (m_fonts[i]->GetResourceNumber() == id) font = m_fonts[i].get(), index = static_cast<uint32_t>(i + 1);
  if (!font) {
    m_fonts.push_back(std::make_unique<CFont>());
    font = m_fonts.back().get();
    font->SetWriter(Writer());
    // The order of these calls fixes the numbers a test sees. If the next free number is 5, a
    // simple font takes 5 and its descriptor 6; a composite one goes on with 7 for the CID font
    // and 8 for the ToUnicode map.
    font->SetObjectNumber(NextObjectNumber());
    font->SetDescriptorNumber(NextObjectNumber());
    font->SetResourceNumber(id);
    index = static_cast<uint32_t>(m_fonts.size());
    // The flag is read but not reset, so it holds for every new font until the test clears it. A
    // font already in m_fonts keeps the kind it was made with.
    if (pagestub::nextFontComposite) {
      font->SetCidFontNumber(NextObjectNumber());
      font->SetToUnicodeNumber(NextObjectNumber());
    }
  }
  // Taken once per page and after the font's own numbers, so a page's first simple font with 5 and
  // 6 puts the resources at 7.
  if (!m_page->GetResourcesNumber()) m_page->SetResources(NextObjectNumber());
  m_page->AddResource(index, font->GetObjectNumber(), kPdfResourceFont, kProcSetText);
  return font;
}

// A number of 0 means that the object has not been given one.
struct CFont::Impl {
  CFontCacheEntry* entry = nullptr;
  int32_t resource = 0;
  uint32_t descriptor = 0, cid = 0, toUnicode = 0, fontFile = 0;
  bool standard = false;
};

CFont::CFont() : m(std::make_unique<Impl>()) {}
CFont::~CFont() = default;
void CFont::SetCacheEntry(CFontCacheEntry* entry) { m->entry = entry; }
CFontCacheEntry* CFont::GetCacheEntry() const { return m->entry; }
void CFont::SetResourceNumber(int32_t n) { m->resource = n; }
int32_t CFont::GetResourceNumber() const { return m->resource; }
void CFont::SetDescriptorNumber(uint32_t number) { m->descriptor = number; }
void CFont::SetCidFontNumber(uint32_t number) { m->cid = number; }
void CFont::SetToUnicodeNumber(uint32_t number) { m->toUnicode = number; }
void CFont::SetFontFileNumber(uint32_t number) { m->fontFile = number; }
uint32_t CFont::GetDescriptorNumber() const { return m->descriptor; }
uint32_t CFont::GetFontFileNumber() const { return m->fontFile; }
uint32_t CFont::GetCidFontNumber() const { return m->cid; }
uint32_t CFont::GetToUnicodeNumber() const { return m->toUnicode; }
// There is no separate flag: giving a font a CID font number is what makes it composite, and
// FinishDocument chooses its sequence of writes by this answer.
bool CFont::IsComposite() const { return m->cid != 0; }
// The requested face name is dropped; only the fact that a standard font was asked for is kept.
void CFont::UseStandardFont(const char*) { m->standard = true; }
bool CFont::IsStandardFont() const { return m->standard; }

// Embeds nothing and reports success every time, so the log line is its only effect.
bool CFont::PrepareEmbedding() {
  fontCalls.push_back("Prepare " + std::to_string(GetObjectNumber()));
  return true;
}

// Writes the same dictionary for simple and composite fonts. The returned offset is what the
// document enters in the cross-reference table.
uint32_t CFont::WriteBody() {
  fontCalls.push_back("Body " + std::to_string(GetObjectNumber()));
  const uint32_t offset = WriteObjectHeader();
  WriteNameEntry("Type", "Font");
  WriteNameEntry("Subtype", "Type1");
  WriteNameEntry("BaseFont", "Helvetica");
  WriteObjectTrailer();
  return offset;
}

// This and the three writers below log the font's own object number, not that of the part: font 5
// with descriptor 6 logs "Descriptor 5". They write nothing, and their 0 makes FinishDocument
// leave the part's entry unset.
uint32_t CFont::WriteDescriptor() {
  fontCalls.push_back("Descriptor " + std::to_string(GetObjectNumber()));
  return 0;
}
uint32_t CFont::WriteFontFile() {
  fontCalls.push_back("FontFile " + std::to_string(GetObjectNumber()));
  return 0;
}
uint32_t CFont::WriteCidFont() {
  fontCalls.push_back("CidFont " + std::to_string(GetObjectNumber()));
  return 0;
}
uint32_t CFont::WriteToUnicode() {
  fontCalls.push_back("ToUnicode " + std::to_string(GetObjectNumber()));
  return 0;
}
void CPdfPageLevel::SetPageMatrix() {}
void CPdfPageLevel::OpenPageContent(bool) {}
void CPdfPageLevel::ClosePageContent() {}

// The rest of the page writer: the lifecycle does not draw, so nothing is written.
bool CPdfPageLevel::IsClipActive() const { return false; }
void CPdfPageLevel::SaveState() {}
void CPdfPageLevel::RestoreState() {}
void CPdfPageLevel::ClipPath(bool) {}
void CPdfPageLevel::SetLineCap(int) {}
void CPdfPageLevel::SetLineJoin(int) {}
void CPdfPageLevel::SetDash(const char*, uint16_t) {}
void CPdfPageLevel::SetLineWidth(uint16_t) {}
void CPdfPageLevel::SetStrokeColor(COLORREF) {}
void CPdfPageLevel::SetFillColor(COLORREF) {}
void CPdfPageLevel::MoveTo(int32_t, int32_t) {}
void CPdfPageLevel::LineTo(int32_t, int32_t) {}
void CPdfPageLevel::PolyLineTo(const PdfPoint*, uint32_t) {}
void CPdfPageLevel::CurveTo(const PdfPoint&, const PdfPoint&, const PdfPoint&) {}
void CPdfPageLevel::Rectangle(int32_t, int32_t, int32_t, int32_t) {}
void CPdfPageLevel::Rectangles(const RECTL*, uint32_t) {}
void CPdfPageLevel::ClosePath() {}
void CPdfPageLevel::Stroke() {}
void CPdfPageLevel::Fill(int) {}
void CPdfPageLevel::FillStroke(int) {}
int CPdfPageLevel::BeginText() { return 0; }
void CPdfPageLevel::AddGlyphs(const WCHAR*, int32_t) {}
void CPdfPageLevel::SetTextMatrix(const float[6]) {}
void CPdfPageLevel::SetTextRenderMode(uint32_t) {}
void CPdfPageLevel::ShowGlyphs(const uint16_t*, const PdfPoint*, uint32_t) {}
void CPdfPageLevel::ShowText(const WCHAR*, uint32_t) {}
const char* CPdfPageLevel::GetFontStyleName() const { return nullptr; }
CPattern* CPdfPageLevel::UsePattern(CApiObjBrush*, bool, bool) { return nullptr; }
CImage* CPdfPageLevel::DrawImage(CApiObjBitmap*, const float*, const ImageOptions*) { return nullptr; }
CExtGState* CPdfPageLevel::UseExtGState(const PdfExtGStateParams&) { return nullptr; }
CExtGState* CPdfPageLevel::UseOwnExtGState(const PdfExtGStateParams&) { return nullptr; }
// Stays 0 because no content is ever collected.
uint32_t CPdfPageLevel::GetContentLength() const { return 0; }
void CPdfPageLevel::ShowSimpleGlyphs(const WCHAR*, const PdfPoint*, uint32_t) {}
CImage* CPdfPageLevel::DrawBitmap(const BITMAPINFOHEADER*, const uint8_t*, const RGBQUAD*, const float*,
                                const ImageOptions*) {
  return nullptr;
}
