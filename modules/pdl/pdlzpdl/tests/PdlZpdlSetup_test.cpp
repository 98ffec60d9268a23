// The job and finishing blocks of the ZPDL document setup over the settings, on a real job of
// a sample printer: each row sets the settings, setup data and model bits it needs, prints a
// page, and names the feature blocks that must appear in the setup, whole, and the texts that
// must not. Every document is also read by Ghostscript (the blocks' guards keep the features
// the interpreter lacks from stopping the job).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JobHeaderFixture.h"
#include "PdlZpdl.h"
#include "ZpdlTestTools.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "umcore/ChainOpRecords.h"
#include "umcore/PageTransform.h"

namespace zpdlsetup {

namespace M = modelrec::ModelBit;
namespace SB = SettingsBit;

class PdlZpdlSetup : public pdltest::JobHeaderTest {
 protected:
  void TearDown() override {
    pdl.reset();
    JobHeaderTest::TearDown();
  }
  // The document setup of a one-page job, from %%BeginSetup to %%EndSetup.
  std::string SetupText() {
    pdl = std::make_unique<CPdlZpdl>();
    pdl->SetPdlNumber(1);
    pdl->Attach(job);
    TakeOutput();
    EXPECT_EQ(pdl->StartDoc(1), 0);
    EXPECT_EQ(pdl->StartPage(1, 0), 0);
    EXPECT_EQ(pdl->EndPage(1, 0), 0);
    EXPECT_EQ(pdl->EndDoc(1), 0);
    const std::string document = zpdltest::PostScriptPart(TakeOutput());
    EXPECT_EQ(zpdltest::CheckDsc(document), "");
    // A device that keeps jobs knows the Collate key; the retention blocks refuse the job on one
    // that does not.
    const zpdltest::ToolResult gs = zpdltest::Ghostscript(
        "/currentpagedevice { systemdict /currentpagedevice get exec dup /Collate known not\n"
        "  { dup length 1 add dict copy dup /Collate false put } if } bind def\n" + document);
    EXPECT_EQ(gs.code, 0) << gs.out;
    const size_t from = document.find("%%BeginSetup\n"), to = document.find("%%EndSetup\n");
    if (from == std::string::npos || to == std::string::npos) return "";
    return document.substr(from, to - from);
  }
  void SetStaple(uint16_t code, bool on, uint16_t count = 0) {
    Set(SETTINGS_FIELD(Staple), static_cast<uint16_t>(code | SB::BinCanStaple.mask | (on ? SB::StapleOn.mask : 0) |
                                                      count << SB::StapleCountShift));
  }
  void SetPunch(uint16_t type) {
    Set(SETTINGS_FIELD(Punch), static_cast<uint16_t>(type | SB::BinCanPunch.mask | SB::PunchOn.mask));
  }
  void SetStorage(uint32_t mode, bool key, const char* code) {
    Set(SETTINGS_FIELD(JobStorage), mode | SB::JobStorageOn.mask | (key ? SB::JobStoragePrivate.mask : 0));
    uint8_t* text = FieldBytes(Settings(), SETTINGS_FIELD(JobStorageCode));
    std::memset(text, 0, 6);
    for (size_t i = 0; i < 4 && code[i]; ++i) text[i] = static_cast<uint8_t>(code[i]);
  }
  // The job storage key as four raw bytes (a 0 is a digit, not the end).
  void SetStorageBytes(uint32_t mode, bool key, const uint8_t (&bytes)[4]) {
    SetStorage(mode, key, "");
    std::memcpy(FieldBytes(Settings(), SETTINGS_FIELD(JobStorageCode)), bytes, 4);
  }
  // Duplex and booklet words of the settings, with no binding-edge rule in force.
  void SetDuplex(uint16_t duplex, uint16_t binding, uint16_t booklet) {
    Set(SETTINGS_FIELD(DuplexFlags), duplex);
    Set(SETTINGS_FIELD(DuplexBinding), binding);
    Set(SETTINGS_FIELD(BookletFlags), booklet);
    Set(SETTINGS_FIELD(BindingEdge), uint16_t{0});
  }
  void Portrait() {
    DevMode()->dmOrientation = DMORIENT_PORTRAIT;
    Data()->StoreDevModeW(DevMode());
  }
  std::unique_ptr<CPdlZpdl> pdl;
};

struct SetupCase {
  const char* name;
  std::function<void()> set;
  std::vector<std::string> blocks;   // whole blocks that must appear
  std::vector<std::string> absent;   // texts that must not
};

constexpr const char kCollateLine[] =
    "    userdict /UICollateDetails known not {userdict /UICollateDetails 10 # put} if\n";

TEST_F(PdlZpdlSetup, TheFeatureBlocksFollowTheSettings) {
  const std::string efs = "}EF\n%%EndFeature\n";
  const std::vector<SetupCase> cases = {
      {"automatic tray and one copy",
       [this] {
         DevMode()->dmDefaultSource = 7;
         DevMode()->dmCopies = 0;
       },
       {"%%BeginFeature: *InputSlot (Auto Tray Select)\nBF{\n<</DeferredMediaSelection t>> SP\n" + efs,
        "%%BeginFeature: Copies 1\nBF{\n  <</NumCopies 1>> SP\n" + efs},
       {"setpapertray"}},
      {"smoothing on, jog at the end of each set",
       [this] {
         Set(SETTINGS_FIELD(SettingFlags), SB::QualityFlag.mask | SB::OutputBinFlag1.mask | SB::SeparationByOffset.mask);
       },
       {"%%BeginFeature: *Smoothing ON\nBF{\n  1 & /setdoret g e\n" + efs,
        "%%BeginFeature: *Jog EndOfSet\nBF{\n  << /Jog 3 >> SP\n" + efs},
       {}},
      {"smoothing off, no jog",
       [this] { Set(SETTINGS_FIELD(SettingFlags), 0u); },
       {"%%BeginFeature: *Smoothing OFF\nBF{\n  0 & /setdoret g e\n" + efs},
       {"*Jog"}},
      {"staple upper left on A4 portrait",
       [this] {
         DevMode()->dmPaperSize = DMPAPER_A4;
         Set(SETTINGS_FIELD(PrintSizeFlags), SB::PrintSizeIsPaper.mask);
         SetStaple(2, true);
       },
       {"%%BeginFeature: *Staple (UpperLeft)\nBF{\n  << /Staple 3 >> SP\n"
        "  userdict /UIStapleDetails known not {userdict /UIStapleDetails 10 # put} if\n"
        "  userdict /UIStapleDetails g /StaplePosition 2 put <</StapleDetails UIStapleDetails>> SP\n" + efs},
       {}},
      {"staple upper right at output bin 40, two staples",
       [this] {
         SetDestination(40);
         SetStaple(4, true, 2);
       },
       {"%%BeginFeature: *Staple (UpperRight)\nBF{\n  << /Staple 3 >> SP\n"
        "  userdict /UIStapleDetails known not {userdict /UIStapleDetails 10 # put} if\n"
        "  userdict /UIStapleDetails g /Count 2 put\n"
        "  userdict /UIStapleDetails g /StaplePosition 51 put <</StapleDetails UIStapleDetails>> SP\n" + efs},
       {}},
      {"staple code 3 is the booklet staple",
       [this] { SetStaple(3, true); },
       {"%%BeginFeature: *Staple (Booklet)\nBF{\n  << /Staple 3 >> SP\n"
        "  userdict /UIStapleDetails known not {userdict /UIStapleDetails 10 # put} if\n"
        "  userdict /UIStapleDetails g /StaplePosition 3 put <</StapleDetails UIStapleDetails>> SP\n" + efs},
       {}},
      {"staple enabled but off",
       [this] { SetStaple(2, false); },
       {"%%BeginFeature: *Staple (None)\nBF{\n  << /Staple 0 >> SP\n" + efs},
       {"UIStapleDetails"}},
      {"punch type 6 on a sub punch unit",
       [this] {
         SetPunch(6);
         WriteField(SetupValues(), SetupField::FinisherOverride, static_cast<int16_t>(2));
       },
       {"%%BeginFeature: *Punch (Sub Punch)\nBF{\n  << /Punch 3 /PunchDetails << /PunchMode 2 /PunchPosition 2>> >> SP\n" +
        efs},
       {}},
      {"punch type 3 without a position",
       [this] { SetPunch(3); },
       {"%%BeginFeature: *Punch (Main Punch)\nBF{\n  << /Punch 3 /PunchDetails << /PunchMode 1>> >> SP\n" + efs},
       {}},
      {"collate by the application",
       [this] {
         SetDeviceFlags(0);
         DevMode()->dmFields |= DM_COLLATE;
         DevMode()->dmCollate = DMCOLLATE_TRUE;
       },
       {"%%BeginFeature: *Collate true\nBF{\n"
        "    userdict /UICollateDetails known not {userdict /UICollateDetails 10 # put} if\n"
        "    userdict /UICollateDetails g @ /Mode 0 put /Hold 0 put\n"
        "    <</Collate t /CollateDetails UICollateDetails>> SP\n" + efs},
       {"*JobRetention", "*JobStorage"}},
      {"no collate",
       [this] {
         SetDeviceFlags(0);
         DevMode()->dmCollate = DMCOLLATE_FALSE;
       },
       {"%%BeginFeature: *Collate false\nBF{\n  <</Collate f>> SP\n" + efs},
       {"*Barcode"}},
      {"private job retention with its key",
       [this] {
         SetDeviceFlags(SetupFlag::PrimaryJobStorage.mask | SetupFlag::StorageDevice.mask);
         SetStorage(2, true, "\x01\x02\x03\x04");
       },
       {"%%BeginFeature: *JobRetention 2\n"
        "currentpagedevice /Collate known not { /JobStorage cvx /configurationerror cvx .error }if\nBF{\n"
        "    userdict /UICollateDetails known not {userdict /UICollateDetails 10 # put} if\n"
        "    userdict /UICollateDetails g @ /Mode 0 put @ /Type 8 put @ /Hold 2 put @ /HoldType 1 put /HoldKey (1234) put\n"
        "    <</Collate t /CollateDetails UICollateDetails>> SP\n" + efs},
       {"*Collate "}},
      {"private job retention with a key stored as digit characters",
       [this] {
         SetDeviceFlags(SetupFlag::PrimaryJobStorage.mask | SetupFlag::StorageDevice.mask);
         SetStorage(2, true, "4716");
       },
       {"@ /Hold 2 put @ /HoldType 1 put /HoldKey (4716) put\n"},
       {}},
      {"PIN job retention with a 0 among the key's numbers",
       [this] {
         SetDeviceFlags(SetupFlag::PrimaryJobStorage.mask | SetupFlag::StorageDevice.mask);
         SetStorageBytes(3, false, {4, 0, 0, 6});
       },
       {"%%BeginFeature: *JobRetention 3\n"
        "currentpagedevice /Collate known not { /PrivatePrint cvx /configurationerror cvx .error }if\nBF{\n" +
        std::string(kCollateLine) +
        "    userdict /UICollateDetails g @ /Mode 0 put @ /Type 8 put @ /Hold 1 put @ /HoldType 1 put /HoldKey (4006) put\n"
        "    <</Collate t /CollateDetails UICollateDetails>> SP\n" + efs},
       {}},
      {"PIN job retention with numbers and digit characters mixed",
       [this] {
         SetDeviceFlags(SetupFlag::PrimaryJobStorage.mask | SetupFlag::StorageDevice.mask);
         SetStorageBytes(3, false, {'9', 0, '0', 7});
       },
       {"/HoldKey (9007) put\n"},
       {}},
      {"private job retention without the key bit does not store the key",
       [this] {
         SetDeviceFlags(SetupFlag::PrimaryJobStorage.mask | SetupFlag::StorageDevice.mask);
         SetStorage(2, false, "\x01\x02\x03\x04");
       },
       {"    userdict /UICollateDetails g @ /Mode 0 put @ /Type 8 put @ /Hold 2 put @ /HoldType 0 put /HoldKey (1234) "
        "pop pop pop\n"},
       {}},
      {"proof and hold",
       [this] {
         Portrait();
         Set(SETTINGS_FIELD(Setting480), 0u);
         SetDeviceFlags(SetupFlag::PrimaryJobStorage.mask | SetupFlag::StorageDevice.mask);
         SetStorage(1, false, "");
       },
       {"%%BeginFeature: *JobRetention 1\nBF{\n"
        "    userdict /UICollateDetails known not {userdict /UICollateDetails 10 # put} if\n"
        "    userdict /UICollateDetails g @ /Mode 0 put @ /Type 8 put /Hold 3 put\n"
        "    <</Collate t /CollateDetails UICollateDetails>> SP\n" + efs,
        "%%BeginFeature: *Barcode 2\nBF{\n"
        "    userdict /UICollateDetails known not {userdict /UICollateDetails 10 # put} if\n"
        "    userdict /UICollateDetails g @ /Barcode 2  put\n    /BarcodePosition 0 put\n"
        "    <</CollateDetails UICollateDetails>> SP\n" + efs},
       {}},
      {"quick copy job storage",
       [this] {
         SetDeviceFlags(SetupFlag::PrimaryJobStorage.mask);
         SetStorage(6, false, "");
       },
       {"%%BeginFeature: *JobStorage 6\nBF{\n"
        "    userdict /UICollateDetails known not {userdict /UICollateDetails 10 # put} if\n"
        "    userdict /UICollateDetails g /Mode 2 put\n"
        "    <</Collate t /CollateDetails UICollateDetails>> SP\n" + efs},
       {"*JobRetention"}},
      {"finishing as PJL leaves out punch to barcode, not the staple",
       [this] {
         SetModelBit(M::FinishingAsPjl);
         SetPunch(3);
         SetStaple(3, true);
         SetDeviceFlags(SetupFlag::StorageDevice.mask);
       },
       {"%%BeginFeature: *Staple (Booklet)\n"},
       {"*Punch", "*Collate", "*Barcode", "*OutputBin", "*JobRetention", "*JobStorage"}},
      {"device orientation and document management on a fold finisher",
       [this] {
         Portrait();
         WriteField(Model(), modelrec::Model::FinisherClass, static_cast<uint16_t>(3));
       },
       {"%%BeginFeature: *OOrientation Portrait\nBF{\n"
        "  << /Oorientation true /OorientationDetails << /OorientationMode 0 >> >> SP\n" + efs,
        "%%BeginFeature: *TandemPrint OFF\nBF{\n  <</Otandem f >> SP\n" + efs,
        "%%BeginFeature: *DocumentManagement (OFF)\nBF{\n"
        "  <</Ojobprocess f  /OjobprocessDetails << /JobprocessMode 0 >>>> SP\n" + efs},
       {}},
      {"job management with the stored code",
       [this] {
         SetModelBit(M::JobManagerCode);
         SetUiFlags(SetupUiFlag::JobAccounting.mask);
         std::strncpy(FieldText(SetupValues(), SetupField::AccountCode), "4711", 9);
       },
       {"%%BeginFeature: *JobManagement (4711)\nBF{\n  (4711) & /setmanagementnumber get exec\n" + efs},
       {}},
      {"job management with the code given at print time, escaped in its string",
       [this] {
         SetModelBit(M::JobManagerCode);
         SetUiFlags(SetupUiFlag::JobAccounting.mask | SetupUiFlag::JobAccountingVariant.mask);
         std::strncpy(FieldText(SetupValues(), SetupField::AccountCode), "4711", 9);
         const DWORD yes = 1;
         const std::string code = "a(b)\\c";
         ASSERT_TRUE(Data()->SetUserValue("QvUseJobAccountClient", &yes, REG_DWORD, sizeof yes));
         ASSERT_TRUE(Data()->SetUserValue("QvJobAccountClient", code.c_str(), REG_SZ,
                                          static_cast<uint32_t>(code.size() + 1)));
       },
       {"  (a\\(b\\)\\\\c) & /setmanagementnumber get exec\n"},
       {"(4711)"}},
      {"long-edge duplex",
       [this] {
         SetDuplex(static_cast<uint16_t>(SB::DuplexOn.mask | SB::DuplexApplies.mask), settingsbit::BindingLongEdge, 0);
       },
       {"%%BeginFeature: *Duplex DuplexNoTumble\nBF{\n  & ` t setduplexmode f settumble E\n" + efs},
       {"*Duplex None"}},
      {"short-edge duplex",
       [this] {
         SetDuplex(static_cast<uint16_t>(SB::DuplexOn.mask | SB::DuplexApplies.mask), settingsbit::BindingShortEdge, 0);
       },
       {"%%BeginFeature: *Duplex DuplexTumble\nBF{\n  & ` t setduplexmode t settumble E\n" + efs},
       {"*Duplex None"}},
      {"the duplex bit alone is simplex",
       [this] { SetDuplex(static_cast<uint16_t>(SB::DuplexOn.mask), settingsbit::BindingLongEdge, 0); },
       {"%%BeginFeature: *Duplex None\nBF{\n  & ` f setduplexmode E\n" + efs},
       {"setduplexmode t"}},
      {"a booklet tumbles, its block named after the long-edge binding",
       [this] {
         SetDuplex(0, settingsbit::BindingLongEdge, static_cast<uint16_t>(SB::BookletOn.mask | SB::BookletBit1.mask));
       },
       {"%%BeginFeature: *Duplex DuplexNoTumble\nBF{\n  & ` t setduplexmode t settumble E\n" + efs},
       {"*Duplex None"}},
      {"a booklet on a device that makes booklets",
       [this] {
         SetModelBit(M::BookletDevice);
         SetDuplex(0, settingsbit::BindingShortEdge, static_cast<uint16_t>(SB::BookletOn.mask));
       },
       {"%%BeginFeature: *Duplex DuplexTumble\nBF{\n  & ` t setduplexmode t settumble E\n" + efs},
       {"*Duplex None"}},
      {"booklet on without its second bit on a plain device is simplex",
       [this] { SetDuplex(0, settingsbit::BindingShortEdge, static_cast<uint16_t>(SB::BookletOn.mask)); },
       {"%%BeginFeature: *Duplex None\nBF{\n  & ` f setduplexmode E\n" + efs},
       {}},
      {"rotated collation",
       [this] {
         SetModelBit(M::RotatedCollation);
         Set(SETTINGS_FIELD(SettingFlags), SB::SeparationByRotation.mask);
       },
       {"%%BeginFeature: *RotatedCollation ON\nBF{\n  t & /setjwrotatedcollation g e\n" + efs},
       {}},
      {"media type recycled from the automatic tray",
       [this] {
         DevMode()->dmDefaultSource = 7;
         DevMode()->dmFields |= DM_MEDIATYPE;
         DevMode()->dmMediaType = 258;
       },
       {"BF{\n  <</MediaType (Recycled)>> SP\n" + efs},
       {"DeferredMediaSelection t>> SP\n  <</MediaType"}},
  };
  int row = 0;
  for (const SetupCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    Data()->StoreDevModeW(DevMode());
    const std::string setup = SetupText();
    ASSERT_FALSE(setup.empty());
    // A code given at print time serves this job alone.
    uint32_t size = 0;
    EXPECT_FALSE(Data()->GetUserValue("QvUseJobAccountClient", nullptr, &size));
    for (const std::string& block : c.blocks) EXPECT_NE(setup.find(block), std::string::npos) << block << "\nin\n" << setup;
    for (const std::string& text : c.absent) EXPECT_EQ(setup.find(text), std::string::npos) << text << "\nin\n" << setup;
    pdl.reset();
    // The next row starts from the printer's own settings.
    const std::string name = "Row" + std::to_string(++row);
    const std::u16string wide(name.begin(), name.end());
    UsePrinter(wide.c_str(), std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
    if (HasFatalFailure()) return;
  }
}

// The media type block by code: its body line, the deferred selection away from the
// automatic tray, the number form of an unnamed type and the empty blocks of 284 and 285.
TEST_F(PdlZpdlSetup, MediaTypeBlocks) {
  pdl = std::make_unique<CPdlZpdl>();
  pdl->SetPdlNumber(1);
  pdl->Attach(job);
  TakeOutput();
  struct MediaCase {
    uint16_t code;
    const char* name;
    const char* text;
  };
  const MediaCase cases[] = {
      {258, "Recycled", "%%BeginFeature: *MediaType (Recycled)\nBF{\n<<  /DeferredMediaSelection t>> SP\n"
                        "  <</MediaType (Recycled)>> SP\n}EF\n%%EndFeature\n"},
      {512, "", "%%BeginFeature: *MediaType 512\nBF{\n<<  /DeferredMediaSelection t>> SP\n"
                "  <</MediaType (Plain)>> SP\n}EF\n%%EndFeature\n"},
      {2, "Film", "%%BeginFeature: *MediaType (Film)\nBF{\n<<  /DeferredMediaSelection t>> SP\n"
                  "  <</MediaType (Transparency)>> SP\n}EF\n%%EndFeature\n"},
      {284, "", "%%BeginFeature: *MediaType 284\nBF{\n}EF\n%%EndFeature\n"},
      {290, "Unspecified", "%%BeginFeature: *MediaType (Unspecified)\nBF{\n<<  /DeferredMediaSelection t>> SP\n"
                           "  <</MediaType (None)>> SP\n}EF\n%%EndFeature\n"},
  };
  for (const MediaCase& c : cases) {
    pdl->WriteMediaTypeFeature(c.code, c.name);
    EXPECT_EQ(TakeOutput(), c.text) << c.code;
  }
}

}  // namespace zpdlsetup

namespace zpdlsetup {

// The halftone screens of the document setup: one screen and SH1 in grey output, its
// frequency per inch or converted from per centimetre, its spot function by code; none when
// the printer keeps its own halftone. Ghostscript sets the screens.
TEST_F(PdlZpdlSetup, HalftoneScreens) {
  struct ScreenCase {
    uint32_t word;
    uint16_t frequency, angle;
    const char* body;  // empty: no halftone block
  };
  const ScreenCase cases[] = {
      {SB::HalftonePerInch.mask | SB::HalftoneAccurate.mask, 1500, 450,
       "%%BeginFeature: *Halftone Screen \nBF{\n"
       "  {dup 5 mul 8 div mul exch dup mul exch add sqrt 1 exch sub}bind\n  150.0 45.0 t\n  SH1\n}EF\n%%EndFeature\n"},
      {1u << SB::HalftoneSpotShift, 600, 150,
       "%%BeginFeature: *Halftone Screen \nBF{\n"
       "  {abs exch abs 2 copy add 1 gt\n  {1 sub dup mul exch 1 sub dup mul add 1 sub}\n"
       "  {dup mul exch dup mul add 1 exch sub} ifelse}bind\n  152.4 15.0 f\n  SH1\n}EF\n%%EndFeature\n"},
      {SB::HalftoneDefault.mask, 1500, 450, ""},
  };
  int row = 0;
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.word);
    Set(SETTINGS_FIELD(HalftoneFlags), c.word);
    Set(SETTINGS_ELEMENT(ScreenSettings, 0), c.frequency);
    Set(SETTINGS_ELEMENT(ScreenSettings, 1), c.angle);
    const std::string setup = SetupText();
    if (*c.body)
      EXPECT_NE(setup.find(c.body), std::string::npos) << setup;
    else
      EXPECT_EQ(setup.find("*Halftone Screen"), std::string::npos) << setup;
    pdl.reset();
    const std::string name = "Screen" + std::to_string(++row);
    const std::u16string wide(name.begin(), name.end());
    UsePrinter(wide.c_str(), std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
    if (HasFatalFailure()) return;
  }
}

}  // namespace zpdlsetup

