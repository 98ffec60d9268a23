/*
 * Stands in for the page level at a document's end: blank pages are begun and ended, fonts are
 * made by key, and the font writes asked of it land in one shared log. SelectFont reserves object
 * numbers and names the font in the open page's resources; EndPage writes the page and adds its
 * fonts to the order that GetFontOrder returns. FontToWrite turns a number from that order back
 * into its font.
 */
#include "LoggedPages.h"

#include <algorithm>

#include "PdfPageTree.h"

namespace fontordertest {

bool LoggedFont::PrepareEmbedding() {
  m_log.push_back("Prepare " + std::to_string(GetObjectNumber()));
  return true;
}

uint32_t LoggedFont::WriteBody() {
  m_log.push_back("Body " + std::to_string(GetObjectNumber()));
  const uint32_t offset = WriteObjectHeader();
  WriteNameEntry("Type", "Font");
  WriteNameEntry("Subtype", "Type1");
  WriteNameEntry("BaseFont", "Helvetica");
  WriteObjectTrailer();
  return offset;
}

uint32_t LoggedFont::Log(const char* what) {
  // The 0 returned as the offset says that nothing was written for this object.
  m_log.push_back(std::string(what) + " " + std::to_string(GetObjectNumber()));
  return 0;
}

void LoggedPages::BeginPage() {
  CPdfPageList* pages = m_document ? m_document->GetPageList() : nullptr;
  if (!pages) return;
  m_page = pages->AddPage();
  if (m_width == 0) {
    m_width = 612;
    m_height = 792;
  }
}

void LoggedPages::EndPage() {
  if (!m_page) return;
  // Without a SelectFont on this page the resources number is 0, and only the page object is
  // written.
  if (m_page->GetResourcesNumber()) m_document->EnterOffset(m_page->GetResourcesNumber(), m_page->WriteResources());
  m_document->EnterOffset(m_page->GetObjectNumber(), m_page->WriteBody());
  uint32_t count = 0;
  const PdfResourceEntry* entries = m_page->GetResourceEntries(kPdfResourceFont, &count);
  // A font keeps the place of its first page: pages naming 5, 8 and then 8, 11 give 5, 8, 11.
  for (uint32_t e = 0; e < count && entries; ++e)
    if (std::find(m_order.begin(), m_order.end(), entries[e].objectNumber) == m_order.end())
      m_order.push_back(entries[e].objectNumber);
  m_page = nullptr;
}

LoggedFont* LoggedPages::SelectFont(const void* key) {
  if (!m_page) return nullptr;
  LoggedFont* font = nullptr;
  // The index is the font's position in m_fonts plus one, so a font keeps it on later pages.
  uint32_t index = 0;
  for (size_t i = 0; i < m_fonts.size(); ++i)
    if (m_fonts[i]->key == key) font = m_fonts[i].get(), index = static_cast<uint32_t>(i + 1);
  if (!font) {
    const uint32_t number = m_document->NextObjectNumber();
    m_fonts.push_back(std::make_unique<LoggedFont>(m_document->GetWriter(), number, key, fontCalls));
    font = m_fonts.back().get();
    font->descriptor = m_document->NextObjectNumber();
    index = static_cast<uint32_t>(m_fonts.size());
    if (nextFontComposite) {
      font->cidFont = m_document->NextObjectNumber();
      font->toUnicode = m_document->NextObjectNumber();
    }
  }
  if (!m_page->GetResourcesNumber()) m_page->SetResources(m_document->NextObjectNumber());
  m_page->AddResource(index, font->GetObjectNumber(), kPdfResourceFont, kProcSetText);
  return font;
}

CApiPdfDocumentFont* LoggedPages::FontToWrite(uint32_t objectNumber) {
  for (const auto& font : m_fonts)
    if (font->GetObjectNumber() == objectNumber) return font.get();
  return nullptr;
}

void LoggedPages::ForgetDocumentResources() {
  // Destroys the fonts, so pointers from SelectFont end here; fontCalls stays readable.
  m_fonts.clear();
  m_order.clear();
}

}  // namespace fontordertest
