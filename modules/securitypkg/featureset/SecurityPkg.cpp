/*
 * Draws a security watermark over a page's cell when the page ends. AttachJob takes the chosen
 * entry's index from the devmode record, has ReadEntry copy that entry into m_entry, and sets
 * m_bAttached; OnPageEvent draws only while that flag is set. DrawVisiblePart then lays down a
 * lattice of squares and, for text entries, the text lines, with Fill painting both in the entry's
 * colour. AttachJob therefore has to run before OnPageEvent, and SetDocumentName before it too if
 * a line is to show the document's name.
 */
#include "featureset/SecurityPkg.h"

#include "win/winddi.h"

#include <algorithm>
#include <cstring>

#include "pdlkit/ApiPDL.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SetupDataLayout.h"
#include "featureset/SecurityText.h"
#include "record/SecurityDataBlock.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjPath.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ApiPrintJob.h"
#include "umcore/ApiRenderFilter.h"
#include "umcore/ChainOpRecords.h"

namespace sb = securityblock;
namespace sr = securityrecords;

namespace {

// Compared both with AttachJob's event and with OnPageEvent's kind, so the two must number the
// page's end alike.
constexpr int kPageEnd = 1;
constexpr uint32_t kSquareFlags = kPathBlockBeginFigure | kPathBlockEndSubpath | kPathBlockCloseFigure;

// The bytes must not lie inside *data itself, since the insert may reallocate it.
void AppendBytes(std::vector<uint8_t>* data, const void* bytes, size_t size) {
  const auto* b = static_cast<const uint8_t*>(bytes);
  data->insert(data->end(), b, b + size);
}

}  // namespace

// Only whole pitches are laid, from the cell's top left: with a pitch of 30, a cell 100 wide gets
// columns at 0, 30 and 60 and its last 10 units stay blank. A pitch below 8 or an empty cell gives
// no squares.
std::vector<RECT> CSecurityPkg::Lattice(const RECT& cell, int32_t dpi, uint32_t shading) {
  std::vector<RECT> squares;
  const int32_t pitch = dpi / kPitchPerInch;
  if (pitch < 8 || cell.right <= cell.left || cell.bottom <= cell.top) return squares;
  // A shading above the last one is clamped, which keeps the table index in range. With a pitch of
  // 20, a table entry of 3 would give a side of 7 and an inset of 6.
  const int32_t side = pitch * kSideEighths[std::min<uint32_t>(shading, sr::kLastShading)] / 8;
  const int32_t inset = (pitch - side) / 2;
  for (int32_t y = cell.top; y + pitch <= cell.bottom; y += pitch)
    for (int32_t x = cell.left; x + pitch <= cell.right; x += pitch)
      squares.push_back(RECT{x + inset, y + inset, x + inset + side, y + inset + side});
  return squares;
}

int CSecurityPkg::PrintCalibrationPage(CApiPrinterData*, const sr::SecurityWatermarkRecord&, int, int) {
  debugmsg::Failure("CSecurityPkg::PrintCalibrationPage", "the security pattern engine is not installed");
  return 0;
}

// One index runs through both lists: with 3 printer entries, index 4 is the user's entry 1. On
// false, *out is left untouched.
bool CSecurityPkg::ReadEntry(CApiPrinterData* printerData, uint32_t index, sr::SecurityWatermarkRecord* out) {
  if (!printerData || !out) return false;
  // The printer's entries, then the user's own after them.
  for (const bool user : {false, true}) {
    auto get = [&](const char* name, void* data, uint32_t* size) {
      return user ? printerData->GetUserValue(name, data, size) : printerData->GetPrinterDataValue(name, data, size);
    };
    uint32_t count = 0, size = sizeof count;
    // A count that is missing or has the wrong size is taken as 0, so the search moves on to the
    // user's list.
    if (!get(sr::kWatermarkCountValue, &count, &size) || size != sizeof count) count = 0;
    if (index >= count) {
      if (user) return false;
      index -= count;
      continue;
    }
    // The size query answers the value's size (and false, as the spooler's "more data" does).
    size = 0;
    (void)get(sr::kWatermarkDataValue, nullptr, &size);
    // The list is read whole, and only an entry the value really holds is taken.
    if (size / sizeof(sr::SecurityWatermarkRecord) <= index) return false;
    std::vector<uint8_t> list(size);
    // The size is checked again because the value can change between the size query and this read.
    if (!get(sr::kWatermarkDataValue, list.data(), &size) || size / sizeof(sr::SecurityWatermarkRecord) <= index)
      return false;
    std::memcpy(out, list.data() + size_t{index} * sizeof(sr::SecurityWatermarkRecord), sizeof *out);
    return true;
  }
  return false;
}