namespace zpdlsetup {

// The document title: the application's name left out when the settings ask so, cut at the
// first line break and after 80 bytes; the settings' job name when it names the job.
TEST_F(PdlZpdlSetup, DocumentTitles) {
  struct TitleCase {
    const char16_t* name;
    bool dropApplication;
    const char* title;
  };
  const TitleCase cases[] = {
      {u"Microsoft Word - Budget.docx", true, "Budget.docx"},
      {u"Microsoft Word - Budget.docx", false, "Microsoft Word - Budget.docx"},
      {u"Microsoft PowerPoint - Plan", true, "Plan"},
      {u"Minutes\nof the meeting", false, "Minutes"},
  };
  for (const TitleCase& c : cases) {
    SetDocumentName(c.name);
    Set(SETTINGS_FIELD(JobNameAppFlags), static_cast<uint16_t>(c.dropApplication ? SB::JobNameFromApplication.mask : 0));
    CPdlZpdl zpdl;
    zpdl.Attach(job);
    EXPECT_EQ(zpdl.GetDocumentTitle(), c.title);
  }
  SetDocumentName(std::u16string(200, u'x').c_str());
  CPdlZpdl zpdl;
  zpdl.Attach(job);
  EXPECT_EQ(zpdl.GetDocumentTitle(), std::string(80, 'x'));
}

// A change of resolution after the first page is taken at the next page with a new device
// matrix; the hatch scale of Paint follows the settings.
TEST_F(PdlZpdlSetup, PageSettingsChangedTakesTheResolutionAgain) {
  pdl = std::make_unique<CPdlZpdl>();
  pdl->SetPdlNumber(1);
  pdl->Attach(job);
  EXPECT_EQ(pdl->StartDoc(1), 0);
  EXPECT_EQ(pdl->StartPage(1, 0), 0);
  EXPECT_EQ(pdl->EndPage(1, 0), 0);
  TakeOutput();
  DevMode()->dmPrintQuality = DevMode()->dmYResolution = 300;
  Set(SETTINGS_FIELD(ImageFlags), static_cast<uint16_t>(1u << SB::HatchScaleShift));
  pdl->PageSettingsChanged();
  EXPECT_EQ(pdl->PatternScale(), 4.0f);
  EXPECT_EQ(pdl->StartPage(1, 0), 0);
  const std::string page = TakeOutput();
  // The matrix of 300 dpi instead of the setup's DTM.
  EXPECT_NE(page.find("  [0.24000 0.0 0.0 -0.24000 "), std::string::npos) << page;
  EXPECT_EQ(pdl->EndPage(1, 0), 0);
  EXPECT_EQ(pdl->EndDoc(1), 0);
  Set(SETTINGS_FIELD(ImageFlags), static_cast<uint16_t>(3u << SB::HatchScaleShift));
  EXPECT_EQ(pdl->HatchPatternScale(), 1.0f);
  Set(SETTINGS_FIELD(ImageFlags), static_cast<uint16_t>(0));
  EXPECT_EQ(pdl->HatchPatternScale(), 2.0f);
}

}  // namespace zpdlsetup

