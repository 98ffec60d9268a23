// The setup data of a printer made with the administration tool: the default built from a
// small model chain, upgrades of older stored values, and the save with the secret fields
// sealed beside the stored record and plain to callers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "fsmain/CtrlSetCollectionBase.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PasswordVerifier.h"
#include "printerdata/PlainText.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/SettingsLockPassword.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/StoredStringCipher.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "StoredSecrets.h"
#include "testmachine.h"
#include "zotest.h"

namespace {

constexpr WCHAR kSetupDriverDataKey[] = u"System\\CurrentControlSet\\Control\\Print\\Printers\\Office\\PrinterDriverData";

// A compiled model chain held as separate records: category, item, bytes (head included).
struct TestModel {
  std::vector<std::vector<uint8_t>> records;

  std::vector<uint8_t>& Add(uint16_t category, uint16_t item, uint32_t length) {
    records.emplace_back(length, 0);
    auto& r = records.back();
    WriteField(r.data(), modelrec::Head::Category, category);
    WriteField(r.data(), modelrec::Head::Item, item);
    WriteField(r.data(), modelrec::Head::Length, length);
    WriteField(r.data(), modelrec::Head::Tag, kModelRecordTag);
    return r;
  }
  // The model record with the PDL ids 0, 2, 3 and 7, a memory list and no options.
  static TestModel Plain() {
    TestModel m;
    const uint16_t pdlIds[] = {0, 2, 3, 7};
    auto& model = m.Add(modelrec::kCatModel, 0, static_cast<uint32_t>(modelrec::Model::PdlIds.offset + sizeof pdlIds));
    WriteField(model.data(), modelrec::Model::PdlIdCount, 4);
    for (size_t i = 0; i < 4; ++i) WriteField(model.data(), FieldElement(modelrec::Model::PdlIds, i), pdlIds[i]);
    const uint16_t sizes[] = {128, 256};
    auto& memory = m.Add(modelrec::kCatMemorySizes, 0, static_cast<uint32_t>(modelrec::CountedList::Entries.offset + sizeof sizes));
    WriteField(memory.data(), modelrec::CountedList::Count, 2);
    for (size_t i = 0; i < 2; ++i) WriteField(memory.data(), FieldElement(modelrec::CountedList::Entries, i), sizes[i]);
    return m;
  }
  uint8_t* Model() { return records[0].data(); }
  ModelCapabilityRecord* Find(uint16_t category, uint16_t item) {
    for (auto& r : records)
      if (ReadField(r.data(), modelrec::Head::Category) == category && ReadField(r.data(), modelrec::Head::Item) == item)
        return reinterpret_cast<ModelCapabilityRecord*>(r.data());
    return nullptr;
  }
  int Count(uint16_t category) {
    int n = 0;
    for (auto& r : records) n += ReadField(r.data(), modelrec::Head::Category) == category;
    return n;
  }
};

// The printer data with the model records, the language, the PDL modules and the module
// binding supplied by the test.
class SetupPrinterData : public CPrinterData {
 public:
  ModelRecord* GetModelInfo() override {
    return model.records.empty() ? nullptr : reinterpret_cast<ModelRecord*>(model.Model());
  }
  ModelCapabilityRecord* FindCapability(uint16_t category, uint16_t item) override { return model.Find(category, item); }
  int CountCapabilities(uint16_t category) override { return model.Count(category); }
  uint16_t GetUILanguage() override { return language; }
  int GetEnvironmentKind() override { return kind; }
  uint8_t GetDefaultPdl(uint8_t* number) override {
    if (number) *number = 2;
    return 3;
  }
  bool GetModuleRecord(const char* name, ModuleEntryRecord* out) override {
    auto it = pdl.find(name);
    if (it == pdl.end()) return false;
    *out = {};
    out->dwSize = 160;
    out->dwFlags = it->second;
    return true;
  }
  bool BindModules() override {
    ++bindCalls;
    return bindResult;
  }
  bool EnablePlugInSupport() override {
    ++plugInCalls;
    return true;
  }
  bool UpgradeDefaultDevModes(int) override {
    ++snapshotUpgrades;
    return true;
  }
  bool SetPrinterDataValue(const char* name, uint32_t type, const void* data, uint32_t size) override {
    if (refuseInstalled && std::string(name) == "Installed") return false;
    if (refuse == name) return false;
    return CPrinterData::SetPrinterDataValue(name, type, data, size);
  }
  const WCHAR* EarlierPackageSuffix() override { return suffix; }
  CObjArray<CApiCtrlSetCollection>& Bound() { return BoundModules(); }

  TestModel model = TestModel::Plain();
  uint16_t language = 1033;
  int kind = kEnvironmentX64;
  std::map<std::string, uint32_t> pdl = {{"PDL1", 0x100}, {"PDL2", 0x103}, {"PDL3", 0x107}};
  bool bindResult = true;
  bool refuseInstalled = false;
  std::string refuse;  // a value whose writes fail
  const WCHAR* suffix = u"QX64";
  int bindCalls = 0, plugInCalls = 0, snapshotUpgrades = 0;
};

class SetupDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testmachine::Make();
    Admin({"add-printer", "Office", "--driver", "Zembria Orlo Test", "--port", "OUT:"});
  }
  void TearDown() override { platform::SetCurrentUser(u"tester", true); }

  void Admin(std::vector<std::string> args) {
    zotest::Result r = zotest::RunZoadmin(dir, args);
    ASSERT_EQ(r.code, 0) << args[0] << ": " << r.err;
  }
  static void Bind(CPrinterData& pd, bool writeAllowed = true) {
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, writeAllowed, nullptr));
  }
  static std::vector<uint8_t> RegValue(HKEY root, const WCHAR* path, const WCHAR* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    DWORD size = 0;
    std::vector<uint8_t> data;
    if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
      data.resize(size);
      RegQueryValueExW(key, name, nullptr, nullptr, data.data(), &size);
    }
    RegCloseKey(key);
    return data;
  }
  static std::vector<uint8_t> StoredSetup() { return RegValue(HKEY_LOCAL_MACHINE, kSetupDriverDataKey, u"Setup"); }
  static void Store(CPrinterData& pd, const char* name, const std::vector<uint8_t>& bytes, DWORD type = REG_BINARY) {
    ASSERT_TRUE(pd.SetPrinterDataValue(name, type, bytes.data(), static_cast<uint32_t>(bytes.size())));
  }
  // The stored field of a sealed secret.
  static std::vector<uint8_t> SealedMarker(size_t width) {
    std::vector<uint8_t> field(width, 0);
    sealedsecret::WriteElsewhereMarker(field.data(), field.size());
    return field;
  }
  // The text sealed in a value's bytes for the value `name`; "(does not open)" when it does not.
  static std::string Opened(const char* name, const std::vector<uint8_t>& blob) {
    std::vector<uint8_t> text;
    if (!sealedsecret::Open(blob.data(), blob.size(), sealedsecret::Name(name), &text, "test")) return "(does not open)";
    return std::string(text.begin(), text.end());
  }
  static std::vector<uint8_t> Scrambled(const char* text, int width) {
    std::vector<uint8_t> field(static_cast<size_t>(width));
    CStoredStringCipher cipher;
    EXPECT_EQ(cipher.Encode(field.data(), text, width), width);
    return field;
  }
  std::string dir;
};

