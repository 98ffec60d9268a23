// The state records that carry data rather than render state: bitmap heads and their bits,
// colour translations, escape data, font files and the page's property list. Every length
// and count a record gives is checked against the bytes the record really holds; a record
// that claims more is a broken record and ends the walk (result 0).
#include <algorithm>
#include <cstring>

#include "ddi/RecordHead.h"
#include "ddi/StateRecordLayout.h"
#include "job/ObjBitmap.h"
#include "job/ObjFont.h"
#include "userdriver/UserDriver.h"

namespace {

constexpr uint32_t kMaxPaletteBytes = CObjBitmap::kMaxColors * sizeof(RGBQUAD);

// Palette entries as the PDEV sends them (red in byte 0) to RGB quads (blue in byte 0).
void ConvertPaletteToRgbQuads(RGBQUAD* destination, const uint8_t* source, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i, source += 4) {
    destination[i].rgbBlue = source[2];
    destination[i].rgbGreen = source[1];
    destination[i].rgbRed = source[0];
    destination[i].rgbReserved = 0;
  }
}

uint32_t BitCountOf(uint32_t formatByte, uint32_t* compression) {
  switch (formatByte) {
    case 1: return 1;
    case 2: return 4;
    case 3: return 8;
    case 4: return 16;
    case 5: return 24;
    case 6: return 32;
    case 7: *compression = BI_RLE4; return 4;
    case 8: *compression = BI_RLE8; return 8;
    case 9: *compression = BI_JPEG; return 0;
    default: return 0;
  }
}

// The bitmap of the job's bitmap list with that id; null for 0, -1 and unknown ids.
CObjBitmap* ListedBitmap(CPrintJob* job, int32_t id) {
  if (id == 0 || id == -1) return nullptr;
  CObjArray<CObjBitmap>* list = job->GetBitmapList();
  for (int i = 0; i < list->GetCount(); ++i)
    if (list->GetAt(i)->GetId() == static_cast<uint32_t>(id)) return list->GetAt(i);
  return nullptr;
}

uint32_t ImageBytes(CObjBitmap* bitmap) {
  const int64_t height = bitmap->GetInfoHeader()->biHeight;
  const uint64_t size = uint64_t{bitmap->GetStride()} * static_cast<uint64_t>(height < 0 ? -height : height);
  return size > UINT32_MAX ? 0 : static_cast<uint32_t>(size);
}

// A palette the head carries lies inside the record and fits the bitmap's colour table.
bool PaletteFits(const uint8_t* record) {
  const int32_t offset = ReadField(record, bmphead::PaletteReference);
  const uint32_t bytes = ReadField(record, bmphead::PaletteBytes);
  if (!offset || !bytes) return true;
  const uint32_t length = ReadField(record, rechead::Length);
  return offset >= static_cast<int32_t>(bmphead::kSize) && bytes <= kMaxPaletteBytes &&
         uint64_t{static_cast<uint32_t>(offset)} + bytes <= length;
}

}  // namespace

uint32_t CUserDriver::OnBitmapRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip) {
  uint32_t consumed = 0;
  const uint8_t* whole = AssembleRecord(job, record, available, &consumed, static_cast<uint32_t>(RecordType::BitmapHeader));
  if (!whole) return consumed;
  if (ReadField(whole, rechead::Length) < bmphead::kSize || !PaletteFits(whole)) return 0;
  if (ReadField(whole, bmphead::Id) == -1) return 0;
  if (!skip && !job->GetSkipOutput()) RealizeBitmap(job, whole);
  return consumed;
}

