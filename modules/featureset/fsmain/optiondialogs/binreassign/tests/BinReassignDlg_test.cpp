// The bin reassignment dialog opened by its own code, as the Device tab opens it (on its stack,
// DoModal with the tab's window, settings record and collection), on both sample printers and
// driven through the sheet driver: the rows and options it opens with from the stored values,
// the number field's rules, what OK stores ("BinReassign", the setup data's flags, the settings
// record) and that Cancel stores nothing, the layout each model's options get, its pictures in
// both directions, and a job printed from a reassigned bin.
//
// Model variants are the sample records edited in memory: flag word A (+190) and C (+198) bits,
// and input-bin records' codes and names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "BaseDlgFixture.h"
#include "PclXLReader.h"
#include "PjlLineChecker.h"
#include "PrintHost.h"
#include "SampleDocument.h"
#include "StoredSettings.h"
#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/binreassign/BinReassignDlg.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterValuesLayout.h"
#include "printerdata/ResourceStrings.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "win/dialog.h"
#include "win/spooler.h"
#include "win/system.h"
#include "zotest.h"

namespace {

using Dlg = CBinReassignDlg;
namespace MB = modelrec::ModelBit;
namespace SB = SettingsBit;

constexpr uint32_t kFaceUp = SetupFlag::FaceUpReverseOff.mask, kMono = SetupFlag::MonochromeDevice.mask,
                   kFaceDown = SetupFlag::FaceDownReverseOff.mask, kCollate = SetupFlag::AppCollateIgnored.mask,
                   kNetwork = SetupFlag::NetworkPortDuplex.mask, kCombine = SetupFlag::MediaTypeSources.mask,
                   kActive = SetupFlag::BinReassignment.mask;
// Every bit the dialog owns, cleared before each case sets its own.
constexpr uint32_t kDialogBits = kActive | kFaceUp | kMono | kFaceDown | kCollate | kNetwork | kCombine;
// The sample models' input bins: codes in the model's order.
const std::vector<uint16_t> kMonoCodes = {7, 4, 257, 258};
const std::vector<uint16_t> kColourCodes = {7, 4, 257, 258, 259, 260};

// A printer data whose language, port and "BinReassign" writes the test chooses and counts.
class BinPrinterData : public DialogPrinterData {
 public:
  bool GetPrinterInfo(uint32_t level, void* buffer, uint32_t size, uint32_t* needed) override {
    if (level != 2 || !port) return DialogPrinterData::GetPrinterInfo(level, buffer, size, needed);
    const uint32_t bytes = static_cast<uint32_t>(sizeof(PRINTER_INFO_2W) + (port->size() + 1) * sizeof(char16_t));
    if (needed) *needed = bytes;
    if (!buffer || size < bytes) return false;
    std::memset(buffer, 0, bytes);
    auto* text = reinterpret_cast<char16_t*>(static_cast<BYTE*>(buffer) + sizeof(PRINTER_INFO_2W));
    std::copy(port->begin(), port->end(), text);
    static_cast<PRINTER_INFO_2W*>(buffer)->pPortName = text;
    return true;
  }
  bool SetPrinterDataValue(const char* name, uint32_t type, const void* data, uint32_t size) override {
    if (std::string(name) == "BinReassign") {
      ++tableWrites;
      if (failTableWrites) return false;
    }
    return DialogPrinterData::SetPrinterDataValue(name, type, data, size);
  }
  std::optional<std::u16string> port;
  bool failTableWrites = false;
  int tableWrites = 0;
};

using Table = std::vector<Dlg::Entry>;

std::vector<BYTE> Bytes(const Table& table) {
  std::vector<BYTE> bytes(table.size() * binreassign::kEntrySize);
  for (size_t i = 0; i < table.size(); ++i) {
    WriteField(bytes.data() + i * binreassign::kEntrySize, binreassign::Position, table[i].position);
    WriteField(bytes.data() + i * binreassign::kEntrySize, binreassign::Bin, static_cast<int16_t>(table[i].number));
  }
  return bytes;
}

// The model's own table with some numbers replaced: {position, number} pairs.
Table ModelTable(const std::vector<uint16_t>& codes, std::vector<std::pair<uint16_t, uint16_t>> changes = {}) {
  Table table;
  for (size_t i = 0; i < codes.size(); ++i) table.push_back({static_cast<uint16_t>(i), codes[i]});
  for (const auto& [position, number] : changes) table[position].number = number;
  return table;
}

struct Printer {
  explicit Printer(const char16_t* printerName, uint16_t language = 0x0409) : name(printerName) {
    pd.uiLanguage = language;
    EXPECT_TRUE(pd.Initialize(nullptr, printerName, kEnvironmentX64, true, true, nullptr));
    WCHAR text[8];
    pd.LoadString(915, text, 8, nullptr, false);  // the resource module, as the sheet has it loaded
    collection.SetPrinterData(&pd);
    SetBits(kDialogBits, false);
    Store(std::nullopt);
  }
  DriverSettingsFields* S() { return reinterpret_cast<DriverSettingsFields*>(&record); }
  uint32_t Flags() { return ReadField(pd.GetSetupData(), SetupField::Flags); }
  void SetBits(uint32_t mask, bool on) {
    WriteField(pd.GetSetupData(), SetupField::Flags, on ? Flags() | mask : Flags() & ~mask);
  }
  void Model(FieldBit<uint32_t> bit, bool on) {
    ModelRecord* model = pd.GetModelInfo();
    const uint32_t v = ReadField(model, bit.field);
    WriteField(model, bit.field, on ? v | bit.mask : v & ~bit.mask);
  }
  uint8_t* Bin(int i) {
    return reinterpret_cast<uint8_t*>(
        const_cast<ModelCapabilityRecord*>(pd.FindCapability(modelrec::kCatInputBin, static_cast<uint16_t>(i))));
  }
  void Store(const std::optional<Table>& table) {
    const std::vector<BYTE> bytes = table ? Bytes(*table) : std::vector<BYTE>{};
    ASSERT_TRUE(pd.CPrinterData::SetPrinterDataValue("BinReassign", REG_BINARY, bytes.data(),
                                                      static_cast<uint32_t>(bytes.size())));
  }
  void StoreRaw(const std::vector<BYTE>& bytes) {
    ASSERT_TRUE(pd.CPrinterData::SetPrinterDataValue("BinReassign", REG_BINARY, bytes.data(),
                                                      static_cast<uint32_t>(bytes.size())));
  }
  std::vector<BYTE> Stored() {
    uint32_t size = 0;
    pd.GetPrinterDataValue("BinReassign", nullptr, &size);
    std::vector<BYTE> bytes(size);
    if (size) {
      EXPECT_TRUE(pd.GetPrinterDataValue("BinReassign", bytes.data(), &size));
    }
    return bytes;
  }
  // Runs the dialog as the tab does; user acts on it once it shows.
  INT_PTR Run(const std::function<void(sheetdriver::Driver&)>& user) {
    INT_PTR answer = -2;
    Dlg dialog;
    const sheetdriver::DialogOutcome run =
        sheetdriver::RunDialog([&] { answer = dialog.DoModal(nullptr, &record, &collection); }, user);
    EXPECT_EQ(run.failures, "");
    return answer;
  }

