// The font, clip and brush records become the job's render objects: checked by the objects
// they produce on a job of the test machine's printer. Records are built field by field from
// the stream's layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "JobFixture.h"
#include "EnabledPdev.h"
#include "RecordBuilders.h"
#include "ddi/DrawingRecordLayout.h"
#include "ddi/RecordHead.h"
#include "ddi/StateRecordLayout.h"
#include "fsmain/DriverSettingsLayout.h"
#include "job/ObjBitmap.h"
#include "job/ObjBrush.h"
#include "job/ObjFont.h"
#include "job/ObjRegion.h"
#include "printerdata/ApiPrinterData.h"
#include "userdriver/UserDriver.h"

namespace {

// A record of a type: the head and length bytes of fixed part, payload appended later.
struct RecordBuilder {
  // Positions handed out by Append count from the start of this vector, which is also the start of
  // the record. The length field inside it is right only once Done has run.
  std::vector<uint8_t> bytes;
  // The fixed part starts zeroed, so a field that a test doesn't set reads as zero. It must be
  // large enough to hold the head fields written here.
  RecordBuilder(RecordType type, size_t fixed) : bytes(fixed, 0) {
    WriteField(bytes.data(), rechead::Magic, rechead::kMagic);
    WriteField(bytes.data(), rechead::Type, static_cast<uint8_t>(type));
  }
  // Both parameters deduce T, so the value must have exactly the field's type or the call doesn't
  // compile. That is why some literals below carry a u suffix and others don't.
  template <class T>
  RecordBuilder& Set(TypedField<T> field, T value) {
    WriteField(bytes.data(), field, value);
    return *this;
  }
  // Returns the offset at which the data begin, ready to be stored in an offset field. Nothing is
  // aligned here, and growing the vector may move it, so pointers taken into bytes earlier must
  // not be used afterwards.
  uint32_t Append(const void* data, size_t size) {
    const auto at = static_cast<uint32_t>(bytes.size());
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
    return at;
  }
  // The terminator is stored too: u"Face" takes (4 + 1) * 2 = 10 bytes.
  uint32_t AppendName(const std::u16string& name) { return Append(name.c_str(), (name.size() + 1) * 2); }
  // Pads to a multiple of four and then stamps the length, so the length counts the padding: 90
  // bytes become 92. A second call without further appends changes nothing. The returned pointer
  // holds until the vector grows again.
  const uint8_t* Done() {
    while (bytes.size() % 4) bytes.push_back(0);
    WriteField(bytes.data(), rechead::Length, static_cast<uint32_t>(bytes.size()));
    return bytes.data();
  }
};

// Each test gets a fresh job with a device mode already stored, and a driver of its own to feed
// records to.
class StateRecords : public jobtest::JobFixture {
 protected:
  void SetUp() override {
    JobFixture::SetUp();
    job = StartJob();
    // A fatal failure in SetUp keeps the test body from running, so the tests use job without
    // checking it again.
    ASSERT_NE(job, nullptr);
    std::vector<BYTE> devmode = pdevtest::DefaultDevMode(u"Office");
    ASSERT_FALSE(devmode.empty());
    // The scaling test reads the print quality and orientation back from this device mode.
    ASSERT_TRUE(job->GetPrinterData()->StoreDevModeW(reinterpret_cast<DEVMODEW*>(devmode.data())));
  }
  CPrintJob* job = nullptr;
  CUserDriver driver;
};

// An empty string stands for a name the record doesn't carry; its offset field then stays zero.
struct FontNames {
  std::u16string face, family, style, unique;
};

// Builds a font record in which only the id, flags, weight and names vary. The other values are
// constants that the tests below repeat in their expectations, so a change here has to be made
// there as well.
RecordBuilder FontRecord(uint32_t id, uint32_t flags, uint32_t weight, const FontNames& names) {
  RecordBuilder r(RecordType::Font, fontrec::kSize);
  r.Set(fontrec::FontId, id).Set(fontrec::Flags, flags).Set(fontrec::Weight, weight);
  r.Set(fontrec::EmHeight, 2048).Set(fontrec::CharSet, 1u).Set(fontrec::AverageWidth, 900);
  r.Set(fontrec::PitchAndFamily, 0x22u).Set(fontrec::DeviceFontIndex, 0u);
  // Elements 0 and 3 scale the two axes. With the em height of 2048 they give 0.02 * 2048 = 40.96,
  // the source of the height of 41 expected further down.
  const float transform[6] = {0.02f, 0.0f, 0.0f, 0.02f, 0.0f, 0.0f};
  std::memcpy(FieldBytes(r.bytes.data(), fontrec::Transform), transform, sizeof transform);
  const std::pair<TypedField<uint32_t>, const std::u16string*> slots[] = {
      {fontrec::FaceNameOffset, &names.face},
      {fontrec::FamilyNameOffset, &names.family},
      {fontrec::StyleNameOffset, &names.style},
      {fontrec::UniqueNameOffset, &names.unique}};
  // AppendName may reallocate the bytes, but it runs as an argument, before Set's body asks for
  // bytes.data(), so the offset is written into the current buffer.
  for (const auto& [field, name] : slots)
    if (!name->empty()) r.Set(field, r.AppendName(*name));
  return r;
}

// Turns a null name into a visible marker, so an absent name shows up as a failed comparison and
// not as a null dereference.
std::u16string Text(const WCHAR* name) { return name ? std::u16string(name) : std::u16string(u"<none>"); }

TEST_F(StateRecords, AFontRecordFillsTheFontObject) {
  RecordBuilder r = FontRecord(7, fontrec::bit::TrueType | fontrec::bit::Italic | fontrec::bit::GlyphIndex, 400,
                               {u"Sans Oblique", u"Sans", u"Oblique", u"Sans Oblique 1.0"});
  CObjFont* font = driver.RealizeFont(job, r.Done());
  ASSERT_NE(font, nullptr);
  const FontInfo* info = font->GetFontInfo();
  EXPECT_EQ(info->fontId, 7u);
  EXPECT_EQ(info->emHeight, 2048);
  EXPECT_EQ(info->charset, 1);
  EXPECT_EQ(info->pitchAndFamily, 0x22);
  EXPECT_EQ(info->averageWidth, 900);
  EXPECT_EQ(info->weight, 400);
  EXPECT_FLOAT_EQ(info->transform[0], 0.02f);
  EXPECT_FLOAT_EQ(info->transform[3], 0.02f);
  // The record sets three flags and the font has four: kFontInfoWideCreate is there whatever the
  // record says, as the mapping test confirms for each of its cases.
  EXPECT_EQ(info->flags, uint32_t{kFontInfoTrueType | kFontInfoItalic | kFontInfoGlyphIndexText | kFontInfoWideCreate});
  EXPECT_EQ(Text(info->faceName), u"Sans Oblique");
  EXPECT_EQ(Text(info->familyName), u"Sans");
  EXPECT_EQ(Text(info->styleName), u"Oblique");
  EXPECT_EQ(Text(info->uniqueName), u"Sans Oblique 1.0");
  // Realizing also registers the font with the job, under the id from the record.
  EXPECT_EQ(job->FindFont(7), font);
}

// The bits are not copied straight across. 0x1 to 0x8 keep their place, 0x10 to 0x100 move up two
// bits, 0x200 to 0x2000 move up three, and 0x4000 drops to 0x10, a place the first shift leaves
// free. 0x8000 and the top bit have no counterpart and must leave no trace.
TEST_F(StateRecords, EveryRecordFlagMapsToItsFontFlag) {
  const struct {
    uint32_t record;
    uint32_t font;
  } cases[] = {{0x1, 0x1},       {0x2, 0x2},       {0x4, 0x4},       {0x8, 0x8},       {0x10, 0x40},
               {0x20, 0x80},     {0x40, 0x100},    {0x80, 0x200},    {0x100, 0x400},   {0x200, 0x1000},
               {0x400, 0x2000},  {0x800, 0x4000},  {0x1000, 0x8000}, {0x2000, 0x10000}, {0x4000, 0x10},
               {0x8000, 0},      {0x80000000, 0}};
  for (const auto& c : cases) {
    // All rounds use id 1, so each record replaces the font of the round before. Flags must not
    // carry over from one to the next.
    RecordBuilder r = FontRecord(1, c.record, 400, {});
    CObjFont* font = driver.RealizeFont(job, r.Done());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFontInfo()->flags, c.font | kFontInfoWideCreate) << std::hex << c.record;
  }
}

