// The main feature set: the chain operations. Documents, pages and sheets are started and
// ended in the PDL module here, the watermark and security plug-ins are bracketed around
// them, and every drawing operation is clipped to the current poster tile and sent either to
// the PDL module or, in raster mode, to the render filter that draws it into the page bitmap.
// Coordinates are never changed here: a page's place in its cell reaches the PDL module
// through the job's page transform.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/MainFeatureSet.h"
#include "preview/PrintWindow.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "fsposter/ApiPoster.h"
#include "fssecurity/ApiSecurityPkg.h"
#include "pdlkit/ApiPDL.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ApiObjBrush.h"
#include "umcore/ApiObjRegion.h"
#include "umcore/ApiRenderFilter.h"

namespace {

constexpr uint16_t kColourModeMonochrome = 2;

// The GDI mix of the paint that marks an empty page.
constexpr uint32_t kMixCopyPen = 13;

// The one-shot values the print-time user-box prompt leaves for the job.
constexpr uint32_t kUserBoxPasswordBytes = 260;
// The part of a brush description the render filter may change and that is restored.
constexpr size_t kLogBrushBytes = 16;
static_assert(sizeof(LOGBRUSH) == kLogBrushBytes);

// How a drawing operation's bounds meet the poster tile.
enum class BoundsClip { kNone, kPoster, kWin32 };

uint32_t SettingsFlags(const DriverSettingsRecord* settings) {
  return settings ? ReadField(settings, SETTINGS_FIELD(SettingFlags)) : 0;
}

int PagesPerSheet(const DriverSettingsRecord* settings) {
  const int pages = settings ? ReadField(settings, SETTINGS_FIELD(NupPages)) : 1;
  return pages > 0 ? pages : 1;
}

// The rectangle intersection of the Win32 API: the empty rectangle (all zero) when the two
// do not overlap or one of them is empty.
bool IntersectRectangles(RECT* out, const RECT& a, const RECT& b) {
  const RECT r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) {
    *out = RECT{};
    return false;
  }
  *out = r;
  return true;
}