  const char16_t* name;
  BinPrinterData pd;
  CCtrlSetCollectionBase collection;
  DriverSettingsRecord record = {};
};

std::vector<std::u16string> Rows(sheetdriver::Driver& d) {
  std::vector<std::u16string> rows;
  HWND list = d.Control(Dlg::kList);
  const LRESULT n = list ? SendMessageW(list, LB_GETCOUNT, 0, 0) : 0;
  for (LRESULT i = 0; i < n; ++i) {
    std::u16string text(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)), u'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    rows.push_back(text);
  }
  return rows;
}

// The rows without their alignment tabs, joined: "Tray 1:<257>; ...".
std::string Plain(const std::vector<std::u16string>& rows) {
  std::string all;
  for (std::u16string row : rows) {
    row.erase(std::remove(row.begin(), row.end(), u'\t'), row.end());
    all += platform::Utf16ToUtf8(row) + "; ";
  }
  return all;
}

std::string PlainModel(const std::vector<std::string>& names, const std::vector<uint16_t>& numbers) {
  std::string all;
  for (size_t i = 0; i < names.size(); ++i) all += names[i] + ":<" + std::to_string(numbers[i]) + ">; ";
  return all;
}

const std::vector<std::string> kMonoNames = {"Auto Select", "Manual Feed", "Tray 1", "Tray 2"};
const std::vector<std::string> kColourNames = {"Auto Select", "Bypass Tray", "Tray 1", "Tray 2", "Tray 3", "Tray 4"};

std::string Narrow(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

class BinReassignDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitLibraryCacheLock();
    machine_ = testmachine::Make(testmachine::SamplePrinters());
  }
  static void TearDownTestSuite() { DeleteLibraryCacheLock(); }
  void SetUp() override { platform::ClearMessageBoxLog(); }
  static std::string machine_;
};
std::string BinReassignDialog::machine_;

// What the dialog opens with on each sample printer: a row a bin in the model's order, named by
// its record with its number (the stored table's while it is in force and readable, else the
// model's), the first row selected with its number in the field, Set disabled, and the option
// boxes from the setup data's bits (each sample: reverse order and combined sources offered, no
// monochrome switch, no port-dependent duplex).
TEST_F(BinReassignDialog, OpensWithTheStoredNumbersAndOptions) {
  struct Row {
    const char* name;
    const char16_t* printer;
    uint32_t bits;
    std::optional<std::vector<BYTE>> stored;
    std::string rows;
    bool active;
    int faceUp, collate, combine;
  };
  const std::vector<uint16_t> monoChanged = {7, 4, 300, 258};
  const Row rows[] = {
      {"mono, nothing stored", testmachine::kMono, 0, std::nullopt, PlainModel(kMonoNames, kMonoCodes), false,
       BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED},
      {"mono, a stored table in force and the options on", testmachine::kMono, kActive | kFaceUp | kCollate | kCombine,
       Bytes(ModelTable(kMonoCodes, {{2, 300}})), PlainModel(kMonoNames, monoChanged), true, BST_CHECKED, BST_CHECKED,
       BST_CHECKED},
      {"a stored table not in force", testmachine::kMono, kCollate, Bytes(ModelTable(kMonoCodes, {{2, 300}})),
       PlainModel(kMonoNames, kMonoCodes), false, BST_UNCHECKED, BST_CHECKED, BST_UNCHECKED},
      {"a table equal to the model's opens as inactive", testmachine::kMono, kActive, Bytes(ModelTable(kMonoCodes)),
       PlainModel(kMonoNames, kMonoCodes), false, BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED},
      {"a table of three entries for four bins is none", testmachine::kMono, kActive,
       Bytes(ModelTable({7, 4, 300})), PlainModel(kMonoNames, kMonoCodes), false, BST_UNCHECKED, BST_UNCHECKED,
       BST_UNCHECKED},
      {"a table one byte short is none", testmachine::kMono, kActive,
       [] {
         std::vector<BYTE> b = Bytes(ModelTable(kMonoCodes, {{2, 300}}));
         b.pop_back();
         return b;
       }(),
       PlainModel(kMonoNames, kMonoCodes), false, BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED},
      {"an empty value is none", testmachine::kMono, kActive, std::vector<BYTE>{}, PlainModel(kMonoNames, kMonoCodes),
       false, BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED},
      {"colour, nothing stored", testmachine::kColour, kFaceDown, std::nullopt, PlainModel(kColourNames, kColourCodes),
       false, BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED},
      {"colour, six numbers of its own", testmachine::kColour, kActive | kFaceUp,
       Bytes(ModelTable(kColourCodes, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}})),
       PlainModel(kColourNames, {1, 2, 3, 4, 5, 6}), true, BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Printer p(row.printer);
    if (row.stored) p.StoreRaw(*row.stored);
    p.SetBits(row.bits, true);
    bool active = false;
    const INT_PTR answer = p.Run([&](sheetdriver::Driver& d) {
      EXPECT_EQ(Narrow(d.Title()), "Bin Reassignment");
      EXPECT_EQ(Plain(Rows(d)), row.rows);
      HWND list = d.Control(Dlg::kList);
      for (LRESULT i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i)
        EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0), i) << "the row's bin position";
      EXPECT_EQ(d.Selection(Dlg::kList), 0);
      const size_t open = row.rows.find('<');
      EXPECT_EQ(Narrow(d.Text(Dlg::kNumber)), row.rows.substr(open + 1, row.rows.find('>') - open - 1));
      EXPECT_FALSE(d.Enabled(Dlg::kSet));
      EXPECT_EQ(d.Checked(Dlg::kFaceUpReverseOff), row.faceUp);
      EXPECT_EQ(d.Checked(Dlg::kIgnoreCollation), row.collate);
      EXPECT_EQ(d.Checked(Dlg::kCombineSources), row.combine);
      for (int id : {Dlg::kFaceUpReverseOff, Dlg::kIgnoreCollation, Dlg::kCombineSources}) EXPECT_TRUE(d.Visible(id)) << id;
      for (int id : {Dlg::kMonochrome, Dlg::kFaceDownReverseOff, Dlg::kNetworkDuplex}) {
        EXPECT_FALSE(IsWindowVisible(d.Control(id))) << id;
        EXPECT_FALSE(d.Enabled(id)) << id;
      }
      d.Cancel();
    });
    (void)active;
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(p.Flags() & kDialogBits, row.bits) << "Cancel stores nothing";
    EXPECT_EQ(p.pd.tableWrites, 0);
  }
}

