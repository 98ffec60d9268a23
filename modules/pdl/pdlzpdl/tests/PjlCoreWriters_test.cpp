// The core PJL writers' lines, checked byte for byte and by the line checker, and the job's
// name in the JOB and EOJ lines with its date decoration.
#include <functional>

#include "JobControlFixture.h"

namespace {

using pdltest::CheckPjlLines;
namespace M = modelrec::Model;

class PjlCoreWriters : public pdltest::JobControlTest {
 protected:
  void SetSettingsFlags(uint32_t value) { WriteField(Settings(), SETTINGS_FIELD(SettingFlags), value); }
};

TEST_F(PjlCoreWriters, EachWriterWritesItsLines) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    void (CPDLInit::*writer)(CApiPrintJob*);
    const char* expected;
  };
  const Case cases[] = {
      {"UEL", nullptr, &CPDLInit::WriteUEL, "\x1b%-12345X"},
      {"timeout", nullptr, &CPDLInit::WriteTimeout, "@PJL SET TIMEOUT=300 \r\n"},
      {"timeout off", [this] { SetModelBit(modelrec::ModelBit::PjlTimeoutOff); }, &CPDLInit::WriteTimeout, ""},
      {"600 dpi", [this] { DevMode()->dmPrintQuality = 600; }, &CPDLInit::WriteResolution,
       "@PJL SET RESOLUTION=600\r\n"},
      {"1200 dpi PCL XL", [this] { DevMode()->dmPrintQuality = 1200; }, &CPDLInit::WriteResolution,
       "@PJL SET RESOLUTION=1200\r\n"},
      {"1200 dpi PCL5e",
       [this] {
         DevMode()->dmPrintQuality = 1200;
         pdl.pdlKind = kPdlPcl5e;
       },
       &CPDLInit::WriteResolution, "@PJL SET RESOLUTION=600\r\n"},
      {"300 dpi", [this] { DevMode()->dmPrintQuality = 300; }, &CPDLInit::WriteResolution,
       "@PJL SET RESOLUTION=300\r\n"},
      {"150 dpi", [this] { DevMode()->dmPrintQuality = 150; }, &CPDLInit::WriteResolution,
       "@PJL SET RESOLUTION=150\r\n"},
      {"400 dpi: no half line", [this] { DevMode()->dmPrintQuality = 400; }, &CPDLInit::WriteResolution, ""},
      {"mono 1 bit", [this] { WriteField(Settings(), SETTINGS_FIELD(ResolutionFlags), uint32_t{0}); },
       &CPDLInit::WriteBitsPerPixel, "@PJL SET BITSPERPIXEL=1 \r\n"},
      {"mono 2 bits",
       [this] { WriteField(Settings(), SETTINGS_FIELD(ResolutionFlags), uint32_t{1}); },
       &CPDLInit::WriteBitsPerPixel, "@PJL SET BITSPERPIXEL=2 \r\n"},
      {"mono 2 bits not for PCL5e",
       [this] {
         WriteField(Settings(), SETTINGS_FIELD(ResolutionFlags), uint32_t{1});
         pdl.pdlKind = kPdlPcl5e;
       },
       &CPDLInit::WriteBitsPerPixel, "@PJL SET BITSPERPIXEL=1 \r\n"},
      {"mono four-bit model",
       [this] { WriteField(Model(), M::CodeWord, uint32_t{4} << 24); }, &CPDLInit::WriteBitsPerPixel,
       "@PJL SET BITSPERPIXEL=4 \r\n"},
      {"colour class 4",
       [this] {
         SetModelBit(modelrec::ModelBit::ColourDevice);
         WriteField(Model(), M::FlagsB, uint32_t{4} << 26);
       },
       &CPDLInit::WriteBitsPerPixel, "@PJL SET BITSPERPIXEL=2 \r\n"},
      {"colour four bits chosen",
       [this] {
         SetModelBit(modelrec::ModelBit::ColourDevice);
         WriteField(Settings(), SETTINGS_FIELD(ColorFlags), uint16_t{1u << 4});
       },
       &CPDLInit::WriteBitsPerPixel, "@PJL SET BITSPERPIXEL=4 \r\n"},
      {"colour class 3",
       [this] {
         SetModelBit(modelrec::ModelBit::ColourDevice);
         WriteField(Model(), M::FlagsB, uint32_t{3} << 26);
       },
       &CPDLInit::WriteBitsPerPixel,
       "@PJL SET BITSPERPIXEL=1 \r\n"},
      {"economode off", nullptr, &CPDLInit::WriteEconomodeLevel, "@PJL SET ECONOMODE=OFF \r\n"},
      {"economode level 3", [this] { SetSettingsFlags(3u << 20); }, &CPDLInit::WriteEconomodeLevel,
       "@PJL SET ECONOMODE=ON \r\n@PJL SET ZDIMPRNLEVEL=3 \r\n"},
      {"toner save off", nullptr, &CPDLInit::WriteTonerSaveLevel, ""},
      {"toner save 1", [this] { SetSettingsFlags(1u << 20); }, &CPDLInit::WriteTonerSaveLevel,
       "@PJL SET ZDIMPLEVEL=0 \r\n"},
      {"toner save 2", [this] { SetSettingsFlags(2u << 20); }, &CPDLInit::WriteTonerSaveLevel,
       "@PJL SET ZDIMPLEVEL=75 \r\n"},
      {"toner save 3", [this] { SetSettingsFlags(3u << 20 | 1u << 24); }, &CPDLInit::WriteTonerSaveLevel,
       "@PJL SET ZDIMPLEVEL=50 \r\n"},
      {"economode on", [this] { SetSettingsFlags(5u << 20); }, &CPDLInit::WriteEconomode,
       "@PJL SET ECONOMODE=ON \r\n"},
      {"economode plain off", nullptr, &CPDLInit::WriteEconomode, "@PJL SET ECONOMODE=OFF \r\n"},
      {"no fold", nullptr, &CPDLInit::WriteBookletFold, ""},
      {"bi-fold of 5 sheets", [this] { WriteField(Settings(), SETTINGS_FIELD(BookletFold), 1u | 5u << 2); },
       &CPDLInit::WriteBookletFold, "@PJL SET ZBOOKLETFOLD =TWO \r\n@PJL SET ZBOOKLETCOUNT=5\r\n"},
      {"both fold bits: bi-fold only",
       [this] { WriteField(Settings(), SETTINGS_FIELD(BookletFold), 3u | 2u << 2 | 7u << 8); },
       &CPDLInit::WriteBookletFold, "@PJL SET ZBOOKLETFOLD =TWO \r\n@PJL SET ZBOOKLETCOUNT=2\r\n"},
      {"tri-fold inside right-up",
       [this] { WriteField(Settings(), SETTINGS_FIELD(BookletFold), 2u | 63u << 8); },
       &CPDLInit::WriteBookletFold,
       "@PJL SET ZBOOKLETFOLD =THREE-SCROLL \r\n@PJL SET ZBOOKLETCOUNT=63\r\n"
       "@PJL SET ZBOOKLETTWOSIDES=INSIDE \r\n@PJL SET ZBOOKLETRIGHTANDLEFT=RIGHTUP \r\n"},
      {"tri-fold outside left-up",
       [this] { WriteField(Settings(), SETTINGS_FIELD(BookletFold), 2u | 4u << 8 | 1u << 14 | 1u << 15); },
       &CPDLInit::WriteBookletFold,
       "@PJL SET ZBOOKLETFOLD =THREE-SCROLL \r\n@PJL SET ZBOOKLETCOUNT=4\r\n"
       "@PJL SET ZBOOKLETTWOSIDES=OUTSIDE \r\n@PJL SET ZBOOKLETRIGHTANDLEFT=LEFTUP \r\n"},
      {"simplex", nullptr, &CPDLInit::WriteDuplex, "@PJL SET DUPLEX=OFF \r\n"},
      {"long edge",
       [this] {
         WriteField(Settings(), SETTINGS_FIELD(DuplexFlags), uint16_t{0x9});
         WriteField(Settings(), SETTINGS_FIELD(DuplexBinding), uint16_t{2});
       },
       &CPDLInit::WriteDuplex, "@PJL SET DUPLEX=ON \r\n@PJL SET BINDING=LONGEDGE \r\n"},
      {"short edge",
       [this] {
         WriteField(Settings(), SETTINGS_FIELD(DuplexFlags), uint16_t{0x9});
         WriteField(Settings(), SETTINGS_FIELD(DuplexBinding), uint16_t{3});
       },
       &CPDLInit::WriteDuplex, "@PJL SET DUPLEX=ON \r\n@PJL SET BINDING=SHORTEDGE \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> model(reinterpret_cast<uint8_t*>(Model()),
                                     reinterpret_cast<uint8_t*>(Model()) + Model()->dwLength);
    const DriverSettingsRecord settings = *Settings();
    const DEVMODEW devmode = *DevMode();
    if (c.setUp) c.setUp();
    (pdl.*c.writer)(job);
    const std::string out = TakeOutput();
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(CheckPjlLines(out), "");
    std::copy(model.begin(), model.end(), reinterpret_cast<uint8_t*>(Model()));
    *Settings() = settings;
    *DevMode() = devmode;
    pdl.pdlKind = kPdlPclXl;
  }
}

