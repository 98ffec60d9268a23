/*
 * Works out where the poster's tiles fall on the paper and draws their marks and labels. StartDoc
 * attaches the job and builds two tile lists, m_full for the proof sheet and m_print for the
 * poster pages. For a sheet, ComputeTileFrame sets m_frame, ComputeScale fits the page to it and
 * leaves m_centre, and SetTileOrigin needs both, so they run in that order. SetTileIndex picks the
 * tile that the origin and labels use. Drawing goes out through Emit. Settings are read from the
 * record anew at each query, with defaults when there is none.
 */
#include "featureset/Poster.h"

#include <algorithm>
#include <cstring>

#include "fsmain/DriverSettingsLayout.h"
#include "pdlkit/ApiPDL.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ApiRenderFilter.h"
#include "umcore/ChainOpRecords.h"
#include "umcore/PageTransform.h"

namespace pb = posterblock;
namespace pg = postergeometry;

namespace {

constexpr int kAnsiEnvironment = 3;
constexpr uint32_t kCopyPenMix = 13;
constexpr uint32_t kLabelColour = 0x0000FF;  // red: device colours keep red in the low byte
constexpr uint32_t kLabelTextMode = 24;
constexpr uint32_t kLabelRop = 0xCC0020;  // SRCCOPY
constexpr float kLabelMatrix = 0.684f;
constexpr int32_t kLabelPoints = 11;
constexpr char16_t kLabelFace[] = u"ARIAL";
constexpr char16_t kLabelStyle[] = u"Regular";

// The label font on a memory context for as long as it is measured.
class PosterFont {
 public:
  // Keeps the LOGFONT even if GDI creates no font; callers check Ok before relying on the context.
  // The height comes from LabelFontHeight and is negative, which asks GDI for a character height
  // rather than a cell height.
  PosterFont(int32_t height) {
    m_dc = CreateCompatibleDC(nullptr);
    LOGFONTA log{};
    log.lfHeight = height;
    log.lfWeight = FW_NORMAL;
    log.lfCharSet = DEFAULT_CHARSET;
    log.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    std::strcpy(log.lfFaceName, "Arial");
    m_log = log;
    if (m_dc) m_font = CreateFontIndirectA(&log);
    if (m_font) m_previous = SelectObject(m_dc, m_font);
  }
  // The previous font goes back into the context first, because a GDI object should not be deleted
  // while it is selected.
  ~PosterFont() {
    if (m_font) {
      SelectObject(m_dc, m_previous);
      DeleteObject(m_font);
    }
    if (m_dc) DeleteDC(m_dc);
  }
  PosterFont(const PosterFont&) = delete;
  PosterFont& operator=(const PosterFont&) = delete;
  bool Ok() const { return m_font != nullptr; }
  HDC Dc() const { return m_dc; }
  const LOGFONTA& Log() const { return m_log; }

  // The black box of a glyph (width, height); false when it cannot be measured.
  bool Measure(char16_t c, bool ansi, int32_t* width, int32_t* height) const {
    if (!m_font) return false;
    // The two paths measure different things: this one gives the advance width and the cell
    // height, the outline call below the extent of the glyph's ink.
    if (ansi) {
      SIZE size{};
      const char narrow = static_cast<char>(c);
      if (!GetTextExtentPoint32A(m_dc, &narrow, 1, &size)) return false;
      *height = size.cy;
      *width = size.cx;
      return true;
    }
    GLYPHMETRICS metrics{};
    // MAT2 entries are fixed-point pairs with the fraction first, so {0, 1} is 1.0.
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    // With no buffer the call fills in the metrics and returns the size needed. That size may be 0
    // for a blank glyph, so GDI_ERROR alone means failure.
    if (GetGlyphOutlineW(m_dc, c, GGO_BITMAP, &metrics, 0, nullptr, &identity) == GDI_ERROR) return false;
    *width = static_cast<int32_t>(metrics.gmBlackBoxX);
    *height = static_cast<int32_t>(metrics.gmBlackBoxY);
    return true;
  }

 private:
  HDC m_dc = nullptr;
  HFONT m_font = nullptr;
  HGDIOBJ m_previous = nullptr;
  LOGFONTA m_log{};
};

// Carries the font and the fallback height through the void pointer that TileLabels hands back to
// DigitHeight. It lives on the caller's stack, so it is valid for that one call.
struct DigitContext {
  const PosterFont* font;
  bool ansi;
  int32_t fallback;
};

int32_t DigitHeight(char16_t digit, void* context) {
  auto* c = static_cast<DigitContext*>(context);
  int32_t w = 0, h = 0;
  return c->font->Measure(digit, c->ansi, &w, &h) ? h : c->fallback;
}

}  // namespace

