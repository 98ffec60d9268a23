// The user-box dialogs as a user meets them: opened by their own code as the tabs open them (on
// the stack, DoModal with the tab's window, settings record and collection) on both sample
// printers, and over a sheet of each, driven through the sheet driver: the selection dialog's
// modes from the stored settings and the printer's list, what OK stores and that Cancel stores
// nothing; the hard-disk dialog's list, add, rename, delete, numbering, sort, import and export,
// and what OK stores; their pictures in both directions; and a chosen box in the printed job.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BaseDlgFixture.h"
#include "PclXLReader.h"
#include "PjlLineChecker.h"
#include "PrintHost.h"
#include "SampleDocument.h"
#include "SheetOwnerDouble.h"
#include "StoredSettings.h"
#include "fsmain/DriverSettingsLayout.h"
#include "fsmain/SettingsModelJobStorage.h"
#include "optiondialogs/userbox/HddUserBoxDlg.h"
#include "optiondialogs/userbox/UserBoxSelectDlg.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SealedSecret.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/UserBoxList.h"
#include "sheetdriver.h"
#include "tabs/device/DeviceDialogs.h"
#include "testmachine.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/files.h"
#include "zotest.h"

namespace {

using Select = CUserBoxSelectDlg;
using Hdd = CHDDUBOXDlg;
namespace MB = modelrec::ModelBit;
// The job-storage mode of a job stored in a user box.
constexpr uint32_t kUserBoxStorage = 10;

// Builds a list entry for a case. A password that is not empty also sets passwordRequired, while
// shared is given separately. The names are copied without a length check, so they must fit their
// fields.
BoxListNode Box(const char* number, const char16_t* name, const char16_t* user, bool shared, const char* password = "") {
  BoxListNode b;
  std::snprintf(b.number, sizeof b.number, "%s", number);
  const std::u16string n = name, u = user;
  std::copy(n.begin(), n.end(), b.boxName);
  std::copy(u.begin(), u.end(), b.ownerName);
  b.shared = shared;
  b.passwordRequired = password[0] != 0;
  std::snprintf(b.password, sizeof b.password, "%s", password);
  return b;
}

std::string Narrow(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

// Writes the list as one line that a case can compare. The two digits between the last bars are
// shared and passwordRequired: a shared box with the password "pw" reads "0002|Plans|ann|11|pw; ",
// a private one without a password ends in "|00|; ".
std::string Describe(const std::vector<BoxListNode>& list) {
  std::string all;
  for (const BoxListNode& b : list)
    all += std::string(b.number) + "|" + Narrow(b.boxName) + "|" + Narrow(b.ownerName) + "|" + std::to_string(b.shared) +
           std::to_string(b.passwordRequired) + "|" + b.password + "; ";
  return all;
}

// The rows of a list view: "number|name|user; ".
std::string Rows(sheetdriver::Driver& d, int id) {
  HWND list = d.Control(id);
  std::string all;
  // A missing list control counts as no rows, so the comparison fails on an empty text instead of
  // a call on a null window.
  const int rows = list ? static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < 3; ++column) {
      WCHAR text[260] = {};
      LVITEMW item{};
      item.iSubItem = column;
      item.pszText = text;
      item.cchTextMax = 260;
      SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
      all += Narrow(reinterpret_cast<const char16_t*>(text)) + (column < 2 ? "|" : "; ");
    }
  }
  return all;
}

// The texts stand in the order of the log, so a case checks the sequence of the messages as well
// as their words.
std::vector<std::string> Messages() {
  std::vector<std::string> texts;
  for (const platform::MessageBoxRecord& box : platform::MessageBoxLog()) texts.push_back(Narrow(box.text));
  return texts;
}

// A printer data that tells each read of a printer value (sized: with a buffer).
class CountingPrinterData : public DialogPrinterData {
 public:
  // Reports the read before passing it on unchanged. A call without a buffer asks for the size and
  // is reported as not sized.
  bool GetPrinterDataValue(const char* name, void* buffer, uint32_t* size) override {
    if (onRead) onRead(name, buffer != nullptr);
    return DialogPrinterData::GetPrinterDataValue(name, buffer, size);
  }
  // Left empty by the cases that do not count reads; the override then reports nothing.
  std::function<void(const char*, bool)> onRead;
};

// One printer with all that DoModal needs: printer data, sheet owner, collection and a zeroed
// settings record. The printer data and the owner are declared before the collection, which is
// given pointers to both, so they are destroyed after it.
struct Printer {
  explicit Printer(const char16_t* printerName, uint16_t language = 0x0409) : name(printerName) {
    // The language is set before Initialize, and the right-to-left and Bulgarian cases pass theirs
    // through here.
    pd.uiLanguage = language;
    EXPECT_TRUE(pd.Initialize(nullptr, printerName, kEnvironmentX64, true, true, nullptr));
    WCHAR text[8];
    pd.LoadString(915, text, 8, nullptr, false);  // the resource module, as the sheet has it loaded
    collection.SetPrinterData(&pd);
    collection.SetUIManager(&owner);
    // The machine is the suite's: each case starts without a list or sort order.
    EXPECT_TRUE(userboxlist::Save(&pd, {}));
    EXPECT_TRUE(userboxlist::SaveSortInfo(&pd, 0));
  }
  // Views the record itself, not a copy: what a case writes here is what the dialog opens with,
  // and what OK stores is read back here.
  DriverSettingsFields* S() { return reinterpret_cast<DriverSettingsFields*>(&record); }
  // Sets or clears one capability bit in the loaded model record and leaves the other bits of the
  // word alone, so one sample printer can stand for several models.
  void Model(FieldBit<uint32_t> bit, bool on) {
    ModelRecord* model = pd.GetModelInfo();
    const uint32_t v = ReadField(model, bit.field);
    WriteField(model, bit.field, on ? v | bit.mask : v & ~bit.mask);
  }
  void ForceShared(bool on) {
    ModelRecord* model = pd.GetModelInfo();
    const uint8_t v = ReadField(model, MB::BoxesAlwaysShared.field);
    // The byte is promoted to int by the bit operations, hence the cast back to the field's type.
    WriteField(model, MB::BoxesAlwaysShared.field, static_cast<uint8_t>(on ? v | MB::BoxesAlwaysShared.mask : v & ~MB::BoxesAlwaysShared.mask));
  }
  void StoreList(const std::vector<BoxListNode>& list) { ASSERT_TRUE(userboxlist::Save(&pd, list)); }
  std::vector<BoxListNode> StoredList() {
    std::vector<BoxListNode> list;
    (void)userboxlist::Load(&pd, &list);
    return list;
  }
  // Runs a dialog modally under the driver and gives DoModal's answer. Further arguments follow
  // the collection, as the number the hard-disk dialog takes. The driver's own failures are
  // checked here, so a case need not.
  template <class Dialog, class... Args>
  INT_PTR Run(Dialog& dialog, const std::function<void(sheetdriver::Driver&)>& user, Args... args) {
    // Neither 0 (Cancel) nor 1 (OK), so a dialog that did not run to its end cannot pass for
    // either.
    INT_PTR answer = -2;
    const sheetdriver::DialogOutcome run =
        sheetdriver::RunDialog([&] { answer = dialog.DoModal(nullptr, &record, &collection, args...); }, user);
    EXPECT_EQ(run.failures, "");
    return answer;
  }

