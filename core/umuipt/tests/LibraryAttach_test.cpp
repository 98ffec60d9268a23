#include "LibraryAttach.h"

#include <gtest/gtest.h>

#include <vector>

#include "PrinterDataCache.h"

namespace {

// The library does not load when the process has no thread-local slot left, and loads again
// once one is free; detach releases the slot with the calling thread's cache.
TEST(LibraryAttach, NeedsAThreadLocalSlot) {
  LibraryProcessDetach();
  std::vector<DWORD> taken;
  for (DWORD slot = TlsAlloc(); slot != TLS_OUT_OF_INDEXES; slot = TlsAlloc()) taken.push_back(slot);
  EXPECT_FALSE(LibraryProcessAttach(nullptr));
  EXPECT_EQ(GetPrinterDataCache(), nullptr);
  for (DWORD slot : taken) TlsFree(slot);

  HINSTANCE self = GetModuleHandleW(nullptr);
  ASSERT_TRUE(LibraryProcessAttach(self));
  EXPECT_EQ(GetLibraryModule(), self);
  ASSERT_NE(GetPrinterDataCache(), nullptr);
  LibraryProcessDetach();
  ASSERT_TRUE(LibraryProcessAttach(self));
  EXPECT_EQ(GetPrinterDataCache()->GetCount(), 0);
}

TEST(LibraryAttach, TheTwoLocksAreDistinctAndReentrant) {
  ASSERT_NE(GetUpgradeLock(), GetRegistrationLock());
  CriticalSectionScope outer(GetRegistrationLock());
  CriticalSectionScope inner(GetRegistrationLock());
}

}  // namespace
