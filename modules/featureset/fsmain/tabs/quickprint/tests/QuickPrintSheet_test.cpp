// The Quick Print tab on the printing-preferences sheet of both sample printers, opened as the
// Printers folder opens it and driven by the sheet driver as a user drives it: the icon bar
// and the check boxes from the stored settings, each icon's clicks stored after OK and nothing
// after Cancel, the rules the clicks run (forced collation, the duplex lock's two passes, the
// black-and-white lock, pages per sheet held by its lock), the description read from the
// printer's file beside the driver and the built-in layout where that file is damaged or
// missing, the pictures of the page, and that opening it reads no stored value twice.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <mutex>

#include "QuickPrintSheetFixture.h"
#include "platform/storereads.h"
#include "platform/ui.h"
#include "printerdata/SettingsLockPassword.h"
#include "zotest.h"

namespace {

using namespace quickprintsheet;
using Edit = storedsettings::Edit;

const char16_t kTitle[] = u"Quick Print";

class QuickPrintSheet : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUserLangId(0x409); }
};

Edit All(std::initializer_list<Edit> edits) {
  std::vector<Edit> list(edits);
  return [list](DEVMODEW* dm, DriverSettingsFields* s, SetupData* setup) {
    for (const Edit& e : list)
      if (e) e(dm, s, setup);
  };
}
// The duplex unit installed (the sample models' duplex is an option).
Edit DuplexUnit() {
  return [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
    WriteBit(setup, SetupFlag::DeviceFlag, true);
    s->DuplexFlags |= SB::DuplexApplies.mask;
  };
}
Edit Lock(FieldBit<uint32_t> lock) {
  return [lock](DEVMODEW*, DriverSettingsFields*, SetupData* setup) {
    WriteBit(setup, lock, true);
    WriteBit(setup, SetupUiFlag::SettingsLockInForce, true);
  };
}

// The icon bar and the check boxes from the stored settings: the mono printer has no colour
// icon nor DimPrint box; an option duplex unit not installed greys the duplex label; the
// black-and-white lock greys the colour label (and DimPrint, a black-and-white choice of the
// colour model, becomes usable); pages per sheet 6 greys its label; PDF takes the rotation
// away; the icon-bar editor's button is usable and its lock hides it.
TEST_F(QuickPrintSheet, TheIconBarAndChecksFollowTheStoredSettings) {
  struct Row {
    const char* name;
    const char16_t* printer;
    Edit edit;
    const char* bar;
    const char* checks;
  };
  const Row rows[] = {
      {"mono, as stored", testmachine::kMono, {},
       "orient+ colour- collate+ duplexx nup+ dim- staple- punch- ",
       "reverse+ rotatex dim- editbar+ defaults- list+ applyx"},
      {"colour, as stored", testmachine::kColour, {},
       "orient+ colour+ collate+ duplexx nup+ dim- staple- punch- ",
       "reverse+ rotatex dimx editbar+ defaults- list+ applyx"},
      {"colour with the duplex unit, PCL XL, rotated", testmachine::kColour, All({DuplexUnit(), [](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
         WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
         s->SettingFlags |= SB::Rotated.mask;
       }}),
       "orient+ colour+ collate+ duplex+ nup+ dim- staple- punch- ",
       "reverse+ rotate+v dimx editbar+ defaults- list+ applyx"},
      {"black-and-white lock", testmachine::kColour, Lock(SetupUiFlag::MonochromeLock),
       "orient+ colourx collate+ duplexx nup+ dim- staple- punch- ",
       "reverse+ rotatex dim+ editbar+ defaults- list+ applyx"},
      {"six pages a sheet", testmachine::kMono, [](DEVMODEW*, DriverSettingsFields* s, SetupData*) { s->NupPages = 6; },
       "orient+ colour- collate+ duplexx nupx dim- staple- punch- ",
       "reverse+ rotatex dim- editbar+ defaults- list+ applyx"},
      {"the icon-bar editor locked", testmachine::kMono, [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) {
         WriteBit(setup, SetupUiFlag::QuickPrintOption, true);
       },
       "orient+ colour- collate+ duplexx nup+ dim- staple- punch- ",
       "reverse+ rotatex dim- editbar- defaults- list+ applyx"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Machine(row.printer, row.edit);
    std::string bar, checks;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kTitle));
      bar = IconBar(d);
      checks = Checks(d);
      d.Cancel();
    });
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(bar, row.bar);
    EXPECT_EQ(checks, row.checks);
  }
}

