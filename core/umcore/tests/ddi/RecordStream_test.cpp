// The drawing-record stream as the user driver receives it, read back from the spooled job
// with the independent reader: buffers and flushes, kept buffers, the state records and the
// rule that objects are sent once per page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "EnabledPdev.h"
#include "RecordStreamReader.h"
#include "ddi/PropertyList.h"
#include "ddi/RecordHead.h"
#include "ddi/StateRecordLayout.h"
#include "job/PrintJob.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "zotest.h"

namespace {

using recordtest::Record;
using recordtest::RecordStreamReader;

constexpr size_t kBuffer = 0x20000;

class RecordStream : public ::testing::Test {
 protected:
  void SetUp() override { testmachine::Make(pdevtest::PdevPrinter("M420DN")); }

  // Cuts the job's bytes at the given buffer sizes (the rest is the last buffer).
  static std::vector<std::vector<uint8_t>> Cut(const std::vector<uint8_t>& job, std::vector<size_t> sizes) {
    std::vector<std::vector<uint8_t>> out;
    size_t at = 0;
    for (size_t n : sizes) {
      out.emplace_back(job.begin() + static_cast<long>(at), job.begin() + static_cast<long>(at + n));
      at += n;
    }
    out.emplace_back(job.begin() + static_cast<long>(at), job.end());
    return out;
  }
  static RecordStreamReader Read(const std::vector<uint8_t>& job) {
    RecordStreamReader reader;
    EXPECT_TRUE(reader.FromStream(job)) << reader.Error();
    return reader;
  }
  static size_t DocumentBufferSize(const pdevtest::EnabledPdev& p) {
    const DEVMODEW* dm = p.printer()->GetDevMode();
    return docrec::kSize + dm->dmSize + dm->dmDriverExtra;
  }
};

// A record of page properties carrying one property of n bytes of a counting pattern.
std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> data(n);
  for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return data;
}

TEST_F(RecordStream, RecordsBeforeTheDocumentAreKeptAndComeFirst) {
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  RECTL rect{10, 20, 30, 40};
  CLIPOBJ* clip = ddi::CreateRectClip(&rect, 1, 77);
  EXPECT_EQ(p.printer()->WriteClipRecord(clip), 77);
  p.printer()->FlushRecords();
  EXPECT_EQ(p.printer()->GetKeptBufferCount(), 1);
  ASSERT_TRUE(p.StartDoc());
  EXPECT_EQ(p.printer()->GetKeptBufferCount(), 0);
  std::vector<uint8_t> job = p.EndDoc();
  EXPECT_EQ(Read(job).Types(), (std::vector<uint8_t>{6, 1}));
  ddi::DeleteClip(clip);
}

TEST_F(RecordStream, AHeadNeverStartsInTheLastElevenBytesOfABuffer) {
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(p.StartDoc());
  DrvStartPage(p.surface);
  // A property record that leaves 8 bytes of the buffer.
  const size_t payload = kBuffer - 8 - 16 - 8;
  std::vector<uint8_t> data = Pattern(payload);
  p.printer()->SetProperty(2, data.data(), static_cast<uint32_t>(payload));
  ASSERT_TRUE(p.printer()->WritePageRecord());
  EXPECT_EQ(p.printer()->GetUsedBytes(), kBuffer - 8);
  RECTL rect{0, 0, 5, 5};
  CLIPOBJ* clip = ddi::CreateRectClip(&rect, 1, 3);
  p.printer()->WriteClipRecord(clip);
  EXPECT_EQ(p.printer()->GetUsedBytes(), 48u) << "the clip record starts a new buffer";
  DrvSendPage(p.surface);
  std::vector<uint8_t> job = p.EndDoc();
  RecordStreamReader reader;
  ASSERT_TRUE(reader.FromBuffers(Cut(job, {DocumentBufferSize(p), kBuffer - 8}))) << reader.Error();
  EXPECT_EQ(reader.Types(), (std::vector<uint8_t>{1, 11, 6}));
  EXPECT_EQ(reader.SplitRecords(), 0u);
  ddi::DeleteClip(clip);
}

TEST_F(RecordStream, ARecordLongerThanABufferIsReassembledByItsLength) {
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(p.StartDoc());
  const std::vector<uint8_t> data = Pattern(300000);
  p.printer()->SetProperty(2, data.data(), static_cast<uint32_t>(data.size()));
  DrvStartPage(p.surface);
  DrvSendPage(p.surface);
  std::vector<uint8_t> job = p.EndDoc();
  RecordStreamReader reader;
  ASSERT_TRUE(reader.FromBuffers(Cut(job, {DocumentBufferSize(p), kBuffer, kBuffer}))) << reader.Error();
  EXPECT_EQ(reader.SplitRecords(), 1u);
  ASSERT_EQ(reader.Types(), (std::vector<uint8_t>{1, 11}));
  const Record page = reader.OfType(11)[0];
  EXPECT_EQ(page.Length(), 16u + 8u + 300000u);
  EXPECT_EQ(page.At<uint32_t>(12), 101u);
  EXPECT_EQ(page.At<uint32_t>(16), 2u) << "property id";
  EXPECT_EQ(page.At<uint32_t>(20), 300000u);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), page.bytes.begin() + 24));
}

