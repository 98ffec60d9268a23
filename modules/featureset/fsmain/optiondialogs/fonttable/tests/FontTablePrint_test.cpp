// A substitution table edited in its dialog, opened from the font settings dialog as the
// Imaging tab opens it, printed through the whole driver: the face mapped to a printer font
// prints with that font and is not downloaded, the face left unmapped is downloaded. One
// document in PCL XL (read by our PCL XL reader) and one in ZPDL.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Document.h"
#include "FontTableFixture.h"
#include "PclXLReader.h"
#include "PrintHost.h"
#include "optiondialogs/fontsettings/FontDlg.h"
#include "testmachine.h"
#include "win/devmode.h"
#include "zotest.h"

namespace {

constexpr char16_t kMapped[] = u"Liberation Serif";
constexpr char16_t kUnmapped[] = u"DejaVu Sans";
constexpr char16_t kPrinterFont[] = u"Times New Roman";

class FontTablePrint : public fonttable::FontTableTest {
 protected:
  // The dialogs as a user runs them: substitution chosen in the font settings, the table
  // opened from there and one face mapped; both closed with OK. The settings the dialogs
  // left become the user's settings of the printer, as the sheet's OK stores them.
  void ChooseSubstitution() {
    fonttable::Printer p(testmachine::kColour);
    p.SetTable(std::nullopt);
    FontDlg dialog;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { (void)dialog.DoModal(nullptr, p.pd.GetDriverSettingsIn(p.pd.GetDevMode()), &p.collection, nullptr, false); },
        [&](sheetdriver::Driver& d) {
          d.Click(FontDlg::kSubstitute);
          d.OnNextDialog([](sheetdriver::Driver& table) {
            fonttable::Pick(table, kMapped, kPrinterFont);
            table.Ok();
          });
          d.Click(FontDlg::kTable);
          d.Ok();
        });
    ASSERT_EQ(run.failures, "");
    ASSERT_EQ(p.StoredTable(), (fonttable::Table{{kMapped, kPrinterFont}}));
    ASSERT_EQ(p.pd.GetDevMode()->dmTTOption, DMTT_SUBDEV);
    HANDLE h = nullptr;
    std::u16string name = testmachine::kColour;
    ASSERT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
    PRINTER_INFO_9W user{p.pd.GetDevMode()};
    EXPECT_TRUE(SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&user), 0));
    ClosePrinter(h);
  }
  static void SetLanguage(uint8_t pdl) {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
    WriteField(pd.GetSetupData(), SetupField::PdlId, pdl);
    ASSERT_TRUE(pd.SaveSetupData());
  }
  // One page with a line in each face; the printer's job as its port wrote it.
  static std::string Print() {
    printhost::PrintOptions options;
    options.printer = testmachine::kColour;
    const printhost::PrintResult printed = printhost::PrintDocument(
        [](const GDIINFO& gi, ULONG) {
          printhost::Document document;
          document.name = u"Fonts";
          printhost::Page page;
          const LONG dpi = LONG(gi.ulLogPixelsY);
          page.commands.push_back(printhost::Text{kMapped, dpi / 4, 0, {dpi, dpi}, u"Mapped"});
          page.commands.push_back(printhost::Text{kUnmapped, dpi / 4, 0, {dpi, 2 * dpi}, u"Unmapped"});
          document.pages.push_back(page);
          return document;
        },
        options);
    EXPECT_EQ(printed.pages, 1u);
    return zotest::ReadHostFile(machine + "/root/out/C750MF.prn");
  }
};

TEST_F(FontTablePrint, AMappedFacePrintsWithThePrinterFontAndAnUnmappedOneIsDownloaded) {
  SetLanguage(PdlLanguage::PclXl);
  ChooseSubstitution();
  if (HasFatalFailure()) return;

  pxlread::Job read;
  ASSERT_EQ(pxlread::ReadJob(Print(), &read), "");
  std::set<std::string> selected;
  for (const pxlread::Operator& op : read.ops)
    if (std::string(pxlread::OperatorName(op.code)) == "SetFont" && op.Find(168)) selected.insert(op.Find(168)->Text());
  const auto downloaded = pxlread::CollectFonts(read.ops);
  EXPECT_EQ(downloaded.size(), 1u) << "only the unmapped face is downloaded";
  for (const auto& [name, font] : downloaded) EXPECT_TRUE(selected.count(name)) << name;
  // The sample printer's resident name of its Times New Roman, padded to 16 as PCL XL sends it.
  EXPECT_TRUE(selected.count("TimesNewRmn     ")) << "the printer font is selected by its name";
  EXPECT_EQ(selected.size(), 2u) << "the printer font and the downloaded one";

  SetLanguage(PdlLanguage::Zpdl);
  const std::string job = Print();
  EXPECT_NE(job.find("/Times-Roman_ /Times-Roman reencode"), std::string::npos) << "the printer's own Times";
  EXPECT_NE(job.find("/Times-Roman_ SF3"), std::string::npos);
  EXPECT_EQ(job.find("Liberation"), std::string::npos) << "the mapped face is not downloaded";
  const size_t download = job.find("AR42 /DejaVuESansSBook");
  EXPECT_NE(download, std::string::npos) << "the unmapped face goes as a Type 42 font";
  EXPECT_EQ(job.find("AR42 /", download + 1), std::string::npos) << "and it is the only font downloaded";
}

}  // namespace