// Each icon's clicks, stored after OK in the printer's settings and in the answer; Cancel
// stores nothing. The stored settings start from PCL XL with the duplex unit installed and
// collation on (the sample printers' default).
TEST_F(QuickPrintSheet, ClicksAreStoredAfterOkAndNothingAfterCancel) {
  struct Row {
    const char* name;
    const char16_t* printer;
    Edit edit;
    std::vector<int> clicks;
    const char* stored;
  };
  const Edit base = All({DuplexUnit(), [](DEVMODEW*, DriverSettingsFields*, SetupData* setup) {
                           WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
                         }});
  const Row rows[] = {
      {"as stored (the mono printer stores black and white)", testmachine::kMono, base, {},
       "orient 1 duplex off2/1 nup 1 collate 101 mode 2"},
      {"orientation once", testmachine::kMono, base, {kOrientation}, "orient 2 duplex off2/1 nup 1 collate 101 mode 2"},
      {"orientation twice: portrait turned", testmachine::kMono, base, {kOrientation, kOrientation},
       "orient 1r duplex off2/1 nup 1 collate 101 mode 2"},
      {"duplex: long edge", testmachine::kMono, base, {kDuplex}, "orient 1 duplex on2/2 nup 1 collate 101 mode 2"},
      {"duplex: short edge", testmachine::kColour, base, {kDuplex, kDuplex}, "orient 1 duplex on3/3 nup 1 collate 101 mode 0"},
      {"duplex: off again", testmachine::kMono, base, {kDuplex, kDuplex, kDuplex}, "orient 1 duplex off3/1 nup 1 collate 101 mode 2"},
      {"two pages a sheet: collated, cells turned", testmachine::kMono, base, {kNup},
       "orient 1 duplex off2/1 nup 2t collate 101 mode 2"},
      {"four pages a sheet", testmachine::kColour, base, {kNup, kNup}, "orient 1 duplex off2/1 nup 4 collate 101 mode 0"},
      {"black and white", testmachine::kColour, base, {kQuality}, "orient 1 duplex off2/1 nup 1 collate 101 mode 2"},
      {"collation off", testmachine::kMono, base, {kCollate}, "orient 1 duplex off2/1 nup 1 collate 000 mode 2"},
      {"then reverse order: collation forced", testmachine::kMono, base, {kCollate, kCollate},
       "orient 1 duplex off2/1 nup 1 collate 111 mode 2"},
      {"duplex lock, short edge: long edge in one click", testmachine::kMono,
       All({base, Lock(SetupUiFlag::LockDuplex), [](DEVMODEW* dm, DriverSettingsFields* s, SetupData*) {
              s->DuplexFlags |= SB::DuplexOn.mask;
              s->DuplexBinding = settingsbit::BindingShortEdge;
              dm->dmDuplex = DMDUP_HORIZONTAL;
            }}),
       {kDuplex}, "orient 1 duplex on2/2 nup 1 collate 101 mode 2"},
      {"duplex lock, duplex off: no reaction", testmachine::kMono, All({base, Lock(SetupUiFlag::LockDuplex)}), {kDuplex},
       "orient 1 duplex off2/1 nup 1 collate 101 mode 2"},
      {"black-and-white lock: black and white, the colour click does nothing", testmachine::kColour,
       All({base, Lock(SetupUiFlag::MonochromeLock)}), {kQuality}, "orient 1 duplex off2/1 nup 1 collate 101 mode 2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Machine(row.printer, row.edit);
    // The sheet left with Cancel without a click, with Cancel after the clicks, with OK after them.
    std::string stored[3];
    for (int run = 0; run < 3; ++run) {
      SCOPED_TRACE(run);
      const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(kTitle));
        if (run > 0)
          for (int id : row.clicks) d.Click(id);
        if (run == 2) d.Ok();
        else d.Cancel();
      });
      EXPECT_EQ(r.why, "");
      EXPECT_EQ(r.failures, "");
      stored[run] = Chosen(r.stored);
      if (run == 2) EXPECT_EQ(Chosen(r.output), row.stored);
    }
    EXPECT_EQ(stored[1], stored[0]) << "Cancel keeps the settings as they were";
    EXPECT_EQ(stored[2], row.stored);
  }
}

