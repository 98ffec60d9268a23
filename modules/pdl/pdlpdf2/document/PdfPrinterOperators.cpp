// The graphics-state and path operators of CPdfPageLevel. Every setting is compared with the
// tracked state of the current save level and written only when it changes; a fresh level
// ("q") knows nothing, so its first settings are always written.
#include <cstdint>
#include <cstring>

#include "PdfPageTree.h"
#include "PdfPrinter.h"
#include "PdfTextPiece.h"

namespace {

// Path coordinates are written as their low 16 bits read as a signed value.
int Coordinate(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

double Component(uint32_t value) { return value / 255.0; }

}  // namespace

void CPdfPageLevel::SaveState() {
  if (!m_page) return;
  EndText();
  const uint32_t depth = SaveDepth();
  if (depth >= 15) return;  // the depth is kept in four bits
  m_page->AppendText("q\n");
  const int32_t fontId = State().fontId;
  m_states.emplace_back();
  ResetState(m_states.back());
  m_states.back().fontId = fontId;
  SetSaveDepth(depth + 1);
}

void CPdfPageLevel::RestoreState() {
  if (!m_page || SaveDepth() == 0) return;
  EndText();
  m_page->AppendText("Q\n");
  const int32_t fontId = State().fontId;
  m_states.pop_back();
  SetSaveDepth(SaveDepth() - 1);
  State().fontId = fontId;
}

bool CPdfPageLevel::IsClipActive() const {
  return !m_states.empty() && (m_states.back().flags & PdfGraphicsState::kClipSet) != 0;
}

void CPdfPageLevel::ClipPath(bool nonzeroWinding) {
  if (!m_page) return;
  m_page->AppendText(nonzeroWinding ? "W n\n" : "W* n\n");
  State().flags |= PdfGraphicsState::kClipSet;
}

void CPdfPageLevel::ConcatMatrix(const float m[6]) {
  if (!m_page || !m) return;
  PdfGraphicsState& state = State();
  bool same = true;
  for (int i = 0; i < 6; ++i) same = same && state.matrix[i] == m[i];
  if (same) return;
  std::memcpy(state.matrix, m, sizeof state.matrix);
  PdfTextPiece line;
  for (int i = 0; i < 6; ++i) line.Three(m[i]).Add(' ');
  m_page->Append(line.Add("cm\n"));
}

void CPdfPageLevel::SetLineCap(int cap) {
  if (!m_page || State().lineCap == cap) return;
  State().lineCap = cap;
  PdfTextPiece line;
  m_page->Append(line.Int(cap).Add(" J \n"));
}

void CPdfPageLevel::SetLineJoin(int join) {
  if (!m_page || State().lineJoin == join) return;
  State().lineJoin = join;
  PdfTextPiece line;
  m_page->Append(line.Int(join).Add(" j \n"));
}

void CPdfPageLevel::SetDash(const char* array, uint16_t phase) {
  if (!m_page || !array) return;
  PdfGraphicsState& state = State();
  // A text longer than the 31 characters kept is never taken as unchanged.
  if (state.dashPhase == phase && std::strlen(array) < sizeof state.dash && std::strcmp(state.dash, array) == 0)
    return;
  std::strncpy(state.dash, array, sizeof state.dash - 1);
  state.dash[sizeof state.dash - 1] = '\0';
  state.dashPhase = phase;
  m_page->Printf("%s %d %s %s", array, phase, "d", "\n");
}

void CPdfPageLevel::SetLineWidth(uint16_t width) {
  if (!m_page || State().lineWidth == width) return;
  State().lineWidth = width;
  PdfTextPiece line;
  m_page->Append(line.Int(width).Add(" w \n"));
}

// The grey level of a colour: 0.3 R + 0.59 G + 0.11 B, and exactly 1 for white.
void CPdfPageLevel::WriteGrey(COLORREF color) {
  const double r = Component(GetRValue(color)), g = Component(GetGValue(color)), b = Component(GetBValue(color));
  const double grey = r == 1 && g == 1 && b == 1 ? 1.0 : 0.3 * r + 0.59 * g + 0.11 * b;
  m_page->WriteNumber(static_cast<float>(grey), true, true);
}

void CPdfPageLevel::SetStrokeColor(COLORREF color) {
  if (!m_page || State().strokeColor == static_cast<int32_t>(color)) return;
  MarkColorPage(color);
  if (IsGrayOutput()) {
    WriteGrey(color);
    m_page->AppendText("G\n");
  } else {
    PdfTextPiece line;
    line.Two(static_cast<float>(Component(GetRValue(color)))).Add(' ');
    line.Two(static_cast<float>(Component(GetGValue(color)))).Add(' ');
    line.Two(static_cast<float>(Component(GetBValue(color)))).Add(' ');
    m_page->Append(line.Add("RG\n"));
  }
  State().strokeColor = static_cast<int32_t>(color);
}

void CPdfPageLevel::SetFillColor(COLORREF color) {
  if (!m_page || State().fillColor == static_cast<int32_t>(color)) return;
  MarkColorPage(color);
  if (IsGrayOutput()) {
    WriteGrey(color);
    m_page->AppendText("g\n");
  } else {
    PdfTextPiece line;
    line.Three(static_cast<float>(Component(GetRValue(color)))).Add(' ');
    line.Three(static_cast<float>(Component(GetGValue(color)))).Add(' ');
    line.Three(static_cast<float>(Component(GetBValue(color)))).Add(' ');
    m_page->Append(line.Add("rg\n"));
  }
  State().fillColor = static_cast<int32_t>(color);
}

void CPdfPageLevel::MoveTo(int32_t x, int32_t y) {
  if (!m_page) return;
  PdfTextPiece line;
  m_page->Append(line.Int(Coordinate(x)).Add(' ').Int(Coordinate(y)).Add(" m "));
}

void CPdfPageLevel::LineTo(int32_t x, int32_t y) {
  if (!m_page) return;
  PdfTextPiece line;
  m_page->Append(line.Int(Coordinate(x)).Add(' ').Int(Coordinate(y)).Add(" l "));
}

void CPdfPageLevel::PolyLineTo(const PdfPoint* points, uint32_t count) {
  if (!points) return;
  for (uint32_t i = 0; i < count; ++i) LineTo(points[i].x, points[i].y);
}

void CPdfPageLevel::CurveTo(const PdfPoint& p1, const PdfPoint& p2, const PdfPoint& p3) {
  if (!m_page) return;
  PdfTextPiece line;
  line.Int(p1.x).Add(' ').Int(p1.y).Add(' ');
  if (p2.x == p3.x && p2.y == p3.y) {
    m_page->Append(line.Int(p3.x).Add(' ').Int(p3.y).Add(" y\n"));
  } else {
    line.Int(p2.x).Add(' ').Int(p2.y).Add(' ');
    m_page->Append(line.Int(p3.x).Add(' ').Int(p3.y).Add(" c\n"));
  }
}

void CPdfPageLevel::Rectangle(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!m_page) return;
  PdfTextPiece line;
  line.Int(Coordinate(x)).Add(' ').Int(Coordinate(y)).Add(' ');
  m_page->Append(line.Int(Coordinate(width)).Add(' ').Int(Coordinate(height)).Add(" re "));
}