template <class T>
T At(const SetupData* s, size_t offset) {
  return FieldAt<T>(s, offset);
}

std::string Text(const SetupData* s, size_t offset) { return reinterpret_cast<const char*>(s->bytes + offset); }

TEST_F(SetupDataTest, DefaultFromThePlainModelIsCachedNotSaved) {
  SetupPrinterData pd;
  Bind(pd);
  SetupData* s = pd.GetSetupData();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(pd.GetSetupData(), s) << "cached";
  EXPECT_TRUE(StoredSetup().empty()) << "a default is not written until saved";

  struct Field {
    size_t offset;
    int width;
    uint32_t value;
  };
  const Field fields[] = {
      {SetupField::Size, 4, 4176},          {SetupField::Version, 4, 290},
      {SetupField::Flags, 4, 0x1810},       // bits 4, 11, 12
      {SetupField::FinisherOverride, 2, 1}, {SetupField::UiFlags, 4, 0x200160},  // 5, 6, 21; tab layout 1
      {SetupField::AccountFixedCode, 1, 1}, {SetupField::InstalledOptions, 4, 0},
      {SetupField::MemorySize, 4, 128},     {SetupField::PdlMode, 4, 0},
      {SetupField::PdlCapabilities, 4, 1},  {SetupField::PdlRecordNumber, 1, 2},
      {SetupField::PdlId, 1, 3},            {SetupField::Value200, 1, 1},
      {SetupField::FeatureMask, 4, 0x240007FF}, {SetupField::PclXlOptions, 2, 0x0004},
      {SetupField::Options216, 2, 4},       {SetupField::Options224, 2, 4},
      {SetupField::ZpdlOptions, 2, 4},      {SetupField::Units, 2, 0},
      {SetupField::Options236, 2, 3},       {SetupField::Value240, 2, 1},
      {SetupField::Percent242, 1, 100},     {SetupField::LanguageOverrideOn, 1, 0},
      {SetupField::LanguageOverride, 4, 9}, {SetupField::BuildLanguage, 2, 1033},
      {SetupField::JobStorage, 2, 0x000C},  {SetupField::PdfFlags, 2, 5},
      {SetupField::PdfValue, 2, 1},         {SetupField::PdfEncryption, 2, 1},
      {SetupField::PdfSaveToFile, 4, 256},  {SetupField::Flags1316, 4, 1},
      {SetupField::PolicyNotify, 1, 1},
  };
  std::vector<bool> named(4176, false);
  for (const Field& f : fields) {
    uint32_t value = 0;
    std::memcpy(&value, s->bytes + f.offset, static_cast<size_t>(f.width));
    EXPECT_EQ(value, f.value) << "offset " << f.offset;
    for (int p = 0; p < f.width; ++p) named[f.offset + static_cast<size_t>(p)] = true;
  }
  for (size_t p = 0; p < 4176; ++p)
    if (!named[p]) {
      EXPECT_EQ(s->bytes[p], 0) << "byte " << p;
    }

  SetupPrinterData german;
  german.language = 0x0407;
  Bind(german);
  ASSERT_NE(german.GetSetupData(), nullptr);
  EXPECT_EQ(At<uint16_t>(german.GetSetupData(), SetupField::Units), 2);
  EXPECT_EQ(At<int16_t>(german.GetSetupData(), SetupField::BuildLanguage), 0x0407);

  SetupPrinterData noModel;
  noModel.model.records.clear();
  Bind(noModel);
  EXPECT_EQ(noModel.GetSetupData(), nullptr);
  EXPECT_FALSE(noModel.SaveSetupData()) << "nothing to save";
}

