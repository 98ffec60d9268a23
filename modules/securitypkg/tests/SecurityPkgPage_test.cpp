// The security watermark page on the printing-preferences sheet of both sample printers, with
// the module installed, opened as the printing system opens it and driven through the sheet
// driver: its first state from
// the stored list and record, a security watermark added and chosen there stored after the
// sheet's OK only, and the name check of the dialog's result.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "platform/storereads.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModuleMgr.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "record/SecurityDataBlock.h"
#include "record/SecurityRecords.h"
#include "settings/SPKGSettings.h"
#include "sheetdriver.h"
#include "dialogs/IDTrackPropertiesDlg.h"
#include "tab/SecurityPkgTab.h"
#include "testmachine.h"
#include "win/spooler.h"
#include "zotest.h"

namespace securitypage {
namespace {

namespace sb = securityblock;
namespace sr = securityrecords;
using Tab = ApiCtrlSetSecurityPkg;

constexpr char16_t kModule[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZSPQX64.dll";
constexpr int kDialogName = 2554;

testmachine::Options WithModule() {
  testmachine::Options o = testmachine::SamplePrinters({zotest::DriverBuildDir() + "/VZSPQX64.dll"});
  o.prepareName = "security-page";
  o.prepare = [] {
    for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
      CModuleMgr manager(printer);
      EXPECT_EQ(manager.InstallModule(kModule, 0), 0u);
    }
  };
  return o;
}

sr::SecurityWatermarkRecord Entry(const std::u16string& name, bool builtIn) {
  CSPKGSettings s(nullptr, CSPKGSettings::kKindWatermark);
  s.SetWatermarkDefaults(nullptr);
  sr::SecurityWatermarkRecord r = s.Watermark();
  std::memset(r.name, 0, sizeof r.name);
  std::copy(name.begin(), name.end(), r.name);
  r.builtIn = builtIn ? 1 : 0;
  return r;
}

// The printer's list: a built-in "Confidential" and the user's "Draft" (and "Third").
void StoreList(const char16_t* printer, bool third = false) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  const sr::SecurityWatermarkRecord list[] = {Entry(u"Confidential", true), Entry(u"Draft", false),
                                              Entry(u"Third", false)};
  const uint32_t count = third ? 3 : 2;
  ASSERT_TRUE(pd.SetPrinterDataValue(sr::kWatermarkCountValue, REG_DWORD, &count, sizeof count));
  ASSERT_TRUE(pd.SetPrinterDataValue(sr::kWatermarkDataValue, REG_BINARY, list, count * sizeof list[0]));
}

// The document's record choosing "Draft" (the list's second entry), off: the sheet's rules
// switch a stored security watermark off at opening unless the job's resolution and imaging
// settings allow it.
void StoreChoice(const char16_t* printer) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  auto* record = reinterpret_cast<uint8_t*>(pd.FindDevModeRecord(sb::kId, sb::kSubId));
  ASSERT_NE(record, nullptr);
  WriteField(record, sb::On, 0u);
  WriteField(record, sb::EntryIndex, 1u);
  char16_t draft[40] = u"Draft";
  std::memcpy(FieldBytes(record, sb::EntryName), draft, sizeof draft);
  // In the security watermarks' mode, no ID-tracking definition chosen.
  WriteField(record, sb::Kind, 0u);
  std::memset(FieldBytes(record, sb::TrackingName), 0, sizeof draft);
  // The security watermark goes with PCL XL jobs only.
  WriteField(pd.GetSetupData(), SetupField::PdlId, PdlLanguage::PclXl);
  ASSERT_TRUE(pd.SaveSetupData());
  HANDLE h = nullptr;
  PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  ASSERT_TRUE(OpenPrinterW(const_cast<WCHAR*>(printer), &h, &access));
  PRINTER_INFO_8W global = {pd.GetDevMode()};
  PRINTER_INFO_9W user = {pd.GetDevMode()};
  EXPECT_TRUE(SetPrinterW(h, 8, reinterpret_cast<BYTE*>(&global), 0));
  EXPECT_TRUE(SetPrinterW(h, 9, reinterpret_cast<BYTE*>(&user), 0));
  ClosePrinter(h);
}