CObjBitmap* CUserDriver::RealizeBitmap(CPrintJob* job, const uint8_t* record) {
  const int32_t id = ReadField(record, bmphead::Id);
  CObjBitmap* bitmap = job->GetBitmapObject(id);
  if (!bitmap) return nullptr;
  bitmap->SetOwner(job, static_cast<uint32_t>(id));

  const uint32_t format = ReadField(record, bmphead::Format);
  BITMAPINFOHEADER* h = bitmap->GetInfoHeader();
  h->biWidth = ReadField(record, bmphead::Width);
  h->biHeight = ReadField(record, bmphead::Height);
  h->biPlanes = 1;
  uint32_t compression = (format & bmphead::kPaletteBitfields) ? BI_BITFIELDS : BI_RGB;
  h->biBitCount = static_cast<WORD>(BitCountOf(format & 0xFF, &compression));
  h->biCompression = compression;
  h->biSizeImage = ImageBytes(bitmap);

  const int32_t palette = ReadField(record, bmphead::PaletteReference);
  const uint32_t paletteBytes = ReadField(record, bmphead::PaletteBytes);
  if (palette == 0) return bitmap;
  if (paletteBytes) {
    const uint32_t count = paletteBytes / 4;
    const uint8_t* entries = record + palette;
    h->biClrUsed = count;
    if (format & bmphead::kPaletteBitfields) std::memcpy(bitmap->GetColorTable(), entries, count * 4);
    else ConvertPaletteToRgbQuads(bitmap->GetColorTable(), entries, count);
    return bitmap;
  }
  // No palette of its own: the field names the bitmap whose colour table this one shares.
  CApiObjBitmap* other = job->FindBitmap(palette);
  if (other && other != bitmap) {
    h->biClrUsed = other->GetInfoHeader()->biClrUsed;
    auto* known = dynamic_cast<CObjBitmap*>(other);
    const uint32_t tableBytes = known ? std::min(known->GetColorTableSize(), kMaxPaletteBytes)
                                      : std::min<uint32_t>(h->biClrUsed, CObjBitmap::kMaxColors) * 4;
    std::memcpy(bitmap->GetColorTable(), other->GetColorTable(), tableBytes);
  }
  return bitmap;
}

uint32_t CUserDriver::OnBitmapBitsRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip) {
  BitsTransferState* transfer = job->GetBitsTransfer();
  const bool continuing = job->GetAssemblyState()->pendingType == static_cast<uint32_t>(RecordType::BitmapBits);
  uint32_t headBytes = 0;
  uint32_t piece = 0;
  const uint8_t* data = record;
  if (!continuing) {
    *transfer = BitsTransferState{};
    if (available < bmpbits::kSize) return 0;
    const uint32_t length = ReadField(record, rechead::Length);
    const int32_t id = ReadField(record, bmpbits::Id);
    const uint32_t total = ReadField(record, bmpbits::DataLength);
    // The bits belong to this record: a count beyond its length would take the following
    // records for pixels.
    if (length < bmpbits::kSize || total > length - bmpbits::kSize || id == -1) return 0;
    CObjBitmap* bitmap = ListedBitmap(job, id);
    // While output is skipped the bitmap heads are not realised: their bits are passed over.
    if (!bitmap && !job->GetSkipOutput()) return 0;
    if (bitmap) {
      BITMAPINFOHEADER* h = bitmap->GetInfoHeader();
      if (h->biCompression == BI_JPEG && bitmap->GetBits()) {
        // The compressed block is sized by the image size when it is made: an earlier
        // block of another size is dropped rather than written past.
        const BITMAPINFOHEADER kept = *h;
        bitmap->Reset(0, 0, 0, 0);
        *h = kept;
      }
      h->biSizeImage = total;
    }
    transfer->bitmap = bitmap;
    transfer->total = total;
    transfer->received = 0;
    headBytes = bmpbits::kSize;
    data = record + bmpbits::kSize;
    piece = std::min(total, available - headBytes);
  } else {
    if (transfer->received > transfer->total) return 0;
    piece = std::min(available, transfer->total - transfer->received);
  }

  CObjBitmap* bitmap = transfer->bitmap;
  if (bitmap && !skip && piece) {
    if (bitmap->GetInfoHeader()->biCompression == BI_JPEG) {
      bitmap->AllocBits(data, piece, transfer->received);
    } else {
      const uint32_t image = ImageBytes(bitmap);
      const uint32_t fits = transfer->received < image ? std::min(piece, image - transfer->received) : 0;
      if (fits) bitmap->WriteBits(data, fits, transfer->received);
    }
  }
  transfer->received += piece;
  UpdateBitsTransfer(job, transfer);
  return piece + headBytes;
}

