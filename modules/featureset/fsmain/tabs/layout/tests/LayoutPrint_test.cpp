// Layouts chosen on the Layout tab, printed as chosen: the sample mono printer's printing
// preferences are set through the sheet driver and kept after OK as the printing system keeps
// them, and a document whose pages each carry their own grey mark is printed through the
// driver; Ghostscript renders the PDF the port received, and the marks show which logical page
// landed in which cell, how large a page came out and where the gutter moved it; a booklet on
// a variant of the colour printer shows its pages in fold order, and switched off leaves the
// saddle bin it went to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Document.h"
#include "PanelSummary.h"
#include "PrintHost.h"
#include "ZpdlTestTools.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/ui.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/ModulePrivateRecordsLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "testmachine.h"
#include "sheetdriver.h"
#include "tabs/basic/BasicIds.h"
#include "tabs/layout/LayoutTab.h"
#include "zotest.h"
#include "optiondialogs/advancedlayout/AdvLayoutDlg.h"
#include "win/spooler.h"

namespace {

using Tab = CControlSetLayout2;

// Page k's mark: a filled square in the middle fifth of the page, grey level 40 + 50 k.
constexpr int kMarkLevels[] = {40, 90, 140, 190};

// Sets the layout on the tab (the actions) and OK (printing preferences keep it as the user's
// settings of the printer), prints pages marked pages and renders the first sheet.
zpdltest::Gray PrintWith(const std::function<void(sheetdriver::Driver&)>& actions, int pages, int markFifths) {
  // Each layout starts from the printer's own settings.
  const std::string machine = testmachine::Make(testmachine::SamplePrinters());
  sheetdriver::SheetRequest request;
  request.printer = testmachine::kMono;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    EXPECT_TRUE(d.Page(u"Layout"));
    actions(d);
    d.Ok();
  });
  EXPECT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  const std::string port = machine + "/root/out/M420DN.prn";
  std::remove(port.c_str());
  printhost::PrintOptions options;
  options.printer = testmachine::kMono;
  const printhost::PrintResult printed = printhost::PrintDocument(
      [pages, markFifths](const GDIINFO& gi, ULONG) {
        printhost::Document document;
        document.name = u"Layout marks";
        const LONG w = LONG(gi.ulHorzRes), h = LONG(gi.ulVertRes);
        for (int k = 0; k < pages; ++k) {
          printhost::Page page;
          printhost::FillRectangle mark;
          // A square markFifths fifths wide, centred; its grey names the page.
          const LONG side = w * markFifths / 5;
          mark.rect = {(w - side) / 2, (h - side) / 2, (w + side) / 2, (h + side) / 2};
          const int level = kMarkLevels[k];
          mark.fill = printhost::Fill::Solid(RGB(level, level, level));
          page.commands.push_back(mark);
          document.pages.push_back(page);
        }
        return document;
      },
      options);
  EXPECT_GE(printed.pages, 1u);
  const std::string png = machine + "/root/out/layout-%d.pgm";
  const zpdltest::ToolResult gs = zpdltest::Run("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r24 -sOutputFile='" +
                                                png + "' '" + port + "'");
  EXPECT_EQ(gs.code, 0) << gs.out;
  zpdltest::Gray sheet;
  EXPECT_TRUE(zpdltest::ReadPgm(machine + "/root/out/layout-1.pgm", &sheet)) << "no first sheet rendered";
  return sheet;
}

// The logical page whose mark covers the point (fractions of the sheet), or -1 for paper.
int PageAt(const zpdltest::Gray& sheet, double fx, double fy) {
  if (sheet.width == 0) return -2;
  const int level = sheet.At(int(fx * sheet.width), int(fy * sheet.height));
  for (int k = 0; k < 4; ++k)
    if (std::abs(level - kMarkLevels[k]) < 20) return k;
  return -1;
}

