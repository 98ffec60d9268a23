// The PDEV: enabling through the hooks, GDIINFO and DEVINFO of the sample models, the
// DEVMODE's private part, the document and page hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "EnabledPdev.h"
#include "RecordStreamReader.h"
#include "testmachine.h"
#include "ddi/JournalRule.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "userdriver/UserDriver.h"
#include "zotest.h"

namespace {

void SetMetric(std::vector<BYTE>& devmode, size_t index, uint16_t value) {
  BYTE* settings = pdevtest::SettingsIn(devmode);
  ASSERT_NE(settings, nullptr);
  WriteField(settings, RECORD_ELEMENT(DriverSettingsFields, PaperMetricsCopy, index), value);
}

// Changes a field of the printer's stored "Setup" value.
template <class T>
void SetSetupField(TypedField<T> field, T value) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  SetupData* setup = pd.GetSetupData();
  ASSERT_NE(setup, nullptr);
  WriteField(setup, field, value);
  ASSERT_TRUE(pd.SaveSetupData());
}

struct GoldenGdiInfo {
  const char* model;
  ULONG horzSize, vertSize, horzRes, vertRes, bitsPixel, logPixels, aspectXY;
  LONG denStyle, offsetX, offsetY, physX, physY;
  ULONG htFormat;
  FLONG caps;
};

class GoldenModels : public ::testing::TestWithParam<GoldenGdiInfo> {};

// Letter, 600 x 600 dpi, scale 100, portrait: the default DEVMODE of each sample model.
// Paper 2159 x 2794 tenths of a millimetre; printable area 4900 x 6400 in the model's
// 1/600-inch units from the origin 42, 42 tenths of a millimetre.
TEST_P(GoldenModels, AnswerGdiInfoAndDevInfo) {
  const GoldenGdiInfo& e = GetParam();
  platform::SetAnsiCodePage(1252);
  testmachine::Make(pdevtest::PdevPrinter(e.model));
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  const GDIINFO& g = p.gdiInfo;
  EXPECT_EQ(g.ulVersion, 0x410u);
  EXPECT_EQ(g.ulTechnology, 2u);
  EXPECT_EQ(g.ulHorzSize, e.horzSize);
  EXPECT_EQ(g.ulVertSize, e.vertSize);
  EXPECT_EQ(g.ulHorzRes, e.horzRes);
  EXPECT_EQ(g.ulVertRes, e.vertRes);
  EXPECT_EQ(g.cBitsPixel, e.bitsPixel);
  EXPECT_EQ(g.cPlanes, 1u);
  EXPECT_EQ(g.ulNumColors, 8u);
  EXPECT_EQ(g.flRaster, 0u);
  EXPECT_EQ(g.ulLogPixelsX, e.logPixels);
  EXPECT_EQ(g.ulLogPixelsY, e.logPixels);
  EXPECT_EQ(g.flTextCaps, 0x19D7u);
  EXPECT_EQ(g.ulAspectX, 600u);
  EXPECT_EQ(g.ulAspectY, 600u);
  EXPECT_EQ(g.ulAspectXY, e.aspectXY);
  EXPECT_EQ(g.xStyleStep, 1);
  EXPECT_EQ(g.yStyleStep, 1);
  EXPECT_EQ(g.denStyleStep, e.denStyle);
  EXPECT_EQ(g.ptlPhysOffset.x, e.offsetX);
  EXPECT_EQ(g.ptlPhysOffset.y, e.offsetY);
  EXPECT_EQ(g.szlPhysSize.cx, e.physX);
  EXPECT_EQ(g.szlPhysSize.cy, e.physY);
  EXPECT_EQ(g.ulNumPalReg, 8u);
  EXPECT_EQ(std::memcmp(&g.ciDevice, FieldBytes(p.printer()->GetModelRecord(), modelrec::Model::ColorInfo), sizeof g.ciDevice), 0)
      << "the model record's COLORINFO";
  EXPECT_EQ(g.ulDevicePelsDPI, e.logPixels);
  EXPECT_EQ(g.ulPrimaryOrder, 0u);
  EXPECT_EQ(g.ulHTPatternSize, 6u);
  EXPECT_EQ(g.ulHTOutputFormat, e.htFormat);
  EXPECT_EQ(g.flHTFlags, 2u);
  EXPECT_EQ(g.ulPanningHorzRes, e.horzRes);
  EXPECT_EQ(g.ulPanningVertRes, e.vertRes);
  EXPECT_EQ(p.surface->sizlBitmap.cx, static_cast<LONG>(e.horzRes));
  EXPECT_EQ(p.surface->sizlBitmap.cy, static_cast<LONG>(e.vertRes));

  const DEVINFO& d = p.devInfo;
  EXPECT_EQ(d.flGraphicsCaps, e.caps);
  EXPECT_EQ(d.cFonts, 0xFFFFFFFFu);
  EXPECT_EQ(d.iDitherFormat, static_cast<ULONG>(BMF_24BPP));
  EXPECT_EQ(d.cxDither, 0);
  EXPECT_EQ(d.cyDither, 0);
  EXPECT_NE(d.hpalDefault, nullptr);
  EXPECT_EQ(d.flGraphicsCaps2, 1u);
  EXPECT_EQ(d.lfDefaultFont.lfHeight, 90);
  EXPECT_EQ(d.lfDefaultFont.lfWeight, 400);
  EXPECT_EQ(d.lfDefaultFont.lfPitchAndFamily, 0x31);
  EXPECT_EQ(std::u16string(d.lfDefaultFont.lfFaceName), u"Courier");
  EXPECT_EQ(std::u16string(d.lfAnsiVarFont.lfFaceName), u"Helvetica");
  EXPECT_EQ(d.lfAnsiVarFont.lfPitchAndFamily, 0x22);
  EXPECT_EQ(d.lfAnsiVarFont.lfHeight, 90);
  EXPECT_EQ(std::u16string(d.lfAnsiFixFont.lfFaceName), u"Courier");
  EXPECT_EQ(d.lfAnsiFixFont.lfPitchAndFamily, 0x31);
}