  const char16_t* name;
  CountingPrinterData pd;
  SheetOwnerDouble owner;
  CCtrlSetCollectionBase collection;
  DriverSettingsRecord record = {};
};

class UserBoxDialogs : public ::testing::Test {
 protected:
  // The machine is made once and shared by the cases, so what one case stores is there for the
  // next; the Printer constructor clears the list and the sort order for that reason.
  static void SetUpTestSuite() {
    InitLibraryCacheLock();
    machine_ = testmachine::Make(testmachine::SamplePrinters());
  }
  static void TearDownTestSuite() { DeleteLibraryCacheLock(); }
  void SetUp() override {
    platform::ClearMessageBoxLog();
    // Every message is answered with OK unless a case sets its own responder, so no message box
    // waits for a user.
    platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
  }
  // The responders outlive a case, and some hold references to a case's local variables, so both
  // are taken away here.
  void TearDown() override {
    platform::SetMessageBoxResponder({});
    platform::SetFileDialogResponder({});
  }
  static std::string machine_;
};
std::string UserBoxDialogs::machine_;

// What the selection dialog opens with: the stored mode's radio, modes 2 and 3 by the list
// and the model's user login, the number and password of mode 1; Cancel then stores nothing.
TEST_F(UserBoxDialogs, TheSelectionOpensWithTheStoredModeAndTheList) {
  // The stored settings and printer state of one opening, then what the dialog must show: the
  // checked radio, whether modes 2 and 3 can be chosen, and the texts of both edits.
  struct Row {
    const char* name;
    uint16_t mode, number;
    const char* password;
    int list;  // 0 none stored, 1 a shared box, 2 no shared box
    bool loginModel, loginOn, freshStamp;
    int checked;
    bool atPrint, own;
    const char* numberText;
    const char* passwordText;
  };
  // The two rows of mode 2 without a shared box differ in the number alone: box 0 falls to mode 0,
  // box 5 keeps its mode although the radio is disabled. The row with login on has the same
  // private box and gets both modes back, as the rule about a shared box holds only while login is
  // off.
  const Row rows[] = {
      {"mode 1 with box 7", 1, 7, "pw7", 1, false, false, false, Select::kModeNumber, true, true, "0007", "pw7"},
      {"mode 2 without a list", 2, 0, "", 0, false, false, false, Select::kModeAtPrint, false, false, "", ""},
      {"a login model without a shared box: mode 2 of box 0", 2, 0, "", 2, true, false, false, Select::kModeNone, false,
       false, "", ""},
      {"a login model without a shared box: mode 2 of box 5", 2, 5, "", 2, true, false, false, Select::kModeAtPrint,
       false, false, "", ""},
      {"a login model with a shared box", 3, 0, "", 1, true, false, false, Select::kModeOwn, true, true, "", ""},
      {"login on", 2, 0, "", 2, true, true, false, Select::kModeAtPrint, true, true, "", ""},
      {"a list saved after the stamp", 1, 7, "pw7", 1, false, false, true, Select::kModeNone, true, true, "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Printer p(testmachine::kMono);
    p.S()->UserBoxMode = row.mode;
    p.S()->UserBoxNumber = row.number;
    std::snprintf(p.S()->UserBoxPassword, sizeof p.S()->UserBoxPassword, "%s", row.password);
    userboxlist::Stamp stamp{};
    if (row.list) {
      p.StoreList({Box("0003", u"Plans", u"ann", row.list == 1)});
      ASSERT_TRUE(userboxlist::ReadStamp(&p.pd, &stamp));
    } else {
      const uint32_t zero = 0;
      // The qualified call goes to CPrinterData's own function and not to an override. A stored
      // count of zero is expected to open like a list that cannot be read, with mode 2 disabled.
      ASSERT_TRUE(p.pd.CPrinterData::SetPrinterDataValue(userboxrec::kCountValue, REG_DWORD, &zero, sizeof zero));
    }
    // The record's stamp: the list's own (a selection made with this list), or one before it.
    p.S()->UserBoxListDate = stamp.date;
    // A time of 0 makes the record's stamp incomplete, and the dialog then skips the comparison.
    // With freshStamp the record has the very stamp of the list; equal counts as not older, so the
    // row opens in mode 0 although mode 1 is stored.
    p.S()->UserBoxListTime = row.freshStamp ? stamp.time : 0;
    p.Model(MB::UserLoginSupported, row.loginModel);
    WriteField(p.pd.GetSetupData(), SetupField::LoginOn, uint8_t{row.loginOn});
    // The whole record is kept and compared byte by byte after Cancel, so a change to any field
    // shows, not only one to the box fields.
    const DriverSettingsRecord before = p.record;
    Select dialog;
    EXPECT_EQ(p.Run(dialog,
                    [&](sheetdriver::Driver& d) {
                      for (int id : {Select::kModeNone, Select::kModeNumber, Select::kModeAtPrint, Select::kModeOwn})
                        EXPECT_EQ(d.Checked(id), id == row.checked ? BST_CHECKED : BST_UNCHECKED) << id;
                      EXPECT_EQ(d.Enabled(Select::kModeAtPrint), row.atPrint);
                      if (row.list != 0) {
                        EXPECT_EQ(d.Enabled(Select::kModeOwn), row.own);
                      }
                      EXPECT_FALSE(d.Visible(Select::kListButton));
                      EXPECT_EQ(Narrow(d.Text(Select::kNumber)), row.numberText);
                      EXPECT_EQ(Narrow(d.Text(Select::kPassword)), row.passwordText);
                      // The number edit can be used in mode 1 alone, so its state must follow the
                      // checked radio.
                      EXPECT_EQ(d.Enabled(Select::kNumber), row.checked == Select::kModeNumber);
                      EXPECT_EQ(Narrow(d.Title()), "User Box Settings");
                      d.Cancel();
                    }),
              0);
    EXPECT_EQ(std::memcmp(&before, &p.record, sizeof before), 0) << "Cancel changes the record";
  }
}

// What OK stores: the mode, the number typed and the password of mode 1; in the other modes
// the password is cleared and the number kept.
TEST_F(UserBoxDialogs, WhatTheSelectionsOkStores) {
  // The user's actions before OK, then the record's three box fields and the messages expected
  // after it. Each row starts from mode 1, box 9 and the password "old".
  struct Row {
    const char* name;
    std::function<void(sheetdriver::Driver&)> act;
    uint16_t mode, number;
    const char* password;
    std::vector<std::string> messages;
  };
  const Row rows[] = {
      {"box 12 with a password",
       [](sheetdriver::Driver& d) {
         d.Click(Select::kModeNumber);
         d.Type(Select::kNumber, u"12");
         d.Type(Select::kPassword, u"p\"w@PJL");
       },
       1, 12, "p\"w@PJL", {}},
      {"1500 is 1000",
       [](sheetdriver::Driver& d) {
         // Clicking the mode that is already set changes nothing, and the password edit still
         // holds "old", which OK then stores with the new number.
         d.Click(Select::kModeNumber);
         d.Type(Select::kNumber, u"1500");
         EXPECT_EQ(Narrow(d.Text(Select::kNumber)), "1000");
       },
       1, 1000, "old", {}},
      {"mode 1 without a number, then 4",
       [](sheetdriver::Driver& d) {
         d.Click(Select::kModeNumber);
         // A letter is accepted while typing but has the value 0, so OK refuses it and the dialog
         // stays open; 0 is refused in the same way. Each refusal clears the dialog's copy of the
         // password, yet "old" is stored in the end because OnOk reads the edit again.
         d.Type(Select::kNumber, u"x");
         d.Ok();
         EXPECT_TRUE(d.Open());
         d.Type(Select::kNumber, u"0");
         d.Ok();
         EXPECT_TRUE(d.Open());
         d.Type(Select::kNumber, u"4");
       },
       1, 4, "old", {"Enter a box number from 1 to 1000.", "Enter a box number from 1 to 1000."}},
      {"from mode 1 to mode 0", [](sheetdriver::Driver& d) { d.Click(Select::kModeNone); }, 0, 9, "", {}},
      {"mode 2", [](sheetdriver::Driver& d) { d.Click(Select::kModeAtPrint); }, 2, 9, "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    platform::ClearMessageBoxLog();
    Printer p(testmachine::kColour);
    // The mode 2 row needs a list that can be read, or its radio would be disabled; the shared box
    // meets the login rule too.
    p.StoreList({Box("0003", u"Plans", u"ann", true)});
    p.S()->UserBoxMode = 1;
    p.S()->UserBoxNumber = 9;
    std::snprintf(p.S()->UserBoxPassword, sizeof p.S()->UserBoxPassword, "%s", "old");
    Select dialog;
    EXPECT_EQ(p.Run(dialog,
                    [&](sheetdriver::Driver& d) {
                      row.act(d);
                      d.Ok();
                    }),
              1);
    EXPECT_EQ(p.S()->UserBoxMode, row.mode);
    EXPECT_EQ(p.S()->UserBoxNumber, row.number);
    // The rows that end in mode 0 or 2 expect box 9 with an empty password: the number is written
    // back from its edit, which still shows "0009", while the password is written in mode 1 only.
    EXPECT_STREQ(p.S()->UserBoxPassword, row.password);
    EXPECT_EQ(Messages(), row.messages);
  }
}

// The list button's dialog shows the printer's list read-only; the Job tab's sheet is the
// owner, on each sample printer, and the pictures of both dialogs are kept.
TEST_F(UserBoxDialogs, TheSelectionAndTheListOverASheetOfEachPrinter) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(Narrow(printer));
    const bool mono = std::u16string(printer) == testmachine::kMono;
    sheetdriver::SheetRequest request;
    request.printer = printer;
    const sheetdriver::SheetOutcome sheet = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& s) {
      // Made while the sheet is open, with a record and collection of its own: the sheet lends
      // only its window as the parent.
      Printer p(printer);
      p.StoreList({Box("0003", u"Plans", u"ann", true), Box("0010", u"Contracts", u"bob", false, "pw")});
      p.S()->UserBoxMode = 1;
      p.S()->UserBoxNumber = 3;
      Select dialog;
      INT_PTR answer = -2;
      const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
          [&] { answer = dialog.DoModal(s.Window(), &p.record, &p.collection); },
          [&](sheetdriver::Driver& d) {
            // The dialog must belong to the sheet's window, not stand alone as in the cases that
            // pass a null parent.
            EXPECT_EQ(GetParent(d.Window()), s.Window());
            EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + (mono ? "/select-mono.png" : "/select-colour.png")), "");
            // The button the dialog keeps hidden, pressed as a re-layout that shows it would let.
            ShowWindow(d.Control(Select::kListButton), SW_SHOW);
            // The steps for the list dialog are set before the click, because the click runs that
            // dialog modally and does not return until it has closed.
            d.OnNextDialog([&](sheetdriver::Driver& list) {
              EXPECT_EQ(Rows(list, CUserBoxListDlg::kList), "0003|Plans|ann; 0010|Contracts|bob; ");
              EXPECT_EQ(Narrow(list.Title()), "Box List");
              if (mono) {
                EXPECT_EQ(zotest::CompareWithReference(list.Window(), std::string(REFERENCE_DIR) + "/list-mono.png"), "");
              }
              list.Ok();
            });
            d.Click(Select::kListButton);
            d.Ok();
          });
      EXPECT_EQ(run.failures, "");
      EXPECT_EQ(answer, 1);
      s.Cancel();
    });
    EXPECT_EQ(sheet.why, "");
    EXPECT_EQ(sheet.failures, "");
  }
}

