// The Device tab's Auto Configuration through the configuration tool, on the printer-properties
// sheet of both sample printers driven by the sheet driver: the tool the tab starts (a scripted
// program in its place, on a clock the test turns), what a good run installs and OK stores,
// and the runs that give no answer of their own (failed, busy, late, stale, another device,
// not started, cancelled by closing the sheet), which change nothing and tell the user why.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "autoconfig/AutoConfigurationLayout.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PrinterData.h"
#include "printerdata/SetupDataLayout.h"
#include "sheetdriver.h"
#include "testmachine.h"
#include "win/commctrl.h"
#include "win/registry.h"
#include "win/window.h"
#include "zotest.h"
#include "DeviceSheetSupport.h"

namespace {

using namespace devicesheet;
namespace Result = autoconfig::Result;

// The product driver under the name a maker gives the driver of these two models.
constexpr char kModelsDriver[] = "Zembria Orlo M420DN C750MF";
constexpr uint32_t kMonoFlagsC = 0x80100000, kColourFlagsC = 0x80900000;
constexpr char16_t kResultKey[] = u"Software\\Zembria Orlo\\BIDI Support\\";

// What the scripted tool does once started.
struct Tool {
  enum class Kind { Answers, Busy, Fails, Stale, NotStarted };
  Kind kind = Kind::Answers;
  std::string model{};
  std::vector<std::string> outputs{};
  std::vector<std::pair<TypedField<uint32_t>, uint32_t>> words{};
  std::vector<std::pair<TypedField<uint8_t>, uint8_t>> bytes{};
  uint64_t answersAfterMs = 0;  // Answers: how long the tool works first
};

void PutValue(HKEY key, const char16_t* name, DWORD type, const void* data, size_t size) {
  RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size));
}
void PutText(HKEY key, const char16_t* name, const std::u16string& text) {
  PutValue(key, name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(char16_t));
}

// The tool's answers under the result key, tagged; status 0xFF while it works.
void WriteAnswers(const Tool& tool, const std::u16string& path, const std::u16string& tag, uint8_t status) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  PutText(key, autoconfig::kRunTagValue, tool.kind == Tool::Kind::Stale ? u"an earlier run" : tag);
  PutValue(key, autoconfig::kStatusValue, REG_BINARY, &status, 1);
  if (status != autoconfig::kStatusBusy) {
    PutText(key, autoconfig::kModelNameValue, std::u16string(tool.model.begin(), tool.model.end()));
    std::vector<uint8_t> result(Result::kSize, 0);
    for (auto [field, value] : tool.words) WriteField(result.data(), field, value);
    for (auto [field, value] : tool.bytes) WriteField(result.data(), field, value);
    WriteField(result.data(), Result::InputCount, uint16_t{1});
    WriteField(result.data(), Result::OutputCount, static_cast<uint16_t>(tool.outputs.size()));
    PutValue(key, autoconfig::kResultValue, REG_BINARY, result.data(), result.size());
    std::vector<uint8_t> inputs(autoconfig::kInputTrayEntrySize, 0);
    std::memcpy(inputs.data(), "MP Tray", 7);
    PutValue(key, autoconfig::kInputTraysValue, REG_BINARY, inputs.data(), inputs.size());
    std::vector<uint8_t> outputs(tool.outputs.size() * autoconfig::kOutputTrayEntrySize, 0);
    for (size_t i = 0; i < tool.outputs.size(); ++i)
      tool.outputs[i].copy(reinterpret_cast<char*>(outputs.data() + i * autoconfig::kOutputTrayEntrySize), 31);
    PutValue(key, autoconfig::kOutputTraysValue, REG_BINARY, outputs.data(), outputs.size());
  }
  RegCloseKey(key);
}

