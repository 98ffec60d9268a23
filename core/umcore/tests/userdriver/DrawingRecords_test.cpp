// The drawing-record handlers: each record reaches its chain operation with the right
// render objects, the page transform and quarter turn of their coordinates, the bit blit that
// scaling makes empty, the display-list entries of a banded page, and the area-averaging
// reduction of stretched images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ChainMemberDouble.h"
#include "FilterJob.h"
#include "fsmain/DriverSettingsLayout.h"
#include "job/ObjBitmap.h"
#include "job/ObjBrush.h"
#include "job/ObjFont.h"
#include "job/ObjPen.h"
#include "job/PrintJob.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "umcore/ApiRenderFilter.h"
#include "userdriver/UserDriver.h"

namespace {

using chaintest::ChainLog;
using chaintest::ChainMemberDouble;

// Stands in for the printer data by answering its own public members, so a test changes settings,
// orientation or model by writing to the object between two draws. GetModelInfo answers null until
// UseModel has run, so a test that does not call it runs without a model record.
class TestPrinterData : public CPrinterData {
 public:
  TestPrinterData() {
    WriteField(&settings, SETTINGS_FIELD(NupPages), uint16_t{1});
    // Orientation 1 is portrait; the tests of a landscape quarter turn overwrite it with 2 before
    // they draw.
    devmode.dmOrientation = 1;
  }
  DriverSettingsRecord* GetDriverSettings() override { return &settings; }
  DEVMODEW* GetDevMode() override { return &devmode; }
  ModelRecord* GetModelInfo() override { return hasModel ? reinterpret_cast<ModelRecord*>(model) : nullptr; }
  // A colour model of the given model code.
  void UseModel(uint32_t code) {
    // From here on GetModelInfo answers the buffer. A further call rewrites the same fields, which
    // lets one test go through several model codes with the same job.
    hasModel = true;
    auto* head = reinterpret_cast<ModelCapabilityRecord*>(model);
    head->wCategory = modelrec::kCatModel;
    head->dwLength = sizeof model;
    WriteField(model, modelrec::Model::FlagsA, modelrec::ModelBit::ColourDevice);
    // The code is stored from bit 7 upwards with the seven bits below it zero: code 10 becomes
    // 1280, code 4 becomes 512.
    WriteField(model, modelrec::Model::CodeWord, code << 7);
  }
  DriverSettingsRecord settings{};
  DEVMODEW devmode{};
  bool hasModel = false;
  // The bytes are read through record types, hence the alignment. Whatever UseModel does not write
  // stays zero, and the record length it states is the size of this array.
  alignas(8) uint8_t model[256]{};
};

// What a chain member saw of one operation: the operation and a copy of its record and the
// arrays it pointed to at the time of the call.
struct Seen {
  int operation = 0;
  // Pointers inside the copied record still hold the addresses of the call. Comparing them is fine
  // afterwards, but following one needs an object that outlives the call; contents that may not
  // last are copied into the members below.
  std::vector<uint8_t> op;
  std::vector<POINTL> points;
  std::vector<RECTL> rects;
  uint32_t brushKey = 0;  // the (line or fill) brush's value at the call; objects may go after it
  uint32_t penColor = 0;
  uint32_t penWidth = 0;
  std::vector<POINTL> pathPoints;  // the first subpath of a path operation at the call
  BITMAPINFOHEADER source{};  // a blit's source at the call, with its pixels  // a stretch blit's source at the call, with its pixels
  std::vector<uint8_t> sourceBits;
  template <class T>
  const T& As() const {
    // T has to be the record type that the operation stands for, since nothing here checks it
    // against the copied size. Tests therefore compare the operation or send a known record before
    // they use this.
    return *reinterpret_cast<const T*>(op.data());
  }
};

// Gives Bytes one way to reach the head of a record, wherever the type keeps it.
template <class Record>
DrawingRecordHead& HeadOf(Record& r) {
  return r.head;
}
// This overload is preferred over the template for its exact type, whose head lies one level
// deeper, in the embedded stretch record.
DrawingRecordHead& HeadOf(StretchBltRopRecord& r) { return r.stretch.head; }

// A record of the fixed part (its head flags kept) and the variable part.
template <class Record>
std::vector<uint8_t> Bytes(RecordType type, Record fixed, const std::vector<uint8_t>& tail = {}) {
  // The record comes by value, so filling in its head leaves the caller's record untouched and a
  // test can change one field and build again. The flags are read from the old head while the new
  // one is being made, which is how a flag set by the test survives.
  DrawingRecordHead& head = HeadOf(fixed);
  head = DrawingRecordHead{rechead::kMagic, uint32_t(sizeof fixed + tail.size()), uint8_t(type), head.flags, 0};
  std::vector<uint8_t> bytes(sizeof fixed);
  std::memcpy(bytes.data(), &fixed, sizeof fixed);
  // The tail follows without padding, so byte i of the tail is byte sizeof fixed + i of the
  // record. Tests that store array offsets in a record count on this.
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

// Adds the raw bytes of the value with no alignment, so an odd number of 16-bit characters leaves
// what follows them off a four-byte boundary.
template <class T>
void Append(std::vector<uint8_t>* bytes, const T& value) {
  const auto* p = reinterpret_cast<const uint8_t*>(&value);
  bytes->insert(bytes->end(), p, p + sizeof value);
}

// One closed square as a path record's batches (28.4 fixed point).
std::vector<uint8_t> SquarePath() {
  std::vector<uint8_t> bytes;
  // A single batch carries the whole figure: it begins the subpath, closes it and is the last one.
  // A coordinate of 160 is 160 / 16 = 10 pixels, which is why the records that use this path have
  // bounds of 0 to 11, with right and bottom exclusive.
  Append(&bytes, PathBatchHead{kPathBatchBeginSubpath | kPathBatchCloseFigure | kPathBatchLast, 4});
  for (POINTL p : {POINTL{0, 0}, POINTL{160, 0}, POINTL{160, 160}, POINTL{0, 160}}) Append(&bytes, p);
  return bytes;
}

// Runs record handlers against a job whose chain holds a recording member. Draw passes a record to
// its handler, the handler calls the chain, and Record copies what arrived into seen. On a banded
// page nothing arrives until ReplayPageBuffer is called, so there the order is override surface,
// page buffer, draws, replay.
class DrawingRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table is passed by address, so it has static storage and stays valid for the whole test
    // run, beyond any one fixture.
    static const chaintest::Priorities kAll = chaintest::Uniform(0, 1000, 0);
    auto* member = new ChainMemberDouble("pdl", &kAll, &log);
    // The callback writes into this fixture's seen, which is how a test gets at operations that
    // are otherwise gone when Draw returns.
    member->onCall = [this](int operation, int, uint64_t argument) { Record(operation, argument); };
    job.GetFeatureSets()->InsertAt(member, 1, -1);
    // The order is built after the insertion so that it takes in the new member.
    job.BuildChainOrder();
    // The bitmap object with id -1 is the one that records address as kSurfaceDevice; the tests
    // compare it with the target of the operations they receive. It is given dimensions and a
    // depth but no pixels, as the recording member does not draw.
    surface = job.GetBitmapObject(-1);
    surface->Reset(2000, 3000, 24, 1);
  }

  static void KeepPath(CApiObjPath* path, Seen* s) {
    // A path that is null or holds no points leaves pathPoints empty, so a test asserts the number
    // of points before it indexes them.
    auto* head = path ? static_cast<const PathBlockHead*>(path->GetPoints()) : nullptr;
    if (!head) return;
    // The points lie directly behind the block head, and the head's count tells how many belong to
    // it. Blocks after the first are not looked at, which is enough for the single square the
    // tests send.
    auto* points = reinterpret_cast<const POINTL*>(head + 1);
    s->pathPoints.assign(points, points + head->count);
  }