TEST_F(UserBoxDialogs, RightToLeftPictures) {
  // 0x040D is Hebrew, a right-to-left language, so both dialogs open mirrored.
  Printer p(testmachine::kMono, 0x040D);
  p.StoreList({Box("0003", u"Plans", u"ann", true), Box("0010", u"Contracts", u"bob", false)});
  Select select;
  EXPECT_EQ(p.Run(select,
                  [&](sheetdriver::Driver& d) {
                    EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/select-rtl.png"), "");
                    d.Cancel();
                  }),
            0);
  Hdd hdd;
  EXPECT_EQ(p.Run(hdd,
                  [&](sheetdriver::Driver& d) {
                    EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/hdd-rtl.png"), "");
                    d.Cancel();
                  },
                  uint32_t{1907}),
            0);
}

// The hard-disk dialog opens with the stored list, in stored order, sorted as last stored.
TEST_F(UserBoxDialogs, TheHardDiskListOpensSortedAsStored) {
  struct Row {
    const char* name;
    int sort;  // -1: none stored
    const char* rows;
  };
  // The stored order is 0010, 0003, 0007, which equals none of the sorted results, so each row
  // shows which rule was applied. Without a stored sort the list keeps that order, while the value
  // 9 gives ascending numbers.
  const Row rows[] = {
      {"no sort stored", -1, "0010|Contracts|bob; 0003|Plans|ann; 0007|Archive|cy; "},
      {"number descending", 1, "0010|Contracts|bob; 0007|Archive|cy; 0003|Plans|ann; "},
      {"name descending", 3, "0003|Plans|ann; 0010|Contracts|bob; 0007|Archive|cy; "},
      {"user ascending", 4, "0003|Plans|ann; 0010|Contracts|bob; 0007|Archive|cy; "},
      {"out of range", 9, "0003|Plans|ann; 0007|Archive|cy; 0010|Contracts|bob; "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Printer p(testmachine::kMono);
    p.StoreList({Box("0010", u"Contracts", u"bob", false), Box("0003", u"Plans", u"ann", true, "pw"),
                 Box("0007", u"Archive", u"cy", true)});
    if (row.sort >= 0) {
      ASSERT_TRUE(userboxlist::SaveSortInfo(&p.pd, static_cast<uint32_t>(row.sort)));
    } else {
      // Writes a value without bytes over the 0 that the Printer constructor stored, so the dialog
      // finds no sort order to read.
      ASSERT_TRUE(p.pd.CPrinterData::SetPrinterDataValue(userboxrec::kSortValue, REG_DWORD, nullptr, 0));
    }
    Hdd dialog;
    EXPECT_EQ(p.Run(dialog,
                    [&](sheetdriver::Driver& d) {
                      EXPECT_EQ(Rows(d, Hdd::kList), row.rows);
                      // OK is disabled as long as nothing has changed; sorting the rows at opening
                      // does not count as a change.
                      EXPECT_FALSE(d.Enabled(IDOK));
                      d.Cancel();
                    },
                    uint32_t{1907}),
              0);
  }
}

// Add, rename, delete, the shared box, numbering and sorting as a user does them, and what OK
// stores of the list and the sort order; Cancel stores nothing.
TEST_F(UserBoxDialogs, WhatTheHardDiskDialogsOkStores) {
  // The user's actions, whether OK or Cancel ends the dialog, and then the stored list, the stored
  // sort value and the messages.
  struct Row {
    const char* name;
    std::function<void(sheetdriver::Driver&)> act;
    bool ok;
    const char* stored;
    uint32_t sort;
    std::vector<std::string> messages;  // besides the closing message
  };
  const char* kStart = "0002|Plans|ann|11|pw; 0004|Archive|cy|00|; ";
  const Row rows[] = {
      {"add twice",
       [](sheetdriver::Driver& d) {
         // Numbers and names are counted apart. With 2 and 4 taken, the new boxes get 1 and then
         // 3, but the default names run 0001 and 0002, so box 0003 is called "User Box_0002".
         d.Click(Hdd::kAdd);
         EXPECT_EQ(Narrow(d.Text(Hdd::kNumber)), "0001");
         EXPECT_EQ(Narrow(d.Text(Hdd::kName)), "User Box_0001");
         d.Click(Hdd::kAdd);
       },
       true, "0001|User Box_0001||00|; 0002|Plans|ann|11|pw; 0003|User Box_0002||00|; 0004|Archive|cy|00|; ", 0, {}},
      {"rename with blanks",
       [](sheetdriver::Driver& d) {
         d.Select(Hdd::kList, 1);
         d.Click(Hdd::kName);
         // Leading and trailing blanks go when the field loses the focus, the ideographic space
         // U+3000 included. The click on another field is what makes the dialog take the text.
         d.Type(Hdd::kName, u"  Old \u3000");
         d.Click(Hdd::kUserName);
         EXPECT_EQ(Narrow(d.Text(Hdd::kName)), "Old");
         d.Type(Hdd::kUserName, u" dee ");
         d.Click(Hdd::kName);
       },
       true, "0002|Plans|ann|11|pw; 0004|Old|dee|00|; ", 0, {}},
      {"delete with the key",
       [](sheetdriver::Driver& d) {
         d.Select(Hdd::kList, 0);
         // Moves from the first row to the second, so the Delete key must remove box 0004 and
         // leave 0002.
         d.Press(sheetdriver::Key::Down);
         SetFocus(d.Control(Hdd::kList));
         SendMessageW(d.Control(Hdd::kList), WM_KEYDOWN, VK_DELETE, 0);
       },
       true, "0002|Plans|ann|11|pw; ", 0, {}},
      {"unsharing empties the password",
       [](sheetdriver::Driver& d) {
         d.Select(Hdd::kList, 0);
         // A private box keeps no password: the stored entry goes from "11|pw" to "00|", both
         // flags and the text at once.
         d.Click(Hdd::kShared);
         EXPECT_EQ(Narrow(d.Text(Hdd::kPassword)), "");
         EXPECT_FALSE(d.Enabled(Hdd::kPassword));
       },
       true, "0002|Plans|ann|00|; 0004|Archive|cy|00|; ", 0, {}},
      {"a new password",
       [](sheetdriver::Driver& d) {
         d.Select(Hdd::kList, 1);
         d.Click(Hdd::kShared);
         d.Click(Hdd::kPasswordCheck);
         // The é is dropped and the letters around it stay, so "nw" is stored.
         d.Type(Hdd::kPassword, u"n\u00e9w");
       },
       true, "0002|Plans|ann|11|pw; 0004|Archive|cy|11|nw; ", 0, {}},
      {"renumbered 7",
       [](sheetdriver::Driver& d) {
         d.Select(Hdd::kList, 1);
         // The number is taken when the edit loses the focus and is then padded to four digits.
         d.Type(Hdd::kNumber, u"7");
         d.Click(Hdd::kName);
         EXPECT_EQ(Narrow(d.Text(Hdd::kNumber)), "0007");
       },
       true, "0002|Plans|ann|11|pw; 0007|Archive|cy|00|; ", 0, {}},
      {"another row chosen while a number is typed",
       [](sheetdriver::Driver& d) {
         d.Select(Hdd::kList, 1);
         d.Type(Hdd::kNumber, u"9");
         // Choosing another row also ends the edit. The 9 must go to the row that was being
         // edited, 0004, and not to the row chosen now.
         d.Select(Hdd::kList, 0);
         EXPECT_EQ(Narrow(d.Text(Hdd::kName)), "Plans");
       },
       true, "0002|Plans|ann|11|pw; 0009|Archive|cy|00|; ", 0, {}},
      {"0 puts the number back",
       [](sheetdriver::Driver& d) {
         d.Select(Hdd::kList, 1);
         // No box has the number 0, so leaving the edit restores 0004 without a message.
         d.Type(Hdd::kNumber, u"0000");
         d.Click(Hdd::kName);
         EXPECT_EQ(Narrow(d.Text(Hdd::kNumber)), "0004");
       },
       true, kStart, 0, {}},
      {"the number of another box, confirmed",
       [](sheetdriver::Driver& d) {
         d.Select(Hdd::kList, 1);
         // Box 2 exists, so the dialog asks first. The fixture answers OK, which gives the number
         // to Archive and deletes Plans, leaving a single row.
         d.Type(Hdd::kNumber, u"2");
         d.Click(Hdd::kName);
         EXPECT_EQ(Rows(d, Hdd::kList), "0002|Archive|cy; ");
       },
       true, "0002|Archive|cy|00|; ",
       0, {"This number belongs to another box. Give it to this box and delete the other box?"}},
      {"a click on the number header",
       [](sheetdriver::Driver& d) {
         // The header click is sent as the notification the list view would send. The first click
         // on the number column turns ascending into descending; OK then stores the sort value 1,
         // while the stored list itself keeps its order.
         HWND list = d.Control(Hdd::kList);
         NMLISTVIEW click{};
         click.hdr.hwndFrom = list;
         click.hdr.idFrom = Hdd::kList;
         click.hdr.code = LVN_COLUMNCLICK;
         click.iSubItem = 0;
         SendMessageW(d.Window(), WM_NOTIFY, Hdd::kList, reinterpret_cast<LPARAM>(&click));
         EXPECT_EQ(Rows(d, Hdd::kList), "0004|Archive|cy; 0002|Plans|ann; ");
       },
       true, kStart, 1, {}},
      {"Alt+N adds, Alt+D deletes",
       [](sheetdriver::Driver& d) {
         // Box 0001 is added, and the two deletions leave 0002 alone: the new box and 0004 are
         // gone.
         d.PressWithAlt('N');
         d.PressWithAlt('D');
         d.PressWithAlt('D');
       },
       true, "0002|Plans|ann|11|pw; ", 0, {}},
      {"Cancel after changes", [](sheetdriver::Driver& d) { d.Click(Hdd::kAdd); }, false, kStart, 99, {}},
      {"the number of another box, not confirmed",
       [](sheetdriver::Driver& d) {
         // Refuses the question about the other box alone and still answers the closing message
         // with OK. The number then goes back to 0004 and the focus stays in the number edit.
         platform::SetMessageBoxResponder([](const std::u16string& text, const std::u16string&, UINT) {
           return text.find(u"another box") != std::u16string::npos ? IDCANCEL : IDOK;
         });
         d.Select(Hdd::kList, 1);
         d.Type(Hdd::kNumber, u"2");
         d.Click(Hdd::kName);
         EXPECT_EQ(Narrow(d.Text(Hdd::kNumber)), "0004");
         EXPECT_EQ(GetFocus(), d.Control(Hdd::kNumber));
       },
       true, kStart, 0, {"This number belongs to another box. Give it to this box and delete the other box?"}},
      {"a click on Cancel after typing the number of another box",
       [](sheetdriver::Driver& d) {
         d.Select(Hdd::kList, 1);
         d.Type(Hdd::kNumber, u"2");
         // The pointer is over Cancel before the click takes the focus from the number edit. The
         // dialog must then close without asking about box 2, so the row expects no message but
         // the closing one.
         platform::UserHover(d.Control(IDCANCEL));
         d.Click(IDCANCEL);
       },
       false, kStart, 99, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    platform::ClearMessageBoxLog();
    Printer p(testmachine::kMono);
    p.StoreList({Box("0002", u"Plans", u"ann", true, "pw"), Box("0004", u"Archive", u"cy", false)});
    // 99 is no order the dialog writes here, so it marks whether the value was stored: the OK rows
    // expect 0 or 1, the Cancel rows expect 99 untouched.
    ASSERT_TRUE(userboxlist::SaveSortInfo(&p.pd, 99));
    Hdd dialog;
    EXPECT_EQ(p.Run(dialog,
                    [&](sheetdriver::Driver& d) {
                      row.act(d);
                      // Guards against ending the dialog twice, as one row has already closed it
                      // with its own click on Cancel.
                      if (d.Open()) row.ok ? d.Ok() : d.Cancel();
                    },
                    uint32_t{1907}),
              row.ok ? 1 : 0);
    EXPECT_EQ(Describe(p.StoredList()), row.stored);
    uint32_t sort = 0;
    EXPECT_TRUE(userboxlist::ReadSortInfo(&p.pd, &sort));
    EXPECT_EQ(sort, row.sort);
    std::vector<std::string> messages = row.messages;
    // The closing message comes after Cancel as well as after OK, and last, so it is added to each
    // row's own messages.
    messages.push_back("Make the same changes on the printer's hard disk. Selections made before the list changed must be made again.");
    EXPECT_EQ(Messages(), messages);
    EXPECT_EQ(p.S()->UserBoxListPresent, row.ok ? 1 : 0);
    // One row sets its own responder, and the rows run in a single test without SetUp between
    // them, so the default answer is put back here.
    platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
  }
}

// An empty list stored after OK ends a job's box choice of modes 2 and 3; mode 1 stays.
TEST_F(UserBoxDialogs, AnEmptiedListEndsTheJobsChoiceOfModesTwoAndThree) {
  // The same job settings, box 2 with the password "pw", go through the same deletion in each of
  // the three modes, so the mode alone makes the difference.
  for (uint16_t mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    platform::ClearMessageBoxLog();
    Printer p(testmachine::kMono);
    p.StoreList({Box("0002", u"Plans", u"ann", true)});
    p.S()->UserBoxMode = mode;
    p.S()->UserBoxNumber = 2;
    std::snprintf(p.S()->UserBoxPassword, sizeof p.S()->UserBoxPassword, "%s", "pw");
    Hdd dialog;
    EXPECT_EQ(p.Run(dialog,
                    [](sheetdriver::Driver& d) {
                      d.Click(Hdd::kDelete);
                      // With the only box deleted there is no entry to edit or delete, so those
                      // controls must be disabled while OK can still be pressed.
                      EXPECT_FALSE(d.Enabled(Hdd::kName));
                      EXPECT_FALSE(d.Enabled(Hdd::kDelete));
                      d.Ok();
                    },
                    uint32_t{6813}),
              1);
    EXPECT_EQ(Describe(p.StoredList()), "");
    EXPECT_EQ(p.S()->UserBoxMode, mode == 1 ? 1 : 0);
    EXPECT_EQ(p.S()->UserBoxNumber, mode == 1 ? 2 : 0);
    EXPECT_STREQ(p.S()->UserBoxPassword, mode == 1 ? "pw" : "");
    EXPECT_EQ(p.S()->UserBoxListPresent, 0);
    // The number passed to the dialog selects the closing message: 6813 gives the document
    // server's text, where the other cases pass 1907 and get the hard disk's.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Make the same changes to the boxes of the document server."});
  }
}

// On a model whose boxes are always shared, new and imported boxes are shared and the box
// stays checked and disabled.
TEST_F(UserBoxDialogs, AModelThatSharesEveryBox) {
  Printer p(testmachine::kColour);
  p.ForceShared(true);
  // Stored as private on purpose: the box must open as shared all the same and be stored that way,
  // so its flags go from 00 to 10.
  p.StoreList({Box("0002", u"Plans", u"ann", false)});
  Hdd dialog;
  EXPECT_EQ(p.Run(dialog,
                  [](sheetdriver::Driver& d) {
                    EXPECT_EQ(d.Checked(Hdd::kShared), BST_CHECKED);
                    EXPECT_FALSE(d.Enabled(Hdd::kShared));
                    d.Click(Hdd::kAdd);
                    EXPECT_EQ(d.Checked(Hdd::kShared), BST_CHECKED);
                    d.Ok();
                  },
                  uint32_t{1907}),
            1);
  EXPECT_EQ(Describe(p.StoredList()), "0001|User Box_0001||10|; 0002|Plans|ann|10|; ");
}

// Export then import, in both forms: the list comes back without its passwords; an existing
// file is replaced after the question (a second export to the same path works), an unreadable
// one is refused with a message and the list stays.
TEST_F(UserBoxDialogs, ExportAndImportInBothForms) {
  CreateDirectoryW(u"C:\\lists", nullptr);
  // The extension check is case-sensitive, so "bad.CSV" does not count as the CSV form and is read
  // as a list file. Its 8 bytes are fewer than the 20 a list file's head needs, and it is refused.
  const std::u16string csv = u"C:\\lists\\boxes.csv", qvu = u"C:\\lists\\boxes.qvu", bad = u"C:\\lists\\bad.CSV";
  {
    HANDLE file = CreateFileW(bad.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, "UBOXLIST", 8, &written, nullptr);  // a head cut short
    CloseHandle(file);
  }
  for (const std::u16string& path : {csv, qvu}) {
    SCOPED_TRACE(Narrow(path));
    platform::ClearMessageBoxLog();
    Printer p(testmachine::kMono);
    p.StoreList({Box("0002", u"Pl\"ans", u"ann", true, "pw"), Box("0004", u"Archive", u"cy", false)});
    std::u16string answer = path;
    // The responder refers to the variable, so the import below can choose the damaged file first
    // and the exported one second by changing answer.
    platform::SetFileDialogResponder([&](const platform::FileDialogRequest&) { return answer; });
    Hdd exporter;
    EXPECT_EQ(p.Run(exporter,
                    [&](sheetdriver::Driver& d) {
                      d.Click(Hdd::kExport);
                      d.Click(Hdd::kExport);  // the file exists: replaced after the question
                      d.Cancel();
                    },
                    uint32_t{1907}),
              0);
    // An exported file is marked read-only. The second export above has therefore replaced a
    // read-only file.
    EXPECT_NE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    Printer q(testmachine::kMono);
    // A different list is stored first, so the rows seen after the import can come from the file
    // alone; after the refused file this list must still be there.
    q.StoreList({Box("0009", u"Other", u"z", false)});
    Hdd importer;
    EXPECT_EQ(q.Run(importer,
                    [&](sheetdriver::Driver& d) {
                      answer = bad;
                      d.Click(Hdd::kImport);
                      EXPECT_EQ(Rows(d, Hdd::kList), "0009|Other|z; ");
                      answer = path;
                      d.Click(Hdd::kImport);
                      EXPECT_EQ(Rows(d, Hdd::kList), "0002|Pl\"ans|ann; 0004|Archive|cy; ");
                      d.Ok();
                    },
                    uint32_t{1907}),
              1);
    // The exported box had the flags 11 and the password "pw". The flags survive the round trip
    // and the password does not. The quotation mark in the name must survive both forms as well.
    EXPECT_EQ(Describe(q.StoredList()), "0002|Pl\"ans|ann|11|; 0004|Archive|cy|00|; ");
    // The first export asks nothing, the second asks to replace, and the exporter's closing
    // message follows on Cancel. The refused import gives its message, the good one gives none,
    // and the importer closes with the same text.
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "The file already exists. Replace it?",
                              "Make the same changes on the printer's hard disk. Selections made before the list changed must be made again.",
                              "The file cannot be imported: it is damaged or holds no list this driver can take. The list is unchanged.",
                              "Make the same changes on the printer's hard disk. Selections made before the list changed must be made again.",
                          }));
    // The export file's first line names the driver (the CSV form).
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char head[40] = {};
    DWORD got = 0;
    ReadFile(file, head, sizeof head - 1, &got, nullptr);
    CloseHandle(file);
    if (path == csv) {
      EXPECT_EQ(std::string(head).find("Zembria Orlo"), 0u) << head;
    }
    // Takes off the read-only attribute the export has set, so the file can be changed or deleted
    // later.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// An export that cannot be written says so, and the list stays the dialog's.
TEST_F(UserBoxDialogs, AFailedExportIsTold) {
  Printer p(testmachine::kMono);
  p.StoreList({Box("0002", u"Plans", u"ann", true)});
  // The folder does not exist, so the file cannot be created, whichever printer or list is used.
  platform::SetFileDialogResponder([](const platform::FileDialogRequest&) { return u"C:\\no such folder\\boxes.qvu"; });
  Hdd dialog;
  EXPECT_EQ(p.Run(dialog,
                  [](sheetdriver::Driver& d) {
                    d.Click(Hdd::kExport);
                    EXPECT_EQ(Rows(d, Hdd::kList), "0002|Plans|ann; ");
                    d.Cancel();
                  },
                  uint32_t{1907}),
            0);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"The file could not be written. Nothing was exported.",
                                                  "Make the same changes on the printer's hard disk. Selections made before the list changed must be made again."}));
}