// The number field of the selected bin (Tray 1 of the monochrome sample, 257): what it keeps of
// what is typed, and whether Set is offered.
TEST_F(BinReassignDialog, TheNumberFieldOffersSetOnlyForAFreeNumber) {
  struct Row {
    std::u16string typed;
    std::u16string shown;
    bool set;
  } rows[] = {
      {u"300", u"300", true},
      {u"0", u"0", true},
      {u"65535", u"65535", true},
      {u"70000", u"65535", true},       // above the largest number: the largest, also in the field
      {u"1234567", u"65535", true},     // six characters at most: 123456, then the largest
      {u"257", u"257", false},          // the selected bin's own number
      {u"7", u"7", false},              // Auto Select's
      {u"258", u"258", false},          // Tray 2's
      {u"12a", u"12a", false},          // no number
      {u"-5", u"-5", false},
      {u" 12", u" 12", false},
      {u"\b", u"", false},  // emptied
  };
  Printer p(testmachine::kMono);
  p.Run([&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Select(Dlg::kList, 2));
    ASSERT_EQ(Narrow(d.Text(Dlg::kNumber)), "257");
    for (const Row& row : rows) {
      SCOPED_TRACE(Narrow(row.typed));
      d.Type(Dlg::kNumber, row.typed);
      EXPECT_EQ(d.Text(Dlg::kNumber), row.shown);
      EXPECT_EQ(d.Enabled(Dlg::kSet), row.set);
    }
    d.Cancel();
  });
}

// Set, Reset and OK on the monochrome sample, then the stored value and bit 8: Set gives the
// selected bin the typed number in its own row, OK gives it the typed number too, a number Set
// freed may be taken by another bin, Reset brings the model's numbers back and OK then stores
// nothing, Cancel stores nothing.
TEST_F(BinReassignDialog, WhatOkStoresOfTheNumbers) {
  struct Row {
    const char* name;
    std::function<void(sheetdriver::Driver&)> act;
    bool ok;
    std::string rows;  // the list before the dialog closes
    std::optional<Table> stored;
    bool active;
  };
  const auto set = [](int row, const std::u16string& number) {
    return [=](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Select(Dlg::kList, row));
      d.Type(Dlg::kNumber, number);
      ASSERT_TRUE(d.Enabled(Dlg::kSet));
      d.Click(Dlg::kSet);
      EXPECT_EQ(d.Selection(Dlg::kList), row) << "the row keeps its place and stays selected";
      EXPECT_FALSE(d.Enabled(Dlg::kSet));
      EXPECT_EQ(GetFocus(), d.Control(Dlg::kList));
    };
  };
  const Row rows[] = {
      {"Set, then OK", set(2, u"300"), true, PlainModel(kMonoNames, {7, 4, 300, 258}),
       ModelTable(kMonoCodes, {{2, 300}}), true},
      {"Set, then Cancel", set(2, u"300"), false, PlainModel(kMonoNames, {7, 4, 300, 258}), std::nullopt, false},
      {"a number typed and OK without Set",
       [](sheetdriver::Driver& d) {
         d.Select(Dlg::kList, 3);
         d.Type(Dlg::kNumber, u"1000");
       },
       true, PlainModel(kMonoNames, kMonoCodes), ModelTable(kMonoCodes, {{3, 1000}}), true},
      {"a number freed by Set goes to another bin",
       [&](sheetdriver::Driver& d) {
         set(2, u"300")(d);
         set(3, u"257")(d);
         set(0, u"258")(d);
       },
       true, PlainModel(kMonoNames, {258, 4, 300, 257}), ModelTable(kMonoCodes, {{0, 258}, {2, 300}, {3, 257}}), true},
      {"Reset after Set brings the model's numbers back",
       [&](sheetdriver::Driver& d) {
         set(1, u"9")(d);
         d.Click(Dlg::kReset);
         EXPECT_EQ(d.Selection(Dlg::kList), 0);
         EXPECT_EQ(Narrow(d.Text(Dlg::kNumber)), "7");
       },
       true, PlainModel(kMonoNames, kMonoCodes), std::nullopt, false},
      {"the model's numbers typed back", [&](sheetdriver::Driver& d) {
         set(1, u"9")(d);
         set(1, u"4")(d);
       },
       true, PlainModel(kMonoNames, kMonoCodes), std::nullopt, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Printer p(testmachine::kMono);
    const INT_PTR answer = p.Run([&](sheetdriver::Driver& d) {
      row.act(d);
      EXPECT_EQ(Plain(Rows(d)), row.rows);
      if (row.ok)
        d.Ok();
      else
        d.Cancel();
    });
    EXPECT_EQ(answer, row.ok ? 1 : 0);
    EXPECT_EQ(p.Stored(), row.stored ? Bytes(*row.stored) : std::vector<BYTE>{});
    EXPECT_EQ((p.Flags() & kActive) != 0, row.active);
    EXPECT_EQ(p.pd.tableWrites, row.stored ? 1 : 0) << "the model's numbers are never written";
  }
}