CPoster::CPoster() = default;
CPoster::~CPoster() = default;

// Fetched from the job on first use and kept, so the queries also work before StartDoc once a job
// is attached.
CApiPrinterData* CPoster::PrinterData() {
  if (!m_pPrinterData && m_pJob) m_pPrinterData = m_pJob->GetPrinterData();
  return m_pPrinterData;
}

// Looked up at each call rather than kept. Null means no printer data or no poster record, and
// callers answer with a default of their own.
const uint8_t* CPoster::Record() {
  CApiPrinterData* data = PrinterData();
  return data ? reinterpret_cast<const uint8_t*>(data->FindDevModeRecord(pb::kId, pb::kSubId)) : nullptr;
}

// The low word of the layout holds the columns and the high word the rows: 0x00030002 is 2 columns
// by 3 rows. The clamp keeps a zero or oversized side out of the tile arithmetic.
uint32_t CPoster::Columns() {
  const uint8_t* record = Record();
  return record ? std::clamp<uint32_t>(ReadField(record, pb::Layout) & 0xFFFF, 1, pb::kMaxSide) : 1;
}

bool CPoster::AttachJob(CApiPrintJob* job) {
  // The first job stays attached; a different one passed later is ignored.
  if (!m_pJob) m_pJob = job;
  if (!m_pPrinterData && m_pJob) m_pPrinterData = m_pJob->GetPrinterData();
  return true;
}

bool CPoster::StartDoc(CApiPrintJob* job) {
  AttachJob(job);
  if (m_pJob) m_pPdl = m_pJob->GetPdl();
  // Cleared before the record is looked up, so without a record no tiles of an earlier document
  // remain.
  m_full.clear();
  m_print.clear();
  const uint8_t* record = Record();
  if (!record) return true;
  const uint32_t n = Columns();
  // A repaired record never holds more tiles than its layout; the count bounds the list.
  const uint32_t count = std::min(ReadField(record, pb::TileCount), n * n);
  m_full = pg::FullList(n);
  // Listed tiles come from the page list text; any other range takes the first tiles of the full
  // list. With a 2 by 2 layout and a tile count of 3, the first three are printed.
  if (ReadField(record, pb::PrintRange) == pb::kListedTiles) {
    m_print = pg::ListedTiles(reinterpret_cast<const char*>(FieldBytes(record, pb::PageList)),
                              sizeof(decltype(pb::PageList)::type), n, count);
  } else {
    m_print.assign(m_full.begin(), m_full.begin() + count);
  }
  m_nTileCounter = static_cast<uint32_t>(m_print.size());
  return true;
}

// Both sides must exceed 1, so a layout of one row or one column does not count as a poster.
bool CPoster::IsPosterOn() {
  const uint8_t* record = Record();
  if (!record) return false;
  const uint32_t layout = ReadField(record, pb::Layout);
  return (layout & 0xFFFF) > 1 && (layout >> 16) > 1;
}

bool CPoster::PrintsProofSheet() {
  const uint8_t* record = Record();
  if (!record) return false;
  // The combined format answers true both here and in PrintsPosterPages, so a caller can ask the
  // two questions independently.
  const uint16_t format = ReadField(record, pb::PrintFormat);
  return format == pb::kProofSheet || format == pb::kPosterAndProof;
}

bool CPoster::PrintsPosterPages() {
  const uint8_t* record = Record();
  if (!record) return false;
  const uint16_t format = ReadField(record, pb::PrintFormat);
  return format == pb::kPosterPages || format == pb::kPosterAndProof;
}

uint32_t CPoster::GetLayout() {
  const uint8_t* record = Record();
  // Returns the packed value unclamped, unlike Columns.
  return record ? ReadField(record, pb::Layout) : pb::kOneByOne;
}

uint32_t CPoster::GetTileCount() {
  const uint8_t* record = Record();
  return record ? ReadField(record, pb::TileCount) : 0;
}

bool CPoster::GetTileFrame(RECT* out) {
  if (out) *out = m_frame;
  return true;
}

int CPoster::PrintsCropMarks() {
  const uint8_t* record = Record();
  return record ? static_cast<int>(ReadField(record, pb::CropMarks)) : 0;
}

int CPoster::PrintsAssemblyMarks() {
  const uint8_t* record = Record();
  return record ? static_cast<int>(ReadField(record, pb::AssemblyMarks)) : 0;
}

// Stores the index unchecked; CurrentTile does the range test.
bool CPoster::SetTileIndex(uint32_t index) {
  m_nTileIndex = index;
  return true;
}

