// The images a document keeps in the printer: found again by their data and form, numbered in
// the order they were kept, held to the budget, and forgotten with the document's save.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ZpdlImageStore.h"

namespace {

using zpdl::ImageStore;

std::vector<uint8_t> Data(size_t n, uint8_t seed) {
  std::vector<uint8_t> data(n);
  for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(seed + i * 7);
  return data;
}

TEST(ZpdlImageStore, KeepsDataOnceByTheirBytesAndForm) {
  ImageStore store;
  const std::vector<uint8_t> a = Data(ImageStore::kSmallest, 1), b = Data(ImageStore::kSmallest, 2);
  EXPECT_EQ(store.Find(a, false), std::nullopt);
  EXPECT_EQ(store.Add(a, false), 0);
  EXPECT_EQ(store.Add(b, false), 1);
  EXPECT_EQ(store.Find(a, false), 0);
  EXPECT_EQ(store.Find(b, false), 1);
  // The same bytes as DCT data are other data; a byte more is other data.
  EXPECT_EQ(store.Find(a, true), std::nullopt);
  std::vector<uint8_t> longer = a;
  longer.push_back(0);
  EXPECT_EQ(store.Find(longer, false), std::nullopt);
  // Too small to keep.
  EXPECT_EQ(store.Add(Data(ImageStore::kSmallest - 1, 3), false), std::nullopt);
  EXPECT_EQ(store.KeptBytes(), 2 * ImageStore::kSmallest);
  store.Clear();
  EXPECT_EQ(store.Find(a, false), std::nullopt);
  EXPECT_EQ(store.KeptBytes(), 0u);
  EXPECT_EQ(store.Add(b, false), 0);
}

TEST(ZpdlImageStore, DataPastTheBudgetAreNotKept) {
  ImageStore store;
  const size_t piece = ImageStore::kBudget / 4;
  for (uint8_t i = 0; i < 4; ++i) EXPECT_EQ(store.Add(Data(piece, i), false), i);
  EXPECT_EQ(store.KeptBytes(), ImageStore::kBudget);
  EXPECT_EQ(store.Add(Data(ImageStore::kSmallest, 9), false), std::nullopt);
  // What is kept is still found.
  EXPECT_EQ(store.Find(Data(piece, 3), false), 3);
}

}  // namespace