// The setup data's copy of the model's box capability: cleared at opening on a model without
// it (also when the dialog is then cancelled), set again by OK on a model with it.
TEST_F(UserBoxDialogs, TheSetupDataTakesTheModelsBoxCapability) {
  for (bool capable : {false, true})
    for (bool ok : {false, true}) {
      SCOPED_TRACE(std::string(capable ? "capable" : "not capable") + (ok ? ", OK" : ", Cancel"));
      Printer p(testmachine::kMono);
      p.Model(MB::UserBoxCapability, capable);
      SetupData* setup = p.pd.GetSetupData();
      // The flag starts as the opposite of what the model says, so the check sees a real change:
      // from set to cleared without the capability, and from cleared to set by OK with it.
      WriteField(setup, SetupField::Flags, capable ? ReadField(setup, SetupField::Flags) & ~uint32_t{SetupFlag::PrimaryJobStorage}
                                                   : ReadField(setup, SetupField::Flags) | uint32_t{SetupFlag::PrimaryJobStorage});
      Hdd dialog;
      EXPECT_EQ(p.Run(dialog,
                      [&](sheetdriver::Driver& d) {
                        d.Click(Hdd::kAdd);  // OK waits for a change
                        ok ? d.Ok() : d.Cancel();
                      },
                      uint32_t{1907}),
                ok ? 1 : 0);
      const bool flag = (ReadField(setup, SetupField::Flags) & SetupFlag::PrimaryJobStorage) != 0;
      // Without the capability the flag is cleared whatever ends the dialog. With it, OK alone
      // sets the flag, and after Cancel it stays cleared as it began.
      EXPECT_EQ(flag, capable ? ok : false);
    }
}