bool CPoster::SetProofSheetPass(int pass) {
  m_nProofPass = pass;
  return true;
}

// The same index can mean different tiles in the two lists, since the print list may leave tiles
// out. An index past the end, or an empty list, yields tile 0, 0.
pg::Tile CPoster::CurrentTile(bool proof) const {
  const std::vector<pg::Tile>& list = proof ? m_full : m_print;
  return m_nTileIndex < list.size() ? list[m_nTileIndex] : pg::Tile{0, 0};
}

// Converts 11 points, scaled by the zoom, to device pixels. At 100 percent and 600 dpi the result
// is -92; at 50 percent the 5.5 points are cut to 5, giving -42. A zoom of 0 counts as 100.
int32_t CPoster::LabelFontHeight() {
  CApiPrinterData* data = PrinterData();
  DEVMODEW* devmode = data ? data->GetDevMode() : nullptr;
  const uint8_t* settings = data ? reinterpret_cast<const uint8_t*>(data->GetDriverSettings()) : nullptr;
  const uint16_t percent = settings ? ReadField(settings, SETTINGS_FIELD(ZoomPercent)) : 100;
  const double scale = (percent ? percent : 100) * 0.01;
  const int dpi = devmode ? devmode->dmPrintQuality : 600;
  // dmPrintQuality can hold a negative quality constant instead of a resolution, in which case 600
  // dpi is assumed.
  return -MulDiv(static_cast<int>(kLabelPoints * scale), dpi > 0 ? dpi : 600, 72);
}

// Measures the digit 0 and returns its larger side, which ComputeTileFrame passes on as the glyph
// size. If measuring fails, the extent from the last success is used; DrawTileLabels falls back on
// the same member.
int32_t CPoster::MeasureGlyph(int32_t* width, int32_t* height) {
  CApiPrinterData* data = PrinterData();
  const bool ansi = data && data->GetEnvironmentKind() == kAnsiEnvironment;
  PosterFont font(LabelFontHeight());
  int32_t w = 0, h = 0;
  if (font.Measure(u'0', ansi, &w, &h)) {
    m_glyphExtent[0] = w;
    m_glyphExtent[1] = h;
  }
  if (width) *width = m_glyphExtent[0];
  if (height) *height = m_glyphExtent[1];
  return std::max(m_glyphExtent[0], m_glyphExtent[1]);
}

// For the proof sheet, frame is input: the area to divide. For a poster page it is output,
// overwritten with the printable area at the current orientation. On failure m_frame keeps its
// earlier value.
bool CPoster::ComputeTileFrame(bool proof, RECT* frame) {
  if (!frame) return false;
  const int32_t glyph = MeasureGlyph(nullptr, nullptr);
  if (proof) {
    m_frame = pg::ProofSheetFrame(*frame, glyph, Columns());
    return true;
  }
  int32_t size[2] = {};
  CApiPrinterData* data = PrinterData();
  DEVMODEW* devmode = data ? data->GetDevMode() : nullptr;
  if (!data || !data->GetPrintableSize(size, devmode ? devmode->dmOrientation : DMORIENT_PORTRAIT)) return false;
  *frame = RECT{0, 0, size[0], size[1]};
  m_frame = pg::PosterPageFrame(size[0], size[1], glyph);
  return true;
}

// Needs m_frame from ComputeTileFrame. The scale goes into the job's page state, while the centre
// stays here for SetTileOrigin.
bool CPoster::ComputeScale(bool proof, RECT* page) {
  PageTransform* state = m_pJob ? m_pJob->GetPageState() : nullptr;
  const uint8_t* record = Record();
  CApiPrinterData* data = PrinterData();
  DEVMODEW* devmode = data ? data->GetDevMode() : nullptr;
  if (!state || !record || !devmode || !page) return false;
  if (!(state->flags & kPageTransformScale)) {
    state->flags |= kPageTransformScale;
    state->scale = 1.0f;
  }
  const uint32_t n = Columns();
  // Rows are the high word of the layout, held to the same limits as the columns.
  const uint32_t rows = std::clamp<uint32_t>(ReadField(record, pb::Layout) >> 16, 1, pb::kMaxSide);
  // A stored width has no effect while the overlap is switched off. SetTileOrigin applies the same
  // condition, so scale and offset agree on whether tiles overlap.
  const uint32_t ov = ReadField(record, pb::OverlapEdges)
                          ? pg::ScaleOverlap(ReadField(record, pb::OverlapSize),
                                             static_cast<uint32_t>(devmode->dmYResolution), proof, n)
                          : 0;
  const pg::Fit fit = pg::ComputeFit(m_frame, *page, n, rows, ov, proof);
  m_centre[0] = fit.centreX;
  m_centre[1] = fit.centreY;
  state->scale = fit.stored;
  return true;
}