// The scripted tool in the place of the programs the tab starts, and the test clock; what was
// started is kept.
class ScriptedTool {
 public:
  explicit ScriptedTool(const Tool& tool) : m_tool(tool) {
    platform::SetProcessStartScript([this](const platform::ProcessStartRecord& start) -> DWORD {
      commandLines.push_back(start.commandLine);
      if (m_tool.kind == Tool::Kind::NotStarted) return ERROR_FILE_NOT_FOUND;
      m_key = kResultKey;
      for (const std::u16string& a : platform::CommandLineArguments(start.commandLine)) {
        if (a.rfind(u"/R:", 0) == 0) m_tag = a.substr(3);
        const std::u16string perPrinter = u"/O:HKEY_CURRENT_USER\\";
        if (a.rfind(perPrinter, 0) == 0 && a.find(u"BIDI Support\\") != std::u16string::npos) m_key = a.substr(perPrinter.size());
      }
      const bool now = m_tool.kind != Tool::Kind::Busy && m_tool.answersAfterMs == 0;
      WriteAnswers(m_tool, m_key, m_tag, now ? Status() : autoconfig::kStatusBusy);
      m_startedAt = platform::TestTicks().value_or(0);
      return 0;
    });
    platform::SetTestTicks(kStart, [this](ULONGLONG ticks) {
      waitedMs = ticks - kStart;
      if (m_tool.kind == Tool::Kind::Answers && m_tool.answersAfterMs && !m_answered &&
          ticks - m_startedAt >= m_tool.answersAfterMs) {
        m_answered = true;
        WriteAnswers(m_tool, m_key, m_tag, Status());
      }
      if (onTick) onTick(ticks - kStart);
    });
  }
  ~ScriptedTool() {
    platform::SetProcessStartScript(nullptr);
    platform::ClearTestTicks();
  }
  std::vector<std::u16string> commandLines;
  uint64_t waitedMs = 0;
  std::function<void(uint64_t sinceStart)> onTick;

 private:
  static constexpr ULONGLONG kStart = 1000000;
  uint8_t Status() const { return m_tool.kind == Tool::Kind::Fails ? 3 : 0; }
  Tool m_tool;
  std::u16string m_key, m_tag;
  ULONGLONG m_startedAt = 0;
  bool m_answered = false;
};

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

class DeviceAutoConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    testmachine::Options options = testmachine::SamplePrinters();
    options.driverName = kModelsDriver;
    machine = testmachine::Make(options);
    // Both models can be asked for their options; the older tool is installed; both printers
    // print to a standard TCP/IP port.
    ASSERT_EQ(testmachine::EditModelWord(machine, testmachine::kMono, kMonoFlagsC, kMonoFlagsC | MB::AutoConfigOffered.mask), "");
    ASSERT_EQ(testmachine::EditModelWord(machine, testmachine::kColour, kColourFlagsC,
                                         kColourFlagsC | MB::AutoConfigOffered.mask),
              "");
    ASSERT_EQ(zotest::RunZoadmin(machine, {"add-port", "IP_10.0.0.5", "tcp", "10.0.0.5", "9100"}).code, 0);
    for (const char16_t* printer : {testmachine::kMono, testmachine::kColour})
      ASSERT_TRUE(MovePrinterToPort(printer, u"IP_10.0.0.5"));
    SetToolInstalled(true);
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Zembria Orlo\\BIDI Support");
    platform::ClearMessageBoxLog();
  }
  void TearDown() override { platform::SetUserLangId(0x409); }

  // The sheet on the Device page with the Auto Configuration button clicked; then the user's
  // own steps (OK unless they close the sheet).
  sheetdriver::SheetOutcome RunOnSheet(const char16_t* printer, const std::function<void(sheetdriver::Driver&)>& after = {}) {
    return OnDevicePage(Properties(printer), [&](sheetdriver::Driver& d) {
      EXPECT_TRUE(d.Visible(D::kAutoConfig));
      EXPECT_TRUE(d.Click(D::kAutoConfig));
      if (d.Open()) {
        EXPECT_TRUE(d.Enabled(D::kAutoConfig)) << "the button is back once the run ended";
      }
      if (after && d.Open()) after(d);
    });
  }
  std::string machine;
};

std::vector<std::u16string> Messages() {
  std::vector<std::u16string> texts;
  for (const platform::MessageBoxRecord& box : platform::MessageBoxLog()) texts.push_back(box.text);
  return texts;
}