RECT ToRect(const RECTL& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
RECTL ToRectl(const RECT& r) { return RECTL{r.left, r.top, r.right, r.bottom}; }

// Keeps a brush description across a render filter call that may change it.
class SavedLogBrush {
 public:
  explicit SavedLogBrush(CApiObjBrush* brush) : m_log(brush ? brush->GetLogBrush() : nullptr) {
    if (m_log) std::memcpy(m_saved, m_log, kLogBrushBytes);
  }
  ~SavedLogBrush() {
    if (m_log) std::memcpy(m_log, m_saved, kLogBrushBytes);
  }
  SavedLogBrush(const SavedLogBrush&) = delete;
  SavedLogBrush& operator=(const SavedLogBrush&) = delete;

 private:
  LOGBRUSH* m_log;
  unsigned char m_saved[kLogBrushBytes] = {};
};

// The per-operation facts of the ten drawing operations that have a raster-mode bit.
template <class Op>
struct DrawTraits;

template <>
struct DrawTraits<TextOutOp> {
  static constexpr uint32_t kBit = kCaptureTextOut;
  static constexpr BoundsClip kBounds = BoundsClip::kPoster;
  static constexpr bool kClip = true;
  static int Pdl(CApiPDL* pdl, int phase, TextOutOp* op) { return pdl->TextOut(phase, op); }
  static void Render(CApiRenderFilter* filter, TextOutOp* op) {
    SavedLogBrush foreground(op->foregroundBrush);
    SavedLogBrush opaque(op->opaqueBrush);
    filter->RenderTextOut(op);
  }
};

template <>
struct DrawTraits<StretchBltOp> {
  static constexpr uint32_t kBit = kCaptureStretchBlt;
  static constexpr BoundsClip kBounds = BoundsClip::kNone;
  static constexpr bool kClip = true;
  static int Pdl(CApiPDL* pdl, int phase, StretchBltOp* op) { return pdl->StretchBlt(phase, op); }
  static void Render(CApiRenderFilter* filter, StretchBltOp* op) { filter->RenderStretchBlt(op, 0); }
};

template <>
struct DrawTraits<BitBltOp> {
  static constexpr uint32_t kBit = kCaptureBitBlt;
  static constexpr BoundsClip kBounds = BoundsClip::kNone;
  static constexpr bool kClip = true;
  static int Pdl(CApiPDL* pdl, int phase, BitBltOp* op) { return pdl->BitBlt(phase, op); }
  static void Render(CApiRenderFilter* filter, BitBltOp* op) { filter->RenderBitBlt(op, 0); }
};

template <>
struct DrawTraits<PaintOp> {
  static constexpr uint32_t kBit = kCapturePaint;
  static constexpr BoundsClip kBounds = BoundsClip::kPoster;
  static constexpr bool kClip = false;
  static int Pdl(CApiPDL* pdl, int phase, PaintOp* op) { return pdl->Paint(phase, op); }
  static void Render(CApiRenderFilter* filter, PaintOp* op) { filter->RenderPaint(op); }
};

template <>
struct DrawTraits<PolylineOp> {
  static constexpr uint32_t kBit = kCapturePolyline;
  static constexpr BoundsClip kBounds = BoundsClip::kPoster;
  static constexpr bool kClip = true;
  static int Pdl(CApiPDL* pdl, int phase, PolylineOp* op) { return pdl->Polyline(phase, op); }
  static void Render(CApiRenderFilter* filter, PolylineOp* op) { filter->RenderPolyline(op); }
};

template <>
struct DrawTraits<FillRectsOp> {
  static constexpr uint32_t kBit = kCaptureFillRects;
  static constexpr BoundsClip kBounds = BoundsClip::kPoster;
  static constexpr bool kClip = false;
  static int Pdl(CApiPDL* pdl, int phase, FillRectsOp* op) { return pdl->FillRects(phase, op); }
  static void Render(CApiRenderFilter* filter, FillRectsOp* op) { filter->RenderFillRects(op); }
};

template <>
struct DrawTraits<FillPathOp> {
  static constexpr uint32_t kBit = kCaptureFillPath;
  static constexpr BoundsClip kBounds = BoundsClip::kWin32;
  static constexpr bool kClip = true;
  static int Pdl(CApiPDL* pdl, int phase, FillPathOp* op) { return pdl->FillPath(phase, op); }
  static void Render(CApiRenderFilter* filter, FillPathOp* op) {
    SavedLogBrush brush(op->brush);
    filter->RenderFillPath(op);
  }
};

template <>
struct DrawTraits<StrokePathOp> {
  static constexpr uint32_t kBit = kCaptureStrokePath;
  static constexpr BoundsClip kBounds = BoundsClip::kWin32;
  static constexpr bool kClip = true;
  static int Pdl(CApiPDL* pdl, int phase, StrokePathOp* op) { return pdl->StrokePath(phase, op); }
  static void Render(CApiRenderFilter* filter, StrokePathOp* op) { filter->RenderStrokePath(op); }
};

template <>
struct DrawTraits<StrokeAndFillPathOp> {
  static constexpr uint32_t kBit = kCaptureStrokeAndFillPath;
  static constexpr BoundsClip kBounds = BoundsClip::kWin32;
  static constexpr bool kClip = true;
  static int Pdl(CApiPDL* pdl, int phase, StrokeAndFillPathOp* op) { return pdl->StrokeAndFillPath(phase, op); }
  static void Render(CApiRenderFilter* filter, StrokeAndFillPathOp* op) { filter->RenderStrokeAndFillPath(op); }
};

template <>
struct DrawTraits<FillRegionOp> {
  static constexpr uint32_t kBit = kCaptureFillRegion;
  static constexpr BoundsClip kBounds = BoundsClip::kPoster;
  static constexpr bool kClip = false;
  static int Pdl(CApiPDL* pdl, int phase, FillRegionOp* op) { return pdl->FillRegion(phase, op); }
  static void Render(CApiRenderFilter* filter, FillRegionOp* op) { filter->RenderFillRegion(op); }
};

// Clips one drawing operation to the current poster tile for the length of its call: the
// bounds are narrowed for good, a record without a clip region borrows one of the tile's
// rectangle that is deleted again when the call is over.
template <class Op>
class PosterClip {
 public:
  PosterClip(CMainFeatureSet* set, Op* op) : m_op(op) {
    RECT tile = {};
    set->poster->GetTileFrame(&tile);
    if (set->securityPkg) set->securityPkg->ScaleRect(&tile);

    if constexpr (DrawTraits<Op>::kBounds != BoundsClip::kNone) {
      RECT bounds = ToRect(op->bounds);
      RECT clipped = {};
      if constexpr (DrawTraits<Op>::kBounds == BoundsClip::kPoster) {
        set->poster->IntersectRects(&clipped, &bounds, &tile);
      } else {
        IntersectRectangles(&clipped, bounds, tile);
      }
      op->bounds = ToRectl(clipped);
    }

    if constexpr (DrawTraits<Op>::kClip) {
      if (op->clip) {
        set->ClipToPosterTile(op->clip);
      } else if (set->job && (m_region = set->job->CreateRegion(false)) != nullptr) {
        RECT box = {};
        m_region->GetBox(&box);
        RECT single = {};
        set->poster->IntersectRects(&single, &box, &tile);
        m_region->SetRects(&single, 0, nullptr);
        m_region->GetHandle();
        op->clip = m_region;
      }
    }
  }
  ~PosterClip() {
    if constexpr (DrawTraits<Op>::kClip) {
      if (m_region) {
        delete m_region;
        m_op->clip = nullptr;
      }
    }
  }
  PosterClip(const PosterClip&) = delete;
  PosterClip& operator=(const PosterClip&) = delete;

 private:
  Op* m_op;
  CApiObjRegion* m_region = nullptr;
};

bool PosterClipsDrawing(CMainFeatureSet* set) {
  return (SettingsFlags(set->settings) & SettingsBit::PosterOn) && set->poster && set->poster->IsPosterOn();
}

// Answers the PDL module's answer (0 when the render filter drew the operation or nothing
// did).
template <class Op>
int DrawOperation(CMainFeatureSet* set, int phase, Op* op) {
  if (phase != 1 || !op) return 0;
  std::optional<PosterClip<Op>> clip;
  if (PosterClipsDrawing(set)) clip.emplace(set, op);
  if (set->captureMask & DrawTraits<Op>::kBit) {
    if (set->renderFilter) DrawTraits<Op>::Render(set->renderFilter, op);
    return 0;
  }
  return set->pdl ? DrawTraits<Op>::Pdl(set->pdl, phase, op) : 0;
}

uint32_t* SheetFlagsOf(CApiPrintJob* job) { return job ? job->GetSheetFlags() : nullptr; }

// A blit whose source or mask is the page (the printer's own surface) reads its pixels.
template <typename Op>
bool ReadsPageBitmap(const CMainFeatureSet* set, int phase, const Op* op) {
  return phase == 1 && op && set->pageSurface && (op->source == set->pageSurface || op->mask == set->pageSurface);
}

}  // namespace

