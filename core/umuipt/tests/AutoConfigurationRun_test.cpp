// Runs of the device option auto-configuration over real printer data: the option state
// machine, the mapping of the tool's answers and what a run leaves in the stored setup data.
// The device is scripted: it writes the tool's answers where the tool writes them.
#include <winspool.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "SnmpAgents.h"
#include "autoconfig/AutoConfiguration.h"
#include "autoconfig/AutoConfigurationLayout.h"
#include "EntryMachine.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "printerdata/ModelRecordLayout.h"
#include "printerdata/PlainText.h"
#include "printerdata/SetupDataLayout.h"
#include "printerdata/SnmpSetting.h"
#include "zotest.h"

namespace {

namespace fs = std::filesystem;
namespace Result = autoconfig::Result;
using S = OptionState;
using A = OptionAction;

constexpr uint32_t kConfigurable = modelrec::ModelBit::AutoConfigOffered.mask;

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Compiles a model text with zomodelgen into a folder of its own; answers the model file.
std::string Compile(const std::string& name, const std::string& text) {
  const std::string dir = zotest::TempDir() + "/autoconfig-models/" + name;
  const std::string file = dir + "/" + name + ".MDX";
  if (fs::exists(file)) return file;
  fs::create_directories(dir);
  std::ofstream(dir + "/" + name + ".txt") << text;
  const std::string command = std::string(ZOMODELGEN_PATH) + " " + dir + " VZUPAC " + dir + "/" + name + ".txt > /dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return file;
}

// A sample model as it ships, with only the tool-configurable bit of flags C added.
std::string ConfigurableSample(const std::string& model) {
  std::string text = ReadText(std::string(ZO_MODELS_SOURCE_DIR) + "/" + model + ".txt");
  std::smatch m;
  const std::string was = text;
  EXPECT_TRUE(std::regex_search(was, m, std::regex("flagsC=0x([0-9A-Fa-f]+)")));
  char flags[16];
  std::snprintf(flags, sizeof flags, "0x%08X", static_cast<unsigned>(std::stoul(m[1], nullptr, 16) | kConfigurable));
  text = std::regex_replace(was, std::regex("flagsC=0x[0-9A-Fa-f]+"), std::string("flagsC=") + flags,
                            std::regex_constants::format_first_only);
  text = std::regex_replace(text, std::regex("model " + model), "model " + model + "AC");
  return Compile(model + "AC", text);
}

// A small model: the mono sample's papers, bins and resolutions, the given flags line and
// installable options (lines of the model text), without option states.
std::string FixtureModel(const std::string& name, const std::string& flags, const std::string& options,
                         bool memoryList = true) {
  std::string text = ReadText(std::string(ZO_MODELS_SOURCE_DIR) + "/M420DN.txt");
  if (!memoryList) text = std::regex_replace(text, std::regex("\\nmemory [^\\n]*"), "");
  text = std::regex_replace(text, std::regex("\\nset flagsA=[^\\n]*"), "\nset " + flags);
  text = std::regex_replace(text, std::regex("\\n(option|state) [^\\n]*"), "");
  text = std::regex_replace(text, std::regex("model M420DN"), "model " + name);
  text += options + "\nstate options=- inbins=Auto,Manual,Tray1 outbins=FaceDown,FaceUp\n";
  return Compile(name, text);
}

std::string Flags(uint32_t flagsA, uint32_t flagsB, uint32_t flagsC, const std::string& more = "") {
  char line[128];
  std::snprintf(line, sizeof line, "flagsA=0x%08X flagsB=0x%08X flagsC=0x%08X code=0 ", flagsA, flagsB, flagsC);
  return line + more;
}
constexpr uint32_t kMonoFlagsA = 0x0000010C, kMonoFlagsC = 0x80100000 | kConfigurable;
constexpr uint32_t Family(uint32_t family, uint32_t variant) {
  return (family << modelrec::ModelBit::KindShift) | (variant << modelrec::ModelBit::SubKindShift);
}

// The options of the state-machine fixture: 0 B; 1 A, a unit of kind 20 (a device flag of its
// own) which excludes B; 2 C, which needs A; 3 D, a duplex unit; 4 E, which needs A and B.
constexpr int kB = 0, kA = 1, kC = 2, kE = 4;
constexpr char kPairOptions[] =
    "option B string=1902 type=9\n"
    "option A string=1901 type=20 conflicts=B\n"
    "option C string=1903 type=9 requires=A\n"
    "option D string=1904 type=5\n"
    "option E string=1905 type=9 requires=A,B\n";

// The printer data of a printer whose driver is named after its model, as the maker's drivers
// are, and which can be made a connection to another computer's printer.
class RunPrinterData : public CPrinterData {
 public:
  std::u16string driverName = u"Zembria Orlo M420DN PCL6";
  bool connection = false;
  bool universal = false;  // the printer uses the universal driver
  const WCHAR* GetDriverName() override { return driverName.c_str(); }
  bool GetUniversalFlag() override { return universal; }
  bool GetPrinterInfo(uint32_t level, void* buffer, uint32_t size, uint32_t* needed) override {
    const bool ok = CPrinterData::GetPrinterInfo(level, buffer, size, needed);
    static WCHAR server[] = u"\\\\printhost";
    if (ok && buffer && level == 2 && connection) static_cast<PRINTER_INFO_2W*>(buffer)->pServerName = server;
    return ok;
  }
};

// The tool's answers as the scripted device writes them.
struct Answers {
  enum class Tag { ThisRun, EarlierRun, None };
  std::string modelName = "M420DN";
  std::vector<uint8_t> result = std::vector<uint8_t>(Result::kSize, 0);
  std::vector<std::string> inputs = {"MP Tray", "Cassette 1"};
  std::vector<std::string> outputs;
  std::vector<uint8_t> status = {0};
  Tag tag = Tag::ThisRun;
  bool withResult = true;
  template <class T>
  Answers& Set(TypedField<T> field, T value) {
    WriteField(result.data(), field, value);
    return *this;
  }
};

void PutValue(HKEY key, const char16_t* name, DWORD type, const void* data, size_t size) {
  ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size)), ERROR_SUCCESS);
}

void PutText(HKEY key, const char16_t* name, const std::u16string& text) {
  PutValue(key, name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(char16_t));
}

std::vector<uint8_t> Entries(const std::vector<std::string>& names, size_t size) {
  std::vector<uint8_t> bytes(names.size() * size, 0);
  for (size_t k = 0; k < names.size(); ++k) names[k].copy(reinterpret_cast<char*>(bytes.data() + k * size), size);
  return bytes;
}

class ScriptedDevice : public AutoConfigurationDevice {
 public:
  bool reachable = true;
  bool toolStarts = true;
  bool perPrinterKey = false;
  Answers answers;
  int toolRuns = 0;

  bool foreignDevice = false;
  bool universalToolUsable = true;
  int identifications = 0;

  bool CanReachTool(CZSACT&) override { return reachable; }
  bool IdentifyUniversalDevice(CZSACT& run) override {
    ++identifications;
    run.SetToolUsable(universalToolUsable);
    return true;
  }
  bool RunAutoConfigTool(CZSACT& run) override {
    ++toolRuns;
    if (!toolStarts) return false;
    Write(run.RunTag());
    return true;
  }
  bool ApplyUniversalModelName(CZSACT&, std::string*) override { return true; }
  bool ApplyUniversalResult(CZSACT&, const std::string&, const uint8_t*, size_t) override { return true; }
  bool IsForeignOrGenericDevice(CZSACT&) override { return foreignDevice; }

