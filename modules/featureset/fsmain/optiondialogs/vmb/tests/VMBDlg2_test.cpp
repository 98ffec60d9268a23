// The virtual-mailbox dialog opened by its own code as the Device tab opens it (on its stack,
// DoModal with the tab's window, the settings record and the collection) on both sample
// printers and driven through the sheet driver: what it opens with from the stored list, the
// list's commands and rules as tables of what OK then stores (nothing after Cancel), import and
// export through the file dialog, the Korean and Bulgarian layouts and its pictures; and the
// dialog opened from the Device tab of the printer-properties sheet.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BaseDlgFixture.h"
#include "VmbFixture.h"
#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/vmb/VMBDlg2.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/MailboxList.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "win/files.h"
#include "zotest.h"

namespace {

using Dlg = CVMBDlg2;
namespace list = mailboxlist;

using namespace vmbtest;

std::vector<std::u16string> Lines(sheetdriver::Driver& d) {
  std::vector<std::u16string> lines;
  HWND box = d.Control(Dlg::kList);
  const LRESULT n = SendMessageW(box, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    WCHAR text[64] = {};
    SendMessageW(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    lines.emplace_back(text);
  }
  return lines;
}

// Runs the dialog as the Device tab does; user acts on it once it shows.
INT_PTR RunEditor(Printer& p, const std::function<void(sheetdriver::Driver&)>& user, List* held = nullptr) {
  INT_PTR answer = -2;
  Dlg dialog;
  const sheetdriver::DialogOutcome run =
      sheetdriver::RunDialog([&] { answer = dialog.DoModal(nullptr, &p.record, &p.collection); }, user);
  EXPECT_EQ(run.failures, "");
  if (held) *held = dialog.List();
  return answer;
}

class VmbDialog : public VmbTest {};

const List kThree = {{u"b-box", "2"}, {u"A-box", "1,3"}, {u"c-box", "5-7"}};
const List kSorted = {{u"A-box", "1,3"}, {u"b-box", "2"}, {u"c-box", "5-7"}};

TEST_F(VmbDialog, OpensWithTheStoredListSortedByName) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(Utf8(printer));
    for (const List& stored : {List{}, kThree}) {
      Printer p(printer);
      p.Store(stored);
      const bool any = !stored.empty();
      List held;
      RunEditor(p, 
          [&](sheetdriver::Driver& d) {
            EXPECT_EQ(d.Title(), u"Hard Disk Boxes");
            EXPECT_EQ(Lines(d), any ? (std::vector<std::u16string>{u"A-box", u"b-box", u"c-box"})
                                    : std::vector<std::u16string>{});
            EXPECT_EQ(d.Selection(Dlg::kList), any ? 0 : -1);
            EXPECT_EQ(d.Text(Dlg::kName), any ? u"A-box" : u"");
            EXPECT_EQ(d.Text(Dlg::kTrays), any ? u"1,3" : u"");
            for (int id : {Dlg::kAdd, Dlg::kImport}) EXPECT_TRUE(d.Enabled(id)) << id;
            for (int id : {IDOK, Dlg::kDelete, Dlg::kExport, Dlg::kName, Dlg::kTrays, Dlg::kNameLabel, Dlg::kTraysLabel,
                           Dlg::kTraysHint, Dlg::kGroupLabel})
              EXPECT_EQ(d.Enabled(id), any) << id;
            EXPECT_TRUE(d.Visible(Dlg::kImport));
            EXPECT_TRUE(d.Visible(Dlg::kExport));
            d.Cancel();
          },
          &held);
      EXPECT_EQ(held, any ? kSorted : List{});
    }
  }
}