  // Turns one chain call into a Seen. The argument is the address of the operation's record, and
  // its type follows from the operation number alone, so each case casts first and then copies the
  // record and what a test needs from behind its pointers. The copying has to happen inside the
  // call, because a path, pen or array may be reused or gone after it.
  void Record(int operation, uint64_t argument) {
    const void* op = reinterpret_cast<const void*>(argument);
    Seen s;
    s.operation = operation;
    // The size comes from the static type of the argument, so it must be given the record already
    // cast to its real type.
    auto keep = [&](const auto& record) {
      s.op.assign(reinterpret_cast<const uint8_t*>(&record), reinterpret_cast<const uint8_t*>(&record) + sizeof record);
    };
    switch (operation) {
      case kChainTextOut: {
        const auto& r = *static_cast<const TextOutOp*>(op);
        keep(r);
        s.points.assign(r.positions, r.positions + r.glyphCount);
        break;
      }
      case kChainPolyline: {
        const auto& r = *static_cast<const PolylineOp*>(op);
        keep(r);
        s.points.assign(r.points, r.points + r.pointCount);
        // Without a brush the key stays 0, which is also the value of black; a test that has to
        // tell the two apart looks at the pointer as well.
        if (r.brush) s.brushKey = static_cast<CObjBrush*>(r.brush)->GetBrushValue();
        break;
      }
      case kChainFillRects: {
        const auto& r = *static_cast<const FillRectsOp*>(op);
        keep(r);
        s.rects.assign(r.rects, r.rects + r.count);
        break;
      }
      case kChainStretchBlt: {
        const auto& r = *static_cast<const StretchBltOp*>(op);
        keep(r);
        // A source can be absent, as with a pure brush blit, or have no pixels. In both cases the
        // header stays zero and sourceBits empty.
        if (r.source && r.source->GetBits()) {
          s.source = *r.source->GetInfoHeader();
          // The height of a DIB is negative when its rows run top-down, so its absolute value
          // gives the number of rows. For a 50 x 50 image at 24 bits the stride is 152 and 7600
          // bytes are copied.
          s.sourceBits.assign(r.source->GetBits(), r.source->GetBits() + r.source->GetStride() * std::abs(s.source.biHeight));
        }
        break;
      }
      case kChainBitBlt: {
        const auto& r = *static_cast<const BitBltOp*>(op);
        keep(r);
        if (r.source && r.source->GetBits()) {
          s.source = *r.source->GetInfoHeader();
          s.sourceBits.assign(r.source->GetBits(), r.source->GetBits() + r.source->GetStride() * std::abs(s.source.biHeight));
        }
        break;
      }
      // Apart from its brush a paint has nothing behind pointers to keep, so the copy of the
      // record is enough.
      case kChainPaint: keep(*static_cast<const PaintOp*>(op)); break;
      case kChainFillPath: {
        const auto& r = *static_cast<const FillPathOp*>(op);
        keep(r);
        if (r.brush) s.brushKey = static_cast<CObjBrush*>(r.brush)->GetBrushValue();
        KeepPath(r.path, &s);
        break;
      }
      case kChainStrokePath: {
        const auto& r = *static_cast<const StrokePathOp*>(op);
        keep(r);
        KeepPath(r.path, &s);
        // Pen values are taken during the call because a stroke uses the job's scratch pen, one
        // object that serves more than one record.
        s.penColor = r.pen->GetColor();
        s.penWidth = r.pen->GetWidth();
        break;
      }
      // The path is not kept for this operation, so pathPoints is empty here; tests look at its
      // pen, fill brush and fill mode.
      case kChainStrokeAndFillPath: {
        const auto& r = *static_cast<const StrokeAndFillPathOp*>(op);
        keep(r);
        if (r.fillBrush) s.brushKey = static_cast<CObjBrush*>(r.fillBrush)->GetBrushValue();
        s.penColor = r.pen->GetColor();
        s.penWidth = r.pen->GetWidth();
        break;
      }
      // Other operations return before the push, so seen.size() counts just the drawing operations
      // handled above.
      default: return;
    }
    seen.push_back(std::move(s));
  }

  // Hands a complete record to its handler as the dispatcher does; answers what it consumed.
  // The handler works on the caller's bytes, which a test may overwrite afterwards.
  uint32_t Draw(std::vector<uint8_t>& record, bool skip = false) {
    // Byte 8 of a record is its type: the magic and the length stand before it in the head.
    RecordHandler handler = CUserDriver::HandlerOf(record[8]);
    EXPECT_NE(handler, nullptr);
    // An ASSERT cannot be used in a function that returns a value, so the missing handler is
    // reported by the EXPECT above and the call is avoided here with an answer of 0.
    return handler ? (driver.*handler)(&job, record.data(), uint32_t(record.size()), skip) : 0;
  }
  // The named parameter is an lvalue, so this calls the overload above and not itself. It lets a
  // test draw a temporary that it does not need to see again.
  uint32_t Draw(std::vector<uint8_t>&& record, bool skip = false) { return Draw(record, skip); }

  // Writes the job's page state, which the handlers read at the next draw. The flags decide which
  // values count: a scale or offset whose flag is missing has no effect.
  void SetTransform(uint32_t flags, float scale, int32_t dx, int32_t dy) {
    PageTransform* t = job.GetPageState();
    t->flags = flags;
    t->scale = scale;
    t->offsetX = dx;
    t->offsetY = dy;
  }

  void AddFont(uint32_t id) {
    auto* font = new CObjFont(&printerData);
    // The id is the one thing a text record needs to find its font in the job's list.
    font->GetFontInfo()->fontId = id;
    job.GetFontList()->InsertAt(font, 1, -1);
  }

  // A bitmap of the job's bitmap list, as a bitmap record leaves it.
  CObjBitmap* AddBitmap(uint32_t id) {
    CObjBitmap* bitmap = job.GetBitmapObject(int(id));
    bitmap->SetOwner(&job, id);
    return bitmap;
  }

  // The job is constructed from the addresses of identity and printerData, so both have to be
  // declared before it; members are then also destroyed in the reverse order, the job before the
  // data it refers to.
  JobIdentity identity{};
  TestPrinterData printerData;
  FilterJob job{&identity, &printerData};
  CUserDriver driver;
  CObjBitmap* surface = nullptr;
  ChainLog log;
  std::vector<Seen> seen;
};

LineToRecord Line(POINTL a, POINTL b, uint32_t brush = 0x0000FF) {
  LineToRecord r{};
  // Right and bottom are exclusive, hence the added one. A line from (1, 2) to (50, 2) gets bounds
  // {1, 2, 51, 3}; without the one, a horizontal or vertical line would have empty bounds.
  r.bounds = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
  r.targetId = kSurfaceDevice;
  r.brush = brush;
  r.x1 = a.x;
  r.y1 = a.y;
  r.x2 = b.x;
  r.y2 = b.y;
  r.mix = 0x0D0D;
  return r;
}

// A one-character run in font 7 at (1, 15) with one underline rectangle.
std::vector<uint8_t> TextRun(RECTL bounds, POINTL at, RECTL underline, uint32_t foreground = 0x0000FF) {
  std::vector<uint8_t> tail;
  tail.push_back('a');
  // The added zeros serve as the high byte of the 16-bit character and as two bytes of padding,
  // which keeps the four-byte alignment for the position that follows.
  tail.resize(4);  // one character and padding
  TextOutRecord text{};
  text.bounds = bounds;
  text.surfaceId = kSurfaceDevice;
  text.fontId = 7;
  text.glyphCount = 1;
  text.foregroundBrush = foreground;
  text.opaqueBrush = kBrushNone;
  text.mix = 0x0D0D;
  // Offsets count from the start of the record, so each is taken just before its array is
  // appended, while the tail still ends where the array will begin.
  text.positionsOffset = uint32_t(sizeof text + tail.size());
  Append(&tail, at);
  text.extraOffset = uint32_t(sizeof text + tail.size());
  text.extraCount = 1;
  Append(&tail, underline);
  return Bytes(RecordType::TextOut, text, tail);
}