TEST_F(SetupDataTest, DefaultFollowsTheModelAndThePrinterValues) {
  struct Case {
    const char* what;
    uint32_t a, b, c, d;
    uint16_t storageKind;
    uint16_t optionCode;  // category 2 item 6, 0 for none
    uint32_t flags, options, jobStorage, featureMask, pdlMode;
    int16_t finisher;
  };
  const Case cases[] = {
      // +202 bit 5: device flag, storage device and bit 6; options 1 also with +194 bit 16.
      {"storage model", 0, 1u << 16, 0, 1u << 5, 0, 0, 0x1853, 1, 0x000A, 0x240007FF, 0, 0},
      {"hard disk kind with its option", 0, 0, 0, 0, 2, 1023, 0x1812, 64, 0x000A, 0x240007FF, 0, 1},
      {"hard disk kind, option not installed", 0, 0, 0, 0, 1, 1023, 0x1814, 32, 0x000A, 0x240007FF, 0, 1},
      {"RAM disk option", 0, 0, 0, 0, 2, 1024, 0x1816, 64, 0x000A, 0x240007FF, 0, 1},
      {"GDI mode", 1u << 9, 0, 1u << 3, 1u << 4, 0, 0, 0x1830, 874, 0x000C, 0x200005FC, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetupPrinterData pd;
    uint8_t* m = pd.model.Model();
    WriteField(m, modelrec::Model::FlagsA, c.a);
    WriteField(m, modelrec::Model::FlagsB, c.b);
    WriteField(m, modelrec::Model::FlagsC, c.c);
    WriteField(m, modelrec::Model::CodeWord, c.d);
    WriteField(m, modelrec::Model::StorageKind, c.storageKind);
    if (c.optionCode) {
      for (uint16_t i = 0; i < 7; ++i)
        WriteField(pd.model.Add(modelrec::kCatOption, i, modelrec::Option::kSize).data(), modelrec::Option::Value,
                   i == 6 ? c.optionCode : 1);
    }
    Bind(pd);
    SetupData* s = pd.GetSetupData();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(At<uint32_t>(s, SetupField::Flags), c.flags);
    EXPECT_EQ(At<uint32_t>(s, SetupField::InstalledOptions), c.options);
    EXPECT_EQ(At<uint16_t>(s, SetupField::JobStorage), c.jobStorage);
    EXPECT_EQ(At<uint32_t>(s, SetupField::FeatureMask), c.featureMask);
    EXPECT_EQ(At<uint32_t>(s, SetupField::PdlMode), c.pdlMode);
    EXPECT_EQ(At<int16_t>(s, SetupField::FinisherOverride), c.finisher);
  }

  SetupPrinterData pd;
  Bind(pd);
  const DWORD two = 2, one = 1;
  ASSERT_TRUE(pd.SetPrinterDataValue("QvTabOptions", REG_DWORD, &two, 4));
  ASSERT_TRUE(pd.SetPrinterDataValue("QvQPDefault", REG_DWORD, &one, 4));
  uint32_t ui = At<uint32_t>(pd.GetSetupData(), SetupField::UiFlags);
  EXPECT_EQ((ui >> 8) & 3, 2u);
  EXPECT_TRUE(ui & SetupUiFlag::QuickPrintStart);
}

TEST_F(SetupDataTest, OlderVersionsAreUpgradedAndSaved) {
  std::vector<uint8_t> old(4176, 0);
  {
    SetupPrinterData pd;
    Bind(pd);
    std::memcpy(old.data(), pd.GetSetupData()->bytes, 4176);
  }
  SetFieldAt<uint32_t>(old.data(), SetupField::Version, 280);
  SetFieldAt<uint32_t>(old.data(), SetupField::Flags, (1u << 14) | (1u << 9) | SetupFlag::StorageDevice);
  SetFieldAt<uint32_t>(old.data(), SetupField::UiFlags, SetupUiFlag::LockStateTaken | (1u << 2));
  SetFieldAt<int16_t>(old.data(), SetupField::BuildLanguage, 0x0411);
  std::strcpy(reinterpret_cast<char*>(old.data() + SetupField::UserName), "alice");
  old[SetupField::PdlId] = 7;
  old[SetupField::PolicyInstalled] = 1;
  old[SetupField::PolicyOn] = 1;
  SetFieldAt<uint16_t>(old.data(), SetupField::PolicyServer, u'S');
  SetFieldAt<uint32_t>(old.data(), SetupField::PolicyNotifyKind, 1);
  auto scrambled = Scrambled("pdfpass", 32);
  std::copy(scrambled.begin(), scrambled.end(), old.begin() + SetupField::PdfFirstPassword);

  SetupPrinterData pd;
  pd.language = 0x0407;
  Bind(pd);
  const DWORD zero = 0;
  ASSERT_TRUE(pd.SetPrinterDataValue("QvTabOptions", REG_DWORD, &zero, 4));
  Store(pd, "Setup", old);
  SetupData* s = pd.GetSetupData();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(At<uint32_t>(s, SetupField::Version), 290u);
  EXPECT_EQ(Text(s, SetupField::UserName), "alice") << "the record's fields are kept";
  EXPECT_EQ(Text(s, SetupField::PdfFirstPassword), "pdfpass");
  EXPECT_EQ(At<uint32_t>(s, SetupField::Flags), (1u << 9) | SetupFlag::StorageDevice) << "bit 14 cleared";
  EXPECT_EQ(At<uint32_t>(s, SetupField::UiFlags),
            SetupUiFlag::LockStateTaken | (1u << 2) | SetupUiFlag::JpegPassThroughOff | SetupUiFlag::ColorCounting |
                SetupUiFlag::SendAppName)
      << "tab layout 0 taken again from QvTabOptions";
  EXPECT_EQ(At<int16_t>(s, SetupField::BuildLanguage), 0x0407);
  EXPECT_EQ(s->bytes[SetupField::PdlId], 7);
  EXPECT_EQ(s->bytes[SetupField::PdlRecordNumber], 3) << "the PDL module record of language 7";
  EXPECT_EQ(s->bytes[SetupField::PolicyInstalled], 0);
  EXPECT_EQ(s->bytes[SetupField::PolicyOn], 0);
  EXPECT_EQ(At<uint16_t>(s, SetupField::PolicyServer), 0);
  EXPECT_EQ(At<uint32_t>(s, SetupField::PolicyNotifyKind), 0u);
  std::vector<uint8_t> stored = StoredSetup();
  ASSERT_EQ(stored.size(), 4176u);
  EXPECT_EQ(FieldAt<uint32_t>(stored.data(), SetupField::Version), 290u) << "saved";
  EXPECT_EQ(std::vector<uint8_t>(stored.begin() + SetupField::PdfFirstPassword.offset, stored.begin() + SetupField::PdfFirstPassword.end()),
            SealedMarker(32))
      << "the older scrambled password is sealed at the upgrade";
  EXPECT_EQ(Opened("SetupPdfOwnerPassword", RegValue(HKEY_LOCAL_MACHINE, kSetupDriverDataKey, u"SetupPdfOwnerPassword")),
            "pdfpass");
}

// Values too old, too large or too short: nothing is read past the value, and what cannot
// be kept is replaced by the default.
TEST_F(SetupDataTest, OddStoredValuesBecomeTheDefault) {
  struct Case {
    const char* what;
    uint32_t size, version;
    bool keepsUserName;
  };
  const Case cases[] = {
      {"version 262", 4176, 262, false},
      {"larger than the record", 4200, 280, false},
      {"short value of a newer version", 600, 285, true},
      {"value shorter than the first password", 430, 285, true},
      {"value of four bytes", 4, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zotest::FreshMachine();
    SetUp();
    std::vector<uint8_t> value(c.size, 0x41);  // every byte 'A', password fields included
    if (c.size >= 8) {
      WriteField(value.data(), SetupField::Size, c.size);
      WriteField(value.data(), SetupField::Version, c.version);
    }
    if (c.size >= 128) value[127] = 0;  // the user name "AAA..." ends inside its field
    SetupPrinterData pd;
    Bind(pd);
    Store(pd, "Setup", value);
    SetupData* s = pd.GetSetupData();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(At<uint32_t>(s, SetupField::Size), 4176u);
    EXPECT_EQ(At<uint32_t>(s, SetupField::Version), 290u);
    EXPECT_EQ(Text(s, SetupField::UserName).size(), c.keepsUserName ? 31u : 0u);
    // A field cut by the end of the value, or absent, is empty; a whole one that does not
    // decode is taken as the clear text of an earlier installation.
    EXPECT_EQ(Text(s, SetupField::PdfFirstPassword).size(), c.size >= SetupField::PdfFirstPassword.end() && c.keepsUserName ? 31u : 0u);
    EXPECT_EQ(At<uint32_t>(s, SetupField::LanguageOverride), c.keepsUserName ? 0x41414141u : 9u);
    EXPECT_EQ(StoredSetup().size(), 4176u);
  }
}

TEST_F(SetupDataTest, EarlierPackageLayoutIsRearranged) {
  std::vector<uint8_t> earlier(2436, 0);
  // The earlier layout: the same fields up to the PDF path, which holds the second path's
  // text; the blocks from the PDF path onward lie kEarlierSetupShift bytes further on.
  auto moved = [](auto field) { return FieldWithin(kEarlierSetupShift, field); };
  WriteField(earlier.data(), SetupField::Size, 2436);
  WriteField(earlier.data(), SetupField::Version, 275);
  WriteField(earlier.data(), SetupField::FinisherOverride, 3);
  std::strcpy(FieldText(earlier.data(), SetupField::UserName), "bob");
  WriteField(earlier.data(), SetupField::PdfFlags, 0xFFFF);
  auto scrambled = Scrambled("pw", 32);
  std::copy(scrambled.begin(), scrambled.end(), FieldBytes(earlier.data(), SetupField::PdfFirstPassword));
  std::u16string path = u"C:\\pdf";
  std::memcpy(FieldBytes(earlier.data(), SetupField::PdfSaveToFile), path.c_str(), path.size() * 2);
  WriteField(earlier.data(), moved(SetupField::PdfSaveToFile), 0x10101);
  WriteField(earlier.data(), moved(SetupField::LoginOn), 1);
  std::strcpy(FieldText(earlier.data(), moved(SetupField::LoginNameShort)), "carol");

  SetupPrinterData pd;
  pd.suffix = u"HW3E";
  Bind(pd);
  Store(pd, "Setup", earlier);
  SetupData* s = pd.GetSetupData();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(At<uint32_t>(s, SetupField::Version), 290u);
  EXPECT_EQ(Text(s, SetupField::UserName), "bob");
  EXPECT_EQ(At<int16_t>(s, SetupField::FinisherOverride), 0) << "not among the copied fields";
  EXPECT_EQ(At<uint16_t>(s, SetupField::PdfFlags), 7) << "bits 0-2 only";
  EXPECT_EQ(Text(s, SetupField::PdfFirstPassword), "pw");
  EXPECT_EQ(At<uint32_t>(s, SetupField::PdfSaveToFile), 0x10101u);
  EXPECT_EQ(s->bytes[SetupField::LoginOn], 1);
  EXPECT_EQ(Text(s, SetupField::LoginNameShort), "carol");
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(s->bytes + SetupField::SecondPath)), path);
  EXPECT_EQ(At<uint16_t>(s, SetupField::PdfPath), 0) << "the earlier path bytes are not a path now";
}