// The first row is the case that changes the family: weight 700, style Regular, and a face that
// differs from the family. Each later row alters one of these, by weight 400, style Bold, a face
// equal to the family or an empty face, and the family stays Serif.
TEST_F(StateRecords, ABoldFaceOfARegularFamilyTakesTheFaceAsFamily) {
  const struct {
    FontNames names;
    uint32_t weight;
    std::u16string family;
  } cases[] = {
      {{u"Serif Bold", u"Serif", u"Regular", u""}, 700, u"Serif Bold"},
      {{u"Serif Bold", u"Serif", u"Regular", u""}, 400, u"Serif"},
      {{u"Serif Bold", u"Serif", u"Bold", u""}, 700, u"Serif"},
      {{u"Serif", u"Serif", u"Regular", u""}, 700, u"Serif"},
      {{u"", u"Serif", u"Regular", u""}, 700, u"Serif"},
  };
  for (const auto& c : cases) {
    RecordBuilder r = FontRecord(2, 0, c.weight, c.names);
    CObjFont* font = driver.RealizeFont(job, r.Done());
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Text(font->GetFontInfo()->familyName), c.family) << c.weight;
  }
}

TEST_F(StateRecords, ANameOutsideTheRecordIsNotRead) {
  RecordBuilder r = FontRecord(3, 0, 400, {u"Face", u"Family", u"", u""});
  // The style's offset points past the record; the unique name's into the fixed part; the
  // family name loses its terminator when the record is cut to end inside it.
  r.Set(fontrec::StyleNameOffset, 0x10000u).Set(fontrec::UniqueNameOffset, 8u);
  // The family name was appended right after the face name, so cutting behind this offset leaves
  // the face name whole with its terminator.
  const uint32_t familyAt = ReadField(r.bytes.data(), fontrec::FamilyNameOffset);
  // Four bytes keep just the units "Fa" of "Family", with no terminator before the record ends.
  r.bytes.resize(familyAt + 4);
  // The length is written by hand because Done would pad with zero bytes, and those could serve as
  // the terminator this case has to do without.
  WriteField(r.bytes.data(), rechead::Length, static_cast<uint32_t>(r.bytes.size()));
  CObjFont* font = driver.RealizeFont(job, r.bytes.data());
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(Text(font->GetFontInfo()->faceName), u"Face");
  EXPECT_EQ(font->GetFontInfo()->familyName, nullptr);
  EXPECT_EQ(font->GetFontInfo()->styleName, nullptr);
  EXPECT_EQ(font->GetFontInfo()->uniqueName, nullptr);

  // Four bytes short of the fixed part, the record yields no font at all, whereas a bad name
  // offset costs only that name.
  RecordBuilder shortRecord(RecordType::Font, fontrec::kSize - 4);
  EXPECT_EQ(driver.RealizeFont(job, shortRecord.Done()), nullptr);
}

