// The main feature set object: construction, interfaces and the settings it reads when the
// job applies a DEVMODE.
#include <gtest/gtest.h>

#include <cstring>

#include "MainFeatureSetFixture.h"

namespace {

// Drives a CMainFeatureSet through the fixture and checks what each applied DEVMODE leaves in its
// fields. A test writes raw setting, model and setup fields, calls PageSettingsChanged, then reads
// the object, the job or the settings back. The object and its job live through the whole test, so
// later calls also show which values are replaced, kept or cleared. Geometry is compared with what
// the printer data reports for the same DEVMODE, so those checks do not depend on the fixture's
// paper.
constexpr auto kPaperWord = SETTINGS_FIELD(PrintSizeFlags);
constexpr auto kOutputPaper = SETTINGS_FIELD(PrintSizeIndex);
constexpr auto kPagesPerSheet = SETTINGS_FIELD(NupPages);
constexpr auto kPolicyFlags = SETTINGS_FIELD(PolicyFlags);

// A new object holds no outside pointer, yet its page counters start at 1 and its cell scale at 1,
// so code that runs before the first DEVMODE sees page 1 at full size.
TEST(MainFeatureSetObject, ConstructionAndInterfaces) {
  CMainFeatureSet fs;
  EXPECT_EQ(fs.job, nullptr);
  EXPECT_EQ(fs.pdl, nullptr);
  EXPECT_EQ(fs.renderFilter, nullptr);
  EXPECT_EQ(fs.poster, nullptr);
  EXPECT_EQ(fs.securityPkg, nullptr);
  EXPECT_EQ(fs.settings, nullptr);
  EXPECT_EQ(fs.pageSurface, nullptr);
  EXPECT_EQ(fs.previewFolder[0], '\0');
  EXPECT_EQ(fs.GetPageCounter(), 1);
  EXPECT_EQ(fs.previewPageNumber, 1);
  EXPECT_FLOAT_EQ(fs.GetCellScale(), 1.0f);
  // The getter hands out the address of the member itself, so a holder of the pointer sees later
  // changes of the rectangle.
  EXPECT_EQ(fs.GetPlacedRect(), &fs.placedRect);
  EXPECT_EQ(fs.captureMask, 0u);
  EXPECT_FALSE(fs.IsPreviewRunning());
  fs.SetIndex(3);
  EXPECT_EQ(fs.GetIndex(), 3);

  for (int kind : {0, 2, 4, 6, 9, 10}) EXPECT_EQ(fs.IsKind(kind), kind == 0) << kind;

  const PriorityTable* table = fs.GetPriorityTable();
  ASSERT_NE(table, nullptr);
  for (uint32_t op = 0; op < kChainOperationCount; ++op) {
    // Page start, page end and document end take priority 5000 in the first column, and the other
    // operations have 0 there. The second and third columns are the same for every operation.
    const bool pageOrDocumentEnd = op == kChainStartPage || op == kChainEndPage || op == kChainEndDoc;
    EXPECT_EQ((*table)[op][0], pageOrDocumentEnd ? 5000 : 0) << op;
    EXPECT_EQ((*table)[op][1], 1000) << op;
    EXPECT_EQ((*table)[op][2], 0) << op;
  }

  // The object is deleted through the interface the job holds.
  CApiCommonFeatureSet* member = new CMainFeatureSet;
  // Deleting a CMainFeatureSet through this base pointer is defined only while the base has a
  // virtual destructor.
  delete member;
}

// The fixture has attached the object before the body runs. Attaching null must drop the job and
// both pointers taken from it together, or the object would go on using parts of a job it has
// left.
TEST_F(MainFeatureSetTest, AttachTakesTheJobsPdlAndRenderFilter) {
  EXPECT_EQ(fs.job, &job);
  EXPECT_EQ(fs.pdl, &pdl);
  EXPECT_EQ(fs.renderFilter, &filter);
  fs.Attach(nullptr);
  EXPECT_EQ(fs.job, nullptr);
  EXPECT_EQ(fs.pdl, nullptr);
  EXPECT_EQ(fs.renderFilter, nullptr);
  fs.PageSettingsChanged();  // without a job nothing is read
  EXPECT_EQ(fs.devMode, nullptr);
}

TEST_F(MainFeatureSetTest, ReadsTheGeometryAndSettingsOfTheCurrentDevMode) {
  WriteField(Settings(), SETTINGS_FIELD(ScalingFactor), 0.75f);
  SetBitsOf(Settings(), kPaperWord, SettingsBit::PrintSizeIsPaper, true);
  // With this model bit set the A4 replacement cannot clear keepPaperSize, whichever paper the
  // fixture selects.
  SetBitsOf(Model(), modelrec::Model::FlagsB, modelrec::ModelBit::LargePapers, true);
  fs.PageSettingsChanged();

  int32_t size[2], paper[2], offset[2];
  ASSERT_TRUE(pd.GetPrintableSize(size, 0));
  ASSERT_TRUE(pd.GetPhysicalPaperSize(paper, 0));
  ASSERT_TRUE(pd.GetPrintableOffset(offset, 0));
  EXPECT_EQ(fs.devMode, Dm());
  EXPECT_EQ(fs.settings, Settings());
  EXPECT_EQ(fs.paperSize.cx, paper[0]);
  EXPECT_EQ(fs.paperSize.cy, paper[1]);
  EXPECT_EQ(fs.printableRect.left, offset[0]);
  EXPECT_EQ(fs.printableRect.top, offset[1]);
  // The right and bottom edges lie one past offset plus size: an offset of 100 and a width of 4760
  // would give right = 4861.
  EXPECT_EQ(fs.printableRect.right, offset[0] + size[0] + 1);
  EXPECT_EQ(fs.printableRect.bottom, offset[1] + size[1] + 1);
  EXPECT_FLOAT_EQ(fs.zoomFactor, 0.75f);
  EXPECT_TRUE(fs.keepPaperSize);
  // The first DEVMODE of the document starts the first sheet.
  EXPECT_EQ(fs.sheetPrintableWidth, size[0]);
  EXPECT_EQ(fs.sheetPrintableHeight, size[1]);
  EXPECT_EQ(fs.sheetOrientation, Dm()->dmOrientation);
  EXPECT_EQ(job.sheetFlags & (kSheetStarts | kSheetPending | kSheetBreak), kSheetStarts);
}

// Page 2 of a 4-up document is inside a sheet and page 4 is on a boundary, since 4 % 4 is 0. The
// boundary alone is not enough: kSheetEnds must be set too, or the sheet being filled would change
// its orientation halfway.
TEST_F(MainFeatureSetTest, AnOrientationChangeIsAdoptedOnlyWhereASheetStarts) {
  WriteField(Settings(), kPagesPerSheet, uint16_t{4});
  Dm()->dmOrientation = DMORIENT_PORTRAIT;
  fs.PageSettingsChanged();
  const int32_t portraitWidth = fs.sheetPrintableWidth;
  ASSERT_EQ(fs.sheetOrientation, DMORIENT_PORTRAIT);

  struct Case {
    int pageNumber;
    uint32_t flags;
    bool adopted;
  };
  const Case cases[] = {
      {2, kSheetEnds | kSheetPending | kSheetBreak, false},  // the middle of a 4-up sheet
      {4, kSheetPending | kSheetBreak, false},               // a sheet boundary that does not end the sheet
      {4, kSheetEnds | kSheetPending | kSheetBreak, true},
  };
  for (const Case& c : cases) {
    Dm()->dmOrientation = DMORIENT_PORTRAIT;
    // One object serves all cases, so the sheet fields go back to portrait here and no case
    // inherits an orientation adopted before it.
    fs.sheetOrientation = DMORIENT_PORTRAIT;
    fs.sheetPrintableWidth = portraitWidth;
    Dm()->dmOrientation = DMORIENT_LANDSCAPE;
    job.pageNumber = c.pageNumber;
    job.sheetFlags = c.flags;
    fs.PageSettingsChanged();
    EXPECT_EQ(fs.sheetOrientation, c.adopted ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT) << c.pageNumber;
    EXPECT_EQ(fs.sheetPrintableWidth == portraitWidth, !c.adopted) << c.pageNumber;
    // Adoption drops the pending and break bits and adds kSheetStarts. A refused change must leave
    // the flags exactly as they were.
    EXPECT_EQ(job.sheetFlags, c.adopted ? kSheetEnds | kSheetStarts : c.flags) << c.pageNumber;
  }
}

// Two separate conditions lead to the replacement: a large paper with output on the document's
// paper and a model that does not keep it, or the policy bit alone.
TEST_F(MainFeatureSetTest, LargeDocumentPapersMoveToTheA4Record) {
  int a4 = -1;
  // The output paper setting stores a record's position in the model's paper list, not its DMPAPER
  // code, so the position of A4 (code 9) is looked up first.
  for (int i = 0; i < pd.CountCapabilities(modelrec::kCatPaper) && a4 < 0; ++i)
    if (modelrec::Value(pd.FindCapability(modelrec::kCatPaper, static_cast<uint16_t>(i)), modelrec::Paper::Code) == 9)
      a4 = i;
  ASSERT_GE(a4, 0);
  constexpr uint16_t kOther = 0x55;
  // The marker must differ from the A4 position, or a kept setting would look like a replaced one.
  ASSERT_NE(kOther, a4);

  struct Case {
    int16_t paper;
    bool modelKeepsLargePapers, onDocumentPaper, policy;
    bool replaced;
  };
  const Case cases[] = {
      {8, false, true, false, true},    // A3
      {12, false, true, false, true},   // B4
      {266, false, true, false, true},  // wide A3
      {9, false, true, false, false},   // A4 itself
      {8, true, true, false, false},    // the model keeps A3 on A3
      {8, false, false, false, false},  // output paper chosen apart from the document's
      {8, true, false, true, true},     // the policy's paper restriction, whatever the model says
  };
  for (const Case& c : cases) {
    Dm()->dmPaperSize = c.paper;
    SetBitsOf(Model(), modelrec::Model::FlagsB, modelrec::ModelBit::LargePapers, c.modelKeepsLargePapers);
    SetBitsOf(Settings(), kPaperWord, SettingsBit::PrintSizeIsPaper, c.onDocumentPaper);
    SetBitsOf(Settings(), kPolicyFlags, 1u << 2, c.policy);
    // Written again for each case because a replacement overwrites it.
    WriteField(Settings(), kOutputPaper, kOther);
    fs.PageSettingsChanged();
    EXPECT_EQ(ReadField(Settings(), kOutputPaper), c.replaced ? a4 : kOther) << c.paper;
    // A replacement also ends "keep the paper size": the first A3 row asks for the document's
    // paper and still reads false.
    EXPECT_EQ(fs.keepPaperSize, c.onDocumentPaper && !c.replaced) << c.paper;
  }
}

TEST_F(MainFeatureSetTest, RasterModeCapturesEveryDrawingOperationAndTakesTheFolder) {
  fsdouble::TestBitmap surface;
  job.pageSurface = &surface;
  auto setFolder = [&](const char* text) {
    char* folder = reinterpret_cast<char*>(SetupRecord()) + SetupField::PageFileFolder.offset;
    // The copy below brings no terminator, so the zero fill supplies it and also removes the tail
    // of a longer earlier text.
    std::memset(folder, 0, SetupField::PageFileFolder.end() - SetupField::PageFileFolder.offset);
    std::memcpy(folder, text, std::strlen(text));
  };
  WriteField(SetupRecord(), SetupField::PdlMode, SetupPdlMode::RasterMode | SetupPdlMode::PageFiles);

  setFolder("C:\\Pages");
  fs.PageSettingsChanged();
  EXPECT_EQ(fs.captureMask, 0x1FF1u);
  EXPECT_TRUE(fs.deletePreviewPages);
  EXPECT_EQ(fs.pageSurface, &surface);
  EXPECT_STREQ(fs.previewFolder, "C:\\Pages\\");

  setFolder("D:\\Out\\");
  fs.PageSettingsChanged();
  // A backslash is added only where the text lacks one, so this folder does not end in two.
  EXPECT_STREQ(fs.previewFolder, "D:\\Out\\");

  setFolder("");
  fs.PageSettingsChanged();
  EXPECT_STREQ(fs.previewFolder, "D:\\Out\\") << "an empty folder text keeps the folder";

  // The longest folder text the setup data holds still fits with its backslash.
  std::string longest(39, 'x');
  setFolder(longest.c_str());
  fs.PageSettingsChanged();
  // 39 characters and the added backslash make 40, so previewFolder needs at least 41 bytes with
  // the terminator.
  EXPECT_EQ(std::string(fs.previewFolder), longest + "\\");

  // Without the PageFiles bit the delete flag must fall back to false, which shows that it follows
  // each DEVMODE and is not latched.
  WriteField(SetupRecord(), SetupField::PdlMode, SetupPdlMode::RasterMode);
  fs.PageSettingsChanged();
  EXPECT_FALSE(fs.deletePreviewPages);
}

TEST_F(MainFeatureSetTest, OutsideRasterModeThePageSurfaceDependsOnThePrinterLanguage) {
  fsdouble::TestBitmap surface;
  job.pageSurface = &surface;
  // Set beforehand so that the check in the loop proves a reset: the PageFiles bit without
  // RasterMode does not count.
  fs.deletePreviewPages = true;
  WriteField(SetupRecord(), SetupField::PdlMode, uint32_t{SetupPdlMode::PageFiles});
  for (uint8_t language : {0, 1, 2, 3, 4, 7, 11}) {
    WriteField(SetupRecord(), SetupField::PdlId, language);
    fs.PageSettingsChanged();
    EXPECT_EQ(fs.captureMask, 0u);
    EXPECT_FALSE(fs.deletePreviewPages);
    const bool surfaceUsed = language == PdlLanguage::PclXl || language == PdlLanguage::Pcl || language == PdlLanguage::Pcl5e || language == PdlLanguage::Zorbitalk;
    // The same object runs through all languages, so for the others the pointer must be cleared
    // and not merely left unset.
    EXPECT_EQ(fs.pageSurface, surfaceUsed ? &surface : nullptr) << int(language);
  }
}

TEST_F(MainFeatureSetTest, LongPaperIsMeasuredInPortraitAndKeepsTheDocumentsOrientation) {
  Dm()->dmOrientation = DMORIENT_PORTRAIT;
  int32_t portrait[2];
  ASSERT_TRUE(pd.GetPrintableSize(portrait, 0));
  Dm()->dmOrientation = DMORIENT_LANDSCAPE;
  int32_t landscape[2];
  ASSERT_TRUE(pd.GetPrintableSize(landscape, 0));
  // If both widths were equal, the checks below could not tell which orientation was measured.
  ASSERT_NE(portrait[0], landscape[0]);

  WriteField(Settings(), SETTINGS_FIELD(LongPaperFlag), uint8_t{1});
  fs.PageSettingsChanged();
  // The job's orientation is taken once for the long paper pass; the second pass, with the flag
  // off, leaves the count at 1.
  EXPECT_EQ(job.orientationsTaken, 1);
  // Subtracting 1 undoes the extra unit in the right and bottom edges.
  EXPECT_EQ(fs.printableRect.right - fs.printableRect.left - 1, portrait[0]);
  EXPECT_EQ(fs.printableRect.bottom - fs.printableRect.top - 1, portrait[1]);
  EXPECT_EQ(Dm()->dmOrientation, DMORIENT_LANDSCAPE);

  WriteField(Settings(), SETTINGS_FIELD(LongPaperFlag), uint8_t{0});
  fs.PageSettingsChanged();
  EXPECT_EQ(job.orientationsTaken, 1);
  EXPECT_EQ(fs.printableRect.right - fs.printableRect.left - 1, landscape[0]);
}

// The PDL pointer is read from the job again with each DEVMODE, not only in Attach, so a job may
// exchange its PDL object between pages.
TEST_F(MainFeatureSetTest, ANewPdlObjectOfTheJobIsTaken) {
  fsdouble::RecordingPdl other;
  job.pdl = &other;
  fs.PageSettingsChanged();
  EXPECT_EQ(fs.pdl, &other);
}

// The lock rewrites the settings record itself: the same field that keeps 1200 without the lock
// reads 600 after the next call with it.
TEST_F(MainFeatureSetTest, TheSecurityLockIsEnforcedOnEveryAppliedDevMode) {
  WriteField(Settings(), SETTINGS_FIELD(ResolutionX), uint32_t{1200});
  fs.PageSettingsChanged();
  EXPECT_EQ(ReadField(Settings(), SETTINGS_FIELD(ResolutionX)), 1200u) << "no lock";
  SetBitsOf(SetupRecord(), SetupField::UiFlags, SetupUiFlag::LockSecurityEnable, true);
  fs.PageSettingsChanged();
  EXPECT_EQ(ReadField(Settings(), SETTINGS_FIELD(ResolutionX)), 600u);
}

}  // namespace
