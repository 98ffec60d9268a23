// CImage: an image XObject made from a GDI bitmap (1, 2, 4, 8, 16, 24 or 32 bits per pixel),
// with its compressed samples, an optional palette stream and the mask and decode entries the
// drawing operations ask for.
//
// The page writer numbers the image, hands it the option record and the bitmap
// (SetImageData), makes the palette stream with the next number when NeedsPaletteObject says
// so, and writes both at the end of the page (WriteBody, then WritePalette).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "PdfObject.h"

// Option bits of ImageOptions::flags.
enum PdfImageOption : uint32_t {
  kImageOptionDecode = 0x1,        // write /Decode from the decode values
  kImageOptionImageMask = 0x2,     // a stencil: /ImageMask true
  kImageOptionKeepAsMask = 0x4,    // kept by the page writer as the mask of the next image
  kImageOptionColorKeyMask = 0x8,  // colour-key /Mask: the white (or all-ones) sample value
  kImageOptionExplicitMask = 0x10, // /Mask naming the image of the mask number
  kImageOptionWhiteMask = 0x20,    // an 8- or 24-bit image becomes a 1-bit mask of its white pixels
  kImageOptionPlaced = 0x40,       // used by the page writer when placing the image
  // The source's colours inverted (NOT source): a direct-colour image decodes each component
  // from 1 to 0, an indexed image takes the inverted colours of its palette. Not for a stencil,
  // which keeps its decode values.
  kImageOptionInvert = 0x80,
};

// What the drawing operations tell about an image besides its bitmap.
struct ImageOptions {
  uint32_t flags = 0;
  COLORREF color = 0;        // combined by OR into every pixel of a 24-bit image; 0 = none
  int32_t decode[8] = {};    // the /Decode numbers, one per palette entry
};

// Colour space codes, shared with the resource and page writers.
enum PdfColorSpaceCode : uint32_t {
  kPdfColorSpaceUnknown = 0,
  kPdfColorSpaceDeviceGray = 1,
  kPdfColorSpaceDeviceRGB = 2,
  kPdfColorSpaceDeviceCMYK = 3,
  kPdfColorSpaceCalGray = 4,
  kPdfColorSpaceCalRGB = 5,
  kPdfColorSpaceLab = 6,
  kPdfColorSpaceICCBased = 7,
  kPdfColorSpaceIndexed = 8,
  kPdfColorSpacePattern = 9,
  kPdfColorSpaceSeparation = 10,
  kPdfColorSpaceDeviceN = 11,
};
// The PDF name of a colour space code; "Unknown" for a code beyond the table.
const char* PdfColorSpaceName(uint32_t code);

class CImage : public CPdfStream {
 public:
  CImage() = default;
  CImage(CPdfWriter* writer, uint32_t objectNumber) : CPdfStream(writer, objectNumber) {}

  // The image is named "Im" n in resources and content; -1 until set.
  void SetIndex(int32_t index) { m_index = index; }
  int32_t GetIndex() const { return m_index; }
  // The 16 bytes that identify the bitmap for reuse; ignored for null.
  void SetDigest(const uint8_t digest[16]);
  const uint8_t* GetDigest() const { return m_digest; }
  void SetMaskNumber(uint32_t objectNumber) { m_maskNumber = objectNumber; }
  uint32_t GetMaskNumber() const { return m_maskNumber; }
  void SetOptions(const ImageOptions& options);
  const ImageOptions& GetOptions() const { return m_options; }
  // Convert the samples and the palette to grey (set before SetImageData).
  void SetGrey(bool grey) { m_grey = grey; }
  // The 24-bit pixels come in red-green-blue order, as the job's bitmaps hold them (the
  // record stream turns GDI's blue-green-red rows around); GDI bitmaps and brush patterns keep
  // blue-green-red. Set before SetImageData.
  void SetRgbPixels(bool rgb) { m_rgbPixels = rgb; }

  // Converts and stores the samples and the palette and chooses colour space, depth and
  // filters. palette: the RGBQUAD colour table (for BI_BITFIELDS the three masks), or null.
  // Answers the procedure-set bit of the colour space (kProcSetImageB grey, kProcSetImageI
  // indexed, kProcSetImageC otherwise), or 0 when the image cannot be made: no header or
  // bits, a size out of range, compressed samples other than bit fields, an indexed image
  // without a palette, or no memory. The caller drops an image that answered 0.
  uint16_t SetImageData(const BITMAPINFOHEADER* header, const uint8_t* bits, const RGBQUAD* palette);
  // Encodes the samples through the filters, once: the page keeps an image's encoded bytes
  // until it ends, not its samples. False when they could not be encoded (WriteBody then
  // answers 0).
  bool EncodeSamples();

  bool NeedsPaletteObject() const { return !m_palette.empty() && !m_imageMask; }
  // (Re)creates the palette stream under that number.
  void MakePaletteObject(uint32_t objectNumber);
  uint32_t GetPaletteNumber() const { return m_paletteStream ? m_paletteStream->GetObjectNumber() : 0; }
  bool IsColor() const { return m_color; }

  uint32_t GetWidth() const { return m_width; }
  uint32_t GetHeight() const { return m_height; }
  uint32_t GetColorSpace() const { return m_colorSpace; }
  uint32_t GetBitsPerComponent() const { return m_bitsPerComponent; }
  bool IsImageMask() const { return m_imageMask; }
  uint32_t GetPaletteCount() const { return static_cast<uint32_t>(m_palette.size()); }

  // The image as an earlier page wrote it: this page names that object (the image's own number)
  // and writes nothing more at its end. color and procSet are what the written image had.
  void UseWritten(bool color, uint16_t procSet);
  bool IsWritten() const { return m_written; }
  // The procedure-set bit SetImageData answered (or UseWritten was given).
  uint16_t GetProcSet() const { return m_procSet; }
  void SetProcSet(uint16_t procSet) { m_procSet = procSet; }
  // The key by which later pages find this image written (its content and form); none by
  // default, and then the image is never shared beyond its page.
  void SetShareKey(const uint8_t key[16]);
  const uint8_t* GetShareKey() const { return m_hasShareKey ? m_shareKey : nullptr; }

  // The image dictionary and its samples; the offset of the first byte, 0 when the samples
  // could not be encoded (nothing is written then).
  uint32_t WriteBody() override;
  // The palette stream (red, green, blue per entry); 0 without one.
  uint32_t WritePalette();

 private:
  void WriteColorSpace();
  void WriteColorKeyMask();
  void WriteDecode();
  // The inversion option of a direct-colour image, written as its /Decode.
  bool InvertsByDecode() const;
  void WriteInvertingDecode();

  int32_t m_index = -1;
  uint8_t m_digest[16] = {};
  uint32_t m_maskNumber = 0;
  ImageOptions m_options;
  bool m_imageMask = false;
  bool m_grey = false;
  bool m_rgbPixels = false;
  bool m_color = false;
  bool m_encoded = false;
  bool m_written = false;
  bool m_hasShareKey = false;
  uint16_t m_procSet = 0;
  uint8_t m_shareKey[16] = {};
  uint32_t m_width = 0, m_height = 0;
  uint32_t m_colorSpace = kPdfColorSpaceUnknown;
  uint32_t m_bitsPerComponent = 0;
  std::vector<RGBQUAD> m_palette;
  std::unique_ptr<CPdfStream> m_paletteStream;
};