TEST_F(StateRecords, AFontRecordForAKnownIdReplacesTheFont) {
  RecordBuilder first = FontRecord(9, 0, 400, {u"A", u"", u"", u""});
  RecordBuilder second = FontRecord(9, 0, 400, {u"B", u"", u"", u""});
  driver.RealizeFont(job, first.Done());
  CObjFont* font = driver.RealizeFont(job, second.Done());
  // Counting through the whole list matters: a lookup by id would return one font even if the
  // replaced one were still listed.
  int withId = 0;
  for (int i = 0; i < job->GetFontList()->GetCount(); ++i)
    if (job->GetFontList()->GetAt(i)->GetFontInfo()->fontId == 9) ++withId;
  EXPECT_EQ(withId, 1);
  EXPECT_EQ(Text(font->GetFontInfo()->faceName), u"B");
}

// The sizes Scale works out for a description, on a font of the test's own.
FontInfo ScaledCopy(CPrintJob* job, const FontInfo& info, int32_t quality, float factor, bool rotate,
                    int32_t orientation) {
  // A separate font on the same printer data runs the real Scale, so the expected sizes need no
  // second copy of its arithmetic.
  CObjFont reference(job->GetPrinterData());
  FontInfo* copy = reference.GetFontInfo();
  *copy = info;
  // The names play no part in the sizes. Clearing them keeps the reference font from holding
  // pointers that belong to the caller's description.
  copy->faceName = copy->familyName = copy->styleName = copy->uniqueName = nullptr;
  reference.Scale(quality, factor, rotate, orientation);
  // The result is taken by value before the reference's description is reset and the object goes
  // out of scope.
  FontInfo out = *copy;
  *copy = FontInfo{};
  return out;
}

