// The general and settings-lock pages of the administrator settings dialog, opened from the
// Device tab of both sample printers and driven through the sheet driver: what they show from
// the stored settings, their rules, what OK stores (nothing after Cancel), the locks seen by the
// document sheet's tabs and lifted there with the password, and their pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "AdminSheetSupport.h"
#include "UserIDList.h"
#include "PclXLReader.h"
#include "PjlLineChecker.h"
#include "PrintHost.h"
#include "SampleDocument.h"
#include "BaseDlgFixture.h"
#include "admin/AdminDlg2.h"
#include "admin/AdminPages.h"
#include "admin/ManageCodeEditDlg.h"
#include "admin/ManageUserIDEditDlg.h"
#include "admin/PasswordDlgs.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/AdminPassword.h"
#include "printerdata/SettingsLockPassword.h"
#include "printerdata/SetupDataLayout.h"
#include "qvpolicymgr/ApiQvPolicyMgrDlg.h"
#include "sheetdriver.h"
#include "tabs/frame/TabPage.h"
#include "uikit/DialogBinding.h"
#include "testmachine.h"
#include "zotest.h"

namespace adminpagestest {

using A = CAdminDlg2;
using G = CGeneralPage;
using L = CLockEditor;
using Act = std::function<void(sheetdriver::Driver&)>;
using adminsheet::AdminSheet;
namespace M = modelrec::Model;
namespace MB = modelrec::ModelBit;

constexpr uint16_t kEnglishUs = 0x0409, kHebrew = 0x040D;
// Controls of the document sheet's tabs the locks hold.
constexpr int kBasicDuplex = 1340, kLayoutNup = 1338, kImagingColourMode = 1128;
constexpr int kPromptEdit = 1061;
// The policy manager's page: its switch and its password box.
constexpr int kPolicySwitch = 1001, kPolicyPassword = 204;
constexpr int kGeneralTab = 0, kLockTab = 1;
// Every lock bit of the flag word, and the settings lock in force.
constexpr uint32_t kAllLocks = SetupUiFlag::MonochromeLock.mask | SetupUiFlag::LockTonerSave.mask |
                               SetupUiFlag::LockDuplex.mask | SetupUiFlag::LockPagesPerSheet.mask |
                               SetupUiFlag::LockProfileBinding.mask | SetupUiFlag::LockJobTab.mask |
                               SetupUiFlag::LockSecurityEnable.mask | SetupUiFlag::SettingsLockInForce.mask;

// The current page's own unlock button, or null: the driver's lookup falls back to the whole
// sheet, where a page visited before may still keep its button.
HWND CurrentPageUnlockButton(const sheetdriver::Driver& d) {
  HWND button = d.Control(CTabPage::kUnlockButtonId);
  return button && IsChild(d.CurrentPageWindow(), button) ? button : nullptr;
}

sheetdriver::SheetRequest Preferences(const char16_t* printer) {
  sheetdriver::SheetRequest request;
  request.printer = printer;
  request.kind = sheetdriver::SheetKind::Document;
  return request;
}

// The printer's stored setup data and a printer value.
struct Printer {
  explicit Printer(const char16_t* name) { EXPECT_TRUE(pd.Initialize(nullptr, name, kEnvironmentX64, true, true, nullptr)); }
  SetupData* Setup() { return pd.GetSetupData(); }
  std::optional<uint32_t> Value(const char* name) {
    uint32_t v = 0, size = sizeof v;
    if (!pd.GetPrinterDataValue(name, &v, &size)) return std::nullopt;
    return v;
  }
  CPrinterData pd;
};

class AdminPages : public AdminSheet {
 protected:
  void SetUp() override {
    AdminSheet::SetUp();
    platform::ClearMessageBoxLog();
    platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
  }
  void TearDown() override {
    platform::SetMessageBoxResponder(nullptr);
    AdminSheet::TearDown();
  }
  // The setup data stored as the function leaves it, the lock password as given ("" none).
  static void Prepare(const char16_t* printer, const std::function<void(SetupData*)>& change, const char* lock = "") {
    devicesheet::Store(printer, change);
    Printer p(printer);
    ASSERT_TRUE(lockpassword::Store(&p.pd, lock));
  }
  // The Device tab's administrator button, the user's actions on the dialog, then the
  // printer-properties sheet closed with OK (storing the setup data) or Cancel.
  std::string Run(const char16_t* printer, const Act& user, bool sheetOk = true) {
    bool opened = false;
    const sheetdriver::SheetOutcome r =
        devicesheet::OnDevicePage(devicesheet::Properties(printer), [&](sheetdriver::Driver& d) {
          d.OnNextDialog([&](sheetdriver::Driver& admin) {
            opened = true;
            user(admin);
          });
          d.Click(devicesheet::D::kAdministrator);
          if (sheetOk)
            d.Ok();
          else
            d.Cancel();
        });
    return r.why + r.failures + (opened ? "" : " no dialog opened");
  }
  static std::vector<std::u16string> Messages() {
    std::vector<std::u16string> shown;
    for (const platform::MessageBoxRecord& box : platform::MessageBoxLog()) shown.push_back(box.text);
    return shown;
  }
  static uint32_t Flags(const char16_t* printer) { return ReadField(Printer(printer).Setup(), SetupField::UiFlags); }
  static uint32_t Items(const char16_t* printer) { return ReadField(Printer(printer).Setup(), SetupField::LockItems); }
  // A printer value set (or deleted with none).
  static void SetValue(const char16_t* printer, const char* name, std::optional<uint32_t> value) {
    HANDLE h = nullptr;
    std::u16string printerName = printer;
    PRINTER_DEFAULTSW rights{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(printerName.data(), &h, &rights));
    std::u16string valueName = platform::Utf8ToUtf16(name);
    if (value) {
      uint32_t v = *value;
      ASSERT_EQ(SetPrinterDataW(h, valueName.data(), REG_DWORD, reinterpret_cast<BYTE*>(&v), sizeof v), ERROR_SUCCESS);
    } else {
      DeletePrinterDataW(h, valueName.data());
    }
    ClosePrinter(h);
  }
  static bool LockPasswordSet(const char16_t* printer) {
    Printer p(printer);
    return lockpassword::IsSet(&p.pd);
  }
};

// A lock chosen on the settings-lock page, with the lock password set there, is what the
// document sheet's tabs lock: the duplex box of the Basic tab and pages per sheet of the
// Layout tab are held, each page offers its unlock button, and the right password typed there
// lifts the lock for that sheet. On the colour printer the black-and-white lock holds the
// Imaging tab's colour mode.
TEST_F(AdminPages, LocksSetOnTheLockPageHoldTheDocumentSheetsTabs) {
  Prepare(testmachine::kMono, [](SetupData* s) {
    WriteField(s, SetupField::Flags, ReadField(s, SetupField::Flags) | SetupFlag::DeviceFlag.mask);  // the duplex unit
    WriteField(s, SetupField::UiFlags, ReadField(s, SetupField::UiFlags) & ~kAllLocks);
    WriteField(s, SetupField::LockItems, 0u);
  });
  ASSERT_EQ(Run(testmachine::kMono,
                [&](sheetdriver::Driver& d) {
                  d.Select(A::kTabControl, kLockTab);
                  EXPECT_FALSE(d.Enabled(L::kPasswordBox)) << "no lock yet";
                  d.Click(L::kDuplex);
                  d.Click(L::kPagesPerSheet);
                  EXPECT_TRUE(d.Enabled(L::kPasswordBox));
                  d.OnNextDialog([](sheetdriver::Driver& set) {
                    set.Type(CPasswordSetDlg::kNewEdit, u"4711");
                    set.Type(CPasswordSetDlg::kConfirmEdit, u"4711");
                    set.Ok();
                  });
                  d.Click(L::kPasswordBox);
                  EXPECT_EQ(d.Checked(L::kPasswordBox), BST_CHECKED);
                  d.Ok();
                }),
            "");
  const uint32_t flags = Flags(testmachine::kMono);
  EXPECT_TRUE(flags & SetupUiFlag::LockDuplex.mask);
  EXPECT_TRUE(flags & SetupUiFlag::LockPagesPerSheet.mask);
  EXPECT_TRUE(flags & SetupUiFlag::SettingsLockInForce.mask);
  EXPECT_FALSE(flags & SetupUiFlag::LockJobTab.mask);
  EXPECT_EQ(Items(testmachine::kMono) & 0x7F, kLockItemDuplex.mask | kLockItemPagesPerSheet.mask);
  EXPECT_TRUE(LockPasswordSet(testmachine::kMono));

  bool basicLocked = false, layoutLocked = false, buttonOnLayout = false, wrongRefused = false, lifted = false,
       basicLifted = false;
  const sheetdriver::SheetOutcome r =
      sheetdriver::OpenSheet(Preferences(testmachine::kMono), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Basic"));
        basicLocked = !d.Enabled(kBasicDuplex) && d.Visible(CTabPage::kUnlockButtonId);
        ASSERT_TRUE(d.Page(u"Layout"));
        layoutLocked = !d.Enabled(kLayoutNup);
        buttonOnLayout = d.Visible(CTabPage::kUnlockButtonId);
        d.OnNextDialog([](sheetdriver::Driver& prompt) {
          prompt.Type(kPromptEdit, u"1234");
          prompt.Ok();
        });
        d.Click(CTabPage::kUnlockButtonId);
        wrongRefused = !d.Enabled(kLayoutNup) && d.Visible(CTabPage::kUnlockButtonId);
        d.OnNextDialog([](sheetdriver::Driver& prompt) {
          prompt.Type(kPromptEdit, u"4711");
          prompt.Ok();
        });
        d.Click(CTabPage::kUnlockButtonId);
        lifted = d.Enabled(kLayoutNup) && CurrentPageUnlockButton(d) == nullptr;
        // The Basic page kept its button while hidden; shown again it finds the lock lifted.
        ASSERT_TRUE(d.Page(u"Basic"));
        basicLifted = d.Enabled(kBasicDuplex) && d.Control(CTabPage::kUnlockButtonId) == nullptr;
        d.Cancel();
      });
  ASSERT_EQ(r.why, "");
  EXPECT_TRUE(basicLocked) << "the Basic tab holds duplex and offers its unlock button";
  EXPECT_TRUE(layoutLocked) << "the Layout tab holds pages per sheet";
  EXPECT_TRUE(buttonOnLayout);
  EXPECT_TRUE(wrongRefused) << "a wrong password lifts nothing";
  EXPECT_TRUE(lifted) << "the right password lifts the lock";
  EXPECT_TRUE(basicLifted) << "the Basic tab shown again drops its button and frees duplex";

  Prepare(testmachine::kColour, [](SetupData* s) { WriteField(s, SetupField::PdlId, PdlLanguage::PclXl); });
  ASSERT_EQ(Run(testmachine::kColour,
                [&](sheetdriver::Driver& d) {
                  d.Select(A::kTabControl, kLockTab);
                  ASSERT_TRUE(d.Visible(L::kBlackAndWhite));
                  d.Click(L::kBlackAndWhite);
                  d.Ok();
                }),
            "");
  EXPECT_TRUE(Flags(testmachine::kColour) & SetupUiFlag::MonochromeLock.mask);
  bool colourHeld = false;
  const sheetdriver::SheetOutcome c =
      sheetdriver::OpenSheet(Preferences(testmachine::kColour), [&](sheetdriver::Driver& d) {
        ASSERT_TRUE(d.Page(u"Imaging"));
        colourHeld = !d.Enabled(kImagingColourMode);
        d.Cancel();
      });
  ASSERT_EQ(c.why, "");
  EXPECT_TRUE(colourHeld) << "the Imaging tab's colour mode is held";
}