int CMainFeatureSet::StartDoc(int phase) {
  CApiPrinterData* printerData = job ? job->GetPrinterData() : nullptr;
  if (job) {
    pdl = job->GetPdl();
    renderFilter = job->GetRenderFilter();
  }
  if (printerData) settings = printerData->GetDriverSettings();
  // Page bitmap files are numbered per document, so that no page of this document replaces
  // an earlier one of it, whatever settings changes come in between.
  previewPageNumber = 1;
  // A document starts on a sheet of its own, also after one that ended in a partly filled sheet.
  cellIndex = 0;

  if (job && (SettingsFlags(settings) & SettingsBit::PosterOn)) {
    CApiCommonFeatureSet* member = job->FindPosterFeatureSet();
    poster = CApiPoster::From(member);
    if (poster) {
      // The poster takes its settings record when asked for its layout.
      poster->GetLayout();
      poster->GetLayout();
    }
  }
  if (job) {
    CApiCommonFeatureSet* member = job->FindSecurityFeatureSet();
    securityPkg = member && member->IsKind(CApiSecurityPkg::kKind) ? static_cast<CApiSecurityPkg*>(member) : nullptr;
  }

  if (job && printerData && settings) {
    const WCHAR* printerName = printerData->GetRegistryPrinterName();
    std::u16string key = u"Software\\Zembria Orlo\\";
    if (printerName) key += reinterpret_cast<const char16_t*>(printerName);
    const auto* wideKey = reinterpret_cast<const WCHAR*>(key.c_str());

    char16_t password[kUserBoxPasswordBytes / sizeof(char16_t) + 1] = {};
    uint32_t size = kUserBoxPasswordBytes;
    const bool taken = job->TakeUserValueW(wideKey, reinterpret_cast<const WCHAR*>(u"QvBoxPassword"), password, &size);
    // A value too long for the buffer is gone all the same and leaves no password.
    if (!taken) std::memset(password, 0, sizeof password);
    // The prompt seals the password for the user; an older value is the text in clear. A blob
    // that does not open leaves no password.
    if (taken && sealedsecret::IsSealed(password, std::min<uint32_t>(size, kUserBoxPasswordBytes))) {
      std::vector<uint8_t> plain;
      const bool opened = sealedsecret::Open(password, std::min<uint32_t>(size, kUserBoxPasswordBytes), u"QvBoxPassword",
                                             &plain, "CMainFeatureSet::StartDoc");
      std::memset(password, 0, sizeof password);
      if (opened) std::memcpy(password, plain.data(), std::min<size_t>(plain.size(), kUserBoxPasswordBytes));
      sealedsecret::Wipe(plain.data(), plain.size());
    }
    if (taken || size > kUserBoxPasswordBytes) {
      char* field = FieldText(settings, SETTINGS_FIELD(UserBoxPassword));
      const size_t capacity = sizeof(DriverSettingsFields::UserBoxPassword);
      std::memset(field, 0, capacity);
      for (size_t i = 0; i + 1 < capacity && password[i]; ++i) field[i] = static_cast<char>(password[i] & 0xFF);
    }
    std::memset(password, 0, sizeof password);

    uint32_t number = 0;
    size = sizeof number;
    if (job->TakeUserValueW(wideKey, reinterpret_cast<const WCHAR*>(u"QvBoxNumber"), &number, &size))
      settingsmodel::SetUserBoxNumber(settings, static_cast<uint16_t>(number & 0xFFFF));
  }

  // The black-and-white lock is lifted only by the administrator, by switching it off in the
  // setup data. The release byte of the DEVMODE's settings is ignored here: the application
  // hands the DEVMODE in and can set any byte of it.
  SetupData* setup = printerData ? printerData->GetSetupData() : nullptr;
  const uint32_t locks = setup ? ReadField(setup, SetupField::UiFlags) : 0;
  if ((locks & SetupUiFlag::MonochromeLock) && settings &&
      (ReadField(settings, SETTINGS_FIELD(ColorMode)) & SettingsBit::ColourModeMask) != kColourModeMonochrome)
    ForceMonochrome();
  if (locks & SetupUiFlag::LockSecurityEnable) ApplySecurityLockSettings();

  if (!pdl || !renderFilter) return 0;
  if (deletePreviewPages) DeletePreviewPages();
  if (phase != 1) return 0;
  InitSecurity();
  // The PDL module's answer goes to the job: a document that cannot be started fails it.
  return pdl->StartDoc(1);
}

