// The universal printer prompt and the chooser's options page and progress dialog, on the
// universal sample printer: when the prompt shows the chooser and what each answer does (at
// the document's start through the library's document event, the way the printing system
// runs it), the first use of a bound printer, the options the page stores, and the progress
// dialog closed from the prompt's thread.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "autoconfig/AutoConfiguration.h"
#include "chooser/ChooserLayout.h"
#include "chooser/ChooserWindows.h"
#include "chooser/FavoriteRecord.h"
#include "chooser/FavoritesStore.h"
#include "chooser/PrintPrompt.h"
#include "chooser/PrinterBinding.h"
#include "chooser/RecentList.h"
#include "platform/admin.h"
#include "platform/settings.h"
#include "platform/storereads.h"
#include "platform/ui.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "LoopbackListener.h"
#include "testmachine.h"
#include "win/commctrl.h"
#include "zotest.h"

void PumpUntil(const std::function<bool()>& done);

namespace {

constexpr char16_t kPromptPrinter[] = u"Universal";

testmachine::Options PromptMachine() {
  testmachine::Options o = testmachine::SamplePrinters();
  o.driverName = "Zembria Orlo Universal Printer Driver";
  o.ports = {testmachine::FilePort("UNIVERSAL_FILE:", "universal.prn")};
  o.printers = {{.name = "Universal", .port = "UNIVERSAL_FILE:", .modelFile = testmachine::SampleModelFile("M420DN"),
                 .asMainJob = true}};
  return o;
}

// The device as the auto-configuration asks it: identified, its tool answering nothing (a
// failed configuration, which the prompt tells).
struct CountingDevice : AutoConfigurationDevice {
  int identified = 0;
  bool CanReachTool(CZSACT&) override { return true; }
  bool IdentifyUniversalDevice(CZSACT& run) override {
    ++identified;
    run.SetToolUsable(true);
    return true;
  }
  bool RunAutoConfigTool(CZSACT&) override { return false; }
  bool ApplyUniversalModelName(CZSACT&, std::string*) override { return true; }
  bool ApplyUniversalResult(CZSACT&, const std::string&, const uint8_t*, size_t) override { return true; }
  bool IsForeignOrGenericDevice(CZSACT&) override { return false; }
};

std::atomic<bool> g_answers{false};
std::atomic<int> g_pinged{0};
bool FakePing(const std::string&, uint32_t) {
  ++g_pinged;
  return g_answers.load();
}

class ChooserPromptTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  void SetUp() override {
    testmachine::Make(PromptMachine());
    module = LoadLibraryA((zotest::DriverBuildDir() + "/VZUUQX64.dll").c_str());
    ASSERT_NE(module, nullptr);
    platform::SetDialogIdleTime(3000);
    RegDeleteTreeW(HKEY_CURRENT_USER, u"SOFTWARE\\Zembria Orlo\\Universal");
    platform::ClearMessageBoxLog();
    CUpdPrintPrompt::SetPingForTesting(FakePing);
    g_answers = false;
    g_pinged = 0;
  }
  void TearDown() override {
    CUpdPrintPrompt::SetPingForTesting(nullptr);
    platform::ClearDialogSteps();
    platform::SetUserLangId(0x409);
    FreeLibrary(module);
  }
  std::unique_ptr<CPrinterData> Printer() {
    auto pd = std::make_unique<CPrinterData>();
    EXPECT_TRUE(pd->Initialize(nullptr, kPromptPrinter, kEnvironmentX64, true, true, nullptr));
    pd->SetUniversalFlag(true);
    return pd;
  }
  static void SetDword(CPrinterData& pd, const char* name, DWORD value) {
    ASSERT_TRUE(pd.SetPrinterDataValue(name, REG_DWORD, &value, sizeof value)) << name;
  }
  static DWORD Dword(CPrinterData& pd, const char* name) {
    DWORD value = 0;
    uint32_t size = sizeof value;
    return pd.GetPrinterDataValue(name, &value, &size) ? value : 0xFFFFFFFF;
  }
  static std::u16string PortOf(CPrinterData& pd) {
    uint32_t needed = 0;
    pd.GetPrinterInfo(2, nullptr, 0, &needed);
    std::vector<uint64_t> info(needed / 8 + 1);
    if (!pd.GetPrinterInfo(2, info.data(), needed, &needed)) return {};
    return reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPortName;
  }
  // Puts the printer on a Standard TCP/IP port of a device that is not there.
  static void MoveTo(CPrinterData& pd, const std::u16string& port) {
    (void)platform::AddPort(port.c_str(), platform::PortKind::Tcp, u"127.0.0.5", 9);
    uint32_t needed = 0;
    pd.GetPrinterInfo(2, nullptr, 0, &needed);
    std::vector<uint64_t> info(needed / 8 + 1);
    ASSERT_TRUE(pd.GetPrinterInfo(2, info.data(), needed, &needed));
    auto* printer = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
    std::u16string name = port;
    printer->pPortName = name.data();
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPromptPrinter), &h, &all));
    EXPECT_TRUE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(printer), 0));
    ClosePrinter(h);
    ASSERT_FALSE(pd.IsLocalPrinterPort());
  }
  // Opens the chooser as the container does and runs user on it.
  int RunChooser(CPrinterData& pd, const std::function<void(sheetdriver::Driver&)>& user) {
    CUpdPrintChooserDlg chooser;
    int answer = -2;
    const sheetdriver::DialogOutcome run =
        sheetdriver::RunDialog([&] { answer = chooser.DoModal(nullptr, module, &pd, 2); }, user);
    EXPECT_EQ(run.failures, "");
    return answer;
  }
  HMODULE module = nullptr;
};

