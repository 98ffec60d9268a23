// The walk over record buffers: records in place, fill bytes, records split over buffers and
// collected once, bitmap bits streamed over many buffers, broken heads, the document-only
// mode and types without a handler. Records are made by the small builders, and one stream
// comes from a real PDEV.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EnabledPdev.h"
#include "RecordBuilders.h"
#include "RecordStreamReader.h"
#include "job/ObjBitmap.h"
#include "job/PrintJob.h"
#include "userdriver/UserDriver.h"

namespace {

using recordbuild::Bytes;

struct Walk {
  CUserDriver driver;
  CPrintJob job{nullptr, 2, nullptr};

  bool Run(Bytes buffer, bool documentOnly = false) {
    uint32_t consumed = 0xFFFFFFFF;
    const bool ok = driver.DispatchRecords(&job, buffer.data(), static_cast<uint32_t>(buffer.size()), &consumed,
                                           documentOnly);
    EXPECT_EQ(consumed, buffer.size());
    return ok;
  }
  uint32_t Pending() { return job.GetAssemblyState()->pendingType; }
  // The data of property id, empty when the list has none.
  Bytes Property(uint32_t id) {
    Bytes out(job.GetPropertyList()->GetLength(id));
    job.GetPropertyList()->GetEntry(id, out.data());
    return out;
  }
};

Bytes Slice(const Bytes& b, size_t from, size_t to) { return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(to)); }

TEST(RecordDispatch, WholeRecordsAreHandledInPlaceUpToFillBytesOrTheBufferEnd) {
  Walk w;
  EXPECT_TRUE(w.Run({})) << "an empty buffer";
  EXPECT_EQ(w.job.GetAssemblyState()->buffer, nullptr);

  // A record of 29 bytes, then three fill bytes: the walk ends at the fill.
  Bytes odd = recordbuild::PropertyRecord(2, {1, 2, 3, 4, 5});
  ASSERT_EQ(odd.size() % 4, 1u);
  Bytes buffer = odd;
  buffer.resize(buffer.size() + 3, 0);
  EXPECT_TRUE(w.Run(buffer));
  EXPECT_EQ(w.Property(2), (Bytes{1, 2, 3, 4, 5}));

  // Two records, the second ending exactly at the buffer's end.
  EXPECT_TRUE(w.Run(recordbuild::Buffer({recordbuild::PropertyRecord(3, {9}), recordbuild::PropertyRecord(4, {7, 7, 7})})));
  EXPECT_EQ(w.Property(4), (Bytes{7, 7, 7})) << "each record rebuilds the list";
  EXPECT_TRUE(w.Property(3).empty());
  EXPECT_EQ(w.Pending(), 0u);
  EXPECT_EQ(w.job.GetAssemblyState()->buffer, nullptr) << "no copy for records that lie in one buffer";
}

TEST(RecordDispatch, ARecordSplitOverThreeBuffersIsHandledOnceWhenItsLastByteArrives) {
  Walk w;
  // The property's data holds a whole property record: taken as a record it would set id 9.
  Bytes data = recordbuild::Pattern(9000);
  const Bytes decoy = recordbuild::PropertyRecord(9, {1});
  std::copy(decoy.begin(), decoy.end(), data.begin() + 4000);
  const Bytes split = recordbuild::PropertyRecord(2, data);
  const Bytes after = recordbuild::Record(static_cast<RecordType>(15), rechead::kSize, {1, 2, 3, 4});

  EXPECT_TRUE(w.Run(Slice(split, 0, 3000)));
  EXPECT_EQ(w.Pending(), 11u);
  EXPECT_EQ(w.job.GetAssemblyState()->capacity, split.size() + 2048);
  EXPECT_EQ(w.job.GetAssemblyState()->assembled, 3000u);

  // The middle buffer starts with the decoy's position well inside it.
  EXPECT_TRUE(w.Run(Slice(split, 3000, 6000)));
  EXPECT_EQ(w.Pending(), 11u);
  EXPECT_TRUE(w.Property(9).empty()) << "the middle buffer is only collected";
  EXPECT_TRUE(w.Property(2).empty());

  Bytes last = Slice(split, 6000, split.size());
  while (last.size() % 4) last.push_back(0);
  Bytes third = last;
  third.insert(third.end(), after.begin(), after.end());
  EXPECT_TRUE(w.Run(third)) << "the walk goes on behind the completed record";
  EXPECT_EQ(w.Property(2), data);
  EXPECT_TRUE(w.Property(9).empty());
  EXPECT_EQ(w.Pending(), 0u);
  EXPECT_EQ(w.job.GetAssemblyState()->buffer, nullptr) << "freed once the record was handled";
  EXPECT_EQ(w.job.GetAssemblyState()->capacity, 0u);
}

