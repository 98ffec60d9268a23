// The virtual mailbox selection dialog on the PCL XL module's templates, over a printer data
// whose mailbox values, language and settings record the test chooses, driven through the
// sheet driver: the template and code page of each language, the list read from one value or
// two, sorted, never left without a selection, and the chosen set stored after OK and Esc.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "PrintJobDouble.h"
#include "fsmain/DriverSettingsLayout.h"
#include "pdlkit/VirtualMailboxDlg.h"
#include "platform/text.h"
#include "printerdata/MailboxList.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "win/dialog.h"
#include "win/library.h"
#include "zotest.h"

namespace {

using V = CVirtualMailboxDlg;

class MailboxPrinterData : public CPrinterData {
 public:
  uint16_t GetUILanguage() override { return language; }
  SetupData* GetSetupData() override { return &setup; }
  ModelRecord* GetModelInfo() override { return nullptr; }
  int GetEnvironmentKind() override { return environment; }
  const WCHAR* GetDriverDirectory() override { return u"C:\\nowhere\\"; }
  DevmodePrivateRecord* FindDevModeRecord(uint16_t id, uint16_t subId) override {
    return id == 1 && subId == 0 ? reinterpret_cast<DevmodePrivateRecord*>(&settings) : nullptr;
  }
  int32_t LoadString(uint32_t id, WCHAR* out, uint32_t capacity, uint8_t*, bool) override {
    const std::string digits = "S" + std::to_string(id);
    uint32_t i = 0;
    for (; i + 1 < capacity && i < digits.size(); ++i) out[i] = static_cast<WCHAR>(digits[i]);
    out[i] = 0;
    return static_cast<int32_t>(i);
  }
  bool GetPrinterDataValue(const char* name, void* data, uint32_t* size) override {
    asked.push_back(name);
    auto it = values.find(name);
    if (it == values.end() || !size) return false;
    const uint32_t have = static_cast<uint32_t>(it->second.size());
    if (!data || *size < have) {
      *size = have;
      return false;
    }
    std::memcpy(data, it->second.data(), have);
    *size = have;
    return true;
  }
  std::map<std::string, std::vector<uint8_t>> values;
  std::vector<std::string> asked;
  uint16_t language = 0x409;
  int environment = 1;
  SetupData setup{};
  DriverSettingsFields settings{};
};

class VirtualMailbox : public ::testing::Test {
 protected:
  void SetUp() override {
    job.printerData = &pd;
    module = LoadLibraryW(platform::Utf8ToUtf16(zotest::DriverBuildDir() + "/VZXLQX64.dll").c_str());
    ASSERT_NE(module, nullptr) << "the PCL XL module carries the templates";
  }
  void TearDown() override {
    if (module) FreeLibrary(module);
  }
  // The mailboxes named, stored in that order; split: the last ones in "JwVMBData2".
  void Store(const std::vector<std::u16string>& names, size_t inSecond = 0) {
    std::vector<uint8_t> records(names.size() * mailboxrec::kEntrySize);
    for (size_t i = 0; i < names.size(); ++i) mailboxlist::FillRecord(&records[i * mailboxrec::kEntrySize], names[i], "1");
    const size_t split = (names.size() - inSecond) * mailboxrec::kEntrySize;
    pd.values["JwVMBData"] = std::vector<uint8_t>(records.begin(), records.begin() + static_cast<long>(split));
    if (inSecond) pd.values["JwVMBData2"] = std::vector<uint8_t>(records.begin() + static_cast<long>(split), records.end());
    const uint32_t count = static_cast<uint32_t>(names.size());
    pd.values["JwVMBCount"] = std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&count),
                                                   reinterpret_cast<const uint8_t*>(&count) + sizeof count);
  }
  int Run(V& dialog, const std::function<void(sheetdriver::Driver&)>& user) {
    int answer = -2;
    const sheetdriver::DialogOutcome run =
        sheetdriver::RunDialog([&] { answer = dialog.DoModal(nullptr, module, &job); }, user);
    EXPECT_EQ(run.failures, "");
    return answer;
  }
  uint32_t Word(int i) {
    uint32_t w = 0;
    std::memcpy(&w, pd.settings.VirtualMailboxEntry + 4 * i, sizeof w);
    return w;
  }
  MailboxPrinterData pd;
  PrintJobDouble job;
  HMODULE module = nullptr;
};

