// The auto-configuration dialog over the printer-properties sheet of both sample printers, as
// the Device tab opens it (on its stack, DoModal with the page's window, a settings record and
// a collection on the printer's data), driven through the sheet driver: the box it opens with
// and what OK stores (nothing after Cancel), configure now with a scripted configuration tool
// (its answers stored, and each run that changes nothing with the message the user sees), the
// wait that keeps the dialog live on the test clock (Cancel during a run, no second run), the
// messages' right-to-left form, and its pictures.
//
// The printers are the sample printers made askable as an administrator makes them: the
// model's auto-configuration bit, a TCP/IP port, the tool's installation record. The dialog's
// printer data answers the driver name a maker's driver of the model has ("Zembria Orlo
// M420DN PCL6"): the device's model name is checked against it.
#include <gtest/gtest.h>

#include "PclXLReader.h"
#include "PrintHost.h"
#include "SampleDocument.h"

#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "autoconfig/AutoConfigurationLayout.h"
#include "fsmain/CtrlSetCollectionBase.h"
#include "optiondialogs/autoconfig/AutoConfigDlg.h"
#include "platform/settings.h"
#include "platform/storereads.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "printerdata/LoadedLibraryCache.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "win/dialog.h"
#include "win/files.h"
#include "win/registry.h"
#include "win/spooler.h"
#include "zotest.h"
#include "tabs/device/tests/DeviceSheetSupport.h"

namespace {

using devicesheet::MovePrinterToPort;
using devicesheet::SetToolInstalled;
using devicesheet::Store;
using Dlg = AutoConfigDlg;
using Act = std::function<void(sheetdriver::Driver&)>;
namespace MB = modelrec::ModelBit;
namespace Result = autoconfig::Result;
namespace Msg = autoconfig::MessageString;

constexpr uint16_t kEnglish = 0x409, kHebrew = 0x40D;
// The sample models' flag words C as their files hold them.
constexpr uint32_t kMonoFlagsC = 0x80100000, kColourFlagsC = 0x80900000;
constexpr uint32_t kAutomaticBit = SetupFlag::AutoConfiguration.mask;
constexpr UINT kPlainBox = MB_OK | MB_ICONEXCLAMATION;
constexpr UINT kRightToLeftBox = kPlainBox | MB_RIGHT | MB_RTLREADING;

std::string Narrow(const std::u16string& text) { return platform::Utf16ToUtf8(text); }

// The printer data the tab hands the dialog, of a printer whose driver is its model's own.
class ModelDriverPrinterData : public CPrinterData {
 public:
  const WCHAR* GetDriverName() override { return driverName.c_str(); }
  std::u16string driverName;
};

std::u16string ModelDriverName(const char16_t* printer) {
  return u"Zembria Orlo " + std::u16string(printer) + u" PCL6";
}

// What the scripted tool answers for a run, and when.
struct Device {
  enum class Tag { ThisRun, EarlierRun };
  std::optional<std::string> modelName;  // none: no "ModelName" value
  uint8_t duplex = 0, hardDisk = 0;
  uint32_t memoryMb = 0;
  std::vector<std::string> outputs;  // the output units' names
  uint8_t status = 0;
  Tag tag = Tag::ThisRun;
  // Milliseconds of the test clock after the start at which the answers are there; none: the
  // tool stays busy.
  std::optional<uint64_t> after = 0;
};

void PutValue(HKEY key, const char16_t* name, DWORD type, const void* data, size_t size) {
  ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size)),
            ERROR_SUCCESS);
}
void PutText(HKEY key, const char16_t* name, const std::u16string& text) {
  PutValue(key, name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(char16_t));
}

