// The finishing marks of the page preview: the binding band, the duplex binding strip, the
// staple marks and the punch holes (PagePreview.h).
#include <vector>

#include "panel/PagePreview.h"
#include "panel/PreviewDrawing.h"
#include "fsmain/DriverSettingsLayout.h"
#include "win/gdi.h"
#include "win/regions.h"

using preview::Edge;
using preview::Fields;

namespace {
constexpr COLORREF kBand = RGB(16, 224, 225);
constexpr COLORREF kStrip = RGB(185, 203, 221);
constexpr COLORREF kStapleInk = RGB(70, 70, 70);
constexpr COLORREF kHole = RGB(100, 100, 100);


// A band of the thickness along the edge, inside the sheet's outline.
RECT Band(const RECT& s, Edge e, int thickness) {
  switch (e) {
    case Edge::Left: return {s.left + 1, s.top + 1, s.left + 1 + thickness, s.bottom};
    case Edge::Right: return {s.right - thickness, s.top + 1, s.right, s.bottom};
    case Edge::Top: return {s.left + 1, s.top + 1, s.right, s.top + 1 + thickness};
    case Edge::Bottom: return {s.left + 1, s.bottom - thickness, s.right, s.bottom};
  }
  return s;
}
}  // namespace

void CPagePreview::DrawBindingEdgeBand(HDC dc, const RECT& s, int o) {
  if (preview::BindingSupported(m_in)) preview::FillColor(dc, Band(s, preview::BindingEdge(m_in, o), 9), kBand);
  // The summary's binding line reads the orientation of the sheet painted last.
  DriverSettingsFields* f = Fields(m_in);
  f->BindingEdge = static_cast<uint16_t>((f->BindingEdge & ~(SettingsBit::BindingAutoEdgeMask << SettingsBit::BindingClassShift)) |
                                         (o << SettingsBit::BindingClassShift));
}

void CPagePreview::DrawDuplexBindingStrip(HDC dc, const RECT& s, int o) const {
  preview::FillColor(dc, Band(s, preview::DuplexBindingSide(m_in, o), 4), kStrip);
}

void CPagePreview::DrawStapleMarks(HDC dc, const RECT& s, int o) const {
  const DriverSettingsFields* f = Fields(m_in);
  if (!preview::BindingOn(m_in) || !preview::BindingSupported(m_in) || !(f->Staple & SettingsBit::StapleOn)) return;
  const int position = f->Staple & SettingsBit::StaplePositionMask;
  if (position < 2 || position > 4) return;
  const Edge e = preview::BindingEdge(m_in, o);
  const bool moved = m_in.finisherKind == 1 || m_in.finisherKind == 2;
  enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };
  HPEN pen = CreatePen(PS_SOLID, 2, kStapleInk);
  HGDIOBJ old = SelectObject(dc, pen);
  auto stroke = [dc](int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
  };
  const int a = o == 1 ? 5 : 4, b = o == 1 ? 13 : 10;
  auto corner = [&](Corner c) {
    switch (c) {
      case TopLeft: stroke(s.left + a, s.top + b, s.left + b, s.top + a); break;
      case TopRight: stroke(s.right - a, s.top + b, s.right - b, s.top + a); break;
      case BottomLeft: stroke(s.left + a, s.bottom - b, s.left + b, s.bottom - a); break;
      case BottomRight: stroke(s.right - a, s.bottom - b, s.right - b, s.bottom - a); break;
    }
  };
  if (position == 3) {
    if (e == Edge::Left || e == Edge::Right) {
      const int x = e == Edge::Left ? s.left + 6 : s.right - 6;
      const int from = o == 1 ? 40 : 14, to = o == 1 ? 50 : 21;
      stroke(x, s.top + from, x, s.top + to);
      stroke(x, s.bottom - to, x, s.bottom - from);
    } else {
      const int y = e == Edge::Top ? s.top + 6 : s.bottom - 6;
      const int from = o == 1 ? 20 : 22, to = o == 1 ? 30 : 29;
      stroke(s.left + from, y, s.left + to, y);
      stroke(s.right - to, y, s.right - from, y);
    }
  } else {
    const bool first = position == 2;
    switch (e) {
      case Edge::Left: corner(first ? TopLeft : BottomLeft); break;
      case Edge::Right: corner(first ? (moved ? BottomRight : TopRight) : BottomRight); break;
      case Edge::Top: corner(first ? (moved ? TopRight : TopLeft) : TopRight); break;
      case Edge::Bottom: corner(first ? BottomLeft : BottomRight); break;
    }
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void CPagePreview::DrawPunchHoles(HDC dc, const RECT& s, int o) const {
  if (!preview::BindingOn(m_in) || !preview::BindingSupported(m_in)) return;
  const int holes = Fields(m_in)->Punch & SettingsBit::PunchKindMask;
  // The start of each hole along the edge, from the sheet's centre line.
  static const std::vector<int> kAcross[3] = {{-20, 16}, {-42, -3, 38}, {-45, -17, 13, 41}};
  static const std::vector<int> kDownPortrait[3] = {{-25, 21}, {-48, -3, 44}, {-54, -20, 16, 50}};
  static const std::vector<int> kDownLandscape[3] = {{-15, 11}, {-34, -3, 30}, {-34, -12, 8, 30}};
  if (holes < 2 || holes > 4) return;
  const Edge e = preview::BindingEdge(m_in, o);
  const int cx = (s.left + s.right) / 2, cy = (s.top + s.bottom) / 2;
  HPEN pen = CreatePen(PS_SOLID, 1, kHole);
  const bool horizontal = e == Edge::Top || e == Edge::Bottom;
  const std::vector<int>& along = horizontal ? kAcross[holes - 2] : (o == 1 ? kDownPortrait : kDownLandscape)[holes - 2];
  for (int start : along) {
    RECT box{};
    if (horizontal) {
      const int top = e == Edge::Top ? s.top + 4 : s.bottom - 9;
      box = {cx + start, top, cx + start + 5, top + 5};
    } else {
      const int left = e == Edge::Left ? s.left + 4 : s.right - 9;
      box = {left, cy + start, left + 5, cy + start + 5};
    }
    preview::Ellipse(dc, box, m_in.colors.background, pen);
  }
  DeleteObject(pen);
}
