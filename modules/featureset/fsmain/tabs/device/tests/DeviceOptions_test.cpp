// The Device tab's option list on a tree view of the window layer inside a small page: the
// sample printers' options from their model data and stored mask, clicks as a user makes
// them, the state machine, conflicts, requirements, device flags and the duplex unit's
// directory-service value, over the samples' models and small fixture models.
#include "DeviceOptionsFixture.h"

#include <cstring>

#include "platform/text.h"
#include "win/registry.h"
#include "zotest.h"

namespace {

using namespace deviceoptions;
using S = OptionState;
using Op = OptionAction;
namespace M = modelrec::Model;
namespace B = modelrec::ModelBit;

constexpr S kOff = S::NotInstalled, kOn = S::Installed, kBlocked = S::Excluded, kUnavailable = S::Unavailable, kFixed = S::Fixed;

std::string Names(const std::vector<S>& states) {
  static const char* const names[] = {"?", "Off", "On", "Blocked", "Unavailable", "Fixed"};
  std::string out;
  for (S s : states) out += std::string(names[static_cast<int>(s) <= 5 ? static_cast<int>(s) : 0]) + " ";
  return out;
}

// The first test of the program to run sees the notifications before any Device panel of the
// process finished its initialisation: nothing is answered, no text is given.
TEST_F(OptionPage, NotificationsWaitForTheFirstPanel) {
  Open(testmachine::kMono, 0);
  page = nullptr;
  if (CDeviceOptions::PanelReady()) GTEST_SKIP() << "a panel of this process is ready already";
  CDeviceOptions early;
  early.Bind(pd.get(), pd->GetSetupData(), pd->GetModelInfo(), nullptr, &host);
  ASSERT_TRUE(early.LoadOptionList());
  NMHDR head{nullptr, static_cast<UINT_PTR>(kTree), NM_CLICK};
  EXPECT_EQ(early.OnNotify(nullptr, kTree, &head), 0);
  EXPECT_EQ(host.clicks, 0);
}

// The sample printers' option records as the model generator writes them (type 12, name 14,
// kind 16, conflicts 18, requirements 22), the first states from the stored mask, the device
// flags they set, the option settings button and the texts the tree shows.
TEST_F(OptionPage, SampleOptionListsFromTheModelAndTheStoredMask) {
  const uint16_t kHardDiskName = CDeviceOptions::kPlainHardDiskName;
  struct Row {
    const char* name;
    const char16_t* printer;
    uint32_t stored;
    std::vector<OptionSpec> records;
    std::vector<S> states;
    uint32_t flags;  // of the setup data's device flags the list keeps
    bool settingsButton;
  } rows[] = {
      {"M420DN, nothing installed", testmachine::kMono, 0, {{5, 1921, 2, 0, 0}, {1, 1922, 1, 0, 0}}, {kOff, kOff}, 0, false},
      {"M420DN, the duplex unit", testmachine::kMono, 0x1, {{5, 1921, 2, 0, 0}, {1, 1922, 1, 0, 0}}, {kOn, kOff},
       SetupFlag::DeviceFlag, false},
      {"C750MF, nothing installed", testmachine::kColour, 0,
       {{1, 1923, 1, 0, 0}, {1, 1924, 1, 0, 0x1}, {13, 1925, 2, 0, 0}, {8, 1926, 2, 0, 0x4}, {3, kHardDiskName, 3, 0, 0}},
       {kOff, kUnavailable, kOff, kUnavailable, kOff}, 0, true},
      {"C750MF, everything", testmachine::kColour, 0x1F,
       {{1, 1923, 1, 0, 0}, {1, 1924, 1, 0, 0x1}, {13, 1925, 2, 0, 0}, {8, 1926, 2, 0, 0x4}, {3, kHardDiskName, 3, 0, 0}},
       {kOn, kOn, kOn, kOn, kOn}, SetupFlag::StorageDevice, true},
      // Stored without what it needs: the requirement makes it unavailable, and not installed.
      {"C750MF, tray 4 and the mailbox alone", testmachine::kColour, 0xA,
       {{1, 1923, 1, 0, 0}, {1, 1924, 1, 0, 0x1}, {13, 1925, 2, 0, 0}, {8, 1926, 2, 0, 0x4}, {3, kHardDiskName, 3, 0, 0}},
       {kOff, kUnavailable, kOff, kUnavailable, kOff}, 0, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fresh();
    Open(row.printer, row.stored);
    WriteField(pd->GetSetupData(), SetupField::Flags, 0);
    ShowList();
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(pictures);
    ASSERT_EQ(options->Count(), static_cast<int>(row.records.size()));
    for (int i = 0; i < options->Count(); ++i) {
      const OptionSpec& r = row.records[static_cast<size_t>(i)];
      EXPECT_EQ(options->Type(i), r.type) << i;
      EXPECT_EQ(options->NameId(i), r.name) << i;
      EXPECT_EQ(options->Kind(i), r.kind) << i;
      EXPECT_EQ(options->ConflictMask(i), r.conflicts) << i;
      EXPECT_EQ(options->RequirementMask(i), r.requirements) << i;
      EXPECT_EQ(Text(i), Resource(r.name)) << i;
      EXPECT_FALSE(Text(i).empty()) << i;
    }
    EXPECT_EQ(Names(States()), Names(row.states));
    EXPECT_EQ(Names(Pictures()), Names(row.states));
    EXPECT_EQ(SetupFlags() & (SetupFlag::DeviceFlag | SetupFlag::StorageDevice), row.flags);
    EXPECT_EQ(options->HasKindThreeOption(), row.settingsButton);
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(page, kSettingsButton)) != FALSE, row.settingsButton);
    uint32_t installed = 0;
    for (size_t i = 0; i < row.states.size(); ++i)
      if (row.states[i] == kOn || row.states[i] == kFixed) installed |= 1u << i;
    EXPECT_EQ(options->GetInstalledOptionMask(), installed);
  }
  EXPECT_EQ(Text(0) + u", " + Text(1) + u", " + Text(2) + u", " + Text(3) + u", " + Text(4),
            u"Tray 3, Tray 4, Finisher, Mailbox Unit, Hard Disk");
  EXPECT_EQ(Resource(kHardDiskName), u"Hard Disk") << "the hard disk without storage dialogs has the plain name";
  EXPECT_FALSE(options->HasOptionDialog(4)) << "and is not drawn as a link";
}