// A good run through the tool, on both printers: the device's answers become the installed
// options (model order: the mono model's duplex unit; the colour model's finisher, mailbox
// and hard disk), the memory snapped to the model's list and the unit combination, all stored
// on OK; the tool was started from its installed folder for the port's device address, with
// the run's tag and no community on its command line.
TEST_F(DeviceAutoConfig, AGoodRunInstallsWhatTheDeviceAnswered) {
  struct Row {
    const char* what;
    const char16_t* printer;
    uint32_t installedBefore;
    Tool tool;
    uint32_t installed, memory;
    bool hardDisk;
    int16_t units;
  };
  const Row rows[] = {
      {"the mono model's duplex unit", testmachine::kMono, 0,
       {Tool::Kind::Answers, "M420DN", {}, {{Result::MemoryMb, 300}}, {{Result::DuplexUnit, 1}}}, 0x1, 256, false, 0},
      {"an answer after half a minute", testmachine::kMono, 0,
       {Tool::Kind::Answers, "M420DN", {}, {{Result::MemoryMb, 512}}, {{Result::DuplexUnit, 1}}, 30000}, 0x1, 512, false, 0},
      {"the mono model with nothing fitted", testmachine::kMono, 0x1,
       {Tool::Kind::Answers, "M420DN", {}, {{Result::MemoryMb, 64}}, {}}, 0x0, 64, false, 0},
      {"the colour model's finisher, mailbox and hard disk", testmachine::kColour, 0,
       {Tool::Kind::Answers,
        "C750MF",
        {"Document Finisher with Punch Unit", "Mailbox"},
        {{Result::MemoryMb, 4096}, {Result::UnitCount, 1}, {Result::FirstUnitType, 2}},
        {{Result::HardDisk, 1}}},
       0x1C, 4096, true, 1},
      {"the colour model without its finisher: the mailbox needs it", testmachine::kColour, 0x1C,
       {Tool::Kind::Answers, "C750MF", {"Mailbox"}, {{Result::MemoryMb, 1000}}, {}}, 0x0, 1024, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Store(row.printer, [&](SetupData* s) {
      PlainSetup(s, 2048);
      WriteField(s, SetupField::InstalledOptions, row.installedBefore);
    });
    ScriptedTool tool(row.tool);
    const sheetdriver::SheetOutcome r = RunOnSheet(row.printer);
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    EXPECT_EQ(Messages(), std::vector<std::u16string>{});
    ASSERT_EQ(tool.commandLines.size(), 1u);
    const std::vector<std::u16string> args = platform::CommandLineArguments(tool.commandLines[0]);
    ASSERT_EQ(args.size(), 4u) << Narrow(tool.commandLines[0]);
    EXPECT_EQ(args[0], u"C:\\Tools\\zact.exe");
    EXPECT_EQ(args[1], u"/C:IP=10.0.0.5");
    EXPECT_EQ(args[2], u"/O:HKEY_CURRENT_USER\\Software\\Zembria Orlo");
    EXPECT_EQ(args[3].rfind(u"/R:", 0), 0u);
    EXPECT_EQ(tool.commandLines[0].find(u"public"), std::u16string::npos);
    const std::vector<uint8_t> stored = Stored(row.printer);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(ReadField(stored.data(), SetupField::InstalledOptions), row.installed);
    EXPECT_EQ(ReadField(stored.data(), SetupField::MemorySize), row.memory);
    EXPECT_EQ((ReadField(stored.data(), SetupField::Flags) & SetupFlag::StorageDevice) != 0, row.hardDisk);
    EXPECT_EQ(ReadField(stored.data(), SetupField::UnitCombination), row.units);
  }
}

// Enter on the focused button runs the configuration as a click does, and does not press the
// sheet's default button; Tab moves on from it.
TEST_F(DeviceAutoConfig, EnterOnTheButtonRunsIt) {
  Store(testmachine::kMono, [](SetupData* s) { PlainSetup(s, 128); });
  ScriptedTool tool({Tool::Kind::Answers, "M420DN", {}, {{Result::MemoryMb, 512}}, {{Result::DuplexUnit, 1}}});
  bool openAfterEnter = false;
  HWND focusAfterTab = nullptr;
  const sheetdriver::SheetOutcome r = OnDevicePage(Properties(testmachine::kMono), [&](sheetdriver::Driver& d) {
    SetFocus(d.Control(D::kAutoConfig));
    d.Press(sheetdriver::Key::Return);
    openAfterEnter = d.Open();
    SetFocus(d.Control(D::kAutoConfig));
    d.Press(sheetdriver::Key::Tab);
    focusAfterTab = GetFocus();
    EXPECT_NE(focusAfterTab, d.Control(D::kAutoConfig));
  });
  ASSERT_EQ(r.why, "");
  EXPECT_TRUE(openAfterEnter) << "Enter is the button's, not the sheet's OK";
  EXPECT_EQ(tool.commandLines.size(), 1u);
  EXPECT_EQ(ReadField(Stored(testmachine::kMono).data(), SetupField::InstalledOptions), 0x1u);
}

// On models that offer the auto-configuration dialog the button opens it: configure now runs
// the newer tool from the driver's folder into the printer's own result key, and OK shows
// and keeps what the run stored; after the dialog's Cancel the page keeps what it showed.
TEST_F(DeviceAutoConfig, ModelsWithTheDialogConfigureThroughIt) {
  struct Row {
    const char16_t* printer;
    uint32_t flagsC;
    Tool tool;
    bool dialogOk;
    uint32_t stored;
    bool ticked;  // the page shows the run's options
  };
  const Tool mono{Tool::Kind::Answers, "M420DN", {}, {{Result::MemoryMb, 512}}, {{Result::DuplexUnit, 1}}};
  const Tool colour{Tool::Kind::Answers, "C750MF", {"Document Finisher with Punch Unit"}, {{Result::MemoryMb, 4096}}, {}};
  const Row rows[] = {
      {testmachine::kMono, kMonoFlagsC, mono, true, 0x1, true},
      {testmachine::kColour, kColourFlagsC, colour, true, 0x4, true},
      {testmachine::kMono, kMonoFlagsC, mono, false, 0x1, false},
  };
  // The newer tool stands in the driver's folder.
  std::ofstream(zotest::DriverDirectory(machine) + "/zact2.exe") << "tool";
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    const uint32_t flagsC = (printer == testmachine::kMono ? kMonoFlagsC : kColourFlagsC) | MB::AutoConfigOffered.mask;
    const std::string c(reinterpret_cast<const char*>(&flagsC), 4);
    const uint32_t newer = MB::NewerAutoConfig.mask;
    ASSERT_EQ(testmachine::EditModelBytes(machine, printer, c + std::string(12, '\0'),
                                          c + std::string(8, '\0') + std::string(reinterpret_cast<const char*>(&newer), 4)),
              "");
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(Name(row.printer) + (row.dialogOk ? " OK" : " Cancel"));
    Store(row.printer, [](SetupData* s) { PlainSetup(s, 2048); });
    ScriptedTool tool(row.tool);
    bool ticked = false;
    const sheetdriver::SheetOutcome r = OnDevicePage(Properties(row.printer), [&](sheetdriver::Driver& d) {
      d.OnNextDialog([&](sheetdriver::Driver& dialog) {
        EXPECT_TRUE(dialog.Click(1016));
        if (row.dialogOk)
          dialog.Ok();
        else
          dialog.Cancel();
      });
      EXPECT_TRUE(d.Click(D::kAutoConfig));
      HWND tree = d.Control(D::kTree);
      HTREEITEM first = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
      for (HTREEITEM item = first; item; item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))))
        if ((SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK) >> 12) == 2) ticked = true;
      d.Cancel();  // the run stored what it found; the sheet's Cancel does not undo it
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(r.failures, "");
    ASSERT_EQ(tool.commandLines.size(), 1u);
    const std::vector<std::u16string> args = platform::CommandLineArguments(tool.commandLines[0]);
    ASSERT_GE(args.size(), 4u);
    EXPECT_EQ(args[0], u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\zact2.exe");
    EXPECT_EQ(args[2], u"/O:HKEY_CURRENT_USER\\Software\\Zembria Orlo\\BIDI Support\\" + std::u16string(row.printer) + u"\\");
    EXPECT_EQ(ticked, row.ticked);
    EXPECT_EQ(ReadField(Stored(row.printer).data(), SetupField::InstalledOptions), row.stored);
  }
}

