// The Device tab's option list and buttons on the printer-properties sheet of both sample
// printers, driven as a user drives them: options ticked and cleared in the tree are stored
// after OK (nothing after Cancel) with the device flags and the directory service's duplex
// value; an installed finisher changes what the printing-preferences sheet offers and what a
// printed job carries; each button opens its dialog over the tab.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "PclXLReader.h"
#include "PrintHost.h"
#include "SampleDocument.h"
#include "DeviceSheetSupport.h"
#include "platform/settings.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "win/commctrl.h"
#include "win/compstui.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/registry.h"
#include "win/spooler.h"
#include "zotest.h"

namespace {

constexpr int kTree = 1214, kUserSettings = 1339, kBinReassign = 1340, kFormAssign = 1418, kAdministrator = 1417;
// The Finishing tab's staple box.
constexpr int kStaple = 1258;
// The sample printers' options in their tree's order.
enum MonoOption { kDuplexUnit = 0, kTray2 = 1 };
enum ColourOption { kTray3 = 0, kTray4 = 1, kFinisher = 2, kMailbox = 3, kHardDisk = 4 };

std::string Name(const char16_t* printer) {
  const std::u16string n = printer;
  return std::string(n.begin(), n.end());
}

// The tree's items in their order.
std::vector<HTREEITEM> Items(HWND tree) {
  std::vector<HTREEITEM> items;
  for (auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item;
       item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))))
    items.push_back(item);
  return items;
}

// A click on the check box (state picture) of the tree's item, as a user's mouse makes it.
void Tick(sheetdriver::Driver& d, int index) {
  HWND tree = d.Control(kTree);
  const std::vector<HTREEITEM> items = Items(tree);
  ASSERT_LT(static_cast<size_t>(index), items.size());
  RECT r{};
  std::memcpy(&r, &items[static_cast<size_t>(index)], sizeof(HTREEITEM));
  ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
  POINT p{r.left - 8, (r.top + r.bottom) / 2};
  MapWindowPoints(tree, d.Window(), &p, 1);
  EXPECT_TRUE(d.Drag(p, p));
}

// The state picture of each item (1 off, 2 on, 3 blocked, 4 unavailable, 5 fixed).
std::vector<int> States(sheetdriver::Driver& d) {
  HWND tree = d.Control(kTree);
  std::vector<int> states;
  for (HTREEITEM item : Items(tree)) {
    TVITEMW tv{};
    tv.mask = TVIF_STATE | TVIF_HANDLE;
    tv.hItem = item;
    tv.stateMask = TVIS_STATEIMAGEMASK;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    states.push_back(static_cast<int>((tv.state & TVIS_STATEIMAGEMASK) >> 12));
  }
  return states;
}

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

using devicesheet::Store;
using devicesheet::Stored;

class DeviceSheetOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    testmachine::Make(testmachine::SamplePrinters());
    platform::SetUserLangId(0x409);
  }
  // Nothing installed, the printer language given; the user's own document settings go.
  static void Plain(const char16_t* printer, uint8_t pdl) {
    Store(printer, [&](SetupData* s) {
      WriteField(s, SetupField::InstalledOptions, 0u);
      WriteField(s, SetupField::PdlId, pdl);
      WriteField(s, SetupField::Flags,
                 ReadField(s, SetupField::Flags) & ~(SetupFlag::DeviceFlag.mask | SetupFlag::StorageDevice.mask));
    });
    HANDLE h = nullptr;
    std::u16string name = printer;
    ASSERT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
    PRINTER_INFO_9W none{nullptr};
    EXPECT_TRUE(SetPrinterW(h, 9, reinterpret_cast<LPBYTE>(&none), 0));
    ClosePrinter(h);
  }
  static sheetdriver::SheetRequest Request(const char16_t* printer, bool device) {
    sheetdriver::SheetRequest request;
    request.printer = printer;
    if (device) request.kind = sheetdriver::SheetKind::Device;
    return request;
  }
  // The device sheet open on the Device page; closed with OK unless the function closed it.
  static sheetdriver::SheetOutcome OnDevicePage(const char16_t* printer,
                                                const std::function<void(sheetdriver::Driver&)>& user) {
    return sheetdriver::OpenSheet(Request(printer, true), [&](sheetdriver::Driver& d) {
      // The printing system's General page comes first, in the user's language.
      ASSERT_TRUE(d.Page(1));
      user(d);
      if (d.Open()) d.Ok();
    });
  }
  // The directory service's duplex value of the printer: its one byte, or -1 when absent.
  static int DuplexSupported(const char16_t* printer) {
    const std::string key = "SYSTEM\\currentcontrolset\\control\\print\\printers\\" + Name(printer) + "\\DsDriver";
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return -1;
    BYTE value = 0;
    DWORD size = sizeof value, type = 0;
    const LONG rc = RegQueryValueExA(h, "printDuplexSupported", nullptr, &type, &value, &size);
    RegCloseKey(h);
    return rc == ERROR_SUCCESS && type == REG_BINARY && size == 1 ? value : -1;
  }
};