// When the prompt shows the chooser on a printer bound to no device, and what it answers when
// the user cancels it.
TEST_F(ChooserPromptTest, WhenTheChooserShowsForAPrinterBoundToNoDevice) {
  struct Case {
    const char* name;
    int kind;
    bool documentSheet;
    DWORD option, configOnce;
    const char* lastPort;
    bool answers;
    std::function<void(CPrinterData&)> also;
    bool shown;
    int pings;
  };
  auto network = [](CPrinterData& pd) { MoveTo(pd, u"lab-port"); };
  Case cases[] = {
      {"a document starts", 3, false, 1, 1, "127.0.0.5", true, {}, true, 0},
      {"printer properties", 1, false, 2, 1, "", false, {}, true, 0},
      {"preferences, never configured", 2, true, 2, 0, "", false, {}, true, 0},
      {"preferences, always", 2, true, 0, 1, "127.0.0.5", true, {}, true, 0},
      {"preferences, the third choice", 2, true, 2, 1, "", false, {}, false, 0},
      {"preferences, a local port", 2, true, 1, 1, "127.0.0.5", true, {}, true, 0},
      {"preferences, last device answers", 2, true, 1, 1, "127.0.0.5", true, network, false, 1},
      {"preferences, last device silent", 2, true, 1, 1, "127.0.0.5", false, network, true, 1},
      {"preferences, no last device", 2, true, 1, 1, "", true, network, true, 0},
      {"chooser not offered", 3, false, 1, 1, "", false,
       [](CPrinterData& pd) {
         WriteBit(pd.GetSetupData(), SetupFlag1316::ChooserOffered, false);
         ASSERT_TRUE(pd.SaveSetupData());
       },
       false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto pd = Printer();
    SetDword(*pd, "QvUpdOptionsPrompt", c.option);
    SetDword(*pd, "UniversalDeviceConfigOnce", c.configOnce);
    ASSERT_TRUE(pd->SetLastKnownPrinterPort(c.lastPort));
    pd->SetDocumentSheet(c.documentSheet);
    g_answers = c.answers;
    g_pinged = 0;
    CountingDevice device;
    CUpdPrintPrompt prompt(pd.get(), &device);
    prompt.InitAutoConfig();
    if (c.also) c.also(*pd);
    int answer = -1;
    bool chooserShown = false;
    (void)sheetdriver::RunDialog([&] { answer = prompt.Run(c.kind); }, [&](sheetdriver::Driver& d) {
      chooserShown = GetDlgItem(d.Window(), chooserids::kNavigationList) != nullptr;
      d.Cancel();
    });
    EXPECT_EQ(chooserShown, c.shown);
    // Only a printer that is never offered the chooser is configured here (the others are
    // cancelled, on a local port, or not opened from the shell).
    EXPECT_EQ(device.identified, std::strcmp(c.name, "chooser not offered") == 0 ? 1 : 0);
    EXPECT_EQ(answer, c.shown ? 1 : 0) << "a cancelled chooser is told to the caller";
    EXPECT_EQ(g_pinged.load(), c.pings);
    EXPECT_TRUE(ReadBit(pd->GetSetupData(), SetupFlag::AutoConfiguration)) << "the run is marked as the prompt's";
    if (!c.shown) platform::ClearDialogSteps();
  }
}

// The first use of a printer the save dialog bound to a device: one auto-configuration while
// the device answers (a failed one is told, and not tried again), the printer's first use
// done; a silent device changes nothing.
TEST_F(ChooserPromptTest, ABoundPrinterIsConfiguredOnceWhenItsDeviceAnswers) {
  for (const bool answers : {false, true}) {
    SCOPED_TRACE(answers ? "answers" : "silent");
    platform::ClearMessageBoxLog();
    auto pd = Printer();
    SetDword(*pd, "UniversalDriverOFF", 1);
    SetDword(*pd, "UniversalDeviceConfigOnce", 0);
    ASSERT_TRUE(pd->SetLastKnownPrinterPort("127.0.0.5"));
    g_answers = answers;
    CountingDevice device;
    for (int run = 0; run < 2; ++run) {
      CUpdPrintPrompt prompt(pd.get(), &device);
      prompt.InitAutoConfig();
      EXPECT_EQ(prompt.Run(2), 0);
    }
    EXPECT_EQ(device.identified, answers ? 1 : 0);
    EXPECT_EQ(Dword(*pd, "UniversalDriverOFF"), answers ? 2u : 1u);
    EXPECT_EQ(Dword(*pd, "UniversalDeviceConfigOnce"), answers ? 1u : 0u);
    const auto boxes = platform::MessageBoxLog();
    ASSERT_EQ(boxes.size(), answers ? 1u : 0u);
    if (answers) {
      EXPECT_EQ(boxes[0].text, chooser::LoadText(pd.get(), chooserstr::kConfigFailed));
      EXPECT_EQ(boxes[0].caption, std::u16string(pd->GetDriverName()));
    }
  }
}

// Two prompts of one process configuring at once: the second asks the device only after the
// first has finished; each shows its own progress dialog, ended and joined before its run
// returns.
TEST_F(ChooserPromptTest, OneAutoConfigurationAtATime) {
  struct SlowDevice : CountingDevice {
    std::atomic<int> inside{0}, most{0};
    bool RunAutoConfigTool(CZSACT&) override {
      const int now = ++inside;
      for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
      }
      Sleep(300);
      --inside;
      return false;
    }
  } device;
  auto first = Printer(), second = Printer();
  CUpdPrintPrompt a(first.get(), &device), b(second.get(), &device);
  (void)a.InitAutoConfig();
  (void)b.InitAutoConfig();
  std::thread one([&] { a.RunAutoConfiguration(true); }), two([&] { b.RunAutoConfiguration(true); });
  one.join();
  two.join();
  EXPECT_EQ(device.identified, 2);
  EXPECT_EQ(device.most.load(), 1) << "the device was asked by both prompts at once";
  EXPECT_EQ(platform::MessageBoxLog().size(), 2u) << "each failed configuration is told";
}