// The horizontal extent of the sheet's marks, in fractions of the sheet's width.
struct Extent {
  double left = 0, right = 0;
};
Extent MarkExtent(const zpdltest::Gray& sheet) {
  Extent extent;
  int first = sheet.width, last = -1;
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x)
      if (sheet.At(x, y) < 200) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  if (last < 0) return extent;
  extent.left = double(first) / sheet.width;
  extent.right = double(last + 1) / sheet.width;
  return extent;
}

class LayoutPrint : public ::testing::Test {
 protected:
  void SetUp() override { testmachine::Make(testmachine::SamplePrinters()); }
};

TEST_F(LayoutPrint, FourPagesASheetInEachPageOrder) {
  // Each order's cells, top left, top right, bottom left, bottom right, by its place in the list.
  struct Order {
    const char16_t* name;
    int cells[4];
  };
  // The standard order first: row by row, as a count chosen away from the tab keeps it.
  const Order orders[] = {{u"Standard", {0, 1, 2, 3}},
                          {u"Down, then right", {0, 2, 1, 3}}, {u"Down, then left", {2, 0, 3, 1}},
                          {u"Up, then right", {1, 3, 0, 2}},   {u"Up, then left", {3, 1, 2, 0}},
                          {u"Right, then down", {0, 1, 2, 3}}, {u"Right, then up", {2, 3, 0, 1}},
                          {u"Left, then down", {1, 0, 3, 2}},  {u"Left, then up", {3, 2, 1, 0}}};
  for (int i = 0; i < static_cast<int>(std::size(orders)); ++i) {
    const Order& order = orders[i];
    SCOPED_TRACE(i);
    const zpdltest::Gray sheet = PrintWith(
        [&](sheetdriver::Driver& d) {
          d.Click(Tab::kNup);
          d.Select(Tab::kNupList, 1);
          d.Select(Tab::kOrderList, i);
          EXPECT_EQ(d.SelectionText(Tab::kOrderList), order.name);
        },
        4, 2);
    const int seen[4] = {PageAt(sheet, 0.25, 0.25), PageAt(sheet, 0.75, 0.25), PageAt(sheet, 0.25, 0.75),
                         PageAt(sheet, 0.75, 0.75)};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(seen[c], order.cells[c]) << "cell " << c;
  }
}

TEST_F(LayoutPrint, ScalingAndTheGutterMoveAndSizeThePage) {
  const Extent plain = MarkExtent(PrintWith([](sheetdriver::Driver&) {}, 1, 1));
  EXPECT_NEAR(plain.right - plain.left, 0.2, 0.02) << "a fifth of the paper, unscaled";
  const Extent scaled = MarkExtent(PrintWith([](sheetdriver::Driver& d) { d.Type(Tab::kScaling, u"150"); }, 1, 1));
  EXPECT_NEAR((scaled.right - scaled.left) / (plain.right - plain.left), 1.5, 0.1);
  // The widest first gutter through the advanced layout dialog (inches: 1.00 is its maximum).
  const Extent gutter = MarkExtent(PrintWith(
      [](sheetdriver::Driver& d) {
        d.OnNextDialog([](sheetdriver::Driver& dialog) {
          dialog.Type(AdvLayoutDlg2::kFirst, u"1.00");
          dialog.Ok();
        });
        d.Click(Tab::kAdvanced);
      },
      1, 1));
  EXPECT_GT(gutter.left, plain.left + 0.02) << "the page moves away from the gutter";
}