// Ticks on the tree as a user makes them, on both printers: the states each click leaves, and
// after OK the installed-option word and the device flags of what is installed; after Cancel
// the stored setup data and the duplex value are what they were.
TEST_F(DeviceSheetOptions, TickedOptionsAreStoredAfterOkAndNothingAfterCancel) {
  struct Row {
    const char* what;
    const char16_t* printer;
    std::vector<int> opened;  // the states the page opens with
    std::vector<int> ticks;
    std::vector<int> states;  // after the ticks
    uint32_t installed;
    bool duplexFlag, storageFlag;
  } rows[] = {
      {"the mono printer's duplex unit", testmachine::kMono, {1, 1}, {kDuplexUnit}, {2, 1}, 0x1, true, false},
      {"its duplex unit and tray 2, then the duplex unit cleared", testmachine::kMono, {1, 1}, {kDuplexUnit, kTray2, kDuplexUnit},
       {1, 2}, 0x2, false, false},
      {"tray 4 needs tray 3: a click on it first does nothing", testmachine::kColour, {1, 4, 1, 4, 1}, {kTray4, kTray3, kTray4},
       {2, 2, 1, 4, 1}, 0x3, false, false},
      {"the finisher, the mailbox it allows, and the hard disk", testmachine::kColour, {1, 4, 1, 4, 1}, {kFinisher, kMailbox, kHardDisk},
       {1, 4, 2, 2, 2}, 0x1C, false, true},
  };
  for (const Row& row : rows) {
    for (bool ok : {true, false}) {
      SCOPED_TRACE(std::string(row.what) + (ok ? ", OK" : ", Cancel"));
      Plain(row.printer, PdlLanguage::PclXl);
      const std::vector<uint8_t> before = Stored(row.printer);
      const int duplexBefore = DuplexSupported(row.printer);
      std::vector<int> opened, states;
      const sheetdriver::SheetOutcome r = OnDevicePage(row.printer, [&](sheetdriver::Driver& d) {
        opened = States(d);
        for (int tick : row.ticks) Tick(d, tick);
        states = States(d);
        if (!ok) d.Cancel();
      });
      ASSERT_EQ(r.why, "");
      EXPECT_EQ(r.failures, "");
      EXPECT_EQ(opened, row.opened);
      EXPECT_EQ(states, row.states);
      const std::vector<uint8_t> after = Stored(row.printer);
      if (!ok) {
        EXPECT_EQ(after, before);
        // The directory service hears again what the stored setup data says; a printer
        // without a duplex unit option never tells it anything.
        EXPECT_EQ(DuplexSupported(row.printer), row.printer == testmachine::kMono ? 0 : duplexBefore);
        continue;
      }
      EXPECT_EQ(ReadField(after.data(), SetupField::InstalledOptions), row.installed);
      EXPECT_EQ((ReadField(after.data(), SetupField::Flags) & SetupFlag::DeviceFlag.mask) != 0, row.duplexFlag);
      EXPECT_EQ((ReadField(after.data(), SetupField::Flags) & SetupFlag::StorageDevice.mask) != 0, row.storageFlag);
      if (row.printer == testmachine::kMono) {
        EXPECT_EQ(DuplexSupported(row.printer), row.duplexFlag ? 1 : 0);
      }
    }
  }
}

