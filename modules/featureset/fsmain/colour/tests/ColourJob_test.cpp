// A colour adjustment made in the colour adjustment dialog reaches the printed job: the
// dialog edits the printer's DEVMODE as the sheet hands it over, the DEVMODE is stored, and a
// ZPDL job printed through the whole driver on the colour sample printer carries the preset's
// values in its PJL colour lines. The sample model is of colour class 1, whose jobs carry no
// colour adjustment; the machine's copy of its model file is given colour class 4, a class
// that lists presets and takes the PJL colour lines.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Document.h"
#include "PjlLineChecker.h"
#include "PrintHost.h"
#include "SampleDocument.h"
#include "colour/AdjustmentDlg.h"
#include "colour/ColourListStore.h"
#include "fsmain/CtrlSetCollectionBase.h"
#include "fsmain/DriverSettingsLayout.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "testmachine.h"
#include "zotest.h"
#include "sheetdriver.h"
#include "platform/ui.h"
#include "win/spooler.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The printer's DEVMODE (level 8), edited by change and stored again.
void EditPrinterDevMode(const std::function<void(DEVMODEW*)>& change) {
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(reinterpret_cast<const WCHAR*>(testmachine::kColour)), &h, &access));
  DWORD needed = 0;
  GetPrinterW(h, 8, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetPrinterW(h, 8, info.data(), needed, &needed));
  auto* p8 = reinterpret_cast<PRINTER_INFO_8W*>(info.data());
  ASSERT_NE(p8->pDevMode, nullptr);
  change(p8->pDevMode);
  ASSERT_TRUE(SetPrinterW(h, 8, info.data(), 0));
  ClosePrinter(h);
}

TEST(ColourJob, APresetPickedInTheDialogReachesTheZpdlJob) {
  const std::string dir = testmachine::Make(testmachine::SamplePrinters());
  if (::testing::Test::HasFatalFailure()) return;
  for (const std::vector<std::string>& step : {std::vector<std::string>{"install-module", "C750MF", "VZPSQX64.dll"},
                                               std::vector<std::string>{"set-option", "C750MF", "language", "zpdl"}}) {
    const zotest::Result r = zotest::RunZoadmin(dir, step);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
  }
  // The model file's flags word B as the sample model's text sets it: colour class 1 and bit
  // 20; class 4 in its place.
  ASSERT_EQ(testmachine::EditModelWord(dir, testmachine::kColour, 0x04100000, 0x10100000), "");
  InitLibraryCacheLock();
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
    WCHAR text[8];
    pd.LoadString(915, text, 8, nullptr, false);
    CCtrlSetCollectionBase collection;
    collection.SetPrinterData(&pd);
    ASSERT_EQ(modelrec::ColourClass(pd.GetModelInfo()), 4u);
    CColorList presets;
    ColorAdjustValues turned;
    turned.hueRotation = 30;
    turned.lightness = 4;
    turned.saturation = -2.5f;
    ASSERT_TRUE(presets.Add(0, {}, 3, 0, 2, CColorListEntry().curve));
    ASSERT_TRUE(presets.Add(1, {}, 3, 0, 2, CColorListEntry().curve));
    ASSERT_TRUE(presets.Add(2, turned, 3, 0, 2, CColorListEntry().curve));
    ASSERT_TRUE(WriteColorList(pd, presets));

    EditPrinterDevMode([&](DEVMODEW* dm) {
      auto* record = reinterpret_cast<DriverSettingsRecord*>(reinterpret_cast<BYTE*>(dm) + dm->dmSize);
      reinterpret_cast<DriverSettingsFields*>(record)->ColorMode = 0;
      AdjustmentDlg dialog;
      const auto run = sheetdriver::RunDialog([&] { (void)dialog.DoModal(nullptr, record, &collection, nullptr); },
                                              [](sheetdriver::Driver& d) {
                                                d.Select(AdjustmentDlg::kPresetList, 2);
                                                d.Ok();
                                              });
      EXPECT_EQ(run.failures, "");
    });
  }
  DeleteLibraryCacheLock();

  printhost::PrintOptions options;
  options.printer = testmachine::kColour;
  const printhost::PrintResult printed = printhost::PrintDocument(
      [](const GDIINFO& gi, ULONG) { return printhost::BarDocument(gi, u"Colour adjustment", 0x2080C0); },
      options);
  EXPECT_EQ(printed.pages, 1u);
  const std::string job = ReadAll(dir + "/root/out/C750MF.prn");
  ASSERT_FALSE(job.empty());
  const size_t enter = job.find("@PJL ENTER LANGUAGE");
  ASSERT_NE(enter, std::string::npos);
  const std::string header = job.substr(0, job.find('\n', enter) + 1);
  // The colour lines (the header's other writers are not this test's: some end in LF alone).
  std::string colourLines;
  for (size_t at = header.find("@PJL SET Z"); at != std::string::npos; at = header.find("@PJL SET Z", at + 1))
    colourLines += header.substr(at, header.find('\n', at) + 1 - at);
  EXPECT_EQ(pdltest::CheckPjlLines(colourLines), "") << ::testing::PrintToString(colourLines);
  // Preset 2: hue rotation 30, lightness 4, saturation -2.5, contrast 0 (no line).
  for (const char* line : {"@PJL SET ZHUE=30 \r\n", "@PJL SET ZSATURATION=-2.500000 \r\n",
                           "@PJL SET ZLIGHTNESS=4.000000 \r\n"})
    EXPECT_NE(header.find(line), std::string::npos) << line << " in\n" << header;
  EXPECT_EQ(header.find("ZCONTRAST"), std::string::npos);
}

}  // namespace