// Clicks on C750MF's tree as a user's mouse makes them: a click on a state picture toggles
// the option (and the tab's picture follows), a click on a label only marks it; ticking opens
// the option's dialog, a double click on an installed option's label opens it again; the
// requirements follow every change; a read-only list takes no click.
TEST_F(OptionPage, ClicksOnTheTreeAsAUserMakesThem) {
  Open(testmachine::kColour, 0);
  ShowList();
  enum Action { kIcon, kLabel, kDouble, kReadOnlyIcon };
  struct Step {
    const char* what;
    Action action;
    int option;
    std::vector<S> states;
    std::vector<std::pair<int, bool>> dialogs;  // the dialogs asked for by this step
    int clicks;                                 // the picture's updates by this step
  } steps[] = {
      {"tray 4 cannot be ticked without tray 3", kIcon, 1, {kOff, kUnavailable, kOff, kUnavailable, kOff}, {}, 1},
      {"tray 3 ticked: tray 4 may be", kIcon, 0, {kOn, kOff, kOff, kUnavailable, kOff}, {{0, true}}, 1},
      {"tray 4 ticked", kIcon, 1, {kOn, kOn, kOff, kUnavailable, kOff}, {{1, true}}, 1},
      {"tray 3 unticked: tray 4 loses it", kIcon, 0, {kOff, kUnavailable, kOff, kUnavailable, kOff}, {}, 1},
      {"a click on a label changes nothing", kLabel, 2, {kOff, kUnavailable, kOff, kUnavailable, kOff}, {}, 0},
      {"a double click on an option not installed opens nothing", kDouble, 2,
       {kOff, kUnavailable, kOff, kUnavailable, kOff}, {}, 0},
      {"the finisher ticked: the mailbox may be", kIcon, 2, {kOff, kUnavailable, kOn, kOff, kOff}, {{2, true}}, 1},
      {"a double click on the finisher's label", kDouble, 2, {kOff, kUnavailable, kOn, kOff, kOff}, {{2, false}}, 0},
      {"read-only: the hard disk stays", kReadOnlyIcon, 4, {kOff, kUnavailable, kOn, kOff, kOff}, {}, 0},
      {"the hard disk ticked", kIcon, 4, {kOff, kUnavailable, kOn, kOff, kOn}, {{4, true}}, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    host.dialogs.clear();
    const int clicksBefore = host.clicks;
    options->SetReadOnly(step.action == kReadOnlyIcon);
    if (step.action == kDouble) DoubleClick(step.option);
    else Click(step.option, step.action == kLabel);
    options->SetReadOnly(false);
    EXPECT_EQ(Names(States()), Names(step.states));
    EXPECT_EQ(Names(Pictures()), Names(step.states));
    EXPECT_EQ(host.dialogs, step.dialogs);
    EXPECT_EQ(host.clicks - clicksBefore, step.clicks);
    if (step.action == kLabel || step.action == kDouble) {
      EXPECT_EQ(options->LabelItem(), options->Item(step.option));
    }
  }
  EXPECT_EQ(options->GetInstalledOptionMask(), 0x14u);
  EXPECT_EQ(SetupFlags() & SetupFlag::StorageDevice, SetupFlag::StorageDevice.mask);

  // A rebuild (the auto configuration's) replaces the items and the pictures of the list
  // before, from the stored mask.
  WriteField(pd->GetSetupData(), SetupField::InstalledOptions, options->GetInstalledOptionMask());
  ASSERT_TRUE(options->LoadOptionList());
  ASSERT_TRUE(options->CreateOptionStateImages());
  ASSERT_TRUE(options->FillOptionTree());
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(Names(Pictures()), Names({kOff, kOff, kOn, kOff, kOn}));
  Click(2, false);
  EXPECT_EQ(options->State(2), kOff);
}

// Every operation from every state on one hard disk: the new state (the tree's picture too),
// or nothing at all where the operation ends the call; the hard disk's flag follows whether
// it is installed.
TEST_F(OptionPage, StateMachineByOperationAndState) {
  pd->options = std::vector<OptionSpec>{{3, 1907, 0, 0, 0}};
  Open(testmachine::kColour, 0);
  ShowList();
  HTREEITEM item = options->Item(0);
  // How each state is reached from Off.
  auto reach = [&](S s) {
    options->SetOptionState(item, Op::Clear, true);
    options->SetOptionState(item, Op::Fix, true);
    options->SetOptionState(item, Op::Disable, true);
    options->SetOptionState(item, Op::Clear, true);
    switch (s) {
      case S::Installed: options->SetOptionState(item, Op::Install, true); break;
      case S::Excluded: options->SetOptionState(item, Op::Exclude, true); break;
      case S::Unavailable: options->SetOptionState(item, Op::Disable, true); break;
      case S::Fixed: options->SetOptionState(item, Op::Fix, true); break;
      default: break;
    }
    ASSERT_EQ(options->State(0), s);
  };
  const S from[] = {kOff, kOn, kBlocked, kUnavailable, kFixed};
  struct Row {
    Op op;
    S to[5];  // from Off, On, Blocked, Unavailable, Fixed
  } rows[] = {
      {Op::Install, {kOn, kOn, kBlocked, kUnavailable, kFixed}},
      {Op::Clear, {kOff, kOff, kOff, kOff, kFixed}},
      {Op::Toggle, {kOn, kOff, kBlocked, kUnavailable, kFixed}},
      {Op::Exclude, {kBlocked, kBlocked, kBlocked, kUnavailable, kBlocked}},
      {Op::Disable, {kUnavailable, kUnavailable, kUnavailable, kUnavailable, kUnavailable}},
      {Op::Fix, {kFixed, kFixed, kFixed, kFixed, kFixed}},
  };
  for (const Row& row : rows)
    for (int k = 0; k < 5; ++k) {
      SCOPED_TRACE(::testing::Message() << "operation " << static_cast<int>(row.op) << " from " << Names({from[k]}));
      reach(from[k]);
      EXPECT_TRUE(options->SetOptionState(item, row.op, true));
      EXPECT_EQ(Names({options->State(0)}), Names({row.to[k]}));
      EXPECT_EQ(Names(Pictures()), Names({row.to[k]}));
      const bool installed = row.to[k] == kOn || row.to[k] == kFixed;
      EXPECT_EQ((SetupFlags() & SetupFlag::StorageDevice) != 0, installed);
    }
  EXPECT_TRUE(options->SetOptionState(nullptr, Op::Install, true)) << "an item not of the list changes nothing";
}

// Conflicts: ticking an option blocks what it excludes; unticking lifts a block that no other
// installed option imposes, and keeps one that another still names. An installed option of
// type 28 imposes nothing on the release of exactly option 1 where the model says so.
TEST_F(OptionPage, BlockingAndReleasingWithSharedConflicts) {
  struct Row {
    const char* name;
    std::vector<OptionSpec> records;
    bool exceptionModel;
    std::vector<int> clicks;  // state pictures clicked, in order
    std::vector<S> states;
    int releaser = -1;  // then this option's conflicts are released
    size_t dialogs = 0;  // the ticks that installed an option
  } rows[] = {
      {"ticked: option 2 blocked", {{1, 1903, 0, 0x4}, {1, 1904}, {1, 1905}}, false, {0}, {kOn, kOff, kBlocked}, -1, 1},
      {"unticked: option 2 free again", {{1, 1903, 0, 0x4}, {1, 1904}, {1, 1905}}, false, {0, 0}, {kOff, kOff, kOff},
       -1, 1},
      {"a blocked option cannot be ticked", {{1, 1903, 0, 0x4}, {1, 1904}, {1, 1905}}, false, {0, 2},
       {kOn, kOff, kBlocked}, -1, 1},
      {"another installed option still names option 2",
       {{1, 1903, 0, 0x4}, {1, 1904, 0, 0xC}, {1, 1905}, {1, 1906}}, false, {0, 1, 1}, {kOn, kOff, kBlocked, kOff},
       -1, 2},
      {"two conflicts: one kept, one lifted", {{1, 1903, 0, 0x4}, {1, 1904, 0, 0xC}, {1, 1905}, {1, 1906}}, false,
       {1, 0, 1}, {kOn, kOff, kBlocked, kOff}, -1, 2},
      {"an installed option blocked loses its own blocks", {{1, 1903, 0, 0x2}, {1, 1904, 0, 0x4}, {1, 1905}}, false,
       {1, 0}, {kOn, kBlocked, kOff}, -1, 2},
      // Option 2's release of option 1 as the memory rule makes it (not a click, after which
      // every installed option blocks its conflicts again).
      {"type 28 keeps option 1 blocked", {{28, 1903, 0, 0x2}, {1, 1904}, {1, 1905, 0, 0x2}}, false, {0, 2},
       {kOn, kBlocked, kOn}, 2, 2},
      {"type 28 imposes nothing on option 1's release", {{28, 1903, 0, 0x2}, {1, 1904}, {1, 1905, 0, 0x2}}, true,
       {0, 2}, {kOn, kOff, kOn}, 2, 2},
      {"type 28 and a release of more than option 1", {{28, 1903, 0, 0x2}, {1, 1904}, {1, 1905}, {1, 1906, 0, 0x6}},
       true, {0, 3}, {kOn, kBlocked, kOff, kOn}, 3, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fresh();
    pd->options = row.records;
    if (row.exceptionModel) pd->modelEdits = {{M::FlagsC, B::EitherOfFirstTwo.mask}};
    Open(testmachine::kColour, 0);
    ShowList();
    for (int c : row.clicks) Click(c, false);
    if (row.releaser >= 0) {
      options->ReleaseConflictingOptions(options->ConflictMask(row.releaser), options->Item(row.releaser), true);
    }
    // Only a tick that installed an option asks for its dialog; a click on a blocked one none.
    EXPECT_EQ(host.dialogs.size(), row.dialogs);
    EXPECT_EQ(Names(States()), Names(row.states));
    EXPECT_EQ(Names(Pictures()), Names(row.states));
  }
}

// Requirements, with the model's class and subclass where a type has a rule of its own:
// whether the last option (index 8) is available with options 0-7 installed as stored.
TEST_F(OptionPage, RequirementsAndTheTypeRules) {
  struct Row {
    const char* name;
    OptionSpec target;
    uint32_t installed;  // of options 0-7
    uint32_t modelClass;
    std::optional<uint16_t> subclass;
    bool eitherOfFirstTwo;
    S state;
  } rows[] = {
      {"all required installed", {1, 1903, 0, 0, 0x5}, 0x5, 0, {}, false, kOff},
      {"one required missing", {1, 1903, 0, 0, 0x5}, 0x1, 0, {}, false, kUnavailable},
      {"mask 3: both needed", {1, 1903, 0, 0, 0x3}, 0x2, 0, {}, false, kUnavailable},
      {"mask 3 on a model of either: option 1 is enough", {1, 1903, 0, 0, 0x3}, 0x2, 0, {}, true, kOff},
      {"mask 3 on a model of either: option 0 is enough", {1, 1903, 0, 0, 0x3}, 0x1, 0, {}, true, kOff},
      {"mask 3 on a model of either: neither", {1, 1903, 0, 0, 0x3}, 0x0, 0, {}, true, kUnavailable},
      {"mask 7 on a model of either: all three", {1, 1903, 0, 0, 0x7}, 0x3, 0, {}, true, kUnavailable},
      {"type 25 on a feeder model: option 4", {25, 1903}, 0x10, 1, 18, false, kOff},
      {"type 25 on a feeder model: neither 3 nor 4", {25, 1903}, 0x20, 1, 18, false, kUnavailable},
      {"type 26 on the other feeder model", {26, 1903}, 0x08, 2, 16, false, kOff},
      {"type 25 elsewhere: its mask", {25, 1903, 0, 0, 0}, 0x0, 1, 17, false, kOff},
      {"type 27 on a feeder model: option 7", {27, 1903, 0, 0, 0x1}, 0x80, 2, 16, false, kOff},
      {"type 13 on class 2 subclass 25 without option 3", {13, 1903}, 0x1, 2, 25, false, kUnavailable},
      {"type 33 named 1034 on class 1 subclass 33: option 4", {33, 1034}, 0x10, 1, 33, false, kOff},
      {"type 34 named 6805 on class 2 subclass 48: not 5 or 6", {34, 6805}, 0x10, 2, 48, false, kUnavailable},
      {"type 33 of another name: its mask", {33, 1903, 0, 0, 0x1}, 0x0, 1, 33, false, kUnavailable},
      {"type 40 on class 2 subclass 43: option 2", {40, 1903}, 0x4, 2, 43, false, kOff},
      {"type 36 on class 2 subclass 39: fixed", {36, 1903}, 0x0, 2, 39, false, kFixed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fresh();
    std::vector<OptionSpec> records(8, OptionSpec{1, 1903});
    records.push_back(row.target);
    pd->options = records;
    uint32_t flagsB = row.modelClass << B::KindShift;
    pd->modelEdits = {{M::FlagsB, flagsB}, {M::FlagsC, row.eitherOfFirstTwo ? B::EitherOfFirstTwo.mask : 0u}};
    if (row.subclass) pd->subclassAt250 = *row.subclass;
    // A feeder model fixes option 0 without a duplex unit: keep the duplex flag set.
    Open(testmachine::kColour, row.installed);
    WriteField(pd->GetSetupData(), SetupField::Flags, SetupFlag::DeviceFlag.mask);
    ShowList();
    EXPECT_EQ(Names({options->State(8)}), Names({row.state}));
  }
}

// The RAM disk needs the model's smallest memory: below it the option is unavailable, at it
// the option may be ticked, which switches the RAM-disk controls on; unticked they go off.
TEST_F(OptionPage, RamDiskNeedsTheModelsMemory) {
  pd->options = std::vector<OptionSpec>{{4, 1903}};
  Open(testmachine::kColour, 0, 256);  // C750MF's RAM-disk minimum is 512
  ShowList();
  EXPECT_EQ(options->State(0), kUnavailable);
  WriteField(pd->GetSetupData(), SetupField::MemorySize, 512);
  options->ApplyOptionRequirements(0, options->Item(0), true);
  EXPECT_EQ(options->State(0), kOff);
  host.ramEnabled = host.ramDisabled = 0;
  Click(0, false);
  EXPECT_EQ(options->State(0), kOn);
  EXPECT_EQ(host.ramEnabled, 1);
  EXPECT_NE(SetupFlags() & SetupFlag::RamDisk, 0u);
  EXPECT_EQ(host.dialogs, (std::vector<std::pair<int, bool>>{{0, true}}));
  Click(0, false);
  EXPECT_EQ(host.ramDisabled, 1);
  EXPECT_EQ(SetupFlags() & SetupFlag::RamDisk, 0u);
}

// Each option type with a device flag sets it when ticked and clears it when unticked, and
// when the option is blocked by another one ticked after it; the duplex unit also writes its
// directory-service value, one byte 1 or 0.
TEST_F(OptionPage, DeviceFlagsAndTheDuplexValue) {
  struct Row {
    uint16_t type;
    uint32_t flag;
  } rows[] = {{3, SetupFlag::StorageDevice}, {6, SetupFlag::StorageDevice}, {5, SetupFlag::DeviceFlag},
              {20, SetupFlag::TandemUnit},   {43, SetupFlag::SecondStorage}};
  auto duplexValue = [&]() {
    std::u16string path = std::u16string(CDeviceOptions::kPrintersKey) + testmachine::kColour + CDeviceOptions::kDsDriverKey;
    HKEY key = nullptr;
    std::vector<BYTE> bytes;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return bytes;
    BYTE data[8] = {};
    DWORD type = 0, size = sizeof data;
    if (RegQueryValueExW(key, CDeviceOptions::kDuplexSupportedValue, nullptr, &type, data, &size) == ERROR_SUCCESS &&
        type == REG_BINARY)
      bytes.assign(data, data + size);
    RegCloseKey(key);
    return bytes;
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    Fresh();
    // Option 1 excludes the option, so ticking it blocks the option.
    pd->options = std::vector<OptionSpec>{{row.type, 1903}, {1, 1904, 0, 0x1}};
    Open(testmachine::kColour, 0);
    WriteField(pd->GetSetupData(), SetupField::Flags, 0);
    ShowList();
    Click(0, false);
    EXPECT_EQ(SetupFlags() & row.flag, row.flag);
    if (row.type == 5) {
      EXPECT_EQ(duplexValue(), (std::vector<BYTE>{1}));
    }
    Click(0, false);
    EXPECT_EQ(SetupFlags() & row.flag, 0u);
    if (row.type == 5) {
      EXPECT_EQ(duplexValue(), (std::vector<BYTE>{0}));
    }
    Click(0, false);
    Click(1, false);
    EXPECT_EQ(options->State(0), kBlocked);
    EXPECT_EQ(SetupFlags() & row.flag, 0u) << "a blocked option is not installed";
    if (row.type == 5) {
      EXPECT_EQ(duplexValue(), (std::vector<BYTE>{0}));
    }
    EXPECT_EQ(options->GetInstalledOptionMask(), 0x2u);
  }
}

// The model's fixed options: option 0 of a model that fixes it is shown fixed and counts as
// installed even when the stored mask leaves it out; a model that fixes every installed
// option, or option 0 when installed, makes them fixed; a click cannot remove them.
TEST_F(OptionPage, FixedOptions) {
  struct Row {
    const char* name;
    TypedField<uint32_t> word;
    uint32_t bit;
    uint32_t stored;
    std::vector<S> states;
  } rows[] = {
      {"option 0 always installed", M::FlagsB, B::FirstOptionFixed.mask, 0x0, {kFixed, kOff}},
      {"every installed option fixed", M::CodeWord, B::InstalledOptionsFixed.mask, 0x3, {kFixed, kFixed}},
      {"option 0 fixed when installed", M::CodeWord, B::FirstOptionFixedWhenInstalled.mask, 0x3, {kFixed, kOn}},
      {"option 0 fixed when installed: not installed", M::CodeWord, B::FirstOptionFixedWhenInstalled.mask, 0x2,
       {kOff, kOn}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fresh();
    pd->options = std::vector<OptionSpec>{{5, 1903}, {1, 1904}};
    pd->modelEdits = {{row.word, row.bit}};
    Open(testmachine::kColour, row.stored);
    WriteField(pd->GetSetupData(), SetupField::Flags, 0);
    ShowList();
    EXPECT_EQ(Names(States()), Names(row.states));
    EXPECT_EQ(Names(Pictures()), Names(row.states));
    const bool duplexInstalled = row.states[0] == kFixed || row.states[0] == kOn;
    EXPECT_EQ((SetupFlags() & SetupFlag::DeviceFlag) != 0, duplexInstalled);
    EXPECT_EQ(options->GetInstalledOptionMask() & 1u, duplexInstalled ? 1u : 0u);
    if (row.states[0] == kFixed) {
      Click(0, false);
      EXPECT_EQ(Names(States()), Names(row.states)) << "a click cannot remove a fixed option";
    }
  }
}

// What the tree draws and shows: the link colour of an option with a dialog (not while
// selected), the custom-draw answers, the texts cut to the request's buffer in both forms,
// and type 23's other name with a duplex unit.
TEST_F(OptionPage, DrawingAndTexts) {
  pd->options = std::vector<OptionSpec>{{9, 1903}, {1, 1904}, {23, 1905}, {5, 1906}};
  pd->modelEdits = {{M::FlagsC, B::OptionDialogs.mask | B::AltOptionName.mask}};
  Open(testmachine::kColour, 0);
  WriteField(pd->GetSetupData(), SetupField::Flags, 0);
  ShowList();

  NMTVCUSTOMDRAW draw{};
  draw.nmcd.hdr = {tree, static_cast<UINT_PTR>(kTree), NM_CUSTOMDRAW};
  draw.nmcd.dwDrawStage = CDDS_PREPAINT;
  EXPECT_EQ(options->OnNotify(page, kTree, &draw.nmcd.hdr), CDRF_NOTIFYITEMDRAW);
  EXPECT_EQ(GetWindowLongPtrW(page, DWLP_MSGRESULT), CDRF_NOTIFYITEMDRAW);
  struct Row {
    int option;
    UINT itemState;
    COLORREF colour;
  } rows[] = {{0, 0, CDeviceOptions::kLinkColour}, {0, CDIS_SELECTED, RGB(1, 2, 3)}, {1, 0, RGB(1, 2, 3)}};
  for (const Row& row : rows) {
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    draw.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(options->Item(row.option));
    draw.nmcd.uItemState = row.itemState;
    draw.clrText = RGB(1, 2, 3);
    EXPECT_EQ(options->OnNotify(page, kTree, &draw.nmcd.hdr), CDRF_DODEFAULT);
    EXPECT_EQ(draw.clrText, row.colour) << row.option << " " << row.itemState;
  }

  const std::u16string name = Resource(1904);
  ASSERT_GT(name.size(), 4u);
  EXPECT_EQ(Text(1, true, 5), name.substr(0, 4));
  EXPECT_EQ(Text(1, false, 5), name.substr(0, 4));
  EXPECT_EQ(Text(1, false), name);
  EXPECT_EQ(Text(2), Resource(1905)) << "without a duplex unit, its own name";
  Click(3, false);
  EXPECT_EQ(Text(2), Resource(CDeviceOptions::kAlternativeName));
  EXPECT_EQ(Text(2), u"Optional Unit (with Duplex)");
}

// Damaged or missing model data: no option records, a record missing in the middle, no state
// pictures; the list stays usable as far as it goes.
TEST_F(OptionPage, MissingRecordsAndPictures) {
  pd->options = std::vector<OptionSpec>{};
  Open(testmachine::kColour, 0x7);
  ShowList();
  EXPECT_FALSE(loaded);
  EXPECT_EQ(options->Count(), 0);
  EXPECT_EQ(options->GetInstalledOptionMask(), 0u);
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 0);

  Fresh();
  pd->options = std::vector<OptionSpec>{{1, 1903}, {1, 1904}, {1, 1905}};
  pd->missingItem = 1;
  pd->noResources = true;
  Open(testmachine::kColour, 0x1);
  ShowList();
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(pictures);
  EXPECT_EQ(options->Count(), 1);
  EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageW(tree, TVM_GETIMAGELIST, TVSIL_STATE, 0), 0);
  EXPECT_EQ(options->State(0), kOff) << "the first states are not read from a list cut short";
  options->SetOptionState(options->Item(0), Op::Toggle, true);
  EXPECT_EQ(options->State(0), kOn) << "without pictures the states still work";
}

// The state pictures as a person sees them: one option in each state, the second one's text
// drawn as a link (it has a settings dialog) through the tree's custom drawing.
TEST_F(OptionPage, StatePicturesAsAPersonSeesThem) {
  pd->options = std::vector<OptionSpec>{{1, 1923, 0, 0x4}, {9, 1924}, {1, 1925}, {1, 1926, 0, 0, 0x80}, {1, 1927}};
  pd->modelEdits = {{M::CodeWord, B::InstalledOptionsFixed.mask}, {M::FlagsC, B::OptionDialogs.mask}};
  Open(testmachine::kColour, 0x10);
  ShowList();
  Click(0, false);
  EXPECT_EQ(Names(Pictures()), Names({kOn, kOff, kBlocked, kUnavailable, kFixed}));
  EXPECT_EQ(zotest::CompareWithReference(page, std::string(REFERENCE_DIR) + "/option-states.png"), "");
}

}  // namespace