// A stored table in force opened and closed with OK: a table of numbers of its own is kept in
// force (and written again); one equal to the model's is taken out of force and left as stored.
TEST_F(BinReassignDialog, OkKeepsOrEndsAStoredTable) {
  struct Row {
    const char* name;
    Table table;
    bool active;
    int writes;
  } rows[] = {
      {"numbers of its own", ModelTable(kMonoCodes, {{1, 20}}), true, 1},
      {"the model's numbers", ModelTable(kMonoCodes), false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Printer p(testmachine::kMono);
    p.Store(row.table);
    p.SetBits(kActive, true);
    EXPECT_EQ(p.Run([](sheetdriver::Driver& d) { d.Ok(); }), 1);
    EXPECT_EQ((p.Flags() & kActive) != 0, row.active);
    EXPECT_EQ(p.pd.tableWrites, row.writes);
    EXPECT_EQ(p.Stored(), Bytes(row.table)) << "the stored value stays as it was";
  }
}

// OK refuses a typed number another bin has and a text that is no number: the user is told,
// the focus goes to the field and the dialog stays open; the selected bin's own number is
// accepted.
TEST_F(BinReassignDialog, OkRefusesATakenNumberAndANonNumber) {
  struct Row {
    std::u16string typed;
    std::string message;  // empty: OK closes the dialog
  } rows[] = {
      {u"7", "Another bin already has this number. Type a number no other bin has."},
      {u"258", "Another bin already has this number. Type a number no other bin has."},
      {u"x1", "Type a bin number from 0 to 65535."},
      {u"\b", "Type a bin number from 0 to 65535."},  // emptied
      {u"257", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Narrow(row.typed));
    platform::ClearMessageBoxLog();
    Printer p(testmachine::kMono);
    bool open = false;
    const INT_PTR answer = p.Run([&](sheetdriver::Driver& d) {
      d.Select(Dlg::kList, 2);
      d.Type(Dlg::kNumber, row.typed);
      d.Ok();
      open = d.Open();
      if (open) {
        EXPECT_EQ(GetFocus(), d.Control(Dlg::kNumber));
        EXPECT_EQ(Plain(Rows(d)), PlainModel(kMonoNames, kMonoCodes)) << "no bin took the number";
        d.Cancel();
      }
    });
    const std::vector<platform::MessageBoxRecord> boxes = platform::MessageBoxLog();
    EXPECT_EQ(open, !row.message.empty());
    ASSERT_EQ(boxes.size(), row.message.empty() ? 0u : 1u);
    if (!boxes.empty()) {
      EXPECT_EQ(Narrow(boxes[0].text), row.message);
      EXPECT_EQ(Narrow(boxes[0].caption), "Bin Reassignment");
    }
    EXPECT_EQ(answer, row.message.empty() ? 1 : 0);
    EXPECT_EQ(p.Stored(), std::vector<BYTE>{});
    EXPECT_EQ(p.Flags() & kActive, 0u);
  }
}

// A table that cannot be written leaves bit 8 as it was: the bins keep the numbers the
// printer's readers find, and the options are stored all the same.
TEST_F(BinReassignDialog, AFailedWriteLeavesTheTableOutOfForce) {
  Printer p(testmachine::kMono);
  p.pd.failTableWrites = true;
  const INT_PTR answer = p.Run([](sheetdriver::Driver& d) {
    d.Select(Dlg::kList, 2);
    d.Type(Dlg::kNumber, u"300");
    d.Click(Dlg::kSet);
    d.Click(Dlg::kIgnoreCollation);
    d.Ok();
  });
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(p.pd.tableWrites, 1);
  EXPECT_EQ(p.Flags() & kActive, 0u);
  EXPECT_EQ(p.Flags() & kCollate, kCollate);
}

// The options a model offers, acted on and closed with OK or Cancel: the setup data's bits after
// (only those of the mask; the others as the row stored them), and the settings record.
TEST_F(BinReassignDialog, WhatOkStoresOfTheOptions) {
  struct Row {
    const char* name;
    const char16_t* printer;
    std::function<void(Printer&)> model;  // the variant; null: the sample as it is
    uint32_t bits;                         // stored before
    std::vector<int> clicks;
    bool ok;
    uint32_t after;  // all of kDialogBits after
  };
  const auto monochromeSwitch = [](Printer& p) { p.Model(MB::MonochromeDeviceRule, true); };
  const auto portDuplex = [](const char16_t* port) {
    return [port](Printer& p) {
      p.Model(MB::DuplexByPort, true);
      p.pd.port = port;
    };
  };
  const Row rows[] = {
      {"each offered box flips its bit", testmachine::kMono, nullptr, kFaceDown,
       {Dlg::kFaceUpReverseOff, Dlg::kIgnoreCollation, Dlg::kCombineSources}, true,
       kFaceUp | kFaceDown | kCollate | kCombine},
      {"a box clicked twice", testmachine::kMono, nullptr, kCollate, {Dlg::kIgnoreCollation, Dlg::kIgnoreCollation},
       true, kCollate},
      {"Cancel stores nothing", testmachine::kMono, nullptr, kFaceUp, {Dlg::kFaceUpReverseOff, Dlg::kCombineSources},
       false, kFaceUp},
      {"Reset: face-up and face-down reverse off and on, collation on, the rest off", testmachine::kMono, nullptr,
       kFaceUp | kCombine | kNetwork, {Dlg::kReset}, true, kFaceDown | kCollate},
      {"without the option the combined sources are cleared at once, also for Cancel", testmachine::kMono,
       [](Printer& p) { p.Model(MB::MediaTypesOffered, false); }, kCombine | kCollate, {}, false, kCollate},
      {"without reverse-order options their bits stay through Reset and OK", testmachine::kMono,
       [](Printer& p) { p.Model(MB::NoReverseOrderOptions, true); }, kFaceUp, {Dlg::kReset}, true, kFaceUp | kCollate},
      {"the colour sample keeps the monochrome bit it cannot offer", testmachine::kColour, nullptr, kMono,
       {Dlg::kIgnoreCollation}, true, kMono | kCollate},
      {"a colour model with the switch stores it", testmachine::kColour, monochromeSwitch, 0, {Dlg::kMonochrome}, true,
       kMono},
      {"and takes it off", testmachine::kColour, monochromeSwitch, kMono, {Dlg::kMonochrome}, true, 0},
      {"duplex on a network port", testmachine::kMono, portDuplex(u"Net"), 0, {Dlg::kNetworkDuplex}, true, kNetwork},
      {"without a port-dependent duplex the network bit stays", testmachine::kMono, nullptr, kNetwork, {}, true,
       kNetwork},
      {"a duplex job with a cover forces face-down reverse off",
       testmachine::kMono,
       [](Printer& p) {
         p.Model(MB::DuplexUnitWhenInstalled, true);
         p.SetBits(SetupFlag::DeviceFlag.mask, true);
         p.S()->DuplexFlags = static_cast<uint16_t>(SB::DuplexOn.mask | SB::DuplexApplies.mask);
         p.S()->CoverFlags = SB::CoverOn.mask;
       },
       0, {}, true, kFaceDown},
      {"the same job without the duplex unit installed", testmachine::kMono,
       [](Printer& p) {
         p.Model(MB::DuplexUnitWhenInstalled, true);
         p.S()->DuplexFlags = static_cast<uint16_t>(SB::DuplexOn.mask | SB::DuplexApplies.mask);
         p.S()->CoverFlags = SB::CoverOn.mask;
       },
       0, {}, true, 0},
      {"a booklet job forces it", testmachine::kMono,
       [](Printer& p) {
         p.Model(MB::DuplexUnitWhenInstalled, true);
         p.SetBits(SetupFlag::DeviceFlag.mask, true);
         p.S()->DuplexFlags = SB::DuplexApplies.mask;
         p.S()->BookletFlags = static_cast<uint16_t>(SB::BookletOn.mask | SB::BookletAvailable.mask);
       },
       0, {}, true, kFaceDown},
      {"a device duplex job on a port-dependent model forces it", testmachine::kMono,
       [](Printer& p) {
         p.Model(MB::DuplexByPort, true);
         p.pd.port = u"LPT1:";
         p.S()->DuplexFlags = static_cast<uint16_t>(SB::ManualDuplex.mask | SB::DuplexApplies.mask);
       },
       0, {}, true, kFaceDown},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Printer p(row.printer);
    if (row.model) row.model(p);
    p.SetBits(row.bits, true);
    const INT_PTR answer = p.Run([&](sheetdriver::Driver& d) {
      for (int id : row.clicks) EXPECT_TRUE(d.Click(id)) << id;
      if (row.ok)
        d.Ok();
      else
        d.Cancel();
    });
    EXPECT_EQ(answer, row.ok ? 1 : 0);
    EXPECT_EQ(p.Flags() & kDialogBits, row.after);
  }
}

// On a face-up tray, inserted pages need the driver's reverse order: OK with face-up reverse
// order switched off drops them (their option and printed side with them); kept on, they stay.
TEST_F(BinReassignDialog, FaceUpReverseOffDropsPageInserts) {
  constexpr uint32_t kInserts = SB::PageInsertsOn.mask | SB::PageInsertOption1.mask | SB::PageInsertPrinted.mask;
  for (bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reverse order kept" : "reverse order off");
    Printer p(testmachine::kMono);
    p.SetBits(kFaceUp, true);
    p.S()->SettingFlags = SB::FaceUpDelivery.mask;
    p.S()->PageInsertFlags = kInserts | (5u << SB::InsertPagesFirstShift);
    p.Run([&](sheetdriver::Driver& d) {
      EXPECT_EQ(d.Checked(Dlg::kFaceUpReverseOff), BST_CHECKED);
      if (reverse) d.Click(Dlg::kFaceUpReverseOff);
      d.Ok();
    });
    EXPECT_EQ((p.Flags() & kFaceUp) != 0, !reverse);
    EXPECT_EQ(p.S()->PageInsertFlags & kInserts, reverse ? 0u : kInserts);
    EXPECT_EQ(p.S()->PageInsertFlags >> SB::InsertPagesFirstShift, 5u) << "the insert pages stay";
  }
}

// The network-duplex box on a model whose duplex depends on the port: disabled on a local port
// (a fixed local name, the machine's ports described as local), enabled on any other.
TEST_F(BinReassignDialog, TheNetworkDuplexBoxFollowsThePort) {
  ASSERT_EQ(zotest::RunZoadmin(machine_, {"add-port", "Net", "tcp", "192.0.2.1"}).code, 0);
  ASSERT_EQ(zotest::RunZoadmin(machine_, {"add-port", "Copy", "file", "C:\\copy.prn"}).code, 0);
  struct Row {
    std::u16string port;
    bool local;
  } rows[] = {
      {u"LPT1:", true}, {u"COM4:", true}, {u"FILE:", true}, {u"Copy", true},  // a file port: "Local Port"
      {u"lpt1:", false},                                                      // names are compared exactly
      {u"Net", false},  {u"Nowhere", false}, {u"LPT1:,LPT2:", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Narrow(row.port));
    EXPECT_EQ(Dlg::IsLocalPortName(row.port), row.local);
    Printer p(testmachine::kMono);
    p.Model(MB::DuplexByPort, true);
    p.pd.port = row.port;
    p.SetBits(kNetwork, true);
    p.Run([&](sheetdriver::Driver& d) {
      EXPECT_TRUE(d.Visible(Dlg::kNetworkDuplex));
      EXPECT_EQ(d.Checked(Dlg::kNetworkDuplex), BST_CHECKED);
      EXPECT_EQ(d.Enabled(Dlg::kNetworkDuplex), !row.local);
      d.Cancel();
    });
  }
}

// The options' layout by what the model offers: the boxes shown stand one a row without gaps,
// in the template's order, the buttons as far below the last as in every other layout, and the
// dialog ends as far below them.
TEST_F(BinReassignDialog, TheShownOptionsCloseTheirGaps) {
  struct Row {
    const char* name;
    const char16_t* printer;
    bool noReverse, monoSwitch, portDuplex;
    std::vector<int> shown;
  };
  const Row rows[] = {
      {"the samples", testmachine::kMono, false, false, false,
       {Dlg::kFaceUpReverseOff, Dlg::kIgnoreCollation, Dlg::kCombineSources}},
      {"a monochrome switch", testmachine::kColour, false, true, false,
       {Dlg::kFaceUpReverseOff, Dlg::kMonochrome, Dlg::kIgnoreCollation, Dlg::kCombineSources}},
      {"a monochrome switch, no reverse order", testmachine::kColour, true, true, false,
       {Dlg::kMonochrome, Dlg::kIgnoreCollation, Dlg::kCombineSources}},
      {"no reverse order", testmachine::kMono, true, false, false, {Dlg::kIgnoreCollation, Dlg::kCombineSources}},
      {"a port-dependent duplex", testmachine::kMono, false, false, true,
       {Dlg::kFaceUpReverseOff, Dlg::kIgnoreCollation, Dlg::kCombineSources, Dlg::kNetworkDuplex}},
      {"everything", testmachine::kColour, false, true, true,
       {Dlg::kFaceUpReverseOff, Dlg::kMonochrome, Dlg::kIgnoreCollation, Dlg::kCombineSources, Dlg::kNetworkDuplex}},
  };
  const int boxes[] = {Dlg::kFaceUpReverseOff, Dlg::kFaceDownReverseOff, Dlg::kMonochrome, Dlg::kIgnoreCollation,
                       Dlg::kCombineSources,   Dlg::kNetworkDuplex};
  std::optional<int> margin, gap;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Printer p(row.printer);
    p.Model(MB::NoReverseOrderOptions, row.noReverse);
    p.Model(MB::MonochromeDeviceRule, row.monoSwitch);
    p.Model(MB::DuplexByPort, row.portDuplex);
    p.pd.port = u"Net";
    p.Run([&](sheetdriver::Driver& d) {
      const auto top = [&](int id) {
        RECT r{};
        GetWindowRect(d.Control(id), &r);
        return static_cast<int>(r.top);
      };
      std::vector<int> shown;
      for (int id : boxes)
        if (IsWindowVisible(d.Control(id))) shown.push_back(id);
      std::sort(shown.begin(), shown.end(), [&](int a, int b) { return top(a) < top(b); });
      ASSERT_EQ(shown, row.shown);
      // The rows are 12 dialog units apart (19 or 20 pixels by rounding); the network-duplex
      // box and the buttons 16.
      const bool network = shown.back() == Dlg::kNetworkDuplex;
      const size_t rows = network ? shown.size() - 1 : shown.size();
      const int pitch = top(shown[1]) - top(shown[0]);
      ASSERT_GT(pitch, 10);
      for (size_t i = 1; i < rows; ++i) EXPECT_NEAR(top(shown[i]) - top(shown[i - 1]), pitch, 1) << shown[i];
      if (!gap) gap = top(Dlg::kReset) - top(shown.back());
      EXPECT_NEAR(top(Dlg::kReset) - top(shown.back()), *gap, 1) << "the buttons below the last box";
      if (network) {
        EXPECT_NEAR(top(Dlg::kNetworkDuplex) - top(shown[rows - 1]), *gap, 1);
      }
      EXPECT_EQ(top(IDOK), top(Dlg::kReset));
      EXPECT_EQ(top(IDCANCEL), top(Dlg::kReset));
      RECT client{}, reset{};
      GetClientRect(d.Window(), &client);
      BaseDlg::GetDlgItemClientRect(Dlg::kReset, &reset, d.Window());
      if (!margin) margin = client.bottom - reset.bottom;
      EXPECT_EQ(client.bottom - reset.bottom, *margin) << "the dialog's height follows the buttons";
      d.Cancel();
    });
  }
}