TEST(RecordDispatch, OneMegabyteOfBitsOverNineBuffersGoesStraightIntoTheBitmap) {
  Walk w;
  constexpr uint32_t kSide = 1024;  // 8 bits a pixel: 1 MB of image
  const Bytes bits = recordbuild::Pattern(kSide * kSide, 3);
  Bytes stream = recordbuild::Buffer({recordbuild::BitmapHead(7, kSide, kSide, 3), recordbuild::BitsRecord(7, bits)});
  std::vector<Bytes> buffers;
  for (size_t at = 0; at < stream.size(); at += kRecordBufferSize)
    buffers.push_back(Slice(stream, at, std::min<size_t>(stream.size(), at + kRecordBufferSize)));
  ASSERT_EQ(buffers.size(), 9u);

  for (size_t i = 0; i < buffers.size(); ++i) {
    EXPECT_TRUE(w.Run(buffers[i])) << "buffer " << i;
    const bool last = i + 1 == buffers.size();
    EXPECT_EQ(w.Pending(), last ? 0u : 4u) << "buffer " << i;
    if (!last) {
      EXPECT_LT(w.job.GetBitsTransfer()->received, bits.size());
    }
    EXPECT_EQ(w.job.GetAssemblyState()->buffer, nullptr) << "bits are never assembled";
  }
  EXPECT_EQ(w.job.GetBitsTransfer()->bitmap, nullptr) << "the transfer state is cleared at its end";
  auto* bitmap = static_cast<CObjBitmap*>(w.job.FindBitmap(7));
  ASSERT_NE(bitmap, nullptr);
  ASSERT_NE(bitmap->GetBits(), nullptr);
  EXPECT_TRUE(std::equal(bits.begin(), bits.end(), bitmap->GetBits()));
}

TEST(RecordDispatch, ABrokenHeadEndsTheWalkAndLeavesNothingPending) {
  Walk w;
  Bytes bad = recordbuild::PropertyRecord(2, {1});
  bad[0] ^= 0xFF;
  EXPECT_FALSE(w.Run(bad));
  EXPECT_EQ(w.Pending(), 0u);

  // A head whose length is shorter than a head, and a head cut by the buffer's end.
  Bytes shortHead = recordbuild::PropertyRecord(2, {1});
  WriteField(shortHead.data(), rechead::Length, uint32_t{8});
  shortHead[8] = 2;  // a type without a handler: only the length decides
  EXPECT_FALSE(w.Run(shortHead));
  EXPECT_FALSE(w.Run(Slice(recordbuild::PropertyRecord(2, {1}), 0, 8)));

  // A record that claims more bytes than can be collected is not collected.
  Bytes endless = recordbuild::PropertyRecord(2, {1});
  WriteField(endless.data(), rechead::Length, uint32_t{0xFFFFFFF0});
  EXPECT_FALSE(w.Run(endless));
  EXPECT_EQ(w.Pending(), 0u);
  EXPECT_EQ(w.job.GetAssemblyState()->buffer, nullptr);
}

// No writer makes a record beyond kLargestRecord: a head claiming more (about 4 GB from a
// damaged stream or spool file, or one byte beyond) is refused before anything is reserved,
// whatever handler collects it.
TEST(RecordDispatch, AHeadClaimingMoreThanTheLargestRecordIsRefusedUnreserved) {
  const Bytes kinds[] = {recordbuild::PropertyRecord(2, {1}), recordbuild::FontFileRecord(5, {1, 2, 3, 4}),
                         recordbuild::Record(RecordType::FillPath, 64), recordbuild::ColorTableRecord(3, {0, 0, 0, 0})};
  for (const Bytes& kind : kinds) {
    for (uint32_t claimed : {uint32_t{0xF0000000}, kLargestRecord + 1}) {
      SCOPED_TRACE(std::to_string(kind[8]) + " claiming " + std::to_string(claimed));
      Walk w;
      Bytes head = kind;
      WriteField(head.data(), rechead::Length, claimed);
      EXPECT_FALSE(w.Run(head));
      EXPECT_EQ(w.Pending(), 0u);
      EXPECT_EQ(w.job.GetAssemblyState()->buffer, nullptr);
      EXPECT_EQ(w.job.GetAssemblyState()->capacity, 0u);
    }
  }
  CPrintJob job(nullptr, 2, nullptr);
  EXPECT_EQ(job.GetAssemblyBuffer(kLargestRecord + 1), nullptr);
  EXPECT_EQ(job.GetAssemblyState()->capacity, 0u);
}

