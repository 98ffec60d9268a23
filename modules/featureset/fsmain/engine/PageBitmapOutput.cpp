// The main feature set: the page bitmap output. In raster mode the render filter draws every
// operation into the job's page bitmap; a finished sheet goes to the PDL module as blits (in
// bands of at most 256 rows) and, when the setup asks for it, into a BMP file per sheet.
#include "engine/MainFeatureSet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fsmain/DriverSettingsLayout.h"
#include "pdlkit/ApiPDL.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModelRecordLayout.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiRenderFilter.h"

namespace {

constexpr int32_t kBandRows = 256;
constexpr uint32_t kSourceCopy = 0xCC0020;  // SRCCOPY
constexpr uint8_t kWhite = 0xFF;
constexpr uint8_t kWhite4 = 0x77;  // the 4-bit page's background: entry 7 in both pixels of a byte
constexpr char kPageFileFormat[] = "%spage%03d.bmp";

// Rows of a page bitmap as it is stored: the height without the top-down sign.
int32_t RowsOf(const BITMAPINFOHEADER& h) { return h.biHeight < 0 ? -h.biHeight : h.biHeight; }

// A blit record of rows [top, top + rows) of the page; all other fields zero.
BitBltOp PageBlit(CApiPrintJob* job, CApiObjBitmap* source, int32_t width, int32_t top, int32_t rows,
                  int32_t sourceTop) {
  BitBltOp op{};
  op.target = job->GetPageSurface();
  op.source = source;
  op.targetX = 0;
  op.targetY = top;
  op.targetWidth = width;
  op.targetHeight = rows;
  op.sourceX = 0;
  op.sourceY = sourceTop;
  op.foregroundRop = kSourceCopy;
  return op;
}

// A 1-bit bitmap of the job for a band of the page (entry 0 black, entry 1 white), owned by
// the caller; null when the job gives none.
CApiObjBitmap* MakeBandBitmap(CApiPrintJob* job, int32_t width, int32_t rows) {
  CApiObjBitmap* band = job ? job->CreateBitmap(false) : nullptr;
  if (!band) return nullptr;
  BITMAPINFOHEADER* h = band->GetInfoHeader();
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biWidth = width;
  h->biHeight = rows;
  h->biPlanes = 1;
  h->biBitCount = 1;
  h->biCompression = BI_RGB;
  h->biClrUsed = 2;
  h->biClrImportant = 0;
  h->biSizeImage = (static_cast<uint32_t>(width) + 31) / 32 * 4 * static_cast<uint32_t>(rows);
  RGBQUAD* colours = band->GetColorTable();
  colours[0] = RGBQUAD{0, 0, 0, 0};
  colours[1] = RGBQUAD{255, 255, 255, 0};
  band->CreateDib(nullptr);
  return band;
}

// Colour-table entries written to a BMP file: biClrUsed, or the whole table of a palette
// format that leaves biClrUsed 0 (readers then expect 2 to the bit count entries).
uint32_t FileColourEntries(const BITMAPINFOHEADER& h) {
  if (h.biClrUsed) return h.biClrUsed;
  return h.biBitCount >= 1 && h.biBitCount <= 8 ? 1u << h.biBitCount : 0;
}

// The name of page file n in the folder; false when it would not fit.
bool PageFileName(const char* folder, int n, char (&name)[MAX_PATH]) {
  const int length = std::snprintf(name, sizeof name, kPageFileFormat, folder, n);
  return length > 0 && static_cast<size_t>(length) < sizeof name;
}

bool WriteAt(HANDLE file, LONG offset, const void* data, DWORD size) {
  DWORD written = 0;
  return SetFilePointer(file, offset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
         WriteFile(file, data, size, &written, nullptr) && written == size;
}

// A band of the page bitmap the PDL module could not take is missing from the page; the
// module keeps a write failure and answers it again when the page or document ends.
void ReportLostBand(int answer) {
  if (answer != 0) debugmsg::Failure("CMainFeatureSet::OutputPageBitmap", "the PDL module did not take a band");
}

}  // namespace

void CMainFeatureSet::ClearPageBitmap() {
  pageBitmapPending = pageSurface != nullptr;
  pageHasContent = false;
}

void CMainFeatureSet::PreparePageBitmap(bool readBySource) {
  if (!pageSurface) return;
  const bool drawnIntoBitmap = captureMask != 0 || previewWindow != nullptr;
  const bool wanted = readBySource ? pageBitmapPending || !pageSurface->GetBits() : pageBitmapPending && drawnIntoBitmap;
  if (!wanted) return;
  const BITMAPINFOHEADER* h = pageSurface->GetInfoHeader();
  // The job makes the page bitmap's object anew with each DEVMODE it applies, without
  // pixels: they are made here, so that the render filter has them to draw into.
  if (!pageSurface->GetBits() && h->biWidth && h->biHeight) pageSurface->CreateDib(nullptr);
  if (BYTE* bits = pageSurface->GetBits()) {
    if (h->biBitCount == 1 || h->biBitCount == 8 || h->biBitCount == 24)
      std::memset(bits, kWhite, h->biSizeImage);
    else if (h->biBitCount == 4)
      std::memset(bits, kWhite4, h->biSizeImage);
    pageBitmapPending = false;
  }
}

void CMainFeatureSet::OutputPageBitmap() {
  char fileName[MAX_PATH] = {};
  const bool writeFile = deletePreviewPages && PageFileName(previewFolder, previewPageNumber, fileName);

  if (pageSurface && captureMask && job) {
    PreparePageBitmap();
    const BITMAPINFOHEADER header = *pageSurface->GetInfoHeader();
    const uint32_t stride = pageSurface->GetStride();
    const int32_t height = RowsOf(header);
    BYTE* bits = pageSurface->GetBits();
    // A bitmap whose pixels do not cover its rows is not sent; the sheet stays pending and
    // the next output tries again.
    if (!bits || uint64_t{header.biSizeImage} < uint64_t{stride} * static_cast<uint64_t>(height)) return;

    CApiPrinterData* data = job->GetPrinterData();
    const ModelRecord* model = data ? data->GetModelInfo() : nullptr;
    const bool banded = modelrec::Value(model, modelrec::Model::FlagsA) & modelrec::ModelBit::ColourDevice;
    const bool singleBand = modelrec::Value(model, modelrec::Model::FlagsE) & modelrec::ModelBit::SingleRasterBand;
    if (banded || header.biBitCount > 1) {
      const int32_t width = header.biWidth;
      const uint32_t stride8 = (static_cast<uint32_t>(width) + 3) / 4 * 4;
      int32_t rows = 0;
      for (int32_t top = 0; top < height; top += rows) {
        rows = (top == 0 && singleBand) ? height : std::min(kBandRows, height - top);
        if (header.biBitCount == 8) {
          // A band goes out only as the render filter converted it: an unconverted band
          // would print as a black block.
          CApiObjBitmap* band = renderFilter ? MakeBandBitmap(job, width, rows) : nullptr;
          if (!band) continue;
          if (band->GetBits()) {
            BandConversion block{bits + uint64_t{stride8} * static_cast<uint64_t>(height - top - rows),
                                 band->GetBits(),
                                 8,
                                 1,
                                 width,
                                 rows,
                                 settings ? ReadField(settings, SETTINGS_FIELD(GrayscaleB)) : 0,
                                 settings ? ReadField(settings, SETTINGS_FIELD(GrayscaleA)) : 0};
            renderFilter->ConvertBand(&block);
            if (pdl) {
              BitBltOp op = PageBlit(job, band, width, top, rows, 0);
              ReportLostBand(pdl->BitBlt(1, &op));
            }
          }
          delete band;
        } else if (!previewWindow && pdl) {
          BitBltOp op = PageBlit(job, pageSurface, width, top, rows, top);
          ReportLostBand(pdl->BitBlt(1, &op));
        }
      }
    } else {
      OutputWholeBitmap(0, height);
    }
    if (writeFile) WriteBmpFile(fileName, pageSurface);
  }

  ++previewPageNumber;
  if (uint32_t* flags = job ? job->GetSheetFlags() : nullptr) *flags &= ~kSheetPending;
}

void CMainFeatureSet::OutputWholeBitmap(int firstRow, int rowCount) {
  if (previewWindow || !pdl || !pageSurface || !job) return;
  BitBltOp op = PageBlit(job, pageSurface, pageSurface->GetInfoHeader()->biWidth, firstRow, rowCount, firstRow);
  ReportLostBand(pdl->BitBlt(1, &op));
}

bool CMainFeatureSet::DeletePreviewPages() {
  if (!deletePreviewPages || previewFolder[0] == '\0') return false;
  // A new document numbers its files from 1 again, over the deleted ones.
  previewPageNumber = 1;
  for (int n = 1;; ++n) {
    char fileName[MAX_PATH];
    if (!PageFileName(previewFolder, n, fileName) || !DeleteFileA(fileName)) break;
  }
  return true;
}

bool WriteBmpFile(const char* fileName, CApiObjBitmap* bitmap) {
  if (!fileName || !bitmap || !bitmap->GetBits()) return false;
  const BITMAPINFOHEADER& source = *bitmap->GetInfoHeader();
  const uint32_t stride = bitmap->GetStride();
  const uint32_t entries = FileColourEntries(source);
  const uint64_t imageSize = uint64_t{stride} * static_cast<uint64_t>(RowsOf(source));
  const uint64_t offset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + 4ull * entries;
  if (entries > 256 || imageSize > source.biSizeImage || offset + imageSize > 0x7FFFFFFF) return false;

  BITMAPFILEHEADER fileHeader{};
  fileHeader.bfType = 0x4D42;  // "BM"
  fileHeader.bfSize = static_cast<DWORD>(offset + imageSize);
  fileHeader.bfOffBits = static_cast<DWORD>(offset);
  BITMAPINFOHEADER info{};
  info.biSize = sizeof(BITMAPINFOHEADER);
  info.biWidth = source.biWidth;
  info.biHeight = source.biHeight;
  info.biPlanes = source.biPlanes;
  info.biBitCount = source.biBitCount;
  info.biCompression = source.biCompression;
  info.biSizeImage = static_cast<DWORD>(imageSize);
  info.biXPelsPerMeter = source.biXPelsPerMeter;
  info.biYPelsPerMeter = source.biYPelsPerMeter;
  info.biClrUsed = source.biClrUsed;
  info.biClrImportant = source.biClrImportant;

  HANDLE file = CreateFileA(fileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool written =
      SetFilePointer(file, fileHeader.bfSize, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
      SetEndOfFile(file) && WriteAt(file, 0, &fileHeader, sizeof fileHeader) &&
      WriteAt(file, sizeof fileHeader, &info, sizeof info) &&
      (entries == 0 || WriteAt(file, sizeof fileHeader + sizeof info, bitmap->GetColorTable(),
                               static_cast<DWORD>(4 * entries))) &&
      WriteAt(file, static_cast<LONG>(offset), bitmap->GetBits(), static_cast<DWORD>(imageSize));
  CloseHandle(file);
  return written;
}