TEST_F(StateRecords, TheFontFollowsThePageTransformOnlyWhenItsRecordSaysSo) {
  const DEVMODEW* dm = job->GetPrinterData()->GetDevMode();
  ASSERT_NE(dm, nullptr);
  // This changes the job's own page state, and both passes of the loop run under it. Only the
  // record's flag differs between them.
  PageTransform* page = job->GetPageState();
  page->flags = kPageTransformScale | kPageTransformQuarterTurn;
  page->scale = 0.5f;
  // Sizes come from the matrix: 0.02 x 2048 font units.
  for (bool follows : {true, false}) {
    // 0x1000 is the record bit that the mapping test pairs with font flag 0x8000. Both passes set
    // it, so the sizes come from the matrix in each.
    const uint32_t flags = 0x1000 | (follows ? fontrec::bit::DeviceDestination : 0);
    RecordBuilder r = FontRecord(4, flags, 400, {u"Face", u"", u"", u""});
    CObjFont* font = driver.RealizeFont(job, r.Done());
    ASSERT_NE(font, nullptr);
    // The description as it should stand before scaling, rebuilt from the constants in FontRecord.
    FontInfo unscaled{};
    std::memcpy(unscaled.transform, FieldBytes(r.bytes.data(), fontrec::Transform), sizeof unscaled.transform);
    unscaled.emHeight = 2048;
    // The width starts out equal to the average width, and Scale works from there.
    unscaled.averageWidth = unscaled.width = 900;
    unscaled.weight = 400;
    unscaled.charset = 1;
    unscaled.fontId = 4;
    unscaled.pitchAndFamily = 0x22;
    unscaled.flags = kFontInfoSizesFromMatrix | kFontInfoWideCreate | (follows ? uint32_t{kFontInfoFollowsPageTransform} : 0u);
    // A following font takes the page's factor of 0.5 and its quarter turn. The other gets factor
    // 1 and no turn, although the page state still asks for both. Quality and orientation come
    // from the device mode in either case.
    const FontInfo expected = follows ? ScaledCopy(job, unscaled, dm->dmPrintQuality, 0.5f, true, dm->dmOrientation)
                                      : ScaledCopy(job, unscaled, dm->dmPrintQuality, 1.0f, false, dm->dmOrientation);
    // Worked by hand: 0.02 * 2048 = 40.96 gives 41, and half of it, 20.48, gives 20. These
    // literals catch a change in Scale that would shift the font and the reference alike.
    EXPECT_EQ(font->GetFontInfo()->height, follows ? 20 : 41);
    EXPECT_EQ(font->GetFontInfo()->height, expected.height) << follows;
    EXPECT_EQ(font->GetFontInfo()->width, expected.width) << follows;
    EXPECT_EQ(font->GetFontInfo()->escapement, expected.escapement) << follows;
    EXPECT_EQ(font->GetFontInfo()->flags, expected.flags) << follows;
    EXPECT_FLOAT_EQ(font->GetFontInfo()->pointSize, expected.pointSize) << follows;
  }
}

// Builds a clip record with its rectangles directly behind the fixed part. An empty list gives
// zero data bytes, which leaves the bounds as the only shape.
RecordBuilder ClipRecord(int32_t id, const RECT& bounds, uint32_t form, const std::vector<RECT>& rects) {
  RecordBuilder r(RecordType::Clip, cliprec::kSize);
  r.Set(cliprec::Id, id).Set(cliprec::Form, form).Set(cliprec::Constant512, 512u);
  std::memcpy(FieldBytes(r.bytes.data(), cliprec::Bounds), &bounds, sizeof bounds);
  if (!rects.empty()) r.Append(rects.data(), rects.size() * sizeof(RECT));
  r.Set(cliprec::DataBytes, static_cast<uint32_t>(rects.size() * sizeof(RECT)));
  return r;
}

// A null first rectangle compares as different, so getters that may return null can be passed in
// directly.
bool SameRect(const RECT* a, const RECT& b) {
  return a && a->left == b.left && a->top == b.top && a->right == b.right && a->bottom == b.bottom;
}

