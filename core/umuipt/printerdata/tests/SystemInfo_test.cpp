// The system information record of a printer of the sample monochrome model, and the
// private-record lookups in a DEVMODE the caller hands in.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/SystemInfoRecord.h"
#include "platform/settings.h"
#include "zotest.h"
#include "testmachine.h"

namespace {

std::string SystemInfoNarrow(const WCHAR* text) {
  std::string out;
  for (size_t i = 0; i < kSystemInfoTextLength && text[i]; ++i) out.push_back(static_cast<char>(text[i]));
  return out;
}

// A DEVMODE with its 220-byte public part and a private part of records (id, sub-id,
// length, and the 32-bit values put at their offsets).
struct RecordSpec {
  uint16_t id, subId;
  uint32_t length;
  std::map<size_t, uint32_t> values;
};

std::vector<uint8_t> MakeSystemInfoDevMode(const std::vector<RecordSpec>& records, uint16_t extraSlack = 0) {
  std::vector<uint8_t> chain;
  for (const RecordSpec& r : records) {
    std::vector<uint8_t> rec(std::max<uint32_t>(r.length, 16));
    WriteField(rec.data(), PrivateHead::Tag, kDevmodeRecordTag);
    WriteField(rec.data(), PrivateHead::Id, r.id);
    WriteField(rec.data(), PrivateHead::SubId, r.subId);
    WriteField(rec.data(), PrivateHead::Length, r.length);
    for (const auto& [offset, value] : r.values) SetFieldAt<uint32_t>(rec.data(), offset, value);
    chain.insert(chain.end(), rec.begin(), rec.end());
  }
  chain.resize(chain.size() + extraSlack);
  std::vector<uint8_t> out(sizeof(DEVMODEW) + chain.size());
  auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
  dm->dmSize = sizeof(DEVMODEW);
  dm->dmDriverExtra = static_cast<WORD>(chain.size());
  std::memcpy(out.data() + sizeof(DEVMODEW), chain.data(), chain.size());
  return out;
}

// The printer data with the DEVMODE and driver settings of the DEVMODE store supplied by
// the test, and the names of the model's two options made those the record looks for.
class SystemInfoPrinterData : public CPrinterData {
 public:
  DEVMODEW* GetDevMode() override { return devmode.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(devmode.data()); }
  DriverSettingsRecord* GetDriverSettings() override { return withSettings ? &settings : nullptr; }
  int32_t LoadString(uint32_t id, WCHAR* out, uint32_t capacity, uint8_t* form, bool english) override {
    const char* name = id == 1921 ? "Side Feeder" : id == 1922 ? "Multi Finisher" : nullptr;
    if (!name || !out || capacity == 0) return CPrinterData::LoadString(id, out, capacity, form, english);
    uint32_t n = 0;
    for (; name[n] && n + 1 < capacity; ++n) out[n] = static_cast<WCHAR>(name[n]);
    out[n] = 0;
    return static_cast<int32_t>(n);
  }
  std::string Text(uint32_t id) {
    WCHAR out[260] = {};
    CPrinterData::LoadString(id, out, 260, nullptr, false);
    return SystemInfoNarrow(out);
  }
  std::vector<uint8_t> devmode;
  DriverSettingsRecord settings = {};
  bool withSettings = true;
};

// A machine with the driver, the stand-in resource modules and the printer "Office" of the
// sample model M420DN on the port "OUT:".
class SystemInfoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  static void TearDownTestSuite() { DeleteLibraryCacheLock(); }
  void SetUp() override {
    std::string dir = testmachine::Make({.extraFiles = {std::string(ZO_STANDIN_DIR) + "/VZRcQX64.dll",
                                         std::string(ZO_STANDIN_DIR) + "/VZEMQX64.dll"}});
    testmachine::AddPrinter(dir, "Office", std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    pd.devmode = MakeSystemInfoDevMode({{1, 0, sizeof(DriverSettingsRecord), {}}, {watermarkblock::kId, 0, 300, {{watermarkblock::Enabled, 1}}}});
    auto* dm = reinterpret_cast<DEVMODEW*>(pd.devmode.data());
    std::u16string name = u"Office";
    std::copy(name.begin(), name.end(), dm->dmDeviceName);
    dm->dmOrientation = DMORIENT_LANDSCAPE;
    dm->dmYResolution = 600;
    dm->dmTTOption = 2;
  }
  void TearDown() override {
    platform::ResetOsVersion();
    platform::SetUserLangId(0);
  }

  static void SetMachineText(const char* path, const char* name, const char* value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), static_cast<DWORD>(strlen(value) + 1));
    RegCloseKey(key);
  }

  SystemInfoPrinterData pd;
};

