// Whole job headers, byte for byte, against the golden files of tests/golden: the plain job of
// the sample printer, finishing, retention, login, user box, accounting, mailbox bins, colour
// classes, the system information block, the O-variable header and hostile names. Every
// header also passes the PJL line checker.
#include <cstring>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "JobHeaderFixture.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterValuesLayout.h"
#include "zotest.h"

namespace pdltest {
namespace {

constexpr uint16_t kStapleSet = SettingsBit::StapleOn | SettingsBit::BinCanStaple;
constexpr uint16_t kPunchSet = SettingsBit::PunchOn | SettingsBit::BinCanPunch;

class GoldenHeader;

struct GoldenCase {
  const char* name;
  const char* description;
  void (*arrange)(GoldenHeader&);
  bool legacy;
  PjlCheckOptions check;
};

class GoldenHeader : public JobHeaderTest, public ::testing::WithParamInterface<GoldenCase> {
 public:
  using JobHeaderTest::control;
  using JobHeaderTest::Data;
  using JobHeaderTest::DevMode;
  using JobHeaderTest::Model;
  using JobHeaderTest::Set;
  using JobHeaderTest::SetModelBit;
  using JobHeaderTest::SetClient;
  using JobHeaderTest::SetColourClass;
  using JobHeaderTest::SetDestination;
  using JobHeaderTest::SetDeviceFlags;
  using JobHeaderTest::SetDocumentName;
  using JobHeaderTest::SetText;
  using JobHeaderTest::SetUiFlags;
  using JobHeaderTest::Settings;
  using JobHeaderTest::SetupValues;
  using JobHeaderTest::UseColourPrinter;
  using JobHeaderTest::UseLegacyPrinter;

  // A4 portrait from the DEVMODE on a paper record that can be stapled.
  // The job starts anew with the driver's resource module (its stand-in) beside the driver,
  // for the texts the system information names. The printer data loads it through the
  // process's library cache, which the driver's entry point opens.
  void InstallResourceModule() {
    const std::string driverDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3/";
    zotest::ReplaceWithCopy(std::string(ZO_STANDIN_DIR) + "/VZRcQX64.dll", driverDir + "VZRcQX64.dll");
    InitLibraryCacheLock();
    job->GetOutput()->EndCapture();
    job = StartJob();
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(job->GetOutput()->BeginCapture(&sink));
    std::vector<BYTE> devmode = pdevtest::DefaultDevMode(u"Office");
    ASSERT_TRUE(Data()->StoreDevModeW(reinterpret_cast<DEVMODEW*>(devmode.data())));
    SetLanguage(0x409);
    SetDocumentName(u"Report");
  }