// At the start of a document, as the printing system runs the library's document event: no
// printer found and Cancel cancel the document; a printer chosen takes the job.
TEST_F(ChooserPromptTest, TheDocumentStartAsksForThePrinter) {
  using DocumentEvent = int(WINAPI*)(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID);
  auto event = reinterpret_cast<DocumentEvent>(GetProcAddress(module, "DrvDocumentEvent"));
  ASSERT_NE(event, nullptr);
  std::u16string name = kPromptPrinter;
  DOCINFOW doc{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
  DOCINFOW* docPointer = &doc;
  auto startDoc = [&] {
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
    HDC dc = CreateCompatibleDC(nullptr);  // the application's DC (its escapes go unanswered)
    SetLastError(0);
    const int answer = event(h, dc, DOCUMENTEVENT_STARTDOC, sizeof docPointer, &docPointer, 0, nullptr);
    const DWORD error = GetLastError();
    DeleteDC(dc);
    ClosePrinter(h);
    return std::pair<int, DWORD>{answer, error};
  };

  // No printer is found (no discovery library here): nothing to choose; Cancel.
  std::pair<int, DWORD> cancelled{};
  const sheetdriver::DialogOutcome none = sheetdriver::RunDialog([&] { cancelled = startDoc(); },
                                                                 [](sheetdriver::Driver& d) {
                                                                   EXPECT_EQ(d.Selection(chooserids::kNavigationList), 1);
                                                                   PumpUntil([&] { return !IsWindowVisible(d.Control(chooserids::kSearchProgress)); });
                                                                   EXPECT_TRUE(d.Items(chooserids::kFoundList).empty());
                                                                   EXPECT_FALSE(d.Enabled(IDOK));
                                                                   d.Cancel();
                                                                 });
  EXPECT_TRUE(none.shown);
  EXPECT_EQ(none.failures, "");
  EXPECT_EQ(cancelled.first, -1);
  EXPECT_EQ(cancelled.second, static_cast<DWORD>(ERROR_PRINT_CANCELLED));

  // A favourite whose port leads to this test's listener: chosen, the printer is bound to
  // it and the document goes on; its job reaches the listener whole.
  LoopbackListener listener;
  ASSERT_NE(listener.Port(), 0);
  ASSERT_EQ(platform::AddPort(u"front-desk", platform::PortKind::Tcp, u"127.0.0.1", listener.Port()),
            DWORD(ERROR_SUCCESS));
  {
    favstore::Store store(kPromptPrinter);
    ASSERT_TRUE(store.Save({{},
                            {{u"Front", favrecord::Compose({u"Front", u"M420DN", u"127.0.0.1", u"host", u"", u"floor 1",
                                                            u"S-1", u"Mono", u"front-desk", true})}}}));
  }
  platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
  std::pair<int, DWORD> chosen{};
  const sheetdriver::DialogOutcome pick = sheetdriver::RunDialog([&] { chosen = startDoc(); },
                                                                 [](sheetdriver::Driver& d) {
                                                                   d.Select(chooserids::kNavigationList, 2);
                                                                   HWND tree = d.Control(chooserids::kTree);
                                                                   ASSERT_NE(tree, nullptr);
                                                                   auto next = [&](HTREEITEM item, UINT how) {
                                                                     return reinterpret_cast<HTREEITEM>(SendMessageW(
                                                                         tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
                                                                   };
                                                                   HTREEITEM front = next(next(nullptr, TVGN_ROOT), TVGN_CHILD);
                                                                   ASSERT_NE(front, nullptr);
                                                                   SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(front));
                                                                   EXPECT_TRUE(d.Enabled(IDOK));
                                                                   EXPECT_EQ(d.Text(IDOK), u"&Print");
                                                                   d.Ok();
                                                                 });
  platform::SetMessageBoxResponder({});
  EXPECT_EQ(pick.failures, "");
  EXPECT_NE(chosen.first, -1) << "the document goes on";
  auto pd = Printer();
  // The printer now on a network port is auto-configured; without the configuration tool here
  // that fails, and the user is told under the driver's name.
  const auto boxes = platform::MessageBoxLog();
  EXPECT_NE(std::find_if(boxes.begin(), boxes.end(),
                         [&](const platform::MessageBoxRecord& b) {
                           return b.caption == std::u16string(pd->GetDriverName()) &&
                                  (b.type & MB_ICONMASK) == MB_ICONWARNING;
                         }),
            boxes.end());
  EXPECT_EQ(PortOf(*pd), u"front-desk");
  HANDLE h = nullptr;
  std::u16string docName = u"sample", type = u"RAW";
  ASSERT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
  DOC_INFO_1W docInfo{docName.data(), nullptr, type.data()};
  DWORD written = 0;
  char bytes[] = "printed to the printer chosen";
  EXPECT_TRUE(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&docInfo)));
  EXPECT_TRUE(WritePrinter(h, bytes, sizeof bytes - 1, &written));
  EXPECT_TRUE(EndDocPrinter(h));
  ClosePrinter(h);
  EXPECT_EQ(listener.Received(), "printed to the printer chosen");
}

