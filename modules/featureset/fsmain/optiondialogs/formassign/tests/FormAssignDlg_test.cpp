// The form-to-tray dialog opened as the Device tab opens it (on its stack, DoModal with the
// tab's window, settings record and collection) on both sample printers, driven through the
// sheet driver as a user would: the trays shown by the installed options, the forms each tray
// offers, custom sizes by name and by fit, what OK stores in "JwFormToTray" and what Cancel
// leaves, what it does when the printer's data cannot be had, the frame's departures and its
// pictures in English and Hebrew.
//
// The stored entries are built and read here by hand from the value's description: {u16 bin
// item, u16 form index} little-endian, form 0 no form, 1 to P model paper + 1, P + 1 + k the
// custom size at k in name order.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BaseDlgFixture.h"
#include "fsmain/DriverSettingsLayout.h"
#include "optiondialogs/formassign/FormAssignDlg.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "win/commctrl.h"
#include "win/spooler.h"
#include "zotest.h"

namespace {

using D = CFormAssignDlg;
using Entries = std::vector<std::pair<uint16_t, uint16_t>>;  // {bin item, form}
constexpr char kValue[] = "JwFormToTray";

// The sample printers' bin items (capability order) and model paper counts.
// M420DN: Auto 0, Manual Feed 1, Tray 1 2, Tray 2 3 (Tray 2 installed with option bit 1);
// papers Letter, Legal, Executive, A4, A5, B5, A6, Envelope #10, DL, C5, Monarch.
constexpr uint16_t kMonoPapers = 11;
// C750MF: Auto 0, Bypass 1, Tray 1 2, Tray 2 3, Tray 3 4 (option bit 0), Tray 4 5 (option bit
// 1); papers Letter, Legal, Executive, Ledger, A3, A4, A5, B4, B5, A6, Envelope #10, DL, C5.
constexpr uint16_t kColourPapers = 13;

// A narrow custom paper entry as the list's description has it: the name in 32 bytes, zero
// after it, then width, length, unit (0 thousandths of an inch, 2 tenths of a millimetre) and
// the selected flag, u32 each.
std::vector<uint8_t> NarrowBytes(const std::string& name, uint32_t width, uint32_t length, uint32_t unit,
                                 uint32_t selected) {
  std::vector<uint8_t> out(name.begin(), name.end());
  out.resize(32, 0);
  for (uint32_t v : {width, length, unit, selected})
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return out;
}

std::vector<uint8_t> Bytes(const Entries& entries) {
  std::vector<uint8_t> out;
  for (auto [bin, form] : entries)
    for (uint16_t v : {bin, form}) {
      out.push_back(static_cast<uint8_t>(v & 0xFF));
      out.push_back(static_cast<uint8_t>(v >> 8));
    }
  return out;
}
Entries FromBytes(const std::vector<uint8_t>& bytes) {
  Entries out;
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4)
    out.push_back({static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8),
                   static_cast<uint16_t>(bytes[at + 2] | bytes[at + 3] << 8)});
  return out;
}

// The printer data of a sample printer whose input-bin records, paper count and writes a test
// may change.
class TrayPrinterData : public DialogPrinterData {
 public:
  ModelCapabilityRecord* FindCapability(uint16_t category, uint16_t item) override {
    ModelCapabilityRecord* record = DialogPrinterData::FindCapability(category, item);
    if (!record || category != modelrec::kCatInputBin || !patchBin) return record;
    std::vector<uint8_t>& copy = patched[item];
    copy.assign(reinterpret_cast<uint8_t*>(record), reinterpret_cast<uint8_t*>(record) + record->dwLength);
    patchBin(item, copy.data());
    return reinterpret_cast<ModelCapabilityRecord*>(copy.data());
  }
  int CountCapabilities(uint16_t category) override {
    if (category == modelrec::kCatInputBin && noBins) return 0;
    if (category == modelrec::kCatPaper && noPapers) return 0;
    return DialogPrinterData::CountCapabilities(category);
  }
  bool SetPrinterDataValue(const char* name, uint32_t type, const void* data, uint32_t size) override {
    if (refuseAssignments && std::strcmp(name, kValue) == 0) return false;
    return DialogPrinterData::SetPrinterDataValue(name, type, data, size);
  }
  std::function<void(uint16_t item, uint8_t* record)> patchBin;
  std::map<uint16_t, std::vector<uint8_t>> patched;
  bool noBins = false, noPapers = false, refuseAssignments = false;
};