TEST_F(RecordStream, PagePropertiesTravelWithTheDocumentAndEveryPage) {
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(p.StartDoc());
  p.Page([] {});
  const uint8_t outline[] = {1, 2, 3, 4, 5};
  p.printer()->SetProperty(2, outline, sizeof outline);
  p.Page([] {});
  p.Page([] {});
  std::vector<uint8_t> job = p.EndDoc();
  RecordStreamReader reader = Read(job);
  EXPECT_EQ(reader.Types(), (std::vector<uint8_t>{1, 11, 11})) << "no record without a property";
  const Record r = reader.OfType(11)[0];
  EXPECT_EQ(r.Length(), 16u + 8u + 5u);
}

TEST(RecordStreamReaderCheck, RefusesAHeadSplitBetweenBuffers) {
  // A clip record of 48 bytes whose head is cut after 8 bytes.
  std::vector<uint8_t> record(48, 0);
  const uint32_t magic = 0x4A774864, length = 48;
  std::memcpy(record.data(), &magic, 4);
  std::memcpy(record.data() + 4, &length, 4);
  record[8] = 6;
  RecordStreamReader reader;
  EXPECT_TRUE(reader.FromBuffers({std::vector<uint8_t>(record.begin(), record.begin() + 12),
                                  std::vector<uint8_t>(record.begin() + 12, record.end())}));
  EXPECT_EQ(reader.SplitRecords(), 1u);
  EXPECT_FALSE(reader.FromBuffers({std::vector<uint8_t>(record.begin(), record.begin() + 8),
                                   std::vector<uint8_t>(record.begin() + 8, record.end())}));
  // A 46-byte record, two bytes of padding to the next 4-byte boundary, the clip record.
  std::vector<uint8_t> padded(record.begin(), record.begin() + 46);
  const uint32_t odd = 46;
  std::memcpy(padded.data() + 4, &odd, 4);
  padded.insert(padded.end(), {0, 0});
  padded.insert(padded.end(), record.begin(), record.end());
  EXPECT_TRUE(reader.FromBuffers({padded})) << reader.Error();
  EXPECT_EQ(reader.Records().size(), 2u);
  padded[46] = 9;
  EXPECT_FALSE(reader.FromBuffers({padded})) << "padding must be zero";
}

TEST(PropertyList, SerializesAndParsesEntries) {
  CPropertyList list;
  EXPECT_EQ(list.Serialize(nullptr), 0u);
  list.Set(2, "abc", 3);
  list.Set(9, "xy", 2);
  list.Set(2, "defg", 4);
  EXPECT_EQ(list.GetLength(2), 4u);
  char data[8] = {};
  EXPECT_EQ(list.GetEntry(9, data), 2u);
  EXPECT_STREQ(data, "xy");
  EXPECT_EQ(list.GetEntry(5, nullptr), 0u);
  std::vector<uint8_t> bytes(list.Serialize(nullptr));
  ASSERT_EQ(bytes.size(), 8u + 4u + 8u + 2u);
  list.Serialize(bytes.data());
  const uint8_t expected[] = {2, 0, 0, 0, 4, 0, 0, 0, 'd', 'e', 'f', 'g', 9, 0, 0, 0, 2, 0, 0, 0, 'x', 'y'};
  EXPECT_EQ(bytes, std::vector<uint8_t>(std::begin(expected), std::end(expected)));

  CPropertyList parsed;
  EXPECT_TRUE(parsed.Parse(bytes.data(), static_cast<uint32_t>(bytes.size())));
  EXPECT_EQ(parsed.GetLength(9), 2u);
  struct Case {
    size_t keep;
    bool ok;
    uint32_t entries;
  } cases[] = {{bytes.size(), true, 2}, {bytes.size() - 1, false, 1}, {12 + 7, false, 1}, {12, true, 1}, {0, true, 0}};
  for (const Case& c : cases) {
    CPropertyList l;
    EXPECT_EQ(l.Parse(bytes.data(), static_cast<uint32_t>(c.keep)), c.ok) << c.keep;
    EXPECT_EQ((l.GetLength(2) ? 1u : 0u) + (l.GetLength(9) ? 1u : 0u), c.entries) << c.keep;
  }
}

// Bitmap surfaces of the engine, deleted with the test.
class Bitmaps {
 public:
  explicit Bitmaps(HDEV hdev) : m_hdev(hdev) {}
  ~Bitmaps() {
    for (HSURF h : m_surfaces) EngDeleteSurface(h);
  }
  SURFOBJ* Make(const ddi::BitmapDesc& desc) {
    HSURF h = ddi::CreateBitmapSurface(desc, m_hdev);
    m_surfaces.push_back(h);
    return ddi::LockSurface(h);
  }