TEST_F(PjlCoreWriters, EnterLanguageNamesThePdl) {
  const struct {
    uint32_t kind;
    const char* expected;
  } cases[] = {
      {kPdlPclXl, "@PJL ENTER LANGUAGE=PCLXL \r\n"}, {kPdlPcl, "@PJL ENTER LANGUAGE=PCL \r\n"},
      {kPdlPcl5e, "@PJL ENTER LANGUAGE=PCL \r\n"},   {kPdlZpdl, "@PJL ENTER LANGUAGE=ZPDL \r\n"},
      {kPdlPdf, "@PJL ENTER LANGUAGE=PDF \r\n"},     {kPdlOakt, "@PJL ENTER LANGUAGE=OAKT \r\n"},
      {5, ""},
  };
  for (const auto& c : cases) {
    pdl.pdlKind = c.kind;
    pdl.WriteEnterLanguage(job);
    EXPECT_EQ(TakeOutput(), c.expected) << c.kind;
  }
}

TEST_F(PjlCoreWriters, JobAndEndOfJobCarryTheDecoratedName) {
  SetDocumentName(u"Report");
  pdl.WriteUEL(job);
  pdl.WriteJobStart(job);
  pdl.WriteEndOfJob(job);
  const std::string out = TakeOutput();
  EXPECT_EQ(out,
            "\x1b%-12345X@PJL JOB NAME=\"Report 121626 090507\"\r\n"
            "@PJL EOJ NAME=\"Report 121626 090507\"\r\n@PJL RDYMSG DISPLAY=\"\"\r\n");
  EXPECT_EQ(CheckPjlLines(out), "");
}