TEST_F(SystemInfoTest, TheRecordOfASampleModelPrinter) {
  platform::SetOsVersion({5, 1, 2600, 2, 1});
  platform::SetUserLangId(0x0409);
  SetMachineText("SYSTEM\\CurrentControlSet\\Control\\ProductOptions", "ProductType", "WinNT");
  SetMachineText("SOFTWARE\\Microsoft\\Internet Explorer", "Version", "6.0.2900.2180");
  SetupData* setup = pd.GetSetupData();
  ASSERT_NE(setup, nullptr) << "the model's default setup data";
  WriteField(setup, SetupField::InstalledOptions, 0x1);  // option 0 installed, option 1 not
  WriteField(setup, SetupField::Flags, SetupFlag::StorageDevice | SetupFlag::SecondStorage);  // hard disk, flag 21
  WriteField(setup, SetupField::PdlMode, 1);
  WriteField(setup, SetupField::PdlId, 2);
  DriverSettingsRecord& s = pd.settings;
  WriteField(&s, SETTINGS_FIELD(PrintSizeIndex), 3);  // paper item 3 (A4)
  WriteField(&s, SETTINGS_FIELD(PaperSizeIndex), 0);  // paper item 0 (Letter)
  WriteField(&s, SETTINGS_FIELD(InputBinIndex), 2);
  WriteField(&s, SETTINGS_FIELD(MediaTypeIndex), 1);
  WriteField(&s, SETTINGS_FIELD(SettingFlags), (1u << 2) | (1u << 7) | (1u << 17));
  WriteField(&s, SETTINGS_FIELD(NupPages), 4);
  WriteField(&s, SETTINGS_FIELD(ScalingPercent), 90);
  WriteField(&s, SETTINGS_FIELD(DuplexFlags), 1);
  WriteField(&s, SETTINGS_FIELD(GutterA), 0.25);
  WriteField(&s, SETTINGS_FIELD(GutterB), 0.5);
  WriteField(&s, SETTINGS_FIELD(ImageFlags), 0x5);
  WriteField(&s, SETTINGS_FIELD(CopyCount), 3);

  SystemInfoRecord* info = pd.CollectSystemInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(SystemInfoNarrow(info->szOsVersion), "Microsoft Windows XP version 5.1 \n");
  EXPECT_EQ(SystemInfoNarrow(info->szServicePack), "\n");
  EXPECT_EQ(SystemInfoNarrow(info->szRegionalSetting), "English");
  EXPECT_EQ(SystemInfoNarrow(info->szDriverVersion), "Driver version 4.2.0.0\n");
  EXPECT_EQ(SystemInfoNarrow(info->szPrinterModel), "Office\n");
  EXPECT_EQ(info->bWorkstation, 1);
  EXPECT_EQ(info->bServer, 0);
  EXPECT_EQ(SystemInfoNarrow(info->szBrowserVersion), "6.0.2900.2180\n");
  MEMORYSTATUS memory = {};
  GlobalMemoryStatus(&memory);
  EXPECT_EQ(SystemInfoNarrow(info->szTotalMemory), std::to_string(memory.dwTotalPhys / 1024) + " K");
  EXPECT_EQ(SystemInfoNarrow(info->szPort), "OUT:");
  EXPECT_EQ(info->bUserModeDriver + info->bKernelModeDriver, 1);
  EXPECT_EQ(SystemInfoNarrow(info->szPdl), "Pcl5E");
  EXPECT_EQ(info->bGdiMode, 1);
  EXPECT_EQ(info->bSideFeeder, 1);
  EXPECT_EQ(info->bMultiFinisher, 0) << "option 1 is not installed";
  EXPECT_EQ(info->bHardDisk, 1);
  EXPECT_EQ(info->bRamDisk, 0);
  EXPECT_EQ(info->bSetupFlag21, 1);
  EXPECT_EQ(SystemInfoNarrow(info->szAccountCodeMode), " ");
  EXPECT_EQ(SystemInfoNarrow(info->szPrintSize), pd.Text(1009) + "\n") << "A4's name string";
  EXPECT_EQ(SystemInfoNarrow(info->szPageSize), pd.Text(1001) + "\n") << "Letter's name string";
  EXPECT_EQ(SystemInfoNarrow(info->szOrientation), "Landscape");
  EXPECT_EQ(SystemInfoNarrow(info->szMediaSource), pd.Text(1653)) << "Tray1";
  EXPECT_EQ(SystemInfoNarrow(info->szMediaType), pd.Text(1513)) << "Thin";
  EXPECT_EQ(info->bRotated, 1);
  EXPECT_EQ(info->bCollate, 1);
  EXPECT_EQ(info->bReverseOrder, 0);
  EXPECT_EQ(info->bReduceToFit, 0) << "bit 17 set";
  EXPECT_EQ(info->nPagesPerSheet, 4);
  EXPECT_EQ(info->nScaling, 90);
  EXPECT_EQ(info->bDuplex, 1);
  EXPECT_EQ(info->bBooklet, 0);
  EXPECT_FLOAT_EQ(info->fGutterLongEdge, 0.25f);
  EXPECT_FLOAT_EQ(info->fGutterShortEdge, 0.5f);
  EXPECT_EQ(info->nResolution, 600);
  EXPECT_EQ(info->bTrueTypeOutline, 1);
  EXPECT_EQ(info->bTrueTypeBitmap, 0);
  EXPECT_EQ(info->bTextAsBlack, 1);
  EXPECT_EQ(info->bReverseImage, 0);
  EXPECT_EQ(info->bMirror, 1);
  EXPECT_EQ(info->nCopies, 3);
  EXPECT_EQ(info->bWatermark, 1);
  EXPECT_EQ(info->bPrologueEpilogue, 0);

  // A second call builds the record again from the current state.
  pd.devmode = MakeSystemInfoDevMode({{1, 0, sizeof(DriverSettingsRecord), {}}});
  SystemInfoRecord* second = pd.CollectSystemInfo();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->bWatermark, 0) << "no watermark record";
  EXPECT_EQ(SystemInfoNarrow(second->szOrientation), "") << "a DEVMODE without an orientation";
}