// The sheets as the printing system opens them ask for the printer first where they must: the
// chooser's Cancel shows no sheet; a device chosen there binds the printer before the pages are
// built, and the printer, now on a network port, is auto-configured (the user is told that it
// failed here); a printer that needs no choosing opens its sheet at once, reading each of the
// prompt's values once.
TEST_F(ChooserPromptTest, TheSheetsAskForThePrinterAsTheyOpen) {
  LoopbackListener listener;
  ASSERT_NE(listener.Port(), 0);
  ASSERT_EQ(platform::AddPort(u"front-desk", platform::PortKind::Tcp, u"127.0.0.1", listener.Port()),
            DWORD(ERROR_SUCCESS));
  enum class Answer { kCancel, kChoose, kNoChooser };
  struct Case {
    const char* name;
    sheetdriver::SheetKind kind;
    DWORD driverOff, option, configOnce;
    Answer answer;
  } cases[] = {
      {"properties, Cancel", sheetdriver::SheetKind::Device, 0, 1, 1, Answer::kCancel},
      {"properties, a device chosen", sheetdriver::SheetKind::Device, 0, 1, 1, Answer::kChoose},
      {"properties of a bound printer", sheetdriver::SheetKind::Device, 2, 1, 1, Answer::kNoChooser},
      {"preferences, Cancel", sheetdriver::SheetKind::Document, 0, 2, 0, Answer::kCancel},
      {"preferences, a device chosen", sheetdriver::SheetKind::Document, 0, 0, 1, Answer::kChoose},
      {"preferences, the third choice", sheetdriver::SheetKind::Document, 0, 2, 1, Answer::kNoChooser},
  };
  platform::SetMessageBoxResponder([](const std::u16string&, const std::u16string&, UINT) { return IDOK; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testmachine::Make(PromptMachine());
    (void)platform::AddPort(u"front-desk", platform::PortKind::Tcp, u"127.0.0.1", listener.Port());
    {
      auto pd = Printer();
      SetDword(*pd, "UniversalDriverOFF", c.driverOff);
      SetDword(*pd, "QvUpdOptionsPrompt", c.option);
      SetDword(*pd, "UniversalDeviceConfigOnce", c.configOnce);
      favstore::Store store(kPromptPrinter);
      ASSERT_TRUE(store.Save({{},
                              {{u"Front", favrecord::Compose({u"Front", u"M420DN", u"127.0.0.1", u"host", u"", u"floor 1",
                                                              u"S-1", u"Mono", u"front-desk", true})}}}));
    }
    platform::ClearMessageBoxLog();
    sheetdriver::SheetRequest request{.printer = kPromptPrinter, .kind = c.kind};
    bool sheetShown = false, sheetFirst = false;
    std::vector<platform::StoreRead> reads;
    std::function<void(sheetdriver::Driver&)> atTheSheet = [&](sheetdriver::Driver& d) {
      if (d.Control(chooserids::kProgressPort)) {
        // The auto-configuration's progress dialog, before the sheet: it ends by itself.
        d.OnNextDialog(atTheSheet);
        PumpUntil([&] { return !d.Open(); });
        return;
      }
      // Printer properties show the printing system's General page whatever the driver does.
      sheetShown = d.IsSheet() && d.PageTitles() != std::vector<std::u16string>{u"General"};
      reads = platform::StopStoreReadLog();
      d.Cancel();
    };
    sheetdriver::SheetOutcome sheet;
    if (c.answer == Answer::kNoChooser) {
      platform::StartStoreReadLog();
      sheet = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
        sheetFirst = GetDlgItem(d.Window(), chooserids::kNavigationList) == nullptr;
        atTheSheet(d);
      });
    } else {
      const sheetdriver::DialogOutcome chooser = sheetdriver::RunDialog(
          [&] { sheet = sheetdriver::OpenSheet(request, atTheSheet); },
          [&](sheetdriver::Driver& d) {
            ASSERT_NE(d.Control(chooserids::kNavigationList), nullptr) << "the chooser first";
            if (c.answer == Answer::kCancel) {
              d.Cancel();
              return;
            }
            d.Select(chooserids::kNavigationList, 2);
            HWND tree = d.Control(chooserids::kTree);
            ASSERT_NE(tree, nullptr);
            auto next = [&](HTREEITEM item, UINT how) {
              return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
            };
            HTREEITEM front = next(next(nullptr, TVGN_ROOT), TVGN_CHILD);
            ASSERT_NE(front, nullptr);
            SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(front));
            d.Ok();
          });
      EXPECT_TRUE(chooser.shown);
      EXPECT_EQ(chooser.failures, "");
      sheetFirst = true;
    }
    EXPECT_EQ(sheetShown, c.answer != Answer::kCancel) << "the driver's pages; " << sheet.why;
    EXPECT_TRUE(sheetFirst) << "the chooser showed though nothing was to be chosen";
    auto pd = Printer();
    EXPECT_EQ(PortOf(*pd), c.answer == Answer::kChoose ? u"front-desk" : u"UNIVERSAL_FILE:");
    const auto boxes = platform::MessageBoxLog();
    const bool configured = std::find_if(boxes.begin(), boxes.end(), [&](const platform::MessageBoxRecord& b) {
                              return b.caption == std::u16string(pd->GetDriverName()) &&
                                     (b.type & MB_ICONMASK) == MB_ICONWARNING;
                            }) != boxes.end();
    EXPECT_EQ(configured, c.answer == Answer::kChoose) << "the printer chosen is configured on its network port";
    if (c.answer == Answer::kNoChooser) {
      ASSERT_FALSE(reads.empty());
      for (const platform::StoreRead& read : reads) {
        const std::string name(read.name.begin(), read.name.end());
        // The printer's DEVMODE is read by the sheet host and the printer data as the sheet
        // opens whether or not the printer is the universal driver's.
        if (name.ends_with(":Default DevMode") || name.ends_with(":DevModePerUser")) continue;
        // The preferences' title, made as their first page is built after the opening, asks
        // the binding once more.
        EXPECT_LE(read.count, name.ends_with("\\UniversalDriverOFF") ? 2u : 1u) << name;
      }
    }
  }
  platform::SetMessageBoxResponder({});
}