TEST_F(SetupDataTest, FirstReadTakesOverTheSettingsLockState) {
  std::vector<uint8_t> record;
  {
    SetupPrinterData pd;
    Bind(pd);
    record.assign(pd.GetSetupData()->bytes, pd.GetSetupData()->bytes + 4176);
  }
  struct Case {
    const char* what;
    std::vector<uint8_t> idt;  // empty: no value
    bool locked;
  };
  const Case cases[] = {
      {"no password value", {}, false},
      {"zero bytes", std::vector<uint8_t>(32, 0), false},
      {"scrambled empty password", Scrambled("", 32), false},
      {"scrambled password", Scrambled("secret", 32), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zotest::FreshMachine();
    SetUp();
    SetupPrinterData pd;
    Bind(pd);
    Store(pd, "Setup", record);
    if (!c.idt.empty()) Store(pd, "IDTPassword", c.idt);
    EXPECT_EQ(pd.HasPasswordForSettingsLock(), c.locked);
    SetupData* s = pd.GetSetupData();
    ASSERT_NE(s, nullptr);
    uint32_t ui = At<uint32_t>(s, SetupField::UiFlags);
    EXPECT_TRUE(ui & SetupUiFlag::LockStateTaken);
    EXPECT_EQ((ui & SetupUiFlag::LockSecurityEnable) != 0, c.locked);
    EXPECT_EQ((At<uint32_t>(s, SetupField::LockItems) & kLockItemSecurity) != 0, c.locked);
    EXPECT_EQ(FieldAt<uint32_t>(StoredSetup().data(), SetupField::UiFlags), ui) << "saved once";
  }
}

using storedsecrets::ReadableValues;
using storedsecrets::Recovered;

// The lock password set by the administrator: a standard user reads every value of the
// printer (and of the user's own settings) and recovers nothing from them, neither as text nor
// unscrambled; the right password unlocks for that user and for the administrator, a wrong one
// for neither, and a copy of the setup data that names another password keeps the lock.
TEST_F(SetupDataTest, TheLockPasswordIsStoredAsVerifiersNoUserCanTurnBack) {
  {
    SetupPrinterData admin;
    Bind(admin);
    ASSERT_NE(admin.GetSetupData(), nullptr);
    ASSERT_TRUE(lockpassword::Store(&admin, "Lock-Pw-77"));
    EXPECT_TRUE(admin.HasPasswordForSettingsLock());
  }
  const WCHAR* userPath = u"SOFTWARE\\Zembria Orlo\\Office";
  for (const char16_t* user : {u"clerk", u"visitor"}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(user));
    platform::SetCurrentUser(user, false);
    std::map<std::u16string, std::vector<uint8_t>> seen = ReadableValues(HKEY_LOCAL_MACHINE, kSetupDriverDataKey);
    for (const auto& [name, bytes] : ReadableValues(HKEY_CURRENT_USER, userPath)) seen[u"user " + name] = bytes;
    EXPECT_EQ(Recovered(seen, "Lock-Pw-77"), std::vector<std::string>{});
    ASSERT_TRUE(seen.count(u"IDTPassword") && seen.count(u"Setup"));
    EXPECT_TRUE(seen.count(u"SetupLockPassword"));
    EXPECT_TRUE(pwverifier::IsVerifier(seen[u"IDTPassword"].data(), seen[u"IDTPassword"].size()));
    SetupPrinterData pd;
    Bind(pd);
    ASSERT_TRUE(pd.IsPrinterDataWriteProtected());
    EXPECT_TRUE(pd.HasPasswordForSettingsLock());
    EXPECT_EQ(Text(pd.GetSetupData(), SetupField::LockPasswordCopy), kLockPasswordCopyMarker);
    EXPECT_TRUE(lockpassword::Check(&pd, "Lock-Pw-77"));
    for (const char* wrong : {"", "Lock-Pw-7", "lock-pw-77"}) EXPECT_FALSE(lockpassword::Check(&pd, wrong)) << wrong;
  }
  platform::SetCurrentUser(u"tester", true);
  SetupPrinterData admin;
  Bind(admin);
  EXPECT_TRUE(lockpassword::Check(&admin, "Lock-Pw-77"));
  EXPECT_FALSE(lockpassword::Check(&admin, "Lock-Pw-78"));
  // The copy's verifier replaced by one of another password: the printer value alone unlocks nothing.
  const std::vector<uint8_t> other = pwverifier::Make("Other-1");
  Store(admin, kLockPasswordCopyValue, other);
  EXPECT_FALSE(lockpassword::Check(&admin, "Lock-Pw-77"));
  EXPECT_FALSE(lockpassword::Check(&admin, "Other-1"));
  // Emptied: nothing is set, nothing unlocks.
  ASSERT_TRUE(lockpassword::Store(&admin, ""));
  EXPECT_FALSE(admin.HasPasswordForSettingsLock());
  EXPECT_FALSE(lockpassword::Check(&admin, "Lock-Pw-77"));
}