// On a model whose duplex unit takes the bin of code 14, that bin is not listed while the unit
// is installed; a Reset with no number changed leaves the list, one over changed numbers lists
// every bin again.
TEST_F(BinReassignDialog, TheDuplexUnitsBinIsLeftOutWhileInstalled) {
  struct Row {
    const char* name;
    bool hides, installed;
    std::string rows, afterReset;
  };
  const std::string all = "Auto Select:<7>; Manual Feed:<14>; Tray 1:<257>; Tray 2:<258>; ";
  const Row rows[] = {
      {"installed", true, true, "Auto Select:<7>; Tray 1:<257>; Tray 2:<258>; ", all},
      {"not installed", true, false, all, all},
      {"a model whose unit takes no bin", false, true, all, all},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Printer p(testmachine::kMono);
    WriteField(p.Bin(1), modelrec::InputBin::Value, uint16_t{14});
    p.Model(MB::Bin14HiddenWithDuplex, row.hides);
    p.SetBits(SetupFlag::DeviceFlag.mask, row.installed);
    p.Run([&](sheetdriver::Driver& d) {
      EXPECT_EQ(Plain(Rows(d)), row.rows);
      d.Click(Dlg::kReset);
      EXPECT_EQ(Plain(Rows(d)), row.rows) << "Reset with no number changed leaves the list";
      d.Select(Dlg::kList, 1);
      d.Type(Dlg::kNumber, u"500");
      d.Click(Dlg::kSet);
      d.Click(Dlg::kReset);
      EXPECT_EQ(Plain(Rows(d)), row.afterReset);
      d.Cancel();
    });
  }
}

