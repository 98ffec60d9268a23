// The virtual-mailbox selection dialog as the Job tab opens it (on its stack, DoModal with the
// tab's window, the settings record, the collection and the panel), over the printing-
// preferences sheet of each sample printer and driven through the sheet driver: what it opens
// with from the stored list, selection and stamps, what OK writes into the settings record
// (nothing after Cancel), its pictures, and the mailboxes chosen reaching a printed job.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BaseDlgFixture.h"
#include "StoredSettings.h"
#include "VmbFixture.h"
#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/vmb/VMBSelectDlg.h"
#include "printerdata/MailboxList.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "zotest.h"

namespace {

using namespace vmbtest;
using Sel = CVMBSelectDlg;

// Out of name order on purpose of position: the tests below name mailboxes by line, so 0 is Sales,
// 1 is Desk and 2 is Post.
const List kOffices = {{u"Sales", "1"}, {u"Desk", "2-3"}, {u"Post", "7"}};
// The list's stamp and selections made a second before, in the same second and after it.
constexpr mailboxlist::Stamp kSaved{kDate, 11u << 24}, kBefore{kDate, (10u << 24) | (59u << 16) | (59u << 8)},
    kAfter{kDate, (11u << 24) | (1u << 8)};

std::vector<int> Mask(const DriverSettingsRecord& record) {
  std::vector<int> bits;
  const uint8_t* mask = FieldBytes(&record, SETTINGS_FIELD(VirtualMailboxEntry));
  for (int i = 0; i < 256; ++i)
    if ((mask[i / 8] >> (i % 8)) & 1) bits.push_back(i);
  return bits;
}
// Clears all 32 bytes first, so the record holds exactly the given lines and nothing from before.
// Each number must be 0 to 255, as there is no range check: 256 would land in byte 32, past the
// bytes cleared here.
void SetMask(DriverSettingsRecord* record, const std::vector<int>& bits) {
  uint8_t* mask = FieldBytes(record, SETTINGS_FIELD(VirtualMailboxEntry));
  std::memset(mask, 0, 32);
  for (int i : bits) mask[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
}
bool Ask(const DriverSettingsRecord& record) { return ReadBit(&record, SettingsBit::AskVirtualMailbox); }
void SetAsk(DriverSettingsRecord* record, bool on) {
  // The flag shares its field with other settings, so the field is read, one bit changed and the
  // whole written back.
  const uint32_t f = ReadField(record, SETTINGS_FIELD(SettingFlags));
  WriteField(record, SETTINGS_FIELD(SettingFlags),
             on ? f | SettingsBit::AskVirtualMailbox.mask : f & ~SettingsBit::AskVirtualMailbox.mask);
}
// Tests pass {0, 0} for a record in which no choice has been made yet.
void SetSelectionStamp(DriverSettingsRecord* record, mailboxlist::Stamp stamp) {
  WriteField(record, kSettingsMailboxSelectionDate, stamp.date);
  WriteField(record, kSettingsMailboxSelectionTime, stamp.time);
}

// The selected lines of the list box.
std::vector<int> Selected(sheetdriver::Driver& d) {
  std::vector<int> lines;
  HWND box = d.Control(Sel::kList);
  const LRESULT n = SendMessageW(box, LB_GETCOUNT, 0, 0);
  // LB_GETSEL gives a positive number for a selected line, 0 for an unselected one and LB_ERR,
  // which is -1, on failure; testing for more than 0 keeps a failure from counting as selected.
  for (LRESULT i = 0; i < n; ++i)
    if (SendMessageW(box, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) lines.push_back(static_cast<int>(i));
  return lines;
}

// Opens the printer's printing-preferences sheet and, over it, the dialog as the Job tab does;
// user acts on the dialog. The dialog's answer.
INT_PTR RunOverSheet(Printer& p, const std::function<void(sheetdriver::Driver&)>& user) {
  // Stays -2 if DoModal is never reached, which matches neither the 0 of Cancel nor the 1 of OK
  // that callers expect.
  INT_PTR answer = -2;
  sheetdriver::SheetRequest request;
  request.printer = p.name;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& sheet) {
    // Must be registered before DoModal, which does not return until the dialog has closed; user
    // therefore runs inside that call.
    sheet.OnNextDialog(user);
    Sel dialog;
    answer = dialog.DoModal(sheet.Window(), &p.record, &p.collection, nullptr);
    // The sheet is closed only after the dialog has answered. The dialog worked on p.record, which
    // the caller still holds and can examine afterwards.
    sheet.Cancel();
  });
  EXPECT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  return answer;
}

class VmbSelect : public VmbTest {};

// A choice counts only if its stamp is later than the list's; one made in the same second is
// already stale. With several mailboxes a stale choice opens with no line selected and the box
// ticked, even where the flag is clear. With a single mailbox its line is selected and the box
// disabled in both rows.
TEST_F(VmbSelect, OpensWithTheStoredChoiceWhileItFitsTheList) {
  struct Row {
    const char* what;
    List list;
    bool listStamp;  // false: no "JwVMBTime"
    mailboxlist::Stamp selection;
    std::vector<int> mask;
    bool ask;
    std::vector<int> lines;  // selected
    // The list is enabled exactly when the box is not ticked, in every row.
    bool boxTicked, boxEnabled, listEnabled;
  } rows[] = {
      {"first opening", kOffices, true, {0, 0}, {}, false, {}, false, true, true},
      {"first opening, asked when printing", kOffices, true, {0, 0}, {}, true, {0}, true, true, false},
      {"a choice that fits", kOffices, true, kAfter, {1, 2}, false, {1, 2}, false, true, true},
      {"a choice made in the list's second", kOffices, true, kSaved, {1}, false, {}, true, true, false},
      {"a choice made before the list", kOffices, true, kBefore, {1}, false, {}, true, true, false},
      {"no list stamp: the choice dropped, the flag kept", kOffices, false, kAfter, {1}, false, {}, false, true, true},
      {"one mailbox, stale", {{u"Only", "1"}}, true, kBefore, {}, true, {0}, false, false, true},
      {"one mailbox, fitting and asked", {{u"Only", "1"}}, true, kAfter, {0}, true, {0}, true, false, false},
      {"no list", {}, true, kAfter, {3}, false, {}, false, true, true},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(Utf8(printer) + ": " + row.what);
      Printer p(printer);
      p.Store(row.list, kSaved);
      // Has to follow Store, which writes the list's stamp; the count and the records stay as
      // stored.
      if (!row.listStamp) p.pd.SetPrinterDataValue(mailboxlist::kTimeValue, REG_BINARY, nullptr, 0);
      SetMask(&p.record, row.mask);
      SetAsk(&p.record, row.ask);
      SetSelectionStamp(&p.record, row.selection);
      // Copied after the whole setup, so the comparison after Cancel covers the dialog's work
      // alone. It also shows that a box ticked for a stale choice is not written back on opening.
      const DriverSettingsRecord before = p.record;
      const INT_PTR answer = RunOverSheet(p, [&](sheetdriver::Driver& d) {
        EXPECT_EQ(d.Title(), u"Virtual Mailbox Selection");
        EXPECT_EQ(Selected(d), row.lines);
        EXPECT_EQ(d.Checked(Sel::kAskWhenPrinting), row.boxTicked ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(d.Enabled(Sel::kAskWhenPrinting), row.boxEnabled);
        EXPECT_EQ(d.Enabled(Sel::kList), row.listEnabled);
        EXPECT_TRUE(d.Visible(Sel::kList));
        EXPECT_TRUE(d.Visible(Sel::kAskWhenPrinting));
        d.Cancel();
      });
      EXPECT_EQ(answer, 0);
      EXPECT_EQ(std::memcmp(&before, &p.record, sizeof before), 0) << "Cancel writes nothing";
    }
  }
}

TEST_F(VmbSelect, WhatOkWrites) {
  struct Row {
    const char* what;
    std::function<void(sheetdriver::Driver&)> act;
    std::vector<int> mask;
    // Expected to be 1 in the row that asks when printing too, not only where the lines alone
    // decide.
    uint8_t selected;
    bool ask;
    std::string messages;
  } rows[] = {
      {"two mailboxes", [](sheetdriver::Driver& d) {
         d.Select(Sel::kList, 0);
         d.Select(Sel::kList, 2);
       }, {0, 2}, 1, false, ""},
      {"asked when printing keeps the lines chosen", [](sheetdriver::Driver& d) {
         // The line is chosen before the box is ticked, because ticking disables the list.
         d.Select(Sel::kList, 1);
         d.Click(Sel::kAskWhenPrinting);
         EXPECT_FALSE(d.Enabled(Sel::kList));
       }, {1}, 1, true, ""},
      {"nothing chosen is refused until a mailbox is", [](sheetdriver::Driver& d) {
         // This OK is refused and the dialog stays open; the OK that follows act in the loop below
         // is the one that closes it.
         d.Ok();
         EXPECT_TRUE(d.Open());
         d.Select(Sel::kList, 1);
       }, {1}, 1, false, "Select at least one mailbox, or let the mailbox be chosen when printing.|"},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(Utf8(printer) + ": " + row.what);
      Printer p(printer);
      p.Store(kOffices, kSaved);
      SetMask(&p.record, {});
      SetAsk(&p.record, false);
      SetSelectionStamp(&p.record, {0, 0});
      platform::ClearMessageBoxLog();
      const INT_PTR answer = RunOverSheet(p, [&](sheetdriver::Driver& d) {
        row.act(d);
        d.Ok();
      });
      EXPECT_EQ(answer, 1);
      EXPECT_EQ(Mask(p.record), row.mask);
      EXPECT_EQ(ReadField(&p.record, SETTINGS_FIELD(VirtualMailboxSelected)), row.selected);
      EXPECT_EQ(Ask(p.record), row.ask);
      // The setup wrote {0, 0}, so these values can only be there if OK stamped the choice.
      EXPECT_EQ(ReadField(&p.record, kSettingsMailboxSelectionDate), kDate);
      EXPECT_EQ(ReadField(&p.record, kSettingsMailboxSelectionTime), kTime);
      EXPECT_EQ(Messages(), row.messages);
    }
  }
}

