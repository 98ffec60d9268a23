// Text output of CPdlZpdl: the download of the glyphs the printer lacks in the form the font
// method chose (a printer font, a font downloaded as outlines, or bitmap glyphs), the run's
// clip and opaque background, and the run itself between "mark" and "cleartomark".
#include <cstring>
#include <string>
#include <vector>

#include "PdlZpdl.h"
#include "ZpdlFontFlags.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/DebugMessage.h"
#include "jobcontrol/JobView.h"
#include "printerdata/ApiDeviceFonts.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DeviceFonts.h"
#include "umcore/ApiFontManager.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ChainOpRecords.h"


namespace {

constexpr WCHAR kIdeographicSpace = 0x3000;
constexpr float kSmallestPoints = 0.2f;
// The italic flag of a resident font: bit 0 of its metrics' fsSelection word.
constexpr size_t kMetricsSelection = 52;

bool IsDevice(const FontInfo& f) { return (f.flags & kFontInfoDevice) && f.deviceFace != 0; }

}  // namespace

CPSFont::Settings CPdlZpdl::FontSettings() const {
  CPSFont::Settings s;
  jobview::JobView view(m_job);
  if (const DEVMODEW* dm = view.DevMode()) s.trueTypeOption = dm->dmTTOption;
  return s;
}

bool CPdlZpdl::IsClipSameAsRect(CApiObjRegion* clip, const RECTL& r) {
  if (!clip || !clip->IsRectangle()) return false;
  const RECT* box = clip->GetRectangle();
  return box && box->left == r.left && box->top == r.top && box->right == r.right && box->bottom == r.bottom;
}

int CPdlZpdl::PrepareTextFont(TextOutOp* op) {
  int form = ChooseFontMethod(op);
  jobview::JobView view(m_job);
  if (CApiPrinterData* data = view.Data())
    if (data->GetUniversalFlag() && !data->IsUniversalZembriaDevice()) form = kFontBitmap;
  if (form == kFontDevice) {
    m_printer->ReencodeFont(op->font);
    return 0;
  }
  const CPSFont::Settings settings = FontSettings();
  const bool plugIn = op->foregroundMix == CZpdlPrinter::kPlugInTextMix;
  if (form != kFontBitmap && UsesType42(op->font, settings)) {
    // A TrueType font whose tables cannot be sent whole is printed as bitmap glyphs.
    m_printer->SetDownloadForm(op->font, CZpdlPrinter::kFormType42, plugIn);
    if (!m_printer->CanDownloadType42(op->font)) form = kFontBitmap;
  }
  const int result = form == kFontBitmap ? 1 : 2;
  DownloadTextGlyphs(m_printer, op, result == 2, nullptr, settings);
  return result;
}

int CPdlZpdl::IsMixedWidthVerticalRun(TextOutOp* op) {
  const FontInfo& f = *op->font->GetFontInfo();
  if (!IsDevice(f) || f.charset != SHIFTJIS_CHARSET || !op->text) return 0;
  const WCHAR* face = f.faceName;
  CDeviceFonts* fonts = nullptr;
  jobview::JobView view(m_job);
  if (view.Data()) fonts = view.Data()->GetDeviceFonts();
  if (!face && fonts) face = fonts->GetFaceName(f.deviceFace - 1);
  if (!face || face[0] != u'@') return 0;
  const uint32_t cp = CBasePrinter::GetRealisationCodePage(op->font);
  uint64_t bytes = 0;
  for (uint32_t i = 0; i < op->textLength; ++i) {
    char out[4];
    const int n = ::WideToCodePage(cp, &op->text[i], 1, out, sizeof out);
    bytes += n > 0 ? static_cast<uint32_t>(n) : 0;
  }
  return bytes != op->textLength && bytes != 2ull * op->textLength ? 1 : 0;
}

// A vertical run that mixes single- and double-byte characters: each piece of characters of
// one width shown on its own, in the run's order, each from its own first origin.
void CPdlZpdl::WriteMixedWidthRun(TextOutOp* op, int count, const float* matrix, bool deviceItalic) {
  const uint32_t cp = CBasePrinter::GetRealisationCodePage(op->font);
  auto width = [&](WCHAR c) {
    char out[4];
    return ::WideToCodePage(cp, &c, 1, out, sizeof out);
  };
  uint32_t begin = 0;
  while (begin < op->textLength) {
    const int w = width(op->text[begin]);
    uint32_t end = begin + 1;
    while (end < op->textLength && width(op->text[end]) == w) ++end;
    TextOutOp piece = *op;
    piece.text = op->text + begin;
    piece.textLength = end - begin;
    if (op->positions && op->glyphCount > begin) {
      piece.positions = op->positions + begin;
      piece.glyphCount = std::min(op->glyphCount - begin, piece.textLength);
      // (A move to where the current point already is writes nothing.)
      m_printer->MoveTo(piece.positions[0].x, piece.positions[0].y);
    } else {
      piece.positions = nullptr;
      piece.glyphCount = 0;
    }
    m_printer->WriteGlyphRun(&piece, count, matrix, deviceItalic);
    begin = end;
  }
}