// An older installation's forms ("IDTPassword" scrambled, the setup data's copy scrambled in
// the stored record): a standard user's check accepts them and cannot write them; the first
// check by the administrator accepts them once and leaves verifiers and the copy's marker.
TEST_F(SetupDataTest, OlderLockPasswordFormsAreReadOnceAndReplaced) {
  {
    SetupPrinterData admin;
    Bind(admin);
    SetupData* s = admin.GetSetupData();
    ASSERT_NE(s, nullptr);
    std::strcpy(reinterpret_cast<char*>(s->bytes + SetupField::LockPasswordCopy), "Old-Lock-5");
    ASSERT_TRUE(admin.SaveSetupData());
    Store(admin, "IDTPassword", Scrambled("Old-Lock-5", 32));
  }
  const std::vector<uint8_t> older = RegValue(HKEY_LOCAL_MACHINE, kSetupDriverDataKey, u"IDTPassword");
  ASSERT_FALSE(Recovered(ReadableValues(HKEY_LOCAL_MACHINE, kSetupDriverDataKey), "Old-Lock-5").empty())
      << "the older forms give the password away";

  platform::SetCurrentUser(u"clerk", false);
  {
    SetupPrinterData user;
    Bind(user);
    EXPECT_TRUE(user.HasPasswordForSettingsLock());
    EXPECT_FALSE(lockpassword::Check(&user, "Old-Lock-4"));
    EXPECT_TRUE(lockpassword::Check(&user, "Old-Lock-5"));
    EXPECT_EQ(RegValue(HKEY_LOCAL_MACHINE, kSetupDriverDataKey, u"IDTPassword"), older) << "a standard user writes nothing";
  }
  platform::SetCurrentUser(u"tester", true);
  SetupPrinterData admin;
  Bind(admin);
  EXPECT_TRUE(lockpassword::Check(&admin, "Old-Lock-5"));
  const std::map<std::u16string, std::vector<uint8_t>> now = ReadableValues(HKEY_LOCAL_MACHINE, kSetupDriverDataKey);
  EXPECT_EQ(Recovered(now, "Old-Lock-5"), std::vector<std::string>{});
  EXPECT_TRUE(pwverifier::IsVerifier(now.at(u"IDTPassword").data(), now.at(u"IDTPassword").size()));
  EXPECT_TRUE(pwverifier::IsVerifier(now.at(u"SetupLockPassword").data(), now.at(u"SetupLockPassword").size()));
  EXPECT_EQ(Text(admin.GetSetupData(), SetupField::LockPasswordCopy), kLockPasswordCopyMarker);
  SetupPrinterData later;
  Bind(later);
  EXPECT_EQ(Text(later.GetSetupData(), SetupField::LockPasswordCopy), kLockPasswordCopyMarker) << "saved";
  EXPECT_TRUE(lockpassword::Check(&later, "Old-Lock-5")) << "the verifiers unlock as the older forms did";
  EXPECT_FALSE(lockpassword::Check(&later, "Old-Lock-4"));
}

// The secrets of the setup data that the system sends again, as the administrator types them:
// the field, the printer value beside "Setup" that keeps the sealed text, and the text's bytes
// as the cached record holds them (the job key fills its field without a terminator).
struct TypedSecret {
  const char* what;
  size_t offset;
  size_t width;
  const char* value;
  std::string bytes;
};
#define ZO_SECRET_FIELD(name) SetupField::name.offset, sizeof(decltype(SetupField::name)::type)

std::string Utf16Bytes(const std::u16string& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
}

std::vector<TypedSecret> TypedSecrets(const std::string& jobKey = "JobKey-Exactly-32-Characters-ab!") {
  return {
      {"job key", ZO_SECRET_FIELD(JobKey), "SetupJobKey", jobKey},
      {"PDF owner password", ZO_SECRET_FIELD(PdfFirstPassword), "SetupPdfOwnerPassword", "Pdf-Owner-31"},
      {"PDF user password", ZO_SECRET_FIELD(PdfSecondPassword), "SetupPdfUserPassword", "Pdf-User-42"},
      {"short login password", ZO_SECRET_FIELD(LoginPasswordShort), "SetupLoginPasswordShort", "Login16Chars-Abc"},
      {"long login password", ZO_SECRET_FIELD(LoginPasswordLong), "SetupLoginPasswordLong", "Long login password 77"},
      {"wide login password", ZO_SECRET_FIELD(LoginPasswordWide), "SetupLoginPasswordWide", Utf16Bytes(u"WideLogin\u00e9-99")},
  };
}
#undef ZO_SECRET_FIELD

void PutSecret(uint8_t* record, const TypedSecret& t) {
  std::memset(record + t.offset, 0, t.width);
  std::memcpy(record + t.offset, t.bytes.data(), t.bytes.size());
}

// The field's text as the cached record holds it, up to its first zero character.
std::string SecretText(const SetupData* s, const TypedSecret& t) {
  const size_t width = t.width;
  const bool wide = t.offset == SetupField::LoginPasswordWide.offset;
  std::string text(reinterpret_cast<const char*>(s->bytes + t.offset), width);
  for (size_t at = 0; at < width; at += wide ? 2 : 1)
    if (text[at] == 0 && (!wide || text[at + 1] == 0)) return text.substr(0, at);
  return text;
}

