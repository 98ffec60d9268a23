// CPlugInFSHelper: the services a wrapped feature-set plug-in reaches through its helper
// (umcore/ApiPlugInFSHelper.h), bound to the chain member that wraps it. Text and bitmaps go
// straight to the PDL module as one phase-1 TextOut or StretchBlt operation (to the render
// filter when the job renders on the host): they do not pass through the chain, so the
// plug-in maps its coordinates itself (MapPoints and the Map requests) when the page layout
// scales or turns pages.
//
// Plug-ins are outside code: every pointer, string and count they hand in is checked, and a
// request the helper cannot read answers false (0 or nothing) without drawing.
//
// Source files by concern: PlugInFSHelper.cpp (pages of the plug-in's own, mapping, raw
// bytes, job values), PlugInDrawText.cpp, PlugInDrawBitmap.cpp.
#pragma once

#include <cstdint>

#include "umcore/ApiPlugInFSHelper.h"

class CApiPrintJob;
class CPlugInWrapFS;

class CPlugInFSHelper final : public CApiPlugInFSHelper_121 {
 public:
  explicit CPlugInFSHelper(CPlugInWrapFS* wrapper) : m_wrapper(wrapper) {}
  ~CPlugInFSHelper() = default;
  CPlugInFSHelper(const CPlugInFSHelper&) = delete;
  CPlugInFSHelper& operator=(const CPlugInFSHelper&) = delete;

  CApiPlugInUtil_122* GetPlugInUtil() override;
  const char* GetDocumentNameA() override;
  void ApplySettings() override;
  bool BeginExtraPage(bool mark, int32_t paperSize) override;
  bool EndExtraPage() override;
  const uint32_t* GetPageInfo() override;
  bool MapBitmapRequest(const PlugInBitmapRequest* in, PlugInBitmapRequest* out) override;
  bool MapTextRequest(const PlugInTextRequest* in, PlugInTextRequest* out) override;
  void MapPoints(const POINT* in, POINT* out, uint32_t count) override;
  bool DrawText(const PlugInTextRequest* request) override;
  bool DrawBitmap(const PlugInBitmapRequest* request) override;
  bool WriteRaw(const void* data, uint32_t length) override;
  uint32_t QueryJobValue(uint32_t kind, uint32_t* out) override;
  uint32_t Reserved(uint32_t, void*) override { return 0; }

 private:
  // The job renders on the host: text and bitmaps go to the render filter.
  bool IsGdiMode() const;
  // The angle a turned layout gives a request: -90 when the DEVMODE's orientation and the
  // request's angle add up to 1, else 90.
  int32_t TurnedAngle(int32_t angle) const;
  int32_t Orientation() const;  // dmOrientation, 0 without a DEVMODE

  CPlugInWrapFS* m_wrapper;
};