// The outside tool as the platform's process stand-in runs it: it reads its result key (/O:)
// and its run's tag (/R:) from its arguments and writes its answers there, at once or once the
// test clock has moved far enough.
class ScriptedTool {
 public:
  explicit ScriptedTool(const Device& device) : device_(device) {
    platform::ClearProcessStartLog();
    platform::SetProcessStartScript([this](const platform::ProcessStartRecord& start) -> DWORD {
      ++starts;
      key_ = u"Software\\Zembria Orlo\\BIDI Support\\";
      for (const std::u16string& a : platform::CommandLineArguments(start.commandLine)) {
        if (a.rfind(u"/R:", 0) == 0) tag_ = a.substr(3);
        const std::u16string perPrinter = u"/O:HKEY_CURRENT_USER\\";
        if (a.rfind(perPrinter, 0) == 0 && a.find(u"BIDI Support\\") != std::u16string::npos)
          key_ = a.substr(perPrinter.size());
      }
      written_ = false;
      startTicks_ = platform::TestTicks().value_or(0);
      if (device_.after == 0u) Write();
      return 0;
    });
  }
  ~ScriptedTool() { platform::SetProcessStartScript(nullptr); }
  // Called as the test clock moves.
  void Moved(uint64_t ticks) {
    if (!written_ && device_.after && ticks >= startTicks_ + *device_.after && starts) Write();
  }
  int starts = 0;

 private:
  void Write() {
    written_ = true;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    PutText(key, autoconfig::kRunTagValue, device_.tag == Device::Tag::ThisRun ? tag_ : u"1-1-1-1");
    if (device_.modelName)
      PutText(key, autoconfig::kModelNameValue, platform::Utf8ToUtf16(*device_.modelName));
    std::vector<uint8_t> result(Result::kSize, 0);
    WriteField(result.data(), Result::OutputCount, static_cast<uint16_t>(device_.outputs.size()));
    WriteField(result.data(), Result::DuplexUnit, device_.duplex);
    WriteField(result.data(), Result::HardDisk, device_.hardDisk);
    WriteField(result.data(), Result::MemoryMb, device_.memoryMb);
    PutValue(key, autoconfig::kResultValue, REG_BINARY, result.data(), result.size());
    PutValue(key, autoconfig::kInputTraysValue, REG_BINARY, nullptr, 0);
    std::vector<uint8_t> outputs(device_.outputs.size() * autoconfig::kOutputTrayEntrySize, 0);
    for (size_t k = 0; k < device_.outputs.size(); ++k)
      device_.outputs[k].copy(reinterpret_cast<char*>(outputs.data() + k * autoconfig::kOutputTrayEntrySize),
                              autoconfig::kOutputTrayEntrySize);
    PutValue(key, autoconfig::kOutputTraysValue, REG_BINARY, outputs.data(), outputs.size());
    PutValue(key, autoconfig::kStatusValue, REG_BINARY, &device_.status, 1);
    RegCloseKey(key);
  }
  Device device_;
  std::u16string key_, tag_;
  bool written_ = false;
  uint64_t startTicks_ = 0;
};

// What a run leaves: the installed options and memory of the dialog's printer data, the
// stored installed options, the boxes shown.
struct Outcome {
  INT_PTR answer = -2;
  bool configured = false;
  uint32_t installed = 0, memory = 0, stored = 0;
  uint32_t automatic = 0;  // the cached setup data's bit
  std::vector<platform::MessageBoxRecord> boxes;
};

class AutoConfigDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitLibraryCacheLock(); }
  static void TearDownTestSuite() { DeleteLibraryCacheLock(); }
  void SetUp() override {
    machine = testmachine::Make(testmachine::SamplePrinters());
    ASSERT_EQ(
        testmachine::EditModelWord(machine, testmachine::kMono, kMonoFlagsC, kMonoFlagsC | MB::AutoConfigOffered.mask),
        "");
    ASSERT_EQ(testmachine::EditModelWord(machine, testmachine::kColour, kColourFlagsC,
                                         kColourFlagsC | MB::AutoConfigOffered.mask),
              "");
    ASSERT_EQ(zotest::RunZoadmin(machine, {"add-port", "IP_9", "tcp", "127.0.0.1", "9"}).code, 0);
    for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
      ASSERT_TRUE(MovePrinterToPort(printer, u"IP_9"));
      Store(printer, [](SetupData* s) {
        WriteField(s, SetupField::InstalledOptions, 0u);
        WriteField(s, SetupField::Flags, ReadField(s, SetupField::Flags) & ~kAutomaticBit);
      });
    }
    SetToolInstalled(true);
    platform::SetMessageBoxResponder({});
    platform::ClearMessageBoxLog();
  }
  void TearDown() override {
    platform::ClearTestTicks();
    platform::SetUserLangId(kEnglish);
  }
  static uint32_t StoredInstalled(const char16_t* printer) {
    CPrinterData pd;
    EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    return pd.GetSetupData() ? ReadField(pd.GetSetupData(), SetupField::InstalledOptions) : ~0u;
  }
  // The printer-properties sheet of the printer open on its Device page, in the user's
  // language; the function acts on it, then the sheet is cancelled.
  static void OverSheet(const char16_t* printer, uint16_t language, const Act& user) {
    platform::SetUserLangId(language);
    sheetdriver::SheetRequest request;
    request.printer = printer;
    request.kind = sheetdriver::SheetKind::Device;
    const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(request, [&](sheetdriver::Driver& d) {
      ASSERT_TRUE(d.Page(1));
      user(d);
      if (d.Open()) d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
  }
  // The dialog as the tab runs it over the sheet's page; user acts on it once it shows. The
  // outcome is read from the dialog's printer data and the store afterwards.
  static Outcome Run(sheetdriver::Driver& sheet, const char16_t* printer, const Act& user,
                     const std::function<void(ModelDriverPrinterData&)>& prepare = {}) {
    Outcome o;
    ModelDriverPrinterData pd;
    pd.driverName = ModelDriverName(printer);
    EXPECT_TRUE(pd.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
    WCHAR text[8];
    pd.LoadString(915, text, 8, nullptr, false);  // the resource module, as the sheet has it loaded
    if (prepare) prepare(pd);
    CCtrlSetCollectionBase collection;
    collection.SetPrinterData(&pd);
    DriverSettingsRecord record = {};
    platform::ClearMessageBoxLog();
    {
      Dlg dialog(&o.configured);
      sheet.OnNextDialog(user);
      o.answer = dialog.DoModal(sheet.CurrentPageWindow(), &record, &collection);
    }
    EXPECT_EQ(platform::PendingDialogSteps(), 0u) << "the dialog showed";
    const SetupData* s = pd.GetSetupData();
    o.installed = ReadField(s, SetupField::InstalledOptions);
    o.memory = ReadField(s, SetupField::MemorySize);
    o.automatic = ReadField(s, SetupField::Flags) & kAutomaticBit;
    o.stored = StoredInstalled(printer);
    o.boxes = platform::MessageBoxLog();
    return o;
  }
  std::string machine;
};

// Configure now with the tool on the test clock; the hook runs at each move of the clock after
// the tool's own.
void ConfigureNow(sheetdriver::Driver& d, ScriptedTool& tool, const std::function<void(uint64_t)>& hook = {}) {
  platform::SetTestTicks(100000, [&](ULONGLONG ticks) {
    tool.Moved(ticks);
    if (hook) hook(ticks);
  });
  d.Click(Dlg::kConfigureNow);
  platform::ClearTestTicks();
}

// The box as each printer's stored setup data has it, and what OK, Cancel and the close box
// leave in the printer data's cached setup data (the device sheet stores it when it applies).
TEST_F(AutoConfigDialog, TheBoxFromTheSetupDataAndWhatOkStores) {
  struct Row {
    const char* what;
    const char16_t* printer;
    bool stored;
    std::function<void(sheetdriver::Driver&)> act;
    INT_PTR answer;
    bool after;
  };
  const auto click = [](sheetdriver::Driver& d) { d.Click(Dlg::kAutomatic); };
  const Row rows[] = {
      {"off, OK", testmachine::kMono, false, [](sheetdriver::Driver& d) { d.Ok(); }, 1, false},
      {"off, switched on, OK", testmachine::kMono, false, [&](sheetdriver::Driver& d) { click(d); d.Ok(); }, 1, true},
      {"on, switched off, OK", testmachine::kColour, true, [&](sheetdriver::Driver& d) { click(d); d.Ok(); }, 1, false},
      {"on, switched off and on, OK", testmachine::kColour, true,
       [&](sheetdriver::Driver& d) { click(d); click(d); d.Ok(); }, 1, true},
      {"off, switched on, Cancel", testmachine::kMono, false,
       [&](sheetdriver::Driver& d) {
         click(d);
         d.Cancel();
       },
       0, false},
      {"on, switched off, the close box", testmachine::kColour, true,
       [&](sheetdriver::Driver& d) { click(d); d.Close(); }, 0, true},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    OverSheet(printer, kEnglish, [&](sheetdriver::Driver& sheet) {
      for (const Row& row : rows) {
        if (row.printer != printer) continue;
        SCOPED_TRACE(row.what);
        int shown = -1;
        std::string title, button, box;
        bool enabled = false;
        const Outcome o = Run(
            sheet, printer,
            [&](sheetdriver::Driver& d) {
              shown = d.Checked(Dlg::kAutomatic);
              title = Narrow(d.Title());
              button = Narrow(d.Text(Dlg::kConfigureNow));
              box = Narrow(d.Text(Dlg::kAutomatic));
              enabled = d.Enabled(Dlg::kConfigureNow);
              row.act(d);
            },
            [&](ModelDriverPrinterData& pd) {
              SetupData* s = pd.GetSetupData();
              const uint32_t flags = ReadField(s, SetupField::Flags);
              WriteField(s, SetupField::Flags, row.stored ? flags | kAutomaticBit : flags & ~kAutomaticBit);
            });
        EXPECT_EQ(shown, row.stored ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(title, "Auto Configuration");
        EXPECT_EQ(button, "&Configure Now");
        EXPECT_EQ(box, "&Automatic configuration");
        EXPECT_TRUE(enabled);
        EXPECT_EQ(o.answer, row.answer);
        EXPECT_EQ(o.automatic != 0, row.after);
        EXPECT_FALSE(o.configured) << "nothing ran";
        EXPECT_TRUE(o.boxes.empty());
      }
    });
  }
}

// Configure now with each answer of the tool: a run the device answered stores what it found;
// every other run changes nothing and says why, in a box over the dialog (caption 1950, the
// exclamation icon), or says nothing where there is nothing to tell.
TEST_F(AutoConfigDialog, ConfigureNowStoresTheAnswersOrSaysWhyNot) {
  struct Row {
    const char* what;
    const char16_t* printer;
    Device device;
    uint32_t installed, memory;  // the printer data's afterwards
    uint16_t message;            // 0: no box
    std::function<void(ModelDriverPrinterData&)> prepare = {};
  };
  const auto answered = [](const char* model, uint8_t duplex, uint8_t disk, uint32_t memory) {
    Device d;
    d.modelName = model;
    d.duplex = duplex;
    d.hardDisk = disk;
    d.memoryMb = memory;
    return d;
  };
  const auto with = [](Device d, const std::function<void(Device&)>& change) {
    change(d);
    return d;
  };
  const Device good = answered("M420DN", 1, 0, 256);
  // The model's FlagsF bit 23 in the dialog's printer data.
  const auto toolGetsPrinterName = [](ModelDriverPrinterData& pd) {
    ModelRecord* m = pd.GetModelInfo();
    WriteField(m, modelrec::Model::FlagsF, ReadField(m, modelrec::Model::FlagsF) | MB::ToolPrinterArgument.mask);
  };
  const Row rows[] = {
      {"the monochrome printer answers: duplex unit, 256 MB", testmachine::kMono, good, 0x1, 256, 0},
      {"the colour printer answers: hard disk, 4096 MB", testmachine::kColour, answered("C750MF", 0, 1, 4096), 0x10,
       4096, 0},
      {"a slow tool that answers within the wait", testmachine::kMono,
       with(good, [](Device& d) { d.after = 60000; }), 0x1, 256, 0},
      {"the tool fails", testmachine::kMono, with(good, [](Device& d) { d.status = 3; }), 0, 64, Msg::kToolFailed},
      {"the tool is still busy when the wait ends", testmachine::kColour,
       with(answered("C750MF", 0, 1, 4096), [](Device& d) { d.after.reset(); }), 0, 1024, Msg::kStillBusy},
      {"answers an earlier run left", testmachine::kMono,
       with(good, [](Device& d) { d.tag = Device::Tag::EarlierRun; }),
       0, 64, Msg::kOtherRun},
      {"the device named no model", testmachine::kMono, answered("", 1, 0, 256), 0, 64, Msg::kNoModelName},
      {"the device named no model, a model whose tool gets the printer's name", testmachine::kMono,
       answered("", 1, 0, 256), 0, 64, Msg::kNoModelNameSupported, toolGetsPrinterName},
      {"another model", testmachine::kMono, answered("C750MF", 1, 0, 256), 0, 64, Msg::kOtherModel},
      {"a model whose name holds the driver's model", testmachine::kMono, answered("M420DNX", 1, 0, 256), 0, 64,
       Msg::kOtherModel},
      {"a part of the driver's model", testmachine::kMono, answered("M420", 1, 0, 256), 0, 64, Msg::kOtherModel},
      {"the model in other letters", testmachine::kMono, answered("m420dn", 1, 0, 256), 0, 64, Msg::kOtherModel},
      {"the device left no model name value", testmachine::kMono,
       with(good, [](Device& d) { d.modelName.reset(); }), 0, 64, 0},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    OverSheet(printer, kEnglish, [&](sheetdriver::Driver& sheet) {
      for (const Row& row : rows) {
        if (row.printer != printer) continue;
        SCOPED_TRACE(row.what);
        // Nothing installed, the smallest memory of the model's list.
        Store(printer, [&](SetupData* s) {
          WriteField(s, SetupField::InstalledOptions, 0u);
          WriteField(s, SetupField::MemorySize, printer == testmachine::kMono ? 64u : 1024u);
        });
        ScriptedTool tool(row.device);
        const Outcome o = Run(
            sheet, printer,
            [&](sheetdriver::Driver& d) {
              ConfigureNow(d, tool);
              EXPECT_TRUE(d.Enabled(Dlg::kConfigureNow)) << "enabled again after the run";
              EXPECT_EQ(GetFocus(), d.Control(Dlg::kConfigureNow));
              d.Ok();
            },
            row.prepare);
        EXPECT_EQ(tool.starts, 1);
        EXPECT_EQ(o.answer, 1);
        EXPECT_TRUE(o.configured);
        EXPECT_EQ(o.installed, row.installed);
        EXPECT_EQ(o.stored, row.installed) << "a run that changed the options stores them";
        EXPECT_EQ(o.memory, row.memory);
        ASSERT_EQ(o.boxes.size(), row.message ? 1u : 0u) << (o.boxes.empty() ? "" : Narrow(o.boxes[0].text));
        if (row.message) {
          CPrinterData strings;
          ASSERT_TRUE(strings.Initialize(nullptr, printer, kEnvironmentX64, true, true, nullptr));
          WCHAR text[512] = {};
          strings.LoadString(row.message, text, 512, nullptr, false);
          EXPECT_EQ(Narrow(o.boxes[0].text), Narrow(text));
          EXPECT_EQ(Narrow(o.boxes[0].caption), "Auto Configuration");
          EXPECT_EQ(o.boxes[0].type, kPlainBox);
        }
      }
    });
  }
}

// While a run lasts the dialog stays live: configure now is greyed and a click on it or its
// command starts no second run; Cancel (or the close box) cancels the run, which then ends,
// and the dialog ends with 0 once it returned; OK waits for the run and then ends with 1.
TEST_F(AutoConfigDialog, TheDialogStaysLiveWhileARunLasts) {
  struct Row {
    const char* what;
    std::function<void(sheetdriver::Driver&)> during;
    INT_PTR answer;
    uint32_t installed;  // the slow tool's answers arrive after 60 s
    uint16_t message;
  };
  const Row rows[] = {
      {"Cancel", [](sheetdriver::Driver& d) { d.Cancel(); }, 0, 0, Msg::kCancelled},
      {"the close box", [](sheetdriver::Driver& d) { d.Close(); }, 0, 0, Msg::kCancelled},
      {"OK", [](sheetdriver::Driver& d) { d.Ok(); }, 1, 0x1, 0},
  };
  OverSheet(testmachine::kMono, kEnglish, [&](sheetdriver::Driver& sheet) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.what);
      Store(testmachine::kMono, [](SetupData* s) { WriteField(s, SetupField::InstalledOptions, 0u); });
      Device device;
      device.modelName = "M420DN";
      device.duplex = 1;
      device.memoryMb = 256;
      device.after = 60000;
      ScriptedTool tool(device);
      bool acted = false, greyed = false, open = false;
      const Outcome o = Run(sheet, testmachine::kMono, [&](sheetdriver::Driver& d) {
        d.Click(Dlg::kAutomatic);  // kept only after OK
        ConfigureNow(d, tool, [&](uint64_t ticks) {
          if (acted || ticks < 100000 + 5000) return;
          acted = true;
          greyed = !d.Enabled(Dlg::kConfigureNow);
          platform::UserClick(d.Control(Dlg::kConfigureNow));
          SendMessageW(d.Window(), WM_COMMAND, MAKEWPARAM(Dlg::kConfigureNow, BN_CLICKED),
                       reinterpret_cast<LPARAM>(d.Control(Dlg::kConfigureNow)));
          row.during(d);
          open = IsWindowVisible(d.Window()) != 0;
        });
        if (d.Open()) d.Cancel();
      });
      EXPECT_TRUE(acted);
      EXPECT_TRUE(greyed) << "configure now is greyed while the run lasts";
      EXPECT_EQ(tool.starts, 1) << "no second run";
      EXPECT_EQ(open, row.answer == 1) << "OK waits for the run; Cancel hides the dialog at once";
      EXPECT_EQ(o.answer, row.answer);
      EXPECT_TRUE(o.configured);
      EXPECT_EQ(o.installed, row.installed);
      EXPECT_EQ(o.stored, row.installed);
      EXPECT_EQ(o.automatic != 0, row.answer == 1);
      ASSERT_EQ(o.boxes.size(), row.message ? 1u : 0u);
      if (row.message) {
        EXPECT_EQ(Narrow(o.boxes[0].text), "The configuration was cancelled. Nothing was changed.");
      }
    }
  });
}

