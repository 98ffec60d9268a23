// The job control's tests run on a job of the sample printer with the machine's clock fixed at
// 16 December 2026 09:05:07 (local time = UTC) and the decoration language English, so names
// and their date decorations are reproducible. JobControl exposes the object's state.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnabledPdev.h"
#include "PdlJobFixture.h"
#include "PjlLineChecker.h"
#include "jobcontrol/PDLInit.h"
#include "platform/settings.h"

namespace pdltest {

// The job control as a PCL XL module holds it (a test may change its kind), its state open to
// the test.
class JobControl : public CPDLInit {
 public:
  JobControl() : CPDLInit(kPdlPclXl) {}
  using CPDLInit::clusterAsked;
  using CPDLInit::clusterModule;
  using CPDLInit::documentNameCached;
  using CPDLInit::isClusterNode;
  using CPDLInit::isServer2003OrLater;
  using CPDLInit::pdlKind;
};

inline FILETIME UtcTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
  SYSTEMTIME t{};
  t.wYear = year;
  t.wMonth = month;
  t.wDay = day;
  t.wHour = hour;
  t.wMinute = minute;
  t.wSecond = second;
  FILETIME f{};
  SystemTimeToFileTime(&t, &f);
  return f;
}

class JobControlTest : public PdlJobTest {
 protected:
  void SetUp() override {
    platform::SetFixedTime(UtcTime(2026, 12, 16, 9, 5, 7));
    platform::SetLocalTimeOffset(0);
    user = platform::CurrentUser();
    administrator = platform::CurrentUserIsAdministrator();
    PdlJobTest::SetUp();
    // The job's DEVMODE as the main feature set prepares it, with the driver settings record.
    std::vector<BYTE> devmode = pdevtest::DefaultDevMode(u"Office");
    ASSERT_FALSE(devmode.empty());
    ASSERT_TRUE(Data()->StoreDevModeW(reinterpret_cast<DEVMODEW*>(devmode.data())));
    ASSERT_NE(Settings(), nullptr);
    ASSERT_NE(Model(), nullptr);
    ASSERT_NE(SetupValues(), nullptr);
    SetLanguage(0x409);
  }
  void TearDown() override {
    PdlJobTest::TearDown();
    platform::ClearFixedTime();
    platform::SetLocalTimeOffset(std::nullopt);
    platform::SetAnsiCodePage(0);
    platform::ResetOsVersion();
    platform::SetCurrentUser(user, administrator);
  }

  // The decoration language through the setup data's language override.
  void SetLanguage(uint32_t language) {
    WriteField(SetupValues(), SetupField::LanguageOverrideOn, uint8_t{1});
    WriteField(SetupValues(), SetupField::LanguageOverride, language);
  }
  void SetDocumentName(const std::u16string& name) {
    WCHAR* target = job->GetDocumentName();
    const size_t n = std::min<size_t>(name.size(), 127);
    std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n), target);
    target[n] = 0;
  }
  template <class T>
  void SetModelBit(FieldBit<T> bit, bool on = true) {
    const T value = ReadField(Model(), bit.field);
    WriteField(Model(), bit.field, static_cast<T>(on ? (value | bit.mask) : (value & ~bit.mask)));
  }
  // The model series (bits 7-14 of flag word 4).
  void SetModelSeries(uint32_t series) {
    uint32_t value = ReadField(Model(), modelrec::Model::CodeWord) & ~(0xFFu << 7);
    WriteField(Model(), modelrec::Model::CodeWord, value | (series << 7));
  }
  void SetMachineSwitch(const char* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Zembria Orlo\\Shared Files", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
  }
  // The job's name as the object builds it.
  std::string DocumentName(CPDLInit& pdl) {
    char name[256] = {};
    pdl.GetDocumentName(name, job);
    return name;
  }

  JobControl pdl;

 private:
  std::u16string user;
  bool administrator = true;
};

}  // namespace pdltest
