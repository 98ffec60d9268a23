// The job stamp page drawn with GDI into a page bitmap: the page is laid out on an 8.5 x 11
// inch grid stretched to the paper, so the same drawing fits every paper size.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "jobcontrol/JobView.h"
#include "jobcontrol/PDLInit.h"
#include "jobcontrol/StampPageTexts.h"
#include "printerdata/ApiPrinterData.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ApiRenderFilter.h"

using jobview::JobView;

namespace {

constexpr int kJobModeAnsi = 3;
constexpr size_t kBitmapConversionBytes = 16384;
constexpr size_t kInfoHeaderBytes = 40;
constexpr uint32_t kMaxColourEntries = 256;

struct FontChoice {
  const char* face;
  BYTE charset;
};

FontChoice FaceFor(uint32_t l, bool win9x) {
  switch (l) {
    case 1: case 13: case 41: return {win9x ? "Ms Sans Serif" : "Microsoft Sans Serif", 178};
    case 8: return {"Arial", 161};
    case 17: return {"MS PGothic", 128};
    case 18: return {"Gulim", 129};
    case 30: return {"Microsoft Sans Serif", 222};
    case 192: return {"SimSun", 134};
    case 193: return {"MingLiU", 136};
    default: return {"Arial", 0};
  }
}

int BitmapTitleSize(uint32_t l) {
  switch (l) {
    case 2: case 8: case 22: case 25: case 39: return 25;
    case 7: return 20;
    case 10: return 24;
    case 12: case 16: return 28;
    case 19: return 26;
    case 21: return 22;
    default: return 30;
  }
}

int BitmapMainSize(uint32_t l) {
  switch (l) {
    case 2: case 8: case 25: return 30;
    case 6: case 12: case 16: return 40;
    case 10: return 27;
    case 19: case 21: case 22: return 35;
    default: return 45;
  }
}

int BitmapNoteSize(uint32_t l) {
  switch (l) {
    case 2: case 7: return 20;
    case 8: case 12: case 16: case 22: case 25: return 18;
    case 10: return 22;
    case 19: return 21;
    default: return 24;
  }
}

bool IsRightToLeft(uint32_t l) { return l == 1 || l == 13 || l == 41; }

// Draws texts on the stamp page: each text with a font of its own, wide or (in the ANSI job
// mode) converted first.
class StampWriter {
 public:
  StampWriter(CPDLInit* pdl, HDC dc, const JobView& view, float sy, FontChoice face, bool ansi)
      : pdl_(pdl), dc_(dc), view_(view), sy_(sy), face_(face), ansi_(ansi), converted_(new char[kBitmapConversionBytes]) {}

  // The font height of a size in points on this page.
  int Height(int points) const { return static_cast<int>(static_cast<float>(points) * sy_ / 72.0f); }

  void Draw(uint32_t id, int points, int weight, RECT rect, UINT format) {
    const std::u16string text = stamp::LoadText(view_, id);
    HFONT font = Select(points, weight);
    if (ansi_) {
      pdl_->ToMultiByte(converted_.get(), reinterpret_cast<const WCHAR*>(text.c_str()), false);
      DrawTextA(dc_, converted_.get(), -1, &rect, format);
    } else {
      DrawTextW(dc_, reinterpret_cast<const WCHAR*>(text.c_str()), -1, &rect, format);
    }
    Release(font);
  }

  void Out(uint32_t id, int points, int x, int y) {
    const std::u16string text = stamp::LoadText(view_, id);
    HFONT font = Select(points, FW_NORMAL);
    if (ansi_) {
      pdl_->ToMultiByte(converted_.get(), reinterpret_cast<const WCHAR*>(text.c_str()), false);
      TextOutA(dc_, x, y, converted_.get(), static_cast<int>(std::strlen(converted_.get())));
    } else {
      TextOutW(dc_, x, y, reinterpret_cast<const WCHAR*>(text.c_str()), static_cast<int>(text.size()));
    }
    Release(font);
  }