 private:
  HDEV m_hdev;
  std::vector<HSURF> m_surfaces;
};

TEST_F(RecordStream, ABitmapIsSentOncePerPage) {
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  Bitmaps bitmaps(p.hdev);
  const uint8_t pixels[4 * 3 * 2] = {};
  ddi::BitmapDesc desc;
  desc.size = SIZEL{4, 2};
  desc.bits = pixels;
  SURFOBJ* a = bitmaps.Make(desc);
  SURFOBJ* b = bitmaps.Make(desc);
  ASSERT_TRUE(p.StartDoc());
  std::vector<int32_t> ids;
  auto lookup = [&](SURFOBJ* so) { ids.push_back(p.printer()->LookupCachedObject(so, nullptr, SurfaceRole::Source, 0, nullptr)); };
  p.Page([&] {
    lookup(a);
    lookup(b);
    lookup(a);
    ids.push_back(p.printer()->LookupCachedObject(p.surface, nullptr, SurfaceRole::Target, 0, nullptr));
    ids.push_back(p.printer()->LookupCachedObject(nullptr, nullptr, SurfaceRole::Target, 0, nullptr));
  });
  p.Page([&] { lookup(b); });
  std::vector<uint8_t> job = p.EndDoc();
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 1, -1, 0, 1}));
  RecordStreamReader reader = Read(job);
  EXPECT_EQ(reader.Types(), (std::vector<uint8_t>{1, 3, 4, 3, 4, 3, 4}));
  std::vector<int32_t> sent;
  for (const Record& r : reader.OfType(3)) sent.push_back(r.At<int32_t>(12));
  EXPECT_EQ(sent, (std::vector<int32_t>{1, 2, 1}));
}

TEST_F(RecordStream, TheRecentlySeenTestRemembersABitmapOnItsSecondUse) {
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  Bitmaps bitmaps(p.hdev);
  // Two rows of two 24-bit pixels, each row padded to 8 bytes.
  const uint8_t pixels[16] = {};
  ddi::BitmapDesc desc;
  desc.size = SIZEL{2, 2};
  desc.bits = pixels;
  SURFOBJ* a = bitmaps.Make(desc);
  ASSERT_TRUE(p.StartDoc());
  std::vector<int32_t> ids;
  p.Page([&] {
    for (int i = 0; i < 3; ++i) {
      BOOL seen = 0;
      ids.push_back(p.printer()->LookupCachedObject(a, nullptr, SurfaceRole::Source, 0, &seen));
    }
  });
  std::vector<uint8_t> job = p.EndDoc();
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 2}));
  EXPECT_EQ(Read(job).OfType(3).size(), 2u) << "sent twice before it is remembered";
}

TEST_F(RecordStream, BitmapRowsGoBottomUpWithTheirColoursInRgbOrder) {
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  Bitmaps bitmaps(p.hdev);
  // Two rows of two BGR pixels, stride 8, top row first.
  const uint8_t top[8] = {1, 2, 3, 4, 5, 6, 0xEE, 0xEE};
  const uint8_t bottom[8] = {7, 8, 9, 10, 11, 12, 0xEE, 0xEE};
  uint8_t pixels[16];
  std::memcpy(pixels, top, 8);
  std::memcpy(pixels + 8, bottom, 8);
  ddi::BitmapDesc desc;
  desc.size = SIZEL{2, 2};
  desc.topDown = true;
  desc.bits = pixels;
  SURFOBJ* so = bitmaps.Make(desc);
  ddi::XlateDesc trivial;
  XLATEOBJ* xlate = ddi::CreateXlate(trivial);
  ASSERT_TRUE(p.StartDoc());
  p.Page([&] { p.printer()->LookupCachedObject(so, xlate, SurfaceRole::Source, 0x55, nullptr); });
  std::vector<uint8_t> job = p.EndDoc();
  RecordStreamReader reader = Read(job);
  ASSERT_EQ(reader.OfType(3).size(), 1u);
  const Record head = reader.OfType(3)[0];
  EXPECT_EQ(head.Length(), 36u);
  EXPECT_EQ(head.At<int32_t>(16), 2);
  EXPECT_EQ(head.At<int32_t>(20), 2);
  EXPECT_EQ(head.At<uint32_t>(24), BMF_24BPP | (STYPE_BITMAP << 8) | (uint32_t{BMF_TOPDOWN} << 16));
  EXPECT_EQ(head.At<int32_t>(28), 0x55) << "a trivial translation gives the caller's reference";
  ASSERT_EQ(reader.OfType(4).size(), 1u);
  const Record bits = reader.OfType(4)[0];
  EXPECT_EQ(bits.At<uint32_t>(16), 16u);
  const std::vector<uint8_t> expected = {9, 8, 7, 12, 11, 10, 0, 0, 3, 2, 1, 6, 5, 4, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(bits.bytes.begin() + 20, bits.bytes.end()), expected);
  ddi::DeleteXlate(xlate);
}