// In Bulgarian, Import and Export grow by what the import text needs beyond its button (its
// estimated width scaled by OK's width against 75, and 18 pixels), and Export, OK, Cancel and
// the dialog's right edge follow; other languages keep the template's places.
TEST_F(UserBoxDialogs, BulgarianWidensTheFileButtons) {
  // Opens the dialog in one language and returns six rectangles in its client coordinates: Import,
  // Export, OK, Cancel, Add and the client area. The indexes below follow this order.
  auto places = [](uint16_t language) {
    Printer p(testmachine::kMono, language);
    std::vector<RECT> rects;
    Hdd dialog;
    (void)p.Run(dialog,
                [&](sheetdriver::Driver& d) {
                  for (int id : {Hdd::kImport, Hdd::kExport, IDOK, IDCANCEL, Hdd::kAdd}) {
                    RECT r{};
                    GetWindowRect(d.Control(id), &r);
                    // Maps both corners at once from the screen to the dialog, so the dialog's own
                    // place on the screen does not matter.
                    MapWindowPoints(nullptr, d.Window(), reinterpret_cast<POINT*>(&r), 2);
                    rects.push_back(r);
                  }
                  RECT client{};
                  GetClientRect(d.Window(), &client);
                  rects.push_back(client);
                  d.Cancel();
                },
                uint32_t{1907});
    return rects;
  };
  const std::vector<RECT> english = places(0x0409), bulgarian = places(0x0402), german = places(0x0407);
  ASSERT_EQ(english.size(), 6u);
  ASSERT_EQ(bulgarian.size(), 6u);
  const RECT import = english[0], ok = english[2];
  // "&Import...": & 6, I 3, m 8, p 5, o 5, r 4, t 4, three dots 6 each.
  const int growth = static_cast<int>(53 * ((ok.right - ok.left) / 75.0) + 0.5 + 18 - (import.right - import.left));
  // With a growth of zero the comparisons below would hold even if nothing had moved.
  ASSERT_NE(growth, 0);
  EXPECT_EQ(bulgarian[0].left, import.left);
  EXPECT_EQ(bulgarian[0].right, import.right + growth);
  // Export moves by Import's growth and grows by the same amount itself, so its right edge moves
  // twice as far as its left. OK and Cancel move once, and Add stays.
  EXPECT_EQ(bulgarian[1].left, english[1].left + growth);
  EXPECT_EQ(bulgarian[1].right, english[1].right + 2 * growth);
  EXPECT_EQ(bulgarian[2].left, ok.left + growth);
  EXPECT_EQ(bulgarian[3].left, english[3].left + growth);
  EXPECT_EQ(bulgarian[4].left, english[4].left);
  EXPECT_EQ(bulgarian[5].right, english[5].right + growth);
  for (size_t i = 0; i < english.size(); ++i) EXPECT_EQ(german[i].right, english[i].right) << i;
}

