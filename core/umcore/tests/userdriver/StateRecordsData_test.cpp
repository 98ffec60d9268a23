// The bitmap, bits, colour-table, escape, font-file and property records walked into a job,
// and the job's lookups by id and rectangle that the drawing records use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ChainMemberDouble.h"
#include "RecordBuilders.h"
#include "job/ObjBitmap.h"
#include "job/ObjFont.h"
#include "job/ObjRegion.h"
#include "job/PrintJob.h"
#include "userdriver/UserDriver.h"

namespace {

using recordbuild::Bytes;

// Binary records are built, walked into a bare job by the driver's DispatchRecords, and checked by
// what they leave in the job's bitmaps, properties and chain calls. DataRecordWalk is enough for
// records that change job objects; ChainWalk adds a recording chain member for escapes and font
// files, whose effect is a call down the chain. A walk keeps its job from one Run to the next, so
// later steps of a test build on bitmaps and fonts made earlier. The clip tests at the end need no
// records and call the job's lookups directly.
struct DataRecordWalk {
  CUserDriver driver;
  CPrintJob job{nullptr, 2, nullptr};

  // Returns the walk's own result, false for a broken record. The consumed count is not handed
  // back, so tests that must show a record was passed over put a property record behind it and
  // look for its effect.
  bool Run(const std::vector<Bytes>& records) {
    Bytes buffer = recordbuild::Buffer(records);
    uint32_t consumed = 0;
    return driver.DispatchRecords(&job, buffer.data(), static_cast<uint32_t>(buffer.size()), &consumed, false);
  }
  // Null when no bitmap has the id; -1 gives the job's drawing surface instead of a listed bitmap.
  CObjBitmap* Bitmap(int32_t id) { return static_cast<CObjBitmap*>(job.FindBitmap(id)); }
};

TEST(BitmapRecord, FormatByteGivesBitCountAndCompression) {
  struct Case {
    uint32_t format;
    WORD bitCount;
    DWORD compression;
  };
  // The numbers 1 to 9 equal GDI's BMF_ constants. JPEG has no bit count of its own, and the
  // bit-field flag changes only the compression, not the 16 bits.
  const Case cases[] = {{1, 1, BI_RGB},  {2, 4, BI_RGB},   {3, 8, BI_RGB},   {4, 16, BI_RGB},
                        {5, 24, BI_RGB}, {6, 32, BI_RGB},  {7, 4, BI_RLE4},  {8, 8, BI_RLE8},
                        {9, 0, BI_JPEG}, {4 | bmphead::kPaletteBitfields, 16, BI_BITFIELDS}};
  DataRecordWalk w;
  int32_t id = 1;
  for (const Case& c : cases) {
    // A fresh id for each case is needed because the job survives the loop and FindBitmap answers
    // with the first bitmap of an id.
    ASSERT_TRUE(w.Run({recordbuild::BitmapHead(id, 10, -3, c.format)})) << c.format;
    CObjBitmap* b = w.Bitmap(id++);
    ASSERT_NE(b, nullptr);
    const BITMAPINFOHEADER* h = b->GetInfoHeader();
    EXPECT_EQ(h->biBitCount, c.bitCount) << c.format;
    EXPECT_EQ(h->biCompression, c.compression) << c.format;
    EXPECT_EQ(h->biWidth, 10);
    EXPECT_EQ(h->biHeight, -3);
    EXPECT_EQ(h->biPlanes, 1);
    // Rows are padded to 32 bits and the negative, top-down height counts as 3 rows. At 24 bits a
    // row has 240 bits, (240 + 31) / 32 = 8 words or 32 bytes, so the image has 96 bytes. For JPEG
    // the sum is 0, as the size is known only when the data arrives.
    EXPECT_EQ(h->biSizeImage, (10u * c.bitCount + 31) / 32 * 4 * 3) << c.format;
  }
}

TEST(BitmapRecord, PaletteIsConvertedCopiedOrSharedFromTheNamedBitmap) {
  DataRecordWalk w;
  // Two entries in red, green, blue order with a fourth byte. As colours they become RGBQUADs, so
  // 11 22 33 44 turns into blue 33, green 22, red 11 and reserved 0; as bit fields they are masks
  // and must keep their bytes.
  const Bytes palette = {0x11, 0x22, 0x33, 0x44, 0xAA, 0xBB, 0xCC, 0xDD};
  ASSERT_TRUE(w.Run({recordbuild::BitmapHead(1, 8, 8, 1, 0, palette),
                     recordbuild::BitmapHead(2, 8, 8, 4 | bmphead::kPaletteBitfields, 0, palette),
                     recordbuild::BitmapHead(3, 8, 8, 1, 1), recordbuild::BitmapHead(4, 8, 8, 1, 99),
                     recordbuild::BitmapHead(5, 8, 8, 1)}));
  const RGBQUAD* quads = w.Bitmap(1)->GetColorTable();
  EXPECT_EQ(w.Bitmap(1)->GetInfoHeader()->biClrUsed, 2u);
  EXPECT_EQ((std::vector<int>{quads[0].rgbBlue, quads[0].rgbGreen, quads[0].rgbRed, quads[0].rgbReserved}),
            (std::vector<int>{0x33, 0x22, 0x11, 0}));
  EXPECT_EQ((std::vector<int>{quads[1].rgbBlue, quads[1].rgbGreen, quads[1].rgbRed, quads[1].rgbReserved}),
            (std::vector<int>{0xCC, 0xBB, 0xAA, 0}));
  EXPECT_EQ(std::memcmp(w.Bitmap(2)->GetColorTable(), palette.data(), palette.size()), 0) << "bit fields unchanged";
  EXPECT_EQ(w.Bitmap(3)->GetInfoHeader()->biClrUsed, 2u) << "shared from bitmap 1";
  // Compared with the converted table, not the record's bytes: swapping red and blue again while
  // sharing would undo the conversion.
  EXPECT_EQ(std::memcmp(w.Bitmap(3)->GetColorTable(), quads, 8), 0);
  EXPECT_EQ(w.Bitmap(4)->GetInfoHeader()->biClrUsed, 0u) << "no bitmap 99";
  EXPECT_EQ(w.Bitmap(5)->GetInfoHeader()->biClrUsed, 0u);
}

TEST(BitmapRecord, BrokenHeadsEndTheWalk) {
  DataRecordWalk w;
  EXPECT_FALSE(w.Run({recordbuild::BitmapHead(-1, 8, 8, 1)})) << "id -1";
  Bytes beyond = recordbuild::BitmapHead(1, 8, 8, 1, 0, {1, 2, 3, 4});
  // The builder writes a matching length, so it is overwritten afterwards: the record claims 64
  // palette bytes and carries 4.
  WriteField(beyond.data(), bmphead::PaletteBytes, uint32_t{64});
  EXPECT_FALSE(w.Run({beyond})) << "a palette past the record's end";
  // 2048 bytes are 512 entries, twice the 256 a colour table can take.
  Bytes huge = recordbuild::BitmapHead(1, 8, 8, 1, 0, Bytes(2048, 0));
  EXPECT_FALSE(w.Run({huge})) << "more entries than a colour table holds";
  // A rejected head must not leave a bitmap behind in the list.
  EXPECT_EQ(w.job.GetBitmapList()->GetCount(), 0);
}

TEST(BitsRecord, BitsFillTheImageAndStopAtItsEnd) {
  DataRecordWalk w;
  // Four 8-bit pixels make exactly one 32-bit word, so the rows have no padding and the bytes can
  // be compared in one piece.
  const Bytes bits = recordbuild::Pattern(4 * 3);  // 4 pixels of 8 bits, 3 rows
  ASSERT_TRUE(w.Run({recordbuild::BitmapHead(1, 4, 3, 3), recordbuild::BitsRecord(1, bits)}));
  EXPECT_EQ(std::memcmp(w.Bitmap(1)->GetBits(), bits.data(), bits.size()), 0);

  // More bits than the image holds: the image takes its size, the record is consumed whole.
  ASSERT_TRUE(w.Run({recordbuild::BitmapHead(2, 4, 1, 3), recordbuild::BitsRecord(2, recordbuild::Pattern(40)),
                     recordbuild::PropertyRecord(5, {5})}));
  // The image is 4 bytes, so 36 of the 40 are dropped. The comparison relies on Pattern starting
  // with the same bytes whatever its length.
  EXPECT_EQ(std::memcmp(w.Bitmap(2)->GetBits(), bits.data(), 4), 0);
  EXPECT_EQ(w.job.GetPropertyList()->GetLength(5), 1u) << "the walk goes on behind the bits";
}

TEST(BitsRecord, JpegDataGoesIntoTheCompressedBlock) {
  DataRecordWalk w;
  const Bytes jpeg = recordbuild::Pattern(777);
  ASSERT_TRUE(w.Run({recordbuild::BitmapHead(1, 64, 64, 9), recordbuild::BitsRecord(1, jpeg)}));
  // The size comes from the data, 777 bytes with no rounding, and not from the row formula.
  EXPECT_EQ(w.Bitmap(1)->GetInfoHeader()->biSizeImage, jpeg.size());
  EXPECT_EQ(std::memcmp(w.Bitmap(1)->GetBits(), jpeg.data(), jpeg.size()), 0);
  // A second, larger image for the same bitmap gets a block of its own size.
  const Bytes larger = recordbuild::Pattern(5000, 9);
  // No new head comes first, so the existing bitmap has to replace its 777-byte block before 5000
  // bytes are copied.
  ASSERT_TRUE(w.Run({recordbuild::BitsRecord(1, larger)}));
  EXPECT_EQ(w.Bitmap(1)->GetInfoHeader()->biSizeImage, larger.size());
  EXPECT_EQ(std::memcmp(w.Bitmap(1)->GetBits(), larger.data(), larger.size()), 0);
}

TEST(BitsRecord, UnknownBitmapsFailUnlessOutputIsSkipped) {
  DataRecordWalk w;
  EXPECT_FALSE(w.Run({recordbuild::BitsRecord(-1, {1, 2, 3, 4})}));
  EXPECT_FALSE(w.Run({recordbuild::BitsRecord(3, {1, 2, 3, 4})}));
  Bytes claims = recordbuild::BitsRecord(1, {1, 2, 3, 4});
  WriteField(claims.data(), bmpbits::DataLength, uint32_t{400});
  // Bitmap 1 has to exist before the next walk, or the record would fail for its unknown id and
  // the false length would go untested.
  ASSERT_TRUE(w.Run({recordbuild::BitmapHead(1, 4, 1, 3)}));
  EXPECT_FALSE(w.Run({claims})) << "more bits than the record holds";

  // With output skipped the heads make no bitmaps; their bits are passed over.
  w.job.SetSkipOutput(true);
  EXPECT_TRUE(w.Run({recordbuild::BitmapHead(8, 4, 1, 3), recordbuild::BitsRecord(8, {1, 2, 3, 4}),
                     recordbuild::PropertyRecord(5, {5})}));
  EXPECT_EQ(w.Bitmap(8), nullptr);
  EXPECT_EQ(w.job.GetPropertyList()->GetLength(5), 1u) << "property records act while output is skipped";
  // Bits that are passed over must not leave a record pending, or the next buffer would be taken
  // as its continuation.
  EXPECT_EQ(w.job.GetAssemblyState()->pendingType, 0u);
}

TEST(ColorTableRecord, EntriesBecomeTheBitmapsQuadsUpToATableFull) {
  DataRecordWalk w;
  ASSERT_TRUE(w.Run({recordbuild::BitmapHead(1, 8, 8, 3), recordbuild::ColorTableRecord(1, {1, 2, 3, 4, 5, 6, 7, 8})}));
  const RGBQUAD* q = w.Bitmap(1)->GetColorTable();
  EXPECT_EQ(w.Bitmap(1)->GetInfoHeader()->biClrUsed, 2u);
  EXPECT_EQ((std::vector<int>{q[1].rgbBlue, q[1].rgbGreen, q[1].rgbRed, q[1].rgbReserved}), (std::vector<int>{7, 6, 5, 0}));
  // The entries are colours themselves, not indices into a palette.
  EXPECT_EQ(w.Bitmap(1)->GetColorUsage(), static_cast<uint32_t>(DIB_RGB_COLORS));

  // 300 entries: the 256 of the table are kept, nothing is written past it.
  Bytes many = recordbuild::Pattern(300 * 4);
  ASSERT_TRUE(w.Run({recordbuild::ColorTableRecord(1, many)}));
  EXPECT_EQ(w.Bitmap(1)->GetInfoHeader()->biClrUsed, 256u);
  // Entry 255 is the last one kept; its red is the first of its four bytes in the record, at
  // offset 1020.
  EXPECT_EQ(w.Bitmap(1)->GetColorTable()[255].rgbRed, many[255 * 4]);

  Bytes beyond = recordbuild::ColorTableRecord(1, {1, 2, 3, 4});
  WriteField(beyond.data(), xlaterec::EntryCount, uint16_t{9});
  EXPECT_FALSE(w.Run({beyond})) << "entries past the record's end";
  // Unlike a bits record, a colour table for an unknown bitmap does not end the walk.
  EXPECT_TRUE(w.Run({recordbuild::ColorTableRecord(42, {1, 2, 3, 4})})) << "no such bitmap: consumed";
}

// Records what reaches the chain. The member keeps pointers to log and priorities and its handler
// captures this, so a ChainWalk has to stay where it was built.
struct ChainWalk : DataRecordWalk {
  chaintest::ChainLog log;
  std::vector<std::string> passed;
  std::vector<DownloadFontOp> downloads;
  std::vector<Bytes> downloadData;
  chaintest::Priorities priorities = chaintest::MainFeatureSetPriorities();