// The PJL lines of a plain one-copy PCL XL job (600 dpi, no finishing, model flags all clear)
// as the job header and trailer put the core writers together.
TEST_F(PjlCoreWriters, PlainJobEnvelopeLines) {
  for (TypedField<uint32_t> word : {M::FlagsA, M::FlagsB, M::FlagsC, M::CodeWord, M::FlagsE, M::FlagsF})
    WriteField(Model(), word, uint32_t{0});
  WriteField(Model(), M::FlagsD, uint8_t{0});
  WriteField(Model(), M::Word288, uint16_t{0});
  *Settings() = DriverSettingsRecord{Settings()->head, {}};
  WriteField(Settings(), SETTINGS_FIELD(NupPages), uint16_t{1});
  WriteField(SetupValues(), SetupField::UiFlags, uint32_t{0});
  DevMode()->dmPrintQuality = 600;
  SetDocumentName(u"Report");

  pdl.WriteUEL(job);
  pdl.WriteJobStart(job);
  pdl.WriteTimeout(job);
  pdl.WriteUserReadyMessage(job);
  pdl.WriteResolution(job);
  pdl.WriteBitsPerPixel(job);
  pdl.WriteEconomode(job);
  pdl.WriteEnterLanguage(job);
  const std::string header = TakeOutput();
  pdl.WriteUEL(job);
  pdl.WriteEndOfJob(job);
  pdl.WriteUEL(job);
  const std::string trailer = TakeOutput();

  EXPECT_EQ(header,
            "\x1b%-12345X"
            "@PJL JOB NAME=\"Report 121626 090507\"\r\n"
            "@PJL SET TIMEOUT=300 \r\n"
            "@PJL SET RESOLUTION=600\r\n"
            "@PJL SET BITSPERPIXEL=1 \r\n"
            "@PJL SET ECONOMODE=OFF \r\n"
            "@PJL ENTER LANGUAGE=PCLXL \r\n");
  EXPECT_EQ(trailer,
            "\x1b%-12345X"
            "@PJL EOJ NAME=\"Report 121626 090507\"\r\n"
            "@PJL RDYMSG DISPLAY=\"\"\r\n"
            "\x1b%-12345X");
  EXPECT_EQ(CheckPjlLines(header + trailer), "");
}

TEST_F(PjlCoreWriters, JobLinesFollowTheModel) {
  SetDocumentName(u"Caf\u00e9");
  SetModelBit(modelrec::ModelBit::ReadyMessageReset);
  pdl.WriteEndOfJob(job);
  EXPECT_EQ(TakeOutput(), "@PJL EOJ NAME=\"Caf\xe9 121626 090507\"\r\n") << "no ready message to clear";

  SetModelBit(modelrec::ModelBit::Utf8Names);
  pdl.WriteJobStart(job);
  EXPECT_EQ(TakeOutput(), "@PJL JOB NAME=\"Caf\xc3\xa9 121626 090507\"\r\n") << "a Unicode model takes UTF-8";
  SetMachineSwitch("IsUnicodeModel", 0);
  pdl.WriteJobStart(job);
  EXPECT_EQ(TakeOutput(), "@PJL JOB NAME=\"Caf\xe9 121626 090507\"\r\n") << "unless the machine says no";

  SetModelSeries(14);
  pdl.WriteJobStart(job);
  pdl.WriteEndOfJob(job);
  EXPECT_EQ(TakeOutput(), "");
}