INSTANTIATE_TEST_SUITE_P(Samples, GoldenModels,
                         ::testing::Values(GoldenGdiInfo{"M420DN", 207, 271, 4900, 6400, 1, 600, 849, 24, 99, 99, 5100,
                                                         6600, 0, 0x240025FF},
                                           GoldenGdiInfo{"C750MF", 207, 271, 4900, 6400, 24, 600, 849, 24, 99, 99,
                                                         5100, 6600, 6, 0x240025FF}),
                         [](const auto& info) { return std::string(info.param.model); });

TEST(Pdev, LandscapeTakesTheLandscapeAreaAndTurnsTheSheet) {
  testmachine::Make(pdevtest::PdevPrinter("M420DN"));
  std::vector<BYTE> dm = pdevtest::DefaultDevMode();
  reinterpret_cast<DEVMODEW*>(dm.data())->dmOrientation = DMORIENT_LANDSCAPE;
  SetMetric(dm, 6, 84);  // landscape origin x
  pdevtest::EnabledPdev p(u"Office", dm);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.gdiInfo.ulLogPixelsX, 600u);
  EXPECT_EQ(p.gdiInfo.ulHorzRes, 6400u);
  EXPECT_EQ(p.gdiInfo.ulVertRes, 4900u);
  EXPECT_EQ(p.gdiInfo.szlPhysSize.cx, 6600);
  EXPECT_EQ(p.gdiInfo.szlPhysSize.cy, 5100);
  EXPECT_EQ(p.gdiInfo.ptlPhysOffset.x, 198);
  EXPECT_EQ(p.gdiInfo.ptlPhysOffset.y, 99);
}