// A list file may bring more mailboxes than the mask names: lines past the 256th set no bit.
TEST_F(VmbSelect, MailboxesPastTheMaskSetNoBit) {
  Printer p(testmachine::kMono);
  List many;
  // Names run from M0 to M9 and repeat every ten lines, so a name does not identify a mailbox
  // here; only its line does.
  for (int i = 0; i < 300; ++i) many.push_back({u"M" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)), "1"});
  p.Store(many, kSaved);
  DriverSettingsRecord guard[2] = {};
  guard[0] = p.record;
  const INT_PTR answer = RunOverSheet(p, [](sheetdriver::Driver& d) {
    d.Select(Sel::kList, 299);
    d.Select(Sel::kList, 255);
    d.Ok();
  });
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(Mask(p.record), std::vector<int>{255});
  // Mask looks at the 32 bytes only and would not show a bit written past them, so another field
  // is compared with its value before the dialog opened.
  EXPECT_EQ(ReadField(&p.record, SETTINGS_FIELD(Setting480)), ReadField(&guard[0], SETTINGS_FIELD(Setting480)));
}

TEST_F(VmbSelect, OpeningReadsEachMailboxValueOnce) {
  Printer p(testmachine::kMono);
  p.Store(kOffices, kSaved);
  SetSelectionStamp(&p.record, kAfter);
  // Logging starts before the sheet opens, so any read of these values by the sheet would count as
  // well.
  platform::StartStoreReadLog();
  RunOverSheet(p, [](sheetdriver::Driver& d) {
    // Taken while the dialog is still open, so reads made on closing stay out of the count.
    const std::string reads = MailboxValueReads(platform::StoreReadLog());
    EXPECT_EQ(reads, "JwVMBCount=1,JwVMBData=1,JwVMBTime=1,");
    d.Cancel();
  });
  platform::StopStoreReadLog();
}

TEST_F(VmbSelect, Pictures) {
  struct Row {
    const char16_t* printer;
    uint16_t language;
    const char* picture;
  } rows[] = {{testmachine::kMono, 0x0409, "vmbselect-mono.png"},
              {testmachine::kColour, 0x0409, "vmbselect-colour.png"},
              {testmachine::kColour, 0x040D, "vmbselect-colour-he.png"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.picture);
    Printer p(row.printer, row.language);
    p.Store(kOffices, kSaved);
    SetMask(&p.record, {1});
    SetSelectionStamp(&p.record, kAfter);
    // A match gives an empty string, so this starting text makes the test fail if the dialog never
    // shows.
    std::string compared = "not compared";
    RunOverSheet(p, [&](sheetdriver::Driver& d) {
      compared = zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture);
      d.Cancel();
    });
    EXPECT_EQ(compared, "");
  }
}

}  // namespace
