// The virtual-mailbox dialog opened from the Device tab of the colour sample printer's
// printer-properties sheet, as a user opens it: a double click on the hard disk in the
// installed-options list of a model variant whose hard disk holds virtual mailboxes. (The
// monochrome sample has no hard disk to offer the dialog.)
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "VmbFixture.h"
#include "optiondialogs/vmb/VMBDlg2.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "win/commctrl.h"

namespace {

using namespace vmbtest;

constexpr int kOptionTree = 1214;
constexpr int kHardDiskItem = 4;  // the colour sample's options: trays 3 and 4, finisher, mailbox unit, hard disk

// The flag words A, B and C of the colour sample's model record and the two after them, as its
// model file holds them.
std::string FlagWords(uint32_t a) {
  const uint32_t words[] = {a, 0x04100000, 0x80900000, 0, 0};
  std::string bytes;
  for (uint32_t w : words)
    for (int k = 0; k < 4; ++k) bytes += static_cast<char>((w >> (8 * k)) & 0xFF);
  return bytes;
}
constexpr uint32_t kSampleFlagsA = 0x0000090D;

POINT ItemLabel(HWND page, HWND tree, int index) {
  auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  for (int i = 0; i < index && item; ++i)
    item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
  RECT r{};
  std::memcpy(&r, &item, sizeof item);
  SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
  POINT p{r.left + 6, (r.top + r.bottom) / 2};
  MapWindowPoints(tree, page, &p, 1);
  return p;
}

class VmbDeviceTab : public VmbTest {};

TEST_F(VmbDeviceTab, TheHardDiskOpensTheVirtualMailboxDialog) {
  const std::string machine = testmachine::Make(testmachine::SamplePrinters());
  ASSERT_EQ(testmachine::EditModelBytes(machine, testmachine::kColour, FlagWords(kSampleFlagsA),
                                        FlagWords(kSampleFlagsA | modelrec::ModelBit::VirtualMailboxes.mask)),
            "");
  {
    Printer p(testmachine::kColour);
    p.Store({{u"Desk", "2"}});
    SetupData* s = p.pd.GetSetupData();
    WriteField(s, SetupField::InstalledOptions, uint32_t{1u << kHardDiskItem});
    WriteField(s, SetupField::PdlId, PdlLanguage::PclXl);
    WriteField(s, SetupField::Flags, ReadField(s, SetupField::Flags) | SetupFlag::StorageDevice.mask);
    ASSERT_TRUE(p.pd.SaveSetupData());
  }
  sheetdriver::SheetRequest request;
  request.printer = testmachine::kColour;
  request.kind = sheetdriver::SheetKind::Device;
  bool opened = false;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(1));
    d.OnNextDialog([&](sheetdriver::Driver& dialog) {
      opened = true;
      EXPECT_EQ(dialog.Title(), u"Hard Disk Boxes");
      EXPECT_EQ(dialog.Text(CVMBDlg2::kName), u"Desk");
      dialog.Click(CVMBDlg2::kAdd);
      dialog.Ok();
    });
    sheetdriver::Driver page(d.CurrentPageWindow());
    HWND tree = d.Control(kOptionTree);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(page.DoubleClick(ItemLabel(d.CurrentPageWindow(), tree, kHardDiskItem)));
    EXPECT_EQ(page.Failures(), "");
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(r.failures, "");
  EXPECT_TRUE(opened);
  // The dialog's OK stores the list at once, whatever the sheet does after.
  Printer after(testmachine::kColour, 0x0409, false);
  EXPECT_EQ(after.Stored(), (List{{u"Desk", "2"}, {u"Mailbox_1", "1"}}));
  EXPECT_EQ(after.Stamp(), (mailboxlist::Stamp{kDate, kTime}));
}

}  // namespace