// Cancel after a good run keeps the stored settings as they were: the run changed only the page.
TEST_F(DeviceAutoConfig, CancelAfterAGoodRunStoresNothing) {
  Store(testmachine::kColour, [](SetupData* s) { PlainSetup(s, 2048); });
  const std::vector<uint8_t> before = Stored(testmachine::kColour);
  ScriptedTool tool({Tool::Kind::Answers, "C750MF", {"Mailbox"}, {{Result::MemoryMb, 4096}}, {{Result::HardDisk, 1}}});
  const sheetdriver::SheetOutcome r = RunOnSheet(testmachine::kColour, [](sheetdriver::Driver& d) { d.Cancel(); });
  ASSERT_EQ(r.why, "");
  EXPECT_EQ(Stored(testmachine::kColour), before);
}

// A run that gives no answer of its own changes nothing, on either printer, and the user is
// told why: the tool failed, was still busy when the four minutes of the wait ended (or
// answered later), left an earlier run's answers, could not be started, or the device named
// no model or another one. The tool's wait runs on the test's clock.
TEST_F(DeviceAutoConfig, RunsWithoutAnAnswerChangeNothingAndSayWhy) {
  struct Row {
    const char* what;
    Tool tool;
    std::u16string message;
    bool waitedItsTime = false;
  };
  const Row rows[] = {
      {"the tool fails", {Tool::Kind::Fails, "M420DN"}, u"The configuration tool could not ask the printer. Nothing was changed."},
      {"the tool is still busy", {Tool::Kind::Busy}, u"The printer did not answer in time. Nothing was changed.", true},
      {"the tool answers after the wait",
       {Tool::Kind::Answers, "M420DN", {}, {{Result::MemoryMb, 512}}, {{Result::DuplexUnit, 1}}, 300000},
       u"The printer did not answer in time. Nothing was changed.",
       true},
      {"an earlier run's answers", {Tool::Kind::Stale, "M420DN", {}, {}, {{Result::DuplexUnit, 1}}},
       u"The answers found are not those of this run. Nothing was changed."},
      {"the tool cannot be started", {Tool::Kind::NotStarted}, u"The configuration tool could not be started. Nothing was changed."},
      {"the device names no model", {Tool::Kind::Answers, "", {}, {}, {{Result::DuplexUnit, 1}}},
       u"The printer did not tell its model. Check that it is switched on and connected, then try again."},
      {"another model", {Tool::Kind::Answers, "M420", {}, {}, {{Result::DuplexUnit, 1}}},
       u"The printer that answered is not the model of this driver. Nothing was changed."},
  };
  for (const char16_t* printer : {testmachine::kMono, testmachine::kColour}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(Name(printer) + ": " + row.what);
      Store(printer, [&](SetupData* s) { PlainSetup(s, printer == testmachine::kMono ? 128 : 2048); });
      const std::vector<uint8_t> before = Stored(printer);
      platform::ClearMessageBoxLog();
      ScriptedTool tool(row.tool);
      const sheetdriver::SheetOutcome r = RunOnSheet(printer);
      ASSERT_EQ(r.why, "");
      EXPECT_EQ(r.failures, "");
      EXPECT_EQ(Messages(), std::vector<std::u16string>{row.message});
      const std::vector<platform::MessageBoxRecord> boxes = platform::MessageBoxLog();
      if (!boxes.empty()) {
        EXPECT_EQ(boxes[0].caption, u"Auto Configuration");
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
      }
      EXPECT_EQ(tool.waitedMs >= 240000, row.waitedItsTime) << tool.waitedMs;
      EXPECT_LT(tool.waitedMs, 250000u);
      const std::vector<uint8_t> stored = Stored(printer);
      ASSERT_FALSE(stored.empty());
      EXPECT_EQ(ReadField(stored.data(), SetupField::InstalledOptions), ReadField(before.data(), SetupField::InstalledOptions));
      EXPECT_EQ(ReadField(stored.data(), SetupField::MemorySize), ReadField(before.data(), SetupField::MemorySize));
    }
  }
}