// The options page: the choices as stored, the first opening's default, Apply.
TEST_F(ChooserPromptTest, TheOptionsPageShowsAndStoresTheChoices) {
  struct Case {
    DWORD search, prompt;  // 0xFFFFFFFF: not stored
    int searchRadio, promptRadio;
  } cases[] = {
      {0xFFFFFFFF, 0xFFFFFFFF, chooserids::kSearchSupported, chooserids::kPromptWhenLastMissing},
      {0, 0, chooserids::kSearchSupported, chooserids::kPromptAlways},
      {1, 1, chooserids::kSearchAll, chooserids::kPromptWhenLastMissing},
      {1, 2, chooserids::kSearchAll, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.search << "/" << c.prompt);
    auto pd = Printer();
    for (const auto& [value, stored] : {std::pair<const char*, DWORD>{"QvUpdOptionsSearch", c.search},
                                        {"QvUpdOptionsPrompt", c.prompt}}) {
      if (stored == 0xFFFFFFFF) {
        std::u16string wide(value, value + std::strlen(value));
        DeletePrinterDataW(pd->GetAdminPrinterHandle(), wide.data());
      } else {
        SetDword(*pd, value, stored);
      }
    }
    EXPECT_EQ(RunChooser(*pd,
                         [&](sheetdriver::Driver& d) {
                           d.Select(chooserids::kNavigationList, 3);
                           EXPECT_FALSE(d.Enabled(IDOK)) << "the options page";
                           HWND page = GetParent(d.Control(chooserids::kOptionsApply));
                           sheetdriver::Driver o(page);
                           for (int id : {chooserids::kSearchSupported, chooserids::kSearchAll})
                             EXPECT_EQ(o.Checked(id), id == c.searchRadio ? BST_CHECKED : BST_UNCHECKED) << id;
                           for (int id : {chooserids::kPromptAlways, chooserids::kPromptWhenLastMissing})
                             EXPECT_EQ(o.Checked(id), id == c.promptRadio ? BST_CHECKED : BST_UNCHECKED) << id;
                           EXPECT_FALSE(o.Enabled(chooserids::kOptionsApply));
                           EXPECT_FALSE(o.Enabled(chooserids::kSnmpSettings)) << "no settings component here";
                           d.Cancel();
                         }),
              0);
    // The first opening stores the prompt's default even though the chooser was cancelled.
    EXPECT_EQ(Dword(*pd, "QvUpdOptionsPrompt"), c.prompt == 0xFFFFFFFF ? 1u : c.prompt);
    EXPECT_EQ(Dword(*pd, "QvUpdOptionsSearch"), c.search);
  }

  // A click on the radio already checked changes nothing; another choice enables Apply,
  // which stores both choices at once and is disabled again.
  auto pd = Printer();
  SetDword(*pd, "QvUpdOptionsSearch", 0);
  SetDword(*pd, "QvUpdOptionsPrompt", 1);
  int searchShown = -1;
  EXPECT_EQ(RunChooser(*pd,
                       [&](sheetdriver::Driver& d) {
                         d.Select(chooserids::kNavigationList, 3);
                         sheetdriver::Driver o(GetParent(d.Control(chooserids::kOptionsApply)));
                         o.Click(chooserids::kPromptWhenLastMissing);
                         o.Click(chooserids::kSearchSupported);
                         EXPECT_FALSE(o.Enabled(chooserids::kOptionsApply));
                         EXPECT_EQ(platform::UserHover(o.Control(chooserids::kOptionsApply)),
                                   u"Stores the choices of this page.");
                         o.Click(chooserids::kPromptAlways);
                         o.Click(chooserids::kSearchAll);
                         EXPECT_TRUE(o.Enabled(chooserids::kOptionsApply));
                         EXPECT_EQ(Dword(*pd, "QvUpdOptionsPrompt"), 1u) << "nothing stored before Apply";
                         o.Click(chooserids::kOptionsApply);
                         EXPECT_FALSE(o.Enabled(chooserids::kOptionsApply));
                         EXPECT_EQ(Dword(*pd, "QvUpdOptionsPrompt"), 0u);
                         EXPECT_EQ(Dword(*pd, "QvUpdOptionsSearch"), 1u);
                         d.Select(chooserids::kNavigationList, 1);
                         searchShown = 1;
                         d.Cancel();
                       }),
            0);
  EXPECT_EQ(searchShown, 1);
  EXPECT_EQ(Dword(*pd, "QvUpdOptionsPrompt"), 0u) << "Cancel keeps what Apply stored";
}

