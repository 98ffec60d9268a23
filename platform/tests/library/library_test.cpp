#include <gtest/gtest.h>
#include <dlfcn.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <windows.h>

#include "platform/settings.h"
#include "zotest.h"

namespace {

namespace fs = std::filesystem;

const std::string kModules = ZO_TEST_MODULE_DIR;
const std::u16string kDriverDir = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";

std::string DriverHostDir() { return platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3"; }

template <class T>
T Export(HMODULE m, const char* name) {
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(m, name)));
}

std::u16string ModuleFileName(HMODULE m) {
  WCHAR buf[MAX_PATH * 4];
  DWORD n = GetModuleFileNameW(m, buf, MAX_PATH * 4);
  return std::u16string(buf, n);
}

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }
// A host path outside the Windows root as Windows code sees it: drive Z: is the host's "/".
std::u16string HostAsWindows(const std::string& s) {
  std::u16string w = u"Z:" + Wide(s);
  for (auto& c : w)
    if (c == u'/') c = u'\\';
  return w;
}

// Each test watches the DllMain calls of the test libraries through a log file of its own.
class Library : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = zotest::TempDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
    setenv("ZO_TESTMOD_LOG", log_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ZO_TESTMOD_LOG");
    SetDllDirectoryW(nullptr);
  }
  std::string Log() const { return zotest::ReadHostFile(log_); }

  std::string log_;
};