TEST_F(StateRecords, ARectangleClipIsItsBoundsOrItsRectangleList) {
  const RECT bounds{10, 20, 300, 400};
  RecordBuilder single = ClipRecord(11, bounds, cliprec::kFormRectangles, {});
  CObjRegion* region = driver.RealizeClip(job, single.Done());
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->GetRegionId(), 11u);
  EXPECT_TRUE(region->IsRectangle());
  EXPECT_TRUE(SameRect(region->GetRectangle(), bounds));
  EXPECT_EQ(job->FindClip(11, nullptr), region);

  const std::vector<RECT> rects = {{10, 20, 100, 200}, {150, 250, 300, 400}};
  RecordBuilder list = ClipRecord(12, bounds, cliprec::kFormRectangles, rects);
  region = driver.RealizeClip(job, list.Done());
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->GetRegionId(), 12u);
  // The count is asserted fatally because the two entries are indexed below.
  ASSERT_EQ(region->GetRectCount(), 2u);
  const RGNDATA* data = region->GetRegionData();
  ASSERT_NE(data, nullptr);
  const auto* listed = reinterpret_cast<const RECT*>(data->Buffer);
  EXPECT_TRUE(SameRect(&listed[0], rects[0]));
  EXPECT_TRUE(SameRect(&listed[1], rects[1]));
  EXPECT_TRUE(region->ContainsPoint(50, 100));
  // The point (120, 220) lies inside the bounds but in the gap between the two rectangles, so this
  // fails if the region falls back to its bounds. (50, 100) lies in the first rectangle.
  EXPECT_FALSE(region->ContainsPoint(120, 220));
}

TEST_F(StateRecords, APathClipKeepsThePathPoints) {
  // One closed subpath of four points in 28.4 units.
  const uint32_t flags = cliprec::kPathBeginSubpath | cliprec::kPathEndSubpath | cliprec::kPathCloseFigure |
                         cliprec::kPathLastEntry;
  // The low four bits are the fraction, so 100 is stored as 1600 and 50 as 800. The corners are
  // (0,0), (100,0), (100,50) and (0,50).
  const int32_t points[8] = {0, 0, 100 << 4, 0, 100 << 4, 50 << 4, 0, 50 << 4};
  RecordBuilder r(RecordType::Clip, cliprec::kSize);
  // A path entry opens with its flags and its point count, and the points follow at once. That
  // makes 8 + 32 = 40 data bytes.
  const uint32_t head[2] = {flags, 4};
  r.Append(head, sizeof head);
  r.Append(points, sizeof points);
  r.Set(cliprec::Id, 21).Set(cliprec::Form, cliprec::kFormPath).Set(cliprec::Constant512, 512u);
  r.Set(cliprec::CurveCount, 4u).Set(cliprec::DataBytes, static_cast<uint32_t>(sizeof head + sizeof points));
  CObjRegion* region = driver.RealizeClip(job, r.Done());
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->GetRegionId(), 21u);
  EXPECT_TRUE(region->IsPath());
  ASSERT_NE(region->GetPathPoints(), nullptr);
}

TEST_F(StateRecords, AClipWhoseDataRunPastTheRecordMakesNoRegion) {
  RecordBuilder r = ClipRecord(31, RECT{0, 0, 10, 10}, cliprec::kFormRectangles, {{0, 0, 5, 5}});
  r.Done();
  // Added to an offset in 32 bits, this length wraps round to a small number: the fixed size plus
  // 0xFFFFFFF0 is the fixed size minus 16. A bounds check on such a sum would let it pass.
  WriteField(r.bytes.data(), cliprec::DataBytes, 0xFFFFFFF0u);
  // Compared after the call, to show that a refused record leaves nothing behind in the pool.
  const int before = job->GetRegionPool()->GetCount();
  EXPECT_EQ(driver.RealizeClip(job, r.bytes.data()), nullptr);
  EXPECT_EQ(job->GetRegionPool()->GetCount(), before);
}

RecordBuilder HatchRecord(uint32_t id, uint32_t style, uint32_t fg, uint32_t bg) {
  RecordBuilder r(RecordType::Brush, sizeof(BrushRecord));
  BrushRecord head{};
  // The head is read back first because the builder has already put the magic and type there;
  // copying a zeroed struct over it would wipe them out.
  std::memcpy(&head, r.bytes.data(), sizeof head);
  head.brushId = id;
  head.surfaceId = kSurfaceDevice;
  head.style = style;
  std::memcpy(r.bytes.data(), &head, sizeof head);
  const BrushHatchPart colours{fg, bg};
  r.Append(&colours, sizeof colours);
  return r;
}

