// The Finishing tab on the printing-preferences sheet of both sample printers, opened as the
// printing system opens it and driven by the sheet driver as a user drives it: which groups
// each printer offers with which options installed, each action and the settings stored after
// OK (nothing after Cancel), the rules between stapling, punching and separation, the tab's
// pictures, the panel's lines, and the staple, punch and bin a job printed afterwards carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "Document.h"
#include "PanelSummary.h"
#include "PclXLReader.h"
#include "PjlLineChecker.h"
#include "PrintHost.h"
#include "SampleDocument.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "testmachine.h"
#include "sheetdriver.h"
#include "win/compstui.h"
#include "win/dialog.h"
#include "win/files.h"
#include "zotest.h"

namespace {

namespace SB = SettingsBit;

// The tab's controls.
constexpr int kStaple = 1258, kPositions = 1128, kPunch = 1262, kPunchTypes = 1337, kSeparation = 2040;
constexpr int kSeparationTypes = 1338, kBinding = 1259, kBiFold = 5143;
constexpr int kStaplePicture = 1972, kPunchPicture = 1187;
// What a disabled staple or punch group's picture says when pointed at (string 6334).
constexpr char16_t kUnavailableNotice[] = u"Not available with the chosen output bin and settings.";
// The installed-option word with the colour printer's finisher, and its punch unit (two or
// three holes).
constexpr uint32_t kFinisherInstalled = 4;
constexpr uint16_t kTwoOrThreeHoles = 2;
// The colour printer's bins: the centre tray and the finisher's main tray.
constexpr uint16_t kCentreBin = 0, kFinisherMainBin = 1;

struct Stored {
  uint16_t staple = 0, punch = 0, bin = 0;
  uint32_t flags = 0;
};

Stored FromDevmode(const std::vector<BYTE>& devmode) {
  const auto* s = reinterpret_cast<const DriverSettingsFields*>(sheetdriver::SheetOutcome::PrivatePart(devmode));
  if (!s) return {};
  return {ReadField(s, SETTINGS_FIELD(Staple)), ReadField(s, SETTINGS_FIELD(Punch)),
          ReadField(s, SETTINGS_FIELD(OutputBin)), ReadField(s, SETTINGS_FIELD(SettingFlags))};
}

// The texts of a list's items, in list order.
std::vector<std::u16string> Items(sheetdriver::Driver& d, int id) {
  std::vector<std::u16string> items;
  HWND list = d.Control(id);
  const LRESULT count = list ? SendMessageW(list, CB_GETCOUNT, 0, 0) : 0;
  for (LRESULT i = 0; i < count; ++i) {
    WCHAR text[128] = {};
    SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.emplace_back(text);
  }
  return items;
}

class FinishingSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    testmachine::Make(testmachine::SamplePrinters());
    platform::SetUserLangId(0x409);
  }
  // The printer's language, installed options and punch unit, as an administrator sets them.
  static void Prepare(const char16_t* printer, uint8_t pdl, uint32_t installed) {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    SetupData* s = pd.GetSetupData();
    ASSERT_NE(s, nullptr);
    WriteField(s, SetupField::PdlId, pdl);
    WriteField(s, SetupField::InstalledOptions, installed);
    WriteField(s, SetupField::PunchUnitKind, uint16_t{installed ? kTwoOrThreeHoles : uint16_t{0}});
    ASSERT_TRUE(pd.SaveSetupData());
    // The user's own settings of the printer, kept by an earlier OK, go: the sheet opens on the
    // printer's.
    HANDLE h = nullptr;
    std::u16string name = printer;
    ASSERT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
    PRINTER_INFO_9W none{nullptr};
    EXPECT_TRUE(SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&none), 0));
    ClosePrinter(h);
  }
  static sheetdriver::SheetRequest Preferences(const char16_t* printer) {
    sheetdriver::SheetRequest request;
    request.printer = printer;
    return request;
  }
  static std::string Name(const char16_t* printer) {
    const std::u16string n = printer;
    return std::string(n.begin(), n.end());
  }
};