int CMainFeatureSet::StartPage(int phase, uint64_t pageDescriptor) {
  if (!pdl || !renderFilter) return 0;
  lastPageFlag = (PageFlagsOf(pageDescriptor) & kPageLast) != 0;
  uint32_t* sheetFlags = SheetFlagsOf(job);

  if (phase == 0) {
    const bool nup = PagesPerSheet(settings) > 1;
    if ((SettingsFlags(settings) & SettingsBit::PosterOn) && poster && poster->IsPosterOn() && nup && sheetFlags) {
      CApiPrinterData* printerData = job->GetPrinterData();
      const DEVMODEW* dm = devMode ? devMode : (printerData ? printerData->GetDevMode() : nullptr);
      if (dm) {
        const uint32_t orientation = static_cast<uint32_t>(dm->dmOrientation) & 0xF;
        if (((*sheetFlags & kSheetOrientationMask) >> kSheetOrientationShift) != orientation)
          *sheetFlags = (*sheetFlags & ~kSheetOrientationMask) | (orientation << kSheetOrientationShift);
      }
    }
    RunPageEngine(pageDescriptor);
    if (poster) {
      poster->GetLayout();
      poster->GetLayout();
      if (poster->IsPosterOn()) {
        poster->ComputeTileFrame(nup, &cellRect);
        RECT forScale = cellRect;
        poster->ComputeScale(nup, &forScale);
        RECT forOrigin = cellRect;
        poster->SetTileOrigin(nup, &forOrigin);
      }
    }
    if (securityPkg && securityPkg->StartPage(job, pageCounter, &pageDescriptor))
      securityPkg->EmbedIDTracking(nup, IsFirstCellOfSheet(), &cellRect);
    return 0;
  }

  if (phase != 1) return 0;
  if (sheetFlags && (*sheetFlags & kSheetStarts)) ClearPageBitmap();
  PreparePageBitmap();
  const int started = previewWindow ? 0 : pdl->StartPage(1, pageDescriptor);
  NotifyWatermark(1, &pageDescriptor);
  NotifySecurity(0, &pageDescriptor);
  return started;
}