// The search page's buttons: their tips, and Enter on a focused button runs it there (the
// chooser stays open).
TEST_F(ChooserPromptTest, TheSearchPageButtonsTakeEnterAndShowTips) {
  auto pd = Printer();
  const std::u16string noDevice = chooser::LoadText(pd.get(), chooserstr::kNoDeviceAddress);
  EXPECT_EQ(RunChooser(*pd,
                       [&](sheetdriver::Driver& d) {
                         HWND found = d.Control(chooserids::kFoundList);
                         ASSERT_NE(found, nullptr);
                         sheetdriver::Driver page(GetParent(found));
                         PumpUntil([&] { return page.Enabled(chooserids::kRefresh); });
                         EXPECT_EQ(platform::UserHover(page.Control(chooserids::kRefresh)),
                                   u"Searches the network for printers again.");
                         page.Click(chooserids::kTypedRadio);
                         page.Type(chooserids::kAddressEdit, u"not an address!");
                         EXPECT_EQ(platform::UserHover(page.Control(chooserids::kCheckConnection)),
                                   u"Checks that a printer answers at the address typed.");
                         platform::ClearMessageBoxLog();
                         SetFocus(page.Control(chooserids::kCheckConnection));
                         d.Press(sheetdriver::Key::Return);
                         const auto boxes = platform::MessageBoxLog();
                         ASSERT_EQ(boxes.size(), 1u) << "Enter checked the connection";
                         EXPECT_EQ(boxes[0].text, noDevice);
                         EXPECT_TRUE(d.Open()) << "the chooser stays open";
                         d.Cancel();
                       }),
            0);
}