// Configure now twice runs the tool twice, each run with its own tag; the options the runs
// found stay stored after the dialog's Cancel, which drops only the box's change.
TEST_F(AutoConfigDialog, TwoRunsAndThenCancel) {
  OverSheet(testmachine::kColour, kEnglish, [&](sheetdriver::Driver& sheet) {
    Device device;
    device.modelName = "C750MF";
    device.hardDisk = 1;
    device.memoryMb = 2048;
    ScriptedTool tool(device);
    const Outcome o = Run(sheet, testmachine::kColour, [&](sheetdriver::Driver& d) {
      ConfigureNow(d, tool);
      ConfigureNow(d, tool);
      d.Click(Dlg::kAutomatic);
      d.Cancel();
    });
    EXPECT_EQ(tool.starts, 2);
    const std::vector<platform::ProcessStartRecord> starts = platform::ProcessStartLog();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NE(starts[0].commandLine, starts[1].commandLine) << "each run has its own tag";
    EXPECT_EQ(o.answer, 0);
    EXPECT_TRUE(o.configured);
    EXPECT_EQ(o.stored, 0x10u);
    EXPECT_EQ(o.automatic, 0u) << "the box's change is dropped";
    EXPECT_TRUE(o.boxes.empty());
  });
}

// A printer the tool cannot serve (a local port): the run ends before the tool, silently.
TEST_F(AutoConfigDialog, APrinterOnALocalPortIsNotAsked) {
  ASSERT_TRUE(MovePrinterToPort(testmachine::kMono, u"M420DN_FILE:"));
  OverSheet(testmachine::kMono, kEnglish, [&](sheetdriver::Driver& sheet) {
    ScriptedTool tool(Device{});
    const Outcome o = Run(sheet, testmachine::kMono, [&](sheetdriver::Driver& d) {
      ConfigureNow(d, tool);
      d.Ok();
    });
    EXPECT_EQ(tool.starts, 0);
    EXPECT_TRUE(o.configured) << "the flag says the run was made, whatever its outcome";
    EXPECT_EQ(o.stored, 0u);
    EXPECT_TRUE(o.boxes.empty());
  });
}