TEST_F(PjlCoreWriters, HostileDocumentNameStaysOneQuotedValue) {
  SetDocumentName(u"Q3 \"final\"\r\n@PJL SET JOBATTR=\"x\"");
  pdl.WriteJobStart(job);
  std::string out = TakeOutput();
  EXPECT_EQ(out, "@PJL JOB NAME=\" 121626 090507\"\r\n");
  EXPECT_EQ(CheckPjlLines(out), "");

  // A ready message that takes any text still cannot end its value.
  WriteField(SetupValues(), SetupField::UiFlags, uint32_t{1u << 3});
  WriteField(SetupValues(), SetupField::UserNameSource, uint16_t{1});
  std::strcpy(FieldText(SetupValues(), SetupField::UserName), "a\"\r\n@PJL RDYMSG");
  SetModelBit(modelrec::ModelBit::PanelTextAlways);
  pdl.WriteUserReadyMessage(job);
  out = TakeOutput();
  EXPECT_EQ(out, "@PJL RDYMSG DISPLAY=\"a@PJL RDYMSG\"\r\n");
  EXPECT_EQ(CheckPjlLines(out), "");
}

TEST_F(PjlCoreWriters, ReadyMessageTakesPanelTextOnly) {
  WriteField(SetupValues(), SetupField::UiFlags, uint32_t{1u << 3});
  WriteField(SetupValues(), SetupField::UserNameSource, uint16_t{1});
  const struct {
    const char* name;
    bool anyText;
    const char* expected;
  } cases[] = {
      {"Tanaka", false, "@PJL RDYMSG DISPLAY=\"Tanaka\"\r\n"},
      {"\xb1\xb2\xdf", false, "@PJL RDYMSG DISPLAY=\"\xb1\xb2\xdf\"\r\n"},  // single-byte katakana
      {"a\x85", false, ""},
      {"a\xe0", false, ""},
      {"a\tb", false, ""},
      {"", false, ""},
      {"a\xe0", true, "@PJL RDYMSG DISPLAY=\"a\xe0\"\r\n"},
      {"", true, "@PJL RDYMSG DISPLAY=\"\"\r\n"},
  };
  for (const auto& c : cases) {
    std::memset(FieldText(SetupValues(), SetupField::UserName), 0, 32);
    std::strcpy(FieldText(SetupValues(), SetupField::UserName), c.name);
    SetModelBit(modelrec::ModelBit::PanelTextAlways, c.anyText);
    pdl.WriteUserReadyMessage(job);
    EXPECT_EQ(TakeOutput(), c.expected) << c.name << " " << c.anyText;
  }
}

TEST_F(PjlCoreWriters, ReadyMessageSources) {
  SetDocumentName(u"Report");
  std::strcpy(FieldText(SetupValues(), SetupField::DepartmentName), "Sales");
  pdl.WriteUserReadyMessage(job);
  EXPECT_EQ(TakeOutput(), "") << "off in the setup data";

  WriteField(SetupValues(), SetupField::UiFlags, uint32_t{1u << 3});
  pdl.WriteUserReadyMessage(job);
  EXPECT_EQ(TakeOutput(), "@PJL RDYMSG DISPLAY=\"Report 121626 090507\"\r\n");
  WriteField(SetupValues(), SetupField::UserNameSource, uint16_t{2});
  pdl.WriteUserReadyMessage(job);
  EXPECT_EQ(TakeOutput(), "@PJL RDYMSG DISPLAY=\"Sales\"\r\n");

  // An empty user name: the logged-on account when the model asks for it.
  WriteField(SetupValues(), SetupField::UserNameSource, uint16_t{1});
  pdl.WriteUserReadyMessage(job);
  EXPECT_EQ(TakeOutput(), "") << "nothing to show";
  platform::SetCurrentUser(u"carol", true);
  SetModelBit(modelrec::ModelBit::LogonNameValue);
  pdl.WriteUserReadyMessage(job);
  EXPECT_EQ(TakeOutput(), "@PJL RDYMSG DISPLAY=\"carol\"\r\n");

  SetModelBit(modelrec::ModelBit::ReadyMessageResetToo);
  pdl.WriteUserReadyMessage(job);
  EXPECT_EQ(TakeOutput(), "") << "the model keeps its panel";
}

}  // namespace
