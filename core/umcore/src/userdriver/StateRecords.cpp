// The font (5), clip (6) and brush (7) records: each becomes a render object of the job that
// later drawing records name by id. Every length and offset a record carries is checked
// against the record's own length before anything is read behind it.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "ddi/DrawingRecordLayout.h"
#include "ddi/RecordHead.h"
#include "ddi/StateRecordLayout.h"
#include "fsmain/ApiFeatureSet.h"
#include "fsmain/DriverSettingsLayout.h"
#include "job/ObjBitmap.h"
#include "job/ObjBrush.h"
#include "job/ObjFont.h"
#include "job/ObjRegion.h"
#include "printerdata/ApiPrinterData.h"
#include "printerdata/DebugMessage.h"
#include "userdriver/UserDriver.h"

namespace {

uint32_t RecordLength(const uint8_t* record) { return ReadField(record, rechead::Length); }

// Completes the record of this buffer; *complete is null while more bytes are to come. The
// result is the bytes of this buffer consumed.
uint32_t Complete(CUserDriver* driver, CPrintJob* job, uint8_t* record, uint32_t available, RecordType type,
                  uint8_t** complete) {
  uint32_t consumed = 0;
  *complete = driver->AssembleRecord(job, record, available, &consumed, static_cast<uint32_t>(type));
  return consumed;
}

// The font flags each record flag turns into; bit 0x20 of the font is always set.
struct FlagMap {
  uint32_t record;
  uint32_t font;
};
constexpr FlagMap kFontFlags[] = {
    {0x1, kFontInfoDevice},
    {0x2, kFontInfoRaster},
    {0x4, kFontInfoFollowsPageTransform},
    {0x8, kFontInfoTrueType},
    {fontrec::bit::Italic, kFontInfoItalic},
    {fontrec::bit::Underline, kFontInfoUnderline},
    {fontrec::bit::StrikeOut, kFontInfoStrikeOut},
    {fontrec::bit::SimBold, kFontInfoSimulatedBold},
    {fontrec::bit::SimItalic, kFontInfoSimulatedItalic},
    {0x200, kFontInfoOtherTransform},
    {fontrec::bit::XformOffset, kFontInfoTranslateOnly},
    {fontrec::bit::XformScale, kFontInfoScales},
    {0x1000, kFontInfoSizesFromMatrix},
    {fontrec::bit::XformGeneral, kFontInfoGeneralTransform},
    {fontrec::bit::GlyphIndex, kFontInfoGlyphIndexText},
};

uint32_t FontFlags(uint32_t recordFlags) {
  uint32_t flags = kFontInfoWideCreate;
  for (const FlagMap& m : kFontFlags)
    if (recordFlags & m.record) flags |= m.font;
  return flags;
}

// The zero-terminated UTF-16 name at a record offset. Absent (false) for offset 0, for an
// offset inside the fixed part or past the record, and for a name without its terminator
// inside the record: such a name is not read at all.
bool NameAt(const uint8_t* record, uint32_t length, uint32_t offset, std::u16string* name) {
  name->clear();
  if (offset < fontrec::kSize || offset >= length) return false;
  for (uint32_t at = offset; at + sizeof(char16_t) <= length; at += sizeof(char16_t)) {
    char16_t unit;
    std::memcpy(&unit, record + at, sizeof unit);
    if (unit == 0) return true;
    name->push_back(unit);
  }
  name->clear();
  return false;
}

const WCHAR* OrNull(bool present, const std::u16string& name) { return present ? name.c_str() : nullptr; }

// The main feature set shows its print preview now.
bool IsPreviewRunning(CPrintJob* job) {
  CObjArray<CApiCommonFeatureSet>* chain = job->GetFeatureSets();
  for (int i = 0; i < chain->GetCount(); ++i) {
    CApiCommonFeatureSet* member = chain->GetAt(i);
    if (member && member->IsKind(kFeatureSetMain)) return static_cast<CApiFeatureSet*>(member)->IsPreviewRunning();
  }
  return false;
}

constexpr uint32_t kLargestHatchStyle = 5;

// A pooled brush of this key made for this bitmap, or null.
CObjBrush* PooledBrush(CPrintJob* job, uint32_t key, CApiObjBitmap* bitmap) {
  CObjArray<CObjBrush>* pool = job->GetBrushPool();
  for (int i = 0; i < pool->GetCount(); ++i) {
    CObjBrush* brush = pool->GetAt(i);
    if (brush && brush->GetBrushValue() == key && brush->GetTargetBitmap() == bitmap) return brush;
  }
  return nullptr;
}

bool FillPattern(CObjBrush* brush, CApiObjBitmap* bitmap, const uint8_t* record, uint32_t length) {
  BrushPatternPart part;
  std::memcpy(&part, record + sizeof(BrushRecord), sizeof part);
  const uint64_t paletteAt = sizeof(BrushRecord) + sizeof(BrushPatternPart);
  const uint64_t bitsAt = paletteAt + part.paletteLength;
  if (bitsAt + part.bitsLength > length) {
    debugmsg::Failure("CUserDriver::RealizeBrush", "the pattern's palette or bits run past the record");
    return false;
  }
  BITMAPINFO* dib = brush->AllocPatternDib(part.width, part.height, static_cast<int32_t>(part.bitsPerPixel),
                                           static_cast<int32_t>(part.planes), DIB_RGB_COLORS);
  if (!dib) {
    debugmsg::Failure("CUserDriver::RealizeBrush", "no pattern bitmap of the record's size");
    return false;
  }
  const uint32_t tableEntries = dib->bmiHeader.biClrUsed;
  if (RGBQUAD* table = brush->GetPatternColorTable()) {
    if (part.paletteLength) {
      const uint32_t entries = std::min<uint32_t>(part.paletteLength / 4u, tableEntries);
      std::memcpy(table, record + paletteAt, entries * sizeof(RGBQUAD));
    } else if (bitmap && bitmap->GetColorTable() && bitmap->GetInfoHeader()) {
      // Without a palette of its own the pattern's indexes name the bitmap's colours.
      const uint32_t entries = std::min<uint32_t>(tableEntries, bitmap->GetInfoHeader()->biClrUsed);
      std::memcpy(table, bitmap->GetColorTable(), entries * sizeof(RGBQUAD));
    }
  }
  if (BYTE* bits = brush->GetPatternBits())
    std::memcpy(bits, record + bitsAt, std::min<uint64_t>(part.bitsLength, dib->bmiHeader.biSizeImage));
  return true;
}

}  // namespace