void CPdfPageLevel::Rectangles(const RECTL* rects, uint32_t count) {
  if (!rects) return;
  for (uint32_t i = 0; i < count; ++i) {
    // A list inside a drawing record need not be aligned: each rectangle is copied out.
    RECTL r;
    std::memcpy(&r, reinterpret_cast<const uint8_t*>(rects) + size_t{i} * sizeof(RECTL), sizeof r);
    const int64_t top = r.top;
    const int64_t bottom = r.bottom <= r.top ? top + 1 : r.bottom;
    const int64_t y = top > 32767 ? 32767 : top;
    const int64_t width = r.left < r.right ? int64_t{r.right} - r.left : 1;
    const int64_t height = (bottom > 32767 ? 32767 : bottom) - y;
    Rectangle(r.left, static_cast<int32_t>(y), static_cast<int32_t>(width), static_cast<int32_t>(height));
  }
}

void CPdfPageLevel::ClosePath() {
  if (m_page) m_page->AppendText("h\n");
}

void CPdfPageLevel::Stroke() {
  if (m_page) m_page->AppendText("S\n");
}

void CPdfPageLevel::Fill(int rule) {
  if (m_page && (rule == 1 || rule == 2)) m_page->AppendText(rule == 1 ? "f\n" : "f*\n");
}

void CPdfPageLevel::FillStroke(int rule) {
  if (m_page && (rule == 1 || rule == 2)) m_page->AppendText(rule == 1 ? "b\n" : "b*\n");
}
