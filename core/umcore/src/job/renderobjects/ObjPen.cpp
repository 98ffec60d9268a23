// The pen's attributes: width, style, dash patterns and their scaling, brush ownership.
#include "job/ObjPen.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "umcore/ApiObjBrush.h"

CObjPen::~CObjPen() {
  DeleteHandle();
  FreeIntDashes();
  FreeFloatDashes();
  ReleaseBrush();
}

void CObjPen::DeleteHandle() {
  if (m_hPen) DeleteObject(m_hPen);
  m_hPen = nullptr;
  m_flags &= ~kBlackPen;
}

void CObjPen::FreeIntDashes() {
  if (m_flags & kOwnsIntDashes) delete[] m_intDashes;
  m_intDashes = nullptr;
  m_flags &= ~kOwnsIntDashes;
}

void CObjPen::FreeFloatDashes() {
  if (m_flags & kOwnsFloatDashes) delete[] m_floatDashes;
  m_floatDashes = nullptr;
  m_flags &= ~kOwnsFloatDashes;
}

void CObjPen::ReleaseBrush() {
  if (m_flags & kOwnsBrush) delete m_brush;
  m_brush = nullptr;
  m_flags &= ~kOwnsBrush;
}

void CObjPen::Reset() {
  DeleteHandle();
  FreeIntDashes();
  FreeFloatDashes();
  ReleaseBrush();
  m_dashCount = 0;
  m_width = 0;
  m_logBrush = {};
  m_flags &= ~0xFFu;
}

void CObjPen::SetWidth(uint32_t width) {
  if (width == m_width) return;
  DeleteHandle();
  m_width = width < 1 ? 1 : width;
}

void CObjPen::SetWidthExact(int32_t width) {
  if (static_cast<uint32_t>(width) == m_width) return;
  DeleteHandle();
  m_width = static_cast<uint32_t>(width);
}

void CObjPen::SetStyle(uint32_t style, uint16_t hatch) {
  const bool hatchChanged = style == 2 && m_style == 2 && hatch != m_logBrush.lbHatch;
  if (style == m_style && !hatchChanged) return;
  DeleteHandle();
  m_style = style;
}

namespace {

// A float as an int32, truncated toward zero and held to the int32 range (NaN becomes 0):
// dash values come from drawing records and may be anything.
int32_t Truncated(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483648.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// trunc(v x factor + 0.5) in single precision, held to the int32 range.
int32_t ScaleRounded(float v, float factor) { return Truncated(v * factor + 0.5f); }

}  // namespace

void CObjPen::ScaleDashArrays(float factor, bool raiseZero) {
  for (uint32_t i = 0; m_floatDashes && i < m_dashCount; ++i) {
    if (m_floatDashes[i] == 0.0f && !raiseZero) continue;
    m_floatDashes[i] *= factor;
    if (m_floatDashes[i] < 1.0f) m_floatDashes[i] = 1.0f;
  }
  for (uint32_t i = 0; m_intDashes && i < m_dashCount; ++i) {
    if (m_intDashes[i] == 0 && !raiseZero) continue;
    m_intDashes[i] = ScaleRounded(static_cast<float>(m_intDashes[i]), factor);
    if (m_intDashes[i] == 0) m_intDashes[i] = 1;
  }
}

void CObjPen::ScaleWidth(float factor) {
  DeleteHandle();
  const int32_t width = ScaleRounded(static_cast<float>(m_width), factor);
  m_width = width <= 0 ? 1 : static_cast<uint32_t>(width);
  ScaleDashArrays(factor, true);
}

void CObjPen::ScaleDashes(float factor) {
  DeleteHandle();
  ScaleDashArrays(factor, false);
}

int32_t* CObjPen::ConvertDashesToInt() {
  if (!m_floatDashes || m_dashCount == 0) return nullptr;
  if (!m_intDashes) {
    m_intDashes = new int32_t[m_dashCount];
    m_flags |= kOwnsIntDashes;
  }
  for (uint32_t i = 0; i < m_dashCount; ++i) m_intDashes[i] = Truncated(m_floatDashes[i]);
  return m_intDashes;
}

float* CObjPen::ConvertDashesToFloat() {
  if (!m_intDashes || m_dashCount == 0) return nullptr;
  if (!m_floatDashes) {
    m_floatDashes = new float[m_dashCount];
    m_flags |= kOwnsFloatDashes;
  }
  for (uint32_t i = 0; i < m_dashCount; ++i) m_floatDashes[i] = static_cast<float>(m_intDashes[i]);
  return m_floatDashes;
}

int32_t* CObjPen::GetDashes() { return m_intDashes ? m_intDashes : ConvertDashesToInt(); }

float* CObjPen::GetDashesFloat() { return m_floatDashes ? m_floatDashes : ConvertDashesToFloat(); }

void CObjPen::SetDashesFloat(float factor, float* dashes, uint32_t count, bool copy) {
  if (!dashes) count = 0;
  for (uint32_t i = 0; i < count; ++i) dashes[i] *= factor;
  DeleteHandle();
  FreeIntDashes();
  if (!copy || count == 0) {
    FreeFloatDashes();
    m_floatDashes = count ? dashes : nullptr;
  } else {
    if (!(m_flags & kOwnsFloatDashes) || m_dashCount != count) {
      FreeFloatDashes();
      m_floatDashes = new float[count];
      m_flags |= kOwnsFloatDashes;
    }
    std::memcpy(m_floatDashes, dashes, count * sizeof(float));
  }
  m_dashCount = count;
}

void CObjPen::SetDashes(int32_t* dashes, uint32_t count, bool copy) {
  if (!dashes) count = 0;
  DeleteHandle();
  FreeFloatDashes();
  if (!copy || count == 0) {
    FreeIntDashes();
    m_intDashes = count ? dashes : nullptr;
  } else {
    if (!(m_flags & kOwnsIntDashes) || m_dashCount != count) {
      FreeIntDashes();
      m_intDashes = new int32_t[count];
      m_flags |= kOwnsIntDashes;
    }
    std::memcpy(m_intDashes, dashes, count * sizeof(int32_t));
  }
  m_dashCount = count;
}

void CObjPen::SetColorAndTarget(COLORREF value, CApiObjBitmap* target) {
  m_color = value;
  m_target = target;
}

// Ownership may change for the same brush: it is then kept, never deleted.
void CObjPen::SetBrush(CApiObjBrush* brush, bool owned) {
  if (brush == m_brush && owned == ((m_flags & kOwnsBrush) != 0)) return;
  if ((m_flags & kOwnsBrush) && m_brush != brush) delete m_brush;
  m_brush = brush;
  m_flags = owned ? (m_flags | kOwnsBrush) : (m_flags & ~kOwnsBrush);
}