// Builds one well-formed record for each handler and checks the first operation it causes. The
// font and the source bitmap are registered beforehand, since records name them by id and the
// handlers look them up in the job.
TEST_F(DrawingRecordsTest, EachRecordReachesItsOperationWithItsObjects) {
  AddFont(7);
  CObjBitmap* source = AddBitmap(3);
  source->Reset(16, 16, 24, 1);
  // Reset sets the format, and this step provides the pixel memory.
  source->CreateDib(nullptr);
  StretchBltRecord stretch{};
  stretch.bounds = {0, 0, 32, 32};
  stretch.targetId = kSurfaceDevice;
  stretch.sourceId = 3;
  stretch.sourceRect = {0, 0, 16, 16};
  stretch.targetRect = {0, 0, 32, 32};
  stretch.stretchMode = 3;

  StretchBltRopRecord withRop{};
  withRop.stretch = stretch;
  withRop.brush = 0x00AA00;
  withRop.rop4 = 0x5AF0;  // PATCOPY foreground, PATINVERT background

  PaintRecord paint{};
  paint.bounds = {10, 20, 30, 40};
  paint.targetId = kSurfaceDevice;
  paint.brush = 0x00FF00;
  paint.mix = 0x0D0D;

  FillPathRecord fill{};
  fill.bounds = {0, 0, 11, 11};
  fill.targetId = kSurfaceDevice;
  fill.brush = 0x112233;
  fill.curveCount = 4;
  fill.fillMode = kFillModeBase | kFillModeWinding;
  fill.mix = 0x0D0D;

  StrokePathRecord stroke{};
  stroke.bounds = {0, 0, 11, 11};
  stroke.targetId = kSurfaceDevice;
  stroke.brush = 0x445566;
  stroke.curveCount = 4;
  stroke.width = 3.0f;
  stroke.widthScale = 1.0f;
  stroke.miterLimit = 10.0f;
  stroke.fillMode = kStrokeFillMode;
  stroke.mix = 0x0D0D;

  StrokeAndFillPathRecord both{};
  both.bounds = {0, 0, 11, 11};
  both.targetId = kSurfaceDevice;
  both.strokeBrush = 0x010203;
  both.fillBrush = 0x040506;
  both.curveCount = 4;
  both.width = 2.0f;
  both.widthScale = 1.0f;
  both.fillMode = kFillModeBase | kFillModeAlternate;
  both.mix = 0x0D0D;

  BitBltRecord blit{};
  blit.bounds = {5, 5, 15, 25};
  blit.targetId = kSurfaceDevice;
  blit.brush = 0x0000FF;
  blit.targetRect = {5, 5, 15, 25};
  blit.rop4 = 0xF0F0;  // PATCOPY

  // The checks run after the draw and hold references to the objects of this test, so a case can
  // compare pointers with the very surface, source or path it expects.
  struct Case {
    const char* name;
    std::vector<uint8_t> record;
    int operation;
    std::function<void(const Seen&)> check;
  };
  const std::vector<Case> cases = {
      {"paint", Bytes(RecordType::Paint, paint), kChainPaint,
       [&](const Seen& s) {
         const auto& op = s.As<PaintOp>();
         EXPECT_EQ(op.target, surface);
         ASSERT_NE(op.brush, nullptr);
         EXPECT_EQ(static_cast<CObjBrush*>(op.brush)->GetBrushValue(), 0x00FF00u);
         // The low byte of the 16-bit mix becomes the foreground mix and the high byte the
         // background mix; in 0x0D0D they are equal.
         EXPECT_EQ(op.foregroundMix, 0x0Du);
         EXPECT_EQ(op.backgroundMix, 0x0Du);
         EXPECT_EQ(op.bounds.right, 30);
       }},
      {"line", Bytes(RecordType::LineTo, Line({1, 2}, {50, 2})), kChainPolyline,
       [&](const Seen& s) {
         const auto& op = s.As<PolylineOp>();
         EXPECT_EQ(op.target, surface);
         ASSERT_NE(op.brush, nullptr);
         EXPECT_EQ(static_cast<CObjBrush*>(op.brush)->GetBrushValue(), 0x0000FFu);
         EXPECT_EQ(op.mix, 0x0D0Du);
         ASSERT_EQ(s.points.size(), 2u);
         EXPECT_EQ(s.points[1].x, 50);
       }},
      {"fill path", Bytes(RecordType::FillPath, fill, SquarePath()), kChainFillPath,
       [&](const Seen& s) {
         const auto& op = s.As<FillPathOp>();
         EXPECT_EQ(op.target, surface);
         // On a page without a buffer a fill is sent with the driver's own line path. A banded
         // page needs a separate copy, which a later test checks.
         EXPECT_EQ(op.path, driver.GetLinePath());
         EXPECT_NE(op.brush, nullptr);
         EXPECT_EQ(s.brushKey, 0x112233u);
         EXPECT_EQ(op.fillMode, kFillModeBase | kFillModeWinding);
       }},
      {"stroke path", Bytes(RecordType::StrokePath, stroke, SquarePath()), kChainStrokePath,
       [&](const Seen& s) {
         const auto& op = s.As<StrokePathOp>();
         EXPECT_EQ(op.target, surface);
         // A stroke goes out with the job's scratch path and scratch pen, not the driver's line
         // path. The casts bring both sides to the same base type for the comparison.
         EXPECT_EQ(op.path, static_cast<CApiObjPath*>(job.GetScratchPath()));
         EXPECT_EQ(op.pen, static_cast<CApiObjPen*>(job.GetScratchPen()));
         EXPECT_EQ(s.penColor, 0x445566u);
         EXPECT_EQ(s.penWidth, 3u);
         EXPECT_EQ(op.miterLimit, 10.0f);
         EXPECT_EQ(op.pathFlags, kStrokeFillMode);
       }},
      {"stroke and fill path", Bytes(RecordType::StrokeAndFillPath, both, SquarePath()), kChainStrokeAndFillPath,
       [&](const Seen& s) {
         const auto& op = s.As<StrokeAndFillPathOp>();
         EXPECT_EQ(op.target, surface);
         EXPECT_NE(op.fillBrush, nullptr);
         EXPECT_EQ(s.brushKey, 0x040506u);
         EXPECT_EQ(s.penColor, 0x010203u);
         EXPECT_EQ(s.penWidth, 2u);
         EXPECT_EQ(op.fillMode, kFillModeBase | kFillModeAlternate);
       }},
      {"text", TextRun({0, 0, 20, 20}, {1, 15}, {1, 17, 9, 18}), kChainTextOut,
       [&](const Seen& s) {
         const auto& op = s.As<TextOutOp>();
         EXPECT_EQ(op.target, surface);
         EXPECT_EQ(op.font, job.FindFont(7));
         ASSERT_NE(op.foregroundBrush, nullptr);
         EXPECT_EQ(static_cast<CObjBrush*>(op.foregroundBrush)->GetBrushValue(), 0x0000FFu);
         // kBrushNone in the record arrives as a null brush, which is how an operation says that
         // there is no opaque background.
         EXPECT_EQ(op.opaqueBrush, nullptr);
         EXPECT_EQ(op.textMode, kTextModeRecordRun);
         ASSERT_EQ(s.points.size(), 1u);
         EXPECT_EQ(s.points[0].y, 15);
       }},
      {"stretch blit", Bytes(RecordType::StretchBlt, stretch), kChainStretchBlt,
       [&](const Seen& s) {
         const auto& op = s.As<StretchBltOp>();
         EXPECT_EQ(op.target, surface);
         EXPECT_EQ(op.source, source);
         EXPECT_EQ(op.mask, nullptr);
         EXPECT_EQ(op.brush, nullptr);
         // The plain stretch record has no raster operation of its own, so the handler supplies
         // SRCCOPY for both foreground and background.
         EXPECT_EQ(op.foregroundRop, 0xCC0020u);
         EXPECT_EQ(op.backgroundRop, 0xCC0020u);
         EXPECT_EQ(op.targetWidth, 32);
         EXPECT_EQ(op.stretchMode, 3u);
       }},
      {"stretch blit with ROP", Bytes(RecordType::StretchBltRop, withRop), kChainStretchBlt,
       [&](const Seen& s) {
         const auto& op = s.As<StretchBltOp>();
         EXPECT_EQ(op.source, source);
         ASSERT_NE(op.brush, nullptr);
         EXPECT_EQ(static_cast<CObjBrush*>(op.brush)->GetBrushValue(), 0x00AA00u);
         // Each byte of the 16-bit rop4 is expanded to a full ternary raster operation: the low
         // byte 0xF0 gives 0xF00021 for the foreground, the high byte 0x5A gives 0x5A0049 for the
         // background.
         EXPECT_EQ(op.foregroundRop, 0xF00021u);
         EXPECT_EQ(op.backgroundRop, 0x5A0049u);
       }},
      {"bit blit", Bytes(RecordType::BitBlt, blit), kChainBitBlt,
       [&](const Seen& s) {
         const auto& op = s.As<BitBltOp>();
         EXPECT_EQ(op.target, surface);
         // The record leaves its source id at zero, and PATCOPY needs just the brush, so no source
         // is handed on.
         EXPECT_EQ(op.source, nullptr);
         ASSERT_NE(op.brush, nullptr);
         EXPECT_EQ(op.foregroundRop, 0xF00021u);
         EXPECT_EQ(op.backgroundRop, 0xF00021u);
         EXPECT_EQ(op.targetWidth, 10);
         EXPECT_EQ(op.targetHeight, 20);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen.clear();
    // The handler works on the bytes it is given, so it gets a copy and the table stays as it was
    // built.
    Draw(std::vector<uint8_t>(c.record));
    // More than one operation is allowed because the text run sends its underline as a second one,
    // which other tests check.
    ASSERT_GE(seen.size(), 1u);
    EXPECT_EQ(seen[0].operation, c.operation);
    c.check(seen[0]);
  }
}

TEST_F(DrawingRecordsTest, TextRunSendsTextThenItsExtraRectanglesAndNothingWithoutFont) {
  AddFont(7);
  std::vector<uint8_t> tail;
  // Looping over the literal also appends its terminator: three units, 6 bytes, of which the line
  // below cuts the last 2. The 4 bytes left keep the positions aligned.
  for (char16_t c : u"ab") Append(&tail, c);
  tail.resize(tail.size() - 2);  // two characters, no terminator
  TextOutRecord text{};
  text.bounds = {0, 0, 40, 20};
  text.surfaceId = kSurfaceDevice;
  text.fontId = 7;
  text.glyphCount = 2;
  text.foregroundBrush = 0x000000;
  text.opaqueBrush = kBrushNone;
  text.mix = 0x0D0D;
  text.positionsOffset = uint32_t(sizeof text + tail.size());
  Append(&tail, POINTL{1, 15});
  Append(&tail, POINTL{11, 15});
  text.extraOffset = uint32_t(sizeof text + tail.size());
  text.extraCount = 2;
  Append(&tail, RECTL{1, 17, 21, 18});
  Append(&tail, RECTL{1, 9, 21, 10});

  Draw(Bytes(RecordType::TextOut, text, tail));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].operation, kChainTextOut);
  EXPECT_EQ(seen[0].As<TextOutOp>().textMode, kTextModeRecordRun);
  EXPECT_EQ(seen[0].points[1].x, 11);
  EXPECT_EQ(seen[1].operation, kChainFillRects);
  // The rectangles are filled with the very brush object of the text, so underline and characters
  // cannot differ in colour.
  EXPECT_EQ(seen[1].As<FillRectsOp>().brush, seen[0].As<TextOutOp>().foregroundBrush);
  ASSERT_EQ(seen[1].rects.size(), 2u);
  EXPECT_EQ(seen[1].rects[0].top, 17);

  seen.clear();
  // No font 8 was added. The rest of the record is still valid, so the missing font alone drops
  // the run, and its rectangles go with it.
  text.fontId = 8;
  Draw(Bytes(RecordType::TextOut, text, tail));
  EXPECT_TRUE(seen.empty());
}

