// The Render tab on the printer-properties sheet of both sample printers, opened as the
// printing system opens it and driven by the sheet driver as a user drives it: its controls
// from the stored setup data and render-filter records, each change stored after OK and
// nothing after Cancel, its picture on each printer, no value read twice to show it, and the
// page files it turns on written by a printed job.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Document.h"
#include "PrintHost.h"
#include "platform/settings.h"
#include "platform/storereads.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "testmachine.h"
#include "sheetdriver.h"
#include "win/compstui.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/spooler.h"
#include "zotest.h"

namespace {

// The Render tab's controls and the display names of the filters the test records.
constexpr int kOption = 1011, kPageFiles = 1012, kFolder = 1129, kFilters = 1130, kMemorySizes = 1128;
constexpr int kFilterLabel = 1050;
constexpr uint32_t kPlainFilter = 9120, kHalftoneFilter = 9121;

struct Stored {
  uint32_t pdlMode;
  uint8_t filter;
  std::string folder;
};

class RenderSheet : public ::testing::Test {
 protected:
  void SetUp() override { testmachine::Make(testmachine::SamplePrinters()); }

  // The printer shows the Render tab ("Debug" 1), keeps two filter records whose names are
  // the stand-in's strings, and the setup data given.
  static void Prepare(const char16_t* printer, const Stored& setup) {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    const uint32_t debug = 1;
    ASSERT_TRUE(pd.SetPrinterDataValue("Debug", REG_DWORD, &debug, sizeof debug));
    ModuleEntryRecord record{};
    ASSERT_TRUE(pd.GetModuleRecord("Render1", &record)) << "the sample printers carry the render filter's record";
    record.dwKind = kPlainFilter;
    ASSERT_TRUE(pd.SetModuleRecord("Render1", &record));
    record.dwKind = kHalftoneFilter;
    ASSERT_TRUE(pd.SetModuleRecord("Render2", &record));
    SetupData* s = pd.GetSetupData();
    ASSERT_NE(s, nullptr);
    WriteField(s, SetupField::PdlMode, setup.pdlMode);
    WriteField(s, SetupField::Value200, setup.filter);
    char* folder = FieldText(s, SetupField::PageFileFolder);
    std::memset(folder, 0, 40);
    std::memcpy(folder, setup.folder.data(), setup.folder.size());
    ASSERT_TRUE(pd.SaveSetupData());
  }
  static Stored Read(const char16_t* printer) {
    CPrinterData pd;
    EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    const SetupData* s = pd.GetSetupData();
    if (!s) return {};
    return {ReadField(s, SetupField::PdlMode), ReadField(s, SetupField::Value200),
            std::string(FieldText(s, SetupField::PageFileFolder), strnlen(FieldText(s, SetupField::PageFileFolder), 40))};
  }
  static sheetdriver::SheetRequest Device(const char16_t* printer) {
    sheetdriver::SheetRequest request;
    request.printer = printer;
    request.kind = sheetdriver::SheetKind::Device;
    return request;
  }
};

TEST_F(RenderSheet, ControlsFromTheStoredSettingsAndTheirPicture) {
  struct Row {
    const char16_t* printer;
    Stored stored;
    int option, pageFiles;
    bool folderEnabled, optionsShown;
    int filter;
    const char* picture;
  };
  const Row rows[] = {
      {testmachine::kMono, {0x7, 2, "C:\\pages"}, BST_CHECKED, BST_CHECKED, true, true, 1, "render-mono.png"},
      {testmachine::kColour, {0x0, 1, ""}, BST_UNCHECKED, BST_UNCHECKED, false, false, 0, "render-colour.png"},
  };
  for (const Row& row : rows) {
    const std::u16string name = row.printer;
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    Prepare(row.printer, row.stored);
    std::vector<std::u16string> titles;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Device(row.printer), [&](sheetdriver::Driver& d) {
      titles = d.PageTitles();
      platform::StartStoreReadLog();
      ASSERT_TRUE(d.Page(u"Render"));
      // Showing the page reads each filter record once, up to the first one missing.
      for (const platform::StoreRead& read : platform::StopStoreReadLog())
        EXPECT_EQ(read.count, 1u) << std::string(read.name.begin(), read.name.end());
      EXPECT_EQ(d.Checked(kOption), row.option);
      EXPECT_EQ(d.Checked(kPageFiles), row.pageFiles);
      EXPECT_EQ(d.Enabled(kFolder), row.folderEnabled);
      EXPECT_EQ(d.Visible(kMemorySizes), row.optionsShown);
      EXPECT_EQ(d.Text(kFolder), u"") << "the folder is not shown in its edit";
      EXPECT_EQ(d.Selection(kFilters), row.filter);
      EXPECT_EQ(d.SelectionText(kFilters), row.filter == 1 ? u"Halftone filter" : u"Plain raster filter");
      EXPECT_TRUE(d.Visible(kFilterLabel));
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.answer, CPSUI_CANCEL);
    EXPECT_NE(std::find(titles.begin(), titles.end(), u"Render"), titles.end());
  }
}

// In a right-to-left language the tab keeps its one template: the page shows left to right in
// the sheet, its texts in the user's language.
TEST_F(RenderSheet, RightToLeftPicture) {
  Prepare(testmachine::kColour, {0x7, 2, "C:\\pages"});
  platform::SetUserLangId(0x401);
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Device(testmachine::kColour), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Render"));
    EXPECT_EQ(d.Checked(kOption), BST_CHECKED);
    EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/render-rtl.png"), "");
    d.Cancel();
  });
  platform::SetUserLangId(0x409);
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
}