// Where a reader of the stored bytes finds a secret's text: as it is, or inside what the
// stored-string cipher decodes from any window of any width the setup data's fields have.
std::vector<std::string> Recoverable(const std::map<std::u16string, std::vector<uint8_t>>& values, const std::string& text) {
  std::vector<std::string> found;
  for (const auto& [name, bytes] : values) {
    const std::string name8 = platform::Utf16ToUtf8(name);
    if (std::string(bytes.begin(), bytes.end()).find(text) != std::string::npos) found.push_back(name8 + " as it is");
    storedsecrets::FindUnscrambled(name8, bytes, text, {17, 32, 33, 129, 130}, &found);
  }
  return found;
}

// Every value that the current user can read of the printer and of the user's own settings.
std::map<std::u16string, std::vector<uint8_t>> EverythingReadable() {
  std::map<std::u16string, std::vector<uint8_t>> seen = ReadableValues(HKEY_LOCAL_MACHINE, kSetupDriverDataKey);
  for (const auto& [name, bytes] : ReadableValues(HKEY_CURRENT_USER, u"SOFTWARE\\Zembria Orlo\\Office"))
    seen[u"user " + name] = bytes;
  return seen;
}

// The stored form of each secret of the setup data, typed by the administrator: in the record
// a marker, beside it a value of its own sealed under the machine's key and bound to the
// value's name. A standard user, another standard user and the administrator each read every
// value of the printer and of their own settings and recover no text from them, neither as it
// is nor through the old cipher; the machine's key is closed to standard users; yet each of
// them gets every text through the driver, as printing needs.
TEST_F(SetupDataTest, TheSetupSecretsAreSealedBesideTheRecordNoUserCanTurnBack) {
  const std::vector<TypedSecret> secrets = TypedSecrets();
  {
    SetupPrinterData admin;
    Bind(admin);
    SetupData* s = admin.GetSetupData();
    ASSERT_NE(s, nullptr);
    for (const TypedSecret& t : secrets) PutSecret(s->bytes, t);
    ASSERT_TRUE(admin.SaveSetupData());
    for (const TypedSecret& t : secrets) EXPECT_EQ(SecretText(s, t), t.bytes) << t.what << ": the cached record stays plain";
    // The settings dump of the printer's values leaves the sealed values out and writes each
    // secret field of the record as zeros.
    ASSERT_TRUE(admin.DumpDriverSettings(HKEY_LOCAL_MACHINE, "", 1, "secrets", "C:\\setup-dump.txt"));
    const std::string dump = zotest::ReadHostFile(dir + "/root/setup-dump.txt");
    const size_t at = dump.find("\r\nSetup\r\nREG_BINARY\r\n");
    ASSERT_NE(at, std::string::npos) << dump.substr(0, 200);
    const std::string setupHex = dump.substr(at + 21, 2 * kSetupDataSize);
    for (const TypedSecret& t : secrets) {
      EXPECT_EQ(dump.find(t.value), std::string::npos) << t.what;
      EXPECT_EQ(setupHex.substr(2 * t.offset, 2 * t.width), std::string(2 * t.width, '0')) << t.what;
    }
  }
  struct User {
    const char16_t* name;
    bool admin;
  };
  for (const User user : {User{u"clerk", false}, User{u"visitor", false}, User{u"tester", true}}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(user.name));
    platform::SetCurrentUser(user.name, user.admin);
    const std::map<std::u16string, std::vector<uint8_t>> seen = EverythingReadable();
    ASSERT_TRUE(seen.count(u"Setup"));
    const std::vector<uint8_t>& stored = seen.at(u"Setup");
    for (const TypedSecret& t : secrets) {
      SCOPED_TRACE(t.what);
      EXPECT_EQ(Recoverable(seen, t.bytes), std::vector<std::string>{});
      const size_t width = t.width;
      EXPECT_EQ(std::vector<uint8_t>(stored.begin() + static_cast<long>(t.offset), stored.begin() + static_cast<long>(t.offset + width)),
                SealedMarker(width));
      const std::u16string value = PlainWiden(t.value);
      ASSERT_TRUE(seen.count(value));
      const std::vector<uint8_t>& blob = seen.at(value);
      EXPECT_EQ(std::string(blob.begin(), blob.begin() + 4), "ZDP1") << "the data-protection form, versioned";
      EXPECT_EQ(Opened(t.value, blob), t.bytes) << "opens under its own name";
      for (const TypedSecret& other : secrets) {
        if (other.value == t.value) continue;
        EXPECT_EQ(Opened(other.value, blob), "(does not open)") << "under " << other.value;
      }
    }
    HKEY key = nullptr;
    const LSTATUS machineKey = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SECURITY", 0, KEY_READ, &key);
    if (machineKey == ERROR_SUCCESS) RegCloseKey(key);
    EXPECT_EQ(machineKey == ERROR_SUCCESS, user.admin) << "the machine's key is the administrators' alone";
    SetupPrinterData pd;
    Bind(pd);
    EXPECT_EQ(pd.IsPrinterDataWriteProtected(), !user.admin);
    const SetupData* s = pd.GetSetupData();
    ASSERT_NE(s, nullptr);
    for (const TypedSecret& t : secrets) EXPECT_EQ(SecretText(s, t), t.bytes) << t.what << ": the printing user gets the text";
  }
}

