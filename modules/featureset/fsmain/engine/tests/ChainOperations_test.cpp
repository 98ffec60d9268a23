// The chain operations of the main feature set on a printer of a sample model, with the
// rendering library's print job and recording doubles of the PDL module, the render filter
// and the poster and security members: documents, pages and sheets, the empty-page mark,
// poster clipping, raster routing, the settings locks at StartDoc and the sheet flush.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChainDoubles.h"
#include "FsMainFixture.h"
#include "controlsets/MainControlSets.h"
#include "engine/MainFeatureSet.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"

namespace {

using chaintest::Call;
using Names = std::vector<std::string>;


class ChainOps : public FsMainPrinter {
 protected:
  void SetUp() override {
    FsMainPrinter::SetUp();
    ASSERT_EQ(collection.PreparePrivateBlock(&pd), &collection);
    settings = reinterpret_cast<DriverSettingsFields*>(pd.FindDevModeRecord(1, 0));
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(reinterpret_cast<void*>(pd.GetDriverSettings()), reinterpret_cast<void*>(settings));
    ASSERT_NE(pd.GetSetupData(), nullptr);
    settings->NupPages = 1;
    settings->SettingFlags &= ~(SettingsBit::MarkEmptyPages | SettingsBit::PosterOn);
    job = std::make_unique<chaintest::ChainJob>(&pd);
    job->pdl = &pdl;
    job->filter = &filter;
    fs.Attach(job.get());
    job->member = &fs;
    // As the job does when it starts the document: the sheet ends and starts, and the member
    // reads the DEVMODE's settings (adopting the sheet's orientation and printable size).
    SheetFlags() = kSheetEnds | kSheetStarts;
    fs.PageSettingsChanged();
    ASSERT_EQ(fs.devMode, pd.GetDevMode());
  }

  uint32_t& SheetFlags() { return *job->GetSheetFlags(); }

  // One logical page as the job plays it: the job marks the coming page as starting and
  // ending a sheet, then calls the member's phases; draw runs between start and end.
  void PlayPage(const std::function<void()>& draw = {}, uint64_t descriptor = 0) {
    SheetFlags() |= kSheetEnds | kSheetStarts;
    fs.StartPage(0, descriptor);
    fs.StartPage(1, descriptor);
    if (draw) draw();
    fs.EndPage(0, 0);
    fs.EndPage(1, 0);
  }
  void FillSomething() {
    RECTL rect = {10, 10, 20, 20};
    FillRectsOp op = {};
    op.bounds = rect;
    op.rects = &rect;
    op.count = 1;
    fs.FillRects(1, &op);
  }
  // The names the PDL module received, from the first call named from on.
  Names PdlFrom(const std::string& from) {
    Names all = pdl.Names();
    auto it = std::find(all.begin(), all.end(), from);
    return Names(it, all.end());
  }