TEST(Pdev, NoMarginsMakesTheWholeSheetPrintable) {
  testmachine::Make(pdevtest::PdevPrinter("M420DN"));
  std::vector<BYTE> dm = pdevtest::DefaultDevMode();
  WriteField(pdevtest::SettingsIn(dm), RECORD_FIELD(DriverSettingsFields, CentringWord), uint16_t{1});
  pdevtest::EnabledPdev p(u"Office", dm);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.gdiInfo.ptlPhysOffset.x, 0);
  EXPECT_EQ(p.gdiInfo.ptlPhysOffset.y, 0);
  EXPECT_EQ(p.gdiInfo.ulHorzRes, 5100u);
  EXPECT_EQ(p.gdiInfo.ulVertRes, 6600u);
  EXPECT_EQ(p.gdiInfo.ulHorzSize, 215u);
  EXPECT_EQ(p.gdiInfo.ulVertSize, 279u);
  EXPECT_EQ(p.surface->sizlBitmap.cx, 5100);
}

TEST(Pdev, GdiModeOnAMonochromeModelDrawsEightBitsAndDropsCurvesAndWideLines) {
  testmachine::Make(pdevtest::PdevPrinter("M420DN"));
  SetSetupField(SetupField::PdlMode, uint32_t{1});
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.gdiInfo.cBitsPixel, 8u);
  EXPECT_EQ(p.devInfo.flGraphicsCaps & ~GCAPS_DONTJOURNAL, 0x200005FCu);
}

TEST(Pdev, CharacterSetOfTheDefaultFontFollowsTheAnsiCodePage) {
  testmachine::Make(pdevtest::PdevPrinter("M420DN"));
  const std::vector<BYTE> dm = pdevtest::DefaultDevMode();
  const struct {
    UINT codePage;
    BYTE charSet;
  } cases[] = {{1252, 0}, {1251, 0}, {1258, 163}, {932, 128}, {866, 204}, {1361, 130}, {437, 0}};
  for (const auto& c : cases) {
    platform::SetAnsiCodePage(c.codePage);
    pdevtest::EnabledPdev p(u"Office", dm);
    platform::SetAnsiCodePage(1252);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.devInfo.lfDefaultFont.lfCharSet, c.charSet) << c.codePage;
    EXPECT_EQ(p.devInfo.lfAnsiVarFont.lfCharSet, 0) << c.codePage;
    EXPECT_EQ(p.devInfo.lfAnsiFixFont.lfCharSet, 0) << c.codePage;
  }
}

TEST(Pdev, DuplexManualTurnsJournalingBackOn) {
  testmachine::Make(pdevtest::PdevPrinter("M420DN"));
  std::vector<BYTE> dm = pdevtest::DefaultDevMode();
  BYTE* settings = pdevtest::SettingsIn(dm);
  WriteField(settings, RECORD_FIELD(DriverSettingsFields, DuplexFlags),
             static_cast<uint16_t>(ReadField(settings, RECORD_FIELD(DriverSettingsFields, DuplexFlags)) | 2));
  pdevtest::EnabledPdev p(u"Office", dm);
  ASSERT_TRUE(p.ok());
  EXPECT_EQ(p.devInfo.flGraphicsCaps & GCAPS_DONTJOURNAL, 0u);
}

TEST(Pdev, RefusesWithoutWhatItNeeds) {
  testmachine::Make(pdevtest::PdevPrinter("M420DN"));
  {
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, nullptr));
    GDIINFO gi{};
    DEVINFO di{};
    EXPECT_EQ(DrvEnablePDEV(nullptr, nullptr, 0, nullptr, sizeof gi, reinterpret_cast<ULONG*>(&gi), sizeof di, &di,
                            nullptr, nullptr, h),
              nullptr)
        << "no DEVMODE";
    ClosePrinter(h);
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, &all));
    DWORD one = 1;
    ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"UnLoad"), REG_DWORD, reinterpret_cast<LPBYTE>(&one), sizeof one),
              DWORD(ERROR_SUCCESS));
    pdevtest::EnabledPdev unloading;
    EXPECT_EQ(unloading.pdev, nullptr) << "the printer value UnLoad";
    ASSERT_EQ(DeletePrinterDataW(h, const_cast<LPWSTR>(u"UnLoad")), DWORD(ERROR_SUCCESS));
    ASSERT_EQ(DeletePrinterDataW(h, const_cast<LPWSTR>(u"Setup")), DWORD(ERROR_SUCCESS));
    pdevtest::EnabledPdev noSetup;
    EXPECT_EQ(noSetup.pdev, nullptr) << "no Setup value";
    ClosePrinter(h);
  }
}