// A run of three characters puts its positions, and the rectangles after them, two bytes off
// their alignment in the record: the operations get aligned copies, moved with the page.
TEST_F(DrawingRecordsTest, TextRunHandsOnAlignedCopiesOfItsUnalignedPositionsAndRectangles) {
  AddFont(7);
  // With a scale and an offset set, the handler has to write changed coordinates somewhere, so the
  // test can tell a copy from a change made in the record itself.
  SetTransform(kPageTransformScale | kPageTransformOffset, 0.5f, 100, 0);
  std::vector<uint8_t> tail;
  for (char16_t c : u"abc") Append(&tail, c);
  tail.resize(tail.size() - 2);  // three characters, no terminator: 6 bytes
  TextOutRecord text{};
  text.bounds = {0, 0, 60, 20};
  text.surfaceId = kSurfaceDevice;
  text.fontId = 7;
  text.glyphCount = 3;
  text.foregroundBrush = 0x000000;
  text.opaqueBrush = 0xFFFFFF;
  text.mix = 0x0D0D;
  text.positionsOffset = uint32_t(sizeof text + tail.size());
  for (POINTL p : {POINTL{2, 16}, POINTL{12, 16}, POINTL{22, 16}}) Append(&tail, p);
  text.opaqueOffset = uint32_t(sizeof text + tail.size());
  Append(&tail, RECTL{0, 2, 40, 20});
  text.extraOffset = uint32_t(sizeof text + tail.size());
  text.extraCount = 1;
  Append(&tail, RECTL{2, 18, 32, 20});
  // Guards the premise of the test: if the fixed part changed its size so that the 6 character
  // bytes no longer led to an unaligned offset, the checks below would prove nothing.
  ASSERT_NE(text.positionsOffset % alignof(POINTL), 0u) << "the case needs unaligned positions";

  std::vector<uint8_t> record = Bytes(RecordType::TextOut, text, tail);
  // The comparison copy is taken before the draw because the handler receives the record's own
  // bytes.
  const std::vector<uint8_t> before = record;
  Draw(record);
  ASSERT_EQ(seen.size(), 2u);
  const auto& op = seen[0].As<TextOutOp>();
  // Looks at the address value alone and does not follow the pointer, so it also works after the
  // arrays of the call are gone.
  const auto aligned = [](const void* p) { return reinterpret_cast<uintptr_t>(p) % alignof(POINTL) == 0; };
  EXPECT_TRUE(aligned(op.positions));
  EXPECT_TRUE(aligned(op.opaqueRect));
  EXPECT_TRUE(aligned(seen[1].As<FillRectsOp>().rects));
  ASSERT_EQ(seen[0].points.size(), 3u);
  EXPECT_EQ(seen[0].points[2].x, 111);  // 22 x 0.5 + 100
  EXPECT_EQ(seen[0].points[2].y, 8);
  ASSERT_EQ(seen[1].rects.size(), 1u);
  // The rectangle is moved like the text: its left edge is 2 x 0.5 + 100 = 101.
  EXPECT_EQ(seen[1].rects[0].left, 101);
  EXPECT_TRUE(std::equal(record.begin() + text.positionsOffset, record.end(), before.begin() + text.positionsOffset))
      << "the record's arrays are read, not written";
}

// Pairs two model codes with two settings flags. 0x400 marks CAD documents and blackens text on
// code 10 but not on code 4; 0x1 does it on code 4 but not on code 10, where the blue-byte key
// 0x0000FF is left as sent.
TEST_F(DrawingRecordsTest, BlackTextFollowsTheModelCodeAndTheSettings) {
  AddFont(7);
  struct Case {
    uint32_t code;
    uint16_t imageFlags;
    uint32_t expected;
  };
  // Model code 10 blackens text for CAD documents only; other models on the settings' flag.
  for (const Case& c : {Case{10, 0x400, 0}, Case{10, 0x1, 0x0000FF}, Case{4, 0x1, 0}, Case{4, 0x400, 0x0000FF}}) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.imageFlags);
    printerData.UseModel(c.code);
    WriteField(&printerData.settings, SETTINGS_FIELD(ImageFlags), c.imageFlags);
    seen.clear();
    Draw(TextRun({0, 0, 20, 20}, {1, 15}, {1, 17, 9, 18}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(static_cast<CObjBrush*>(seen[0].As<TextOutOp>().foregroundBrush)->GetBrushValue(), c.expected);
    // Text and underline must share the chosen brush, or black characters would get a coloured
    // underline.
    EXPECT_EQ(seen[1].As<FillRectsOp>().brush, seen[0].As<TextOutOp>().foregroundBrush);
  }
}

TEST_F(DrawingRecordsTest, PathsAndPensFollowThePageTransform) {
  SetTransform(kPageTransformScale | kPageTransformOffset, 0.5f, 10, 20);
  FillPathRecord fill{};
  fill.bounds = {0, 0, 11, 11};
  fill.targetId = kSurfaceDevice;
  fill.brush = 0x112233;
  fill.curveCount = 4;
  fill.fillMode = kFillModeBase | kFillModeWinding;
  StrokePathRecord stroke{};
  stroke.bounds = {0, 0, 11, 11};
  stroke.targetId = kSurfaceDevice;
  stroke.brush = 0x445566;
  stroke.curveCount = 4;
  stroke.width = 3.0f;
  stroke.widthScale = 2.0f;
  stroke.fillMode = kStrokeFillMode;
  Draw(Bytes(RecordType::FillPath, fill, SquarePath()));
  Draw(Bytes(RecordType::StrokePath, stroke, SquarePath()));
  ASSERT_EQ(seen.size(), 2u);
  // Fill and stroke carry the same square and go through different path objects, yet both must
  // show the same moved corner. Point 2 is the corner opposite the origin, where scale and offset
  // both show.
  for (const Seen& s : seen) {
    // (160, 160) in 28.4 is (10, 10): scaled (5, 5), offset (15, 25), back in 28.4.
    ASSERT_EQ(s.pathPoints.size(), 4u);
    EXPECT_EQ(s.pathPoints[2].x, 15 * 16);
    EXPECT_EQ(s.pathPoints[2].y, 25 * 16);
  }
  EXPECT_EQ(seen[0].As<FillPathOp>().bounds.right, 16);  // near(5.5) + 10
  EXPECT_EQ(seen[1].penWidth, 3u);                       // near(3 x 2) scaled by 0.5
}