bool CPoster::SetTileOrigin(bool proof, RECT* page) {
  PageTransform* state = m_pJob ? m_pJob->GetPageState() : nullptr;
  const uint8_t* record = Record();
  CApiPrinterData* data = PrinterData();
  DEVMODEW* devmode = data ? data->GetDevMode() : nullptr;
  if (!state || !record || !devmode || !page) return false;
  state->flags |= kPageTransformOffset;
  const int32_t ov = ReadField(record, pb::OverlapEdges)
                         ? pg::OriginOverlap(ReadField(record, pb::OverlapSize),
                                             static_cast<uint32_t>(devmode->dmYResolution), proof, Columns())
                         : 0;
  // Uses the centre left by the last ComputeScale; without a fresh call, the offset would belong
  // to an earlier fit.
  const POINT origin = pg::TileOrigin(m_frame, CurrentTile(proof), ov, m_centre[0], m_centre[1]);
  state->offsetX = origin.x;
  state->offsetY = origin.y;
  return true;
}

bool CPoster::IntersectRects(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return false;
  *out = pg::IntersectRects(*a, *b);
  return true;
}

// Raster mode sends the operation to the render filter, otherwise it goes to the PDL module; both
// report success as 0. A missing filter counts as success, a missing PDL module as failure. m_pJob
// must be set, which both drawing methods check first.
bool CPoster::Emit(PolylineOp* op) {
  CApiPrinterData* data = PrinterData();
  const SetupData* setup = data ? data->GetSetupData() : nullptr;
  if (setup && ReadBit(setup, SetupPdlMode::RasterMode)) {
    CApiRenderFilter* filter = m_pJob->GetRenderFilter();
    return !filter || filter->RenderPolyline(op) == 0;
  }
  CApiPDL* pdl = m_pPdl ? m_pPdl : m_pJob->GetPdl();
  return pdl && pdl->Polyline(1, op) == 0;
}

bool CPoster::Emit(TextOutOp* op) {
  CApiPrinterData* data = PrinterData();
  const SetupData* setup = data ? data->GetSetupData() : nullptr;
  if (setup && ReadBit(setup, SetupPdlMode::RasterMode)) {
    CApiRenderFilter* filter = m_pJob->GetRenderFilter();
    return !filter || filter->RenderTextOut(op) == 0;
  }
  // StartDoc's module is preferred; the job is asked when none was stored.
  CApiPDL* pdl = m_pPdl ? m_pPdl : m_pJob->GetPdl();
  return pdl && pdl->TextOut(1, op) == 0;
}

// Outlines the given frame with a solid black brush. One operation record is reused for the lines,
// with just the points changing between them.
bool CPoster::DrawTileMarks(RECT* frame) {
  if (!frame || !m_pJob) return false;
  CApiObjBrush* brush = m_pJob->CreateBrush(false);
  if (!brush) return false;
  PolylineOp op{};
  op.target = m_pJob->GetDrawingSurface();
  op.brush = brush;
  brush->SetTargetBitmap(op.target);
  if (LOGBRUSH* log = brush->GetLogBrush()) *log = LOGBRUSH{BS_SOLID, 0, 0};
  op.bounds = RECTL{frame->left, frame->top, frame->right, frame->bottom};
  op.mix = kCopyPenMix;
  // Remembers a failure without ending the loop: Emit stands first in the && below, so the
  // remaining lines are still sent.
  bool ok = true;
  for (const pg::Line& line : pg::OutlineLines(*frame)) {
    POINTL points[2] = {{line.from.x, line.from.y}, {line.to.x, line.to.y}};
    op.pointCount = 2;
    // The array lasts for one pass of the loop, so the output call has to finish with it before
    // returning.
    op.points = points;
    // A failed line is the page's failure: the PDL module's output has failed.
    ok = Emit(&op) && ok;
  }
  delete brush;
  return ok;
}