TEST_F(VirtualMailbox, EachLanguageTakesItsTemplateAndCodePage) {
  struct Row {
    uint16_t language;
    int override;  // -1: none
    int environment;
    uint16_t templateId;
    uint32_t codePage;
  } rows[] = {{0x409, -1, 1, V::kTemplateWide, 1252},  {0x409, -1, 3, V::kTemplateAnsi, 1252},
              {0x429, -1, 1, V::kTemplateRightToLeft, 1256}, {0x40D, -1, 1, V::kTemplateRightToLeft, 1255},
              {0x411, -1, 1, V::kTemplateJapanese, 932},     {0x41B, -1, 1, V::kTemplateWide, 852},
              {0x419, -1, 1, V::kTemplateWide, 1251},        {0x427, -1, 1, V::kTemplateWide, 1257},
              {0x409, 0x412, 1, V::kTemplateKorean, 949},    {0x0C1, -1, 1, V::kTemplateTraditionalChinese, 950}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.language);
    pd.language = row.language;
    pd.environment = row.environment;
    WriteField(&pd.setup, SetupField::LanguageOverrideOn, uint8_t{row.override >= 0});
    WriteField(&pd.setup, SetupField::LanguageOverride, uint32_t(row.override >= 0 ? row.override : 0));
    V dialog;
    dialog.Bind(nullptr, module, &job);
    EXPECT_EQ(dialog.SelectTemplate(), row.templateId);
    EXPECT_EQ(dialog.CodePage(), row.codePage);
  }
}

// The list from one value, or from two when the first holds fewer entries than the count (the
// second is not asked for otherwise); none without a count.
TEST_F(VirtualMailbox, TheListIsReadFromOneValueOrTwo) {
  struct Row {
    const char* what;
    std::vector<std::u16string> names;
    size_t inSecond;
    bool countStored;
    uint32_t entries;
    bool secondAsked;
  } rows[] = {{"one value", {u"A", u"B", u"C"}, 0, true, 3, false},
              {"two values", {u"A", u"B", u"C"}, 2, true, 3, true},
              {"no count", {u"A"}, 0, false, 0, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    pd.values.clear();
    pd.asked.clear();
    Store(row.names, row.inSecond);
    if (!row.countStored) pd.values.erase("JwVMBCount");
    V dialog;
    dialog.Bind(nullptr, module, &job);
    EXPECT_EQ(dialog.LoadMailboxes(), row.entries > 0);
    EXPECT_EQ(dialog.EntryCount(), row.entries);
    EXPECT_EQ(std::find(pd.asked.begin(), pd.asked.end(), "JwVMBData2") != pd.asked.end(), row.secondAsked);
  }
}

// C, A, B stored in that order show as A, B, C; choosing A and B sets bits 1 and 2 of word 0;
// deselecting every item leaves the item at the caret selected; Esc stores as OK does.
TEST_F(VirtualMailbox, TheChosenMailboxesAreStoredAsTheirEntriesBits) {
  Store({u"C", u"A", u"B"});
  struct Row {
    const char* what;
    std::vector<int> select;  // items (sorted) to select, after clearing the first one
    bool escape;
    int answer;
    uint32_t word0;
    uint8_t on;
  } rows[] = {{"A and B with OK", {0, 1}, false, 1, 0x6, 1},
              {"C beside the caret's A, with Esc", {2}, true, 0, 0x3, 1},
              {"none left: the caret's item", {}, false, 1, 0x2, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::memset(pd.settings.VirtualMailboxEntry, 0xFF, sizeof pd.settings.VirtualMailboxEntry);
    pd.settings.VirtualMailboxSelected = 0;
    V dialog;
    std::vector<std::u16string> items;
    std::u16string title, label;
    const int answer = Run(dialog, [&](sheetdriver::Driver& d) {
      items = d.Items(V::kList);
      title = d.Title();
      label = d.Text(V::kLabel);
      HWND list = d.Control(V::kList);
      SendMessageW(list, LB_SETSEL, FALSE, -1);
      SendMessageW(d.Window(), WM_COMMAND, MAKEWPARAM(V::kList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
      for (int i : row.select) SendMessageW(list, LB_SETSEL, TRUE, i);
      if (row.escape) d.Press(sheetdriver::Key::Escape); else d.Ok();
    });
    EXPECT_EQ(answer, row.answer);
    EXPECT_EQ(items, (std::vector<std::u16string>{u"A", u"B", u"C"}));
    EXPECT_EQ(title, u"S194");
    EXPECT_EQ(label, u"S193");
    EXPECT_EQ(Word(0), row.word0);
    for (int w = 1; w < 8; ++w) EXPECT_EQ(Word(w), 0u);
    EXPECT_EQ(pd.settings.VirtualMailboxSelected, row.on);
  }
}

// Without a list the dialog still opens, and OK stores an empty set.
TEST_F(VirtualMailbox, WithoutAListOkStoresAnEmptySet) {
  pd.settings.VirtualMailboxSelected = 1;
  std::memset(pd.settings.VirtualMailboxEntry, 0xFF, sizeof pd.settings.VirtualMailboxEntry);
  V dialog;
  EXPECT_EQ(Run(dialog, [](sheetdriver::Driver& d) { d.Ok(); }), 1);
  EXPECT_EQ(pd.settings.VirtualMailboxSelected, 0);
  EXPECT_EQ(Word(0), 0u);
}

}  // namespace