// A printer that prints booklets: a variant of the colour sample model (flags A bit 13
// booklets, flags C bit 7 the driver imposes their pages; its finisher given a saddle unit,
// byte 19 of its record), with the finisher and the duplex unit installed, printing ZPDL. Each
// further edit (bytes of the model file, found once) makes a variant of that variant; without
// imposed the device makes the booklets; setupFlags are added to the printer's device flags.
// Answers the machine.
using ByteEdit = std::pair<std::string, std::string>;
std::string MakeBookletPrinter(const std::vector<ByteEdit>& edits = {}, bool imposed = true, uint32_t setupFlags = 0) {
  constexpr uint32_t kFlagsA = 0x0000090D, kFlagsC = 0x80900000;
  constexpr uint32_t kBookletBit = modelrec::ModelBit::BookletDevice.mask, kImposedBit = modelrec::ModelBit::CustomSizeDuplex.mask;
  constexpr uint32_t kFinisherInstalled = 4;
  const std::string machine = testmachine::Make(testmachine::SamplePrinters());
  EXPECT_EQ(testmachine::EditModelWord(machine, testmachine::kColour, kFlagsA, kFlagsA | kBookletBit), "");
  if (imposed) {
    EXPECT_EQ(testmachine::EditModelWord(machine, testmachine::kColour, kFlagsC, kFlagsC | kImposedBit), "");
  }
  // Bytes 13-19 of the finisher record: staple 1, punch kind 2, offset 1, then the saddle.
  const std::string finisher("\x01\x00\x00\x02\x00\x01\x00", 7), saddle("\x01\x00\x00\x02\x00\x01\x01", 7);
  EXPECT_EQ(testmachine::EditModelBytes(machine, testmachine::kColour, finisher, saddle), "");
  for (const ByteEdit& edit : edits)
    EXPECT_EQ(testmachine::EditModelBytes(machine, testmachine::kColour, edit.first, edit.second), "");
  for (const std::vector<std::string>& step : {std::vector<std::string>{"install-module", "C750MF", "VZPSQX64.dll"},
                                               std::vector<std::string>{"set-option", "C750MF", "language", "zpdl"}}) {
    const zotest::Result r = zotest::RunZoadmin(machine, step);
    EXPECT_EQ(r.code, 0) << r.out << r.err;
  }
  CPrinterData pd;
  EXPECT_TRUE(pd.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
  if (SetupData* setup = pd.GetSetupData()) {
    WriteField(setup, SetupField::InstalledOptions, kFinisherInstalled);
    WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::DeviceFlag.mask | setupFlags);
    EXPECT_TRUE(pd.SaveSetupData());
  }
  return machine;
}

// The driver settings of the stored DEVMODE after the sheet closed.
DriverSettingsFields StoredSettings(const sheetdriver::SheetOutcome& r) {
  DriverSettingsFields s{};
  if (const BYTE* part = sheetdriver::SheetOutcome::PrivatePart(r.output)) std::memcpy(&s, part, sizeof s);
  return s;
}

// Switches the booklet on the colour printer's preferences and OK; before may choose on
// other pages first.
sheetdriver::SheetOutcome ClickBooklet(const std::function<void(sheetdriver::Driver&)>& before = {}) {
  sheetdriver::SheetRequest request;
  request.printer = testmachine::kColour;
  return sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    if (before) before(d);
    ASSERT_TRUE(d.Page(u"Layout"));
    ASSERT_TRUE(d.Enabled(Tab::kBooklet));
    d.Click(Tab::kBooklet);
    d.Ok();
  });
}

// Prints pages pages on the colour printer, page k marked by a square over its middle three
// fifths in grey kMarkLevels[k]; answers the job the port received (empty when none) and
// puts the number of pages printed into printed.
std::string PrintOnColour(const std::string& machine, int pages, unsigned* printed) {
  const std::string port = machine + "/root/out/C750MF.prn";
  std::remove(port.c_str());
  printhost::PrintOptions options;
  options.printer = testmachine::kColour;
  const printhost::PrintResult result = printhost::PrintDocument(
      [pages](const GDIINFO& gi, ULONG) {
        printhost::Document document;
        document.name = u"Colour marks";
        const LONG w = LONG(gi.ulHorzRes), h = LONG(gi.ulVertRes);
        for (int k = 0; k < pages; ++k) {
          printhost::Page page;
          printhost::FillRectangle mark;
          mark.rect = {w / 5, h / 5, 4 * w / 5, 4 * h / 5};
          mark.fill = printhost::Fill::Solid(RGB(kMarkLevels[k], kMarkLevels[k], kMarkLevels[k]));
          page.commands.push_back(mark);
          document.pages.push_back(page);
        }
        return document;
      },
      options);
  *printed = unsigned(result.pages);
  return zotest::ReadHostFile(port);
}