namespace zpdlsetup {

// A paper source that changes between pages is selected before the page it serves, inside
// the DSC structure between the pages; an unchanged source is not selected again.
TEST_F(PdlZpdlSetup, APaperSourceChangeIsWrittenBeforeItsPage) {
  pdl = std::make_unique<CPdlZpdl>();
  pdl->SetPdlNumber(1);
  pdl->Attach(job);
  TakeOutput();
  DevMode()->dmDefaultSource = 7;
  Data()->StoreDevModeW(DevMode());
  EXPECT_EQ(pdl->StartDoc(1), 0);
  for (int16_t source : {7, 7, 1}) {
    DevMode()->dmDefaultSource = source;
    EXPECT_EQ(pdl->StartPage(1, 0), 0);
    EXPECT_EQ(pdl->EndPage(1, 0), 0);
  }
  EXPECT_EQ(pdl->EndDoc(1), 0);
  const std::string document = zpdltest::PostScriptPart(TakeOutput());
  int pages = 0;
  EXPECT_EQ(zpdltest::CheckDsc(document, &pages), "");
  EXPECT_EQ(pages, 3);
  const size_t second = document.find("%%Page: 2 2\n"), third = document.find("%%Page: 3 3\n");
  ASSERT_NE(third, std::string::npos);
  // Nothing before the second page (same source); the third page's selection after the
  // second page's trailer, before its own page comment.
  const size_t secondTrailer = document.find("%%PageTrailer\n", second);
  EXPECT_EQ(document.substr(document.find("%%PageTrailer\n"), second - document.find("%%PageTrailer\n")).find("*InputSlot"),
            std::string::npos);
  const size_t slot = document.rfind("%%BeginFeature: *InputSlot (", third);
  ASSERT_NE(slot, std::string::npos);
  EXPECT_GT(slot, secondTrailer);
  EXPECT_NE(document.find("}EF\n%%EndFeature\n", slot), std::string::npos);
  EXPECT_EQ(zpdltest::Ghostscript(document).code, 0);
}

}  // namespace zpdlsetup