TEST_F(DrawingRecordsTest, BandedPathKeepsItsOwnCopyOfThePoints) {
  // The surface is set before the page buffer begins. From then on a draw adds an entry to the
  // buffer in place of calling the chain.
  job.SetOverrideSurface(surface);
  job.BeginPageBuffer();
  FillPathRecord fill{};
  fill.bounds = {0, 0, 11, 11};
  fill.targetId = kSurfaceDevice;
  fill.brush = 0x112233;
  fill.curveCount = 4;
  fill.fillMode = kFillModeBase | kFillModeWinding;
  std::vector<uint8_t> record = Bytes(RecordType::FillPath, fill, SquarePath());
  Draw(record);
  // Overwriting the record shows that the entry holds no pointer into it; otherwise the replay
  // would deliver coordinates made of 0xEE bytes.
  std::fill(record.begin(), record.end(), uint8_t{0xEE});
  job.ReplayPageBuffer(-100, 100, 0, kPageBufferFillPath);
  ASSERT_EQ(seen.size(), 1u);
  // The entry needs its own path object, because the driver's line path is shared between records
  // and an entry has to last until the replay.
  EXPECT_NE(seen[0].As<FillPathOp>().path, driver.GetLinePath());
  ASSERT_EQ(seen[0].pathPoints.size(), 4u);
  EXPECT_EQ(seen[0].pathPoints[2].x, 160);
}

TEST_F(DrawingRecordsTest, RecordsWhoseArraysRunPastTheirEndAreConsumedAndNotDrawn) {
  AddFont(7);
  struct Case {
    const char* name;
    size_t at;       // offset of the u32 field to spoil, from the record's start
    uint32_t value;
  };
  // The values are chosen for 32-bit arithmetic that wraps. 0x40000000 positions of 8 bytes are
  // 2^33 bytes and 0x10000000 rectangles of 16 bytes are 2^32, both 0 in 32 bits; the opaque
  // offset 0xFFFFFFF0 plus one 16-byte rectangle also ends at 0. A bounds check has to compute
  // wider than that or compare with the space left.
  for (const Case& c : {Case{"positions", offsetof(TextOutRecord, positionsOffset), 0x7FFFFFF0},
                        Case{"glyph count", offsetof(TextOutRecord, glyphCount), 0x40000000},
                        Case{"extra count", offsetof(TextOutRecord, extraCount), 0x10000000},
                        Case{"opaque", offsetof(TextOutRecord, opaqueOffset), 0xFFFFFFF0}}) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> record = TextRun({0, 0, 20, 20}, {1, 15}, {1, 17, 9, 18});
    std::memcpy(record.data() + c.at, &c.value, sizeof c.value);
    seen.clear();
    // The whole length is answered even though nothing is drawn, so that the caller can go on with
    // the next record.
    EXPECT_EQ(Draw(record), record.size());
    EXPECT_TRUE(seen.empty());
  }
  StrokePathRecord stroke{};
  stroke.targetId = kSurfaceDevice;
  stroke.curveCount = 4;
  stroke.width = 1.0f;
  stroke.fillMode = kStrokeFillMode;
  // 65536 is far behind the end of this short record, so the style array cannot be read and the
  // stroke is dropped.
  stroke.styleOffset = 0x10000;
  seen.clear();
  Draw(Bytes(RecordType::StrokePath, stroke, SquarePath()));
  EXPECT_TRUE(seen.empty());

  // A style array behind the batches is read on its four-byte boundary only.
  std::vector<uint8_t> tail = SquarePath();
  const auto arrayAt = static_cast<uint32_t>(sizeof stroke + tail.size());
  for (float dash : {4.0f, 2.0f, 0.0f}) Append(&tail, dash);
  stroke.penStyle = kPenGeometric;
  // The first offset points at the array; the other two lie one and two bytes off its boundary. In
  // those cases the whole stroke is dropped, not drawn without its style.
  for (const uint32_t at : {arrayAt, arrayAt + 1, arrayAt + 2}) {
    SCOPED_TRACE(at);
    stroke.styleOffset = at;
    seen.clear();
    Draw(Bytes(RecordType::StrokePath, stroke, tail));
    EXPECT_EQ(seen.size(), at == arrayAt ? 1u : 0u);
  }
}

// Output can be skipped per call, by the argument, or for the whole job, by its flag. Either way
// the full length is consumed, which keeps the stream in step. The last draw of the same bytes
// shows that the record itself was drawable.
TEST_F(DrawingRecordsTest, SkippedRecordsAreConsumedAndNotDrawn) {
  std::vector<uint8_t> line = Bytes(RecordType::LineTo, Line({1, 1}, {9, 1}));
  EXPECT_EQ(Draw(line, true), line.size());
  job.SetSkipOutput(true);
  EXPECT_EQ(Draw(line), line.size());
  EXPECT_TRUE(seen.empty());
  job.SetSkipOutput(false);
  EXPECT_EQ(Draw(line), line.size());
  EXPECT_EQ(seen.size(), 1u);
}

// TransformRects is static and takes the transform as an argument, so no fixture is needed. In the
// first case 11 x 0.5 = 5.5 becomes 6 and -3 x 0.5 = -1.5 becomes -2. In the collapsing cases, 8
// and 9 scaled by 0.25 both round to 2, so right becomes 3 if it lay beyond left before and 1 if
// it lay in front of it.
TEST(DrawingTransformTest, PointsAndRectanglesFollowScaleAndOffset) {
  struct Case {
    PageTransform t;
    RECTL in;
    RECTL out;
  };
  const std::vector<Case> cases = {
      // Scale: near() rounds halves away from zero.
      {{kPageTransformScale, 0.5f, {}, 0, 0, {}}, {11, -3, 31, 5}, {6, -2, 16, 3}},
      // Offset alone: the scale factor does not apply.
      {{kPageTransformOffset, 0.25f, {}, 100, -7, {}}, {1, 2, 3, 4}, {101, -5, 103, -3}},
      // Scale then offset.
      {{kPageTransformScale | kPageTransformOffset, 2.0f, {}, 10, 20, {}}, {1, 2, 3, 4}, {12, 24, 16, 28}},
      // A side that collapses keeps one pixel in its former direction.
      {{kPageTransformScale, 0.25f, {}, 0, 0, {}}, {8, 8, 9, 10}, {2, 2, 3, 3}},
      {{kPageTransformScale, 0.25f, {}, 0, 0, {}}, {9, 10, 8, 8}, {2, 3, 1, 2}},
  };
  for (const Case& c : cases) {
    RECTL r = c.in;
    CUserDriver::TransformRects(&r, 1, &c.t, true, 1.0f);
    EXPECT_EQ(r.left, c.out.left);
    EXPECT_EQ(r.top, c.out.top);
    EXPECT_EQ(r.right, c.out.right);
    EXPECT_EQ(r.bottom, c.out.bottom);
  }
}

TEST_F(DrawingRecordsTest, QuarterTurnFollowsTheOrientation) {
  // Landscape takes (x, y) to (y, -x) and portrait to (-y, x), so (100, 20) becomes (20, -100) or
  // (-20, 100).
  for (auto [orientation, expected] : {std::pair{2, POINTL{20, -100}}, std::pair{1, POINTL{-20, 100}}}) {
    SCOPED_TRACE(orientation);
    printerData.devmode.dmOrientation = short(orientation);
    SetTransform(kPageTransformQuarterTurn, 1.0f, 0, 0);
    seen.clear();
    Draw(Bytes(RecordType::LineTo, Line({100, 20}, {100, 20})));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].points[0].x, expected.x);
    EXPECT_EQ(seen[0].points[0].y, expected.y);
    // A turn negates one axis and so swaps two edges: in landscape the bounds' x range of 100 to
    // 101 becomes y values -100 and -101. The handler has to put them back in order, or the bounds
    // would count as empty.
    const RECTL& b = seen[0].As<PolylineOp>().bounds;
    EXPECT_LT(b.left, b.right);
    EXPECT_LT(b.top, b.bottom);
  }
}

TEST_F(DrawingRecordsTest, PaintIsNeverTurned) {
  printerData.devmode.dmOrientation = 2;
  SetTransform(kPageTransformQuarterTurn, 1.0f, 0, 0);
  PaintRecord paint{};
  paint.bounds = {10, 20, 30, 40};
  paint.targetId = kSurfaceDevice;
  paint.brush = 0x00FF00;
  // The turn flag is set as in the test above, but a paint goes out with the bounds of its record
  // unchanged.
  Draw(Bytes(RecordType::Paint, paint));
  ASSERT_EQ(seen.size(), 1u);
  const RECTL& b = seen[0].As<PaintOp>().bounds;
  EXPECT_EQ(b.left, 10);
  EXPECT_EQ(b.top, 20);
  EXPECT_EQ(b.right, 30);
  EXPECT_EQ(b.bottom, 40);
}

