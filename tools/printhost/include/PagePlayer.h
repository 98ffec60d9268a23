// Plays drawing commands into an enabled device as GDI would: it makes the engine objects
// (paths, clips, brushes, fonts, strings, bitmaps), calls the driver's hooks and, when a
// hook answers FALSE ("simplify and call again"), plays GDI's simpler form of the same
// drawing. A hook that fails where GDI has no simpler form is a HostError.
//
// Objects live as long as GDI would keep them: fonts and bitmaps for the document, brush
// realisations and the clip for the page.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "Document.h"
#include "DriverLibrary.h"
#include "win/winddi.h"

namespace printhost {

// The enabled device that the hooks draw on.
struct Device {
  const DriverLibrary* driver = nullptr;
  HDEV hdev = nullptr;
  DHPDEV dhpdev = nullptr;
  SURFOBJ* surface = nullptr;
  SIZE resolution{600, 600};  // dots per inch (GDIINFO ulLogPixelsX, ulLogPixelsY)
};

// How often each simpler form was played, for the caller's report and the tests.
struct FallbackCounts {
  int strokeAndFillAsTwo = 0;  // DrvStrokeAndFillPath refused: DrvFillPath, then DrvStrokePath
  int lineAsPath = 0;          // DrvLineTo refused: DrvStrokePath of the line
  int glyphBlits = 0;          // DrvTextOut refused: one DrvBitBlt per glyph bitmap
  int rasterFills = 0;         // DrvFillPath refused: the filled area as pattern blits
  int rasterStrokes = 0;       // DrvStrokePath refused: the widened outline as pattern blits
};

class PagePlayer {
 public:
  explicit PagePlayer(const Device& device);
  ~PagePlayer();
  PagePlayer(const PagePlayer&) = delete;
  PagePlayer& operator=(const PagePlayer&) = delete;

  void Play(const Command& command);
  // Page end: the clip is dropped and the brush realisations are released.
  void EndPage();
  const FallbackCounts& Fallbacks() const { return fallbacks_; }
  // Device fonts the driver offers (DrvQueryFont with face 0).
  ULONG DeviceFontCount();

  void operator()(const SetClip& c);
  void operator()(const Text& t);
  void operator()(const Line& l);
  void operator()(const Shape& s);
  void operator()(const FillRectangle& f);
  void operator()(const Paint& p);
  void operator()(const DrawImage& d);
  void operator()(const Escape& e);

 private:
  struct ImageObjects {
    HSURF surface = nullptr;
    XLATEOBJ* xlate = nullptr;
  };
  using FontKey = std::tuple<std::u16string, LONG, float, bool>;
  using BrushKey = std::tuple<int, COLORREF, COLORREF, ULONG>;

  // The driver's hook for a drawing call when the device surface hooks that call (the flags
  // of EngAssociateSurface), else null: GDI hands a surface only the calls it hooked.
  template <class F>
  F Drawing(ULONG index, FLONG hookFlag) const {
    return (surfaceHooks_ & hookFlag) ? device_.driver->Get<F>(index) : nullptr;
  }
  // Like Drawing, where GDI has no simpler form of the call: an unhooked call is a HostError.
  template <class F>
  F RequireDrawing(ULONG index, FLONG hookFlag, const char* name) const {
    F f = Drawing<F>(index, hookFlag);
    if (!f) NotHooked(name);
    return f;
  }
  [[noreturn]] static void NotHooked(const char* name);
  CLIPOBJ* Clip();
  BRUSHOBJ* Brush(const Fill& fill);
  BRUSHOBJ* Brush(COLORREF color) { return Brush(Fill::Solid(color)); }
  FONTOBJ* Font(const Text& t);
  ULONG DeviceFace(const std::u16string& face);
  const ImageObjects& ImageFor(const std::shared_ptr<const Image>& image);

  bool StrokePath(const std::vector<Figure>& figures, const Pen& pen);
  bool FillPath(const std::vector<Figure>& figures, const Fill& fill);
  // GDI's simpler forms (PagePlayerFallbacks.cpp).
  void GlyphBlits(STROBJ* str, FONTOBJ* font, BRUSHOBJ* fore);
  void FillArea(PATHOBJ* path, bool winding, BRUSHOBJ* brush);
  void StrokeArea(const std::vector<Figure>& figures, const Pen& pen, BRUSHOBJ* brush);
  // A pattern blit of the rectangle: a copy of the brush, or the raster operation rop3 of the
  // brush and the destination.
  void Blit(const RECTL& rect, BRUSHOBJ* brush, BYTE rop3 = 0xF0);

  Device device_;
  FLONG surfaceHooks_ = 0;
  RECTL bounds_{};
  CLIPOBJ* clip_ = nullptr;
  CLIPOBJ* trivialClip_ = nullptr;
  CLIPOBJ* surfaceClip_ = nullptr;  // DC_RECT of the whole surface, for DrvPaint without a clip
  PATHOBJ* clipPath_ = nullptr;
  ULONG nextClipUniq_ = 1;
  XFORMOBJ* identity_ = nullptr;
  std::map<BrushKey, BRUSHOBJ*> brushes_;
  std::map<const Image*, BRUSHOBJ*> patternBrushes_;  // of the images' surfaces (images_)
  std::map<FontKey, FONTOBJ*> fonts_;
  std::map<const Image*, ImageObjects> images_;
  std::vector<std::shared_ptr<const Image>> keptImages_;
  bool deviceFontsAsked_ = false;
  ULONG deviceFontCount_ = 0;
  std::map<std::u16string, ULONG> deviceFaces_;
  FallbackCounts fallbacks_;
};

}  // namespace printhost