// The sheet closed while the tool works: the run is cancelled, the sheet closes as the user
// asked once the run has returned, and nothing is stored or shown.
TEST_F(DeviceAutoConfig, ClosingTheSheetCancelsTheRun) {
  Store(testmachine::kMono, [](SetupData* s) { PlainSetup(s, 128); });
  const std::vector<uint8_t> before = Stored(testmachine::kMono);
  ScriptedTool tool({Tool::Kind::Busy});
  HWND sheet = nullptr;
  bool pressed = false;
  tool.onTick = [&](uint64_t sinceStart) {
    if (sheet && !pressed && sinceStart >= 10000) {
      pressed = true;
      PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
    }
  };
  const sheetdriver::SheetOutcome r = OnDevicePage(Properties(testmachine::kMono), [&](sheetdriver::Driver& d) {
    sheet = d.Window();
    EXPECT_TRUE(d.Click(D::kAutoConfig));
    EXPECT_FALSE(d.Open()) << "the sheet closed";
  });
  ASSERT_EQ(r.why, "");
  EXPECT_TRUE(pressed);
  EXPECT_LT(tool.waitedMs, 20000u) << "the wait ended at the close";
  EXPECT_EQ(Messages(), std::vector<std::u16string>{});
  EXPECT_EQ(Stored(testmachine::kMono), before);
}