// Each row acts on the dialog opened on the stored list and presses OK: the list then stored,
// the settings record's list-present byte, the stamp.
TEST_F(VmbDialog, WhatOkStores) {
  struct Row {
    const char* what;
    List stored;
    std::function<void(sheetdriver::Driver&)> act;
    List after;
  } rows[] = {
      {"nothing changed: the list rewritten sorted", kThree, [](sheetdriver::Driver&) {}, kSorted},
      {"Add on an empty list", {}, [](sheetdriver::Driver& d) { d.Click(Dlg::kAdd); }, {{u"Mailbox_1", "1"}}},
      {"Add takes the first free number, exactly compared",
       {{u"Mailbox_1", "1"}, {u"Mailbox_3", "3"}, {u"mailbox_2", "4"}},
       [](sheetdriver::Driver& d) { d.Click(Dlg::kAdd); },
       {{u"Mailbox_1", "1"}, {u"Mailbox_2", "1"}, {u"mailbox_2", "4"}, {u"Mailbox_3", "3"}}},
      {"rename in place, differing only in case", kThree,
       [](sheetdriver::Driver& d) {
         d.Select(Dlg::kList, 1);
         d.Type(Dlg::kName, u"C-BOX");
         d.Click(Dlg::kTrays);
       },
       {{u"A-box", "1,3"}, {u"C-BOX", "2"}, {u"c-box", "5-7"}}},
      {"rename to a name in use is undone", kThree,
       [](sheetdriver::Driver& d) {
         d.Type(Dlg::kName, u"c-box");
         d.Click(Dlg::kTrays);
         EXPECT_EQ(d.Text(Dlg::kName), u"A-box");
       },
       kSorted},
      {"rename to nothing is undone", kThree,
       [](sheetdriver::Driver& d) {
         d.Type(Dlg::kName, u"");
         d.Click(Dlg::kTrays);
         EXPECT_EQ(d.Text(Dlg::kName), u"A-box");
       },
       kSorted},
      {"a tray list kept in the rule's form", kThree,
       [](sheetdriver::Driver& d) {
         d.Type(Dlg::kTrays, u"4,9, ");
         d.Click(Dlg::kName);
         EXPECT_EQ(d.Text(Dlg::kTrays), u"4,9");
       },
       {{u"A-box", "4,9"}, {u"b-box", "2"}, {u"c-box", "5-7"}}},
      {"a tray list against the rule gives the old one back", kThree,
       [](sheetdriver::Driver& d) {
         d.Type(Dlg::kTrays, u"0-4");
         d.Click(Dlg::kName);
         EXPECT_EQ(d.Text(Dlg::kTrays), u"1,3");
       },
       kSorted},
      {"delete the last line selects the one before", kThree,
       [](sheetdriver::Driver& d) {
         d.Select(Dlg::kList, 2);
         d.Click(Dlg::kDelete);
         EXPECT_EQ(d.Selection(Dlg::kList), 1);
         EXPECT_EQ(d.Text(Dlg::kName), u"b-box");
       },
       {{u"A-box", "1,3"}, {u"b-box", "2"}}},
      {"delete the only mailbox", {{u"One", "1"}},
       [](sheetdriver::Driver& d) {
         d.Click(Dlg::kDelete);
         EXPECT_EQ(d.Text(Dlg::kName), u"");
         EXPECT_FALSE(d.Enabled(Dlg::kDelete));
         EXPECT_FALSE(d.Enabled(Dlg::kExport));
         EXPECT_FALSE(d.Enabled(Dlg::kName));
         EXPECT_EQ(GetFocus(), d.Control(Dlg::kAdd));
         EXPECT_TRUE(d.Enabled(IDOK));
       },
       {}},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(Utf8(printer) + ": " + row.what);
      Printer p(printer);
      p.Store(row.stored);
      platform::ClearMessageBoxLog();
      const INT_PTR answer = RunEditor(p, [&](sheetdriver::Driver& d) {
        row.act(d);
        d.Ok();
      });
      EXPECT_EQ(answer, 1);
      EXPECT_EQ(p.Stored(), row.after);
      EXPECT_EQ(p.Stamp(), (list::Stamp{kDate, kTime}));
      EXPECT_EQ(ReadField(&p.record, kSettingsMailboxListPresent), row.after.empty() ? 0 : 1);
      EXPECT_EQ(Messages(), kClosing);
    }
  }
}

TEST_F(VmbDialog, CancelStoresNothing) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(Utf8(printer));
    Printer p(printer);
    p.Store(kThree);
    WriteField(&p.record, kSettingsMailboxListPresent, 7);
    platform::ClearMessageBoxLog();
    const INT_PTR answer = RunEditor(p, [](sheetdriver::Driver& d) {
      d.Click(Dlg::kAdd);
      d.Select(Dlg::kList, 0);
      d.Click(Dlg::kDelete);
      d.Cancel();
    });
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(p.Stored(), kThree);
    EXPECT_EQ(p.Stamp(), (list::Stamp{1, 1}));
    EXPECT_EQ(ReadField(&p.record, kSettingsMailboxListPresent), 7);
    EXPECT_EQ(Messages(), kClosing);
  }
}

// The setup data's primary job-storage flag follows the model's: without it in the model it is
// cleared as the dialog opens, Cancel too; with it OK sets it.
TEST_F(VmbDialog, TheSetupFlagFollowsTheModel) {
  struct Row {
    bool model, before;
    bool ok;
    bool after;
  } rows[] = {{false, true, false, false}, {false, true, true, false}, {true, false, true, true},
              {true, false, false, false}};
  for (const Row& row : rows) {
    Printer p(testmachine::kColour);
    p.Store({{u"One", "1"}});
    p.ModelBit(modelrec::ModelBit::PrimaryJobStorage, row.model);
    p.SetSetupPrimary(row.before);
    RunEditor(p, [&](sheetdriver::Driver& d) { row.ok ? d.Ok() : d.Cancel(); });
    EXPECT_EQ(p.SetupPrimary(), row.after) << row.model << row.before << row.ok;
  }
}