TEST_F(Library, BareNameFromDllDirectorySharesOneModuleAndRunsDllMainOnce) {
  ASSERT_TRUE(SetDllDirectoryA(kModules.c_str()));
  HMODULE first = LoadLibraryW(u"zotestmod.DLL");
  ASSERT_NE(first, nullptr) << GetLastError();
  HMODULE second = LoadLibraryA("ZOTESTMOD");  // ".dll" is implied
  EXPECT_EQ(second, first);

  EXPECT_EQ(*Export<LONG*>(first, "g_attachCount"), 1);
  EXPECT_EQ(*Export<LONG*>(first, "g_detachCount"), 0);
  EXPECT_EQ(*Export<HINSTANCE*>(first, "g_instance"), first);
  auto add = Export<int (*)(int, int)>(first, "TestModAdd");
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);
  EXPECT_EQ(Export<HMODULE (*)()>(first, "TestModSelf")(), first);
  EXPECT_EQ(ModuleFileName(first), HostAsWindows(kModules + "/ZoTestMod.dll"));
  EXPECT_EQ(GetModuleHandleW(u"ZOTESTMOD.dll"), first);
  EXPECT_EQ(GetModuleHandleA("zotestmod"), first);

  // FROM_ADDRESS without UNCHANGED_REFCOUNT holds the library once more.
  HMODULE byAddress = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(add), &byAddress));
  EXPECT_EQ(byAddress, first);

  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(GetModuleHandleW(u"ZoTestMod.dll"), first);
  EXPECT_EQ(Log(), "attach\n");
  EXPECT_TRUE(FreeLibrary(byAddress));
  EXPECT_EQ(Log(), "attach\ndetach\n");
  EXPECT_EQ(GetModuleHandleW(u"ZoTestMod.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_FALSE(FreeLibrary(first));
}

TEST_F(Library, WindowsPathAndBareNameFindTheDriverDirectory) {
  fs::create_directories(DriverHostDir());
  zotest::ReplaceWithCopy(kModules + "/ZoTestMod.dll", DriverHostDir() + "/ZoTestMod.dll");

  HMODULE byPath = LoadLibraryW(u"c:\\WINDOWS\\system32\\Spool\\DRIVERS\\x64\\3\\zotestmod.dll");
  ASSERT_NE(byPath, nullptr) << GetLastError();
  HMODULE byName = LoadLibraryW(u"ZoTestMod.dll");
  EXPECT_EQ(byName, byPath);
  HMODULE byHostPath = LoadLibraryA((DriverHostDir() + "/ZoTestMod.dll").c_str());
  EXPECT_EQ(byHostPath, byPath);
  EXPECT_EQ(ModuleFileName(byPath), kDriverDir + u"\\ZoTestMod.dll");
  char narrow[MAX_PATH];
  DWORD n = GetModuleFileNameA(byPath, narrow, MAX_PATH);
  EXPECT_EQ(std::string(narrow, n), "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\ZoTestMod.dll");
  EXPECT_EQ(*Export<LONG*>(byPath, "g_attachCount"), 1);
  for (HMODULE m : {byPath, byName, byHostPath}) EXPECT_TRUE(FreeLibrary(m));
  EXPECT_EQ(Log(), "attach\ndetach\n");
}

// The platform's stand-ins of Windows system libraries answer for the system directory too,
// where Windows code names them by full path; other names there are not found.
TEST_F(Library, SystemLibrariesAreFoundInTheSystemDirectory) {
  HMODULE byName = LoadLibraryW(u"ClusApi.dll");
  ASSERT_NE(byName, nullptr) << "the platform's system stand-in is built with the platform";
  HMODULE byPath = LoadLibraryW(u"C:\\Windows\\System32\\clusapi.dll");
  EXPECT_EQ(byPath, byName);
  EXPECT_EQ(LoadLibraryW(u"C:\\Windows\\System32\\NoSuchSystem.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(LoadLibraryW(u"C:\\Windows\\Temp\\ClusApi.dll"), nullptr) << "only the system directory";
  EXPECT_TRUE(FreeLibrary(byName));
  if (byPath) {
    EXPECT_TRUE(FreeLibrary(byPath));
  }
}

TEST_F(Library, EnvironmentFolderIsSearched) {
  setenv("ZO_DLL_DIR", kModules.c_str(), 1);
  HMODULE m = LoadLibraryW(u"ZoTestVer.dll");
  unsetenv("ZO_DLL_DIR");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(Export<int (*)()>(m, "TestVerValue")(), 7);
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_EQ(LoadLibraryW(u"ZoTestVer.dll"), nullptr);
}

TEST_F(Library, DllMainRefusingAttachFailsTheLoad) {
  EXPECT_EQ(LoadLibraryA((kModules + "/ZoTestFail.dll").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
  EXPECT_EQ(Log(), "fail-attach\nfail-detach\n");
  EXPECT_EQ(GetModuleHandleW(u"ZoTestFail.dll"), nullptr);
}

TEST_F(Library, DependencyExportsAreNotTheLibrarys) {
  HMODULE dep = LoadLibraryA((kModules + "/ZoTestDep.dll").c_str());
  ASSERT_NE(dep, nullptr) << GetLastError();
  EXPECT_EQ(Log(), "");  // ZoTestMod's DllMain is not ZoTestDep's
  EXPECT_EQ(Export<int (*)(int, int)>(dep, "DepAdd")(2, 3), 50);
  EXPECT_EQ(Export<LONG (*)()>(dep, "DepReadsModAttachCount")(), 0);
  for (const char* name : {"TestModAdd", "DllMain", "GetLastError"}) {
    EXPECT_EQ(GetProcAddress(dep, name), nullptr) << name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  }
  EXPECT_TRUE(FreeLibrary(dep));
  EXPECT_EQ(Log(), "");
}

TEST_F(Library, DataModulesRunNoCode) {
  std::string path = kModules + "/ZoTestMod.dll";
  for (DWORD flags : {DONT_RESOLVE_DLL_REFERENCES, LOAD_LIBRARY_AS_DATAFILE, LOAD_LIBRARY_AS_IMAGE_RESOURCE}) {
    HMODULE data = LoadLibraryExA(path.c_str(), nullptr, flags);
    ASSERT_NE(data, nullptr) << flags;
    if (flags == DONT_RESOLVE_DLL_REFERENCES) {
      EXPECT_NE(GetProcAddress(data, "TestModAdd"), nullptr);
    } else {
      EXPECT_EQ(GetProcAddress(data, "TestModAdd"), nullptr);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    }
    EXPECT_EQ(ModuleFileName(data), HostAsWindows(path));
    EXPECT_EQ(GetModuleHandleW(u"ZoTestMod.dll"), nullptr);
    EXPECT_TRUE(FreeLibrary(data));
  }
  EXPECT_EQ(Log(), "");

  // A library already loaded for its code answers its own handle.
  HMODULE code = LoadLibraryA(path.c_str());
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(LoadLibraryExA(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES), code);
  EXPECT_TRUE(FreeLibrary(code));
  EXPECT_TRUE(FreeLibrary(code));
  EXPECT_EQ(Log(), "attach\ndetach\n");
}

int ProgramFunction() { return 1; }

TEST_F(Library, TheProgramIsAModuleToo) {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe);
  ASSERT_GT(n, 0);
  EXPECT_EQ(ModuleFileName(nullptr), HostAsWindows(std::string(exe, static_cast<size_t>(n))));
  HMODULE program = GetModuleHandleW(nullptr);
  ASSERT_NE(program, nullptr);
  HMODULE found = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCWSTR>(&ProgramFunction), &found));
  EXPECT_EQ(found, program);
  EXPECT_EQ(ModuleFileName(found), ModuleFileName(nullptr));

  // The platform library itself is found from an address of its own.
  HMODULE platformModule = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCWSTR>(&GetLastError), &platformModule));
  EXPECT_NE(platformModule, program);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(platformModule, "GetLastError")), reinterpret_cast<void*>(&GetLastError));
  EXPECT_NE(ModuleFileName(platformModule).find(u"libplatform.so"), std::u16string::npos);
}

