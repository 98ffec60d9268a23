// The HP-GL/2 side of the writer: parameters, the PE number encoding, pen and polygon
// bookkeeping and one operation per HP-GL/2 command.
#include <cmath>

#include "Pcl5eStream.h"

namespace {

constexpr uint16_t M(const char (&m)[3]) { return CPcl5eStream::Mnemonic(m); }
constexpr uint8_t kPenUpFlag = '<';
constexpr uint8_t kAbsoluteFlag = '=';

}  // namespace

void CPcl5eStream::Separator() {
  if (m_hpglCommandState == 2) PutByte(',');
  m_hpglCommandState = 2;
}

void CPcl5eStream::HpglInt(int64_t value) {
  Separator();
  WriteDecimal(value);
}

void CPcl5eStream::HpglFloat(float value) {
  Separator();
  WriteNumber(value);
}

// Base 64 of the 8-bit mode: 2v or 2|v| + 1, six bits a byte from the lowest, continuing bytes
// offset by 63 and the last by 191.
void CPcl5eStream::WriteEncodedNumber(int64_t value) {
  uint64_t v = value >= 0 ? uint64_t(value) * 2 : uint64_t(-(value + 1)) * 2 + 3;
  while (v >= 64) {
    PutByte(static_cast<uint8_t>(v % 64 + 63));
    v >>= 6;
  }
  PutByte(static_cast<uint8_t>(v + 191));
}

void CPcl5eStream::WriteEncodedPoints(uint32_t count, const int32_t* points, bool penUp) {
  if (count == 0 || !points) return;
  uint32_t i = 0;
  int64_t lastX, lastY;
  if (!PenKnown() || m_slots[kPenX] < 0 || m_slots[kPenY] < 0) {
    if (penUp) PutByte(kPenUpFlag);
    PutByte(kAbsoluteFlag);
    WriteEncodedNumber(points[0]);
    WriteEncodedNumber(points[1]);
    FlushIfAbove();
    lastX = points[0];
    lastY = points[1];
    i = 1;
  } else {
    lastX = m_slots[kPenX];
    lastY = m_slots[kPenY];
  }
  for (; i < count; ++i) {
    const int64_t x = points[2 * i], y = points[2 * i + 1];
    if (penUp) PutByte(kPenUpFlag);
    WriteEncodedNumber(x - lastX);
    WriteEncodedNumber(y - lastY);
    FlushIfAbove();
    lastX = x;
    lastY = y;
  }
  m_hpglCommandState = 2;
}

void CPcl5eStream::WriteEncodedDeltas(uint32_t count, const int32_t* deltas, bool penUp) {
  for (uint32_t i = 0; deltas && i < count; ++i) {
    if (penUp) PutByte(kPenUpFlag);
    WriteEncodedNumber(deltas[2 * i]);
    WriteEncodedNumber(deltas[2 * i + 1]);
    FlushIfAbove();
  }
  m_hpglCommandState = 2;
}

void CPcl5eStream::PolygonBookkeeping(int64_t x, int64_t y) {
  if (m_slots[kPolygonMode] && m_slots[kSubpolygonX] == kUnset) {
    m_slots[kSubpolygonX] = static_cast<int32_t>(x);
    m_slots[kSubpolygonY] = static_cast<int32_t>(y);
  }
}

void CPcl5eStream::AddToPen(int64_t dx, int64_t dy) {
  if (m_slots[kPenX] != kUnset) m_slots[kPenX] = static_cast<int32_t>(m_slots[kPenX] + dx);
  if (m_slots[kPenY] != kUnset) m_slots[kPenY] = static_cast<int32_t>(m_slots[kPenY] + dy);
}

