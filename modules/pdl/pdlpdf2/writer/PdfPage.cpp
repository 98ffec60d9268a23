#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PdfPageTree.h"
#include "PdfTextPiece.h"
#include "PdfWriter.h"

CPage::~CPage() = default;

void CPage::SetBaseMatrix(const float matrix[6]) { std::memcpy(m_matrix, matrix, sizeof m_matrix); }

void CPage::SetMediaBox(uint32_t width, uint32_t height, bool written) {
  m_width = width;
  m_height = height;
  m_hasMediaBox = written;
}

void CPage::SetContents(uint32_t objectNumber) {
  m_contentsNumber = objectNumber;
  m_content = std::make_unique<CContent>(m_writer, objectNumber);
  PdfTextPiece line;
  for (float value : m_matrix) line.Three(value).Add(' ');
  Append(line.Add("cm\n"));
}

void CPage::SetResources(uint32_t objectNumber) {
  m_resourcesNumber = objectNumber;
  m_resource = std::make_unique<CResource>(m_writer, objectNumber);
}

void CPage::AddContentFilter(uint32_t code) {
  if (m_content) m_content->AddFilter(code);
}

uint32_t CPage::WriteBody() {
  uint32_t offset = WriteObjectHeader();
  WriteReference("Parent", m_parent);
  if (m_content) WriteReference("Contents", m_contentsNumber);
  if (m_resource) WriteReference("Resources", m_resourcesNumber);
  if (m_hasMediaBox) m_writer->Printf("/%s[0 0 %u %u]", "MediaBox", m_width, m_height);
  WriteNameEntry("Type", "Page");
  WriteObjectTrailer();
  return offset;
}

uint32_t CPage::AppendText(const char* text) { return m_content ? m_content->AppendText(text) : 0; }

uint32_t CPage::Printf(const char* format, ...) {
  if (!m_content) return 0;
  char text[1024];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n <= 0 || n >= static_cast<int>(sizeof text)) return 0;
  return m_content->AppendBytes(text, static_cast<uint32_t>(n));
}

uint32_t CPage::Append(const PdfTextPiece& text) {
  if (!m_content || text.Overflowed()) return 0;
  return m_content->AppendBytes(text.Data(), text.Size());
}

int PdfFormatThreeDecimals(float value, char* out) {
  float scaled = value * 1000.0f;
  // Beyond what a page can hold the value is clamped rather than overflowing the integer.
  if (!(scaled == scaled)) scaled = 0;
  if (scaled > 2e12f) scaled = 2e12f;
  if (scaled < -2e12f) scaled = -2e12f;
  long long d = static_cast<long long>(scaled);
  char* p = out;
  if (d < 0) *p++ = '-';
  unsigned long long m = d < 0 ? 0ull - static_cast<unsigned long long>(d) : static_cast<unsigned long long>(d);
  p = std::to_chars(p, out + 20, m / 1000).ptr;
  unsigned thousandths = static_cast<unsigned>(m % 1000);
  if (thousandths != 0) {
    *p++ = '.';
    *p++ = static_cast<char>('0' + thousandths / 100);
    *p++ = static_cast<char>('0' + thousandths / 10 % 10);
    *p++ = static_cast<char>('0' + thousandths % 10);
    while (p[-1] == '0') --p;
  }
  *p = '\0';
  return static_cast<int>(p - out);
}

uint32_t CPage::WriteNumber(float value, bool trailingSpace, bool precise) {
  if (!m_content) return 0;
  char text[64];
  int n = precise ? PdfFormatThreeDecimals(value, text) : PdfFormatTwoDecimals(value, text);
  if (trailingSpace) text[n++] = ' ';
  return m_content->AppendBytes(text, static_cast<uint32_t>(n));
}

uint32_t CPage::WriteLiteral(const char* text, uint32_t n) {
  if (!m_content || !text) return 0;
  if (n == 0) n = static_cast<uint32_t>(std::strlen(text));
  if (n == 0) return 0;
  uint32_t appended = m_content->AppendBytes("(", 1);
  uint32_t runStart = 0;
  for (uint32_t i = 0; i < n; ++i) {
    char c = text[i];
    const char* escape = c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '(' ? "\\(" : c == ')' ? "\\)"
                         : c == '\\' ? "\\\\" : nullptr;
    if (!escape) continue;
    if (i > runStart) appended += m_content->AppendBytes(text + runStart, i - runStart);
    appended += m_content->AppendBytes(escape, 2);
    runStart = i + 1;
  }
  if (n > runStart) appended += m_content->AppendBytes(text + runStart, n - runStart);
  appended += m_content->AppendBytes(")", 1);
  return appended;
}

uint32_t CPage::WriteContents() { return m_content ? m_content->WriteBody() : 0; }

PdfResourceEntry* CPage::AddResource(uint32_t index, uint32_t objectNumber, uint32_t kind, uint16_t procSets) {
  if (!m_resource) return nullptr;
  m_resource->AddProcSets(procSets);
  return m_resource->AddEntry(index, objectNumber, kind);
}

const PdfResourceEntry* CPage::GetResourceEntries(uint32_t kind, uint32_t* count) const {
  if (!m_resource) {
    if (count) *count = 0;
    return nullptr;
  }
  return m_resource->GetEntries(kind, count);
}

uint32_t CPage::WriteResources() { return m_resource ? m_resource->WriteBody() : 0; }

void CPage::ReleaseWritten() {
  m_content.reset();
  m_resource.reset();
}
