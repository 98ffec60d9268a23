// The plug-in page host over a test plug-in's settings page (a tab on the tab base with the
// sample panel): placed with OK and Cancel below it, titled by the module, OK applies only
// when the page may close, Cancel and the close box never apply, help of the host's buttons
// goes to the resource module with the module's context. Saved as PNG under dialog-pictures/.
#include <gtest/gtest.h>

#include "AboutFixture.h"
#include "controlsets/PlugInPageHost.h"
#include "SampleTab.h"
#include "printerdata/ApiPlugInModule.h"

namespace {

// The test plug-in: its page and its description object.
class TestPage : public SampleTab {
 public:
  // Reads a flag that the test can flip while the dialog is open, so one run covers both refusal
  // and consent.
  bool CanClose() override { return mayClose; }
  // Counts the calls so the test can tell one apply from two.
  bool OnApply() override {
    ++applied;
    return true;
  }
  bool OnSetActive() override {
    ++activated;
    return true;
  }
  // True by default, so in the runs with Cancel and the close box it is not the page that prevents
  // an apply.
  bool mayClose = true;
  int applied = 0;
  int activated = 0;
};

class TestPlugIn : public CApiPlugInModule_110 {
 public:
  int GetInterfaceVersion() override { return 0; }
  FreeRoutine GetFreeRoutine() override { return nullptr; }
  // Kind 1 is answered in narrow characters, kind 2 in UTF-16; the host's title is expected to be
  // the second. Nothing limits the copy, so the buffer must hold 10 bytes for kind 1 and 38 for
  // kind 2, terminators included.
  int GetInfo(int kind, void* buffer) override {
    if (kind == 1) std::strcpy(static_cast<char*>(buffer), "Watermark");
    if (kind == 2) std::memcpy(buffer, u"Watermark settings", sizeof u"Watermark settings");
    return 1;
  }
  HBITMAP LoadBitmap() override { return nullptr; }
  void SetHostObject(int, void*) override {}
  int Execute(PlugInRunBlock*) override { return 0; }
  bool GetPrivateDataSize(PlugInPrivateDataSize*) override { return false; }
  HBITMAP LoadPngBitmap(int, int) override { return nullptr; }
};

class PlugInCollection : public CCtrlSetCollectionBase {
 public:
  TestPage page;
  // The page keeps a link to this object, so a collection must stay where it was built; a copy's
  // page would still refer to the first one.
  PlugInCollection() { page.SetCollection(this); }
  int GetControlSetCount(int) override { return 1; }
  // Positions other than 0 give null, in line with the count of 1.
  CApiControlSet* GetControlSet(int position, int) override { return position == 0 ? &page : nullptr; }
};

using PageHost = AboutMachine;

TEST_F(PageHost, ShowsThePlugInsPageAndAppliesItOnlyWithOk) {
  // Collection and module are declared before the host that points at them, so they are destroyed
  // after it.
  PlugInCollection plugInCollection;
  plugInCollection.SetPrinterData(&pd);
  TestPlugIn module;
  PlugInPageHost host;
  host.printerData = &pd;
  host.page = plugInCollection.GetControlSet(0, kSheetDocument);
  host.module = &module;
  TestPage& page = plugInCollection.page;
  // The page refuses at first, so the first OK must leave the dialog open.
  page.mayClose = false;
  // These are filled in while the dialog is open, because its windows can no longer be queried
  // once RunDialog has returned.
  std::string title, okText;
  RECT client{}, ok{}, cancel{};
  SIZE panel{};
  bool openAfterRefusal = false;
  const sheetdriver::DialogOutcome run =
      sheetdriver::RunDialog([&] { PlugInPageHost::DoModal(&host, pd.GetResourceModule(), nullptr); },
                             [&](sheetdriver::Driver& d) {
                               HWND w = d.Window();
                               title = platform::Utf16ToUtf8(d.Title());
                               okText = platform::Utf16ToUtf8(d.Text(IDOK));
                               GetClientRect(w, &client);
                               GetWindowRect(d.Control(IDOK), &ok);
                               GetWindowRect(d.Control(IDCANCEL), &cancel);
                               // Converts from screen to client coordinates, treating the
                               // rectangle as two points, so that the positions can be compared
                               // with the panel size.
                               MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&ok), 2);
                               MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&cancel), 2);
                               panel = page.GetPanelSize();
                               Save(w, "plug-in-page-host.png");
                               // F1 on the host's OK button, then on a control of the page.
                               HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, IDOK, d.Control(IDOK), 0, {0, 0}};
                               // SendMessageW returns after the message has been handled, so the
                               // help call is recorded before OK is pressed.
                               SendMessageW(w, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
                               HELPINFO onPage{sizeof(HELPINFO), HELPINFO_WINDOW, SampleTab::kDuplex,
                                               GetDlgItem(page.Panel(), SampleTab::kDuplex), 0, {0, 0}};
                               SendMessageW(w, WM_HELP, 0, reinterpret_cast<LPARAM>(&onPage));
                               d.Ok();
                               // Notes the state between the two OK presses; afterwards the dialog
                               // is closed and the refusal could not be seen.
                               openAfterRefusal = d.Open();
                               page.mayClose = true;
                               d.Ok();
                             });
  EXPECT_EQ(run.failures, "");
  EXPECT_EQ(title, "Watermark settings");
  EXPECT_EQ(okText, "OK");
  EXPECT_EQ(client.right, panel.cx);
  // The host adds a strip of 38 pixels below the panel for its buttons.
  EXPECT_EQ(client.bottom, panel.cy + 38);
  EXPECT_EQ(ok.top, panel.cy + 3);
  EXPECT_EQ(cancel.right, panel.cx - 7);
  // Of the 14 pixels, 7 are the right margin and 7 the gap between OK and Cancel.
  EXPECT_EQ(ok.left, panel.cx - (ok.right - ok.left) - (cancel.right - cancel.left) - 14);
  EXPECT_TRUE(openAfterRefusal) << "a page that refuses to close keeps the host open";
  // OK was pressed twice, but the refused press must not apply.
  EXPECT_EQ(page.applied, 1);
  EXPECT_EQ(page.activated, 1);
  const std::vector<std::string> calls = EntryCalls();
  int bigHelp = 0;
  // The count matters as much as the text check: with no matching call the loop would pass
  // silently.
  for (const std::string& call : calls)
    if (call.rfind("CallBigHelp", 0) == 0) {
      ++bigHelp;
      EXPECT_NE(call.find("context 4503 control 1 with collection"), std::string::npos) << call;
    }
  EXPECT_EQ(bigHelp, 1) << "F1 on a control of the page itself is not the host's";

  // Cancel and the close box end it without applying.
  for (bool closeBox : {false, true}) {
    // A new collection for each round starts the apply counter at 0.
    PlugInCollection again;
    again.SetPrinterData(&pd);
    PlugInPageHost second;
    second.printerData = &pd;
    second.page = &again.page;
    second.module = &module;
    const sheetdriver::DialogOutcome closed =
        sheetdriver::RunDialog([&] { PlugInPageHost::DoModal(&second, pd.GetResourceModule(), nullptr); },
                               [closeBox](sheetdriver::Driver& d) {
                                 // WM_CLOSE takes another way into the host than the Cancel
                                 // button, so both are tried.
                                 if (closeBox)
                                   SendMessageW(d.Window(), WM_CLOSE, 0, 0);  // the close box's message
                                 else
                                   d.Cancel();
                               });
    EXPECT_EQ(closed.failures, "");
    EXPECT_EQ(again.page.applied, 0);
  }
}

}  // namespace