// A booklet chosen on the tab goes to the first installed bin whose finisher staples booklets,
// stapled in the fold, and keeps that bin when switched off and on again; four marked pages
// print to that bin as one folded sheet: pages 4 and 1 on its front, 2 and 3 on its back.
TEST_F(LayoutPrint, ABookletGoesToTheSaddleBinAndPrintsInFoldOrder) {
  constexpr uint16_t kFinisherMainBin = 1;
  const std::string machine = MakeBookletPrinter();
  sheetdriver::SheetRequest request;
  request.printer = testmachine::kColour;
  const sheetdriver::SheetOutcome chosen = ClickBooklet();
  ASSERT_EQ(chosen.why, "");
  const DriverSettingsFields booklet = StoredSettings(chosen);
  EXPECT_TRUE(booklet.BookletFlags & SettingsBit::BookletOn.mask);
  EXPECT_EQ(booklet.OutputBin, kFinisherMainBin) << "the finisher's main tray, the first with a saddle unit";
  EXPECT_TRUE(booklet.Staple & SettingsBit::StapleOn.mask);
  EXPECT_EQ(booklet.Staple & SettingsBit::StaplePositionMask, 1) << "stapled in the fold";
  const sheetdriver::SheetOutcome again = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Layout"));
    d.Click(Tab::kBooklet);
    d.Click(Tab::kBooklet);
    d.Ok();
  });
  ASSERT_EQ(again.why, "");
  EXPECT_EQ(StoredSettings(again).OutputBin, kFinisherMainBin) << "the bin it was given";

  unsigned printed = 0;
  const std::string job = PrintOnColour(machine, 4, &printed);
  EXPECT_GE(printed, 1u);
  ASSERT_FALSE(job.empty());
  EXPECT_NE(job.find("%%BeginFeature: *OutputBin (Finisher Tray 1)"), std::string::npos) << "the job goes to the saddle bin";
  EXPECT_NE(job.find("DUPLEX ON"), std::string::npos);
  const std::string postscript = zpdltest::SaveTemp("booklet.ps", zpdltest::PostScriptPart(job));
  const std::string pgm = machine + "/root/out/booklet-%d.pgm";
  const zpdltest::ToolResult gs = zpdltest::Run("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r24 -sOutputFile='" + pgm +
                                                "' '" + postscript + "'");
  ASSERT_EQ(gs.code, 0) << gs.out;
  zpdltest::Gray front, back, third;
  ASSERT_TRUE(zpdltest::ReadPgm(machine + "/root/out/booklet-1.pgm", &front));
  ASSERT_TRUE(zpdltest::ReadPgm(machine + "/root/out/booklet-2.pgm", &back));
  EXPECT_FALSE(zpdltest::ReadPgm(machine + "/root/out/booklet-3.pgm", &third)) << "one sheet, two sides";
  // The job turns the sheet on the paper (landscape, Orientation 1): the folded sheet's left
  // half is the rendered paper's lower half.
  EXPECT_EQ(PageAt(front, 0.5, 0.75), 3) << "front, left: the last page";
  EXPECT_EQ(PageAt(front, 0.5, 0.25), 0) << "front, right: the first page";
  EXPECT_EQ(PageAt(back, 0.5, 0.75), 1) << "back, left: the second page";
  EXPECT_EQ(PageAt(back, 0.5, 0.25), 2) << "back, right: the third page";
}

