// The status notification group, the operator message, the device option values, the
// application comment and the job code: each writer's lines for the conditions that change
// them, checked byte for byte and by the PJL line checker.
#include <functional>

#include "IdentityFixture.h"
#include "printerdata/ModulePrivateRecordsLayout.h"

namespace {

using pdltest::CheckPjlLines;
namespace M = modelrec::Model;
#define STATUS_FIELD(Member) SETTINGS_FIELD(Member)

class IdentityStatus : public pdltest::IdentityTest {
 protected:
  void StatusOn(const std::string& address = "010020030040") {
    WriteField(Settings(), STATUS_FIELD(StatusSendFlags), 1u);
    SetText(Settings(), STATUS_FIELD(StatusSendAddress), address);
  }
  // The job's DEVMODE with a security watermark record appended after its valid records.
  void AddSecurityWatermark(uint32_t on) {
    const DEVMODEW* current = DevMode();
    std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(current),
                               reinterpret_cast<const uint8_t*>(current) + current->dmSize + current->dmDriverExtra);
    const uint32_t used = Data()->GetUsedPrivateLength(current);
    uint8_t record[securityblock::kSize] = {};
    const DevmodePrivateRecord head{kDevmodeRecordTag, securityblock::kId, 0, 324, 0, sizeof record};
    std::memcpy(record, &head, sizeof head);
    WriteField(record, securityblock::On, on);
    ASSERT_LT(used + sizeof record, current->dmDriverExtra);
    std::memcpy(bytes.data() + current->dmSize + used, record, sizeof record);
    ASSERT_TRUE(Data()->StoreDevModeW(reinterpret_cast<const DEVMODEW*>(bytes.data())));
    ASSERT_NE(Data()->LookupRecordInDevMode(DevMode(), securityblock::kId, 0), nullptr);
  }
};