// The description the printer names ("IsExternalData" 1: the file beside the driver) is read
// into the icon bar in its own order; a damaged file, or none, is refused with its reason in
// the debug output and the page lays out its built-in description.
TEST_F(QuickPrintSheet, TheDescriptionBesideTheDriverOrTheBuiltInLayout) {
  const std::string ns = "http://schemas.zembria-orlo.com/printers/QvDriver/GUI/v_1_0_";
  const auto item = [](const char* name, const char* idc, const char* proc, int x) {
    const std::string X = std::to_string(x);
    return std::string("<g:GroupBox name=\"") + name + "\"><g:StringID>" + std::to_string(5950 + x) +
           "</g:StringID><g:ShowUI>True</g:ShowUI><g:Dimension><g:X>" + X +
           "</g:X><g:Y>7</g:Y><g:width>44</g:width><g:height>52</g:height></g:Dimension><g:Static name=\"IDC_BITMAP_" + idc +
           "\"><g:ShowUI>True</g:ShowUI><g:Dimension><g:X>" + X +
           "</g:X><g:Y>7</g:Y><g:width>32</g:width><g:height>26</g:height></g:Dimension><g:Style>SS_SIMPLE</g:Style>"
           "<g:Procedure>" + proc + "</g:Procedure></g:Static><g:Text name=\"IDC_LABEL_" + idc +
           "\"><g:StringID>5950</g:StringID><g:ShowUI>True</g:ShowUI><g:Dimension><g:X>" + X +
           "</g:X><g:Y>36</g:Y><g:width>44</g:width><g:height>18</g:height></g:Dimension></g:Text></g:GroupBox>";
  };
  struct Row {
    const char* name;
    bool file;
    std::string text;
    const char* bar;
    const char* debug;  // a part of the debug output, or ""
  };
  const Row rows[] = {
      {"two items of the printer's own", true,
       "<g:Window xmlns:g=\"" + ns + "\">" + item("NUp", "NUP", "wndProcNup", 1) + item("Orientation", "ORIENTATION", "wndProcOrientation", 0) +
           "</g:Window>",
       "orient+ colour- collate- duplex- nup+ dim- staple- punch- ", ""},
      {"not well-formed", true, "<g:Window xmlns:g=\"" + ns + "\">" + item("NUp", "NUP", "wndProcNup", 1),
       "orient+ colour- collate+ duplexx nup+ dim- staple- punch- ", "cannot be read"},
      {"no setting the page knows", true, "<g:Window xmlns:g=\"" + ns + "\"><g:GroupBox name=\"Watermark\"/></g:Window>",
       "orient+ colour- collate+ duplexx nup+ dim- staple- punch- ", "names none"},
      {"no file", false, "", "orient+ colour- collate+ duplexx nup+ dim- staple- punch- ", "beside the driver is missing"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string machine = Machine(testmachine::kMono);
    SetPrinterValue(testmachine::kMono, u"IsExternalData", 1);
    const std::string path = zotest::DriverDirectory(machine) + "/VZDGQX64.xml";
    if (row.file) std::ofstream(path, std::ios::binary) << row.text;
    std::string debug, bar;
    std::mutex lock;
    platform::SetDebugOutputSink([&](const std::string& text) {
      std::lock_guard<std::mutex> hold(lock);
      debug += text;
    });
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kTitle));
      bar = IconBar(d);
      d.Cancel();
    });
    platform::SetDebugOutputSink({});
    std::remove(path.c_str());
    SetPrinterValue(testmachine::kMono, u"IsExternalData", 0);
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(bar, row.bar);
    if (*row.debug) EXPECT_NE(debug.find(row.debug), std::string::npos) << debug;
  }
}

// The page's pictures on both printers, in English and in Hebrew (right to left), with the
// duplex unit installed, duplex on and two pages a sheet on the colour printer.
TEST_F(QuickPrintSheet, PicturesOfThePage) {
  struct Row {
    const char16_t* printer;
    LANGID language;
    bool chosen;
    const char* picture;
  };
  const Row rows[] = {
      {testmachine::kMono, 0x409, false, "quickprint-M420DN.png"},
      {testmachine::kColour, 0x409, true, "quickprint-C750MF-duplex-nup.png"},
      {testmachine::kColour, 0x40D, true, "quickprint-C750MF-he.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.picture);
    Machine(row.printer, All({DuplexUnit(), [&](DEVMODEW* dm, DriverSettingsFields* s, SetupData*) {
                                if (!row.chosen) return;
                                s->DuplexFlags |= SB::DuplexOn.mask;
                                s->DuplexBinding = settingsbit::BindingLongEdge;
                                dm->dmDuplex = DMDUP_VERTICAL;
                                s->NupPages = 2;
                              }}));
    platform::SetUserLangId(row.language);
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(row.printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"\u05d4\u05d3\u05e4\u05e1\u05d4 \u05de\u05d4\u05d9\u05e8\u05d4") || d.Page(kTitle));
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
      d.Cancel();
    });
    platform::SetUserLangId(0x409);
    EXPECT_EQ(r.why, "");
  }
}