// A DEVMODE of the given public size and private part, in a buffer of exactly dmSize +
// dmDriverExtra bytes, made from the printer's default.
std::vector<BYTE> Reshaped(const std::vector<BYTE>& base, uint32_t realPublic, uint16_t claimedSize, uint16_t extra,
                           size_t privateBytes) {
  std::vector<BYTE> out(static_cast<size_t>(claimedSize) + extra, 0);
  std::memcpy(out.data(), base.data(), std::min<size_t>(realPublic, out.size()));
  size_t copy = std::min(privateBytes, out.size() > realPublic ? out.size() - realPublic : 0);
  if (copy) std::memcpy(out.data() + realPublic, base.data() + 220, copy);
  auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
  dm->dmSize = claimedSize;
  dm->dmDriverExtra = extra;
  return out;
}

TEST(Pdev, FindsThePrivatePartAndNeverReadsPastIt) {
  testmachine::Make(pdevtest::PdevPrinter("M420DN"));
  const std::vector<BYTE> base = pdevtest::DefaultDevMode();
  const uint16_t full = static_cast<uint16_t>(base.size() - 220);
  struct Case {
    const char* what;
    uint32_t realPublic;
    uint16_t claimedSize, extra;
    size_t privateBytes;
    bool enables;
    WORD copySize;
  };
  const Case cases[] = {
      {"as it should be", 220, 220, full, full, true, 220},
      {"after 212 bytes although dmSize says 220", 212, 220, full, full, true, 212},
      {"after 188 bytes", 188, 220, full, full, true, 188},
      {"after 212 bytes with dmSize 212", 212, 212, full, full, true, 212},
      {"nowhere", 220, 220, full, 0, false, 0},
      {"a private part too short for the settings record", 220, 220, 1000, 1000, false, 0},
      {"a private part shorter than a record head", 220, 220, 10, 10, false, 0},
      {"a tag at 220 beyond the bytes given", 212, 212, 4, 4, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> dm = Reshaped(base, c.realPublic, c.claimedSize, c.extra, c.privateBytes);
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, nullptr));
    CPrinter pdev(h, nullptr, u"OUT:");
    ASSERT_TRUE(pdev.ReadSetupValue());
    EXPECT_EQ(pdev.Enable(reinterpret_cast<DEVMODEW*>(dm.data())), c.enables ? TRUE : FALSE);
    if (c.enables) {
      ASSERT_NE(pdev.GetDevMode(), nullptr);
      EXPECT_EQ(pdev.GetDevMode()->dmSize, c.copySize);
      EXPECT_NE(pdev.GetSettingsRecord(), nullptr);
    }
    ClosePrinter(h);
  }
}