bool CSecurityPkg::AttachJob(int, CApiPDL*, CApiPrintJob* job, int event) {
  // The page's start read the settings; its end draws with them.
  if (event == kPageEnd && m_bAttached && (!job || job == m_pJob)) return true;
  // Cleared first, so that each failing return below leaves the page without a watermark, even if
  // m_entry still holds an earlier entry.
  m_bAttached = false;
  if (job) m_pJob = job;
  CApiPrinterData* data = m_pJob ? m_pJob->GetPrinterData() : nullptr;
  const DevmodePrivateRecord* record = data ? data->FindDevModeRecord(sb::kId, sb::kSubId) : nullptr;
  // The length test comes before the field reads, so a record too short to hold the fields is
  // never read.
  if (!record || record->dwLength < sb::kSize || ReadField(record, sb::On) == 0 ||
      ReadField(record, sb::Kind) == sb::kKindIDTracking)
    return false;
  if (!ReadEntry(data, ReadField(record, sb::EntryIndex), &m_entry)) {
    debugmsg::Failure("CSecurityPkg::AttachJob", "the chosen security watermark is not in the printer's list");
    return false;
  }
  m_bAttached = m_entry.type == sr::kTypeText || m_entry.type == sr::kTypeImage;
  return m_bAttached;
}

// The answer is true on every path, so it does not tell whether anything was drawn. EndWatermark
// is called only after BeginWatermark has succeeded.
bool CSecurityPkg::OnPageEvent(int pdlId, CApiPDL* pdl, CApiPrintJob* job, int kind, const RECT* cell, float,
                               int, const uint64_t*) {
  if (job) m_pJob = job;
  if (!m_bAttached || kind != kPageEnd || !pdl || !cell || !m_pJob) return true;
  if (!pdl->BeginWatermark()) return true;
  DrawVisiblePart(pdlId, pdl, *cell);
  pdl->EndWatermark();
  return true;
}

void CSecurityPkg::SetDocumentName(const char* name) {
  m_documentName.clear();
  if (!name || !name[0]) return;
  char16_t wide[260] = {};
  // The limit of 259 counts the terminating zero. A longer name makes the conversion return 0, and
  // the document name then stays empty instead of being cut.
  const int n = MultiByteToWideChar(CP_ACP, 0, name, -1, reinterpret_cast<LPWSTR>(wide), 259);
  if (n > 0) m_documentName = wide;
}

// The path is a run of path blocks, each a head followed by its points. An empty path returns
// before any render object is made, so callers need not test for it.
void CSecurityPkg::Fill(CApiPDL* pdl, std::vector<uint8_t> path, const RECT& cell) {
  CApiPrinterData* data = m_pJob->GetPrinterData();
  SetupData* setup = data ? data->GetSetupData() : nullptr;
  if (path.empty() || !setup) return;
  int32_t paper[2] = {};
  // Without a physical paper size, the cell's right and bottom edges serve as the bounds.
  if (!data->GetPhysicalPaperSize(paper, 0)) paper[0] = cell.right, paper[1] = cell.bottom;
  CApiObjPath* p = m_pJob->CreatePath(false);
  CApiObjRegion* clip = m_pJob->CreateRegion(false);
  CApiObjBrush* brush = m_pJob->CreateBrush(false);
  RECT clipRect = cell;
  if (p && clip && brush && p->SetPoints(static_cast<uint32_t>(path.size()), 0, 0, path.data(), false) &&
      clip->SetRects(&clipRect, 0, nullptr)) {
    FillPathOp op{};
    op.target = m_pJob->GetDrawingSurface();
    op.path = p;
    op.clip = clip;
    op.brush = brush;
    op.bounds = RECTL{0, 0, paper[0], paper[1]};
    // Alternate filling leaves the inner contour of a letter such as O open.
    op.fillMode = kFillModeAlternate;
    op.foregroundMix = op.backgroundMix = R2_COPYPEN;
    brush->SetPaletteMatch(false);
    brush->SetTargetBitmap(op.target);
    if (LOGBRUSH* log = brush->GetLogBrush()) *log = LOGBRUSH{BS_SOLID, m_entry.colour, 0};
    brush->SetForeColor(m_entry.colour);
    // A failed fill is the job output's failure, which the page's end reports.
    if (ReadBit(setup, SetupPdlMode::RasterMode)) {
      if (CApiRenderFilter* filter = m_pJob->GetRenderFilter()) (void)filter->RenderFillPath(&op);
    } else {
      (void)pdl->FillPath(1, &op);
    }
  } else {
    debugmsg::Failure("CSecurityPkg::Fill", "the render objects of the fill could not be made");
  }
  // The three objects belong to this function and are freed whether or not the fill was made;
  // deleting a null one does nothing.
  delete p;
  delete clip;
  delete brush;
}