TEST_F(DrawingRecordsTest, QuarterTurnThenScaleAndOffsetOfALine) {
  printerData.devmode.dmOrientation = 2;
  // The order of the steps decides the result. Turning first gives the point checked below;
  // scaling and moving first would give (1050, 2010), and the turn would then carry that to (2010,
  // -1050).
  SetTransform(kPageTransformQuarterTurn | kPageTransformScale | kPageTransformOffset, 0.5f, 1000, 2000);
  Draw(Bytes(RecordType::LineTo, Line({100, 20}, {101, 20})));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].points[0].x, 1010);  // (20, -100) x 0.5 + offsets
  EXPECT_EQ(seen[0].points[0].y, 1950);
}

TEST_F(DrawingRecordsTest, ScaledBitBltThatBecomesEmptyIsOnePixelOrDroppedForPatInvert) {
  SetTransform(kPageTransformScale, 0.5f, 0, 0);
  BitBltRecord blit{};
  blit.bounds = {11, 10, 12, 30};
  blit.targetId = kSurfaceDevice;
  blit.brush = 0x0000FF;
  blit.targetRect = {11, 10, 12, 30};
  // In the record's rectangle the left edge 5.5 rounds to 6 and the right edge is 6, so the scaled
  // width is 0. PATCOPY, 0xF0, is then widened to one pixel, while PATINVERT, 0x5A, is dropped.
  // The height, 30 - 10 scaled to 10, is not affected.
  for (auto [rop4, drawn] : {std::pair{0xF0F0u, true}, std::pair{0x5A5Au, false}}) {
    SCOPED_TRACE(rop4);
    seen.clear();
    blit.rop4 = rop4;
    Draw(Bytes(RecordType::BitBlt, blit));
    if (!drawn) {
      EXPECT_TRUE(seen.empty());
      continue;
    }
    ASSERT_EQ(seen.size(), 1u);
    const auto& op = seen[0].As<BitBltOp>();
    EXPECT_EQ(op.targetX, 6);  // near(5.5)
    EXPECT_EQ(op.targetWidth, 1);
    EXPECT_EQ(op.targetHeight, 10);
  }
}

// A damaged record whose rectangle or origins lie beyond any page draws nothing: their
// extents and turns would overflow.
TEST_F(DrawingRecordsTest, BlitRecordsWithCoordinatesBeyondAnyPageAreNotDrawn) {
  BitBltRecord blit{};
  blit.bounds = {0, 0, 10, 10};
  blit.targetId = kSurfaceDevice;
  blit.brush = 0x0000FF;
  blit.rop4 = 0xF0F0;
  struct Case {
    const char* name;
    RECTL target;
    POINTL source;
  };
  // Each case overflows a different 32-bit step: INT32_MAX - (-2) as a width, INT32_MAX -
  // INT32_MIN as a height, and the negation of INT32_MIN when a source origin is turned.
  for (const Case& c : {Case{"right", {-2, 0, INT32_MAX, 10}, {0, 0}},
                        Case{"bottom", {0, INT32_MIN, 10, INT32_MAX}, {0, 0}},
                        Case{"source", {0, 0, 10, 10}, {INT32_MIN, 0}}}) {
    SCOPED_TRACE(c.name);
    blit.targetRect = c.target;
    blit.sourceOrigin = c.source;
    seen.clear();
    std::vector<uint8_t> record = Bytes(RecordType::BitBlt, blit);
    EXPECT_EQ(Draw(record), record.size());
    EXPECT_TRUE(seen.empty());
  }
  blit.targetRect = {0, 0, 10, 10};
  blit.sourceOrigin = {0, 0};
  seen.clear();
  Draw(Bytes(RecordType::BitBlt, blit));
  ASSERT_EQ(seen.size(), 1u) << "the same record in range is drawn";
  EXPECT_EQ(seen[0].As<BitBltOp>().targetWidth, 10);

  StretchBltRecord stretch{};
  stretch.bounds = {0, 0, 10, 10};
  stretch.targetId = kSurfaceDevice;
  stretch.sourceRect = {0, 0, 4, 4};
  // The same limit holds for stretch records: the height 10 - INT32_MIN does not fit into 32 bits.
  stretch.targetRect = {0, INT32_MIN, 10, 10};
  seen.clear();
  Draw(Bytes(RecordType::StretchBlt, stretch));
  EXPECT_TRUE(seen.empty());
}

TEST_F(DrawingRecordsTest, BandedPageKeepsEntriesAndReplaysThemMoved) {
  job.SetOverrideSurface(surface);
  job.BeginPageBuffer();
  ASSERT_NE(job.GetPageBuffer(), nullptr);
  Draw(Bytes(RecordType::LineTo, Line({5, 100}, {50, 100})));
  Draw(Bytes(RecordType::LineTo, Line({5, 900}, {50, 900})));
  // Both lines are held in the page buffer, so the chain has seen nothing yet.
  EXPECT_TRUE(seen.empty());

  // The record buffer is reused after the handler returns.
  job.ReplayPageBuffer(0, 499, 0, kPageBufferPolyline);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].points[0].y, 100);
  seen.clear();
  // The first two arguments are the rows of the band, the third is subtracted from the y
  // coordinates, and the last selects the kinds of entry. Row 900 lies in 500 to 999 and arrives
  // as 900 - 500 = 400; the line at row 100 lies outside and is left out. The buffer is still
  // usable after the first replay.
  job.ReplayPageBuffer(500, 999, 500, kPageBufferPolyline);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].points[0].y, 400);
}

TEST_F(DrawingRecordsTest, BandedTextKeepsItsUnderlineForEachBand) {
  AddFont(7);
  job.SetOverrideSurface(surface);
  job.BeginPageBuffer();
  std::vector<uint8_t> record = TextRun({0, 590, 20, 610}, {0, 605}, {0, 607, 20, 608});
  Draw(record);
  std::fill(record.begin(), record.end(), uint8_t{0xEE});  // the buffer is reused
  // Text and underline are separate entries, so both kinds have to be asked for. Both move by the
  // same 500 rows, 605 to 105 and 607 to 107, which keeps the underline two rows below the
  // baseline.
  job.ReplayPageBuffer(500, 999, 500, kPageBufferTextOut | kPageBufferFillRects);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].points[0].y, 105);
  ASSERT_EQ(seen[1].rects.size(), 1u);
  EXPECT_EQ(seen[1].rects[0].top, 107);
}

// A bottom-up 24-bit bitmap whose pixel (x, y) is {x, y, 7}.
void FillGradient(CApiObjBitmap* bitmap, int width, int height) {
  bitmap->Reset(uint32_t(width), uint32_t(height), 24, 1);
  bitmap->CreateDib(nullptr);
  // A failed ASSERT leaves this helper only, not the test that called it.
  ASSERT_NE(bitmap->GetBits(), nullptr);
  const uint32_t stride = bitmap->GetStride();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Row 0 is the top row and lies last in memory, since rows are stored bottom-up. With 6
      // rows, y = 0 is found 5 strides in and y = 5 at the start.
      uint8_t* p = bitmap->GetBits() + size_t(height - 1 - y) * stride + size_t(x) * 3;
      p[0] = uint8_t(x);
      p[1] = uint8_t(y);
      p[2] = 7;
    }
}

// Pixel (x, y) of a bottom-up 24-bit image.
const uint8_t* PixelAt(const std::vector<uint8_t>& bits, const BITMAPINFOHEADER& h, int x, int y) {
  // Rows are padded to a multiple of four bytes: a width of 50 takes 150 bytes and a stride of
  // 152, a width of 3 takes 9 and a stride of 12. The height must be positive, because the row is
  // counted back from the bottom.
  const size_t stride = ((size_t(h.biWidth) * 3 + 3) / 4) * 4;
  return bits.data() + size_t(h.biHeight - 1 - y) * stride + size_t(x) * 3;
}