  CMainControlSets collection{nullptr};
  DriverSettingsFields* settings = nullptr;
  chaintest::RecordingPdl pdl;
  fsdouble::RecordingRenderFilter filter;
  chaintest::PosterDouble poster;
  chaintest::SecurityDouble security;
  std::unique_ptr<chaintest::ChainJob> job;
  CMainFeatureSet fs;
};

TEST_F(ChainOps, StartDocStartsThePdlDocumentOnlyWithPdlAndRenderFilter) {
  struct Case {
    bool withPdl, withFilter;
    Names expected;
  } cases[] = {
      {true, true, {"InitSecurity", "StartDoc"}},
      {true, false, {}},
      {false, true, {}},
  };
  for (const Case& c : cases) {
    pdl.calls.clear();
    job->pdl = c.withPdl ? &pdl : nullptr;
    job->filter = c.withFilter ? &filter : nullptr;
    fs.StartDoc(1);
    EXPECT_EQ(pdl.Names(), c.expected) << c.withPdl << c.withFilter;
  }
  // Phase 0 takes the job's objects again but starts nothing in the PDL module.
  job->pdl = &pdl;
  job->filter = &filter;
  pdl.calls.clear();
  fs.StartDoc(0);
  EXPECT_TRUE(pdl.calls.empty());
  EXPECT_EQ(fs.pdl, &pdl);
}

TEST_F(ChainOps, BlackAndWhiteLockIsLiftedOnlyByTheAdministrator) {
  struct Case {
    bool lock;
    uint16_t mode;
    uint8_t releaseByte;  // what the application wrote into its DEVMODE
    uint16_t expectedMode;
  } cases[] = {
      {true, 3, 0, 2},
      {true, 3, 1, 2},   // the DEVMODE's release byte does not lift the lock
      {true, 1, 1, 2},
      {false, 3, 1, 3},
      {false, 3, 0, 3},
      {true, 2, 0, 2},
  };
  SetupData* setup = pd.GetSetupData();
  const uint32_t ui = ReadField(setup, SetupField::UiFlags) & ~(SetupUiFlag::MonochromeLock | SetupUiFlag::LockSecurityEnable);
  for (const Case& c : cases) {
    WriteField(setup, SetupField::UiFlags, c.lock ? ui | SetupUiFlag::MonochromeLock : ui);
    settings->ColorMode = static_cast<uint16_t>((settings->ColorMode & ~7) | c.mode);
    WriteField(settings, kSettingsColourLockLifted, c.releaseByte);
    fs.StartDoc(1);
    EXPECT_EQ(settings->ColorMode & 7, c.expectedMode) << c.lock << " " << c.mode << " " << int(c.releaseByte);
  }
}

// The duplex lock holds duplex on wherever the printer has a duplex unit of its own, whatever
// the job's DEVMODE asks; the binding stays the DEVMODE's edge, else the one remembered.
TEST_F(ChainOps, DuplexLockHoldsDuplexOnWhereTheUnitIsInstalled) {
  struct Case {
    const char* what;
    bool lock, unit, manualModel;
    uint16_t flags, edge, remembered;
    uint16_t expectedOn, expectedEdge;
    int16_t expectedDm;
  } cases[] = {
      {"one-sided asked", true, true, false, 0, 0, 0, 1, settingsbit::BindingLongEdge, DMDUP_VERTICAL},
      {"the short edge asked stays", true, true, false, SettingsBit::DuplexOn.mask | SettingsBit::DuplexApplies.mask,
       settingsbit::BindingShortEdge, 0, 1, settingsbit::BindingShortEdge, DMDUP_HORIZONTAL},
      {"the remembered edge", true, true, false, 0, 0, settingsbit::BindingShortEdge, 1, settingsbit::BindingShortEdge,
       DMDUP_HORIZONTAL},
      {"no unit installed", true, false, false, 0, 0, 0, 0, 0, DMDUP_SIMPLEX},
      {"a manual duplex is the user's", true, true, true, 0, 0, 0, 0, 0, DMDUP_SIMPLEX},
      {"no lock", false, true, false, 0, 0, 0, 0, 0, DMDUP_SIMPLEX},
  };
  SetupData* setup = pd.GetSetupData();
  ModelRecord* model = pd.GetModelInfo();
  const uint32_t ui = ReadField(setup, SetupField::UiFlags) & ~SetupUiFlag::LockDuplex.mask;
  const uint32_t flags = ReadField(setup, SetupField::Flags) & ~SetupFlag::DeviceFlag.mask;
  const uint32_t flagsC = modelrec::Value(model, modelrec::Model::FlagsC) & ~modelrec::ModelBit::ManualDuplex.mask;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteField(setup, SetupField::UiFlags, c.lock ? ui | SetupUiFlag::LockDuplex.mask : ui);
    WriteField(setup, SetupField::Flags, c.unit ? flags | SetupFlag::DeviceFlag.mask : flags);
    WriteField(model, modelrec::Model::FlagsC, c.manualModel ? flagsC | modelrec::ModelBit::ManualDuplex.mask : flagsC);
    pd.GetDevMode()->dmDuplex = c.flags ? (c.edge == settingsbit::BindingShortEdge ? DMDUP_HORIZONTAL : DMDUP_VERTICAL)
                                        : DMDUP_SIMPLEX;
    WriteField(settings, SETTINGS_FIELD(DuplexFlags), c.flags);
    WriteField(settings, SETTINGS_FIELD(DuplexBinding), c.edge);
    WriteField(settings, kSettingsSavedDuplexBinding, c.remembered);
    fs.PageSettingsChanged();
    const uint16_t duplex = ReadField(settings, SETTINGS_FIELD(DuplexFlags));
    EXPECT_EQ(duplex & SettingsBit::DuplexOn.mask, c.expectedOn);
    EXPECT_EQ((duplex & SettingsBit::DuplexApplies.mask) != 0, c.expectedOn != 0);
    if (c.expectedOn) {
      EXPECT_EQ(ReadField(settings, SETTINGS_FIELD(DuplexBinding)) & settingsbit::DuplexBindingEdge, c.expectedEdge);
    }
    EXPECT_EQ(pd.GetDevMode()->dmDuplex, c.expectedDm);
  }
}

// A DEVMODE the job takes between pages (an application's ResetDC) asks for colour in vain.
TEST_F(ChainOps, BlackAndWhiteLockHoldsForADevModeTakenBetweenPages) {
  SetupData* setup = pd.GetSetupData();
  for (const bool lock : {true, false}) {
    const uint32_t ui = ReadField(setup, SetupField::UiFlags) & ~SetupUiFlag::MonochromeLock.mask;
    WriteField(setup, SetupField::UiFlags, lock ? ui | SetupUiFlag::MonochromeLock.mask : ui);
    fs.StartDoc(1);
    PlayPage();
    settings->ColorMode = static_cast<uint16_t>((settings->ColorMode & ~7) | 3);
    fs.PageSettingsChanged();
    EXPECT_EQ(settings->ColorMode & 7, lock ? 2 : 3) << lock;
  }
}

TEST_F(ChainOps, EndDocClearsTheReleaseByteAndAppliesTheDevModeAgain) {
  fs.StartDoc(1);
  WriteField(settings, kSettingsColourLockLifted, 1);
  fs.EndDoc(0);
  EXPECT_EQ(ReadField(settings, kSettingsColourLockLifted), 0);
  EXPECT_EQ(job->applied, 1);
  // Without a PDL object the release still ends with the document.
  job->pdl = nullptr;
  fs.StartDoc(1);
  WriteField(settings, kSettingsColourLockLifted, 1);
  fs.EndDoc(1);
  EXPECT_EQ(ReadField(settings, kSettingsColourLockLifted), 0);
  EXPECT_EQ(job->applied, 2);
}