TEST_F(VmbDialog, AddStopsAt255) {
  Printer p(testmachine::kMono);
  List many;
  for (int i = 0; i < 254; ++i) many.push_back({u"M" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                                    std::u16string(1, static_cast<char16_t>(u'A' + i / 26)), "1"});
  p.Store(many);
  RunEditor(p, [](sheetdriver::Driver& d) {
    EXPECT_TRUE(d.Enabled(Dlg::kAdd));
    d.Click(Dlg::kAdd);
    EXPECT_FALSE(d.Enabled(Dlg::kAdd));
    d.Ok();
  });
  EXPECT_EQ(p.Stored().size(), 255u);
}

// In a double-byte code page a name is cut to 31 bytes, or 30 when byte 30 would begin a
// character.
TEST_F(VmbDialog, NamesKeepTo31BytesInTheCodePage) {
  Printer p(testmachine::kMono, 0x0411);
  p.Store({{u"x", "1"}});
  RunEditor(p, [](sheetdriver::Driver& d) {
    d.Paste(Dlg::kName, std::u16string(16, u'\u3042'));  // 32 bytes in code page 932
    EXPECT_EQ(d.Text(Dlg::kName), std::u16string(15, u'\u3042'));
    d.Paste(Dlg::kName, u"a" + std::u16string(15, u'\u3042'));  // 31 bytes: kept
    EXPECT_EQ(d.Text(Dlg::kName), u"a" + std::u16string(15, u'\u3042'));
    d.Click(Dlg::kTrays);
    d.Ok();
  });
  EXPECT_EQ(p.Stored(), (List{{u"a" + std::u16string(15, u'\u3042'), "1"}}));
}

