// The services a wrapped feature-set plug-in receives through SetHelper: drawing a line of
// text or a bitmap on the current page, pages of its own between the document's pages,
// mapping page coordinates into the physical page, raw job bytes and job information.
//
// One object serves every version: CApiPlugInFSHelper_111 and _121 only append to the
// table of the version before. The slot order and the request layouts are a binary
// contract with plug-ins built apart. There is no destructor: a plug-in never deletes the
// helper, which lives as long as the chain member that wraps the plug-in.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

class CApiPlugInUtil_122;

// A line of text a plug-in asks to draw.
struct PlugInTextRequest {
  const char* text;      // zero-terminated, ANSI code page
  const char* faceName;  // zero-terminated, narrow
  int32_t x;             // text origin, device pixels
  int32_t y;
  COLORREF color;
  uint32_t padding;      // not read
  double pointSize;
  uint32_t style;        // PlugInTextStyle bits
  int32_t angle;         // degrees, counter-clockwise
};
static_assert(offsetof(PlugInTextRequest, x) == 16 && offsetof(PlugInTextRequest, color) == 24);
static_assert(offsetof(PlugInTextRequest, pointSize) == 32 && offsetof(PlugInTextRequest, style) == 40);
static_assert(offsetof(PlugInTextRequest, angle) == 44 && sizeof(PlugInTextRequest) == 48);

enum PlugInTextStyle : uint32_t {
  kPlugInTextItalic = 0x2,
  kPlugInTextBold = 0x4,
};

// A bitmap a plug-in asks to draw into a destination rectangle.
struct PlugInBitmapRequest {
  HBITMAP bitmap;        // the plug-in's
  int32_t x;             // destination rectangle, device pixels
  int32_t y;
  int32_t width;
  int32_t height;
  int32_t angle;         // degrees, counter-clockwise; turned in quarter turns
  uint32_t rop;          // ternary raster operation, e.g. SRCCOPY 0xCC0020
};
static_assert(offsetof(PlugInBitmapRequest, x) == 8 && offsetof(PlugInBitmapRequest, angle) == 24);
static_assert(offsetof(PlugInBitmapRequest, rop) == 28 && sizeof(PlugInBitmapRequest) == 32);

class CApiPlugInFSHelper_110 {
 public:
  // Null before the plug-in's chain member is attached to a job.
  virtual CApiPlugInUtil_122* GetPlugInUtil() = 0;
  // The document name in the ANSI code page, converted once; null without a job.
  virtual const char* GetDocumentNameA() = 0;
  // Applies the DEVMODE after the plug-in changed it through the utility.
  virtual void ApplySettings() = 0;
  // Opens a page of the plug-in's own (only between pages); paperSize -1 keeps the paper.
  virtual bool BeginExtraPage(bool mark, int32_t paperSize) = 0;
  virtual bool EndExtraPage() = 0;
  // {page number, 0}, owned by the helper.
  virtual const uint32_t* GetPageInfo() = 0;
  // The Map operations answer true when the page layout turns pages.
  virtual bool MapBitmapRequest(const PlugInBitmapRequest* in, PlugInBitmapRequest* out) = 0;
  virtual bool MapTextRequest(const PlugInTextRequest* in, PlugInTextRequest* out) = 0;
  virtual void MapPoints(const POINT* in, POINT* out, uint32_t count) = 0;
  // Draw on the current page; false outside a page.
  virtual bool DrawText(const PlugInTextRequest* request) = 0;
  virtual bool DrawBitmap(const PlugInBitmapRequest* request) = 0;

 protected:
  ~CApiPlugInFSHelper_110() = default;
};

class CApiPlugInFSHelper_111 : public CApiPlugInFSHelper_110 {
 public:
  // Bytes into the job's output; true when the job took them.
  virtual bool WriteRaw(const void* data, uint32_t length) = 0;

 protected:
  ~CApiPlugInFSHelper_111() = default;
};

// QueryJobValue kinds.
enum PlugInJobValue : uint32_t {
  kPlugInJobValueColorPage = 1,  // 1 when the current page has colour
  kPlugInJobValueJobId = 2,      // the spooler's job id
};

class CApiPlugInFSHelper_121 : public CApiPlugInFSHelper_111 {
 public:
  // 4 (the value's size) for a kind it knows, 0 for any other kind.
  virtual uint32_t QueryJobValue(uint32_t kind, uint32_t* out) = 0;
  virtual uint32_t Reserved(uint32_t value, void* pointer) = 0;  // answers 0

 protected:
  ~CApiPlugInFSHelper_121() = default;
};
