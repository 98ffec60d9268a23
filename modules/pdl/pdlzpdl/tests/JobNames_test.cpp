// Job and document names: the date decoration by language and where it goes, the application
// prefix, the override, the series 7 time suffix with its running job number, file-safe names,
// and the PJL JOBNAME and USERNAME values.
#include "JobControlFixture.h"

namespace {

using pdltest::CheckPjlLines;
namespace M = modelrec::Model;

class JobNames : public pdltest::JobControlTest {
 protected:
  // A fresh object (the name is built once per object), with the decoration language set.
  std::string NameFor(const std::u16string& document, uint32_t language = 0x409) {
    SetDocumentName(document);
    SetLanguage(language);
    pdltest::JobControl fresh;
    return DocumentName(fresh);
  }
  void SetJobNumber(uint32_t n) { ASSERT_TRUE(Data()->SetUserValue("JwJobNumber", &n, REG_DWORD, sizeof n)); }
  uint32_t JobNumber() {
    uint32_t n = 0;
    uint32_t size = sizeof n;
    return Data()->GetUserValue("JwJobNumber", &n, &size) ? n : 0;
  }
};

TEST_F(JobNames, DecorationFollowsTheLanguage) {
  const struct {
    uint32_t language;
    const char* expected;
  } cases[] = {
      {0x411, "Report 261216 090507"},   // Japanese
      {0x407, "Report_161226_090507"},   // German
      {0x409, "Report 121626 090507"},   // English
      {0x40C, "Report_161226_090507"},   // French
      {0x816, "Report_161226_090507"},   // Portuguese
      {0x419, "Report 121626 090507"},   // Russian: the English form
  };
  for (const auto& c : cases) EXPECT_EQ(NameFor(u"Report", c.language), c.expected) << std::hex << c.language;
}

TEST_F(JobNames, DecorationKeepsTheFirstBytes) {
  const struct {
    const char16_t* document;
    uint16_t keep;  // docNameMaxLength; 0 stands for 15
    const char* expected;
  } cases[] = {
      {u"ABCDEFGHIJKLMNOP", 0, "ABCDEFGHIJKLMNOP 121626 090507"},           // 16 < 15 + 2: appended
      {u"ABCDEFGHIJKLMNOPQ", 0, "ABCDEFGHIJKLMNO 121626 090507"},          // 17: cut to 15
      {u"0123456789012345678901234567890123456789", 0, "012345678901234 121626 090507"},
      {u"0123456789012345678901234567890123456789", 20, "01234567890123456789 121626 090507"},
      {u"", 0, " 121626 090507"},
  };
  for (const auto& c : cases) {
    WriteField(Model(), M::Word288, c.keep);
    EXPECT_EQ(NameFor(c.document), c.expected);
  }
}

TEST_F(JobNames, DecorationDoesNotSplitADoubleByteCharacter) {
  platform::SetAnsiCodePage(932);
  // 14 single bytes, then two double-byte characters: the one over byte 15 stays whole.
  EXPECT_EQ(NameFor(u"ABCDEFGHIJKLMN\u65e5\u672c"), "ABCDEFGHIJKLMN\x93\xfa 121626 090507");
  EXPECT_EQ(NameFor(u"ABCDEFGHIJKLMNO\u65e5\u672c"), "ABCDEFGHIJKLMNO 121626 090507");
}

TEST_F(JobNames, NameSourcesAndTheirChecks) {
  SetModelBit(modelrec::ModelBit::LogonUserName, false);
  WriteField(Settings(), SETTINGS_FIELD(JobNameAppFlags), uint16_t{0});
  WriteField(Settings(), SETTINGS_FIELD(JobNameOverwrite), uint8_t{1});
  EXPECT_EQ(NameFor(u"Microsoft Word - Report.docx"), "Microsoft Word - Report.docx");
  WriteField(Settings(), SETTINGS_FIELD(JobNameAppFlags), uint16_t{1});
  EXPECT_EQ(NameFor(u"Microsoft Word - Report.docx"), "Report.docx");
  EXPECT_EQ(NameFor(u"x Microsoft PowerPoint - Slides"), "Slides");
  WriteField(Settings(), SETTINGS_FIELD(JobNameAppFlags), uint16_t{0});
  SetModelBit(modelrec::ModelBit::LogonUserName);
  EXPECT_EQ(NameFor(u"Microsoft Word - Report.docx"), "Report.docx");

  EXPECT_EQ(NameFor(u"a\"b"), "") << "a quotation mark empties the name";
  EXPECT_EQ(NameFor(std::u16string(100, u'x')), std::string(80, 'x'));

  std::strcpy(FieldText(Settings(), SETTINGS_FIELD(JobNameText)), "Custom");
  WriteField(Settings(), SETTINGS_FIELD(JobNameFlags), uint32_t{1});
  EXPECT_EQ(NameFor(u"Report"), "Custom");
  std::strcpy(FieldText(Settings(), SETTINGS_FIELD(Text737)), "Given");
  EXPECT_EQ(NameFor(u"Report"), "Given");
  // The override is checked like every other name: one that could end a value is not taken.
  std::strcpy(FieldText(Settings(), SETTINGS_FIELD(Text737)), "x\"\r\n@PJL SET JOBATTR=\"y\"");
  EXPECT_EQ(NameFor(u"Report"), "Custom");
}

TEST_F(JobNames, DocumentNameInTheAnsiCodePage) {
  platform::SetAnsiCodePage(1252);
  EXPECT_EQ(NameFor(u"\u00e9\u0141x"), "\xe9?x 121626 090507");
  // Outside the NT family each unit is narrowed to its low byte.
  platform::OsVersion windows9x;
  windows9x.major = 4;
  windows9x.minor = 10;
  windows9x.platformId = 1;
  platform::SetOsVersion(windows9x);
  EXPECT_EQ(NameFor(u"\u00e9\u0141x"), "\xe9" "Ax 121626 090507");
}

TEST_F(JobNames, NameIsBuiltOncePerJob) {
  SetModelSeries(7);
  WriteField(Model(), M::Word288, uint16_t{40});
  SetJobNumber(41);
  SetDocumentName(u"Report");
  EXPECT_EQ(DocumentName(pdl), "Report-090507-261216-042 121626 090507");
  EXPECT_EQ(DocumentName(pdl), "Report-090507-261216-042 121626 090507");
  EXPECT_EQ(JobNumber(), 42u) << "the number advances once";
  pdltest::JobControl next;
  EXPECT_EQ(DocumentName(next), "Report-090507-261216-043 121626 090507");
}

TEST_F(JobNames, JobTimeSuffixAndNumber) {
  char name[256] = "Report";
  SetJobNumber(999);
  pdl.FormatJobTime(name, job, true);
  EXPECT_STREQ(name, "Report-090507-261216-001");
  EXPECT_EQ(JobNumber(), 1u) << "999 wraps to 1";

  ASSERT_TRUE(Data()->DeleteUserValue("JwJobNumber"));
  std::strcpy(name, "Report");
  pdl.FormatJobTime(name, job, false);
  EXPECT_STREQ(name, "Report-090507-261216-000") << "missing and not advanced";

  std::strcpy(name, std::string(70, 'n').c_str());
  pdl.FormatJobTime(name, job, false);
  EXPECT_EQ(std::string(name), std::string(62, 'n') + "-090507-261216-000");

  name[0] = 0;
  pdl.FormatJobTime(name, job, true);
  EXPECT_STREQ(name, "Unknown");
}

TEST_F(JobNames, StoredJobNamesAreFileSafe) {
  const struct {
    const char* name;
    const char* safe;
  } cases[] = {
      {"a:b", "a_b"}, {"\"*/:<>?\\|", "_________"}, {"", "Unknown"}, {"plain.txt", "plain.txt"},
  };
  for (const auto& c : cases) {
    char name[128] = {};
    std::strcpy(name, c.name);
    pdl.MakeFileNameSafe(name);
    EXPECT_STREQ(name, c.safe) << c.name;
  }
  platform::SetAnsiCodePage(932);
  char name[128] = "\x95\x5c:";  // a double-byte character whose trail byte is a backslash
  pdl.MakeFileNameSafe(name);
  EXPECT_STREQ(name, "\x95\x5c_");

  platform::SetAnsiCodePage(0);
  SetModelBit(modelrec::ModelBit::FileSafeNames);
  WriteField(Settings(), SETTINGS_FIELD(JobStorage), uint32_t{1u << 20 | 10});
  EXPECT_EQ(NameFor(u"a:b"), "a_b 121626 090507");
  WriteField(Settings(), SETTINGS_FIELD(JobStorage), uint32_t{1u << 20 | 9});
  EXPECT_EQ(NameFor(u"a:b"), "a:b 121626 090507");
}

TEST_F(JobNames, EscapedTextKeepsToItsValue) {
  char out[64] = "id=";
  pdl.EscapeQuotedText("a\"b\\c\r\nd", out);
  EXPECT_STREQ(out, "id=a\\\"b\\\\cd");
}

TEST_F(JobNames, JobNameForAUnicodeModel) {
  char name[256] = "Caf\xe9";
  char out[4096] = {};
  pdl.MakeJobName(name, out, job, false);
  EXPECT_STREQ(out, "Caf\xc3\xa9 121626 090507");
  EXPECT_STREQ(name, "Caf\xe9 121626 090507") << "the caller's name carries the decoration";
  std::strcpy(name, "Caf\xe9");
  pdl.MakeJobName(name, out, job, true);
  EXPECT_STREQ(out, "Caf\xc3\xa9");
  WriteField(Settings(), SETTINGS_FIELD(JobNameOverwrite), uint8_t{1});
  pdl.MakeJobName(name, out, job, false);
  EXPECT_STREQ(out, "Caf\xc3\xa9");
}

TEST_F(JobNames, JobNameValue) {
  SetDocumentName(u"Caf\u00e9");
  pdl.WriteJobNameValue(job);
  SetModelBit(modelrec::ModelBit::Utf8Names);
  pdl.WriteJobNameValue(job);
  const std::string out = TakeOutput();
  EXPECT_EQ(out,
            "@PJL SET JOBNAME=\"Caf\xe9 121626 090507\"\r\n"
            "@PJL SET JOBNAME=\"Caf\xc3\xa9 121626 090507\"\r\n");
  EXPECT_EQ(CheckPjlLines(out), "");
}

TEST_F(JobNames, UserNameValue) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, "DefaultUserName", 0, REG_SZ, reinterpret_cast<const BYTE*>("bob"), 4);
  RegCloseKey(key);
  platform::SetCurrentUser(u"carol", true);
  const struct {
    const char* setupUser;
    bool registry, account;
    const char* expected;
  } cases[] = {
      {"alice", true, true, "alice"},
      {"", false, false, "No UserName"},
      {"", true, true, "bob"},
      {"", false, true, "carol"},
      {"al\"ice", false, false, ""},
  };
  for (const auto& c : cases) {
    std::memset(FieldText(SetupValues(), SetupField::UserName), 0, 32);
    std::strcpy(FieldText(SetupValues(), SetupField::UserName), c.setupUser);
    SetModelBit(modelrec::ModelBit::LogonUserName, c.registry);
    SetModelBit(modelrec::ModelBit::LogonNameValue, c.account);
    pdl.WriteUserNameValue(job);
    const std::string out = TakeOutput();
    EXPECT_EQ(out, "@PJL SET USERNAME=\"" + std::string(c.expected) + "\"\r\n") << c.setupUser;
    EXPECT_EQ(CheckPjlLines(out), "");
  }
}

}  // namespace
