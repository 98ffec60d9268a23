// The driver's DEVMODE on printers bound to the sample models: the default (public part
// against readable golden field lists), the ANSI form, the load of the printer's stored
// DEVMODE and its rebuild, the merge of application DEVMODEs, the copy out, the resolution
// fields, and DEVMODEs from outside that are cut or corrupt (read through a guard page, so
// that a read past the bytes supplied faults).
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DevModeFixtures.h"
#include "ModelFixtures.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "printerdata/DevModeLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "zotest.h"
#include "testmachine.h"

namespace {

using dmfix::DevModeData;
using dmfix::Record;

// A word of the settings record's data that the tests mark to see it carried over.
constexpr auto kMarkedWord = SETTINGS_ELEMENT(PageListPages, 3);

// The driver's own size: a 220-byte public part and 9216 private bytes. The last byte, at 9435, is
// the marker of the TrueType rules.
constexpr uint32_t kTotal = 9436;
// The last part of the key must be the name under which AddPrinter installs the printer and Bind
// opens it.
constexpr WCHAR kPrinterKey[] = u"System\\CurrentControlSet\\Control\\Print\\Printers\\Office";

// Bytes placed so that their last one ends a readable page and the next page faults.
class GuardedBytes {
 public:
  explicit GuardedBytes(const std::vector<uint8_t>& bytes) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages and adds one for the guard. With 4096-byte pages, 9436 bytes take 3
    // pages plus 1, so 16384 in all; the data then runs from 2852 to 12288, where the guard page
    // begins.
    m_length = ((bytes.size() + page - 1) / page + 1) * page;
    m_base = static_cast<uint8_t*>(mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    mprotect(m_base + m_length - page, page, PROT_NONE);
    // The end of the data is what is lined up with the page, so its start falls wherever the
    // length puts it.
    m_data = m_base + m_length - page - bytes.size();
    std::memcpy(m_data, bytes.data(), bytes.size());
    // The caller's DEVMODE is read only: a write to it faults too.
    mprotect(m_base, m_length - page, PROT_READ);
  }
  // Unmaps data and guard page together, so the pointer from get() lives no longer than this
  // object.
  ~GuardedBytes() { munmap(m_base, m_length); }
  const DEVMODEW* get() const { return reinterpret_cast<const DEVMODEW*>(m_data); }

 private:
  uint8_t* m_base = nullptr;
  uint8_t* m_data = nullptr;
  size_t m_length = 0;
};

// Returns null when the chain holds no usable record of this id pair, which some tests expect.
DevmodePrivateRecord* RecordIn(DEVMODEW* dm, uint16_t id, uint16_t subId) {
  return FindPrivateRecord(PrivatePartOfW(dm), id, subId).record;
}

// The length comes from the DEVMODE's own head, so the head must not claim more than the block
// holds.
std::vector<uint8_t> Bytes(const DEVMODEW* dm) {
  const auto* p = reinterpret_cast<const uint8_t*>(dm);
  return std::vector<uint8_t>(p, p + dm->dmSize + dm->dmDriverExtra);
}

// An application's DEVMODE: public part of publicSize bytes (fields from base), then records.
std::vector<uint8_t> AppDevMode(const DEVMODEW& base, uint16_t publicSize, uint16_t driverVersion,
                                const std::vector<std::vector<uint8_t>>& records) {
  // Fields past publicSize are dropped, so publicSize may not exceed the structure the base
  // supplies.
  std::vector<uint8_t> out(reinterpret_cast<const uint8_t*>(&base), reinterpret_cast<const uint8_t*>(&base) + publicSize);
  for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
  // The pointer is taken after the last insert, since growing the vector may move its bytes.
  auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
  dm->dmSize = publicSize;
  dm->dmDriverVersion = driverVersion;
  // The records together must stay below 65536 bytes to fit this 16-bit field. For 188 public
  // bytes with records of 64 and 2016 bytes it becomes 2080.
  dm->dmDriverExtra = static_cast<WORD>(out.size() - publicSize);
  return out;
}

// The golden public part: "field value" lines; unnamed bytes are 0.
std::vector<uint8_t> GoldenPublicPart(const std::string& file) {
  struct Field {
    size_t offset, width;
  };
  // Offset and width of each public field as plain numbers, so the golden bytes do not shift along
  // if the structure's declaration changes.
  const std::map<std::string, Field> fields = {
      {"dmSpecVersion", {64, 2}},    {"dmDriverVersion", {66, 2}}, {"dmSize", {68, 2}},
      {"dmDriverExtra", {70, 2}},    {"dmFields", {72, 4}},        {"dmOrientation", {76, 2}},
      {"dmPaperSize", {78, 2}},      {"dmPaperLength", {80, 2}},   {"dmPaperWidth", {82, 2}},
      {"dmScale", {84, 2}},          {"dmCopies", {86, 2}},        {"dmDefaultSource", {88, 2}},
      {"dmPrintQuality", {90, 2}},   {"dmColor", {92, 2}},         {"dmDuplex", {94, 2}},
      {"dmYResolution", {96, 2}},    {"dmTTOption", {98, 2}},      {"dmCollate", {100, 2}},
      {"dmLogPixels", {166, 2}},     {"dmBitsPerPel", {168, 4}},   {"dmPelsWidth", {172, 4}},
      {"dmPelsHeight", {176, 4}},    {"dmNup", {180, 4}},          {"dmDisplayFrequency", {184, 4}},
      {"dmICMMethod", {188, 4}},     {"dmICMIntent", {192, 4}},    {"dmMediaType", {196, 4}},
      {"dmDitherType", {200, 4}}};
  std::vector<uint8_t> out(220, 0);
  std::ifstream in(std::string(ZO_DEVMODE_GOLDEN_DIR) + "/" + file);
  EXPECT_TRUE(in) << file;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name, value;
    if (!(words >> name >> value) || name[0] == '#') continue;
    if (name == "dmDeviceName" || name == "dmFormName") {
      // Names are spread to one 16-bit unit per character, from offset 0 for the device and 102
      // for the form. A value ends at the first blank, so a golden name cannot contain one.
      size_t at = name == "dmDeviceName" ? 0 : 102;
      for (size_t i = 0; i < value.size(); ++i) SetFieldAt<uint16_t>(out.data(), at + 2 * i, value[i]);
      continue;
    }
    auto f = fields.find(name);
    EXPECT_NE(f, fields.end()) << name;
    // The expectation above records the failure but does not stop the function, so the end
    // iterator has to be skipped here.
    if (f == fields.end()) continue;
    // Base 0 accepts decimal and 0x notation alike. Copying the first two or four bytes relies on
    // little-endian order: 0x103 in a 2-byte field becomes 03 01.
    uint32_t v = static_cast<uint32_t>(std::stoul(value, nullptr, 0));
    std::memcpy(out.data() + f->second.offset, &v, f->second.width);
  }
  return out;
}

