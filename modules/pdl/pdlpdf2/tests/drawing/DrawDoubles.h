// Render-object doubles of the drawing tests where the job's own objects cannot show the
// case: a font with a font manager that hands out hand-made glyph outlines, a clip region
// with any rectangle-list bytes, a render filter whose visibility answer is set and whose blits
// are logged, and a job that makes the job's own brushes and bitmaps.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CaptureJob.h"
#include "DctRecorder.h"
#include "NullFontManager.h"
#include "ObjFontDouble.h"
#include "job/ObjBitmap.h"
#include "job/ObjBrush.h"
#include "umcore/ApiFontManager.h"
#include "umcore/ApiObjFont.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ChainOpRecords.h"

// Glyph indices are the codes plus 0x100; outlines are those set per code.
class OutlineFontManager : public NullFontManager {
 public:
  std::map<uint16_t, std::vector<uint8_t>> outlines;

  uint32_t GetMaxGlyphBufferSize(const WCHAR*, int32_t, int32_t) override {
    size_t size = 0;
    for (auto& [code, data] : outlines) size = std::max(size, data.size());
    return static_cast<uint32_t>(size);
  }
  uint32_t GetGlyph(uint16_t code, void* buffer, uint32_t size, GLYPHMETRICS*, int32_t) override {
    auto it = outlines.find(code);
    if (it == outlines.end() || it->second.size() > size) return 0xFFFFFFFF;
    std::memcpy(buffer, it->second.data(), it->second.size());
    return static_cast<uint32_t>(it->second.size());
  }
  uint16_t GetGlyphIndex(uint16_t code) override { return static_cast<uint16_t>(code + 0x100); }
};

// A TrueType font of 1/2048 em per unit, 2048 units per em and a 12-point size.
// Its manager is glyphs (the outlines the test sets).
class TestFont : public ObjFontDouble {
 public:
  explicit TestFont(const char16_t* face = u"Arial") {
    info.transform[0] = info.transform[3] = 1.0f / 2048;
    info.emHeight = 2048;
    info.pointSize = 12.0f;
    info.flags = kFontInfoTrueType;
    SetFace(face);
    manager = &glyphs;
  }
  TestFont(const TestFont& other) : ObjFontDouble(other), glyphs(other.glyphs) { manager = &glyphs; }

  OutlineFontManager glyphs;
};

// A rectangle-list clip of whatever bytes a test gives.
class RawRegion : public CApiObjRegion {
 public:
  std::vector<uint8_t> bytes;
  RGNDATA* GetRegionData() override { return bytes.empty() ? nullptr : reinterpret_cast<RGNDATA*>(bytes.data()); }

  HRGN GetHandle() override { return nullptr; }
  int32_t GetBox(RECT*) override { return 0; }
  void Scale(float) override {}
  void Offset(int32_t, int32_t) override {}
  void SetBandOffset(int32_t) override {}
  bool IsRectangle() override { return false; }
  bool IsPath() override { return false; }
  RECT* GetRectangle() override { return nullptr; }
  void* GetPathPoints() override { return nullptr; }
  uint32_t GetRectCount() override { return 0; }
  void ConvertPathPoints() override {}
  bool ReplayPath(HDC) override { return false; }
  CApiObjPath* GetPath() override { return nullptr; }
  bool SetRects(const RECT*, uint32_t, const RECT*) override { return false; }
  bool SetPath(uint32_t, uint32_t, uint32_t, const void*) override { return false; }
  void ApplyPageTransform(const PageTransform*) override {}
  void DeleteHandle() override {}
  void Rotate(int32_t) override {}
  SpanNode* GetSpans(int32_t) override { return nullptr; }
  bool ContainsPoint(int32_t, int32_t) override { return false; }
};

class BlitFilter : public DctRecorder {
 public:
  int visibility = 0;
  std::vector<std::string> blits;
  int GetClipBounds(CApiObjRegion*, RECT*) override { return visibility; }
  int RenderBitBlt(BitBltOp* op, int mode) override {
    char line[96];
    std::snprintf(line, sizeof line, "blit %X from %d,%d size %dx%d mode %d", op->foregroundRop, op->sourceX,
                  op->sourceY, op->targetWidth, op->targetHeight, mode);
    blits.push_back(line);
    return 1;
  }
};

class DrawJob : public CaptureJob {
 public:
  DrawJob() {
    makeBitmap = [] { return new CObjBitmap(); };
    makeBrush = [] { return new CObjBrush(nullptr); };
  }
};