// The row texts: the optional feeders (codes 264-266) have the suffix after their names, the
// large-capacity feeder (267) its own name; the alignment tabs between the colon and the number
// follow the user-interface language (the fixed counts of the languages that have them).
TEST_F(BinReassignDialog, RowTextsNameTheBinAndAlignItsNumber) {
  struct Row {
    const char* name;
    uint16_t language;
    uint16_t nameId;  // Tray 1's name string; 0: its own
    uint16_t code;    // Tray 1's code; 0: its own
    std::string plain;
    int tabs;  // after the colon and its tab; -1: measured
  };
  const Row rows[] = {
      {"an optional feeder", 0x0409, 0, 264, "Tray 1 (Option):<264>", -1},
      {"another", 0x0409, 0, 266, "Tray 1 (Option):<266>", -1},
      {"the large-capacity feeder", 0x0409, 0, 267, "Large Capacity Feeder:<267>", -1},
      {"Hebrew, name 320", 0x040D, 320, 0, "", 3},
      {"Hebrew, name 329", 0x040D, 329, 0, "", 5},
      {"Hebrew, another name", 0x040D, 0, 0, "", 4},
      {"Arabic, an optional feeder", 0x0401, 0, 265, "", 2},
      {"Arabic, name 330", 0x0401, 330, 0, "", 3},
      {"Arabic, another name", 0x0401, 0, 0, "", 4},
      {"Korean, name 327", 0x0412, 327, 0, "", 2},
      {"Korean, name 321", 0x0412, 321, 0, "", 3},
      {"Korean, an optional feeder", 0x0412, 321, 264, "", 1},
      {"Simplified Chinese, name 331", kLanguageSimplifiedChinese, 331, 0, "", 4},
      {"Traditional Chinese, name 338", kLanguageTraditionalChinese, 338, 0, "", 4},
      {"Simplified Chinese, name 338", kLanguageSimplifiedChinese, 338, 0, "", 3},
      {"Simplified Chinese, an optional feeder", kLanguageSimplifiedChinese, 331, 266, "", 2},
      {"Bulgarian, name 329", 0x0402, 329, 0, "", 2},
      {"Bulgarian, another name", 0x0402, 0, 0, "", 3},
      {"Japanese, name 336 of an optional feeder", 0x0411, 336, 265, "", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Printer p(testmachine::kMono, row.language);
    if (row.nameId) WriteField(p.Bin(2), modelrec::InputBin::StringId, row.nameId);
    if (row.code) WriteField(p.Bin(2), modelrec::InputBin::Value, row.code);
    p.Run([&](sheetdriver::Driver& d) {
      const std::vector<std::u16string> texts = Rows(d);
      ASSERT_EQ(texts.size(), 4u);
      const std::u16string& text = texts[2];
      if (!row.plain.empty()) {
        EXPECT_EQ(Plain({text}), row.plain + "; ");
      }
      const size_t colon = text.find(u":\t");
      ASSERT_NE(colon, std::u16string::npos) << Narrow(text);
      const size_t number = text.find(u'<');
      const int tabs = static_cast<int>(std::count(text.begin() + static_cast<long>(colon) + 2,
                                                   text.begin() + static_cast<long>(number), u'\t'));
      EXPECT_EQ(static_cast<size_t>(tabs), number - colon - 2) << "only tabs between the colon and the number";
      if (row.tabs >= 0)
        EXPECT_EQ(tabs, row.tabs);
      else
        EXPECT_LE(tabs, 4);
      d.Cancel();
    });
  }
}

// The template follows the user-interface language: the setup data's override when it is on,
// else the printer data's; Arabic, Hebrew and Farsi take the right-to-left form.
TEST_F(BinReassignDialog, TheTemplateFollowsTheUserInterfaceLanguage) {
  struct Row {
    const char* name;
    uint16_t language;
    std::optional<uint16_t> override;
    bool rightToLeft;
  } rows[] = {
      {"English", 0x0409, std::nullopt, false},
      {"Hebrew", 0x040D, std::nullopt, true},
      {"Farsi", 0x0429, std::nullopt, true},
      {"English with an Arabic override", 0x0409, 0x0401, true},
      {"Arabic with a German override", 0x0401, 0x0407, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Printer p(testmachine::kMono, row.language);
    if (row.override) {
      WriteField(p.pd.GetSetupData(), SetupField::LanguageOverrideOn, uint8_t{1});
      WriteField(p.pd.GetSetupData(), SetupField::LanguageOverride, uint32_t{*row.override});
    }
    Dlg dialog;
    bool mirrored = false;
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { (void)dialog.DoModal(nullptr, &p.record, &p.collection); },
        [&](sheetdriver::Driver& d) {
          mirrored = (GetWindowLongW(d.Window(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
          d.Cancel();
        });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(dialog.UiLanguage(), row.override.value_or(row.language));
    EXPECT_EQ(mirrored, row.rightToLeft);
  }
}

// Help and the re-layout go to the resource module with the dialog's help number 601: F1 on a
// control, a right click on it, and the re-layout as the dialog opens.
TEST_F(BinReassignDialog, HelpAndReLayoutTakeTheDialogsNumber) {
  std::mutex lock;
  std::vector<std::string> calls;
  platform::SetDebugOutputSink([&](const std::string& line) {
    std::lock_guard<std::mutex> g(lock);
    if (line.rfind("VZRcQX64: ", 0) == 0) calls.push_back(line.substr(10));
  });
  Printer p(testmachine::kMono);
  HWND window = nullptr, box = nullptr;
  p.Run([&](sheetdriver::Driver& d) {
    window = d.Window();
    box = d.Control(Dlg::kIgnoreCollation);
    d.Click(Dlg::kIgnoreCollation);
    d.Press(sheetdriver::Key::F1);
    d.RightClick(Dlg::kIgnoreCollation);
    d.Cancel();
  });
  platform::SetDebugOutputSink(nullptr);
  const auto hex = [](const void* h) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", h);
    return std::string(text);
  };
  EXPECT_EQ(calls, (std::vector<std::string>{
                       "ReLayOutDlg_Controls window " + hex(window) + " dialog 601 with collection",
                       "CallBigHelp item " + hex(box) + " context 601 control 1806 with collection",
                       "CallSmallHelp window " + hex(box) + " help 601 with collection",
                   }));
}

// The widths some user-interface languages change, against the English dialog: Reset wider in
// Dutch and Lithuanian, the list label narrower in Hungarian and Thai (on a system of another
// language) and wider in Japanese and Korean, the dialog narrower and the two template lines
// wider in Swedish. (The stand-in's tables fall back to the English texts for these languages,
// so only the rule changes the widths.)
TEST_F(BinReassignDialog, SomeLanguagesWidenOrNarrowControls) {
  const auto widths = [](uint16_t language) {
    Printer p(testmachine::kMono, language);
    std::vector<int> w;
    p.Run([&](sheetdriver::Driver& d) {
      for (int id : {Dlg::kReset, Dlg::kListLabel, Dlg::kFrameA, Dlg::kFrameB}) {
        RECT r{};
        GetWindowRect(d.Control(id), &r);
        w.push_back(static_cast<int>(r.right - r.left));
      }
      RECT client{};
      GetClientRect(d.Window(), &client);
      w.push_back(static_cast<int>(client.right));
      d.Cancel();
    });
    return w;
  };
  ASSERT_NE(GetSystemDefaultLangID(), 0x0411);
  ASSERT_NE(GetSystemDefaultLangID(), 0x0412);
  ASSERT_NE(GetSystemDefaultLangID(), 0x041E);
  const std::vector<int> english = widths(0x0409);
  struct Row {
    const char* name;
    uint16_t language;
    std::vector<int> delta;  // Reset, list label, line 1031, line 1032, the dialog
  } rows[] = {
      {"Dutch", 0x0413, {30, 0, 0, 0, 0}},       {"Lithuanian", 0x0427, {75, 0, 0, 0, 0}},
      {"Hungarian", 0x040E, {0, -10, 5, 5, 0}},  {"Japanese", 0x0411, {0, 40, 0, 0, 0}},
      {"Korean", 0x0412, {0, 40, 0, 0, 0}},      {"Swedish", 0x041D, {0, 0, 5, 5, -5}},
      {"Thai", 0x041E, {0, -25, 0, 0, 0}},       {"German", 0x0407, {0, 0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<int> w = widths(row.language);
    ASSERT_EQ(w.size(), english.size());
    for (size_t i = 0; i < w.size(); ++i) EXPECT_EQ(w[i] - english[i], row.delta[i]) << "width " << i;
  }
}

// The dialog as a user sees it: on both samples in English with a reassigned bin selected, and
// in Hebrew, right to left.
TEST_F(BinReassignDialog, Pictures) {
  struct Row {
    const char16_t* printer;
    uint16_t language;
    const char* file;
  } rows[] = {{testmachine::kMono, 0x0409, "binreassign-mono.png"},
              {testmachine::kColour, 0x0409, "binreassign-colour.png"},
              {testmachine::kMono, 0x040D, "binreassign-mono-rtl.png"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    Printer p(row.printer, row.language);
    p.Store(ModelTable(row.printer == testmachine::kMono ? kMonoCodes : kColourCodes, {{2, 300}}));
    p.SetBits(kActive | kCollate, true);
    p.Run([&](sheetdriver::Driver& d) {
      d.Select(Dlg::kList, 2);
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.file), "");
      d.Cancel();
    });
  }
}

// A bin reassigned in the dialog is the bin a job printed with its number takes: Tray 1 of the
// monochrome sample given number 300, the setup data stored as the device sheet stores it, a
// PCL XL job whose DEVMODE asks for source 300 feeds from Tray 1 (its PCL XL source 4); with
// the table out of force the same source is no bin of the model.
TEST_F(BinReassignDialog, AReassignedBinReachesThePrintedJob) {
  {
    Printer p(testmachine::kMono);
    ASSERT_EQ(p.Run([](sheetdriver::Driver& d) {
      d.Select(Dlg::kList, 2);
      d.Type(Dlg::kNumber, u"300");
      d.Click(Dlg::kSet);
      d.Ok();
    }),
              1);
    ASSERT_NE(p.Flags() & kActive, 0u);
    ASSERT_TRUE(p.pd.SaveSetupData());
  }
  ASSERT_EQ(zotest::RunZoadmin(machine_, {"set-option", "M420DN", "language", "pclxl"}).code, 0);
  const auto sources = [&](bool inForce) {
    storedsettings::Store(testmachine::kMono, [&](DEVMODEW* dm, DriverSettingsFields*, SetupData* setup) {
      WriteField(setup, SetupField::PdlId, PdlLanguage::PclXl);
      const uint32_t flags = ReadField(setup, SetupField::Flags);
      WriteField(setup, SetupField::Flags, inForce ? flags | kActive : flags & ~kActive);
      dm->dmDefaultSource = 300;
      dm->dmFields |= DM_DEFAULTSOURCE;
    });
    printhost::PrintOptions options;
    options.printer = testmachine::kMono;
    const printhost::PrintResult printed =
        printhost::PrintDocument([](const GDIINFO& gi, ULONG) { return printhost::LetterDocument(gi, 1); }, options);
    EXPECT_EQ(printed.pages, 1u);
    const std::string job = zotest::ReadHostFile(machine_ + "/root/out/M420DN.prn");
    pxlread::Job read;
    EXPECT_EQ(pxlread::ReadJob(job, &read), "");
    EXPECT_EQ(pdltest::CheckPjlLines(read.before), "") << read.before;
    std::vector<double> found;
    for (const pxlread::Operator& op : read.ops) {
      if (std::string(pxlread::OperatorName(op.code) ? pxlread::OperatorName(op.code) : "") != "BeginPage") continue;
      for (const pxlread::Attribute& a : op.attributes)
        if (pxlread::AttributeName(a.id) && std::string(pxlread::AttributeName(a.id)) == "MediaSource")
          found.push_back(a.value.At(0));
    }
    return found;
  };
  EXPECT_EQ(sources(true), std::vector<double>{4}) << "Tray 1";
  const std::vector<double> without = sources(false);
  ASSERT_EQ(without.size(), 1u);
  EXPECT_NE(without[0], 4) << "out of force, number 300 is not Tray 1";
}

}  // namespace