  void Write(const std::u16string& tag) {
    const std::u16string path = std::u16string(u"Software\\Zembria Orlo\\BIDI Support\\") + (perPrinterKey ? u"Office\\" : u"");
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Zembria Orlo\\BIDI Support");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (answers.tag == Answers::Tag::ThisRun) PutText(key, autoconfig::kRunTagValue, tag);
    if (answers.tag == Answers::Tag::EarlierRun) PutText(key, autoconfig::kRunTagValue, u"1-1-1-1");
    PutValue(key, autoconfig::kStatusValue, REG_BINARY, answers.status.data(), answers.status.size());
    PutText(key, autoconfig::kModelNameValue, std::u16string(answers.modelName.begin(), answers.modelName.end()));
    std::vector<uint8_t> result = answers.result;
    WriteField(result.data(), Result::InputCount, static_cast<uint16_t>(answers.inputs.size()));
    WriteField(result.data(), Result::OutputCount, static_cast<uint16_t>(answers.outputs.size()));
    if (answers.withResult) PutValue(key, autoconfig::kResultValue, REG_BINARY, result.data(), result.size());
    const auto in = Entries(answers.inputs, autoconfig::kInputTrayEntrySize);
    const auto out = Entries(answers.outputs, autoconfig::kOutputTrayEntrySize);
    PutValue(key, autoconfig::kInputTraysValue, REG_BINARY, in.data(), in.size());
    PutValue(key, autoconfig::kOutputTraysValue, REG_BINARY, out.data(), out.size());
    RegCloseKey(key);
  }
};

std::vector<uint8_t> StoredSetup() { return entrymachine::PrinterValue("Office", u"Setup").bytes; }

template <class T>
T Stored(TypedField<T> field) {
  const std::vector<uint8_t> setup = StoredSetup();
  EXPECT_GE(setup.size(), field.end());
  return setup.size() >= field.end() ? ReadField(setup.data(), field) : T{};
}

class AutoConfigurationRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetCurrentUser(u"tester", true);
  }
  void TearDown() override { platform::SetCurrentUser(u"tester", true); }

  // Adds "Office" with the model file and opens its printer data; the setup data's stored
  // installed options and auto-configuration flag are set first.
  void AddOffice(const std::string& modelFile, uint32_t installed = 0, bool autoFlag = true) {
    testmachine::Options options;
    options.driver = testmachine::Driver::kPdf;
    testmachine::Printer office;
    office.name = "Office";
    office.modelFile = modelFile;
    office.asMainJob = true;
    options.printers = {office};
    dir = testmachine::Make(options);
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Zembria Orlo\\BIDI Support");
    RunPrinterData first;
    ASSERT_TRUE(first.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    SetupData* setup = first.GetSetupData();
    ASSERT_TRUE(setup);
    WriteField(setup->bytes, SetupField::InstalledOptions, installed);
    uint32_t flags = ReadField(setup->bytes, SetupField::Flags) & ~SetupFlag::AutoConfiguration;
    WriteField(setup->bytes, SetupField::Flags, flags | (autoFlag ? SetupFlag::AutoConfiguration.mask : 0u));
    ASSERT_TRUE(first.SaveSetupData());
    // What opening the printer data stores the first time is stored before a run starts.
    RunPrinterData again;
    ASSERT_TRUE(again.Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    ASSERT_TRUE(again.GetDriverSettings());
  }
  RunPrinterData& Open() {
    pd = std::make_unique<RunPrinterData>();
    EXPECT_TRUE(pd->Initialize(nullptr, u"Office", kEnvironmentX64, true, true, nullptr));
    return *pd;
  }
  // A whole run as the printer events make it: Init, ApplyBidiResults and, after true, Commit.
  bool Run(ScriptedDevice& device, bool fromPrompt = false) {
    CZSACT run(&Open(), &device);
    if (!run.Init() || !run.ApplyBidiResults(fromPrompt)) return false;
    EXPECT_TRUE(run.Commit(true));
    return true;
  }

  std::string dir;
  std::unique_ptr<RunPrinterData> pd;
};

// Every move of SetOptionState from every state, and whether it propagated: option A
// excludes B, so a Toggle that installs A excludes B; moves other than Toggle never do. A
// move that does not stop sets A's device flag for Installed and Fixed and clears it for
// NotInstalled; a stop leaves the flag as it was.
TEST_F(AutoConfigurationRunTest, StateMachineMovesEveryStateByEveryAction) {
  AddOffice(FixtureModel("PAIR", Flags(kMonoFlagsA, 0, kMonoFlagsC), kPairOptions));
  struct Case {
    A action;
    S old, next, b;  // A's state before and after, B's state after
    bool stops;
  };
  // B's state after reaching the old state: Toggle installed A and excluded B.
  const Case cases[] = {
      {A::Install, S::NotInstalled, S::Installed, S::NotInstalled, false},
      {A::Install, S::Installed, S::Installed, S::Excluded, true},
      {A::Install, S::Excluded, S::Excluded, S::NotInstalled, false},
      {A::Install, S::Unavailable, S::Unavailable, S::NotInstalled, false},
      {A::Install, S::Fixed, S::Fixed, S::NotInstalled, true},
      {A::Clear, S::NotInstalled, S::NotInstalled, S::NotInstalled, true},
      {A::Clear, S::Installed, S::NotInstalled, S::Excluded, false},
      {A::Clear, S::Excluded, S::NotInstalled, S::NotInstalled, false},
      {A::Clear, S::Unavailable, S::NotInstalled, S::NotInstalled, false},
      {A::Clear, S::Fixed, S::Fixed, S::NotInstalled, false},
      {A::Toggle, S::NotInstalled, S::Installed, S::Excluded, false},
      // Removing A does not give B back: A still counts as installed while B is tested.
      {A::Toggle, S::Installed, S::NotInstalled, S::Excluded, false},
      {A::Toggle, S::Excluded, S::Excluded, S::NotInstalled, false},
      {A::Toggle, S::Unavailable, S::Unavailable, S::NotInstalled, false},
      {A::Toggle, S::Fixed, S::Fixed, S::NotInstalled, true},
      {A::Exclude, S::NotInstalled, S::Excluded, S::NotInstalled, false},
      {A::Exclude, S::Installed, S::Excluded, S::Excluded, false},
      {A::Exclude, S::Excluded, S::Excluded, S::NotInstalled, false},
      {A::Exclude, S::Unavailable, S::Unavailable, S::NotInstalled, true},
      {A::Exclude, S::Fixed, S::Excluded, S::NotInstalled, false},
      {A::Disable, S::NotInstalled, S::Unavailable, S::NotInstalled, false},
      {A::Disable, S::Installed, S::Unavailable, S::Excluded, false},
      {A::Disable, S::Excluded, S::Unavailable, S::NotInstalled, false},
      {A::Disable, S::Unavailable, S::Unavailable, S::NotInstalled, true},
      {A::Disable, S::Fixed, S::Unavailable, S::NotInstalled, false},
      {A::Fix, S::NotInstalled, S::Fixed, S::NotInstalled, false},
      {A::Fix, S::Installed, S::Fixed, S::Excluded, false},
      {A::Fix, S::Excluded, S::Fixed, S::NotInstalled, false},
      {A::Fix, S::Unavailable, S::Fixed, S::NotInstalled, false},
      {A::Fix, S::Fixed, S::Fixed, S::NotInstalled, false},
  };
  const std::map<S, A> reach = {{S::Installed, A::Toggle}, {S::Excluded, A::Exclude}, {S::Unavailable, A::Disable},
                                {S::Fixed, A::Fix}};
  const uint32_t flag = SetupFlag::TandemUnit;
  for (const Case& c : cases) {
    for (bool flagBefore : {false, true}) {
      ScriptedDevice device;
      CZSACT run(&Open(), &device);
      ASSERT_TRUE(run.Init());
      ASSERT_EQ(run.StateOf(kA), S::NotInstalled);
      if (c.old != S::NotInstalled) run.SetOptionState(kA, reach.at(c.old));
      ASSERT_EQ(run.StateOf(kA), c.old);
      const uint32_t flags = ReadField(run.Setup()->bytes, SetupField::Flags) & ~flag;
      WriteField(run.Setup()->bytes, SetupField::Flags, flags | (flagBefore ? flag : 0u));
      EXPECT_TRUE(run.SetOptionState(kA, c.action));
      const std::string what = "action " + std::to_string(static_cast<int>(c.action)) + " from " +
                               std::to_string(static_cast<int>(c.old));
      EXPECT_EQ(run.StateOf(kA), c.next) << what;
      EXPECT_EQ(run.Option(kA).state, c.next) << what << ": the entry state";
      EXPECT_EQ(run.StateOf(kB), c.b) << what << ": the excluded option";
      bool flagAfter = flagBefore;
      if (!c.stops && (c.next == S::Installed || c.next == S::Fixed)) flagAfter = true;
      if (!c.stops && c.next == S::NotInstalled) flagAfter = false;
      EXPECT_EQ((ReadField(run.Setup()->bytes, SetupField::Flags) & flag) != 0, flagAfter)
          << what << ": the device flag, set before " << flagBefore;
    }
  }
}

// Prerequisites: C needs A, E needs A and B; E's either-or rule with flags C bit 24.
TEST_F(AutoConfigurationRunTest, PrerequisitesFollowTheOptionsTheyNeed) {
  for (bool eitherRule : {false, true}) {
    const uint32_t flagsC = kMonoFlagsC | (eitherRule ? modelrec::ModelBit::EitherOfFirstTwo.mask : 0u);
    AddOffice(FixtureModel(eitherRule ? "PAIREITHER" : "PAIR", Flags(kMonoFlagsA, 0, flagsC), kPairOptions));
    ScriptedDevice device;
    CZSACT run(&Open(), &device);
    ASSERT_TRUE(run.Init());
    EXPECT_EQ(run.StateOf(kC), S::Unavailable) << "C without A";
    EXPECT_EQ(run.StateOf(kE), S::Unavailable) << "E without A and B";
    run.SetOptionState(kB, A::Toggle);
    EXPECT_EQ(run.StateOf(kE), eitherRule ? S::NotInstalled : S::Unavailable) << "E with B alone, either rule " << eitherRule;
    run.SetOptionState(kB, A::Toggle);
    run.SetOptionState(kA, A::Toggle);
    EXPECT_EQ(run.StateOf(kC), S::NotInstalled) << "C once A is installed";
    run.SetOptionState(kC, A::Toggle);
    EXPECT_EQ(run.StateOf(kC), S::Installed);
    run.SetOptionState(kA, A::Toggle);
    EXPECT_EQ(run.StateOf(kC), S::Unavailable) << "C loses A";
  }
}

// Family 1 with variants 3, 4 and 12 repeat the release once the removed option's state is
// updated, so its excluded options come back; other models keep them excluded.
TEST_F(AutoConfigurationRunTest, RemovingAnOptionReleasesItsExclusionsOnlyForSomeFamilies) {
  struct Case {
    const char* model;
    uint32_t flagsB;
    S b;
  } const cases[] = {
      {"PAIR", 0, S::Excluded},
      {"PAIRF1V3", Family(1, 3), S::NotInstalled},
      {"PAIRF1V12", Family(1, 12), S::NotInstalled},
      {"PAIRF1V5", Family(1, 5), S::Excluded},
      {"PAIRF2V3", Family(2, 3), S::Excluded},
  };
  for (const Case& c : cases) {
    AddOffice(FixtureModel(c.model, Flags(kMonoFlagsA, c.flagsB, kMonoFlagsC), kPairOptions));
    ScriptedDevice device;
    CZSACT run(&Open(), &device);
    ASSERT_TRUE(run.Init());
    run.SetOptionState(kA, A::Toggle);
    ASSERT_EQ(run.StateOf(kB), S::Excluded) << c.model;
    run.SetOptionState(kA, A::Toggle);
    EXPECT_EQ(run.StateOf(kB), c.b) << c.model;
  }
}

// A model with more installable options than the masks address: the first 32 take part,
// each with a state of its own, the ones past 20 too. Without a memory list the device's
// memory stays as answered.
TEST_F(AutoConfigurationRunTest, EveryOptionTheMasksAddressHasAState) {
  std::string options;
  for (int i = 0; i < 34; ++i) options += "option O" + std::to_string(i) + " string=1901 type=9\n";
  AddOffice(FixtureModel("MANY", Flags(kMonoFlagsA, 0, kMonoFlagsC), options, false), 0x80100001u);
  ScriptedDevice device;
  CZSACT run(&Open(), &device);
  ASSERT_TRUE(run.Init());
  EXPECT_EQ(run.OptionCount(), CZSACT::kMaxOptions);
  for (int i : {0, 20, 31}) EXPECT_EQ(run.StateOf(i), S::Installed) << i;
  EXPECT_EQ(run.StateOf(21), S::NotInstalled);
  run.SetOptionState(31, A::Toggle);
  run.SetOptionState(25, A::Toggle);
  EXPECT_EQ(run.StateOf(25), S::Installed);
  EXPECT_EQ(run.GetInstalledMask(), 0x02100001u);
  EXPECT_EQ(run.SnapToMemoryList(300), 300u);
  ASSERT_TRUE(run.Commit(false));
  EXPECT_EQ(Stored(SetupField::InstalledOptions), 0x02100001u);
}

// Each kind's device flag follows its option; the duplex unit also tells the directory
// service through the printer's DsDriver key.
TEST_F(AutoConfigurationRunTest, OptionKindsKeepTheirDeviceFlags) {
  AddOffice(FixtureModel("KINDS", Flags(kMonoFlagsA, 0, kMonoFlagsC),
                         "option K3 string=1901 type=3\noption K4 string=1902 type=4\noption K5 string=1903 type=5\n"
                         "option K6 string=1904 type=6\noption K20 string=1905 type=20\noption K43 string=1906 type=43\n"
                         "option K9 string=1907 type=9\n"));
  struct Case {
    int option;
    uint32_t flag;
  } const cases[] = {{0, SetupFlag::StorageDevice},   {1, SetupFlag::RamDisk},    {2, SetupFlag::DeviceFlag},
                     {3, SetupFlag::StorageDevice},   {4, SetupFlag::TandemUnit}, {5, SetupFlag::SecondStorage},
                     {6, 0}};
  const uint32_t allFlags = SetupFlag::StorageDevice | SetupFlag::RamDisk | SetupFlag::DeviceFlag |
                            SetupFlag::TandemUnit | SetupFlag::SecondStorage;
  const std::u16string dsDriver = u"SYSTEM\\currentcontrolset\\control\\print\\printers\\Office\\DsDriver";
  auto duplexValue = [&dsDriver]() -> int {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, dsDriver.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
    BYTE value = 0xEE;
    DWORD size = 1;
    const LONG status = RegQueryValueExW(key, u"printDuplexSupported", nullptr, nullptr, &value, &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? value : -1;
  };
  for (const Case& c : cases) {
    ScriptedDevice device;
    CZSACT run(&Open(), &device);
    ASSERT_TRUE(run.Init());
    auto flags = [&run] { return ReadField(run.Setup()->bytes, SetupField::Flags); };
    WriteField(run.Setup()->bytes, SetupField::Flags, flags() & ~allFlags);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, dsDriver.c_str());
    run.SetOptionState(c.option, A::Toggle);
    EXPECT_EQ(flags() & allFlags, c.flag) << "option " << c.option << " installed";
    if (c.option == 2) {
      EXPECT_EQ(duplexValue(), 1);
    }
    run.SetOptionState(c.option, A::Toggle);
    EXPECT_EQ(flags() & allFlags, 0u) << "option " << c.option << " removed";
    if (c.option == 2) {
      EXPECT_EQ(duplexValue(), 0);
    }
    run.SetOptionState(c.option, A::Fix);
    WriteField(run.Setup()->bytes, SetupField::Flags, flags() & ~allFlags);
    run.SetOptionState(c.option, A::Clear);
    EXPECT_EQ(run.StateOf(c.option), S::Fixed);
    EXPECT_EQ(flags() & allFlags, c.flag) << "option " << c.option << ": Clear on a fixed option sets its flag again";
  }
  EXPECT_EQ(duplexValue(), -1) << "only the duplex unit writes the value";
}

// The device's memory snaps to the model's list (64, 128, 256, 512 MB): the nearer size,
// the larger one on a tie, the ends beyond the list.
TEST_F(AutoConfigurationRunTest, MemorySnapsToTheModelsList) {
  AddOffice(ConfigurableSample("M420DN"));
  ScriptedDevice device;
  CZSACT run(&Open(), &device);
  ASSERT_TRUE(run.Init());
  const std::pair<uint32_t, uint32_t> cases[] = {{300, 256}, {384, 512}, {383, 256}, {192, 256}, {10, 64},
                                                 {0, 64},    {64, 64},   {512, 512}, {9000, 512}};
  for (auto [memory, snapped] : cases) EXPECT_EQ(run.SnapToMemoryList(memory), snapped) << memory;
}

// The mapping's tables on a fixture of options found by name, by the device's unit types
// and by the result record's flags.
TEST_F(AutoConfigurationRunTest, AnswersMapOntoTheOptions) {
  AddOffice(FixtureModel("TRAYS", Flags(kMonoFlagsA, 0, kMonoFlagsC, "ramdiskmin=256"),
                         "option C2 string=1032 type=1 group=1\n"      // 0: "Cassette 2" from entry 2 - q
                         "option O1 string=1088 type=1 group=1\n"      // 1-3: one per optional input unit
                         "option O2 string=1088 type=1 group=1\n"
                         "option O3 string=1088 type=1 group=1\n"
                         "option LCT string=1080 type=1 group=1\n"     // 4: "Cassette 3" without a "Cassette 4"
                         "option F83 string=1083 type=7 group=2\n"     // 5: one unit of type 2
                         "option F84 string=1084 type=7 group=2\n"     // 6: units of types 2 and 3
                         "option F85 string=1085 type=7 group=2\n"     // 7: units of types 2 and 4
                         "option K28 string=1906 type=28 group=2\n"    // 8: result byte 320
                         "option RAM string=1907 type=4 group=3\n"     // 9: the memory and the RAM disk mode
                         "option K43 string=1908 type=43 group=3\n"    // 10: result byte 321
                         "option PF string=6806 type=1 group=1\n"      // 11: a feeder whose search stops
                         "option MB string=1909 type=8 group=2\n"));   // 12: "Mailbox" in the output units
  struct Case {
    const char* what;
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    std::vector<std::pair<TypedField<uint32_t>, uint32_t>> words;
    std::vector<std::pair<TypedField<uint8_t>, uint8_t>> bytes;
    std::map<int, S> states;
    bool ramDiskTaken = false;  // the run keeps the record's RAM disk value (kRamDisk)
  };
  constexpr uint16_t kRamDisk = 77;
  const Case cases[] = {
      {"a tray before the first cassette: q = 0, Cassette 2 found from entry 2",
       {"MP Tray", "Cassette 1", "Cassette 2"}, {}, {}, {}, {{0, S::Installed}}},
      {"the first cassette first: q = 1, searched from entry 1", {"Cassette 1", "Cassette 2"}, {}, {}, {},
       {{0, S::Installed}}},
      {"q = 0 and Cassette 2 before entry 2: not found", {"Cassette 2", "Cassette 1"}, {}, {}, {}, {{0, S::NotInstalled}}},
      {"names in any letter case", {"cassette 1", "CASSETTE 2"}, {}, {}, {}, {{0, S::Installed}}},
      {"two optional units install two options in both passes", {"Tray1", "Cassette 2", "Cassette 3"}, {}, {}, {},
       {{1, S::Installed}, {2, S::Installed}, {3, S::NotInstalled}}},
      {"standard trays are no optional units", {"MP Tray", "Default Cassette", "Bypass Tray"}, {}, {}, {},
       {{1, S::NotInstalled}, {2, S::NotInstalled}}},
      {"Cassette 3 is the large-capacity tray without a Cassette 4", {"Cassette 1", "Cassette 3"}, {}, {}, {},
       {{4, S::Installed}}},
      {"with a Cassette 4 it is a cassette", {"Cassette 1", "Cassette 3", "Cassette 4"}, {}, {}, {}, {{4, S::NotInstalled}}},
      {"the large-capacity tray by its generic name", {"Large Capacity Tray"}, {}, {}, {}, {{4, S::Installed}}},
      {"one unit of type 2", {}, {}, {{Result::UnitCount, 1}, {Result::FirstUnitType, 2}}, {},
       {{5, S::Installed}, {6, S::NotInstalled}, {7, S::NotInstalled}}},
      {"units of types 3 and 2", {}, {}, {{Result::UnitCount, 2}, {Result::FirstUnitType, 3}, {Result::SecondUnitType, 2}},
       {}, {{5, S::NotInstalled}, {6, S::Installed}, {7, S::NotInstalled}}},
      {"units of types 2 and 4", {}, {}, {{Result::UnitCount, 2}, {Result::FirstUnitType, 2}, {Result::SecondUnitType, 4}},
       {}, {{5, S::NotInstalled}, {6, S::NotInstalled}, {7, S::Installed}}},
      {"the kind-28 and kind-43 units by their bytes", {}, {}, {}, {{Result::Kind28Unit, 1}, {Result::Kind43Unit, 1}},
       {{8, S::Installed}, {10, S::Installed}}},
      {"memory below the RAM disk's least: unavailable", {}, {}, {{Result::MemoryMb, 128}}, {{Result::RamDiskMode, 3}},
       {{9, S::Unavailable}}, false},
      {"enough memory and the RAM disk on", {}, {}, {{Result::MemoryMb, 512}}, {{Result::RamDiskMode, 3}},
       {{9, S::Installed}}, true},
      {"enough memory, the RAM disk off", {}, {}, {{Result::MemoryMb, 512}}, {}, {{9, S::Unavailable}}},
      {"the stop feeder found from entry 6 - q, q = 1", {"Cassette 1", "C2", "C3", "C4", "C5", "PF-S10"}, {}, {}, {},
       {{11, S::Installed}}},
      {"q = 0: the feeder at entry 5 lies before its start", {"MP Tray", "Cassette 1", "C2", "C3", "C4", "PF-S10"}, {}, {},
       {}, {{11, S::NotInstalled}}},
      {"the stop feeder behind the third feeder", {"Cassette 1", "C2", "C3", "C4", "C5", "PF-S30", "PF-S10"}, {}, {}, {},
       {{11, S::NotInstalled}}},
      {"the mailbox by its generic name", {}, {"Face Down", "MAILBOX"}, {}, {}, {{12, S::Installed}}},
      {"no mailbox", {}, {"Face Down"}, {}, {}, {{12, S::NotInstalled}}},
  };
  for (const Case& c : cases) {
    ScriptedDevice device;
    device.answers.modelName = "M420DN";
    device.answers.inputs = c.inputs;
    device.answers.outputs = c.outputs;
    for (auto [field, value] : c.words) device.answers.Set(field, value);
    for (auto [field, value] : c.bytes) device.answers.Set(field, value);
    device.answers.Set(Result::RamDiskValue, kRamDisk);
    CZSACT run(&Open(), &device);
    ASSERT_TRUE(run.Init()) << c.what;
    ASSERT_TRUE(run.ApplyBidiResults(false)) << c.what;
    for (auto [option, state] : c.states) EXPECT_EQ(run.StateOf(option), state) << c.what << ": option " << option;
    EXPECT_EQ(run.RamDiskValue() == kRamDisk, c.ramDiskTaken) << c.what;
    const bool ramDiskUsable = ReadField(run.Setup()->bytes, SetupField::Flags) & SetupFlag::RamDisk;
    EXPECT_EQ(ramDiskUsable, c.ramDiskTaken) << c.what << ": the RAM disk flag";
  }
}

// The unit-combination code: 1 for a single unit of type 2 or two types adding up to 2, 2 and
// 3 for types 2 with 3 and 2 with 4, 0 for no units; anything else keeps the code.
TEST_F(AutoConfigurationRunTest, UnitCombinationCodeFollowsTheUnitTypes) {
  AddOffice(ConfigurableSample("M420DN"));
  struct Case {
    uint32_t count, first, second;
    int16_t code;
  } const cases[] = {{1, 2, 0, 1}, {2, 1, 1, 1}, {2, 0, 2, 1}, {2, 3, 2, 2}, {3, 2, 3, 2}, {2, 4, 2, 3},
                     {0, 0, 0, 0}, {1, 3, 0, 9}, {2, 3, 4, 9}, {0, 2, 0, 9}};
  for (const Case& c : cases) {
    ScriptedDevice device;
    device.answers.Set(Result::UnitCount, c.count).Set(Result::FirstUnitType, c.first).Set(Result::SecondUnitType, c.second);
    CZSACT run(&Open(), &device);
    ASSERT_TRUE(run.Init());
    WriteField(run.Setup()->bytes, SetupField::UnitCombination, int16_t{9});
    ASSERT_TRUE(run.ApplyBidiResults(false));
    EXPECT_EQ(ReadField(run.Setup()->bytes, SetupField::UnitCombination), c.code)
        << c.count << " units of types " << c.first << ", " << c.second;
  }
}

// Both sample printers, as they ship but for the tool-configurable bit: what a good run
// stores. The mono printer's duplex unit is found by the result's flag; the colour
// printer's finisher and mailbox by their generic names (the mailbox needs the finisher)
// and its hard disk by the result's flag. Their trays carry name ids the answers do not map.
TEST_F(AutoConfigurationRunTest, GoodRunsStoreTheDevicesOptionsOnBothSamplePrinters) {
  struct Case {
    const char* what;
    const char* model;
    uint32_t installedBefore;
    std::vector<std::string> outputs;
    uint8_t duplex, hardDisk;
    uint32_t memory;
    uint32_t installed, memoryStored, flagsSet, flagsClear;
  } const cases[] = {
      {"duplex unit answered", "M420DN", 0, {}, 1, 0, 300, 0x1, 256, SetupFlag::DeviceFlag, 0},
      {"duplex unit taken off", "M420DN", 0x3, {}, 0, 0, 384, 0x2, 512, 0, SetupFlag::DeviceFlag},
      {"finisher, mailbox and hard disk", "C750MF", 0, {"Document Finisher with Punch Unit", "Mailbox"}, 0, 1, 3000,
       0x1C, 2048, SetupFlag::StorageDevice, 0},
      {"a mailbox without the finisher it needs", "C750MF", 0x1C, {"Mailbox"}, 0, 0, 1024, 0, 1024, 0,
       SetupFlag::StorageDevice},
  };
  for (const Case& c : cases) {
    AddOffice(ConfigurableSample(c.model), c.installedBefore);
    ScriptedDevice device;
    device.answers.modelName = c.model;
    device.answers.outputs = c.outputs;
    device.answers.Set(Result::DuplexUnit, c.duplex).Set(Result::HardDisk, c.hardDisk).Set(Result::MemoryMb, c.memory);
    Open().driverName = u"Zembria Orlo " + entrymachine::Wide(c.model) + u" PCL6";
    CZSACT run(pd.get(), &device);
    ASSERT_TRUE(run.Init()) << c.what;
    ASSERT_TRUE(run.ApplyBidiResults(false)) << c.what;
    ASSERT_TRUE(run.Commit(true)) << c.what;
    EXPECT_EQ(Stored(SetupField::InstalledOptions), c.installed) << c.what;
    EXPECT_EQ(Stored(SetupField::MemorySize), c.memoryStored) << c.what;
    EXPECT_EQ(Stored(SetupField::Flags) & (c.flagsSet | c.flagsClear), c.flagsSet) << c.what;
  }
}

// A run that fails anywhere leaves the stored setup data as it was, and nothing is
// committed: only this run's answers of a tool that finished with status 0, for a device
// whose model name is this driver's, in every user-interface language.
TEST_F(AutoConfigurationRunTest, FailedRunsChangeNothing) {
  struct Case {
    const char* what;
    void (*script)(ScriptedDevice&);
  } const cases[] = {
      {"the tool does not start", [](ScriptedDevice& d) { d.toolStarts = false; }},
      {"answers of an earlier run", [](ScriptedDevice& d) { d.answers.tag = Answers::Tag::EarlierRun; }},
      {"answers without a run tag", [](ScriptedDevice& d) { d.answers.tag = Answers::Tag::None; }},
      {"the tool still busy", [](ScriptedDevice& d) { d.answers.status = {0xFF}; }},
      {"the tool failed", [](ScriptedDevice& d) { d.answers.status = {2, 0, 0, 0}; }},
      {"a status not 0 past its first byte", [](ScriptedDevice& d) { d.answers.status = {0, 1}; }},
      {"another model", [](ScriptedDevice& d) { d.answers.modelName = "C750MF"; }},
      {"a model name that is only part of the driver's", [](ScriptedDevice& d) { d.answers.modelName = "M42"; }},
      {"a model name in other letters", [](ScriptedDevice& d) { d.answers.modelName = "m420dn"; }},
      {"no model name", [](ScriptedDevice& d) { d.answers.modelName = ""; }},
      {"no result record", [](ScriptedDevice& d) { d.answers.withResult = false; }},
      {"answers in the other printer's key", [](ScriptedDevice& d) { d.perPrinterKey = true; }},
  };
  for (bool arabic : {false, true}) {
    for (const Case& c : cases) {
      AddOffice(ConfigurableSample("M420DN"));
      if (arabic) {
        RunPrinterData& setupOwner = Open();
        WriteField(setupOwner.GetSetupData()->bytes, SetupField::LanguageOverrideOn, uint8_t{1});
        WriteField(setupOwner.GetSetupData()->bytes, SetupField::LanguageOverride, uint32_t{0x0401});
        ASSERT_TRUE(setupOwner.SaveSetupData());
      }
      const std::vector<uint8_t> before = StoredSetup();
      ScriptedDevice device;
      device.answers.Set(Result::DuplexUnit, uint8_t{1}).Set(Result::MemoryMb, uint32_t{512});
      c.script(device);
      EXPECT_FALSE(Run(device)) << c.what << (arabic ? " (Arabic)" : "");
      EXPECT_EQ(StoredSetup(), before) << c.what << (arabic ? " (Arabic)" : "");
    }
  }
}

// The conditions of a run that the printer events start, which the universal prompt lifts;
// Init's own conditions.
TEST_F(AutoConfigurationRunTest, RunConditions) {
  AddOffice(ConfigurableSample("M420DN"), 0, false);
  ScriptedDevice device;
  device.answers.Set(Result::DuplexUnit, uint8_t{1});
  EXPECT_FALSE(Run(device)) << "auto-configuration flag clear";
  EXPECT_EQ(device.toolRuns, 0);
  EXPECT_TRUE(Run(device, true)) << "from the prompt";
  EXPECT_EQ(Stored(SetupField::InstalledOptions), 1u);

  AddOffice(ConfigurableSample("M420DN"));
  {
    CZSACT run(&Open(), &device);
    pd->connection = true;
    ASSERT_TRUE(run.Init());
    EXPECT_FALSE(run.ApplyBidiResults(false)) << "a connection to another computer's printer";
    EXPECT_TRUE(run.ApplyBidiResults(true)) << "a connection, from the prompt";
  }
  device.reachable = false;
  EXPECT_FALSE(CZSACT(&Open(), &device).Init()) << "the tool cannot reach the printer";
  device.reachable = true;
  AddOffice(std::string(ZO_MODELS_DIR) + "/M420DN.MDX");
  EXPECT_FALSE(CZSACT(&Open(), &device).Init()) << "the sample model as it ships: not configurable by the tool";
}

// A model with the per-printer result key reads the answers under the printer's own key,
// never the common one.
TEST_F(AutoConfigurationRunTest, PerPrinterModelsReadTheirOwnKey) {
  const uint32_t flagsF = modelrec::ModelBit::NewerAutoConfig.mask;
  char more[32];
  std::snprintf(more, sizeof more, "flagsF=0x%08X", flagsF);
  AddOffice(FixtureModel("PERPRINTER", Flags(kMonoFlagsA, 0, kMonoFlagsC, more), "option D string=1901 type=5 group=2\n"));
  for (bool ownKey : {true, false}) {
    ScriptedDevice device;
    device.perPrinterKey = ownKey;
    device.answers.Set(Result::DuplexUnit, uint8_t{1});
    EXPECT_EQ(Run(device), ownKey) << (ownKey ? "the printer's key" : "the common key");
  }
  EXPECT_EQ(Stored(SetupField::InstalledOptions), 1u);
}

// The universal driver: the device is identified before the tool runs; a device the tool
// cannot configure ends the run and its commit writes nothing; a foreign or generic device
// commits installed mask 1 whatever it answered.
TEST_F(AutoConfigurationRunTest, UniversalDriverRuns) {
  AddOffice(ConfigurableSample("M420DN"), 0x2);
  const std::vector<uint8_t> before = StoredSetup();
  ScriptedDevice device;
  device.answers.Set(Result::DuplexUnit, uint8_t{1});
  device.universalToolUsable = false;
  {
    CZSACT run(&Open(), &device);
    pd->universal = true;
    ASSERT_TRUE(run.Init());
    EXPECT_FALSE(run.ApplyBidiResults(true));
    EXPECT_EQ(device.identifications, 1);
    EXPECT_EQ(device.toolRuns, 0);
    EXPECT_TRUE(run.Commit(true));
    EXPECT_EQ(StoredSetup(), before) << "a device the tool cannot configure: nothing written";
  }
  device.universalToolUsable = true;
  for (bool foreign : {false, true}) {
    device.foreignDevice = foreign;
    CZSACT run(&Open(), &device);
    pd->universal = true;
    ASSERT_TRUE(run.Init());
    ASSERT_TRUE(run.ApplyBidiResults(true)) << foreign;
    ASSERT_TRUE(run.Commit(true));
    EXPECT_EQ(Stored(SetupField::InstalledOptions), foreign ? 1u : 0x3u) << (foreign ? "foreign device" : "own device");
  }
}

// Commit saves when the installed options changed or when asked to; a model with a built-in
// duplex unit keeps the duplex flag whatever the device answered.
TEST_F(AutoConfigurationRunTest, CommitSavesOnlyChangesUnlessForced) {
  AddOffice(ConfigurableSample("M420DN"));
  ScriptedDevice device;
  {
    CZSACT run(&Open(), &device);
    ASSERT_TRUE(run.Init());
    WriteField(run.Setup()->bytes, SetupField::MemorySize, uint32_t{4242});
    EXPECT_TRUE(run.Commit(false));
    EXPECT_NE(Stored(SetupField::MemorySize), 4242u) << "unchanged options, not forced: not saved";
    EXPECT_TRUE(run.Commit(true));
    EXPECT_EQ(Stored(SetupField::MemorySize), 4242u) << "forced";
    run.SetOptionState(1, A::Toggle);
    WriteField(run.Setup()->bytes, SetupField::MemorySize, uint32_t{64});
    EXPECT_TRUE(run.Commit(false));
    EXPECT_EQ(Stored(SetupField::InstalledOptions), 0x2u) << "changed options: saved";
    EXPECT_EQ(Stored(SetupField::MemorySize), 64u);
  }
  AddOffice(FixtureModel("BUILTIN", Flags(kMonoFlagsA | modelrec::ModelBit::DuplexBuiltIn.mask, 0, kMonoFlagsC),
                         "option D string=1901 type=5 group=2\n"));
  {
    RunPrinterData& stored = Open();
    const uint32_t flags = ReadField(stored.GetSetupData()->bytes, SetupField::Flags);
    WriteField(stored.GetSetupData()->bytes, SetupField::Flags, flags & ~SetupFlag::DeviceFlag);
    ASSERT_TRUE(stored.SaveSetupData());
  }
  device.answers.Set(Result::DuplexUnit, uint8_t{0});
  EXPECT_TRUE(Run(device));
  EXPECT_TRUE(Stored(SetupField::Flags) & SetupFlag::DeviceFlag);
}

}  // namespace

