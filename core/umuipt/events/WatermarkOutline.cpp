#include "WatermarkOutline.h"

#include <cstring>
#include <string>
#include <vector>

#include "PrivateEscapeBlock.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrivateEscapeLayout.h"
#include "win/regions.h"

namespace watermark {
namespace {

constexpr int kTextHeight = 500;

struct FaceSearch {
  std::u16string face;
  BYTE exact = DEFAULT_CHARSET, last = DEFAULT_CHARSET;
  bool foundExact = false, any = false;
};

int CALLBACK FaceCharsetEnumProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM lParam) {
  auto* search = reinterpret_cast<FaceSearch*>(lParam);
  search->any = true;
  search->last = font->lfCharSet;
  if (search->face == font->lfFaceName) {
    search->exact = font->lfCharSet;
    search->foundExact = true;
  }
  return 1;
}

}  // namespace

BYTE GetCharsetOfFace(const char* face) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc || !face) {
    if (dc) DeleteDC(dc);
    return DEFAULT_CHARSET;
  }
  FaceSearch search;
  search.face.assign(face, face + std::strlen(face));
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  const size_t n = std::min<size_t>(search.face.size(), LF_FACESIZE - 1);
  std::memcpy(wanted.lfFaceName, search.face.c_str(), n * sizeof(WCHAR));
  EnumFontFamiliesExW(dc, &wanted, FaceCharsetEnumProc, reinterpret_cast<LPARAM>(&search), 0);
  DeleteDC(dc);
  if (search.foundExact) return search.exact;
  return search.any ? search.last : DEFAULT_CHARSET;
}

WatermarkText ReadWatermarkText(const void* record) {
  using TextField = decltype(watermarkblock::Text)::type;
  using FaceField = decltype(watermarkblock::FaceName)::type;
  WatermarkText read;
  char16_t text[sizeof(TextField) / sizeof(char16_t) + 1] = {};
  std::memcpy(text, FieldBytes(record, watermarkblock::Text), sizeof(TextField));
  read.text = text;
  char face[sizeof(FaceField) + 1] = {};
  std::memcpy(face, FieldText(record, watermarkblock::FaceName), sizeof(FaceField));
  read.face = face;
  read.style = ReadField(record, watermarkblock::Style);
  return read;
}

void SendWatermarkPathEscape(CPrinterData* pd, HDC hdc) {
  const auto* record = pd ? reinterpret_cast<const uint8_t*>(pd->FindDevModeRecord(watermarkblock::kId, 0)) : nullptr;
  if (!record || ReadField(record, watermarkblock::Enabled) == 0) return;
  const WatermarkText watermark = ReadWatermarkText(record);
  if (watermark.text.empty()) return;
  const WCHAR* text = reinterpret_cast<const WCHAR*>(watermark.text.c_str());
  const char* face = watermark.face.c_str();
  const uint32_t style = watermark.style;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return;
  std::u16string wideFace(face, face + std::strlen(face));
  const bool bold = style == watermarkblock::kStyleBold || style == watermarkblock::kStyleBoldItalic;
  const bool italic = style == watermarkblock::kStyleItalic || style == watermarkblock::kStyleBoldItalic;
  HFONT font = CreateFontW(kTextHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic, FALSE, FALSE,
                           GetCharsetOfFace(face), OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0,
                           wideFace.c_str());
  if (!font) {
    DeleteDC(dc);
    return;
  }
  HGDIOBJ previous = SelectObject(dc, font);
  const int length = static_cast<int>(std::u16string(text).size());
  SIZE extent{};
  GetTextExtentPoint32W(dc, text, length, &extent);
  const int mode = SetBkMode(dc, TRANSPARENT);
  const bool drawn = BeginPath(dc) && TextOutW(dc, 0, 0, text, length) && EndPath(dc) && FlattenPath(dc);
  SetBkMode(dc, mode);
  const int n = drawn ? GetPath(dc, nullptr, nullptr, 0) : -1;
  if (n >= 0) {
    std::vector<POINT> points(static_cast<size_t>(n));
    std::vector<BYTE> types(static_cast<size_t>(n));
    if (n == 0 || GetPath(dc, points.data(), types.data(), n) == n) {
      for (POINT& p : points) {
        p.x -= extent.cx / 2;
        p.y -= extent.cy / 2;
      }
      const std::vector<uint8_t> block = privesc::TextPathBlock(points.data(), types.data(), static_cast<uint32_t>(n));
      // The outline is a help for the job; the document goes on whether or not it is taken.
      (void)ExtEscape(hdc, static_cast<int>(privesc::kTextPath), static_cast<int>(block.size()),
                      reinterpret_cast<LPCSTR>(block.data()), 0, nullptr);
    }
  }
  SelectObject(dc, previous);
  DeleteObject(font);
  DeleteDC(dc);
}

}  // namespace watermark