TEST_F(Library, FailuresAnswerTheirCodes) {
  std::string text = zotest::TempDir() + "/notalib.dll";
  std::ofstream(text) << "not a library\n";
  std::string truncated = zotest::TempDir() + "/truncated.dll";
  std::ofstream(truncated, std::ios::binary) << "\x7f" "ELF";

  struct Case {
    std::string name;
    DWORD error;
  } cases[] = {
      {"NoSuchLibrary.dll", ERROR_MOD_NOT_FOUND},
      {"C:\\Windows\\NoSuch\\Library.dll", ERROR_MOD_NOT_FOUND},
      {zotest::TempDir() + "/missing.dll", ERROR_MOD_NOT_FOUND},
      {text, ERROR_BAD_EXE_FORMAT},
      {truncated, ERROR_BAD_EXE_FORMAT},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(c.name.c_str()), nullptr) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  HMODULE m = LoadLibraryA((kModules + "/ZoTestMod.dll").c_str());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetProcAddress(m, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(GetProcAddress(m, reinterpret_cast<LPCSTR>(1)), nullptr);  // ordinal

  // A short buffer gets the path cut, terminated, and the buffer size as the answer.
  WCHAR small[5];
  EXPECT_EQ(GetModuleFileNameW(m, small, 5), 5u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::u16string(small), HostAsWindows(kModules).substr(0, 4));
  EXPECT_TRUE(FreeLibrary(m));

  // A loaded library's file replaced by one that is none: a load by the same name is checked
  // afresh, not answered by the module still loaded.
  const std::string replaced = zotest::TempDir() + "/replaced.dll";
  fs::copy_file(kModules + "/ZoTestMod.dll", replaced);
  HMODULE held = LoadLibraryA(replaced.c_str());
  ASSERT_NE(held, nullptr) << GetLastError();
  EXPECT_EQ(LoadLibraryA(replaced.c_str()), held);
  EXPECT_EQ(LoadLibraryExA(replaced.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), held);
  EXPECT_TRUE(FreeLibrary(held));
  EXPECT_TRUE(FreeLibrary(held));
  fs::rename(text, replaced);
  for (DWORD flags : {DWORD(0), DWORD(LOAD_LIBRARY_AS_DATAFILE)}) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryExA(replaced.c_str(), nullptr, flags), nullptr) << flags;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT)) << flags;
  }
  EXPECT_TRUE(FreeLibrary(held));

  HMODULE bogus = reinterpret_cast<HMODULE>(uintptr_t{0x12340000});
  EXPECT_EQ(GetModuleFileNameW(bogus, small, 5), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_FALSE(FreeLibrary(bogus));
  EXPECT_EQ(GetProcAddress(bogus, "x"), nullptr);
  HMODULE none = nullptr;
  EXPECT_FALSE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(0x10), &none));
  EXPECT_EQ(none, nullptr);
}

// The exports nm finds in a library's dynamic symbol table.
std::set<std::string> NmExports(const std::string& path) {
  std::set<std::string> names;
  std::string command = "nm -D --defined-only '" + path + "'";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return names;
  char line[1024];
  while (fgets(line, sizeof line, p)) {
    std::istringstream in(line);
    std::string address, type, name;
    if (in >> address >> type >> name && std::isupper(static_cast<unsigned char>(type[0]))) names.insert(name);
  }
  pclose(p);
  return names;
}