// Which groups each printer shows and which are usable: the mono printer has no finisher and
// no Finishing tab (its printing preferences show the Layout tab alone); the colour printer shows its finisher's groups, usable only once the
// finisher is installed and while the language can carry finishing (PDF cannot); the picture
// of a disabled staple or punch group shows a notice when pointed at.
TEST_F(FinishingSheet, GroupsEachPrinterOffers) {
  struct Row {
    const char16_t* printer;
    uint8_t pdl;
    uint32_t installed;
    bool tab;
    bool stapleEnabled, punchEnabled, separationEnabled;
    const char* picture;
  };
  const Row rows[] = {
      {testmachine::kMono, PdlLanguage::PclXl, 0, false, false, false, false, nullptr},
      {testmachine::kColour, PdlLanguage::PclXl, 0, true, false, false, false, "finishing-colour-no-finisher.png"},
      {testmachine::kColour, PdlLanguage::PclXl, kFinisherInstalled, true, true, true, true, "finishing-colour.png"},
      {testmachine::kColour, PdlLanguage::Pdf, kFinisherInstalled, true, false, false, false, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Name(row.printer) + " pdl " + std::to_string(row.pdl) + " installed " + std::to_string(row.installed));
    Prepare(row.printer, row.pdl, row.installed);
    std::vector<std::u16string> titles;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& d) {
      titles = d.PageTitles();
      if (!row.tab) {
        d.Cancel();
        return;
      }
      ASSERT_TRUE(d.Page(u"Finishing"));
      for (int id : {kStaple, kPositions, kPunch, kPunchTypes, kSeparation, kSeparationTypes})
        EXPECT_TRUE(d.Visible(id)) << id;
      EXPECT_FALSE(d.Visible(kBinding)) << "the colour printer has no binding edges";
      EXPECT_EQ(d.Control(kBiFold), nullptr) << "nor a folding unit: the page without the fold controls";
      EXPECT_EQ(d.Enabled(kStaple), row.stapleEnabled);
      EXPECT_EQ(d.Enabled(kPunch), row.punchEnabled);
      EXPECT_EQ(d.Enabled(kSeparation), row.separationEnabled);
      EXPECT_EQ(d.Checked(kStaple), BST_UNCHECKED);
      EXPECT_FALSE(d.Enabled(kPositions)) << "positions follow the staple check box";
      // A disabled group's picture tells why when pointed at; a usable one says nothing.
      EXPECT_EQ(platform::UserHover(d.Control(kStaplePicture)), row.stapleEnabled ? u"" : kUnavailableNotice);
      EXPECT_EQ(platform::UserHover(d.Control(kPunchPicture)), row.punchEnabled ? u"" : kUnavailableNotice);
      if (row.picture) {
        EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
      }
      d.Cancel();
    });
    if (!row.tab) {
      EXPECT_EQ(r.why, "") << "printing preferences open on the Basic tab";
      EXPECT_EQ(std::find(titles.begin(), titles.end(), u"Finishing"), titles.end()) << "no finisher: no Finishing tab";
      continue;
    }
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_NE(std::find(titles.begin(), titles.end(), u"Finishing"), titles.end());
  }
}

// In a right-to-left language the page is the mirrored template, its groups moved by their
// right edges.
TEST_F(FinishingSheet, RightToLeftPicture) {
  Prepare(testmachine::kColour, PdlLanguage::PclXl, kFinisherInstalled);
  platform::SetUserLangId(0x401);
  const sheetdriver::SheetOutcome r =
      sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(2));
        d.Click(kStaple);
        EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/finishing-colour-rtl.png"), "");
        d.Cancel();
      });
  platform::SetUserLangId(0x409);
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
}