uint32_t CUserDriver::OnFontRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool) {
  uint8_t* complete = nullptr;
  const uint32_t consumed = Complete(this, job, record, available, RecordType::Font, &complete);
  if (complete) RealizeFont(job, complete);
  return consumed;
}

CObjFont* CUserDriver::RealizeFont(CPrintJob* job, const uint8_t* record) {
  if (!job || !record) return nullptr;
  const uint32_t length = RecordLength(record);
  if (length < fontrec::kSize) {
    debugmsg::Failure("CUserDriver::RealizeFont", "the font record is shorter than its fixed part");
    return nullptr;
  }
  const uint32_t id = ReadField(record, fontrec::FontId);
  job->RemoveFontObject(static_cast<int>(id));
  CObjFont* font = job->NewFontObject(nullptr);
  if (!font) {
    job->GetAssemblyState()->pendingType = 0;
    return nullptr;
  }
  FontInfo* info = font->GetFontInfo();
  info->fontId = id;
  info->deviceFace = ReadField(record, fontrec::DeviceFontIndex);
  std::memcpy(info->transform, FieldBytes(record, fontrec::Transform), sizeof info->transform);
  info->emHeight = ReadField(record, fontrec::EmHeight);
  info->charset = static_cast<uint8_t>(ReadField(record, fontrec::CharSet));
  info->averageWidth = ReadField(record, fontrec::AverageWidth);
  info->width = info->averageWidth;
  info->pitchAndFamily = static_cast<uint8_t>(ReadField(record, fontrec::PitchAndFamily));
  info->weight = static_cast<int32_t>(ReadField(record, fontrec::Weight));
  info->flags = FontFlags(ReadField(record, fontrec::Flags));

  std::u16string face, family, style, unique;
  const bool hasFace = NameAt(record, length, ReadField(record, fontrec::FaceNameOffset), &face);
  const bool hasFamily = NameAt(record, length, ReadField(record, fontrec::FamilyNameOffset), &family);
  const bool hasStyle = NameAt(record, length, ReadField(record, fontrec::StyleNameOffset), &style);
  const bool hasUnique = NameAt(record, length, ReadField(record, fontrec::UniqueNameOffset), &unique);
  // A bold face of a family whose style the font reports as "Regular" is its own family:
  // naming it by the family would print the regular face.
  if (hasFace && hasFamily && face != family && hasStyle && style == u"Regular" && info->weight > FW_NORMAL)
    family = face;
  font->SetFaceName(OrNull(hasFace, face));
  font->SetFamilyName(OrNull(hasFamily, family));
  font->SetStyleName(OrNull(hasStyle, style));
  font->SetUniqueName(OrNull(hasUnique, unique));

  const DEVMODEW* devmode = job->GetPrinterData() ? job->GetPrinterData()->GetDevMode() : nullptr;
  const int32_t quality = devmode ? devmode->dmPrintQuality : 0;
  const int32_t orientation = devmode ? devmode->dmOrientation : DMORIENT_PORTRAIT;
  const PageTransform* page = job->GetPageState();
  if ((page->flags & (kPageTransformScale | kPageTransformQuarterTurn)) && (info->flags & kFontInfoFollowsPageTransform))
    font->Scale(quality, page->scale, (page->flags & kPageTransformQuarterTurn) != 0, orientation);
  else
    font->Scale(quality, 1.0f, false, orientation);
  return font;
}

