// The universal model lists over the generated sample models: brand prefixes, names without
// them, the selection and conversion of a model's compiled model file, the temporary model
// file, the supported-device test, the universal printer values and the small chooser
// operations; the list reader on corrupt lists.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ModelFixtures.h"
#include "printerdata/ModelListFile.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "platform/settings.h"
#include "zotest.h"
#include "testmachine.h"

namespace {

namespace fs = std::filesystem;

// Holds the lists that SetUp installs and also the ready .MDX files that converted output is
// compared with.
const std::string kModels = ZO_MODELS_DIR;

// The model record, colour mode, languages, setup data and DEVMODE come from the test; the
// universal driver state value the supported-device test writes besides is recorded.
class ListPrinterData : public CPrinterData {
 public:
  // The pointer leads into the bytes of the model member, so it stays good only while that vector
  // is neither replaced nor resized.
  ModelRecord* GetModelInfo() override { return reinterpret_cast<ModelRecord*>(model.bytes.data()); }
  bool GetUniversalColorMode() override { return colour; }
  uint16_t GetUILanguage() override { return language; }
  SetupData* GetSetupData() override { return setup; }
  DEVMODEW* GetDevMode() override { return devmode; }
  // An empty registryName means the base class answers, so a test returns to the real name by
  // clearing the string.
  const WCHAR* GetRegistryPrinterName() override {
    return registryName.empty() ? CPrinterData::GetRegistryPrinterName() : registryName.c_str();
  }
  bool SetUniversalZembriaDevice(int value) override {
    zembriaDevice = value;
    return true;
  }

  // Family 0 unless set: bit 27 of flags A puts flags B's family in force.
  void SetFamily(uint32_t family) {
    // Both fields are overwritten whole, so flag bits set earlier are lost. The bytes change in
    // place, which keeps pointers from GetModelInfo usable.
    model.set(modelrec::Model::FlagsA, modelrec::ModelBit::FamilyInForce).set(modelrec::Model::FlagsB, family);
  }
  // Gives 0xDEAD when the value cannot be read, so a test can tell a missing value from a stored
  // 0.
  DWORD Value(const char* name) {
    DWORD v = 0;
    uint32_t size = sizeof v;
    return GetPrinterDataValue(name, &v, &size) ? v : 0xDEADu;
  }

  modelfix::Rec model = modelfix::Model({0});
  bool colour = false;
  uint16_t language = 0x409;
  SetupData* setup = nullptr;
  // Borrowed like setup: the test owns the memory and has to keep it alive while pd may ask for
  // it.
  DEVMODEW* devmode = nullptr;
  std::u16string registryName;
  // Stays -1 until SetUniversalZembriaDevice is called.
  int zembriaDevice = -1;
};

// Takes a Windows path, as the printer data hands it out, where modelfix::ReadBytes takes a host
// path. A file that cannot be opened gives an empty vector, which then fails the comparison with a
// sample that has content.
std::vector<BYTE> ReadWindowsFile(const std::string& path) {
  std::vector<BYTE> bytes;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  BYTE chunk[4096];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got) bytes.insert(bytes.end(), chunk, chunk + got);
  CloseHandle(file);
  return bytes;
}