 private:
  HFONT Select(int points, int weight) {
    LOGFONTA log{};
    log.lfHeight = Height(points);
    log.lfWeight = weight;
    log.lfCharSet = face_.charset;
    std::strncpy(log.lfFaceName, face_.face, sizeof log.lfFaceName - 1);
    HFONT font = CreateFontIndirectA(&log);
    previous_ = font ? SelectObject(dc_, font) : nullptr;
    return font;
  }
  void Release(HFONT font) {
    if (!font) return;
    SelectObject(dc_, previous_);
    DeleteObject(font);
  }

  CPDLInit* pdl_;
  HDC dc_;
  const JobView& view_;
  float sy_;
  FontChoice face_;
  bool ansi_;
  std::unique_ptr<char[]> converted_;
  HGDIOBJ previous_ = nullptr;
};

}  // namespace

void CPDLInit::DrawStampArrow(HDC dc, int x, int y, float sx, float sy, bool up) {
  const float fx = static_cast<float>(x);
  const float fy = static_cast<float>(y);
  const float tip = up ? fy : fy + 1.25f * sy;
  const float base = up ? fy + 0.5f * sy : fy + 0.75f * sy;
  const float shaft = up ? fy + 1.25f * sy : fy;
  auto at = [](float v) { return static_cast<int>(v); };
  BeginPath(dc);
  MoveToEx(dc, x, at(tip), nullptr);
  LineTo(dc, at(fx + 0.5f * sx), at(base));
  LineTo(dc, at(fx + 0.25f * sx), at(base));
  LineTo(dc, at(fx + 0.25f * sx), at(shaft));
  LineTo(dc, at(fx - 0.25f * sx), at(shaft));
  LineTo(dc, at(fx - 0.25f * sx), at(base));
  LineTo(dc, at(fx - 0.5f * sx), at(base));
  CloseFigure(dc);
  EndPath(dc);
  FillPath(dc);
}