// Stapling sends the job to the finisher's main tray at its first position and collates it;
// punching adds the finisher's first hole kind; stored after OK, nothing after Cancel.
TEST_F(FinishingSheet, StapleAndPunchAreStoredAfterOkAndNothingAfterCancel) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    Prepare(testmachine::kColour, PdlLanguage::PclXl, kFinisherInstalled);
    std::vector<std::u16string> positions, holes;
    const sheetdriver::SheetOutcome r =
        sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
          ASSERT_TRUE(d.Page(u"Finishing"));
          d.Click(kStaple);
          EXPECT_EQ(d.Checked(kStaple), BST_CHECKED);
          EXPECT_TRUE(d.Enabled(kPositions));
          EXPECT_EQ(d.SelectionText(kPositions), u"Top left corner");
          positions = Items(d, kPositions);
          d.Select(kPositions, 1);  // two staples
          d.Click(kPunch);
          EXPECT_TRUE(d.Enabled(kPunchTypes));
          holes = Items(d, kPunchTypes);
          d.Select(kPunchTypes, 1);  // three holes
          if (ok)
            d.Ok();
          else
            d.Cancel();
        });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(r.answer, ok ? CPSUI_OK : CPSUI_CANCEL);
    EXPECT_EQ(positions, (std::vector<std::u16string>{u"Top left corner", u"Two staples"}));
    EXPECT_EQ(holes, (std::vector<std::u16string>{u"2 holes", u"3 holes"}));
    // What the sheet answered, and what the printing system kept as the user's settings.
    for (const std::vector<BYTE>* devmode : {&r.output, &r.stored}) {
    SCOPED_TRACE(devmode == &r.output ? "answered" : "stored");
    const Stored after = FromDevmode(*devmode);
    if (ok) {
      EXPECT_TRUE(after.staple & SB::StapleOn.mask);
      EXPECT_EQ(after.staple & SB::StaplePositionMask, 3);
      EXPECT_TRUE(after.punch & SB::PunchOn.mask);
      EXPECT_EQ(after.punch & SB::PunchKindMask, 3);
      EXPECT_EQ(after.bin, kFinisherMainBin);
      EXPECT_TRUE(after.flags & SB::Collate.mask) << "stapled sets are collated";
    } else {
      EXPECT_FALSE(after.staple & SB::StapleOn.mask);
      EXPECT_FALSE(after.punch & SB::PunchOn.mask);
      EXPECT_EQ(after.bin, kCentreBin);
    }
    }
  }
}

// Offset separation sends the job to the finisher's first offsetting tray and collates it; it
// leaves stapling unusable while it is on.
TEST_F(FinishingSheet, OffsetSeparationIsStoredAfterOk) {
  Prepare(testmachine::kColour, PdlLanguage::PclXl, kFinisherInstalled);
  bool stapleUsable = true;
  const sheetdriver::SheetOutcome r =
      sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Finishing"));
        d.Click(kSeparation);
        EXPECT_EQ(d.SelectionText(kSeparationTypes), u"Offset");
        stapleUsable = d.Enabled(kStaple);
        d.Ok();
      });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  const Stored after = FromDevmode(r.output);
  EXPECT_TRUE(after.flags & SB::SeparationByOffset.mask);
  EXPECT_FALSE(after.flags & SB::SeparationByRotation.mask);
  EXPECT_TRUE(after.flags & SB::Collate.mask);
  EXPECT_EQ(after.bin, kFinisherMainBin);
  EXPECT_FALSE(stapleUsable);
  EXPECT_FALSE(after.staple & SB::StapleOn.mask);
}

