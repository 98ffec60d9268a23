// The Render tab on a printer of the sample printers' machine: its page's controls from the
// setup data and the "Render%d" records, what each control puts into the setup data, what a
// leaving stores, and its place in the collection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AboutFixture.h"
#include "controlsets/MainControlSets.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/SetupDataLayout.h"
#include "tabs/render/RenderTab.h"
#include "win/dialog.h"
#include "win/spooler.h"

namespace {

using R = CControlSetRender;

constexpr uint32_t kPlainFilter = 9120, kHalftoneFilter = 9121, kBandingFilter = 9122;

std::string ItemText(HWND page, int id) {
  WCHAR text[128] = {};
  GetDlgItemTextW(page, id, text, 128);
  return platform::Utf16ToUtf8(text);
}

std::vector<std::string> ListTexts(HWND list) {
  std::vector<std::string> texts;
  const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    WCHAR text[128] = {};
    SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    texts.push_back(platform::Utf16ToUtf8(text));
  }
  return texts;
}

class RenderTab : public AboutMachine {
 protected:
  void SetUp() override {
    AboutMachine::SetUp();
    sheet = platform::CreateHeadlessWindow(u"M420DN Properties", nullptr);
    ShowWindow(sheet, SW_SHOW);
    for (int n = 1; n <= 4; ++n) SetFilter(n, 0);
  }
  void TearDown() override {
    platform::DestroyHeadlessWindow(sheet);
    AboutMachine::TearDown();
  }
  // Records "Render<n>" with the kind (the display name's string id); kind 0 removes it.
  void SetFilter(int n, uint32_t kind) {
    const std::string name = "Render" + std::to_string(n);
    if (!kind) {
      std::u16string wide(name.begin(), name.end());
      DeletePrinterDataW(pd.GetPrinterHandle(), wide.data());
      return;
    }
    ModuleEntryRecord record{};
    record.dwSize = sizeof record;
    std::strcpy(record.szRenderFile, "VZRFQX64.dll");
    std::strcpy(record.szRenderClass, "CRndrF");
    record.dwKind = kind;
    ASSERT_TRUE(pd.SetModuleRecord(name.c_str(), &record));
  }
  SetupData* SetupRecord() { return pd.GetSetupData(); }
  // The setup data as stored, read afresh by a printer data of its own.
  std::vector<uint8_t> StoredSetup() {
    CPrinterData fresh;
    EXPECT_TRUE(fresh.Initialize(nullptr, kPrinter, kEnvironmentX64, true, true, nullptr));
    const SetupData* s = fresh.GetSetupData();
    return s ? std::vector<uint8_t>(s->bytes, s->bytes + sizeof s->bytes) : std::vector<uint8_t>{};
  }
  HWND sheet = nullptr;
};

