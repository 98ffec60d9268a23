/*
 * Turns page-writer calls into lines of text, mostly in the spelling of PDF content operators, so
 * that a test can compare what was drawn. The log, the save levels and the settings are file-level
 * state shared by all recorders, and constructing a Recorder clears only the levels. A test fills
 * NextSettings before ReadJobFlags copies from it, draws, and collects the lines with Take.
 */
#include "DrawRecorder.h"

#include <cstdio>
#include <string>
#include <vector>

#include "PdfFile.h"
#include "PdfFont.h"
#include "PdfInfo.h"
#include "PdfPageTree.h"
#include "PdfPattern.h"
#include "PdfColorSpace.h"
#include "PdfPrinter.h"
#include "PdfWriter.h"
#include "StdEncrypt.h"
#include "umcore/ApiObjBitmap.h"
#include "umcore/ApiObjBrush.h"

namespace drawrecorder {
namespace {

std::vector<std::string> g_log;
std::vector<bool> g_levels;  // clip bit of each open save level
// The job flags and version take effect when ReadJobFlags copies them, while the style name is
// read afresh on each GetFontStyleName call.
Settings g_next;

// Lines logged since the process started: the content length the recorder reports.
uint32_t g_logged = 0;
// All lines go through here, which keeps g_logged in step with what is appended.
void Log(const std::string& line) {
  g_log.push_back(line);
  ++g_logged;
}

// Text beyond 255 characters is cut off, so lines of variable length are built up from several
// short pieces.
std::string Format(const char* format, auto... args) {
  char text[256];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// A COLORREF holds red in its lowest byte, so pure red prints as 0000FF.
std::string Hex(COLORREF c) { return Format("%06X", static_cast<unsigned>(c)); }

// Rounds to three decimals and drops what is not needed: 1.5 goes from "1.500" to "1.5". The
// decimal point stops the stripping of zeros, so 100 becomes "100." and then "100". A tiny
// negative such as -0.0001 would end as "-0" and is turned into "0".
std::string Number(float v) {
  std::string s = Format("%.3f", static_cast<double>(v));
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

}  // namespace

Settings& NextSettings() { return g_next; }

// Swapping leaves g_log empty for the next step of a test; the save levels and g_logged carry on.
std::vector<std::string> Take() {
  std::vector<std::string> log;
  log.swap(g_log);
  return log;
}

int SaveDepth() { return static_cast<int>(g_levels.size()); }

}  // namespace drawrecorder

using drawrecorder::Recorder;
using namespace drawrecorder;

// --- The recording page writer ------------------------------------------------------------
Recorder::Recorder() { g_levels.clear(); }
void Recorder::ReadJobFlags() {
  m_jobFlags = g_next.jobFlags;
  m_version = g_next.version;
}
bool Recorder::IsEmbedFonts() const { return (m_jobFlags & CPdfPrinter::kEmbedFonts) != 0; }

void Recorder::OpenPageContent(bool) {}
void Recorder::SaveState() {
  Log("q");
  // A new level starts unclipped even inside a clipped one, so IsClipActive speaks for the
  // innermost level only; RestoreState brings the outer level's bit back.
  g_levels.push_back(false);
}
void Recorder::RestoreState() {
  // A restore with no open level leaves no line in the log.
  if (g_levels.empty()) return;
  Log("Q");
  g_levels.pop_back();
}
bool Recorder::IsClipActive() const { return !g_levels.empty() && g_levels.back(); }
void Recorder::ClipPath(bool nonzero) {
  Log(nonzero ? "W n" : "W* n");
  // With no level open the clip is logged but not remembered, and IsClipActive stays false.
  if (!g_levels.empty()) g_levels.back() = true;
}
void Recorder::SetLineCap(int cap) { Log(Format("%d J", cap)); }
void Recorder::SetLineJoin(int join) { Log(Format("%d j", join)); }
void Recorder::SetDash(const char* array, uint16_t phase) { Log(Format("%s %u d", array, phase)); }
void Recorder::SetLineWidth(uint16_t width) { Log(Format("%u w", width)); }
void Recorder::SetStrokeColor(COLORREF color) { Log("RG " + Hex(color)); }
void Recorder::SetFillColor(COLORREF color) { Log("rg " + Hex(color)); }
void Recorder::MoveTo(int32_t x, int32_t y) { Log(Format("%d %d m", x, y)); }
void Recorder::LineTo(int32_t x, int32_t y) { Log(Format("%d %d l", x, y)); }
// Logs one "l" line per point, and nothing for a count of 0.
void Recorder::PolyLineTo(const PdfPoint* points, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) LineTo(points[i].x, points[i].y);
}
void Recorder::CurveTo(const PdfPoint& a, const PdfPoint& b, const PdfPoint& c) {
  Log(Format("%d %d %d %d %d %d c", a.x, a.y, b.x, b.y, c.x, c.y));
}
void Recorder::Rectangle(int32_t x, int32_t y, int32_t w, int32_t h) { Log(Format("%d %d %d %d re", x, y, w, h)); }
void Recorder::Rectangles(const RECTL* rects, uint32_t count) {
  // Logs the four edges rather than a width and height, which together with the word "rect" tells
  // these lines from those of Rectangle.
  for (uint32_t i = 0; i < count; ++i)
    Log(Format("rect %d %d %d %d", rects[i].left, rects[i].top, rects[i].right, rects[i].bottom));
}
void Recorder::ClosePath() { Log("h"); }
void Recorder::Stroke() { Log("S"); }
// Rule 1 gives the nonzero operator, any other value the even-odd one.
void Recorder::Fill(int rule) { Log(rule == 1 ? "f" : "f*"); }
// In PDF the lower-case b operators also close the path before painting it.
void Recorder::FillStroke(int rule) { Log(rule == 1 ? "b" : "b*"); }

int Recorder::BeginText() {
  Log("BT");
  return 0;
}
CFont* Recorder::SelectFont(CApiObjFont*) {
  Log("Tf");
  return nullptr;
}
void Recorder::AddGlyphs(const WCHAR*, int32_t count) { Log(Format("glyphs %d", count)); }
// The identity matrix gives "1 0 0 1 0 0 Tm".
void Recorder::SetTextMatrix(const float m[6]) {
  std::string line;
  for (int i = 0; i < 6; ++i) line += Number(m[i]) + " ";
  Log(line + "Tm");
}
void Recorder::SetTextRenderMode(uint32_t mode) { Log(Format("%u Tr", mode)); }
// Codes come first, then positions: 0x41 and 0x42 at (10,20) and (30,20) give "<00410042> at 10,20
// 30,20".
void Recorder::ShowGlyphs(const uint16_t* codes, const PdfPoint* positions, uint32_t count) {
  std::string line = "<";
  for (uint32_t i = 0; i < count; ++i) line += Format("%04X", codes[i]);
  line += "> at";
  for (uint32_t i = 0; i < count; ++i) line += Format(" %d,%d", positions[i].x, positions[i].y);
  Log(line);
}
void Recorder::ShowText(const WCHAR* text, uint32_t count) {
  std::string line = "(";
  // Only the low byte of a character survives, so 0x0141 is logged as "A".
  for (uint32_t i = 0; i < count; ++i) line += static_cast<char>(text[i]);
  Log(line + ") Tj");
}
const char* Recorder::GetFontStyleName() const { return g_next.styleName; }
void Recorder::ShowSimpleGlyphs(const WCHAR* text, const PdfPoint* positions, uint32_t count) {
  std::string line = "(";
  for (uint32_t i = 0; i < count; ++i) line += static_cast<char>(text[i]);
  line += ") at";
  for (uint32_t i = 0; i < count; ++i) line += Format(" %d,%d", positions[i].x, positions[i].y);
  Log(line);
}

CPattern* Recorder::UsePattern(CApiObjBrush* brush, bool coloured, bool brushImage) {
  std::string line = Format("pattern%s%s", coloured ? " coloured" : "", brushImage ? " mask" : "");
  // Skipped for a null brush or one without a colour table. Blue is printed first, which matches
  // the digit order Hex gives for a COLORREF.
  if (const RGBQUAD* e = brush ? brush->GetPatternColorTable() : nullptr)
    line += Format(" entry0 %02X%02X%02X", e[0].rgbBlue, e[0].rgbGreen, e[0].rgbRed);
  Log(line);
  return nullptr;
}
CImage* Recorder::DrawImage(CApiObjBitmap* bitmap, const float* m, const ImageOptions* o) {
  const BITMAPINFOHEADER* h = bitmap->GetInfoHeader();
  // The height is printed with its sign, so a top-down bitmap shows a negative one.
  std::string line = Format("image %dx%dx%d flags %X", h->biWidth, h->biHeight, h->biBitCount, o->flags);
  if (o->flags & kImageOptionDecode) line += Format(" decode %d %d", o->decode[0], o->decode[1]);
  // A colour of 0 leaves no trace in the line.
  if (o->color) line += " or " + Hex(o->color);
  line += " at";
  for (int i = 0; i < 6; ++i) line += " " + Number(m[i]);
  Log(line);
  return nullptr;
}
CExtGState* Recorder::UseExtGState(const PdfExtGStateParams& p) {
  // The blend mode is added only if one is given, whereas UseOwnExtGState prints "Normal" in its
  // absence.
  Log(Format("gs %d %d", p.fillAlpha, p.strokeAlpha) + (p.blendMode ? std::string(" ") + p.blendMode : ""));
  return nullptr;
}
// Only the operation is logged; the cause is dropped.
void Recorder::FailDocument(const char* operation, const char*) { Log(std::string("failed ") + operation); }
CExtGState* Recorder::UseOwnExtGState(const PdfExtGStateParams& p) {
  Log(Format("gs own %d %d %s", p.fillAlpha, p.strokeAlpha, p.blendMode ? p.blendMode : "Normal"));
  return nullptr;
}
// Counts lines, not bytes. Take does not reset it, so it only grows, and a difference between two
// readings shows that something was logged in between.
uint32_t Recorder::GetContentLength() const { return g_logged; }
void Recorder::PaintPaperUnderPage() { Log("paper"); }
// Pixels and colour table are ignored, and unlike DrawImage the line does not mention the option
// colour.
CImage* Recorder::DrawBitmap(const BITMAPINFOHEADER* h, const uint8_t*, const RGBQUAD*, const float* m,
                                const ImageOptions* o) {
  std::string line = Format("bitmap %dx%dx%d flags %X", h->biWidth, h->biHeight, h->biBitCount, o->flags);
  if (o->flags & kImageOptionDecode) line += Format(" decode %d %d", o->decode[0], o->decode[1]);
  line += " at";
  for (int i = 0; i < 6; ++i) line += " " + Number(m[i]);
  Log(line);
  return nullptr;
}