TEST(Pdev, APublicPartAloneKeepsThePrivatePartOfTheCopy) {
  testmachine::Make(pdevtest::PdevPrinter("M420DN"));
  std::vector<BYTE> dm = pdevtest::DefaultDevMode();
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, nullptr));
  CPrinter pdev(h, nullptr, u"OUT:");
  ASSERT_TRUE(pdev.ReadSetupValue());
  ASSERT_TRUE(pdev.Enable(reinterpret_cast<DEVMODEW*>(dm.data())));
  std::vector<BYTE> publicOnly(dm.begin(), dm.begin() + 220);
  auto* pub = reinterpret_cast<DEVMODEW*>(publicOnly.data());
  pub->dmDriverExtra = 0;
  pub->dmCopies = 3;
  pub->dmDriverVersion = 0x7777;
  EXPECT_TRUE(pdev.Enable(pub));
  EXPECT_EQ(pdev.GetDevMode()->dmCopies, 3);
  EXPECT_EQ(pdev.GetDevMode()->dmDriverExtra, dm.size() - 220);
  EXPECT_EQ(pdev.GetDevMode()->dmDriverVersion, reinterpret_cast<DEVMODEW*>(dm.data())->dmDriverVersion);
  EXPECT_NE(pdev.GetSettingsRecord(), nullptr);
  EXPECT_TRUE(pdev.Enable(pdev.GetDevMode())) << "its own copy again";
  ClosePrinter(h);
}

TEST(Pdev, ReadsTheCompiledModelFileBesideItsSource) {
  // The printer names the source "...MDS"; the compiled "...MDX" beside it holds the records.
  const std::string source = zotest::TempDir() + "/M420DN.MDS";
  std::ofstream(source) << "not a model file";
  std::string dir = testmachine::Make(
      {.extraFiles = {zotest::DriverBuildDir() + "/VZFSQX64.dll", std::string(ZO_MODELS_DIR) + "/M420DN.MDX"}});
  testmachine::AddPrinter(dir, "Office", source);
  std::vector<BYTE> dm;
  {
    // The settings record as the printer data builds it from the same files.
    dm = pdevtest::DefaultDevMode();
    ASSERT_FALSE(dm.empty());
  }
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  ASSERT_NE(pd.GetSetupData(), nullptr);
  ASSERT_TRUE(pd.SaveSetupData());
  pdevtest::EnabledPdev p(u"Office", dm);
  ASSERT_TRUE(p.ok());
  EXPECT_NE(p.printer()->GetModelRecord(), nullptr);
  EXPECT_EQ(p.gdiInfo.ulHorzRes, 4900u);
}

TEST(Pdev, ResetRefusesMissingPdevs) {
  testmachine::Make(pdevtest::PdevPrinter("M420DN"));
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  EXPECT_FALSE(DrvResetPDEV(nullptr, p.pdev));
  EXPECT_FALSE(DrvResetPDEV(p.pdev, nullptr));
}

// A page needs its document's job: one without (the document not started, or ended) is
// refused rather than drawn into nothing.
TEST(Pdev, APageWithoutItsDocumentIsRefused) {
  testmachine::Make(pdevtest::PdevPrinter("M420DN"));
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  EXPECT_FALSE(DrvStartPage(p.surface)) << "before the document";
  ASSERT_TRUE(p.StartDoc());
  EXPECT_TRUE(DrvStartPage(p.surface));
  EXPECT_TRUE(DrvSendPage(p.surface));
  p.EndDoc();
  EXPECT_FALSE(DrvStartPage(p.surface)) << "after the document";
}

TEST(Pdev, KeepsTheDocumentNameWithoutItsLastCharacter) {
  testmachine::Make(pdevtest::PdevPrinter("M420DN"));
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(p.StartDoc(u"Report.doc"));
  EXPECT_EQ(std::u16string(p.printer()->GetDocumentName()), u"Report.do");
  std::vector<uint8_t> job = p.EndDoc();
  recordtest::RecordStreamReader reader;
  ASSERT_TRUE(reader.FromStream(job)) << reader.Error();
  ASSERT_EQ(reader.OfType(1).size(), 1u);
  EXPECT_EQ(reader.OfType(1)[0].TextAt(12), u"Report.doc") << "the record holds the whole name";
}

