#include "PdfImage.h"

#include <climits>
#include <cstring>
#include <new>

#include "PdfImagePixels.h"
#include "PdfPageTree.h"
#include "PdfWriter.h"
#include "printerdata/DebugMessage.h"

const char* PdfColorSpaceName(uint32_t code) {
  static const char* const kNames[] = {"Unknown", "DeviceGray", "DeviceRGB", "DeviceCMYK", "CalGray",    "CalRGB",
                                       "Lab",     "ICCBased",   "Indexed",   "Pattern",    "Separation", "DeviceN"};
  return code < sizeof kNames / sizeof kNames[0] ? kNames[code] : kNames[0];
}

void CImage::SetDigest(const uint8_t digest[16]) {
  if (digest) std::memcpy(m_digest, digest, sizeof m_digest);
}

void CImage::UseWritten(bool color, uint16_t procSet) {
  m_written = true;
  m_color = color;
  m_procSet = procSet;
}

void CImage::SetShareKey(const uint8_t key[16]) {
  if (!key) return;
  std::memcpy(m_shareKey, key, sizeof m_shareKey);
  m_hasShareKey = true;
}

void CImage::SetOptions(const ImageOptions& options) {
  m_options = options;
  m_imageMask = (options.flags & kImageOptionImageMask) != 0;
}

uint16_t CImage::SetImageData(const BITMAPINFOHEADER* header, const uint8_t* bits, const RGBQUAD* palette) {
  if (!header || !bits || header->biWidth <= 0 || header->biHeight == 0 || header->biHeight == INT_MIN) return 0;
  // Top-down bitmaps (negative height) keep their row order like bottom-up ones.
  const uint32_t width = static_cast<uint32_t>(header->biWidth);
  const uint32_t height = static_cast<uint32_t>(header->biHeight < 0 ? -header->biHeight : header->biHeight);

  pdfimage::Bitmap source{header, bits, palette, m_rgbPixels};
  pdfimage::WhiteMask mask;
  if ((m_options.flags & kImageOptionWhiteMask) && (header->biBitCount == 8 || header->biBitCount == 24) &&
      header->biCompression == BI_RGB && pdfimage::MakeWhiteMask(source, width, height, &mask))
    source = {&mask.header, mask.bits.data(), mask.palette};

  // Only bit-field pixels may arrive compressed: run-length or JPEG data read as rows would
  // be read past their end.
  const uint32_t bitCount = source.header->biBitCount;
  const uint32_t compression = source.header->biCompression;
  const bool masked = bitCount == 16 || bitCount == 32;
  if (compression != BI_RGB && !(masked && compression == BI_BITFIELDS)) return 0;

  uint32_t colorSpace;
  uint16_t procSet;
  switch (bitCount) {
    case 1:
      colorSpace = source.header->biClrUsed == 0 ? kPdfColorSpaceDeviceGray : kPdfColorSpaceIndexed;
      break;
    case 2:
    case 4:
    case 8: colorSpace = kPdfColorSpaceIndexed; break;
    case 16:
    case 24:
    case 32: colorSpace = kPdfColorSpaceDeviceRGB; break;
    default: return 0;
  }
  procSet = colorSpace == kPdfColorSpaceDeviceGray ? kProcSetImageB
            : colorSpace == kPdfColorSpaceIndexed  ? kProcSetImageI
                                                   : kProcSetImageC;
  // An indexed image without its lookup table cannot be read; a stencil needs none.
  if (colorSpace == kPdfColorSpaceIndexed && !source.palette && !m_imageMask) return 0;

  // The samples are converted straight into the stream's data.
  m_data->Reset();
  m_length = 0;
  m_filterCount = 0;
  m_encoded = false;
  pdfimage::Samples samples(m_data.get());
  bool converted = bitCount <= 8    ? pdfimage::ConvertIndexed(source, width, height, &samples)
                   : bitCount == 24 ? pdfimage::Convert24(source, width, height, m_options.color, m_grey, &samples)
                                    : pdfimage::ConvertMasked(source, width, height, m_grey, &samples);
  if (!converted || samples.size == 0) return 0;

  std::vector<RGBQUAD> entries;
  if (bitCount <= 8 && source.palette) {
    // The table holds the header's colours-used entries when that is set: copy no more, and
    // leave the indices beyond it black.
    const uint32_t count = 1u << bitCount;
    const uint32_t available = source.header->biClrUsed && source.header->biClrUsed < count ? source.header->biClrUsed : count;
    try {
      entries.assign(count, RGBQUAD{0, 0, 0, 0});
    } catch (const std::bad_alloc&) {
      debugmsg::Failure("CImage::SetImageData", "out of memory for the image's palette");
      return 0;
    }
    std::memcpy(entries.data(), source.palette, available * sizeof(RGBQUAD));
    const bool invert = (m_options.flags & kImageOptionInvert) && !m_imageMask;
    for (RGBQUAD& e : entries) {
      if (invert) e = RGBQUAD{static_cast<BYTE>(255 - e.rgbBlue), static_cast<BYTE>(255 - e.rgbGreen),
                              static_cast<BYTE>(255 - e.rgbRed), 0};
      if (m_grey) {
        e.rgbRed = e.rgbGreen = e.rgbBlue = pdfimage::GreyOf(e.rgbRed, e.rgbGreen, e.rgbBlue);
      } else if (e.rgbRed != e.rgbGreen || e.rgbGreen != e.rgbBlue) {
        samples.color = true;
      }
    }
  }

  m_length = static_cast<uint32_t>(samples.size);
  m_palette = std::move(entries);
  m_paletteStream.reset();
  m_color = samples.color;
  m_width = width;
  m_height = height;
  m_colorSpace = colorSpace;
  m_bitsPerComponent = bitCount > 8 ? 8 : bitCount;
  if (bitCount <= 8) {
    AddFilter(kPdfFilterRunLength);
    AddFilter(kPdfFilterFlate);
  } else {
    AddFilter(bitCount == 16 ? kPdfFilterFlate : kPdfFilterDct);
  }
  return procSet;
}