int CPcl5eStream::PlotAbsolute(uint32_t count, const int32_t* points) {
  if (count == 0 || !points) {
    if (m_slots[kRelativeMode]) {
      WriteHpglMnemonic(M("PA"));
      m_slots[kRelativeMode] = 0;
    }
    return 1;
  }
  PolygonBookkeeping(points[0], points[1]);
  m_slots[kRelativeMode] = 0;
  WriteHpglMnemonic(M("PE"));
  WriteEncodedPoints(count, points, m_slots[kPenDown] != 1);
  m_slots[kPenX] = points[2 * (count - 1)];
  m_slots[kPenY] = points[2 * (count - 1) + 1];
  return 1;
}

int CPcl5eStream::PlotRelative(uint32_t count, const int32_t* deltas) {
  if (count == 0 || !deltas) {
    if (!m_slots[kRelativeMode]) {
      WriteHpglMnemonic(M("PR"));
      m_slots[kRelativeMode] = 1;
    }
    return 1;
  }
  if (PenKnown()) PolygonBookkeeping(int64_t{m_slots[kPenX]} + deltas[0], int64_t{m_slots[kPenY]} + deltas[1]);
  m_slots[kRelativeMode] = 1;
  WriteHpglMnemonic(M("PE"));
  WriteEncodedDeltas(count, deltas, m_slots[kPenDown] != 1);
  for (uint32_t i = 0; i < count; ++i) AddToPen(deltas[2 * i], deltas[2 * i + 1]);
  return 1;
}

int CPcl5eStream::PenDown(uint32_t count, const int32_t* points) {
  if (count == 0 || !points) {
    if (PenKnown()) PolygonBookkeeping(m_slots[kPenX], m_slots[kPenY]);
    if (m_slots[kPenDown] != 1) {
      WriteHpglMnemonic(M("PD"));
      m_slots[kPenDown] = 1;
    }
    return 1;
  }
  PolygonBookkeeping(points[0], points[1]);
  WriteHpglMnemonic(M("PE"));
  if (m_slots[kRelativeMode]) {
    WriteEncodedDeltas(count, points, false);
    for (uint32_t i = 0; i < count; ++i) AddToPen(points[2 * i], points[2 * i + 1]);
  } else {
    WriteEncodedPoints(count, points, false);
    m_slots[kPenX] = points[2 * (count - 1)];
    m_slots[kPenY] = points[2 * (count - 1) + 1];
  }
  m_slots[kPenDown] = 1;
  return 1;
}

int CPcl5eStream::PenUp(uint32_t count, const int32_t* points) {
  if (count == 0 || !points) {
    if (m_slots[kPenDown] == 1) {
      WriteHpglMnemonic(M("PE"));
      const int32_t zero[2] = {0, 0};
      WriteEncodedDeltas(1, zero, true);
      m_slots[kPenDown] = 0;
    }
    return 1;
  }
  PolygonBookkeeping(points[0], points[1]);
  WriteHpglMnemonic(M("PE"));
  if (m_slots[kRelativeMode]) {
    WriteEncodedDeltas(count, points, true);
    for (uint32_t i = 0; i < count; ++i) AddToPen(points[2 * i], points[2 * i + 1]);
  } else {
    WriteEncodedPoints(count, points, true);
    m_slots[kPenX] = points[2 * (count - 1)];
    m_slots[kPenY] = points[2 * (count - 1) + 1];
  }
  m_slots[kPenDown] = 0;
  return 1;
}

int CPcl5eStream::SetPolygonMode(int type) {
  switch (type) {
    case 0:
      m_slots[kSubpolygonX] = m_slots[kPenX];
      m_slots[kSubpolygonY] = m_slots[kPenY];
      m_slots[kPolygonMode] = 1;
      WriteHpglMnemonic(M("PM"));
      m_slots[kSavedPenDown] = m_slots[kPenDown];
      return 1;
    case 1:
    case 2:
      m_slots[kPenX] = m_slots[kSubpolygonX];
      m_slots[kPenY] = m_slots[kSubpolygonY];
      m_slots[kSubpolygonX] = m_slots[kSubpolygonY] = kUnset;
      m_slots[kPolygonMode] = type == 1 ? 1 : 0;
      WriteHpglMnemonic(M("PM"));
      HpglInt(type);
      if (type == 2) m_slots[kPenDown] = m_slots[kSavedPenDown];
      return 1;
    default:
      return 0;
  }
}