TEST(Pdev, ALongDocumentNameIsCutTo259Characters) {
  testmachine::Make(pdevtest::PdevPrinter("M420DN"));
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  std::u16string name(300, u'n');
  ASSERT_TRUE(p.StartDoc(name.c_str()));
  std::vector<uint8_t> job = p.EndDoc();
  recordtest::RecordStreamReader reader;
  ASSERT_TRUE(reader.FromStream(job)) << reader.Error();
  ASSERT_EQ(reader.OfType(1).size(), 1u);
  const recordtest::Record doc = reader.OfType(1)[0];
  EXPECT_EQ(doc.TextAt(12), std::u16string(259, u'n'));
  EXPECT_EQ(doc.At<uint16_t>(12 + 2 * 259), 0) << "terminated inside the 520-byte area";
  EXPECT_EQ(doc.At<uint32_t>(532), 0u);
  EXPECT_EQ(std::u16string(p.printer()->GetDocumentName()).size(), 258u);
}

}  // namespace

namespace {

void SetPrinterValue(const char16_t* name, const std::vector<BYTE>& data) {
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, &all));
  ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(name), REG_BINARY, const_cast<BYTE*>(data.data()),
                            static_cast<DWORD>(data.size())),
            DWORD(ERROR_SUCCESS));
  ClosePrinter(h);
}

// Substitution entries: a TrueType face of 32 units, then a 16-bit index (66 bytes) or a
// device face of 32 units (128 bytes).
std::vector<BYTE> SubstitutionTable(std::initializer_list<const char16_t*> faces, size_t entrySize) {
  std::vector<BYTE> table;
  for (const char16_t* face : faces) {
    std::vector<BYTE> entry(entrySize, 0);
    std::memcpy(entry.data(), face, std::char_traits<char16_t>::length(face) * 2);
    table.insert(table.end(), entry.begin(), entry.end());
  }
  return table;
}

TEST(PdevFonts, DeviceFontsFollowTheLanguageAndTheSettings) {
  testmachine::Make(pdevtest::PdevPrinter("M420DN"));
  const std::vector<BYTE> base = pdevtest::DefaultDevMode();
  const struct {
    uint8_t language;
    bool gdiMode;
    bool pclOnly;
    bool usable;
  } cases[] = {{11, false, false, true}, {0, false, false, true}, {7, false, false, false}, {1, true, false, false},
               {2, false, true, true},   {3, false, true, false}, {0, false, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.language) << c.gdiMode << c.pclOnly);
    SetSetupField(SetupField::PdlId, c.language);
    SetSetupField(SetupField::PdlMode, uint32_t{c.gdiMode ? 1u : 0u});
    std::vector<BYTE> dm = base;
    BYTE* settings = pdevtest::SettingsIn(dm);
    uint32_t flags = ReadField(settings, RECORD_FIELD(DriverSettingsFields, SettingFlags));
    WriteField(settings, RECORD_FIELD(DriverSettingsFields, SettingFlags), c.pclOnly ? flags | 0x40000u : flags & ~0x40000u);
    pdevtest::EnabledPdev p(u"Office", dm);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.printer()->CanUseDeviceFonts(), c.usable);
  }
}

TEST(PdevFonts, InstalledAndSubstitutedFaces) {
  testmachine::Make(pdevtest::PdevPrinter("M420DN"));
  SetPrinterValue(u"JwFontSubW", SubstitutionTable({u"Arial", u"Courier New"}, 66));
  pdevtest::EnabledPdev p;
  ASSERT_TRUE(p.ok());
  EXPECT_TRUE(p.printer()->HasMemoryDC());
  EXPECT_TRUE(p.printer()->IsFontInstalled(u"DejaVu Sans"));
  EXPECT_FALSE(p.printer()->IsFontInstalled(u"No Such Face"));
  EXPECT_TRUE(p.printer()->IsFontInstalled(u"DejaVu Sans")) << "answered from the list";
  EXPECT_TRUE(p.printer()->IsFontSubstituted(u"Courier New"));
  EXPECT_FALSE(p.printer()->IsFontSubstituted(u"Courier"));

  SetPrinterValue(u"JwFontSubW", SubstitutionTable({u"Times New Roman"}, 128));
  pdevtest::EnabledPdev wide;
  ASSERT_TRUE(wide.ok());
  EXPECT_TRUE(wide.printer()->IsFontSubstituted(u"Times New Roman"));
  EXPECT_FALSE(wide.printer()->IsFontSubstituted(u"Arial"));
}

}  // namespace