// Each test starts on its own test machine. AddPrinter installs the printer, StoreDevMode may then
// replace its stored DEVMODE, and Bind attaches a printer object, which loads or builds its
// DEVMODE when it is asked for one.
class DriverDevModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testmachine::Make();
    platform::SetSystemLangId(0x409);
  }
  // Language and OS version are set through the platform layer and not on a test's object, so they
  // are put back here; otherwise a later test would run with the values of this one.
  void TearDown() override {
    platform::SetSystemLangId(0x409);
    platform::ResetOsVersion();
  }

  // Runs the administration tool on this test's machine. On failure the command's name and the
  // tool's error text go into the message.
  void Admin(std::vector<std::string> args) {
    zotest::Result r = zotest::RunZoadmin(dir, args);
    ASSERT_EQ(r.code, 0) << args[0] << ": " << r.err;
  }
  void AddPrinter(const std::string& model) {
    Admin({"add-printer", "Office", "--driver", "Zembria Orlo Test", "--port", "OUT:", "--data-file",
           std::string(ZO_SAMPLE_MODELS_DIR) + "/" + model + ".MDX"});
  }
  static void Bind(CPrinterData& pd) {
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  }
  // Writes the printer's stored DEVMODE as the spooler keeps it.
  static void StoreDevMode(const std::vector<uint8_t>& bytes) {
    HKEY key = nullptr;
    // The key is opened, not created, so the printer must have been added before.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPrinterKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, u"Default DevMode", 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // The default DEVMODE of a fresh object, as bytes.
  static std::vector<uint8_t> DefaultBytes() {
    // Asks for the default directly, so a DEVMODE stored for the printer is not what comes back.
    // An empty vector reports failure, and callers catch it by comparing the size with kTotal.
    DevModeData pd;
    Bind(pd);
    DEVMODEW* dm = pd.CreateDefaultDevMode();
    return dm ? Bytes(dm) : std::vector<uint8_t>();
  }

  std::string dir;
};

TEST_F(DriverDevModeTest, DefaultOfEachSampleModelMatchesItsGoldenFields) {
  struct Case {
    const char* model;
    LANGID language;
    const char* golden;
  };
  for (const Case& c : {Case{"M420DN", 0x409, "DefaultDevMode_M420DN.txt"},
                        Case{"C750MF", 0x407, "DefaultDevMode_C750MF.txt"}}) {
    SCOPED_TRACE(c.model);
    // Both models are installed as "Office", so each pass needs a machine of its own. SetUp also
    // sets the system language to 0x409, which is why the case's language is set after it.
    SetUp();
    AddPrinter(c.model);
    platform::SetSystemLangId(c.language);
    DevModeData pd;
    pd.uiLanguage = c.language;
    Bind(pd);
    DEVMODEW* dm = pd.GetDevMode();
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(pd.GetDevModeSize(), static_cast<int>(kTotal));
    std::vector<uint8_t> golden = GoldenPublicPart(c.golden);
    std::vector<uint8_t> actual(reinterpret_cast<uint8_t*>(dm), reinterpret_cast<uint8_t*>(dm) + devmode::kPublicSize);
    // Compared byte by byte so that a failure names the offset: byte 78, for example, lies in
    // dmPaperSize.
    for (size_t i = 0; i < 220; ++i) EXPECT_EQ(actual[i], golden[i]) << "byte " << i;
    DevmodePrivateRecord* settings = RecordIn(dm, 1, 0);
    // The settings record must follow the public part at once, at offset 220.
    ASSERT_EQ(reinterpret_cast<uint8_t*>(settings), reinterpret_cast<uint8_t*>(dm) + devmode::kPublicSize) << "first record";
    EXPECT_EQ(settings->wVersion, 324);
    EXPECT_EQ(reinterpret_cast<void*>(pd.GetDriverSettings()), reinterpret_cast<void*>(settings));
    EXPECT_TRUE(pd.IsDevModeValid());
    EXPECT_EQ(pd.GetDefaultDevModeSize(), static_cast<int>(kTotal));
  }
}

TEST_F(DriverDevModeTest, DefaultFollowsLanguagesAndNames) {
  AddPrinter("M420DN");
  struct Case {
    LANGID system, ui;
    SHORT paper, trueType;
  };
  // The system language decides the paper and the driver's UI language the TrueType option. The
  // cases cross the two: 0x411 gives A4 as the system language, but bitmaps as the UI language.
  for (const Case& c : {Case{0x1009, 0x409, DMPAPER_LETTER, DMTT_DOWNLOAD}, Case{0xC0C, 0x411, DMPAPER_LETTER, DMTT_BITMAP},
                        Case{0x809, 0x412, DMPAPER_A4, DMTT_BITMAP}, Case{0x411, 0x804, DMPAPER_A4, DMTT_DOWNLOAD}}) {
    platform::SetSystemLangId(c.system);
    DevModeData pd;
    pd.uiLanguage = c.ui;
    Bind(pd);
    DEVMODEW* dm = pd.CreateDefaultDevMode();
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(dm->dmPaperSize, c.paper) << std::hex << c.system;
    EXPECT_EQ(dm->dmTTOption, c.trueType) << std::hex << c.ui;
  }
  // 0x804 has the low byte 4: not one of the East Asian codes 0x11, 0x12, 0xC0, 0xC1.
  Admin({"add-printer", "A printer name of well over thirty-one characters", "--driver", "Zembria Orlo Test", "--port",
         "OUT:", "--data-file", std::string(ZO_SAMPLE_MODELS_DIR) + "/M420DN.MDX"});
  DevModeData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"A printer name of well over thirty-one characters", kEnvironmentX64, true, true,
                            nullptr));
  DEVMODEW* dm = pd.CreateDefaultDevMode();
  ASSERT_NE(dm, nullptr);
  // The device name field holds 32 characters with its terminating zero, so 31 characters of the
  // name remain.
  EXPECT_EQ(std::u16string(dm->dmDeviceName), u"A printer name of well over thi");
}

TEST_F(DriverDevModeTest, NoDefaultWithoutTheModulesRecord) {
  AddPrinter("M420DN");
  DevModeData pd;
  // Makes the test double's preparation of the settings record fail.
  pd.prepareResult = false;
  Bind(pd);
  // Creation still returns a block; only the validity check tells that it lacks the settings
  // record.
  ASSERT_NE(pd.CreateDefaultDevMode(), nullptr);
  EXPECT_FALSE(pd.IsDevModeValid()) << "no record (1, 0) v324";
}

TEST_F(DriverDevModeTest, AnsiFormMirrorsTheWideForm) {
  AddPrinter("M420DN");
  DevModeData pd;
  Bind(pd);
  DEVMODEW* wide = pd.GetDevMode();
  ASSERT_NE(wide, nullptr);
  // Changed before the ANSI form exists, so the 4 must be carried over when it is made. It also
  // differs from the default of 1, which matters once the wide form is dropped below.
  wide->dmCopies = 4;
  std::vector<uint8_t> before = Bytes(wide);
  DEVMODEA* ansi = pd.GetDevModeA();
  ASSERT_NE(ansi, nullptr);
  // The ANSI public part takes 156 bytes, its character fields being half as wide; the 9216
  // private bytes are the same in both forms.
  EXPECT_EQ(pd.GetDevModeASize(), 9372);
  EXPECT_EQ(ansi->dmSize, 156);
  EXPECT_EQ(ansi->dmDriverExtra, 9216);
  EXPECT_STREQ(reinterpret_cast<char*>(ansi->dmDeviceName), "Office");
  EXPECT_EQ(ansi->dmCopies, 4);
  EXPECT_EQ(ansi->dmMediaType, 284u);
  EXPECT_EQ(std::memcmp(reinterpret_cast<uint8_t*>(ansi) + devmode::kPublicSizeA, before.data() + devmode::kPublicSize, devmode::kPrivateSize), 0);
  // Only the ANSI copy left: the wide form is made again from it, equal to the first.
  pd.FreeDevMode();
  DEVMODEW* again = pd.GetDevMode();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Bytes(again), before);
}