bool WindowsFileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Tests work on one printer, P, through pd, and bind further printers of their own where the
// driver or data file matters.
class ModelListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> models;
    // Only the VZUPDQX64 list and its companions are installed. Tests that switch to family 1 or 2
    // depend on finding no list for it.
    for (const char* f : {"VZUPDQX64.DAT", "VZUPDQX64.MDU", "VZUPDQX64.BIN", "ZEZUR10.MDX", "ZEZUR20.MDX"})
      models.push_back(kModels + "/" + f);
    dir = testmachine::Make({.extraFiles = models});
    // The printer has to exist before Bind can open it.
    Admin({"add-printer", "P", "--driver", "Zembria Orlo Test", "--port", "OUT:"});
    pd = Bind("P");
  }

  // The assertion ends only this helper, not the calling test, so a failed command is reported and
  // the test goes on.
  void Admin(std::vector<std::string> args) {
    zotest::Result r = zotest::RunZoadmin(dir, args);
    ASSERT_EQ(r.code, 0) << args[0] << ": " << r.err;
  }

  static std::unique_ptr<ListPrinterData> Bind(const std::string& printer) {
    auto bound = std::make_unique<ListPrinterData>();
    std::u16string name(printer.begin(), printer.end());
    EXPECT_TRUE(bound->Initialize(nullptr, name.c_str(), kEnvironmentX64, true, true, nullptr));
    return bound;
  }

  // The same directory in two spellings: the host path for std::filesystem, and below it the
  // Windows path for comparing with what the printer data returns.
  static std::string DriverDir() { return platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/"; }
  static std::string WindowsDriverDir() { return "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\"; }
  // Replaces an installed list of that name. Binary mode keeps CR LF exactly as written, which the
  // line reader depends on.
  static void WriteList(const std::string& file, const std::string& text) {
    std::ofstream(DriverDir() + file, std::ios::binary | std::ios::trunc) << text;
  }

  std::string dir;
  std::unique_ptr<ListPrinterData> pd;
};

TEST_F(ModelListTest, BrandPrefixOfEveryListedModel) {
  struct Case {
    const char* model;
    const char* prefix;
  };
  // M410DN is listed only on a line that is not offered for selection: its prefix is found.
  const Case cases[] = {{"M420DN", "Zembria Orlo "}, {"C750MF", "Zembria "}, {"M410DN", "OEM "},
                        {"M420", ""},                {"m420dn", ""},         {"", ""}};
  for (const Case& c : cases) EXPECT_STREQ(pd->FindModelInList(c.model), c.prefix) << c.model;
  // Not found is an empty string and not null; EXPECT_STREQ would tell the two apart.
  EXPECT_STREQ(pd->FindModelInList(nullptr), "");

  WriteList("VZUPDQX64.DAT", "S,X1,s,XX,X1.MDU,X1.MDX\r\nS,X2,s,VZ\r\n");
  EXPECT_STREQ(pd->FindModelInList("X1"), "") << "an unknown brand code";
  EXPECT_STREQ(pd->FindModelInList("X2"), "") << "the brand code keeps the line's CR";
}

TEST_F(ModelListTest, NameWithoutItsBrandPrefix) {
  struct Case {
    const char* full;
    const char* name;
  };
  // M999 is not listed, so the answer falls back to the driver's name, the one given to
  // add-printer in SetUp. In the last row the name is found, but its prefix "Zembria Orlo " has 13
  // characters and the name only 6.
  const Case cases[] = {{"Zembria Orlo M420DN", "M420DN"},
                        {"Zembria C750MF", "C750MF"},
                        {"OEM M410DN", "M410DN"},
                        {"Zembria Orlo M999", "Zembria Orlo Test"},
                        {"M420DN", ""}};  // shorter than the prefix: nothing is left
  for (const Case& c : cases) EXPECT_STREQ(pd->StripModelMakerPrefix(c.full), c.name) << c.full;
  EXPECT_STREQ(pd->StripModelMakerPrefix(nullptr), "Zembria Orlo Test");

  // The same object used the list a moment ago, so the changed answer shows that the list file is
  // read again and not remembered.
  fs::remove(DriverDir() + "VZUPDQX64.DAT");
  EXPECT_STREQ(pd->StripModelMakerPrefix("Zembria Orlo M420DN"), "Zembria Orlo Test") << "without a list";
}

TEST_F(ModelListTest, SelectionConvertsTheListedModel) {
  const std::vector<BYTE> sample = modelfix::ReadBytes(kModels + "/M420DN.MDX");
  // ReadBytes gives an empty vector for a missing file, so without this check a missing sample
  // would match a missing result.
  ASSERT_FALSE(sample.empty());
  EXPECT_STREQ(pd->SelectUniversalModelFile("M420DN"), "M420DN.MDX") << "a new file: its bare name";
  EXPECT_EQ(modelfix::ReadBytes(DriverDir() + "M420DN.MDX"), sample);
  // Compares text and not addresses, because the right-hand side is a std::string.
  EXPECT_EQ(pd->SelectUniversalModelFile("M420DN"), WindowsDriverDir() + "M420DN.MDX") << "made again: the path";
  EXPECT_EQ(modelfix::ReadBytes(DriverDir() + "M420DN.MDX"), sample);
}

TEST_F(ModelListTest, SelectionFollowsTheInterfaceLanguage) {
  const std::vector<BYTE> sample = modelfix::ReadBytes(kModels + "/C750MF.MDX");
  pd->language = 0x409;
  EXPECT_STREQ(pd->SelectUniversalModelFile("C750MF"), "C750MF.MDX");
  // Only the language changes; the same object and the same model name now lead to another pair of
  // fields.
  pd->language = 0x411;
  EXPECT_STREQ(pd->SelectUniversalModelFile("C750MF"), "C750MJ.MDX") << "fields 7 and 8, the CR taken off";
  // The Japanese file name holds the same converted model, so one sample serves for both names.
  EXPECT_EQ(modelfix::ReadBytes(DriverDir() + "C750MJ.MDX"), sample);
  // M420DN's line has no field 7: a Japanese interface keeps field 6.
  EXPECT_STREQ(pd->SelectUniversalModelFile("M420DN"), "M420DN.MDX");

  // The setup data's language override decides when its flag is set.
  SetupData setup = {};
  // Only the override's value is set here; its flag is still 0 from the initializer, so the next
  // selection has to ignore it.
  SetFieldAt<uint32_t>(&setup, SetupField::LanguageOverride, 0x411);
  pd->setup = &setup;
  pd->language = 0x409;
  // The answer is a path and no longer a bare name, because this file was already made by the
  // first selection of this test.
  EXPECT_EQ(pd->SelectUniversalModelFile("C750MF"), WindowsDriverDir() + "C750MF.MDX") << "flag off";
  // With the flag on, 0x411 wins over the interface language 0x409, and C750MJ.MDX is made again.
  setup.bytes[SetupField::LanguageOverrideOn] = 1;
  EXPECT_EQ(pd->SelectUniversalModelFile("C750MF"), WindowsDriverDir() + "C750MJ.MDX") << "flag on";
}

TEST_F(ModelListTest, SelectionFallsBackToTheGenericModelFile) {
  struct Case {
    const char* model;
    bool colour;
    const char* result;
  };
  // The colour mode picks between the two generic names for M999, ZEZUR10 without colour and
  // ZEZUR20 with it.
  const Case cases[] = {{"M410DN", false, "ZEZUR10.MDX"},  // listed, but not for selection
                        {"M999", false, "ZEZUR10.MDX"},
                        {"M999", true, "ZEZUR20.MDX"},
                        {nullptr, true, "ZEZUR10.MDX"}};  // no name: before the colour mode counts
  for (const Case& c : cases) {
    pd->colour = c.colour;
    EXPECT_STREQ(pd->SelectUniversalModelFile(c.model), c.result) << (c.model ? c.model : "null");
  }
  // A model that is not selectable must not leave a converted file behind either.
  EXPECT_FALSE(fs::exists(DriverDir() + "M410DN.MDX"));

  // A family of its own reads its own list, which is missing here.
  pd->colour = true;
  // Family and colour mode choose the generic name together: family 2 with colour gives ZEZUR40,
  // family 1 without colour gives ZEZUR50.
  pd->SetFamily(2);
  EXPECT_STREQ(pd->SelectUniversalModelFile("M420DN"), "ZEZUR40.MDX");
  pd->SetFamily(1);
  pd->colour = false;
  EXPECT_STREQ(pd->SelectUniversalModelFile("M420DN"), "ZEZUR50.MDX");
}

TEST_F(ModelListTest, FailedConversionKeepsAnExistingFile) {
  // Field 5 is the key of the model to convert and field 6 the file to write. Each line spoils one
  // of the two, so that no conversion can succeed.
  WriteList("VZUPDQX64.DAT",
            "S,GONE,s,VZ,NOSUCH.MDU,GONE.MDX\r\n"      // not in the index
            "S,NODOT,s,VZ,M420DN,NODOT.MDX\r\n"        // a key without "." is not converted
            "S,KEPT,s,VZ,NOSUCH.MDU,KEPT.MDX\r\n"
            "S,PATH,s,VZ,M420DN.MDU,..\\PATH.MDX\r\n"  // a file name that is no plain name
            "S,SHORT,s,VZ,M420DN.MDU\r\n");            // no file name at all
  EXPECT_STREQ(pd->SelectUniversalModelFile("GONE"), "ZEZUR10.MDX");
  EXPECT_STREQ(pd->SelectUniversalModelFile("NODOT"), "ZEZUR10.MDX");
  EXPECT_FALSE(fs::exists(DriverDir() + "NODOT.MDX"));
  EXPECT_STREQ(pd->SelectUniversalModelFile("PATH"), "ZEZUR10.MDX");
  // Looks one directory up, where the file would have landed if the name had been used as it
  // stands.
  EXPECT_FALSE(fs::exists(DriverDir() + "../PATH.MDX"));
  EXPECT_STREQ(pd->SelectUniversalModelFile("SHORT"), "ZEZUR10.MDX");

  // The list line fails just as GONE does; the file created here is the only difference, and it
  // turns the generic answer into KEPT.MDX.
  std::ofstream(DriverDir() + "KEPT.MDX") << "earlier";
  EXPECT_STREQ(pd->SelectUniversalModelFile("KEPT"), "KEPT.MDX") << "the existing file stays in use";
  // The failed attempt must not have emptied or rewritten the file.
  EXPECT_EQ(modelfix::ReadText(DriverDir() + "KEPT.MDX"), "earlier");
}

TEST_F(ModelListTest, TemporaryModelFileIsNewAndExclusive) {
  char temp[MAX_PATH] = {};
  // The path comes back with a closing backslash, so a file name can be appended directly.
  ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
  // A file planted under the fixed name is neither used nor replaced.
  const std::string planted = std::string(temp) + "M420DN.MDX";
  // The planted file bears the name the model has in the list, the one a build with a fixed name
  // would use.
  HANDLE file = CreateFileA(planted.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD wrote = 0;
  WriteFile(file, "planted", 7, &wrote, nullptr);
  CloseHandle(file);

  const std::vector<BYTE> sample = modelfix::ReadBytes(kModels + "/M420DN.MDX");
  std::set<std::string> paths;
  for (int i = 0; i < 2; ++i) {
    const char* path = pd->BuildTemporaryModelFile("M420DN");
    ASSERT_NE(path, nullptr);
    // Copied at once, so the checks do not depend on how long the returned buffer keeps this path.
    const std::string made = path;
    // Searching backwards from position 0 can match only at the start, so this tests that the path
    // begins with the temporary directory.
    EXPECT_EQ(made.rfind(temp, 0), 0u) << made;
    EXPECT_EQ(made.substr(made.size() - 4), ".MDX");
    EXPECT_NE(made, planted);
    EXPECT_EQ(ReadWindowsFile(made), sample);
    paths.insert(made);
  }
  // Equal paths would fall together in the set and leave a size of 1.
  EXPECT_EQ(paths.size(), 2u) << "every build makes a file of its own";
  EXPECT_EQ(ReadWindowsFile(planted), (std::vector<BYTE>{'p', 'l', 'a', 'n', 't', 'e', 'd'}));
  // The built files lie in the temporary directory, so the test deletes them itself.
  for (const std::string& p : paths) DeleteFileA(p.c_str());

  // With a list present, a model that cannot be chosen gives null, while a missing list gives a
  // generic name as below. Callers have to handle both.
  EXPECT_EQ(pd->BuildTemporaryModelFile("M999"), nullptr) << "not listed";
  EXPECT_EQ(pd->BuildTemporaryModelFile("M410DN"), nullptr) << "not selectable";
  EXPECT_EQ(pd->Value("UniversalOEMID"), 9999u) << "the OEM id was derived from the data file and stored";
  fs::remove(DriverDir() + "VZUPDQX64.DAT");
  pd->colour = true;
  EXPECT_STREQ(pd->BuildTemporaryModelFile("M420DN"), "ZEZUR20.MDX") << "without a list: the generic name";
}

TEST_F(ModelListTest, TemporaryModelFileFollowsTheOEMID) {
  // The model record stays at family 0 here, so it is the stored OEM id that picks the list.
  // Without colour the generic name is ZEZUR30, where SelectUniversalModelFile with colour gave
  // ZEZUR40 for family 2.
  ASSERT_TRUE(pd->SetUniversalOEMID(2));
  EXPECT_EQ(pd->BuildTemporaryModelFile("M420DN"), std::string("ZEZUR30.MDX")) << "family 2 has no list here";
  // Back at id 0 the installed list is found again and a real file is built.
  ASSERT_TRUE(pd->SetUniversalOEMID(0));
  const char* path = pd->BuildTemporaryModelFile("M420DN");
  ASSERT_NE(path, nullptr);
  EXPECT_TRUE(WindowsFileExists(path));
  DeleteFileA(path);
}

TEST_F(ModelListTest, SupportedDeviceIsWrittenOnce) {
  // The lookup stores its answer either way, 1 for a listed model and 0 for one that is not
  // selectable.
  EXPECT_TRUE(pd->IsModelInList(u"M420DN"));
  EXPECT_EQ(pd->Value("UniversalSupportedDevice"), 1u);
  EXPECT_FALSE(pd->IsModelInList(u"M410DN")) << "not selectable";
  EXPECT_EQ(pd->Value("UniversalSupportedDevice"), 0u);
  EXPECT_FALSE(pd->IsUniversalSupportedDevice()) << "the stored answer";
  // Sets the opposite of the last lookup, so the next answer can come only from the stored value.
  ASSERT_TRUE(pd->SetUniversalSupportedDevice(1));
  EXPECT_TRUE(pd->IsUniversalSupportedDevice());

  // Without a stored answer the stored model name is looked up and the answer kept.
  auto forget = [&] { DeletePrinterDataW(pd->GetPrinterHandle(), const_cast<WCHAR*>(u"UniversalSupportedDevice")); };
  // The size is in bytes and includes the terminator: "C750MF" is stored as (6 + 1) * 2 = 14
  // bytes.
  auto storeName = [&](const std::u16string& name) {
    ASSERT_TRUE(pd->SetPrinterDataValue("UniversalModelName", REG_SZ, name.c_str(),
                                        static_cast<uint32_t>((name.size() + 1) * sizeof(WCHAR))));
  };
  // A stored answer wins over the name, so it has to be deleted before each case that should look
  // the name up.
  forget();
  EXPECT_FALSE(pd->IsUniversalSupportedDevice()) << "no model name";
  EXPECT_EQ(pd->Value("UniversalSupportedDevice"), 0xDEADu) << "nothing written without a name";
  storeName(u"C750MF");
  EXPECT_TRUE(pd->IsUniversalSupportedDevice());
  EXPECT_EQ(pd->Value("UniversalSupportedDevice"), 1u);
  forget();
  // 300 characters plus the terminator make 602 bytes. The name is refused as a whole, not cut
  // short and looked up.
  storeName(std::u16string(300, u'M'));
  EXPECT_FALSE(pd->IsUniversalSupportedDevice()) << "a name too long for its buffer is refused";
  forget();
  storeName(u"M999");
  EXPECT_FALSE(pd->IsUniversalSupportedDevice());
  EXPECT_EQ(pd->Value("UniversalSupportedDevice"), 0u);

  // A stored answer of fewer than 32 bits is no answer: the model name (M999) decides.
  for (uint32_t bytes : {1u, 2u, 3u}) {
    // Read into a zeroed 32-bit value, these bytes would give 0x1, 0x101 or 0x10101, which are all
    // nonzero. The answer false therefore shows that the short value was not used.
    const BYTE ones[3] = {1, 1, 1};
    ASSERT_TRUE(pd->SetPrinterDataValue("UniversalSupportedDevice", REG_BINARY, ones, bytes));
    EXPECT_FALSE(pd->IsUniversalSupportedDevice()) << bytes << " bytes";
  }
}

TEST_F(ModelListTest, OEMIDFromTheDataFile) {
  for (const char* data : {"ZEZUR10.MDX", "ZEZUR40.MDX", "ZEZUR60.MDX", "OTHER.MDX", "old-zezur40.mdx"}) {
    // The copies have the same contents, so a different id can come only from the file name.
    fs::copy_file(kModels + "/M420DN.MDX", dir + "/" + data);
    Admin({"add-printer", std::string("O-") + data, "--driver", "Zembria Orlo Test", "--port", "OUT:",
           "--data-file", dir + "/" + data});
  }
  struct Case {
    const char* data;
    int id;
  };
  // The last row contains the text zezur40 but still gives 9999, so finding those letters
  // somewhere in the name is not enough.
  for (const Case c : {Case{"ZEZUR10.MDX", 0}, Case{"ZEZUR40.MDX", 2}, Case{"ZEZUR60.MDX", 1}, Case{"OTHER.MDX", 9999},
                       Case{"old-zezur40.mdx", 9999}}) {
    auto printer = Bind(std::string("O-") + c.data);
    // The id is asked for first, because that call derives and stores the value that the next line
    // reads.
    EXPECT_EQ(printer->GetUniversalOEMID(), c.id) << c.data;
    EXPECT_EQ(printer->Value("UniversalOEMID"), static_cast<DWORD>(c.id)) << c.data << ": stored";
  }
  // A stored id other than 9999 is answered as it is.
  auto printer = Bind("O-ZEZUR40.MDX");
  // The file name would give 2, so the answer 1 can come only from the stored id.
  ASSERT_TRUE(printer->SetUniversalOEMID(1));
  EXPECT_EQ(printer->GetUniversalOEMID(), 1);
}

TEST_F(ModelListTest, DefaultUniversalModelFileByDriverName) {
  const std::string files = dir + "/driverfiles";
  for (const char* name : {"VI ZUDORU for Universal Printing", "Zembria Universal Printing System"}) {
    // The same driver files are installed under each name, which leaves the driver's name as the
    // only difference between the printers.
    Admin({"install-driver", files, "--name", name});
    Admin({"add-printer", name, "--driver", name, "--port", "OUT:"});
  }
  struct Case {
    const char* printer;
    bool colour;
    int oemId;
    const char16_t* file;
  };
  // For the first driver only colour counts: id 1 still gives ZEZUR20. For the second, id 1 leads
  // to ZEZUR50 or ZEZUR60 and the other ids tested to ZEZUR30 or ZEZUR40, again by colour. P's
  // driver has neither name, so no file is added.
  const Case cases[] = {
      {"VI ZUDORU for Universal Printing", false, 0, u"ZEZUR10.MDX"},
      {"VI ZUDORU for Universal Printing", true, 1, u"ZEZUR20.MDX"},
      {"Zembria Universal Printing System", false, 1, u"ZEZUR50.MDX"},
      {"Zembria Universal Printing System", true, 1, u"ZEZUR60.MDX"},
      {"Zembria Universal Printing System", false, 0, u"ZEZUR30.MDX"},
      {"Zembria Universal Printing System", true, 2, u"ZEZUR40.MDX"},
      {"P", true, 1, u""},
  };
  for (const Case& c : cases) {
    auto printer = Bind(c.printer);
    printer->colour = c.colour;
    ASSERT_TRUE(printer->SetUniversalOEMID(c.oemId));
    // The file name is appended directly, so the directory has to end in its separator; for P the
    // expected text is the directory alone.
    const std::u16string expect = std::u16string(printer->GetDriverDirectory()) + c.file;
    EXPECT_EQ(std::u16string(printer->SetDefaultUniversalModelFile()), expect) << c.printer << " " << c.oemId;
  }
}

TEST_F(ModelListTest, GenericDriverByName) {
  // P's driver is "Zembria Orlo Test", which does not have the word.
  EXPECT_FALSE(pd->IsGenericDriver());
  const std::string files = dir + "/driverfiles";
  for (const char* name : {"Zembria Generic PCL", "Zembria generic Lite"}) {
    Admin({"install-driver", files, "--name", name});
    Admin({"add-printer", name, "--driver", name, "--port", "OUT:"});
  }
  EXPECT_TRUE(Bind("Zembria Generic PCL")->IsGenericDriver());
  EXPECT_FALSE(Bind("Zembria generic Lite")->IsGenericDriver()) << "compared with case";
}

TEST_F(ModelListTest, PrinterNameInAUserKey) {
  // The name is \\srv\Office. Its three backslashes are expected back as commas, giving
  // ,,srv,Office.
  pd->registryName = u"\\\\srv\\Office";
  ASSERT_TRUE(pd->WritePrinterNameToUserKey("Software\\Zembria\\Chooser", "LastPrinter"));
  WCHAR text[64] = {};
  // Counts bytes, not characters, and the call overwrites it with the length it found.
  DWORD size = sizeof text;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, u"Software\\Zembria\\Chooser", u"LastPrinter", RRF_RT_REG_SZ, nullptr,
                         text, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(text), u",,srv,Office");
  pd->registryName.clear();
  ASSERT_TRUE(pd->WritePrinterNameToUserKey("Software\\Zembria\\Chooser", "LastPrinter"));
  // The first read left the length of its own text here, so the full buffer size is given again.
  size = sizeof text;
  RegGetValueW(HKEY_CURRENT_USER, u"Software\\Zembria\\Chooser", u"LastPrinter", RRF_RT_REG_SZ, nullptr, text, &size);
  EXPECT_EQ(std::u16string(text), u"P");
}

TEST_F(ModelListTest, DevModeCopyIsTakenOnce) {
  // A result other than 0 means that nothing was copied; success is 0.
  EXPECT_NE(pd->SaveDevModeCopy(), 0u) << "no current DEVMODE";
  EXPECT_EQ(pd->GetDevModeCopy(), nullptr);
  // Sixteen private driver bytes follow the public structure. The 0x5A filling makes a copy that
  // stops at the public part show up in the comparison.
  std::vector<BYTE> devmode(sizeof(DEVMODEW) + 16, 0x5A);
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  // dmSize and dmDriverExtra together tell how much belongs to the DEVMODE, so both are set before
  // it is handed out.
  dm->dmSize = sizeof(DEVMODEW);
  dm->dmDriverExtra = 16;
  pd->devmode = dm;
  ASSERT_EQ(pd->SaveDevModeCopy(), 0u);
  const DEVMODEW* copy = pd->GetDevModeCopy();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, dm);
  EXPECT_EQ(std::memcmp(copy, dm, devmode.size()), 0);
  // Changes the last private byte of the source. The copy has to keep 0x5A there, which shows that
  // it has memory of its own and is not refreshed by the second call.
  devmode[devmode.size() - 1] = 0;
  EXPECT_EQ(pd->SaveDevModeCopy(), 0u);
  EXPECT_EQ(pd->GetDevModeCopy(), copy) << "an existing copy stays";
  EXPECT_EQ(reinterpret_cast<const BYTE*>(copy)[devmode.size() - 1], 0x5A);
}