void CSecurityPkg::DrawVisiblePart(int pdlId, CApiPDL* pdl, const RECT& cell) {
  (void)pdlId;
  CApiPrinterData* data = m_pJob->GetPrinterData();
  DEVMODEW* dm = data ? data->GetDevMode() : nullptr;
  if (!dm) return;
  const std::vector<RECT> squares = Lattice(cell, dm->dmYResolution, m_entry.patternShading);
  std::vector<uint8_t> path;
  for (const RECT& s : squares) {
    // The last block is recognised by its address, so the loop must go by reference; a copy would
    // never match and no block would carry the end flag.
    const PathBlockHead head{kSquareFlags | (&s == &squares.back() ? kPathBlockLast : 0u), 4};
    AppendBytes(&path, &head, sizeof head);
    const int32_t points[8] = {s.left, s.top, s.right, s.top, s.right, s.bottom, s.left, s.bottom};
    AppendBytes(&path, points, sizeof points);
  }
  Fill(pdl, std::move(path), cell);
  if (m_entry.type == sr::kTypeText) DrawTextLines(pdl, cell, dm->dmYResolution);
}

void CSecurityPkg::DrawTextLines(CApiPDL* pdl, const RECT& cell, int32_t dpi) {
  // The time is read once, so all lines of this call show the same moment.
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // The extra zero byte ends the name even when the stored face fills its whole field; the line
  // buffer below does the same.
  char face[sr::kFaceBytes + 1] = {};
  std::memcpy(face, m_entry.face, sizeof m_entry.face);
  std::vector<securitytext::Outline> outlines;
  for (size_t i = 0; i < sr::kLines; ++i) {
    char16_t stored[sr::kNameChars + 1] = {};
    std::memcpy(stored, m_entry.lines[i], sizeof m_entry.lines[i]);
    const std::u16string text = securitytext::PrintedText(m_entry.lineTypes[i], stored, m_documentName, now);
    // Skipped lines leave no gap: if only the first and third have text, two centres are computed
    // for them.
    if (text.empty()) continue;
    securitytext::Outline outline = securitytext::TextOutline(text, face, m_entry.style);
    if (!outline.points.empty()) outlines.push_back(std::move(outline));
  }
  if (outlines.empty()) return;
  const uint32_t size = m_entry.size ? m_entry.size : 72;
  // Line spacing is 1.2 times the size in device units: size 72 at 600 dpi gives 720. A stored
  // size of 0 counts as 72.
  const auto pitch = static_cast<int32_t>(size * dpi / 72.0 * 1.2);
  const POINT centre{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  const std::vector<POINT> centres =
      securitytext::LineCentres(outlines.size(), pitch, static_cast<int32_t>(m_entry.angle), centre);
  for (size_t i = 0; i < outlines.size(); ++i)
    Fill(pdl, securitytext::PlacedPath(outlines[i], size, dpi, static_cast<int32_t>(m_entry.angle), centres[i]),
               cell);
  if (!m_entry.footer) return;
  // The footer: the lines one under another at a quarter of the size, unturned, half an inch
  // above the cell's foot, at the left, centre or right.
  const uint32_t small = std::max<uint32_t>(8, size / 4);
  // Size 72 gives a footer size of 18 and, at 600 dpi, a spacing of 180; size 20 would give 5 and
  // is raised to 8.
  const auto smallPitch = static_cast<int32_t>(small * dpi / 72.0 * 1.2);
  const double scale = static_cast<double>(small) * dpi / 72.0 / 500.0;
  for (size_t i = 0; i < outlines.size(); ++i) {
    LONG minX = 0, maxX = 0;
    // Both extremes start at 0, so the width includes the outline's origin: points from 100 to 900
    // measure 900.
    for (const POINT& p : outlines[i].points) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    const auto half = static_cast<LONG>((maxX - minX) * scale / 2);
    const LONG margin = dpi / 2;
    // Half the width is added or taken off because x is the middle of the line. Any position other
    // than 0 and 2 is centred.
    const LONG x = m_entry.footerPosition == 0   ? cell.left + margin + half
                   : m_entry.footerPosition == 2 ? cell.right - margin - half
                                                 : centre.x;
    // The last line sits on the margin and earlier ones stack upwards: three lines with a spacing
    // of 180 are raised by 360, 180 and 0.
    const LONG y = cell.bottom - margin - static_cast<LONG>((outlines.size() - 1 - i) * smallPitch);
    Fill(pdl, securitytext::PlacedPath(outlines[i], small, dpi, 0, POINT{x, y}), cell);
  }
}