int CMainFeatureSet::EndPage(int phase, uint8_t blankPage) {
  if (!pdl || !renderFilter) return 0;
  if (CApiPrinterData* printerData = job ? job->GetPrinterData() : nullptr)
    if (DriverSettingsRecord* current = printerData->GetDriverSettings()) settings = current;

  if (phase == 0) return EndPagePhase0(blankPage);
  if (phase != 1) return 0;

  NotifyWatermark(2, nullptr);
  if (PageTransform* transform = job ? job->GetPageState() : nullptr) transform->flags &= ~kPageTransformQuarterTurn;

  uint32_t none = 0;
  uint32_t* sheetFlags = SheetFlagsOf(job);
  if (!sheetFlags) sheetFlags = &none;
  const bool raster = captureMask != 0;
  const int pagesPerSheet = PagesPerSheet(settings);

  // During the print preview the last replayed page of a sheet ends it, and the sheet is
  // shown instead of being output.
  const bool previewSheetEnds = previewWindow && previewWindow->IsLastPageOfSheet();
  // In raster mode the security watermark draws through the render filter into the page
  // bitmap: it is told of the page end before the bitmap goes out, or its drawing would land
  // in a bitmap already sent and then cleared.
  bool securityNotified = false;
  if ((*sheetFlags & kSheetEnds) || previewSheetEnds) {
    if (previewWindow) cellIndex = pagesPerSheet - 1;
    if ((SettingsFlags(settings) & SettingsBit::MarkEmptyPages) && !pageHasContent) MarkEmptyPage();
    if (pageHasContent || raster) {
      if (previewWindow) {
        const uint32_t saved = *sheetFlags;
        if (previewSheetEnds) *sheetFlags |= kSheetEnds;
        NotifySecurity(1, nullptr);
        *sheetFlags = (*sheetFlags & ~static_cast<uint32_t>(kSheetEnds)) | (saved & kSheetEnds);
        if (job && !job->GetSkipOutput()) previewWindow->ShowPage(0, 0, 0, 0, pageSurface);
      } else {
        if (raster) {
          NotifySecurity(1, nullptr);
          securityNotified = true;
        }
        OutputPageBitmap();
      }
      pageHasContent = false;
    } else if (lastPageFlag) {
      *sheetFlags &= ~(kSheetEnds | kSheetPending);
    }
  } else {
    *sheetFlags |= kSheetPending;
  }

  if (!previewWindow && !securityNotified) NotifySecurity(1, nullptr);
  if ((pageHasContent || raster) && (*sheetFlags & (kSheetEnds | kSheetStarts)) == (kSheetEnds | kSheetStarts))
    ClearPageBitmap();
  const int ended = previewWindow ? 0 : pdl->EndPage(phase, blankPage);

  ++pageCounter;
  sheetFlushed = false;
  if (pagesPerSheet > 1 && ++cellIndex >= pagesPerSheet) cellIndex = 0;
  return ended;
}