// The module probe: a library mapped as data with DONT_RESOLVE_DLL_REFERENCES answers its own
// exports through GetProcAddress, and none of its code runs (no constructor, no DllMain).
TEST_F(Library, ProbeFindsExportsWithoutRunningCode) {
  std::string mod = kModules + "/ZoTestMod.dll", dep = kModules + "/ZoTestDep.dll";
  std::string constructed = zotest::TempDir() + "/constructed.log";
  setenv("ZO_TESTMOD_CTOR_LOG", constructed.c_str(), 1);
  auto probe = [](const std::string& path, const char* name) {
    HMODULE data = LoadLibraryExW(Wide(path).c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (!data) return false;
    bool found = GetProcAddress(data, name) != nullptr;
    EXPECT_TRUE(FreeLibrary(data));
    return found;
  };
  struct Case {
    std::string path;
    const char* name;
    bool exported;
  } cases[] = {
      {mod, "DllMain", true},           {mod, "TestModAdd", true},     {mod, "g_attachCount", true},
      {mod, "NoSuchExport", false},     {mod, "", false},              {dep, "DepAdd", true},
      {dep, "TestModAdd", false},  // only referenced
      {dep, "DllMain", false},          {dep, "GetLastError", false},
  };
  for (const Case& c : cases) EXPECT_EQ(probe(c.path, c.name), c.exported) << c.path << " " << c.name;
  EXPECT_EQ(LoadLibraryExW(Wide(kModules + "/missing.dll").c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES), nullptr);
  EXPECT_EQ(LoadLibraryExW(Wide(kModules + "/../CMakeCache.txt").c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES), nullptr);

  // Agrees with nm on every defined global symbol.
  std::set<std::string> nm = NmExports(mod);
  ASSERT_TRUE(nm.count("TestModAdd"));
  for (const std::string& name : nm) EXPECT_TRUE(probe(mod, name.c_str())) << name;

  // A Windows path in the driver directory, as the driver's probes name their modules.
  fs::create_directories(DriverHostDir());
  zotest::ReplaceWithCopy(mod, DriverHostDir() + "/ZoTestMod.dll");
  HMODULE data = LoadLibraryExW((kDriverDir + u"\\zotestmod.DLL").c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_NE(data, nullptr);
  FARPROC probed = GetProcAddress(data, "TestModAdd");
  ASSERT_NE(probed, nullptr);
  EXPECT_EQ(GetProcAddress(data, "Missing"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(GetModuleHandleW(u"ZoTestMod.dll"), nullptr) << "not loaded for its code";
  EXPECT_EQ(Log(), "") << "no DllMain ran";
  EXPECT_FALSE(fs::exists(constructed)) << "no constructor ran";

  // The address shows the function's bytes as the file holds them; loaded for its code, the
  // library runs its constructor and DllMain, and its function starts with the same bytes.
  HMODULE code = LoadLibraryW((kDriverDir + u"\\zotestmod.DLL").c_str());
  ASSERT_NE(code, nullptr);
  FARPROC real = GetProcAddress(code, "TestModAdd");
  ASSERT_NE(real, nullptr);
  EXPECT_NE(real, probed);
  EXPECT_EQ(std::memcmp(reinterpret_cast<const void*>(real), reinterpret_cast<const void*>(probed), 4), 0);
  EXPECT_EQ(zotest::ReadHostFile(constructed), "construct\n");
  EXPECT_EQ(Log(), "attach\n");
  EXPECT_TRUE(FreeLibrary(code));
  EXPECT_TRUE(FreeLibrary(data));
  unsetenv("ZO_TESTMOD_CTOR_LOG");
}

// Every thread of every process that loads the platform gets a fresh copy of its thread-local
// storage, cleared page by page at start: what a rare call needs for a while comes from the
// heap instead.
TEST(PlatformLibrary, ThreadLocalStorageStaysSmall) {
  Dl_info self{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&GetLastError), &self), 0);
  struct Found {
    const void* base;
    size_t tls = 0;
    bool seen = false;
  } found{self.dli_fbase};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* f = static_cast<Found*>(data);
        bool ours = false;
        for (int i = 0; i < info->dlpi_phnum; ++i)
          if (info->dlpi_phdr[i].p_type == PT_LOAD &&
              reinterpret_cast<const void*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr) == f->base)
            ours = true;
        if (!ours) return 0;
        f->seen = true;
        for (int i = 0; i < info->dlpi_phnum; ++i)
          if (info->dlpi_phdr[i].p_type == PT_TLS) f->tls = info->dlpi_phdr[i].p_memsz;
        return 1;
      },
      &found);
  ASSERT_TRUE(found.seen) << self.dli_fname;
  EXPECT_LE(found.tls, 4096u) << self.dli_fname << " keeps " << found.tls << " bytes for each thread";
}

}  // namespace
