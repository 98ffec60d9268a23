// The plug-in page's install and uninstall on the device sheet, run as a user runs them: the
// file dialog answered by the window layer's file responder, the refusals and the version
// questions by message boxes answered by script, the room check against the DEVMODE's
// private part. The plug-ins are the data layer's test modules (a user plug-in of the plug-in
// SDK, and a watermark module that belongs to the driver), copied into a source folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "about/AboutDlg.h"
#include "AboutFixture.h"
#include "controlsets/RuleHelpers.h"
#include "printerdata/ModuleMgr.h"
#include "printerdata/SetupDataLayout.h"
#include "win/commdlg.h"
#include "win/dialog.h"

namespace {

constexpr int kInstallButton = 10;
constexpr int kUninstallButton = 1857;
constexpr int kCloseButton = 1859;
constexpr int kPlugInList = 1192;
constexpr char16_t kPlugIn[] = u"ZUSERPLG.dll";
constexpr char16_t kDriverDir[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
constexpr char16_t kSourceDir[] = u"C:\\source\\";

// The bytes of a file; none for a folder or a missing file.
std::vector<char> Bytes(const std::string& path) {
  if (!std::filesystem::is_regular_file(path)) return {};
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Writes a new file in place of path: a library loaded from the old file keeps its own.
void WriteBytes(const std::string& path, const std::vector<char>& bytes) {
  std::filesystem::remove(path);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Replace(const std::string& from, const std::string& to) { WriteBytes(to, Bytes(from)); }

// A copy of a module whose file version is one major version higher.
void CopyNewer(const std::string& from, const std::string& to) {
  std::vector<char> bytes = Bytes(from);
  const char signature[] = {'\xBD', '\x04', '\xEF', '\xFE'};
  auto at = std::search(bytes.begin(), bytes.end(), std::begin(signature), std::end(signature));
  ASSERT_NE(at, bytes.end()) << "no fixed version block in " << from;
  const size_t majorAt = static_cast<size_t>(at - bytes.begin()) + 10;  // high word of dwFileVersionMS
  bytes[majorAt] = static_cast<char>(bytes[majorAt] + 1);
  WriteBytes(to, bytes);
}

class PlugInInstall : public AboutMachine {
 protected:
  void SetUp() override {
    AboutMachine::SetUp();
    owner.sheetFlags = kSheetDevice;
    const uint32_t on = 1;
    ASSERT_TRUE(pd.SetPrinterDataValue("QvPluginCtrl", REG_DWORD, &on, sizeof on));
    ASSERT_TRUE(pd.SetPrinterDataValue("QvPluginSupport", REG_DWORD, &on, sizeof on));
    ASSERT_EQ(std::u16string(pd.GetDriverDirectory()), kDriverDir);
    // The basic feature set's record, required, as every printer of the driver has it: the
    // plug-ins' records follow it.
    ModuleEntryRecord main{};
    main.dwSize = sizeof main;
    std::strcpy(main.szRenderFile, "VZFsQX64.dll");
    std::strcpy(main.szRenderClass, "CMainFeatureSet");
    std::strcpy(main.szUIFile, "VZFsQX64.dll");
    std::strcpy(main.szUIClass, "CMainControlSets");
    main.dwKind = 1;
    main.dwFlags = ModuleActive | ModuleRequired;
    main.wPrivateRecordId = 1;
    ASSERT_TRUE(CModuleMgr(kPrinter).SetModuleRecord("FeatureSet1", &main));
    std::filesystem::create_directories(Host(kSourceDir));
    for (const char* name : {"ZUSERPLG.dll", "VZWMQX64.dll"})
      Replace(std::string(ZO_PKG_TEST_DIR) + "/" + name, Host(kSourceDir) + name);
    std::ofstream(Host(kSourceDir) + "NOTAPLUG.dll") << "not a library";
    platform::SetMessageBoxResponder([this](const std::u16string& text, const std::u16string& caption, UINT type) {
      boxes.push_back({platform::Utf16ToUtf8(text), platform::Utf16ToUtf8(caption), type});
      if (answers.empty()) return IDOK;
      const int answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    });
  }
  void TearDown() override {
    platform::SetMessageBoxResponder(nullptr);
    platform::SetFileDialogResponder(nullptr);
    AboutMachine::TearDown();
  }

  // The host path of a Windows folder of the machine.
  static std::string Host(const char16_t* folder) {
    std::string path = platform::Utf16ToUtf8(folder).substr(2);
    for (char& c : path)
      if (c == '\\') c = '/';
    return platform::WindowsRoot() + path;
  }
  static std::string Target() { return Host(kDriverDir) + "ZUSERPLG.dll"; }
  static std::string Source() { return Host(kSourceDir) + "ZUSERPLG.dll"; }

  // The module records of the printer naming the file.
  static int Registered(const char16_t* file) {
    CModuleMgr manager(kPrinter);
    uint32_t count = 0;
    manager.GetModuleList(nullptr, &count);
    std::vector<ModuleListEntry> list(count);
    if (count && !manager.GetModuleList(list.data(), &count)) return -1;
    int found = 0;
    for (uint32_t i = 0; i < count; ++i)
      if (std::u16string(list[i].szModuleFile) == file) ++found;
    return found;
  }
  // Registers the plug-in from the driver folder as an earlier install would have.
  static void RegisterFromDriverFolder() {
    Replace(Source(), Target());
    CModuleMgr manager(kPrinter);
    const std::u16string path = std::u16string(kDriverDir) + kPlugIn;
    ASSERT_EQ(manager.InstallModule(path.c_str(), 0), 0u);
  }

  struct Box {
    std::string text, caption;
    UINT type;
  };
  // Opens the plug-in page, runs step in it, and closes it with Close.
  void RunPage(const std::function<void(sheetdriver::Driver&)>& step) {
    CAboutPlugInDlg page;
    int answer = -1;
    const sheetdriver::DialogOutcome run =
        sheetdriver::RunDialog([&] { answer = page.DoModal(nullptr, pd.GetDriverSettings(), &collection); },
                               [&](sheetdriver::Driver& d) {
                                 step(d);
                                 d.Click(kCloseButton);
                               });
    EXPECT_EQ(run.failures, "");
    EXPECT_EQ(answer, 1);
  }
  static int Rows(const sheetdriver::Driver& d) {
    return static_cast<int>(SendMessageW(d.Control(kPlugInList), LVM_GETITEMCOUNT, 0, 0));
  }
  // Selects the list row whose description is text, as a click on it would.
  static bool SelectRow(const sheetdriver::Driver& d, const std::string& description) {
    HWND list = d.Control(kPlugInList);
    for (int i = 0; i < Rows(d); ++i) {
      if (Cell(list, i, 1) != description) continue;
      LVITEMW item{};
      item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      item.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      platform::PumpMessages();
      return true;
    }
    return false;
  }

  std::vector<Box> boxes;
  std::vector<int> answers;
};

TEST_F(PlugInInstall, InstallsWhatTheUserPicksAndRefusesWhatDoesNotBelong) {
  // What the driver folder holds before: nothing, the sample's own build (older than the
  // chosen one), a build of a higher version, the chosen build with a byte appended.
  enum class Installed { None, Older, Newer, Marked };
  // What it holds after: nothing, the chosen file, the file that was there.
  enum class After { Absent, Chosen, Kept };
  struct Case {
    const char* name;
    std::u16string chosen;       // the file dialog's answer (empty: cancelled)
    Installed installed;
    bool fillPrivatePart;        // leave less room than the plug-in's private record needs
    bool targetIsFolder;         // the driver folder holds a folder of the plug-in's name
    std::vector<int> answers;
    std::vector<std::string> texts;  // the message boxes shown
    UINT questionType;           // of the first box, when one is asked
    int registered;
    After after;
  };
  const std::u16string plugIn = std::u16string(kSourceDir) + kPlugIn;
  const UINT refusal = MB_OK | MB_ICONEXCLAMATION;
  const std::string newer = "A newer ZUSERPLG.dll is installed already. Keep the installed ZUSERPLG.dll (Yes), "
                            "replace it (No), or cancel?";
  const std::string older = "An older ZUSERPLG.dll is installed already. Replace it with the chosen ZUSERPLG.dll "
                            "(Yes), keep it (No), or cancel?";
  const UINT newerType = MB_YESNOCANCEL | MB_ICONQUESTION;
  const UINT olderType = MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2;
  const Case cases[] = {
      {"a new plug-in is copied and registered", plugIn, Installed::None, false, false, {}, {}, 0, 1, After::Chosen},
      {"the file dialog cancelled", u"", Installed::None, false, false, {}, {}, 0, 0, After::Absent},
      {"a file that is not a module", std::u16string(kSourceDir) + u"NOTAPLUG.dll", Installed::None, false, false, {},
       {"The file is not a plug-in of this driver."}, refusal, 0, After::Absent},
      {"one of the driver's own modules", std::u16string(kSourceDir) + u"VZWMQX64.dll", Installed::None, false, false,
       {}, {"This module is part of the driver and cannot be installed again."}, refusal, 0, After::Absent},
      {"the copy fails", plugIn, Installed::None, false, true, {},
       {"The plug-in could not be copied into the driver folder."}, refusal, 0, After::Absent},
      {"the same version is registered from the driver folder", plugIn, Installed::Marked, false, false, {}, {}, 0, 1,
       After::Kept},
      {"a newer one kept", plugIn, Installed::Newer, false, false, {IDYES}, {newer}, newerType, 1, After::Kept},
      {"a newer one replaced", plugIn, Installed::Newer, false, false, {IDNO}, {newer}, newerType, 1, After::Chosen},
      {"a newer one, cancelled", plugIn, Installed::Newer, false, false, {IDCANCEL}, {newer}, newerType, 0,
       After::Kept},
      {"an older one replaced", plugIn, Installed::Older, false, false, {IDYES}, {older}, olderType, 1, After::Chosen},
      {"an older one kept", plugIn, Installed::Older, false, false, {IDNO}, {older}, olderType, 1, After::Kept},
      {"its private record does not fit the DEVMODE", plugIn, Installed::None, true, false, {},
       {"The plug-in's settings do not fit into the document settings."}, refusal, 0, After::Absent},
      // Refused at once: no version question follows that could install it after all.
      {"it does not fit, and an older one is installed", plugIn, Installed::Older, true, false, {},
       {"The plug-in's settings do not fit into the document settings."}, refusal, 0, After::Kept},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In the "older" cases the chosen file is a build of a higher version than the sample's
    // own, which the driver folder keeps.
    Replace(std::string(ZO_PKG_TEST_DIR) + "/ZUSERPLG.dll", Source());
    if (c.installed == Installed::Older) {
      Replace(Source(), Target());
      CopyNewer(Source(), Source());
    } else if (c.installed == Installed::Newer) {
      CopyNewer(Source(), Target());
    } else if (c.installed == Installed::Marked) {
      std::vector<char> marked = Bytes(Source());
      marked.push_back('!');
      WriteBytes(Target(), marked);
    }
    if (c.targetIsFolder) std::filesystem::create_directories(Target());
    const std::vector<char> source = Bytes(Source()), before = Bytes(Target());
    if (c.fillPrivatePart) {
      pd.SetPrivateRecordsEditable(true);
      const uint32_t used = pd.GetUsedPrivateLength(pd.GetDevMode());
      const uint32_t filler = (9216 - used - 24) & ~3u;  // the plug-in needs 40 bytes and a head
      std::vector<uint8_t> record(filler, 0);
      const DevmodePrivateRecord head = {kDevmodeRecordTag, 40000, 0, kDriverSettingsVersion, 0, filler};
      std::memcpy(record.data(), &head, sizeof head);
      ASSERT_TRUE(pd.AddDevModeRecord(reinterpret_cast<DevmodePrivateRecord*>(record.data())));
    }
    boxes.clear();
    answers = c.answers;
    platform::FileDialogRequest asked;
    platform::SetFileDialogResponder([&](const platform::FileDialogRequest& request) {
      asked = request;
      return c.chosen;
    });
    int rowsBefore = -1, rowsAfter = -1;
    RunPage([&](sheetdriver::Driver& d) {
      rowsBefore = Rows(d);
      EXPECT_TRUE(d.Visible(kInstallButton) && d.Enabled(kInstallButton));
      d.Click(kInstallButton);
      rowsAfter = Rows(d);
      EXPECT_FALSE(d.Enabled(kUninstallButton)) << "nothing is selected after the list is reloaded";
    });

    EXPECT_EQ(platform::Utf16ToUtf8(asked.title), "Locate QV Plug-in");
    EXPECT_EQ(asked.initialDir, kDriverDir);
    EXPECT_FALSE(asked.save);
    EXPECT_TRUE(asked.flags & OFN_FILEMUSTEXIST);
    ASSERT_EQ(boxes.size(), c.texts.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_EQ(boxes[i].text, c.texts[i]);
      EXPECT_EQ(boxes[i].caption, "Plug-ins");
    }
    if (!boxes.empty()) {
      EXPECT_EQ(boxes[0].type, c.questionType);
    }
    EXPECT_TRUE(answers.empty()) << "every scripted answer was asked for";
    EXPECT_EQ(Registered(kPlugIn), c.registered);
    EXPECT_EQ(rowsAfter, rowsBefore + c.registered) << "the list is read again";
    switch (c.after) {
      case After::Absent: EXPECT_TRUE(c.targetIsFolder || !std::filesystem::exists(Target())); break;
      case After::Chosen: EXPECT_EQ(Bytes(Target()), source) << "the chosen file is in the driver folder"; break;
      case After::Kept: EXPECT_EQ(Bytes(Target()), before) << "the installed file is kept"; break;
    }

    // Back to a driver folder and records without the plug-in, and a DEVMODE with room.
    if (c.registered) {
      CModuleMgr manager(kPrinter);
      const std::u16string path = std::u16string(kDriverDir) + kPlugIn;
      EXPECT_EQ(manager.UninstallModule(path.c_str(), 0), 0u);
    }
    std::filesystem::remove_all(Target());
    if (c.fillPrivatePart) {
      EXPECT_TRUE(pd.DeleteDevModeRecord(40000, 0));
    }
  }
}

TEST_F(PlugInInstall, AModuleRegisteredAlreadyIsNotInstalledAgain) {
  RegisterFromDriverFolder();
  platform::SetFileDialogResponder([](const platform::FileDialogRequest&) { return std::u16string(kSourceDir) + kPlugIn; });
  RunPage([](sheetdriver::Driver& d) { d.Click(kInstallButton); });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The plug-in is installed already.");
  EXPECT_EQ(Registered(kPlugIn), 1);
}

TEST_F(PlugInInstall, UninstallAsksAndUnregistersTheSelectedPlugIn) {
  struct Case {
    const char* name;
    bool securityLock;
    bool uninstallEnabled;  // after the row is selected
    int answer;             // 0: the button is not pressed
    bool asked;
    int registeredAfter;
  };
  const Case cases[] = {
      {"Yes unregisters it", false, true, IDYES, true, 0},
      {"No keeps it", false, true, IDNO, true, 1},
      {"the security lock keeps the button disabled", true, false, 0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegisterFromDriverFolder();
    rules::Put(pd.GetSetupData(), SetupUiFlag::LockSecurityEnable, c.securityLock);
    boxes.clear();
    answers = {c.answer};
    bool selected = false, enabled = !c.uninstallEnabled;
    int rowsBefore = -1, rowsAfter = -1;
    RunPage([&](sheetdriver::Driver& d) {
      rowsBefore = Rows(d);
      EXPECT_FALSE(d.Enabled(kUninstallButton)) << "nothing selected yet";
      selected = SelectRow(d, "Test module ZUSERPLG");
      enabled = d.Enabled(kUninstallButton);
      if (c.answer) d.Click(kUninstallButton);
      rowsAfter = Rows(d);
    });
    EXPECT_TRUE(selected);
    EXPECT_EQ(enabled, c.uninstallEnabled);
    ASSERT_EQ(boxes.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(boxes[0].text, "Uninstall ZUSERPLG.dll?");
      EXPECT_EQ(boxes[0].caption, "Uninstall Plug-in");
      EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    }
    EXPECT_EQ(Registered(kPlugIn), c.registeredAfter);
    EXPECT_EQ(rowsAfter, rowsBefore - (1 - c.registeredAfter));
    EXPECT_TRUE(std::filesystem::exists(Target())) << "the file stays in the driver folder";

    if (c.registeredAfter) {
      CModuleMgr manager(kPrinter);
      const std::u16string path = std::u16string(kDriverDir) + kPlugIn;
      EXPECT_EQ(manager.UninstallModule(path.c_str(), 0), 0u);
    }
    answers.clear();
  }
}

}  // namespace