// A host of narrow window calls (window-API mode 3) gets a list of more than 25 boxes split over
// the overflow values; user names stay within the field's 20 characters either way.
TEST_F(UserBoxDialogs, ANarrowHostGetsASplitList) {
  for (int mode : {2, 3}) {
    SCOPED_TRACE(mode);
    Printer p(testmachine::kMono);
    p.owner.apiMode = mode;
    std::vector<BoxListNode> boxes;
    // 26 is the smallest count that overflows a value of 25 boxes, so the second value must hold
    // exactly one.
    for (int i = 1; i <= 26; ++i) {
      char number[16];
      std::snprintf(number, sizeof number, "%04d", i);
      boxes.push_back(Box(number, u"b", u"u", false));
    }
    p.StoreList(boxes);
    Hdd dialog;
    EXPECT_EQ(p.Run(dialog,
                    [](sheetdriver::Driver& d) {
                      d.Select(Hdd::kList, 0);
                      // The typed name has 30 characters and is cut after 20, in the middle of
                      // "thirty". It is also the change that lets OK be pressed and the list be
                      // written again.
                      d.Type(Hdd::kUserName, u"a user name of thirty chars ..");
                      d.Ok();
                    },
                    uint32_t{1907}),
              1);
    // Asks for a value's size without a buffer and divides by the size of an entry. A value that
    // does not exist leaves the size at 0 and counts as no entries.
    auto size = [&](const char* name) {
      uint32_t bytes = 0;
      (void)p.pd.GetPrinterDataValue(name, nullptr, &bytes);
      return bytes / userboxrec::kEntrySize;
    };
    EXPECT_EQ(size(userboxrec::kDataValue), mode == 3 ? 25u : 26u);
    EXPECT_EQ(size("JwUBOXData01"), mode == 3 ? 1u : 0u);
    // Read back as one list, the two parts must give all 26 boxes again, so the split is invisible
    // to a reader.
    const std::vector<BoxListNode> stored = p.StoredList();
    ASSERT_EQ(stored.size(), 26u);
    EXPECT_EQ(Narrow(stored[0].ownerName), "a user name of thirt");
  }
}