int CMainFeatureSet::EndDoc(int phase) {
  if (job) {
    // The release ends with the document, so that it never travels on with the DEVMODE.
    CApiPrinterData* printerData = job->GetPrinterData();
    if (DriverSettingsRecord* current = printerData ? printerData->GetDriverSettings() : nullptr)
      WriteField(current, kSettingsColourLockLifted, 0);
    // The pending sheet still goes out below as the next page file of this document: the
    // settings the DEVMODE brings again do not restart the file numbers.
    const int32_t nextPageFile = previewPageNumber;
    job->ApplyDevMode();
    previewPageNumber = nextPageFile;
  }
  if (!pdl || !renderFilter) return 0;

  if (phase == 0) {
    EndDocPhase0();
    return 0;
  }
  if (phase != 1) return 0;

  uint32_t* sheetFlags = SheetFlagsOf(job);
  if (sheetFlags && (*sheetFlags & kSheetPending)) {
    // The security watermark draws before the sheet goes out: in raster mode into the page
    // bitmap that the output sends.
    NotifySecurity(1, nullptr);
    if (!previewWindow) OutputPageBitmap();
  }
  // The PDL module's answer says whether the document reached its output whole.
  return pdl->EndDoc(1);
}

int CMainFeatureSet::TextOut(int phase, TextOutOp* op) {
  const int drawn = DrawOperation(this, phase, op);
  pageHasContent = true;
  return drawn;
}

int CMainFeatureSet::StretchBlt(int phase, StretchBltOp* op) {
  if (ReadsPageBitmap(this, phase, op)) PreparePageBitmap(true);
  const int drawn = DrawOperation(this, phase, op);
  pageHasContent = true;
  return drawn;
}

int CMainFeatureSet::BitBlt(int phase, BitBltOp* op) {
  if (ReadsPageBitmap(this, phase, op)) PreparePageBitmap(true);
  const int drawn = DrawOperation(this, phase, op);
  pageHasContent = true;
  return drawn;
}

int CMainFeatureSet::Paint(int phase, PaintOp* op) {
  const int drawn = DrawOperation(this, phase, op);
  pageHasContent = true;
  return drawn;
}

int CMainFeatureSet::Polyline(int phase, PolylineOp* op) {
  const int drawn = DrawOperation(this, phase, op);
  pageHasContent = true;
  return drawn;
}

int CMainFeatureSet::FillRects(int phase, FillRectsOp* op) {
  const int drawn = DrawOperation(this, phase, op);
  pageHasContent = true;
  return drawn;
}

int CMainFeatureSet::FillPath(int phase, FillPathOp* op) {
  const int drawn = DrawOperation(this, phase, op);
  pageHasContent = true;
  return drawn;
}