namespace {

// The machine beyond the registry as a run through the real tool sees it: the printer on a
// standard TCP/IP port, and a clock that moves only when the run pauses.
class TcpIpAccess : public CZSACT::DeviceAccess {
 public:
  bool PrinterPort(CApiPrinterData*, std::string* port, std::string* server) override {
    *port = "IP_10.0.0.5";
    server->clear();
    return true;
  }
  bool Ports(const std::string&, std::vector<CZSACT::PortEntry>* ports) override {
    *ports = {{"IP_10.0.0.5", "Standard TCP/IP Port"}};
    return true;
  }
  uint64_t NowMs() override { return now; }
  bool Pause(DWORD ms) override {
    now += ms;
    return true;
  }
  uint64_t now = 1000;
};

// A whole run through the build's own device asking: the tool found where it is installed,
// started for the printer's TCP/IP port with this run's tag, its answers mapped and stored; a
// tool that answers for another run, or fails, changes nothing.
TEST_F(AutoConfigurationRunTest, ARunThroughTheToolStoresWhatTheDeviceAnswered) {
  struct Case {
    const char* what;
    Answers::Tag tag;
    uint8_t status;
    bool applied;
  } const cases[] = {
      {"the tool answers this run", Answers::Tag::ThisRun, 0, true},
      {"answers of an earlier run", Answers::Tag::EarlierRun, 0, false},
      {"the tool fails", Answers::Tag::ThisRun, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddOffice(ConfigurableSample("M420DN"), 0);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Wow6432Node\\Zembria Orlo\\BIDI Support\\", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    PutText(key, u"InstallPath", u"C:\\Program Files\\Zact");
    RegCloseKey(key);
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print\\Printers\\Office", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    PutText(key, u"Port", u"IP_10.0.0.5");
    RegCloseKey(key);
    ScriptedDevice answers;  // only its answers are used: the run asks the build's device
    answers.answers.tag = c.tag;
    answers.answers.status = {c.status};
    answers.answers.Set(Result::DuplexUnit, uint8_t{1}).Set(Result::MemoryMb, uint32_t{300});
    std::u16string started;
    platform::SetProcessStartScript([&](const platform::ProcessStartRecord& start) -> DWORD {
      started = start.commandLine;
      std::u16string tag;
      for (const std::u16string& a : platform::CommandLineArguments(start.commandLine))
        if (a.rfind(u"/R:", 0) == 0) tag = a.substr(3);
      answers.Write(tag);
      return 0;
    });
    Open().driverName = u"Zembria Orlo M420DN PCL6";
    TcpIpAccess access;
    CZSACT run(pd.get());
    run.SetDeviceAccess(&access);
    ASSERT_TRUE(run.Init());
    EXPECT_EQ(run.ApplyBidiResults(false), c.applied);
    platform::SetProcessStartScript(nullptr);
    // The older tool of this model, from its installed folder, with this run's tag.
    EXPECT_EQ(started.rfind(u"\"C:\\Program Files\\Zact\\zact.exe\" ", 0), 0u) << std::string(started.begin(), started.end());
    EXPECT_NE(started.find(u"\"/R:" + run.RunTag() + u"\""), std::u16string::npos);
    if (c.applied) {
      EXPECT_TRUE(run.Commit(true));
    }
    EXPECT_EQ(Stored(SetupField::InstalledOptions), c.applied ? 0x1u : 0u);
  }
}

}  // namespace

namespace {

// The universal driver's steps as the build takes them, with only the tool scripted: the
// device answers SNMP through the discovery library's stand-in, and the driver's model list
// names the sample model with its own model file.
class UniversalDevice : public ScriptedDevice {
 public:
  bool IdentifyUniversalDevice(CZSACT& run) override {
    ++identifications;
    return DefaultAutoConfigurationDevice().IdentifyUniversalDevice(run);
  }
  bool ApplyUniversalModelName(CZSACT& run, std::string* modelName) override {
    return DefaultAutoConfigurationDevice().ApplyUniversalModelName(run, modelName);
  }
  bool ApplyUniversalResult(CZSACT& run, const std::string& modelName, const uint8_t* result, size_t size) override {
    return DefaultAutoConfigurationDevice().ApplyUniversalResult(run, modelName, result, size);
  }
  bool IsForeignOrGenericDevice(CZSACT& run) override { return DefaultAutoConfigurationDevice().IsForeignOrGenericDevice(run); }
};

// The printer's port names the device the stand-in answers for.
class SnmpAccess : public CZSACT::DeviceAccess {
 public:
  std::string host = "127.0.0.2";
  bool PrinterPort(CApiPrinterData*, std::string* port, std::string* server) override {
    *port = host;
    server->clear();
    return true;
  }
};

constexpr char16_t kUniversalDriver[] = u"Zembria Orlo Universal Printing System";
constexpr char16_t kPhotoWizard[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\PhotoPrintingWizard\\";

class UniversalRunTest : public AutoConfigurationRunTest {
 protected:
  void SetUp() override {
    AutoConfigurationRunTest::SetUp();
    fixture = zotest::TempDir() + "/universal-run-snmp.txt";
    // .2 the sample model; .3 a model the driver has no model file of its own for; .4 answers
    // its status but names no model; .5 does not answer.
    std::ofstream(fixture) << "127.0.0.2 site .1.3.6.1.2.1.25.3.5.1.1.1 3\n"
                              "127.0.0.2 site .1.3.6.1.4.1.64999.43.5.1.1.1.1 \"M420DN\"\n"
                              "127.0.0.2 site .1.3.6.1.2.1.43.11.1.1.5.1.3 4\n"
                              "127.0.0.3 site .1.3.6.1.2.1.25.3.5.1.1.1 3\n"
                              "127.0.0.3 site .1.3.6.1.4.1.64999.43.5.1.1.1.1 \"ZX 9\"\n"
                              "127.0.0.3 site .1.3.6.1.2.1.43.11.1.1.5.1.3 21\n"
                              "127.0.0.4 site .1.3.6.1.2.1.25.3.5.1.1.1 3\n";
    agents = std::make_unique<zotest::SnmpAgents>(zotest::ReadSnmpFixture(fixture));
    ASSERT_TRUE(agents->ok());
  }
  void TearDown() override {
    agents.reset();
    AutoConfigurationRunTest::TearDown();
  }

  // "Office" on the universal driver, its setup data storing the installed options given; the
  // driver directory holds the discovery library, the generic model files and a model list
  // whose line for the sample model names its own model file (no conversion: the file is
  // there).
  void AddUniversalOffice(uint32_t installed) {
    const std::string model = ConfigurableSample("M420DN");
    AddOffice(model, installed);
    driverDir = platform::WindowsRoot() + "/Windows/System32/spool/drivers/x64/3";
    zotest::ReplaceWithCopy(std::string(ZO_STANDIN_DIR) + "/zeZuzudevu2.dll", driverDir + "/zeZuzudevu2.dll");
    // The driver's generic model files are the configurable sample too: the tool can ask a
    // device bound to them, which the driver has no model file of its own for.
    for (const char* file : {"M420DNAC.MDX", "ZEZUR10.MDX", "ZEZUR20.MDX"}) zotest::ReplaceWithCopy(model, driverDir + "/" + file);
    std::ofstream(driverDir + "/VZUPDQX64.DAT", std::ios::binary) << "S,M420DN,Mono,VZ,M420DN,M420DNAC.MDX\r\n";
    // The read community stored protected for the user, as the printer chooser and the settings
    // API store it.
    const std::u16string setting =
        u"<SNMPVersion>v1v2c</SNMPVersion><ReadCommunity>" + snmpsetting::Protect(u"site") + u"</ReadCommunity>";
    ASSERT_TRUE(entrymachine::SetPrinterValue("Office", u"SNMPSetting", REG_SZ, setting.data(),
                                              static_cast<DWORD>(setting.size() * 2)));
  }
  RunPrinterData& OpenUniversal() {
    RunPrinterData& printer = Open();
    printer.universal = true;
    printer.driverName = kUniversalDriver;
    return printer;
  }
  static void SetText(CApiPrinterData& printer, const char* name, const std::string& text) {
    const std::u16string wide(text.begin(), text.end());
    EXPECT_TRUE(printer.SetPrinterDataValue(name, REG_SZ, wide.c_str(), static_cast<uint32_t>((wide.size() + 1) * 2)));
  }
  static void SetDword(CApiPrinterData& printer, const char* name, DWORD value) {
    EXPECT_TRUE(printer.SetPrinterDataValue(name, REG_DWORD, &value, sizeof value));
  }
  static std::string LastKnown(CApiPrinterData& printer) {
    char text[300] = {};
    return printer.GetLastKnownPrinterName(text);
  }
  static std::string StoredModel(CApiPrinterData& printer) {
    char text[300] = {};
    return printer.ReadUniversalModelName(text);
  }
  std::string BoundModelFile() const { return "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\M420DNAC.MDX"; }
  std::string GenericModelFile() const { return "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\ZEZUR10.MDX"; }

  std::string fixture;
  std::unique_ptr<zotest::SnmpAgents> agents;
  std::string driverDir;
};

// The model name the tool answered on a universal-driver printer. The device's own model
// configures it; a model without a model file of its own, or no name, in every language, binds
// the model the printer's name lists and starts the configuration of a printer renamed since
// with the bare device (stored at once); a printer locked to its model takes only that model.
TEST_F(UniversalRunTest, TheAnsweredModelNameDecidesTheRun) {
  constexpr uint32_t kBefore = SetupInstalledOption::Option1.mask;
  struct Case {
    const char* what;
    const char* host;
    std::string answered;
    bool arabic;
    std::string lockedTo;    // non-empty: the printer is locked to this stored model, bound to
                             // the sample's model file or, genericFile, to a generic one
    bool genericFile;
    std::string lastKnown;   // "UniversalLastKnownPrinterName" before the run
    bool onceBefore;         // "UniversalDeviceConfigOnce" before the run
    bool applied;
    uint32_t mask;           // the installed options in memory after the run (and commit)
    bool reset;              // stored at once: installed mask 1, memory 4
    std::string lastKnownAfter;
    bool onceAfter;
  };
  const Case cases[] = {
      {"the device's own model", "127.0.0.2", "M420DN", false, "", false, "", false, true, 0x3, false, "M420DN", false},
      {"a model without a model file of its own", "127.0.0.3", "ZX 9", false, "", false, "", false, false, 1, true, "Office",
       true},
      {"no model name", "127.0.0.2", "", false, "", false, "", false, false, 1, true, "Office", true},
      {"no model name, Arabic", "127.0.0.2", "", true, "", false, "", false, false, 1, true, "Office", true},
      {"no model name, the printer's name known from the last run", "127.0.0.2", "", false, "", false, "Office", false,
       false, 1, false, "Office", true},
      {"no model name, configured once before", "127.0.0.2", "", false, "", false, "Office", true, false, kBefore, false,
       "Office", true},
      {"no model name, no status answer", "127.0.0.5", "", false, "", false, "Office", true, false, 1, false, "Office", true},
      // A locked printer on a generic model file would bind the model its name lists, were the
      // other model not refused first.
      {"locked, another model", "127.0.0.2", "M420DN", false, "C750MF", true, "", true, false, kBefore, false, "", true},
      {"locked, another model, Arabic", "127.0.0.2", "M420DN", true, "C750MF", true, "", true, false, kBefore, false, "",
       true},
      {"locked, a name that only holds its model", "127.0.0.2", "M420DN", false, "M420DNX", true, "", true, false, kBefore,
       false, "", true},
      {"locked, its own model", "127.0.0.2", "M420DN", false, "M420DN", false, "", true, true, 0x3, false, "M420DN", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddUniversalOffice(kBefore);
    {
      RunPrinterData& printer = OpenUniversal();
      if (c.arabic) {
        WriteField(printer.GetSetupData()->bytes, SetupField::LanguageOverrideOn, uint8_t{1});
        WriteField(printer.GetSetupData()->bytes, SetupField::LanguageOverride, uint32_t{0x0401});
        ASSERT_TRUE(printer.SaveSetupData());
      }
      if (!c.lockedTo.empty()) {
        SetDword(printer, "UniversalDriverOFF", 1);
        SetText(printer, "UniversalModelName", c.lockedTo);
        SetText(printer, "UniversalMDXFile", c.genericFile ? GenericModelFile() : BoundModelFile());
      }
      printer.SetLastKnownPrinterName(c.lastKnown.c_str());
      printer.SetDeviceConfigOnce(c.onceBefore ? 1 : 0);
    }
    const std::vector<uint8_t> before = StoredSetup();
    UniversalDevice device;
    device.answers.modelName = c.answered;
    device.answers.Set(Result::DuplexUnit, uint8_t{1});
    SnmpAccess access;
    access.host = c.host;
    {
      CZSACT run(&OpenUniversal(), &device);
      run.SetDeviceAccess(&access);
      run.Init();
      const bool applied = run.ApplyBidiResults(true);
      EXPECT_EQ(applied, c.applied);
      EXPECT_EQ(device.toolRuns, 1);
      if (applied) {
        EXPECT_TRUE(run.Commit(true));
      }
      EXPECT_EQ(ReadField(run.Setup()->bytes, SetupField::InstalledOptions), c.mask);
      EXPECT_EQ(LastKnown(*pd), c.lastKnownAfter);
      EXPECT_EQ(pd->IsDeviceConfigOnce(), c.onceAfter);
    }
    if (c.applied) {
      EXPECT_EQ(Stored(SetupField::InstalledOptions), c.mask);
    } else if (c.reset) {
      EXPECT_EQ(Stored(SetupField::InstalledOptions), 1u);
      EXPECT_EQ(Stored(SetupField::MemorySize), 4u);
    } else {
      EXPECT_EQ(StoredSetup(), before) << "nothing stored";
    }
  }
}

// After a good universal run the printer data keeps the device: its colour by the result
// record, its model as the last one known (a change of model drops the photo printing
// wizard's settings of the old one), whether it is the maker's own; a device that is not
// commits the bare configuration whatever it answered.
TEST_F(UniversalRunTest, TheResultRecordSetsTheUniversalValues) {
  struct Case {
    const char* what;
    const char* host;
    uint32_t colourCode;
    std::string lastKnown;
    bool colour;
    bool wizardCleared;
    bool zembria;
    uint32_t stored;
  } const cases[] = {
      {"a colour device, first run", "127.0.0.2", 0, "", true, true, true, 0x3},
      {"a monochrome device, the same model as before", "127.0.0.2", 1, "M420DN", false, false, true, 0x3},
      {"another model before", "127.0.0.2", 0, "C750MF", true, true, true, 0x3},
      {"a device that does not name its model", "127.0.0.4", 0, "M420DN", true, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AddUniversalOffice(0x2);
    const std::u16string wizard = std::u16string(kPhotoWizard) + kUniversalDriver;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, wizard.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    PutText(key, u"PrintTicket", u"<ticket/>");
    RegCloseKey(key);
    {
      RunPrinterData& printer = OpenUniversal();
      printer.SetLastKnownPrinterName(c.lastKnown.c_str());
      // Bound before to the sample model, which the device need not name again.
      SetText(printer, "UniversalMDXFile", BoundModelFile());
      printer.SetUniversalColorMode(c.colour ? 0 : 1);
    }
    UniversalDevice device;
    device.answers.Set(Result::DuplexUnit, uint8_t{1}).Set(Result::ColourCode, c.colourCode);
    SnmpAccess access;
    access.host = c.host;
    CZSACT run(&OpenUniversal(), &device);
    run.SetDeviceAccess(&access);
    run.Init();
    ASSERT_TRUE(run.ApplyBidiResults(true));
    EXPECT_EQ(ReadField(run.Setup()->bytes, SetupField::InstalledOptions), c.zembria ? 0x2u : 1u)
        << "the setup data in memory before the commit";
    ASSERT_TRUE(run.Commit(true));
    EXPECT_EQ(pd->GetUniversalColorMode(), c.colour);
    EXPECT_EQ(LastKnown(*pd), "M420DN");
    EXPECT_EQ(pd->IsUniversalZembriaDevice(), c.zembria);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, wizard.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
    const bool kept = RegQueryValueExW(key, u"PrintTicket", nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    EXPECT_EQ(!kept, c.wizardCleared);
    EXPECT_EQ(Stored(SetupField::InstalledOptions), c.stored);
  }
}

// A device whose model the tool cannot configure: the printer is bound to the model its name
// lists, the device's colour and whether it is the maker's own are kept, the tool is not
// started and nothing is stored.
TEST_F(UniversalRunTest, ADeviceTheToolCannotConfigureBindsTheListedModel) {
  AddUniversalOffice(0x2);
  const std::vector<uint8_t> before = StoredSetup();
  UniversalDevice device;
  device.reachable = false;
  SnmpAccess access;
  access.host = "127.0.0.2";
  OpenUniversal().SetUniversalColorMode(1);
  CZSACT run(&OpenUniversal(), &device);
  run.SetDeviceAccess(&access);
  EXPECT_FALSE(run.Init());
  EXPECT_FALSE(run.ApplyBidiResults(true));
  EXPECT_EQ(device.toolRuns, 0);
  EXPECT_EQ(StoredModel(*pd), PlainNarrow(kUniversalDriver)) << "the printer's name lists no model: the driver's";
  EXPECT_FALSE(pd->GetUniversalColorMode()) << "a monochrome device";
  EXPECT_TRUE(pd->IsUniversalZembriaDevice());
  EXPECT_EQ(ReadField(run.Setup()->bytes, SetupField::InstalledOptions), 1u) << "a generic model file";
  EXPECT_TRUE(run.Commit(true));
  EXPECT_EQ(StoredSetup(), before);
}

// A foreign or generic device, not the maker's own or on a generic model file while the
// universal driver is on, commits the bare configuration whatever its options' states.
TEST_F(UniversalRunTest, ForeignOrGenericDevices) {
  AddUniversalOffice(0);
  struct Case {
    bool zembria;
    std::string modelFile;
    bool off;
    bool foreignOrGeneric;
  };
  const std::string generic = "C:\\Windows\\System32\\spool\\drivers\\x64\\3\\ZEZUR20.MDX";
  const Case cases[] = {
      {true, BoundModelFile(), false, false}, {false, BoundModelFile(), false, true}, {true, generic, false, true},
      {true, "", false, true},                {true, generic, true, false},         {false, generic, true, true},
  };
  for (const Case& c : cases) {
    RunPrinterData& printer = OpenUniversal();
    printer.SetUniversalZembriaDevice(c.zembria ? 1 : 0);
    SetText(printer, "UniversalMDXFile", c.modelFile);
    SetDword(printer, "UniversalDriverOFF", c.off ? 1 : 0);
    UniversalDevice device;
    CZSACT run(&printer, &device);
    ASSERT_TRUE(run.Init());
    EXPECT_EQ(run.GetInstalledMask(), c.foreignOrGeneric ? 1u : 0u)
        << "maker's " << c.zembria << ", file " << c.modelFile << ", off " << c.off;
  }
}

}  // namespace