// Opening each dialog reads each stored value of the list once: its size, then its bytes (a
// value's size is known only so), the sealed passwords' value included.
TEST_F(UserBoxDialogs, OpeningReadsEachStoredValueOnce) {
  Printer p(testmachine::kMono);
  p.StoreList({Box("0002", u"Plans", u"ann", true, "pw"), Box("0004", u"Archive", u"cy", false)});
  ASSERT_TRUE(userboxlist::SaveSortInfo(&p.pd, 3));
  struct Counted {
    std::string name;
    bool sized;
  };
  std::vector<Counted> reads;
  // Set after the list and the sort order are stored, so the reads and writes of the preparation
  // are not counted.
  p.pd.onRead = [&](const char* name, bool sized) { reads.push_back({name, sized}); };
  auto summary = [&] {
    std::string all;
    for (const Counted& r : reads)
      if (r.name.rfind("JwUBOX", 0) == 0 || r.name.rfind("JwUBox", 0) == 0) all += r.name + (r.sized ? "" : "?") + " ";
    reads.clear();
    return all;
  };
  Hdd hdd;
  EXPECT_EQ(p.Run(hdd, [](sheetdriver::Driver& d) { d.Cancel(); }, uint32_t{1907}), 0);
  // The count and the sort order are read in one call each and so have no "?" entry. The hard-disk
  // dialog ends with the sort order; the selection dialog below reads the list's time instead.
  EXPECT_EQ(summary(), "JwUBOXCount JwUBOXData? JwUBOXData JwUBOXPasswords? JwUBOXPasswords JwUBoxSortInfo ");
  Select select;
  EXPECT_EQ(p.Run(select, [](sheetdriver::Driver& d) { d.Cancel(); }), 0);
  EXPECT_EQ(summary(), "JwUBOXCount JwUBOXData? JwUBOXData JwUBOXPasswords? JwUBOXPasswords JwUBOXTime ");
}

TEST_F(UserBoxDialogs, HardDiskPicturesOnBothPrinters) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    const bool mono = std::u16string(printer) == testmachine::kMono;
    SCOPED_TRACE(Narrow(printer));
    Printer p(printer);
    p.StoreList({Box("0002", u"Plans", u"ann", true, "pw"), Box("0004", u"Archive", u"cy", false)});
    Hdd dialog;
    EXPECT_EQ(p.Run(dialog,
                    [&](sheetdriver::Driver& d) {
                      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + (mono ? "/hdd-mono.png" : "/hdd-colour.png")), "");
                      d.Cancel();
                    },
                    uint32_t{1907}),
              0);
  }
}

// The Device tab's hard-disk option opens the dialog on a user-box model, which stores the
// list after OK.
TEST_F(UserBoxDialogs, TheDeviceTabsHardDiskOptionOpensTheDialog) {
  Printer p(testmachine::kColour);
  // With this model bit the hard-disk option leads to the box list, which the check of
  // choice.dialog confirms.
  p.Model(MB::HardDiskUserBoxes, true);
  CDeviceDialogs flow(nullptr, &p.record, &p.collection, &p.pd);
  CDeviceDialogs::OptionDialogChoice choice;
  // OpenOptionDialog runs the dialog itself, so it takes the place of DoModal inside RunDialog.
  const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
      [&] { choice = flow.OpenOptionDialog(modelrec::Option::kTypeHardDisk, 1927, false); },
      [](sheetdriver::Driver& d) {
        EXPECT_EQ(Narrow(d.Title()), "Hard Disk Boxes");
        d.Click(Hdd::kAdd);
        d.Ok();
      });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(choice.dialog, CDeviceDialogs::OptionDialog::UserBoxes);
  // The Printer constructor has left an empty list, so the box added in the dialog is the only one
  // stored and gets the number 1.
  EXPECT_EQ(Describe(p.StoredList()), "0001|User Box_0001||00|; ");
}