uint32_t CUserDriver::OnClipRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool) {
  uint8_t* complete = nullptr;
  const uint32_t consumed = Complete(this, job, record, available, RecordType::Clip, &complete);
  if (complete) RealizeClip(job, complete);
  return consumed;
}

CObjRegion* CUserDriver::RealizeClip(CPrintJob* job, const uint8_t* record) {
  if (!job || !record) return nullptr;
  const uint32_t length = RecordLength(record);
  const uint32_t dataBytes = length >= cliprec::kSize ? ReadField(record, cliprec::DataBytes) : 0;
  if (length < cliprec::kSize || dataBytes > length - cliprec::kSize) {
    debugmsg::Failure("CUserDriver::RealizeClip", "the clip's data run past the record");
    return nullptr;
  }
  CObjRegion* region = job->NextRegionObject();
  if (!region) {
    job->GetAssemblyState()->pendingType = 0;
    return nullptr;
  }
  const uint32_t form = ReadField(record, cliprec::Form);
  const uint8_t* data = record + cliprec::kSize;
  bool made = false;
  if (form & cliprec::kFormRectangles) {
    RECT bounds;
    std::memcpy(&bounds, FieldBytes(record, cliprec::Bounds), sizeof bounds);
    const uint32_t count = dataBytes / sizeof(RECT);
    std::unique_ptr<RECT[]> rects;
    if (count) {
      rects.reset(new (std::nothrow) RECT[count]);
      if (rects) std::memcpy(rects.get(), data, count * sizeof(RECT));
    }
    made = (count == 0 || rects) && region->SetRects(&bounds, count, rects.get());
  } else if (form & cliprec::kFormPath) {
    made = region->SetPath(dataBytes, ReadField(record, cliprec::CurveCount), ReadField(record, cliprec::Constant512),
                           data);
  }
  if (!made) {
    // A region without its geometry keeps no id: nothing is drawn with the clip it stood for.
    debugmsg::Failure("CUserDriver::RealizeClip", "the clip record's region could not be made");
    region->Clear();
    region->SetRegionId(0);
    return nullptr;
  }
  region->SetRegionId(static_cast<uint32_t>(ReadField(record, cliprec::Id)));
  return region;
}

uint32_t CUserDriver::OnBrushRecord(CPrintJob* job, uint8_t* record, uint32_t available, bool) {
  uint8_t* complete = nullptr;
  const uint32_t consumed = Complete(this, job, record, available, RecordType::Brush, &complete);
  if (complete) RealizeBrush(job, complete);
  return consumed;
}

CObjBrush* CUserDriver::RealizeBrush(CPrintJob* job, const uint8_t* record) {
  if (!job || !record) return nullptr;
  const uint32_t length = RecordLength(record);
  BrushRecord head;
  if (length < sizeof(BrushRecord)) {
    debugmsg::Failure("CUserDriver::RealizeBrush", "the brush record is shorter than its fixed part");
    return nullptr;
  }
  std::memcpy(&head, record, sizeof head);
  const bool hatch = head.style <= kLargestHatchStyle;
  if (length < sizeof(BrushRecord) + (hatch ? sizeof(BrushHatchPart) : sizeof(BrushPatternPart))) {
    debugmsg::Failure("CUserDriver::RealizeBrush", "the brush record is shorter than its style's part");
    return nullptr;
  }
  CApiObjBitmap* bitmap = job->FindBitmap(head.surfaceId);
  if (CObjBrush* pooled = PooledBrush(job, head.brushId, bitmap)) {
    const DriverSettingsRecord* settings = job->GetPrinterData() ? job->GetPrinterData()->GetDriverSettings() : nullptr;
    const bool freshForPreview = settings && ReadField(settings, SETTINGS_FIELD(PrintPreview)) != 0;
    const bool freshForSheet = (*job->GetSheetFlags() & kPreviewRequested) && !IsPreviewRunning(job);
    if (!freshForPreview && !freshForSheet) return pooled;
  }
  CObjBrush* brush = job->NewBrushObject();
  if (!brush) {
    job->GetAssemblyState()->pendingType = 0;
    return nullptr;
  }
  brush->SetTargetBitmap(bitmap);
  brush->SetBrushValue(head.brushId);
  if (hatch) {
    BrushHatchPart colours;
    std::memcpy(&colours, record + sizeof(BrushRecord), sizeof colours);
    *brush->GetLogBrush() = LOGBRUSH{BS_HATCHED, colours.foreground, head.style};
    brush->SetForeColor(colours.foreground);
    brush->SetBackColor(colours.background);
    return brush;
  }
  if (!FillPattern(brush, bitmap, record, length)) {
    // A brush without its pattern would paint with whatever the pool entry held: it keeps
    // no key, so drawing records naming the brush find none.
    brush->SetBrushValue(kBrushNone);
    brush->SetTargetBitmap(nullptr);
    return nullptr;
  }
  return brush;
}