int CMainFeatureSet::StrokePath(int phase, StrokePathOp* op) {
  const int drawn = DrawOperation(this, phase, op);
  pageHasContent = true;
  return drawn;
}

int CMainFeatureSet::StrokeAndFillPath(int phase, StrokeAndFillPathOp* op) {
  const int drawn = DrawOperation(this, phase, op);
  pageHasContent = true;
  return drawn;
}

int CMainFeatureSet::FillRegion(int phase, FillRegionOp* op) {
  const int drawn = DrawOperation(this, phase, op);
  pageHasContent = true;
  return drawn;
}

// Raw printer data and font downloads have no place in a page bitmap: in raster mode they
// are dropped and leave the page as empty as it was.
int CMainFeatureSet::PassThrough(int phase, PassThroughOp* op) {
  if (phase == 1 && captureMask != 0) return 0;
  const int passed = pdl && !previewWindow ? pdl->PassThrough(phase, op) : 0;
  pageHasContent = true;
  return passed;
}

int CMainFeatureSet::DownloadFont(int phase, DownloadFontOp* op) {
  if (phase == 1 && captureMask != 0) return 0;
  const int downloaded = pdl && !previewWindow ? pdl->DownloadFont(phase, op) : 0;
  pageHasContent = true;
  return downloaded;
}

// An empty page is given one white 2 x 2 paint at the sheet origin, so that the printer
// prints it instead of dropping it.
void CMainFeatureSet::MarkEmptyPage() {
  if (!job) return;
  CApiObjBrush* brush = job->CreateBrush(false);
  CApiObjRegion* region = job->CreateRegion(false);
  if (brush && region) {
    constexpr COLORREF kWhite = 0xFFFFFF;
    brush->SetTargetBitmap(pageSurface);
    brush->SetForeColor(kWhite);
    brush->SetBackColor(kWhite);
    // A fresh brush describes solid black: the description is made white as well, for the
    // modules that draw from it.
    if (LOGBRUSH* log = brush->GetLogBrush()) *log = LOGBRUSH{BS_SOLID, kWhite, 0};
    const RECT dot = {0, 0, 2, 2};
    region->SetRects(&dot, 0, nullptr);
    PaintOp op = {};
    op.target = pageSurface;
    op.clip = region;
    op.brush = brush;
    op.bounds = ToRectl(dot);
    op.foregroundMix = kMixCopyPen;
    op.backgroundMix = kMixCopyPen;
    if (Paint(1, &op) != 0) debugmsg::Failure("CMainFeatureSet::MarkEmptyPage", "the empty page's mark was not drawn");
  }
  delete brush;
  delete region;
}

bool CMainFeatureSet::FlushSheet(bool severalPagesPerSheetBefore) {
  if (uint32_t* sheetFlags = SheetFlagsOf(job)) *sheetFlags = (*sheetFlags | kSheetEnds | kSheetStarts) & ~kSheetBreak;
  bool ended = false;
  if (severalPagesPerSheetBefore && cellIndex != 0) {
    // In raster mode the security watermark draws into the page bitmap, before it goes out.
    const bool raster = captureMask != 0;
    if (raster) NotifySecurity(1, nullptr);
    if (pageHasContent) {
      OutputPageBitmap();
      pageHasContent = false;
    }
    if (!raster) NotifySecurity(1, nullptr);
    // FlushSheet answers whether a sheet ended, not how: a PDL module that could not end the
    // sheet keeps its failure and answers it again at the end of the document.
    if (!previewWindow && pdl && pdl->EndPage(1, 0) != 0)
      debugmsg::Failure("CMainFeatureSet::FlushSheet", "the PDL module could not end the sheet");
    // Ended here, the sheet is no longer pending, also when it had nothing to output: the
    // end of the document must not finish it a second time.
    if (uint32_t* sheetFlags = SheetFlagsOf(job)) *sheetFlags &= ~kSheetPending;
    ended = true;
  }
  cellIndex = 0;
  sheetFlushed = true;
  return ended;
}