// Bitmaps larger than a record buffer, with rows of many sizes: every row arrives once, in
// bottom-up order, 24-bit rows with red and blue exchanged and their padding zero.
TEST_F(RecordStream, LargeBitmapRowsArriveWholeAndInOrder) {
  struct Case {
    const char* name;
    ULONG format;
    LONG width, height;
    bool topDown;
  };
  const Case cases[] = {
      {"24-bit, bottom-up, padded rows", BMF_24BPP, 301, 170, false},
      {"24-bit, top-down", BMF_24BPP, 1000, 60, true},
      {"1-bit, top-down, narrow rows", BMF_1BPP, 20, 40000, true},
      {"8-bit, rows wider than a buffer", BMF_8BPP, 140000, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pdevtest::EnabledPdev p;
    ASSERT_TRUE(p.ok());
    Bitmaps bitmaps(p.hdev);
    const uint32_t bitsPerPixel = c.format == BMF_24BPP ? 24 : c.format == BMF_8BPP ? 8 : 1;
    const size_t stride = (c.width * bitsPerPixel + 31) / 32 * 4;
    std::vector<uint8_t> pixels(stride * c.height);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 31 + i / 997);
    ddi::BitmapDesc desc;
    desc.size = SIZEL{c.width, c.height};
    desc.format = c.format;
    desc.topDown = c.topDown;
    desc.bits = pixels.data();
    SURFOBJ* so = bitmaps.Make(desc);
    ASSERT_NE(so, nullptr);
    ddi::XlateDesc trivial;
    XLATEOBJ* xlate = ddi::CreateXlate(trivial);
    ASSERT_TRUE(p.StartDoc());
    p.Page([&] { p.printer()->LookupCachedObject(so, xlate, SurfaceRole::Source, 0, nullptr); });
    std::vector<Record> bits = Read(p.EndDoc()).OfType(4);
    ddi::DeleteXlate(xlate);
    ASSERT_EQ(bits.size(), 1u);
    std::vector<uint8_t> expected;
    for (LONG k = 0; k < c.height; ++k) {
      // The bitmap as given is top row first for top-down, bottom row first otherwise.
      const uint8_t* row = pixels.data() + stride * (c.topDown ? c.height - 1 - k : k);
      std::vector<uint8_t> out(row, row + stride);
      if (c.format == BMF_24BPP) {
        std::fill(out.begin(), out.end(), 0);
        for (LONG x = 0; x < c.width; ++x)
          for (int b = 0; b < 3; ++b) out[3 * x + b] = row[3 * x + 2 - b];
      }
      expected.insert(expected.end(), out.begin(), out.end());
    }
    EXPECT_EQ(bits[0].At<uint32_t>(16), expected.size());
    ASSERT_EQ(bits[0].bytes.size(), 20 + expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bits[0].bytes.begin() + 20));
  }
}

TEST_F(RecordStream, AVolatileBitmapIsComparedByItsBits) {
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  Bitmaps bitmaps(p.hdev);
  uint8_t pixels[16] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  ddi::BitmapDesc desc;
  desc.size = SIZEL{2, 2};
  desc.dontCache = true;
  desc.bits = pixels;
  SURFOBJ* so = bitmaps.Make(desc);
  ddi::XlateDesc plain;
  plain.flXlate = 0;  // none of the trivial, table, mono and CMYK bits
  XLATEOBJ* xlate = ddi::CreateXlate(plain);
  ASSERT_TRUE(p.StartDoc());
  std::vector<int32_t> ids;
  auto lookup = [&] { ids.push_back(p.printer()->LookupCachedObject(so, xlate, SurfaceRole::Source, 0, nullptr)); };
  p.Page([&] {
    lookup();  // first sight of the unique value
    lookup();  // a copy of the bits is taken
    lookup();  // the bits are those copied: keyed without translation
    lookup();
    static_cast<uint8_t*>(so->pvBits)[0] ^= 0xFF;  // changed under the same unique value
    lookup();
  });
  std::vector<uint8_t> job = p.EndDoc();
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 1, 2, 2, 3}));
  std::vector<Record> bits = Read(job).OfType(4);
  ASSERT_EQ(bits.size(), 3u);
  EXPECT_NE(bits[2].bytes, bits[0].bytes) << "the changed bits are sent";
  ddi::DeleteXlate(xlate);
}