TEST_F(DrawingRecordsTest, PartOfASourceIsSentAsA24BitCopyOfThatPart) {
  ASSERT_NE(job.GetRenderFilter(), nullptr);
  CObjBitmap source;
  FillGradient(&source, 100, 100);
  StretchBltOp op{};
  op.source = &source;
  op.target = surface;
  op.sourceX = 10;
  op.sourceY = 10;
  op.sourceWidth = 50;
  op.sourceHeight = 50;
  op.targetWidth = 200;
  op.targetHeight = 200;
  op.foregroundRop = op.backgroundRop = 0xCC0020;
  // Called directly with a finished operation, so neither a record nor the page transform takes
  // part.
  driver.CropAndStretch(&job, &op);
  ASSERT_EQ(seen.size(), 1u);
  const auto& sent = seen[0].As<StretchBltOp>();
  // The source that arrives is the cut-out part itself, so its origin is 0 although the part began
  // at (10, 10). The target is larger than the part, so the pixels are not reduced before they are
  // sent.
  EXPECT_EQ(sent.sourceX, 0);
  EXPECT_EQ(sent.sourceY, 0);
  EXPECT_EQ(sent.sourceWidth, 50);
  EXPECT_EQ(sent.targetWidth, 200);
  EXPECT_EQ(seen[0].source.biWidth, 50);
  EXPECT_EQ(seen[0].source.biHeight, 50);
  EXPECT_EQ(seen[0].source.biBitCount, 24);
  for (auto [x, y] : {std::pair{0, 0}, std::pair{49, 0}, std::pair{0, 49}, std::pair{23, 31}}) {
    const uint8_t* p = PixelAt(seen[0].sourceBits, seen[0].source, x, y);
    // Pixel (x, y) of the copy must be source pixel (10 + x, 10 + y); (49, 0) has to read {59,
    // 10}. Points in different corners would show a wrong stride or a flipped row order.
    EXPECT_EQ(p[0], 10 + x);
    EXPECT_EQ(p[1], 10 + y);
  }
}

TEST_F(DrawingRecordsTest, ShrunkStretchBltLeavesItsSourceForLaterRecords) {
  CObjBitmap* source = AddBitmap(3);
  FillGradient(source, 40, 40);
  const std::vector<uint8_t> before(source->GetBits(), source->GetBits() + source->GetStride() * 40);
  StretchBltRecord blit{};
  blit.bounds = {0, 0, 10, 10};
  blit.targetId = kSurfaceDevice;
  blit.sourceId = 3;
  blit.sourceRect = {0, 0, 40, 40};
  blit.targetRect = {0, 0, 10, 10};
  blit.stretchMode = 4;
  // Drawn twice on purpose: had the first draw reduced the bitmap in place, the second would find
  // a 10 x 10 source where its rectangle asks for 40 x 40.
  for (int i = 0; i < 2; ++i) Draw(Bytes(RecordType::StretchBlt, blit));
  ASSERT_EQ(seen.size(), 2u);
  for (const Seen& s : seen) {
    EXPECT_EQ(s.As<StretchBltOp>().sourceWidth, 10);
    EXPECT_EQ(s.source.biWidth, 10);
    // Block (1, 2) of 4 x 4 source pixels: x 4-7, y 8-11.
    EXPECT_EQ(PixelAt(s.sourceBits, s.source, 1, 2)[0], (4 + 5 + 6 + 7) / 4);
    // The mean is cut to a whole number: 38 / 4 gives 9 for y, as 22 / 4 gives 5 for x.
    EXPECT_EQ(PixelAt(s.sourceBits, s.source, 1, 2)[1], (8 + 9 + 10 + 11) / 4);
  }
  EXPECT_EQ(source->GetInfoHeader()->biWidth, 40);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), source->GetBits()));
}

TEST_F(DrawingRecordsTest, QuarterTurnedStretchBltSendsTheTurnedPartOfItsSource) {
  CObjBitmap* source = AddBitmap(3);
  FillGradient(source, 8, 6);
  printerData.devmode.dmOrientation = 2;
  SetTransform(kPageTransformQuarterTurn, 1.0f, 0, 0);
  StretchBltRecord blit{};
  blit.bounds = {0, 0, 40, 40};
  blit.targetId = kSurfaceDevice;
  blit.sourceId = 3;
  blit.sourceRect = {2, 1, 7, 4};  // 5 x 3 at (2, 1)
  blit.targetRect = {0, 0, 40, 40};
  blit.stretchMode = 3;
  // Marks the source as needed for this blit alone; the job gives it up afterwards, as the last
  // check shows. Without the flag a source stays available, as in the test above.
  blit.head.flags = kBlitSourceNotKept;
  Draw(Bytes(RecordType::StretchBlt, blit));
  ASSERT_EQ(seen.size(), 1u);
  // Landscape turns (x, y) into (y, -x): the part is 3 wide and 5 high, and its top-left pixel
  // is the part's top-right one.
  EXPECT_EQ(seen[0].source.biWidth, 3);
  EXPECT_EQ(seen[0].source.biHeight, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 3; ++x) {
      const uint8_t* p = PixelAt(seen[0].sourceBits, seen[0].source, x, y);
      // Turned pixel (x, y) comes from source pixel (6 - y, 1 + x). For (0, 0) that is (6, 1), the
      // last column of the part, 2 + 5 - 1, in its first row, 1.
      EXPECT_EQ(p[0], 6 - y) << x << "," << y;
      EXPECT_EQ(p[1], 1 + x) << x << "," << y;
    }
  const auto& op = seen[0].As<StretchBltOp>();
  EXPECT_EQ(op.targetX, 0);
  // The target is turned too: x from 0 to 40 becomes y from -40 to 0, so the top is -40 and the
  // height stays 40.
  EXPECT_EQ(op.targetY, -40);
  EXPECT_EQ(op.targetHeight, 40);
  // The one-shot source is gone from the job's bitmaps.
  EXPECT_EQ(job.FindBitmap(3), nullptr);
}

TEST_F(DrawingRecordsTest, QuarterTurnedBitBltReadsTheSamePixelsFromItsTurnedSource) {
  // The source is added once and serves both orientations, so the first draw must leave it as it
  // was.
  FillGradient(AddBitmap(3), 8, 6);
  BitBltRecord blit{};
  blit.bounds = {20, 30, 23, 32};
  blit.targetId = kSurfaceDevice;
  blit.sourceId = 3;
  blit.targetRect = {20, 30, 23, 32};  // 3 x 2 from source (1, 2)
  blit.sourceOrigin = {1, 2};
  blit.rop4 = 0xCCCC;
  for (int orientation : {2, 1}) {
    SCOPED_TRACE(orientation);
    printerData.devmode.dmOrientation = short(orientation);
    SetTransform(kPageTransformQuarterTurn, 1.0f, 0, 0);
    seen.clear();
    Draw(Bytes(RecordType::BitBlt, blit));
    ASSERT_EQ(seen.size(), 1u);
    const auto& op = seen[0].As<BitBltOp>();
    // Width and height change places with the turn. The loops below rely on these sizes, so a
    // mismatch ends the test here.
    ASSERT_EQ(op.targetWidth, 2);
    ASSERT_EQ(op.targetHeight, 3);
    // Each target pixel of the turned blit reads the source pixel the unturned blit read
    // for the same point of the page: target (tx, ty) came from page point turned back.
    for (int ty = 0; ty < 3; ++ty)
      for (int tx = 0; tx < 2; ++tx) {
        // In landscape the target covers x 30 to 31 and y -23 to -21. Its first pixel (30, -23)
        // turns back to page point (22, 30), which is 2 right of the blit's origin, so it must
        // show source pixel (1 + 2, 2 + 0) = (3, 2).
        const int px = op.targetX + tx, py = op.targetY + ty;
        // Landscape turns the pixel square at (x, y) to the one at (y, -x - 1), portrait to
        // the one at (-y - 1, x).
        const int ux = orientation == 2 ? -py - 1 : py;
        const int uy = orientation == 2 ? px : -px - 1;
        const uint8_t* p = PixelAt(seen[0].sourceBits, seen[0].source, op.sourceX + tx, op.sourceY + ty);
        EXPECT_EQ(p[0], 1 + ux - 20) << tx << "," << ty;
        EXPECT_EQ(p[1], 2 + uy - 30) << tx << "," << ty;
      }
  }
}

