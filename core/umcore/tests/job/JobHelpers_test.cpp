// The job's small services: the registry helpers, the CAD-application test, the ROP3 table
// and the printer data's return of its memory DC.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "job/PrintJob.h"
#include "platform/ui.h"
#include "printerdata/PrinterData.h"

namespace {

// A job without identity: no printer data and no modules, which these services do not need.
struct BareJob {
  CPrintJob job{nullptr, 2, nullptr};
};

bool KeyExistsA(HKEY root, const char* key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

bool UserValueExists(const char16_t* key, const char16_t* value) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  const bool found = RegQueryValueExW(opened, value, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
  RegCloseKey(opened);
  return found;
}

void SetUserValue(const char16_t* key, const char16_t* value, DWORD data) {
  HKEY opened = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &opened, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(opened, value, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data),
            ERROR_SUCCESS);
  RegCloseKey(opened);
}

TEST(JobRegistry, WriteCreatesTheKeyOnlyWhenAsked) {
  BareJob bare;
  const char* key = "Software\\Zembria Orlo\\JobWrite";
  const DWORD value = 0x12345678;
  EXPECT_FALSE(bare.job.WriteRegistryValueA(HKEY_CURRENT_USER, key, "Value", REG_DWORD, &value, sizeof value, false));
  EXPECT_FALSE(KeyExistsA(HKEY_CURRENT_USER, key));

  EXPECT_TRUE(bare.job.WriteRegistryValueA(HKEY_CURRENT_USER, key, "Value", REG_DWORD, &value, sizeof value, true));
  DWORD read = 0;
  uint32_t size = sizeof read;
  EXPECT_TRUE(bare.job.ReadRegistryValueA(HKEY_CURRENT_USER, key, "Value", &read, &size));
  EXPECT_EQ(read, value);
  EXPECT_EQ(size, sizeof read);

  // An existing key takes the value without create.
  const DWORD second = 7;
  EXPECT_TRUE(bare.job.WriteRegistryValueA(HKEY_CURRENT_USER, key, "Value", REG_DWORD, &second, sizeof second, false));
  size = sizeof read;
  EXPECT_TRUE(bare.job.ReadRegistryValueA(HKEY_CURRENT_USER, key, "Value", &read, &size));
  EXPECT_EQ(read, second);
  EXPECT_FALSE(bare.job.ReadRegistryValueA(HKEY_CURRENT_USER, key, "Missing", &read, &size));
  EXPECT_FALSE(bare.job.ReadRegistryValueA(HKEY_CURRENT_USER, "Software\\Zembria Orlo\\NoKey", "Value", &read, &size));
}

TEST(JobRegistry, UserValuesAreTakenOnce) {
  BareJob bare;
  const char16_t* key = u"Software\\Zembria Orlo\\JobTake";
  SetUserValue(key, u"Copies", 3);
  DWORD data = 0;
  uint32_t size = sizeof data;
  EXPECT_TRUE(bare.job.TakeUserValue(key, u"Copies", &data, &size));
  EXPECT_EQ(data, 3u);
  EXPECT_FALSE(UserValueExists(key, u"Copies"));
  size = sizeof data;
  EXPECT_FALSE(bare.job.TakeUserValueW(key, u"Copies", &data, &size));

  // A value that does not fit the caller's buffer is not reported as read; it is still gone.
  SetUserValue(key, u"Copies", 4);
  uint16_t small = 0;
  size = sizeof small;
  EXPECT_FALSE(bare.job.TakeUserValueW(key, u"Copies", &small, &size));
  EXPECT_FALSE(UserValueExists(key, u"Copies"));

  // A missing key leaves nothing behind.
  const char16_t* missing = u"Software\\Zembria Orlo\\JobTakeMissing";
  size = sizeof data;
  EXPECT_FALSE(bare.job.TakeUserValue(missing, u"Copies", &data, &size));
  HKEY opened = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, missing, 0, KEY_READ, &opened), ERROR_SUCCESS);
}

TEST(JobRegistry, DeleteUserValueReportsWhetherAValueWent) {
  BareJob bare;
  const char16_t* key = u"Software\\Zembria Orlo\\JobDelete";
  SetUserValue(key, u"Pause", 1);
  EXPECT_TRUE(bare.job.DeleteUserValue(key, u"Pause"));
  EXPECT_FALSE(UserValueExists(key, u"Pause"));
  EXPECT_FALSE(bare.job.DeleteUserValue(key, u"Pause"));
  EXPECT_FALSE(bare.job.DeleteUserValue(u"Software\\Zembria Orlo\\JobDeleteMissing", u"Pause"));
}

struct CadCase {
  const char16_t* title;
  const char16_t* parentTitle;  // null: the window has no parent
  bool cad;
};

