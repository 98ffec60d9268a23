#include "PdfPattern.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "PdfImage.h"
#include "PdfPageTree.h"
#include "PdfWriter.h"
#include "umcore/ApiObjBrush.h"

CPattern::CPattern() = default;
CPattern::CPattern(CPdfWriter* writer, uint32_t objectNumber) : CPdfStream(writer, objectNumber) {}
CPattern::~CPattern() = default;

void CPattern::SetMatrix(const float matrix[6]) {
  if (matrix) std::memcpy(m_matrix, matrix, sizeof m_matrix);
}

void CPattern::MakeResources(uint32_t objectNumber) {
  m_resources.reset(new (std::nothrow) CResource(m_writer, objectNumber));
}

uint32_t CPattern::GetResourcesNumber() const { return m_resources ? m_resources->GetObjectNumber() : 0; }

void CPattern::AddImageResource(uint32_t imageIndex, uint32_t imageObjectNumber) {
  if (m_resources) m_resources->AddEntry(imageIndex, imageObjectNumber, kPdfResourceXObject);
}

void CPattern::SetShareKey(const uint8_t key[16]) {
  if (!key) return;
  std::memcpy(m_shareKey, key, sizeof m_shareKey);
  m_hasShareKey = true;
}

uint32_t CPattern::WriteResources() { return m_resources ? m_resources->WriteBody() : 0; }

uint32_t CPattern::BuildContent(CApiObjBrush* brush, CImage* image, bool coloured, bool stencil) {
  const LOGBRUSH* logBrush = brush ? brush->GetLogBrush() : nullptr;
  if (!logBrush) return 1;
  if (logBrush->lbStyle != BS_DIBPATTERNPT) return logBrush->lbStyle;

  // An existing pattern bitmap is answered unchanged; a brush without one gets an empty one.
  const BITMAPINFO* dib = brush->AllocPatternDib(8, 8, 1, 1, DIB_RGB_COLORS);
  const int32_t w = dib ? dib->bmiHeader.biWidth : 8;
  const int32_t h = dib ? (dib->bmiHeader.biHeight < 0 ? -dib->bmiHeader.biHeight : dib->bmiHeader.biHeight) : 8;

  m_patternType = 1;
  m_paintType = coloured ? 1 : 2;
  m_tilingType = 1;
  m_bbox[0] = m_bbox[1] = 0;
  m_bbox[2] = w;
  m_bbox[3] = h;
  m_xStep = static_cast<float>(w);
  m_yStep = static_cast<float>(h);

  char a[48], b[48], c[48];
  PdfFormatFixed2(w, a);
  PdfFormatFixed2(h, b);
  char line[200];
  std::snprintf(line, sizeof line, "%s 0 0 %s 0 0 %s%s", a, b, "cm", "\n");
  AppendText(line);

  if (coloured && stencil) {
    // The drawing operations hand the first table entry in COLORREF order, red first.
    uint8_t rgb[3];
    if (const RGBQUAD* table = brush->GetPatternColorTable()) {
      std::memcpy(rgb, table, sizeof rgb);
    } else {
      rgb[0] = GetRValue(logBrush->lbColor);
      rgb[1] = GetGValue(logBrush->lbColor);
      rgb[2] = GetBValue(logBrush->lbColor);
    }
    double red = rgb[0] / 255.0, green = rgb[1] / 255.0, blue = rgb[2] / 255.0;
    if (m_grey && !(rgb[0] == 255 && rgb[1] == 255 && rgb[2] == 255))
      red = green = blue = 0.3 * red + 0.59 * green + 0.11 * blue;
    PdfFormatFixed2(red, a);
    PdfFormatFixed2(green, b);
    PdfFormatFixed2(blue, c);
    std::snprintf(line, sizeof line, "%s %s %s %s%s", a, b, c, "rg", "\n");
    AppendText(line);
  }
  if (image) {
    std::snprintf(line, sizeof line, "/%s%d %s%s", "Im", image->GetIndex(), "Do", "\n");
    AppendText(line);
  }
  return logBrush->lbStyle;
}

uint32_t CPattern::WriteBody() {
  WriteStreamData(nullptr);
  uint32_t offset = WriteObjectHeader();
  m_writer->Printf("/%s %u", "PaintType", m_paintType);
  m_writer->Printf("/%s%s", "Matrix", "[");
  for (int i = 0; i < 6; ++i) m_writer->WriteNumber(m_matrix[i], i < 5);
  m_writer->Printf("%s", "]");
  m_writer->Printf("/%s %u ", "PatternType", m_patternType);
  m_writer->Printf("/%s %u ", "TilingType", m_tilingType);
  m_writer->Printf("/%s %s", "BBox", "[");
  m_writer->Printf("%d %d %d %d", m_bbox[0], m_bbox[1], m_bbox[2], m_bbox[3]);
  m_writer->Printf("%s", "]");
  m_writer->Printf("/%s ", "XStep");
  m_writer->WriteNumber(m_xStep, false);
  m_writer->Printf("/%s ", "YStep");
  m_writer->WriteNumber(m_yStep, false);
  // A pattern must have resources; without its own dictionary it gets an empty one.
  if (m_resources)
    m_writer->Printf("/%s %u %s", "Resources", m_resources->GetObjectNumber(), "0 R");
  else
    m_writer->Printf("/%s<<>>", "Resources");
  WriteNameEntry("Type", "Pattern");
  WriteLengthAndFilter();
  BeginData();
  m_writer->WriteStreamData(m_data->Data(), m_data->Size(), m_number, 0, false);
  EndData();
  WriteObjectTrailer();
  return offset;
}