TEST_F(RecordStream, AJpegSourceGoesAsItsFileBytes) {
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  Bitmaps bitmaps(p.hdev);
  const uint8_t file[] = {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3, 4, 5, 0xFF, 0xD9};
  ddi::BitmapDesc jpeg;
  jpeg.size = SIZEL{16, 8};
  jpeg.format = BMF_JPEG;
  jpeg.bits = file;
  jpeg.byteCount = sizeof file;
  SURFOBJ* so = bitmaps.Make(jpeg);
  ASSERT_NE(so, nullptr);
  ASSERT_TRUE(p.StartDoc());
  p.Page([&] { p.printer()->LookupCachedObject(so, nullptr, SurfaceRole::Source, 0, nullptr); });
  std::vector<Record> bits = Read(p.EndDoc()).OfType(4);
  ASSERT_EQ(bits.size(), 1u);
  EXPECT_EQ(bits[0].At<uint32_t>(16), sizeof file);
  EXPECT_EQ(std::vector<uint8_t>(bits[0].bytes.begin() + 20, bits[0].bytes.end()),
            std::vector<uint8_t>(std::begin(file), std::end(file)));
}

TEST_F(RecordStream, BitmapPalettes) {
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  Bitmaps bitmaps(p.hdev);
  const uint8_t pixels[64] = {};
  ddi::BitmapDesc mono;
  mono.size = SIZEL{8, 2};
  mono.format = BMF_1BPP;
  mono.bits = pixels;
  SURFOBJ* monoSo = bitmaps.Make(mono);
  SURFOBJ* monoDst = bitmaps.Make(mono);
  ddi::BitmapDesc wide;
  wide.size = SIZEL{2, 2};
  wide.format = BMF_16BPP;
  wide.bits = pixels;
  SURFOBJ* wideSo = bitmaps.Make(wide);
  ddi::BitmapDesc quad;
  quad.size = SIZEL{2, 2};
  quad.format = BMF_32BPP;
  quad.stride = 12;
  quad.bits = pixels;
  SURFOBJ* quadSo = bitmaps.Make(quad);

  const ULONG vector[2] = {0x000000, 0xFFFFFF};
  const ULONG dstPalette[3] = {0x111111, 0x222222, 0x333333};
  const ULONG masks[3] = {0xF800, 0x07E0, 0x001F};
  ddi::XlateDesc table;
  table.flXlate = XO_TABLE;
  table.srcType = PAL_INDEXED;
  table.vector = vector;
  table.entries = 2;
  table.dstPalette = dstPalette;
  table.dstCount = 3;
  table.bitfields = masks;
  XLATEOBJ* xlate = ddi::CreateXlate(table);
  ASSERT_TRUE(p.StartDoc());
  p.Page([&] {
    p.printer()->LookupCachedObject(monoSo, xlate, SurfaceRole::Source, 0, nullptr);
    p.printer()->LookupCachedObject(monoDst, xlate, SurfaceRole::Target, 0, nullptr);
    p.printer()->LookupCachedObject(wideSo, xlate, SurfaceRole::Source, 0, nullptr);
    p.printer()->LookupCachedObject(quadSo, nullptr, SurfaceRole::Source, 0, nullptr);
  });
  std::vector<uint8_t> job = p.EndDoc();
  RecordStreamReader reader = Read(job);
  std::vector<Record> heads = reader.OfType(3);
  ASSERT_EQ(heads.size(), 4u);
  struct Expect {
    uint32_t extraBits;
    std::vector<ULONG> palette;
  } expected[3] = {{0, {0x000000, 0xFFFFFF}},
                   {1u << 26, {0x111111, 0x222222, 0x333333}},
                   {1u << 27, {0xF800, 0x07E0, 0x001F}}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Record& h = heads[static_cast<size_t>(i)];
    EXPECT_EQ(h.At<uint32_t>(24) & 0x0C000000u, expected[i].extraBits);
    EXPECT_EQ(h.At<int32_t>(28), 36);
    EXPECT_EQ(h.At<uint32_t>(32), expected[i].palette.size() * 4);
    for (size_t k = 0; k < expected[i].palette.size(); ++k) EXPECT_EQ(h.At<ULONG>(36 + 4 * k), expected[i].palette[k]);
  }
  EXPECT_EQ(heads[3].At<uint32_t>(32), 0u) << "a 32-bit bitmap has no palette";
  const Record quadBits = reader.OfType(4)[3];
  EXPECT_EQ(quadBits.At<uint32_t>(16), 16u) << "32-bit rows are cut to four bytes a pixel";
  ddi::DeleteXlate(xlate);
}