// Export and import through the file dialog: both forms by the extension, the second export to
// a read-only earlier one after the user agrees, and the refusals, each told and leaving the
// list.
TEST_F(VmbDialog, ExportAndImport) {
  const std::u16string csv = u"C:\\lists\\boxes.csv", upper = u"C:\\lists\\upper.CSV", qvv = u"C:\\lists\\boxes.qvv";
  for (const std::u16string& path : {csv, upper, qvv}) {
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
  }
  Printer p(testmachine::kColour);
  p.Store(kThree);
  AnswerFiles({csv, upper, csv, u"C:\\no such folder\\boxes.csv"});
  platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
  RunEditor(p, [](sheetdriver::Driver& d) {
    d.Click(Dlg::kExport);
    d.Click(Dlg::kExport);
    d.Click(Dlg::kExport);  // over the read-only first export, agreed
    d.Click(Dlg::kExport);  // into a folder that is not there: told
    d.Cancel();
  });
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_TRUE(asked[0].save);
  EXPECT_EQ(asked[0].title, u"Export Mailbox List");
  EXPECT_EQ(asked[0].defaultExtension, u"csv");
  EXPECT_EQ(asked[0].flags, Dlg::kSaveFlags);
  const std::string written = ReadMachineFile(csv);
  EXPECT_EQ(written.substr(written.find("\r\n") + 2),
            "Driver version 4.2.0.0,\r\n\r\n\r\nVirtual MailBoxes:,3\r\nMailbox Name,Virtual Output Tray\r\n"
            "\"'A-box\",\"'1,3\"\r\n\"'b-box\",\"'2\"\r\n\"'c-box\",\"'5-7\"\r\n");
  EXPECT_TRUE(GetFileAttributesW(csv.c_str()) & FILE_ATTRIBUTE_READONLY);
  const std::string listFile = ReadMachineFile(upper);
  EXPECT_EQ(listFile.size(), 20u + 3 * 64);
  EXPECT_EQ(listFile.substr(0, 8), std::string("VMBLIST\0", 8));
  EXPECT_EQ(Messages(), "The file already exists. Replace it?|The file could not be written. Nothing was exported.|" + std::string(kClosing));

  struct Row {
    const char* what;
    std::u16string path;
    std::string bytes;  // empty: the path as it is
    List after;
    std::string message;
  } rows[] = {
      {"the CSV", csv, "", kSorted, ""},
      {"the list file in capitals", upper, "", kSorted, ""},
      {"a missing file", u"C:\\lists\\none.csv", "", {{u"Old", "1"}}, "The file cannot be opened.|"},
      {"a damaged file", u"C:\\lists\\bad.qvv", "VMBLIST", {{u"Old", "1"}},
       "The file cannot be imported: it is damaged or holds no list this driver can take. The list is "
       "unchanged.|"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (!row.bytes.empty()) {
      HANDLE f = CreateFileW(row.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      DWORD n = 0;
      WriteFile(f, row.bytes.data(), static_cast<DWORD>(row.bytes.size()), &n, nullptr);
      CloseHandle(f);
    }
    Printer q(testmachine::kMono);
    q.Store({{u"Old", "1"}});
    AnswerFiles({row.path});
    platform::ClearMessageBoxLog();
    RunEditor(q, [&](sheetdriver::Driver& d) {
      d.Click(Dlg::kImport);
      EXPECT_EQ(Messages(), row.message);
      EXPECT_TRUE(d.Enabled(IDOK));
      d.Ok();
    });
    EXPECT_EQ(q.Stored(), row.after);
  }
}

TEST_F(VmbDialog, KoreanAndBulgarianLayouts) {
  auto rects = [](uint16_t language) {
    std::vector<RECT> out;
    Printer p(testmachine::kMono, language);
    RunEditor(p, [&](sheetdriver::Driver& d) {
      RECT w{};
      GetWindowRect(d.Window(), &w);
      out.push_back(w);
      for (int id : {Dlg::kFrame, Dlg::kList, Dlg::kInfo, Dlg::kAdd, Dlg::kImport, Dlg::kDelete, Dlg::kExport, IDCANCEL,
                     IDOK, Dlg::kName, Dlg::kTrays, Dlg::kTraysHint}) {
        RECT r{};
        GetWindowRect(d.Control(id), &r);
        out.push_back(r);
      }
      d.Cancel();
    });
    return out;
  };
  const std::vector<RECT> english = rects(0x0409), korean = rects(0x0412), bulgarian = rects(0x0402);
  ASSERT_EQ(english.size(), 13u);
  ASSERT_EQ(korean.size(), 13u);
  ASSERT_EQ(bulgarian.size(), 13u);
  // {width change, left move} of the window and each control, in the order above.
  const int koreanChanges[13][2] = {{20, 0}, {20, 0}, {0, 20}, {0, 20}, {10, 0}, {10, 0}, {10, 8},
                                    {10, 8}, {5, 15}, {5, 10}, {18, 0}, {18, 0}, {18, 0}};
  for (size_t i = 0; i < english.size(); ++i) {
    const RECT& e = english[i];
    const RECT& k = korean[i];
    EXPECT_EQ((k.right - k.left) - (e.right - e.left), koreanChanges[i][0]) << i;
    EXPECT_EQ(k.left - e.left - (i ? korean[0].left - english[0].left : 0), koreanChanges[i][1]) << i;
  }
  // Bulgarian widens Import to its caption ("&Import..." is estimated narrower than the button:
  // dx may be negative) and moves the controls right of it by the same amount.
  const int dx = (bulgarian[5].right - bulgarian[5].left) - (english[5].right - english[5].left);
  EXPECT_EQ((bulgarian[0].right - bulgarian[0].left) - (english[0].right - english[0].left), dx);
  EXPECT_EQ((bulgarian[7].right - bulgarian[7].left) - (english[7].right - english[7].left), dx);
  EXPECT_EQ(bulgarian[9].left - bulgarian[0].left - (english[9].left - english[0].left), dx);
}

// Opening reads the list once: the count and the records, nothing else of the mailbox values;
// a split list its second value too.
TEST_F(VmbDialog, OpeningReadsEachMailboxValueOnce) {
  Printer p(testmachine::kColour);
  p.Store(kThree);
  platform::StartStoreReadLog();
  RunEditor(p, [](sheetdriver::Driver& d) { d.Cancel(); });
  EXPECT_EQ(MailboxValueReads(platform::StopStoreReadLog()), "JwVMBCount=1,JwVMBData=1,");
}

TEST_F(VmbDialog, Pictures) {
  struct Row {
    const char16_t* printer;
    uint16_t language;
    const char* picture;
  } rows[] = {{testmachine::kMono, 0x0409, "vmb-mono.png"},
              {testmachine::kColour, 0x0409, "vmb-colour.png"},
              {testmachine::kColour, 0x040D, "vmb-colour-he.png"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.picture);
    Printer p(row.printer, row.language);
    p.Store(kThree);
    std::string compared = "not compared";
    RunEditor(p, [&](sheetdriver::Driver& d) {
      compared = zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture);
      d.Cancel();
    });
    EXPECT_EQ(compared, "");
  }
}

}  // namespace