// Under the black-and-white lock the Imaging tab of the colour printer offers the unlock button
// while the DimPrint lock item is set too, or in an application's sheet: the wrong password
// keeps the button, the right one takes it away; the colour mode is freed only in the
// application's sheet (the printing system's sheet lifts the DimPrint item, not the
// black-and-white lock). Without the item a document sheet of the printing system offers no
// button there.
TEST_F(AdminPages, TheImagingTabsUnlockButtonUnderTheBlackAndWhiteLock) {
  struct Row {
    const char* what;
    bool item, application, button, colourFreed;
  } rows[] = {{"with the DimPrint item", true, false, true, false},
              {"without it", false, false, false, false},
              {"in an application's sheet", false, true, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Prepare(
        testmachine::kColour,
        [&](SetupData* s) {
          WriteField(s, SetupField::PdlId, PdlLanguage::PclXl);
          WriteField(s, SetupField::UiFlags, (ReadField(s, SetupField::UiFlags) & ~kAllLocks) |
                                                 SetupUiFlag::MonochromeLock.mask |
                                                 SetupUiFlag::SettingsLockInForce.mask);
          WriteField(s, SetupField::LockItems, row.item ? kLockItemDimPrint.mask : 0u);
        },
        "4711");
    bool held = false, button = false, wrongRefused = false, buttonGone = false, freed = false;
    sheetdriver::SheetRequest request = Preferences(testmachine::kColour);
    request.asApplication = row.application;
    if (row.application) request.mode = DM_IN_PROMPT | DM_OUT_BUFFER;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Imaging"));
      held = !d.Enabled(kImagingColourMode);
      button = d.Control(CTabPage::kUnlockButtonId) != nullptr && d.Visible(CTabPage::kUnlockButtonId);
      if (button) {
        d.OnNextDialog([](sheetdriver::Driver& prompt) {
          prompt.Type(kPromptEdit, u"1234");
          prompt.Ok();
        });
        d.Click(CTabPage::kUnlockButtonId);
        wrongRefused = !d.Enabled(kImagingColourMode) && d.Visible(CTabPage::kUnlockButtonId);
        d.OnNextDialog([](sheetdriver::Driver& prompt) {
          prompt.Type(kPromptEdit, u"4711");
          prompt.Ok();
        });
        d.Click(CTabPage::kUnlockButtonId);
        buttonGone = d.Control(CTabPage::kUnlockButtonId) == nullptr;
        freed = d.Enabled(kImagingColourMode);
      }
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_TRUE(held) << "the colour mode is held";
    EXPECT_EQ(button, row.button);
    if (row.button) {
      EXPECT_TRUE(wrongRefused) << "a wrong password frees nothing";
      EXPECT_TRUE(buttonGone) << "the right one takes the button away";
      EXPECT_EQ(freed, row.colourFreed);
    }
  }
}

// The other tabs of a new document sheet under the locks chosen on the lock page, on both
// printers with every lock the page offers there: the Job tab holds its storage controls under
// the Job-tab lock (the monochrome printer made a model that keeps jobs) and offers the unlock
// button, the Imaging tab holds its toner saving under the DimPrint lock and its colour mode
// under the black-and-white lock; the right password typed on the Basic tab lifts the locks
// there.
TEST_F(AdminPages, TheLocksHoldTheOtherTabsAndLiftOnBasic) {
  constexpr int kJobStorage = 1476, kImagingTonerSave = 1079;
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(devicesheet::Name(printer));
    const bool colour = printer == std::u16string(testmachine::kColour);
    if (!colour) {
      // The monochrome printer made a model that keeps jobs: its Job tab and that tab's lock.
      std::string words = adminsheet::CapabilityWords(printer);
      uint32_t flagsA = 0;
      std::memcpy(&flagsA, words.data(), 4);
      flagsA |= MB::JobStorageOffered.mask;
      std::memcpy(words.data(), &flagsA, 4);
      adminsheet::SetWords(machine, printer, words);
    }
    Prepare(printer, [](SetupData* s) {
      // The duplex unit and the storage device.
      WriteField(s, SetupField::Flags,
                 ReadField(s, SetupField::Flags) | SetupFlag::DeviceFlag.mask | SetupFlag::StorageDevice.mask);
      WriteField(s, SetupField::UiFlags, ReadField(s, SetupField::UiFlags) & ~kAllLocks);
      WriteField(s, SetupField::LockItems, 0u);
      WriteField(s, SetupField::PdlId, PdlLanguage::PclXl);
    });
    // The locks of the lock page on the monochrome printer, of the general page's lock settings
    // dialog on the colour one.
    std::map<int, bool> offered;
    const auto chooseLocks = [&](sheetdriver::Driver& d) {
      for (int box : {L::kBlackAndWhite, L::kDimPrint, L::kDuplex, L::kJobTab}) {
        offered[box] = d.Visible(box) && d.Enabled(box);
        if (offered[box]) d.Click(box);
      }
      d.OnNextDialog([](sheetdriver::Driver& set) {
        set.Type(CPasswordSetDlg::kNewEdit, u"4711");
        set.Type(CPasswordSetDlg::kConfirmEdit, u"4711");
        set.Ok();
      });
      d.Click(L::kPasswordBox);
    };
    ASSERT_EQ(Run(printer,
                  [&](sheetdriver::Driver& d) {
                    if (colour) {
                      d.OnNextDialog([&](sheetdriver::Driver& locks) {
                        chooseLocks(locks);
                        locks.Ok();
                      });
                      d.Click(G::kLockSettings);
                    } else {
                      d.Select(A::kTabControl, kLockTab);
                      chooseLocks(d);
                    }
                    d.Ok();
                  }),
              "");
    EXPECT_EQ(offered[L::kBlackAndWhite], colour);
    EXPECT_TRUE(offered[L::kDuplex]);
    EXPECT_EQ(offered[L::kJobTab], !colour);
    if (!colour) {
      EXPECT_TRUE(offered[L::kDimPrint]) << "the monochrome printer saves toner";
    }
    const uint32_t flags = Flags(printer);
    EXPECT_EQ((flags & SetupUiFlag::LockJobTab.mask) != 0, offered[L::kJobTab]);
    EXPECT_EQ((flags & SetupUiFlag::LockTonerSave.mask) != 0, offered[L::kDimPrint]);
    EXPECT_TRUE(flags & SetupUiFlag::SettingsLockInForce.mask);
    EXPECT_TRUE(LockPasswordSet(printer));
    EXPECT_EQ((flags & SetupUiFlag::MonochromeLock.mask) != 0, colour);
    struct Seen {
      bool jobHeld = false, jobButton = false, tonerHeld = false, colourHeld = false, held = false, button = false,
           lifted = false;
    } seen;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(Preferences(printer), [&](sheetdriver::Driver& d) {
      if (offered[L::kJobTab]) {
        ASSERT_TRUE(d.Page(u"Job"));
        seen.jobHeld = !d.Enabled(kJobStorage);
        seen.jobButton = d.Visible(CTabPage::kUnlockButtonId);
      }
      ASSERT_TRUE(d.Page(u"Imaging"));
      seen.tonerHeld = !d.Enabled(kImagingTonerSave);
      seen.colourHeld = !d.Enabled(kImagingColourMode);
      ASSERT_TRUE(d.Page(u"Basic"));
      seen.held = !d.Enabled(kBasicDuplex);
      seen.button = d.Visible(CTabPage::kUnlockButtonId);
      d.OnNextDialog([](sheetdriver::Driver& prompt) {
        prompt.Type(kPromptEdit, u"4711");
        prompt.Ok();
      });
      d.Click(CTabPage::kUnlockButtonId);
      seen.lifted = d.Enabled(kBasicDuplex) && CurrentPageUnlockButton(d) == nullptr;
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    if (offered[L::kJobTab]) {
      EXPECT_TRUE(seen.jobHeld) << "the Job tab's storage is held";
      EXPECT_TRUE(seen.jobButton);
    }
    if (offered[L::kDimPrint]) {
      EXPECT_TRUE(seen.tonerHeld) << "the Imaging tab's toner saving is held";
    }
    EXPECT_TRUE(seen.held);
    EXPECT_TRUE(seen.button);
    if (colour) {
      EXPECT_TRUE(seen.colourHeld) << "the Imaging tab's colour mode is held under the black-and-white lock";
    }
    EXPECT_TRUE(seen.lifted) << "the password typed on Basic lifts the lock";
  }
}

// While a lock password is set every change of a lock box that leaves a lock on asks for it:
// the right text removes the password and keeps the change, a wrong text or Cancel undoes the
// change; turning the last lock off asks nothing. The locks of a dialog ended with OK are
// stored, nothing else.
TEST_F(AdminPages, TheLockPasswordGuardsEveryChange) {
  struct Row {
    const char* what;
    int box;
    std::optional<std::u16string> typed;  // the prompt's text; none: Cancel; no prompt expected when the box is the last lock
    bool prompted;
    bool kept;
    bool passwordAfter;
    std::vector<std::u16string> messages;
  } rows[] = {
      {"the right text keeps the change", L::kDuplex, u"4711", true, true, false, {}},
      {"a wrong text undoes it", L::kDuplex, u"0000", true, false, true, {u"The password is not correct."}},
      {"Cancel undoes it", L::kDuplex, std::nullopt, true, false, true, {}},
      {"the last lock off asks nothing", L::kPagesPerSheet, std::nullopt, false, true, true, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Prepare(
        testmachine::kMono,
        [](SetupData* s) {
          WriteField(s, SetupField::UiFlags, (ReadField(s, SetupField::UiFlags) & ~kAllLocks) |
                                                 SetupUiFlag::LockPagesPerSheet.mask | SetupUiFlag::SettingsLockInForce.mask);
          WriteField(s, SetupField::LockItems, kLockItemPagesPerSheet.mask);
        },
        "4711");
    platform::ClearMessageBoxLog();
    bool prompted = false;
    int afterBox = -1, afterPassword = -1;
    ASSERT_EQ(Run(testmachine::kMono,
                  [&](sheetdriver::Driver& d) {
                    d.Select(A::kTabControl, kLockTab);
                    EXPECT_EQ(d.Checked(L::kPagesPerSheet), BST_CHECKED);
                    EXPECT_EQ(d.Checked(L::kPasswordBox), BST_CHECKED);
                    if (row.prompted) d.OnNextDialog([&](sheetdriver::Driver& prompt) {
                      prompted = true;
                      if (!row.typed) {
                        prompt.Cancel();
                        return;
                      }
                      prompt.Type(kPromptEdit, *row.typed);
                      prompt.Ok();
                    });
                    d.Click(row.box);
                    afterBox = d.Checked(row.box);
                    afterPassword = d.Checked(L::kPasswordBox);
                    d.Ok();
                  }),
              "");
    EXPECT_EQ(prompted, row.prompted);
    const bool on = row.box == L::kPagesPerSheet ? !row.kept : row.kept;
    EXPECT_EQ(afterBox, on ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(afterPassword, row.passwordAfter ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(Messages(), row.messages);
    EXPECT_EQ(LockPasswordSet(testmachine::kMono), row.passwordAfter);
    const uint32_t mask = row.box == L::kDuplex ? SetupUiFlag::LockDuplex.mask : SetupUiFlag::LockPagesPerSheet.mask;
    EXPECT_EQ((Flags(testmachine::kMono) & mask) != 0, on);
  }
}

// Cancel stores no lock; a lock password left without any configured lock goes with it, one
// with a configured lock stays. Opening the page with no lock removes a stored password.
TEST_F(AdminPages, CancelStoresNoLockAndLeavesNoPasswordWithoutALock) {
  struct Row {
    const char* what;
    bool configured;
    bool passwordAfter;
  } rows[] = {
      {"no configured lock: the password set in the dialog goes", false, false},
      {"a configured lock: the password stays", true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Prepare(testmachine::kMono, [&](SetupData* s) {
      const uint32_t flags = ReadField(s, SetupField::UiFlags) & ~kAllLocks;
      WriteField(s, SetupField::UiFlags, row.configured ? flags | SetupUiFlag::LockPagesPerSheet.mask : flags);
      WriteField(s, SetupField::LockItems, row.configured ? kLockItemPagesPerSheet.mask : 0u);
    });
    const uint32_t before = Flags(testmachine::kMono) & kAllLocks, items = Items(testmachine::kMono);
    ASSERT_EQ(Run(testmachine::kMono,
                  [&](sheetdriver::Driver& d) {
                    d.Select(A::kTabControl, kLockTab);
                    d.Click(L::kDuplex);
                    d.OnNextDialog([](sheetdriver::Driver& set) {
                      set.Type(CPasswordSetDlg::kNewEdit, u"4711");
                      set.Type(CPasswordSetDlg::kConfirmEdit, u"4711");
                      set.Ok();
                    });
                    d.Click(L::kPasswordBox);
                    d.Cancel();
                  }),
              "");
    EXPECT_EQ(Flags(testmachine::kMono) & kAllLocks, before);
    EXPECT_EQ(Items(testmachine::kMono), items);
    EXPECT_EQ(LockPasswordSet(testmachine::kMono), row.passwordAfter);
  }

  Prepare(testmachine::kMono, [](SetupData* s) {
    WriteField(s, SetupField::UiFlags, ReadField(s, SetupField::UiFlags) & ~kAllLocks);
    WriteField(s, SetupField::LockItems, 0u);
  }, "4711");
  ASSERT_EQ(Run(testmachine::kMono,
                [&](sheetdriver::Driver& d) {
                  d.Select(A::kTabControl, kLockTab);
                  EXPECT_EQ(d.Checked(L::kPasswordBox), BST_UNCHECKED);
                  EXPECT_FALSE(d.Enabled(L::kPasswordBox));
                  d.Cancel();
                }),
            "");
  EXPECT_FALSE(LockPasswordSet(testmachine::kMono)) << "no lock: the page removes the password as it opens";
}

// What the general page shows from the stored settings on both printers: the Quick Print tab's
// boxes from "QvTabOptions" and "QvQPDefault" or, without them, from the flag word, the job
// bits, and the black-and-white box only where the printer prints colour.
TEST_F(AdminPages, TheGeneralPageShowsTheStoredSettings) {
  struct Row {
    const char* what;
    std::optional<uint32_t> tabOptions, quickPrintDefault;
    uint32_t layoutBits;  // flag word bits 8-9
    bool first, option;   // bits 10 and 13
    // 5107, 5109, 5108, 1014: checked and enabled
    bool show, alone, alonOn, firstChecked, firstOn, optionChecked, optionOn;
  } rows[] = {
      {"no values, bits 8-9 = 1", std::nullopt, std::nullopt, 1, true, true, true, false, true, true, true, true, true},
      {"no values, bits 8-9 = 0", std::nullopt, std::nullopt, 0, true, true, false, false, false, false, false, false,
       false},
      {"QvTabOptions 2 over bits 0", 2u, std::nullopt, 0, false, false, true, true, true, true, false, false, true},
      {"QvTabOptions 1, QvQPDefault 1 over bit 10", 1u, 1u, 2, false, false, true, false, true, true, true, false, true},
      {"QvTabOptions 0 over bits 2", 0u, 0u, 2, true, true, false, false, false, false, false, false, false},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour})
  for (const Row& row : rows) {
    SCOPED_TRACE(devicesheet::Name(printer) + ": " + row.what);
    Prepare(printer, [&](SetupData* s) {
      uint32_t f = ReadField(s, SetupField::UiFlags) & ~(SetupUiFlag::TabLayoutMask | kAllLocks);
      f |= row.layoutBits << SetupUiFlag::TabLayoutShift;
      f = row.first ? f | SetupUiFlag::QuickPrintStart.mask : f & ~SetupUiFlag::QuickPrintStart.mask;
      f = row.option ? f | SetupUiFlag::QuickPrintOption.mask : f & ~SetupUiFlag::QuickPrintOption.mask;
      f |= SetupUiFlag::ColorCounting.mask | SetupUiFlag::SendAppName.mask | SetupUiFlag::MonochromeLock.mask;
      WriteField(s, SetupField::UiFlags, f);
      WriteField(s, SetupField::PdlId, PdlLanguage::PclXl);
    });
    SetValue(printer, G::kTabOptionsValue, row.tabOptions);
    SetValue(printer, G::kQuickPrintDefaultValue, row.quickPrintDefault);
    const bool colour = printer == std::u16string(testmachine::kColour);
    ASSERT_EQ(Run(printer,
                  [&](sheetdriver::Driver& d) {
                    auto on = [&](int id) { return d.Checked(id) == BST_CHECKED; };
                    EXPECT_EQ(on(G::kShowQuickPrint), row.show);
                    EXPECT_EQ(on(G::kQuickPrintAlone), row.alone);
                    EXPECT_EQ(d.Enabled(G::kQuickPrintAlone), row.alonOn);
                    EXPECT_EQ(on(G::kQuickPrintFirst), row.firstChecked);
                    EXPECT_EQ(d.Enabled(G::kQuickPrintFirst), row.firstOn);
                    EXPECT_EQ(on(G::kQuickPrintOption), row.optionChecked);
                    EXPECT_EQ(d.Enabled(G::kQuickPrintOption), row.optionOn);
                    EXPECT_TRUE(on(G::kColourPages));
                    EXPECT_TRUE(on(G::kSendAppName));
                    EXPECT_TRUE(d.Enabled(G::kSendAppName));
                    EXPECT_FALSE(d.Enabled(G::kProfileAssociation));
                    EXPECT_FALSE(on(G::kAdminPassword));
                    EXPECT_EQ(d.Visible(G::kMonochromeLock), colour);
                    if (colour) {
                      EXPECT_TRUE(on(G::kMonochromeLock));
                    }
                    EXPECT_FALSE(d.Visible(G::kSnmpButton)) << "the sample models offer no SNMP settings";
                    d.Cancel();
                  },
                  false),
              "");
  }
}

// What OK stores from the general page, on both printers (the black-and-white lock on the
// colour one, the only one offering it): the tab layout in bits 8-9 and 10
// (and in "QvTabOptions" and "QvQPDefault" where they exist; a missing one is not made), the job
// bits, and the black-and-white lock, which is the lock page's own box too. Cancel stores none
// of it.
TEST_F(AdminPages, WhatOkStoresFromTheGeneralPage) {
  struct Row {
    const char* what;
    bool values;
    std::vector<int> clicks;
    uint32_t layout;
    bool first, option, colourPages, appName, monoLock;
    bool mono;  // also on the monochrome printer
  } rows[] = {
      {"nothing changed", true, {}, 1, true, false, true, true, false, false},
      {"the Quick Print tab off keeps bits 10 and 13", true, {G::kShowQuickPrint}, 0, true, false, true, true, false,
       true},
      {"the Quick Print tab alone", true, {G::kQuickPrintAlone}, 2, true, false, true, true, false, false},
      {"first off, options on", false, {G::kQuickPrintFirst, G::kQuickPrintOption}, 1, false, true, true, true, false,
       true},
      {"colour pages and the application name off", false, {G::kColourPages, G::kSendAppName}, 1, true, false, false,
       false, false, true},
      {"the black-and-white lock", true, {G::kMonochromeLock}, 1, true, false, true, true, true, false},
  };
  for (const char16_t* printer : {testmachine::kColour, testmachine::kMono})
  for (const Row& row : rows) {
    if (printer == testmachine::kMono && !row.mono) continue;
    SCOPED_TRACE(devicesheet::Name(printer) + ": " + row.what);
    Prepare(printer, [&](SetupData* s) {
      uint32_t f = ReadField(s, SetupField::UiFlags) & ~(SetupUiFlag::TabLayoutMask | kAllLocks);
      f |= (1u << SetupUiFlag::TabLayoutShift) | SetupUiFlag::QuickPrintStart.mask | SetupUiFlag::ColorCounting.mask |
           SetupUiFlag::SendAppName.mask;
      f &= ~SetupUiFlag::QuickPrintOption.mask;
      WriteField(s, SetupField::UiFlags, f);
      WriteField(s, SetupField::LockItems, 0u);
      WriteField(s, SetupField::PdlId, PdlLanguage::PclXl);
    });
    SetValue(printer, G::kTabOptionsValue, row.values ? std::optional<uint32_t>(1u) : std::nullopt);
    SetValue(printer, G::kQuickPrintDefaultValue, row.values ? std::optional<uint32_t>(1u) : std::nullopt);
    for (bool ok : {false, true}) {
      SCOPED_TRACE(ok ? "OK" : "Cancel");
      const std::vector<uint8_t> before = devicesheet::Stored(printer);
      ASSERT_EQ(Run(printer,
                    [&](sheetdriver::Driver& d) {
                      for (int id : row.clicks) d.Click(id);
                      if (row.monoLock) {
                        d.Select(A::kTabControl, kLockTab);
                        EXPECT_EQ(d.Checked(L::kBlackAndWhite), BST_CHECKED) << "the lock page's box is the same lock";
                      }
                      if (ok)
                        d.Ok();
                      else
                        d.Cancel();
                    }),
                "");
      const uint32_t f = Flags(printer);
      if (!ok) {
        const std::vector<uint8_t> after = devicesheet::Stored(printer);
        uint32_t was = 0;
        std::memcpy(&was, before.data() + SetupField::UiFlags.offset, 4);
        EXPECT_EQ(f & ~SetupUiFlag::DevModeLoaded.mask, was & ~SetupUiFlag::DevModeLoaded.mask);
        EXPECT_EQ(Printer(printer).Value(G::kTabOptionsValue), row.values ? std::optional<uint32_t>(1u) : std::nullopt);
        continue;
      }
      EXPECT_EQ((f & SetupUiFlag::TabLayoutMask) >> SetupUiFlag::TabLayoutShift, row.layout);
      EXPECT_EQ((f & SetupUiFlag::QuickPrintStart.mask) != 0, row.first);
      EXPECT_EQ((f & SetupUiFlag::QuickPrintOption.mask) != 0, row.option);
      EXPECT_EQ((f & SetupUiFlag::ColorCounting.mask) != 0, row.colourPages);
      EXPECT_EQ((f & SetupUiFlag::SendAppName.mask) != 0, row.appName);
      EXPECT_EQ((f & SetupUiFlag::MonochromeLock.mask) != 0, row.monoLock);
      Printer p(printer);
      EXPECT_EQ(p.Value(G::kTabOptionsValue), row.values ? std::optional<uint32_t>(row.layout) : std::nullopt);
      EXPECT_EQ(p.Value(G::kQuickPrintDefaultValue),
                row.values ? std::optional<uint32_t>(row.first ? 1u : 0u) : std::nullopt);
    }
  }
}

// A PDF printer language sends no application name: the page clears the bit as it opens, even
// when the dialog is then cancelled.
TEST_F(AdminPages, APdfPrinterLanguageClearsTheApplicationNameAtOnce) {
  Prepare(testmachine::kMono, [](SetupData* s) {
    WriteField(s, SetupField::PdlId, PdlLanguage::Pdf);
    WriteField(s, SetupField::UiFlags, ReadField(s, SetupField::UiFlags) | SetupUiFlag::SendAppName.mask);
  });
  ASSERT_EQ(Run(testmachine::kMono,
                [&](sheetdriver::Driver& d) {
                  EXPECT_EQ(d.Checked(G::kSendAppName), BST_UNCHECKED);
                  EXPECT_FALSE(d.Enabled(G::kSendAppName));
                  d.Cancel();
                }),
            "");
  EXPECT_FALSE(Flags(testmachine::kMono) & SetupUiFlag::SendAppName.mask);
}

// The SNMP settings button: hidden on a model that does not offer it, and on one that does
// while the component is not registered or the universal driver is off for a device it does
// not support; shown with the component, whose press gives it the printer's name and the
// dialog's language and runs its dialog. A component gone by the press shows message 8902.
class SnmpButton : public AdminPages {
 protected:
  void SetUp() override {
    AdminPages::SetUp();
    was = FlagsF(printer);
    record = zotest::TempDir() + "/snmp-calls.txt";
    setenv("ZO_SNMP_SETTINGS_RECORD", record.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("ZO_SNMP_SETTINGS_RECORD");
    Register(false);
    SetFlagsF(was);
    AdminPages::TearDown();
  }
  // The model's bytes from flag word A to flag word F, so that they stand once in the file.
  static std::string FlagsF(const char16_t* printer) {
    CPrinterData pd;
    EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    const auto* model = reinterpret_cast<const char*>(pd.GetModelInfo());
    return model ? std::string(model + M::FlagsA.offset, M::FlagsF.offset + 4 - M::FlagsA.offset) : std::string();
  }
  void SetFlagsF(const std::string& now) {
    const std::string before = FlagsF(printer);
    if (!before.empty() && before != now) {
      ASSERT_EQ(testmachine::EditModelBytes(machine, printer, before, now), "");
    }
  }
  void Offer(bool on) {
    std::string now = was;
    char* at = now.data() + now.size() - 4;
    uint32_t word = 0;
    std::memcpy(&word, at, 4);
    word = on ? word | MB::SnmpSettingsButton.mask : word & ~MB::SnmpSettingsButton.mask;
    std::memcpy(at, &word, 4);
    SetFlagsF(now);
  }
  // The component's class registered as the in-process server of the stand-in, or removed.
  static void Register(bool on) {
    const std::u16string key = u"CLSID\\{" + platform::Utf8ToUtf16(ZO_SNMP_SETTINGS_CLSID) + u"}";
    if (!on) {
      RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
      return;
    }
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, (key + u"\\InprocServer32").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &k, nullptr),
              ERROR_SUCCESS);
    const std::u16string path = platform::Utf8ToUtf16(ZO_STANDIN_DIR "/SnmpSettings.dll");
    ASSERT_EQ(RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                             static_cast<DWORD>((path.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(k);
  }
  std::vector<std::string> Calls() const {
    std::vector<std::string> lines;
    std::string line;
    if (FILE* f = std::fopen(record.c_str(), "r")) {
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, f)) {
        line = buffer;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(line);
      }
      std::fclose(f);
    }
    std::remove(record.c_str());
    return lines;
  }
  const char16_t* printer = testmachine::kColour;
  std::string was, record;
};

TEST_F(SnmpButton, TheButtonRunsTheComponentWhereItIsOffered) {
  struct Row {
    const char* what;
    bool offered, registered, universalOff, supported, shown;
  } rows[] = {
      {"not offered by the model", false, true, false, false, false},
      {"offered, no component", true, false, false, false, false},
      {"offered, the universal driver off for an unsupported device", true, true, true, false, false},
      {"offered, the universal driver off for a supported device", true, true, true, true, true},
      {"offered with the component", true, true, false, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Offer(row.offered);
    Register(row.registered);
    SetValue(printer, "UniversalDriverOFF", row.universalOff ? std::optional<uint32_t>(1u) : std::nullopt);
    SetValue(printer, "UniversalSupportedDevice", row.supported ? std::optional<uint32_t>(1u) : std::nullopt);
    (void)Calls();
    ASSERT_EQ(Run(printer,
                  [&](sheetdriver::Driver& d) {
                    EXPECT_EQ(d.Visible(G::kSnmpButton), row.shown);
                    EXPECT_EQ(d.Visible(G::kSnmpLabel), row.shown);
                    EXPECT_EQ(d.Enabled(G::kSnmpButton), row.shown);
                    if (row.shown) d.Click(G::kSnmpButton);
                    d.Cancel();
                  },
                  false),
              "");
    std::vector<std::string> expected;
    if (row.offered && row.registered) expected = {"made", "released"};  // the opening's probe
    if (row.shown)
      for (const char* call : {"made", "printer C750MF", "language 0x409", "show", "released"}) expected.push_back(call);
    EXPECT_EQ(Calls(), expected);
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(SnmpButton, AComponentGoneByThePressShowsItsMessage) {
  Offer(true);
  Register(true);
  ASSERT_EQ(Run(printer,
                [&](sheetdriver::Driver& d) {
                  ASSERT_TRUE(d.Visible(G::kSnmpButton));
                  Register(false);
                  d.Click(G::kSnmpButton);
                  d.Cancel();
                },
                false),
            "");
  const std::vector<platform::MessageBoxRecord> shown = platform::MessageBoxLog();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, u"The SNMP settings cannot be opened.");
  EXPECT_EQ(shown[0].caption, u"Administrator Settings");
  EXPECT_EQ(Calls(), (std::vector<std::string>{"made", "released"})) << "only the opening's probe reached it";
}

// In Russian the page gives control 1743 20 more pixels and takes them from the left of control
// 1419; any other language leaves both, and a page without them is left alone.
TEST(GeneralPage, RussianWidensItsTwoControls) {
  HWND page = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(page, nullptr);
  HWND wider = CreateWindowExW(0, u"STATIC", u"", WS_CHILD, 10, 20, 100, 12, page,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(G::kRussianWider)), nullptr, nullptr);
  HWND narrower = CreateWindowExW(0, u"BUTTON", u"", WS_CHILD, 150, 20, 80, 14, page,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(G::kRussianNarrower)), nullptr, nullptr);
  auto place = [&](HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    return std::vector<LONG>{r.left, r.top, r.right, r.bottom};
  };
  G::MakeRoomForRussian(page, 0x0409);
  G::MakeRoomForRussian(page, 0x0422);  // Ukrainian
  EXPECT_EQ(place(wider), (std::vector<LONG>{10, 20, 110, 32}));
  EXPECT_EQ(place(narrower), (std::vector<LONG>{150, 20, 230, 34}));
  G::MakeRoomForRussian(page, 0x0419);
  EXPECT_EQ(place(wider), (std::vector<LONG>{10, 20, 130, 32}));
  EXPECT_EQ(place(narrower), (std::vector<LONG>{170, 20, 230, 34}));
  DestroyWindow(wider);
  G::MakeRoomForRussian(page, 0x0819);  // Russian of another country: 1743 gone, 1419 still moves
  EXPECT_EQ(place(narrower), (std::vector<LONG>{190, 20, 230, 34}));
  DestroyWindow(page);
}

// The administrator password box: switched off, the question's OK clears "Password" at once
// (also when the dialog is then cancelled) and its Cancel keeps it; switched on, the set
// dialog's Cancel leaves it off and no password stored.
TEST_F(AdminPages, TheAdministratorPasswordBox) {
  struct Row {
    const char* what;
    bool stored;
    int answer;        // the question's answer (switching off)
    bool setAccepted;  // the set dialog (switching on)
    bool checkedAfter, storedAfter;
  } rows[] = {
      {"off, OK clears it at once", true, IDOK, false, false, false},
      {"off, Cancel keeps it", true, IDCANCEL, false, true, true},
      {"on, the set dialog cancelled", false, IDOK, false, false, false},
      {"on, a password set", false, IDOK, true, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    {
      Printer p(testmachine::kMono);
      ASSERT_TRUE(adminpassword::Store(&p.pd, row.stored ? "admin" : ""));
    }
    platform::SetMessageBoxResponder([&](const std::u16string&, const std::u16string&, UINT) { return row.answer; });
    int checked = -1;
    bool opened = false;
    const Act act = [&](sheetdriver::Driver& admin) {
      opened = true;
      if (!row.stored) {
        admin.OnNextDialog([&](sheetdriver::Driver& set) {
          if (!row.setAccepted) {
            set.Cancel();
            return;
          }
          set.Type(CPasswordSetDlg::kNewEdit, u"s3cret");
          set.Type(CPasswordSetDlg::kConfirmEdit, u"s3cret");
          set.Ok();
        });
      }
      admin.Click(G::kAdminPassword);
      checked = admin.Checked(G::kAdminPassword);
      admin.Cancel();
    };
    // With a password the Device tab asks for it before the dialog opens.
    const sheetdriver::SheetOutcome r =
        devicesheet::OnDevicePage(devicesheet::Properties(testmachine::kMono), [&](sheetdriver::Driver& d) {
          if (row.stored) {
            d.OnNextDialog([&](sheetdriver::Driver& prompt) {
              d.OnNextDialog(act);
              prompt.Type(CPsdConfDlg::kPasswordEdit, u"admin");
              prompt.Ok();
            });
          } else {
            d.OnNextDialog(act);
          }
          d.Click(devicesheet::D::kAdministrator);
          d.Cancel();
        });
    const std::string outcome = r.why + r.failures + (opened ? "" : " no dialog opened");
    ASSERT_EQ(outcome, "");
    EXPECT_EQ(checked, row.checkedAfter ? BST_CHECKED : BST_UNCHECKED);
    Printer p(testmachine::kMono);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(adminpassword::Read(&p.pd, &bytes) != adminpassword::Stored::None, row.storedAfter);
  }
}

// The settings record of the printer data follows the locks the dialog ends with: pages per
// sheet become 2 under the pages-per-sheet lock and the colour mode monochrome (with its
// flags) under the black-and-white lock, also for locks chosen in the same dialog; without the
// black-and-white lock the colour comes from the printer's default settings. After Cancel the
// record stays as it was.
class AdminRecord : public BaseDialog {
 protected:
  const char16_t* Printer() const override { return testmachine::kColour; }
  void SetUp() override {
    BaseDialog::SetUp();
    pd.uiLanguage = kEnglishUs;
    SetupData* s = pd.GetSetupData();
    WriteField(s, SetupField::UiFlags, ReadField(s, SetupField::UiFlags) & ~kAllLocks);
    WriteField(s, SetupField::LockItems, 0u);
    WriteField(s, SetupField::PdlId, PdlLanguage::PclXl);
  }
  INT_PTR Run(const Act& user) {
    INT_PTR answer = -2;
    const sheetdriver::DialogOutcome r = sheetdriver::RunDialog(
        [&] {
          CAdminDlg2 dialog;
          answer = dialog.DoModal(nullptr, &record, &collection);
        },
        user);
    EXPECT_EQ(r.failures, "");
    return answer;
  }
  DriverSettingsFields* Settings() { return reinterpret_cast<DriverSettingsFields*>(pd.GetDriverSettings()); }
};

TEST_F(AdminRecord, TheSettingsRecordFollowsTheLocks) {
  ASSERT_NE(Settings(), nullptr);
  Settings()->ColorMode = 0;
  Settings()->NupPages = 1;
  EXPECT_EQ(Run([](sheetdriver::Driver& d) {
              d.Select(A::kTabControl, kLockTab);
              d.Click(L::kBlackAndWhite);
              d.Click(L::kPagesPerSheet);
              d.Cancel();
            }),
            0);
  EXPECT_EQ(Settings()->ColorMode & SettingsBit::ColourModeMask, 0) << "Cancel leaves the record";
  EXPECT_EQ(Settings()->NupPages, 1);

  EXPECT_EQ(Run([](sheetdriver::Driver& d) {
              d.Select(A::kTabControl, kLockTab);
              d.Click(L::kBlackAndWhite);
              d.Click(L::kPagesPerSheet);
              d.Ok();
            }),
            1);
  EXPECT_EQ(Settings()->ColorMode & SettingsBit::ColourModeMask, 2);
  EXPECT_TRUE(Settings()->ColorFlags & SettingsBit::ColourOptionMono.mask);
  EXPECT_EQ(Settings()->NupPages, 2);

  // The lock lifted: the colour mode of the printer's default settings comes back.
  DEVMODEW* defaults = pd.GetPrinterDefaultDevMode();
  ASSERT_NE(defaults, nullptr);
  const auto* from = reinterpret_cast<const DriverSettingsFields*>(
      pd.FindDevModeWRecordIn(defaults, kDriverSettingsId, kDriverSettingsSubId));
  ASSERT_NE(from, nullptr);
  EXPECT_EQ(Run([](sheetdriver::Driver& d) {
              d.Click(G::kMonochromeLock);
              d.Ok();
            }),
            1);
  EXPECT_FALSE(ReadField(pd.GetSetupData(), SetupField::UiFlags) & SetupUiFlag::MonochromeLock.mask);
  EXPECT_EQ(Settings()->ColorMode & SettingsBit::ColourModeMask, from->ColorMode & SettingsBit::ColourModeMask);
  EXPECT_EQ(Settings()->ColorCorrect & SettingsBit::CorrectionBitsMask, from->ColorCorrect & SettingsBit::CorrectionBitsMask);
  EXPECT_EQ(Settings()->ColorReprod, from->ColorReprod);
}

// Without a settings record the save still stores everything else: only the record's own
// steps are left out.
class NoRecordPrinterData : public DialogPrinterData {
 public:
  DriverSettingsRecord* GetDriverSettings() override { return nullptr; }
};

TEST_F(AdminRecord, WithoutASettingsRecordTheRestIsStored) {
  NoRecordPrinterData bare;
  ASSERT_TRUE(bare.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
  WCHAR text[8];
  bare.LoadString(kBlackString, text, 8, nullptr, false);
  bare.uiLanguage = kEnglishUs;
  collection.SetPrinterData(&bare);
  SetupData* s = bare.GetSetupData();
  WriteField(s, SetupField::UiFlags,
             (ReadField(s, SetupField::UiFlags) & ~(kAllLocks | SetupUiFlag::TabLayoutMask | SetupUiFlag::SendAppName.mask)) |
                 (1u << SetupUiFlag::TabLayoutShift));
  WriteField(s, SetupField::PdlId, PdlLanguage::PclXl);
  EXPECT_EQ(Run([](sheetdriver::Driver& d) {
              d.Click(G::kQuickPrintAlone);
              d.Click(G::kSendAppName);
              d.Click(G::kMonochromeLock);
              d.Ok();
            }),
            1);
  const uint32_t f = ReadField(s, SetupField::UiFlags);
  EXPECT_EQ((f & SetupUiFlag::TabLayoutMask) >> SetupUiFlag::TabLayoutShift, 2u);
  EXPECT_TRUE(f & SetupUiFlag::SendAppName.mask);
  EXPECT_TRUE(f & SetupUiFlag::MonochromeLock.mask);
  collection.SetPrinterData(&pd);
}

// The job-accounting page on both printers (each made a model with job accounting): what it
// shows from the stored mode and list, and what OK stores of its mode, code and list.
class AccountingPage : public AdminPages {
 protected:
  void SetUp() override {
    AdminPages::SetUp();
    for (const char16_t* printer : {testmachine::kMono, testmachine::kColour})
      adminsheet::SetCapabilities(machine, printer, false, true, true);
  }
  // The mode flags, the code and the stored list.
  static void Stored(const char16_t* printer, bool on, uint8_t specific, uint8_t list, bool display, const char* code,
                     const std::vector<std::pair<std::string, std::string>>& codes) {
    Prepare(printer, [&](SetupData* s) {
      uint32_t f = ReadField(s, SetupField::UiFlags) & ~kAllLocks;
      f = on ? f | SetupUiFlag::JobAccounting.mask : f & ~SetupUiFlag::JobAccounting.mask;
      f = display ? f | SetupUiFlag::JobAccountingVariant.mask : f & ~SetupUiFlag::JobAccountingVariant.mask;
      WriteField(s, SetupField::UiFlags, f);
      WriteField(s, SetupField::AccountFixedCode, specific);
      WriteField(s, SetupField::AccountCheckList, list);
      char* field = FieldText(s, SetupField::AccountCode);
      std::memset(field, 0, 10);
      std::strcpy(field, code);
    });
    Printer p(printer);
    AccountCodeList l;
    for (const auto& [c, d] : codes) ASSERT_TRUE(l.AppendCode(c, d));
    ASSERT_TRUE(accountcodes::Store(&p.pd, accountcodes::FormatOf(p.pd.GetModelInfo()), l));
  }
  static std::vector<AccountCodeList::Entry> StoredList(const char16_t* printer) {
    Printer p(printer);
    AccountCodeList l;
    (void)accountcodes::Load(&p.pd, accountcodes::FormatOf(p.pd.GetModelInfo()), &l);
    return l.Entries();
  }
  static int AccountingTab() { return 2; }
};

TEST_F(AccountingPage, WhatThePageShowsFromTheStoredMode) {
  using JA = CJobAccountingPage;
  struct Row {
    const char* what;
    bool on;
    uint8_t specific, list;
    bool display;
    bool withCodes;
    int checked;
    std::u16string code;
    bool listModesEnabled;
  } rows[] = {
      {"the specific code", true, 1, 0, false, true, JA::kSpecific, u"4711", true},
      {"the prompt", true, 0, 0, true, false, JA::kPrompt, u"", false},
      {"all flags clear: the prompt", true, 0, 0, false, true, JA::kPrompt, u"", true},
      {"the validated prompt", true, 0, 1, false, true, JA::kValidated, u"", true},
      {"the code list", true, 0, 1, true, true, JA::kCodeList, u"", true},
      {"a list mode without stored codes: the prompt", true, 0, 1, false, false, JA::kPrompt, u"", false},
      {"accounting off", false, 1, 0, false, true, JA::kSpecific, u"", false},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour})
  for (const Row& row : rows) {
    SCOPED_TRACE(devicesheet::Name(printer) + ": " + row.what);
    std::vector<std::pair<std::string, std::string>> codes;
    if (row.withCodes) codes = {{"1234", "Sales"}, {"5678", "Research"}};
    Stored(printer, row.on, row.specific, row.list, row.display, "4711", codes);
    ASSERT_EQ(Run(printer,
                  [&](sheetdriver::Driver& d) {
                    d.Select(A::kTabControl, AccountingTab());
                    EXPECT_EQ(d.Checked(JA::kOn), row.on ? BST_CHECKED : BST_UNCHECKED);
                    for (int id : {JA::kSpecific, JA::kPrompt, JA::kValidated, JA::kCodeList})
                      EXPECT_EQ(d.Checked(id), id == row.checked ? BST_CHECKED : BST_UNCHECKED) << id;
                    EXPECT_EQ(d.Text(JA::kCode), row.code);
                    EXPECT_EQ(d.Enabled(JA::kValidated), row.listModesEnabled);
                    EXPECT_EQ(d.Enabled(JA::kCodeList), row.listModesEnabled);
                    EXPECT_EQ(d.Enabled(JA::kCode), row.on && row.checked == JA::kSpecific);
                    std::vector<std::u16string> shown;
                    if (row.withCodes) shown = {u"1234", u"5678"};
                    EXPECT_EQ(d.Items(JA::kList), shown);
                    d.Cancel();
                  },
                  false),
              "");
  }
}

// What OK stores: the mode's flags and the code that goes with it, and the list as edited with
// the entry dialog; Cancel stores nothing of it.
TEST_F(AccountingPage, WhatOkStores) {
  using JA = CJobAccountingPage;
  using E = ManageCodeEditDlg;
  auto add = [](const std::u16string& code, const std::u16string& description) {
    return [=](sheetdriver::Driver& d) {
      d.OnNextDialog([=](sheetdriver::Driver& entry) {
        entry.Type(E::kCodeEdit, code);
        entry.Type(E::kDescriptionEdit, description);
        entry.Ok();
      });
      d.Click(JA::kAdd);
    };
  };
  struct Row {
    const char* what;
    std::function<void(sheetdriver::Driver&)> act;
    bool on;
    uint8_t specific, list;
    bool display;
    std::string code;
    std::vector<std::string> list_;
  } rows[] = {
      {"a specific code typed", [](sheetdriver::Driver& d) { d.Type(JA::kCode, u"7654321"); }, true, 1, 0, false,
       "7654321", {"1234"}},
      {"the prompt", [](sheetdriver::Driver& d) { d.Click(JA::kPrompt); }, true, 0, 0, true, "", {"1234"}},
      {"the validated prompt keeps the first code", [](sheetdriver::Driver& d) { d.Click(JA::kValidated); }, true, 0, 1,
       false, "1234", {"1234"}},
      {"the code list", [](sheetdriver::Driver& d) { d.Click(JA::kCodeList); }, true, 0, 1, true, "", {"1234"}},
      {"job accounting off", [](sheetdriver::Driver& d) { d.Click(JA::kOn); }, false, 1, 0, false, "4711", {"1234"}},
      {"a code added", add(u"5555", u"Support"), true, 1, 0, false, "4711", {"1234", "5555"}},
      {"a code deleted", [](sheetdriver::Driver& d) {
         d.Select(JA::kList, 0);
         d.Click(JA::kDelete);
       }, true, 1, 0, false, "4711", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (bool ok : {false, true}) {
      SCOPED_TRACE(ok ? "OK" : "Cancel");
      Stored(testmachine::kMono, true, 1, 0, false, "4711", {{"1234", "Sales"}});
      ASSERT_EQ(Run(testmachine::kMono,
                    [&](sheetdriver::Driver& d) {
                      d.Select(A::kTabControl, AccountingTab());
                      row.act(d);
                      if (ok)
                        d.Ok();
                      else
                        d.Cancel();
                    }),
                "");
      Printer p(testmachine::kMono);
      const SetupData* s = p.Setup();
      const bool on = ok ? row.on : true;
      EXPECT_EQ(ReadBit(s, SetupUiFlag::JobAccounting), on);
      EXPECT_EQ(ReadField(s, SetupField::AccountFixedCode), ok ? row.specific : 1);
      EXPECT_EQ(ReadField(s, SetupField::AccountCheckList), ok ? row.list : 0);
      EXPECT_EQ(ReadBit(s, SetupUiFlag::JobAccountingVariant), ok ? row.display : false);
      EXPECT_EQ(std::string(FieldText(s, SetupField::AccountCode)), ok ? row.code : "4711");
      std::vector<std::string> codes;
      for (const auto& e : StoredList(testmachine::kMono)) codes.push_back(e.code);
      EXPECT_EQ(codes, ok ? row.list_ : std::vector<std::string>{"1234"});
    }
  }
}

// The list's conflicts: a code added that the list holds already asks, and OK replaces only its
// description in its place; a code edited into another entry's code asks, and OK leaves one
// entry of that code in the edited one's place; Cancel in either question changes nothing.
TEST_F(AccountingPage, CodesThatMeetAskBeforeTheyMerge) {
  using JA = CJobAccountingPage;
  using E = ManageCodeEditDlg;
  struct Row {
    const char* what;
    bool edit;
    int answer;
    std::vector<AccountCodeList::Entry> after;
  } rows[] = {
      {"an added code that exists, OK", false, IDOK, {{"1111", "Sales"}, {"2222", "New text"}}},
      {"an added code that exists, Cancel", false, IDCANCEL, {{"1111", "Sales"}, {"2222", "Research"}}},
      {"1111 edited into 2222, OK", true, IDOK, {{"2222", "New text"}}},
      {"1111 edited into 2222, Cancel", true, IDCANCEL, {{"1111", "Sales"}, {"2222", "Research"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Stored(testmachine::kMono, true, 1, 0, false, "1111", {{"1111", "Sales"}, {"2222", "Research"}});
    platform::SetMessageBoxResponder([&](const std::u16string&, const std::u16string&, UINT) { return row.answer; });
    platform::ClearMessageBoxLog();
    ASSERT_EQ(Run(testmachine::kMono,
                  [&](sheetdriver::Driver& d) {
                    d.Select(A::kTabControl, AccountingTab());
                    d.OnNextDialog([](sheetdriver::Driver& entry) {
                      entry.Type(E::kCodeEdit, u"2222");
                      entry.Type(E::kDescriptionEdit, u"New text");
                      entry.Ok();
                    });
                    if (row.edit) {
                      d.Select(JA::kList, 0);
                      d.Click(JA::kEdit);
                    } else {
                      d.Click(JA::kAdd);
                    }
                    d.Ok();
                  }),
              "");
    EXPECT_EQ(Messages().size(), 1u) << "one question";
    EXPECT_EQ(StoredList(testmachine::kMono), row.after);
  }
}

// A stored list the page could not read whole (a count its values do not hold) is shown empty
// and never stored back: OK leaves the stored values as they were.
TEST_F(AccountingPage, AListNotReadWholeIsNotStoredBack) {
  Stored(testmachine::kMono, true, 1, 0, false, "1111", {{"1111", "Sales"}});
  SetValue(testmachine::kMono, "JwManageListCount", 2u);  // the value holds one entry
  const auto before = adminsheet::StoredValues(testmachine::kMono);
  ASSERT_EQ(Run(testmachine::kMono,
                [&](sheetdriver::Driver& d) {
                  d.Select(A::kTabControl, AccountingTab());
                  EXPECT_TRUE(d.Items(CJobAccountingPage::kList).empty());
                  d.Ok();
                }),
            "");
  const auto after = adminsheet::StoredValues(testmachine::kMono);
  for (const char16_t* name : {u"JwManageListCount", u"JwManageListA"}) {
    ASSERT_TRUE(before.count(name)) << platform::Utf16ToUtf8(name);
    ASSERT_TRUE(after.count(name)) << platform::Utf16ToUtf8(name);
    EXPECT_EQ(after.at(name), before.at(name)) << platform::Utf16ToUtf8(name);
  }
}

// Cancel after the page was made turns job accounting off when its stored mode is a list mode
// and the list is empty; a Cancel that never made the page leaves the stored mode.
TEST_F(AccountingPage, CancelTurnsOffAListModeWithoutCodes) {
  for (bool made : {false, true}) {
    SCOPED_TRACE(made ? "the page made" : "the page never made");
    Stored(testmachine::kMono, true, 0, 1, false, "1111", {});
    ASSERT_EQ(Run(testmachine::kMono,
                  [&](sheetdriver::Driver& d) {
                    if (made) d.Select(A::kTabControl, AccountingTab());
                    d.Cancel();
                  }),
              "");
    Printer p(testmachine::kMono);
    EXPECT_EQ(ReadBit(p.Setup(), SetupUiFlag::JobAccounting), !made);
    EXPECT_EQ(ReadField(p.Setup(), SetupField::AccountCheckList), made ? 0 : 1);
  }
}

// The specific code is checked when the page is left and at OK: a five-digit code on a model
// of 4- or 7-digit codes shows message 974 and keeps the page; a letter typed into the box
// empties it.
TEST_F(AccountingPage, TheSpecificCodeIsCheckedWhenThePageIsLeft) {
  using JA = CJobAccountingPage;
  Stored(testmachine::kMono, true, 1, 0, false, "4711", {});
  ASSERT_EQ(Run(testmachine::kMono,
                [&](sheetdriver::Driver& d) {
                  d.Select(A::kTabControl, AccountingTab());
                  d.Type(JA::kCode, u"12");
                  d.Type(JA::kCode, u"a", false);
                  EXPECT_EQ(d.Text(JA::kCode), u"") << "a letter empties the box";
                  d.Type(JA::kCode, u"12345");
                  platform::ClearMessageBoxLog();
                  d.Select(A::kTabControl, 0);
                  EXPECT_EQ(d.Selection(A::kTabControl), AccountingTab()) << "the page stays";
                  EXPECT_EQ(Messages(), std::vector<std::u16string>{u"Enter a management code of 4 or 7 digits."});
                  platform::ClearMessageBoxLog();
                  d.Ok();
                  EXPECT_TRUE(d.Open()) << "OK is refused";
                  EXPECT_EQ(Messages(), std::vector<std::u16string>{u"Enter a management code of 4 or 7 digits."});
                  d.Type(JA::kCode, u"1234");
                  d.Ok();
                }),
            "");
  EXPECT_EQ(std::string(FieldText(Printer(testmachine::kMono).Setup(), SetupField::AccountCode)), "1234");
}

// The specific account code chosen on the page reaches the printed job: stored as the
// printer-properties sheet stores the setup data, it is the job-manager code line of the next
// PCL XL job's PJL (on the monochrome sample made a model that sends it).
TEST_F(AccountingPage, TheSpecificCodeReachesThePrintedJob) {
  using JA = CJobAccountingPage;
  std::string words = adminsheet::CapabilityWords(testmachine::kMono);
  uint32_t flagsC = 0;
  std::memcpy(&flagsC, words.data() + (M::FlagsC.offset - M::FlagsA.offset), 4);
  flagsC |= MB::AccountCodeVariable.mask;
  std::memcpy(words.data() + (M::FlagsC.offset - M::FlagsA.offset), &flagsC, 4);
  adminsheet::SetWords(machine, testmachine::kMono, words);
  Stored(testmachine::kMono, false, 0, 0, false, "", {});
  Prepare(testmachine::kMono, [](SetupData* s) { WriteField(s, SetupField::PdlId, PdlLanguage::PclXl); });
  ASSERT_EQ(Run(testmachine::kMono,
                [&](sheetdriver::Driver& d) {
                  d.Select(A::kTabControl, AccountingTab());
                  d.Click(JA::kOn);
                  d.Click(JA::kSpecific);
                  d.Type(JA::kCode, u"4711");
                  d.Ok();
                }),
            "");
  printhost::PrintOptions options;
  options.printer = testmachine::kMono;
  const printhost::PrintResult printed =
      printhost::PrintDocument([](const GDIINFO& gi, ULONG) { return printhost::LetterDocument(gi, 1); }, options);
  ASSERT_EQ(printed.pages, 1u);
  const std::string job = zotest::ReadHostFile(machine + "/root/out/M420DN.prn");
  pxlread::Job read;
  ASSERT_EQ(pxlread::ReadJob(job, &read), "");
  EXPECT_EQ(pdltest::CheckPjlLines(read.before), "") << read.before;
  EXPECT_NE(read.before.find("@PJL SET ZJOBMANAGERCODE=\"4711\"\r\n"), std::string::npos) << read.before;
}

// The mode chosen on the page decides the print-time prompt of the next job, its document
// events run as the printing system runs them: asked, the code typed there is the job's; chosen
// from the list, the row picked there is the job's code; typed and checked against the list, a
// code the list does not hold is refused and a listed one taken.
TEST_F(AccountingPage, TheModesChosenHereDecideThePrintTimePrompt) {
  using JA = CJobAccountingPage;
  constexpr int kPromptCode = 1003, kPromptList = 1910;
  std::string words = adminsheet::CapabilityWords(testmachine::kMono);
  uint32_t flagsC = 0;
  std::memcpy(&flagsC, words.data() + (M::FlagsC.offset - M::FlagsA.offset), 4);
  flagsC |= MB::AccountCodeVariable.mask;
  std::memcpy(words.data() + (M::FlagsC.offset - M::FlagsA.offset), &flagsC, 4);
  adminsheet::SetWords(machine, testmachine::kMono, words);
  struct Row {
    const char* what;
    int mode;
    std::function<void(sheetdriver::Driver&)> prompt;
    size_t messages;
    const char* code;
  } rows[] = {
      {"asked", JA::kPrompt,
       [](sheetdriver::Driver& d) {
         d.Type(kPromptCode, u"4711");
         d.Ok();
       },
       0, "4711"},
      {"chosen from the list", JA::kValidated,
       [](sheetdriver::Driver& d) {
         d.Select(kPromptList, 0);
         d.Ok();
       },
       0, "1234"},
      {"typed and checked against the list", JA::kCodeList,
       [](sheetdriver::Driver& d) {
         d.Type(kPromptCode, u"4711");
         d.Ok();
         d.Paste(kPromptCode, u"5678");
         d.Ok();
       },
       1, "5678"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Stored(testmachine::kMono, false, 0, 0, false, "", {{"1234", "Sales"}, {"5678", "Research"}});
    Prepare(testmachine::kMono, [](SetupData* s) { WriteField(s, SetupField::PdlId, PdlLanguage::PclXl); });
    ASSERT_EQ(Run(testmachine::kMono,
                  [&](sheetdriver::Driver& d) {
                    d.Select(A::kTabControl, AccountingTab());
                    d.Click(JA::kOn);
                    d.Click(row.mode);
                    d.Ok();
                  }),
              "");
    platform::ClearMessageBoxLog();
    std::remove((machine + "/root/out/M420DN.prn").c_str());
    printhost::PrintOptions options;
    options.printer = testmachine::kMono;
    options.documentEvents = true;
    const sheetdriver::DialogOutcome asked = sheetdriver::RunDialog(
        [&] {
          try {
            const printhost::PrintResult printed = printhost::PrintDocument(
                [](const GDIINFO& gi, ULONG) { return printhost::LetterDocument(gi, 1); }, options);
            EXPECT_EQ(printed.pages, 1u);
          } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
          }
        },
        row.prompt);
    EXPECT_TRUE(asked.shown);
    EXPECT_EQ(asked.failures, "");
    EXPECT_EQ(Messages().size(), row.messages);
    const std::string job = zotest::ReadHostFile(machine + "/root/out/M420DN.prn");
    pxlread::Job read;
    ASSERT_EQ(pxlread::ReadJob(job, &read), "");
    EXPECT_EQ(pdltest::CheckPjlLines(read.before), "") << read.before;
    EXPECT_NE(read.before.find(std::string("@PJL SET ZJOBMANAGERCODE=\"") + row.code + "\"\r\n"), std::string::npos)
        << read.before;
  }
}

// The job-accounting page as the administrator sees it, with two stored codes, in English and
// in Hebrew on the colour printer, and on the monochrome printer made a model with user login
// too (its panel-message group).
TEST_F(AccountingPage, Pictures) {
  struct Row {
    const char16_t* printer;
    uint16_t language;
    bool login;
    const char* reference;
  } rows[] = {
      {testmachine::kColour, kEnglishUs, false, "admin_accounting.png"},
      {testmachine::kColour, kHebrew, false, "admin_accounting_hebrew.png"},
      {testmachine::kMono, kEnglishUs, true, "admin_accounting_login.png"},
  };
  for (const Row& row : rows) {
    const std::string reference = row.reference;
    SCOPED_TRACE(reference);
    platform::SetUserLangId(row.language);
    adminsheet::SetCapabilities(machine, row.printer, row.login, true, true);
    Stored(row.printer, true, 1, 0, false, "4711", {{"1234", "Sales"}, {"5678", "Research"}});
    std::string difference;
    ASSERT_EQ(Run(row.printer,
                  [&](sheetdriver::Driver& d) {
                    d.Select(A::kTabControl, row.login ? 3 : AccountingTab());  // after the user-login tab
                    difference = zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR "/") + reference);
                    d.Cancel();
                  },
                  false),
              "");
    EXPECT_EQ(difference, "");
  }
}

// In Korean the list buttons are wider and keep their right edges; other languages keep the
// template's places.
TEST_F(AccountingPage, KoreanWidensTheListButtons) {
  using JA = CJobAccountingPage;
  constexpr uint16_t kKorean = 0x0412;
  auto buttons = [&](uint16_t language) {
    platform::SetUserLangId(language);
    std::vector<RECT> rects;
    EXPECT_EQ(Run(testmachine::kColour,
                  [&](sheetdriver::Driver& d) {
                    d.Select(A::kTabControl, AccountingTab());
                    const auto* frame = dynamic_cast<const CAdminDlg2*>(CBoundDialog::BoundTo(d.Window()));
                    HWND page = frame ? frame->PageWindow(AdminTab::JobAccounting) : nullptr;
                    for (int id : {JA::kAdd, JA::kEdit, JA::kDelete, JA::kImport, JA::kExport}) {
                      RECT r{};
                      if (HWND item = page ? GetDlgItem(page, id) : nullptr) GetWindowRect(item, &r);
                      rects.push_back(r);
                    }
                    d.Cancel();
                  },
                  false),
              "");
    return rects;
  };
  Stored(testmachine::kColour, true, 1, 0, false, "4711", {{"1234", "Sales"}});
  const std::vector<RECT> english = buttons(kEnglishUs), korean = buttons(kKorean), japanese = buttons(0x0411);
  ASSERT_EQ(korean.size(), english.size());
  for (size_t i = 0; i < english.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(english[i].right, english[i].left);
    EXPECT_EQ(korean[i].left, english[i].left - 5);
    EXPECT_EQ(korean[i].right, english[i].right);
    EXPECT_EQ(japanese[i].left, english[i].left);
    EXPECT_EQ(japanese[i].right, english[i].right);
  }
}

// The user-login page on both printers (each made a model with user login, of the kind and
// width a row gives): what it shows from the stored login, the characters each kind refuses,
// what OK stores, and the login of a hostile name in the printed job.
class LoginPage : public AdminPages {
 protected:
  void SetUp() override {
    AdminPages::SetUp();
    for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
      adminsheet::SetCapabilities(machine, printer, true, false, false);
      kinds[printer] = KindWords(printer);
    }
  }
  void TearDown() override {
    for (const auto& [printer, words] : kinds) SetKind(printer.c_str(), words.first, words.second);
    AdminPages::TearDown();
  }
  static std::pair<uint16_t, uint16_t> KindWords(const char16_t* printer) {
    Printer p(printer);
    return {static_cast<uint16_t>(modelrec::Value(p.pd.GetModelInfo(), M::LoginTextKind)),
            static_cast<uint16_t>(modelrec::Value(p.pd.GetModelInfo(), M::LoginNameLength))};
  }
  // The model's user-ID kind and width on the printer's model file.
  void SetKind(const char16_t* printer, uint16_t kind, uint16_t width) {
    const auto [wasKind, wasWidth] = KindWords(printer);
    std::string was, now;
    for (uint16_t v : {wasKind}) was += std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    for (uint16_t v : {kind}) now += std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    Printer p(printer);
    const auto* model = reinterpret_cast<const char*>(p.pd.GetModelInfo());
    // From the flag words on, so that the bytes stand once in the model file.
    const size_t from = M::FlagsA.offset, at = M::LoginTextKind.offset - from;
    const std::string before(model + from, M::LoginNameLength.offset + 2 - from);
    std::string after = before;
    after[at] = static_cast<char>(kind & 0xFF);
    after[at + 1] = static_cast<char>(kind >> 8);
    after[after.size() - 2] = static_cast<char>(width & 0xFF);
    after[after.size() - 1] = static_cast<char>(width >> 8);
    (void)was, (void)now, (void)wasWidth;
    if (after != before) {
      ASSERT_EQ(testmachine::EditModelBytes(machine, printer, before, after), "");
    }
  }
  static void StoredLogin(const char16_t* printer, bool on, bool prompt, bool list, const char* name, const char* password,
                          std::optional<uint32_t> listCount) {
    Prepare(printer, [&](SetupData* s) {
      WriteField(s, SetupField::LoginOn, uint8_t{on});
      WriteField(s, SetupField::LoginAsk, uint8_t{prompt});
      WriteField(s, SetupField::LoginCheckList, uint8_t{list});
      WriteField(s, SetupField::PolicyOn, uint8_t{0});
      for (auto [offset, bytes] : {std::pair{SetupField::LoginNameShort.offset, size_t{17}},
                                   std::pair{SetupField::LoginPasswordShort.offset, size_t{17}},
                                   std::pair{SetupField::LoginNameLong.offset, size_t{129}},
                                   std::pair{SetupField::LoginPasswordLong.offset, size_t{129}}})
        std::memset(reinterpret_cast<uint8_t*>(s) + offset, 0, bytes);
      std::strcpy(FieldText(s, SetupField::LoginNameShort), name);
      std::strcpy(FieldText(s, SetupField::LoginPasswordShort), password);
      std::strcpy(FieldText(s, SetupField::LoginNameLong), name);
      std::strcpy(FieldText(s, SetupField::LoginPasswordLong), password);
      WriteField(s, SetupField::PdlId, PdlLanguage::PclXl);
    });
    SetValue(printer, CUserLoginPage::kStoredCountValue, std::nullopt);
    if (!listCount) return;
    Printer p(printer);
    CUserIDList users;
    for (uint32_t i = 0; i < *listCount; ++i) {
      const std::string n = std::to_string(1001 + i);
      ASSERT_TRUE(users.Append(n.c_str(), "", ("User " + n).c_str()));
    }
    ASSERT_TRUE(users.Save(&p.pd, nullptr));
  }
  std::map<std::u16string, std::pair<uint16_t, uint16_t>> kinds;
};

TEST_F(LoginPage, WhatThePageShowsFromTheStoredLogin) {
  using UL = CUserLoginPage;
  struct Row {
    const char* what;
    uint16_t kind;
    bool on, prompt, list;
    const char* name;
    std::optional<uint32_t> listCount;
    int checked;
    bool shownOn;
    std::u16string shownName;
    bool listModes;
  } rows[] = {
      {"kind 0, the specific login", 0, true, false, false, "1234", std::nullopt, UL::kSpecific, true, u"1234", false},
      {"kind 1, the specific login", 1, true, false, false, "ann.lee", 3u, UL::kSpecific, true, u"ann.lee", true},
      {"the prompt", 0, true, true, false, "1234", std::nullopt, UL::kPrompt, true, u"", false},
      {"the prompt with the list", 1, true, true, true, "ann", 2u, UL::kPromptList, true, u"", true},
      {"the lookup without a stored list: the specific login", 1, true, false, true, "ann", std::nullopt, UL::kSpecific,
       true, u"ann", false},
      {"a stored name the kind refuses: login off", 0, true, false, false, "ann", std::nullopt, UL::kSpecific, false,
       u"", false},
      {"login off", 1, false, false, false, "ann", std::nullopt, UL::kSpecific, false, u"", false},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour})
  for (const Row& row : rows) {
    SCOPED_TRACE(devicesheet::Name(printer) + ": " + row.what);
    SetKind(printer, row.kind, 0);
    StoredLogin(printer, row.on, row.prompt, row.list, row.name, "0000", row.listCount);
    ASSERT_EQ(Run(printer,
                  [&](sheetdriver::Driver& d) {
                    d.Select(A::kTabControl, 2);
                    EXPECT_EQ(d.Checked(UL::kOn), row.shownOn ? BST_CHECKED : BST_UNCHECKED);
                    for (int id : {UL::kSpecific, UL::kPrompt, UL::kPromptList, UL::kLookup})
                      EXPECT_EQ(d.Checked(id), id == row.checked ? BST_CHECKED : BST_UNCHECKED) << id;
                    EXPECT_EQ(d.Text(UL::kName), row.shownName);
                    EXPECT_EQ(d.Enabled(UL::kName), row.shownOn && row.checked == UL::kSpecific);
                    EXPECT_EQ(d.Enabled(UL::kPromptList), row.listModes && row.shownOn);
                    EXPECT_EQ(d.Enabled(UL::kLookup), row.listModes && row.shownOn);
                    d.Cancel();
                  },
                  false),
              "");
  }
}

// The characters of the specific login: kind 0 takes digits only, kind 1 ASCII and letters of
// two UTF-8 bytes but no character of three; a refused key is undone at once.
TEST_F(LoginPage, EachKindRefusesItsOwnCharacters) {
  using UL = CUserLoginPage;
  struct Row {
    const char* what;
    uint16_t kind;
    std::vector<std::u16string> keys;
    std::u16string shown;
  } rows[] = {
      {"kind 0: a letter after digits", 0, {u"12", u"a"}, u"12"},
      {"kind 1: an accented letter", 1, {u"ren", u"\u00E9"}, u"ren\u00E9"},
      {"kind 1: the euro sign", 1, {u"ren", u"\u20AC"}, u"ren"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SetKind(testmachine::kMono, row.kind, 0);
    StoredLogin(testmachine::kMono, true, false, false, "", "", std::nullopt);
    ASSERT_EQ(Run(testmachine::kMono,
                  [&](sheetdriver::Driver& d) {
                    d.Select(A::kTabControl, 2);
                    for (const std::u16string& k : row.keys) d.Type(UL::kName, k, false);
                    EXPECT_EQ(d.Text(UL::kName), row.shown);
                    d.Cancel();
                  },
                  false),
              "");
  }
}

// What OK stores: the login switch, the two mode flags and the specific login in the fields of
// the model's kind; an empty specific name is refused; Cancel stores nothing.
TEST_F(LoginPage, WhatOkStores) {
  using UL = CUserLoginPage;
  struct Row {
    const char* what;
    uint16_t kind;
    std::function<void(sheetdriver::Driver&)> act;
    bool on, prompt, list;
    std::string name, password;
  } rows[] = {
      {"kind 0, a specific login", 0, [](sheetdriver::Driver& d) {
         d.Type(UL::kName, u"4711");
         d.Type(UL::kPassword, u"0815");
       }, true, false, false, "4711", "0815"},
      {"kind 1, a specific login", 1, [](sheetdriver::Driver& d) {
         d.Type(UL::kName, u"ann.lee");
         d.Type(UL::kPassword, u"s3cret");
       }, true, false, false, "ann.lee", "s3cret"},
      {"the prompt", 1, [](sheetdriver::Driver& d) { d.Click(UL::kPrompt); }, true, true, false, "old", "pw"},
      {"the lookup", 1, [](sheetdriver::Driver& d) { d.Click(UL::kLookup); }, true, false, true, "old", "pw"},
      {"login off", 1, [](sheetdriver::Driver& d) { d.Click(UL::kOn); }, false, false, false, "old", "pw"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SetKind(testmachine::kMono, row.kind, 0);
    for (bool ok : {false, true}) {
      SCOPED_TRACE(ok ? "OK" : "Cancel");
      StoredLogin(testmachine::kMono, true, false, false, row.kind ? "old" : "1", row.kind ? "pw" : "2", 1u);
      ASSERT_EQ(Run(testmachine::kMono,
                    [&](sheetdriver::Driver& d) {
                      d.Select(A::kTabControl, 2);
                      row.act(d);
                      if (ok)
                        d.Ok();
                      else
                        d.Cancel();
                    }),
                "");
      Printer p(testmachine::kMono);
      const SetupData* s = p.Setup();
      EXPECT_EQ(ReadField(s, SetupField::LoginOn) != 0, ok ? row.on : true);
      EXPECT_EQ(ReadField(s, SetupField::LoginAsk) != 0, ok && row.prompt);
      EXPECT_EQ(ReadField(s, SetupField::LoginCheckList) != 0, ok && row.list);
      const auto name = row.kind ? SetupField::LoginNameLong.offset : SetupField::LoginNameShort.offset;
      const auto password = row.kind ? SetupField::LoginPasswordLong.offset : SetupField::LoginPasswordShort.offset;
      const std::string storedName = reinterpret_cast<const char*>(s) + name;
      const std::string storedPassword = reinterpret_cast<const char*>(s) + password;
      const bool specific = ok && row.on && !row.prompt && !row.list;
      EXPECT_EQ(storedName, specific ? row.name : (row.kind ? "old" : "1"));
      EXPECT_EQ(storedPassword, specific ? row.password : (row.kind ? "pw" : "2"));
    }
  }

  SCOPED_TRACE("an empty specific name");
  SetKind(testmachine::kMono, 0, 0);
  StoredLogin(testmachine::kMono, true, false, false, "1", "2", std::nullopt);
  ASSERT_EQ(Run(testmachine::kMono,
                [&](sheetdriver::Driver& d) {
                  d.Select(A::kTabControl, 2);
                  d.Type(UL::kName, u"\b");
                  platform::ClearMessageBoxLog();
                  d.Ok();
                  EXPECT_TRUE(d.Open());
                  EXPECT_EQ(Messages(), std::vector<std::u16string>{u"Enter a user login ID of 1 to 16 digits."});
                  d.Cancel();
                }),
            "");
}

// A model that names its user-ID width keeps the login name in its own field and the password
// by the kind: the short field for kind 0, the long one for every other kind. The page shows the
// stored password of that field and OK stores the typed one there, the other field untouched.
TEST_F(LoginPage, AModelsUserIdWidthKeepsThePasswordByKind) {
  using UL = CUserLoginPage;
  for (const uint16_t kind : {uint16_t{0}, uint16_t{1}, uint16_t{2}}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    SetKind(testmachine::kMono, kind, 32);
    StoredLogin(testmachine::kMono, true, false, false, "", "", std::nullopt);
    const bool shortField = kind == 0;
    Prepare(testmachine::kMono, [&](SetupData* s) {
      std::memset(FieldText(s, SetupField::LoginNameLongest), 0, 644);
      std::strcpy(FieldText(s, SetupField::LoginNameLongest), "ann@ex.test");
      std::strcpy(FieldText(s, SetupField::LoginPasswordShort), shortField ? "1357" : "9999");
      std::strcpy(FieldText(s, SetupField::LoginPasswordLong), shortField ? "other" : "1357");
    });
    std::u16string shownName, shownPassword;
    ASSERT_EQ(Run(testmachine::kMono,
                  [&](sheetdriver::Driver& d) {
                    d.Select(A::kTabControl, 2);
                    shownName = d.Text(UL::kName);
                    shownPassword = d.Text(UL::kPassword);
                    d.Type(UL::kPassword, u"2468");
                    d.Ok();
                  }),
              "");
    EXPECT_EQ(shownName, u"ann@ex.test");
    EXPECT_EQ(shownPassword, u"1357");
    Printer p(testmachine::kMono);
    const SetupData* s = p.Setup();
    EXPECT_STREQ(reinterpret_cast<const char*>(s) + SetupField::LoginNameLongest.offset, "ann@ex.test");
    EXPECT_STREQ(reinterpret_cast<const char*>(s) + SetupField::LoginPasswordShort.offset, shortField ? "2468" : "9999");
    EXPECT_STREQ(reinterpret_cast<const char*>(s) + SetupField::LoginPasswordLong.offset, shortField ? "other" : "2468");
  }
}

// The long login of an earlier layout (kind 1): opening the page moves it to the current
// fields and clears the earlier ones in the setup data at once, so that the printer-properties
// sheet's OK stores the move even when the administrator dialog is cancelled.
TEST_F(LoginPage, TheEarlierLongLoginMovesToTheCurrentFields) {
  using UL = CUserLoginPage;
  SetKind(testmachine::kMono, 1, 0);
  StoredLogin(testmachine::kMono, true, false, false, "", "", std::nullopt);
  Prepare(testmachine::kMono, [](SetupData* s) {
    std::strcpy(FieldText(s, SetupField::LegacyLoginName), "ann.lee");
    std::strcpy(FieldText(s, SetupField::LegacyLoginPassword), "old secret");
  });
  std::u16string shownName, shownPassword;
  ASSERT_EQ(Run(testmachine::kMono,
                [&](sheetdriver::Driver& d) {
                  d.Select(A::kTabControl, 2);
                  shownName = d.Text(UL::kName);
                  shownPassword = d.Text(UL::kPassword);
                  d.Cancel();
                }),
            "");
  EXPECT_EQ(shownName, u"ann.lee");
  EXPECT_EQ(shownPassword, u"old secret");
  Printer p(testmachine::kMono);
  const SetupData* s = p.Setup();
  EXPECT_STREQ(FieldText(s, SetupField::LoginNameLong), "ann.lee");
  EXPECT_STREQ(FieldText(s, SetupField::LoginPasswordLong), "old secret");
  const std::string earlier(FieldText(s, SetupField::LegacyLoginName),
                            FieldSize(SetupField::LegacyLoginName) + FieldSize(SetupField::LegacyLoginPassword));
  EXPECT_EQ(earlier, std::string(earlier.size(), '\0')) << "the earlier fields are cleared";
}

// User login and job accounting exclude each other: on a model with both, turning login on
// turns job accounting off, and OK stores it so.
TEST_F(LoginPage, TurningLoginOnTurnsJobAccountingOff) {
  adminsheet::SetCapabilities(machine, testmachine::kMono, true, true, true);
  SetKind(testmachine::kMono, 0, 0);
  StoredLogin(testmachine::kMono, false, false, false, "", "", std::nullopt);
  Prepare(testmachine::kMono, [](SetupData* s) {
    WriteField(s, SetupField::UiFlags, ReadField(s, SetupField::UiFlags) | SetupUiFlag::JobAccounting.mask);
    WriteField(s, SetupField::AccountFixedCode, uint8_t{1});
    std::strcpy(FieldText(s, SetupField::AccountCode), "4711");
  });
  ASSERT_EQ(Run(testmachine::kMono,
                [&](sheetdriver::Driver& d) {
                  d.Select(A::kTabControl, 2);
                  d.Click(CUserLoginPage::kOn);
                  d.Type(CUserLoginPage::kName, u"1234");
                  d.Ok();
                }),
            "");
  Printer p(testmachine::kMono);
  EXPECT_EQ(ReadField(p.Setup(), SetupField::LoginOn), 1);
  EXPECT_FALSE(ReadBit(p.Setup(), SetupUiFlag::JobAccounting));
}

// And the other way: turning job accounting on turns a stored user login off, whether or not
// the user-login page was shown, and OK stores it so.
TEST_F(LoginPage, TurningJobAccountingOnTurnsLoginOff) {
  using JA = CJobAccountingPage;
  for (const bool loginPageShown : {false, true}) {
    SCOPED_TRACE(loginPageShown ? "the login page shown first" : "the login page not shown");
    adminsheet::SetCapabilities(machine, testmachine::kMono, true, true, true);
    SetKind(testmachine::kMono, 0, 0);
    StoredLogin(testmachine::kMono, true, false, false, "1234", "", std::nullopt);
    Prepare(testmachine::kMono, [](SetupData* s) {
      WriteField(s, SetupField::UiFlags, ReadField(s, SetupField::UiFlags) & ~SetupUiFlag::JobAccounting.mask);
    });
    bool loginCheckedAfter = true;
    ASSERT_EQ(Run(testmachine::kMono,
                  [&](sheetdriver::Driver& d) {
                    if (loginPageShown) d.Select(A::kTabControl, 2);
                    d.Select(A::kTabControl, 3);
                    d.Click(JA::kOn);
                    d.Click(JA::kSpecific);
                    d.Type(JA::kCode, u"4711");
                    if (loginPageShown) {
                      d.Select(A::kTabControl, 2);
                      loginCheckedAfter = d.Checked(CUserLoginPage::kOn) == BST_CHECKED;
                    }
                    d.Ok();
                  }),
              "");
    Printer p(testmachine::kMono);
    EXPECT_TRUE(ReadBit(p.Setup(), SetupUiFlag::JobAccounting));
    EXPECT_EQ(ReadField(p.Setup(), SetupField::LoginOn), 0);
    if (loginPageShown) {
      EXPECT_FALSE(loginCheckedAfter);
    }
  }
}

// A specific login with a backslash and a PJL command word in its name and password reaches
// the printed job as the login lines of its PJL, the backslash escaped, nothing starting a
// command.
TEST_F(LoginPage, AHostileLoginReachesThePrintedJobEscaped) {
  using UL = CUserLoginPage;
  SetKind(testmachine::kMono, 1, 0);
  StoredLogin(testmachine::kMono, false, false, false, "", "", std::nullopt);
  ASSERT_EQ(Run(testmachine::kMono,
                [&](sheetdriver::Driver& d) {
                  d.Select(A::kTabControl, 2);
                  d.Click(UL::kOn);
                  d.Type(UL::kName, u"Ann \\X @PJL ENTER");
                  d.Type(UL::kPassword, u"p\\w");
                  d.Ok();
                }),
            "");
  printhost::PrintOptions options;
  options.printer = testmachine::kMono;
  const printhost::PrintResult printed =
      printhost::PrintDocument([](const GDIINFO& gi, ULONG) { return printhost::LetterDocument(gi, 1); }, options);
  ASSERT_EQ(printed.pages, 1u);
  const std::string job = zotest::ReadHostFile(machine + "/root/out/M420DN.prn");
  pxlread::Job read;
  ASSERT_EQ(pxlread::ReadJob(job, &read), "");
  EXPECT_EQ(pdltest::CheckPjlLines(read.before), "") << read.before;
  EXPECT_NE(read.before.find("@PJL SET ZLOGINID=\"Ann \\\\X @PJL ENTER\"\r\n"), std::string::npos) << read.before;
  EXPECT_NE(read.before.find("@PJL SET ZLOGINPWD=\"p\\\\w\"\r\n"), std::string::npos) << read.before;
}

// The mode chosen on the page decides the print-time prompt of the next job, its document
// events run as the printing system runs them: asked at print time, the login prompt shows and
// the hostile login typed there reaches the job's PJL escaped; asked and checked against the
// list, a password the list does not hold is refused and the list's one taken; looked up in
// the list, no prompt shows and the Windows user's entry is the job's login.
TEST_F(LoginPage, TheModesChosenHereDecideThePrintTimePrompt) {
  using UL = CUserLoginPage;
  constexpr int kPromptId = 1008, kPromptPassword = 1009;
  const std::u16string windowsUser = platform::CurrentUser();
  struct Row {
    const char* what;
    int mode;
    std::function<void(sheetdriver::Driver&)> prompt;  // null: no prompt may show
    std::vector<std::u16string> messages;
    const char* id;
    const char* password;
  } rows[] = {
      {"asked at print time", UL::kPrompt,
       [](sheetdriver::Driver& d) {
         d.Type(kPromptId, u"Ann \\X @PJL ENTER");
         d.Type(kPromptPassword, u"p\\w");
         d.Ok();
       },
       {}, "Ann \\\\X @PJL ENTER", "p\\\\w"},
      {"asked and checked against the list", UL::kPromptList,
       [](sheetdriver::Driver& d) {
         d.Type(kPromptId, u"4321");
         d.Type(kPromptPassword, u"wrong");
         d.Ok();
         d.Type(kPromptPassword, u"list-pw");
         d.Ok();
       },
       {u"The password is not correct."}, "4321", "list-pw"},
      {"looked up in the list", UL::kLookup, nullptr, {}, "4321", "list-pw"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SetKind(testmachine::kMono, 1, 0);
    StoredLogin(testmachine::kMono, false, false, false, "", "", std::nullopt);
    {
      Printer p(testmachine::kMono);
      CUserIDList users;
      ASSERT_TRUE(users.Append("4321", "list-pw", platform::Utf16ToUtf8(windowsUser).c_str()));
      ASSERT_TRUE(users.Save(&p.pd, nullptr));
    }
    ASSERT_EQ(Run(testmachine::kMono,
                  [&](sheetdriver::Driver& d) {
                    d.Select(A::kTabControl, 2);
                    d.Click(UL::kOn);
                    d.Click(row.mode);
                    d.Ok();
                  }),
              "");
    {
      Printer p(testmachine::kMono);
      ASSERT_EQ(ReadField(p.Setup(), SetupField::LoginOn), 1);
    }
    platform::ClearMessageBoxLog();
    std::remove((machine + "/root/out/M420DN.prn").c_str());
    printhost::PrintOptions options;
    options.printer = testmachine::kMono;
    options.documentEvents = true;
    const auto print = [&] {
      const printhost::PrintResult printed =
          printhost::PrintDocument([](const GDIINFO& gi, ULONG) { return printhost::LetterDocument(gi, 1); }, options);
      EXPECT_EQ(printed.pages, 1u);
    };
    if (row.prompt) {
      const sheetdriver::DialogOutcome asked = sheetdriver::RunDialog(print, row.prompt);
      EXPECT_TRUE(asked.shown);
      EXPECT_EQ(asked.failures, "");
    } else {
      platform::SetDialogIdleTime(200);  // a prompt would be cancelled at once, and the job with it
      print();
      platform::SetDialogIdleTime(3000);
    }
    EXPECT_EQ(Messages(), row.messages);
    const std::string job = zotest::ReadHostFile(machine + "/root/out/M420DN.prn");
    pxlread::Job read;
    ASSERT_EQ(pxlread::ReadJob(job, &read), "");
    EXPECT_EQ(pdltest::CheckPjlLines(read.before), "") << read.before;
    EXPECT_NE(read.before.find(std::string("@PJL SET ZLOGINID=\"") + row.id + "\"\r\n"), std::string::npos) << read.before;
    EXPECT_NE(read.before.find(std::string("@PJL SET ZLOGINPWD=\"") + row.password + "\"\r\n"), std::string::npos)
        << read.before;
  }
}

// The user list's editing on both printers: a new entry, an existing user ID (the question,
// Yes replacing its password and user name in place), a user name that another entry has
// (refused), a user ID edited into another entry's (the question, Yes leaving one entry in the
// edited one's place), and what OK stores; Cancel stores none of it.
TEST_F(LoginPage, TheUserListsEditsAndTheirConflicts) {
  using UL = CUserLoginPage;
  const std::u16string kReplaceText = u"This user login ID is already in the list. Replace its password and user name?";
  const std::u16string kNameTakenText = u"This user name is already in the list.";
  using E = ManageUserIDEditDlg;
  struct Entry {
    std::string id, name;
    bool operator==(const Entry&) const = default;
  };
  auto entry = [](const std::u16string& id, const std::u16string& name) {
    return [=](sheetdriver::Driver& dialog) {
      dialog.Type(E::kUserIdEdit, id);
      dialog.Type(E::kPasswordEdit, u"pw");
      dialog.Type(E::kUserNameEdit, name);
      dialog.Ok();
    };
  };
  struct Row {
    const char* what;
    bool edit;
    std::function<void(sheetdriver::Driver&)> dialog;
    int answer;
    std::vector<std::u16string> messages;
    std::vector<Entry> after;
  } rows[] = {
      {"a new entry", false, entry(u"1003", u"Carl"), IDYES, {}, {{"1001", "Ann"}, {"1002", "Bob"}, {"1003", "Carl"}}},
      {"an existing user ID, Yes", false, entry(u"1002", u"Robert"), IDYES, {kReplaceText},
       {{"1001", "Ann"}, {"1002", "Robert"}}},
      {"an existing user ID, No", false, entry(u"1002", u"Robert"), IDNO, {kReplaceText}, {{"1001", "Ann"}, {"1002", "Bob"}}},
      {"a new user ID with a user name taken in other case", false, entry(u"1003", u"BOB"), IDOK, {kNameTakenText},
       {{"1001", "Ann"}, {"1002", "Bob"}}},
      {"an edit into another entry's user ID, Yes", true, entry(u"1002", u"Ann"), IDYES, {kReplaceText}, {{"1002", "Ann"}}},
      {"an edit of the user name only", true, entry(u"1001", u"Anna"), IDYES, {}, {{"1001", "Anna"}, {"1002", "Bob"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SetKind(testmachine::kMono, 0, 0);
    StoredLogin(testmachine::kMono, true, false, true, "", "", std::nullopt);
    {
      Printer p(testmachine::kMono);
      CUserIDList users;
      ASSERT_TRUE(users.Append("1001", "a", "Ann"));
      ASSERT_TRUE(users.Append("1002", "b", "Bob"));
      ASSERT_TRUE(users.Save(&p.pd, nullptr));
    }
    std::vector<std::u16string> asked;
    platform::SetMessageBoxResponder([&](const std::u16string& text, const std::u16string&, UINT) {
      asked.push_back(text);
      return row.answer == IDOK ? IDOK : row.answer;
    });
    for (bool ok : {false, true}) {
      asked.clear();
      ASSERT_EQ(Run(testmachine::kMono,
                    [&](sheetdriver::Driver& d) {
                      d.Select(A::kTabControl, 2);
                      EXPECT_EQ(d.Items(UL::kList), (std::vector<std::u16string>{u"1001", u"1002"}));
                      d.OnNextDialog(row.dialog);
                      if (row.edit) {
                        d.Select(UL::kList, 0);
                        d.Click(UL::kEdit);
                      } else {
                        d.Click(UL::kAdd);
                      }
                      if (ok)
                        d.Ok();
                      else
                        d.Cancel();
                    }),
                "");
      EXPECT_EQ(asked, row.messages);
      Printer p(testmachine::kMono);
      CUserIDList stored;
      ASSERT_TRUE(stored.Load(&p.pd));
      std::vector<Entry> now;
      for (int i = 0; i < stored.Count(); ++i) now.push_back({stored.At(i)->loginName, stored.At(i)->windowsUser});
      EXPECT_EQ(now, ok ? row.after : (std::vector<Entry>{{"1001", "Ann"}, {"1002", "Bob"}})) << (ok ? "OK" : "Cancel");
    }
  }
}

// Each column keeps its own direction: a column's click sorts it descending when it shows
// ascending or unsorted (the view opens in the stored setting's order), ascending otherwise, and
// OK stores the setting of the last click; deleting the last entries with the Delete button
// leaves the list modes for the specific login.
TEST_F(LoginPage, SortingAndDeleting) {
  using UL = CUserLoginPage;
  SetKind(testmachine::kMono, 0, 0);
  StoredLogin(testmachine::kMono, true, false, true, "", "", std::nullopt);
  {
    // User names in another order than the IDs, so that each sort shows its own order.
    Printer p(testmachine::kMono);
    CUserIDList users;
    for (const auto& [id, name] : {std::pair{"1001", "Cy"}, std::pair{"1002", "Al"}, std::pair{"1003", "Bo"}})
      ASSERT_TRUE(users.Append(id, "", name));
    ASSERT_TRUE(users.Save(&p.pd, nullptr));
    ASSERT_TRUE(CUserIDList::SaveSortInfo(&p.pd, 3));
  }
  using Ids = std::vector<std::u16string>;
  const struct Click {
    int column;
    Ids shown;
  } clicks[] = {
      {0, {u"1003", u"1002", u"1001"}},  // its first click: descending
      {1, {u"1002", u"1003", u"1001"}},  // opened descending by the stored setting: ascending
      {0, {u"1001", u"1002", u"1003"}},
      {0, {u"1003", u"1002", u"1001"}},
  };
  ASSERT_EQ(Run(testmachine::kMono,
                [&](sheetdriver::Driver& d) {
                  d.Select(A::kTabControl, 2);
                  EXPECT_EQ(d.Checked(UL::kLookup), BST_CHECKED);
                  EXPECT_EQ(d.Items(UL::kList), (Ids{u"1001", u"1003", u"1002"})) << "user names descending";
                  HWND page = GetParent(d.Control(UL::kList));
                  for (const Click& c : clicks) {
                    NMLISTVIEW click{};
                    click.hdr.hwndFrom = d.Control(UL::kList);
                    click.hdr.idFrom = UL::kList;
                    click.hdr.code = LVN_COLUMNCLICK;
                    click.iSubItem = c.column;
                    SendMessageW(page, WM_NOTIFY, UL::kList, reinterpret_cast<LPARAM>(&click));
                    EXPECT_EQ(d.Items(UL::kList), c.shown) << "column " << c.column;
                  }
                  for (int i = 0; i < 3; ++i) {
                    d.Select(UL::kList, 0);
                    d.Click(UL::kDelete);
                  }
                  EXPECT_TRUE(d.Items(UL::kList).empty());
                  EXPECT_EQ(d.Checked(UL::kSpecific), BST_CHECKED) << "the list modes go with the list";
                  EXPECT_FALSE(d.Enabled(UL::kLookup));
                  d.Type(UL::kName, u"42");
                  d.Ok();
                }),
            "");
  Printer p(testmachine::kMono);
  uint32_t sort = 7;
  EXPECT_TRUE(CUserIDList::LoadSortInfo(&p.pd, &sort));
  EXPECT_EQ(sort, 1u) << "the user-ID column, descending";
  EXPECT_EQ(ReadField(p.Setup(), SetupField::LoginCheckList), 0);
}

// The view keeps its sort through the list's edits: an added entry takes its place in the
// stored order (user names descending), an edited name moves its row, a deleted row leaves
// the others in order; OK without a column click stores the sort the page opened with.
TEST_F(LoginPage, TheListKeepsItsSortThroughEdits) {
  using UL = CUserLoginPage;
  using E = ManageUserIDEditDlg;
  using Ids = std::vector<std::u16string>;
  SetKind(testmachine::kMono, 0, 0);
  StoredLogin(testmachine::kMono, true, false, true, "", "", std::nullopt);
  {
    Printer p(testmachine::kMono);
    CUserIDList users;
    for (const auto& [id, name] : {std::pair{"1001", "Cy"}, std::pair{"1002", "Al"}, std::pair{"1003", "Bo"}})
      ASSERT_TRUE(users.Append(id, "", name));
    ASSERT_TRUE(users.Save(&p.pd, nullptr));
    ASSERT_TRUE(CUserIDList::SaveSortInfo(&p.pd, 3));
  }
  auto entry = [](const std::u16string& id, const std::u16string& name) {
    return [=](sheetdriver::Driver& dialog) {
      dialog.Type(E::kUserIdEdit, id);
      dialog.Type(E::kPasswordEdit, u"pw");
      dialog.Type(E::kUserNameEdit, name);
      dialog.Ok();
    };
  };
  ASSERT_EQ(Run(testmachine::kMono,
                [&](sheetdriver::Driver& d) {
                  d.Select(A::kTabControl, 2);
                  EXPECT_EQ(d.Items(UL::kList), (Ids{u"1001", u"1003", u"1002"}));
                  d.OnNextDialog(entry(u"1004", u"Bz"));
                  d.Click(UL::kAdd);
                  EXPECT_EQ(d.Items(UL::kList), (Ids{u"1001", u"1004", u"1003", u"1002"})) << "added";
                  d.OnNextDialog(entry(u"1002", u"Dee"));
                  d.Select(UL::kList, 3);
                  d.Click(UL::kEdit);
                  EXPECT_EQ(d.Items(UL::kList), (Ids{u"1002", u"1001", u"1004", u"1003"})) << "edited";
                  d.Select(UL::kList, 1);
                  d.Click(UL::kDelete);
                  EXPECT_EQ(d.Items(UL::kList), (Ids{u"1002", u"1004", u"1003"})) << "deleted";
                  d.Ok();
                }),
            "");
  Printer p(testmachine::kMono);
  uint32_t sort = 7;
  EXPECT_TRUE(CUserIDList::LoadSortInfo(&p.pd, &sort));
  EXPECT_EQ(sort, 3u) << "no column was clicked";
  CUserIDList users;
  ASSERT_TRUE(users.Load(&p.pd));
  EXPECT_EQ(users.Count(), 3);
}

// The user-login page as the administrator sees it, in English and in Hebrew on the colour
// printer (user IDs of kind 1), and on the monochrome printer with numeric user IDs (kind 0).
TEST_F(LoginPage, Pictures) {
  struct Row {
    const char16_t* printer;
    uint16_t language, kind;
    const char *name, *password, *reference;
  } rows[] = {
      {testmachine::kColour, kEnglishUs, 1, "ann.lee", "secret", "admin_login.png"},
      {testmachine::kColour, kHebrew, 1, "ann.lee", "secret", "admin_login_hebrew.png"},
      {testmachine::kMono, kEnglishUs, 0, "4711", "0815", "admin_login_kind0.png"},
  };
  for (const Row& row : rows) {
    const std::string reference = row.reference;
    SCOPED_TRACE(reference);
    platform::SetUserLangId(row.language);
    SetKind(row.printer, row.kind, 0);
    StoredLogin(row.printer, true, false, false, row.name, row.password, 2u);
    std::string difference;
    ASSERT_EQ(Run(row.printer,
                  [&](sheetdriver::Driver& d) {
                    d.Select(A::kTabControl, 2);
                    difference = zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR "/") + reference);
                    d.Cancel();
                  },
                  false),
              "");
    EXPECT_EQ(difference, "");
  }
}

// The lock settings dialog of the general page's button: its OK writes the locks at once (the
// eighth flag carried), the lock page then shows them, and its Cancel writes none.
TEST_F(AdminPages, TheLockSettingsDialogWritesTheLocksAtItsOk) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    Prepare(testmachine::kMono, [](SetupData* s) {
      WriteField(s, SetupField::UiFlags, ReadField(s, SetupField::UiFlags) & ~kAllLocks);
      WriteField(s, SetupField::LockItems, kLockItemCarried.mask);
    });
    bool lockPageShows = false, dialogOpened = false;
    ASSERT_EQ(Run(testmachine::kMono,
                  [&](sheetdriver::Driver& d) {
                    d.OnNextDialog([&](sheetdriver::Driver& dialog) {
                      dialogOpened = true;
                      EXPECT_EQ(dialog.Title(), u"Settings Lock");
                      EXPECT_TRUE(dialog.Enabled(L::kPasswordBox)) << "the eighth flag alone keeps the box usable";
                      dialog.Click(L::kPagesPerSheet);
                      if (ok)
                        dialog.Ok();
                      else
                        dialog.Cancel();
                    });
                    d.Click(G::kLockSettings);
                    d.Select(A::kTabControl, kLockTab);
                    lockPageShows = d.Checked(L::kPagesPerSheet) == BST_CHECKED;
                    d.Ok();
                  }),
              "");
    EXPECT_TRUE(dialogOpened);
    EXPECT_EQ(lockPageShows, ok);
    EXPECT_EQ((Flags(testmachine::kMono) & SetupUiFlag::LockPagesPerSheet.mask) != 0, ok);
    EXPECT_EQ(Items(testmachine::kMono), ok ? (kLockItemCarried.mask | kLockItemPagesPerSheet.mask) : kLockItemCarried.mask);
  }
}

// The lock settings dialog as the administrator sees it over the administrator dialog, in
// English and in Hebrew on the colour printer.
TEST_F(AdminPages, TheLockSettingsDialogsPictures) {
  for (const auto& row : {std::pair{kEnglishUs, "lock_settings.png"}, std::pair{kHebrew, "lock_settings_hebrew.png"}}) {
    const uint16_t language = row.first;
    const std::string reference = row.second;
    SCOPED_TRACE(reference);
    platform::SetUserLangId(language);
    Prepare(testmachine::kColour, [](SetupData* s) {
      WriteField(s, SetupField::PdlId, PdlLanguage::PclXl);
      WriteField(s, SetupField::UiFlags, (ReadField(s, SetupField::UiFlags) & ~kAllLocks) | SetupUiFlag::LockDuplex.mask);
    });
    std::string difference = "not opened";
    ASSERT_EQ(Run(testmachine::kColour,
                  [&](sheetdriver::Driver& d) {
                    d.OnNextDialog([&](sheetdriver::Driver& dialog) {
                      difference = zotest::CompareWithReference(dialog.Window(), std::string(REFERENCE_DIR "/") + reference);
                      dialog.Cancel();
                    });
                    d.Click(G::kLockSettings);
                    d.Cancel();
                  },
                  false),
              "");
    EXPECT_EQ(difference, "");
  }
}

// The pages as the administrator sees them: the general page and the settings-lock page on the
// colour printer in English and in Hebrew, and the general page on the monochrome printer (no
// black-and-white box).
TEST_F(AdminPages, Pictures) {
  struct Row {
    const char16_t* printer;
    uint16_t language;
    int tab;
    const char* reference;
  } rows[] = {
      {testmachine::kColour, kEnglishUs, kGeneralTab, "admin_general.png"},
      {testmachine::kColour, kEnglishUs, kLockTab, "admin_lock.png"},
      {testmachine::kColour, kHebrew, kGeneralTab, "admin_general_hebrew.png"},
      {testmachine::kColour, kHebrew, kLockTab, "admin_lock_hebrew.png"},
      {testmachine::kMono, kEnglishUs, kGeneralTab, "admin_general_mono.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reference);
    platform::SetUserLangId(row.language);
    Prepare(row.printer, [](SetupData* s) {
      WriteField(s, SetupField::PdlId, PdlLanguage::PclXl);
      WriteField(s, SetupField::UiFlags, ReadField(s, SetupField::UiFlags) | SetupUiFlag::LockDuplex.mask);
    });
    std::string difference;
    ASSERT_EQ(Run(row.printer,
                  [&](sheetdriver::Driver& d) {
                    d.Select(A::kTabControl, row.tab);
                    difference =
                        zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR "/") + row.reference);
                    d.Cancel();
                  },
                  false),
              "");
    EXPECT_EQ(difference, "");
  }
}

// A user list the page could not read whole (a count its values do not hold) is shown empty
// and never stored back: OK leaves the stored list as it was.
TEST_F(LoginPage, AUserListNotReadWholeIsNotStoredBack) {
  SetKind(testmachine::kMono, 0, 0);
  StoredLogin(testmachine::kMono, true, false, true, "1", "2", 1u);
  SetValue(testmachine::kMono, CUserLoginPage::kStoredCountValue, 2u);  // the values hold one entry
  const auto before = adminsheet::StoredValues(testmachine::kMono);
  ASSERT_EQ(Run(testmachine::kMono,
                [&](sheetdriver::Driver& d) {
                  d.Select(A::kTabControl, 2);
                  EXPECT_TRUE(d.Items(CUserLoginPage::kList).empty());
                  d.Ok();
                }),
            "");
  const auto after = adminsheet::StoredValues(testmachine::kMono);
  size_t seen = 0;
  for (const auto& [name, bytes] : before) {
    if (name.find(u"UserIDList") == std::u16string::npos) continue;
    ++seen;
    ASSERT_TRUE(after.count(name)) << platform::Utf16ToUtf8(name);
    EXPECT_EQ(after.at(name), bytes) << platform::Utf16ToUtf8(name);
  }
  EXPECT_GE(seen, 2u) << "the count and the list's value";
}

// The policy manager on at OK takes over: the login and accounting pages the dialog made store
// their function off; with the policy manager off they keep it.
TEST_F(AdminPages, ThePolicyManagerTakesOverLoginAndAccounting) {
  adminsheet::SetCapabilities(machine, testmachine::kMono, true, true, true);
  struct Row {
    const char* what;
    bool login;       // else job accounting is on
    bool storedOn;    // the policy manager stored on
    bool switchedOn;  // the user turns it on on its page
    bool staysOn;
  } rows[] = {
      {"login, policy stored on", true, true, false, false},
      {"accounting, policy stored on", false, true, false, false},
      {"login, policy switched on", true, false, true, false},
      {"accounting, policy switched on", false, false, true, false},
      {"login, policy off", true, false, false, true},
      {"accounting, policy off", false, false, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Prepare(testmachine::kMono, [&](SetupData* s) {
      WriteField(s, SetupField::PdlId, PdlLanguage::PclXl);
      WriteField(s, SetupField::PolicyInstalled, uint8_t{1});
      WriteField(s, SetupField::PolicyOn, uint8_t{row.storedOn});
      WriteField(s, SetupField::PolicyWindowsLogin, 0u);
      std::memcpy(reinterpret_cast<uint8_t*>(s) + SetupField::PolicyServer.offset, u"srv.test", 9 * sizeof(char16_t));
      std::memcpy(reinterpret_cast<uint8_t*>(s) + SetupField::PolicyPort.offset, u"8080", 5 * sizeof(char16_t));
      WriteField(s, SetupField::LoginOn, uint8_t{row.login});
      WriteField(s, SetupField::LoginAsk, uint8_t{1});
      const uint32_t flags = ReadField(s, SetupField::UiFlags) & ~SetupUiFlag::JobAccounting.mask;
      WriteField(s, SetupField::UiFlags, row.login ? flags : flags | SetupUiFlag::JobAccounting.mask);
      WriteField(s, SetupField::AccountFixedCode, uint8_t{0});
      WriteField(s, SetupField::AccountCheckList, uint8_t{0});
    });
    ASSERT_EQ(Run(testmachine::kMono,
                  [&](sheetdriver::Driver& d) {
                    d.Select(A::kTabControl, row.login ? 2 : 3);
                    d.Select(A::kTabControl, 4);
                    if (row.switchedOn) d.Click(kPolicySwitch);
                    d.Ok();
                    EXPECT_FALSE(d.Open()) << "OK closes";
                  }),
              "");
    Printer p(testmachine::kMono);
    if (row.login)
      EXPECT_EQ(ReadField(p.Setup(), SetupField::LoginOn) != 0, row.staysOn);
    else
      EXPECT_EQ(ReadBit(p.Setup(), SetupUiFlag::JobAccounting), row.staysOn);
    EXPECT_EQ(ReadField(p.Setup(), SetupField::PolicyOn) != 0, row.storedOn || row.switchedOn);
  }
}

// The remembered print-time login of the policy manager (its per-user values) after the
// administrator changes the policy login: asked again unless it is the login of the caller, whose
// name only the system gives (never the registry's default user name), the passwords compared
// exactly.
class PolicyLogin : public AdminPages {
 protected:
  void TearDown() override {
    platform::SetCurrentUser(u"tester", true);
    SetDefaultUserName(nullptr);
    AdminPages::TearDown();
  }
  // A user whose name does not fit the 322 bytes the save asks GetUserNameA with: the system
  // cannot tell the caller's name, while the user's own registry hive serves as before.
  static std::u16string UnnamedCaller() { return std::u16string(330, u'n'); }
  static void SetDefaultUserName(const char* name) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon", 0, nullptr,
                              0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (name)
      RegSetValueExA(key, "DefaultUserName", 0, REG_SZ, reinterpret_cast<const BYTE*>(name),
                     static_cast<DWORD>(std::strlen(name) + 1));
    else
      RegDeleteValueA(key, "DefaultUserName");
    RegCloseKey(key);
  }
  // Which of the remembered login's values the per-user policy key still holds.
  static std::vector<std::u16string> Remembered(const char16_t* printer) {
    std::vector<std::u16string> held;
    const std::u16string path = std::u16string(u"SOFTWARE\\Zembria Orlo\\") + printer + u"\\PolicyManager";
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return held;
    for (const char16_t* name : {u"QvVzpmIDLogin", u"QvVzpmPassLogin"})
      if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) held.push_back(name);
    RegCloseKey(key);
    return held;
  }
  static void StoredPolicy(const char16_t* printer, const char16_t* name, const char16_t* password) {
    Prepare(printer, [&](SetupData* s) {
      WriteField(s, SetupField::PolicyInstalled, uint8_t{1});
      WriteField(s, SetupField::PolicyOn, uint8_t{1});
      WriteField(s, SetupField::PolicyWindowsLogin, 0u);
      WriteField(s, SetupField::LoginOn, uint8_t{0});
      WriteField(s, SetupField::UiFlags, ReadField(s, SetupField::UiFlags) & ~SetupUiFlag::JobAccounting.mask);
      auto put = [&](size_t offset, size_t units, const char16_t* text) {
        auto* out = reinterpret_cast<char16_t*>(reinterpret_cast<uint8_t*>(s) + offset);
        std::memset(out, 0, units * sizeof(char16_t));
        std::char_traits<char16_t>::copy(out, text, std::char_traits<char16_t>::length(text));
      };
      put(SetupField::LoginNameWide.offset, 322, name);
      put(SetupField::LoginPasswordWide.offset, 65, password);
      put(SetupField::PolicyServer.offset, 261, u"srv.test");
      put(SetupField::PolicyPort.offset, 17, u"8080");
    });
  }
};

TEST_F(PolicyLogin, TheRememberedLoginIsAskedAgainUnlessItIsTheCallers) {
  adminsheet::SetCapabilities(machine, testmachine::kMono, false, false, false);
  struct Row {
    const char* what;
    const char16_t* storedPassword;  // the policy login the setup data holds (its name empty)
    const char16_t* typedPassword;   // typed on the page, or null
    const char16_t* rememberedName;
    const char16_t* rememberedPassword;
    bool callerKnown;
    bool askedAgain;
  } rows[] = {
      {"the caller's login, unchanged", u"old", u"pw", u"tester", u"pw", true, false},
      {"another user's login", u"old", u"pw", u"someone", u"pw", true, true},
      {"the password differs in case", u"old", u"pw", u"tester", u"PW", true, true},
      {"no change of the policy login", u"pw", nullptr, u"someone", u"pw", true, false},
      {"the stored password differs only in case", u"PW", u"pw", u"someone", u"pw", true, true},
      {"the caller's name unknown", u"old", u"pw", u"tester", u"pw", false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    StoredPolicy(testmachine::kMono, u"", row.storedPassword);
    // The registry's default user name names the remembered user: it must not stand in.
    SetDefaultUserName("tester");
    platform::SetCurrentUser(row.callerKnown ? u"tester" : UnnamedCaller(), true);
    if (!row.callerKnown) StoredPolicy(testmachine::kMono, u"", row.storedPassword);
    ASSERT_EQ(Run(testmachine::kMono,
                  [&](sheetdriver::Driver& d) {
                    const auto* frame = dynamic_cast<const CAdminDlg2*>(CBoundDialog::BoundTo(d.Window()));
                    ASSERT_TRUE(frame && frame->Policy());
                    ASSERT_TRUE(frame->Policy()->SetVzpmSetting(11, row.rememberedName));
                    ASSERT_TRUE(frame->Policy()->SetVzpmSetting(12, row.rememberedPassword));
                    d.Select(A::kTabControl, 2);
                    if (row.typedPassword) d.Type(kPolicyPassword, row.typedPassword);
                    d.Ok();
                    EXPECT_FALSE(d.Open()) << "OK closes";
                  }),
              "");
    EXPECT_EQ(Remembered(testmachine::kMono).empty(), row.askedAgain);
    // What the page shows is written back as typed.
    Printer p(testmachine::kMono);
    const auto* password =
        reinterpret_cast<const char16_t*>(reinterpret_cast<const uint8_t*>(p.Setup()) + SetupField::LoginPasswordWide.offset);
    EXPECT_EQ(std::u16string(password), std::u16string(row.typedPassword ? row.typedPassword : row.storedPassword));
  }
}

}  // namespace adminpagestest