TEST_F(SystemInfoTest, OperatingSystemLanguageAndProductTables) {
  struct Os {
    DWORD major, minor;
    const char* text;
  };
  for (const Os& o : {Os{6, 2, "version 6.2 \n"}, Os{5, 1, "Microsoft Windows XP version 5.1 \n"},
                      Os{4, 0, "Microsoft Windows NT version 4.0 \n"},
                      Os{5, 2, "Microsoft Windows Server 2003 family version 5.2 \n"}}) {
    platform::SetOsVersion({o.major, o.minor, 1000, 2, 1});
    EXPECT_EQ(SystemInfoNarrow(pd.CollectSystemInfo()->szOsVersion), o.text);
  }
  // The names as the printer side and the job logs receive them, spelling included.
  struct Language {
    LANGID id;
    const char* name;
  };
  for (const Language& l : {Language{0x0409, "English"}, Language{0x041D, "Swedish"}, Language{0x0419, "Russion"},
                            Language{0x0401, "Arabicn"}, Language{0x0C0A, "Spanish"}, Language{0x0436, ""}}) {
    platform::SetUserLangId(l.id);
    EXPECT_EQ(SystemInfoNarrow(pd.CollectSystemInfo()->szRegionalSetting), l.name) << std::hex << l.id;
  }
  struct Product {
    const char* type;
    int32_t server, workstation;
  };
  for (const Product& p : {Product{"WINNT", 0, 1}, Product{"ServerNT", 1, 0}, Product{"SERVERNT", 1, 0},
                           Product{"LanmanNT", 0, 0}, Product{"winnt", 0, 0}}) {
    SetMachineText("SYSTEM\\CurrentControlSet\\Control\\ProductOptions", "ProductType", p.type);
    SystemInfoRecord* info = pd.CollectSystemInfo();
    EXPECT_EQ(info->bServer, p.server) << p.type;
    EXPECT_EQ(info->bWorkstation, p.workstation) << p.type;
  }
  EXPECT_EQ(SystemInfoNarrow(pd.CollectSystemInfo()->szBrowserVersion), "\n") << "no browser version stored";
}