class FormAssign : public BaseDialog {
 public:
  void SetUp() override {
    BaseDialog::SetUp();
    Use(testmachine::kMono);
  }
  void TearDown() override {
    platform::SetUserLangId(0x409);
    platform::SetAnsiCodePage(0);
    BaseDialog::TearDown();
  }
  // The printer the dialog opens on, as the Device tab has it: its settings record, nothing
  // installed, no assignments and no custom sizes stored.
  void Use(const char16_t* printer) {
    data = std::make_unique<TrayPrinterData>();
    ASSERT_TRUE(data->Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    WCHAR text[8];
    data->LoadString(kBlackString, text, 8, nullptr, false);
    collection.SetPrinterData(data.get());
    std::memcpy(&record, data->GetDriverSettings(), sizeof record);
    printerName = printer;
    Install(0);
    StoreCustom({});
    Forget();
    ASSERT_FALSE(Stored().has_value());
  }
  void Install(uint32_t options) { WriteField(data->GetSetupData(), SetupField::InstalledOptions, options); }
  void Forget(const char16_t* value = u"JwFormToTray") {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(printerName.c_str()), &printer, &access));
    const DWORD status = DeletePrinterDataW(printer, const_cast<LPWSTR>(value));
    EXPECT_TRUE(status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) << status;
    ClosePrinter(printer);
  }
  void Store(const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(data->SetPrinterDataValue(kValue, REG_BINARY, bytes.data(), static_cast<uint32_t>(bytes.size())));
  }
  std::optional<std::vector<uint8_t>> Stored() {
    uint32_t size = 0;
    if (!data->GetPrinterDataValue(kValue, nullptr, &size) && size == 0) return std::nullopt;
    std::vector<uint8_t> bytes(size);
    if (size && !data->GetPrinterDataValue(kValue, bytes.data(), &size)) return std::nullopt;
    return bytes;
  }
  // Narrow custom sizes stored as the custom paper size dialog writes them, and the settings
  // record's mark that the printer has a list.
  void StoreCustom(const std::vector<std::vector<uint8_t>>& entries, bool marked = true) {
    std::vector<uint8_t> bytes;
    for (const auto& e : entries) bytes.insert(bytes.end(), e.begin(), e.end());
    const auto count = static_cast<uint32_t>(entries.size());
    ASSERT_TRUE(data->SetPrinterDataValue("JwCPSCount", REG_DWORD, &count, sizeof count));
    ASSERT_TRUE(data->SetPrinterDataValue("JwCPSData", REG_BINARY, bytes.data(), static_cast<uint32_t>(bytes.size())));
    Mark(marked && count > 0);
  }
  void Mark(bool on) {
    auto* s = reinterpret_cast<DriverSettingsFields*>(&record);
    s->CustomPaper[0].flags = on ? s->CustomPaper[0].flags | SettingsBit::CustomPaperListExists
                                 : s->CustomPaper[0].flags & ~SettingsBit::CustomPaperListExists;
  }

  // Opens the dialog as the tab does and runs the user's actions; the dialog's answer.
  INT_PTR Run(D& dialog, const std::function<void(sheetdriver::Driver&)>& user) {
    INT_PTR answer = -2;
    const sheetdriver::DialogOutcome run =
        sheetdriver::RunDialog([&] { answer = dialog.DoModal(nullptr, &record, &collection); }, user);
    EXPECT_TRUE(run.shown);
    EXPECT_EQ(run.failures, "");
    return answer;
  }
  INT_PTR Run(const std::function<void(sheetdriver::Driver&)>& user) {
    D dialog;
    return Run(dialog, user);
  }

  static std::vector<HTREEITEM> TrayItems(sheetdriver::Driver& d) {
    std::vector<HTREEITEM> items;
    HWND tree = d.Control(D::kTrayTree);
    for (auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item;
         item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))))
      items.push_back(item);
    return items;
  }
  static std::vector<std::string> TrayTexts(sheetdriver::Driver& d) {
    std::vector<std::string> texts;
    for (HTREEITEM item : TrayItems(d)) {
      WCHAR text[260] = {};
      TVITEMW t{};
      t.mask = TVIF_TEXT;
      t.hItem = item;
      t.pszText = text;
      t.cchTextMax = 260;
      SendMessageW(d.Control(D::kTrayTree), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&t));
      texts.push_back(platform::Utf16ToUtf8(text));
    }
    return texts;
  }
  // A click on the label of the tray's tree item, as a user selects it.
  static void ClickTray(sheetdriver::Driver& d, size_t position) {
    const std::vector<HTREEITEM> items = TrayItems(d);
    ASSERT_LT(position, items.size());
    RECT r{};
    std::memcpy(&r, &items[position], sizeof(HTREEITEM));
    HWND tree = d.Control(D::kTrayTree);
    ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
    POINT at{r.left + 4, (r.top + r.bottom) / 2};
    ClientToScreen(tree, &at);
    ScreenToClient(d.Window(), &at);
    ASSERT_TRUE(d.Drag(at, at));
  }
  // The form list: each item's text and item data.
  static std::vector<std::pair<std::string, LRESULT>> Forms(sheetdriver::Driver& d) {
    std::vector<std::pair<std::string, LRESULT>> forms;
    HWND list = d.Control(D::kFormList);
    for (LRESULT i = 0, n = SendMessageW(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
      WCHAR text[260] = {};
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      forms.push_back({platform::Utf16ToUtf8(text), SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)});
    }
    return forms;
  }

  std::unique_ptr<TrayPrinterData> data;
  std::u16string printerName;
};