std::vector<std::u16string> StoredNames(const char16_t* printer) {
  CPrinterData pd;
  EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  std::vector<std::u16string> names;
  sr::SecurityWatermarkRecord r{};
  uint32_t count = 0, size = sizeof count;
  if (!pd.GetPrinterDataValue(sr::kWatermarkCountValue, &count, &size)) return names;
  std::vector<sr::SecurityWatermarkRecord> list(count);
  size = static_cast<uint32_t>(count * sizeof r);
  if (!pd.GetPrinterDataValue(sr::kWatermarkDataValue, list.data(), &size)) return names;
  for (const auto& e : list) names.emplace_back(e.name);
  return names;
}

// The printer's ID-tracking definitions: the two predefined samples and the user's "Desk".
void StoreTrackingList(const char16_t* printer) {
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  std::vector<sr::IDTrackingRecord> list;
  for (const char16_t* name : {u"Sample 1", u"Sample 2", u"Desk"}) {
    CSPKGSettings s(nullptr, CSPKGSettings::kKindIDTracking);
    s.SetIDTrackingDefaults(nullptr);
    sr::IDTrackingRecord r = s.IDTracking();
    std::memset(r.name, 0, sizeof r.name);
    std::copy(name, name + std::char_traits<char16_t>::length(name), r.name);
    const bool predefined = list.size() < 2;
    r.readOnly = predefined ? 1 : 0;
    r.predefinedNameId = predefined ? 8219 + static_cast<uint32_t>(list.size()) : 0;
    list.push_back(r);
  }
  const uint32_t count = static_cast<uint32_t>(list.size());
  ASSERT_TRUE(pd.SetPrinterDataValue(sr::kIDTrackingCountValue, REG_DWORD, &count, sizeof count));
  ASSERT_TRUE(pd.SetPrinterDataValue(sr::kIDTrackingDataValue, REG_BINARY, list.data(), count * sizeof list[0]));
}

// The stored ID-tracking definitions as "name" for a user's, "name*" for a predefined one.
std::vector<std::u16string> StoredTrackingNames(const char16_t* printer) {
  CPrinterData pd;
  EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  std::vector<std::u16string> names;
  uint32_t count = 0, size = sizeof count;
  if (!pd.GetPrinterDataValue(sr::kIDTrackingCountValue, &count, &size)) return names;
  std::vector<sr::IDTrackingRecord> list(count);
  size = static_cast<uint32_t>(count * sizeof(sr::IDTrackingRecord));
  if (!pd.GetPrinterDataValue(sr::kIDTrackingDataValue, list.data(), &size)) return names;
  for (const auto& e : list) names.push_back(std::u16string(e.name) + (e.readOnly ? u"*" : u""));
  return names;
}

// The document's record as "on kind tracking-name watermark-name".
std::string Mode(const char16_t* printer, const std::vector<BYTE>& devmode) {
  if (devmode.empty()) return "none";
  CPrinterData pd;
  EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  auto* dm = reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(devmode.data()));
  const DevmodePrivateRecord* r = pd.FindDevModeWRecordIn(dm, sb::kId, sb::kSubId);
  if (!r) return "no record";
  const auto* tracking = reinterpret_cast<const char16_t*>(FieldBytes(r, sb::TrackingName));
  const auto* name = reinterpret_cast<const char16_t*>(FieldBytes(r, sb::EntryName));
  return std::to_string(ReadField(r, sb::On)) + " " + std::to_string(ReadField(r, sb::Kind)) + " " +
         platform::Utf16ToUtf8(std::u16string(tracking)) + " " + platform::Utf16ToUtf8(std::u16string(name));
}

std::string Chosen(const char16_t* printer, const std::vector<BYTE>& devmode) {
  if (devmode.empty()) return "none";
  CPrinterData pd;
  EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
  auto* dm = reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(devmode.data()));
  const DevmodePrivateRecord* r = pd.FindDevModeWRecordIn(dm, sb::kId, sb::kSubId);
  if (!r) return "no record";
  const auto* name = reinterpret_cast<const char16_t*>(FieldBytes(r, sb::EntryName));
  return std::to_string(ReadField(r, sb::On)) + " " + std::to_string(ReadField(r, sb::EntryIndex)) + " " +
         platform::Utf16ToUtf8(std::u16string(name));
}