namespace zpdlsetup {

// The colour blocks of the document setup on the colour sample printer: the gloss mode, the
// CMYK processing mode, the ink simulation's resource test and the monitor simulation; with
// simulation off both simulation blocks keep the settings' numbers and take the null bodies.
TEST_F(PdlZpdlSetup, ColourBlocks) {
  UseColourPrinter();
  if (HasFatalFailure()) return;
  SetModelBit(M::CmykProcessingMode);
  Set(SETTINGS_FIELD(ColorFlags), static_cast<uint16_t>(SB::ColourOptionGloss.mask));
  Set(SETTINGS_FIELD(ImageFlags), static_cast<uint16_t>(2u << SB::CmykModeShift));
  Set(SETTINGS_FIELD(ColorCorrect), SB::CorrectionInkSimulation.mask);
  Set(SETTINGS_FIELD(ColorOption1), static_cast<uint16_t>(3));
  std::string setup = SetupText();
  const std::string efs = "}EF\n%%EndFeature\n";
  for (const std::string& block :
       {"%%BeginFeature: *CMYK Processing Mode \nBF{\n  <</InternalColorMode 2>> SP\n" + efs,
        "%%BeginFeature: *InkSimulation 3\nBF{\n  /TOYO @ /DeviceRenderingCMYKInfo resourcestatus {pop pop << "
        "/DeviceRenderingCMYKInfo\n  <</VirtualColorDevice <</ColorTransform 7 -1 : >> >> >> SP}{pop pop} ?\n" + efs}) {
    EXPECT_NE(setup.find(block), std::string::npos) << block << "\nin\n" << setup;
  }
  if (modelrec::ColourClass(Model()) != 1) {
    EXPECT_NE(setup.find("%%BeginFeature: *GlossMode ON\nBF{\n  mark 1 & /setglossmode 2 c known {g e} if q\n" + efs),
              std::string::npos)
        << setup;
  }
  EXPECT_EQ(setup.find("*MonitorSimulation"), std::string::npos);
  pdl.reset();
  UsePrinter(u"Colour2", std::string(ZO_MODELS_DIR) + "/C750MF.MDX");
  if (HasFatalFailure()) return;
  Set(SETTINGS_FIELD(ColorCorrect), SB::CorrectionOff.mask);
  Set(SETTINGS_FIELD(ColorOption1), static_cast<uint16_t>(2));
  Set(SETTINGS_FIELD(ColorOption2), static_cast<uint16_t>(4));
  setup = SetupText();
  EXPECT_NE(setup.find("%%BeginFeature: *InkSimulation 2\nBF{\nn <</DeviceRenderingCMYKInfo <</VirtualColorDevice 5 -1 : "
                       ">> >> SP\n" + efs),
            std::string::npos)
      << setup;
  EXPECT_NE(setup.find("%%BeginFeature: *MonitorSimulation 4\nBF{\nn <</DeviceRenderingRGBInfo <</VirtualColorDevice 5 -1 "
                       ": >> >> SP\n" + efs),
            std::string::npos)
      << setup;
}

}  // namespace zpdlsetup

