// The built rendering library as GDI loads it: by file name from the driver directory, with
// its three exports and its entry point.
#include <gtest/gtest.h>

#include <windows.h>

#include "win/winddi.h"
#include "zotest.h"

namespace {

TEST(RenderingLibrary, ExportsTheDriverEntryPoints) {
  SetDllDirectoryA(zotest::DriverBuildDir().c_str());
  HMODULE library = LoadLibraryA("VZUCQX64.dll");
  ASSERT_NE(library, nullptr);
  auto query = reinterpret_cast<PFN_DrvQueryDriverInfo>(GetProcAddress(library, "DrvQueryDriverInfo"));
  auto enable = reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(library, "DrvEnableDriver"));
  auto disable = reinterpret_cast<PFN_DrvDisableDriver>(GetProcAddress(library, "DrvDisableDriver"));
  ASSERT_NE(query, nullptr);
  ASSERT_NE(enable, nullptr);
  ASSERT_NE(disable, nullptr);
  EXPECT_NE(GetProcAddress(library, "DllMain"), nullptr);
  EXPECT_EQ(GetProcAddress(library, "DrvEnablePDEV"), nullptr) << "hooks are reached through the table only";

  DWORD mode = 0, needed = 0;
  EXPECT_TRUE(query(DRVQUERY_USERMODE, &mode, sizeof mode, &needed));
  EXPECT_EQ(mode, 1u);
  DRVENABLEDATA ded{};
  ASSERT_TRUE(enable(DDI_DRIVER_VERSION_NT5_01_SP1, sizeof ded, &ded));
  EXPECT_EQ(ded.iDriverVersion, 0x00030101u);
  ASSERT_EQ(ded.c, 31u);
  const ULONG indexes[31] = {0, 1, 2, 3, 4, 7, 23, 35, 33, 32, 34, 24, 25, 18, 20, 69,
                             19, 17, 14, 15, 16, 31, 76, 27, 28, 12, 37, 47, 26, 53, 43};
  for (ULONG i = 0; i < 31; ++i) {
    EXPECT_EQ(ded.pdrvfn[i].iFunc, indexes[i]) << "row " << i;
    EXPECT_NE(ded.pdrvfn[i].pfn, nullptr) << "row " << i;
  }
  disable();
  EXPECT_TRUE(FreeLibrary(library));
}

}  // namespace
