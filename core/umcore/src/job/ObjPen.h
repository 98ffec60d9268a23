// CObjPen: the line attributes of a stroke, realised on demand into a GDI pen that suits
// the target bitmap: a plain pen when the colour is in the target's colour table (or the
// target has none), otherwise a geometric pen drawn with a brush from the job's pool that
// dithers the colour for the target.
#pragma once

#include <cstdint>

#include "umcore/ApiObjPen.h"

class CObjPen : public CApiObjPen {
 public:
  // Flag bits.
  static constexpr uint32_t kOwnsIntDashes = 1u << 0;
  static constexpr uint32_t kOwnsFloatDashes = 1u << 1;
  static constexpr uint32_t kOwnsBrush = 1u << 3;
  static constexpr uint32_t kPaletteTested = 1u << 4;
  static constexpr uint32_t kPlainColor = 1u << 5;
  static constexpr uint32_t kBlackPen = 1u << 6;
  // Style bits that carry stroke-record flags and never reach GDI.
  static constexpr uint32_t kRecordStyleBits = 0x00F00000;
  static constexpr uint32_t kDefaultStyle = 0x1000;  // PS_SOLID, PS_ENDCAP_ROUND, PS_JOIN_BEVEL
  static constexpr COLORREF kNoColor = 0xFFFFFFFF;

  CObjPen() = default;
  ~CObjPen() override;
  CObjPen(const CObjPen&) = delete;
  CObjPen& operator=(const CObjPen&) = delete;

  void Reset() override;
  HPEN Realize() override;
  HPEN GetBlackPen() override;
  LOGBRUSH* GetLogBrush() override { return &m_logBrush; }
  uint32_t GetWidth() override { return m_width; }
  uint32_t GetStyle() override { return m_style; }
  uint32_t GetBrushHatch() override { return static_cast<uint32_t>(m_logBrush.lbHatch); }
  uint32_t GetDashCount() override { return m_dashCount; }
  int32_t* GetDashes() override;
  float* GetDashesFloat() override;
  void SetWidth(uint32_t width) override;
  void SetWidthExact(int32_t width) override;
  void SetStyle(uint32_t style, uint16_t hatch) override;
  void ScaleWidth(float factor) override;
  void ScaleDashes(float factor) override;
  int32_t* ConvertDashesToInt() override;
  float* ConvertDashesToFloat() override;
  void SetColor(COLORREF color, CApiObjBitmap* target) override;
  COLORREF GetColor() override { return m_color; }
  bool IsColorInPalette() override;
  void SetDashesFloat(float factor, float* dashes, uint32_t count, bool copy) override;
  void SetDashes(int32_t* dashes, uint32_t count, bool copy) override;
  void SetColorAndTarget(COLORREF value, CApiObjBitmap* target) override;
  void SetOwner(CApiPrintJob* job) override { m_owner = job; }
  void SetBrush(CApiObjBrush* brush, bool owned) override;
  CApiObjBrush* GetSolidBrush() override;
  bool HasHandle() override { return m_hPen != nullptr; }

  CApiObjBrush* GetBrush() const { return m_brush; }
  CApiObjBitmap* GetTarget() const { return m_target; }
  uint32_t GetFlags() const { return m_flags; }

 private:
  void DeleteHandle();
  void FreeIntDashes();
  void FreeFloatDashes();
  void ReleaseBrush();
  // Makes the pen handle from the current attributes.
  void MakeHandle();
  // Scales the dashes; a zero length stays 0 unless raiseZero.
  void ScaleDashArrays(float factor, bool raiseZero);

  HPEN m_hPen = nullptr;
  uint32_t m_style = kDefaultStyle;
  uint32_t m_width = 1;
  CApiObjBrush* m_brush = nullptr;
  CApiObjBitmap* m_target = nullptr;
  CApiPrintJob* m_owner = nullptr;
  LOGBRUSH m_logBrush{};
  COLORREF m_color = kNoColor;
  uint32_t m_dashCount = 0;
  int32_t* m_intDashes = nullptr;
  float* m_floatDashes = nullptr;
  uint32_t m_flags = 0;
};