TEST_F(SystemInfoTest, AccountCodeModes) {
  struct Case {
    uint32_t flags;  // the setup data's UiFlags
    uint8_t specific, prompt;
    const char* text;
  };
  const Case cases[] = {
      {0x0, 1, 1, " "},
      {0x4, 1, 0, "Use Specific Code"},
      {0x4, 0, 0, "Prompt for Code"},
      {0x4, 0, 1, "Prompt for Code and Validate"},
      {0x14, 0, 1, "Display Code List"},
  };
  SetupData* setup = pd.GetSetupData();
  ASSERT_NE(setup, nullptr);
  for (const Case& c : cases) {
    WriteField(setup, SetupField::UiFlags, c.flags);
    WriteField(setup, SetupField::AccountFixedCode, c.specific);
    WriteField(setup, SetupField::AccountCheckList, c.prompt);
    SystemInfoRecord* info = pd.CollectSystemInfo();
    EXPECT_EQ(info->bJobAccounting, (c.flags & 4) ? 1 : 0);
    EXPECT_EQ(SystemInfoNarrow(info->szAccountCodeMode), c.text);
  }
}

TEST_F(SystemInfoTest, MissingInputsAnswerNull) {
  pd.withSettings = false;
  EXPECT_EQ(pd.CollectSystemInfo(), nullptr) << "no driver settings";
  pd.withSettings = true;
  pd.devmode.clear();
  EXPECT_EQ(pd.CollectSystemInfo(), nullptr) << "no DEVMODE";
}

TEST_F(SystemInfoTest, LookupsInAGivenDevMode) {
  std::vector<uint8_t> dm = MakeSystemInfoDevMode({{1, 0, sizeof(DriverSettingsRecord), {}}, {20000, 1, 32, {}}, {20000, 0, 300, {}}});
  const auto* devmode = reinterpret_cast<const DEVMODEW*>(dm.data());
  const uint8_t* part = dm.data() + sizeof(DEVMODEW);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(pd.LookupDevModeRecordById(devmode, 20000)), part + sizeof(DriverSettingsRecord));
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(pd.LookupDevModeRecord(devmode, 20000, 0)), part + sizeof(DriverSettingsRecord) + 32);
  EXPECT_EQ(pd.LookupDevModeRecord(devmode, 20000, 2), nullptr);
  EXPECT_EQ(pd.LookupDevModeRecord(nullptr, 1, 0), nullptr);
  EXPECT_EQ(pd.LookupDevModeRecordById(nullptr, 1), nullptr);

  // A zero-length record breaks the chain: nothing behind it is found, nothing changes.
  std::vector<uint8_t> broken = MakeSystemInfoDevMode({{1, 0, sizeof(DriverSettingsRecord), {}}, {30000, 0, 0, {}}, {20000, 0, 300, {}}});
  const std::vector<uint8_t> before = broken;
  const auto* b = reinterpret_cast<const DEVMODEW*>(broken.data());
  EXPECT_EQ(pd.LookupDevModeRecord(b, 20000, 0), nullptr);
  EXPECT_EQ(pd.LookupDevModeRecordById(b, 20000), nullptr);
  EXPECT_NE(pd.LookupDevModeRecordById(b, 1), nullptr);
  EXPECT_EQ(broken, before);

  // Records whose length passes the private part, and a head cut by its end (of a kind
  // without a layout, which is taken at any length its head gives).
  std::vector<uint8_t> overlong = MakeSystemInfoDevMode({{1, 0, 16, {}}, {40000, 0, 300, {}}});
  reinterpret_cast<DEVMODEW*>(overlong.data())->dmDriverExtra = 100;
  EXPECT_EQ(pd.LookupDevModeRecord(reinterpret_cast<DEVMODEW*>(overlong.data()), 40000, 0), nullptr);
  std::vector<uint8_t> cut = MakeSystemInfoDevMode({{1, 0, 16, {}}, {40000, 0, 16, {}}});
  reinterpret_cast<DEVMODEW*>(cut.data())->dmDriverExtra = 24;
  EXPECT_EQ(pd.LookupDevModeRecordById(reinterpret_cast<DEVMODEW*>(cut.data()), 40000), nullptr);
  // A head-only record at the very end: the lookup by id pair sees it, the lookup by id
  // needs a byte after the head.
  std::vector<uint8_t> headOnly = MakeSystemInfoDevMode({{1, 0, 16, {}}, {40000, 0, 16, {}}});
  const auto* h = reinterpret_cast<const DEVMODEW*>(headOnly.data());
  EXPECT_NE(pd.LookupDevModeRecord(h, 40000, 0), nullptr);
  EXPECT_EQ(pd.LookupDevModeRecordById(h, 40000), nullptr);
}

}  // namespace