// The colour printer's finisher ticked on the Device tab: the printing-preferences sheet then
// offers stapling, and a job stapled there carries the staple command; cleared again, the
// staple box cannot be used and the job carries none.
TEST_F(DeviceSheetOptions, AFinisherInstalledOnTheDeviceTabOffersStaplingInTheJob) {
  const char16_t* printer = testmachine::kColour;
  for (bool installed : {true, false}) {
    SCOPED_TRACE(installed ? "finisher installed" : "finisher cleared");
    Plain(printer, PdlLanguage::PclXl);
    if (!installed)
      Store(printer, [](SetupData* s) { WriteField(s, SetupField::InstalledOptions, uint32_t{1u << kFinisher}); });
    sheetdriver::SheetOutcome r = OnDevicePage(printer, [&](sheetdriver::Driver& d) { Tick(d, kFinisher); });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(ReadField(Stored(printer).data(), SetupField::InstalledOptions), installed ? 1u << kFinisher : 0u);
    bool offered = false;
    r = sheetdriver::OpenSheet(Request(printer, false), [&](sheetdriver::Driver& d) {
      if (d.Page(u"Finishing") && d.Enabled(kStaple)) {
        offered = true;
        d.Click(kStaple);
      }
      d.Ok();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(offered, installed);
    printhost::PrintOptions options;
    options.printer = printer;
    const printhost::PrintResult printed = printhost::PrintDocument(
        [](const GDIINFO& gi, ULONG) { return printhost::BarDocument(gi, u"Stapled"); },
        options);
    EXPECT_EQ(printed.pages, 1u);
    pxlread::Job read;
    ASSERT_EQ(pxlread::ReadJob(LastJob("C:\\out\\C750MF.prn"), &read), "");
    EXPECT_EQ(read.before.find("STPL") != std::string::npos, installed) << read.before;
  }
}

// Each button of the tab opens its dialog over the sheet (the dialog's caption); the
// administrator button, with no administrator password set, the administrator settings.
TEST_F(DeviceSheetOptions, TheButtonsOpenTheirDialogs) {
  struct Row {
    int button;
    const char16_t* caption;  // null: no dialog
  } rows[] = {{kUserSettings, u"User Settings"},
              {kBinReassign, u"Bin Reassignment"},
              {kFormAssign, u"Form to Tray Assignment"},
              {kAdministrator, u"Administrator Settings"}};
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(Name(printer) + " button " + std::to_string(row.button));
      std::u16string seen;
      bool opened = false;
      const sheetdriver::SheetOutcome r = OnDevicePage(printer, [&](sheetdriver::Driver& d) {
        d.OnNextDialog([&](sheetdriver::Driver& dialog) {
          opened = true;
          seen = dialog.Title();
          dialog.Cancel();
        });
        EXPECT_TRUE(d.Click(row.button));
        d.Cancel();
      });
      ASSERT_EQ(r.why, "");
      EXPECT_EQ(opened, row.caption != nullptr);
      if (row.caption) {
        EXPECT_EQ(seen, row.caption);
      }
    }
  }
}

// The tab with every option of each printer installed, in English and in Hebrew (the pictures
// with none installed are the tab's own).
TEST_F(DeviceSheetOptions, PicturesWithEveryOptionInstalled) {
  struct Row {
    const char16_t* printer;
    uint32_t installed;
    LANGID language;
    const char* picture;
  } rows[] = {{testmachine::kMono, 0x3, 0x409, "device-mono-all.png"},
              {testmachine::kColour, 0x1F, 0x409, "device-colour-all.png"},
              {testmachine::kColour, 0x1F, 0x40D, "device-colour-all-he.png"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.picture);
    Plain(row.printer, PdlLanguage::PclXl);
    Store(row.printer, [&](SetupData* s) { WriteField(s, SetupField::InstalledOptions, row.installed); });
    platform::SetUserLangId(row.language);
    std::string compared = "not compared";
    const sheetdriver::SheetOutcome r = OnDevicePage(row.printer, [&](sheetdriver::Driver& d) {
      compared = zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture);
      d.Cancel();
    });
    platform::SetUserLangId(0x409);
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(compared, "");
  }
}

}  // namespace