// The progress dialog's template and font by language: the chooser's, but Bulgarian has the
// default character set here.
TEST(ChooserProgressDialog, TemplatesAndFontsByLanguage) {
  struct Case {
    uint16_t language;
    bool vista;
    int templateId, charset, points;
    const char16_t* face;
  } cases[] = {
      {0x409, true, 825, 1, 8, u"Segoe UI"},           {0x409, false, 826, 1, 8, u"Microsoft Sans Serif"},
      {0x40D, true, 828, 177, 9, u"Microsoft Sans Serif"}, {0x401, false, 828, 178, 9, u"Microsoft Sans Serif"},
      {0x402, true, 825, 1, 8, u"Microsoft Sans Serif"},  {0x419, true, 825, 204, 8, u"Microsoft Sans Serif"},
      {0x411, true, 825, 128, 9, u"Ms UI Gothic"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.language << (c.vista ? " vista" : " older"));
    EXPECT_EQ(CUpdDiscoveringDlg::TemplateFor(c.language, c.vista), c.templateId);
    const chooser::FontChoice f = CUpdDiscoveringDlg::FontFor(c.language, c.vista);
    EXPECT_EQ(f.charset, c.charset);
    EXPECT_EQ(f.points, c.points);
    EXPECT_EQ(f.face, c.face);
  }
}

