// The general and settings-lock pages of the administrator settings dialog, opened from the
// Device tab of both sample printers and driven through the sheet driver: what they show from
// the stored settings, their rules, what OK stores (nothing after Cancel), the locks seen by the
// document sheet's tabs and lifted there with the password, and their pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AdminSheetSupport.h"
#include "admin/AdminDlg2.h"
#include "admin/AdminPages.h"
#include "admin/PasswordDlgs.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/AdminPassword.h"
#include "printerdata/SettingsLockPassword.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "tabs/frame/TabPage.h"
#include "testmachine.h"
#include "zotest.h"

namespace adminpagestest {

using A = CAdminDlg2;
using G = CGeneralPage;
using L = CLockEditor;
using Act = std::function<void(sheetdriver::Driver&)>;
using adminsheet::AdminSheet;

constexpr uint16_t kEnglishUs = 0x0409, kHebrew = 0x040D;
// Controls of the document sheet's tabs the locks hold.
constexpr int kBasicDuplex = 1340, kLayoutNup = 1338, kImagingColourMode = 1128;
constexpr int kPromptEdit = 1061;
constexpr int kGeneralTab = 0, kLockTab = 1;
// Every lock bit of the flag word, and the settings lock in force.
constexpr uint32_t kAllLocks = SetupUiFlag::MonochromeLock.mask | SetupUiFlag::LockTonerSave.mask |
                               SetupUiFlag::LockDuplex.mask | SetupUiFlag::LockPagesPerSheet.mask |
                               SetupUiFlag::LockProfileBinding.mask | SetupUiFlag::LockJobTab.mask |
                               SetupUiFlag::LockSecurityEnable.mask | SetupUiFlag::SettingsLockInForce.mask;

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

  bool basicLocked = false, layoutLocked = false, buttonOnLayout = false, wrongRefused = false, lifted = false;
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
        lifted = d.Enabled(kLayoutNup) && GetDlgItem(d.CurrentPageWindow(), CTabPage::kUnlockButtonId) == nullptr;
        d.Cancel();
      });
  ASSERT_EQ(r.why, "");
  EXPECT_TRUE(basicLocked) << "the Basic tab holds duplex and offers its unlock button";
  EXPECT_TRUE(layoutLocked) << "the Layout tab holds pages per sheet";
  EXPECT_TRUE(buttonOnLayout);
  EXPECT_TRUE(wrongRefused) << "a wrong password lifts nothing";
  EXPECT_TRUE(lifted) << "the right password lifts the lock";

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

// The pages as the administrator sees them: the general page and the settings-lock page on the
// colour printer in English and in Hebrew.
TEST_F(AdminPages, Pictures) {
  struct Row {
    uint16_t language;
    int tab;
    const char* reference;
  } rows[] = {
      {kEnglishUs, kGeneralTab, "admin_general.png"},
      {kEnglishUs, kLockTab, "admin_lock.png"},
      {kHebrew, kGeneralTab, "admin_general_hebrew.png"},
      {kHebrew, kLockTab, "admin_lock_hebrew.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reference);
    platform::SetUserLangId(row.language);
    Prepare(testmachine::kColour, [](SetupData* s) {
      WriteField(s, SetupField::PdlId, PdlLanguage::PclXl);
      WriteField(s, SetupField::UiFlags, ReadField(s, SetupField::UiFlags) | SetupUiFlag::LockDuplex.mask);
    });
    std::string difference;
    ASSERT_EQ(Run(testmachine::kColour,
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

}  // namespace adminpagestest