// The parts follow one another without gaps: brush head, pattern part, palette, bits. The palette
// length is in bytes, so two colours give 8, and an empty palette gives 0 with the bits directly
// behind the part.
RecordBuilder PatternRecord(uint32_t id, uint32_t bpp, int32_t width, int32_t height,
                            const std::vector<uint32_t>& palette, const std::vector<uint8_t>& bits) {
  RecordBuilder r(RecordType::Brush, sizeof(BrushRecord));
  BrushRecord head{};
  std::memcpy(&head, r.bytes.data(), sizeof head);
  head.brushId = id;
  head.surfaceId = kSurfaceDevice;
  head.style = kBrushStylePattern;
  std::memcpy(r.bytes.data(), &head, sizeof head);
  BrushPatternPart part{};
  part.bitsPerPixel = bpp;
  part.planes = 1;
  part.width = width;
  part.height = height;
  part.bitsLength = static_cast<uint32_t>(bits.size());
  part.paletteLength = static_cast<uint16_t>(palette.size() * 4);
  r.Append(&part, sizeof part);
  if (!palette.empty()) r.Append(palette.data(), palette.size() * 4);
  r.Append(bits.data(), bits.size());
  return r;
}

TEST_F(StateRecords, AHatchRecordMakesAHatchedBrushWithItsColours) {
  RecordBuilder r = HatchRecord(kFirstBrushId + 1, HS_CROSS, 0x0000FF, 0xFFFFFF);
  CObjBrush* brush = driver.RealizeBrush(job, r.Done());
  ASSERT_NE(brush, nullptr);
  EXPECT_TRUE(brush->IsHatched());
  EXPECT_EQ(brush->GetLogBrush()->lbHatch, static_cast<ULONG_PTR>(HS_CROSS));
  EXPECT_EQ(brush->GetLogBrush()->lbColor, 0x0000FFu);
  EXPECT_EQ(brush->GetForeColor(), 0x0000FFu);
  EXPECT_EQ(brush->GetBackColor(), 0xFFFFFFu);
  EXPECT_EQ(brush->GetBrushValue(), kFirstBrushId + 1);
  // The brush is tied to the bitmap of the surface named in its record, here the device surface.
  EXPECT_EQ(brush->GetTargetBitmap(), job->FindBitmap(kSurfaceDevice));
}

TEST_F(StateRecords, APatternRecordMakesAPatternDibOfItsPaletteAndBits) {
  // An 8 x 8 one-bit checker board: rows of 4 bytes, alternating 0xAA and 0x55.
  std::vector<uint8_t> bits;
  for (int row = 0; row < 8; ++row) bits.insert(bits.end(), {uint8_t(row % 2 ? 0x55 : 0xAA), 0, 0, 0});
  RecordBuilder r = PatternRecord(kFirstBrushId + 2, 1, 8, 8, {0x00102030, 0x00405060}, bits);
  CObjBrush* brush = driver.RealizeBrush(job, r.Done());
  ASSERT_NE(brush, nullptr);
  const BITMAPINFO* dib = brush->GetPatternDib();
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(dib->bmiHeader.biWidth, 8);
  EXPECT_EQ(dib->bmiHeader.biHeight, 8);
  EXPECT_EQ(dib->bmiHeader.biBitCount, 1);
  // The colour count follows from the palette length: 8 bytes at 4 per entry.
  EXPECT_EQ(dib->bmiHeader.biClrUsed, 2u);
  uint32_t table[2];
  // Copied into integers so that whole entries can be compared with the values given to
  // PatternRecord.
  std::memcpy(table, brush->GetPatternColorTable(), sizeof table);
  EXPECT_EQ(table[0], 0x00102030u);
  EXPECT_EQ(table[1], 0x00405060u);
  EXPECT_EQ(std::memcmp(brush->GetPatternBits(), bits.data(), bits.size()), 0);
}