void CImage::MakePaletteObject(uint32_t objectNumber) {
  m_paletteStream.reset(new (std::nothrow) CPdfStream(m_writer, objectNumber));
}

uint32_t CImage::WritePalette() {
  if (!m_paletteStream) return 0;
  if (m_paletteStream->GetLength() == 0) {
    for (const RGBQUAD& e : m_palette) {
      const uint8_t rgb[3] = {e.rgbRed, e.rgbGreen, e.rgbBlue};
      m_paletteStream->AppendBytes(rgb, sizeof rgb);
    }
  }
  return m_paletteStream->WriteBody();
}

void CImage::WriteColorSpace() {
  if (m_colorSpace != kPdfColorSpaceIndexed) {
    m_writer->Printf("/%s", PdfColorSpaceName(m_colorSpace));
    return;
  }
  m_writer->WriteString("[");
  m_writer->Printf("/%s/%s %d ", "Indexed", "DeviceRGB", static_cast<int>(m_palette.size()) - 1);
  if (m_paletteStream) m_writer->Printf("%d %s", static_cast<int>(m_paletteStream->GetObjectNumber()), "0 R");
  m_writer->WriteString("]");
}

// A colour-key mask takes out the samples whose every component is the highest value: one
// range per colour component.
void CImage::WriteColorKeyMask() {
  const char* range = m_bitsPerComponent == 1 ? "1 1" : m_bitsPerComponent == 8 ? "255 255" : nullptr;
  if (!range) return;
  const int components = m_colorSpace == kPdfColorSpaceDeviceRGB ? 3 : 1;
  m_writer->Printf("/%s", "Mask");
  m_writer->WriteString("[");
  for (int c = 0; c < components; ++c) m_writer->Printf(c ? " %s" : "%s", range);
  m_writer->WriteString("]");
}

// Every image that asks for /Decode has one component (stencil, grey or indexed), which takes
// exactly two numbers.
void CImage::WriteDecode() {
  if (!m_imageMask && m_colorSpace == kPdfColorSpaceDeviceRGB) return;
  m_writer->Printf("/%s", "Decode");
  m_writer->WriteString("[");
  m_writer->Printf("%d ", m_options.decode[0]);
  m_writer->Printf("%d", m_options.decode[1]);
  m_writer->WriteString("]");
}

bool CImage::InvertsByDecode() const {
  return (m_options.flags & kImageOptionInvert) && !m_imageMask &&
         (m_colorSpace == kPdfColorSpaceDeviceRGB || m_colorSpace == kPdfColorSpaceDeviceGray);
}

// Each component decoded from 1 to 0: the image's colours inverted.
void CImage::WriteInvertingDecode() {
  m_writer->Printf("/%s", "Decode");
  m_writer->WriteString(m_colorSpace == kPdfColorSpaceDeviceRGB ? "[1 0 1 0 1 0]" : "[1 0]");
}

bool CImage::EncodeSamples() {
  // The samples are encoded once: an image written again (reused on a later page) must not
  // pass its encoded bytes through the filters a second time.
  if (m_encoded) return true;
  const PdfImageParams params{m_width, m_height};
  if (WriteStreamData(&params) == 0) return false;
  m_encoded = true;
  return true;
}

uint32_t CImage::WriteBody() {
  if (!EncodeSamples()) return 0;
  uint32_t offset = WriteObjectHeader();
  WriteNameEntry("Subtype", "Image");
  WriteLengthAndFilter();
  if (m_imageMask) {
    m_writer->Printf("/%s %s", "ImageMask", "true");
  } else {
    m_writer->Printf("/%s %d", "BitsPerComponent", static_cast<int>(m_bitsPerComponent));
    m_writer->Printf("/%s", "ColorSpace");
    WriteColorSpace();
    // Both mask kinds would repeat the key: the mask image, when there is one, wins.
    if ((m_options.flags & kImageOptionExplicitMask) && m_maskNumber != 0)
      m_writer->Printf("/%s %d %s", "Mask", static_cast<int>(m_maskNumber), "0 R");
    else if (m_options.flags & kImageOptionColorKeyMask)
      WriteColorKeyMask();
  }
  if (m_options.flags & kImageOptionDecode)
    WriteDecode();
  else if (InvertsByDecode())
    WriteInvertingDecode();
  m_writer->Printf("/%s %d", "Width", static_cast<int>(m_width));
  m_writer->Printf("/%s %d", "Height", static_cast<int>(m_height));
  WriteNameEntry("Type", "XObject");
  BeginData();
  m_writer->WriteStreamData(m_data->Data(), m_data->Size(), m_number, 0, false);
  EndData();
  WriteObjectTrailer();
  return offset;
}
