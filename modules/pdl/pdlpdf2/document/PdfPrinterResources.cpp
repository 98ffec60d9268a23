// The resource objects of a page made by CPdfPageLevel: images (shared within the page by the
// MD5 digest of their bitmap and options), the masks kept for the next image, tiling patterns
// from brushes, and ExtGStates (shared by the digest of their opacities and blend mode, within
// the page and with the pages after the one that wrote it). Each is numbered when made, named
// in the page's resource dictionary and written at the end of the page.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "CipherPrimitives.h"
#include "PdfColorSpace.h"
#include "PdfImage.h"
#include "PdfPageTree.h"
#include "PdfPattern.h"
#include "PdfPrinter.h"
#include "PdfTextPiece.h"
#include "PdfWriter.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjBrush.h"

namespace {

// The pattern tile's pixels are three times the page unit.
constexpr double kPatternScale = 72.0 * 3;

void Md5Put(Md5Context* md5, uint64_t value, int bytes) {
  uint8_t le[8];
  for (int i = 0; i < bytes; ++i) le[i] = static_cast<uint8_t>(value >> (8 * i));
  Md5Update(md5, le, static_cast<uint32_t>(bytes));
}

// The bytes of the bitmap's samples: the header's image size, or for an uncompressed bitmap
// that leaves it 0 the size of its rows, so that such bitmaps are told apart by their pixels.
uint64_t SampleBytes(const BITMAPINFOHEADER& header) {
  if (header.biSizeImage != 0) return header.biSizeImage;
  if (header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS) return 0;
  const uint64_t width = header.biWidth > 0 ? static_cast<uint64_t>(header.biWidth) : 0;
  const uint64_t height = header.biHeight < 0 ? 0ull - static_cast<int64_t>(header.biHeight)
                                              : static_cast<uint64_t>(header.biHeight);
  return (width * header.biBitCount + 31) / 32 * 4 * height;
}

// The colour-table entries read: those the header says are used, at most 2^bitcount.
uint32_t TableEntries(const BITMAPINFOHEADER& header) {
  if (header.biBitCount > 8) return 0;
  const uint32_t full = 1u << header.biBitCount;
  return header.biClrUsed != 0 && header.biClrUsed < full ? header.biClrUsed : full;
}

void PutLe(uint8_t* out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The bytes a bitmap with its options is identified by: sizes, depth, image size, samples,
// colour table, and the count of the option bits 0-6 with the colour that follows them. These
// bytes, in this order, are what the digest is taken of. The fixed parts are laid out here;
// the samples and table are read where they are.
struct DigestInput {
  DigestInput(const BITMAPINFOHEADER& header, const uint8_t* bits, const RGBQUAD* colors, const ImageOptions* options)
      : samples(bits), sampleBytes(bits ? SampleBytes(header) : 0),
        table(reinterpret_cast<const uint8_t*>(colors)), tableBytes(colors ? uint64_t{TableEntries(header)} * 4 : 0),
        tailBytes(options ? 6 : 0) {
    PutLe(head, static_cast<uint32_t>(header.biWidth), 4);
    PutLe(head + 4, static_cast<uint32_t>(header.biHeight), 4);
    PutLe(head + 8, header.biBitCount, 2);
    PutLe(head + 10, header.biSizeImage, 4);
    if (options) {
      PutLe(tail, static_cast<uint32_t>(__builtin_popcount(options->flags & 0x7F)), 2);
      PutLe(tail + 2, options->color, 4);
    }
  }
  uint64_t Size() const { return sizeof head + sampleBytes + tableBytes + tailBytes; }
  // Whether a copy holds these bytes, compared where they are.
  bool SameAs(const std::vector<uint8_t>& copy) const {
    if (copy.size() != Size()) return false;
    const uint8_t* at = copy.data();
    const auto same = [&at](const uint8_t* part, uint64_t n) {
      const bool equal = n == 0 || std::memcmp(at, part, static_cast<size_t>(n)) == 0;
      at += n;
      return equal;
    };
    return same(head, sizeof head) && same(samples, sampleBytes) && same(table, tableBytes) && same(tail, tailBytes);
  }
  // A copy of the bytes; false when it cannot be held.
  bool CopyTo(std::vector<uint8_t>* out) const {
    try {
      out->assign(head, head + sizeof head);
      if (sampleBytes) out->insert(out->end(), samples, samples + sampleBytes);
      if (tableBytes) out->insert(out->end(), table, table + tableBytes);
      out->insert(out->end(), tail, tail + tailBytes);
    } catch (const std::bad_alloc&) {
      return false;
    } catch (const std::length_error&) {
      return false;
    }
    return true;
  }
  // The digest of the bytes.
  void Digest(uint8_t digest[16]) const {
    Md5Context md5;
    Md5Init(&md5);
    Md5Update(&md5, head, sizeof head);
    // Md5Update takes 32-bit counts.
    for (const auto& [part, n] : {std::pair{samples, sampleBytes}, std::pair{table, tableBytes}}) {
      for (uint64_t at = 0; at < n;) {
        const uint32_t step = n - at > 0x40000000u ? 0x40000000u : static_cast<uint32_t>(n - at);
        Md5Update(&md5, part + at, step);
        at += step;
      }
    }
    Md5Update(&md5, tail, static_cast<uint32_t>(tailBytes));
    Md5Final(digest, &md5);
  }

  uint8_t head[14];
  const uint8_t* samples;
  uint64_t sampleBytes;
  const uint8_t* table;
  uint64_t tableBytes;
  uint8_t tail[6] = {};
  uint64_t tailBytes;
};

// The recently digested bitmaps kept (a page's tiles, stencils and pictures), the largest
// kept and the most kept in all: bounds on the copies' memory.
constexpr size_t kDigestedKept = 32;
constexpr size_t kDigestedMaxBytes = size_t{4} << 20;
constexpr size_t kDigestedTotalBytes = size_t{8} << 20;

// The key by which an image is found again on later pages: the digest of its bitmap with
// everything else that shapes the written image: every option bit but the placement, the
// colour, the decode values, the mask image's number, grey output and the pixel order.
void ComputeShareKey(const uint8_t digest[16], const ImageOptions& options, uint32_t maskNumber, bool grey,
                     bool rgbPixels, uint8_t key[16]) {
  Md5Context md5;
  Md5Init(&md5);
  Md5Update(&md5, digest, 16);
  Md5Put(&md5, options.flags & ~uint32_t{kImageOptionPlaced}, 4);
  Md5Put(&md5, options.color, 4);
  for (int32_t value : options.decode) Md5Put(&md5, static_cast<uint32_t>(value), 4);
  Md5Put(&md5, maskNumber, 4);
  Md5Put(&md5, (grey ? 1u : 0u) | (rgbPixels ? 2u : 0u), 1);
  Md5Final(key, &md5);
}

}  // namespace

// A new entry of the page's image list under the object number given, with its digest, form
// and mask.
CImage* CPdfPageLevel::AppendImage(uint32_t objectNumber, const uint8_t* digest, const ImageOptions& options,
                                 uint32_t maskNumber) {
  std::unique_ptr<CImage> made(new (std::nothrow) CImage(Writer(), objectNumber));
  if (!made) return nullptr;
  try {
    m_images.push_back(std::move(made));
  } catch (const std::bad_alloc&) {
    FailDocument("CPdfPrinter::AddImage", "out of memory for the resource list");
    return nullptr;
  }
  CImage* image = m_images.back().get();
  image->SetIndex(static_cast<int32_t>(m_images.size()));
  image->SetDigest(digest);
  image->SetMaskNumber(maskNumber);
  image->SetOptions(options);
  return image;
}

CImage* CPdfPageLevel::AddImage(const BITMAPINFOHEADER* header, const uint8_t* bits, const RGBQUAD* colors,
                              const ImageOptions& options, const uint8_t* digest, uint32_t maskNumber,
                              bool pageResource, bool rgbPixels) {
  if (!m_page) return nullptr;
  CImage* image = AppendImage(NextObjectNumber(), digest, options, maskNumber);
  if (!image) return nullptr;
  image->SetGrey(IsGrayOutput());
  image->SetRgbPixels(rgbPixels);
  const uint16_t kind = image->SetImageData(header, bits, colors);
  if (kind == 0) {
    m_images.pop_back();
    return nullptr;
  }
  image->SetProcSet(kind);
  // Encoded at once: only the encoded bytes wait for the page's end (a failure is the
  // image's write's).
  image->EncodeSamples();
  MarkColorImage(image);
  if (image->NeedsPaletteObject()) image->MakePaletteObject(NextObjectNumber());
  if (pageResource)
    m_page->AddResource(static_cast<uint32_t>(image->GetIndex()), image->GetObjectNumber(), kPdfResourceXObject, kind);
  return image;
}

CImage* CPdfPageLevel::NewImage(CApiObjBitmap* bitmap, const ImageOptions* options, bool kept) {
  const BITMAPINFOHEADER* header = bitmap ? bitmap->GetInfoHeader() : nullptr;
  if (!m_page || !header) return nullptr;
  const uint8_t* bits = bitmap->GetBits();
  const RGBQUAD* colors = bitmap->GetColorTable();
  uint8_t digest[16];
  DigestBitmap(*header, bits, colors, options, digest, kept);
  // The digest counts the option bits but does not tell them apart, and leaves out the decode
  // values and the mask: the page's images are told apart by the whole form, as later pages'.
  const ImageOptions form = options ? *options : ImageOptions{};
  if (CImage* same = FindImage(digest, form)) return same;
  uint8_t key[16];
  ComputeShareKey(digest, form, m_maskImageNumber, IsGrayOutput(), true, key);
  CImage* image = AddImage(header, bits, colors, form, digest, m_maskImageNumber, true, true);
  if (image) image->SetShareKey(key);
  return image;
}

CImage* CPdfPageLevel::FindImage(const uint8_t digest[16], const ImageOptions& form) {
  if (!m_page) return nullptr;
  uint8_t key[16];
  ComputeShareKey(digest, form, m_maskImageNumber, IsGrayOutput(), true, key);
  for (const auto& image : m_images) {
    const uint8_t* other = image->GetShareKey();
    if (other && std::memcmp(other, key, sizeof key) == 0) return image.get();
  }
  for (const WrittenImage& written : m_writtenImages)
    if (std::memcmp(written.key, key, sizeof key) == 0) return UseWrittenImage(written, digest, form, m_maskImageNumber);
  return nullptr;
}

void CPdfPageLevel::DigestBitmap(const BITMAPINFOHEADER& header, const uint8_t* bits, const RGBQUAD* colors,
                               const ImageOptions* options, uint8_t digest[16], bool keep) {
  const DigestInput input(header, bits, colors, options);
  if (!keep) {
    input.Digest(digest);
    return;
  }
  for (size_t i = 0; i < m_digested.size(); ++i) {
    if (!input.SameAs(m_digested[i].input)) continue;
    std::memcpy(digest, m_digested[i].digest, 16);
    // The most recent first.
    std::rotate(m_digested.begin(), m_digested.begin() + static_cast<ptrdiff_t>(i),
                m_digested.begin() + static_cast<ptrdiff_t>(i + 1));
    return;
  }
  input.Digest(digest);
  if (input.Size() > kDigestedMaxBytes) return;
  DigestedBitmap kept;
  // Without memory for the copy the bitmap is not kept: digested again when drawn again.
  if (!input.CopyTo(&kept.input)) return;
  try {
    size_t held = kept.input.size();
    for (const DigestedBitmap& d : m_digested) held += d.input.size();
    while (!m_digested.empty() && (m_digested.size() >= kDigestedKept || held > kDigestedTotalBytes)) {
      held -= m_digested.back().input.size();
      m_digested.pop_back();
    }
    std::memcpy(kept.digest, digest, sizeof kept.digest);
    m_digested.insert(m_digested.begin(), std::move(kept));
  } catch (const std::bad_alloc&) {
    // Not kept: digested again when drawn again.
  }
}

CImage* CPdfPageLevel::UseWrittenImage(const WrittenImage& written, const uint8_t* digest, const ImageOptions& options,
                                     uint32_t maskNumber) {
  CImage* image = AppendImage(written.objectNumber, digest, options, maskNumber);
  if (!image) return nullptr;
  image->UseWritten(written.color, written.procSet);
  image->SetShareKey(written.key);
  MarkColorImage(image);
  m_page->AddResource(static_cast<uint32_t>(image->GetIndex()), image->GetObjectNumber(), kPdfResourceXObject,
                      written.procSet);
  return image;
}

void CPdfPageLevel::NoteWrittenImage(const CImage& image) {
  const uint8_t* key = image.GetShareKey();
  if (!key || image.IsWritten()) return;
  WrittenImage written{};
  std::memcpy(written.key, key, sizeof written.key);
  written.objectNumber = image.GetObjectNumber();
  written.procSet = image.GetProcSet();
  written.color = image.IsColor();
  try {
    m_writtenImages.push_back(written);
  } catch (const std::bad_alloc&) {
    // Not found again, the image is written again by the next page that draws it.
  }
}

// A bitmap the drawing operations made (a stencil, a mask): shared within the page and with
// later pages by its content and form alone.
CImage* CPdfPageLevel::NewBitmapImage(const BITMAPINFOHEADER* header, const uint8_t* bits, const RGBQUAD* colors,
                                    const ImageOptions* options) {
  const ImageOptions form = options ? *options : ImageOptions{};
  if (!m_page || !header) return AddImage(header, bits, colors, form, nullptr, m_maskImageNumber, true, false);
  uint8_t digest[16], key[16];
  DigestBitmap(*header, bits, colors, options, digest);
  ComputeShareKey(digest, form, m_maskImageNumber, IsGrayOutput(), false, key);
  for (const auto& image : m_images) {
    const uint8_t* other = image->GetShareKey();
    if (other && std::memcmp(other, key, sizeof key) == 0) return image.get();
  }
  for (const WrittenImage& written : m_writtenImages)
    if (std::memcmp(written.key, key, sizeof key) == 0) return UseWrittenImage(written, nullptr, form, m_maskImageNumber);
  CImage* image = AddImage(header, bits, colors, form, nullptr, m_maskImageNumber, true, false);
  if (image) image->SetShareKey(key);
  return image;
}

// The brush's pattern bitmap, named only in its pattern's resources.
CImage* CPdfPageLevel::NewBrushImage(CApiObjBrush* brush, uint32_t flags) {
  const BITMAPINFO* dib = brush ? brush->GetPatternDib() : nullptr;
  if (!dib) return nullptr;
  ImageOptions options;
  options.flags = flags;
  // A pattern brush's 24-bit pixels come red first, as the record stream turns a bitmap's rows.
  return AddImage(&dib->bmiHeader, brush->GetPatternBits(), brush->GetPatternColors(), options, nullptr, 0, false,
                  true);
}

CImage* CPdfPageLevel::PlaceImage(CImage* image, const float* matrix, const ImageOptions* options, bool ownLevel) {
  if (!image) return nullptr;
  const uint32_t flags = options ? options->flags : 0;
  if (flags & kImageOptionKeepAsMask) {
    m_maskImageNumber = image->GetObjectNumber();
    return image;
  }
  if (ownLevel) SaveState();
  if (matrix) ConcatMatrix(matrix);
  PdfTextPiece paint;
  m_page->Append(paint.Add("/Im").Int(image->GetIndex()).Add(" Do\n"));
  RestoreState();
  return image;
}

CImage* CPdfPageLevel::DrawImage(CApiObjBitmap* bitmap, const float* matrix, const ImageOptions* options) {
  const bool ownLevel = !(options && (options->flags & kImageOptionPlaced));
  return PlaceImage(NewImage(bitmap, options), matrix, options, ownLevel);
}

CImage* CPdfPageLevel::DrawComposedImage(CApiObjBitmap* bitmap, const float* matrix, const ImageOptions* options) {
  const bool ownLevel = !(options && (options->flags & kImageOptionPlaced));
  return PlaceImage(NewImage(bitmap, options, false), matrix, options, ownLevel);
}

CImage* CPdfPageLevel::DrawImageOfDigest(const uint8_t digest[16], const float* matrix, const ImageOptions* options) {
  const bool ownLevel = !(options && (options->flags & kImageOptionPlaced));
  CImage* image = FindImage(digest, options ? *options : ImageOptions{});
  return image ? PlaceImage(image, matrix, options, ownLevel) : nullptr;
}

CImage* CPdfPageLevel::DrawBitmap(const BITMAPINFOHEADER* header, const uint8_t* bits, const RGBQUAD* colors,
                                const float* matrix, const ImageOptions* options) {
  return PlaceImage(NewBitmapImage(header, bits, colors, options), matrix, options, true);
}

CPattern* CPdfPageLevel::NewPattern(CApiObjBrush* brush, bool coloured, bool brushImage) {
  const LOGBRUSH* logBrush = brush ? brush->GetLogBrush() : nullptr;
  if (!m_page || !logBrush) return nullptr;
  // The numbers the pattern takes are given back when an equal pattern serves instead.
  const uint32_t firstFree = m_document.GetLastObjectNumber();
  const size_t imagesBefore = m_images.size();
  std::unique_ptr<CPattern> made(new (std::nothrow) CPattern(Writer(), NextObjectNumber()));
  if (!made) return nullptr;
  try {
    m_patterns.push_back(std::move(made));
  } catch (const std::bad_alloc&) {
    FailDocument("CPdfPrinter::AddPattern", "out of memory for the resource list");
    return nullptr;
  }
  CPattern* pattern = m_patterns.back().get();
  pattern->SetIndex(static_cast<uint32_t>(m_patterns.size()));
  pattern->MakeResources(NextObjectNumber());
  pattern->SetGrey(IsGrayOutput());
  // Pattern space is the device's, y downwards from the printable area's top left (the page's
  // base translation), as GDI lays a brush from the surface's origin: the tile's first row (the
  // bottom row of a bottom-up DIB) lands at the bottom of each cell, as GDI paints it.
  const float xdpi = Settings().xdpi ? Settings().xdpi : 72, ydpi = Settings().ydpi ? Settings().ydpi : 72;
  const float* base = m_page->GetBaseMatrix();
  const float matrix[6] = {static_cast<float>(kPatternScale / xdpi), 0, 0, static_cast<float>(-kPatternScale / ydpi),
                           base[4], base[5]};
  pattern->SetMatrix(matrix);
  CImage* image = nullptr;
  uint8_t imageDigest[16] = {};
  if (logBrush->lbStyle == BS_DIBPATTERNPT) {
    image = NewBrushImage(brush, brushImage ? uint32_t{kImageOptionImageMask} : 0u);
    if (!image) {
      m_patterns.pop_back();
      return nullptr;
    }
    const BITMAPINFO* dib = brush->GetPatternDib();
    ImageOptions options;
    options.flags = brushImage ? uint32_t{kImageOptionImageMask} : 0u;
    if (dib) DigestBitmap(dib->bmiHeader, brush->GetPatternBits(), brush->GetPatternColors(), &options, imageDigest);
  }
  pattern->BuildContent(brush, image, coloured, brushImage);
  if (image) pattern->AddImageResource(static_cast<uint32_t>(image->GetIndex()), image->GetObjectNumber());

  // The tile's key: its content (which names the tile image), form and image, the brush's
  // own values and the output's colour mode.
  uint8_t key[16];
  {
    Md5Context md5;
    Md5Init(&md5);
    // The content without its last line, which names the tile image by its place in the page's
    // list (the image itself is keyed by its digest below).
    const CByteBuffer& content = pattern->GetData();
    uint32_t keyed = content.Size();
    if (image) {
      char line[32];
      const int n = std::snprintf(line, sizeof line, "/%s%d %s%s", "Im", image->GetIndex(), "Do", "\n");
      if (n > 0 && static_cast<uint32_t>(n) <= keyed) keyed -= static_cast<uint32_t>(n);
    }
    if (keyed) Md5Update(&md5, content.Data(), keyed);
    Md5Put(&md5, pattern->GetPaintType(), 4);
    for (int i = 0; i < 4; ++i) Md5Put(&md5, static_cast<uint32_t>(pattern->GetBBox()[i]), 4);
    for (float value : matrix) {
      uint32_t bits;
      std::memcpy(&bits, &value, sizeof bits);
      Md5Put(&md5, bits, 4);
    }
    Md5Put(&md5, logBrush->lbStyle, 4);
    Md5Put(&md5, logBrush->lbColor, 4);
    // A pattern brush's lbHatch is the handle of its bitmap, told apart by the image's digest.
    if (logBrush->lbStyle != BS_DIBPATTERNPT) Md5Put(&md5, static_cast<uint64_t>(logBrush->lbHatch), 8);
    Md5Put(&md5, (coloured ? 1u : 0u) | (brushImage ? 2u : 0u) | (IsGrayOutput() ? 4u : 0u) | (image ? 8u : 0u), 1);
    Md5Update(&md5, imageDigest, sizeof imageDigest);
    Md5Final(key, &md5);
  }
  const WrittenPattern* written = nullptr;
  CPattern* same = FindSamePattern(key, &written);
  if (same || written) {
    // What was made for this tile goes, and its numbers are free again: the equal pattern
    // serves.
    m_images.resize(imagesBefore);
    m_document.ReleaseObjectNumbers(firstFree);
    if (same) {
      m_patterns.pop_back();
      pattern = same;
    } else {
      std::unique_ptr<CPattern> entry(new (std::nothrow) CPattern(Writer(), written->objectNumber));
      if (!entry) {
        m_patterns.pop_back();
        return nullptr;
      }
      entry->SetIndex(pattern->GetIndex());
      entry->SetShareKey(key);
      entry->UseWritten();
      m_patterns.back() = std::move(entry);
      pattern = m_patterns.back().get();
      m_page->AddResource(pattern->GetIndex(), pattern->GetObjectNumber(), kPdfResourcePattern, 0);
    }
  } else {
    pattern->SetShareKey(key);
    m_page->AddResource(pattern->GetIndex(), pattern->GetObjectNumber(), kPdfResourcePattern, 0);
  }
  if (!coloured && !m_patternColorSpace) {
    m_patternColorSpace.reset(new (std::nothrow) CColorSpace(Writer(), NextObjectNumber()));
    if (m_patternColorSpace)
      m_page->AddResource(m_patternColorSpace->GetIndex(), m_patternColorSpace->GetObjectNumber(),
                          kPdfResourceColorSpace, 0);
  }
  return pattern;
}

CPattern* CPdfPageLevel::FindSamePattern(const uint8_t key[16], const WrittenPattern** written) {
  *written = nullptr;
  for (size_t i = 0; i + 1 < m_patterns.size(); ++i) {
    const uint8_t* other = m_patterns[i]->GetShareKey();
    if (other && std::memcmp(other, key, 16) == 0) return m_patterns[i].get();
  }
  for (const WrittenPattern& w : m_writtenPatterns)
    if (std::memcmp(w.key, key, sizeof w.key) == 0) *written = &w;
  return nullptr;
}

void CPdfPageLevel::NoteWrittenPattern(const CPattern& pattern) {
  const uint8_t* key = pattern.GetShareKey();
  if (!key || pattern.IsWritten()) return;
  WrittenPattern written{};
  std::memcpy(written.key, key, sizeof written.key);
  written.objectNumber = pattern.GetObjectNumber();
  try {
    m_writtenPatterns.push_back(written);
  } catch (const std::bad_alloc&) {
    // Not found again, the pattern is written again by the next page that uses it.
  }
}

CPattern* CPdfPageLevel::UsePattern(CApiObjBrush* brush, bool coloured, bool brushImage) {
  CPattern* pattern = NewPattern(brush, coloured, brushImage);
  if (!pattern) return nullptr;
  if (coloured || !m_patternColorSpace) {
    m_page->Printf("/%s %s%s", "Pattern", "cs", "\n");
  } else {
    // A pattern painted in the brush's colour takes the colour before its name.
    const COLORREF color = brush->GetLogBrush()->lbColor;
    m_page->Printf("/%s%u %s%s", "Cs", m_patternColorSpace->GetIndex(), "cs", "\n");
    m_page->WriteNumber(GetRValue(color) / 255.0f, true, true);
    m_page->WriteNumber(GetGValue(color) / 255.0f, true, true);
    m_page->WriteNumber(GetBValue(color) / 255.0f, true, true);
  }
  PdfTextPiece select;
  m_page->Append(select.Add("/P").Int(static_cast<int>(pattern->GetIndex())).Add(" scn\n"));
  State().fillColor = -1;
  return pattern;
}

namespace {

// The digest of what an ExtGState holds: its opacities and blend mode.
void DigestExtGState(uint32_t strokeAlpha, uint32_t fillAlpha, const char* blendMode, uint8_t digest[16]) {
  Md5Context md5;
  Md5Init(&md5);
  Md5Put(&md5, strokeAlpha, 4);
  Md5Put(&md5, fillAlpha, 4);
  if (blendMode)
    Md5Update(&md5, reinterpret_cast<const uint8_t*>(blendMode), static_cast<uint32_t>(std::strlen(blendMode)));
  Md5Final(digest, &md5);
}

}  // namespace

CExtGState* CPdfPageLevel::NewExtGState(const PdfExtGStateParams& params, bool shared) {
  if (!m_page) return nullptr;
  uint8_t digest[16];
  DigestExtGState(static_cast<uint32_t>(params.strokeAlpha), static_cast<uint32_t>(params.fillAlpha), params.blendMode,
                  digest);
  // A state of its own has no key: no later request of the page finds it.
  if (shared)
    for (const auto& state : m_extGStates)
      if (std::memcmp(state->GetKey(), digest, sizeof digest) == 0) return state.get();
  // An equal state an earlier page wrote serves this page too (HideExtGState gives a state
  // of its own a number of its own before it changes).
  const WrittenExtGState* written = nullptr;
  for (const WrittenExtGState& w : m_writtenExtGStates)
    if (std::memcmp(w.key, digest, sizeof digest) == 0) written = &w;
  std::unique_ptr<CExtGState> made(new (std::nothrow) CExtGState());
  if (!made) return nullptr;
  try {
    m_extGStates.push_back(std::move(made));
  } catch (const std::bad_alloc&) {
    FailDocument("CPdfPrinter::AddExtGState", "out of memory for the resource list");
    return nullptr;
  }
  CExtGState* state = m_extGStates.back().get();
  state->SetWriter(Writer());
  state->SetObjectNumber(written ? written->objectNumber : NextObjectNumber());
  state->UseWritten(written != nullptr);
  state->SetIndex(static_cast<uint32_t>(m_extGStates.size()));
  if (shared) state->SetKey(digest);
  state->SetOpacity(static_cast<uint32_t>(params.fillAlpha), static_cast<uint32_t>(params.strokeAlpha));
  state->SetBlendMode(params.blendMode);
  m_page->AddResource(state->GetIndex(), state->GetObjectNumber(), kPdfResourceExtGState, 0);
  return state;
}

CExtGState* CPdfPageLevel::UseExtGState(const PdfExtGStateParams& params) {
  CExtGState* state = NewExtGState(params);
  PdfTextPiece use;
  if (state) m_page->Append(use.Add("/GS").Int(static_cast<int>(state->GetIndex())).Add(" gs\n"));
  return state;
}

CExtGState* CPdfPageLevel::UseOwnExtGState(const PdfExtGStateParams& params) {
  CExtGState* state = NewExtGState(params, false);
  PdfTextPiece use;
  if (state) m_page->Append(use.Add("/GS").Int(static_cast<int>(state->GetIndex())).Add(" gs\n"));
  return state;
}

void CPdfPageLevel::HideExtGState(CExtGState* state) {
  if (!state || !m_page) return;
  if (state->IsWritten()) {
    // The object an earlier page wrote stays as it is: this page's name goes to a new one.
    PdfResourceEntry* entry =
        m_page->AddResource(state->GetIndex(), state->GetObjectNumber(), kPdfResourceExtGState, 0);
    if (!entry) {
      FailDocument("CPdfPrinter::HideExtGState", "out of memory for the resource list");
      return;
    }
    state->SetObjectNumber(NextObjectNumber());
    state->UseWritten(false);
    entry->objectNumber = state->GetObjectNumber();
  }
  state->SetOpacity(0, 0);
}

void CPdfPageLevel::NoteWrittenExtGState(const CExtGState& state) {
  WrittenExtGState written{};
  DigestExtGState(state.GetStrokeOpacity(), state.GetFillOpacity(), state.GetBlendMode(), written.key);
  for (const WrittenExtGState& w : m_writtenExtGStates)
    if (std::memcmp(w.key, written.key, sizeof w.key) == 0) return;
  written.objectNumber = state.GetObjectNumber();
  try {
    m_writtenExtGStates.push_back(written);
  } catch (const std::bad_alloc&) {
    // Not found again, the state is written again by the next page that uses it.
  }
}

void CPdfPageLevel::PaintPaperUnderPage() {
  CContent* content = m_page ? m_page->GetContent() : nullptr;
  if (!content || m_paperPainted) return;
  // In default space, before the base matrix: a square larger than any paper.
  static const char kPaper[] = "q\n1 g\n-10000 -10000 30000 30000 re\nf\nQ\n";
  if (content->PrependBytes(kPaper, sizeof kPaper - 1) == 0) {
    FailDocument("CPdfPrinter::PaintPaperUnderPage", "out of memory for the page's content");
    return;
  }
  m_paperPainted = true;
}

uint32_t CPdfPageLevel::GetContentLength() const {
  const CContent* content = m_page ? m_page->GetContent() : nullptr;
  return content ? content->GetLength() : 0;
}