TEST_F(StateRecords, APatternWithoutPaletteTakesTheColoursOfItsBitmap) {
  // A one-bit bitmap of id 5 with two colours of its own.
  recordbuild::Bytes head = recordbuild::BitmapHead(5, 8, 8, 1, 0, {0x10, 0x20, 0x30, 0, 0x40, 0x50, 0x60, 0});
  // The bitmap has to be realized before the brush, since the brush record refers to it only by
  // its surface id.
  ASSERT_NE(driver.RealizeBitmap(job, head.data()), nullptr);
  CApiObjBitmap* bitmap = job->FindBitmap(5);
  ASSERT_NE(bitmap, nullptr);
  ASSERT_NE(bitmap->GetColorTable(), nullptr);

  // 32 bytes are eight one-bit rows of 4 bytes each. The empty palette is what sends the brush to
  // the bitmap for its colours.
  RecordBuilder r = PatternRecord(kFirstBrushId + 5, 1, 8, 8, {}, std::vector<uint8_t>(32, 0xF0));
  BrushRecord brushHead;
  std::memcpy(&brushHead, r.bytes.data(), sizeof brushHead);
  // PatternRecord names the device surface, so the head is patched afterwards to point at bitmap
  // 5. The record's size doesn't change.
  brushHead.surfaceId = 5;
  std::memcpy(r.bytes.data(), &brushHead, sizeof brushHead);
  CObjBrush* brush = driver.RealizeBrush(job, r.Done());
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(brush->GetTargetBitmap(), bitmap);
  ASSERT_NE(brush->GetPatternColorTable(), nullptr);
  EXPECT_EQ(std::memcmp(brush->GetPatternColorTable(), bitmap->GetColorTable(), 2 * sizeof(RGBQUAD)), 0);
}

TEST_F(StateRecords, APatternWhoseBitsRunPastTheRecordMakesNoBrush) {
  // The record starts out consistent, with 8 rows of 8 bytes at 8 bits per pixel. Only the claimed
  // length is then raised, so that alone accounts for the refusal.
  RecordBuilder r = PatternRecord(kFirstBrushId + 3, 8, 8, 8, {}, std::vector<uint8_t>(64, 1));
  r.Done();
  BrushPatternPart part;
  std::memcpy(&part, r.bytes.data() + sizeof(BrushRecord), sizeof part);
  part.bitsLength = 0x7FFFFFFF;
  std::memcpy(r.bytes.data() + sizeof(BrushRecord), &part, sizeof part);
  EXPECT_EQ(driver.RealizeBrush(job, r.bytes.data()), nullptr);
  // A refused record must not leave a brush registered under its id either.
  EXPECT_EQ(job->FindBrushObject(kFirstBrushId + 3, job->FindBitmap(kSurfaceDevice)), nullptr);

  // This record ends four bytes after the brush head, with the style left at zero, and yields no
  // brush.
  RecordBuilder cut(RecordType::Brush, sizeof(BrushRecord) + 4);
  EXPECT_EQ(driver.RealizeBrush(job, cut.Done()), nullptr);
}

TEST_F(StateRecords, ARepeatedBrushRecordReusesItsBrushUnlessThePreviewAsksForFreshOnes) {
  RecordBuilder r = HatchRecord(kFirstBrushId + 4, HS_VERTICAL, 0, 0xFFFFFF);
  CObjBrush* first = driver.RealizeBrush(job, r.Done());
  // The same unchanged bytes are passed again, with no need for another Done, and the very same
  // object has to come back.
  EXPECT_EQ(driver.RealizeBrush(job, r.bytes.data()), first);

  DriverSettingsRecord* settings = job->GetPrinterData()->GetDriverSettings();
  ASSERT_NE(settings, nullptr);
  WriteField(settings, SETTINGS_FIELD(PrintPreview), uint8_t{1});
  CObjBrush* fresh = driver.RealizeBrush(job, r.bytes.data());
  EXPECT_NE(fresh, first);
  EXPECT_NE(fresh, nullptr);
  // Switched off again so that the sheet flag set next is the only reason for the third brush to
  // be new.
  WriteField(settings, SETTINGS_FIELD(PrintPreview), uint8_t{0});

  *job->GetSheetFlags() |= kPreviewRequested;
  // Either trigger suffices by itself: the setting produced the second brush, and the flag on the
  // sheet produces this one.
  CObjBrush* forSheet = driver.RealizeBrush(job, r.bytes.data());
  EXPECT_NE(forSheet, fresh);
  EXPECT_NE(forSheet, first);
}

}  // namespace