int CPcl5eStream::BezierAbsolute(uint32_t count, const int32_t* points) {
  if (PenKnown()) PolygonBookkeeping(m_slots[kPenX], m_slots[kPenY]);
  WriteHpglMnemonic(M("BZ"));
  for (uint32_t i = 0; points && i < 2 * count; ++i) {
    HpglInt(points[i]);
    FlushIfAbove();
  }
  if (count && points) {
    m_slots[kPenX] = points[2 * (count - 1)];
    m_slots[kPenY] = points[2 * (count - 1) + 1];
  }
  return 1;
}

int CPcl5eStream::BezierRelative(uint32_t count, const int32_t* deltas) {
  if (PenKnown()) PolygonBookkeeping(m_slots[kPenX], m_slots[kPenY]);
  WriteHpglMnemonic(M("BR"));
  for (uint32_t i = 0; deltas && i < 2 * count; ++i) {
    HpglInt(deltas[i]);
    FlushIfAbove();
  }
  for (uint32_t i = 2; deltas && i < count; i += 3) AddToPen(deltas[2 * i], deltas[2 * i + 1]);
  return 1;
}

int CPcl5eStream::FillPolygon(uint8_t rule) {
  WriteHpglMnemonic(M("FP"));
  HpglInt(rule);
  return 1;
}

int CPcl5eStream::EdgePolygon() {
  WriteHpglMnemonic(M("EP"));
  return 1;
}

int CPcl5eStream::Circle(uint16_t radius) {
  WriteHpglMnemonic(M("CI"));
  HpglInt(radius);
  return 1;
}

int CPcl5eStream::EdgeWedge(uint16_t radius, float start, float sweep) {
  WriteHpglMnemonic(M("EW"));
  HpglInt(radius);
  HpglFloat(start);
  HpglFloat(sweep);
  return 1;
}

int CPcl5eStream::FillWedge(uint16_t radius, float start, float sweep) {
  WriteHpglMnemonic(M("WG"));
  HpglInt(radius);
  HpglFloat(start);
  HpglFloat(sweep);
  return 1;
}

int CPcl5eStream::ArcAbsolute(int32_t x, int32_t y, float sweep) {
  WriteHpglMnemonic(M("AA"));
  HpglInt(x);
  HpglInt(y);
  HpglFloat(sweep);
  return 1;
}

int CPcl5eStream::FillRectangleAbsolute(int32_t x, int32_t y) {
  WriteHpglMnemonic(M("RA"));
  HpglInt(x);
  HpglInt(y);
  return 1;
}

int CPcl5eStream::FillRectangleRelative(int32_t dx, int32_t dy) {
  WriteHpglMnemonic(M("RR"));
  HpglInt(dx);
  HpglInt(dy);
  return 1;
}

int CPcl5eStream::SetLineType(uint8_t type, float length, uint8_t mode) {
  if (type == 9) {
    if (m_slots[kLineType] != 9) {
      m_slots[kLineType] = 9;
      WriteHpglMnemonic(M("LT"));
    }
    return 1;
  }
  if (Changed(kLineTypeMode, mode)) {
    WriteHpglMnemonic(M("LT"));
    HpglInt(type);
    HpglFloat(length);
    HpglInt(mode);
    m_slots[kLineType] = type;
    m_floatSlots[kLinePatternLength] = length;
  } else if (ChangedFloat(kLinePatternLength, length)) {
    WriteHpglMnemonic(M("LT"));
    HpglInt(type);
    HpglFloat(length);
    m_slots[kLineType] = type;
  } else if (Changed(kLineType, type)) {
    WriteHpglMnemonic(M("LT"));
    HpglInt(type);
  }
  return 1;
}