TEST_F(DriverDevModeTest, StoredDevModeIsLoadedOrRebuilt) {
  AddPrinter("M420DN");
  std::vector<uint8_t> stored = DefaultBytes();
  ASSERT_EQ(stored.size(), kTotal);
  auto* dm = reinterpret_cast<DEVMODEW*>(stored.data());
  // One mark in the public part and one inside the settings record, to show that each part
  // survives.
  dm->dmCopies = 3;
  // Everything else stays as the driver made it, so this DEVMODE still passes as valid and must
  // come back unchanged.
  WriteField(RecordIn(dm, 1, 0), kMarkedWord, 0xABCD);
  StoreDevMode(stored);
  {
    DevModeData pd;
    Bind(pd);
    ASSERT_NE(pd.GetDevMode(), nullptr);
    EXPECT_EQ(Bytes(pd.GetDevMode()), stored) << "a valid stored DEVMODE is taken as it is";
  }
  // An older record version: rebuilt over the default, the user's settings kept.
  WriteField(RecordIn(dm, 1, 0), PrivateHead::Version, 300);
  StoreDevMode(stored);
  DevModeData pd;
  Bind(pd);
  DEVMODEW* loaded = pd.GetDevMode();
  ASSERT_NE(loaded, nullptr);
  // The rebuilt block has the driver's full size again, whatever made the stored one invalid.
  EXPECT_EQ(pd.GetDevModeSize(), static_cast<int>(kTotal));
  EXPECT_EQ(loaded->dmCopies, 3);
  // The record's head carries the driver's version again, while the marked word below shows that
  // its data came from the stored one.
  EXPECT_EQ(RecordIn(loaded, 1, 0)->wVersion, 324);
  EXPECT_EQ(ReadField(RecordIn(loaded, 1, 0), kMarkedWord), 0xABCDu);
  EXPECT_TRUE(pd.IsDevModeValid());
}