// Labels the current tile of the print list, not of the proof list. It relies on m_frame from
// ComputeTileFrame and on the index from SetTileIndex. The font, region and brush objects created
// here are deleted here, whether or not the output succeeds.
bool CPoster::DrawTileLabels() {
  if (!m_pJob) return false;
  CApiPrinterData* data = PrinterData();
  DEVMODEW* devmode = data ? data->GetDevMode() : nullptr;
  if (!data || !devmode) return false;
  const bool ansi = data->GetEnvironmentKind() == kAnsiEnvironment;
  PosterFont font(LabelFontHeight());
  CApiObjFont* object = m_pJob->CreateFont(false);
  if (!font.Ok() || !object) {
    // Either half of the test may have failed; deleting a null object does nothing.
    delete object;
    return false;
  }
  TEXTMETRICA metrics{};
  GetTextMetricsA(font.Dc(), &metrics);
  int32_t paper[2] = {};
  if (!data->GetPhysicalPaperSize(paper, devmode->dmOrientation)) paper[0] = paper[1] = 0;

  std::u16string face(kLabelFace), style(kLabelStyle);
  FontInfo* info = object->GetFontInfo();
  // Turns the negative LOGFONT height into a positive one, for example -92 into 92.
  const int32_t height = -font.Log().lfHeight;
  if (info) {
    info->deviceFace = 0;
    info->transform[0] = kLabelMatrix;
    info->transform[1] = -0.0f;
    info->transform[2] = 0.0f;
    info->transform[3] = kLabelMatrix;
    info->emHeight = height;
    info->averageWidth = metrics.tmAveCharWidth;
    info->height = metrics.tmHeight;
    info->reserved = metrics.tmAscent;
    info->pointSize = static_cast<float>(static_cast<uint32_t>(MulDiv(height, 72, devmode->dmPrintQuality)));
    info->escapement = info->orientation = 0;
    info->weight = font.Log().lfWeight;
    // A character set of 0 is ANSI_CHARSET, which is passed on as DEFAULT_CHARSET.
    info->charset = metrics.tmCharSet ? metrics.tmCharSet : DEFAULT_CHARSET;
    info->pitchAndFamily = metrics.tmPitchAndFamily;
    // The names point into the local strings face and style, which therefore have to outlive the
    // use of the font object.
    info->faceName = info->familyName = info->uniqueName = reinterpret_cast<WCHAR*>(face.data());
    info->styleName = reinterpret_cast<WCHAR*>(style.data());
    if (metrics.tmPitchAndFamily & TMPF_TRUETYPE) info->flags |= kFontInfoTrueType;
    info->flags |= kFontInfoCellHeight;
  }
  CApiObjRegion* clip = m_pJob->CreateRegion(false);
  CApiObjBrush* brush = m_pJob->CreateBrush(false);
  const RECT page{0, 0, paper[0], paper[1]};
  // Missing objects or a failed clip skip the drawing but still reach the clean-up at the end.
  bool ok = clip && brush && clip->SetRects(&page, 0, nullptr);
  if (ok) {
    TextOutOp op{};
    op.target = m_pJob->GetDrawingSurface();
    op.font = object;
    op.clip = clip;
    op.foregroundBrush = brush;
    brush->SetTargetBitmap(op.target);
    // The languages read a solid brush's colour from its logical brush or from its fore
    // colour: both name the labels' red.
    if (LOGBRUSH* log = brush->GetLogBrush()) *log = LOGBRUSH{BS_SOLID, kLabelColour, 0};
    brush->SetForeColor(kLabelColour);
    op.bounds = RECTL{0, 0, paper[0], paper[1]};
    op.textMode = kLabelTextMode;
    op.foregroundMix = kLabelRop;
    int32_t w0 = 0, h0 = 0;
    if (!font.Measure(u'0', ansi, &w0, &h0)) {
      // Falls back on the extent kept by MeasureGlyph, so the labels can still be placed.
      w0 = m_glyphExtent[0];
      h0 = m_glyphExtent[1];
    }
    // The height of the digit 0 stands in for a digit that cannot be measured.
    DigitContext context{&font, ansi, h0};
    for (pg::Label& label : pg::TileLabels(CurrentTile(false), Columns(), m_frame, w0, h0, DigitHeight, &context)) {
      // The operation takes POINTL, so the label's points are copied. The vector and the label's
      // text must stay alive until Emit returns.
      std::vector<POINTL> positions;
      for (const POINT& p : label.positions) positions.push_back(POINTL{p.x, p.y});
      op.text = reinterpret_cast<const WCHAR*>(label.text.data());
      op.textLength = static_cast<uint32_t>(label.text.size());
      op.positions = positions.data();
      // One glyph per character, each with its own entry in positions.
      op.glyphCount = op.textLength;
      ok = Emit(&op) && ok;
    }
  }
  // Detaches the local strings before the font object is deleted, so it is not left holding
  // pointers to memory it does not own.
  if (info) info->faceName = info->familyName = info->uniqueName = info->styleName = nullptr;
  delete brush;
  delete clip;
  delete object;
  return ok;
}