int CPcl5eStream::SetLineAttributes(uint8_t ends, uint8_t joins, uint16_t miterLimit) {
  int32_t pairs[6];
  int n = 0;
  if (Changed(kLineEnds, ends)) pairs[n++] = 1, pairs[n++] = ends;
  if (Changed(kLineJoins, joins)) pairs[n++] = 2, pairs[n++] = joins;
  if (Changed(kMiterLimit, miterLimit)) pairs[n++] = 3, pairs[n++] = miterLimit;
  if (n == 0) return 1;
  WriteHpglMnemonic(M("LA"));
  for (int i = 0; i < n; ++i) HpglInt(pairs[i]);
  return 1;
}

int CPcl5eStream::SetPenWidth(float width, uint8_t pen) {
  if (pen > 1) return 1;
  if (ChangedFloat(pen == 0 ? kPenWidth0 : kPenWidth1, width)) {
    WriteHpglMnemonic(M("PW"));
    HpglFloat(width);
    HpglInt(pen);
  }
  return 1;
}

int CPcl5eStream::SetPenWidthUnit(uint8_t unit) {
  if (Changed(kPenWidthUnit, unit)) {
    WriteHpglMnemonic(M("WU"));
    HpglInt(unit);
  }
  return 1;
}

int CPcl5eStream::SelectPen(uint8_t pen) {
  if (Changed(kSelectedPen, pen)) {
    WriteHpglMnemonic(M("SP"));
    HpglInt(pen);
  }
  return 1;
}

int CPcl5eStream::SetUserLineType(uint8_t index, uint8_t count, const float* values) {
  WriteHpglMnemonic(M("UL"));
  HpglInt(index);
  for (uint8_t i = 0; values && i < count; ++i) {
    HpglFloat(values[i]);
    FlushIfAbove();
  }
  return 1;
}

int CPcl5eStream::SetFillType(uint8_t type, uint16_t p1, uint16_t p2) {
  const bool typeChanged = Changed(kFillType, type);
  if (type == 22) {
    const uint16_t id = MapPatternId(p1);
    if (Changed(kFillParam1, id) || typeChanged) {
      WriteHpglMnemonic(M("FT"));
      HpglInt(22);
      HpglInt(id);
    }
    return 1;
  }
  const bool p1Changed = Changed(kFillParam1, p1);
  if (type == 3 || type == 4) {
    const bool p2Changed = Changed(kFillParam2, p2);
    if (typeChanged || p1Changed || p2Changed) {
      WriteHpglMnemonic(M("FT"));
      HpglInt(type);
      HpglInt(p1);
      HpglInt(p2);
    }
    return 1;
  }
  if (typeChanged || p1Changed) {
    WriteHpglMnemonic(M("FT"));
    HpglInt(type);
    HpglInt(p1);
  }
  return 1;
}

int CPcl5eStream::SetScreenedVectors(uint8_t type, uint16_t value) {
  const bool typeChanged = Changed(kScreenType, type);
  if (type == 0) {
    if (typeChanged) {
      WriteHpglMnemonic(M("SV"));
      HpglInt(0);
    }
    return 1;
  }
  const uint16_t v = type == 22 ? MapPatternId(value) : value;
  if (Changed(kScreenParam, v) || typeChanged) {
    WriteHpglMnemonic(M("SV"));
    HpglInt(type);
    HpglInt(v);
  }
  return 1;
}

int CPcl5eStream::SetInputWindow(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const bool a = Changed(kWindow1, x1), b = Changed(kWindow2, y1), c = Changed(kWindow3, x2),
             d = Changed(kWindow4, y2);
  if (a || b || c || d) {
    WriteHpglMnemonic(M("IW"));
    for (int32_t v : {x1, y1, x2, y2}) HpglInt(v);
  }
  PenPositionUnset();
  return 1;
}