int CPdlZpdl::TextOut(int, TextOutOp* op) {
  if (!op || !m_printer || !m_job) return Outcome();
  // The application's coordinate bracket ends before the generator's own output.
  DrawHeldPatInvert();
  FlushTransform();
  if (!op->font || !op->font->GetFontInfo()) return Outcome();
  FontInfo& f = *op->font->GetFontInfo();
  jobview::JobView view(m_job);
  if (f.pointSize < kSmallestPoints && view.Setting(SETTINGS_FIELD(NupPages)) == 1) return Outcome();
  // A copy of the characters: the record's own are not changed.
  std::vector<WCHAR> text(op->text ? op->text : nullptr, op->text ? op->text + op->textLength : nullptr);
  if (f.charset == SHIFTJIS_CHARSET)
    for (WCHAR& c : text)
      if (c == kIdeographicSpace) c = u' ';
  TextOutOp run = *op;
  run.text = text.data();
  if (!op->target || !renderFilter) return Outcome();
  if (view.Data()) m_printer->SetDeviceFonts(view.Data()->GetDeviceFonts());

  bool clipSaved = false;
  const bool ownState = !(m_state & kApplicationPage);
  const bool level = OpenDrawingLevel();
  if (ownState) {
    if (op->clip) {
      SetClip(op->clip);
      if (!IsClipSameAsRect(op->clip, op->bounds)) {
        Put("G\n");
        const RECTL& b = op->bounds;
        const auto limit = CZpdlPrinter::LimitCoordinate;
        PutF("N %d %d %d %d RP\n", limit(b.right), limit(b.bottom), limit(b.left), limit(b.top));
        Put("clip\n");
        clipSaved = true;
      }
    } else {
      ReleaseClip();
    }
  }
  if (op->opaqueRect && op->opaqueBrush) {
    // The background fill keeps its colour to itself.
    Put("G\n");
    WriteRects(op->opaqueRect, 1);
    FillSolid(false, op->opaqueBrush->GetForeColor());
    Put("H\n");
    m_printer->ForgetFont();
  }
  if (op->foregroundBrush) Put(FormatColor(op->foregroundBrush->GetForeColor(), true));

  const int prepared = PrepareTextFont(&run);
  if (op->textMode == kTextModeRecordRun) {
    m_printer->InvalidatePoint();
    if (run.positions && run.glyphCount > 0) m_printer->MoveTo(run.positions[0].x, run.positions[0].y);
    float m[6] = {1, 0, 0, -1, 0, 0};
    if (prepared != 1) {
      const float a = f.transform[0], b = f.transform[1], c = f.transform[2], d = f.transform[3];
      const float e = static_cast<float>(f.emHeight);
      const float v[6] = {a * e, b * e, -c * e, -d * e, 0, 0};
      std::memcpy(m, v, sizeof m);
    }
    bool deviceItalic = false;
    if (IsDevice(f) && view.Data())
      if (CDeviceFonts* fonts = view.Data()->GetDeviceFonts())
        if (const BYTE* metrics = fonts->GetFontMetrics(f.deviceFace - 1)) {
          uint16_t selection = 0;
          std::memcpy(&selection, metrics + kMetricsSelection, sizeof selection);
          deviceItalic = (selection & 1) != 0;
        }
    Put("mark\n");
    if (IsDevice(f) && f.charset == SHIFTJIS_CHARSET && IsMixedWidthVerticalRun(&run))
      WriteMixedWidthRun(&run, 6, m, deviceItalic);
    else
      m_printer->WriteGlyphRun(&run, 6, m, deviceItalic);
    m_printer->Flush();
    Put("cleartomark\n");
  } else {
    Put("%% TEXT_ALIGN JACKPOT!!!!\n");
  }
  if (ownState && clipSaved) {
    Put("H\n");
    m_printer->ForgetFont();
    m_printer->InvalidatePoint();
  }
  CloseDrawingLevel(level);
  AddPageBounds(op->bounds);
  return Outcome();
}

int CPdlZpdl::DownloadFont(int, DownloadFontOp* op) {
  if (!m_printer) return Outcome();
  FlushTransform();
  if (!op) return Outcome();
  if (op->size && op->data) {
    if (!SendPfbSegments(m_printer, op->data, op->size))
      debugmsg::Failure("CPdlZpdl::DownloadFont", "the font file is not a whole segmented Type 1 file",
                        "the rest of it is left out");
    return Outcome();
  }
  if (!op->font || !op->font->GetFontInfo()) return Outcome();
  FontInfo& f = *op->font->GetFontInfo();
  // Codes 1 to 255 in the font's character set, or as they are where the set has no code page.
  char narrow[255];
  for (int i = 0; i < 255; ++i) narrow[i] = static_cast<char>(i + 1);
  WCHAR codes[256] = {};
  if (MultiByteToWideChar(CharsetToCodePage(f.charset), 0, narrow, 255, codes, 255) != 255)
    for (int i = 0; i < 255; ++i) codes[i] = static_cast<WCHAR>(i + 1);
  codes[255] = 0;
  m_printer->ClearFonts(0);
  // Marked as a font whose outlines go whole for this download only.
  const uint32_t flags = f.flags;
  f.flags |= kFontInfoTrueType;
  TextOutOp run{};
  run.font = op->font;
  run.text = codes;
  run.textLength = 255;
  run.foregroundMix = 0xCC0020;
  DownloadTextGlyphs(m_printer, &run, true, codes, FontSettings());
  f.flags = flags;
  return Outcome();
}