TEST_F(RecordStream, ClipRecordForms) {
  // Rectangle lists need the path form switched off: no GDI mode and no escape permission.
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    WriteField(pd.GetSetupData(), SetupField::PdlCapabilities, uint32_t{0});
    ASSERT_TRUE(pd.SaveSetupData());
  }
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  RECTL one{1, 2, 3, 4};
  RECTL two[2] = {{0, 0, 10, 10}, {20, 0, 30, 10}};
  CLIPOBJ* single = ddi::CreateRectClip(&one, 1, 11);
  CLIPOBJ* pair = ddi::CreateRectClip(two, 2, 12);
  CLIPOBJ* unnamed = ddi::CreateRectClip(&one, 1, 0);
  CLIPOBJ* trivial = ddi::CreateTrivialClip(one);
  ASSERT_TRUE(p.StartDoc());
  std::vector<int32_t> ids;
  p.Page([&] {
    for (CLIPOBJ* c : {single, pair, single, unnamed, unnamed, trivial}) ids.push_back(p.printer()->WriteClipRecord(c));
    ids.push_back(p.printer()->WriteClipRecord(nullptr));
  });
  p.Page([&] { ids.push_back(p.printer()->WriteClipRecord(single)); });
  std::vector<uint8_t> job = p.EndDoc();
  EXPECT_EQ(ids, (std::vector<int32_t>{11, 12, 11, -2, -3, 0, 0, 11}));
  std::vector<Record> clips = Read(job).OfType(6);
  ASSERT_EQ(clips.size(), 5u);
  const Record& s = clips[0];
  EXPECT_EQ(s.Length(), 48u);
  EXPECT_EQ(s.At<int32_t>(16), 1);
  EXPECT_EQ(s.At<int32_t>(28), 4);
  EXPECT_EQ(s.At<uint32_t>(32), 0u);
  EXPECT_EQ(s.At<uint32_t>(40), 512u);
  EXPECT_EQ(s.At<uint32_t>(44), 1u);
  const Record& d = clips[1];
  EXPECT_EQ(d.Length(), 80u);
  EXPECT_EQ(d.At<uint32_t>(32), 32u);
  EXPECT_EQ(d.At<int32_t>(48 + 16), 20) << "second rectangle's left";
  EXPECT_EQ(d.At<int32_t>(24), 30) << "the clip's bounds";
  for (CLIPOBJ* c : {single, pair, unnamed, trivial}) ddi::DeleteClip(c);
}

TEST_F(RecordStream, AComplexClipGoesAsItsPathWhenThePrinterTakesPaths) {
  pdevtest::EnabledPdev p;  // the sample's setup data allows escapes (bit 0)
  ASSERT_TRUE(p.ok());
  PATHOBJ* path = EngCreatePath();
  PATHOBJ_bMoveTo(path, POINTFIX{0, 0});
  POINTFIX line[2] = {{160, 0}, {160, 160}};
  PATHOBJ_bPolyLineTo(path, line, 2);
  POINTFIX curve[3] = {{100, 200}, {50, 200}, {0, 160}};
  PATHOBJ_bPolyBezierTo(path, curve, 3);
  PATHOBJ_bCloseFigure(path);
  CLIPOBJ* clip = ddi::CreatePathClip(path, false, 21);
  ASSERT_TRUE(p.StartDoc());
  p.Page([&] { EXPECT_EQ(p.printer()->WriteClipRecord(clip), 21); });
  std::vector<uint8_t> job = p.EndDoc();
  std::vector<Record> clips = Read(job).OfType(6);
  ASSERT_EQ(clips.size(), 1u);
  const Record& c = clips[0];
  EXPECT_EQ(c.At<uint32_t>(44), 2u);
  EXPECT_GE(c.At<uint32_t>(36), 2u) << "curve count";
  // Walk the entries: {flags, count, points}; the last carries 0x100.
  size_t at = 48;
  std::vector<uint32_t> flags;
  uint32_t points = 0;
  while (at + 8 <= c.bytes.size()) {
    flags.push_back(c.At<uint32_t>(at));
    uint32_t n = c.At<uint32_t>(at + 4);
    points += n;
    at += 8 + 8 * n;
  }
  EXPECT_EQ(at, c.bytes.size());
  EXPECT_EQ(c.At<uint32_t>(32), c.bytes.size() - 48);
  ASSERT_FALSE(flags.empty());
  EXPECT_TRUE(flags.front() & 0x10) << "begins a subpath";
  EXPECT_EQ(flags.back() & 0x1A0u, 0x1A0u) << "ends the subpath, closes the figure, last entry";
  bool beziers = false;
  for (uint32_t f : flags) beziers = beziers || (f & 0x04);
  EXPECT_TRUE(beziers);
  EXPECT_EQ(points, 6u);
  ddi::DeleteClip(clip);
  EngDeletePath(path);
}