// The page's controls as a person sees them: "-" hidden, "x" greyed, "+" usable, "v" checked.
std::string State(sheetdriver::Driver& d, int id) {
  if (!d.Control(id) || !d.Visible(id)) return "-";
  std::string s = d.Enabled(id) ? "+" : "x";
  if (d.Checked(id) == BST_CHECKED) s += "v";
  return s;
}

class SecurityPkgPage : public ::testing::Test {
 protected:
  // One machine for the suite: a module the library cache keeps loaded from one test to the
  // next is found by its path only on the machine it was loaded from.
  static void SetUpTestSuite() {
    InitLibraryCacheLock();
    testmachine::Make(WithModule());
  }
  void SetUp() override {
    platform::SetUserLangId(0x409);
    platform::ClearMessageBoxLog();
  }
  void TearDown() override { platform::SetMessageBoxResponder({}); }
};

// On both printers: the page from the stored list and the record choosing "Draft"; a new entry
// added through the dialog goes into the list at once and is chosen; the choice is stored after
// the sheet's OK only, the list whatever the sheet's answer.
TEST_F(SecurityPkgPage, ThePageChoosesAndAddsAndOnlyOkStoresTheChoice) {
  struct Row {
    const char16_t* printer;
    bool sheetOk;
    const char* chosen;
  };
  const Row rows[] = {
      {testmachine::kMono, true, "1 2 Added"},
      {testmachine::kColour, true, "1 2 Added"},
      {testmachine::kColour, false, "0 1 Draft"},  // as stored
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(platform::Utf16ToUtf8(row.printer) + (row.sheetOk ? " ok" : " cancel"));
    StoreList(row.printer);
    StoreChoice(row.printer);
    std::string first, after;
    std::vector<std::u16string> items;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(
        [&] {
          sheetdriver::SheetRequest q;
          q.printer = row.printer;
          return q;
        }(),
        [&](sheetdriver::Driver& d) {
          ASSERT_TRUE(d.Page(u"Security Watermark"));
          first = State(d, Tab::kOn) + State(d, Tab::kList) + State(d, Tab::kAdd) + State(d, Tab::kEdit) + " " +
                  platform::Utf16ToUtf8(d.SelectionText(Tab::kList));
          d.OnNextDialog([](sheetdriver::Driver& dialog) {
            dialog.Type(kDialogName, u"Added");
            dialog.Ok();
          });
          d.Click(Tab::kAdd);
          items = d.Items(Tab::kList);
          after = platform::Utf16ToUtf8(d.SelectionText(Tab::kList));
          row.sheetOk ? d.Ok() : d.Cancel();
        });
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(first, "+x++ Draft") << "chosen, off: the list greyed";
    EXPECT_EQ(items, (std::vector<std::u16string>{u"Confidential", u"Draft", u"Added"}));
    EXPECT_EQ(after, "Added");
    EXPECT_EQ(StoredNames(row.printer), (std::vector<std::u16string>{u"Confidential", u"Draft", u"Added"}));
    EXPECT_EQ(Chosen(row.printer, r.stored), row.chosen);
  }
}