  // The printer's virtual mailbox list (entries of a UTF-16 name and a bin list)
  // and the entries chosen for the job.
  void StoreMailboxes(const std::vector<const char*>& lists, std::initializer_list<int> chosen) {
    std::vector<uint8_t> entries(lists.size() * mailboxrec::kEntrySize, 0);
    for (size_t i = 0; i < lists.size(); ++i) {
      const char16_t name[] = u"Box";
      std::memcpy(&entries[i * mailboxrec::kEntrySize + mailboxrec::Name], name, sizeof name);
      std::memcpy(&entries[i * mailboxrec::kEntrySize + mailboxrec::TrayList], lists[i], std::strlen(lists[i]));
    }
    const uint32_t count = static_cast<uint32_t>(lists.size());
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    ASSERT_TRUE(pd.SetPrinterDataValue("JwVMBCount", REG_BINARY, &count, sizeof count));
    ASSERT_TRUE(pd.SetPrinterDataValue("JwVMBData", REG_BINARY, entries.data(), static_cast<uint32_t>(entries.size())));
    uint8_t* selection = FieldBytes(Settings(), SETTINGS_FIELD(VirtualMailboxEntry));
    std::memset(selection, 0, 32);
    for (int i : chosen) selection[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
  }

  void StapleablePortraitA4() {
    Set(SETTINGS_FIELD(PrintSizeFlags), 1u << 31);
    Set(SETTINGS_FIELD(PrintSizeIndex), uint16_t{0});
    ModelCapabilityRecord* paper = Data()->FindCapability(modelrec::kCatPaper, 0);
    ASSERT_NE(paper, nullptr);
    WriteField(paper, modelrec::Paper::StapleAllowed, uint8_t{1});
    DevMode()->dmPaperSize = DMPAPER_A4;
    DevMode()->dmOrientation = DMORIENT_PORTRAIT;
  }
};

// What belongs to the machine running the test, not to the fixture, is compared as "*": the
// two memory values of the system information and the path of the test program that the
// application comment names.
std::string MaskMachineValues(const std::string& header) {
  static const std::regex memory("(@PJL SET (TOTAL|AVAIL)PHYSICALMEMORY=)[0-9]+ K\n");
  static const std::regex application("(@PJL COMMENT=\"APP:)[^\"\r\n]*;\"\r\n");
  return std::regex_replace(std::regex_replace(header, memory, "$1* K\n"), application, "$1*;\"\r\n");
}

const GoldenCase kCases[] = {
    {"plain-office",
     "The plain one-copy PCL XL job of the sample printer \"Office\" (model M420DN) with its\n"
     "default settings; document \"Report\", clock 16 Dec 2026 09:05:07, English decorations.\n"
     "The default setup data asks for the INFO and APP comments; the APP comment's program path\n"
     "is compared as \"*\".",
     [](GoldenHeader&) {}, false, {}},

    {"plain-neutral",
     "The plain one-copy job of the sample printer with the settings and setup flags that change\n"
     "header lines cleared (no INFO or APP comment, one bit per pixel): the lines of the worked\n"
     "plain job.",
     [](GoldenHeader& t) {
       t.SetUiFlags(0);
       t.Set(SETTINGS_FIELD(ResolutionFlags), 0u);
     },
     false, {}},

    {"status-notification",
     "Sample printer with job status notification to 192.168.1.10 on the default port and the\n"
     "lock key line (the machine setting's default key): the address, port and lock key before\n"
     "and after the job start, the status requests before it and the status job name after it.",
     [](GoldenHeader& t) {
       t.Set(SETTINGS_FIELD(StatusSendFlags), 1u);
       t.Set(SETTINGS_FIELD(StatusSendPort), 0u);
       GoldenHeader::SetText(t.Settings(), SETTINGS_FIELD(StatusSendAddress), "192168001010");
       t.Set(SETTINGS_FIELD(LockKeyFlags), 1u);
     },
     false, {}},

    {"colour-finishing-retention",
     "Printer \"Colour\" (model C750MF), colour class 4, PJL finishing (model flag word 5 bit 0):\n"
     "staple position 2 on stapleable A4 portrait, punch type 3, output destination 4, and the job\n"
     "kept private (storage mode 3, access code 1234) on a printer with a hard disk (device bit 1).\n"
     "Document \"Quarterly\".",
     [](GoldenHeader& t) {
       t.UseColourPrinter();
       t.SetModelBit(modelrec::ModelBit::ColourDevice);
       t.SetColourClass(4);
       t.SetModelBit(modelrec::ModelBit::JobRetention);
       t.StapleablePortraitA4();
       t.Set(SETTINGS_FIELD(Staple), static_cast<uint16_t>(kStapleSet | 2));
       t.Set(SETTINGS_FIELD(Punch), static_cast<uint16_t>(kPunchSet | 3));
       t.SetDestination(4);
       t.SetDeviceFlags(1u << 1);
       t.Set(SETTINGS_FIELD(JobStorage), SettingsBit::JobStorageOn | 3);
       GoldenHeader::SetText(t.Settings(), kSettingsStorageText, "1234");
       t.SetDocumentName(u"Quarterly");
     },
     false, {}},

    {"login-userbox-accounting",
     "Sample printer with user login (login kind 1: long id and password), the job kept in user\n"
     "box 7 with a password holding a quotation mark and a backslash, job accounting with the\n"
     "stored code 4711 on a model with the Z variable (model flag word 3 bit 26, word 1 bit 12),\n"
     "and spool printing (model flag word 6 bit 12).",
     [](GoldenHeader& t) {
       WriteField(t.SetupValues(), SetupField::LoginOn, uint8_t{1});
       WriteField(t.Model(), modelrec::Model::Word258, uint16_t{1});
       WriteField(t.Model(), modelrec::Model::Word298, uint16_t{0});
       GoldenHeader::SetText(t.SetupValues(), SetupField::LoginNameLong, "alice");
       GoldenHeader::SetText(t.SetupValues(), SetupField::LoginPasswordLong, "s3cret");
       t.SetDeviceFlags(1u << 1);
       t.Set(SETTINGS_FIELD(JobStorage), SettingsBit::JobStorageOn | 10);
       t.Set(SETTINGS_FIELD(UserBoxNumber), uint16_t{7});
       GoldenHeader::SetText(t.Settings(), SETTINGS_FIELD(UserBoxPassword), "b\"o\\x");
       t.SetUiFlags(SetupUiFlag::JobAccounting);
       GoldenHeader::SetText(t.SetupValues(), SetupField::AccountCode, "4711");
       t.SetModelBit(modelrec::ModelBit::AccountCodeVariable);
       t.SetModelBit(modelrec::ModelBit::JobManagerCode);
       t.SetModelBit(modelrec::ModelBit::JobSpoolPrint);
       t.Set(SETTINGS_FIELD(JobSpoolFlags), uint16_t{2});
     },
     false, {.backslashEscapes = true}},

    {"accounting-print-time-o-family",
     "Sample printer of an O-variable accounting model (model flag word 1 bit 12, word 3 bit 26\n"
     "clear): the print-time code 98765 given for this printer replaces the stored code 4711 on\n"
     "the unquoted OJOBMANAGERCODE line.",
     [](GoldenHeader& t) {
       t.SetUiFlags(SetupUiFlag::JobAccounting);
       GoldenHeader::SetText(t.SetupValues(), SetupField::AccountCode, "4711");
       t.SetModelBit(modelrec::ModelBit::JobManagerCode);
       t.SetClient("QvUseJobAccountClient", "1");
       t.SetClient("QvJobAccountClient", "98765");
     },
     false, {}},

    {"retention-temporary",
     "Sample printer with PJL finishing and a hard disk: the job kept temporarily (storage mode 5)\n"
     "with its bar code on the first page at position 3, three collated copies.",
     [](GoldenHeader& t) {
       t.SetModelBit(modelrec::ModelBit::JobRetention);
       t.SetDeviceFlags(1u << 1);
       t.Set(SETTINGS_FIELD(JobStorage), SettingsBit::JobStorageOn | 5);
       t.Set(SETTINGS_FIELD(Setting480), 1u | (3u << 3));
       t.DevMode()->dmCopies = 3;
       t.Set(SETTINGS_FIELD(CopyCount), uint16_t{3});
     },
     false, {}},

    {"retention-proof-mailbox-bin",
     "Sample printer with PJL finishing and a hard disk: a proof copy (storage mode 1) delivered\n"
     "to mailbox 3 (number 2 from 0) of output destination 61.",
     [](GoldenHeader& t) {
       t.SetModelBit(modelrec::ModelBit::JobRetention);
       t.SetDeviceFlags(1u << 1);
       t.Set(SETTINGS_FIELD(JobStorage), SettingsBit::JobStorageOn | 1);
       t.SetDestination(61);
       t.Set(SETTINGS_FIELD(MailBox), static_cast<uint16_t>((1u << 12) | 2));
     },
     false, {}},

    {"retention-virtual-mailbox",
     "Sample printer with PJL finishing and a hard disk: the job kept in the virtual mailboxes\n"
     "(storage mode 7) of the chosen list entries 0 and 2 (bins \"3,4\" and \"10-11\"), two\n"
     "collated copies.",
     [](GoldenHeader& t) {
       t.SetModelBit(modelrec::ModelBit::JobRetention);
       t.SetDeviceFlags(1u << 1);
       t.Set(SETTINGS_FIELD(JobStorage), SettingsBit::JobStorageOn | 7);
       t.StoreMailboxes({"3,4", "6", "10-11"}, {0, 2});
       t.DevMode()->dmCopies = 2;
       t.Set(SETTINGS_FIELD(CopyCount), uint16_t{2});
     },
     false, {}},

    {"colour-class-4-adjustments",
     "Printer \"Colour\" (model C750MF) as colour class 4: colour, gloss, the lightness, contrast,\n"
     "saturation and hue adjustments (kind 3, hue mode 0), the colour product value, and printing\n"
     "in greys (settings flag bit 30 on a model with flag word 7 bit 12).",
     [](GoldenHeader& t) {
       t.UseColourPrinter();
       t.SetModelBit(modelrec::ModelBit::ColourDevice);
       t.SetColourClass(4);
       t.Set(SETTINGS_FIELD(ColorMode), uint16_t{1});
       t.Set(SETTINGS_FIELD(ColorFlags), static_cast<uint16_t>(1u << 5));
       t.Set(SETTINGS_FIELD(ColorAdj), 1);
       t.Set(SETTINGS_FIELD(ColorAdjFlags), 3u);
       t.Set(SETTINGS_FIELD(ColorAdjHue), 12.0f);
       t.Set(SETTINGS_ELEMENT(ColorAdjValues, 6), 5.0f);
       t.Set(SETTINGS_ELEMENT(ColorAdjValues, 7), -10.0f);
       t.Set(SETTINGS_ELEMENT(ColorAdjValues, 8), 2.5f);
       t.Set(SETTINGS_FIELD(SettingFlags), ReadField(t.Settings(), SETTINGS_FIELD(SettingFlags)) | SettingsBit::PrintGreys);
       t.SetModelBit(modelrec::ModelBit::PrintGreys);
     },
     false, {}},

    {"colour-class-2",
     "Printer \"Colour\" (model C750MF) as colour class 2: its colour settings travel in the\n"
     "ZORBITALK group, so the PJL header has no colour values.",
     [](GoldenHeader& t) {
       t.UseColourPrinter();
       t.SetModelBit(modelrec::ModelBit::ColourDevice);
       t.SetColourClass(2);
       t.Set(SETTINGS_FIELD(ColorAdj), 1);
       t.Set(SETTINGS_FIELD(ColorAdjFlags), 3u);
     },
     false, {}},

    {"system-information",
     "Sample printer with the system information switch (settings flag bit 24): the 36 lines,\n"
     "each ending in a line feed alone. Windows 10.0.19045 workstation, English (United States);\n"
     "the driver's resource module (its stand-in) supplies the texts (its string 1001, the\n"
     "name of the default paper item 0, reads \"Legal\"); the two memory values of\n"
     "the machine running the test are compared as \"*\".",
     [](GoldenHeader& t) {
       t.InstallResourceModule();
       t.Set(SETTINGS_FIELD(SettingFlags), ReadField(t.Settings(), SETTINGS_FIELD(SettingFlags)) | SettingsBit::SystemInfo);
     },
     false, {.allowLfLineEnds = true}},

    {"pcl5e-duplex",
     "The sample printer's job from a PCL5e module: two-sided on the long edge (duplex flags bits\n"
     "0 and 3, binding mode 2), so DUPLEX and BINDING come before TIMEOUT, and the language\n"
     "is PCL.",
     [](GoldenHeader& t) {
       t.control.pdlKind = kPdlPcl5e;
       t.Set(SETTINGS_FIELD(DuplexFlags), static_cast<uint16_t>(1u | (1u << 3)));
       t.Set(SETTINGS_FIELD(DuplexBinding), uint16_t{2});
       t.DevMode()->dmDuplex = DMDUP_VERTICAL;
       t.DevMode()->dmFields |= DM_DUPLEX;
     },
     false, {}},

    {"legacy-o-variables",
     "An O-variable family model (the sample model with model flag word 1 bit 14 and a\n"
     "command-order record ordering entries 4, 8-22 and 34): staple position 2 on A4 portrait,\n"
     "three holes, a right-opening booklet, a printed front cover from tray 2, pages 3 and 7\n"
     "inserted from the manual feed, transparency interleave with printed backing sheets, job\n"
     "process kind 2 with box \"BOX1\", tandem printing, retention, three collated copies on a\n"
     "printer with a hard disk, mailbox 4 of output destination 18, stored accounting code 4711.",
     [](GoldenHeader& t) {
       t.UseLegacyPrinter({4, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 34});
       t.StapleablePortraitA4();
       t.Set(SETTINGS_FIELD(Staple), static_cast<uint16_t>(kStapleSet | 2));
       t.Set(SETTINGS_FIELD(Punch), static_cast<uint16_t>((1u << 15) | 3));
       t.Set(SETTINGS_FIELD(BookletFlags), static_cast<uint16_t>(1u | (1u << 2)));
       t.Set(SETTINGS_FIELD(PageListFlags), 1u | 2u | 8u);
       t.Set(SETTINGS_FIELD(PageListMode), uint16_t{2});
       uint16_t manualFeed = 0;
       for (uint16_t item = 0; item < t.Data()->CountCapabilities(modelrec::kCatInputBin); ++item)
         if (modelrec::Value(t.Data()->FindCapability(modelrec::kCatInputBin, item), modelrec::InputBin::Value) == DMBIN_MANUAL)
           manualFeed = item;
       t.Set(SETTINGS_ELEMENT(PageListPages, 0), 1u | 2u | (3u << 2) | (7u << 11));
       t.Set(SETTINGS_FIELD(PageListValue1), manualFeed);
       t.Set(SETTINGS_FIELD(PageListOptions2), 1u | 2u);
       t.Set(SETTINGS_FIELD(PageListValue2), manualFeed);
       t.Set(SETTINGS_FIELD(JobStorageAlt2), (1u << 30) | 2);
       GoldenHeader::SetText(t.Settings(), kSettingsJobProcessBox, "BOX1");
       t.Set(SETTINGS_FIELD(JobStorageOptions), 1u);
       t.Set(SETTINGS_FIELD(ResolutionEnhancement), uint8_t{1});
       t.SetDeviceFlags((1u << 1) | (1u << 7));
       t.Set(SETTINGS_FIELD(SettingFlags), ReadField(t.Settings(), SETTINGS_FIELD(SettingFlags)) | SettingsBit::Collate);
       t.DevMode()->dmCopies = 3;
       t.Set(SETTINGS_FIELD(CopyCount), uint16_t{3});
       t.SetDestination(18);
       t.Set(SETTINGS_FIELD(MailBox), static_cast<uint16_t>((1u << 12) | 3));
       t.SetUiFlags(SetupUiFlag::JobAccounting);
       GoldenHeader::SetText(t.SetupValues(), SetupField::AccountCode, "4711");
     },
     true, {}},

    {"hostile-names",
     "Outside texts that try to end their value and start commands of their own, each holding\n"
     "quotation marks, CR LF and \"@PJL\": the document name and the job name given for it (both\n"
     "refused by the name rules, so JOB NAME keeps only its date decoration), the user name (also\n"
     "the ready message's text), the print-time accounting code (replacing the stored one) and\n"
     "the login id. The job is kept as a proof copy so that the user and job name values are\n"
     "written. Each text stays inside its one value.",
     [](GoldenHeader& t) {
       t.SetDocumentName(u"Q\"4\r\n@PJL ENTER LANGUAGE=PS");
       GoldenHeader::SetText(t.Settings(), SETTINGS_FIELD(Text737), "R\"5\r\n@PJL ENTER LANGUAGE=PDF");
       GoldenHeader::SetText(t.SetupValues(), SetupField::UserName, "Ev\"e\r\n@PJL SET X=1");
       WriteField(t.SetupValues(), SetupField::UserNameSource, uint16_t{1});
       t.SetModelBit(modelrec::ModelBit::PanelTextAlways);
       t.SetModelBit(modelrec::ModelBit::JobRetention);
       t.SetDeviceFlags(1u << 1);
       t.Set(SETTINGS_FIELD(JobStorage), SettingsBit::JobStorageOn | 1);
       t.SetUiFlags(SetupUiFlag::JobAccounting | (1u << 3));
       GoldenHeader::SetText(t.SetupValues(), SetupField::AccountCode, "1\"\r\n@PJL");
       t.SetModelBit(modelrec::ModelBit::AccountCodeVariable);
       t.SetModelBit(modelrec::ModelBit::JobManagerCode);
       t.SetClient("QvUseJobAccountClient", "1");
       t.SetClient("QvJobAccountClient", "7\"\r\n@PJL SET Y=2");
       WriteField(t.SetupValues(), SetupField::LoginOn, uint8_t{1});
       WriteField(t.Model(), modelrec::Model::Word258, uint16_t{1});
       WriteField(t.Model(), modelrec::Model::Word298, uint16_t{0});
       GoldenHeader::SetText(t.SetupValues(), SetupField::LoginNameLong, "bob\"\r\n@PJL SET Z=3");
     },
     false, {.backslashEscapes = true}},

    {"legacy-hostile-names",
     "The O-variable header (entries 15 and 18 ordered) with a hostile document name, user name\n"
     "and accounting code: names holding a control byte or a quotation mark are sent empty, and\n"
     "the unquoted code loses what could end its line.",
     [](GoldenHeader& t) {
       t.UseLegacyPrinter({15, 18});
       t.SetDocumentName(u"Q\"4\r\n@PJL ENTER LANGUAGE=PS");
       GoldenHeader::SetText(t.SetupValues(), SetupField::UserName, "Ev\"e\r\n@PJL SET X=1");
       t.SetUiFlags(SetupUiFlag::JobAccounting);
       GoldenHeader::SetText(t.SetupValues(), SetupField::AccountCode, "1\"\r\n@PJL");
     },
     true, {}},
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

class JobHeaderGolden : public GoldenHeader {};

// The golden files' text form gives back every byte it was made from.
TEST(GoldenText, EveryByteRoundTrips) {
  std::string bytes;
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  bytes += "#\\x1b\r\n!R!A;EXIT;\x1b%-12345X@PJL\r\n#";
  std::string back;
  ASSERT_TRUE(golden::Parse(golden::Render(bytes), &back));
  EXPECT_EQ(back, bytes);
  EXPECT_FALSE(golden::Parse("\\x4", &back));
  EXPECT_FALSE(golden::Parse("\\q", &back));
}

TEST_P(JobHeaderGolden, HeaderIsTheGoldenOne) {
  const GoldenCase& c = GetParam();
  c.arrange(*this);
  ASSERT_FALSE(HasFatalFailure());
  const std::string header = GetParam().legacy ? LegacyHeader() : Header();
  ASSERT_FALSE(header.empty());
  EXPECT_EQ(CheckPjlLines(header, c.check), "") << golden::Render(header);
  // A header ends by handing the printer over to the page description language.
  EXPECT_NE(header.rfind("@PJL ENTER LANGUAGE="), std::string::npos);
  golden::Expect(c.name, c.description, MaskMachineValues(header));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, JobHeaderGolden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace pdltest