// The progress dialog: the printer's port, the status line blinking, the driver's name as its
// title; Close from another thread ends it, and a Close after Escape finds no window. Its
// pictures in English and Hebrew.
TEST_F(ChooserPromptTest, TheProgressDialogShowsThePortAndClosesFromAnotherThread) {
  for (const auto& row : {std::pair<LANGID, const char*>{0x409, ""}, {0x40D, "-he"}}) {
    const std::string suffix = row.second;
    platform::SetUserLangId(row.first);
    auto pd = Printer();
    CUpdDiscoveringDlg dialog;
    std::string picture = "not compared";
    const sheetdriver::DialogOutcome run = sheetdriver::RunDialog(
        [&] { dialog.DoModal(nullptr, module, pd.get()); },
        [&](sheetdriver::Driver& d) {
          EXPECT_EQ(d.Text(chooserids::kProgressPort), u"UNIVERSAL_FILE:");
          EXPECT_EQ(d.Text(chooserids::kProgressLabel), chooser::LoadText(pd.get(), chooserstr::kProgressLabel));
          WCHAR title[128] = {};
          GetWindowTextW(d.Window(), title, 128);
          EXPECT_EQ(std::u16string(title), std::u16string(pd->GetDriverName()));
          EXPECT_EQ(GetWindowLongW(d.Window(), GWL_STYLE) & WS_SYSMENU, 0) << "no close box";
          const std::u16string status = chooser::LoadText(pd.get(), chooserstr::kProgressStatus);
          EXPECT_EQ(d.Text(chooserids::kProgressStatus), status);
          picture = zotest::CompareWithReference(
              d.Window(), std::string(ZO_CHOOSER_REFERENCE_DIR) + "/chooser-progress" + suffix + ".png");
          PumpUntil([&] { return d.Text(chooserids::kProgressStatus).empty(); });
          EXPECT_EQ(d.Text(chooserids::kProgressStatus), u"") << "the status line blinks";
          PumpUntil([&] { return !d.Text(chooserids::kProgressStatus).empty(); });
          EXPECT_EQ(d.Text(chooserids::kProgressStatus), status);
          EXPECT_TRUE(dialog.MessageHandled());
          std::thread([&] { dialog.Close(); }).join();
          PumpUntil([&] { return !d.Open(); });
        });
    EXPECT_TRUE(run.shown);
    EXPECT_EQ(run.failures, "") << suffix;
    EXPECT_EQ(picture, "") << suffix;
  }
  auto pd = Printer();
  CUpdDiscoveringDlg dialog;
  const sheetdriver::DialogOutcome escaped = sheetdriver::RunDialog(
      [&] { dialog.DoModal(nullptr, module, pd.get()); }, [](sheetdriver::Driver& d) {
        // Escape's command (the dialog has no buttons) ends it at once.
        SendMessageW(d.Window(), WM_COMMAND, IDCANCEL, 0);
        EXPECT_FALSE(d.Open());
      });
  EXPECT_EQ(escaped.failures, "");
  EXPECT_FALSE(dialog.IsOpen());
  dialog.Close();  // the prompt's close, after the user's Escape, finds no window
}

}  // namespace