TEST_F(IdentityStatus, EachWriterWritesItsLines) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    void (CPDLInit::*writer)(CApiPrintJob*);
    const char* expected;
  };
  const std::string katakana = "\xB1\xB2\xB3 OK";
  const Case cases[] = {
      {"colour product 0", nullptr, &CPDLInit::WriteColorProduct, "@PJL SET ZCOLORPRODUCT=AUTO1 \r\n"},
      {"colour product 0, second vocabulary", [this] { SetModelBit(modelrec::ModelBit::SecondColourVocabulary); }, &CPDLInit::WriteColorProduct,
       "@PJL SET ZCOLORPRODUCT=PRNSET \r\n"},
      {"colour product 12", [this] { WriteField(Settings(), STATUS_FIELD(ColorReprod), uint16_t{12}); },
       &CPDLInit::WriteColorProduct, "@PJL SET ZCOLORPRODUCT=GRAPH \r\n"},
      {"colour product 12, second vocabulary",
       [this] {
         WriteField(Settings(), STATUS_FIELD(ColorReprod), uint16_t{12});
         SetModelBit(modelrec::ModelBit::SecondColourVocabulary);
       },
       &CPDLInit::WriteColorProduct, "@PJL SET ZCOLORPRODUCT=GRAPH \r\n"},
      {"colour product 14", [this] { WriteField(Settings(), STATUS_FIELD(ColorReprod), uint16_t{14}); },
       &CPDLInit::WriteColorProduct, "@PJL SET ZCOLORPRODUCT=AUTO1 \r\n"},
      {"colour product 21, second vocabulary",
       [this] {
         WriteField(Settings(), STATUS_FIELD(ColorReprod), uint16_t{21});
         SetModelBit(modelrec::ModelBit::SecondColourVocabulary);
       },
       &CPDLInit::WriteColorProduct, "@PJL SET ZCOLORPRODUCT=ICCMATCH \r\n"},
      {"colour product 5: nothing", [this] { WriteField(Settings(), STATUS_FIELD(ColorReprod), uint16_t{5}); },
       &CPDLInit::WriteColorProduct, ""},
      {"status requests on", nullptr, &CPDLInit::WriteStatusRequest,
       "@PJL USTATUS DEVICE=ZSENDON \r\n@PJL USTATUS ZPAGESTAT=ZSENDON \r\n@PJL USTATUS JOB=ZSENDON \r\n"},
      {"status requests off", [this] { StatusOn(); }, &CPDLInit::WriteStatusRequestOff,
       "@PJL USTATUS JOB=ZSENDOFF \r\n@PJL USTATUS ZPAGESTAT=ZSENDOFF \r\n"},
      {"status requests off without notification", nullptr, &CPDLInit::WriteStatusRequestOff, ""},
      {"status address", [this] { StatusOn(); }, &CPDLInit::WriteStatusAddress,
       "@PJL SET ZSENDADDR=\"010.020.030.040\"\r\n"},
      {"status address 255", [this] { StatusOn("255255255255"); }, &CPDLInit::WriteStatusAddress,
       "@PJL SET ZSENDADDR=\"255.255.255.255\"\r\n"},
      {"status port 0 is 9100", nullptr, &CPDLInit::WriteStatusPort, "@PJL SET ZSENDPORT=9100\r\n"},
      {"status port 515", [this] { WriteField(Settings(), STATUS_FIELD(StatusSendPort), 515u); }, &CPDLInit::WriteStatusPort,
       "@PJL SET ZSENDPORT=515\r\n"},
      {"lock key off", nullptr, &CPDLInit::WriteLockKey, ""},
      {"lock key on, the default key", [this] { WriteField(Settings(), STATUS_FIELD(LockKeyFlags), 1u); },
       &CPDLInit::WriteLockKey, "@PJL SET ZLOCKKEY=7263815 \r\n"},
      {"operator message", [this] { SetText(Settings(), STATUS_FIELD(Text704), "Collect at desk 4"); },
       &CPDLInit::WriteOperatorMessage, "@PJL OPMSG DISPLAY=\"Collect at desk 4\"\r\n"},
      {"operator message of 33 bytes: first 32", [this] { SetText(Settings(), STATUS_FIELD(Text704), std::string(33, 'M')); },
       &CPDLInit::WriteOperatorMessage, "@PJL OPMSG DISPLAY=\"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM\"\r\n"},
      {"operator message in katakana", [&] { SetText(Settings(), STATUS_FIELD(Text704), katakana); },
       &CPDLInit::WriteOperatorMessage, "@PJL OPMSG DISPLAY=\"\xB1\xB2\xB3 OK\"\r\n"},
      {"operator message with a tab: nothing", [this] { SetText(Settings(), STATUS_FIELD(Text704), "a\tb"); },
       &CPDLInit::WriteOperatorMessage, ""},
      {"operator message with a byte outside the panel's set: nothing",
       [this] { SetText(Settings(), STATUS_FIELD(Text704), "caf\xE9"); }, &CPDLInit::WriteOperatorMessage, ""},
      {"no operator message", nullptr, &CPDLInit::WriteOperatorMessage, ""},
      {"trapping off", nullptr, &CPDLInit::WriteTrapping, ""},
      {"trapping", [this] {
         SetModelBit(modelrec::ModelBit::Trapping);
         WriteField(Settings(), STATUS_FIELD(TrappingValue), uint16_t{3});
       },
       &CPDLInit::WriteTrapping, "@PJL SET ZTRAPPING=3 \r\n"},
      {"pages per sheet off", nullptr, &CPDLInit::WritePagesPerSheet, ""},
      {"pages per sheet", [this] {
         SetModelBit(modelrec::ModelBit::PagesPerSheetLine);
         WriteField(Settings(), STATUS_FIELD(NupPages), uint16_t{4});
       },
       &CPDLInit::WritePagesPerSheet, "@PJL SET ZPAGESPERSHEET=4 \r\n"},
      {"half speed off", nullptr, &CPDLInit::WriteHalfSpeedMode, ""},
      {"half speed", [this] { WriteField(Settings(), STATUS_FIELD(HalfSpeedMode), uint8_t{2}); }, &CPDLInit::WriteHalfSpeedMode,
       "@PJL SET ZHALFSPEEDMODE=ON \r\n"},
      {"security watermark off", [this] { AddSecurityWatermark(0); }, &CPDLInit::WriteSecurityWatermark, ""},
      {"security watermark on", [this] { AddSecurityWatermark(1); }, &CPDLInit::WriteSecurityWatermark,
       "@PJL SET ZSECURITYWATERMARK=ON \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> model(reinterpret_cast<uint8_t*>(Model()),
                                     reinterpret_cast<uint8_t*>(Model()) + Model()->dwLength);
    const std::vector<BYTE> devmode(reinterpret_cast<BYTE*>(DevMode()),
                                    reinterpret_cast<BYTE*>(DevMode()) + DevMode()->dmSize + DevMode()->dmDriverExtra);
    const DriverSettingsRecord settings = *Settings();
    if (c.setUp) c.setUp();
    pdltest::IdentityControl fresh;
    (fresh.*c.writer)(job);
    const std::string out = TakeOutput();
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(CheckPjlLines(out), "");
    std::copy(model.begin(), model.end(), reinterpret_cast<uint8_t*>(Model()));
    ASSERT_TRUE(Data()->StoreDevModeW(reinterpret_cast<const DEVMODEW*>(devmode.data())));
    *Settings() = settings;
  }
}