bool CPDLInit::RenderJobStampBitmap(CApiPrintJob* job, CApiObjBitmap* bitmap) {
  if (!job || !bitmap) return false;
  const JobView view(job);
  CApiPrinterData* data = view.Data();
  CApiObjBitmap* surface = job->GetDrawingSurface();
  if (!data || !surface || !surface->GetInfoHeader()) return false;

  BITMAPINFOHEADER* header = bitmap->GetInfoHeader();
  std::memcpy(header, surface->GetInfoHeader(), kInfoHeaderBytes);
  const uint32_t colours = header->biClrUsed < kMaxColourEntries ? header->biClrUsed : kMaxColourEntries;
  if (colours && surface->GetColorTable())
    std::memcpy(bitmap->GetColorTable(), surface->GetColorTable(), colours * sizeof(RGBQUAD));

  int32_t paper[2] = {};
  data->GetPhysicalPaperSize(paper, 0);
  int W = paper[0];
  int H = paper[1];
  if (jobrec::JobOrientation(job, data) == 2) {
    std::swap(W, H);
    const LONG width = surface->GetInfoHeader()->biWidth;
    header->biWidth = surface->GetInfoHeader()->biHeight;
    header->biHeight = width;
  }

  CApiRenderFilter* filter = job->GetRenderFilter();
  if (!filter) return false;
  filter->PrepareBitmapForm();
  // The pixels are made afresh for the header just copied: a DIB section the target already
  // owns was made for its old header and may be smaller. They are cleared over the target's
  // own rows, never over the surface's image size.
  bitmap->CreateDib(nullptr);
  HBITMAP handle = bitmap->GetHandle();
  if (!handle) return false;
  const uint64_t rows = static_cast<uint64_t>(header->biHeight < 0 ? -int64_t{header->biHeight} : header->biHeight);
  const uint64_t imageBytes = uint64_t{bitmap->GetStride()} * rows;
  if (imageBytes > header->biSizeImage) return false;
  if (BYTE* bits = bitmap->GetBits()) std::memset(bits, 0xFF, static_cast<size_t>(imageBytes));
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return false;
  HGDIOBJ previousBitmap = SelectObject(dc, handle);

  const float sx = static_cast<float>(W) / 8.5f;
  const float sy = static_cast<float>(H) / 11.0f;
  auto ix = [sx](float inches) { return static_cast<int>(inches * sx); };
  auto iy = [sy](float inches) { return static_cast<int>(inches * sy); };

  SetTextColor(dc, RGB(0, 0, 0));
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
  HGDIOBJ previousPen = SelectObject(dc, pen);
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  HGDIOBJ previousBrush = SelectObject(dc, white);

  const uint32_t l = stamp::PrimaryLanguage(view);
  const bool shortEdge = stamp::IsShortEdgeBinding(view);
  StampWriter writer(this, dc, view, sy, FaceFor(l, data->GetEnvironmentKind() == 3),
                     job->GetEnvironmentKind() == kJobModeAnsi);
  constexpr UINT kCentred = DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOCLIP;
  auto centredOn = [&](float line, int points) {
    const int h = writer.Height(points);
    return RECT{0, iy(line) - h, W, iy(line) + h};
  };

  writer.Draw(2200, BitmapTitleSize(l), FW_BOLD, centredOn(1.25f, BitmapTitleSize(l)), kCentred);

  const RECT bar{ix(0.625f), iy(1.5f), W - ix(0.625f), iy(1.5f) + iy(0.1875f)};
  FillRect(dc, &bar, black);

  const RECT mainShadow{ix(0.675f), iy(2.05f), W - ix(0.575f), iy(2.05f) + iy(1.5f)};
  FillRect(dc, &mainShadow, black);
  Rectangle(dc, ix(0.625f), iy(2.0f), W - ix(0.625f), iy(2.0f) + iy(1.5f));

  writer.Draw(shortEdge ? 2209 : 2201, BitmapMainSize(l), FW_BOLD, centredOn(2.5f, BitmapMainSize(l)), kCentred);
  writer.Draw(2208, 20, FW_NORMAL, centredOn(3.125f, 20), kCentred);

  HBRUSH grey = CreateSolidBrush(RGB(190, 190, 190));
  HGDIOBJ beforeGrey = SelectObject(dc, grey);
  const int mid = W / 2;
  DrawStampArrow(dc, mid, iy(4.0f), sx, sy, shortEdge);
  DrawStampArrow(dc, mid - ix(1.25f), iy(5.25f), sx, sy, shortEdge);
  DrawStampArrow(dc, mid + ix(1.25f), iy(5.25f), sx, sy, shortEdge);
  DrawStampArrow(dc, mid - ix(2.5f), iy(6.5f), sx, sy, shortEdge);
  DrawStampArrow(dc, mid, iy(6.5f), sx, sy, shortEdge);
  DrawStampArrow(dc, mid + ix(2.5f), iy(6.5f), sx, sy, shortEdge);
  SelectObject(dc, beforeGrey);
  DeleteObject(grey);

  const RECT noteShadow{ix(0.675f), iy(8.05f), W - ix(0.575f), iy(8.05f) + iy(1.875f)};
  FillRect(dc, &noteShadow, black);
  Rectangle(dc, ix(0.625f), iy(8.0f), W - ix(0.625f), iy(8.0f) + iy(1.875f));

  float top = 8.125f;
  for (uint32_t id = 2202; id <= 2205; ++id, top += 0.375f) {
    if (IsRightToLeft(l))
      writer.Draw(id, BitmapNoteSize(l), FW_NORMAL, RECT{ix(0.625f), iy(top), W - ix(1.125f), iy(top) + iy(0.1875f)},
                  DT_SINGLELINE | DT_RIGHT | DT_RTLREADING | DT_NOCLIP);
    else
      writer.Out(id, BitmapNoteSize(l), ix(1.0f), iy(top));
  }

  SelectObject(dc, previousBrush);
  SelectObject(dc, previousPen);
  SelectObject(dc, previousBitmap);
  DeleteObject(pen);
  DeleteObject(black);
  DeleteObject(white);
  DeleteDC(dc);
  return true;
}