int CPcl5eStream::ResetInputWindow() {
  if (m_slots[kWindow1] != kDefaultWindow) {
    m_slots[kWindow1] = kDefaultWindow;
    WriteHpglMnemonic(M("IW"));
  }
  PenPositionUnset();
  return 1;
}

int CPcl5eStream::SetAnchorCorner(int32_t x, int32_t y) {
  const bool a = Changed(kAnchorX, x), b = Changed(kAnchorY, y);
  if (a || b) {
    WriteHpglMnemonic(M("AC"));
    HpglInt(x);
    HpglInt(y);
  }
  return 1;
}

int CPcl5eStream::SetScalingPoint(int32_t x, int32_t y) {
  const bool a = Changed(kScaling1, x), b = Changed(kScaling2, y);
  if (a || b) {
    WriteHpglMnemonic(M("IP"));
    HpglInt(x);
    HpglInt(y);
  }
  return 1;
}

int CPcl5eStream::SetScalingPoints(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const bool a = Changed(kScaling1, x1), b = Changed(kScaling2, y1), c = Changed(kScaling3, x2),
             d = Changed(kScaling4, y2);
  if (a || b || c || d) {
    WriteHpglMnemonic(M("IP"));
    for (int32_t v : {x1, y1, x2, y2}) HpglInt(v);
  }
  return 1;
}

int CPcl5eStream::SetScalingPointRelative(int32_t dx, int32_t dy) {
  WriteHpglMnemonic(M("IR"));
  HpglInt(dx);
  HpglInt(dy);
  return 1;
}

int CPcl5eStream::SetScalingPointsRelative(int32_t a, int32_t b, int32_t c, int32_t d) {
  WriteHpglMnemonic(M("IR"));
  for (int32_t v : {a, b, c, d}) HpglInt(v);
  return 1;
}

int CPcl5eStream::SetScale(float x1, float x2, float y1, float y2, uint8_t type) {
  WriteHpglMnemonic(M("SC"));
  for (float v : {x1, x2, y1, y2}) HpglFloat(v);
  HpglInt(type);
  return 1;
}

int CPcl5eStream::SetMergeControl(int16_t rop) {
  if (Changed(kLogicalOperation, rop)) {
    WriteHpglMnemonic(M("MC"));
    HpglInt(1);
    HpglInt(rop);
  }
  return 1;
}

int CPcl5eStream::SetTransparencyMode(int16_t mode) {
  if (Changed(kTransparencyMode, mode)) {
    WriteHpglMnemonic(M("TR"));
    HpglInt(mode);
  }
  return 1;
}

int CPcl5eStream::SetCharacterFill(int16_t mode, int16_t edgePen) {
  const bool a = Changed(kCharFillMode, mode), b = Changed(kCharFillEdge, edgePen);
  if (!a && !b) return 1;
  WriteHpglMnemonic(M("CF"));
  if (edgePen != 0 && mode != 2) {
    HpglInt(mode);
    HpglInt(edgePen);
  } else if (!(edgePen == 0 && mode == 0)) {
    HpglInt(mode);
  }
  return 1;
}

int CPcl5eStream::WriteHpglInitialize() {
  WriteHpglMnemonic(M("IN"));
  ResetStateCache();
  return 1;
}

int CPcl5eStream::SelectFillFromPattern() {
  const uint16_t id = static_cast<uint16_t>(m_slots[kMappedPatternId]);
  switch (m_slots[kPatternType]) {
    case 2: SetFillType(10, id, 0); break;
    case 3: {
      static const uint16_t kHatch[] = {1, 2, 4, 3, 5, 6};
      const int32_t n = m_slots[kMappedPatternId];
      SetFillType(21, n >= 0 && n < 6 ? kHatch[n] : 0, 0);
      break;
    }
    case 4: SetFillType(22, id, 0); break;
    default: SetFillType(1, 0, 0); break;
  }
  SetCharacterFill(2, 0);
  return 1;
}