// The trays the tree shows with their stored forms, and what OK without a change stores: one
// entry per tray in capability order, trays not installed keeping their stored forms, entries
// of bins the model lacks dropped.
TEST_F(FormAssign, TheTraysShownAndTheirStoredForms) {
  struct Row {
    const char* what;
    const char16_t* printer;
    uint32_t installed;
    std::optional<std::vector<uint8_t>> stored;
    std::vector<std::string> tree;
    Entries afterOk;
  };
  const Row rows[] = {
      {"mono, nothing stored, Tray 2 not installed", testmachine::kMono, 0, std::nullopt,
       {"Manual Feed: <None>", "Tray 1: <None>"}, {{1, 0}, {2, 0}, {3, 0}}},
      {"mono, Tray 2 installed, entries out of order and one of a bin the model lacks", testmachine::kMono, 2,
       Bytes({{3, 4}, {9, 2}, {2, 1}, {1, 0}}), {"Manual Feed: <None>", "Tray 1: <Letter>", "Tray 2: <A4>"},
       {{1, 0}, {2, 1}, {3, 4}}},
      {"mono, the first entry of a bin counts", testmachine::kMono, 0, Bytes({{2, 3}, {2, 5}}),
       {"Manual Feed: <None>", "Tray 1: <Executive>"}, {{1, 0}, {2, 3}, {3, 0}}},
      {"mono, a piece of an entry at the end is no entry", testmachine::kMono, 0,
       std::vector<uint8_t>{2, 0, 1, 0, 1, 0}, {"Manual Feed: <None>", "Tray 1: <Letter>"}, {{1, 0}, {2, 1}, {3, 0}}},
      {"mono, an empty value", testmachine::kMono, 0, std::vector<uint8_t>{}, {"Manual Feed: <None>", "Tray 1: <None>"},
       {{1, 0}, {2, 0}, {3, 0}}},
      {"colour, the feeders not installed", testmachine::kColour, 0, std::nullopt,
       {"Bypass Tray: <None>", "Tray 1: <None>", "Tray 2: <None>"}, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
      {"colour, every option installed", testmachine::kColour, 31, Bytes({{5, 6}, {4, 5}, {1, 8}}),
       {"Bypass Tray: <B4 (JIS)>", "Tray 1: <None>", "Tray 2: <None>", "Tray 3: <A3>", "Tray 4: <A4>"},
       {{1, 8}, {2, 0}, {3, 0}, {4, 5}, {5, 6}}},
      {"colour, Tray 4 alone: Tray 3 is not shown and keeps its form", testmachine::kColour, 2, Bytes({{4, 5}}),
       {"Bypass Tray: <None>", "Tray 1: <None>", "Tray 2: <None>", "Tray 4: <None>"},
       {{1, 0}, {2, 0}, {3, 0}, {4, 5}, {5, 0}}},
      {"colour, options no option state names take the first state's trays", testmachine::kColour, 64, std::nullopt,
       {"Bypass Tray: <None>", "Tray 1: <None>", "Tray 2: <None>"}, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Use(row.printer);
    Install(row.installed);
    if (row.stored) Store(*row.stored);
    std::vector<std::string> tree;
    bool listShown = true;
    EXPECT_EQ(Run([&](sheetdriver::Driver& d) {
                tree = TrayTexts(d);
                listShown = d.Visible(D::kFormList);
                d.Ok();
              }),
              1);
    EXPECT_EQ(tree, row.tree);
    EXPECT_FALSE(listShown) << "the form list waits for a tray";
    ASSERT_TRUE(Stored().has_value());
    EXPECT_EQ(FromBytes(*Stored()), row.afterOk);
    EXPECT_EQ(Stored()->size(), row.afterOk.size() * 4);
  }
}

// The forms a selected tray offers: no form, the model papers of the tray's paper mask, then,
// when the model and the tray take custom sizes, the printer's custom sizes that fit the tray
// in name order, numbered after the model papers by their place among all custom sizes; the
// tray's form selected.
TEST_F(FormAssign, TheFormsATrayOffers) {
  using FormList = std::vector<std::pair<std::string, LRESULT>>;
  // In name order: A (fits everywhere), b (8.5 x 11 in), "Banner" (too long for every tray but
  // the bypass), c.
  const std::vector<std::vector<uint8_t>> custom = {
      NarrowBytes("b", 8500, 11000, 0, 0), NarrowBytes("c", 2000, 2500, 2, 1), NarrowBytes("A", 2000, 2000, 2, 0),
      NarrowBytes("Banner", 2970, 9000, 2, 0)};
  constexpr LRESULT A = kColourPapers + 1, b = kColourPapers + 2, c = kColourPapers + 4;
  struct Row {
    const char* what;
    const char16_t* printer;
    uint32_t installed;
    Entries stored;
    size_t tray;  // tree position
    std::function<void(FormAssign*)> shape;
    FormList forms;
    int selected;
  };
  const auto withCustom = [&](FormAssign* t) { t->StoreCustom(custom); };
  const Row rows[] = {
      {"mono Tray 2: its four papers", testmachine::kMono, 2, {{3, 4}}, 2, nullptr,
       {{"None", 0}, {"Letter", 1}, {"Legal", 2}, {"A4", 4}, {"B5 (JIS)", 6}}, 3},
      {"mono Tray 1 holding a form it does not take: nothing selected", testmachine::kMono, 0, {{2, 7}}, 1, nullptr,
       {{"None", 0}, {"Letter", 1}, {"Legal", 2}, {"Executive", 3}, {"A4", 4}, {"A5", 5}, {"B5 (JIS)", 6}}, -1},
      {"a tray whose paper mask is 0 offers no form only", testmachine::kMono, 0, {}, 1,
       [](FormAssign* t) {
         t->data->patchBin = [](uint16_t item, uint8_t* bin) {
           if (item == 2) WriteField(bin, modelrec::InputBin::PaperMask, 0u);
         };
       },
       {{"None", 0}}, 0},
      {"mono Tray 1 takes no custom sizes", testmachine::kMono, 0, {}, 1, withCustom,
       {{"None", 0}, {"Letter", 1}, {"Legal", 2}, {"Executive", 3}, {"A4", 4}, {"A5", 5}, {"B5 (JIS)", 6}}, 0},
      {"colour Tray 1: the custom sizes that fit, by name", testmachine::kColour, 0, {{2, b}}, 1, withCustom,
       {{"None", 0}, {"Letter", 1}, {"Executive", 3}, {"A4", 6}, {"A5", 7}, {"B5 (JIS)", 9}, {"A", A}, {"b", b}, {"c", c}},
       7},
      {"colour bypass: every custom size fits", testmachine::kColour, 0, {{1, A + 2}}, 0, withCustom,
       {{"None", 0}, {"Letter", 1}, {"Legal", 2}, {"Executive", 3}, {"Ledger", 4}, {"A3", 5}, {"A4", 6}, {"A5", 7},
        {"B4 (JIS)", 8}, {"B5 (JIS)", 9}, {"A6", 10}, {"Envelope #10", 11}, {"Envelope DL", 12}, {"Envelope C5", 13},
        {"A", A}, {"b", b}, {"Banner", A + 2}, {"c", c}},
       16},
      {"custom sizes stored but the settings do not mark a list", testmachine::kColour, 0, {}, 1,
       [&](FormAssign* t) { t->StoreCustom(custom, false); },
       {{"None", 0}, {"Letter", 1}, {"Executive", 3}, {"A4", 6}, {"A5", 7}, {"B5 (JIS)", 9}}, 0},
      {"a model without custom sizes", testmachine::kColour, 0, {}, 1,
       [&](FormAssign* t) {
         t->StoreCustom(custom);
         auto* model = reinterpret_cast<uint8_t*>(t->data->GetModelInfo());
         WriteField(model, modelrec::Model::FlagsA,
                    ReadField(model, modelrec::Model::FlagsA) & ~modelrec::ModelBit::CustomPaperSizes.mask);
       },
       {{"None", 0}, {"Letter", 1}, {"Executive", 3}, {"A4", 6}, {"A5", 7}, {"B5 (JIS)", 9}}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Use(row.printer);
    Install(row.installed);
    if (!row.stored.empty()) Store(Bytes(row.stored));
    if (row.shape) row.shape(this);
    FormList forms;
    int selected = -2;
    Run([&](sheetdriver::Driver& d) {
      ClickTray(d, row.tray);
      EXPECT_TRUE(d.Visible(D::kFormList));
      forms = Forms(d);
      selected = d.Selection(D::kFormList);
      d.Cancel();
    });
    EXPECT_EQ(forms, row.forms);
    EXPECT_EQ(selected, row.selected);
  }
}

// The fit of a custom size to a tray's limits (tenths of a millimetre): as they are for a size
// in tenths of a millimetre (every unit but 0), each limit times 3.937 plus 0.5 for a size in
// thousandths of an inch, limits included.
TEST(FormAssignFit, ACustomSizeFitsATrayWithinItsLimits) {
  D::Tray tray;
  tray.minWidth = 787;
  tray.maxWidth = 2159;
  tray.minLength = 1473;
  tray.maxLength = 3556;
  struct Row {
    const char* what;
    uint32_t unit, width, length;
    bool fits;
  } rows[] = {
      {"8.5 x 11 in: 3098.9 <= 8500 <= 8500.5, 5799.7 <= 11000 <= 14000.5", 0, 8500, 11000, true},
      {"inch width at the converted maximum's whole part", 0, 8500, 14000, true},
      {"inch length past the converted maximum", 0, 8500, 14001, false},
      {"inch width below the converted minimum", 0, 3098, 11000, false},
      {"inch width at the converted minimum rounded up", 0, 3099, 11000, true},
      {"millimetres at both limits", 2, 787, 3556, true},
      {"millimetres one past the width", 2, 2160, 3000, false},
      {"millimetres one short of the length", 2, 1000, 1472, false},
      {"a unit other than 0 and 2 is millimetres", 1, 2159, 1473, true},
      {"the inch numbers taken as millimetres do not fit", 2, 8500, 11000, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    D::CustomForm size;
    size.unit = row.unit;
    size.width = row.width;
    size.length = row.length;
    EXPECT_EQ(D::CustomSizeFitsTray(size, tray), row.fits);
  }
}

// Choosing forms: the tray's text follows at once, the same form again repaints nothing, a
// custom size shows its name; OK stores the choices, Cancel and the close box store nothing.
TEST_F(FormAssign, ChoicesAreStoredAfterOkOnly) {
  enum End { kOk, kCancel, kCloseBox };
  struct Row {
    const char* what;
    std::vector<std::pair<size_t, std::string>> choices;  // {tray position, form text}
    End end;
    std::vector<std::string> treeAfter;
    int repaints;
    INT_PTR answer;
    std::optional<Entries> stored;
  };
  const Row rows[] = {
      {"Letter into Tray 1", {{1, "Letter"}}, kOk, {"Manual Feed: <None>", "Tray 1: <Letter>", "Tray 2: <B5 (JIS)>"},
       1, 1, Entries{{1, 0}, {2, 1}, {3, 6}}},
      {"the form the tray has already", {{2, "B5 (JIS)"}}, kOk,
       {"Manual Feed: <None>", "Tray 1: <None>", "Tray 2: <B5 (JIS)>"}, 0, 1, Entries{{1, 0}, {2, 0}, {3, 6}}},
      {"a custom size into the manual feed, named in the tree", {{0, "Tall"}}, kOk,
       {"Manual Feed: <Tall>", "Tray 1: <None>", "Tray 2: <B5 (JIS)>"}, 1, 1,
       Entries{{1, kMonoPapers + 1}, {2, 0}, {3, 6}}},
      {"no form again after a paper", {{2, "A4"}, {2, "None"}}, kOk,
       {"Manual Feed: <None>", "Tray 1: <None>", "Tray 2: <None>"}, 2, 1, Entries{{1, 0}, {2, 0}, {3, 0}}},
      {"Cancel", {{1, "Legal"}}, kCancel, {"Manual Feed: <None>", "Tray 1: <Legal>", "Tray 2: <B5 (JIS)>"}, 1, 0,
       std::nullopt},
      {"the close box", {{0, "Letter"}}, kCloseBox, {"Manual Feed: <Letter>", "Tray 1: <None>", "Tray 2: <B5 (JIS)>"},
       1, 0, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Use(testmachine::kMono);
    Install(2);
    StoreCustom({NarrowBytes("Wide", 2000, 1500, 2, 0), NarrowBytes("Tall", 1000, 3000, 2, 0)});
    D dialog;
    std::vector<std::string> tree;
    const INT_PTR answer = Run(dialog, [&](sheetdriver::Driver& d) {
      // Tray 2 holds B5, stored by a first run closed with OK.
      ClickTray(d, 2);
      ASSERT_TRUE(d.SelectText(D::kFormList, u"B5 (JIS)"));
      d.Ok();
    });
    ASSERT_EQ(answer, 1);
    const std::optional<std::vector<uint8_t>> before = Stored();
    D second;
    const INT_PTR secondAnswer = Run(second, [&](sheetdriver::Driver& d) {
      for (const auto& [tray, form] : row.choices) {
        ClickTray(d, tray);
        ASSERT_TRUE(d.SelectText(D::kFormList, platform::Utf8ToUtf16(form)));
      }
      tree = TrayTexts(d);
      if (row.end == kOk) d.Ok();
      if (row.end == kCancel) d.Cancel();
      if (row.end == kCloseBox) d.Close();
    });
    EXPECT_EQ(secondAnswer, row.answer);
    EXPECT_EQ(tree, row.treeAfter);
    EXPECT_EQ(second.TreeRepaints(), row.repaints);
    ASSERT_TRUE(Stored().has_value());
    EXPECT_EQ(FromBytes(*Stored()), row.stored ? *row.stored : FromBytes(*before));
  }
}

// A custom size the stored form names but the list no longer holds shows an empty name, keeps
// its number and selects nothing; one the list holds is named from the list sorted without
// regard to case, a later entry before an earlier one of an equal name.
TEST_F(FormAssign, StoredCustomFormsAreNamedFromTheSortedList) {
  Install(0);
  StoreCustom({NarrowBytes("zeta", 2000, 2000, 2, 0), NarrowBytes("Alpha", 2000, 2000, 2, 0),
               NarrowBytes("ALPHA", 2000, 2000, 2, 0)});
  Store(Bytes({{1, kMonoPapers + 2}, {2, kMonoPapers + 5}}));
  std::vector<std::string> tree;
  int selected = -2;
  EXPECT_EQ(Run([&](sheetdriver::Driver& d) {
              tree = TrayTexts(d);
              ClickTray(d, 0);
              selected = d.Selection(D::kFormList);
              EXPECT_EQ(platform::Utf16ToUtf8(d.SelectionText(D::kFormList)), "Alpha");
              d.Ok();
            }),
            1);
  EXPECT_EQ(tree, (std::vector<std::string>{"Manual Feed: <Alpha>", "Tray 1: <>"}));
  EXPECT_EQ(selected, kMonoPapers + 2) << "no form, the model papers, ALPHA, Alpha";
  EXPECT_EQ(FromBytes(*Stored()), (Entries{{1, kMonoPapers + 2}, {2, kMonoPapers + 5}, {3, 0}}));
}

// Under a Vietnamese user interface the printer's custom sizes are the wide entries (80 bytes,
// UTF-16 names), which every reader and writer of the list takes then; the dialog offers them
// by name as under any other language.
TEST_F(FormAssign, UnderAVietnameseUserInterfaceTheWideListIsOffered) {
  data->uiLanguage = 0x042A;
  const auto wide = [](const std::u16string& name, uint32_t width, uint32_t length) {
    std::vector<uint8_t> out;
    for (char16_t c : name) {
      out.push_back(static_cast<uint8_t>(c & 0xFF));
      out.push_back(static_cast<uint8_t>(c >> 8));
    }
    out.resize(64, 0);
    for (uint32_t v : {width, length, 2u, 0u})
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return out;
  };
  std::vector<uint8_t> bytes = wide(u"Zed", 2000, 2000);
  const std::vector<uint8_t> second = wide(u"alpha", 1500, 2000);
  bytes.insert(bytes.end(), second.begin(), second.end());
  const uint32_t count = 2;
  ASSERT_TRUE(data->SetPrinterDataValue("JwCPSCount", REG_DWORD, &count, sizeof count));
  ASSERT_TRUE(data->SetPrinterDataValue("JwCPSData", REG_BINARY, bytes.data(), static_cast<uint32_t>(bytes.size())));
  reinterpret_cast<DriverSettingsFields*>(&record)->CustomPaperW[0].flags |= SettingsBit::CustomPaperListExists;
  Store(Bytes({{1, kMonoPapers + 2}}));
  std::vector<std::pair<std::string, LRESULT>> forms;
  std::vector<std::string> tree;
  Run([&](sheetdriver::Driver& d) {
    tree = TrayTexts(d);
    ClickTray(d, 0);
    forms = Forms(d);
    d.Cancel();
  });
  ASSERT_EQ(forms.size(), kMonoPapers + 3u);
  EXPECT_EQ(forms[kMonoPapers + 1], (std::pair<std::string, LRESULT>{"alpha", kMonoPapers + 1}));
  EXPECT_EQ(forms[kMonoPapers + 2], (std::pair<std::string, LRESULT>{"Zed", kMonoPapers + 2}));
  ASSERT_FALSE(tree.empty());
  EXPECT_EQ(tree[0], "Manual Feed: <Zed>");
}

// When the printer's data cannot be had the dialog shows no tray and OK stores what the tray
// table holds (nothing without one); a store the printer refuses makes the answer 0.
TEST_F(FormAssign, WhatTheDialogDoesWithoutThePrintersData) {
  struct Row {
    const char* what;
    std::function<void(FormAssign*)> shape;
    bool trays;
    INT_PTR answer;
    std::optional<Entries> stored;
  };
  const Row rows[] = {
      {"no input bin: nothing stored", [](FormAssign* t) { t->data->noBins = true; }, false, 1, Entries{{2, 3}}},
      {"no paper size: the stored forms are stored again", [](FormAssign* t) { t->data->noPapers = true; }, false, 1,
       Entries{{1, 0}, {2, 3}, {3, 0}}},
      {"custom sizes marked but their entries missing",
       [](FormAssign* t) {
         const uint32_t count = 2;
         ASSERT_TRUE(t->data->SetPrinterDataValue("JwCPSCount", REG_DWORD, &count, sizeof count));
         t->Forget(u"JwCPSData");
         t->Mark(true);
       },
       false, 1, Entries{{1, 0}, {2, 3}, {3, 0}}},
      {"the printer refuses the store", [](FormAssign* t) { t->data->refuseAssignments = true; }, true, 0,
       Entries{{2, 3}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Use(testmachine::kMono);
    Store(Bytes({{2, 3}}));
    row.shape(this);
    bool trays = false;
    EXPECT_EQ(Run([&](sheetdriver::Driver& d) {
                trays = !TrayItems(d).empty();
                if (trays) {
                  ClickTray(d, 1);
                  d.SelectText(D::kFormList, u"Legal");
                }
                d.Ok();
              }),
              row.answer);
    EXPECT_EQ(trays, row.trays);
    const std::optional<std::vector<uint8_t>> stored = Stored();
    EXPECT_EQ(stored.has_value(), row.stored.has_value());
    if (stored && row.stored) {
      EXPECT_EQ(FromBytes(*stored), *row.stored);
    }
  }
}

// The frame's departures: one template for every language (not the mirrored form in Hebrew),
// the caption as narrow text in the dialog's code page, no help and no re-layout; and its
// pictures with a tray selected.
TEST_F(FormAssign, OneTemplateNoHelpAndItsPictures) {
  struct Row {
    const char* what;
    LANGID language;
    UINT ansiCodePage;
    const char* title;
    const char* picture;
  } rows[] = {
      {"English", 0x409, 1252, "Form to Tray Assignment", "form-assign.png"},
      {"Hebrew on a Hebrew system", 0x40D, 1255, "שיוך טפסים למגשים", "form-assign-hebrew.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    platform::SetUserLangId(row.language);
    platform::SetAnsiCodePage(row.ansiCodePage);
    Use(testmachine::kColour);
    Install(31);
    StoreCustom({NarrowBytes("Postcard", 1000, 1480, 2, 0)});
    Store(Bytes({{1, kColourPapers + 1}, {2, 6}, {4, 5}}));
    entryCalls.clear();
    Run([&](sheetdriver::Driver& d) {
      EXPECT_EQ(platform::Utf16ToUtf8(d.Title()), row.title);
      EXPECT_FALSE(GetWindowLongW(d.Window(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) << "no mirrored form";
      d.Press(sheetdriver::Key::F1);
      d.RightClick(D::kTrayTree);
      ClickTray(d, 1);
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
      d.Cancel();
    });
    EXPECT_EQ(EntryCalls(), std::vector<std::string>{}) << "neither help nor re-layout";
  }
}

}  // namespace