TEST_F(RenderSheet, EachChangeIsStoredAfterOkAndNothingAfterCancel) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    const std::u16string name = printer;
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    for (bool ok : {true, false}) {
      SCOPED_TRACE(ok ? "OK" : "Cancel");
      Prepare(printer, {0x1, 1, "C:\\old"});
      const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Device(printer), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Render"));
        d.Click(kOption);
        d.Click(kPageFiles);
        d.Type(kFolder, u"D:\\spool\\pages");
        d.Select(kFilters, 1);  // leaves the folder edit: its text is taken
        if (ok)
          d.Ok();
        else
          d.Cancel();
      });
      ASSERT_EQ(r.why, "");
      EXPECT_EQ(r.failures, "");
      EXPECT_EQ(r.answer, ok ? CPSUI_OK : CPSUI_CANCEL);
      const Stored after = Read(printer);
      EXPECT_EQ(after.pdlMode, ok ? 0x7u : 0x1u);
      EXPECT_EQ(after.filter, ok ? 2 : 1);
      EXPECT_EQ(after.folder, ok ? "D:\\spool\\pages" : "C:\\old");
    }
  }
}

// The tab's Colour Correction button opens the custom monitor dialog on the settings the tab
// holds: the printer's sRGB defaults, marked as that monitor, each box in step with the user.
TEST_F(RenderSheet, TheColourCorrectionButtonOpensTheCustomMonitor) {
  Prepare(testmachine::kColour, {0x0, 1, ""});
  std::u16string title, redX, greenY;
  int mark = -1;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Device(testmachine::kColour), [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Render"));
    d.OnNextDialog([&](sheetdriver::Driver& monitor) {
      title = monitor.Title();
      greenY = monitor.Text(1511);
      mark = monitor.Checked(1589);
      monitor.Paste(1508, u"5");
      redX = monitor.Text(1508);
      monitor.Cancel();
    });
    d.Click(1017);
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_EQ(title, u"Custom Monitor");
  EXPECT_EQ(greenY, u"0.600");
  EXPECT_EQ(mark, BST_CHECKED);
  EXPECT_EQ(redX, u"1.000");
}

// The page files the Render tab turns on reach the print path: in raster mode each printed
// page is also saved as a bitmap file in the folder typed on the tab.
TEST_F(RenderSheet, PageFilesChosenOnTheTabAreWrittenByAPrintedJob) {
  Prepare(testmachine::kMono, {SetupPdlMode::RasterMode, 1, ""});
  ASSERT_TRUE(CreateDirectoryA("C:\\RenderPages", nullptr));
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Device(testmachine::kMono), [](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Render"));
    d.Click(kPageFiles);
    d.Type(kFolder, u"C:\\RenderPages");
    d.Click(kOption);  // leaves the folder edit: its text is taken
    d.Click(kOption);
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  ASSERT_EQ(Read(testmachine::kMono).folder, "C:\\RenderPages");

  printhost::PrintOptions options;
  options.printer = testmachine::kMono;
  const printhost::PrintResult printed = printhost::PrintDocument(
      [](const GDIINFO& gi, ULONG) {
        printhost::Document document;
        document.name = u"Page files";
        for (int i = 0; i < 2; ++i) {
          printhost::Page page;
          printhost::FillRectangle bar;
          const LONG dpi = LONG(gi.ulLogPixelsY);
          bar.rect = {dpi, dpi * (1 + i), 4 * dpi, dpi * (2 + i)};
          bar.fill = printhost::Fill::Solid(0x000000);
          page.commands.push_back(bar);
          document.pages.push_back(page);
        }
        return document;
      },
      options);
  EXPECT_EQ(printed.pages, 2u);
  for (const char* name : {"C:\\RenderPages\\page001.bmp", "C:\\RenderPages\\page002.bmp"})
    EXPECT_NE(GetFileAttributesA(name), INVALID_FILE_ATTRIBUTES) << name;
}

}  // namespace