// Coming back to the page from another tab (its activation) reads each stored value once.
TEST_F(QuickPrintSheet, OpeningThePageReadsNoValueTwice) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(printer));
    Machine(printer);
    std::vector<platform::StoreRead> reads;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Basic"));
      platform::StartStoreReadLog();
      ASSERT_TRUE(d.Page(kTitle));
      reads = platform::StopStoreReadLog();
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    for (const platform::StoreRead& read : reads) {
      const std::string name = platform::Utf16ToUtf8(read.name);
      // The settings-lock password is read by the rule base each time it asks whether a
      // DimPrint level can be chosen: once by the constraint pass, once by the page's own
      // question.
      const bool lockPassword = name.find("\\IDTPassword") != std::string::npos;
      EXPECT_EQ(read.count, lockPassword ? 2u : 1u) << name;
    }
  }
}

// The settings lock opened from a page with the Quick Print page on the same sheet: the Layout
// page's unlock button takes the right password (and only that one), and the lock opened there
// takes the Basic page's unlock button away when that page comes back.
TEST_F(QuickPrintSheet, TheLayoutPageUnlocksBesideTheQuickPrintPage) {
  constexpr int kLayoutNup = 1338, kUnlock = 9999, kPasswordEdit = 1061;
  for (const char16_t* typed : {u"4711", u"4712"}) {
    SCOPED_TRACE(platform::Utf16ToUtf8(typed));
    Machine(testmachine::kMono, Lock(SetupUiFlag::LockPagesPerSheet));
    {
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
      ASSERT_TRUE(lockpassword::Store(&pd, "4711"));
    }
    const bool right = std::u16string(typed) == u"4711";
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Layout"));
      ASSERT_TRUE(d.Visible(kUnlock));
      d.OnNextDialog([&](sheetdriver::Driver& prompt) {
        prompt.Type(kPasswordEdit, typed);
        prompt.Ok();
      });
      platform::ClearMessageBoxLog();
      d.Click(kUnlock);
      EXPECT_EQ(platform::MessageBoxLog().size(), right ? 0u : 1u) << "the wrong password's message";
      // The sheet's other pages keep buttons of their own (hidden with their page): the one
      // the user sees here is the Layout page's.
      EXPECT_EQ(!d.Visible(kUnlock), right) << "the unlock button goes with the right password";
      EXPECT_EQ(d.Enabled(kLayoutNup), right);
      ASSERT_TRUE(d.Page(u"Basic"));
      EXPECT_EQ(!d.Visible(kUnlock), right) << "the lock opened for the sheet takes the Basic page's button too";
      d.Cancel();
    });
    EXPECT_EQ(r.why, "");
  }
}

// The page's own settings-lock button, beside a locked setting's icon: the right password takes
// it away and opens the lock (the pages-per-sheet label usable again); a wrong one shows the
// message and keeps both; the button's command without its window (as a key sends it) opens no
// prompt at all.
TEST_F(QuickPrintSheet, TheLockButtonTakesTheRightPasswordOnly) {
  constexpr int kUnlock = 9999, kPasswordEdit = 1061, kNupLabel = 5118;
  enum class Way { Typed, NoWindow };
  const struct Row {
    const char* name;
    Way way;
    const char16_t* typed;
    int prompts;
    size_t messages;
    bool opened;
  } rows[] = {
      {"right password", Way::Typed, u"4711", 1, 0, true},
      {"wrong password", Way::Typed, u"4712", 1, 1, false},
      {"command without the button's window", Way::NoWindow, nullptr, 0, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Machine(testmachine::kMono, Lock(SetupUiFlag::LockPagesPerSheet));
    {
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kMono, kEnvironmentX64, true, true, nullptr));
      ASSERT_TRUE(lockpassword::Store(&pd, "4711"));
    }
    int dialogs = 0;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(kTitle));
      ASSERT_TRUE(d.Visible(kUnlock));
      EXPECT_EQ(State(d, kNupLabel), "x");
      d.OnNextDialog([&](sheetdriver::Driver& prompt) {
        ++dialogs;
        prompt.Type(kPasswordEdit, row.typed ? row.typed : u"4711");
        prompt.Ok();
      });
      platform::ClearMessageBoxLog();
      if (row.way == Way::Typed) {
        d.Click(kUnlock);
      } else {
        HWND button = d.Control(kUnlock);
        SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(kUnlock, BN_CLICKED), 0);
      }
      EXPECT_EQ(platform::MessageBoxLog().size(), row.messages);
      EXPECT_EQ(!d.Visible(kUnlock), row.opened);
      EXPECT_EQ(State(d, kNupLabel), row.opened ? "+" : "x");
      d.Cancel();
    });
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(dialogs, row.prompts);
  }
}

}  // namespace