// The panel beside the sheet follows the Finishing page as a user changes it: the punch line
// shows the punch type chosen, as the list names it (a finisher whose holes are two or four
// beside a punch unit kind of two or three), and the binding line the edge; each change on a
// panel that shows the page preview draws it again. The colour sample is made a model that binds,
// with that finisher; the bound job's page shows the binding picture beside the binding box.
TEST_F(FinishingSheet, ThePanelFollowsThePage) {
  constexpr int kEdges = 1129;
  struct Line {
    const char* label;
    const char* value;
  };
  struct Row {
    const char* what;
    std::function<void(sheetdriver::Driver&)> before, act;
    std::vector<Line> lines;
    bool redrawsPreview;
    const char* picture = nullptr;  // of the sheet afterwards
  };
  const Row rows[] = {
      {"four holes", [](sheetdriver::Driver& d) { d.Click(kPunch); }, [](sheetdriver::Driver& d) { d.Select(kPunchTypes, 1); },
       {{"Punch", "4 holes"}}, true},
      {"two holes again",
       [](sheetdriver::Driver& d) {
         d.Click(kPunch);
         d.Select(kPunchTypes, 1);
       },
       [](sheetdriver::Driver& d) { d.Select(kPunchTypes, 0); }, {{"Punch", "2 holes"}}, true},
      {"punch off", [](sheetdriver::Driver& d) { d.Click(kPunch); }, [](sheetdriver::Driver& d) { d.Click(kPunch); },
       {{"Punch", "None"}}, true},
      {"bound at the right edge", [](sheetdriver::Driver& d) { d.Click(kBinding); },
       [](sheetdriver::Driver& d) { d.SelectText(kEdges, u"Right"); }, {{"Binding Edge", "Right"}}, true,
       "finishing-colour-bound.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string machine = testmachine::Make(testmachine::SamplePrinters());
    Prepare(testmachine::kColour, PdlLanguage::PclXl, kFinisherInstalled);
    // Bytes 13-19 of the finisher record: staple, punch kind 2 (two or three holes), offset;
    // punch kind 3 punches two or four. (First: the
    // flags edited below would hold those bytes too.)
    ASSERT_EQ(testmachine::EditModelBytes(machine, testmachine::kColour, std::string("\x01\x00\x00\x02\x00\x01\x00", 7),
                                            std::string("\x01\x00\x00\x03\x00\x01\x00", 7)),
              "");
    {
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
      // The flags words from the first to the binding edges' (flags F), which the file holds once.
      const auto* model = reinterpret_cast<const char*>(pd.GetModelInfo());
      const size_t first = modelrec::Model::FlagsA.offset, at = modelrec::Model::FlagsF.offset;
      const std::string was(model + first, at + 4 - first);
      std::string now = was;
      const uint32_t flags = ReadField(pd.GetModelInfo(), modelrec::Model::FlagsF) | modelrec::ModelBit::BindingEdges.mask;
      std::memcpy(now.data() + (at - first), &flags, sizeof flags);
      ASSERT_EQ(testmachine::EditModelBytes(machine, testmachine::kColour, was, now), "");
    }
    std::vector<std::pair<std::string, std::string>> lines;
    int redrawn = 0;
    const sheetdriver::SheetOutcome r =
        sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
          ASSERT_TRUE(d.Page(u"Finishing"));
          HWND panel = panelsummary::PanelBeside(d.Window());
          ASSERT_NE(panel, nullptr);
          row.before(d);
          platform::SetInvalidationRecorder([&](HWND window, const RECT* rect, BOOL) { redrawn += window == panel && rect; });
          row.act(d);
          platform::SetInvalidationRecorder({});
          lines = panelsummary::SummaryLines(panel);
          if (row.picture) {
            EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
          }
          d.Cancel();
        });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    std::string shown;
    for (const auto& [label, value] : lines) shown += label + "=" + value + "; ";
    for (const Line& line : row.lines) {
      std::string value = "(no line)";
      for (const auto& [l, v] : lines)
        if (l == line.label) value = v;
      EXPECT_EQ(value, line.value) << shown;
    }
    EXPECT_EQ(redrawn > 0, row.redrawsPreview);
  }
}

// The printer's last job, as its file port wrote it.
std::string LastJob(const char* file) {
  HANDLE h = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(h, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(h);
  return bytes;
}

void SetLanguage(const char16_t* printer, uint8_t pdl) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  WriteField(pd.GetSetupData(), SetupField::PdlId, pdl);
  ASSERT_TRUE(pd.SaveSetupData());
}

// Duplex held by the administrator's lock with its remembered state: an application's sheet
// handed settings whose duplex was turned off while it could not be offered finds it available
// again and turns it back on, with the remembered binding edge (the short edge; the long edge
// when none is remembered); the Finishing tab's activation keeps the edge it shows, and OK answers it.
TEST_F(FinishingSheet, LockedDuplexComesBackWithItsRememberedEdge) {
  Prepare(testmachine::kColour, PdlLanguage::PclXl, kFinisherInstalled);
  {
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
    SetupData* setup = pd.GetSetupData();
    WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | SetupFlag::DeviceFlag.mask);
    WriteBit(setup, SetupUiFlag::LockDuplex, true);
    ASSERT_TRUE(pd.SaveSetupData());
  }
  const sheetdriver::SheetOutcome first =
      sheetdriver::OpenSheet(Preferences(testmachine::kColour), [](sheetdriver::Driver& d) { d.Ok(); });
  ASSERT_EQ(first.why, "");
  struct Row {
    uint16_t saved, edgeAfter;
  } rows[] = {{settingsbit::BindingShortEdge, settingsbit::BindingShortEdge},
              {0, settingsbit::BindingLongEdge}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.saved);
    std::vector<BYTE> in = first.stored;
    auto* s = const_cast<DriverSettingsFields*>(
        reinterpret_cast<const DriverSettingsFields*>(sheetdriver::SheetOutcome::PrivatePart(in)));
    ASSERT_NE(s, nullptr);
    WriteBit(s, SB::DuplexOn, false);
    WriteField(s, kSettingsDuplexToRestore, uint8_t{1});
    WriteField(s, kSettingsSavedDuplexBinding, row.saved);
    sheetdriver::SheetRequest request = Preferences(testmachine::kColour);
    request.asApplication = true;
    request.mode = DM_IN_PROMPT | DM_IN_BUFFER | DM_OUT_BUFFER;
    request.devmodeIn = in;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Finishing"));
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    const auto* out = reinterpret_cast<const DriverSettingsFields*>(sheetdriver::SheetOutcome::PrivatePart(r.output));
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(ReadBit(out, SB::DuplexOn));
    EXPECT_EQ(out->DuplexBinding & settingsbit::DuplexBindingEdge, row.edgeAfter);
  }
}