class UserBoxValues : public ChainOps {
 protected:
  void SetUp() override {
    ChainOps::SetUp();
    key = u"Software\\Zembria Orlo\\";
    key += reinterpret_cast<const char16_t*>(pd.GetRegistryPrinterName());
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, W(key.c_str()), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hkey, nullptr),
        ERROR_SUCCESS);
    std::strcpy(settings->UserBoxPassword, "before");
    settings->UserBoxNumber = 3;
  }
  void TearDown() override {
    RegCloseKey(hkey);
    ChainOps::TearDown();
  }
  static const WCHAR* W(const char16_t* text) { return reinterpret_cast<const WCHAR*>(text); }
  void SetBinary(const char16_t* name, const void* data, DWORD size) {
    ASSERT_EQ(RegSetValueExW(hkey, W(name), 0, REG_BINARY, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  }
  bool Present(const char16_t* name) {
    DWORD size = 0;
    return RegQueryValueExW(hkey, W(name), nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
  }

  std::u16string key;
  HKEY hkey = nullptr;
};

TEST_F(UserBoxValues, AreTakenOnceIntoTheSettings) {
  const char16_t password[] = u"S\u0165cret7";  // no terminator is stored; the 0x165 narrows to 0x65
  SetBinary(u"QvBoxPassword", password, sizeof password - sizeof(char16_t));
  const DWORD number = 0x10007;
  ASSERT_EQ(RegSetValueExW(hkey, W(u"QvBoxNumber"), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
            ERROR_SUCCESS);
  fs.StartDoc(1);
  EXPECT_STREQ(settings->UserBoxPassword, "Secret7");
  EXPECT_EQ(settings->UserBoxNumber, 7);
  EXPECT_FALSE(Present(u"QvBoxPassword"));
  EXPECT_FALSE(Present(u"QvBoxNumber"));

  // Taken: the next document keeps what the settings hold.
  std::strcpy(settings->UserBoxPassword, "kept");
  fs.StartDoc(1);
  EXPECT_STREQ(settings->UserBoxPassword, "kept");
  EXPECT_EQ(settings->UserBoxNumber, 7);
}

TEST_F(UserBoxValues, ATooLongPasswordIsDeletedAndLeavesNone) {
  std::vector<char16_t> text(200, u'x');
  SetBinary(u"QvBoxPassword", text.data(), static_cast<DWORD>(text.size() * sizeof(char16_t)));
  fs.StartDoc(1);
  EXPECT_STREQ(settings->UserBoxPassword, "");
  EXPECT_EQ(settings->UserBoxNumber, 3);
  EXPECT_FALSE(Present(u"QvBoxPassword"));
}

TEST_F(UserBoxValues, APasswordFillingTheBufferIsCutToTheField) {
  std::vector<char16_t> text(130, u'p');
  SetBinary(u"QvBoxPassword", text.data(), static_cast<DWORD>(text.size() * sizeof(char16_t)));
  fs.StartDoc(1);
  EXPECT_EQ(std::string(settings->UserBoxPassword), std::string(32, 'p'));
}

TEST_F(ChainOps, FourPagesPerSheetFillTheCellsAndEndDocFinishesThePendingSheet) {
  settings->NupPages = 4;
  fs.StartDoc(1);
  std::vector<int> cells;
  std::vector<bool> pendingAfter;
  for (int page = 0; page < 6; ++page) {
    PlayPage([&] {
      cells.push_back(fs.cellIndex);
      FillSomething();
    });
    pendingAfter.push_back((SheetFlags() & kSheetPending) != 0);
  }
  EXPECT_EQ(cells, (std::vector<int>{0, 1, 2, 3, 0, 1}));
  EXPECT_EQ(pendingAfter, (std::vector<bool>{true, true, true, false, true, true}));
  EXPECT_EQ(fs.pageCounter, 7);
  EXPECT_EQ(fs.cellIndex, 2);
  EXPECT_EQ(pdl.Count("EndPage", 0), 6);
  EXPECT_EQ(pdl.Count("EndPage", 1), 6);
  EXPECT_EQ(fs.previewPageNumber, 2);  // the full sheet went out

  pdl.calls.clear();
  fs.EndDoc(0);
  EXPECT_TRUE(pdl.calls.empty());
  fs.EndDoc(1);
  EXPECT_EQ(pdl.Names(), (Names{"security 1", "EndDoc"}));
  EXPECT_EQ(SheetFlags() & kSheetPending, 0u);
  EXPECT_EQ(fs.previewPageNumber, 3);
}

TEST_F(ChainOps, PagesAreBracketedByThePlugInNotices) {
  fs.StartDoc(1);
  pdl.calls.clear();
  PlayPage([&] { FillSomething(); });
  EXPECT_EQ(pdl.Names(), (Names{"StartPage", "watermark 1", "security 0", "FillRects", "EndPage", "watermark 2",
                                "security 1", "EndPage"}));
  std::vector<int> endPhases;
  for (const Call& c : pdl.calls)
    if (c.name == "EndPage") endPhases.push_back(c.phase);
  EXPECT_EQ(endPhases, (std::vector<int>{0, 1}));
}

TEST_F(ChainOps, EndPageClearsTheTurnedBitOfThePageTransform) {
  fs.StartDoc(1);
  // The page engine writes the transform at the start of the page; a turned, scaled page.
  PlayPage([&] { job->GetPageState()->flags = kPageTransformScale | kPageTransformQuarterTurn; });
  EXPECT_EQ(job->GetPageState()->flags, kPageTransformScale);
}

TEST_F(ChainOps, AnEmptyPageIsMarkedWithAWhitePaintOnlyWithTheSetting) {
  for (bool mark : {true, false}) {
    settings->SettingFlags = mark ? settings->SettingFlags | SettingsBit::MarkEmptyPages
                                  : settings->SettingFlags & ~SettingsBit::MarkEmptyPages;
    fs.StartDoc(1);
    pdl.calls.clear();
    PlayPage();
    if (mark) {
      EXPECT_EQ(PdlFrom("watermark 2"), (Names{"watermark 2", "Paint", "security 1", "EndPage"}));
      const Call* paint = pdl.Last("Paint");
      ASSERT_NE(paint, nullptr);
      EXPECT_EQ(paint->bounds, "0,0,2,2");
      EXPECT_EQ(paint->clip, "0,0,2,2");
      EXPECT_EQ(pdl.paintFore, 0xFFFFFFu);
      EXPECT_EQ(pdl.paintBack, 0xFFFFFFu);
      EXPECT_EQ(pdl.paintLog.lbStyle, static_cast<UINT>(BS_SOLID));
      EXPECT_EQ(pdl.paintLog.lbColor, 0xFFFFFFu);
      EXPECT_EQ(pdl.paintMix, 13u);
      EXPECT_EQ(pdl.paintTarget, fs.pageSurface);
    } else {
      EXPECT_EQ(pdl.Count("Paint"), 0);
      EXPECT_EQ(PdlFrom("watermark 2"), (Names{"watermark 2", "security 1", "EndPage"}));
    }
  }
}

TEST_F(ChainOps, AFinalPageWithoutContentDoesNotEndItsSheet) {
  fs.StartDoc(1);
  PlayPage({}, StartPageValue(1, kPageLast));
  EXPECT_EQ(SheetFlags() & (kSheetEnds | kSheetPending), 0u);
  EXPECT_TRUE(fs.lastPageFlag);
  // A final page with content ends it.
  PlayPage([&] { FillSomething(); }, StartPageValue(2, kPageLast));
  EXPECT_NE(SheetFlags() & kSheetEnds, 0u);
}

class PosterClipping : public ChainOps {
 protected:
  void SetUp() override {
    ChainOps::SetUp();
    settings->SettingFlags |= SettingsBit::PosterOn;
    job->poster = &poster;
    fs.StartDoc(1);
    ASSERT_EQ(fs.poster, &poster);
    pdl.calls.clear();
  }
  template <class Op>
  Op WithBounds(RECTL bounds) {
    Op op = {};
    op.bounds = bounds;
    return op;
  }
  // Draws a record of the operation with the given bounds and nothing else.
  template <class Op>
  std::function<void(RECTL)> Drawer(int (CMainFeatureSet::*operation)(int, Op*)) {
    return [this, operation](RECTL bounds) {
      Op op = WithBounds<Op>(bounds);
      (fs.*operation)(1, &op);
    };
  }
};

TEST_F(PosterClipping, BoundsMeetTheTileThePosterWayOrTheWin32Way) {
  const RECTL outside = {100, 100, 200, 200};
  const RECTL across = {500, 500, 1500, 1500};
  const std::string tile = "1000,1000,3000,4000";  // the poster's answer for disjoint bounds
  struct Case {
    const char* op;
    RECTL bounds;
    std::string expected;
    std::function<void(RECTL)> draw;
  } cases[] = {
      {"FillPath", outside, "0,0,0,0", Drawer(&CMainFeatureSet::FillPath)},
      {"StrokePath", outside, "0,0,0,0", Drawer(&CMainFeatureSet::StrokePath)},
      {"StrokeAndFillPath", outside, "0,0,0,0", Drawer(&CMainFeatureSet::StrokeAndFillPath)},
      {"FillRects", outside, tile, Drawer(&CMainFeatureSet::FillRects)},
      {"TextOut", outside, tile, Drawer(&CMainFeatureSet::TextOut)},
      {"Paint", outside, tile, Drawer(&CMainFeatureSet::Paint)},
      {"Polyline", outside, tile, Drawer(&CMainFeatureSet::Polyline)},
      {"FillRegion", outside, tile, Drawer(&CMainFeatureSet::FillRegion)},
      {"FillPath", across, "1000,1000,1500,1500", Drawer(&CMainFeatureSet::FillPath)},
      {"FillRects", across, "1000,1000,1500,1500", Drawer(&CMainFeatureSet::FillRects)},
  };
  for (const Case& c : cases) {
    pdl.calls.clear();
    c.draw(c.bounds);
    ASSERT_EQ(pdl.calls.size(), 1u) << c.op;
    EXPECT_EQ(pdl.calls[0].name, c.op);
    EXPECT_EQ(pdl.calls[0].bounds, c.expected) << c.op << " " << chaintest::Box(c.bounds);
  }
}

TEST_F(PosterClipping, TheSecurityPackageScalesTheTile) {
  job->security = &security;
  fs.StartDoc(1);
  auto op = WithBounds<FillPathOp>({0, 0, 5000, 5000});
  fs.FillPath(1, &op);
  EXPECT_EQ(pdl.Last("FillPath")->bounds, "500,500,1500,2000");
}

TEST_F(PosterClipping, ARecordWithoutRegionBorrowsOneOfTheTileForTheCall) {
  StretchBltOp stretch = {};
  fs.StretchBlt(1, &stretch);
  EXPECT_EQ(pdl.Last("StretchBlt")->clip, "1000,1000,3000,4000");
  EXPECT_EQ(stretch.clip, nullptr);

  BitBltOp blit = {};
  fs.BitBlt(1, &blit);
  EXPECT_EQ(pdl.Last("BitBlt")->clip, "1000,1000,3000,4000");
  EXPECT_EQ(blit.clip, nullptr);

  // Paint, FillRects and FillRegion keep their regions as they are.
  PaintOp paint = {};
  fs.Paint(1, &paint);
  EXPECT_EQ(pdl.Last("Paint")->clip, "-");
}

TEST_F(PosterClipping, AnExistingRegionIsClippedToTheTileAndStays) {
  std::unique_ptr<CApiObjRegion> region(job->CreateRegion(false));
  ASSERT_NE(region, nullptr);
  const RECT box = {0, 0, 2000, 2000};
  region->SetRects(&box, 0, nullptr);
  StretchBltOp stretch = {};
  stretch.clip = region.get();
  fs.StretchBlt(1, &stretch);
  EXPECT_EQ(pdl.Last("StretchBlt")->clip, "1000,1000,2000,2000");
  EXPECT_EQ(stretch.clip, region.get());
}

TEST_F(PosterClipping, NothingIsClippedWhenThePosterIsOff) {
  for (bool settingOn : {true, false}) {
    settings->SettingFlags = settingOn ? settings->SettingFlags | SettingsBit::PosterOn : settings->SettingFlags & ~SettingsBit::PosterOn;
    poster.on = !settingOn;
    auto op = WithBounds<FillPathOp>({100, 100, 200, 200});
    fs.FillPath(1, &op);
    EXPECT_EQ(pdl.Last("FillPath")->bounds, "100,100,200,200");
    EXPECT_EQ(pdl.Last("FillPath")->clip, "-");
  }
}

TEST_F(PosterClipping, StartPageTellsThePosterAndTheSecurityPackageTheCell) {
  job->security = &security;
  settings->NupPages = 4;
  fs.StartDoc(1);
  const int layoutCalls = poster.layoutCalls;
  fs.devMode->dmOrientation = 2;
  SheetFlags() = (SheetFlags() & ~kSheetOrientationMask) | (1u << kSheetOrientationShift) | kSheetEnds | kSheetStarts;
  fs.StartPage(0, 0);
  EXPECT_EQ((SheetFlags() & kSheetOrientationMask) >> kSheetOrientationShift, 2u);
  EXPECT_EQ(poster.layoutCalls, layoutCalls + 2);
  // The cell the page engine placed the first page in: a landscape quarter of the sheet.
  const std::string cell = chaintest::Box(fs.cellRect);
  EXPECT_GT(fs.cellRect.right - fs.cellRect.left, fs.cellRect.bottom - fs.cellRect.top);
  EXPECT_EQ(poster.calls, (Names{"ComputeTileFrame nup " + cell, "ComputeScale nup " + cell,
                                 "SetTileOrigin nup " + cell}));
  EXPECT_EQ(security.calls, (Names{"StartPage 1", "Embed nup first " + cell}));
}

class RasterMode : public ChainOps {
 protected:
  void SetUp() override {
    ChainOps::SetUp();
    fs.StartDoc(1);
    fs.captureMask = kCaptureAll;
    pdl.calls.clear();
  }
};

TEST_F(RasterMode, DrawingGoesToTheRenderFilterAndNothingToThePdl) {
  TextOutOp text = {};
  StretchBltOp stretch = {};
  BitBltOp blit = {};
  PaintOp paint = {};
  PolylineOp line = {};
  FillRectsOp rects = {};
  FillPathOp fill = {};
  StrokePathOp stroke = {};
  StrokeAndFillPathOp both = {};
  FillRegionOp region = {};
  fs.TextOut(1, &text);
  fs.StretchBlt(1, &stretch);
  fs.BitBlt(1, &blit);
  fs.Paint(1, &paint);
  fs.Polyline(1, &line);
  fs.FillRects(1, &rects);
  fs.FillPath(1, &fill);
  fs.StrokePath(1, &stroke);
  fs.StrokeAndFillPath(1, &both);
  fs.FillRegion(1, &region);
  EXPECT_EQ(filter.calls, (Names{"TextOut", "StretchBlt 0", "BitBlt 0", "Paint", "Polyline", "FillRects", "FillPath",
                                 "StrokePath", "StrokeAndFillPath", "FillRegion"}));
  EXPECT_TRUE(pdl.calls.empty());
  EXPECT_TRUE(fs.pageHasContent);
}

TEST_F(RasterMode, OnlyTheOperationsWithTheirBitSetAreCaptured) {
  fs.captureMask = kCaptureTextOut;  // as the print preview sets it
  TextOutOp text = {};
  PaintOp paint = {};
  fs.TextOut(1, &text);
  fs.Paint(1, &paint);
  EXPECT_EQ(filter.calls, (Names{"TextOut"}));
  EXPECT_EQ(pdl.Names(), (Names{"Paint"}));
}

TEST_F(RasterMode, PassThroughAndFontDownloadsAreDroppedWithoutContent) {
  PassThroughOp pass = {};
  DownloadFontOp font = {};
  fs.PassThrough(1, &pass);
  fs.DownloadFont(1, &font);
  EXPECT_TRUE(pdl.calls.empty());
  EXPECT_FALSE(fs.pageHasContent);

  fs.captureMask = 0;
  fs.PassThrough(1, &pass);
  fs.DownloadFont(1, &font);
  EXPECT_EQ(pdl.Names(), (Names{"PassThrough", "DownloadFont"}));
  EXPECT_TRUE(fs.pageHasContent);
}

TEST_F(RasterMode, BrushDescriptionsSurviveTheFilter) {
  std::unique_ptr<CApiObjBrush> foreground(job->CreateBrush(false));
  std::unique_ptr<CApiObjBrush> opaque(job->CreateBrush(false));
  ASSERT_NE(foreground, nullptr);
  ASSERT_NE(opaque, nullptr);
  *foreground->GetLogBrush() = LOGBRUSH{BS_SOLID, 0x00FF00, 0};
  *opaque->GetLogBrush() = LOGBRUSH{BS_HATCHED, 0x0000FF, 3};
  TextOutOp text = {};
  text.foregroundBrush = foreground.get();
  text.opaqueBrush = opaque.get();
  fs.TextOut(1, &text);
  FillPathOp fill = {};
  fill.brush = opaque.get();
  fs.FillPath(1, &fill);
  ASSERT_EQ(filter.calls, (Names{"TextOut", "FillPath"}));
  EXPECT_EQ(foreground->GetLogBrush()->lbColor, 0x00FF00u);
  EXPECT_EQ(foreground->GetLogBrush()->lbStyle, static_cast<UINT>(BS_SOLID));
  EXPECT_EQ(opaque->GetLogBrush()->lbColor, 0x0000FFu);
  EXPECT_EQ(opaque->GetLogBrush()->lbHatch, 3u);
}

TEST_F(RasterMode, TheEmptyPageMarkIsDrawnIntoThePageBitmap) {
  settings->SettingFlags |= SettingsBit::MarkEmptyPages;
  PlayPage();
  EXPECT_EQ(filter.calls, (Names{"Paint"}));
  EXPECT_EQ(pdl.Count("Paint"), 0);
}

TEST_F(RasterMode, PagesAreOutputEvenWithoutDrawing) {
  PlayPage();
  EXPECT_EQ(fs.previewPageNumber, 2);
  EXPECT_EQ(pdl.Count("EndPage", 1), 1);
}

// The job's own page surface over pages of a PCL XL printer: without raster mode the PDL
// module draws the page and the surface never gets pixels (a 5100 x 6600 page of 8 bits would
// cost 33 MB a page to make and clear) unless a blit reads it as its source, which finds a
// white page; in raster mode every page starts white, also after a page drawn black into the
// same surface.
TEST_F(ChainOps, ThePageSurfaceGetsPixelsOnlyWhenThePageIsDrawnIntoIt) {
  WriteField(pd.GetSetupData(), SetupField::PdlId, uint8_t{PdlLanguage::PclXl});
  fs.StartDoc(1);
  for (const bool raster : {false, true}) {
    SCOPED_TRACE(raster ? "raster mode" : "PDL drawing");
    // As the job makes it for a DEVMODE: an object with the page's header and no pixels.
    static_cast<void>(job->GetBitmapObject(-1));
    CApiObjBitmap* surface = job->GetPageSurface();
    ASSERT_NE(surface, nullptr);
    BITMAPINFOHEADER* h = surface->GetInfoHeader();
    h->biWidth = 400;
    h->biHeight = 300;
    h->biPlanes = 1;
    h->biBitCount = 8;
    h->biCompression = BI_RGB;
    fs.PageSettingsChanged();
    ASSERT_EQ(fs.pageSurface, surface);
    fs.captureMask = raster ? uint32_t{kCaptureAll} : 0u;
    for (int page = 0; page < 2; ++page) {
      std::vector<uint8_t> atStart;
      PlayPage([&] {
        if (BYTE* bits = surface->GetBits()) {
          atStart.assign(bits, bits + h->biSizeImage);
          std::memset(bits, 0, h->biSizeImage);  // as a page drawn black
        }
        FillSomething();
      });
      if (!raster) {
        EXPECT_EQ(surface->GetBits(), nullptr) << "page " << page;
        continue;
      }
      ASSERT_EQ(atStart.size(), size_t{400} * 300) << "page " << page;
      EXPECT_EQ(std::count(atStart.begin(), atStart.end(), uint8_t{0xFF}), static_cast<ptrdiff_t>(atStart.size()))
          << "page " << page;
    }
    if (raster) continue;
    // A blit that reads the page as its source finds it white.
    BitBltOp copy{};
    copy.target = surface;
    copy.source = surface;
    copy.targetWidth = copy.targetHeight = 10;
    copy.foregroundRop = SRCCOPY;
    fs.BitBlt(1, &copy);
    ASSERT_NE(surface->GetBits(), nullptr);
    EXPECT_EQ(std::count(surface->GetBits(), surface->GetBits() + h->biSizeImage, uint8_t{0xFF}),
              static_cast<ptrdiff_t>(h->biSizeImage));
  }
}

// In raster mode the security package draws through the render filter into the page bitmap,
// so its page-end notice comes once, before the finished sheet goes out as blits: when the sheet
// ends with its page, when it is left pending to the end of the document, and when it is flushed.
TEST_F(ChainOps, InRasterModeTheSecurityNoticeComesBeforeTheSheetGoesOut) {
  SetupData* setup = pd.GetSetupData();
  WriteField(setup, SetupField::PdlMode, ReadField(setup, SetupField::PdlMode) | SetupPdlMode::RasterMode.mask);
  struct Case {
    const char* what;
    uint16_t pagesPerSheet;
    std::function<void()> endSheet;
  } cases[] = {
      {"sheet ends with its page", 1, [&] { PlayPage([&] { FillSomething(); }); }},
      {"sheet pending at the end of the document", 4, [&] { fs.EndDoc(1); }},
      {"sheet flushed", 4, [&] { EXPECT_TRUE(fs.FlushSheet(true)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings->NupPages = c.pagesPerSheet;
    // A document of its own, started as the job starts one.
    SheetFlags() = kSheetEnds | kSheetStarts;
    fs.cellIndex = 0;
    fs.StartDoc(1);
    static_cast<void>(job->GetBitmapObject(-1));
    BITMAPINFOHEADER* h = job->GetPageSurface()->GetInfoHeader();
    h->biWidth = 40;
    h->biHeight = 30;
    h->biPlanes = 1;
    h->biBitCount = 8;
    h->biCompression = BI_RGB;
    fs.PageSettingsChanged();
    ASSERT_NE(fs.captureMask, 0u);
    ASSERT_NE(fs.pageSurface, nullptr);
    if (c.pagesPerSheet > 1) PlayPage([&] { FillSomething(); });  // the first cell of a sheet
    pdl.calls.clear();
    c.endSheet();
    const Names names = pdl.Names();
    const auto notice = std::find(names.begin(), names.end(), "security 1");
    const auto blit = std::find(names.begin(), names.end(), "BitBlt");
    ASSERT_NE(blit, names.end()) << "the sheet went out";
    EXPECT_LT(notice, blit);
    EXPECT_EQ(std::count(names.begin(), names.end(), "security 1"), 1);
  }
}

// A document that ends in a partly filled sheet leaves the next document on the same job to
// start a sheet of its own.
TEST_F(ChainOps, TheNextDocumentStartsOnASheetOfItsOwn) {
  settings->NupPages = 4;
  fs.StartDoc(1);
  PlayPage([&] { FillSomething(); });
  ASSERT_EQ(fs.cellIndex, 1);
  fs.EndDoc(1);
  fs.StartDoc(1);
  EXPECT_EQ(fs.cellIndex, 0);
}

TEST_F(ChainOps, DrawingOutsidePhaseOneDrawsNothingButMarksThePage) {
  fs.StartDoc(1);
  pdl.calls.clear();
  PaintOp paint = {};
  fs.Paint(0, &paint);
  fs.Paint(2, &paint);
  EXPECT_TRUE(pdl.calls.empty());
  EXPECT_TRUE(fs.pageHasContent);
}

TEST_F(ChainOps, FlushSheetEndsOnlyAPartlyFilledSheet) {
  settings->NupPages = 4;
  fs.StartDoc(1);
  PlayPage([&] { FillSomething(); });
  PlayPage([&] { FillSomething(); });
  ASSERT_EQ(fs.cellIndex, 2);
  SheetFlags() |= kSheetBreak;
  pdl.calls.clear();
  const int page = fs.previewPageNumber;

  EXPECT_TRUE(fs.FlushSheet(true));
  EXPECT_EQ(pdl.Names(), (Names{"security 1", "EndPage"}));
  EXPECT_EQ(pdl.Last("EndPage")->phase, 1);
  EXPECT_EQ(SheetFlags() & (kSheetEnds | kSheetStarts | kSheetBreak | kSheetPending), kSheetEnds | kSheetStarts);
  EXPECT_EQ(fs.previewPageNumber, page + 1);
  EXPECT_EQ(fs.cellIndex, 0);
  EXPECT_TRUE(fs.sheetFlushed);
  EXPECT_FALSE(fs.pageHasContent);

  // Nothing is left to end: at cell 0, or when the layout had one page per sheet.
  pdl.calls.clear();
  EXPECT_FALSE(fs.FlushSheet(true));
  fs.cellIndex = 2;
  EXPECT_FALSE(fs.FlushSheet(false));
  EXPECT_EQ(fs.cellIndex, 0);
  EXPECT_TRUE(pdl.calls.empty());

  // The next page clears the flushed mark.
  PlayPage();
  EXPECT_FALSE(fs.sheetFlushed);
}

TEST_F(ChainOps, ASheetFlushedWithoutContentIsNotFinishedAgainByEndDoc) {
  settings->NupPages = 4;
  fs.StartDoc(1);
  fs.captureMask = kCaptureAll;  // raster mode: a pending sheet would go out as a blank bitmap
  PlayPage();
  PlayPage();
  ASSERT_NE(SheetFlags() & kSheetPending, 0u);
  const int page = fs.previewPageNumber;
  EXPECT_TRUE(fs.FlushSheet(true));
  EXPECT_EQ(SheetFlags() & kSheetPending, 0u);
  pdl.calls.clear();
  fs.EndDoc(1);
  EXPECT_EQ(pdl.Names(), (Names{"EndDoc"}));
  EXPECT_EQ(fs.previewPageNumber, page);
}

TEST_F(ChainOps, PageFilesAreNumberedPerDocument) {
  settings->NupPages = 4;
  fs.previewPageNumber = 9;  // left by an earlier document
  fs.StartDoc(1);
  EXPECT_EQ(fs.previewPageNumber, 1);
  for (int page = 0; page < 6; ++page) PlayPage([&] { FillSomething(); });
  ASSERT_EQ(fs.previewPageNumber, 2);
  // The settings re-read at the end of the document do not make the pending sheet the
  // first page file again.
  fs.EndDoc(0);
  fs.EndDoc(1);
  EXPECT_EQ(fs.previewPageNumber, 3);
}

TEST_F(ChainOps, PageAndDocumentPhaseZeroRunThePageEngine) {
  settings->NupPages = 4;
  fs.StartDoc(1);
  pdl.calls.clear();
  SheetFlags() |= kSheetEnds | kSheetStarts;
  fs.StartPage(0, 0);
  // The engine placed the page in the first of four cells: scaled down, not ending the sheet.
  const PageTransform* transform = job->GetPageState();
  EXPECT_NE(transform->flags & kPageTransformScale, 0u);
  EXPECT_LT(transform->scale, 0.6f);
  EXPECT_EQ(SheetFlags() & (kSheetEnds | kSheetStarts), kSheetStarts);
  EXPECT_TRUE(pdl.calls.empty());

  fs.EndPage(0, 0);
  ASSERT_EQ(pdl.Names(), (Names{"EndPage"}));
  EXPECT_EQ(pdl.calls.back().phase, 0);
  // A requested sheet break is honoured by the engine itself; the PDL module is not told.
  pdl.calls.clear();
  SheetFlags() |= kSheetBreak;
  fs.EndPage(0, 0);
  EXPECT_TRUE(pdl.calls.empty());
  EXPECT_EQ(SheetFlags() & (kSheetEnds | kSheetStarts | kSheetBreak), kSheetEnds | kSheetStarts);

  SheetFlags() = (SheetFlags() & ~(kSheetEnds | kSheetStarts)) | kSheetBreak;
  fs.EndDoc(0);
  EXPECT_EQ(SheetFlags() & (kSheetEnds | kSheetStarts | kSheetBreak), kSheetEnds | kSheetStarts);
  EXPECT_TRUE(pdl.calls.empty());
}

// The PDL module's answers pass through the main feature set to the job: a failed document or
// page operation fails the job for good, a drawing the module did not make is only reported.
TEST_F(ChainOps, APdlFailureReachesTheJob) {
  struct Case {
    const char* failing;
    bool jobFails;
  } cases[] = {{"StartDoc", true}, {"StartPage", true}, {"EndPage", true}, {"EndDoc", true}, {"FillRects", false}};
  for (const Case& c : cases) {
    pdl.calls.clear();
    pdl.answers = {{c.failing, 1}};
    auto testJob = std::make_unique<chaintest::ChainJob>(&pd);
    testJob->pdl = &pdl;
    testJob->filter = &filter;
    auto* member = new CMainFeatureSet;  // the job's chain owns its members
    ASSERT_NE(testJob->GetFeatureSets()->InsertAt(member, 1, -1), 0);
    member->Attach(testJob.get());
    member->devMode = pd.GetDevMode();
    ASSERT_NE(testJob->BuildChainOrder(), nullptr);

    testJob->DispatchStartDoc(false);
    testJob->DispatchStartPage(0);
    RECTL rect = {10, 10, 20, 20};
    FillRectsOp op = {};
    op.bounds = rect;
    op.rects = &rect;
    op.count = 1;
    EXPECT_EQ(member->FillRects(1, &op), c.jobFails ? 0 : 1) << c.failing;
    testJob->DispatchFillRects(&op);
    testJob->DispatchEndPage(0);
    testJob->DispatchEndDoc();
    EXPECT_EQ(testJob->HasChainFailed(), c.jobFails) << c.failing;
    EXPECT_EQ(pdl.Count("EndDoc"), 1) << c.failing;
  }
  pdl.answers.clear();
}

// A document played through the job's own chain dispatch, with the main feature set as the
// chain's only member taking operations.
TEST_F(ChainOps, ADocumentThroughTheJobsChain) {
  settings->NupPages = 4;
  auto* member = new CMainFeatureSet;  // the job's chain owns its members
  ASSERT_NE(job->GetFeatureSets()->InsertAt(member, 1, -1), 0);
  member->Attach(job.get());
  member->devMode = pd.GetDevMode();
  ASSERT_NE(job->BuildChainOrder(), nullptr);

  job->DispatchStartDoc(false);
  std::vector<int> cells;
  for (int page = 1; page <= 6; ++page) {
    job->DispatchStartPage(0);
    cells.push_back(member->cellIndex);
    RECTL rect = {10, 10, 20, 20};
    FillRectsOp op = {};
    op.bounds = rect;
    op.rects = &rect;
    op.count = 1;
    job->DispatchFillRects(&op);
    job->DispatchEndPage(0);
  }
  EXPECT_EQ(cells, (std::vector<int>{0, 1, 2, 3, 0, 1}));
  EXPECT_EQ(job->GetEndedSheetCount(), 1);
  EXPECT_NE(SheetFlags() & kSheetPending, 0u);
  job->DispatchEndDoc();
  EXPECT_EQ(SheetFlags() & kSheetPending, 0u);
  EXPECT_EQ(pdl.Count("StartDoc"), 1);
  EXPECT_EQ(pdl.Count("StartPage"), 6);
  EXPECT_EQ(pdl.Count("FillRects"), 6);
  EXPECT_EQ(pdl.Count("EndPage", 0), 6);
  EXPECT_EQ(pdl.Count("EndPage", 1), 6);
  const Names tail = PdlFrom("EndDoc");
  EXPECT_EQ(tail, (Names{"EndDoc"}));
  const Names all = pdl.Names();
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(Names(all.end() - 3, all.end()), (Names{"EndPage", "security 1", "EndDoc"}));
}

}  // namespace