TEST(RecordDispatch, DocumentOnlyModeLeavesEveryOtherRecordUnread) {
  Walk w;
  EXPECT_TRUE(w.Run(recordbuild::Buffer({recordbuild::PropertyRecord(2, {1}), recordbuild::PropertyRecord(3, {1})}), true));
  EXPECT_TRUE(w.Property(2).empty());
  EXPECT_TRUE(w.Property(3).empty());

  // A split record of another type stays pending through a document-only walk.
  const Bytes split = recordbuild::PropertyRecord(2, recordbuild::Pattern(500));
  EXPECT_TRUE(w.Run(Slice(split, 0, 100)));
  EXPECT_TRUE(w.Run(Slice(split, 100, split.size()), true));
  EXPECT_EQ(w.Pending(), 11u);
  EXPECT_TRUE(w.Run(Slice(split, 100, split.size())));
  EXPECT_EQ(w.Property(2).size(), 500u);
}

TEST(RecordDispatch, TypesWithoutAHandlerArePassedOverByTheirLength) {
  Walk w;
  Bytes unknown = recordbuild::Record(static_cast<RecordType>(15), rechead::kSize, recordbuild::Pattern(40));
  EXPECT_TRUE(w.Run(recordbuild::Buffer({unknown, recordbuild::PropertyRecord(2, {6})})));
  EXPECT_EQ(w.Property(2), (Bytes{6}));

  // One that runs past the buffer's end: the next buffer starts with its rest, which is
  // passed over before the next head is read.
  Bytes longUnknown = recordbuild::Record(static_cast<RecordType>(2), rechead::kSize, recordbuild::Pattern(301));
  Bytes stream = recordbuild::Buffer({longUnknown, recordbuild::PropertyRecord(3, {8})});
  EXPECT_TRUE(w.Run(Slice(stream, 0, 200)));
  EXPECT_EQ(w.Pending(), 0u) << "not pending: no handler collects it";
  EXPECT_TRUE(w.Run(Slice(stream, 200, stream.size())));
  EXPECT_EQ(w.Property(3), (Bytes{8}));
}

// A real stream: the PDEV sends a property list larger than two buffers with the page; the
// buffers after the document's own are walked and the list arrives whole.
TEST(RecordDispatch, APdevStreamWithARecordOverThreeBuffersArrivesWhole) {
  testmachine::Make(pdevtest::PdevPrinter("M420DN"));
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(p.StartDoc());
  const Bytes data = recordbuild::Pattern(300000, 5);
  p.printer()->SetProperty(2, data.data(), static_cast<uint32_t>(data.size()));
  DrvStartPage(p.surface);
  DrvSendPage(p.surface);
  const Bytes job = p.EndDoc();
  const DEVMODEW* dm = p.printer()->GetDevMode();
  const size_t documentBuffer = docrec::kSize + dm->dmSize + dm->dmDriverExtra;
  ASSERT_GT(job.size(), documentBuffer + 2 * kRecordBufferSize);

  Walk w;
  size_t at = documentBuffer;
  int walked = 0;
  while (at < job.size()) {
    const size_t end = std::min(job.size(), at + kRecordBufferSize);
    EXPECT_TRUE(w.Run(Slice(job, at, end))) << "buffer at " << at;
    at = end;
    ++walked;
  }
  EXPECT_EQ(walked, 3);
  EXPECT_EQ(w.Pending(), 0u);
  EXPECT_EQ(w.Property(2), data);
}

TEST(RecordAssembly, TheBufferGrowsOnceToTheNeedWithRoomToSpare) {
  CPrintJob job(nullptr, 2, nullptr);
  uint8_t* small = job.GetAssemblyBuffer(100);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(job.GetAssemblyState()->capacity, 4096u) << "at least 4096";
  EXPECT_EQ(job.GetAssemblyBuffer(4096), small) << "a need within the capacity keeps the block";
  EXPECT_EQ(job.GetAssemblyBuffer(0), small);
  ASSERT_NE(job.GetAssemblyBuffer(5000), nullptr);
  EXPECT_EQ(job.GetAssemblyState()->capacity, 7048u) << "need plus 2048";
  EXPECT_EQ(job.GetAssemblyBuffer(UINT32_MAX - 100), nullptr);
  EXPECT_EQ(job.GetAssemblyState()->capacity, 0u);
  job.ResetRecordAssembly();
  EXPECT_EQ(job.GetAssemblyState()->buffer, nullptr);
}

TEST(RecordAssembly, BitsTransferKeepsTheBitsTypePendingUntilTheTotalHasArrived) {
  CUserDriver driver;
  CPrintJob job(nullptr, 2, nullptr);
  BitsTransferState* state = job.GetBitsTransfer();
  *state = BitsTransferState{nullptr, 100, 40};
  driver.UpdateBitsTransfer(&job, state);
  EXPECT_EQ(job.GetAssemblyState()->pendingType, 4u);
  state->received = 100;
  driver.UpdateBitsTransfer(&job, state);
  EXPECT_EQ(job.GetAssemblyState()->pendingType, 0u);
  EXPECT_EQ(state->total, 0u);
  driver.UpdateBitsTransfer(nullptr, state);
  driver.UpdateBitsTransfer(&job, nullptr);
}

}  // namespace