// A sealed value that does not open, damaged or moved into another secret's value, gives an
// empty field and a failure in the debug output that names the value and never a text; the
// other secrets read as they were. A value that cannot be written fails the save, and the
// record stays as it was.
TEST_F(SetupDataTest, ASealedSecretThatDoesNotOpenReadsAsEmptyAndOneThatCannotBeStoredFailsTheSave) {
  const std::vector<TypedSecret> secrets = TypedSecrets();
  {
    SetupPrinterData admin;
    Bind(admin);
    SetupData* s = admin.GetSetupData();
    ASSERT_NE(s, nullptr);
    for (const TypedSecret& t : secrets) PutSecret(s->bytes, t);
    ASSERT_TRUE(admin.SaveSetupData());
  }
  std::string debug;
  platform::SetDebugOutputSink([&](const std::string& text) { debug += text; });
  struct Restore {
    ~Restore() { platform::SetDebugOutputSink({}); }
  } restore;
  {
    SetupPrinterData admin;
    Bind(admin);
    std::vector<uint8_t> damaged = RegValue(HKEY_LOCAL_MACHINE, kSetupDriverDataKey, u"SetupPdfUserPassword");
    ASSERT_GT(damaged.size(), 30u);
    damaged[25] ^= 0x01;
    Store(admin, "SetupPdfUserPassword", damaged);
    Store(admin, "SetupLoginPasswordShort", RegValue(HKEY_LOCAL_MACHINE, kSetupDriverDataKey, u"SetupLoginPasswordLong"));
  }
  SetupPrinterData pd;
  Bind(pd);
  const SetupData* s = pd.GetSetupData();
  ASSERT_NE(s, nullptr);
  for (const TypedSecret& t : secrets) {
    const bool gone = std::string(t.value) == "SetupPdfUserPassword" || std::string(t.value) == "SetupLoginPasswordShort";
    EXPECT_EQ(SecretText(s, t), gone ? "" : t.bytes) << t.what;
    EXPECT_TRUE(std::all_of(s->bytes + t.offset + SecretText(s, t).size(), s->bytes + t.offset + t.width,
                            [](uint8_t b) { return b == 0; }))
        << t.what << ": nothing but the text";
    EXPECT_EQ(debug.find(t.bytes.substr(0, 6)), std::string::npos) << t.what << " in the debug output";
  }
  EXPECT_NE(debug.find("does not open"), std::string::npos) << debug;
  EXPECT_NE(debug.find("(SetupPdfUserPassword)"), std::string::npos) << debug;
  EXPECT_NE(debug.find("(SetupLoginPasswordShort)"), std::string::npos) << debug;

  const std::vector<uint8_t> before = StoredSetup();
  pd.refuse = "SetupLoginPasswordLong";
  std::memcpy(pd.GetSetupData()->bytes + SetupField::LoginPasswordLong, "Another one", 12);
  EXPECT_FALSE(pd.SaveSetupData()) << "a secret not stored fails the save";
  EXPECT_EQ(StoredSetup(), before) << "the record is not written";
  EXPECT_EQ(debug.find("Another one"), std::string::npos);
}

// A record of an older installation keeps the secrets scrambled with the stored-string cipher
// (the UTF-16 one byte by byte), or of an earlier one in clear. A standard user's read takes
// them as they are and writes nothing; the administrator's first read replaces every one by
// its sealed form, after which no stored byte gives a text back and the texts read as before.
TEST_F(SetupDataTest, OlderFormsOfTheSetupSecretsAreReadOnceAndReplaced) {
  for (const bool scrambled : {true, false}) {
    SCOPED_TRACE(scrambled ? "scrambled" : "clear");
    zotest::FreshMachine();
    SetUp();
    // The cipher leaves one byte of a field for its padding: a scrambled key is shorter.
    const std::vector<TypedSecret> secrets = TypedSecrets(scrambled ? "Old-Job-Key-Of-31-Characters-ab" : "JobKey-Exactly-32-Characters-ab!");
    std::vector<uint8_t> record;
    {
      SetupPrinterData pd;
      Bind(pd);
      ASSERT_NE(pd.GetSetupData(), nullptr);
      record.assign(pd.GetSetupData()->bytes, pd.GetSetupData()->bytes + kSetupDataSize);
      SetFieldAt<uint32_t>(record.data(), SetupField::UiFlags,
                           FieldAt<uint32_t>(record.data(), SetupField::UiFlags) | SetupUiFlag::LockStateTaken);
      for (const TypedSecret& t : secrets) {
        PutSecret(record.data(), t);
        if (!scrambled) continue;
        const int width = static_cast<int>(t.width);
        std::vector<uint8_t> old;
        if (t.offset == SetupField::LoginPasswordWide.offset) {
          old = Scrambled("", width);  // the cipher's stream over its pad, XORed over every byte
          for (int p = 0; p < width; ++p) old[static_cast<size_t>(p)] ^= record[t.offset + static_cast<size_t>(p)];
        } else {
          old = Scrambled(t.bytes.c_str(), width);
        }
        std::copy(old.begin(), old.end(), record.begin() + static_cast<long>(t.offset));
      }
      Store(pd, "Setup", record);
    }
    platform::SetCurrentUser(u"clerk", false);
    {
      SetupPrinterData user;
      Bind(user);
      const SetupData* s = user.GetSetupData();
      ASSERT_NE(s, nullptr);
      for (const TypedSecret& t : secrets) EXPECT_EQ(SecretText(s, t), t.bytes) << t.what;
      EXPECT_EQ(StoredSetup(), record) << "a standard user's read writes nothing";
      for (const TypedSecret& t : secrets) EXPECT_TRUE(RegValue(HKEY_LOCAL_MACHINE, kSetupDriverDataKey, PlainWiden(t.value).c_str()).empty());
    }
    platform::SetCurrentUser(u"tester", true);
    {
      SetupPrinterData admin;
      Bind(admin);
      const SetupData* s = admin.GetSetupData();
      ASSERT_NE(s, nullptr);
      for (const TypedSecret& t : secrets) EXPECT_EQ(SecretText(s, t), t.bytes) << t.what;
    }
    const std::map<std::u16string, std::vector<uint8_t>> now = EverythingReadable();
    const std::vector<uint8_t> stored = StoredSetup();
    for (const TypedSecret& t : secrets) {
      EXPECT_EQ(Recoverable(now, t.bytes), std::vector<std::string>{}) << t.what;
      EXPECT_EQ(std::vector<uint8_t>(stored.begin() + static_cast<long>(t.offset), stored.begin() + static_cast<long>(t.offset + t.width)),
                SealedMarker(t.width))
          << t.what;
    }
    SetupPrinterData later;
    Bind(later);
    const SetupData* s = later.GetSetupData();
    ASSERT_NE(s, nullptr);
    for (const TypedSecret& t : secrets) EXPECT_EQ(SecretText(s, t), t.bytes) << t.what << ": the sealed form reads as the older one did";
  }
}