// An address the device cannot use silences the whole status group of the object, the
// switch-off at the end of the document included.
TEST_F(IdentityStatus, UnusableAddressSilencesTheStatusGroup) {
  for (const char* address : {"01002003004", "010020030300", "", "0100200300400"}) {
    SCOPED_TRACE(address);
    StatusOn(address);
    WriteField(Settings(), STATUS_FIELD(LockKeyFlags), 1u);
    pdltest::IdentityControl fresh;
    fresh.WriteStatusAddress(job);
    fresh.WriteStatusPort(job);
    fresh.WriteLockKey(job);
    fresh.WriteStatusRequest(job);
    fresh.WriteStatusJobName(job);
    fresh.WriteStatusRequestOff(job);
    EXPECT_EQ(TakeOutput(), "");
    EXPECT_EQ(fresh.statusRequests, 0u);
  }
}

TEST_F(IdentityStatus, LockKeyComesFromItsSetting) {
  WriteField(Settings(), STATUS_FIELD(LockKeyFlags), 1u);
  const DWORD key = 42;
  SetMachineSetting(u"StatusLockKey", REG_DWORD, &key, sizeof key);
  id.WriteLockKey(job);
  EXPECT_EQ(TakeOutput(), "@PJL SET ZLOCKKEY=0000042 \r\n");
  // Eight digits are no lock key of the family: the default stands.
  const DWORD tooLong = 10000000;
  SetMachineSetting(u"StatusLockKey", REG_DWORD, &tooLong, sizeof tooLong);
  id.WriteLockKey(job);
  EXPECT_EQ(TakeOutput(), "@PJL SET ZLOCKKEY=7263815 \r\n");
}

TEST_F(IdentityStatus, StatusJobNameChoosesAndBoundsTheName) {
  struct Case {
    const char* what;
    std::string override;
    uint32_t customOn;
    std::string custom;
    std::u16string document;
    std::string expected;
  };
  const Case cases[] = {
      {"override first", "Payroll", 1, "Custom", u"Report", "Payroll"},
      {"custom name", "", 1, "Custom", u"Report", "Custom"},
      {"document name", "", 0, "Custom", u"Report", "Report"},
      {"nothing at all", "", 0, "", u"", ""},
      {"document with a quote: empty", "", 0, "", u"Q3 \"final\"", ""},
      {"document of 100 characters: 79", "", 0, "", std::u16string(100, u'd'), std::string(79, 'd')},
      {"override of 80 bytes stays whole", std::string(80, 'o'), 0, "", u"Report", std::string(80, 'o')},
      {"hostile override stays one value", "x\"\r\n@PJL SET JOBATTR=\"evil", 0, "", u"Report",
       "x@PJL SET JOBATTR=evil"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetText(Settings(), STATUS_FIELD(Text737), c.override);
    WriteField(Settings(), STATUS_FIELD(JobNameFlags), c.customOn);
    SetText(Settings(), STATUS_FIELD(JobNameText), c.custom);
    SetDocumentName(c.document);
    pdltest::IdentityControl fresh;
    fresh.WriteStatusJobName(job);
    const std::string out = TakeOutput();
    EXPECT_EQ(out, "@PJL SET JOBNAME=\"" + c.expected + "\"\r\n");
    EXPECT_EQ(CheckPjlLines(out), "");
  }
}

TEST_F(IdentityStatus, ApplicationCommentNamesTheProcess) {
  char path[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
  id.WriteApplicationComment(job);
  const std::string out = TakeOutput();
  EXPECT_EQ(out, std::string("@PJL COMMENT=\"APP:") + path + ";\"\r\n");
  EXPECT_EQ(CheckPjlLines(out), "");
}

TEST_F(IdentityStatus, JobCodeIsBase94InTheConfiguredAlphabet) {
  auto code = [this](uint32_t value, int digits) {
    char out[16] = {};
    EXPECT_TRUE(id.WriteJobCode(&value, out, digits));
    return std::string(out);
  };
  EXPECT_EQ(code(95, 2), "11");
  EXPECT_EQ(code(8836, 2), "00");  // 94 squared: the higher digits are dropped
  EXPECT_EQ(code(93, 1), " ");     // the last digit of the default alphabet
  EXPECT_EQ(code(10 * 94 + 36, 2), "Aa");
  std::u16string alphabet;
  for (char16_t c = u'~'; alphabet.size() < 94; --c)
    if (c != u'"') alphabet += c;
  SetMachineSetting(u"JobCodeAlphabet", REG_SZ, alphabet.c_str(),
                    static_cast<DWORD>((alphabet.size() + 1) * sizeof(char16_t)));
  EXPECT_EQ(code(95, 2), "}}");
  // An alphabet with a quotation mark could end a quoted value: the default stands instead.
  alphabet[5] = u'"';
  SetMachineSetting(u"JobCodeAlphabet", REG_SZ, alphabet.c_str(),
                    static_cast<DWORD>((alphabet.size() + 1) * sizeof(char16_t)));
  EXPECT_EQ(code(95, 2), "11");
}

}  // namespace

#undef STATUS_FIELD