TEST(JobCadApplication, TitleOfTheActiveWindowOrItsParentDecides) {
  const CadCase cases[] = {
      {u"AutoCAD 2024 - plan.dwg", nullptr, true},
      {u"Drawing1.dwg", nullptr, true},
      {u"Modeling studio", nullptr, true},
      {u"autocad", nullptr, false},  // case matters
      {u"Report.docx - Word", nullptr, false},
      {u"Print", u"Tribon M3", true},         // the parent's title is taken
      {u"AutoCAD print", u"Notepad", false},  // the child's is not
  };
  for (const CadCase& c : cases) {
    HWND parent = c.parentTitle ? platform::CreateHeadlessWindow(c.parentTitle, nullptr) : nullptr;
    HWND window = platform::CreateHeadlessWindow(c.title, parent);
    platform::SetActiveHeadlessWindow(window);
    BareJob bare;
    EXPECT_EQ(bare.job.IsCadApplication(), c.cad) << std::string(c.title, c.title + std::char_traits<char16_t>::length(c.title));
    // The answer is the job's for its whole life.
    platform::DestroyHeadlessWindow(window);
    EXPECT_EQ(bare.job.IsCadApplication(), c.cad);
    if (parent) platform::DestroyHeadlessWindow(parent);
  }
}

TEST(JobCadApplication, WithoutAWindowTheProgramPathDecides) {
  platform::SetActiveHeadlessWindow(nullptr);
  WCHAR path[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  BareJob bare;
  // The test program's path names no CAD program.
  EXPECT_FALSE(bare.job.IsCadApplication());

  // An untitled window counts as none.
  HWND untitled = platform::CreateHeadlessWindow(u"", nullptr);
  platform::SetActiveHeadlessWindow(untitled);
  BareJob second;
  EXPECT_FALSE(second.job.IsCadApplication());
  platform::DestroyHeadlessWindow(untitled);
}

TEST(JobIdentity, IsCopiedWithTheDriverNameCutAtItsFirstComma) {
  JobIdentity identity{};
  identity.jobId = 42;
  std::u16string name = u"Zembria Orlo Test,3,Windows x64";
  std::copy(name.begin(), name.end(), identity.driverName);
  std::u16string path = u"C:\\Drivers\\VZUCQX64.dll";
  std::copy(path.begin(), path.end(), identity.driverPath);
  CPrintJob job(&identity, 2, nullptr);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(job.GetJobIdentity()->driverName)), u"Zembria Orlo Test");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(job.GetJobIdentity()->driverPath)), path);
  EXPECT_EQ(job.GetJobIdentity()->jobId, 42u);
  // Without a printer there is no printer data, and so no chain.
  EXPECT_EQ(job.GetPrinterData(), nullptr);
  EXPECT_EQ(job.GetFeatureSets()->GetCount(), 0);
}

TEST(JobRop3, TableCompletesTheNamedRasterOperations) {
  const uint32_t named[] = {SRCCOPY,   SRCPAINT,  SRCAND,    SRCINVERT, SRCERASE, NOTSRCCOPY, NOTSRCERASE, MERGECOPY,
                            MERGEPAINT, PATCOPY, PATPAINT, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS};
  CPrintJob job(nullptr, 2, nullptr);
  // Without an identity the job is left as constructed: the table is filled with the job.
  JobIdentity identity{};
  CPrintJob withIdentity(&identity, 2, nullptr);
  const uint16_t* table = withIdentity.GetRop3Table();
  for (uint32_t rop : named) {
    const uint32_t index = rop >> 16;
    EXPECT_EQ((index << 16) | table[index], rop) << std::hex << rop;
  }
  EXPECT_EQ(table[0x00], 0x0042);
  EXPECT_EQ(table[0xA8], 0x03A9);
  EXPECT_EQ(job.GetRop3Table()[0xCC], 0);
}

TEST(PrinterDataMemoryDc, RestoreGivesTheDcItsFirstObjectBack) {
  CPrinterData pd;
  HDC dc = pd.GetMemoryDC();
  ASSERT_NE(dc, nullptr);
  HGDIOBJ own = GetCurrentObject(dc, OBJ_FONT);
  HFONT first = CreateFontW(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"DejaVu Sans");
  HFONT second = CreateFontW(-30, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"DejaVu Sans");
  ASSERT_EQ(pd.SelectObjectIntoDC(first, false), dc);
  ASSERT_EQ(pd.SelectObjectIntoDC(second, false), dc);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), second);

  pd.RestoreSelectedObject();
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), own);
  // The selection is forgotten: the same font is selected again rather than taken as current.
  ASSERT_EQ(pd.SelectObjectIntoDC(second, false), dc);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), second);
  pd.RestoreSelectedObject();
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), own);
  DeleteObject(first);
  DeleteObject(second);
}

}  // namespace