TEST_F(SetupDataTest, WriteProtectedPrinterSavesPerUser) {
  {
    SetupPrinterData admin;
    Bind(admin);
    ASSERT_NE(admin.GetSetupData(), nullptr);
    ASSERT_TRUE(admin.SaveSetupData());
  }
  platform::SetCurrentUser(u"clerk", false);
  SetupPrinterData user;
  Bind(user);
  SetupData* s = user.GetSetupData();
  ASSERT_NE(s, nullptr);
  std::strcpy(reinterpret_cast<char*>(s->bytes + SetupField::UserName), "clerk");
  std::strcpy(reinterpret_cast<char*>(s->bytes + SetupField::LoginPasswordLong), "mine");
  ASSERT_TRUE(user.SaveSetupData());
  std::vector<uint8_t> mine = RegValue(HKEY_CURRENT_USER, u"SOFTWARE\\Zembria Orlo\\Office", u"Setup");
  ASSERT_EQ(mine.size(), 4176u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(mine.data() + SetupField::UserName)), "clerk");
  EXPECT_EQ(std::vector<uint8_t>(mine.begin() + SetupField::LoginPasswordLong.offset, mine.begin() + SetupField::LoginPasswordLong.end()),
            SealedMarker(129));
  EXPECT_EQ(Opened("SetupLoginPasswordLong", RegValue(HKEY_CURRENT_USER, u"SOFTWARE\\Zembria Orlo\\Office", u"SetupLoginPasswordLong")),
            "mine")
      << "sealed for the user, in the user's own values";
  EXPECT_TRUE(RegValue(HKEY_LOCAL_MACHINE, kSetupDriverDataKey, u"SetupLoginPasswordLong").empty());
  EXPECT_EQ(StoredSetup()[SetupField::UserName], 0) << "the printer's own value is unchanged";

  SetupPrinterData another;
  Bind(another);
  ASSERT_NE(another.GetSetupData(), nullptr);
  EXPECT_EQ(Text(another.GetSetupData(), SetupField::UserName), "") << "reads the printer's value";

  user.SetSharedStorageMode(true);
  EXPECT_FALSE(user.SaveSetupData()) << "the spooler refuses the printer-wide write: a failure";
  platform::SetCurrentUser(u"tester", true);

  SetupPrinterData readOnly;
  Bind(readOnly, false);
  ASSERT_NE(readOnly.GetSetupData(), nullptr);
  EXPECT_FALSE(readOnly.SaveSetupData());
}

// A collection that records the capability calls of the setup data check.
class RecordingCollection : public CCtrlSetCollectionBase {
 public:
  explicit RecordingCollection(std::vector<CApiPrinterData*>* calls) : m_calls(calls) {}
  void SetPdlCapabilities(CApiPrinterData* printerData) override { m_calls->push_back(printerData); }

 private:
  std::vector<CApiPrinterData*>* m_calls;
};

TEST_F(SetupDataTest, CheckAppliesEveryBoundModulesCapabilities) {
  SetupPrinterData pd;
  Bind(pd);
  std::vector<CApiPrinterData*> calls;
  ASSERT_EQ(pd.Bound().Insert(new RecordingCollection(&calls), 1, -1), 1);
  ASSERT_EQ(pd.Bound().Insert(new RecordingCollection(&calls), 1, -1), 2);
  ASSERT_TRUE(pd.CheckSetupData());
  EXPECT_EQ(calls, (std::vector<CApiPrinterData*>{&pd, &pd}));
  EXPECT_EQ(pd.Bound().GetCount(), 0) << "the collections are released";
  EXPECT_FALSE(pd.GetStateFlags() & kStateModulesBound);
  pd.bindResult = false;
  EXPECT_FALSE(pd.CheckSetupData());

  ASSERT_TRUE(pd.SaveSetupData());
  std::strcpy(reinterpret_cast<char*>(pd.GetSetupData()->bytes + SetupField::UserName), "unsaved");
  ASSERT_TRUE(pd.ReloadSetupData());
  EXPECT_EQ(Text(pd.GetSetupData(), SetupField::UserName), "") << "read again from storage";
}

// A collection whose preparation reads the setup data, as the basic feature set's adjustment
// to the PDL does; it notes whether it was freed while its own call ran.
class ReadingCollection : public CCtrlSetCollectionBase {
 public:
  struct Log {
    bool freed = false;
    bool freedDuringPreparation = false;
    int preparations = 0;
  };
  explicit ReadingCollection(Log* log) : m_log(log) {}
  ~ReadingCollection() override { m_log->freed = true; }
  void* PreparePrivateBlock(CApiPrinterData* printerData) override {
    Log* log = m_log;  // kept in a local: the test reads nothing of this object after the call
    ++log->preparations;
    printerData->GetSetupData();
    if (log->freed) log->freedDuringPreparation = true;
    return log->freed ? nullptr : printerData;
  }

 private:
  Log* m_log;
};

// On the ANSI environment before the first installation, a module's preparation that reads
// the setup data runs the first-installation step and its setup data check; the module stays
// bound until its own call has returned, and is released after it.
TEST_F(SetupDataTest, AModuleIsNeverFreedInsideItsOwnCall) {
  SetupPrinterData pd;
  pd.kind = kEnvironmentWin9x;
  Bind(pd);
  ASSERT_FALSE(pd.IsInstalledMarked());
  ReadingCollection::Log log;
  ASSERT_EQ(pd.Bound().Insert(new ReadingCollection(&log), 1, -1), 1);
  pd.PrepareModulePrivateBlocks();
  EXPECT_EQ(log.preparations, 1);
  EXPECT_TRUE(pd.IsInstalledMarked()) << "the first-installation step ran inside the call";
  EXPECT_FALSE(log.freedDuringPreparation);
  EXPECT_TRUE(log.freed) << "released once the call returned";
  EXPECT_EQ(pd.Bound().GetCount(), 0);
  EXPECT_FALSE(pd.GetStateFlags() & kStateModulesBound);
}

// The first-installation step runs from the first read on the ANSI environment, once, and
// also when "Installed" cannot be written.
TEST_F(SetupDataTest, FirstReadMarksTheInstallation) {
  for (bool refuse : {false, true}) {
    SCOPED_TRACE(refuse ? "Installed refused" : "Installed written");
    zotest::FreshMachine();
    SetUp();
    SetupPrinterData pd;
    pd.kind = kEnvironmentWin9x;
    pd.refuseInstalled = refuse;
    Bind(pd);
    EXPECT_FALSE(pd.IsInstalledMarked());
    ASSERT_NE(pd.GetSetupData(), nullptr);
    EXPECT_EQ(pd.plugInCalls, 1);
    EXPECT_EQ(pd.bindCalls, 1);
    EXPECT_EQ(pd.snapshotUpgrades, 1);
    EXPECT_EQ(pd.IsInstalledMarked(), !refuse);
    EXPECT_EQ(StoredSetup().size(), 4176u) << "the step saves the setup data";
  }
}

}  // namespace