// A booklet switched off leaves the bin it went to when the printer has a saddle bin of the
// model's kind (34 on the models of finisher classes 3 to 5, 69 on the others) and the bin is
// that kind or its finisher folds; without such a bin the booklet's bin is kept. Each row is a
// variant of the booklet printer: the finisher's second tray (kind 4) made another kind, the
// model given another finisher class. The printed job of the first row goes to no finisher
// tray once the booklet is off.
TEST_F(LayoutPrint, ABookletSwitchedOffLeavesTheSaddleBin) {
  // The finisher's second tray: string 1705, kind 4, finisher 1.
  const std::string secondTray("\xA9\x06\x04\x00\x01\x00", 6);
  const auto trayOfKind = [&](char kind) { return ByteEdit{secondTray, std::string("\xA9\x06", 2) + kind + std::string("\x00\x01\x00", 3)}; };
  // Model record bytes 184-193: the finisher class, then flags A with the booklet bit.
  const std::string classZero("\x00\x00\x00\x00\x00\x00\x0D\x29\x00\x00", 10);
  const ByteEdit classFour{classZero, std::string("\x04", 1) + classZero.substr(1)};
  struct Row {
    const char* name;
    std::vector<ByteEdit> edits;
    uint16_t binOn, binOff;
  };
  const Row rows[] = {
      {"a tray of kind 69: the main tray, whose finisher folds, is left", {trayOfKind(69)}, 1, 0},
      {"class 4, a tray of kind 34: the last usable saddle bin, left again", {trayOfKind(34), classFour}, 2, 0},
      {"kind 34 is no saddle bin of class 0: the bin is kept", {trayOfKind(34)}, 1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string machine = MakeBookletPrinter(row.edits);
    const sheetdriver::SheetOutcome on = ClickBooklet();
    ASSERT_EQ(on.why, "");
    EXPECT_EQ(on.failures, "");
    const DriverSettingsFields booklet = StoredSettings(on);
    EXPECT_TRUE(booklet.BookletFlags & SettingsBit::BookletOn.mask);
    EXPECT_EQ(booklet.OutputBin, row.binOn);
    const sheetdriver::SheetOutcome off = ClickBooklet();
    ASSERT_EQ(off.why, "");
    EXPECT_EQ(off.failures, "");
    const DriverSettingsFields plain = StoredSettings(off);
    EXPECT_FALSE(plain.BookletFlags & SettingsBit::BookletOn.mask);
    EXPECT_EQ(plain.OutputBin, row.binOff);
    if (&row != &rows[0]) continue;
    unsigned printed = 0;
    const std::string job = PrintOnColour(machine, 1, &printed);
    EXPECT_EQ(printed, 1u);
    ASSERT_FALSE(job.empty());
    EXPECT_EQ(job.find("*OutputBin (Finisher Tray"), std::string::npos) << "the job goes to no finisher tray";
    EXPECT_EQ(job.find("*Staple (Saddle)"), std::string::npos);
  }
}

// Without the driver's imposition the device makes the booklet, of the papers it folds: on
// A4 the booklet is offered and the job asks the device for it (it has the storage a booklet
// needs) with the pages in their own order; on A5 the booklet cannot be chosen.
TEST_F(LayoutPrint, WithoutImpositionTheDeviceFoldsTheBookletsOfItsFoldablePapers) {
  const std::string machine = MakeBookletPrinter({}, false, SetupFlag::StorageDevice.mask);
  const sheetdriver::SheetOutcome chosen = ClickBooklet();
  ASSERT_EQ(chosen.why, "");
  EXPECT_EQ(chosen.failures, "");
  EXPECT_TRUE(StoredSettings(chosen).BookletFlags & SettingsBit::BookletOn.mask) << "A4 is folded";

  unsigned printed = 0;
  const std::string job = PrintOnColour(machine, 2, &printed);
  EXPECT_EQ(printed, 2u) << "the device imposes the pages";
  ASSERT_FALSE(job.empty());
  EXPECT_NE(job.find("%%BeginFeature: *Booklet LEFTEDGE"), std::string::npos);
  const std::string postscript = zpdltest::SaveTemp("device-booklet.ps", zpdltest::PostScriptPart(job));
  const std::string pgm = machine + "/root/out/device-booklet-%d.pgm";
  const zpdltest::ToolResult gs = zpdltest::Run("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r24 -sOutputFile='" + pgm +
                                                "' '" + postscript + "'");
  ASSERT_EQ(gs.code, 0) << gs.out;
  zpdltest::Gray first, second;
  ASSERT_TRUE(zpdltest::ReadPgm(machine + "/root/out/device-booklet-1.pgm", &first));
  ASSERT_TRUE(zpdltest::ReadPgm(machine + "/root/out/device-booklet-2.pgm", &second));
  EXPECT_EQ(PageAt(first, 0.5, 0.5), 0) << "one page a sheet, in order";
  EXPECT_EQ(PageAt(second, 0.5, 0.5), 1);

  const sheetdriver::SheetOutcome a5 = sheetdriver::OpenSheet(
      [] {
        sheetdriver::SheetRequest request;
        request.printer = testmachine::kColour;
        return request;
      }(),
      [](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Basic"));
        // The print-size list shows each size with its fit percentage.
        for (int i = 0; d.Select(basictab::kPrintSize, i) && d.SelectionText(basictab::kPrintSize).substr(0, 3) != u"A5 "; ++i) {
        }
        ASSERT_EQ(d.SelectionText(basictab::kPrintSize).substr(0, 3), u"A5 ");
        ASSERT_TRUE(d.Page(u"Layout"));
        EXPECT_FALSE(d.Enabled(Tab::kBooklet)) << "A5 is not folded";
        EXPECT_EQ(d.Checked(Tab::kBooklet), 0);
        d.Ok();
      });
  ASSERT_EQ(a5.why, "");
  EXPECT_FALSE(StoredSettings(a5).BookletFlags & SettingsBit::BookletOn.mask);
}

// The mark option, on a printer of the second control-text family (model word 214 bit 15):
// an application's job with a cover, page inserts, transparency interleaving, a binding edge,
// fold sets and poster marks switched to the mark option has them all off, each cover and insert source
// back to the first media type, the binding on its first class and one sheet a fold set, and
// pages per sheet and scaling cannot be chosen.
TEST_F(LayoutPrint, TheMarkOptionSwitchesCoversInsertsBindingAndFoldsOff) {
  // Model record bytes 198-217: flags C, then 202, 206, 210 and the word at 214 given bit 15
  // (the second family) and bits 13 and 14 (the panel's fold lines).
  const std::string flagsCOn(std::string("\x00\x00\x90\x80", 4) + std::string(16, '\0'));
  const std::string secondFamily(flagsCOn.substr(0, 16) + std::string("\x00\xE0\x00\x00", 4));
  const std::string machine = MakeBookletPrinter({{flagsCOn, secondFamily}}, false);
  sheetdriver::SheetRequest request;
  request.printer = testmachine::kColour;
  const sheetdriver::SheetOutcome stored = sheetdriver::OpenSheet(request, [](sheetdriver::Driver& d) { d.Ok(); });
  ASSERT_EQ(stored.why, "");
  // The application's DEVMODE: the printer's with the choices the option clears.
  std::vector<BYTE> devmode = stored.output;
  const BYTE* part = sheetdriver::SheetOutcome::PrivatePart(devmode);
  ASSERT_NE(part, nullptr);
  DriverSettingsFields chosen{};
  std::memcpy(&chosen, part, sizeof chosen);
  namespace SB = SettingsBit;
  constexpr uint16_t kSecondMediaType = 2, kSource = 3;
  chosen.CoverFlags |= SB::CoverOn.mask | SB::CoverBack.mask;
  chosen.CoverOptions |= SB::FrontCoverPrintFront.mask;
  chosen.CoverMediaSource = static_cast<uint16_t>(SB::CoverSourceByMediaType.mask | (kSecondMediaType << SB::CoverMediaTypeShift));
  chosen.CoverBinSource = static_cast<uint16_t>(SB::CoverSourceIsBin.mask | (kSource << SB::BinSourceShift));
  chosen.PageInsertFlags |= SB::PageInsertsOn.mask | SB::PageInsertPrinted.mask;
  chosen.PageInsertMediaSource = static_cast<uint16_t>(SB::InsertSourceByMediaType.mask | (kSecondMediaType << SB::InsertMediaTypeShift));
  chosen.OhpInsertFlags |= SB::OhpInsertOn.mask;
  chosen.OhpInsertBinSource = static_cast<uint16_t>(SB::OhpSourceIsBin.mask | (kSource << SB::BinSourceShift));
  chosen.BindingEdge = static_cast<uint16_t>(SB::BindingInForce.mask | (2u << SB::BindingClassShift) | 1);
  chosen.BindingWord2 = 0;
  chosen.BookletFold = (5u << SB::BiFoldCountShift) | (7u << SB::TriFoldCountShift);
  constexpr uint16_t kPunchKind = 3;
  chosen.Punch = static_cast<uint16_t>(SB::PunchOn.mask | kPunchKind);
  std::memcpy(devmode.data() + (part - devmode.data()), &chosen, sizeof chosen);
  // The poster record of a DEVMODE, found by a printer data of its own (none is open while the
  // sheet is).
  const auto poster = [](std::vector<BYTE>& dm) -> DevmodePrivateRecord* {
    CPrinterData pd;
    if (!pd.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr)) return nullptr;
    return pd.FindDevModeWRecordIn(reinterpret_cast<DEVMODEW*>(dm.data()), posterblock::kId, 0);
  };
  DevmodePrivateRecord* chosenPoster = poster(devmode);
  ASSERT_NE(chosenPoster, nullptr);
  WriteField(chosenPoster, posterblock::OverlapEdges, 1u);
  WriteField(chosenPoster, posterblock::CropMarks, 1u);
  WriteField(chosenPoster, posterblock::PrintFormat, uint16_t{2});
  sheetdriver::SheetRequest application = request;
  application.mode = DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER;
  application.devmodeIn = devmode;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(application, [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Layout"));
    ASSERT_TRUE(d.Visible(Tab::kMark));
    ASSERT_TRUE(d.Enabled(Tab::kMark));
    HWND panel = panelsummary::PanelBeside(d.Window());
    ASSERT_NE(panel, nullptr);
    const auto before = panelsummary::SummaryLines(panel);
    d.Click(Tab::kMark);
    EXPECT_FALSE(d.Enabled(Tab::kNup));
    EXPECT_FALSE(d.Enabled(Tab::kScaling));
    // The panel's lines follow the finishing choices the option cleared at once (the punch
    // line here; staple, folds and binding edge are cleared already by the printer's rules):
    // every line as the page shows it when it is shown again.
    const auto now = panelsummary::SummaryLines(panel);
    ASSERT_TRUE(d.Page(u"Basic"));
    ASSERT_TRUE(d.Page(u"Layout"));
    const auto shownAgain = panelsummary::SummaryLines(panel);
    EXPECT_EQ(now, shownAgain);
    const auto value = [](const auto& lines, const std::string& label) {
      for (const auto& [l, v] : lines)
        if (l == label) return v;
      return std::string("(no line)");
    };
    EXPECT_EQ(value(before, "Punch"), "2 holes");
    EXPECT_EQ(value(now, "Punch"), "None");
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  const DriverSettingsFields s = StoredSettings(r);
  EXPECT_TRUE(s.CentringWord & SB::MarkOptionOn.mask);
  EXPECT_EQ(s.NupPages, 1);
  EXPECT_EQ(s.Staple, 2) << "position 2, stapling off";
  EXPECT_EQ(s.Punch, 2) << "two holes, punching off";
  EXPECT_EQ(s.BindingEdge, 1 << SB::BindingClassShift);
  EXPECT_EQ(s.BindingWord2 & SB::LargePaperEdgesMask, 2 | (2 << SB::LargePaperLandscapeEdgeShift));
  EXPECT_EQ(s.BookletFold, (1u << SB::BiFoldCountShift) | (1u << SB::TriFoldCountShift));
  EXPECT_EQ(s.CoverFlags & (SB::CoverOn.mask | SB::CoverBack.mask), 0u);
  EXPECT_EQ(s.CoverOptions & SB::CoverChoicesMask, 0u);
  EXPECT_EQ(s.CoverBinSource, 0);
  EXPECT_EQ(s.CoverMediaSource, SB::CoverSourceByMediaType.mask | (1 << SB::CoverMediaTypeShift));
  EXPECT_EQ(s.PageInsertFlags & SB::PageInsertsOn.mask, 0u);
  EXPECT_EQ(s.PageInsertMediaSource, SB::InsertSourceByMediaType.mask | (1 << SB::InsertMediaTypeShift));
  EXPECT_EQ(s.OhpInsertFlags & SB::OhpInsertOn.mask, 0u);
  EXPECT_EQ(s.OhpInsertBinSource, 0);
  EXPECT_EQ(s.OhpInsertMediaSource, SB::OhpSourceByMediaType.mask | (1 << SB::OhpMediaTypeShift));
  std::vector<BYTE> out = r.output;
  const DevmodePrivateRecord* outPoster = poster(out);
  ASSERT_NE(outPoster, nullptr);
  EXPECT_EQ(ReadField(outPoster, posterblock::OverlapEdges), 0u) << "no poster: no overlap, no marks of its own";
  EXPECT_EQ(ReadField(outPoster, posterblock::CropMarks), 0u);
  EXPECT_EQ(ReadField(outPoster, posterblock::PrintFormat), 0) << "the default print format";
}


// The reset on an application's sheet of the booklet printer, with a booklet chosen: the staple
// in the fold the booklet took goes back to the printer's default, and so does the panel's
// staple line; the booklet picture is redrawn in its place (the page paints it there).
TEST_F(LayoutPrint, TheResetOfABookletTakesThePanelsStapleLineAndThePictureBack) {
  MakeBookletPrinter();
  sheetdriver::SheetRequest request;
  request.printer = testmachine::kColour;
  request.asApplication = true;
  request.mode = DM_IN_PROMPT | DM_OUT_BUFFER;
  std::string stapled, reset;
  bool pictureRedrawn = false;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(u"Layout"));
    HWND panel = panelsummary::PanelBeside(d.Window());
    ASSERT_NE(panel, nullptr);
    const auto staple = [panel] {
      for (const auto& [label, value] : panelsummary::SummaryLines(panel))
        if (label == "Staple") return value;
      return std::string("no staple line");
    };
    d.Click(Tab::kBooklet);
    stapled = staple();
    ASSERT_TRUE(d.Enabled(Tab::kReset));
    HWND page = GetParent(d.Control(Tab::kBookletPicture));
    RECT place{};
    ASSERT_TRUE(GetWindowRect(d.Control(Tab::kBookletPicture), &place));
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&place), 2);
    platform::SetInvalidationRecorder([&](HWND window, const RECT* rect, BOOL) {
      pictureRedrawn = pictureRedrawn || (window == page && (!rect || (rect->left <= place.left && rect->top <= place.top &&
                                                                       rect->right >= place.right && rect->bottom >= place.bottom)));
    });
    d.Click(Tab::kReset);
    platform::SetInvalidationRecorder({});
    reset = staple();
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  const DriverSettingsFields s = StoredSettings(r);
  EXPECT_FALSE(s.Staple & SettingsBit::StapleOn.mask) << "the printer's default: no stapling";
  EXPECT_EQ(s.Staple & SettingsBit::StaplePositionMask, 2);
  EXPECT_EQ(stapled, "One staple");
  EXPECT_EQ(reset, "None");
  EXPECT_TRUE(pictureRedrawn);
}

// A booklet set outside the sheet (zoadmin set-option) on the booklet printer stays after a user
// looked at every page of printing preferences and pressed OK.
TEST_F(LayoutPrint, ABookletSetOutsideTheSheetStaysAfterOk) {
  const std::string machine = MakeBookletPrinter();
  ASSERT_EQ(zotest::RunZoadmin(machine, {"set-option", "C750MF", "booklet", "on"}).code, 0);
  sheetdriver::SheetRequest request;
  request.printer = testmachine::kColour;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    const int pages = static_cast<int>(d.PageTitles().size());
    for (int i = 0; i < pages; ++i) d.Page(i);
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  const DriverSettingsFields s = StoredSettings(r);
  EXPECT_TRUE(s.BookletFlags & SettingsBit::BookletOn.mask);
  EXPECT_EQ(s.NupPages, 2);
  EXPECT_TRUE(s.DuplexFlags & SettingsBit::DuplexOn.mask);
}
}  // namespace