TEST_F(DrawingRecordsTest, BandedTurnedStretchBltKeepsItsTurnedSourceUntilReplayed) {
  FillGradient(AddBitmap(3), 8, 6);
  printerData.devmode.dmOrientation = 2;
  SetTransform(kPageTransformQuarterTurn, 1.0f, 0, 0);
  job.SetOverrideSurface(surface);
  job.BeginPageBuffer();
  StretchBltRecord blit{};
  blit.bounds = {0, 0, 16, 12};
  blit.targetId = kSurfaceDevice;
  blit.sourceId = 3;
  blit.sourceRect = {0, 0, 8, 6};
  blit.targetRect = {0, 0, 16, 12};
  Draw(Bytes(RecordType::StretchBlt, blit));
  EXPECT_TRUE(seen.empty());
  // The turned target covers rows -16 to 0, so the band has to start above row 0 to include the
  // entry.
  job.ReplayPageBuffer(-100, 100, 0, kPageBufferStretchBlt);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].source.biWidth, 6);
  EXPECT_EQ(seen[0].source.biHeight, 8);
  // The turned bitmap was made while the record was handled and must still be there at the replay.
  // Its pixel (2, 0) comes from source pixel (8 - 1 - 0, 2) = (7, 2).
  EXPECT_EQ(PixelAt(seen[0].sourceBits, seen[0].source, 2, 0)[0], 7);
  EXPECT_EQ(PixelAt(seen[0].sourceBits, seen[0].source, 2, 0)[1], 2);
}

TEST_F(DrawingRecordsTest, RotatedBrushCopyHasTheTurnedPatternAndColours) {
  printerData.devmode.dmOrientation = 2;
  CObjBrush brush(&job);
  BITMAPINFO* dib = brush.AllocPatternDib(2, 4, 8, 1, DIB_RGB_COLORS);
  ASSERT_NE(dib, nullptr);
  ASSERT_NE(brush.GetPatternColorTable(), nullptr);
  // RGBQUAD holds blue, green, red in that order, so the red value to look for in the copy is 3.
  brush.GetPatternColorTable()[5] = RGBQUAD{1, 2, 3, 0};
  // Rows bottom-up, 4 bytes each: pixel (x, y) = 10 y + x.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 2; ++x) brush.GetPatternBits()[(3 - y) * 4 + x] = uint8_t(10 * y + x);
  *brush.GetLogBrush() = LOGBRUSH{BS_DIBPATTERNPT, DIB_RGB_COLORS, 0};
  CObjBrush copy(&job);
  ASSERT_TRUE(driver.CopyRotatedBrush(&job, &brush, &copy));
  const BITMAPINFOHEADER& turned = copy.GetPatternDib()->bmiHeader;
  // A 2 x 4 pattern turns into 4 x 2. Turned pixel (3, 0), for example, is source pixel (1, 3)
  // with the value 10 x 3 + 1 = 31.
  EXPECT_EQ(turned.biWidth, 4);
  // The sign of the height is left open here; just the number of rows is checked.
  EXPECT_EQ(std::abs(turned.biHeight), 2);
  EXPECT_EQ(copy.GetPatternColorTable()[5].rgbRed, 3);
  EXPECT_EQ(copy.GetLogBrush()->lbStyle, uint32_t(BS_DIBPATTERNPT));
  // Landscape: turned pixel (x, y) is source pixel (w - 1 - y, x).
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(copy.GetPatternBits()[(1 - y) * 4 + x], 10 * x + (1 - y)) << x << "," << y;
}

TEST_F(DrawingRecordsTest, MonochromeCadOutputDrawsLinesAndFillsBlack) {
  // Sets the monochrome colour mode together with the CAD flag 0x400 in the image flags. No model
  // record is in use, so the result rests on these settings.
  WriteField(&printerData.settings, SETTINGS_FIELD(ColorMode), uint16_t{2});
  WriteField(&printerData.settings, SETTINGS_FIELD(ImageFlags), uint16_t{0x400});
  FillPathRecord fill{};
  fill.bounds = {0, 0, 11, 11};
  fill.targetId = kSurfaceDevice;
  fill.curveCount = 4;
  fill.fillMode = kFillModeBase | kFillModeWinding;
  StrokeAndFillPathRecord both{};
  both.bounds = {0, 0, 11, 11};
  both.targetId = kSurfaceDevice;
  both.curveCount = 4;
  both.width = 1.0f;
  both.widthScale = 1.0f;
  both.fillMode = kFillModeBase | kFillModeWinding;
  struct Case {
    const char* name;
    uint32_t key;
    uint32_t expected;
  };
  // One key for line, fill, pen and fill brush at a time. A coloured key must turn black
  // throughout, while white is the case where lines and fills part ways.
  for (const Case& c : {Case{"colour", 0x3366CC, 0}, Case{"white", 0xFFFFFF, 0xFFFFFF}}) {
    SCOPED_TRACE(c.name);
    seen.clear();
    Draw(Bytes(RecordType::LineTo, Line({1, 1}, {9, 1}, c.key)));
    fill.brush = c.key;
    Draw(Bytes(RecordType::FillPath, fill, SquarePath()));
    both.strokeBrush = c.key;
    both.fillBrush = c.key;
    Draw(Bytes(RecordType::StrokeAndFillPath, both, SquarePath()));
    ASSERT_EQ(seen.size(), 3u);
    // A line is black whatever its colour; fills keep white.
    EXPECT_EQ(seen[0].brushKey, 0u);
    EXPECT_EQ(seen[1].brushKey, c.expected);
    // The outline of a stroke-and-fill counts as a line, so its pen is black even for a white key,
    // next to a fill that stays white.
    EXPECT_EQ(seen[2].penColor, 0u);
    EXPECT_EQ(seen[2].brushKey, c.expected);
  }
}

TEST(ShrinkBitmap24Test, EachDestinationPixelIsTheMeanOfItsBlock) {
  const int sw = 400, sh = 400, dw = 100, dh = 100;
  // 1200 and 300 bytes are already multiples of four, so these rows have no padding; the next test
  // covers rows that do.
  const size_t sourceStride = sw * 3, destStride = dw * 3;
  std::vector<uint8_t> source(sourceStride * sh);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x)
      for (int c = 0; c < 3; ++c) source[y * sourceStride + x * 3 + c] = uint8_t((x * 7 + y * 13 + c * 50) % 256);
  // Prefilled with 0xAB so that a pixel left unwritten does not pass for a result by being zero.
  std::vector<uint8_t> dest(destStride * dh, 0xAB);
  ASSERT_EQ(CUserDriver::ShrinkBitmap24({source.data(), sw, sh}, {dest.data(), dw, dh}, 24), 0);
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int j = 0; j < 4; ++j)
          for (int i = 0; i < 4; ++i) sum += source[(y * 4 + j) * sourceStride + (x * 4 + i) * 3 + c];
        // The ratio is exactly 4 in both directions, so the expected value is the sum of 16
        // samples of one channel, cut to a whole number.
        ASSERT_EQ(dest[y * destStride + x * 3 + c], sum / 16) << x << "," << y << "," << c;
      }
}

TEST(ShrinkBitmap24Test, PaddedRowsAndUnevenRatios) {
  // 5 x 3 into 2 x 2: rows of 15 and 6 bytes are padded to 16 and 8; a flat image stays flat.
  std::vector<uint8_t> source(16 * 3, 0);
  // Just the 15 pixel bytes of a row are set and the padding byte stays 0. If padding were
  // averaged in as picture data, the result would drop below 90.
  for (int y = 0; y < 3; ++y)
    for (int i = 0; i < 15; ++i) source[y * 16 + i] = 90;
  std::vector<uint8_t> dest(8 * 2, 0xAB);
  ASSERT_EQ(CUserDriver::ShrinkBitmap24({source.data(), 5, 3}, {dest.data(), 2, 2}, 24), 0);
  // A target pixel covers 2.5 x 1.5 source pixels, so blocks share pixels by fractions, and a
  // difference of 1 is allowed for rounding. The two padding bytes of each target row are not
  // compared.
  for (int y = 0; y < 2; ++y)
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(dest[y * 8 + i], 90, 1) << y << "," << i;
}

TEST(ShrinkBitmap24Test, RefusesWhatItCannotReduce) {
  std::vector<uint8_t> a(64 * 64 * 4), b(64 * 64 * 4);
  struct Case {
    int dw, dh;
    uint32_t bits;
  };
  // From a 16 x 16 source the refusals are, in order: a depth of 32 bits, a depth of 8 bits, a
  // width that does not shrink, a height that does not shrink, and an empty target. The reduction
  // needs 24 bits and a target that is smaller in both directions; the answer is -1, against 0 for
  // success.
  for (Case c : {Case{8, 8, 32}, Case{8, 8, 8}, Case{16, 8, 24}, Case{8, 16, 24}, Case{0, 8, 24}}) {
    EXPECT_EQ(CUserDriver::ShrinkBitmap24({a.data(), 16, 16}, {b.data(), c.dw, c.dh}, c.bits), -1)
        << c.dw << "x" << c.dh << " " << c.bits;
  }
}

}  // namespace
