// The virtual-mailbox selection dialog driven as a user would through the sheet driver, over
// the mailbox list of a sample printer stored in two values.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "EntryMachine.h"
#include "VmbSelectDialog.h"
#include "fsmain/DriverSettingsLayout.h"
#include "platform/ui.h"
#include "printerdata/PrinterData.h"
#include "printerdata/PrinterValuesLayout.h"
#include "testmachine.h"
#include "sheetdriver.h"
#include "win/dialog.h"
#include "zotest.h"

namespace {

constexpr const char16_t* kVmbPrinter = testmachine::kMono;
constexpr char kVmbPrinterName[] = "M420DN";

std::vector<uint8_t> Mailboxes(std::initializer_list<const char16_t*> names) {
  std::vector<uint8_t> list;
  for (const char16_t* name : names) {
    std::vector<uint8_t> entry(mailboxrec::kEntrySize, 0);
    std::memcpy(FieldBytes(entry.data(), mailboxrec::Name), name, std::char_traits<char16_t>::length(name) * 2);
    list.insert(list.end(), entry.begin(), entry.end());
  }
  return list;
}

class VmbSelectDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testmachine::Make(testmachine::SamplePrinters());
    module = LoadLibraryA((zotest::DriverBuildDir() + "/VZUUQX64.dll").c_str());
    ASSERT_NE(module, nullptr);
    platform::SetDialogIdleTime(3000);
  }
  void TearDown() override {
    platform::ClearDialogSteps();
    FreeLibrary(module);
  }
  // Opens the dialog as the prompt opens it and runs user on it; every action must have found
  // its control.
  INT_PTR Run(CPrinterData& pd, const std::function<void(sheetdriver::Driver&)>& user) {
    VmbSelectDialog dialog;
    INT_PTR answer = -1;
    const sheetdriver::DialogOutcome run =
        sheetdriver::RunDialog([&] { answer = dialog.DoModal(nullptr, module, &pd); }, user);
    EXPECT_EQ(run.failures, "");
    return answer;
  }
  void StoreList(const std::vector<uint8_t>& list, size_t firstBytes, DWORD count) {
    ASSERT_TRUE(entrymachine::SetPrinterValue(kVmbPrinterName, u"JwVMBCount", REG_DWORD, &count, sizeof count));
    ASSERT_TRUE(entrymachine::SetPrinterValue(kVmbPrinterName, u"JwVMBData", REG_BINARY, list.data(),
                                              static_cast<DWORD>(firstBytes)));
    if (firstBytes < list.size()) {
      ASSERT_TRUE(entrymachine::SetPrinterValue(kVmbPrinterName, u"JwVMBData2", REG_BINARY, list.data() + firstBytes,
                                                static_cast<DWORD>(list.size() - firstBytes)));
    }
  }
  HMODULE module = nullptr;
};

TEST_F(VmbSelectDialogTest, SortedListAndTheMaskInRecordOrder) {
  // Three mailboxes "C", "A", "B"; the list value holds two records, the second value one.
  StoreList(Mailboxes({u"C", u"A", u"B"}), 2 * mailboxrec::kEntrySize, 3);
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, kVmbPrinter, kEnvironmentX64, true, true, nullptr));
  ASSERT_NE(pd.GetDriverSettings(), nullptr);
  std::vector<std::u16string> shown;
  EXPECT_EQ(Run(pd,
                [&](sheetdriver::Driver& d) {
                  HWND list = d.Control(1008);
                  for (LRESULT i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
                    WCHAR text[40] = {};
                    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                    shown.push_back(text);
                  }
                  EXPECT_EQ(SendMessageW(list, LB_GETSEL, 0, 0), 1) << "the first entry starts selected";
                  EXPECT_EQ(zotest::CompareWithReference(d.Window(), ZO_SHEET_REFERENCE_DIR "/virtual-mailbox.png"), "");
                  d.Select(1008, 1);  // "B" in place of the first entry
                  d.Ok();
                }),
            IDOK);
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"A", u"B", u"C"}));
  const uint8_t* settings = reinterpret_cast<const uint8_t*>(pd.GetDriverSettings());
  uint32_t word = 0;
  std::memcpy(&word, FieldBytes(settings, SETTINGS_FIELD(VirtualMailboxEntry)), sizeof word);
  EXPECT_EQ(word, 1u << 2) << "bit 2: the third record, \"B\"";
  EXPECT_EQ(ReadField(settings, SETTINGS_FIELD(VirtualMailboxSelected)), 1);
}

TEST_F(VmbSelectDialogTest, TheLastSelectionCannotBeTakenAwayAndAnEmptyListStoresNothing) {
  StoreList(Mailboxes({u"Only"}), mailboxrec::kEntrySize, 1);
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, kVmbPrinter, kEnvironmentX64, true, true, nullptr));
  EXPECT_EQ(Run(pd,
                [](sheetdriver::Driver& d) {
                  // The last selected entry taken away, as a click on it would take it.
                  HWND list = d.Control(1008);
                  SendMessageW(list, LB_SETSEL, FALSE, 0);
                  SendMessageW(d.Window(), WM_COMMAND, MAKEWPARAM(1008, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
                  EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 1) << "the entry at the caret is selected again";
                  d.Press(sheetdriver::Key::Escape);
                }),
            IDCANCEL);
  const uint8_t* settings = reinterpret_cast<const uint8_t*>(pd.GetDriverSettings());
  EXPECT_EQ(ReadField(settings, SETTINGS_FIELD(VirtualMailboxSelected)), 1) << "Cancel stores the selection too";

  DWORD none = 0;
  ASSERT_TRUE(entrymachine::SetPrinterValue(kVmbPrinterName, u"JwVMBCount", REG_DWORD, &none, sizeof none));
  EXPECT_EQ(Run(pd,
                [](sheetdriver::Driver& d) {
                  EXPECT_EQ(SendMessageW(d.Control(1008), LB_GETCOUNT, 0, 0), 0);
                  d.Ok();
                }),
            IDOK);
  EXPECT_EQ(ReadField(settings, SETTINGS_FIELD(VirtualMailboxSelected)), 0);
}

TEST(VmbSelectDialogTemplates, ByLanguage) {
  struct Case {
    uint16_t language, ui;
    int kind;
    bool vista;
    int id;
  } cases[] = {{0x412, 0x412, 2, true, 129}, {0x401, 0x401, 2, true, 128}, {0x411, 0x411, 2, true, 130},
               {0xC0, 0xC0, 2, true, 127}, {0xC1, 0xC1, 2, true, 126}, {0x409, 0x409, 3, true, 131},
               {0x409, 0x409, 2, true, 132}, {0x409, 0x409, 2, false, 125}, {0xC0C, 0xC0C, 2, true, 125},
               {0x40C, 0x40C, 2, true, 132}, {0x405, 0x405, 2, true, 125}};
  for (const Case& c : cases)
    EXPECT_EQ(VmbSelectDialog::TemplateFor(c.language, c.ui, c.kind, c.vista), c.id) << std::hex << c.language;
  EXPECT_EQ(VmbSelectDialog::CodePageFor(0x11), 932u);
  EXPECT_EQ(VmbSelectDialog::CodePageFor(0xC1), 950u);
  EXPECT_EQ(VmbSelectDialog::CodePageFor(99), 0u);
}

}  // namespace