TEST(ModelListOperations, IPv4AddressTest) {
  // The check needs no printer, so the object is used without Initialize.
  CPrinterData pd;
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"192.168.1.20", true},  {"10.0.0.1", true},      {"1.2.3.4 trailing", true}, {"0x7f.1", true},
      {"010.1.1.1", true},     {"10.1", true},          {"167772161", true},        {"0.0.0.0", false},
      {"0", false},            {"255.255.255.255", false}, {"256.1.1.1", false},    {"1.2.3.4.5", false},
      {"1.2.3.", false},       {"1..2.3", false},       {"", false},                {"printer.local", false},
      {"08.1.1.1", false},     {"1.2.3.4x", false},     {"1.2.65536", false},       {"0x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(pd.IsValidIPv4Address(c.text), c.valid) << '"' << c.text << '"';
  EXPECT_FALSE(pd.IsValidIPv4Address(nullptr));
}

// Collects the fields of each line until the reader stops, so a walk that ends early shows as
// missing lines at the end.
std::vector<std::vector<std::string>> Walk(const std::string& bytes) {
  CModelListFile list;
  list.Assign(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  std::vector<std::vector<std::string>> lines;
  ModelListLine line;
  while (list.NextLine(&line)) lines.push_back(line.fields);
  return lines;
}

TEST(ModelListFile, LinesAndFields) {
  using Lines = std::vector<std::vector<std::string>>;
  // Two characters for "S,", the filling and two for CR LF add up to kModelListLineMax.
  const std::string longest = "S," + std::string(kModelListLineMax - 4, 'a');  // with CR LF: 255 bytes
  struct Case {
    std::string bytes;
    Lines lines;
  };
  // The row with the NUL gives its length, 13, because a plain literal would end at that byte. The
  // NUL cuts only its own line short and the next is still read, whereas a line that is too long
  // ends the walk, so the "S" after it is lost.
  const std::vector<Case> cases = {
      {"S,A,x,VZ,A.M,A.MDX\r\n", {{"S", "A", "x", "VZ", "A.M", "A.MDX\r"}}},
      {",,S,,,A,\r\n", {{"S", "A", "\r"}}},              // runs of separators count as one
      {"S,A\r\nS,B", {{"S", "A\r"}}},                     // a final line without CR LF is never read
      {"S,A\rB\r\n", {{"S", "A\rB\r"}}},                  // a lone CR belongs to the text
      {"S,A\nB,C\r\n", {{"S", "A", "B", "C\r"}}},         // LF separates
      {"\r\n\r\nS\r\n", {{"\r"}, {"\r"}, {"S\r"}}},       // an empty line's one field is its CR
      {std::string("S,A\0,B\r\nS,C\r\n", 13), {{"S", "A"}, {"S", "C\r"}}},  // a NUL ends the text
      {longest + "\r\nS\r\n", {{"S", longest.substr(2) + "\r"}, {"S\r"}}},
      {longest + "a\r\nS\r\n", {}},                       // 256 bytes: the walk ends
      {"", {}},
      {"\r", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Walk(c.bytes), c.lines) << testing::PrintToString(c.bytes);

  ModelListLine line;
  // Filled by hand, so the accessors are tested apart from the reader. Fields count from 1: field
  // 6 loses its CR, field 5 has none to lose, field 7 does not exist and gives an empty string,
  // and Field(0) gives null.
  line.fields = {"S", "A", "x", "VZ", "A.M", "A.MDX\r"};
  EXPECT_EQ(line.FieldWithoutLineEnd(6), "A.MDX");
  EXPECT_EQ(line.FieldWithoutLineEnd(5), "A.M");
  EXPECT_EQ(line.FieldWithoutLineEnd(7), "");
  EXPECT_EQ(line.Field(0), nullptr);
}

}  // namespace