TEST_F(RenderTab, ControlsFromTheStoredSettings) {
  struct Row {
    const char* name;
    uint32_t pdlMode;
    uint8_t chosen;
    std::vector<uint32_t> kinds;  // of Render1, Render2, ...; 0 leaves a gap
    bool option, pageFiles, optionsShown;
    std::vector<std::string> filters;
    int selected;
  };
  const Row rows[] = {
      {"every option, the second filter chosen", 0x7, 2, {kPlainFilter, kHalftoneFilter}, true, true, true,
       {"Plain raster filter", "Halftone filter"}, 1},
      {"options shown, none set, a gap after the first filter", 0x1, 3, {kPlainFilter, 0, kBandingFilter}, false,
       false, true, {"Plain raster filter"}, -1},
      {"options hidden, no filter recorded", 0x0, 1, {}, false, false, false, {}, -1},
      {"option group hidden but its bits kept", 0x6, 1, {kBandingFilter}, true, true, false, {"Banding filter"}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (int n = 1; n <= 4; ++n) SetFilter(n, n <= static_cast<int>(row.kinds.size()) ? row.kinds[n - 1] : 0);
    WriteField(SetupRecord(), SetupField::PdlMode, row.pdlMode);
    WriteField(SetupRecord(), SetupField::Value200, row.chosen);
    R tab;
    tab.SetCollection(&collection);
    ASSERT_TRUE(tab.CreatePanel(sheet));
    HWND page = tab.Page();
    EXPECT_TRUE(IsWindowVisible(page));
    EXPECT_EQ(IsDlgButtonChecked(page, R::kOption) == BST_CHECKED, row.option);
    EXPECT_EQ(IsDlgButtonChecked(page, R::kPageFiles) == BST_CHECKED, row.pageFiles);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(page, R::kFolder)) != FALSE, row.pageFiles);
    for (int id : {R::kMemoryLabel, R::kOptionsLabel, R::kMemorySizes, R::kOption, R::kPageFiles, R::kFolder})
      EXPECT_EQ(IsWindowVisible(GetDlgItem(page, id)) != FALSE, row.optionsShown) << id;
    HWND filters = GetDlgItem(page, R::kModules);
    EXPECT_EQ(ListTexts(filters), row.filters);
    for (size_t i = 0; i < row.filters.size(); ++i)
      EXPECT_EQ(SendMessageW(filters, CB_GETITEMDATA, i, 0), static_cast<LRESULT>(i + 1));
    EXPECT_EQ(SendMessageW(filters, CB_GETCURSEL, 0, 0), row.selected);
    EXPECT_EQ(IsWindowVisible(filters) != FALSE, !row.filters.empty());
    EXPECT_EQ(IsWindowVisible(GetDlgItem(page, R::kModuleLabel)) != FALSE, !row.filters.empty());
    // The memory sizes, whatever the settings.
    HWND sizes = GetDlgItem(page, R::kMemorySizes);
    EXPECT_EQ(ListTexts(sizes), (std::vector<std::string>{"256 K", "512 K", "1024 K", "2048 K", "4096 K", "8192 K"}));
    EXPECT_EQ(SendMessageW(sizes, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(ItemText(page, R::kFolder), "") << "the folder is not loaded into its edit";
    EXPECT_EQ(ItemText(page, R::kModuleLabel), "Render filter:");
    EXPECT_EQ(ItemText(page, R::kPageFiles), "Pass a parameter");
  }
}

TEST_F(RenderTab, ChangesGoIntoTheSetupDataAndLeavingStoresThem) {
  SetFilter(1, kPlainFilter);
  SetFilter(2, kHalftoneFilter);
  WriteField(SetupRecord(), SetupField::PdlMode, uint32_t{0x1});
  WriteField(SetupRecord(), SetupField::Value200, uint8_t{1});
  std::strcpy(FieldText(SetupRecord(), SetupField::PageFileFolder), "C:\\old");
  ASSERT_TRUE(pd.SaveSetupData());
  R tab;
  tab.SetCollection(&collection);
  ASSERT_TRUE(tab.CreatePanel(sheet));
  HWND page = tab.Page();

  platform::UserClick(GetDlgItem(page, R::kOption));
  EXPECT_EQ(ReadField(SetupRecord(), SetupField::PdlMode), 0x3u) << "the first option at once";
  platform::UserClick(GetDlgItem(page, R::kPageFiles));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, R::kFolder)));
  platform::UserClick(GetDlgItem(page, R::kPageFiles));
  EXPECT_EQ(ReadField(SetupRecord(), SetupField::PdlMode), 0x3u) << "two clicks leave the bit as it was";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, R::kFolder)));
  platform::UserClick(GetDlgItem(page, R::kPageFiles));
  // The folder is taken when the edit loses the focus; 40 bytes at most, terminator included.
  HWND folder = GetDlgItem(page, R::kFolder);
  SetFocus(folder);
  platform::UserType(folder, u"C:\\pages\\a-folder-name-longer-than-forty-bytes");
  EXPECT_STREQ(FieldText(SetupRecord(), SetupField::PageFileFolder), "C:\\old");
  SetFocus(GetDlgItem(page, R::kModules));
  EXPECT_STREQ(FieldText(SetupRecord(), SetupField::PageFileFolder), "C:\\pages\\a-folder-name-longer-than-fort");
  ASSERT_TRUE(platform::UserSelect(GetDlgItem(page, R::kModules), 1));
  EXPECT_EQ(ReadField(SetupRecord(), SetupField::Value200), 1) << "the choice is taken when the page is left";

  ASSERT_TRUE(tab.OnKillActive());
  EXPECT_EQ(ReadField(SetupRecord(), SetupField::Value200), 2);
  std::vector<uint8_t> stored = StoredSetup();
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(ReadField(stored.data(), SetupField::PdlMode), 0x7u);
  EXPECT_STREQ(FieldText(stored.data(), SetupField::PageFileFolder), "C:\\pages\\a-folder-name-longer-than-fort");
  EXPECT_EQ(ReadField(stored.data(), SetupField::Value200), 2) << "the leaving stores the choice it takes";

  // An emptied folder is stored empty.
  SetFocus(folder);
  SendMessageW(folder, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u""));
  SetFocus(GetDlgItem(page, R::kModules));
  EXPECT_STREQ(FieldText(SetupRecord(), SetupField::PageFileFolder), "");
}

TEST_F(RenderTab, WithoutPrinterDataThePageIsEmptyAndCanBeLeft) {
  CCtrlSetCollectionBase empty;
  R tab;
  tab.SetCollection(&empty);
  EXPECT_FALSE(tab.CreatePanel(sheet));
  EXPECT_FALSE(tab.OnSetActive());
  EXPECT_FALSE(tab.OnReset());
  EXPECT_TRUE(tab.OnKillActive()) << "a page never filled does not hold the user";
  EXPECT_TRUE(tab.OnApply());
}

TEST_F(RenderTab, IdentityAndItsPlaceOnThePrinterPropertiesSheet) {
  CMainControlSets sets(nullptr);
  sets.SetPrinterData(&pd);
  const uint32_t debug = 1;
  ASSERT_TRUE(pd.SetPrinterDataValue("Debug", REG_DWORD, &debug, sizeof debug));
  ASSERT_EQ(sets.GetControlSetCount(kSheetDevice), 2);
  CApiControlSet* tab = sets.GetControlSet(1, kSheetDevice);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->GetID(), 2000);
  EXPECT_EQ(tab->GetTitleID(), 20);
  EXPECT_EQ(tab->GetSubID(), 0);
  EXPECT_EQ(tab->GetSize().cx, 240);
  EXPECT_EQ(tab->GetSize().cy, 150);
  EXPECT_EQ(tab->BuildSummary(), nullptr);
  EXPECT_EQ(tab->GetCollection(), &sets);
  const SIZE measured = tab->GetPanelSize();
  EXPECT_GT(measured.cx, 0);
  EXPECT_GT(measured.cy, 0);
  const uint32_t off = 0;
  ASSERT_TRUE(pd.SetPrinterDataValue("Debug", REG_DWORD, &off, sizeof off));
  EXPECT_EQ(sets.GetControlSetCount(kSheetDevice), 1);
}

}  // namespace