TEST_F(RecordStream, FontRecordOfATrueTypeFont) {
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  ddi::FontDesc regular;
  regular.face = u"DejaVu Sans";
  regular.height = 100;
  ddi::FontDesc oblique = regular;
  oblique.face = u"DejaVu Sans Oblique";
  FONTOBJ* fonts[2] = {ddi::CreateTrueTypeFont(regular), ddi::CreateTrueTypeFont(oblique)};
  ASSERT_NE(fonts[0], nullptr);
  ASSERT_TRUE(p.StartDoc());
  p.Page([&] {
    for (FONTOBJ* f : fonts) {
      if (f) {
        EXPECT_TRUE(p.printer()->WriteFontFileRecord(f));
      }
    }
    EXPECT_TRUE(p.printer()->WriteFontFileRecord(fonts[0]));
  });
  std::vector<uint8_t> job = p.EndDoc();
  RecordStreamReader reader = Read(job);
  std::vector<Record> records = reader.OfType(5);
  ASSERT_EQ(records.size(), fonts[1] ? 2u : 1u) << "once per page";
  EXPECT_EQ(reader.OfType(10).size(), fonts[1] ? 3u : 2u);
  for (size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    IFIMETRICS* ifi = FONTOBJ_pifi(fonts[i]);
    SCOPED_TRACE(i);
    EXPECT_EQ(r.At<uint32_t>(12), 3u) << "accelerators without a string";
    EXPECT_EQ(r.At<uint32_t>(16), fonts[i]->iUniq);
    EXPECT_EQ(r.At<uint32_t>(20), 0u);
    XFORML xf{};
    ULONG xformClass = XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(fonts[i]), &xf);
    EXPECT_EQ(xformClass, GX_SCALE) << "notional to device at 100 pixels";
    EXPECT_FLOAT_EQ(r.At<float>(24), xf.eM11);
    EXPECT_FLOAT_EQ(r.At<float>(36), xf.eM22);
    EXPECT_EQ(r.At<int32_t>(48), ifi->fwdUnitsPerEm);
    EXPECT_EQ(r.At<int32_t>(56), ifi->fwdAveCharWidth);
    EXPECT_EQ(r.At<uint32_t>(60), ifi->jWinPitchAndFamily);
    EXPECT_EQ(r.At<uint32_t>(64), ifi->usWinWeight);
    // Style bits from the selection flags: italic, underline, strike-out.
    uint32_t style = ((ifi->fsSelection & FM_SEL_ITALIC) ? 0x10u : 0) | ((ifi->fsSelection & FM_SEL_UNDERSCORE) ? 0x20u : 0) |
                     ((ifi->fsSelection & FM_SEL_STRIKEOUT) ? 0x40u : 0);
    EXPECT_EQ(r.At<uint32_t>(72), 0x4u | 0x8u | 0x800u | style) << "device destination, TrueType, scaled";
    EXPECT_EQ(r.TextAt(r.At<uint32_t>(76)), u"DejaVu Sans");
    EXPECT_NE(r.At<uint32_t>(84), 0u) << "face name";
  }
  EXPECT_EQ(records[0].At<uint32_t>(72) & 0x10u, 0u) << "a regular TrueType font is not italic";
  if (fonts[1]) {
    EXPECT_EQ(records[1].At<uint32_t>(72) & 0x10u, 0x10u) << "the oblique face is";
  }
  for (FONTOBJ* f : fonts)
    if (f) ddi::DeleteFontObj(f);
}

TEST_F(RecordStream, BrushValues) {
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  BRUSHOBJ* solid = ddi::CreateSolidBrushObj(0x123456);
  EXPECT_EQ(GetBrushId(p.printer(), solid), 0x123456u);
  EXPECT_EQ(GetBrushId(p.printer(), nullptr), 0u);
  BRUSHOBJ held{};
  held.iSolidColor = 0xFFFFFFFF;
  uint32_t realisation[6] = {0x01000007};
  held.pvRbrush = realisation;
  EXPECT_EQ(GetBrushId(p.printer(), &held), 0x01000007u) << "the id stored in the realisation";
  BRUSHOBJ other{};
  other.iSolidColor = 0xFFFFFFF0;
  EXPECT_EQ(GetBrushId(p.printer(), &other), 0xFFFFFFFEu) << "only a non-solid brush is realised";
  ddi::DeleteBrushObj(solid);
}

TEST_F(RecordStream, ResetMovesTheJobToTheNewPdev) {
  pdevtest::EnabledPdev first;
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(first.StartDoc(u"Moved"));
  first.Page([] {});
  {
    pdevtest::EnabledPdev second;
    ASSERT_TRUE(second.ok());
    ASSERT_TRUE(DrvResetPDEV(first.pdev, second.pdev));
    EXPECT_EQ(first.printer()->GetJob(), nullptr);
    EXPECT_NE(second.printer()->GetJob(), nullptr);
    ASSERT_TRUE(DrvStartDoc(second.surface, const_cast<LPWSTR>(u"Moved"), first.jobId));
    second.Page([] {});
    DrvEndDoc(second.surface, 0);
  }
  EndDocPrinter(first.printerHandle);
  std::string bytes = zotest::ReadHostFile(first.outputFile);
  RecordStreamReader reader;
  ASSERT_TRUE(reader.FromStream(bytes)) << reader.Error();
  EXPECT_EQ(reader.Types(), (std::vector<uint8_t>{1, 1})) << "a new document record with the new DEVMODE";
}