  ChainWalk() {
    auto* member = new chaintest::ChainMemberDouble("main", &priorities, &log, kFeatureSetMain);
    member->onCall = [this](int op, int phase, uint64_t argument) {
      // Recording a single phase gives one entry per operation even if the call is reported in
      // others.
      if (phase != 1) return;
      if (op == kChainPassThrough) {
        auto* pass = reinterpret_cast<const PassThroughOp*>(argument);
        passed.emplace_back(reinterpret_cast<const char*>(pass->Data()), pass->chunkLength);
      } else if (op == kChainDownloadFont) {
        auto* d = reinterpret_cast<const DownloadFontOp*>(argument);
        downloads.push_back(*d);
        // The copied operation still holds the caller's data pointer, and Run's buffer is gone
        // once Run returns, so the bytes are copied as well. An empty file has a null pointer and
        // size 0, which gives an empty range.
        downloadData.emplace_back(d->data, d->data + d->size);
      }
    };
    // The member has to be in the list before the order is built, and the order has to stand
    // before StartDoc is sent through it.
    job.GetFeatureSets()->InsertAt(member, 1, -1);
    job.BuildChainOrder();
    job.DispatchStartDoc(false);
  }
};

// The terminating zero is left out, so lengths match the visible characters.
Bytes Text(const char* s) { return Bytes(s, s + std::strlen(s)); }

TEST(EscapeRecord, ChunksReachTheChainAsPassThroughData) {
  ChainWalk w;
  // The last two arguments are the total and the chunk's offset: 4 bytes at 0 and 5 bytes at 4
  // make 9. The chain gets the chunks one by one, not joined.
  ASSERT_TRUE(w.Run({recordbuild::EscapeRecord(1, Text("%!PS"), 9, 0), recordbuild::EscapeRecord(1, Text("-data"), 9, 4)}));
  EXPECT_EQ(w.passed, (std::vector<std::string>{"%!PS", "-data"}));

  w.job.SetSkipOutput(true);
  ASSERT_TRUE(w.Run({recordbuild::EscapeRecord(1, Text("skipped"), 7, 0)}));
  EXPECT_EQ(w.passed.size(), 2u);
  w.job.SetSkipOutput(false);

  Bytes beyond = recordbuild::EscapeRecord(1, Text("abc"), 3, 0);
  WriteField(beyond.data(), escrec::ChunkBytes, uint32_t{300});
  EXPECT_FALSE(w.Run({beyond})) << "a chunk past the record's end";
  EXPECT_EQ(w.passed.size(), 2u);
}

TEST(EscapeRecord, AChunkSplitBetweenBuffersIsCollectedNotReadPastTheBuffer) {
  ChainWalk w;
  const Bytes record = recordbuild::EscapeRecord(1, Text("0123456789abcdef"), 16, 0);
  uint32_t consumed = 0;
  // The cut falls inside the record. A record that runs past the buffer is not an error, unlike a
  // chunk that runs past its own record: the first call succeeds and passes nothing on, and the
  // second completes the text.
  Bytes first(record.begin(), record.begin() + 40);
  Bytes second(record.begin() + 40, record.end());
  EXPECT_TRUE(w.driver.DispatchRecords(&w.job, first.data(), 40, &consumed, false));
  EXPECT_TRUE(w.passed.empty());
  EXPECT_TRUE(w.driver.DispatchRecords(&w.job, second.data(), static_cast<uint32_t>(second.size()), &consumed, false));
  EXPECT_EQ(w.passed, (std::vector<std::string>{"0123456789abcdef"}));
}

TEST(FontFileRecord, TheFileOfAKnownFontIsDownloaded) {
  ChainWalk w;
  CObjFont* font = w.job.NewFontObject(nullptr);
  ASSERT_NE(font, nullptr);
  font->GetFontInfo()->fontId = 31;
  const Bytes file = recordbuild::Pattern(64);
  // Three outcomes in one walk: a file for a known font, an empty file that still reaches the
  // chain, and an unknown font that is passed over without ending the walk.
  ASSERT_TRUE(w.Run({recordbuild::FontFileRecord(31, file), recordbuild::FontFileRecord(31, {}),
                     recordbuild::FontFileRecord(32, file)}));
  ASSERT_EQ(w.downloads.size(), 2u) << "font 32 is unknown";
  EXPECT_EQ(w.downloads[0].font, font);
  EXPECT_EQ(w.downloadData[0], file);
  EXPECT_EQ(w.downloads[1].size, 0u);
  EXPECT_EQ(w.downloads[1].data, nullptr);

  Bytes beyond = recordbuild::FontFileRecord(31, file);
  // One byte more than the 64 the record was built with.
  WriteField(beyond.data(), fontfilerec::FileBytes, uint32_t{65});
  EXPECT_FALSE(w.Run({beyond}));
  EXPECT_EQ(w.downloads.size(), 2u);
}

TEST(PropertyRecord, OnlyTheListTagRebuildsTheList) {
  DataRecordWalk w;
  ASSERT_TRUE(w.Run({recordbuild::PropertyRecord(2, {1, 2})}));
  // Tag 7 is not the list tag. Property 2 keeping its length and property 3 staying absent show
  // that the record neither clears the list nor adds to it.
  ASSERT_TRUE(w.Run({recordbuild::PropertyRecord(3, {1}, 7)}));
  EXPECT_EQ(w.job.GetPropertyList()->GetLength(2), 2u) << "another tag leaves the list";
  EXPECT_EQ(w.job.GetPropertyList()->GetLength(3), 0u);
}

TEST(JobLookups, BitmapsAndFontsByIdAndTheDrawingSurfaceForMinusOne) {
  DataRecordWalk w;
  ASSERT_TRUE(w.Run({recordbuild::BitmapHead(5, 2, 2, 1), recordbuild::BitmapHead(5, 4, 4, 1)}));
  EXPECT_EQ(w.job.FindBitmap(0), nullptr);
  EXPECT_EQ(w.job.FindBitmap(5), w.job.GetBitmapList()->GetAt(0)) << "the first of that id";
  EXPECT_EQ(w.job.FindBitmap(6), nullptr);
  EXPECT_EQ(w.job.FindBitmap(-1), w.job.GetDrawingSurface());
  CObjFont* font = w.job.NewFontObject(nullptr);
  font->GetFontInfo()->fontId = 77;
  EXPECT_EQ(w.job.FindFont(77), font);
  EXPECT_EQ(w.job.FindFont(78), nullptr);
}

// A pooled clip region as a clip record leaves it: its id and its rectangles.
CObjRegion* PoolRegion(CPrintJob& job, uint32_t id, const RECT& bounds, const std::vector<RECT>& rects = {}) {
  CObjRegion* region = job.NextRegionObject();
  // With no rectangles the count is 0 and the list null, which makes a plain region described by
  // its bounds alone.
  region->SetRects(&bounds, static_cast<uint32_t>(rects.size()), rects.empty() ? nullptr : rects.data());
  region->SetRegionId(id);
  return region;
}

TEST(JobLookups, RectangleClipsAreSharedByTheirRectangle) {
  CPrintJob job(nullptr, 2, nullptr);
  PoolRegion(job, 10, {0, 0, 100, 100});
  const RECTL a{1, 2, 30, 40};
  const RECTL b{5, 2, 30, 40};
  // Pooled region 10 is a plain rectangle, so the result is a clip table entry for the rectangle
  // asked for. The caller's rectangle, not the pooled bounds, decides which entry is shared.
  CObjRegion* first = job.FindClip(10, &a);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(job.FindClip(10, &a), first) << "same bounds, one region";
  CObjRegion* second = job.FindClip(10, &b);
  EXPECT_NE(second, first);
  EXPECT_EQ(job.GetClipTable()->GetCount(), 2) << "one region for each rectangle";
  const RECT* r = second->GetRectangle();
  EXPECT_EQ((std::vector<LONG>{r->left, r->top, r->right, r->bottom}), (std::vector<LONG>{5, 2, 30, 40}));
  EXPECT_EQ(job.FindRectClip(b), 1);
  EXPECT_EQ(job.FindRectClip(RECTL{9, 9, 9, 9}), -1);
  const RECTL negativeHash{0, 0, 0x10000, 0};  // right << 15 reaches the sign bit
  // Id -1 asks for a clip by rectangle alone and needs no pooled region.
  CObjRegion* plain = job.FindClip(-1, &negativeHash);
  EXPECT_EQ(job.GetClipTable()->GetAt(job.FindRectClip(negativeHash)), plain);
  // The index is ordered by hash read as a signed number. 0x10000 << 15 is 0x80000000, which is
  // negative as int32_t and belongs at the front; an unsigned order would put it last.
  EXPECT_TRUE(std::is_sorted(job.GetClipIndex()->begin(), job.GetClipIndex()->end(),
                             [](const auto& x, const auto& y) { return static_cast<int32_t>(x.second) < static_cast<int32_t>(y.second); }));

  // Rectangle a already has a table entry, yet ids 0 and 11 give null: the id is settled before
  // the rectangle counts.
  EXPECT_EQ(job.FindClip(0, &a), nullptr);
  EXPECT_EQ(job.FindClip(11, &a), nullptr) << "no region of that id";
  CObjRegion* listed = PoolRegion(job, 12, {0, 0, 50, 50}, {{0, 0, 10, 10}, {20, 20, 50, 50}});
  // Pooled after region 12, so that the lookup of 12 has something to move it past.
  PoolRegion(job, 13, {0, 0, 9, 9});
  EXPECT_EQ(job.FindClip(12, &a), listed) << "a region of many rectangles is used itself";
  EXPECT_EQ(job.GetRegionPool()->GetAt(0), listed) << "and moved to the front";
  // Still the entries for a, b and negativeHash; the region of many rectangles did not take a
  // slot.
  EXPECT_EQ(job.GetClipTable()->GetCount(), 3);
}

TEST(JobLookups, The129thPlainRectangleClipOverwritesSlotZero) {
  CPrintJob job(nullptr, 2, nullptr);
  for (int i = 0; i < 128; ++i) {
    // The left edge differs in each round, so no rectangle is shared and the 128 slots fill up.
    const RECTL r{i, 0, i + 1, 1};
    ASSERT_NE(job.FindClip(-1, &r), nullptr);
  }
  EXPECT_EQ(job.GetClipTable()->GetCount(), 128);
  const RECTL r129{500, 500, 600, 600};
  CObjRegion* region = job.FindClip(-1, &r129);
  EXPECT_EQ(region, job.GetClipTable()->GetAt(0));
  EXPECT_EQ(job.GetClipTable()->GetCount(), 128);
  // One overwrite has moved the counter from 0 to 1.
  EXPECT_EQ(*job.GetRectClipCounter(), 1);
  EXPECT_EQ(job.FindRectClip(r129), 0);
  // This was the loop's first rectangle, held in slot 0. A lookup has to compare the rectangle in
  // the slot, since a matching hash entry alone would return the region of r129.
  EXPECT_EQ(job.FindRectClip(RECTL{0, 0, 1, 1}), -1) << "the old index entry names a slot that now holds another";
}

}  // namespace
