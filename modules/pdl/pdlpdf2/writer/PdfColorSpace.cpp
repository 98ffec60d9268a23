#include "PdfColorSpace.h"

#include "PdfWriter.h"

uint32_t CColorSpace::WriteBody() {
  m_offset = m_writer->Printf("%u 0 obj", m_number);
  m_writer->WriteString("\n");
  m_writer->WriteString("[");
  m_writer->Printf("/%s/%s", "Pattern", "DeviceRGB");
  m_writer->WriteString("]");
  m_writer->WriteString("\n");
  m_writer->WriteString("endobj");
  m_writer->WriteString("\n");
  return m_offset;
}