TEST_F(FinishingSheet, StaplePunchAndBinChosenOnTheTabReachThePrintedJob) {
  Prepare(testmachine::kColour, PdlLanguage::PclXl, kFinisherInstalled);
  const sheetdriver::SheetOutcome r =
      sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Finishing"));
        d.Click(kStaple);
        d.Select(kPositions, 1);  // two staples
        d.Click(kPunch);
        d.Select(kPunchTypes, 1);  // three holes
        d.Ok();
      });
  ASSERT_EQ(r.why, "");
  // The printing system kept the choices as the user's settings, which GDI prints with.
  for (uint8_t pdl : {PdlLanguage::PclXl, PdlLanguage::Pcl5e, PdlLanguage::Zpdl, PdlLanguage::Pdf}) {
    SCOPED_TRACE("language " + std::to_string(pdl));
    SetLanguage(testmachine::kColour, pdl);
    printhost::PrintOptions options;
    options.printer = testmachine::kColour;
    const printhost::PrintResult printed = printhost::PrintDocument(
        [](const GDIINFO& gi, ULONG) { return printhost::BarDocument(gi, u"Finishing"); },
        options);
    EXPECT_EQ(printed.pages, 1u);
    const std::string job = LastJob("C:\\out\\C750MF.prn");
    ASSERT_FALSE(job.empty());
    if (pdl == PdlLanguage::PclXl || pdl == PdlLanguage::Pcl5e) {
      std::string envelope;
      if (pdl == PdlLanguage::PclXl) {
        pxlread::Job read;
        ASSERT_EQ(pxlread::ReadJob(job, &read), "") << "our reader takes the job, its envelope lines included";
        envelope = read.before;
      } else {
        const size_t enter = job.find("@PJL ENTER LANGUAGE=PCL \r\n");
        ASSERT_NE(enter, std::string::npos);
        envelope = job.substr(0, enter + 26);
        const size_t pjl = envelope.find("\x1b%-12345X");
        ASSERT_NE(pjl, std::string::npos);
        EXPECT_EQ(pdltest::CheckPjlLines(envelope.substr(pjl)), "");
        envelope = job.substr(0, job.find("EXIT;", enter) + 5);
      }
      // Three holes from the finisher's main punch, and the sheets stacked in the finisher's
      // main tray, punched, then stapled with two staples.
      EXPECT_NE(envelope.find("@PJL SET ZPUNCHOPTION=MAIN\r\n@PJL SET FINISH=ZPUNCH \r\n"), std::string::npos) << envelope;
      EXPECT_NE(envelope.find("!R!STAK3;PNCH1;STPL3;"), std::string::npos) << envelope;
    } else if (pdl == PdlLanguage::Zpdl) {
      for (const char* feature : {"/setoutputtray", "<< /Staple 3 >> SP", "<< /Punch 3 ", "<</Collate t "})
        EXPECT_NE(job.find(feature), std::string::npos) << feature;
    } else {
      // The PDF file the port writes carries no finishing: the tab offers none in PDF.
      EXPECT_EQ(job.rfind("%PDF-", 0), 0u);
    }
  }
}

}  // namespace