TEST_F(DriverDevModeTest, ApplicationDevModeIsMerged) {
  AddPrinter("M420DN");
  std::vector<uint8_t> base = DefaultBytes();
  ASSERT_EQ(base.size(), kTotal);
  DEVMODEW fields = *reinterpret_cast<DEVMODEW*>(base.data());
  fields.dmCopies = 5;
  fields.dmOrientation = DMORIENT_LANDSCAPE;
  // Differs from the model's default of 284, so that carrying it over by mistake would show.
  fields.dmMediaType = 259;
  std::vector<uint8_t> settings = Record(1, 0, 300, sizeof(DriverSettingsRecord));
  // The record claims version 300, older than the driver's 324, so its data must pass through the
  // owner's conversion instead of being taken as it is.
  WriteField(settings.data(), kMarkedWord, 0x5151);
  // An application's DEVMODE of an earlier driver: 188-byte public part (up to dmICMIntent
  // less), driver version 0x102, a foreign record before the settings record.
  std::vector<uint8_t> app = AppDevMode(fields, 188, 0x102, {Record(777, 0, 324, 64), settings});

  struct Case {
    DWORD major;
    bool publicMerged;
  };
  // The two OS versions lie on either side of Vista. The private records are merged in both cases;
  // only the public fields differ.
  for (const Case& c : {Case{10, false}, Case{5, true}}) {
    SCOPED_TRACE(c.major);
    platform::OsVersion os;
    os.major = c.major;
    os.minor = 1;
    platform::SetOsVersion(os);
    DevModeData pd;
    Bind(pd);
    // The output starts as the driver's default, since a merge works into an existing DEVMODE of
    // the driver's form.
    std::vector<uint8_t> out = base;
    int size = static_cast<int>(kTotal);
    GuardedBytes input(app);
    ASSERT_EQ(pd.MergeDevMode(input.get(), static_cast<uint32_t>(app.size()), reinterpret_cast<DEVMODEW*>(out.data()), &size),
              0u);
    auto* merged = reinterpret_cast<DEVMODEW*>(out.data());
    EXPECT_EQ(merged->dmSize, 220);
    EXPECT_EQ(merged->dmDriverExtra, 9216);
    EXPECT_EQ(merged->dmDriverVersion, 0x103);
    // Before Vista the public fields within the 188 bytes are merged; dmMediaType lies past
    // them and keeps the driver's value.
    EXPECT_EQ(merged->dmCopies, c.publicMerged ? 5 : 1);
    EXPECT_EQ(merged->dmOrientation, c.publicMerged ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
    // The field is at offset 196 and the application's public part ends at 188.
    EXPECT_EQ(merged->dmMediaType, 284u);
    DevmodePrivateRecord* record = RecordIn(merged, 1, 0);
    ASSERT_NE(record, nullptr);
    // In the input the record stood at 252, behind 188 public bytes and the foreign record of 64.
    // In the output it moves to the front of the private part.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(record), out.data() + 220);
    EXPECT_EQ(record->wVersion, 324);
    EXPECT_EQ(record->dwLength, sizeof(DriverSettingsRecord));
    EXPECT_EQ(ReadField(record, kMarkedWord), 0x5151u) << "the settings module carried its data";
    EXPECT_EQ(RecordIn(merged, 777, 0), nullptr) << "foreign records are not carried";
  }
}

TEST_F(DriverDevModeTest, MergeErrorsAndTheOneTimeDefaultSetting) {
  AddPrinter("M420DN");
  std::vector<uint8_t> base = DefaultBytes();
  DevModeData pd;
  Bind(pd);
  std::vector<uint8_t> out = base;
  auto* output = reinterpret_cast<DEVMODEW*>(out.data());
  auto* input = reinterpret_cast<DEVMODEW*>(base.data());
  // One byte short of the driver's size, to hit the boundary of the size check.
  int size = 9435;
  EXPECT_EQ(pd.MergeDevMode(nullptr, 0, output, &size), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(pd.MergeDevMode(input, kTotal, output, &size), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // The size needed is handed back through the same variable, which the later calls then pass on
  // as a sufficient size.
  EXPECT_EQ(size, static_cast<int>(kTotal));
  // The output must already be of the driver's version; with 0x102 the merge refuses it although
  // the input is sound. The next step restores it for the merges below.
  output->dmDriverVersion = 0x102;
  EXPECT_EQ(pd.MergeDevMode(input, kTotal, output, &size), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  output->dmDriverVersion = 0x103;

  // "DefaultSetting" replaces the input of the next merge once.
  std::vector<uint8_t> setting = base;
  // 9 copies in the setting against 2 in the caller's DEVMODE tell which of them a merge has used.
  reinterpret_cast<DEVMODEW*>(setting.data())->dmCopies = 9;
  ASSERT_TRUE(pd.SetPrinterDataValue("DefaultSetting", REG_BINARY, setting.data(), kTotal));
  std::vector<uint8_t> caller = base;
  reinterpret_cast<DEVMODEW*>(caller.data())->dmCopies = 2;
  const std::vector<uint8_t> callerBefore = caller;
  // Placed in read-only memory: replacing the input for one merge must not be done by writing into
  // the caller's DEVMODE.
  GuardedBytes guarded(caller);
  EXPECT_EQ(pd.MergeDevMode(guarded.get(), kTotal, output, &size), 0u);
  EXPECT_EQ(output->dmCopies, 9);
  std::vector<uint8_t> kept(kTotal);
  // Capacity on entry, length found on return.
  uint32_t got = kTotal;
  ASSERT_TRUE(pd.GetPrinterDataValue("DefaultSetting", kept.data(), &got));
  EXPECT_EQ(got, kTotal);
  // The value keeps its full length and is marked as used only by its emptied device name. That is
  // how the following merge knows to take the caller's input again.
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(kept.data())->dmDeviceName[0], 0) << "first character zeroed";
  EXPECT_EQ(pd.MergeDevMode(guarded.get(), kTotal, output, &size), 0u);
  EXPECT_EQ(output->dmCopies, 2) << "acts once";
}

TEST_F(DriverDevModeTest, ConvertCopiesOutWithinTheOutputSize) {
  AddPrinter("M420DN");
  DevModeData pd;
  Bind(pd);
  DEVMODEW* cur = pd.GetDevMode();
  ASSERT_NE(cur, nullptr);
  std::vector<uint8_t> current = Bytes(cur);

  // A 220-byte input without a private part into a 220-byte output.
  DEVMODEW in = *cur;
  // Without private bytes the DEVMODE is its public part alone, 220 bytes in all.
  in.dmDriverExtra = 0;
  // Only the form name is announced as valid. The copies set below must therefore be ignored,
  // while paper length and width are taken without a flag of their own.
  in.dmFields = DM_FORMNAME;
  // 12 characters and the terminating zero, at two bytes each.
  std::memcpy(in.dmFormName, u"Letter Small", 26);
  in.dmPaperLength = 1234;
  in.dmPaperWidth = 567;
  in.dmCopies = 7;
  std::vector<uint8_t> inBytes(reinterpret_cast<uint8_t*>(&in), reinterpret_cast<uint8_t*>(&in) + devmode::kPublicSize);
  GuardedBytes guarded(inBytes);
  // The 16 bytes past the stated output size would show any write beyond it.
  std::vector<uint8_t> out(220 + 16, 0xEE);
  ASSERT_TRUE(pd.ConvertDevMode(guarded.get(), 220, reinterpret_cast<DEVMODEW*>(out.data()), 220,
                                DM_IN_BUFFER | DM_OUT_BUFFER, true));
  auto* o = reinterpret_cast<DEVMODEW*>(out.data());
  EXPECT_EQ(o->dmSize, 220);
  // An output of just the public size leaves no room for records, so the head must say 0 rather
  // than the current 9216.
  EXPECT_EQ(o->dmDriverExtra, 0);
  EXPECT_EQ(std::u16string(o->dmFormName), u"Letter Small") << "DM_FORMNAME merged";
  EXPECT_EQ(o->dmPaperLength, 1234) << "always merged";
  EXPECT_EQ(o->dmPaperWidth, 567);
  EXPECT_EQ(o->dmCopies, 1) << "no DM_COPIES";
  EXPECT_EQ(out[220], 0xEE) << "nothing past the output size";

  // Outputs smaller than the current DEVMODE: nothing written past the stated size.
  for (int outputSize : {100, 300, 9435}) {
    std::vector<uint8_t> small(static_cast<size_t>(outputSize) + 8, 0xEE);
    ASSERT_TRUE(pd.ConvertDevMode(nullptr, 0, reinterpret_cast<DEVMODEW*>(small.data()), outputSize, DM_OUT_BUFFER, true));
    auto* s = reinterpret_cast<DEVMODEW*>(small.data());
    // The head written must describe what fits, not what the current DEVMODE has; a reader
    // trusting it would otherwise run past the caller's buffer.
    EXPECT_LE(s->dmSize + s->dmDriverExtra, outputSize);
    for (size_t i = static_cast<size_t>(outputSize); i < small.size(); ++i) ASSERT_EQ(small[i], 0xEE) << outputSize;
  }
  // dmSize lies at offset 68, so an output of 60 bytes cannot even carry the field that tells its
  // size.
  std::vector<uint8_t> tiny(60, 0xEE);
  EXPECT_FALSE(pd.ConvertDevMode(nullptr, 0, reinterpret_cast<DEVMODEW*>(tiny.data()), 60, DM_OUT_BUFFER, true))
      << "too small for dmSize";
}

TEST_F(DriverDevModeTest, ResolutionFieldsFollowTheModelsRecords) {
  AddPrinter("M420DN");
  DevModeData pd;
  Bind(pd);
  DEVMODEW* dm = pd.GetDevMode();
  ASSERT_NE(dm, nullptr);
  SetupData* setup = pd.GetSetupData();
  ASSERT_NE(setup, nullptr);
  DriverSettingsRecord* settings = pd.GetDriverSettings();
  ASSERT_NE(settings, nullptr);
  // Reads the field at each call, because SyncResolution rewrites it in the same record.
  auto item = [&] { return ReadField(settings, SETTINGS_FIELD(ModelResolutionCode)); };

  // A symbolic quality instead of a number of dots: it has to be replaced by the real resolution
  // in both directions.
  dm->dmPrintQuality = DMRES_DRAFT;
  EXPECT_TRUE(pd.SyncResolution());
  EXPECT_EQ(dm->dmPrintQuality, 300) << "M420DN's draft resolution is R300";
  EXPECT_EQ(dm->dmYResolution, 300);
  EXPECT_EQ(item(), 0);

  WriteField(setup, SetupField::PdlId, 2);  // PCL
  dm->dmPrintQuality = 1200;
  dm->dmYResolution = 1200;
  EXPECT_TRUE(pd.SyncResolution());
  EXPECT_EQ(dm->dmPrintQuality, 600);
  EXPECT_EQ(dm->dmYResolution, 600);
  // The order inside the sync shows here: DEVMODE's figures end at 600, yet the item belongs to
  // 1200, so the search ran with the values from before the reduction.
  EXPECT_EQ(item(), 2) << "searched for the 1200 by 1200 asked";

  WriteField(setup, SetupField::PdlId, 0);
  // No record has 600 by 450. The horizontal figure decides, and the vertical one is replaced by
  // that of the record found.
  dm->dmPrintQuality = 600;
  dm->dmYResolution = 450;
  EXPECT_TRUE(pd.SyncResolution());
  EXPECT_EQ(dm->dmYResolution, 600) << "first record of that horizontal resolution";
  EXPECT_EQ(item(), 1);
}

// Corrupt or cut DEVMODEs from outside: each is read within the bytes supplied (the guard
// page faults on any read past them) and either repaired or replaced by the driver's own.
TEST_F(DriverDevModeTest, CorruptIncomingDevModesAreRepairedOrRebuilt) {
  AddPrinter("M420DN");
  std::vector<uint8_t> base = DefaultBytes();
  ASSERT_EQ(base.size(), kTotal);
  const DEVMODEW fields = *reinterpret_cast<DEVMODEW*>(base.data());
  // Builds a DEVMODE with a sound public part in the driver's own form, so that only the records
  // given are damaged.
  auto withRecords = [&](const std::vector<std::vector<uint8_t>>& records) {
    return AppDevMode(fields, 220, 0x103, records);
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint32_t supplied;  // 0: all bytes
    bool readable;      // public part fits: ConvertDevMode answers true
  };
  // Each damage is applied to cases.back() right after its push, so an edit must stay directly
  // below the case it belongs to. Offsets 68 and 70 are dmSize and dmDriverExtra, and 220 + 12 is
  // the length field of the first record.
  std::vector<Case> cases;
  cases.push_back({"whole", base, 0, true});
  cases.push_back({"dmSize 0", base, 0, false});
  SetFieldAt<uint16_t>(cases.back().bytes.data(), 68, 0);
  cases.push_back({"dmSize 40", base, 0, false});
  SetFieldAt<uint16_t>(cases.back().bytes.data(), 68, 40);
  // The head says 220 but just 200 bytes exist, so the public part itself is incomplete. In the
  // next case 300 bytes cover it and leave 80 private bytes, which is enough to read it.
  cases.push_back({"dmSize past the bytes", std::vector<uint8_t>(base.begin(), base.begin() + 200), 0, false});
  cases.push_back({"private part cut short", std::vector<uint8_t>(base.begin(), base.begin() + 300), 0, true});
  // Still a readable public part, but the private part now starts at 156, where no record head
  // stands.
  cases.push_back({"dmSize 156", base, 0, true});
  SetFieldAt<uint16_t>(cases.back().bytes.data(), 68, 156);
  // A record's head needs 16 bytes, its length being the 4 bytes from offset 12, so 15 bytes end
  // inside it.
  cases.push_back({"private part of 15 bytes", withRecords({std::vector<uint8_t>(15, 0x64)}), 0, true});
  cases.push_back({"wrong first tag", withRecords({Record(1, 0, 324, sizeof(DriverSettingsRecord))}), 0, true});
  SetFieldAt<uint32_t>(cases.back().bytes.data(), 220, 0x12345678);
  cases.push_back({"record length past the end", withRecords({Record(1, 0, 324, 64)}), 0, true});
  SetFieldAt<uint32_t>(cases.back().bytes.data(), 220 + 12, 60000);
  // A length of 0 would keep a walk along the chain on the same record for ever if the walk merely
  // added it.
  cases.push_back({"record length 0", withRecords({Record(1, 0, 300, 64)}), 0, true});
  SetFieldAt<uint32_t>(cases.back().bytes.data(), 220 + 12, 0);
  // The record is all head and no data, so reading any settings field would leave it.
  cases.push_back({"short settings record", withRecords({Record(1, 0, 300, 16)}), 0, true});
  cases.push_back({"second record cut", withRecords({Record(1, 0, 300, sizeof(DriverSettingsRecord)), Record(5, 0, 324, 40)}), 0, true});
  // The private part then holds the 2016-byte settings record and 30 bytes of a record that claims
  // 40: its head is whole, its data is not.
  SetFieldAt<uint16_t>(cases.back().bytes.data(), 70, sizeof(DriverSettingsRecord) + 30);
  cases.back().bytes.resize(220 + sizeof(DriverSettingsRecord) + 30);
  // The block is sound as a whole, but only 5000 of its 9436 bytes are passed on, while its head
  // goes on claiming all of them.
  cases.push_back({"dmDriverExtra larger than supplied", base, 5000, true});
  // 2016 + 9000 private bytes exceed the driver's 9216, so they cannot all go into its form.
  cases.push_back({"private part larger than the driver's", withRecords({Record(1, 0, 324, sizeof(DriverSettingsRecord)),
                                                                         std::vector<uint8_t>(9000, 0)}), 0, true});

  DevModeData pd;
  Bind(pd);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The bytes are cut to the supplied count before they go in front of the guard page, so the
    // fault comes at exactly the length the call is told.
    const std::vector<uint8_t> given(c.bytes.begin(), c.bytes.begin() + (c.supplied ? c.supplied : c.bytes.size()));
    GuardedBytes input(given);
    std::vector<uint8_t> out(kTotal + 8, 0xEE);
    auto* o = reinterpret_cast<DEVMODEW*>(out.data());
    EXPECT_EQ(pd.ConvertDevMode(input.get(), static_cast<uint32_t>(given.size()), o, kTotal, DM_IN_BUFFER | DM_OUT_BUFFER, true),
              c.readable);
    if (c.readable) {
      EXPECT_LE(o->dmSize + o->dmDriverExtra, kTotal);
      EXPECT_EQ(out[kTotal], 0xEE);
    }
    // The output starts as the valid default. The checks below therefore hold for both outcomes: a
    // refused merge leaves it alone and an accepted one keeps the driver's form.
    std::vector<uint8_t> merged = base;
    int size = static_cast<int>(kTotal);
    const DWORD result = pd.MergeDevMode(input.get(), static_cast<uint32_t>(given.size()),
                                         reinterpret_cast<DEVMODEW*>(merged.data()), &size);
    EXPECT_EQ(result, c.readable ? 0u : static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    auto* m = reinterpret_cast<DEVMODEW*>(merged.data());
    EXPECT_EQ(m->dmSize, 220);
    EXPECT_EQ(m->dmDriverExtra, 9216);
    ASSERT_NE(RecordIn(m, 1, 0), nullptr);
    EXPECT_EQ(RecordIn(m, 1, 0)->wVersion, 324);
    // The current DEVMODE stays the driver's form.
    ASSERT_NE(pd.GetDevMode(), nullptr);
    EXPECT_EQ(pd.GetDevModeSize(), static_cast<int>(kTotal));
    // Taken as the current DEVMODE: kept within the bytes supplied, or replaced by the default.
    pd.SetDevModeFrom(input.get(), static_cast<uint32_t>(given.size()));
    EXPECT_LE(pd.GetDevModeSize(), static_cast<int>(c.readable ? given.size() : kTotal));
    // Drops the DEVMODE taken from this case, so that the next one does not work on its remains.
    pd.FreeDevMode();
  }

  // The same kinds of damage in the printer's stored DEVMODE: the loaded DEVMODE is valid.
  for (const Case& c : cases) {
    // A registry value is its own length, so a partly supplied block cannot be stored; written
    // whole, this case would not be damaged at all.
    if (c.supplied) continue;
    SCOPED_TRACE(std::string("stored: ") + c.what);
    StoreDevMode(c.bytes);
    DevModeData loaded;
    Bind(loaded);
    DEVMODEW* dm = loaded.GetDevMode();
    ASSERT_NE(dm, nullptr);
    EXPECT_EQ(loaded.GetDevModeSize(), static_cast<int>(kTotal));
    EXPECT_TRUE(loaded.IsDevModeValid());
  }
}

// A model that prints TrueType fonts as bitmaps (model code 16), on a driver whose name
// says "Universal": the marker byte makes the bitmap rule act once.
TEST_F(DriverDevModeTest, TrueTypeRulesActOnceByTheMarker) {
  modelfix::Rec model = modelfix::Model({0, 2, 3, 7});
  // The model code sits in the word from bit 7 upwards, so code 16 is written as 2048.
  model.set(modelrec::Model::CodeWord, 16u << 7);
  const std::string file = dir + "/CODE16.MDX";
  modelfix::WriteBytes(file, modelfix::File(modelfix::Chain({model, modelfix::Resolution(0, 1801, 600, 600)})));
  Admin({"add-printer", "Office", "--driver", "Zembria Orlo Test", "--port", "OUT:", "--data-file", file});
  std::vector<uint8_t> stored = DefaultBytes();
  ASSERT_EQ(stored.size(), kTotal);
  auto* dm = reinterpret_cast<DEVMODEW*>(stored.data());
  EXPECT_EQ(dm->dmTTOption, DMTT_BITMAP);
  EXPECT_EQ(stored[kTotal - 1], 0) << "the default leaves the marker";

  struct Case {
    uint8_t marker;
    SHORT expect;
  };
  for (const Case& c : {Case{0, DMTT_BITMAP}, Case{1, DMTT_DOWNLOAD}}) {
    // The option is set back in each pass, since the stored bytes are shared. Only the marker
    // differs: with 0 the rule still turns download into bitmap, with 1 the user's choice stands.
    dm->dmTTOption = DMTT_DOWNLOAD;
    stored[kTotal - 1] = c.marker;
    StoreDevMode(stored);
    DevModeData pd;
    Bind(pd);
    DEVMODEW* loaded = pd.GetDevMode();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->dmTTOption, c.expect) << "marker " << int(c.marker);
    // After loading, the marker is 1 in both cases, which keeps the rule from acting a second
    // time.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(loaded)[kTotal - 1], 1);
  }

  // An input without DM_TTOPTION keeps the current value; with it, the rule turns 2 into 1
  // while the input's marker is 0.
  DevModeData pd;
  Bind(pd);
  DEVMODEW* cur = pd.GetDevMode();
  ASSERT_NE(cur, nullptr);
  // The copy has the download option and a cleared marker, so the rule is ready to act and only
  // dmFields decides whether the option is taken at all.
  std::vector<uint8_t> in = stored;
  auto* input = reinterpret_cast<DEVMODEW*>(in.data());
  in[kTotal - 1] = 0;
  input->dmFields = DM_COPIES;
  ASSERT_TRUE(pd.ConvertDevMode(input, kTotal, nullptr, 0, DM_IN_BUFFER, false));
  EXPECT_EQ(cur->dmTTOption, DMTT_DOWNLOAD) << "unchanged from the stored DEVMODE";
  input->dmFields = DM_TTOPTION;
  ASSERT_TRUE(pd.ConvertDevMode(input, kTotal, nullptr, 0, DM_IN_BUFFER, false));
  EXPECT_EQ(cur->dmTTOption, DMTT_BITMAP);
  // The rule acted on the input's option and set no marker there, so the work must have been done
  // on a copy or in the current DEVMODE.
  EXPECT_EQ(in[kTotal - 1], 0) << "the caller's DEVMODE is not written";
}

TEST_F(DriverDevModeTest, UniversalDriverTurnsDownloadIntoBitmap) {
  std::string files = dir + "/universal";
  std::filesystem::create_directories(files);
  std::filesystem::copy_file(zotest::DriverBuildDir() + "/VZUUQX64.dll", files + "/VZUUQX64.dll");
  // Only the first of the two files is the real driver; for the second its presence is enough to
  // install.
  std::ofstream(files + "/VZUCQX64.dll") << "placeholder";
  Admin({"install-driver", files, "--name", "Zembria Universal Test"});
  Admin({"add-printer", "Office", "--driver", "Zembria Universal Test", "--port", "OUT:", "--data-file",
         std::string(ZO_SAMPLE_MODELS_DIR) + "/M420DN.MDX"});
  DevModeData pd;
  Bind(pd);
  DEVMODEW* cur = pd.GetDevMode();
  ASSERT_NE(cur, nullptr);
  // Both download options must end as bitmap. The option is put into a new input each time, so the
  // bitmap left by the first pass cannot hide a missing rule in the second.
  for (SHORT option : {DMTT_DOWNLOAD, DMTT_DOWNLOAD_OUTLINE}) {
    DEVMODEW in = *cur;
    // The input is the bare structure, without private bytes and so without a marker, and the rule
    // has to act all the same.
    in.dmDriverExtra = 0;
    in.dmFields = DM_TTOPTION;
    in.dmTTOption = option;
    ASSERT_TRUE(pd.ConvertDevMode(&in, sizeof in, nullptr, 0, DM_IN_BUFFER, true));
    EXPECT_EQ(cur->dmTTOption, DMTT_BITMAP) << option;
  }
}

TEST_F(DriverDevModeTest, PrinterDefaultCopiesInBothForms) {
  AddPrinter("M420DN");
  std::vector<uint8_t> stored = DefaultBytes();
  ASSERT_EQ(stored.size(), kTotal);
  auto* dm = reinterpret_cast<DEVMODEW*>(stored.data());
  dm->dmCopies = 6;
  StoreDevMode(stored);
  {
    DevModeData pd;
    Bind(pd);
    // Opened before the printer's default is asked for, as this copy is read from the printer
    // rather than taken from the object's current DEVMODE.
    ASSERT_TRUE(pd.OpenPrinterHandle());
    DEVMODEW* copy = pd.GetPrinterDefaultDevMode();
    ASSERT_NE(copy, nullptr);
    // The second call hands out the same block, so the pointer belongs to the object and is shared
    // by its callers.
    EXPECT_EQ(copy, pd.GetPrinterDefaultDevMode()) << "cached";
    EXPECT_EQ(copy->dmCopies, 6);
    EXPECT_EQ(copy->dmSize + copy->dmDriverExtra, static_cast<int>(kTotal));
    // A monochrome model: the settings record's colour mode is 2.
    EXPECT_EQ(ReadField(RecordIn(copy, 1, 0), SETTINGS_FIELD(ColorMode)) & 7, 2);
    DEVMODEA* ansi = pd.GetPrinterDefaultDevModeA();
    ASSERT_NE(ansi, nullptr);
    // The ANSI form is made from the same stored DEVMODE: its smaller public size changes, its
    // copies do not.
    EXPECT_EQ(ansi->dmSize, 156);
    EXPECT_EQ(ansi->dmCopies, 6);
    EXPECT_STREQ(reinterpret_cast<char*>(ansi->dmDeviceName), "Office");
  }
  // A stored DEVMODE of another size is converted into the driver's form.
  std::vector<uint8_t> settings = Record(1, 0, 300, sizeof(DriverSettingsRecord));
  WriteField(settings.data(), kMarkedWord, 0x77);
  DEVMODEW fields = *dm;
  fields.dmFields = DM_COPIES;
  // 220 + 2016 gives 2236 bytes, not the driver's 9436, and the record is of version 300, so both
  // size and record need converting.
  StoreDevMode(AppDevMode(fields, 220, 0x103, {settings}));
  DevModeData pd;
  Bind(pd);
  ASSERT_TRUE(pd.OpenPrinterHandle());
  DEVMODEW* copy = pd.GetPrinterDefaultDevMode();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->dmSize + copy->dmDriverExtra, static_cast<int>(kTotal));
  EXPECT_EQ(copy->dmCopies, 6);
  ASSERT_NE(RecordIn(copy, 1, 0), nullptr);
  EXPECT_EQ(RecordIn(copy, 1, 0)->wVersion, 324);
  EXPECT_EQ(ReadField(RecordIn(copy, 1, 0), kMarkedWord), 0x77u) << "the settings module took its record";
}

// The settings record found by its id pair: with the poster record first in the chain, the
// colour-model rule clears the flag in the settings record and leaves the poster's bytes.
TEST_F(DriverDevModeTest, ColourModelRuleFindsTheSettingsRecordBehindAnother) {
  modelfix::Rec model = modelfix::Model({0, 2, 3, 7});
  namespace M = modelrec::Model;
  // A fast colour model: kind 1 (flags B bits 5-8), sub-kind 33 taken from its own word.
  model.u32(M::FlagsA, modelrec::ModelBit::ColourDevice).u32(M::FlagsB, 1u << 5);
  model.u32(M::FlagsC, modelrec::ModelBit::SubKindAt250).u16(M::SubKind, 33);
  const std::string file = dir + "/FAST.MDX";
  modelfix::WriteBytes(file, modelfix::File(modelfix::Chain({model, modelfix::Resolution(0, 1801, 600, 600)})));
  Admin({"add-printer", "Office", "--driver", "Zembria Orlo Test", "--port", "OUT:", "--data-file", file});
  DevModeData pd;
  Bind(pd);
  SetupData* setup = pd.GetSetupData();
  ASSERT_NE(setup, nullptr);
  // The rule depends on the printer language as well as on the model, so the bound setup data is
  // changed before the DEVMODE is taken over.
  setup->bytes[SetupField::PdlId] = 3;
  SetFieldAt<uint32_t>(setup, SetupField::PdlMode, 0);

  std::vector<uint8_t> poster = Record(50000, 0, 324, 304), settings = Record(1, 0, 324, dmfix::kSettingsLength);
  // All bits are set in this word and in the settings flags, so a bit cleared in the wrong record
  // cannot go unnoticed.
  SetFieldAt<uint32_t>(poster.data(), sizeof(DevmodePrivateRecord), 0xFFFFFFFFu);  // the first data word
  SetFieldAt<uint32_t>(settings.data(), offsetof(DriverSettingsFields, SettingFlags), 0xFFFFFFFFu);
  DEVMODEW fields = {};
  fields.dmSpecVersion = 0x401;
  fields.dmTTOption = DMTT_DOWNLOAD;
  // The 64 zero bytes end the chain and give the marker, the last byte of the block, a place
  // outside the settings record.
  std::vector<uint8_t> given = AppDevMode(fields, 220, 0x103, {poster, settings, std::vector<uint8_t>(64, 0)});
  pd.SetDevModeFrom(reinterpret_cast<DEVMODEW*>(given.data()), static_cast<uint32_t>(given.size()));
  DEVMODEW* cur = pd.GetDevMode();
  ASSERT_NE(cur, nullptr);
  EXPECT_EQ(cur->dmTTOption, DMTT_SUBDEV);
  EXPECT_EQ(FieldAt<uint32_t>(RecordIn(cur, 50000, 0), sizeof(DevmodePrivateRecord)), 0xFFFFFFFFu) << "the poster record is not touched";
  // Bit 18 alone is cleared, so the word reads 0xFFFBFFFF. Any other difference means the rule
  // touched a neighbouring flag.
  EXPECT_EQ(FieldAt<uint32_t>(RecordIn(cur, 1, 0), offsetof(DriverSettingsFields, SettingFlags)), 0xFFFFFFFFu & ~(1u << 18));
  EXPECT_EQ(reinterpret_cast<uint8_t*>(cur)[given.size() - 1], 1) << "marker";
}

// Every edit of the wide DEVMODE reaches an ANSI copy made before it, and an ANSI DEVMODE
// stored by a caller reaches the wide DEVMODE.
TEST_F(DriverDevModeTest, AnsiCopyFollowsEveryEdit) {
  AddPrinter("M420DN");
  DevModeData pd;
  Bind(pd);
  ASSERT_NE(pd.GetDevMode(), nullptr);
  // The ANSI copy must exist before the edits; one made after them would match the wide form
  // without any following.
  ASSERT_NE(pd.GetDevModeA(), nullptr);
  // Adding, deleting and expanding below run while editing is on; it is turned off again before
  // the ANSI DEVMODE is stored.
  pd.SetPrivateRecordsEditable(true);
  std::vector<uint8_t> poster = Record(50000, 0, 324, 304);
  ASSERT_TRUE(pd.AddDevModeRecord(reinterpret_cast<DevmodePrivateRecord*>(poster.data())));
  ASSERT_NE(pd.FindDevModeARecordIn(pd.GetDevModeA(), 50000, 0), nullptr);
  ASSERT_TRUE(pd.DeleteDevModeRecord(50000, 0));
  EXPECT_EQ(pd.FindDevModeARecordIn(pd.GetDevModeA(), 50000, 0), nullptr) << "deleted";

  // A current DEVMODE with a shorter private part, expanded to the driver's size.
  std::vector<uint8_t> shortForm = DefaultBytes();
  ASSERT_EQ(shortForm.size(), kTotal);
  // 2100 private bytes hold the 2016-byte settings record and 84 more, so the chain stays whole
  // while the block is shorter than the driver's.
  shortForm.resize(220 + 2100);
  reinterpret_cast<DEVMODEW*>(shortForm.data())->dmDriverExtra = 2100;
  pd.SetDevModeFrom(reinterpret_cast<DEVMODEW*>(shortForm.data()), static_cast<uint32_t>(shortForm.size()));
  ASSERT_EQ(pd.GetDevModeA()->dmDriverExtra, 2100);
  ASSERT_TRUE(pd.ExpandPrivatePart());
  EXPECT_EQ(pd.GetDevModeA()->dmDriverExtra, 9216) << "expanded";
  pd.SetPrivateRecordsEditable(false);

  // Edited in a copy and then stored: a change in the object's own block would reach the ANSI form
  // without StoreDevModeA.
  std::vector<uint8_t> ansi(reinterpret_cast<uint8_t*>(pd.GetDevModeA()),
                            reinterpret_cast<uint8_t*>(pd.GetDevModeA()) + pd.GetDevModeASize());
  reinterpret_cast<DEVMODEA*>(ansi.data())->dmCopies = 7;
  ASSERT_TRUE(pd.StoreDevModeA(reinterpret_cast<DEVMODEA*>(ansi.data())));
  EXPECT_EQ(pd.GetDevModeA()->dmCopies, 7);
  EXPECT_EQ(pd.GetDevMode()->dmCopies, 7) << "stored";
}

// An application's ANSI DEVMODE with a public part of another size has no wide form: storing
// it is refused and both forms stay as they were, in agreement.
TEST_F(DriverDevModeTest, AnsiDevModeOfAnotherPublicSizeIsRefused) {
  AddPrinter("M420DN");
  DevModeData pd;
  Bind(pd);
  ASSERT_NE(pd.GetDevMode(), nullptr);
  // One public size of nothing, one below and one above the 156 of the driver's ANSI form. With
  // 100 private bytes each stays inside the 9372-byte buffer, so the public size is the only
  // ground for refusal.
  for (uint16_t publicSize : {0, 124, 1792}) {
    std::vector<uint8_t> ansi(reinterpret_cast<uint8_t*>(pd.GetDevModeA()),
                              reinterpret_cast<uint8_t*>(pd.GetDevModeA()) + pd.GetDevModeASize());
    auto* head = reinterpret_cast<DEVMODEA*>(ansi.data());
    head->dmSize = publicSize;
    head->dmDriverExtra = 100;
    head->dmCopies = 9;
    EXPECT_FALSE(pd.StoreDevModeA(head)) << publicSize;
    EXPECT_EQ(pd.GetDevModeA()->dmSize, 156) << publicSize;
    EXPECT_EQ(pd.GetDevModeA()->dmDriverExtra, pd.GetDevMode()->dmDriverExtra) << publicSize;
    // Compared with the wide form rather than with a number: the 9 copies must have reached
    // neither of the two.
    EXPECT_EQ(pd.GetDevModeA()->dmCopies, pd.GetDevMode()->dmCopies) << publicSize;
  }
}

// DEVMODEs copied over the current one whose heads claim more than they hold: the current
// DEVMODE's head is cut to its block, and the copies out stay within the caller's buffer.
TEST_F(DriverDevModeTest, StoredHeadsNeverPassTheBlock) {
  AddPrinter("M420DN");
  DevModeData pd;
  Bind(pd);
  ASSERT_NE(pd.GetDevMode(), nullptr);
  constexpr uint8_t kGuard = 0xCC;
  // Larger than the 300 bytes the heads claim in excess, so a copy that believed them would land
  // in the guard bytes and be counted.
  constexpr size_t kSlack = 512;

  std::vector<uint8_t> ansi(reinterpret_cast<uint8_t*>(pd.GetDevModeA()),
                            reinterpret_cast<uint8_t*>(pd.GetDevModeA()) + pd.GetDevModeASize());
  ASSERT_EQ(ansi.size(), 9372u);
  reinterpret_cast<DEVMODEA*>(ansi.data())->dmDriverExtra = 9216 + 300;
  ASSERT_TRUE(pd.StoreDevModeA(reinterpret_cast<DEVMODEA*>(ansi.data())));
  EXPECT_EQ(pd.GetDevModeA()->dmDriverExtra, 9216);
  std::vector<uint8_t> out(9372 + kSlack, kGuard);
  ASSERT_TRUE(pd.CopyDevModeA(out.data()));
  EXPECT_EQ(std::count(out.begin() + 9372, out.end(), kGuard), static_cast<long>(kSlack)) << "ANSI copy out";

  // A snapshot value whose head claims more, one whose public part passes its bytes, and an
  // empty one.
  const std::u16string snapshotKey = std::u16string(kPrinterKey) + u"\\PrinterDriverData\\DM";
  auto storeSnapshot = [&](const std::vector<uint8_t>& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, snapshotKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, u"Default DevMode", 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
  };
  std::vector<uint8_t> snapshot = Bytes(pd.GetDevMode());
  ASSERT_EQ(snapshot.size(), kTotal);
  auto* head = reinterpret_cast<DEVMODEW*>(snapshot.data());
  head->dmCopies = 4;
  // The value holds 9436 bytes and its head claims 9736. It is accepted, but the head is cut back
  // to the block.
  head->dmDriverExtra = 9216 + 300;
  storeSnapshot(snapshot);
  ASSERT_TRUE(pd.LoadDevModeSnapshot(HKEY_LOCAL_MACHINE, "DM", false));
  EXPECT_EQ(pd.GetDevMode()->dmCopies, 4);
  EXPECT_EQ(pd.GetDevMode()->dmDriverExtra, 9216);
  out.assign(kTotal + kSlack, kGuard);
  ASSERT_TRUE(pd.CopyDevModeW(out.data()));
  EXPECT_EQ(std::count(out.begin() + kTotal, out.end(), kGuard), static_cast<long>(kSlack)) << "wide copy out";

  // Here the public part itself would need 2000 bytes of a 1000-byte value, which cannot be
  // repaired by shortening the private part, so the load is refused.
  head->dmSize = 2000;
  snapshot.resize(1000);
  storeSnapshot(snapshot);
  EXPECT_FALSE(pd.LoadDevModeSnapshot(HKEY_LOCAL_MACHINE, "DM", false));
  EXPECT_EQ(pd.GetDevMode()->dmSize, 220) << "left as it was";
  // A value that ends inside dmSize and dmDriverExtra holds no whole head.
  snapshot = Bytes(pd.GetDevMode());
  // 70 bytes hold dmSize in full but end where dmDriverExtra begins.
  snapshot.resize(offsetof(DEVMODEW, dmSize) + 2);
  // This is the high byte of dmSize, which then reads 0xC4DC, or 50396, instead of 220.
  snapshot.back() = 0xC4;
  storeSnapshot(snapshot);
  EXPECT_FALSE(pd.LoadDevModeSnapshot(HKEY_LOCAL_MACHINE, "DM", false));
  EXPECT_EQ(pd.GetDevMode()->dmSize, 220) << "cut head";
  storeSnapshot({});
  // An empty value counts as success and changes nothing, unlike the damaged ones above.
  EXPECT_TRUE(pd.LoadDevModeSnapshot(HKEY_LOCAL_MACHINE, "DM", false));
  EXPECT_EQ(pd.GetDevMode()->dmCopies, 4) << "nothing to copy";
}

// The printer's stored DEVMODE has no chain, so the current one, larger than the driver's
// size and with its settings record past the driver's size, is copied: whole.
TEST_F(DriverDevModeTest, PrinterDefaultHoldsALargerCurrentDevModeWhole) {
  AddPrinter("M420DN");
  std::vector<uint8_t> stored = DefaultBytes();
  ASSERT_EQ(stored.size(), kTotal);
  // The public part stays intact, while the zeros in place of the first record's head mean there
  // is no chain to convert.
  std::fill(stored.begin() + 220, stored.end(), 0);
  StoreDevMode(stored);
  DevModeData pd;
  Bind(pd);
  ASSERT_TRUE(pd.OpenPrinterHandle());
  DEVMODEW fields = *reinterpret_cast<DEVMODEW*>(stored.data());
  std::vector<uint8_t> large =
      AppDevMode(fields, 220, 0x103, {Record(40000, 0, 324, 9300), Record(1, 0, 324, dmfix::kSettingsLength)});
  pd.SetDevModeFrom(reinterpret_cast<DEVMODEW*>(large.data()), static_cast<uint32_t>(large.size()));
  DEVMODEW* copy = pd.GetPrinterDefaultDevMode();
  ASSERT_NE(copy, nullptr);
  // The copy must be as large as the current DEVMODE; cutting it to the driver's size would lose
  // the settings record entirely.
  ASSERT_EQ(copy->dmSize + copy->dmDriverExtra, static_cast<int>(large.size()));
  DevmodePrivateRecord* settings = RecordIn(copy, 1, 0);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(reinterpret_cast<uint8_t*>(settings) - reinterpret_cast<uint8_t*>(copy), 220 + 9300);
  EXPECT_EQ(FieldAt<uint16_t>(settings, offsetof(DriverSettingsFields, ColorMode)) & 7, 2) << "a monochrome model";
}

// For the universal driver a merged DEVMODE keeps the input's marker byte, so that the
// TrueType-option rules do not act on it again; for another driver the output keeps its own.
TEST_F(DriverDevModeTest, MergeKeepsTheUniversalMarker) {
  AddPrinter("M420DN");
  std::vector<uint8_t> input = DefaultBytes();
  ASSERT_EQ(input.size(), kTotal);
  input[kTotal - 1] = 1;
  for (bool universal : {false, true}) {
    DevModeData pd;
    Bind(pd);
    // Set on the object after Bind, so the same installed driver serves both passes and the flag
    // is the only difference between them.
    pd.SetUniversalFlag(universal);
    std::vector<uint8_t> output = DefaultBytes();
    // Input and output must differ in the marker beforehand, 1 against 0, or the result would not
    // tell whose was kept.
    ASSERT_EQ(output[kTotal - 1], 0);
    int size = static_cast<int>(kTotal);
    ASSERT_EQ(pd.MergeDevMode(reinterpret_cast<DEVMODEW*>(input.data()), kTotal,
                              reinterpret_cast<DEVMODEW*>(output.data()), &size),
              0u);
    EXPECT_EQ(output[kTotal - 1], universal ? 1 : 0) << "universal " << universal;
  }
}

// The merge of an application's DEVMODE into a current one that holds no records takes the
// application's chain; a record of it shorter than its layout gives way to its owner's
// default record.
TEST_F(DriverDevModeTest, MergeReplacesAShortRecordOfTheApplicationByTheDefault) {
  AddPrinter("M420DN");
  DevModeData pd;
  Bind(pd);
  std::vector<uint8_t> empty = Bytes(pd.GetDevMode());
  ASSERT_EQ(empty.size(), kTotal);
  // Zeros over the whole private part remove the chain but keep the block's size and its head
  // valid.
  std::fill(empty.begin() + 220, empty.end(), uint8_t{0});
  ASSERT_TRUE(pd.StoreDevModeW(reinterpret_cast<DEVMODEW*>(empty.data())));
  // The starting condition: with a settings record still present, the merge would not have to take
  // the application's chain.
  ASSERT_EQ(RecordIn(pd.GetDevMode(), 1, 0), nullptr);
  const std::vector<uint8_t> app =
      AppDevMode(*reinterpret_cast<DEVMODEW*>(empty.data()), 220, 0x103, {Record(1, 0, 324, 32)});
  GuardedBytes input(app);
  std::vector<uint8_t> out(kTotal, 0);
  auto* o = reinterpret_cast<DEVMODEW*>(out.data());
  ASSERT_TRUE(pd.ConvertDevMode(input.get(), static_cast<uint32_t>(app.size()), o, kTotal, DM_IN_BUFFER | DM_OUT_BUFFER, true));
  // The search is held to the output's size, and it reports a record that is too short apart from
  // a usable one, so both outcomes can be checked.
  const PrivateRecordSearch found = FindPrivateRecord(PrivatePartOfW(o, kTotal), 1, 0);
  EXPECT_EQ(found.shortRecord, nullptr);
  ASSERT_NE(found.record, nullptr) << "the owner's default record";
  // The full layout length shows that the record was replaced and not merely passed on with its 32
  // bytes.
  EXPECT_EQ(found.record->dwLength, sizeof(DriverSettingsRecord));
  EXPECT_EQ(reinterpret_cast<uint8_t*>(found.record), out.data() + 220);
}

}  // namespace