// The messages of a right-to-left dialog language are right-aligned and read right to left
// (Hebrew, and Arabic through the setup data's language override; a Hebrew screen drops the
// override); the others are not.
TEST_F(AutoConfigDialog, RightToLeftMessages) {
  struct Row {
    const char* what;
    uint16_t user;
    std::optional<uint16_t> override;
    UINT type;
    const char* caption;
  };
  const Row rows[] = {
      {"Hebrew", kHebrew, std::nullopt, kRightToLeftBox,
       "\u05EA\u05E6\u05D5\u05E8\u05D4 \u05D0\u05D5\u05D8\u05D5\u05DE\u05D8\u05D9\u05EA"},
      {"English with an Arabic override", kEnglish, uint16_t{0x401}, kRightToLeftBox, nullptr},
      {"Hebrew, whose screens drop an override", kHebrew, uint16_t{0x409}, kRightToLeftBox, nullptr},
      {"English", kEnglish, std::nullopt, kPlainBox, "Auto Configuration"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    OverSheet(testmachine::kColour, row.user, [&](sheetdriver::Driver& sheet) {
      Device device;
      device.modelName = "C750MF";
      device.status = 3;
      ScriptedTool tool(device);
      bool mirrored = false;
      const Outcome o = Run(
          sheet, testmachine::kColour,
          [&](sheetdriver::Driver& d) {
            mirrored = (GetWindowLongW(d.Window(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
            ConfigureNow(d, tool);
            d.Ok();
          },
          [&](ModelDriverPrinterData& pd) {
            if (!row.override) return;
            WriteField(pd.GetSetupData(), SetupField::LanguageOverrideOn, uint8_t{1});
            WriteField(pd.GetSetupData(), SetupField::LanguageOverride, uint32_t{*row.override});
          });
      EXPECT_EQ(mirrored, row.type == kRightToLeftBox) << "the right-to-left template";
      ASSERT_EQ(o.boxes.size(), 1u);
      EXPECT_EQ(o.boxes[0].type, row.type);
      if (row.caption) {
        EXPECT_EQ(Narrow(o.boxes[0].caption), row.caption);
      }
    });
  }
}

// The dialog over the sheet as the user sees it before a run, during one (configure now
// greyed) and the box of a run the tool failed, on each printer in English and in Hebrew.
TEST_F(AutoConfigDialog, Pictures) {
  struct Row {
    const char16_t* printer;
    uint16_t language;
    const char* name;
  };
  const Row rows[] = {{testmachine::kMono, kEnglish, "mono"},
                      {testmachine::kColour, kEnglish, "colour"},
                      {testmachine::kMono, kHebrew, "mono-he"},
                      {testmachine::kColour, kHebrew, "colour-he"}};
  const std::string dir = std::string(REFERENCE_DIR) + "/autoconfig-";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OverSheet(row.printer, row.language, [&](sheetdriver::Driver& sheet) {
      Device device;
      device.status = 3;
      device.after = 1000;
      ScriptedTool tool(device);
      bool during = false;
      const Outcome o = Run(sheet, row.printer, [&](sheetdriver::Driver& d) {
        EXPECT_EQ(zotest::CompareWithReference(d.Window(), dir + row.name + ".png"), "");
        ConfigureNow(d, tool, [&](uint64_t) {
          if (during) return;
          during = true;
          EXPECT_EQ(zotest::CompareWithReference(d.Window(), dir + row.name + "-running.png"), "");
        });
        d.Cancel();
      });
      EXPECT_TRUE(during);
      ASSERT_EQ(o.boxes.size(), 1u);
      HWND box = platform::CreateMessageBoxWindow(o.boxes[0]);
      EXPECT_EQ(zotest::CompareWithReference(box, dir + row.name + "-message.png"), "");
      platform::DestroyMessageBoxWindow(box);
    });
  }
}

// Opening the dialog reads each stored value at most once.
TEST_F(AutoConfigDialog, OpeningReadsNoValueTwice) {
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    SCOPED_TRACE(Narrow(printer));
    std::vector<platform::StoreRead> reads;
    OverSheet(printer, kEnglish, [&](sheetdriver::Driver& sheet) {
      Run(
          sheet, printer,
          [&](sheetdriver::Driver& d) {
            reads = platform::StopStoreReadLog();
            d.Cancel();
          },
          [](ModelDriverPrinterData&) { platform::StartStoreReadLog(); });
    });
    for (const platform::StoreRead& read : reads) EXPECT_EQ(read.count, 1u) << Narrow(read.name);
  }
}

// A finisher the device reports is installed by configure now: the printing preferences then
// offer stapling, and a job stapled there carries the staple command in its PJL.
TEST_F(AutoConfigDialog, AFinisherTheDeviceReportsReachesTheStapledJob) {
  constexpr int kStaple = 1258;
  constexpr uint32_t kFinisherInstalled = 1u << 2;  // the colour sample's third option
  const char16_t* printer = testmachine::kColour;
  Store(printer, [](SetupData* s) { WriteField(s, SetupField::PdlId, PdlLanguage::PclXl); });
  OverSheet(printer, kEnglish, [&](sheetdriver::Driver& sheet) {
    Device device;
    device.modelName = "C750MF";
    device.memoryMb = 2048;
    device.outputs = {"Document Finisher with Punch Unit"};
    ScriptedTool tool(device);
    const Outcome o = Run(sheet, printer, [&](sheetdriver::Driver& d) {
      ConfigureNow(d, tool);
      d.Ok();
    });
    EXPECT_EQ(o.stored, kFinisherInstalled);
  });
  // The job goes to the printer's file port.
  ASSERT_TRUE(MovePrinterToPort(printer, u"C750MF_FILE:"));
  bool offered = false;
  sheetdriver::SheetRequest preferences;
  preferences.printer = printer;
  const sheetdriver::SheetOutcome r = sheetdriver::OpenSheet(preferences, [&](sheetdriver::Driver& d) {
    if (d.Page(u"Finishing") && d.Enabled(kStaple)) {
      offered = true;
      d.Click(kStaple);
    }
    d.Ok();
  });
  ASSERT_EQ(r.why, "");
  EXPECT_TRUE(offered);
  printhost::PrintOptions options;
  options.printer = printer;
  const printhost::PrintResult printed = printhost::PrintDocument(
      [](const GDIINFO& gi, ULONG) { return printhost::BarDocument(gi, u"Stapled"); },
      options);
  EXPECT_EQ(printed.pages, 1u);
  HANDLE h = CreateFileA("C:\\out\\C750MF.prn", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  std::string bytes;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(h, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  CloseHandle(h);
  pxlread::Job job;
  ASSERT_EQ(pxlread::ReadJob(bytes, &job), "");
  EXPECT_NE(job.before.find("STPL"), std::string::npos) << job.before;
}

// Help and the re-layout go to the resource module with the dialog's number 276: the re-layout
// as the dialog opens, F1 on a control and a right click on it.
TEST_F(AutoConfigDialog, HelpAndReLayoutTakeTheDialogsNumber) {
  std::mutex lock;
  std::vector<std::string> calls;
  platform::SetDebugOutputSink([&](const std::string& line) {
    std::lock_guard<std::mutex> g(lock);
    if (line.rfind("VZRcQX64: ", 0) == 0) calls.push_back(line.substr(10));
  });
  HWND window = nullptr, box = nullptr;
  OverSheet(testmachine::kMono, kEnglish, [&](sheetdriver::Driver& sheet) {
    calls.clear();  // the sheet's own
    Run(sheet, testmachine::kMono, [&](sheetdriver::Driver& d) {
      window = d.Window();
      box = d.Control(Dlg::kAutomatic);
      d.Click(Dlg::kAutomatic);
      d.Press(sheetdriver::Key::F1);
      d.RightClick(Dlg::kAutomatic);
      d.Cancel();
    });
    std::lock_guard<std::mutex> g(lock);
    const auto hex = [](const void* h) {
      char text[32];
      std::snprintf(text, sizeof text, "%p", h);
      return std::string(text);
    };
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "ReLayOutDlg_Controls window " + hex(window) + " dialog 276 with collection",
                         "CallBigHelp item " + hex(box) + " context 276 control 1069 with collection",
                         "CallSmallHelp window " + hex(box) + " help 276 with collection",
                     }));
  });
  platform::SetDebugOutputSink(nullptr);
}

}  // namespace