uint32_t CUserDriver::OnColorTableRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip) {
  uint32_t consumed = 0;
  const uint8_t* whole =
      AssembleRecord(job, record, available, &consumed, static_cast<uint32_t>(RecordType::ColorTranslation));
  if (!whole) return consumed;
  const uint32_t length = ReadField(whole, rechead::Length);
  if (length < xlaterec::kSize || ReadField(whole, xlaterec::EntryCount) * 4u > length - xlaterec::kSize) return 0;
  if (!skip && !job->GetSkipOutput()) RealizeColorTable(job, whole);
  return consumed;
}

bool CUserDriver::RealizeColorTable(CPrintJob* job, const uint8_t* record) {
  CApiObjBitmap* bitmap = job->FindBitmap(ReadField(record, xlaterec::Id));
  if (!bitmap) return false;
  // A translation may have more entries than a colour table holds (up to 65535): the
  // table keeps the first 256.
  const uint32_t count = std::min<uint32_t>(ReadField(record, xlaterec::EntryCount), CObjBitmap::kMaxColors);
  bitmap->GetInfoHeader()->biClrUsed = count;
  ConvertPaletteToRgbQuads(bitmap->GetColorTable(), record + xlaterec::kSize, count);
  bitmap->SetColorUsage(DIB_RGB_COLORS);
  return true;
}

// Escape data arrives in chunks that the PDEV never splits between buffers; one that is
// split all the same is collected like any other record instead of being read past the
// buffer's end.
uint32_t CUserDriver::OnEscapeRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip) {
  uint32_t consumed = 0;
  uint8_t* whole = AssembleRecord(job, record, available, &consumed, static_cast<uint32_t>(RecordType::EscapeData));
  if (!whole) return consumed;
  const uint32_t length = ReadField(whole, rechead::Length);
  if (length < escrec::kSize || ReadField(whole, escrec::ChunkBytes) > length - escrec::kSize) return 0;
  if (!skip && !job->GetSkipOutput())
    job->DispatchPassThrough(reinterpret_cast<PassThroughOp*>(whole + rechead::kSize));
  return consumed;
}

uint32_t CUserDriver::OnFontFileRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip) {
  uint32_t consumed = 0;
  const uint8_t* whole = AssembleRecord(job, record, available, &consumed, static_cast<uint32_t>(RecordType::FontFile));
  if (!whole) return consumed;
  const uint32_t length = ReadField(whole, rechead::Length);
  const uint32_t size = length >= fontfilerec::kSize ? ReadField(whole, fontfilerec::FileBytes) : 0;
  if (length < fontfilerec::kSize || size > length - fontfilerec::kSize) return 0;
  if (skip || job->GetSkipOutput()) return consumed;
  if (CObjFont* font = job->FindFont(ReadField(whole, fontfilerec::FontId))) {
    DownloadFontOp op{font, size, size ? whole + fontfilerec::kSize : nullptr};
    job->DispatchDownloadFont(&op);
  }
  return consumed;
}

uint32_t CUserDriver::OnPropertyRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool skip) {
  uint32_t consumed = 0;
  const uint8_t* whole =
      AssembleRecord(job, record, available, &consumed, static_cast<uint32_t>(RecordType::PageProperties));
  if (!whole) return consumed;
  const uint32_t length = ReadField(whole, rechead::Length);
  if (length < proprec::kSize) return 0;
  if (!skip && ReadField(whole, proprec::Tag) == proprec::kTag)
    job->GetPropertyList()->Parse(whole + proprec::kSize, length - proprec::kSize);
  return consumed;
}
