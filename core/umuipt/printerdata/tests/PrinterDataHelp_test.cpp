/*
 * Checks how the printer data picks a help file for a user-interface language from the model's
 * flag words, its help-file records and the files present in the driver folder. The fixture binds
 * a HelpPrinterData to a printer on a fresh machine, and the overrides there feed the choice with
 * the test's own model, records and language. Tests set these, place files, then call Choose or
 * SelectHelpFiles and compare the name or path. The last chosen name survives a refused choice, so
 * the order of calls matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "platform/settings.h"
#include "zotest.h"
#include "testmachine.h"

namespace {

namespace fs = std::filesystem;

std::string HelpNarrow(const WCHAR* text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

constexpr uint32_t KindBits(uint32_t kind) { return kind << 5; }  // flags B (194) bits 5-8

struct HelpFile {
  uint16_t language;
  std::u16string name;
};

// A help-file record of category 20 cut to length bytes.
std::vector<BYTE> HelpRecord(uint16_t item, const HelpFile& file, uint32_t length = 80) {
  // The vector starts zeroed, so a shorter name is ended by the zeros behind it; a name of
  // kNameUnits units has no terminator inside its field.
  std::vector<BYTE> record(length);
  WriteField(record.data(), modelrec::Head::Category, modelrec::kCatHelpFile);
  WriteField(record.data(), modelrec::Head::Item, item);
  WriteField(record.data(), modelrec::Head::Length, length);
  WriteField(record.data(), modelrec::Head::Tag, kModelRecordTag);
  for (size_t i = 0; i < file.name.size() && i < modelrec::HelpFile::kNameUnits; ++i)
    WriteFieldIn(record.data(), length, FieldElement(modelrec::HelpFile::Name, i), file.name[i]);
  WriteFieldIn(record.data(), length, modelrec::HelpFile::Language, file.language);
  return record;
}

// The model store of another part of the printer data, supplied by the test: a model record
// with the three flag words and the help-file records, and the user-interface language.
class HelpPrinterData : public CPrinterData {
 public:
  ModelRecord* GetModelInfo() override { return hasModel ? reinterpret_cast<ModelRecord*>(model) : nullptr; }
  ModelCapabilityRecord* FindCapability(uint16_t category, uint16_t item) override {
    // The item number is the index into records, so an item past the last one answers null. The
    // pointer handed out goes into that record's vector and is good only until the records are
    // replaced.
    if (category != modelrec::kCatHelpFile || item >= records.size()) return nullptr;
    return reinterpret_cast<ModelCapabilityRecord*>(records[item].data());
  }
  int CountCapabilities(uint16_t category) override { return category == modelrec::kCatHelpFile ? static_cast<int>(records.size()) : 0; }
  uint16_t GetUILanguage() override { return language; }

  void SetModel(uint32_t flagsA, uint32_t flagsB, uint32_t flagsC) {
    hasModel = true;
    WriteField(model, modelrec::Head::Length, sizeof model);
    WriteField(model, modelrec::Model::FlagsA, flagsA);
    WriteField(model, modelrec::Model::FlagsB, flagsB);
    WriteField(model, modelrec::Model::FlagsC, flagsC);
  }
  void SetHelpFiles(const std::vector<HelpFile>& files) {
    records.clear();
    // The size is read before the push, so items are numbered 0, 1, 2 in list order, matching the
    // index FindCapability uses.
    for (const HelpFile& f : files) records.push_back(HelpRecord(static_cast<uint16_t>(records.size()), f));
  }

  bool hasModel = false;
  BYTE model[256] = {};
  std::vector<std::vector<BYTE>> records;
  uint16_t language = 0x409;
};

// A printer bound on a fresh machine, so that the printer data has its driver directory;
// help files are placed in that directory's host folder.
class HelpFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string dir = testmachine::Make();
    testmachine::AddPrinter(dir, "Office");
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    // The installed driver's folder, found under the Windows root by its library.
    for (const auto& entry : fs::recursive_directory_iterator(platform::WindowsRoot()))
      if (entry.path().filename() == "VZUUQX64.dll") driverFolder = entry.path().parent_path();
    // With an empty folder Install would write relative to the working directory; a fatal failure
    // here keeps the test body from running.
    ASSERT_FALSE(driverFolder.empty());
  }

  void Install(const std::vector<std::string>& names) {
    for (const std::string& name : names) std::ofstream(driverFolder / name) << "help";
  }
  void RemoveHelpFiles() {
    for (const auto& entry : fs::directory_iterator(driverFolder)) {
      std::string ext = entry.path().extension().string();
      // Table rows share one folder, so a help file left by an earlier row could be found by a row
      // that expects it missing.
      if (ext == ".chm" || ext == ".CHM") fs::remove(entry.path());
    }
  }

  HelpPrinterData pd;
  fs::path driverFolder;
};

// 1031 occurs twice, and 1033 is not first, so a fallback to English differs from simply taking
// the first record.
const std::vector<HelpFile> kModelHelpFiles = {
    {1031, u"VZJPDE10.chm"}, {1041, u"VZJPJA10.chm"}, {1033, u"VZJPEN10.chm"},
    {3082, u"VZJPES10.CHM"}, {1031, u"VZJPDE77.chm"},
};

// The name a language gets: SelectHelpFile's answer, and the name GetHelpFileName answers
// (which selects again for the user-interface language).
struct Choice {
  bool chm;
  std::string name;
  bool operator==(const Choice&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Choice& c) { return os << (c.chm ? "CHM " : "HLP ") << c.name; }

Choice Choose(HelpPrinterData& pd, uint16_t language) {
  // Must come before GetHelpFileName, which would otherwise select again for the language left by
  // the previous case.
  pd.language = language;
  bool chm = pd.SelectHelpFile(language);
  return {chm, HelpNarrow(pd.GetHelpFileName())};
}

TEST_F(HelpFileTest, ChoosesTheModelsFileOrFallsBack) {
  struct Case {
    const char* what;
    uint16_t language;
    std::vector<std::string> installed;
    Choice expect;
  };
  // 0x0411 has low byte 17, which maps to LANGID 1041 and the record VZJPJA10.chm. The two
  // characters before the extension and the extension itself become 29.CHM, and VZJPJA29.CHM is
  // the file looked for. If it is missing, the English record is rewritten likewise and
  // VZJPEN29.CHM is answered although no such file exists.
  const Case cases[] = {
      {"German installed", 0x0407, {"VZJPDE10.chm"}, {true, "VZJPDE10.chm"}},
      {"high byte ignored", 0x0007, {"VZJPDE10.chm"}, {true, "VZJPDE10.chm"}},
      {"only the first German record counts", 0x0407, {"VZJPDE77.chm"}, {true, "VZJPEN29.CHM"}},
      {"German missing: English, not tested", 0x0407, {}, {true, "VZJPEN29.CHM"}},
      {"Japanese rewritten to 29.CHM", 0x0411, {"VZJPJA29.CHM"}, {true, "VZJPJA29.CHM"}},
      {"Japanese under its listed name is not looked for", 0x0411, {"VZJPJA10.chm"}, {true, "VZJPEN29.CHM"}},
      {"Spanish, upper-case extension", 0x0C0A, {"VZJPES10.CHM"}, {true, "VZJPES10.CHM"}},
      {"English installed keeps its listed name", 0x0409, {"VZJPEN10.chm"}, {true, "VZJPEN10.chm"}},
      {"Thai (code 30) reads the English record", 0x041E, {}, {true, "VZJPEN29.CHM"}},
      {"Chinese without a record", 0x00C0, {"VZJPDE10.chm"}, {true, "VZJPEN29.CHM"}},
  };
  pd.SetModel(0, 0, modelrec::ModelBit::ListsHelpFiles);
  pd.SetHelpFiles(kModelHelpFiles);
  for (const Case& c : cases) {
    RemoveHelpFiles();
    Install(c.installed);
    EXPECT_EQ(Choose(pd, c.language), c.expect) << c.what;
  }
}

TEST_F(HelpFileTest, WinHelpNamesWithoutAUsableChmRecord) {
  struct Case {
    const char* what;
    bool model;
    uint32_t flagsB, flagsC;
    std::vector<HelpFile> files;
    const char* name;
  };
  // No model record or kind 1 gives VZJWGEN.HLP, the other kinds VZGEN.HLP. In the row with extra
  // bits, flags B is 0x20 | 0x1F | 0x200 = 0x23F, whose bits 5 to 8 still read 1.
  const Case cases[] = {
      {"no model record", false, 0, 0, kModelHelpFiles, "VZJWGEN.HLP"},
      {"model without the CHM flag", true, KindBits(2), 0, kModelHelpFiles, "VZGEN.HLP"},
      {"model kind 1 without the CHM flag", true, KindBits(1), 0, kModelHelpFiles, "VZJWGEN.HLP"},
      {"other flag-B bits do not make kind 1", true, KindBits(1) | 0x1F | (1u << 9), 0, {}, "VZJWGEN.HLP"},
      {"kind 3", true, KindBits(3), 0, {}, "VZGEN.HLP"},
      {"CHM flag but no records", true, 0, modelrec::ModelBit::ListsHelpFiles, {}, "VZGEN.HLP"},
      {"no record for the language and none in English", true, KindBits(1), modelrec::ModelBit::ListsHelpFiles,
       {{1031, u"VZJPDE10.chm"}}, "VZJWGEN.HLP"},
      {"names leaving the driver directory are not used", true, 0, modelrec::ModelBit::ListsHelpFiles,
       {{1049, u"..\\VZJPRU10.chm"}, {1049, u"sub/VZJPRU10.chm"}, {1033, u"C:VZJPEN10.chm"}, {1033, u""}},
       "VZGEN.HLP"},
  };
  Install({"VZJPDE10.chm", "VZJPEN10.chm", "VZJPJA29.CHM"});
  for (const Case& c : cases) {
    // SetModel only switches the model on, so a row without one needs this reset.
    pd.hasModel = false;
    if (c.model) pd.SetModel(0, c.flagsB, c.flagsC);
    pd.SetHelpFiles(c.files);
    for (uint16_t language : {0x0409, 0x0411, 0x0419})
      EXPECT_EQ(Choose(pd, language), (Choice{false, c.name})) << c.what << ", language " << std::hex << language;
  }
}

TEST_F(HelpFileTest, HelpLanguageIdOfEachUserInterfaceLanguage) {
  struct Case {
    uint8_t code;
    uint16_t langId;
  };
  // Many codes map to 0x0400 plus the code, such as 7 to 1031 (0x0407), but 10 gives 3082
  // (0x0C0A), 22 gives 2070 (0x0816), and 0xC0 and 0xC1 give the two Chinese LANGIDs. Codes 1, 5,
  // 30 and 0xFF end at English.
  const Case cases[] = {{7, 1031},     {9, 1033},     {10, 3082},  {12, 1036}, {16, 1040}, {17, 1041},
                        {18, 1042},    {19, 1043},    {22, 2070},  {25, 1049}, {0xC0, 2052}, {0xC1, 1028},
                        {1, 1033},     {5, 1033},     {30, 1033},  {0xFF, 1033}};
  // One record and one installed file per LANGID; the English record comes first, so a
  // wrong LANGID shows as another name, not as the fallback.
  std::vector<HelpFile> files = {{1033, u"L1033V10.chm"}};
  for (const Case& c : cases) {
    if (c.langId == 1033) continue;
    std::string name = std::string("L").append(std::to_string(c.langId)).append("V10.chm");
    files.push_back({c.langId, std::u16string(name.begin(), name.end())});
  }
  pd.SetModel(0, 0, modelrec::ModelBit::ListsHelpFiles);
  pd.SetHelpFiles(files);
  for (const HelpFile& f : files) Install({HelpNarrow(f.name.c_str())});
  // Japanese is looked for under its rewritten name; without this file code 17 would fall back to
  // English.
  Install({"L1041V29.CHM"});
  for (const Case& c : cases) {
    std::string expect = std::string("L").append(std::to_string(c.langId)).append(c.langId == 1041 ? "V29.CHM" : "V10.chm");
    EXPECT_EQ(Choose(pd, 0x0400 | c.code), (Choice{true, expect})) << "code " << int(c.code);
  }
}

TEST_F(HelpFileTest, RecordsWithoutAChmExtensionStopTheChoice) {
  pd.SetModel(0, 0, modelrec::ModelBit::ListsHelpFiles);
  pd.SetHelpFiles({{1031, u"VZJPDE10.chm"}, {1041, u"VZJPJA10.hlp"}, {1033, u"VZJPEN10.txt"}});
  Install({"VZJPDE10.chm"});
  // This leaves VZJPDE10.chm as the stored name that the refusals below must not disturb, so they
  // would prove nothing if it failed.
  ASSERT_EQ(Choose(pd, 0x0407), (Choice{true, "VZJPDE10.chm"}));
  // Japanese: the record cannot be rewritten; the previous name stays.
  EXPECT_EQ(Choose(pd, 0x0411), (Choice{false, "VZJPDE10.chm"}));
  // Russian (absent): the English record cannot be rewritten either.
  EXPECT_EQ(Choose(pd, 0x0419), (Choice{false, "VZJPDE10.chm"}));
  // A name with fewer than two characters before ".chm" is refused the same way.
  pd.SetHelpFiles({{1041, u"A.chm"}});
  EXPECT_EQ(Choose(pd, 0x0411), (Choice{false, "VZJPDE10.chm"}));
  // Short records and names filling their 32 units are read within the record.
  pd.records.clear();
  pd.records.push_back(HelpRecord(0, {1033, u"VZJPEN10.chm"}, 76));
  // 26 letters, 10 and .chm make exactly 32 units, so the record holds no terminator. The 76-byte
  // record before it was also built for English, yet the expected name is this one: the short
  // record is passed over. The file is not installed, hence the 29.CHM ending.
  pd.records.push_back(HelpRecord(1, {1033, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ10.chm"}));
  EXPECT_EQ(Choose(pd, 0x0409), (Choice{true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ29.CHM"}));
}

TEST_F(HelpFileTest, PolicyAndPromptHelpPaths) {
  struct Case {
    const char* what;
    uint32_t flagsA;
    uint16_t language;
    std::vector<std::string> installed;
    const char* name;
  };
  // FamilyInForce selects names starting with VZGO, its absence VZGK. In the second row the
  // Swedish file present belongs to the other family, so it does not count. The last row sets
  // every flag-A bit except FamilyInForce and still gets VZGK.
  const Case cases[] = {
      {"Swedish, alternate family", modelrec::ModelBit::FamilyInForce, 0x041D, {"VZGOSW29.CHM"}, "VZGOSW29.CHM"},
      {"Swedish missing: English of the family", modelrec::ModelBit::FamilyInForce, 0x041D, {"VZGKSW29.CHM"}, "VZGOEN29.CHM"},
      {"German, first family", 0, 0x0407, {"VZGKDE29.CHM"}, "VZGKDE29.CHM"},
      {"Thai: English, not tested", 0, 0x041E, {}, "VZGKEN29.CHM"},
      {"Traditional Chinese", 0, 0x00C1, {"VZGKCT29.CHM"}, "VZGKCT29.CHM"},
      {"other flag-A bits", ~modelrec::ModelBit::FamilyInForce, 0x0411, {"VZGKJP29.CHM"}, "VZGKJP29.CHM"},
  };
  std::string directory = HelpNarrow(pd.GetDriverDirectory());
  pd.SetModel(0, 0, 0);
  for (const Case& c : cases) {
    RemoveHelpFiles();
    Install(c.installed);
    WriteField(pd.model, modelrec::Model::FlagsA, c.flagsA);
    pd.language = c.language;
    char path[kNameLength];
    // The filler makes the comparison depend on the call writing its own terminating zero; without
    // one the string would run on into the x bytes.
    std::memset(path, 'x', sizeof(path));
    pd.SelectHelpFiles(path);
    EXPECT_EQ(std::string(path), directory + c.name) << c.what;
  }
}

TEST_F(HelpFileTest, PolicyHelpCodeOfEachLanguage) {
  const std::pair<uint8_t, const char*> codes[] = {
      {1, "AR"},  {5, "CZ"},  {6, "DA"},  {7, "DE"},  {8, "GR"},  {10, "ES"}, {11, "FI"},    {12, "FR"},
      {13, "HE"}, {14, "HU"}, {16, "IT"}, {17, "JP"}, {18, "KO"}, {19, "NL"}, {20, "NO"},    {21, "PO"},
      {22, "PT"}, {24, "RO"}, {25, "RU"}, {29, "SW"}, {31, "TU"}, {0xC0, "CS"}, {0xC1, "CT"},
  };
  // All these files are present at once, so a mixed-up code shows as another language's name.
  // VZGOEN29.CHM is not among them.
  for (const auto& [code, letters] : codes) Install({std::string("VZGO") + letters + "29.CHM"});
  std::string directory = HelpNarrow(pd.GetDriverDirectory());
  pd.SetModel(modelrec::ModelBit::FamilyInForce, 0, 0);
  for (const auto& [code, letters] : codes) {
    pd.language = static_cast<uint16_t>(0x0400 | code);
    char path[kNameLength];
    pd.SelectHelpFiles(path);
    EXPECT_EQ(std::string(path), directory + "VZGO" + letters + "29.CHM") << int(code);
  }
  // 9 is English itself, and 0xBF and 0xC2 lie just outside the two Chinese codes. The English
  // name is answered although its file was not installed.
  for (uint8_t other : {0, 2, 3, 4, 9, 15, 23, 30, 0xBF, 0xC2, 0xFF}) {
    pd.language = static_cast<uint16_t>(0x0400 | other);
    char path[kNameLength];
    pd.SelectHelpFiles(path);
    EXPECT_EQ(std::string(path), directory + "VZGOEN29.CHM") << int(other);
  }
}

}  // namespace
