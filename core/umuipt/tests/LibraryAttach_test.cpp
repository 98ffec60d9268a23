#include "LibraryAttach.h"

#include <gtest/gtest.h>

#include <vector>

#include "PrinterDataCache.h"
#include "testmachine.h"
#include "UiEntryPoints.h"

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

namespace {

// The library as the printing system loads it: by file name from the driver directory, its
// entry point run, its exports found by name.
TEST(LibraryAttach, LoadsWithItsExports) {
  std::string dir = testmachine::Make();
  testmachine::AddPrinter(dir, "Office");
  HMODULE library = LoadLibraryW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZUUQX64.dll");
  ASSERT_NE(library, nullptr);
  for (const char* name :
       {"DllMain", "DrvConvertDevMode", "DevQueryPrintEx", "DrvDocumentPropertySheets", "DrvPrinterEvent",
        "DrvUpgradePrinter"})
    EXPECT_NE(GetProcAddress(library, name), nullptr) << name;
  using SheetsFn = LONG(WINAPI*)(PPROPSHEETUI_INFO, LPARAM);
  auto sheets = reinterpret_cast<SheetsFn>(GetProcAddress(library, "DrvDocumentPropertySheets"));
  ASSERT_NE(sheets, nullptr);
  std::u16string name = u"Office";
  DOCUMENTPROPERTYHEADER header = {};
  header.cbSize = sizeof header;
  header.pszPrinterName = name.data();
  EXPECT_EQ(sheets(nullptr, reinterpret_cast<LPARAM>(&header)), 9436);
  EXPECT_EQ(header.cbOut, 9436u);
  EXPECT_TRUE(FreeLibrary(library));
}

}  // namespace