namespace {

TEST(PdevModel, AUniversalModelFileOfALocalPrinterIsReadInstead) {
  std::string dir = testmachine::Make(
      {.extraFiles = {zotest::DriverBuildDir() + "/VZFSQX64.dll", std::string(ZO_MODELS_DIR) + "/C750MF.MDX"}});
  testmachine::AddPrinter(dir, "Office", std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
  ASSERT_NE(pd.GetSetupData(), nullptr);
  ASSERT_TRUE(pd.SaveSetupData());
  const std::vector<BYTE> dm = pdevtest::DefaultDevMode();
  {
    pdevtest::EnabledPdev mono(u"Office", dm);
    ASSERT_TRUE(mono.ok());
    EXPECT_EQ(ReadField(mono.printer()->GetModelRecord(), modelrec::Model::FlagsA) & modelrec::ModelBit::ColourDevice, 0u);
  }
  const std::u16string path = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\C750MF.MDX";
  std::vector<BYTE> value(reinterpret_cast<const BYTE*>(path.c_str()),
                          reinterpret_cast<const BYTE*>(path.c_str() + path.size() + 1));
  SetPrinterValue(u"UniversalMDXFile", value);
  pdevtest::EnabledPdev colour(u"Office", dm);
  ASSERT_TRUE(colour.ok());
  EXPECT_EQ(ReadField(colour.printer()->GetModelRecord(), modelrec::Model::FlagsA) & modelrec::ModelBit::ColourDevice, 1u);
}

TEST(UserDriverFirstStage, KnowsTheSystemVersion) {
  const struct {
    DWORD major;
    bool vista;
  } cases[] = {{5, false}, {6, true}, {10, true}};
  for (const auto& c : cases) {
    platform::OsVersion v;
    v.major = c.major;
    platform::SetOsVersion(v);
    EXPECT_EQ(CUserDriver::IsVistaOrLater(), c.vista) << c.major;
  }
  platform::ResetOsVersion();
}

}  // namespace

namespace {

TEST(PdevJournal, TheModelAndSettingsBitsDecide) {
  constexpr uint32_t A = 1u << 12, B = 1u << 24, C = 1u << 31, S1 = 1u << 27;
  constexpr uint16_t S2 = 2;
  struct Case {
    uint32_t model, settings;
    uint16_t duplex;
    uint8_t language;
    uint16_t zpdl;
    bool host, dontJournal;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, false, true},          {0, 0, S2, 0, 0, false, false},
      {0, 0, 0, 0, 0, true, false},          {A | C, 0, 0, 0, 0, false, false},
      {A | B | C, S1, 0, 0, 0, false, false}, {A | B | C, 0, 0, 0, 0, false, true},
      {B | C, 0, 0, 0, 0, false, true},      {B | C, 0, S2, 0, 0, false, false},
      {A, 0, 0, 0, 0, false, true},          {A, 0, S2, 0, 0, false, false},
      {B, S1, 0, 4, 0, false, true},         {B, S1, 0, 2, 0, false, false},
      {B, S1, 0, 3, 4, false, true},         {B, S1, 0, 3, 0, false, false},
      {B, S1, S2, 7, 0, false, false},       {B, 0, 0, 0, 0, false, true},
  };
  for (const Case& c : cases) {
    JournalInputs in{c.model, c.settings, c.duplex, c.language, c.zpdl, c.host};
    EXPECT_EQ(DecideDontJournal(in), c.dontJournal)
        << std::hex << c.model << " " << c.settings << " " << c.duplex << " lang " << std::dec << int(c.language)
        << " host " << c.host;
  }
}

}  // namespace