// The name the dialog returns: a built-in entry's (in any case) is refused with 8026 and the
// dialog opens again on the refused settings; another entry's asks 8027, whose OK replaces
// that entry and whose Cancel opens the dialog again; a free name is added.
TEST_F(SecurityPkgPage, TheNameCheckOfAnAddedEntry) {
  struct Row {
    const char* what;
    std::u16string name;
    int answer;  // to 8027
    std::vector<std::string> boxes;
    bool reopened;
    std::vector<std::u16string> list;
  };
  const Row rows[] = {
      {"a free name", u"Third", IDOK, {}, false, {u"Confidential", u"Draft", u"Third"}},
      {"a built-in name", u"CONFIDENTIAL", IDOK,
       {"A default Security Watermark with this name already exists. You must use another name."}, true,
       {u"Confidential", u"Draft"}},
      {"a user's name replaced", u"draft", IDOK,
       {"A custom Security Watermark with this name already exists. Do you want to replace the existing Security "
        "Watermark?"},
       false, {u"Confidential", u"draft"}},
      {"a user's name kept", u"Draft", IDCANCEL,
       {"A custom Security Watermark with this name already exists. Do you want to replace the existing Security "
        "Watermark?"},
       true, {u"Confidential", u"Draft"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    StoreList(testmachine::kColour);
    platform::ClearMessageBoxLog();
    platform::SetMessageBoxResponder([&](const std::u16string&, const std::u16string&, UINT) { return row.answer; });
    bool reopened = false;
    std::u16string reopenedName;
    sheetdriver::SheetRequest q;
    q.printer = testmachine::kColour;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(q, [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Security Watermark"));
      d.OnNextDialog([&](sheetdriver::Driver& dialog) {
        dialog.Type(kDialogName, row.name);
        // A refused name opens the dialog again, on the refused settings: left with Cancel.
        d.OnNextDialog([&](sheetdriver::Driver& again) {
          reopened = true;
          reopenedName = again.Text(kDialogName);
          again.Cancel();
        });
        dialog.Ok();
      });
      d.Click(Tab::kAdd);
      d.Ok();
    });
    EXPECT_EQ(r.why, "");
    const std::vector<platform::MessageBoxRecord> log = platform::MessageBoxLog();
    std::vector<std::string> boxes;
    for (const platform::MessageBoxRecord& m : log) boxes.push_back(platform::Utf16ToUtf8(m.text));
    std::string all;
    for (const platform::MessageBoxRecord& m : log) all += platform::Utf16ToUtf8(m.caption) + ": " + platform::Utf16ToUtf8(m.text) + "|";
    EXPECT_EQ(boxes, row.boxes) << all;
    EXPECT_EQ(reopened, row.reopened);
    if (row.reopened) EXPECT_EQ(reopenedName, row.name);
    EXPECT_EQ(StoredNames(testmachine::kColour), row.list);
  }
}

// Edit... on the chosen entry, and the name the dialog returns: the same name overwrites the
// entry (a built-in one's name cannot be changed in the dialog); a new name renames a user's
// entry; a built-in entry's name is refused with 8026 and the dialog opens again; another user
// entry's name asks 8027, whose OK puts the edited entry in that one's place (both names go).
TEST_F(SecurityPkgPage, TheNameCheckOfAnEditedEntry) {
  struct Row {
    const char* what;
    int chosen;
    std::u16string name;  // empty: the name as it is
    std::vector<std::string> boxes;
    std::vector<std::u16string> list;
    std::u16string selected;
  };
  const std::string taken = "A default Security Watermark with this name already exists. You must use another name.";
  const std::string replace =
      "A custom Security Watermark with this name already exists. Do you want to replace the existing Security "
      "Watermark?";
  const Row rows[] = {
      {"a user's entry under its name", 1, u"", {}, {u"Confidential", u"Draft", u"Third"}, u"Draft"},
      {"a user's entry renamed", 1, u"Final", {}, {u"Confidential", u"Third", u"Final"}, u"Final"},
      {"a built-in entry", 0, u"", {}, {u"Confidential", u"Draft", u"Third"}, u"Confidential"},
      {"a built-in entry's name", 1, u"confidential", {taken}, {u"Confidential", u"Draft", u"Third"}, u"Draft"},
      {"another user entry's name", 2, u"DRAFT", {replace}, {u"Confidential", u"DRAFT"}, u"DRAFT"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    StoreList(testmachine::kColour, true);
    platform::ClearMessageBoxLog();
    platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
    std::u16string selected;
    std::string title;
    sheetdriver::SheetRequest q;
    q.printer = testmachine::kColour;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(q, [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Security Watermark"));
      if (d.Checked(Tab::kOn) != BST_CHECKED) d.Click(Tab::kOn);
      d.Select(Tab::kList, row.chosen);
      d.OnNextDialog([&](sheetdriver::Driver& dialog) {
        title = platform::Utf16ToUtf8(dialog.Title());
        if (!row.name.empty()) dialog.Type(kDialogName, row.name);
        // A refused name opens the dialog again: left with Cancel.
        d.OnNextDialog([](sheetdriver::Driver& again) { again.Cancel(); });
        dialog.Ok();
      });
      d.Click(Tab::kEdit);
      selected = d.SelectionText(Tab::kList);
      d.Ok();
    });
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(title, "Edit Security Watermark");
    const std::vector<platform::MessageBoxRecord> log = platform::MessageBoxLog();
    std::vector<std::string> boxes;
    for (const platform::MessageBoxRecord& m : log) boxes.push_back(platform::Utf16ToUtf8(m.text));
    EXPECT_EQ(boxes, row.boxes);
    EXPECT_EQ(StoredNames(testmachine::kColour), row.list);
    EXPECT_EQ(selected, row.selected);
  }
}

// A user who may not write the printer's data adds to the user's own list (the printer's
// stays as it was), and may not take the name of a printer entry, the user's or not.
TEST_F(SecurityPkgPage, AWriteProtectedUserAddsToTheUsersOwnList) {
  StoreList(testmachine::kColour);
  const std::u16string owner = platform::CurrentUser();
  const bool ownerIsAdministrator = platform::CurrentUserIsAdministrator();
  platform::SetCurrentUser(u"Standard user", false);
  struct Row {
    std::u16string name;
    std::vector<std::string> boxes;
  };
  const Row rows[] = {
      {u"Mine", {}},
      {u"draft", {"A default Security Watermark with this name already exists. You must use another name."}},
  };
  std::vector<std::u16string> shown;
  for (const Row& row : rows) {
    platform::ClearMessageBoxLog();
    sheetdriver::SheetRequest q;
    q.printer = testmachine::kColour;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(q, [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Security Watermark"));
      d.OnNextDialog([&](sheetdriver::Driver& dialog) {
        dialog.Type(kDialogName, row.name);
        d.OnNextDialog([](sheetdriver::Driver& again) { again.Cancel(); });
        dialog.Ok();
      });
      d.Click(Tab::kAdd);
      shown = d.Items(Tab::kList);
      d.Ok();
    });
    EXPECT_EQ(r.why, "");
    const std::vector<platform::MessageBoxRecord> log = platform::MessageBoxLog();
    std::vector<std::string> boxes;
    for (const platform::MessageBoxRecord& m : log) boxes.push_back(platform::Utf16ToUtf8(m.text));
    EXPECT_EQ(boxes, row.boxes);
  }
  EXPECT_EQ(shown, (std::vector<std::u16string>{u"Confidential", u"Draft", u"Mine"}));
  CPrinterData pd;
  ASSERT_TRUE(pd.Initialize(nullptr, testmachine::kColour, kEnvironmentX64, true, true, nullptr));
  uint32_t count = 0, size = sizeof count;
  EXPECT_TRUE(pd.GetUserValue(sr::kWatermarkCountValue, &count, &size));
  EXPECT_EQ(count, 1u) << "the user's own list";
  sr::SecurityWatermarkRecord mine{};
  size = sizeof mine;
  EXPECT_TRUE(pd.GetUserValue(sr::kWatermarkDataValue, &mine, &size));
  EXPECT_EQ(std::u16string(mine.name), u"Mine");
  platform::SetCurrentUser(owner, ownerIsAdministrator);
  EXPECT_EQ(StoredNames(testmachine::kColour), (std::vector<std::u16string>{u"Confidential", u"Draft"}));
}

// The ID-tracking mode on both printers: its button shows the definitions in their list, the
// print switch takes the first, Add... adds one through the ID-tracking dialog and chooses it;
// the mode and the choice are stored after the sheet's OK only (the list at once), and going
// back to the security watermarks chooses the watermark again, the definition kept.
TEST_F(SecurityPkgPage, TheIDTrackingModeChoosesAndAddsAndOnlyOkStoresIt) {
  struct Row {
    const char16_t* printer;
    bool sheetOk, back;
    const char* stored;
  };
  const Row rows[] = {
      {testmachine::kMono, true, false, "1 2 Mine Draft"},
      {testmachine::kColour, true, false, "1 2 Mine Draft"},
      {testmachine::kColour, false, false, "0 0  Draft"},  // as stored
      {testmachine::kColour, true, true, "1 0 Mine Draft"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(platform::Utf16ToUtf8(row.printer) + (row.sheetOk ? " ok" : " cancel") + (row.back ? " back" : ""));
    StoreList(row.printer);
    StoreChoice(row.printer);
    StoreTrackingList(row.printer);
    std::string states, title;
    std::vector<std::u16string> items;
    std::u16string chosen;
    sheetdriver::SheetRequest q;
    q.printer = row.printer;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(q, [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Security Watermark"));
      auto state = [&] {
        return State(d, Tab::kOn) + State(d, Tab::kListCaption) + State(d, Tab::kList) + State(d, Tab::kTrackingCaption) +
               State(d, Tab::kTrackingList) + State(d, Tab::kEdit) + " ";
      };
      states += state();
      d.Click(Tab::kTrackingCaption);
      states += state();
      d.Click(Tab::kOn);
      states += state() + platform::Utf16ToUtf8(d.SelectionText(Tab::kTrackingList)) + " ";
      d.OnNextDialog([&](sheetdriver::Driver& dialog) {
        title = platform::Utf16ToUtf8(dialog.Title());
        dialog.Type(CSecurityIDTrackPropertiesDlg::kName, u"Mine");
        dialog.Click(CSecurityIDTrackPropertiesDlg::kOk);
      });
      d.Click(Tab::kAdd);
      items = d.Items(Tab::kTrackingList);
      chosen = d.SelectionText(Tab::kTrackingList);
      if (row.back) {
        d.Click(Tab::kListCaption);
        states += state() + platform::Utf16ToUtf8(d.SelectionText(Tab::kList));
      }
      row.sheetOk ? d.Ok() : d.Cancel();
    });
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    // Off in the watermarks' mode; the definitions' mode with none chosen yet (Edit... greyed);
    // on with the first; back with the watermark chosen before.
    EXPECT_EQ(states, std::string("++vx+x+ ++x+vxx +v+x+v++ Sample 1 ") + (row.back ? "+v+v++x+ Draft" : ""));
    EXPECT_EQ(title, "Add ID");
    EXPECT_EQ(items, (std::vector<std::u16string>{u"Sample 1", u"Sample 2", u"Desk", u"Mine"}));
    EXPECT_EQ(chosen, u"Mine");
    EXPECT_EQ(StoredTrackingNames(row.printer), (std::vector<std::u16string>{u"Sample 1*", u"Sample 2*", u"Desk", u"Mine"}));
    EXPECT_EQ(Mode(row.printer, r.stored), row.stored);
    EXPECT_EQ(StoredNames(row.printer), (std::vector<std::u16string>{u"Confidential", u"Draft"})) << "the watermarks stay";
  }
}

// The name an ID-tracking dialog returns, after Add... (captioned as the package) and Edit...
// (captioned "Markwise Tracker"): a predefined definition's name (in any case) is refused with
// 8226 and the dialog opens again on the refused settings; another user definition's asks 8227,
// whose OK replaces it and whose Cancel opens the dialog again; a free name is added, or renames
// the edited definition; a predefined definition edited under its own name stays predefined.
TEST_F(SecurityPkgPage, TheNameCheckOfAnIDTrackingDefinition) {
  struct Row {
    const char* what;
    int edited;  // -1: added
    std::u16string name;  // empty: as it is
    int answer;           // to 8227
    std::vector<std::string> boxes;
    bool reopened;
    std::vector<std::u16string> list;
  };
  const std::string taken = "A default Markwise Tracker with this name already exists. You must use another name.";
  const std::string replace =
      "A custom Markwise Tracker with this name already exists. Do you want to replace the existing Markwise Tracker?";
  const Row rows[] = {
      {"added under a free name", -1, u"Mine", IDOK, {}, false, {u"Sample 1*", u"Sample 2*", u"Desk", u"Mine"}},
      {"added under a predefined name", -1, u"SAMPLE 1", IDOK, {"Security Watermark: " + taken}, true,
       {u"Sample 1*", u"Sample 2*", u"Desk"}},
      {"added under a user's name, replaced", -1, u"desk", IDOK, {"Security Watermark: " + replace}, false,
       {u"Sample 1*", u"Sample 2*", u"desk"}},
      {"added under a user's name, kept", -1, u"Desk", IDCANCEL, {"Security Watermark: " + replace}, true,
       {u"Sample 1*", u"Sample 2*", u"Desk"}},
      {"edited, renamed", 2, u"Home", IDOK, {}, false, {u"Sample 1*", u"Sample 2*", u"Home"}},
      {"edited under a predefined name", 2, u"sample 2", IDOK, {"Markwise Tracker: " + taken}, true,
       {u"Sample 1*", u"Sample 2*", u"Desk"}},
      {"a predefined one edited", 0, u"", IDOK, {}, false, {u"Sample 1*", u"Sample 2*", u"Desk"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    StoreChoice(testmachine::kColour);
    StoreTrackingList(testmachine::kColour);
    platform::ClearMessageBoxLog();
    platform::SetMessageBoxResponder([&](const std::u16string&, const std::u16string&, UINT) { return row.answer; });
    bool reopened = false;
    std::u16string reopenedName;
    sheetdriver::SheetRequest q;
    q.printer = testmachine::kColour;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(q, [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Security Watermark"));
      d.Click(Tab::kTrackingCaption);
      d.Click(Tab::kOn);
      if (row.edited >= 0) d.Select(Tab::kTrackingList, row.edited);
      d.OnNextDialog([&](sheetdriver::Driver& dialog) {
        if (!row.name.empty()) dialog.Type(CSecurityIDTrackPropertiesDlg::kName, row.name);
        d.OnNextDialog([&](sheetdriver::Driver& again) {
          reopened = true;
          reopenedName = again.Text(CSecurityIDTrackPropertiesDlg::kName);
          again.Cancel();
        });
        dialog.Click(CSecurityIDTrackPropertiesDlg::kOk);
      });
      d.Click(row.edited >= 0 ? Tab::kEdit : Tab::kAdd);
      d.Ok();
    });
    EXPECT_EQ(r.why, "");
    std::vector<std::string> boxes;
    for (const platform::MessageBoxRecord& m : platform::MessageBoxLog())
      boxes.push_back(platform::Utf16ToUtf8(m.caption) + ": " + platform::Utf16ToUtf8(m.text));
    EXPECT_EQ(boxes, row.boxes);
    EXPECT_EQ(reopened, row.reopened);
    if (row.reopened) EXPECT_EQ(reopenedName, row.name);
    EXPECT_EQ(StoredTrackingNames(testmachine::kColour), row.list);
  }
}

// A security watermark switched on on its page fits the settings to it, as the rule for a
// security watermark switched on does: the ordinary watermark goes off (with the resolution and
// imaging settings it needs), so the sheet's rules that run when a tab is left (the Plug-ins
// tab's here) keep it on, on both printers. Switched off there, nothing is fitted.
TEST_F(SecurityPkgPage, SwitchedOnItFitsTheSettingsAndTheSheetsRulesKeepIt) {
  struct Row {
    const char16_t* printer;
    bool on;
    const char* chosen;
    int32_t watermark;
  };
  const Row rows[] = {
      {testmachine::kMono, true, "1 1 Draft", 0},
      {testmachine::kColour, true, "1 1 Draft", 0},
      {testmachine::kColour, false, "0 1 Draft", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(platform::Utf16ToUtf8(row.printer) + (row.on ? " on" : " off"));
    StoreList(row.printer);
    StoreChoice(row.printer);
    {
      // The ordinary watermark on, which the security watermark excludes.
      CPrinterData pd;
      ASSERT_TRUE(pd.Initialize(nullptr, row.printer, kEnvironmentX64, true, true, nullptr));
      auto* w = pd.FindDevModeRecord(watermarkblock::kId, watermarkblock::kSubId);
      ASSERT_NE(w, nullptr);
      WriteField(w, watermarkblock::Enabled, 1);
      HANDLE h = nullptr;
      PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
      ASSERT_TRUE(OpenPrinterW(const_cast<WCHAR*>(row.printer), &h, &access));
      PRINTER_INFO_8W global = {pd.GetDevMode()};
      PRINTER_INFO_9W user = {pd.GetDevMode()};
      EXPECT_TRUE(SetPrinterW(h, 8, reinterpret_cast<BYTE*>(&global), 0));
      EXPECT_TRUE(SetPrinterW(h, 9, reinterpret_cast<BYTE*>(&user), 0));
      ClosePrinter(h);
    }
    sheetdriver::SheetRequest q;
    q.printer = row.printer;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(q, [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(u"Security Watermark"));
      if (row.on) d.Click(Tab::kOn);
      ASSERT_TRUE(d.Page(u"Plug-ins"));
      ASSERT_TRUE(d.Page(u"Basic"));
      d.Ok();
    });
    EXPECT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(Chosen(row.printer, r.stored), row.chosen);
    CPrinterData pd;
    ASSERT_TRUE(pd.Initialize(nullptr, row.printer, kEnvironmentX64, true, true, nullptr));
    ASSERT_FALSE(r.stored.empty());
    auto* dm = reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(r.stored.data()));
    const DevmodePrivateRecord* w = pd.FindDevModeWRecordIn(dm, watermarkblock::kId, watermarkblock::kSubId);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ReadField(w, watermarkblock::Enabled), row.watermark);
    if (row.on) EXPECT_EQ(dm->dmPrintQuality, 600);
  }
}

// Opening the page reads each stored value once (the DEVMODE of a sheet twice, as every page).
TEST_F(SecurityPkgPage, OpeningThePageReadsNoValueTwice) {
  StoreList(testmachine::kColour);
  std::vector<platform::StoreRead> reads;
  sheetdriver::SheetRequest q;
  q.printer = testmachine::kColour;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(q, [&](sheetdriver::Driver& d) {
    ASSERT_TRUE(d.Page(0));
    platform::StartStoreReadLog();
    ASSERT_TRUE(d.Page(u"Security Watermark"));
    reads = platform::StopStoreReadLog();
    d.Cancel();
  });
  ASSERT_EQ(r.why, "");
  bool listRead = false;
  for (const platform::StoreRead& read : reads) {
    const std::string name = platform::Utf16ToUtf8(read.name);
    listRead = listRead || name.find(sr::kWatermarkDataValue) != std::string::npos;
    const bool devmode = name.find(":DevMode") != std::string::npos || name.find(":Default DevMode") != std::string::npos;
    EXPECT_EQ(read.count, devmode ? 2u : 1u) << name;
  }
  EXPECT_TRUE(listRead);
}

// The page as the user sees it on both printers and in Hebrew (mirrored), with the stored list.
TEST_F(SecurityPkgPage, Pictures) {
  struct Row {
    const char16_t* printer;
    LANGID language;
    const char16_t* title;
    const char* picture;
  };
  const Row rows[] = {
      {testmachine::kMono, 0x409, u"Security Watermark", "page-M420DN.png"},
      {testmachine::kColour, 0x409, u"Security Watermark", "page-C750MF.png"},
      {testmachine::kColour, 0x40D, u"\u05e1\u05d9\u05de\u05df \u05de\u05d9\u05dd \u05d0\u05d1\u05d8\u05d7\u05d4",
       "page-C750MF-he.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.picture);
    StoreList(row.printer);
    StoreChoice(row.printer);
    platform::SetUserLangId(row.language);
    sheetdriver::SheetRequest q;
    q.printer = row.printer;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(q, [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(row.title));
      EXPECT_EQ(zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture), "");
      d.Cancel();
    });
    platform::SetUserLangId(0x409);
    EXPECT_EQ(r.why, "");
  }
}

}  // namespace
}  // namespace securitypage