// The page after a good run on each printer, and a run's message in Hebrew, right to left.
TEST_F(DeviceAutoConfig, Pictures) {
  struct Row {
    const char16_t* printer;
    Tool tool;
    const char* picture;
  };
  const Row rows[] = {
      {testmachine::kMono, {Tool::Kind::Answers, "M420DN", {}, {{Result::MemoryMb, 512}}, {{Result::DuplexUnit, 1}}},
       "autoconfig-mono.png"},
      {testmachine::kColour,
       {Tool::Kind::Answers, "C750MF", {"Document Finisher with Punch Unit", "Mailbox"}, {{Result::MemoryMb, 4096}},
        {{Result::HardDisk, 1}}},
       "autoconfig-colour.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.picture);
    Store(row.printer, [&](SetupData* s) { PlainSetup(s, row.printer == testmachine::kMono ? 128 : 2048); });
    ScriptedTool tool(row.tool);
    std::string compared = "not compared";
    const sheetdriver::SheetOutcome r = RunOnSheet(row.printer, [&](sheetdriver::Driver& d) {
      compared = zotest::CompareWithReference(d.Window(), std::string(REFERENCE_DIR) + "/" + row.picture);
      d.Cancel();
    });
    ASSERT_EQ(r.why, "");
    EXPECT_EQ(compared, "");
  }

  Store(testmachine::kMono, [](SetupData* s) { PlainSetup(s, 128); });
  platform::SetUserLangId(0x40D);
  platform::ClearMessageBoxLog();
  {
    ScriptedTool tool({Tool::Kind::Busy});
    const sheetdriver::SheetOutcome r = RunOnSheet(testmachine::kMono);
    ASSERT_EQ(r.why, "");
  }
  platform::SetUserLangId(0x409);
  const std::vector<platform::MessageBoxRecord> boxes = platform::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].type & (MB_RTLREADING | MB_RIGHT), UINT(MB_RTLREADING | MB_RIGHT));
  HWND box = platform::CreateMessageBoxWindow(boxes[0]);
  EXPECT_EQ(zotest::CompareWithReference(box, std::string(REFERENCE_DIR) + "/autoconfig-busy-he.png"), "");
  platform::DestroyMessageBoxWindow(box);
}

}  // namespace