namespace zpdlsetup {

// The brackets in which plug-ins draw: inside the page (after its setup, before its trailer);
// with application coordinates the page frame sets the device matrix once and restores it;
// the watermark bracket of a sheet's first page restores the page state first.
TEST_F(PdlZpdlSetup, PlugInBracketsSitInsideThePage) {
  pdl = std::make_unique<CPdlZpdl>();
  pdl->SetPdlNumber(1);
  pdl->Attach(job);
  TakeOutput();
  EXPECT_EQ(pdl->StartDoc(1), 0);
  EXPECT_EQ(pdl->StartPage(1, 0), 0);
  TakeOutput();
  // The sample printer's setup asks for the pattern-matrix reset (PTRM) at every bracket;
  // without application coordinates the frame writes nothing else.
  const auto take = [this] {
    std::string out = TakeOutput();
    for (size_t at; (at = out.find("PTRM\n")) != std::string::npos;) out.erase(at, 5);
    return out;
  };
  EXPECT_TRUE(pdl->BeginPageFrame());
  pdl->EndPageFrame();
  EXPECT_EQ(take(), "");
  job->SetPassThroughFlag(true);
  EXPECT_TRUE(pdl->BeginPageFrame());
  EXPECT_TRUE(pdl->BeginPageFrame());
  const std::string frame = take();
  EXPECT_EQ(frame.find("] + G\n"), frame.rfind("] + G\n")) << "the device matrix once: " << frame;
  EXPECT_EQ(frame.substr(0, 9), "[0.12000 ") << frame;
  pdl->EndPageFrame();
  EXPECT_EQ(take(), "H H G\n");
  job->SetPassThroughFlag(false);
  // The page state is restored for the watermark on the page that completes its sheet.
  uint32_t* sheet = job->GetSheetFlags();
  *sheet = (*sheet & ~uint32_t{kSheetStarts | kSheetEnds}) | kSheetStarts;
  EXPECT_TRUE(pdl->BeginWatermark());
  pdl->EndWatermark();
  EXPECT_EQ(take(), "");
  *sheet = (*sheet & ~uint32_t{kSheetStarts | kSheetEnds}) | kSheetEnds;
  EXPECT_TRUE(pdl->BeginWatermark());
  pdl->EndWatermark();
  EXPECT_EQ(take(), "H\nG\n");
  EXPECT_EQ(pdl->EndPage(1, 0), 0);
  EXPECT_EQ(pdl->EndDoc(1), 0);
  const std::string rest = TakeOutput();
  EXPECT_NE(rest.find("%%PageTrailer\n"), std::string::npos);
  EXPECT_TRUE(pdl->BeginSecurityOverlay());
  EXPECT_FALSE(pdl->IsColorPage());
}

}  // namespace zpdlsetup

