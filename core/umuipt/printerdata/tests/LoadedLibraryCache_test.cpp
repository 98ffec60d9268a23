#include "printerdata/LoadedLibraryCache.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "zotest.h"

namespace {

class LoadedLibraryCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log = zotest::TempDir() + "/cache-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
    setenv("ZO_CACHETEST_LOG", log.c_str(), 1);
    SetDllDirectoryA(ZO_TEST_MODULE_DIR);
  }
  void TearDown() override { SetDllDirectoryA(nullptr); }
  std::string Log() { return zotest::ReadHostFile(log); }
  std::string log;
};

TEST_F(LoadedLibraryCacheTest, LoadsOncePerNameWithoutCase) {
  CLoadedLibraryCache cache;
  EXPECT_EQ(cache.Load("ZCTESTA.dll"), nullptr) << "not ready before attach";
  cache.Initialize();
  HMODULE a = cache.Load("ZCTESTA.dll");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(cache.Load("zctesta.DLL"), a);
  EXPECT_EQ(Log(), "A attach\n");
  ASSERT_NE(cache.Find("ZcTestA.dll"), nullptr);
  EXPECT_STREQ(cache.Find("ZcTestA.dll")->szFileName, "ZCTESTA.dll") << "the first caller's spelling";

  // A full path is another name: a second entry, holding its own reference.
  std::string full = std::string(ZO_TEST_MODULE_DIR) + "/ZCTESTA.dll";
  EXPECT_EQ(cache.Load(full.c_str()), a);
  EXPECT_NE(cache.Find(full.c_str()), cache.Find("ZCTESTA.dll"));

  EXPECT_EQ(cache.Load("NoSuchLibrary.dll"), nullptr);
  EXPECT_EQ(cache.Load("NoSuchLibrary.dll"), nullptr);
  EXPECT_EQ(cache.Find("NoSuchLibrary.dll"), nullptr) << "a failed load records nothing";
  EXPECT_EQ(cache.Load(std::string(300, 'x').c_str()), nullptr) << "a name longer than an entry";

  cache.FreeAll();
  EXPECT_EQ(Log(), "A attach\nA detach\n") << "both references freed, the library detached once";
  EXPECT_EQ(cache.Load("ZCTESTA.dll"), nullptr) << "not ready after detach";
}

TEST_F(LoadedLibraryCacheTest, FreesInLoadOrder) {
  CLoadedLibraryCache cache;
  cache.Initialize();
  ASSERT_NE(cache.Load("ZCTESTB.dll"), nullptr);
  ASSERT_NE(cache.Load("ZCTESTA.dll"), nullptr);
  cache.FreeAll();
  EXPECT_EQ(Log(), "B attach\nA attach\nB detach\nA detach\n");
  cache.FreeAll();  // a second detach does nothing
  EXPECT_EQ(Log(), "B attach\nA attach\nB detach\nA detach\n");
}

TEST_F(LoadedLibraryCacheTest, ThreadsRacingOnOneNameShareOneEntry) {
  CLoadedLibraryCache cache;
  cache.Initialize();
  std::vector<HMODULE> got(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] { got[t] = cache.Load(t % 2 ? "ZCTESTB.dll" : "zctestb.dll"); });
  for (auto& th : threads) th.join();
  for (HMODULE m : got) EXPECT_EQ(m, got[0]);
  cache.FreeAll();
  EXPECT_EQ(Log(), "B attach\nB detach\n");
}

TEST_F(LoadedLibraryCacheTest, LibraryEntryPointOwnsTheCache) {
  // The user-interface library readies its cache at attach and empties it at detach.
  SetDllDirectoryA(zotest::DriverBuildDir().c_str());
  HMODULE ui = LoadLibraryA("VZUUQX64.dll");
  ASSERT_NE(ui, nullptr);
  EXPECT_TRUE(FreeLibrary(ui));
}

}  // namespace

namespace {

TEST(UserInterfaceLibrary, CarriesTheDriverVersion) {
  std::string path = zotest::DriverBuildDir() + "/VZUUQX64.dll";
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  std::string version = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                        std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                        std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                        std::to_string(LOWORD(fixed->dwFileVersionLS));
  EXPECT_EQ(version, ZO_DRIVER_VERSION_FOR_TEST);
  char* name = nullptr;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\StringFileInfo\\040904b0\\OriginalFilename",
                             reinterpret_cast<void**>(&name), &length));
  EXPECT_STREQ(name, "VZUUQX64.dll");
}

}  // namespace