// Records the old PDEV still buffers when the PDEV is replaced (an escape between the page's
// end and ResetDC) reach the job ahead of the new document record.
TEST_F(RecordStream, ResetKeepsTheOldPdevsBufferedRecords) {
  pdevtest::EnabledPdev first;
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(first.StartDoc(u"Moved"));
  first.Page([] {});
  DrvEscape(first.surface, 4096, 0, nullptr, 0, nullptr);  // BEGIN_PATH: one escape-data record
  ASSERT_GT(first.printer()->GetUsedBytes(), 0u) << "the record is still in the old PDEV's buffer";
  {
    pdevtest::EnabledPdev second;
    ASSERT_TRUE(second.ok());
    ASSERT_TRUE(DrvResetPDEV(first.pdev, second.pdev));
    EXPECT_EQ(first.printer()->GetUsedBytes(), 0u);
    ASSERT_TRUE(DrvStartDoc(second.surface, const_cast<LPWSTR>(u"Moved"), first.jobId));
    second.Page([] {});
    DrvEndDoc(second.surface, 0);
  }
  EndDocPrinter(first.printerHandle);
  RecordStreamReader reader;
  ASSERT_TRUE(reader.FromStream(zotest::ReadHostFile(first.outputFile))) << reader.Error();
  EXPECT_EQ(reader.Types(), (std::vector<uint8_t>{1, 9, 1}));
}

TEST_F(RecordStream, APageWhoseOutputDoesNotReachTheSpoolerEndsTheJob) {
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(p.StartDoc());
  EXPECT_TRUE(DrvStartPage(p.surface));
  EXPECT_TRUE(DrvSendPage(p.surface)) << "nothing to write";
  EXPECT_TRUE(DrvStartPage(p.surface));
  EndDocPrinter(p.printerHandle);  // the spooler's document is gone
  const uint8_t output[] = {1, 2, 3};
  EXPECT_EQ(p.printer()->GetJob()->Write(output, sizeof output), 1) << "buffered";
  EXPECT_EQ(p.printer()->GetJob()->Flush(), 0) << "the spooler refuses it";
  SetLastError(0);
  EXPECT_FALSE(DrvSendPage(p.surface));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SPL_NO_STARTDOC)) << "the spooler's cause reaches the application";
  DrvEndDoc(p.surface, 0);
}

TEST_F(RecordStream, ColourTranslationRecord) {
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  const ULONG vector[3] = {0x0000FF, 0x00FF00, 0xFF0000};
  ddi::XlateDesc table;
  table.flXlate = XO_TABLE;
  table.srcType = PAL_INDEXED;
  table.vector = vector;
  table.entries = 3;
  XLATEOBJ* xlate = ddi::CreateXlate(table);
  ddi::XlateDesc trivialDesc;
  XLATEOBJ* trivial = ddi::CreateXlate(trivialDesc);
  ASSERT_TRUE(p.StartDoc());
  p.Page([&] {
    p.printer()->WriteColorTableRecord(xlate, 5);
    p.printer()->WriteColorTableRecord(trivial, 6);
    p.printer()->WriteColorTableRecord(nullptr, 7);
  });
  std::vector<Record> records = Read(p.EndDoc()).OfType(8);
  ASSERT_EQ(records.size(), 1u) << "nothing for a trivial translation";
  const Record& r = records[0];
  EXPECT_EQ(r.Length(), 24u + 12u);
  EXPECT_EQ(r.At<int32_t>(12), 5);
  EXPECT_EQ(r.At<uint32_t>(16), XO_TABLE);
  EXPECT_EQ(r.At<uint16_t>(20), 3);
  EXPECT_EQ(r.At<uint16_t>(22), 0);
  EXPECT_EQ(r.At<uint32_t>(32), 0xFF0000u);
  ddi::DeleteXlate(xlate);
  ddi::DeleteXlate(trivial);
}

// Glyph handles (FO_HGLYPHS) for a job whose document name names the word processor,
// glyph bits otherwise and without a job.
TEST_F(RecordStream, GlyphModeFollowsTheDocumentName) {
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(DrvGetGlyphMode(reinterpret_cast<DHPDEV>(p.printer()), nullptr), FO_GLYPHBITS);
  ASSERT_TRUE(p.StartDoc(u"MICROSOFT Word - Letter.docx"));
  EXPECT_TRUE(p.printer()->GetGlyphMode());
  EXPECT_EQ(DrvGetGlyphMode(reinterpret_cast<DHPDEV>(p.printer()), nullptr), FO_HGLYPHS);
  p.EndDoc();
  ASSERT_TRUE(p.StartDoc(u"Letter.txt"));
  EXPECT_FALSE(p.printer()->GetGlyphMode());
  EXPECT_EQ(DrvGetGlyphMode(reinterpret_cast<DHPDEV>(p.printer()), nullptr), FO_GLYPHBITS);
  p.EndDoc();
}

}  // namespace