namespace zpdlsetup {

// Duplex between pages: a page whose settings keep the duplex choice writes no block of its
// own; a change from long-edge to short-edge binding before a page turns the device to tumble
// in the page device change ahead of that page.
TEST_F(PdlZpdlSetup, DuplexFollowsTheBindingBetweenPages) {
  SetDuplex(static_cast<uint16_t>(SB::DuplexOn.mask | SB::DuplexApplies.mask), settingsbit::BindingLongEdge, 0);
  pdl = std::make_unique<CPdlZpdl>();
  pdl->SetPdlNumber(1);
  pdl->Attach(job);
  TakeOutput();
  EXPECT_EQ(pdl->StartDoc(1), 0);
  for (int page = 1; page <= 3; ++page) {
    if (page == 3) Set(SETTINGS_FIELD(DuplexBinding), settingsbit::BindingShortEdge);
    EXPECT_EQ(pdl->StartPage(1, 0), 0);
    EXPECT_EQ(pdl->EndPage(1, 0), 0);
  }
  EXPECT_EQ(pdl->EndDoc(1), 0);
  const std::string document = zpdltest::PostScriptPart(TakeOutput());
  int pages = 0;
  EXPECT_EQ(zpdltest::CheckDsc(document, &pages), "");
  EXPECT_EQ(pages, 3);
  const size_t second = document.find("%%Page: 2 "), third = document.find("%%Page: 3 ");
  ASSERT_NE(second, std::string::npos);
  ASSERT_NE(third, std::string::npos);
  const std::string efs = "}EF\n%%EndFeature\n";
  const std::string longEdge = "%%BeginFeature: *Duplex DuplexNoTumble\nBF{\n  & ` t setduplexmode f settumble E\n" + efs;
  const std::string shortEdge = "%%BeginFeature: *Duplex DuplexTumble\nBF{\n  & ` t setduplexmode t settumble E\n" + efs;
  // The long-edge block in the setup, the short-edge one in the page device change after the
  // second page's trailer, and no other.
  const size_t first = document.find(longEdge), change = document.find(shortEdge);
  EXPECT_LT(first, document.find("%%Page: 1 ")) << document;
  EXPECT_GT(change, second) << document;
  EXPECT_LT(change, third) << document;
  EXPECT_EQ(document.find("%%BeginFeature: *Duplex ", first + 1), change) << document;
  EXPECT_EQ(document.find("%%BeginFeature: *Duplex ", change + 1), std::string::npos) << document;
  EXPECT_EQ(zpdltest::Ghostscript(document).code, 0);
}

// A code given at print time for the job-management feature is deleted after use only when
// the setup data's account check list is on together with the one-use mark.
TEST_F(PdlZpdlSetup, APrintTimeAccountCodeIsDeletedOnlyWithTheCheckList) {
  SetModelBit(M::JobManagerCode);
  SetUiFlags(SetupUiFlag::JobAccounting.mask | SetupUiFlag::JobAccountingVariant.mask);
  std::strncpy(FieldText(SetupValues(), SetupField::AccountCode), "4711", 9);
  const auto choose = [this](const std::string& code) {
    const DWORD yes = 1;
    ASSERT_TRUE(Data()->SetUserValue("QvUseJobAccountClient", &yes, REG_DWORD, sizeof yes));
    ASSERT_TRUE(Data()->SetUserValue("QvJobAccountClient", code.c_str(), REG_SZ, static_cast<uint32_t>(code.size() + 1)));
  };
  const auto kept = [this] {
    uint32_t size = 0;
    return Data()->GetUserValue("QvJobAccountClient", nullptr, &size);
  };
  for (const uint8_t checkList : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(static_cast<int>(checkList));
    WriteField(SetupValues(), SetupField::AccountCheckList, checkList);
    choose("2468");
    const std::string setup = SetupText();
    EXPECT_NE(setup.find("%%BeginFeature: *JobManagement (2468)\nBF{\n  (2468) & /setmanagementnumber get exec\n"),
              std::string::npos)
        << setup;
    EXPECT_EQ(kept(), checkList == 0);
    pdl.reset();
  }
}

// On a printer whose login is off the job sends no login and leaves the user's own login
// password of the client settings where it is (no print-time prompt leaves one then), for the
// jobs after user login is turned on again.
TEST_F(PdlZpdlSetup, TheClientsLoginPasswordStaysWhileTheLoginIsOff) {
  WriteField(SetupValues(), SetupField::LoginOn, uint8_t{0});
  const uint8_t sealed[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(Data()->SetUserValue("QvUserLoginPassClient", sealed, REG_BINARY, sizeof sealed));
  const std::string setup = SetupText();
  EXPECT_EQ(setup.find("ZLOGINPWD"), std::string::npos) << setup;
  uint32_t size = 0;
  EXPECT_TRUE(Data()->GetUserValue("QvUserLoginPassClient", nullptr, &size));
  EXPECT_EQ(size, sizeof sealed);
}

// The device-coordinate bracket of a page frame: the scale of the device pixels and the
// printable corner from the paper block's margins and length (tenths of a millimetre), in
// points, not through the device pixels, whose rounding would move the corner by a point.
TEST_F(PdlZpdlSetup, TheDeviceMatrixTakesThePaperMargins) {
  Portrait();
  ModelCapabilityRecord* paper = Data()->GetCurrentPaperSize();
  ASSERT_NE(paper, nullptr);
  ASSERT_EQ(modelrec::Value(paper, modelrec::Paper::Length), 2794);  // Letter
  WriteField(paper, modelrec::Paper::PortraitLeft, uint16_t{23});
  WriteField(paper, modelrec::Paper::PortraitTop, uint16_t{104});
  pdl = std::make_unique<CPdlZpdl>();
  pdl->SetPdlNumber(1);
  pdl->Attach(job);
  EXPECT_EQ(pdl->StartDoc(1), 0);
  EXPECT_EQ(pdl->StartPage(1, 0), 0);
  TakeOutput();
  job->SetPassThroughFlag(true);
  EXPECT_TRUE(pdl->BeginPageFrame());
  std::string frame = TakeOutput();
  for (size_t at; (at = frame.find("PTRM\n")) != std::string::npos;) frame.erase(at, 5);
  // 2.3 mm is 6.52 points; 279.4 - 10.4 mm is 762.52 points.
  EXPECT_EQ(frame, "[0.12000 0.0 0.0 -0.12000 7 763] + G\n");
  pdl->EndPageFrame();
  job->SetPassThroughFlag(false);
  EXPECT_EQ(pdl->EndPage(1, 0), 0);
  EXPECT_EQ(pdl->EndDoc(1), 0);
}

}  // namespace zpdlsetup

namespace zpdlsetup {

// The coordinate bracket around application PostScript on a scaled page: the closing line
// undoes exactly the translation the opening line wrote. At this scale the translation lies
// so close to a half hundredth that its double and float forms print differently.
TEST_F(PdlZpdlSetup, TheCoordinateBracketClosesWhatItOpened) {
  Portrait();
  ModelCapabilityRecord* paper = Data()->GetCurrentPaperSize();
  ASSERT_NE(paper, nullptr);
  ASSERT_EQ(modelrec::Value(paper, modelrec::Paper::Length), 2794);  // Letter
  WriteField(paper, modelrec::Paper::PortraitTop, uint16_t{42});
  PageTransform* layout = job->GetPageState();
  ASSERT_NE(layout, nullptr);
  layout->flags = kPageTransformScale;
  layout->scale = 0.30739799f;
  job->SetPassThroughFlag(true);
  pdl = std::make_unique<CPdlZpdl>();
  pdl->SetPdlNumber(1);
  pdl->Attach(job);
  TakeOutput();
  EXPECT_EQ(pdl->StartDoc(1), 0);
  EXPECT_EQ(pdl->StartPage(1, 0), 0);
  const std::string data = "%app\n";
  const auto n = static_cast<uint16_t>(data.size());
  const std::string bytes = std::string{static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)} + data;
  std::vector<uint8_t> storage(sizeof(PassThroughOp) + bytes.size(), 0);
  auto* op = reinterpret_cast<PassThroughOp*>(storage.data());
  op->kind = kPassThroughData | kPassThroughFirstChunk | kPassThroughLastChunk;
  op->chunkLength = op->totalLength = static_cast<uint32_t>(bytes.size());
  std::memcpy(storage.data() + sizeof(PassThroughOp), bytes.data(), bytes.size());
  EXPECT_EQ(pdl->PassThrough(1, op), 0);
  EXPECT_EQ(pdl->EndPage(1, 0), 0);
  EXPECT_EQ(pdl->EndDoc(1), 0);
  job->SetPassThroughFlag(false);
  const std::string document = zpdltest::PostScriptPart(TakeOutput());
  const size_t app = document.find("%app\n");
  ASSERT_NE(app, std::string::npos);
  const size_t openEnd = document.rfind(" T ", app), openStart = document.rfind('\n', openEnd) + 1;
  ASSERT_NE(openEnd, std::string::npos);
  const std::string opened = document.substr(openStart, openEnd - openStart);
  const size_t closeEnd = document.find(" T ic\n", app);
  ASSERT_NE(closeEnd, std::string::npos);
  const size_t closeStart = document.rfind(" S ", closeEnd) + 3;
  const std::string closed = document.substr(closeStart, closeEnd - closeStart);
  EXPECT_NE(opened.find(" 540.29"), std::string::npos) << opened;
  // "x y" opened, "-x -y" closed.
  const size_t gap = opened.find(' ');
  ASSERT_NE(gap, std::string::npos);
  EXPECT_EQ(closed, "-" + opened.substr(0, gap) + " -" + opened.substr(gap + 1)) << opened << " | " << closed;
}

}  // namespace zpdlsetup