// The box chosen in the selection dialog reaches the printed job: a PCL XL job stored in a
// user box names the box and sends its password quoted, a backslash escaped and "@PJL" kept as
// text; after a change to mode 0 no password is left to send.
TEST_F(UserBoxDialogs, TheChosenBoxReachesThePrintedJob) {
  // The printer must be set to PCL XL on the machine too; the stored settings choose the same
  // language further down.
  ASSERT_EQ(zotest::RunZoadmin(machine_, {"set-option", "M420DN", "language", "pclxl"}).code, 0);
  struct Row {
    const char* name;
    std::function<void(sheetdriver::Driver&)> act;
    std::vector<std::string> lines;
  };
  // The C++ literal for the typed password is p\w@PJL; the job must hold p\\w@PJL, with the
  // backslash doubled. In mode 0 the box number is still sent, since the dialog keeps it, and the
  // password line is there with empty quotes.
  const Row rows[] = {
      {"box 12",
       [](sheetdriver::Driver& d) {
         d.Click(Select::kModeNumber);
         d.Type(Select::kNumber, u"12");
         d.Type(Select::kPassword, u"p\\w@PJL");
       },
       {"@PJL SET HOLD=ZUSERBOX\r\n", "@PJL SET ZUSERBOXID=\"0012\"\r\n", "@PJL SET ZUSERBOXPASSWORD=\"p\\\\w@PJL\"\r\n"}},
      {"mode 0", [](sheetdriver::Driver& d) { d.Click(Select::kModeNone); },
       {"@PJL SET HOLD=ZUSERBOX\r\n", "@PJL SET ZUSERBOXID=\"0012\"\r\n", "@PJL SET ZUSERBOXPASSWORD=\"\"\r\n"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Printer p(testmachine::kMono);
    p.StoreList({Box("0012", u"Plans", u"ann", true)});
    p.S()->UserBoxMode = 1;
    p.S()->UserBoxNumber = 12;
    // A password from an earlier choice. The mode 0 row must not send it, though the user did
    // nothing but click the radio.
    std::snprintf(p.S()->UserBoxPassword, sizeof p.S()->UserBoxPassword, "%s", "old");
    Select dialog;
    ASSERT_EQ(p.Run(dialog,
                    [&](sheetdriver::Driver& d) {
                      row.act(d);
                      d.Ok();
                    }),
              1);
    // Copied out by value, so the stored settings below take exactly what OK has left in the
    // dialog's record.
    const DriverSettingsFields chosen = *p.S();
    storedsettings::Store(testmachine::kMono, [&](DEVMODEW*, DriverSettingsFields* s, SetupData* setup) {
      WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
      // The job is made a job stored in a user box: storage device present, storage switched on
      // and its mode set to 10. The three box fields then come from the dialog.
      WriteField(setup, SetupField::Flags, ReadField(setup, SetupField::Flags) | uint32_t{SetupFlag::StorageDevice});
      settingsmodel::SetJobStorageMode(s, kUserBoxStorage);
      settingsmodel::SetJobStorageOn(s, true);
      s->UserBoxMode = chosen.UserBoxMode;
      s->UserBoxNumber = chosen.UserBoxNumber;
      std::memcpy(s->UserBoxPassword, chosen.UserBoxPassword, sizeof s->UserBoxPassword);
    });
    printhost::PrintOptions options;
    options.printer = testmachine::kMono;
    const printhost::PrintResult printed =
        printhost::PrintDocument([](const GDIINFO& gi, ULONG) { return printhost::LetterDocument(gi, 1); }, options);
    ASSERT_EQ(printed.pages, 1u);
    const std::string job = zotest::ReadHostFile(machine_ + "/root/out/M420DN.prn");
    pxlread::Job read;
    ASSERT_EQ(pxlread::ReadJob(job, &read), "");
    // The PJL lines before the PCL XL part are checked as a whole first, so a password that broke
    // out of its quotes would show here; the single lines are looked for after that.
    EXPECT_EQ(pdltest::CheckPjlLines(read.before), "") << read.before;
    for (const std::string& line : row.lines) EXPECT_NE(read.before.find(line), std::string::npos) << line << read.before;
  }
}

// The hard-disk dialog opened from the Device tab of the colour sample printer's
// printer-properties sheet as a user opens it: a double click on the hard disk in the
// installed-options list of a model variant whose hard disk holds user boxes (its flag word at
// +206 with the user-box bit). OK stores the list at once, whatever the sheet does after. On a
// machine of its own, made last.
TEST_F(UserBoxDialogs, TheDeviceSheetsHardDiskOpensTheDialog) {
  constexpr int kOptionTree = 1214;
  constexpr int kHardDiskItem = 4;  // the colour sample's options: trays 3 and 4, finisher, mailbox unit, hard disk
  // Packs five 32-bit words into 20 bytes, lowest byte first: 0x0000090D becomes 0D 09 00 00. Only
  // the last word varies, so the same function gives the bytes to look for and the bytes to put in
  // their place.
  auto flagWords = [](uint32_t e) {
    const uint32_t words[] = {0x0000090D, 0x04100000, 0x80900000, 0, e};
    std::string bytes;
    for (uint32_t w : words)
      for (int k = 0; k < 4; ++k) bytes += static_cast<char>((w >> (8 * k)) & 0xFF);
    return bytes;
  };
  // The edit changes the model data on the machine itself, so this case does not use the one the
  // other cases share.
  const std::string machine = testmachine::Make(testmachine::SamplePrinters());
  ASSERT_EQ(testmachine::EditModelBytes(machine, testmachine::kColour, flagWords(0), flagWords(MB::HardDiskUserBoxes.mask)), "");
  {
    Printer p(testmachine::kColour);
    p.StoreList({Box("0002", u"Plans", u"ann", true)});
    SetupData* s = p.pd.GetSetupData();
    // Bit 4 marks the fifth option, the hard disk, as installed and leaves the others out. The
    // setup data must be saved before the sheet opens, because the sheet loads its own.
    WriteField(s, SetupField::InstalledOptions, uint32_t{1u << kHardDiskItem});
    WriteField(s, SetupField::PdlId, PdlLanguage::PclXl);
    WriteField(s, SetupField::Flags, ReadField(s, SetupField::Flags) | SetupFlag::StorageDevice.mask);
    ASSERT_TRUE(p.pd.SaveSetupData());
  }
  sheetdriver::SheetRequest request;
  request.printer = testmachine::kColour;
  request.kind = sheetdriver::SheetKind::Device;
  // Shows that the dialog really came up: if it did not, the checks inside its callback would not
  // run and could not fail.
  bool opened = false;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(1));
    // Set before the double click, which does not return until the dialog it opens has closed.
    d.OnNextDialog([&](sheetdriver::Driver& dialog) {
      opened = true;
      EXPECT_EQ(Narrow(dialog.Title()), "Hard Disk Boxes");
      EXPECT_EQ(Rows(dialog, Hdd::kList), "0002|Plans|ann; ");
      dialog.Click(Hdd::kAdd);
      dialog.Ok();
    });
    HWND tree = d.Control(kOptionTree);
    ASSERT_NE(tree, nullptr);
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    // Four steps from the first root item lead to the item with index 4. The loop stops early when
    // the tree has fewer items.
    for (int i = 0; i < kHardDiskItem && item; ++i)
      item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
    RECT label{};
    // TVM_GETITEMRECT expects the item's handle in the first bytes of the rectangle it fills, so
    // the handle is copied there before the call.
    std::memcpy(&label, &item, sizeof item);
    SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label));
    // A point 6 pixels inside the label and halfway down, so the click lands on the item's text.
    // It is then mapped from the tree to the page, whose driver does the clicking.
    POINT at{label.left + 6, (label.top + label.bottom) / 2};
    MapWindowPoints(tree, d.CurrentPageWindow(), &at, 1);
    sheetdriver::Driver page(d.CurrentPageWindow());
    EXPECT_TRUE(page.DoubleClick(at));
    EXPECT_EQ(page.Failures(), "");
    // The sheet is cancelled on purpose: the box list must be stored all the same, because the
    // dialog's own OK has written it.
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_TRUE(opened);
  // Reads through a new printer data object, so the list comes from what is stored and not from
  // anything the sheet or the dialog held in memory.
  CPrinterData after;
  ASSERT_TRUE(after.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
  std::vector<BoxListNode> stored;
  ASSERT_TRUE(userboxlist::Load(&after, &stored));
  EXPECT_EQ(Describe(stored), "0001|User Box_0001||00|; 0002|Plans|ann|10|; ");
}

}  // namespace
